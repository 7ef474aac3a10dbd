#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

namespace Engine {

/// Where the application reads and writes: `Service<Folders>()`. The folders need not exist yet.
struct Folders {
    /// The installed places, and the user's XDG data and cache folders.
    Folders();

    /// Moves the two writable folders below `root`, as `--data-dir` and tests do.
    void KeepDataIn(const std::filesystem::path& root);

    std::filesystem::path application;  ///< share/morvane beside the program's own folder. Read-only.
    std::filesystem::path packaged;     ///< Loose files that ship with the application, such as galleries. Read-only.
    std::filesystem::path persistent;   ///< What must outlive the run: settings, downloads, saved plans.
    std::filesystem::path temporary;    ///< What may vanish between runs.
};

/// Joins a name from outside, such as a server's or a user's, to a folder. The name may hold sub-folders. Gives nothing
/// when it is empty or absolute (a drive letter included), holds a NUL or a ".." segment (with either kind of slash),
/// or names the folder itself.
std::optional<std::filesystem::path> JoinInside(const std::filesystem::path& folder, std::string_view name);

}  // namespace Engine
