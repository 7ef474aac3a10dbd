// A frame of 5,000 objects, about a fifth of them in view, against a bare loop that draws only the visible ones,
// already sorted, with the same programs.

#include <GLES3/gl3.h>
#include <malloc.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "engine/core/behaviour.h"
#include "engine/platform/window.h"
#include "engine/render/components/camera.h"
#include "engine/render/components/render_system.h"
#include "engine/render/components/renderers.h"
#include "engine/render/gpu_mesh.h"
#include "engine/render/renderer.h"
#include "engine/render/shader_variant.h"
#include "support/comparison.h"

namespace {

// Times the renderer on a fixed grid of objects, first through direct Render calls and then as a
// scene drawn by RenderSystem, each against the same hand-written OpenGL loop. That loop draws a
// list culled and sorted beforehand, and relies on state that a small render leaves bound just
// before it. The replaced global operator new counts allocations while a flag is set, and one
// allocation in the counted frames of either path makes the program fail.
std::atomic<bool> counting{false};
std::atomic<long> allocations{0};

}  // namespace

// Replaces the allocator for the whole program, so allocations on other threads count too. Memory
// taken with malloc directly, or through the aligned forms of new, is not counted. A size of 0
// asks for one byte, because malloc(0) may return null and that would be taken for a failure.
void* operator new(std::size_t size) {
    if (counting.load(std::memory_order_relaxed)) allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* memory = std::malloc(size ? size : 1)) return memory;
    throw std::bad_alloc();
}
void operator delete(void* memory) noexcept {
    std::free(memory);
}
void operator delete(void* memory, std::size_t) noexcept {
    std::free(memory);
}

using namespace Engine;

namespace {

constexpr IVec2 kSize{1280, 720};

// Takes the six frustum planes from the rows of the world-to-clip matrix: a point is inside when
// -w <= x <= w, and likewise for y and z. The planes need no normalising, as only the sign is
// used. Adding the half size projected on the normal tests the corner furthest inside: with normal
// (1,0,0), w 0 and half size 0.5, a centre at x = -2 gives -1.5 and is rejected, while -0.4 gives
// 0.1 and stays. A box just outside a frustum corner can still pass.
bool Visible(const Mat4& m, const Bounds& bounds) {
    const Vec4 rows[4] = {{m[0][0], m[1][0], m[2][0], m[3][0]},
                          {m[0][1], m[1][1], m[2][1], m[3][1]},
                          {m[0][2], m[1][2], m[2][2], m[3][2]},
                          {m[0][3], m[1][3], m[2][3], m[3][3]}};
    const Vec4 planes[6] = {rows[3] + rows[0], rows[3] - rows[0], rows[3] + rows[1],
                            rows[3] - rows[1], rows[3] + rows[2], rows[3] - rows[2]};
    const Vec3 half = bounds.HalfSize();
    for (const Vec4& plane : planes) {
        const Vec3 n(plane);
        if (Dot(n, bounds.center) + plane.w + Dot(glm::abs(n), half) < 0) return false;
    }
    return true;
}

}  // namespace

int main() {
    // As the application does: glibc keeps the driver's per-frame memory instead of handing it back each frame.
    mallopt(M_TRIM_THRESHOLD, 256 << 20);
    mallopt(M_MMAP_THRESHOLD, 64 << 20);

    const auto window = OpenWindow({.title = "frame", .size = {64, 64}, .headless = true});
    Renderer renderer;
    renderer.SetQualityLevel(3);
    const Shader& standard = renderer.Shaders().Get("Standard");
    const GpuMesh cube(Shapes::Cube()), sphere(Shapes::Sphere(16, 8));

    // The draw items point into this vector, so it must be complete before they are made and must
    // not grow afterwards.
    std::vector<MaterialData> materials;
    for (int index = 0; index < 8; ++index) {
        MaterialData material(&standard);
        material.SetColor(Properties::Color(), {0.3f + 0.08f * index, 0.5f, 0.9f - 0.1f * index});
        materials.push_back(material);
    }

    // 100 by 50 objects, two metres apart, in front of and beside a camera that sees about a fifth of them.
    std::vector<DrawItem> items;
    for (int row = 0; row < 50; ++row) {
        for (int column = 0; column < 100; ++column) {
            // Row 2, column 3 is index 203: a cube, with material 1421 % 8 = 5, at x = -94 and z =
            // 6. Neighbours in a row differ in both mesh and material, so the list arrives
            // unsorted.
            const int index = row * 100 + column;
            DrawItem item;
            item.mesh = index % 2 ? &cube : &sphere;
            item.material = &materials[static_cast<std::size_t>((index * 7) % 8)];
            item.objectToWorld = glm::translate(Mat4(1), Vec3(column * 2.0f - 100, 0, row * 2.0f + 2));
            item.worldBounds = item.mesh->LocalBounds().Transformed(item.objectToWorld);
            items.push_back(item);
        }
    }
    const LightInfo sun{.direction = Normalized(Vec3(0.3f, -1, 0.4f))};
    Environment environment;
    environment.sky.enabled = false;

    Mat4 cameraToWorld =
        glm::translate(Mat4(1), Vec3(0, 6, -4)) * glm::mat4_cast(glm::angleAxis(glm::radians(20.0f), Vec3(1, 0, 0)));
    ViewInfo view;
    view.worldToView = ViewMatrixOf(cameraToWorld);
    // The aspect ratio has to match kSize, and the scene's camera further down repeats the angle
    // and both planes.
    view.projection = glm::perspective(glm::radians(60.0f), 16.0f / 9, 0.3f, 60.0f);
    view.position = Vec3(cameraToWorld[3]);
    view.clear = ClearFlags::Color;
    view.background = {0.5f, 0.6f, 0.7f, 1};
    view.farPlane = 60;
    view.nearPlane = 0.3f;

    RenderTarget target({.size = kSize});
    const auto frame = [&] {
        renderer.Render(view, items, {&sun, 1}, environment, &target);
        // Waits for the drawing to end; without it the time would cover little more than queuing
        // the commands.
        glFinish();
    };
    for (int warm = 0; warm < 3; ++warm) frame();
    // Read before prepare runs, since that renders a single item with the same renderer.
    const int drawn = renderer.Stats().drawn;

    // The baseline's list: what is visible, grouped by material and mesh once and for all.
    struct Bare {
        const DrawItem* item;
        Mat3 normal;
    };
    std::vector<Bare> visible;
    const Mat4 worldToClip = view.projection * view.worldToView;
    for (const DrawItem& item : items) {
        // The normal matrices are worked out here, outside the timed loop. They are the inverse
        // transpose of the upper 3x3 part, which for these pure translations is the identity.
        if (Visible(worldToClip, item.worldBounds))
            visible.push_back({&item, glm::transpose(glm::inverse(Mat3(item.objectToWorld)))});
    }
    // The order of the addresses has no meaning; sorting only brings equal materials and meshes
    // together, so that the loop below changes state as rarely as possible.
    std::sort(visible.begin(), visible.end(), [](const Bare& a, const Bare& b) {
        return std::tie(a.item->material, a.item->mesh) < std::tie(b.item->material, b.item->mesh);
    });
    const ShaderVariant& variant = standard.Variant(0);
    const int colorLocation = glGetUniformLocation(variant.program, "_Color");
    const auto bare = [&] {
        target.Bind();
        glClearColor(0.5f, 0.6f, 0.7f, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glUseProgram(variant.program);
        // Starting from null makes the first entry set its colour and bind its mesh, so mesh is
        // valid by the time it draws.
        const MaterialData* material = nullptr;
        const GpuMesh* mesh = nullptr;
        for (const Bare& entry : visible) {
            if (entry.item->material != material) {
                material = entry.item->material;
                const Color c = material->GetColor(Properties::Color());
                // Squaring is a cheap approximation of sRGB to linear: 0.5 becomes 0.25. Alpha is
                // passed on unchanged.
                glUniform4f(colorLocation, c.r * c.r, c.g * c.g, c.b * c.b, c.a);
            }
            if (entry.item->mesh != mesh) {
                mesh = entry.item->mesh;
                mesh->Bind();
            }
            glUniformMatrix4fv(variant.objectToWorld, 1, GL_FALSE, &entry.item->objectToWorld[0][0]);
            glUniformMatrix3fv(variant.normalToWorld, 1, GL_FALSE, &entry.normal[0][0]);
            mesh->DrawSubMesh(entry.item->subMesh);
        }
        glFinish();
    };
    // The frame's uniforms, lights and textures stay bound from a render of ours before each bare run.
    const auto prepare = [&] {
        // One item is enough to bind the shared state, and the glFinish keeps its GPU work out of
        // the timed run that follows.
        renderer.Render(view, std::span(items).first(1), {&sun, 1}, environment, &target);
        glFinish();
    };

    // Turn and turn about, so that a change in the machine's load falls on both alike.
    double measured = 1e9, baseline = 1e9;
    for (int run = 0; run < 15; ++run) {
        // Keeping the minimum of 15 single runs drops those that something else on the machine
        // slowed down.
        measured = std::min(measured, Bench::Fastest(frame, 1));
        baseline = std::min(baseline, Bench::Fastest(bare, 1, prepare));
    }
    Bench::Compare("frame (5,000 objects)", measured, baseline, 1.25);
    Bench::Report("frame: objects drawn", drawn, "of 5000");
    Bench::Report("frame: baseline draws", static_cast<double>(visible.size()), "");

    const auto countAllocations = [](const std::function<void()>& work) {
        // One uncounted call first, so that buffers can grow to their steady size. The counter is
        // cleared before the flag goes up, and the result is the total of ten calls, not an
        // average.
        work();
        allocations = 0;
        counting = true;
        for (int run = 0; run < 10; ++run) work();
        counting = false;
        return allocations.load();
    };
    const long plain = countAllocations(frame);
    Bench::Report("frame: allocations in 10 frames", static_cast<double>(plain), "");

    // The same frame as a scene: objects with mesh renderers and a camera, drawn by the Render phase.
    long scene = 0;
    {
        Runtime runtime(std::make_shared<ManualClock>());
        RenderSystem& system = RenderSystem::Start(*window);
        // Every frame is drawn, as while the view moves: an unchanged one would reuse the last picture.
        system.reuseUnchangedViews = false;
        system.environment = environment;
        std::vector<Asset<Material>> assets;
        // Same order and colours as the materials above, so that one index picks the same look in
        // both halves.
        for (const MaterialData& material : materials) {
            assets.push_back(Material::Make("Standard"));
            assets.back()->SetMainColor(material.GetColor(Properties::Color()));
        }
        const Asset<Mesh> cubeMesh = LoadAsset<Mesh>("shapes/Cube"),
                          sphereMesh =
                              MakeAsset<Mesh>("Sphere", [](Mesh& mesh) { mesh.SetData(Shapes::Sphere(16, 8)); });
        // Mesh, material and position follow the same formulas as the draw items. They must change
        // together, because the baseline still draws the list built from those items. Copying the
        // position alone is enough, as the matrices hold nothing but translations.
        for (std::size_t index = 0; index < items.size(); ++index) {
            SceneObject& object = SceneObject::Create(fmt::format("Object {}", index));
            object.SetLocalPosition(Vec3(items[index].objectToWorld[3]));
            object.Add<MeshFilter>([&](MeshFilter& filter) { filter.mesh = index % 2 ? cubeMesh : sphereMesh; });
            object.Add<MeshRenderer>(
                [&](MeshRenderer& renderer) { renderer.SetSharedMaterial(assets[(index * 7) % 8]); });
        }
        SceneObject& eye = SceneObject::Create("Camera");
        eye.SetLocalPosition(Vec3(cameraToWorld[3]));
        eye.SetLocalRotation(glm::angleAxis(glm::radians(20.0f), Vec3(1, 0, 0)));
        Camera& camera = eye.Add<Camera>([](Camera& camera) {
            camera.clear = CameraClear::SolidColor;
            camera.fieldOfView = 60;
            camera.nearPlane = 0.3f;
            camera.farPlane = 60;
        });
        // It draws into the screen, which is the window's size; the level without multisampling matches the bare
        // loop's target.
        window->SetSize(kSize);
        system.SetQualityLevel(1);
        SceneObject& light = SceneObject::Create("Sun");
        // The object is left at the origin, so the point it looks at is also the direction given
        // to the sun above.
        light.LookAt(Normalized(Vec3(0.3f, -1, 0.4f)));
        light.Add<Light>();
        const auto sceneFrame = [&] {
            system.DrawFrame(false);
            glFinish();
        };
        for (int warm = 0; warm < 3; ++warm) sceneFrame();
        double measuredScene = 1e9, sceneBaseline = 1e9;
        for (int run = 0; run < 15; ++run) {
            measuredScene = std::min(measuredScene, Bench::Fastest(sceneFrame, 1));
            // The scene draws with a renderer of its own, so prepare has to put back the state the
            // bare loop depends on before every run.
            sceneBaseline = std::min(sceneBaseline, Bench::Fastest(bare, 1, prepare));
        }
        Bench::Compare("frame as a scene (5,000 objects)", measuredScene, sceneBaseline, 1.25);
        // Draws this camera once more on its own, so that the count reported next is for this
        // view.
        system.RenderCamera(camera);
        Bench::Report("frame as a scene: objects drawn", system.GetRenderer().Stats().drawn, "of 5000");
        scene = countAllocations(sceneFrame);
        Bench::Report("frame as a scene: allocations in 10", static_cast<double>(scene), "");
    }
    // Even a single allocation in the ten counted frames of either path returns 1 here, whatever
    // the comparisons gave.
    if (plain != 0 || scene != 0) {
        fmt::print("frame allocates in a steady frame  MISS\n");
        return 1;
    }
    return Bench::ExitStatus();
}
