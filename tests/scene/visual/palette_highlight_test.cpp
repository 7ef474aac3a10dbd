/*
 * Checks how a palette colours the surfaces that use a material and how its legend rows control
 * that, on one wall seen by a camera. The binding looks through its targets for the materials its
 * entries name, puts a coloured copy into what the renderer draws, and makes legend rows from a
 * template. The tests follow a row's toggle through to the pixels and compare the drawn materials
 * with the shared asset, which has to stay untouched.
 */
#include "../drawn_scene.h"
#include "scene/visual/palette_highlight.h"

using namespace Engine;
using namespace Morvane::Visual;

namespace {

/// A see-through-capable wall in front of the camera, coloured by a palette of two categories in one group.
class PaletteHighlights : public Testing::DrawnScene {
protected:
    PaletteHighlights() {
        system->environment.ambient = Color{1, 1, 1};
        // The material blends by alpha and writes no depth, so a copy with alpha 0 could make the
        // wall vanish. The first test reads the background for this reason.
        WriteContent("materials/Brick.json", R"({"type": "Material", "shader": "Standard", "properties": {"_Color": "#808080",
            "_Mode": 2, "_SrcBlend": 5, "_DstBlend": 10, "_ZWrite": 0}, "keywords": ["_ALPHABLEND_ON"], "renderQueue": 3000})");
        WriteContent("data/Uses.json", R"({"type": "PaletteHighlightSO", "palette": [
            {"id": "living", "colorUI": "#00FF00", "colorMaterial": "#00FF00", "keyLocation": "LIVING"},
            {"id": "service", "colorUI": "#0000FF", "colorMaterial": "#0000FF", "keyLocation": "SERVICE"}]})");
        WriteContent("templates/Row.json", R"({"name": "Row", "components": [{"type": "Toggle"}, {"type": "PaletteHighlightItemUi"}]})");
        Make(R"({"name": "Camera", "position": [0, 0, -3], "components": [{"type": "Camera", "clear": "SolidColor"}]})");
        Make(R"({"name": "Legend"})");
        Make(R"({"name": "Model", "children": [{"name": "Wall", "rotation": [-90, 0, 0], "scale": [4, 1, 4], "components": [
            {"type": "MeshFilter", "mesh": "shapes/Plane"}, {"type": "MeshRenderer", "materials": ["materials/Brick"]}]}]})");
    }
    Vec4 Seen() {
        RunFrames(1);
        return Mean(system->CaptureNow(), 40, 24, 16, 16);
    }
    MeshRenderer& Wall() const { return At<MeshRenderer>("/Model/Wall"); }
};

TEST_F(PaletteHighlights, TheLegendSwitchesTheColouringAndDisablingPutsTheMaterialBack) {
    Wall().SetEnabled(false);
    const Vec4 background = Seen();
    Wall().SetEnabled(true);
    const Vec4 plain = Seen();
    // The wall has to differ from the background, or the later check that it looks as before could
    // not tell a visible wall from a missing one.
    ASSERT_GT(plain.r, background.r + 20) << "the wall itself shows";
    // Two overlapping targets: the wall is met twice and must be recorded once.
    Make(R"({"name": "Palette", "components": [{"type": "PaletteHighlightBinding", "paletteHighlightSO": "data/Uses",
        "targets": ["/Model", "/Model/Wall"], "highlightUiParent": "/Legend", "highlightBaseTemplate": "templates/Row",
        "paletteHighlights": [{"id": "living", "group": 3, "material": "materials/Brick"},
                              {"id": "service", "group": 3, "material": "materials/Brick"},
                              {"id": "storage"}]}]})");
    auto& binding = At<PaletteHighlightBinding>("/Palette");
    // The first two entries share group 3 and get one row between them. The third has no group and
    // gets its own, which makes two rows for three entries.
    ASSERT_EQ(binding.Rows().size(), 2u) << "one row for the group and one for the entry without";
    EXPECT_TRUE(binding.Rows()[0]->Owner().IsActive()) << "its material is in sight";
    EXPECT_FALSE(binding.Rows()[1]->Owner().IsActive()) << "no renderer uses it";
    // The copy shows in DrawnMaterials while SharedMaterials still holds the asset. That
    // separation lets other users of the asset keep their look.
    EXPECT_EQ(Wall().DrawnMaterials()[0]->Name(), "COPY_Brick");
    EXPECT_EQ(Wall().SharedMaterials()[0], LoadAsset<Material>("materials/Brick")) << "the asset's slot is untouched";

    const Vec4 coloured = Seen();
    EXPECT_GT(coloured.g, plain.g + 40);
    EXPECT_LT(coloured.r, plain.r);

    // The copy is held from before the switch, so its alpha can be checked afterwards whatever the
    // renderer draws by then.
    const Asset<Material> copy = Wall().DrawnMaterials()[0];
    binding.Rows()[0]->GetToggle()->SetIsOn(false);
    const Vec4 off = Seen();
    for (int c = 0; c < 3; ++c) EXPECT_NEAR(off[c], plain[c], 3) << "switched off, the surface shows as it is, channel " << c;
    EXPECT_EQ(copy->MainColor().a, 0);

    // Both entries of the group use one copy, so writing the second id replaces green with blue.
    // The call goes past the row, whose toggle is off at this point.
    binding.UpdateMeshMaterialState("service", true);
    const Vec4 service = Seen();
    EXPECT_GT(service.b, coloured.b + 40) << "the second id writes its colour into the shared copy";

    // An id that the palette does not list gives a fixed text and magenta instead of failing.
    EXPECT_EQ(LoadAsset<PaletteHighlightSO>("data/Uses")->Legend("nothing"), "UNKNOWN");
    EXPECT_EQ(LoadAsset<PaletteHighlightSO>("data/Uses")->ColorUi("nothing"), Color(1, 0, 1, 1));

    binding.SetEnabled(false);
    EXPECT_EQ(Wall().DrawnMaterials()[0], LoadAsset<Material>("materials/Brick"));
    // The rows may go at once or a few frames later. The count is tested first, and frames run
    // when rows are left.
    EXPECT_TRUE(ObjectAt("/Legend").ChildCount() == 0 || RunUntil([&] { return ObjectAt("/Legend").ChildCount() == 0; }));
    const Vec4 restored = Seen();
    for (int c = 0; c < 3; ++c) EXPECT_NEAR(restored[c], plain[c], 3) << c;
}

TEST_F(PaletteHighlights, ALayerWithoutTheModelHidesTheLegend) {
    // With highlightDefaultState false the row's toggle starts off, and the wall must keep drawing
    // the asset itself.
    Make(R"({"name": "Palette", "components": [{"type": "PaletteHighlightBinding", "paletteHighlightSO": "data/Uses",
        "targets": ["/Model"], "highlightUiParent": "/Legend", "highlightBaseTemplate": "templates/Row",
        "highlightDefaultState": false, "paletteHighlights": [{"id": "living", "material": "materials/Brick"}]}]})");
    auto& binding = At<PaletteHighlightBinding>("/Palette");
    EXPECT_FALSE(binding.Rows()[0]->GetToggle()->IsOn());
    EXPECT_EQ(Wall().DrawnMaterials()[0], LoadAsset<Material>("materials/Brick")) << "off from the start";
    ObjectAt("/Model/Wall").SetActive(false);
    // Hiding the wall leaves no active renderer with the entry's material. UpdateHighlights looks
    // again at what is in sight and hides the row.
    binding.UpdateHighlights();
    EXPECT_FALSE(binding.Rows()[0]->Owner().IsActive());
}

}  // namespace
