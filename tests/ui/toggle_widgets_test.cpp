// Looks that follow a toggle, and colours that stay readable over another.

#include "ui/widgets/toggle_widgets.h"
#include "support/engine_test.h"

namespace Testing {
namespace {

using namespace Engine;
using namespace Morvane;

// Checks components that carry a toggle's state over to colours, sprites, a canvas group's alpha
// and text styles, and one that computes a contrasting colour. The toggle tests build a scene, run
// a first frame so that the starting look is applied, flip the toggle and read the targets.
// Colours, sprites and text styles are compared straight after the flip, while the canvas group
// needs time to fade.
class ToggleWidgets : public EngineTest {};

TEST_F(ToggleWidgets, InverseColoursKeepTextReadable) {
    auto& inverse = Make(R"({"name": "Text", "components": [{"type": "Label"}, {"type": "InverseGraphicColor"}]})")
                        .Require<InverseGraphicColor>();
    // Yellow is bright and gets black, blue is dark and gets white. Inverse takes each channel
    // from 1, so 0.2 becomes 0.8, and leaves the alpha of 0.5 alone.
    const std::tuple<InverseGraphicColor::InverseMode, Color, Color> cases[] = {
        {InverseGraphicColor::InverseMode::BackAndWhite, Color(1, 1, 0, 1), Colors::Black},
        {InverseGraphicColor::InverseMode::BackAndWhite, Color(0, 0, 1, 1), Colors::White},
        {InverseGraphicColor::InverseMode::Inverse, Color(0.2f, 0.4f, 0.6f, 0.5f), Color(0.8f, 0.6f, 0.4f, 0.5f)},
    };
    for (const auto& [mode, source, expected] : cases) {
        inverse.mode = mode;
        const Color got = inverse.ProcessColor(source);
        EXPECT_NEAR(got.r, expected.r, 1e-6f);
        EXPECT_NEAR(got.g, expected.g, 1e-6f);
        EXPECT_NEAR(got.b, expected.b, 1e-6f);
        EXPECT_NEAR(got.a, expected.a, 1e-6f);
    }
}

TEST_F(ToggleWidgets, ColoursAndTheSpriteFollowTheToggleAndTheOffSpriteIsTheOneShownAtStart) {
    auto shown = MakeAsset<Sprite>("pictures/shown", [](Sprite&) {});
    auto lit = MakeAsset<Sprite>("pictures/lit", [](Sprite&) {});
    auto designed = MakeAsset<Sprite>("pictures/designed", [](Sprite&) {});
    Make(R"({"name": "Dot", "components": [{"type": "Circle"}]})");
    SceneObject& made = Make(R"({"name": "Switch", "components": [{"type": "Image"},
        {"type": "Toggle", "targetGraphic": "./:Image"},
        {"type": "UiToggleColor", "graphicList": [{"graphic": "/Dot:Circle", "On": "#FF0000", "Off": "#0000FF"}]},
        {"type": "UiToggleSprite"}]})");
    // All three sprites must be in place before the first frame, because that is when the shown
    // sprite is taken as the off sprite. The one assigned to spriteOff is then replaced and does
    // not appear in the checks.
    made.Require<Image>().sprite = shown;
    made.Require<UiToggleSprite>().spriteOn = lit;
    made.Require<UiToggleSprite>().spriteOff = designed;
    RunFrames(1);
    auto& image = made.Require<Image>();
    EXPECT_EQ(image.sprite, shown) << "the off sprite is the one the image showed at start";
    EXPECT_EQ(At<Circle>("/Dot").GetColor(), Color(0, 0, 1, 1));
    // No frame follows, so the sprite and the colour of the other object have to change within
    // SetIsOn.
    made.Require<Toggle>().SetIsOn(true);
    EXPECT_EQ(image.sprite, lit);
    EXPECT_EQ(At<Circle>("/Dot").GetColor(), Color(1, 0, 0, 1));
    made.Require<Toggle>().SetIsOn(false);
    EXPECT_EQ(image.sprite, shown);
}

TEST_F(ToggleWidgets, AFadeTurnedBackHalfWayEndsHiddenAndTakesNoClicksMeanwhile) {
    Make(R"({"name": "Panel", "components": [{"type": "CanvasGroup", "alpha": 0}]})");
    Make(R"({"name": "Switch", "components": [{"type": "Toggle"}, {"type": "UiToggleCanvasAlpha",
             "canvasGroupList": [{"canvasGroup": "/Panel:CanvasGroup"}]}, {"type": "UiToogleHelper"}]})");
    RunFrames(2);
    auto& helper = At<UiToogleHelper>("/Switch");
    auto& panel = At<CanvasGroup>("/Panel");
    // Half a second later the panel is partly visible but does not yet take input; it becomes
    // interactable once the fade in has ended.
    helper.SetToggleOn();
    RunFor(0.5);
    EXPECT_FALSE(panel.interactable);
    EXPECT_GT(panel.Alpha(), 0.3f);
    // Remembers that the toggle was on and switches it off in mid-fade. The alpha must turn round
    // and settle at 0, and the panel must stop blocking the pointer.
    helper.SaveAndSetOffCurrentValue();
    RunFor(1.2);
    EXPECT_FLOAT_EQ(panel.Alpha(), 0);
    EXPECT_FALSE(panel.blocksRaycasts);
    // The remembered value was on, so the panel fades in again, this time to the end.
    helper.RestoreCurrentValue();
    RunFor(1.2);
    EXPECT_FLOAT_EQ(panel.Alpha(), 1);
    EXPECT_TRUE(panel.interactable);
}

}  // namespace
TEST_F(ToggleWidgets, RichTextStylesFollowTheToggleAndAreAppliedAgainOnEnable) {
    // The style numbers are flags added together: 1 is bold, 2 italic, 3 both and 0 plain. The
    // first label also has bold markup inside its text, which does not show in FontStyle.
    auto& row = Make(R"({"name": "Row", "rect": {}, "components": [{"type": "Toggle", "isOn": true},
        {"type": "ToggleRichTextStyle", "textList": [{"text": "./Name:RichLabel", "On": 1, "Off": 2},
                                                     {"text": "./Note:RichLabel", "On": 3, "Off": 0}]}],
        "children": [{"name": "Name", "rect": {}, "components": [{"type": "RichLabel", "text": "Hall <b>A</b>"}]},
                     {"name": "Note", "rect": {}, "components": [{"type": "RichLabel", "text": "note"}]}]})");
    RunFrames(1);
    auto& name = At<RichLabel>("/Row/Name");
    auto& note = At<RichLabel>("/Row/Note");
    EXPECT_EQ(name.FontStyle(), Label::kBold);
    EXPECT_EQ(note.FontStyle(), Label::kBold + Label::kItalic);
    auto& toggle = row.Require<Toggle>();
    toggle.SetIsOn(false);
    EXPECT_EQ(name.FontStyle(), Label::kItalic);
    EXPECT_EQ(note.FontStyle(), 0);

    // Changed behind its back while disabled: enabling it again restores the toggle's style.
    auto& follower = row.Require<ToggleRichTextStyle>();
    follower.SetEnabled(false);
    name.SetFontStyle(Label::kBold);
    // The toggle is still off, so enabling the follower must write italic over the bold set by
    // hand, without waiting for the toggle to change.
    follower.SetEnabled(true);
    EXPECT_EQ(name.FontStyle(), Label::kItalic);
    EXPECT_TRUE(name.Layout().size.x > 0);
}

}  // namespace Testing
