// Segmented bars, gradients and bends over meshes, and pie charts that follow their data.

#include "engine/platform/window.h"
#include "engine/render/components/render_system.h"
#include "foundation/data/variables.h"
#include "support/engine_test.h"
#include "ui/widgets/mesh_effects.h"

namespace Testing {
namespace {

using namespace Engine;
using namespace Morvane;

// Checks shape and colour effects on UI graphics, mostly by reading corner radii and mesh vertices
// directly, which needs neither a window nor a frame. One test instead draws through a headless
// window and reads a pixel, because the mix of gradient and graphic colour shows in the final
// picture. Changes to siblings or data are followed by an immediate read, so results have to be
// current as soon as they are asked for.
class MeshEffects : public EngineTest {};

TEST_F(MeshEffects, ASegmentedBarGetsRoundCapsOnlyAtItsEnds) {
    // The settings are chosen by position among the siblings: the start rounds its left corners,
    // the middle none, the end its right corners, and a lone segment uses the round mode.
    const std::string segment = R"({"name": "S", "rect": {"size": [60, 20]}, "components": [{"type": "UIRoundImage"},
        {"type": "MorvaneRoundCapSettings", "targets": ["./:UIRoundImage"],
         "startSettings": {"m_RadiusUL": 10, "m_RadiusLL": 10, "m_RadiusUR": 0, "m_RadiusLR": 0},
         "middleSettings": {"m_RadiusUL": 0, "m_RadiusLL": 0, "m_RadiusUR": 0, "m_RadiusLR": 0},
         "endSettings": {"m_RadiusUL": 0, "m_RadiusLL": 0, "m_RadiusUR": 10, "m_RadiusLR": 10},
         "singleSettings": {"m_Mode": "round"}}]})";
    SceneObject& bar = Make(R"({"name": "Bar"})");
    // Roles shift as the bar grows: the second segment is the last one until the third arrives, so
    // the earlier ones have to be worked out again.
    for (int index = 0; index < 3; ++index) Make(segment, &bar);
    auto image = [&](int index) -> UIRoundImage& { return bar.Child(index).Require<UIRoundImage>(); };
    EXPECT_FLOAT_EQ(image(0).EffectiveUL(), 10);
    EXPECT_FLOAT_EQ(image(0).EffectiveUR(), 0);
    EXPECT_FLOAT_EQ(image(1).EffectiveUL(), 0);
    EXPECT_FLOAT_EQ(image(2).EffectiveUR(), 10);

    // Removed from the back, so that index 1 still means the middle segment after the first
    // removal.
    DestroyNow(bar.Child(2));
    DestroyNow(bar.Child(1));
    EXPECT_EQ(image(0).Mode(), UIRoundImage::UpdateModeEnum::round) << "the one left is a single pill at once";
    // singleSettings gives a mode and no radius; 10 is half of the segment's height of 20.
    EXPECT_FLOAT_EQ(image(0).EffectiveUR(), 10);
}

TEST_F(MeshEffects, AGradientRunsFromThePivotAndABendFollowsASine) {
    // With scale 0 the position adds nothing to the angle, so each corner moves by sin(1.5707964)
    // x 5, which is 5.
    SceneObject& made = Make(R"({"name": "Disc", "rect": {"size": [100, 100]}, "components": [{"type": "Image"},
        {"type": "uiGradientCircle", "colorGradient": [[0, "#FF0000"], [1, "#0000FF"]]},
        {"type": "VertBend", "amplitude": 5, "phase": 1.5707964, "scale": 0}]})");
    const UiMesh& mesh = made.Require<Image>().Mesh();
    ASSERT_EQ(mesh.vertices.size(), 4u);
    for (const UiVertex& corner : mesh.vertices) {
        EXPECT_EQ(corner.color, Color(0, 0, 1, 1)) << "the corners are the gradient's far end";
        // The sign still tells top from bottom after the bend, as the corners end up near 55 and
        // -45.
        const float unbent = corner.position.y > 0 ? 50.0f : -50.0f;
        EXPECT_NEAR(corner.position.y - unbent, 5, 1e-3f) << "y moved up by sin(phase) x amplitude";
    }
}

// The window is static and opened once for the tests of this class, while the render system is
// started for each test. Sky and tone mapping are off so that they don't alter the colours being
// measured.
class DrawnMeshEffects : public EngineTest {
protected:
    DrawnMeshEffects() {
        if (!window) window = OpenWindow({.title = "tests", .size = {200, 200}, .headless = true});
        system = &RenderSystem::Start(*window);
        system->environment.sky.enabled = false;
        system->environment.toneMapping = false;
    }
    static inline std::unique_ptr<Window> window;
    RenderSystem* system = nullptr;
};

TEST_F(DrawnMeshEffects, AGradientTakesThePlaceOfTheGraphicsColourAndKeepsItsTint) {
    // Both ends of the gradient are the same red, so the place sampled doesn't matter. Multiplied
    // by the green of the image, it would come out black.
    Make(R"({"name": "Hud", "components": [{"type": "Canvas"}], "children": [
        {"name": "Disc", "rect": {"size": [200, 200]}, "components": [{"type": "Image", "color": "#00FF00"},
         {"type": "uiGradientCircle", "colorGradient": [[0, "#FF0000"], [1, "#FF0000"]]}]}]})");
    RunFrames(1);
    const Picture drawn = system->CaptureNow();
    const Pixel middle = drawn.At(100, 100);
    EXPECT_GT(middle.r, 240) << "red, not red times green";
    EXPECT_LT(middle.g, 15);
}

TEST_F(MeshEffects, APieChartDrawsOneSectorPerEntryAndRedrawsWhenItsDataChanges) {
    WriteContent("data/Offices.json", R"({"type": "FloatVariable", "defaultValue": 3})");
    SceneObject& made = Make(R"({"name": "Pie", "rect": {"size": [100, 100]}, "components": [{"type": "UiPieChart",
        "segments": 8, "chartEntry": [{"data": "data/Offices", "color": "#2E5E5A"}, {"data": 1, "color": "#DDE9E6"}]}]})");
    auto& pie = made.Require<UiPieChart>();
    // Counts vertices of the first entry, not sectors: its red is 0x2E, about 0.18, and the other
    // entry's is 0xDD, about 0.87, so 0.5 separates them.
    auto sectorsOf = [](const UiMesh& mesh) {
        int dark = 0;
        for (const UiVertex& vertex : mesh.vertices) dark += vertex.color.r < 0.5f;
        return dark;
    };
    // Three quarters of eight pieces: six triangles over seven rim points and the centre.
    EXPECT_EQ(sectorsOf(pie.Mesh()), 8);
    LoadAsset<DataType::FloatVariable>("data/Offices")->Set(1);
    // The data is now 1 against 1, so the first entry gets four of the eight pieces: five rim
    // points and the centre make six vertices.
    EXPECT_EQ(sectorsOf(pie.Mesh()), 6) << "half of it now";
}

}  // namespace
}  // namespace Testing
