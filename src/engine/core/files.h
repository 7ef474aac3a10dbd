#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace Engine {

/// The bytes of a file. Throws Error, naming the file and the reason.
std::string ReadFile(const std::filesystem::path& file);

/// Who may read a file that is written.
enum class FileAccess {
    Usual,      ///< As the process's umask allows.
    OwnerOnly,  ///< Read and written by its owner alone, from the first byte on: for secrets and settings.
};

/// Writes beside `file` and renames, making the folders above it. On failure it throws Error and an earlier
/// file stays whole.
void WriteFileAtomically(const std::filesystem::path& file, std::string_view bytes,
                         FileAccess access = FileAccess::Usual);

/// Whether a path from outside stays below the folder it is joined to: not empty, not absolute, no "..".
bool StaysInside(std::string_view relativePath);

}  // namespace Engine
