#include "engine/core/files.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <system_error>

#include <fcntl.h>
#include <unistd.h>

#include "engine/core/error.h"

namespace Engine {

namespace {

std::string Reason(int code) {
    return std::error_code(code, std::generic_category()).message();
}

/// A name beside `file` that no other writer of this process or another one picks at the same time.
std::filesystem::path PartName(const std::filesystem::path& file) {
    static std::atomic<unsigned> counter = 0;
    auto name = file;
    name += fmt::format(".part-{}-{}", ::getpid(), counter++);
    return name;
}

}  // namespace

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
        if (count < sizeof buffer) break;
    }
    const bool failed = std::ferror(stream) != 0;
    const int error = errno;
    std::fclose(stream);
    if (failed) throw Error("Cannot read {}: {}.", file.string(), Reason(error));
    return bytes;
}

void WriteFileAtomically(const std::filesystem::path& file, std::string_view bytes, FileAccess access) {
    std::error_code code;
    if (file.has_parent_path()) {
        std::filesystem::create_directories(file.parent_path(), code);
        if (code) throw Error("Cannot write {}: cannot make its folder: {}.", file.string(), code.message());
    }
    const auto part = PartName(file);
    const int descriptor =
        ::open(part.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, access == FileAccess::OwnerOnly ? 0600 : 0666);
    std::FILE* stream = descriptor < 0 ? nullptr : ::fdopen(descriptor, "wb");
    if (!stream) {
        const int error = errno;
        if (descriptor >= 0) ::close(descriptor);
        throw Error("Cannot write {}: {}.", file.string(), Reason(error));
    }
    bool written = std::fwrite(bytes.data(), 1, bytes.size(), stream) == bytes.size();
    written = std::fflush(stream) == 0 && written;
    written = ::fsync(::fileno(stream)) == 0 && written;
    const int error = errno;
    written = std::fclose(stream) == 0 && written;
    if (!written) {
        std::filesystem::remove(part, code);
        throw Error("Cannot write {}: {}.", file.string(), Reason(error));
    }
    std::filesystem::rename(part, file, code);
    if (code) {
        std::error_code ignored;
        std::filesystem::remove(part, ignored);
        throw Error("Cannot write {}: {}.", file.string(), code.message());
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
        if (relativePath.substr(start, end - start) == "..") return false;
        start = end + 1;
    }
    return true;
}

}  // namespace Engine
