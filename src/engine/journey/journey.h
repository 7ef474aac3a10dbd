#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/json.h"

namespace Engine {

class Window;

/// Plays a journey file (docs/journeys.md): taps, drags, pinches, keys and text go in through Input, as the
/// window's own events do, and targets are hit through the UI's raycast. Time runs at 1/60 s a frame and stands
/// still while work is pending. A failed step prints what failed, saves failure.png and ends the play. The player
/// starts the application itself, through the launcher's callbacks, so that it can quit and start it again on the
/// same data folder; it also starts and stops the sample server that a journey asks for.
class JourneyPlayer {
public:
    struct Settings {
        std::filesystem::path file;
        std::filesystem::path out;
        /// Starts the application with the journey's settings (size, dpi, notch, language, platform, scene,
        /// content) and further words for its command line, ending the run that is going first. Throws on failure.
        std::function<void(const Json& settings, const std::vector<std::string>& arguments)> start;
        /// Quits the application.
        std::function<void()> stop;
        /// Runs one frame: the launcher pumps the window, advances the clock and runs the runtime.
        std::function<void(double seconds)> frame;
        /// The running application's window; null while none runs.
        std::function<Window*()> window;
        /// The sample server program; see LaunchOptions.
        std::filesystem::path sampleServer;
        /// Where the application keeps its writable folders; empty for the user's.
        std::filesystem::path dataDir;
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
