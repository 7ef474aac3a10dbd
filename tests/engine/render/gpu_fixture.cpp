/*
 * Keeps one headless window and renderer for the whole test program and builds the small scenes
 * that the tests draw. The first suite to start makes both, later suites find them, and a global
 * gtest environment ends them after the last test. Before each test the quality level goes back to
 * 3, since the renderer outlives the test that changed it. A test builds a view and items, passes
 * them to Draw and measures the returned picture with Mean.
 */
#include "gpu_fixture.h"

#include <fstream>

#include "engine/io/picture_codecs.h"
#include "support/paths.h"

namespace Testing {

using namespace Engine;

std::unique_ptr<Window> GpuTest::window;
std::unique_ptr<Renderer> GpuTest::renderer;

namespace {

/// Ends the shared renderer and window after the last test, while the statics they use still stand.
class GpuEnvironment : public testing::Environment {
public:
    void TearDown() override { GpuTest::EndShared(); }
};

}  // namespace

void GpuTest::SetUpTestSuite() {
    if (window) return;
    window = OpenWindow({.title = "tests", .size = {64, 64}, .headless = true});
    renderer = std::make_unique<Engine::Renderer>();
    // The static initialiser runs once, so the environment is added once even if the window is
    // opened again after EndShared. Gtest takes ownership of the object.
    static const bool added = (testing::AddGlobalTestEnvironment(new GpuEnvironment()), true);
    static_cast<void>(added);
}

void GpuTest::TearDownTestSuite() {
    // Kept for the next suite of the program; GpuEnvironment ends them after the last.
}

void GpuTest::EndShared() {
    // The renderer was made with the window open, so it ends first.
    renderer.reset();
    window.reset();
}

void GpuTest::SetUp() {
    renderer->SetQualityLevel(3);
}

ViewInfo GpuTest::LookAt(Vec3 position, Vec3 target, IVec2 size, Color background) {
    // A camera pose in the left-handed world: its forward axis towards the target.
    const Vec3 forward = Normalized(target - position);
    // The view must not run straight up or down, or this cross product is zero and has no
    // direction; a camera looking down needs a small step aside, such as z = -0.01. A forward of
    // (0, 0, 1) gives (1, 0, 0).
    const Vec3 right = Normalized(Cross(Vec3(0, 1, 0), forward));
    const Vec3 up = Cross(forward, right);
    Mat4 cameraToWorld(1);
    cameraToWorld[0] = Vec4(right, 0);
    cameraToWorld[1] = Vec4(up, 0);
    cameraToWorld[2] = Vec4(forward, 0);
    cameraToWorld[3] = Vec4(position, 1);
    ViewInfo view;
    view.worldToView = ViewMatrixOf(cameraToWorld);
    // The cast avoids integer division: 640 by 360 gives 1.78, not 1. The two distances must match
    // nearPlane and farPlane below.
    view.projection = glm::perspective(glm::radians(40.0f), static_cast<float>(size.x) / size.y, 0.1f, 100.0f);
    view.position = position;
    view.clear = ClearFlags::Color;
    view.background = background;
    view.nearPlane = 0.1f;
    view.farPlane = 100;
    return view;
}

DrawItem GpuTest::Item(const GpuMesh& mesh, const MaterialData& material, const Mat4& objectToWorld) {
    DrawItem item;
    // Both are kept as pointers, so mesh and material must outlive the item.
    item.mesh = &mesh;
    item.material = &material;
    item.objectToWorld = objectToWorld;
    item.worldBounds = mesh.LocalBounds().Transformed(objectToWorld);
    return item;
}

Environment GpuTest::Plain() {
    Environment environment;
    environment.ambient = Colors::Black;
    environment.sky.enabled = false;
    environment.toneMapping = false;
    environment.reflectionIntensity = 0;
    return environment;
}

Picture GpuTest::Draw(const ViewInfo& view, std::span<const DrawItem> items, std::span<const LightInfo> lights,
                      const Environment& environment, IVec2 size, int samples) {
    RenderTarget target({.size = size, .samples = samples});
    renderer->Render(view, items, lights, environment, &target);
    return target.Read();
}

void GpuTest::Keep(const Picture& picture, std::string_view name) {
    const auto folder = BuildDir() / "tests" / "pictures" / "render";
    std::filesystem::create_directories(folder);
    std::ofstream(folder / (std::string(name) + ".png"), std::ios::binary) << EncodePng(picture);
}

// The rectangle must lie inside the picture and hold at least one pixel. Row 0 is the bottom one.
Vec4 GpuTest::Mean(const Picture& picture, int x, int y, int width, int height) {
    Vec4 sum(0);
    for (int row = y; row < y + height; ++row) {
        for (int column = x; column < x + width; ++column) {
            const Pixel pixel = picture.At(column, row);
            sum += Vec4(pixel.r, pixel.g, pixel.b, pixel.a);
        }
    }
    return sum / static_cast<float>(width * height);
}

}  // namespace Testing
