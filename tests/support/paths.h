#pragma once

#include <filesystem>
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

struct CommandResult {
    int status = 0;
    std::string output;  ///< Standard output and standard error together.
};

/// Runs a shell command line, for checking results with outside tools.
CommandResult RunCommand(const std::string& commandLine);

}  // namespace Testing
