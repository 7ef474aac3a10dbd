// Leader lines, text setters, the transparent-pixel mask and typing filters.

#include "ui/widgets/small_widgets.h"
#include "engine/text/culture.h"
#include "engine/text/localisation.h"
#include "support/engine_test.h"

namespace Testing {
namespace {

using namespace Engine;
using namespace Morvane;

// Exercises small components that sit beside a text, an image or a line and change what it shows
// or accepts. Each test builds the host object from JSON, calls the component or runs a frame,
// then compares the host's text, colour, size or hit result. The tests also cover a missing host
// component, which has to end in a logged error. Those errors are collected with TakeErrors.
class SmallWidgets : public EngineTest {};

// Filters replace one another instead of forming a chain, so the order of the components in the
// JSON decides the result. Both objects carry the same two filters in opposite order.
TEST_F(SmallWidgets, TypedCharactersPassThroughTheLastFilterAttached) {
    Make(R"({"name": "Name", "components": [{"type": "InputField"},
             {"type": "ValidateInputField_LowerUpper", "validateType": "ToUpper"},
             {"type": "ValidateInputField_Regex"}]})");
    Make(R"({"name": "Code", "components": [{"type": "InputField"},
             {"type": "ValidateInputField_Regex"}, {"type": "ValidateInputField_LowerUpper"}]})");
    auto& name = At<InputField>("/Name");
    name.OnText("Éva-Marie.2 ok");
    EXPECT_EQ(name.Text(), "ÉvaMarie.2ok") << "the pattern drops the dash and the space; upper case is overridden";
    // Here the pattern filter comes first and is overridden: the dash survives, and the case
    // filter in its default setting turns A and Ç into small letters.
    auto& code = At<InputField>("/Code");
    code.OnText("AbÇ-");
    EXPECT_EQ(code.Text(), "abç-") << "the case filter attached last decides";

    Make(R"({"name": "Bare", "components": [{"type": "ValidateInputField_Regex"}]})");
    EXPECT_EQ(TakeErrors(), (std::vector<std::string>{"No input field found"}));
}

TEST_F(SmallWidgets, TextSettersWriteNumbersInTheCurrentCultureAndTheFirstEntryOfATextList) {
    Make(R"({"name": "Area", "components": [{"type": "Label"}, {"type": "UiTextHelper"}]})");
    // The table has to be loaded before SetLanguage can find "fr". Interface language and number
    // culture are separate settings, and this test sets them apart on purpose.
    Service<Localisation>().LoadTable("Languages", R"({"languages": [{"code": "fr", "name": "Français"}]})", "a test");
    ASSERT_TRUE(Service<Localisation>().SetLanguage("fr"));
    {
        // The override holds until the closing brace. 3.14159 is written with three decimals as
        // 3.142.
        const CultureOverride english("en-US");
        At<UiTextHelper>("/Area").SetTextValue(3.14159f);
        EXPECT_EQ(At<Label>("/Area").Text(), "3.142") << "the culture's, whatever the interface language";
    }
    const CultureOverride french("fr-FR");
    // The French culture uses a decimal comma, and no zeros are added to fill three decimals.
    At<UiTextHelper>("/Area").SetTextValue(12.5f);
    EXPECT_EQ(At<Label>("/Area").Text(), "12,5");

    Make(R"({"name": "Caption", "components": [{"type": "Label", "text": "kept"}, {"type": "UiTextList",
             "target": "./:Label", "texts": [{"entries": [{"language": "fr", "text": "Jardin"},
                                                          {"language": "en", "text": "Garden"}]}, {"entries": []}]}]})");
    auto& list = At<UiTextList>("/Caption");
    // Text 1 exists but has no entries, and 5 is beyond the two texts. Both calls must leave the
    // label as it was.
    list.SetText(1);
    list.SetText(5);
    EXPECT_EQ(At<Label>("/Caption").Text(), "kept");
    list.SetText(0);
    EXPECT_EQ(At<Label>("/Caption").Text(), "Jardin");

    Make(R"({"name": "NoLabel", "components": [{"type": "UiTextHelper"}]})");
    At<UiTextHelper>("/NoLabel").SetTextValue(1);
    EXPECT_EQ(TakeErrors().size(), 1u);
}

// The points are 30 apart in x and 40 in y: the length is sqrt(900 + 1600) = 50 and the angle
// atan2(40, 30) = 53.13 degrees. The parent's pivot and anchors sit in its lower left corner.
TEST_F(SmallWidgets, ALeaderLineRunsBetweenItsPointsAndShowsItsContentWhenLongEnough) {
    Make(R"({"name": "Hud", "rect": {"anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0], "size": [800, 600]},
             "children": [{"name": "Line", "rect": {"size": [10, 2]}, "components": [{"type": "UIRectLine",
                           "content": "./Label"}], "children": [{"name": "Label"}]}]})");
    auto& line = At<UIRectLine>("/Hud/Line");
    line.SetLine({100, 100}, {130, 140});
    EXPECT_FLOAT_EQ(line.localDeltaX, 50);
    EXPECT_NEAR(line.localRotation, 53.1301f, 1e-3f);
    EXPECT_FLOAT_EQ(At<UiRect>("/Hud/Line").Size().x, 50);
    EXPECT_FLOAT_EQ(At<UiRect>("/Hud/Line").Size().y, 2) << "the thickness stays";
    EXPECT_FALSE(ObjectAt("/Hud/Line/Label").IsActive()) << "not longer than 50";
    // A length of 100 is above the limit of 50, so the label appears within the call.
    line.SetLine({100, 100}, {200, 100});
    EXPECT_TRUE(ObjectAt("/Hud/Line/Label").IsActive());
}

TEST_F(SmallWidgets, AGraphicTakesTheColourOfItsHeightOnAGradient) {
    // The vertical scale is the position on the gradient: 0 gives red, 0.5 an even mix, and 3 is
    // held at the last key, blue. A frame has to pass after each change of scale before the colour
    // is read.
    SceneObject& bar = Make(R"({"name": "Bar", "scale": [1, 0, 1], "components": [{"type": "Image"},
        {"type": "UIScaleColor", "colorGradient": [[0, "#FF0000"], [1, "#0000FF"]]}]})");
    RunFrames(1);
    EXPECT_EQ(bar.Require<Image>().GetColor(), Color(1, 0, 0, 1));
    bar.SetLocalScale({1, 0.5f, 1});
    RunFrames(1);
    const Color half = bar.Require<Image>().GetColor();
    EXPECT_NEAR(half.r, 0.5f, 0.01f);
    EXPECT_NEAR(half.b, 0.5f, 0.01f);
    bar.SetLocalScale({1, 3, 1});
    RunFrames(1);
    EXPECT_EQ(bar.Require<Image>().GetColor(), Color(0, 0, 1, 1)) << "past the end, the last colour";
}

TEST_F(SmallWidgets, TheMaskReadsTheSpriteInsideItsOwnRectangleEvenWhenSlicedThin) {
    // A 4 x 4 picture, transparent but for its right half.
    Picture picture(4, 4, Channels::Rgba, {255, 255, 255, 0});
    for (int y = 0; y < 4; ++y) {
        for (int x = 2; x < 4; ++x) picture.At(x, y).a = 255;
    }
    auto texture = MakeAsset<Texture>("pictures/half", [&](Texture& made) { made.SetPixels(picture); });
    // The borders of 2 and 2 use up the picture's whole width of 4, leaving no middle column to
    // stretch. The rectangle is 4 wide as well, so x in the rectangle matches x in the picture
    // even though its height is 40.
    auto sprite = MakeAsset<Sprite>("pictures/half-sprite", [&](Sprite& made) {
        made.texture = texture;
        made.border = Vec4(2, 0, 2, 0);
    });
    SceneObject& made = Make(R"({"name": "Shape", "rect": {"anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0],
                                "size": [4, 40]}, "components": [{"type": "Image", "kind": "Sliced"},
                                {"type": "ImageRaycastMask"}]})");
    made.Require<Image>().sprite = sprite;
    RunFrames(1);
    auto& mask = made.Require<ImageRaycastMask>();
    // x = 1 falls on a transparent column and x = 3 on an opaque one. The point at x = 50 lies
    // beyond the rectangle and must be refused without reading a pixel of the edge.
    EXPECT_FALSE(mask.IsRaycastLocationValid({1, 20}, nullptr));
    EXPECT_TRUE(mask.IsRaycastLocationValid({3, 20}, nullptr));
    EXPECT_FALSE(mask.IsRaycastLocationValid({50, 20}, nullptr)) << "outside the rectangle";
}

}  // namespace
}  // namespace Testing
