/*
 * Answers for a screen's size, density, safe area and orientation from one of two sources: a real
 * desktop window, or a simulated device drawn into a window. The window-backed form passes most
 * calls on to its Window and reads the orientation off the window's shape. The simulated form
 * keeps its own size and orientation, and turns by swapping its sides and resizing the window.
 * Both hold the Window by reference, so it has to outlive them. The free functions at the end
 * build the two forms and read a size from text.
 */
#include "engine/platform/screen.h"

#include <charconv>

namespace Engine {
namespace {

bool IsLandscape(ScreenOrientation orientation) {
    return orientation == ScreenOrientation::LandscapeLeft || orientation == ScreenOrientation::LandscapeRight;
}

class WindowScreen final : public Screen {
public:
    explicit WindowScreen(Window& shown) : window(shown) {
        window.onDisplaysChanged = [this] { onDisplaysChanged.Raise(); };
    }
    // The window outlives this screen and its handler has captured `this`, so the handler is taken
    // off before that pointer dangles.
    ~WindowScreen() override { window.onDisplaysChanged = nullptr; }

    IVec2 Size() const override { return window.Size(); }
    float Dpi() const override {
        // The window answers 0 when the display tells no density; the fallback keeps the promise
        // that Dpi is never 0.
        const float dpi = window.ReportedDpi();
        return dpi > 0 ? dpi : kFallbackDpi;
    }
    Rect SafeArea() const override { return {0, 0, static_cast<float>(Width()), static_cast<float>(Height())}; }
    ScreenOrientation Orientation() const override { return OrientationOfShape(Size()); }
    // Only remembered, for RequestedOrientation to tell; Orientation goes on following the
    // window's shape.
    void RequestOrientation(ScreenOrientation orientation) override { requested = orientation; }
    DeviceOrientation Device() const override { return DeviceOrientation::Unknown; }
    std::vector<DisplayInfo> Displays() const override {
        std::vector<DisplayInfo> all = window.Displays();
        // Which display is active depends on where the window is now, so it is worked out on each
        // call. With a 1280x720 window on the first of two 1920x1080 displays, the first renders
        // at 1280x720 and the second is listed at its own 1920x1080.
        const int holding = window.DisplayIndex();
        for (std::size_t index = 0; index < all.size(); ++index) {
            all[index].active = static_cast<int>(index) == holding;
            all[index].renderingSize = all[index].active ? window.Size() : all[index].size;
        }
        return all;
    }
    int CurrentDisplay() const override { return window.DisplayIndex(); }
    void MoveToDisplay(int index) override { window.MoveToDisplay(index); }
    bool IsFullScreen() const override { return window.IsFullScreen(); }
    void SetFullScreen(bool on) override { window.SetFullScreen(on); }
    bool RunsInBackground() const override { return window.RunsInBackground(); }
    void SetRunInBackground(bool on) override { window.SetRunInBackground(on); }
    void SetResolution(DisplayMode mode, bool fullScreen) override {
        // Full screen is switched first because the window ignores SetSize while it is full
        // screen. Going to a window, the new size then takes effect; going to full screen, it is
        // SetFullScreenMode that brings in the mode's size and refresh rate.
        window.SetFullScreen(fullScreen);
        window.SetSize(mode.size);
        if (fullScreen) window.SetFullScreenMode(mode);
    }

private:
    Window& window;
};

// The picture's `orientation` comes out of what was requested, how the device is `held` and the
// permissions. `device.size` stays as it was given; the turned size is derived from it on each
// call.
class SimulatedScreen final : public Screen {
public:
    SimulatedScreen(Window& shown, const SimulatedDevice& simulated) : window(shown), device(simulated) {
        // The device starts the way its sides say it is held.
        orientation = OrientationOfShape(device.size) == ScreenOrientation::Portrait ? ScreenOrientation::Portrait
                                                                                     : ScreenOrientation::LandscapeLeft;
        window.SetSize(device.size);
    }

    IVec2 Size() const override {
        const bool portraitSides = device.size.y > device.size.x;
        // The sides are swapped when their shape and the orientation disagree. A 1125x2436 device
        // in LandscapeLeft has portrait sides, so it reports 2436x1125; a 2436x1125 device turned
        // to Portrait reports 1125x2436.
        const bool turned = IsLandscape(orientation) == portraitSides;
        return turned ? IVec2(device.size.y, device.size.x) : device.size;
    }
    float Dpi() const override { return device.dpi; }

    Rect SafeArea() const override {
        const IVec2 size = Size();
        // With the origin at the bottom left, the indicator's third lifts the rectangle and the
        // notch shortens it. A notch of 132 on 1125x2436 leaves 44 at the bottom, so Portrait
        // gives {0, 44, 1125, 2260}. Upside down the two bands change places and y becomes 132.
        const float top = device.notch, bottom = device.notch / 3;
        const auto width = static_cast<float>(size.x), height = static_cast<float>(size.y);
        switch (orientation) {
            case ScreenOrientation::PortraitUpsideDown:
                return {0, top, width, height - top - bottom};
            // Turned either way, the notch is on one side and the rounded corners on the other, so both sides stay
            // clear; the indicator is then at the bottom.
            case ScreenOrientation::LandscapeLeft:
            case ScreenOrientation::LandscapeRight:
                // For the same device turned to 2436x1125 this gives {132, 44, 2172, 1081}.
                return {top, bottom, width - 2 * top, height - bottom};
            default:
                return {0, bottom, width, height - top - bottom};
        }
    }

    ScreenOrientation Orientation() const override { return orientation; }

    // A fixed orientation is taken at once, without asking the permissions; they bind AutoRotation
    // only. SetPermissions turns nothing by itself: new permissions count from the next request or
    // the next HoldDevice under AutoRotation.
    void RequestOrientation(ScreenOrientation wanted) override {
        requested = wanted;
        if (wanted == ScreenOrientation::AutoRotation) {
            // How the device is held comes first. Unknown, FaceUp and FaceDown name no picture,
            // and a picture that is not allowed is passed over, so both cases fall through to
            // keeping the present one.
            if (const auto upright = PictureFor(held); upright && Allowed(*upright)) {
                Turn(*upright);
                return;
            }
            // Unless somebody turns it, a simulated device stays as it is while that is allowed.
            if (!Allowed(orientation)) {
                // The first allowed candidate wins, so the order of this list is the order of
                // preference. With no orientation allowed the picture stays as it is.
                for (auto candidate : {ScreenOrientation::Portrait, ScreenOrientation::LandscapeLeft,
                                       ScreenOrientation::LandscapeRight, ScreenOrientation::PortraitUpsideDown}) {
                    if (Allowed(candidate)) {
                        Turn(candidate);
                        break;
                    }
                }
            }
            return;
        }
        Turn(wanted);
    }

    void HoldDevice(DeviceOrientation how) override {
        // Stored before the request is run again, since that reads `held`. Under a fixed
        // orientation only the answer of Device changes.
        held = how;
        if (requested == ScreenOrientation::AutoRotation) RequestOrientation(requested);
    }

    DeviceOrientation Device() const override {
        // Until somebody holds the device, it is taken to be held the way its picture stands. The
        // answer is therefore never Unknown, which is what makes IsHandheld true here.
        if (held != DeviceOrientation::Unknown) return held;
        switch (orientation) {
            case ScreenOrientation::PortraitUpsideDown:
                return DeviceOrientation::PortraitUpsideDown;
            case ScreenOrientation::LandscapeLeft:
                return DeviceOrientation::LandscapeLeft;
            case ScreenOrientation::LandscapeRight:
                return DeviceOrientation::LandscapeRight;
            default:
                return DeviceOrientation::Portrait;
        }
    }

    std::vector<DisplayInfo> Displays() const override {
        return {DisplayInfo{.name = "Simulated device",
                            .size = Size(),
                            .modes = {{.size = Size()}},
                            .active = true,
                            .renderingSize = Size()}};
    }
    int CurrentDisplay() const override { return 0; }
    void MoveToDisplay(int) override {}
    bool IsFullScreen() const override { return true; }
    void SetFullScreen(bool) override {}
    bool RunsInBackground() const override { return window.RunsInBackground(); }
    void SetRunInBackground(bool on) override { window.SetRunInBackground(on); }
    void SetResolution(DisplayMode, bool) override {}

private:
    bool Allowed(ScreenOrientation candidate) const {
        switch (candidate) {
            case ScreenOrientation::Portrait:
                return permissions.portrait;
            case ScreenOrientation::PortraitUpsideDown:
                return permissions.portraitUpsideDown;
            case ScreenOrientation::LandscapeLeft:
                return permissions.landscapeLeft;
            case ScreenOrientation::LandscapeRight:
                return permissions.landscapeRight;
            default:
                return false;
        }
    }

    /// The orientation of the picture that stands upright when the device is held so; none lying flat.
    static std::optional<ScreenOrientation> PictureFor(DeviceOrientation how) {
        switch (how) {
            case DeviceOrientation::Portrait:
                return ScreenOrientation::Portrait;
            case DeviceOrientation::PortraitUpsideDown:
                return ScreenOrientation::PortraitUpsideDown;
            case DeviceOrientation::LandscapeLeft:
                return ScreenOrientation::LandscapeLeft;
            case DeviceOrientation::LandscapeRight:
                return ScreenOrientation::LandscapeRight;
            default:
                return std::nullopt;
        }
    }

    void Turn(ScreenOrientation wanted) {
        // Set before the window is resized: Size reads it, and a headless window calls onResized
        // from within SetSize, when the new orientation must already show.
        orientation = wanted;
        window.SetSize(Size());
    }

    Window& window;
    SimulatedDevice device;
    ScreenOrientation orientation = ScreenOrientation::Portrait;
    DeviceOrientation held = DeviceOrientation::Unknown;
};

}  // namespace

ScreenOrientation OrientationOfShape(IVec2 size) {
    return size.y > size.x ? ScreenOrientation::Portrait : ScreenOrientation::LandscapeLeft;
}

std::unique_ptr<Screen> MakeWindowScreen(Window& window) {
    return std::make_unique<WindowScreen>(window);
}

std::unique_ptr<Screen> MakeSimulatedScreen(Window& window, const SimulatedDevice& device) {
    return std::make_unique<SimulatedScreen>(window, device);
}

std::optional<IVec2> ParseScreenSize(std::string_view text) {
    const auto cross = text.find('x');
    // The first x divides the text, so "1x2x3" leaves "2x3" as the height, which is refused
    // because its digits end early.
    if (cross == std::string_view::npos) return std::nullopt;
    IVec2 size{0};
    const auto read = [](std::string_view part, int& value) {
        const auto [end, error] = std::from_chars(part.data(), part.data() + part.size(), value);
        // The whole part has to be a number from 1 to 16384. An empty part, a trailing letter or a
        // number too big for int fails, as do "0" and "-5", which parse but are out of range.
        return error == std::errc() && end == part.data() + part.size() && value > 0 && value <= 16384;
    };
    if (!read(text.substr(0, cross), size.x) || !read(text.substr(cross + 1), size.y)) return std::nullopt;
    return size;
}

}  // namespace Engine
