// The residence as a visitor opens it, at 1280x720 in software: how long the main thread works outside OpenGL in
// a frame of the opening view, against the whole frame; the frame rate, and the time from launch to the first frame.
//
// The program stands between the application and OpenGL: each OpenGL call that does work, and the swap, goes
// through a wrapper here that adds its time to the main thread's account. Calls that only set a little state are
// left unwrapped, so their time counts against the application: the figure can only be worse than the truth.

#include <GLES3/gl3.h>
#include <SDL2/SDL.h>
#include <dlfcn.h>

#include <chrono>
#include <ctime>
#include <thread>

#include "engine/core/assets/content.h"
#include "engine/core/loop/time.h"
#include "engine/core/scene/scenes.h"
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
double insideGl = 0;  ///< Seconds, on the main thread.

/// Times one call when it is made on the main thread.
class Timed {
public:
    Timed() : start(std::this_thread::get_id() == mainThread ? Steady::now() : Steady::time_point()) {}
    ~Timed() {
        if (start != Steady::time_point()) insideGl += std::chrono::duration<double>(Steady::now() - start).count();
    }

private:
    Steady::time_point start;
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

#define TIMED(result, name, parameters, arguments)                  \
    extern "C" result name parameters {                             \
        static const auto real = Real<result(*) parameters>(#name); \
        const Timed timed;                                          \
        return real arguments;                                      \
    }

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
TIMED(void, glCompileShader, (GLuint shader), (shader))
TIMED(void, glLinkProgram, (GLuint program), (program))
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

    // The opening view, still: ten frames to settle, then each frame timed whole and inside OpenGL.
    for (int warm = 0; warm < 10; ++warm) runtime.RunFrame();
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
    return Bench::ExitStatus();
}
