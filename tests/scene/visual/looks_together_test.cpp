// The components that change how a building looks, used together as a visitor uses them, in any order.

#include "../drawn_scene.h"
#include "scene/visual/cross_section.h"
#include "scene/visual/fading.h"
#include "scene/visual/material_switchers.h"
#include "scene/visual/palette_highlight.h"

using namespace Engine;
using namespace Morvane::Visual;

namespace {

/// A grey deck that a section can cut, before a black background, with a fader, a palette that colours the deck
/// green and a section plane far above it, as the residence sets them up.
class LooksTogether : public Testing::DrawnScene {
protected:
    LooksTogether() {
        // The scene has no light of its own, so full white ambient light is what makes the lit
        // deck bright enough to compare.
        system->environment.ambient = Color{1, 1, 1};
        WriteContent("materials/Deck.json", R"({"type": "Material", "shader": "StandardSection", "properties": {"_Color": "#808080"}})");
        WriteContent("materials/Walnut.json", R"({"type": "Material", "shader": "StandardSection", "properties": {"_Color": "#C04000"}})");
        WriteContent("data/Uses.json", R"({"type": "PaletteHighlightSO", "palette": [
            {"id": "outdoor", "colorUI": "#00FF00", "colorMaterial": "#00FF00", "keyLocation": "OUTDOOR"}]})");
        WriteContent("templates/Row.json", R"({"name": "Row", "components": [{"type": "Toggle"}, {"type": "PaletteHighlightItemUi"}]})");
        Make(R"({"name": "Camera", "position": [0, 0, -3], "components": [{"type": "Camera", "clear": "SolidColor"}]})");
        Make(R"({"name": "Legend"})");
        Make(R"({"name": "Model", "children": [{"name": "Deck", "rotation": [-90, 0, 0], "scale": [4, 1, 4], "components": [
            {"type": "MeshFilter", "mesh": "shapes/Plane"}, {"type": "MeshRenderer", "materials": ["materials/Deck"]}]}]})");
        Make(R"({"name": "Fader", "components": [{"type": "FadeObjects", "targets": ["/Model"]}]})");
        // The binding starts disabled so that a test can first read the deck without the palette.
        // Its entry refers to the deck's material asset, which is how the palette finds the
        // surfaces to colour.
        Make(R"({"name": "Uses", "components": [{"type": "PaletteHighlightBinding", "enabled": false, "paletteHighlightSO": "data/Uses",
            "targets": ["/Model"], "highlightUiParent": "/Legend", "highlightBaseTemplate": "templates/Row",
            "paletteHighlights": [{"id": "outdoor", "material": "materials/Deck"}]}]})");
        Make(R"({"name": "Section", "position": [0, 1000, 0], "rotation": [-90, 0, 0], "components": [
            {"type": "CrossSectionPlaneBehaviour", "targets": ["/Model"]}]})");
    }
    /// The left and the right half of the view's middle.
    std::pair<Vec4, Vec4> Halves() {
        // Both means come from one capture and so show the same moment. They cover columns 28 to
        // 39 and 56 to 67; the 16 columns between them keep the edge of a cut out of either mean.
        RunFrames(1);
        const Picture picture = system->CaptureNow();
        return {Mean(picture, 28, 24, 12, 16), Mean(picture, 56, 24, 12, 16)};
    }
    // This is the left half, the one that CutHalf removes. Tests that cut the deck therefore read
    // both halves through Halves.
    Vec4 Seen() { return Halves().first; }
    PaletteHighlightBinding& Palette() const { return At<PaletteHighlightBinding>("/Uses"); }
    /// Cuts away the left half of the deck.
    void CutHalf() const {
        auto& section = At<CrossSectionPlaneBehaviour>("/Section");
        // The plane comes down from height 1000 to the deck and is then turned upright, so that it
        // divides the view into left and right instead of above and below.
        section.MoveY(0);
        section.Owner().SetRotation(FromEuler({0, -90, 0}));
    }
};

TEST_F(LooksTogether, TheFacadeFadesAfterThePaletteWasOnAndOff) {
    const Vec4 plain = Seen();
    Palette().SetEnabled(true);
    const Vec4 coloured = Seen();
    // An ASSERT, because putting the colour back proves nothing unless the palette had visibly
    // changed the deck.
    ASSERT_GT(coloured.g, plain.g + 40);
    Palette().SetEnabled(false);
    const Vec4 again = Seen();
    for (int c = 0; c < 3; ++c) ASSERT_NEAR(again[c], plain[c], 3) << c;

    // The palette has exchanged the drawn material and put it back by now. The fade must act on
    // the material in use at this point, not on one it met earlier.
    At<FadeObjects>("/Fader").SetAlpha(0.3f);
    // In a plain blend over black, a deck at 128 with alpha 0.3 comes out near 38, far below the
    // limit of about 90.
    EXPECT_LT(Seen().r, plain.r * 0.7f) << "the fade acts on what is drawn";

    // Now the order is reversed: the fade is already in force when the palette puts its own
    // material in place, and that material has to take on the fade. The lead of green over red
    // shows that the colour is the palette's and not the grey deck's.
    Palette().SetEnabled(true);
    const Vec4 fadedGreen = Seen();
    EXPECT_LT(fadedGreen.g, coloured.g * 0.7f) << "a colour put in place later fades too";
    EXPECT_GT(fadedGreen.g, fadedGreen.r + 10);

    // The fade went on first and is also taken off first, so the two effects are not undone in
    // reverse order. Neither may put back a saved state that still holds the other's change.
    At<FadeObjects>("/Fader").SetAlpha(1);
    Palette().SetEnabled(false);
    for (int c = 0; c < 3; ++c) EXPECT_NEAR(Seen()[c], plain[c], 3) << "each took back only its own, channel " << c;
}

TEST_F(LooksTogether, ALegendSwitchTakesItsColourOffCutSurfaces) {
    const Vec4 plain = Seen();
    CutHalf();
    Palette().SetEnabled(true);
    // The left half is the cut and the right half is what remains of the deck, now in the
    // palette's green.
    const auto [cut, coloured] = Halves();
    ASSERT_GT(coloured.g, plain.g + 40) << "the uncut half takes the palette's colour";
    // The differences in red and green are added up, so the cut may show any colour as long as it
    // stands clearly apart from the palette's.
    ASSERT_GT(std::abs(cut.r - coloured.r) + std::abs(cut.g - coloured.g), 40) << "the other half is cut";

    // The palette has one entry and so one row. Switching it off must return the right half to the
    // plain deck without touching the left, which would happen if the section's settings were
    // dropped together with the colour.
    Palette().Rows().front()->ForceState(false);
    const auto [stillCut, uncoloured] = Halves();
    for (int c = 0; c < 3; ++c) EXPECT_NEAR(uncoloured[c], plain[c], 3) << "the deck as it is, channel " << c;
    for (int c = 0; c < 3; ++c) EXPECT_NEAR(stillCut[c], cut[c], 3) << "and still cut, channel " << c;

    Palette().Rows().front()->ForceState(true);
    EXPECT_GT(Halves().second.g, plain.g + 40);
}

TEST_F(LooksTogether, AFinishChosenUnderTheSectionShowsCut) {
    CutHalf();
    const auto [cut, oak] = Halves();
    // A material customizer changes the finish's asset in place.
    LoadAsset<Material>("materials/Deck")->CopyPropertiesFrom(*LoadAsset<Material>("materials/Walnut"));
    // The change was made to the asset, while the section is in force on the renderer, so the next
    // frame has to bring the two together.
    const auto [stillCut, walnut] = Halves();
    // The colour goes from #808080 to #C04000: red rises from 128 to 192 and blue falls from 128
    // to 0, both well past the margin of 30. Walnut lists just a colour, so the section's values
    // must survive the copying.
    EXPECT_GT(walnut.r, oak.r + 30) << "the new finish shows";
    EXPECT_LT(walnut.b, oak.b - 30);
    for (int c = 0; c < 3; ++c) EXPECT_NEAR(stillCut[c], cut[c], 3) << "and the cut stays, channel " << c;
}

TEST_F(LooksTogether, AFinishChosenWhileThePaletteIsOnShowsUnderItsColour) {
    // Gloss and a tiling of 3 by 3 are set next to the colour. They tell whether the finish
    // reached the palette's copy even though the palette hides the finish's colour.
    WriteContent("materials/Boards.json", R"({"type": "Material", "shader": "StandardSection",
        "properties": {"_Color": "#C04000", "_Glossiness": 0.9, "_MainTex_ST": [3, 3, 0, 0]}})");
    Palette().SetEnabled(true);
    const Vec4 coloured = Seen();
    LoadAsset<Material>("materials/Deck")->CopyPropertiesFrom(*LoadAsset<Material>("materials/Boards"));
    const Vec4 after = Seen();
    // The margin is 12 here, wider than the 3 used for unchanged surfaces, because the new finish
    // also alters the gloss.
    for (int c = 0; c < 3; ++c) EXPECT_NEAR(after[c], coloured[c], 12) << "the palette's colour stays, channel " << c;
    // DrawnMaterials gives what the renderer really shows, here the palette's copy, so the values
    // are read from it and not from the asset.
    const Asset<Material> drawn = At<MeshRenderer>("/Model/Deck").DrawnMaterials()[0];
    EXPECT_FLOAT_EQ(drawn->GetFloat("_Glossiness"), 0.9f) << "the copy took the finish";
    EXPECT_EQ(drawn->GetTextureScale("_MainTex"), Vec2(3, 3));
    EXPECT_EQ(drawn->MainColor(), Color(0, 1, 0, 1));
    Palette().SetEnabled(false);
    // Pure green has no red, while the finish has 192, so red has to jump once the palette is off.
    EXPECT_GT(Seen().r, coloured.r + 60) << "without the palette the finish shows whole";
}

TEST_F(LooksTogether, SwitchedMaterialsAndQueuesGiveBackOnlyWhatTheyChanged) {
    const Vec4 plain = Seen();
    // The swap takes effect without further calls, which the next reading confirms.
    Make(R"({"name": "Swap", "components": [{"type": "SwapMaterial", "target": "/Model",
        "swapList": [{"startName": "Deck", "normalMaterial": "materials/Deck", "swappedMaterial": "materials/Walnut"}]}]})");
    const Vec4 swapped = Seen();
    ASSERT_GT(swapped.r, plain.r + 30);
    Palette().SetEnabled(true);
    // The palette's entry names the Deck material, yet the swap currently shows Walnut. The
    // palette still has to find the surface and lie on top of the swap.
    EXPECT_GT(Seen().g, plain.g + 40) << "the palette colours what its entry names; the swap lies below it";
    Palette().SetEnabled(false);
    for (int c = 0; c < 3; ++c) EXPECT_NEAR(Seen()[c], swapped[c], 3) << "the swap outlasts the palette, channel " << c;
    // Deactivating the object, not just the component, must undo the swap as well. The palette is
    // already gone, so the plain deck is all that can be left.
    ObjectAt("/Swap").SetActive(false);
    for (int c = 0; c < 3; ++c) EXPECT_NEAR(Seen()[c], plain[c], 3) << c;
}

}  // namespace
