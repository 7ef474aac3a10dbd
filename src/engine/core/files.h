#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "engine/core/error.h"

namespace Engine {

/// Why a file could not be written, as the system said it (an errno value).
enum class WriteTrouble {
    DiskFull,     ///< No room left, or the quota is used up.
    NotWritable,  ///< The folder or the file may not be written, or the disk is read-only.
    Other,
};
WriteTrouble WriteTroubleOf(int errorCode);

/// A file that could not be written; the message says why as a person is told it.
class WriteError : public Error {
public:
    WriteError(WriteTrouble trouble, std::string message);
    WriteTrouble Trouble() const { return trouble; }

private:
    WriteTrouble trouble;
};

/// The bytes of a file. Throws Error, naming the file and the reason.
std::string ReadFile(const std::filesystem::path& file);

/// Who may read a file that is written.
enum class FileAccess {
    Usual,      ///< As the process's umask allows.
    OwnerOnly,  ///< Read and written by its owner alone, from the first byte on: for secrets and settings.
};

/// Writes beside `file` and renames, making the folders above it. On failure it throws WriteError, whose message is
/// WriteFailureText's, and an earlier file stays whole.
void WriteFileAtomically(const std::filesystem::path& file, std::string_view bytes,
                         FileAccess access = FileAccess::Usual);

/// What the folder shows when a write in it failed, for writers whose streams do not keep the system's reason: a
/// read-only or forbidden folder, a disk without room, or Other.
WriteTrouble WriteTroubleAt(const std::filesystem::path& folder);

/// What a person is told when `file` could not be written: "The disk is full: … could not be written.", "The folder
/// … cannot be written.", or the system's reason.
std::string WriteFailureText(int errorCode, const std::filesystem::path& file);
/// The same for a trouble that is known; Other gives "Cannot write …".
std::string WriteFailureText(WriteTrouble trouble, const std::filesystem::path& file);

/// Removes, below `folder` and at any depth, what writes that were cut short left: the files that
/// WriteFileAtomically and the body files of transfers write beside their targets before renaming them, whose
/// process no longer runs. Finished files are never touched. Returns how many went.
int RemoveUnfinishedWrites(const std::filesystem::path& folder);

/// The name beside `file` that an atomic write of this process uses while it writes; such names end in
/// ".part-" PID "-" counter, which is what RemoveUnfinishedWrites looks for.
std::filesystem::path UnfinishedNameOf(const std::filesystem::path& file);

/// Whether a path from outside stays below the folder it is joined to: not empty, not absolute, no "..".
bool StaysInside(std::string_view relativePath);

}  // namespace Engine
