#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "engine/core/event.h"
#include "engine/core/maths/shapes.h"
#include "engine/platform/window.h"

namespace Engine {

/// Which way up the picture stands. AutoRotation lets the device turn it, within the permissions below.
enum class ScreenOrientation { Portrait, PortraitUpsideDown, LandscapeLeft, LandscapeRight, AutoRotation };

/// How the device is held, as its sensors tell. A desktop knows nothing of it.
enum class DeviceOrientation { Unknown, Portrait, PortraitUpsideDown, LandscapeLeft, LandscapeRight, FaceUp, FaceDown };

/// The orientations that AutoRotation may turn to.
struct RotationPermissions {
    bool portrait = true;
    bool portraitUpsideDown = false;
    bool landscapeLeft = true;
    bool landscapeRight = true;
};

/// A simulated phone or tablet: a fixed size in pixels, a density and an optional notch.
struct SimulatedDevice {
    IVec2 size{1125, 2436};  ///< In pixels, as held in the orientation that the sides give.
    float dpi = 458;
    /// The band taken by a notch along the top edge of the portrait screen, in pixels; 0 for none. The
    /// safe area also leaves a third of it at the bottom, where a home indicator sits.
    float notch = 0;
};

/// The screen that the application draws on: its size, density, safe area and orientation, its displays and full
/// screen. `Service<Screen>()` is the one that `UseWindowScreen` or `UseSimulatedScreen` chose; sizes are in pixels
/// and rectangles have their origin at the bottom left.
class Screen {
public:
    /// What a display reports when it gives no density of its own.
    static constexpr float kFallbackDpi = 96;

    virtual ~Screen() = default;

    virtual IVec2 Size() const = 0;
    int Width() const { return Size().x; }
    int Height() const { return Size().y; }
    /// Dots per inch; never 0.
    virtual float Dpi() const = 0;
    /// The part of the screen that no notch, rounded corner or system bar covers.
    virtual Rect SafeArea() const = 0;

    /// The orientation the picture has now: never AutoRotation.
    virtual ScreenOrientation Orientation() const = 0;
    /// What was last asked for, AutoRotation included.
    ScreenOrientation RequestedOrientation() const { return requested; }
    /// A desktop keeps the shape of its window; a simulated device turns, swapping its sides.
    virtual void RequestOrientation(ScreenOrientation orientation) = 0;
    virtual DeviceOrientation Device() const = 0;
    /// A phone or tablet, which knows how it is held and is worked by touch; a desktop window is not.
    bool IsHandheld() const { return Device() != DeviceOrientation::Unknown; }
    /// Plays the person who holds the device. A simulated device reports it, and turns its picture when
    /// AutoRotation is asked and the permissions allow; a desktop ignores it.
    virtual void HoldDevice(DeviceOrientation) {}

    const RotationPermissions& Permissions() const { return permissions; }
    void SetPermissions(const RotationPermissions& allowed) { permissions = allowed; }

    virtual std::vector<DisplayInfo> Displays() const = 0;
    virtual int CurrentDisplay() const = 0;
    virtual void MoveToDisplay(int index) = 0;
    virtual bool IsFullScreen() const = 0;
    virtual void SetFullScreen(bool on) = 0;
    /// Resizes the window in pixels; in full screen the display also takes the mode's refresh rate. A simulated
    /// device keeps its own size.
    virtual void SetResolution(DisplayMode mode, bool fullScreen) = 0;

    /// Seconds without input before the device dims its screen: -1 never, -2 as the system is set.
    int sleepTimeout = -2;

    /// Whether the run goes on while the application is in the background (Window::RunsInBackground); a screen
    /// without a window only keeps the choice.
    virtual bool RunsInBackground() const { return runInBackground; }
    virtual void SetRunInBackground(bool on) { runInBackground = on; }

    /// Raised when a display is connected or disconnected.
    Event<> onDisplaysChanged;

protected:
    ScreenOrientation requested = ScreenOrientation::AutoRotation;
    RotationPermissions permissions;

private:
    bool runInBackground = false;
};

/// The settings-store key of the display that the window opens on at start: an index into Displays().
inline constexpr std::string_view kSelectedDisplayKey = "EngineSelectedDisplay";

/// The landscape or portrait orientation that a size has; a square counts as landscape.
ScreenOrientation OrientationOfShape(IVec2 size);

/// The screen of a desktop window: the orientation follows the window's shape, the safe area is all of it and the
/// density is the display's, or kFallbackDpi.
std::unique_ptr<Screen> MakeWindowScreen(Window& window);

/// A device screen drawn into `window`, which is resized to the device's size and again when it turns. Requests
/// are honoured at once: a landscape request on a portrait device swaps the sides.
std::unique_ptr<Screen> MakeSimulatedScreen(Window& window, const SimulatedDevice& device);

/// Parses the command-line forms "1125x2436". Empty for anything else.
std::optional<IVec2> ParseScreenSize(std::string_view text);

}  // namespace Engine
