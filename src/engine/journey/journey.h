#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "engine/core/json.h"

namespace Engine {

class Window;

/// Plays a journey file (docs/journeys.md): taps, drags, pinches, keys and text go in through Input, as the
/// window's own events do, and targets are hit through the UI's raycast. Time runs at 1/60 s a frame and stands
/// still while work is pending. A failed step prints what failed, saves failure.png and ends the play.
class JourneyPlayer {
public:
    struct Settings {
        std::filesystem::path file;
        std::filesystem::path out;
        /// Runs one frame: the launcher pumps the window, advances the clock and runs the runtime.
        std::function<void(double seconds)> frame;
        Window* window = nullptr;
    };

    explicit JourneyPlayer(Settings settings);
    ~JourneyPlayer();

    /// Reads the journey file. Throws Error for a faulty one.
    static Json Read(const std::filesystem::path& file);

    /// Plays every step. True when all held.
    bool Play(const Json& journey);

private:
    struct State;
    std::unique_ptr<State> state;
};

}  // namespace Engine
