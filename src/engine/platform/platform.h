#pragma once

#include <memory>
#include <optional>
#include <string>

#include "engine/platform/screen.h"
#include "engine/platform/window.h"

namespace Engine {

/// How the program meets the machine, as its command line says: `--headless`, `--size 1125x2436`, `--dpi 458`,
/// `--notch 132`.
struct PlatformOptions {
    std::string title = "Morvane";
    IVec2 windowSize{1280, 720};
    bool fullScreen = false;
    /// No display: SDL's offscreen driver, drawing the same pictures.
    bool headless = false;
    /// A device screen of this size instead of a desktop window.
    std::optional<IVec2> simulatedSize;
    float simulatedDpi = 458;
    float simulatedNotch = 0;
};

/// The window and the screen of a program, in the forms its options choose: the one place where that is decided.
struct Platform {
    std::unique_ptr<Window> window;
    std::unique_ptr<Screen> screen;
};

/// Opens the window and makes the screen, which becomes `Service<Screen>()` of the current run if there is one. It
/// also has the process keep freed memory up to a few hundred megabytes, as drawing wants.
/// Throws Error, saying why, when there is no window or no usable OpenGL ES 3.0: the program prints it and exits
/// with a status other than 0.
Platform StartPlatform(const PlatformOptions& options);

}  // namespace Engine
