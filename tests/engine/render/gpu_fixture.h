#pragma once

#include <gmock/gmock.h>

#include <memory>

#include "engine/platform/window.h"
#include "engine/render/gpu_mesh.h"
#include "engine/render/renderer.h"

namespace Testing {

/// A headless window and a renderer, shared by the tests of one program, and what a small scene is made of.
class GpuTest : public testing::Test {
protected:
    static void SetUpTestSuite();
    static void TearDownTestSuite();
    void SetUp() override;

public:
    /// Ends the renderer and the window that the tests share.
    static void EndShared();

protected:
    Engine::Renderer& Renderer() { return *renderer; }
    const Engine::Shader& ShaderNamed(std::string_view name) { return renderer->Shaders().Get(name); }

    /// A camera at `position` looking at `target`, with a vertical field of view of 40 degrees.
    static Engine::ViewInfo LookAt(Engine::Vec3 position, Engine::Vec3 target, Engine::IVec2 size,
                                   Engine::Color background = {0, 0, 0, 1});
    static Engine::DrawItem Item(const Engine::GpuMesh& mesh, const Engine::MaterialData& material,
                                 const Engine::Mat4& objectToWorld = Engine::Mat4(1));
    /// An environment with no sky, ambient light or tone mapping, so that colours are easy to predict.
    static Engine::Environment Plain();

    /// Renders into a new target of `size` and reads it back.
    Engine::Picture Draw(const Engine::ViewInfo& view, std::span<const Engine::DrawItem> items,
                         std::span<const Engine::LightInfo> lights, const Engine::Environment& environment,
                         Engine::IVec2 size, int samples = 1);

    /// Writes the picture as tests/pictures/render/<name>.png in the build tree, for people to look at.
    static void Keep(const Engine::Picture& picture, std::string_view name);

    /// The mean colour of a rectangle of pixels.
    static Engine::Vec4 Mean(const Engine::Picture& picture, int x, int y, int width, int height);

    static std::unique_ptr<Engine::Window> window;
    static std::unique_ptr<Engine::Renderer> renderer;
};

/// Whether each channel of a mean colour (0 to 255) is within `tolerance` of the expected one.
MATCHER_P2(NearColor, expected, tolerance, "") {
    const Engine::Vec4 difference = glm::abs(arg - Engine::Vec4(expected));
    *result_listener << "which is (" << arg.x << ", " << arg.y << ", " << arg.z << ", " << arg.w << ")";
    return difference.x <= tolerance && difference.y <= tolerance && difference.z <= tolerance &&
           difference.w <= tolerance;
}

}  // namespace Testing
