// The residence as a visitor opens it, at 1280x720 in software: how long the main thread works outside OpenGL in
// a frame of the opening view, against the whole frame; the frame rate, and the time from launch to the first frame.
// Then a camera path as a visitor moves (the outside view turned by a drag, a close-up against the neighbours'
// roof, a walk through the flat), against the same path drawn with the unlit shader at the lowest level, which is
// what the renderer cannot go below on this machine; and the frames that a tap on the menu takes to act.
//
// The program stands between the application and OpenGL: each OpenGL call that does work, and the swap, goes
// through a wrapper here that adds its time to the main thread's account. Calls that only set a little state are
// left unwrapped, so their time counts against the application: the figure can only be worse than the truth.

#include <GLES3/gl3.h>
#include <SDL2/SDL.h>
#include <dlfcn.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <thread>

#include "engine/core/assets/content.h"
#include "engine/core/loop/time.h"
#include "engine/core/scene/scenes.h"
#include "engine/input/input.h"
#include "engine/render/components/renderers.h"
#include "engine/ui/controls.h"
#include "engine/ui/rect.h"
#include "engine/io/folders.h"
#include "engine/platform/platform.h"
#include "engine/render/components/render_system.h"
#include "scene/lighting/auto_load_scene.h"
#include "scene/lighting/lighting_scenarios.h"
#include "support/comparison.h"
#include "support/paths.h"

namespace {

using Steady = std::chrono::steady_clock;

const std::thread::id mainThread = std::this_thread::get_id();
double insideGl = 0;   ///< Seconds, on the main thread.
double compiling = 0;  ///< Of those, compiling and linking programs.

/// Times one call when it is made on the main thread, into `also` as well when it is given.
class Timed {
public:
    explicit Timed(double* also = nullptr)
        : start(std::this_thread::get_id() == mainThread ? Steady::now() : Steady::time_point()), also(also) {}
    ~Timed() {
        if (start == Steady::time_point()) return;
        const double took = std::chrono::duration<double>(Steady::now() - start).count();
        insideGl += took;
        if (also) *also += took;
    }

private:
    Steady::time_point start;
    double* also;
};

template <typename Function>
Function Real(const char* name) {
    void* found = dlsym(RTLD_NEXT, name);
    if (!found) {
        std::fprintf(stderr, "OpenGL has no %s\n", name);
        std::abort();
    }
    return reinterpret_cast<Function>(found);
}

}  // namespace

#define TIMED_INTO(also, result, name, parameters, arguments)       \
    extern "C" result name parameters {                             \
        static const auto real = Real<result(*) parameters>(#name); \
        const Timed timed(also);                                    \
        return real arguments;                                      \
    }
#define TIMED(result, name, parameters, arguments) TIMED_INTO(nullptr, result, name, parameters, arguments)

TIMED(void, glDrawElements, (GLenum mode, GLsizei count, GLenum type, const void* indices),
      (mode, count, type, indices))
TIMED(void, glDrawArrays, (GLenum mode, GLint first, GLsizei count), (mode, first, count))
TIMED(void, glClear, (GLbitfield mask), (mask))
TIMED(void, glFinish, (), ())
TIMED(void, glFlush, (), ())
TIMED(void, glReadPixels, (GLint x, GLint y, GLsizei width, GLsizei height, GLenum format, GLenum type, void* pixels),
      (x, y, width, height, format, type, pixels))
TIMED(void, glBlitFramebuffer,
      (GLint srcX0, GLint srcY0, GLint srcX1, GLint srcY1, GLint dstX0, GLint dstY0, GLint dstX1, GLint dstY1,
       GLbitfield mask, GLenum filter),
      (srcX0, srcY0, srcX1, srcY1, dstX0, dstY0, dstX1, dstY1, mask, filter))
TIMED(void, glTexImage2D,
      (GLenum target, GLint level, GLint internalformat, GLsizei width, GLsizei height, GLint border, GLenum format,
       GLenum type, const void* pixels),
      (target, level, internalformat, width, height, border, format, type, pixels))
TIMED(void, glTexSubImage2D,
      (GLenum target, GLint level, GLint xoffset, GLint yoffset, GLsizei width, GLsizei height, GLenum format,
       GLenum type, const void* pixels),
      (target, level, xoffset, yoffset, width, height, format, type, pixels))
TIMED(void, glTexStorage2D, (GLenum target, GLsizei levels, GLenum internalformat, GLsizei width, GLsizei height),
      (target, levels, internalformat, width, height))
TIMED(void, glGenerateMipmap, (GLenum target), (target))
TIMED(void, glBufferData, (GLenum target, GLsizeiptr size, const void* data, GLenum usage), (target, size, data, usage))
TIMED(void, glBufferSubData, (GLenum target, GLintptr offset, GLsizeiptr size, const void* data),
      (target, offset, size, data))
TIMED_INTO(&compiling, void, glCompileShader, (GLuint shader), (shader))
TIMED_INTO(&compiling, void, glLinkProgram, (GLuint program), (program))
TIMED(void, glUseProgram, (GLuint program), (program))
TIMED(void, glBindFramebuffer, (GLenum target, GLuint framebuffer), (target, framebuffer))
TIMED(void, glBindTexture, (GLenum target, GLuint texture), (target, texture))
TIMED(void, glBindVertexArray, (GLuint array), (array))
TIMED(void, glUniformMatrix4fv, (GLint location, GLsizei count, GLboolean transpose, const GLfloat* value),
      (location, count, transpose, value))
TIMED(void, glUniformMatrix3fv, (GLint location, GLsizei count, GLboolean transpose, const GLfloat* value),
      (location, count, transpose, value))
TIMED(void, glUniform4f, (GLint location, GLfloat v0, GLfloat v1, GLfloat v2, GLfloat v3), (location, v0, v1, v2, v3))
TIMED(void, glUniform1i, (GLint location, GLint v0), (location, v0))
TIMED(void, SDL_GL_SwapWindow, (SDL_Window * window), (window))

namespace {

using namespace Engine;

double Seconds(Steady::time_point from) {
    return std::chrono::duration<double>(Steady::now() - from).count();
}

/// Processor seconds that every thread of the process has used so far, the driver's drawing threads included.
double ProcessorSeconds() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

/// The residence and its menu are in, and nothing of its set or its lighting is still loading.
bool Opened() {
    auto& scenes = Service<Scenes>();
    if (!scenes.FindLoaded("ResidenceMenu")) return false;
    for (auto* set : FindAllInScenes<Morvane::AutoLoadScene>()) {
        if (set->IsLoading()) return false;
    }
    for (auto* lighting : FindAllInScenes<Morvane::LevelLightmapData>()) {
        if (lighting->IsChanging() || lighting->IsSwitching()) return false;
    }
    return true;
}

/// The union of the bounds of what the object named `name`, wherever it stands, and its children draw.
Bounds BoundsOf(std::string_view name) {
    bool any = false;
    Bounds all;
    for (auto* renderer : FindAllInScenes<MeshRenderer>(Inactive::Include)) {
        bool inside = false;
        for (const SceneObject* at = &renderer->Owner(); at && !inside; at = at->Parent()) inside = at->Name() == name;
        if (!inside) continue;
        if (any) {
            all.Include(renderer->WorldBounds());
        } else {
            all = renderer->WorldBounds();
        }
        any = true;
    }
    if (!any) {
        std::fprintf(stderr, "The residence has no %.*s.\n", static_cast<int>(name.size()), name.data());
        std::exit(1);
    }
    return all;
}

/// Frame times in seconds, sorted.
struct FrameTimes {
    std::vector<double> seconds;
    double worstCompiling = 0;  ///< Seconds of the worst frame spent compiling programs.
    double Quantile(double q) const { return seconds[static_cast<std::size_t>(q * (seconds.size() - 1) + 0.5)]; }
    double Median() const { return Quantile(0.5); }
    double Worst() const { return seconds.back(); }
};

/// Plays the path and times each frame. The outside view turns under a drag of the mouse, heard as the window would
/// hear it; the close-up and the walk move the free camera along fixed poses.
FrameTimes PlayPath(Runtime& runtime) {
    std::vector<double> times;
    std::vector<double> compiled;
    const auto timedFrame = [&] {
        const auto start = Steady::now();
        compiling = 0;
        runtime.RunFrame();
        glFinish();
        times.push_back(Seconds(start));
        compiled.push_back(compiling);
    };
    auto& input = Service<Input>();
    SceneObject* orbit = FindObject("/Rig/Orbit", Inactive::Include);
    SceneObject* flyer = FindObject("/Rig/Flyer", Inactive::Include);
    if (!orbit || !flyer) {
        std::fprintf(stderr, "The residence's menu has no orbit or free camera.\n");
        std::exit(1);
    }
    constexpr int kSteps = 40;
    const auto finger = [&](Vec2 at, bool down) {
        input.Queue({.kind = InputEvent::Kind::Touch, .time = Time::Real(), .down = down, .pointer = 1,
                     .pointerKind = PointerKind::Touch, .position = at});
    };
    finger({500, 430}, true);
    for (int step = 1; step <= kSteps; ++step) {
        finger({500 + 12.0f * static_cast<float>(step), 430 + 2.0f * static_cast<float>(step % 10)}, true);
        timedFrame();
    }
    finger({980, 430}, false);
    timedFrame();

    orbit->SetActive(false);
    flyer->SetActive(true);
    const Bounds roofs = BoundsOf("Neighbours");
    const Vec3 top = roofs.center + Vec3(0, roofs.HalfSize().y, 0);
    for (int step = 0; step < kSteps; ++step) {
        // From five metres above the roofs down to a hand's breadth over them, looking along them.
        const float t = static_cast<float>(step) / (kSteps - 1);
        const Vec3 eye = top + Vec3(-roofs.HalfSize().x * 0.5f * (1 - t), 5.0f * (1 - t) + 0.15f, 0);
        flyer->SetPosition(eye);
        flyer->LookAt(Normalized(Vec3(1, -0.6f, 0.2f)));
        timedFrame();
    }
    const Bounds flat = BoundsOf("Flat_1A");
    const Vec3 low = flat.Min(), high = flat.Max();
    const bool alongX = high.x - low.x >= high.z - low.z;
    for (int step = 0; step < kSteps; ++step) {
        const float t = 0.2f + 0.6f * static_cast<float>(step) / (kSteps - 1);
        Vec3 eye = glm::mix(low, high, Vec3(t, 0, t));
        eye = alongX ? Vec3(eye.x, low.y + 1.6f, flat.center.z) : Vec3(flat.center.x, low.y + 1.6f, eye.z);
        flyer->SetPosition(eye);
        const float turn = glm::radians(-40.0f + 80.0f * t);
        const Vec3 ahead = alongX ? Vec3(std::cos(turn), -0.05f, std::sin(turn)) : Vec3(std::sin(turn), -0.05f, std::cos(turn));
        flyer->LookAt(Normalized(ahead));
        timedFrame();
    }
    flyer->SetActive(false);
    orbit->SetActive(true);
    for (int settle = 0; settle < 3; ++settle) timedFrame();
    times.resize(times.size() - 3);
    const double worstCompiling = compiled[static_cast<std::size_t>(std::ranges::max_element(times) - times.begin())];
    std::ranges::sort(times);
    return {times, worstCompiling};
}

/// A tap of the mouse on a button of the menu, heard as the window hears it: the press and the release both come
/// while the frame before is drawn. Returns the frames from that one to the one that drew the click's effect, that
/// one included.
int FramesToTap(Runtime& runtime, Button& button) {
    const Vec2 at = button.Owner().Require<UiRect>().ScreenRect().Center();
    std::int64_t clicked = -1;
    auto heard = button.onClick.Subscribe([&] { clicked = Time::Frame(); });
    auto& input = Service<Input>();
    runtime.RunFrame();
    const std::int64_t during = Time::Frame();
    const double now = Time::Real();
    input.Queue({.kind = InputEvent::Kind::Move, .time = now, .pointer = 0, .position = at});
    input.Queue({.kind = InputEvent::Kind::Button, .time = now, .down = true, .pointer = 0, .position = at});
    input.Queue({.kind = InputEvent::Kind::Button, .time = now + 0.05, .down = false, .pointer = 0, .position = at});
    for (int frame = 0; frame < 10 && clicked < 0; ++frame) runtime.RunFrame();
    return clicked < 0 ? 99 : static_cast<int>(clicked - during);
}

/// The menu's button that opens and closes the page of floors.
Button& FloorsButton() {
    SceneObject* entry = FindObject("/Menu/Safe/Bar/Entries/Floors");
    Button* button = entry ? entry->FindInChildren<Button>() : nullptr;
    if (!button) {
        std::fprintf(stderr, "The residence's menu has no button for its floors.\n");
        std::exit(1);
    }
    return *button;
}

/// Every renderer of the loaded scenes draws with one plain unlit material.
void DrawUnlit() {
    const Asset<Material> plain = Material::Make("Unlit");
    plain->SetMainColor(Color{0.7f, 0.7f, 0.7f, 1});
    for (auto* renderer : FindAllInScenes<MeshRenderer>(Inactive::Include)) {
        const std::size_t parts = std::max<std::size_t>(renderer->SharedMaterials().size(), 1);
        std::vector<Asset<Material>> materials(parts, plain);
        renderer->SetSharedMaterials(materials);
    }
}

}  // namespace

int main() {
    const auto launched = Steady::now();
    const Testing::TempFolder data;

    // The application's start, as a visitor's run makes it: its clock, content, window and first scene. The window
    // outlives the run, whose OpenGL resources need its context.
    Platform platform;
    Runtime runtime(std::make_shared<SystemClock>());
    auto& folders = Service<Folders>();
    folders.application = Testing::BuildDir() / "share/morvane";
    folders.packaged = folders.application / "packaged";
    folders.KeepDataIn(data.Path());
    Service<Content>().MountFolder(folders.application / "sample-packs/residence");
    Service<Content>().MountFolder(folders.application / "app");
    platform = StartPlatform({.windowSize = {1280, 720}, .headless = true});
    RenderSystem::Start(*platform.window);
    if (!Service<Scenes>().Load("Residence")) {
        std::fprintf(stderr, "The residence could not be loaded.\n");
        return 1;
    }
    int frames = 0;
    while (!Opened()) {
        runtime.RunFrame();
        if (++frames > 2000) {
            std::fprintf(stderr, "The residence did not open within 2,000 frames.\n");
            return 1;
        }
    }
    runtime.RunFrame();
    glFinish();
    const double firstFrame = Seconds(launched);
    const auto opened = Steady::now();
    const auto launchFrames = frames;
    const auto launchViews = RenderSystem::Find()->ViewsDrawn();

    // The opening view, still: ten frames to settle, and until the programs that a movement needs are made, then
    // each frame timed whole and inside OpenGL.
    for (int warm = 0, quiet = 0; warm < 10 || quiet < 3; ++warm) {
        compiling = 0;
        runtime.RunFrame();
        quiet = compiling > 0 ? 0 : quiet + 1;
        if (warm > 2000) {
            std::fprintf(stderr, "The residence's programs were still being made after 2,000 frames.\n");
            return 1;
        }
    }
    const auto settled = Steady::now();
    glFinish();
    constexpr int kFrames = 30;
    double whole = 0, gl = 0, fastest = 1e9;
    const double processorBefore = ProcessorSeconds();
    for (int frame = 0; frame < kFrames; ++frame) {
        insideGl = 0;
        const auto start = Steady::now();
        runtime.RunFrame();
        glFinish();
        const double took = Seconds(start);
        whole += took;
        gl += insideGl;
        fastest = std::min(fastest, took);
    }
    const double processor = (ProcessorSeconds() - processorBefore) / kFrames;
    const double frame = whole / kFrames;
    const double outside = (whole - gl) / kFrames;
    Bench::Compare("residence: main thread outside GL", outside, frame, 0.15);
    Bench::Report("residence: frames a second", 1 / frame, "(aim 30)");
    Bench::Report("residence: fastest frame", fastest * 1000, "ms");
    // What a frame costs whatever else the machine runs: software drawing spreads it over every processor.
    Bench::Report("residence: processor time a frame", processor * 1000, "ms, all threads");
    Bench::Report("residence: launch to first frame", firstFrame, "s (aim 1.5)");
    Bench::Report("residence: first frame to programs made", std::chrono::duration<double>(settled - opened).count(),
                  "s, at rest");
    // Under an opaque panel the frames that the scene set waits draw no 3D view.
    Bench::Report("residence: frames of the launch that drew the 3D view", static_cast<double>(launchViews),
                  "of " + std::to_string(launchFrames + 1) + " frames");

    // The path at the residence's own level, then at the floor.
    const FrameTimes moving = PlayPath(runtime);
    const int tapFrames = FramesToTap(runtime, FloorsButton());
    FramesToTap(runtime, FloorsButton());
    RenderSystem& system = *RenderSystem::Find();
    const int level = system.QualityLevel();
    DrawUnlit();
    system.SetQualityLevel(0);
    system.scaling.adaptive = false;
    for (int warm = 0; warm < 3; ++warm) runtime.RunFrame();
    const FrameTimes floor = PlayPath(runtime);
    Bench::Compare("residence path: median moving frame", moving.Median(), floor.Median(), 2);
    Bench::Compare("residence path: worst frame", moving.Worst(), moving.Median(), 4);
    Bench::Report("residence path: worst frame's compiling", moving.worstCompiling * 1000, "ms");
    Bench::Report("residence path: 95th percentile", moving.Quantile(0.95) * 1000, "ms");
    Bench::Report("residence path: median / worst frame at the floor", floor.Median() * 1000, "ms");
    Bench::Report("residence path: worst frame at the floor", floor.Worst() * 1000, "ms");
    Bench::Report("residence path: quality level", level, "");
    Bench::Limit("residence: frames from a tap to its effect", tapFrames, 2, "frames");
    return Bench::ExitStatus();
}
