// Skins following shared colours, toggles choosing looks, and the rounded rectangle's radii.

#include "engine/ui/controls.h"
#include "foundation/data/variables.h"
#include "support/engine_test.h"
#include "ui/skins/skin_bindings.h"
#include "ui/skins/toggle_skins.h"
#include "ui/widgets/round_image.h"

namespace Testing {
namespace {

using namespace Engine;
using namespace Morvane;

// Checks how skins push shared colours, sizes and sprites into graphics and layouts, and how a
// rounded rectangle derives its corner radii and mesh. Tests write theme records as content, build
// objects that refer to them by path, then change the record or the toggle and read the result
// from the target component. Where a check follows a change with no frame in between, the update
// has to arrive inside the call that made the change. Fades are checked with game time stopped.
class Skins : public EngineTest {
protected:
    // Written before a test body runs, so the JSON in the tests can already refer to theme/Accent.
    Skins() { WriteContent("theme/Accent.json", R"({"type": "ColorVariable", "defaultValue": "#2E5E5A"})"); }
    // Gives the shared variable the skins are bound to, which is why a Set through it reaches
    // them.
    DataType::ColorVariable& Accent() { return *LoadAsset<DataType::ColorVariable>("theme/Accent"); }
};

TEST_F(Skins, OneChangedColourRestylesEveryBoundGraphicWhileItIsEnabled) {
    Make(
        R"({"name": "A", "components": [{"type": "Image"}, {"type": "SkinUiGraphics", "mBindingData": "theme/Accent"}]})");
    Make(R"({"name": "B", "components": [{"type": "Image"},
             {"type": "SkinUiGraphics", "mBindingData": "theme/Accent", "overrideAlpha": true, "alpha": 0.5}]})");
    EXPECT_EQ(At<Image>("/A").GetColor(), Accent().Value());
    // Both graphics follow within this call, as no frame is run. B replaces the alpha of 1 with
    // its own 0.5 and keeps the red.
    Accent().Set(Color(1, 0, 0, 1));
    EXPECT_EQ(At<Image>("/A").GetColor(), Color(1, 0, 0, 1));
    EXPECT_EQ(At<Image>("/B").GetColor(), Color(1, 0, 0, 0.5f));

    At<Skin::SkinUiGraphics>("/A").SetEnabled(false);
    Accent().Set(Color(0, 0, 1, 1));
    EXPECT_EQ(At<Image>("/A").GetColor(), Color(1, 0, 0, 1)) << "a disabled binding does not listen";
    // Blue was set while the binding was off. Enabling has to read the present value, since no
    // further change will announce it.
    At<Skin::SkinUiGraphics>("/A").SetEnabled(true);
    EXPECT_EQ(At<Image>("/A").GetColor(), Color(0, 0, 1, 1)) << "and catches up when enabled";
}

TEST_F(Skins, AToggleCrossfadesInRealTimeWhenShownAndSwitchesAtOnceWhenHidden) {
    Make(R"({"name": "Switch", "components": [{"type": "Image"}, {"type": "Toggle"},
             {"type": "ToggleSkinUiGraphics", "graphicList": [{"graphic": "./:Image", "On": "theme/Accent",
                                                                "Off": "#FFFFFF"}]}]})");
    // One frame lets the skin show the look of the toggle's initial state, here the Off colour.
    RunFrames(1);
    auto& image = At<Image>("/Switch");
    auto& toggle = At<Toggle>("/Switch");
    EXPECT_EQ(image.GetColor(), Colors::White);
    // With the scale at 0 game time stands still, so a fade counted in game time would stay white.
    // The checks place the crossfade's end after 0.1 s and no later than 0.3 s of real time.
    Time::SetScale(0);
    toggle.SetIsOn(true);
    RunFor(0.1);
    EXPECT_NE(image.GetColor(), Colors::White);
    EXPECT_NE(image.GetColor(), Accent().Value());
    RunFor(0.2);
    EXPECT_EQ(image.GetColor(), Accent().Value()) << "unscaled time, though the game is paused";
    Time::SetScale(1);

    // The toggle is on and its fade is over, so the new colour must replace the old one without a
    // frame and without a new crossfade.
    Accent().Set(Color(1, 0, 0, 1));
    EXPECT_EQ(image.GetColor(), Color(1, 0, 0, 1)) << "a changed On colour shows at once";

    // A hidden object has nobody to watch a fade, so the Off colour must be in place as soon as
    // SetIsOn returns.
    ObjectAt("/Switch").SetActive(false);
    toggle.SetIsOn(false);
    EXPECT_EQ(image.GetColor(), Colors::White);

    // A state set without the event, as a player's controls follow the player, shows all the same.
    ObjectAt("/Switch").SetActive(true);
    // No event is raised here, so the skin has to notice the new state by itself. 0.3 s leaves
    // room for the crossfade, which ends at the red set above.
    toggle.SetIsOnSilently(true);
    RunFor(0.3);
    EXPECT_EQ(image.GetColor(), Color(1, 0, 0, 1));
}

TEST_F(Skins, SharedSizesReachLayoutElementsAndLinesKeepTheirThickness) {
    WriteContent("theme/Card.json", R"({"type": "uiLayoutElementData", "defaultValue": {"m_PreferredWidth": 120}})");
    WriteContent("theme/Line.json", R"({"type": "FloatVariable", "defaultValue": 2})");
    auto& card = Make(R"({"name": "Card", "components": [{"type": "LayoutElement"},
                          {"type": "SkinUiLayout", "mBindingData": "theme/Card"}]})")
                     .Require<LayoutElement>();
    EXPECT_EQ(card.preferredWidth, 120);
    // The record names a preferred width and nothing else; the minimum width stays at -1.
    EXPECT_EQ(card.minWidth, -1);

    // The thickness lies across the stretched axis. This line's anchors span the height and meet
    // at x = 0.5, so its width goes from 9 to 2; for the level line below the axes are swapped and
    // its height changes.
    auto& upright = Make(R"({"name": "Upright", "rect": {"anchorMin": [0.5, 0], "anchorMax": [0.5, 1], "size": [9, 0]},
                             "components": [{"type": "SkinUiLineThickness", "mBindingData": "theme/Line"}]})")
                        .Require<UiRect>();
    auto& level = Make(R"({"name": "Level", "rect": {"anchorMin": [0, 0.5], "anchorMax": [1, 0.5], "size": [0, 9]},
                           "components": [{"type": "SkinUiLineThickness", "mBindingData": "theme/Line"}]})")
                      .Require<UiRect>();
    EXPECT_EQ(upright.Size().x, 2);
    EXPECT_EQ(level.Size().y, 2);
    LoadAsset<DataType::FloatVariable>("theme/Line")->Set(3);
    EXPECT_EQ(upright.Size().x, 3);
    EXPECT_EQ(level.Size().y, 3);
    // Shows that both lines were accepted in silence and that the warning read below comes from
    // the panel.
    EXPECT_TRUE(TakeWarnings().empty());

    // Stretched along both axes, this rectangle has no axis left that could be a thickness, so the
    // skin reports it by name.
    Make(R"({"name": "Panel", "rect": {"anchorMin": [0, 0], "anchorMax": [1, 1], "size": [0, 0]},
             "components": [{"type": "SkinUiLineThickness", "mBindingData": "theme/Line"}]})");
    const auto warnings = TakeWarnings();
    ASSERT_FALSE(warnings.empty());
    EXPECT_THAT(warnings.front(), testing::HasSubstr("(bad anchor)Panel"));
}

TEST_F(Skins, ToggledLayoutsTweenInRealTimeAndSpritesSwapAtOnce) {
    WriteContent("theme/Narrow.json", R"({"type": "uiLayoutElementData", "defaultValue": {"m_PreferredWidth": 100}})");
    WriteContent("theme/Wide.json", R"({"type": "uiLayoutElementData", "defaultValue": {"m_PreferredWidth": 300}})");
    Make(R"({"name": "Only", "components": [{"type": "LayoutElement"}]})");
    // The second row has no On record. It targets another object, which shows that one toggle can
    // drive layouts elsewhere in the scene.
    Make(R"({"name": "Switch", "components": [{"type": "Image"}, {"type": "Toggle"}, {"type": "LayoutElement"},
             {"type": "ToggleSkinUiLayout", "layoutList": [
                 {"layout": "./:LayoutElement", "On": "theme/Wide", "Off": "theme/Narrow"},
                 {"layout": "/Only:LayoutElement", "Off": "theme/Narrow"}]}]})");
    RunFrames(1);
    auto& element = At<LayoutElement>("/Switch");
    auto& toggle = At<Toggle>("/Switch");
    EXPECT_EQ(element.preferredWidth, 100);
    // As with the colours, the tween must advance while game time is stopped: between 100 and 300
    // after 0.1 s, at 300 after 0.3 s.
    Time::SetScale(0);
    toggle.SetIsOn(true);
    RunFor(0.1);
    EXPECT_GT(element.preferredWidth, 100);
    EXPECT_LT(element.preferredWidth, 300);
    RunFor(0.2);
    EXPECT_EQ(element.preferredWidth, 300) << "real time, though the game is paused";
    Time::SetScale(1);
    EXPECT_EQ(At<LayoutElement>("/Only").preferredWidth, 100) << "a row with one record keeps it in both states";

    auto on = MakeAsset<Sprite>("pictures/on", [](Sprite&) {});
    auto off = MakeAsset<Sprite>("pictures/off", [](Sprite&) {});
    Make(R"({"name": "Lamp", "components": [{"type": "Image"}, {"type": "Toggle"},
             {"type": "ToggleSkinUiSprite", "fadeTime": 5, "graphicList": [{"img": "./:Image"}]}]})");
    // The sprites are made in code, so they are put into the row through a reference before the
    // first frame applies the Off look.
    auto& row = At<Skin::ToggleSkinUiSprite>("/Lamp").graphicList.front();
    row.On = on;
    row.Off = off;
    RunFrames(1);
    EXPECT_EQ(At<Image>("/Lamp").sprite, off);
    // The sprite is compared with no frame in between; a fade that honoured the 5 s would still be
    // under way.
    At<Toggle>("/Lamp").SetIsOn(true);
    EXPECT_EQ(At<Image>("/Lamp").sprite, on) << "no fade, whatever its time";
}

TEST_F(Skins, RoundedRectanglesClampTheirRadiiToTheirSize) {
    // The settings are spliced into the component's JSON. The expected radii go clockwise from the
    // upper left corner.
    struct Case {
        std::string settings;
        float ul, ur, lr, ll;
    };
    // The rectangle is 100 x 40. Two rounded corners sharing a 40 high side get at most 20 each,
    // so 30 becomes 20. With one rounded edge at the default place, the corners below are 0 and 30
    // fits into the height. In the free case the other corners are set to 10: the upper left gets
    // 40 - 10 = 30 of its 80, and the lower left gets 40 - 80 = -40.
    const std::vector<Case> cases{
        {R"("m_Mode": "round")", 20, 20, 20, 20},
        {R"("m_Mode": "uniform", "m_Radius": 30)", 20, 20, 20, 20},
        {R"("m_Mode": "onlyOneEdge", "m_Radius": 30)", 30, 30, 0, 0},
        {R"("m_Mode": "onlyOneEdge", "m_OneEdgeMode": "left", "m_Radius": 30)", 20, 0, 0, 20},
        // The neighbours' settings bound each corner: with no room left a radius turns negative.
        {R"("m_Mode": "free", "m_RadiusUL": 80)", 30, 10, 10, -40},
    };
    for (const Case& c : cases) {
        SceneObject& made = Make(R"({"name": "Shape", "rect": {"size": [100, 40]},
                                    "components": [{"type": "UIRoundImage", )" +
                                 c.settings + "}]}");
        const auto& shape = made.Require<UIRoundImage>();
        EXPECT_FLOAT_EQ(shape.EffectiveUL(), c.ul) << c.settings;
        EXPECT_FLOAT_EQ(shape.EffectiveUR(), c.ur) << c.settings;
        EXPECT_FLOAT_EQ(shape.EffectiveLR(), c.lr) << c.settings;
        EXPECT_FLOAT_EQ(shape.EffectiveLL(), c.ll) << c.settings;
        // Each case reuses the name Shape, so the previous object is removed before the next is
        // made.
        DestroyNow(made);
    }

    auto& ring = Make(R"({"name": "Ring", "rect": {"size": [100, 40]},
        "components": [{"type": "UIRoundImage", "m_fill": false, "m_thickness": 15, "m_Radius": 10,
                        "m_segmentsPerCorner": 4}]})")
                     .Require<UIRoundImage>();
    // Four corners of 4 points make 16 per ring, 32 for two. The band has 16 quads of 2 triangles
    // with 3 indices each, 96 in all, the last quad joining the end to the beginning.
    EXPECT_EQ(ring.Mesh().vertices.size(), 32u) << "an outline has an inner and an outer ring";
    EXPECT_EQ(ring.Mesh().indices.size(), 16u * 2 * 3) << "its band closes";
    // Filled, the shape needs the outer ring alone, and the mesh is rebuilt without a frame.
    ring.SetFill(true);
    EXPECT_EQ(ring.Mesh().vertices.size(), 16u);
    // The accepted spelling is "round", as in the cases above; the capital letter makes it an
    // unknown name and logs one error.
    ring.SetModeByName("Round");
    EXPECT_EQ(TakeErrors().size(), 1u) << "names are exact";
}

}  // namespace
}  // namespace Testing
