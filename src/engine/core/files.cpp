/*
 * Reads whole files, and writes them so that the target name shows either its earlier content or
 * the complete new one. A write goes to a neighbour with a name of its own, is flushed and synced,
 * and is then renamed over the target. That name carries the writer's process id, which the
 * cleanup reads back to tell what dead processes left from writes still under way. Errno values
 * are sorted into a few troubles, which choose the message. The check of relative paths looks at
 * the text alone and never touches the disk.
 */
#include "engine/core/files.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <system_error>

#include <fcntl.h>
#include <signal.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include "engine/core/error.h"

namespace Engine {

namespace {

std::string Reason(int code) {
    return std::error_code(code, std::generic_category()).message();
}

/// The process that wrote an unfinished file, from a name that ends in ".part-PID-N"; 0 for other names.
pid_t WriterOf(const std::string& name) {
    // The last mark counts, so a target that has ".part-" in its own name still works.
    // "a.json.part-4312-7" leaves "4312-7", and the digits before the dash give 4312.
    const std::size_t mark = name.rfind(".part-");
    if (mark == std::string::npos) return 0;
    const std::string_view rest = std::string_view(name).substr(mark + 6);
    const std::size_t dash = rest.find('-');
    // Refuses "-7", "4312" and "4312-", so neither number can be empty when it is converted below.
    if (dash == 0 || dash == std::string_view::npos || dash + 1 == rest.size()) return 0;
    const auto digits = [](std::string_view text) { return text.find_first_not_of("0123456789") == text.npos; };
    if (!digits(rest.substr(0, dash)) || !digits(rest.substr(dash + 1))) return 0;
    return static_cast<pid_t>(std::stol(std::string(rest.substr(0, dash))));
}

bool Runs(pid_t process) {
    // Signal 0 delivers nothing and only asks whether the process exists. EPERM means that it
    // does, under another user.
    return process == ::getpid() || ::kill(process, 0) == 0 || errno == EPERM;
}

}  // namespace

WriteError::WriteError(WriteTrouble trouble, std::string message) : Error(message), trouble(trouble) {}

WriteTrouble WriteTroubleOf(int errorCode) {
    switch (errorCode) {
        case ENOSPC:
        case EDQUOT:
            return WriteTrouble::DiskFull;
        case EACCES:
        case EPERM:
        case EROFS:
            return WriteTrouble::NotWritable;
        default:
            return WriteTrouble::Other;
    }
}

WriteTrouble WriteTroubleAt(const std::filesystem::path& folder) {
    struct statvfs disk {};
    if (::statvfs(folder.c_str(), &disk) != 0) return WriteTrouble::Other;
    // Asked before the free room, so a full disk that is also read-only counts as NotWritable.
    if ((disk.f_flag & ST_RDONLY) != 0 || ::access(folder.c_str(), W_OK) != 0) return WriteTrouble::NotWritable;
    if (disk.f_bavail == 0) return WriteTrouble::DiskFull;
    return WriteTrouble::Other;
}

std::string WriteFailureText(WriteTrouble trouble, const std::filesystem::path& file) {
    switch (trouble) {
        case WriteTrouble::DiskFull:
            return fmt::format("The disk is full: {} could not be written.", file.string());
        case WriteTrouble::NotWritable:
            return fmt::format("The folder {} cannot be written.", file.parent_path().string());
        case WriteTrouble::Other:
            break;
    }
    return fmt::format("Cannot write {}.", file.string());
}

std::string WriteFailureText(int errorCode, const std::filesystem::path& file) {
    const WriteTrouble trouble = WriteTroubleOf(errorCode);
    if (trouble != WriteTrouble::Other) return WriteFailureText(trouble, file);
    return fmt::format("Cannot write {}: {}.", file.string(), Reason(errorCode));
}

std::filesystem::path UnfinishedNameOf(const std::filesystem::path& file) {
    // The counter separates writes within this process and the process id separates processes, so
    // two writes of one file never share a part.
    static std::atomic<unsigned> counter = 0;
    auto name = file;
    name += fmt::format(".part-{}-{}", ::getpid(), counter++);
    return name;
}

int RemoveUnfinishedWrites(const std::filesystem::path& folder) {
    std::error_code code;
    int removed = 0;
    auto entry = std::filesystem::recursive_directory_iterator(
        folder, std::filesystem::directory_options::skip_permission_denied, code);
    for (; !code && entry != std::filesystem::recursive_directory_iterator(); entry.increment(code)) {
        if (!entry->is_regular_file(code)) continue;
        const pid_t writer = WriterOf(entry->path().filename().string());
        // This process counts as running, so what its other threads are writing stays.
        if (writer <= 0 || Runs(writer)) continue;
        std::error_code ignored;
        if (std::filesystem::remove(entry->path(), ignored)) ++removed;
    }
    return removed;
}

std::string ReadFile(const std::filesystem::path& file) {
    std::error_code code;
    if (std::filesystem::is_directory(file, code)) throw Error("Cannot read {}: it is a folder.", file.string());
    std::FILE* stream = std::fopen(file.c_str(), "rb");
    if (!stream) throw Error("Cannot read {}: {}.", file.string(), Reason(errno));
    std::string bytes;
    char buffer[65536];
    while (true) {
        const std::size_t count = std::fread(buffer, 1, sizeof buffer, stream);
        bytes.append(buffer, count);
        // A short read means the end or an error, told apart below. A file of exactly 65536 bytes
        // takes a second round that reads 0.
        if (count < sizeof buffer) break;
    }
    const bool failed = std::ferror(stream) != 0;
    // Taken before fclose, which may change errno.
    const int error = errno;
    std::fclose(stream);
    if (failed) throw Error("Cannot read {}: {}.", file.string(), Reason(error));
    return bytes;
}

void WriteFileAtomically(const std::filesystem::path& file, std::string_view bytes, FileAccess access) {
    std::error_code code;
    if (file.has_parent_path()) {
        std::filesystem::create_directories(file.parent_path(), code);
        if (code) throw WriteError(WriteTroubleOf(code.value()), WriteFailureText(code.value(), file));
    }
    const auto part = UnfinishedNameOf(file);
    // The mode is given at creation, so an owner-only file is never open to others, not even while
    // it is empty.
    const int descriptor =
        ::open(part.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, access == FileAccess::OwnerOnly ? 0600 : 0666);
    std::FILE* stream = descriptor < 0 ? nullptr : ::fdopen(descriptor, "wb");
    if (!stream) {
        const int error = errno;
        if (descriptor >= 0) ::close(descriptor);
        throw WriteError(WriteTroubleOf(error), WriteFailureText(error, file));
    }
    bool written = std::fwrite(bytes.data(), 1, bytes.size(), stream) == bytes.size();
    written = std::fflush(stream) == 0 && written;
    // fflush hands the bytes to the system and fsync has them stored. Both come before the rename,
    // or a crash could leave the target's name on content that never reached the disk.
    written = ::fsync(::fileno(stream)) == 0 && written;
    const int error = errno;
    written = std::fclose(stream) == 0 && written;
    if (!written) {
        std::filesystem::remove(part, code);
        throw WriteError(WriteTroubleOf(error), WriteFailureText(error, file));
    }
    std::filesystem::rename(part, file, code);
    if (code) {
        std::error_code ignored;
        std::filesystem::remove(part, ignored);
        throw WriteError(WriteTroubleOf(code.value()), WriteFailureText(code.value(), file));
    }
}

bool StaysInside(std::string_view relativePath) {
    if (relativePath.empty() || relativePath.front() == '/' || relativePath.front() == '\\') return false;
    if (relativePath.find('\0') != std::string_view::npos) return false;
    if (relativePath.size() >= 2 && relativePath[1] == ':') return false;  // a drive letter
    std::size_t start = 0;
    while (start <= relativePath.size()) {
        std::size_t end = relativePath.find_first_of("/\\", start);
        if (end == std::string_view::npos) end = relativePath.size();
        // Only a whole step counts: "a..b" passes, while "a/.." gives "a", then "..", and is
        // refused.
        if (relativePath.substr(start, end - start) == "..") return false;
        start = end + 1;
    }
    return true;
}

}  // namespace Engine
