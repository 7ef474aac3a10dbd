#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/maths/shapes.h"
#include "engine/core/maths/vectors.h"

namespace Engine {

/// How the window is opened.
struct WindowSettings {
    std::string title = "Morvane";
    IVec2 size{1280, 720};  ///< In pixels.
    /// Without a display: the same drawing into an invisible surface, for tests, journeys and CI.
    bool headless = false;
    bool fullScreen = false;
    bool resizable = true;
    bool verticalSync = true;
};

/// A way that a display can be driven.
struct DisplayMode {
    IVec2 size;            ///< In pixels.
    int refreshRate = 60;  ///< Hertz; 60 when the display does not say.

    bool operator==(const DisplayMode&) const = default;
};

/// A monitor that the window can be shown on.
struct DisplayInfo {
    std::string name;
    IVec2 size;                      ///< Of its current mode, in pixels.
    int refreshRate = 60;            ///< Of its current mode; 60 when the display does not say.
    std::vector<DisplayMode> modes;  ///< The modes it offers, largest first, each size and rate once.
    bool active = false;             ///< The window is shown on it.
    IVec2 renderingSize;  ///< What is drawn on it: the window's drawable size where it is active, else its own size.
};

/// The application's one window with its OpenGL ES 3.0 context, current on the main thread. The real form shows a
/// window on the desktop; the headless form draws the same pictures with no display at all. The program owns it,
/// and it ends the context with it: every OpenGL resource must be gone first.
class Window {
public:
    virtual ~Window() = default;

    /// The drawable area in pixels, which is what OpenGL draws into.
    virtual IVec2 Size() const = 0;
    /// Dots per inch, or 0 when the display does not tell.
    virtual float ReportedDpi() const = 0;
    virtual bool IsHeadless() const = 0;

    virtual bool IsFullScreen() const = 0;
    virtual void SetFullScreen(bool on) = 0;
    /// Resizes a windowed window; ignored in full screen.
    virtual void SetSize(IVec2 size) = 0;
    /// Full screen in the display's mode closest to this one, so at its refresh rate, instead of the desktop's.
    virtual void SetFullScreenMode(DisplayMode mode) = 0;

    virtual std::vector<DisplayInfo> Displays() const = 0;
    /// The display that holds the window.
    virtual int DisplayIndex() const = 0;
    /// Moves the window to another display; an index out of range is ignored.
    virtual void MoveToDisplay(int index) = 0;

    /// Shows what was drawn into the default framebuffer.
    virtual void Present() = 0;
    /// Shows the system's busy pointer over the window, or the usual one again. The system draws it, so it shows
    /// while the main thread is held. Nothing happens without a display.
    virtual void ShowBusy(bool busy) = 0;

    /// Reads the pending events of the operating system. Every one is handed to `onNativeEvent` (an SDL_Event for
    /// the input folder); resizes and the close button are handled here as well.
    virtual void PumpEvents() = 0;
    virtual bool CloseRequested() const = 0;
    /// Waits until the system has an event for the window, or `milliseconds` have passed; PumpEvents then reads it.
    virtual void WaitForEvents(int milliseconds) = 0;

    /// Minimised or hidden, as the system's last events said. A window that is only without the keyboard's focus
    /// is still in view (a presentation on a second screen goes on while another program is used), so it counts as
    /// in front. A window starts in front, and a window without a display stays there unless told otherwise.
    virtual bool IsInBackground() const = 0;
    /// Whether the run goes on while the window is in the background. Off, as it starts, the run pauses there: the
    /// frame that finds the window behind tells the behaviours (OnPause) and then waits for it to come back.
    bool RunsInBackground() const { return runInBackground; }
    void SetRunInBackground(bool on) { runInBackground = on; }
    /// In the background without leave to run there.
    bool HoldsTheRun() const { return IsInBackground() && !runInBackground; }

    std::function<void(const void* nativeEvent)> onNativeEvent;
    std::function<void(IVec2 size)> onResized;
    /// A display was connected or disconnected.
    std::function<void()> onDisplaysChanged;

private:
    bool runInBackground = false;
};

/// Opens the window in the form that the settings ask for: the one place where that is chosen. Throws Error, saying
/// why, when no window or no usable OpenGL ES 3.0 can be had.
std::unique_ptr<Window> OpenWindow(const WindowSettings& settings);

/// The OpenGL ES version of the current context, as "3.2 Mesa ..."; empty without one.
std::string GraphicsVersion();

}  // namespace Engine
