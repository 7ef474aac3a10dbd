#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

namespace Testing {

/// The root of the repository.
std::filesystem::path SourceDir();

/// The build tree, with the programs in bin/ and the finished content in share/morvane/.
std::filesystem::path BuildDir();

/// A folder of the test's own, removed with everything in it when this object ends.
class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& Path() const { return path; }
    std::filesystem::path operator/(const std::filesystem::path& name) const { return path / name; }

    /// Writes a file, with the folders above it, and returns its full path.
    std::filesystem::path Write(const std::filesystem::path& name, std::string_view bytes) const;
    std::string Read(const std::filesystem::path& name) const;

private:
    std::filesystem::path path;
};

/// A folder whose storage refuses writes, for the failures that a visitor's disk can give: a small file system
/// that is full, or one that is read-only. It is a tmpfs mounted for the test where the test may mount one (as
/// root); elsewhere a folder without write permission stands in for the read-only one, and the full one is not
/// to be had (Available() is false: skip the test).
class RefusingFolder {
public:
    enum class Kind { Full, ReadOnly };
    /// `prepare` fills the folder before it starts refusing, for files that must already be there.
    explicit RefusingFolder(Kind kind, const std::function<void(const std::filesystem::path&)>& prepare = {});
    ~RefusingFolder();
    RefusingFolder(const RefusingFolder&) = delete;
    RefusingFolder& operator=(const RefusingFolder&) = delete;

    bool Available() const { return available; }
    const std::filesystem::path& Path() const { return folder.Path(); }
    std::filesystem::path operator/(const std::filesystem::path& name) const { return folder / name; }

private:
    TempFolder folder;
    bool mounted = false;
    bool available = false;
};

/// Runs `write` over and over in a child process and kills it (SIGKILL) while one of its unfinished files, a name
/// holding ".part-" and its process number, lies in `folder`: what a crash or a kill in the middle of a save leaves.
/// Returns that file's name, or throws when no write was caught in the act.
std::filesystem::path KillWhileWriting(const std::function<void()>& write, const std::filesystem::path& folder);

struct CommandResult {
    int status = 0;
    std::string output;  ///< Standard output and standard error together.
};

/// Runs a shell command line, for checking results with outside tools.
CommandResult RunCommand(const std::string& commandLine);

}  // namespace Testing
