// The work the renderer saves: culled items, grouped state.

#include "engine/render/gpu_counts.h"
#include "gpu_fixture.h"

namespace Testing {
namespace {

using namespace Engine;

// Carries the fixture's members unchanged under a suite name of its own.
class DrawOrder : public GpuTest {};

// Sixty items fill a grid of ten columns by six rows. Twelve stand behind the camera; of the eight
// on layer 9 one, index 34, is among those, so 60 - 12 - 7 = 41 are drawn and 19 culled. The
// counters then show whether the draws were grouped by program, material and mesh.
TEST_F(DrawOrder, OnlyWhatTheCameraSeesIsDrawnAndStateIsSetOncePerGroup) {
    const GpuMesh cube(Shapes::Cube()), sphere(Shapes::Sphere(8, 4));
    MaterialData a(&ShaderNamed("Standard")), b(&ShaderNamed("Standard"));
    b.SetColor(Properties::Color(), Colors::Red);
    MaterialData cutout(&ShaderNamed("Standard"));
    cutout.EnableKeyword("_ALPHATEST_ON");

    std::vector<DrawItem> items;
    for (int index = 0; index < 60; ++index) {
        // Columns run from -4.5 to 4.5 and rows from -2.5 to 2.5. At 15 units from the camera the
        // view reaches about 5.5 to each side, so no item in front is lost at an edge.
        const float x = static_cast<float>(index % 10) - 4.5f, y = static_cast<float>(index / 10) - 2.5f;
        // Interleaved meshes and materials; every fifth behind the camera, every seventh on a hidden layer.
        const float z = index % 5 == 4 ? -30.0f : 10.0f;
        // Material goes by index modulo 3 and mesh by index modulo 2, so drawing in list order
        // would change state from item to item.
        const MaterialData& material = index % 3 == 0 ? a : index % 3 == 1 ? b : cutout;
        DrawItem item = Item(index % 2 ? cube : sphere, material, glm::translate(Mat4(1), Vec3(x, y, z)));
        item.layer = index % 7 == 6 ? 9 : 0;
        items.push_back(item);
    }
    ViewInfo view = LookAt({0, 0, -5}, {0, 0, 10}, {64, 64});
    view.cullingMask = ~(1u << 9);
    RenderTarget target({.size = {64, 64}});
    Renderer().Render(view, items, {}, Plain(), &target);

    const RenderStats& stats = Renderer().Stats();
    int expected = 0;
    for (int index = 0; index < 60; ++index) expected += index % 5 != 4 && index % 7 != 6;
    EXPECT_EQ(stats.drawn, expected);
    EXPECT_EQ(stats.culled, 60 - expected);
    EXPECT_EQ(stats.programChanges, 2) << "the plain and the cutout variant";
    EXPECT_EQ(stats.materialChanges, 3);
    EXPECT_EQ(stats.meshChanges, 6) << "two meshes within each of three materials";
}

// A large mesh of several parts is culled and lit part by part, each within the bounds of its own corners.
TEST_F(DrawOrder, EachPartOfAMeshHasTheBoundsOfItsOwnCorners) {
    MeshData parts = Shapes::Cube();
    // The scale applies first and the move second, so the sphere grows about its own centre and
    // lands at x = 20, not 40.
    parts.Append(Shapes::Sphere(8, 4), glm::translate(Mat4(1), Vec3(20, 0, 0)) * glm::scale(Mat4(1), Vec3(2)));
    const GpuMesh mesh(parts);
    ASSERT_EQ(mesh.SubMeshCount(), 2);
    EXPECT_EQ(mesh.SubMeshBounds(0), Bounds({0, 0, 0}, {1, 1, 1}));
    EXPECT_EQ(mesh.SubMeshBounds(1), Bounds({20, 0, 0}, {2, 2, 2}));
    EXPECT_EQ(mesh.SubMeshBounds(2), mesh.LocalBounds()) << "past the last part";
    const GpuMesh cube(Shapes::Cube());
    EXPECT_EQ(cube.SubMeshBounds(0), cube.LocalBounds());
}

// Both draws use one material object at one address, so a renderer that took the address as proof
// of unchanged values would draw red twice.
TEST_F(DrawOrder, AMaterialChangedBetweenRendersIsSentAgain) {
    const GpuMesh quad(Shapes::Quad());
    MaterialData material(&ShaderNamed("Unlit"));
    material.SetColor(Properties::Color(), Colors::Red);
    const DrawItem item = Item(quad, material, glm::scale(Mat4(1), Vec3(4)));
    const ViewInfo view = LookAt({0, 0, -2}, {0, 0, 0}, {16, 16});
    EXPECT_THAT(Mean(Draw(view, {&item, 1}, {}, Plain(), {16, 16}), 4, 4, 8, 8), NearColor(Vec4(255, 0, 0, 255), 1));
    material.SetColor(Properties::Color(), Colors::Green);
    EXPECT_THAT(Mean(Draw(view, {&item, 1}, {}, Plain(), {16, 16}), 4, 4, 8, 8), NearColor(Vec4(0, 255, 0, 255), 1));
}

TEST_F(DrawOrder, VideoMemoryIsGivenBackWhenItsHoldersEnd) {
    const GpuMesh cube(Shapes::Cube());
    MaterialData material(&ShaderNamed("Standard"));
    const DrawItem item = Item(cube, material);
    const LightInfo sun{.direction = Normalized(Vec3(0, -1, 1)), .shadows = ShadowKind::Soft};
    // The target, mesh and texture end with each call, while the cube and material outlive them.
    const auto frame = [&] {
        RenderTarget target({.size = {32, 32}, .samples = 4});
        const GpuMesh mesh(Shapes::Sphere());
        const auto texture = GpuTexture::FromPicture(Picture(8, 8));
        Renderer().Render(LookAt({0, 0, -3}, {0, 0, 0}, {32, 32}), {&item, 1}, {&sun, 1}, Plain(), &target);
        static_cast<void>(target.Read());
    };
    frame();  // The first frame makes what the renderer keeps: programs and the shadow map.
    // Counting any earlier would mistake those lasting resources for a leak. From here, one
    // resource left behind per frame would raise the count by three.
    const int before = LiveGpuResources();
    for (int run = 0; run < 3; ++run) frame();
    EXPECT_EQ(LiveGpuResources(), before);
}

}  // namespace
}  // namespace Testing
