/*
 * Works out the application's folders from the environment and the program's own path, and joins a
 * name from outside to a folder only once it is checked.
 */
#include "engine/io/folders.h"

#include <algorithm>
#include <cstdlib>

#include "engine/core/files.h"
#include "engine/text/strings.h"

namespace Engine {
namespace {

namespace fs = std::filesystem;

fs::path UserFolder(const char* variable, const char* belowHome) {
    // A relative value counts as unset. /data gives /data/morvane; without it, a HOME of /home/u
    // gives /home/u/.local/share/morvane.
    if (const char* chosen = std::getenv(variable); chosen && *chosen == '/') return fs::path(chosen) / "morvane";
    const char* home = std::getenv("HOME");
    return (home && *home ? fs::path(home) : fs::temp_directory_path()) / belowHome / "morvane";
}

fs::path InstalledFolder() {
    std::error_code ignored;
    // /opt/bin/x gives /opt/share/morvane; an unreadable link gives the relative share/morvane.
    return fs::read_symlink("/proc/self/exe", ignored).parent_path().parent_path() / "share" / "morvane";
}

}  // namespace

Folders::Folders()
    : application(InstalledFolder()),
      packaged(application / "packaged"),
      persistent(UserFolder("XDG_DATA_HOME", ".local/share")),
      temporary(UserFolder("XDG_CACHE_HOME", ".cache")) {}

void Folders::KeepDataIn(const fs::path& root) {
    persistent = fs::absolute(root) / "data";
    temporary = fs::absolute(root) / "cache";
}

std::optional<fs::path> JoinInside(const fs::path& folder, std::string_view name) {
    const std::vector<std::string> segments = Split(name, "/\\", EmptyPieces::Drop);
    const bool namesNothing = std::ranges::count(segments, ".") == std::ssize(segments);
    // operator/ would drop the folder for an absolute name, so the check comes first.
    if (!StaysInside(name) || namesNothing) return std::nullopt;
    return folder / name;
}

}  // namespace Engine
