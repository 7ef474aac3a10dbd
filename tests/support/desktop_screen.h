/*
 * Keeps a size and a full-screen flag in memory in place of a real window, so what a test sets,
 * through the setters or the public fields, is what the queries report.
 */
#pragma once

#include <vector>

#include "engine/platform/screen.h"

namespace Testing {

/// A desktop with two displays, whose window can be resized. Header only: the tests that include it link the
/// platform folder themselves.
class DesktopScreen : public Engine::Screen {
public:
    Engine::IVec2 Size() const override { return size; }
    float Dpi() const override { return 96; }
    Engine::Rect SafeArea() const override { return {0, 0, float(size.x), float(size.y)}; }
    Engine::ScreenOrientation Orientation() const override { return Engine::ScreenOrientation::LandscapeLeft; }
    void RequestOrientation(Engine::ScreenOrientation) override {}
    Engine::DeviceOrientation Device() const override { return Engine::DeviceOrientation::Unknown; }
    // Display A is the active one, in step with CurrentDisplay, and its rendering size follows
    // `size`; that of B is fixed.
    std::vector<Engine::DisplayInfo> Displays() const override {
        return {{.name = "A",
                 .size = {1920, 1080},
                 .refreshRate = 60,
                 .modes = {{{1920, 1080}, 60}, {{1280, 720}, 120}},
                 .active = true,
                 .renderingSize = size},
                {.name = "B",
                 .size = {2560, 1440},
                 .refreshRate = 144,
                 .modes = {{{2560, 1440}, 144}},
                 .renderingSize = {2560, 1440}}};
    }
    int CurrentDisplay() const override { return 0; }
    void MoveToDisplay(int) override {}
    bool IsFullScreen() const override { return fullScreen; }
    void SetFullScreen(bool on) override { fullScreen = on; }
    void SetResolution(Engine::DisplayMode wanted, bool on) override {
        // A mode is accepted whether or not a display lists it, and takes effect at once. Requests
        // are also kept in order in `asked`, which SetFullScreen does not touch.
        size = wanted.size;
        fullScreen = on;
        asked.push_back(wanted);
    }

    Engine::IVec2 size{1000, 700};
    bool fullScreen = false;
    std::vector<Engine::DisplayMode> asked;
};

}  // namespace Testing
