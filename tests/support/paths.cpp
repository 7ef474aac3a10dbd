/*
 * Gives tests their fixed folders, throwaway folders, storage that refuses writes, a writer killed
 * halfway and the output of shell commands. RefusingFolder builds on TempFolder: it mounts a tmpfs
 * over the temporary folder or takes away its write permission, and undoes that before the folder
 * is deleted. KillWhileWriting forks the test process and steers the child with signals while it
 * polls the folder.
 */
#include "support/paths.h"

#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <signal.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <stdexcept>
#include <thread>

namespace Testing {

std::filesystem::path SourceDir() {
    return SOURCE_DIR;
}

std::filesystem::path BuildDir() {
    return BUILD_DIR;
}

TempFolder::TempFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "morvane-test-XXXXXX").string();
    // mkdtemp replaces the X's in place, so pattern holds the real name afterwards.
    if (!mkdtemp(pattern.data())) throw std::runtime_error("Cannot make a temporary folder");
    path = pattern;
}

TempFolder::~TempFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
}

std::filesystem::path TempFolder::Write(const std::filesystem::path& name, std::string_view bytes) const {
    const auto file = path / name;
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << bytes;
    return file;
}

std::string TempFolder::Read(const std::filesystem::path& name) const {
    // A file that cannot be opened reads as an empty string.
    std::ifstream file(path / name, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), {}};
}

RefusingFolder::RefusingFolder(Kind kind, const std::function<void(const std::filesystem::path&)>& prepare) {
    const std::string& where = folder.Path().string();
    // A few kilobytes: room for the files a test prepares, and soon full.
    mounted = ::mount("tmpfs", where.c_str(), "tmpfs", 0, "size=64k,mode=0755") == 0;
    // Runs after the mount, which would hide anything put into the folder before it.
    if (prepare) prepare(folder.Path());
    if (mounted) {
        if (kind == Kind::Full) {
            std::ofstream filler(folder.Path() / ".filler", std::ios::binary);
            // 64k holds at most sixteen of these blocks. The filler is left in place, so the
            // folder stays full.
            const std::string block(4096, 'x');
            while (filler.write(block.data(), block.size())) {
            }
            available = true;
        } else {
            available = ::mount("tmpfs", where.c_str(), "tmpfs", MS_REMOUNT | MS_RDONLY, "size=64k") == 0;
        }
    } else if (kind == Kind::ReadOnly && ::geteuid() != 0) {
        available = ::chmod(where.c_str(), 0555) == 0;
    }
}

// This body runs before the folder member is destroyed, so TempFolder can delete the directory
// again.
RefusingFolder::~RefusingFolder() {
    if (mounted) {
        ::umount2(folder.Path().c_str(), MNT_DETACH);
    } else {
        ::chmod(folder.Path().c_str(), 0755);
    }
}

std::filesystem::path KillWhileWriting(const std::function<void()>& write, const std::filesystem::path& folder) {
    const pid_t child = ::fork();
    if (child < 0) throw std::runtime_error("Cannot start a writer");
    if (child == 0) {
        // The child must not return into the test runner it was forked from. _exit also skips the
        // exit handlers and buffered output copied from the parent.
        try {
            while (true) write();
        } catch (...) {
        }
        ::_exit(1);
    }
    const std::string mark = ".part-" + std::to_string(child) + "-";
    const auto unfinished = [&]() -> std::filesystem::path {
        std::error_code ignored;
        for (const auto& entry : std::filesystem::directory_iterator(folder, ignored)) {
            if (entry.path().filename().string().find(mark) != std::string::npos) return entry.path();
        }
        return {};
    };
    // The writer is frozen before it is looked at, so that what is seen is what it leaves when killed.
    std::filesystem::path caught;
    for (int attempt = 0; attempt < 100000 && caught.empty(); ++attempt) {
        ::kill(child, SIGSTOP);
        siginfo_t stopped{};
        ::waitid(P_PID, static_cast<id_t>(child), &stopped, WSTOPPED);
        caught = unfinished();
        if (caught.empty()) {
            ::kill(child, SIGCONT);
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
    }
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    if (caught.empty()) throw std::runtime_error("The writer was never caught in the middle of a write");
    return caught;
}

CommandResult RunCommand(const std::string& commandLine) {
    // The braces make the redirection cover the whole line, and the newline ends the last command
    // even if a comment closes it.
    FILE* pipe = popen(("{ " + commandLine + "\n} 2>&1").c_str(), "r");
    if (!pipe) throw std::runtime_error("Cannot run " + commandLine);
    CommandResult result;
    std::array<char, 4096> buffer;
    while (const size_t count = fread(buffer.data(), 1, buffer.size(), pipe)) result.output.append(buffer.data(), count);
    const int status = pclose(pipe);
    // -1 means that the shell itself did not exit normally.
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

}  // namespace Testing
