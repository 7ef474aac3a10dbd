#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/maths/vectors.h"

namespace Engine {

/// What the application is started with: the command line, read by the program.
struct LaunchOptions {
    bool headless = false;                       ///< Draws into an invisible surface, as on a build machine.
    std::filesystem::path journey;               ///< Plays this journey and quits; empty for a visitor's run.
    std::filesystem::path out;                   ///< Where a journey leaves its pictures and log.
    std::string scene;                           ///< The scene to start in; the content's first when empty.
    std::vector<std::filesystem::path> content;  ///< Mounted over the application's own content, first holds.
    std::optional<IVec2> size;                   ///< Of the window, in pixels.
    std::filesystem::path dataDir;               ///< Keeps the writable folders there instead of the user's.
    std::vector<std::string> arguments;          ///< The words of the command line that the content reads itself.
    /// The sample server that a journey's "server" starts: it takes --content, --port or --any-port, and
    /// --ready-file, where it writes its port once it listens. Empty when there is none.
    std::filesystem::path sampleServer;
};

/// Runs the application until its window closes, or plays a journey: the whole of what the program does. Returns
/// the exit status: 0, or 1 when a journey failed or the start did.
int Launch(const LaunchOptions& options);

}  // namespace Engine
