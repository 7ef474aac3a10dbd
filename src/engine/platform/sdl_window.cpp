/*
 * Opens an SDL window with an OpenGL ES 3 context and turns SDL's event queue into the callbacks
 * and flags of the Window interface. PumpEvents is where events arrive: it notes close requests
 * and minimising, reports size and display changes, and then hands each event on raw. Headless,
 * SDL's offscreen driver is used and the size is a stored number, not the surface's. On X11 an
 * error handler and a watch for the window's destruction set one shared flag, which stops Present
 * and reads as a close request.
 */
#include <GLES3/gl3.h>
#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>

#include "engine/core/error.h"
#include "engine/platform/window.h"

namespace Engine {
namespace {

std::string SdlFailure() {
    const char* text = SDL_GetError();
    // SDL_GetError gives an empty string when nothing was recorded, which would leave the message
    // ending on a bare colon.
    return text && *text ? text : "no reason given";
}

// An X server reports a window that someone else destroyed as an error of the next request that names it, and
// Xlib's own handler ends the process there. The window's loss is a quit instead: the run ends as a close request
// ends it, its settings saved and its workers stopped.
std::atomic<bool> xWindowLost = false;
// Xlib keeps one error handler for the process and gives it no pointer of the caller's, so this
// and the flag live outside the class.
XErrorHandler previousXHandler = nullptr;

// Returning at all is what keeps the process alive, as Xlib ignores the value. Other errors go to
// the handler that was there before, so they end as they did without this one.
int OnXError(Display* display, XErrorEvent* error) {
    if (error->error_code == BadWindow || error->error_code == BadDrawable) {
        xWindowLost = true;
        return 0;
    }
    return previousXHandler ? previousXHandler(display, error) : 0;
}

/// Parses "3.2 Mesa ..." or "OpenGL ES 3.0 ..." into major * 10 + minor.
int EsVersion(const char* version) {
    if (!version) return 0;
    std::string_view text(version);
    const auto digit = text.find_first_of("0123456789");
    // 0 stands for a version that cannot be read; it is below 30, so the constructor refuses it
    // like one that is too old.
    if (digit == std::string_view::npos || digit + 2 >= text.size() || text[digit + 1] != '.') return 0;
    // "OpenGL ES 3.2 Mesa" has its first digit at 3, giving 3 * 10 + 2 = 32.
    return (text[digit] - '0') * 10 + (text[digit + 2] - '0');
}

class SdlWindow final : public Window {
public:
    explicit SdlWindow(const WindowSettings& settings) : headless(settings.headless) {
        // The offscreen driver draws through EGL with no display; it is chosen before SDL starts.
        if (headless) SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
        if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0)
            throw Error("The window cannot be opened: {}. Start with --headless where there is no display.",
                        SdlFailure());
        started = true;

        // SDL reads these attributes when it creates the window and the context, so they have to
        // be set before both.
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
        SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
        SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
        SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
        SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
        SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);

        Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
        if (!headless) flags |= SDL_WINDOW_SHOWN;
        if (settings.resizable) flags |= SDL_WINDOW_RESIZABLE;
        if (settings.fullScreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
        const int width = std::max(1, settings.size.x), height = std::max(1, settings.size.y);
        window = SDL_CreateWindow(settings.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                                  flags);
        if (!window) throw Error("The window cannot be opened: {}.", SdlFailure());

        context = SDL_GL_CreateContext(window);
        if (!context)
            throw Error(
                "There is no usable OpenGL ES 3.0 on this machine: {}. Install the Mesa drivers "
                "(libgl1-mesa-dri, libegl-mesa0).",
                SdlFailure());
        SDL_GL_MakeCurrent(window, context);
        // glGetString answers only for a current context, so the check follows SDL_GL_MakeCurrent.
        // A driver may create a context and still offer less than was asked for.
        const int version = EsVersion(reinterpret_cast<const char*>(glGetString(GL_VERSION)));
        if (version < 30)
            throw Error("There is no usable OpenGL ES 3.0 on this machine: the driver offers \"{}\".",
                        GraphicsVersion());
        // Without a display there is nothing to wait for, so headless frames are never held back
        // by the swap.
        SDL_GL_SetSwapInterval(settings.verticalSync && !headless ? 1 : 0);
        // The offscreen driver keeps the size it was asked for; a real window may have been given another.
        if (headless) offscreenSize = {width, height};
        // Comes last because it needs a window that exists to ask for its X handles.
        WatchForLoss();
    }

    ~SdlWindow() override {
        if (waitCursor) SDL_FreeCursor(waitCursor);
        if (arrowCursor) SDL_FreeCursor(arrowCursor);
        // The context goes before the window it draws to, and both before the video subsystem that
        // made them.
        if (context) SDL_GL_DeleteContext(context);
        if (window) SDL_DestroyWindow(window);
        if (watchingX) {
            // Destroying a window that is gone already is refused; the refusal is heard here, not after SDL has
            // put back the handler that ends the process.
            XSync(xDisplay, False);
            // The connection belongs to SDL, so the sync and this call come before the subsystem
            // is shut down.
            XSetErrorHandler(previousXHandler);
            // The flag outlives the window; left set, it would make the next watched window look
            // lost from the start.
            xWindowLost = false;
        }
        if (started) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    }

    IVec2 Size() const override {
        if (headless) return offscreenSize;
        int width = 0, height = 0;
        // Asks for the drawable's pixels, not the window's size, since with high DPI allowed the
        // two can differ.
        SDL_GL_GetDrawableSize(window, &width, &height);
        return {width, height};
    }

    float ReportedDpi() const override {
        float diagonal = 0, horizontal = 0, vertical = 0;
        const int display = SDL_GetWindowDisplayIndex(window);
        // 0 tells the caller that no density is known, whether the display cannot be found or
        // gives none.
        if (display < 0 || SDL_GetDisplayDPI(display, &diagonal, &horizontal, &vertical) != 0) return 0;
        return horizontal > 0 ? horizontal : diagonal;
    }

    bool IsHeadless() const override { return headless; }

    bool IsFullScreen() const override {
        return (SDL_GetWindowFlags(window) & (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_FULLSCREEN_DESKTOP)) != 0;
    }

    void SetFullScreen(bool on) override {
        if (!headless) SDL_SetWindowFullscreen(window, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    }

    void SetSize(IVec2 size) override {
        // Keeps each side at 1 or more, whatever was asked: 0x720 becomes 1x720.
        size = glm::max(size, IVec2(1));
        if (headless) {
            // The offscreen surface cannot grow; drawing happens into targets of this size instead.
            const bool changed = size != offscreenSize;
            offscreenSize = size;
            // No SDL event follows a headless change, so the callback is made here, after the new
            // size is stored. Asking for the same size again calls nothing.
            if (changed && onResized) onResized(size);
            return;
        }
        // A visible window reports its new size later, through PumpEvents.
        if (!IsFullScreen()) SDL_SetWindowSize(window, size.x, size.y);
    }

    void SetFullScreenMode(DisplayMode mode) override {
        if (headless) return;
        const int display = std::max(0, SDL_GetWindowDisplayIndex(window));
        SDL_DisplayMode wanted{};
        wanted.w = mode.size.x;
        wanted.h = mode.size.y;
        wanted.refresh_rate = mode.refreshRate;
        // When SDL finds no mode that will do, the window is left as it is.
        SDL_DisplayMode closest{};
        if (!SDL_GetClosestDisplayMode(display, &wanted, &closest)) return;
        SDL_SetWindowDisplayMode(window, &closest);
        // The mode set above counts only for this kind of full screen; the desktop kind, which
        // SetFullScreen uses, keeps the desktop's own mode.
        SDL_SetWindowFullscreen(window, SDL_WINDOW_FULLSCREEN);
    }

    std::vector<DisplayInfo> Displays() const override {
        std::vector<DisplayInfo> all;
        const int count = SDL_GetNumVideoDisplays();
        for (int index = 0; index < count; ++index) {
            DisplayInfo info;
            if (const char* name = SDL_GetDisplayName(index)) info.name = name;
            SDL_DisplayMode mode{};
            if (SDL_GetCurrentDisplayMode(index, &mode) == 0) {
                // Copied now because `mode` is used again for the list of modes below.
                info.size = {mode.w, mode.h};
                if (mode.refresh_rate > 0) info.refreshRate = mode.refresh_rate;
            }
            const int modes = SDL_GetNumDisplayModes(index);
            for (int m = 0; m < modes; ++m) {
                if (SDL_GetDisplayMode(index, m, &mode) != 0) continue;
                const DisplayMode offered{.size = {mode.w, mode.h},
                                          .refreshRate = mode.refresh_rate > 0 ? mode.refresh_rate : 60};
                // SDL lists modes by pixel format too, so one size and rate can come up several
                // times; only the first is kept. An unknown rate counts as 60 before the
                // comparison, so it merges with a real 60.
                if (std::find(info.modes.begin(), info.modes.end(), offered) == info.modes.end())
                    info.modes.push_back(offered);
            }
            // A display that lists no modes still offers the one it is in, provided its size is
            // known.
            if (info.modes.empty() && info.size.x > 0) info.modes.push_back({info.size, info.refreshRate});
            all.push_back(std::move(info));
        }
        return all;
    }

    // SDL answers -1 when it cannot tell; the first display then stands in, so the result can
    // index Displays.
    int DisplayIndex() const override { return std::max(0, SDL_GetWindowDisplayIndex(window)); }

    void MoveToDisplay(int index) override {
        if (headless || index < 0 || index >= SDL_GetNumVideoDisplays()) return;
        // The macro packs the display's index into a special coordinate, which SDL reads as
        // "centred on that display" for x and y alike.
        const int position = static_cast<int>(SDL_WINDOWPOS_CENTERED_DISPLAY(index));
        SDL_SetWindowPosition(window, position, position);
    }

    void Present() override {
        // A swap would name a window that the X server no longer has.
        if (!Lost()) SDL_GL_SwapWindow(window);
    }

    void ShowBusy(bool busy) override {
        if (headless) return;
        // The cursors are made on first use and kept until the destructor frees them.
        if (!waitCursor) {
            waitCursor = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_WAITARROW);
            arrowCursor = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_ARROW);
        }
        SDL_SetCursor(busy ? waitCursor : arrowCursor);
    }

    void PumpEvents() override {
        SDL_Event event;
        while (SDL_PollEvent(&event)) {
            // Nothing sets this back, so one quit event keeps CloseRequested true for the window's
            // life.
            if (event.type == SDL_QUIT) closeRequested = true;
            // The subsystem is checked first because the message is a union whose x11 part means
            // something only on X11. These events come only after WatchForLoss has enabled them.
            if (event.type == SDL_SYSWMEVENT && event.syswm.msg->subsystem == SDL_SYSWM_X11 &&
                event.syswm.msg->msg.x11.event.type == DestroyNotify &&
                event.syswm.msg->msg.x11.event.xdestroywindow.window == xWindow)
                xWindowLost = true;
            if (event.type == SDL_WINDOWEVENT) FollowWindowState(event.window.event);
            // SDL sends SIZE_CHANGED for resizes made by the program as well as by the user, so
            // SetSize on a visible window ends up here too.
            if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED && onResized)
                onResized(Size());
            if (event.type == SDL_DISPLAYEVENT && onDisplaysChanged &&
                (event.display.event == SDL_DISPLAYEVENT_CONNECTED ||
                 event.display.event == SDL_DISPLAYEVENT_DISCONNECTED))
                onDisplaysChanged();
            // Comes after the window's own handling, so a listener that asks the window sees the
            // state this event led to.
            if (onNativeEvent) onNativeEvent(&event);
        }
    }

    bool CloseRequested() const override { return closeRequested || Lost(); }

    // With no event to fill in, SDL leaves the one that ended the wait in the queue for
    // PumpEvents. A negative time would mean waiting without end, so it becomes 0, which returns
    // at once.
    void WaitForEvents(int milliseconds) override { SDL_WaitEventTimeout(nullptr, std::max(0, milliseconds)); }

    bool IsInBackground() const override { return minimised; }

private:
    // Only being minimised or hidden counts as background. Losing the focus falls to the default
    // and changes nothing.
    void FollowWindowState(Uint8 change) {
        switch (change) {
            case SDL_WINDOWEVENT_MINIMIZED:
            case SDL_WINDOWEVENT_HIDDEN:
                minimised = true;
                break;
            case SDL_WINDOWEVENT_RESTORED:
            case SDL_WINDOWEVENT_MAXIMIZED:
            case SDL_WINDOWEVENT_SHOWN:
                minimised = false;
                break;
            default:
                break;
        }
    }

    /// On X, hears of the window's destruction by another program, and keeps the errors it causes from ending
    /// the process.
    void WatchForLoss() {
        SDL_SysWMinfo info;
        // SDL_GetWindowWMInfo fails unless the caller has filled in the version it was built with.
        SDL_VERSION(&info.version);
        if (headless || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return;
        xWindow = info.info.x11.window;
        xDisplay = info.info.x11.display;
        // SDL leaves system window events off by default; without this PumpEvents would not see
        // DestroyNotify.
        SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
        previousXHandler = XSetErrorHandler(OnXError);
        // Set once the handler is in place, as the destructor takes it to mean that there is a
        // handler to put back.
        watchingX = true;
    }

    // The flag is shared by the process, so a window that does not watch X, such as a headless
    // one, ignores it.
    bool Lost() const { return watchingX && xWindowLost; }

    bool headless;
    bool started = false;
    bool closeRequested = false;
    bool minimised = false;
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    SDL_Cursor* waitCursor = nullptr;
    SDL_Cursor* arrowCursor = nullptr;
    IVec2 offscreenSize{0};
    bool watchingX = false;
    ::Window xWindow = 0;
    Display* xDisplay = nullptr;
};

}  // namespace

std::unique_ptr<Window> OpenWindow(const WindowSettings& settings) {
    return std::make_unique<SdlWindow>(settings);
}

std::string GraphicsVersion() {
    // Null, as when no context is current, becomes an empty string, since a std::string cannot be
    // built from it.
    const auto* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    return version ? version : "";
}

}  // namespace Engine
