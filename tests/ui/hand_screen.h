/*
 * Answers the engine's questions about the screen from plain fields that a test sets, and records
 * the orientations it is asked for. Calls that would move or resize the window do nothing. Turn
 * changes size and shown but not safe or device, so a test that depends on those has to set them
 * itself.
 */
#pragma once

#include <vector>

#include "engine/platform/screen.h"

namespace Testing {

/// A screen that the test turns by hand.
class HandScreen : public Engine::Screen {
public:
    Engine::IVec2 size{1125, 2436};
    float dpi = 458;
    Engine::Rect safe{0, 0, 1125, 2436};
    Engine::ScreenOrientation shown = Engine::ScreenOrientation::Portrait;
    Engine::DeviceOrientation device = Engine::DeviceOrientation::Portrait;
    std::vector<Engine::ScreenOrientation> requests;

    Engine::IVec2 Size() const override { return size; }
    float Dpi() const override { return dpi; }
    Engine::Rect SafeArea() const override { return safe; }
    Engine::ScreenOrientation Orientation() const override { return shown; }
    void RequestOrientation(Engine::ScreenOrientation orientation) override {
        // A request is noted but turns nothing; shown changes in Turn.
        requests.push_back(orientation);
        requested = orientation;
    }
    Engine::DeviceOrientation Device() const override { return device; }
    std::vector<Engine::DisplayInfo> Displays() const override { return {}; }
    int CurrentDisplay() const override { return 0; }
    void MoveToDisplay(int) override {}
    bool IsFullScreen() const override { return true; }
    void SetFullScreen(bool) override {}
    void SetResolution(Engine::DisplayMode, bool) override {}

    void Turn(Engine::ScreenOrientation to) {
        const bool landscape =
            to == Engine::ScreenOrientation::LandscapeLeft || to == Engine::ScreenOrientation::LandscapeRight;
        // Swaps when the shape differs: 1125 x 2436 becomes 2436 x 1125 for LandscapeLeft, and a
        // further turn to LandscapeRight leaves it so.
        if (landscape != (size.x > size.y)) std::swap(size.x, size.y);
        shown = to;
    }
};

}  // namespace Testing
