/*
 * Starts a program and talks to it over socket pairs. The constructor plans the child's
 * descriptors, spawns it and keeps our ends; the read methods share one buffer for output received
 * but not yet handed out. The exit status is collected once and cached, and the signalling methods
 * and the destructor consult it first. A caller that pipes the output should read it to its end
 * before Wait, which does not drain it.
 */
#include "engine/io/child_process.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <csignal>
#include <stdexcept>
#include <system_error>
#include <thread>
#include <utility>

namespace Engine {
namespace {

void Close(int& descriptor) {
    if (descriptor >= 0) close(std::exchange(descriptor, -1));
}

template <typename Call>
auto Uninterrupted(Call call) {
    auto result = call();
    while (result < 0 && errno == EINTR) result = call();
    return result;
}

/// A socket pair serves as a pipe that can be written without the risk of SIGPIPE.
struct Channel {
    Channel() = default;
    Channel(const Channel&) = delete;
    Channel& operator=(const Channel&) = delete;
    ~Channel() {
        for (int& end : ends) Close(end);
    }

    void Connect(int childStream, posix_spawn_file_actions_t& actions) {
        if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends.data()) != 0) {
            throw std::system_error(errno, std::generic_category(), "Cannot open a pipe");
        }
        // The duplicate does not inherit close-on-exec, so it survives into the program while both
        // original ends vanish there.
        posix_spawn_file_actions_adddup2(&actions, ends[1], childStream);
    }

    // Leaves -1 behind, so the destructor closes just the child's end. Our copy of that end has to
    // go, or reading would never see the output end.
    int ReleaseOurEnd() { return std::exchange(ends[0], -1); }

    std::array<int, 2> ends{-1, -1};
};

struct SpawnActions {
    SpawnActions() { posix_spawn_file_actions_init(&list); }
    ~SpawnActions() { posix_spawn_file_actions_destroy(&list); }
    SpawnActions(const SpawnActions&) = delete;
    SpawnActions& operator=(const SpawnActions&) = delete;

    posix_spawn_file_actions_t list{};
};

}  // namespace

ChildProcess::ChildProcess(const std::vector<std::string>& arguments, ChildPipes pipes) {
    if (arguments.empty()) throw std::invalid_argument("A child process needs the name of a program");
    SpawnActions actions;
    Channel toChild;
    Channel fromChild;
    // The actions run in the child in the order added: /dev/null comes first, so a connected input
    // replaces it, and closing from 3 upwards comes last, because the socket ends must still be
    // open when they are duplicated.
    posix_spawn_file_actions_addopen(&actions.list, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    if (pipes.input) toChild.Connect(STDIN_FILENO, actions.list);
    if (pipes.output) fromChild.Connect(STDOUT_FILENO, actions.list);
    posix_spawn_file_actions_addclosefrom_np(&actions.list, STDERR_FILENO + 1);

    std::vector<char*> pointers;
    for (const std::string& argument : arguments) pointers.push_back(const_cast<char*>(argument.c_str()));
    pointers.push_back(nullptr);
    // posix_spawnp returns the error number itself, so errno is not consulted.
    if (const int error = posix_spawnp(&id, pointers[0], &actions.list, nullptr, pointers.data(), environ)) {
        throw std::system_error(error, std::generic_category(), "Cannot start " + arguments[0]);
    }
    input = toChild.ReleaseOurEnd();
    output = fromChild.ReleaseOurEnd();
}

ChildProcess::~ChildProcess() {
    Close(input);
    Close(output);
    // Someone has to collect the status, or the child would linger in the process table.
    if (!ExitStatus()) std::thread([child = id] { waitpid(child, nullptr, 0); }).detach();
}

void ChildProcess::Write(std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t sent = Uninterrupted([&] { return send(input, bytes.data(), bytes.size(), MSG_NOSIGNAL); });
        if (sent < 0) throw std::system_error(errno, std::generic_category(), "Cannot write to the child process");
        // send may take only part of the bytes; the rest goes in the next round.
        bytes.remove_prefix(sent);
    }
}

void ChildProcess::CloseInput() {
    Close(input);
}

// False means the end of the output or a failed read; both end the loops of the callers.
bool ChildProcess::ReadMore() {
    std::array<char, 4096> buffer{};
    const ssize_t count = Uninterrupted([&] { return read(output, buffer.data(), buffer.size()); });
    if (count > 0) unread.append(buffer.data(), count);
    return count > 0;
}

std::optional<std::string> ChildProcess::ReadLine() {
    while (unread.find('\n') == unread.npos && ReadMore()) continue;
    if (unread.empty()) return std::nullopt;
    // With "ab\ncd" buffered this gives "ab" and leaves "cd". Once the output has ended, find
    // gives npos, so "cd" comes whole, and erase clamps the one character too many.
    std::string line = unread.substr(0, unread.find('\n'));
    unread.erase(0, line.size() + 1);
    return line;
}

std::string ChildProcess::ReadToEnd() {
    while (ReadMore()) continue;
    return std::exchange(unread, {});
}

void ChildProcess::Reap(int options) {
    int raw = 0;
    // waitpid gives 0 under WNOHANG while the child runs. A status already known must stop here,
    // since the id is free for reuse once collected.
    if (status || Uninterrupted([&] { return waitpid(id, &raw, options); }) == 0) return;
    // A child ended by SIGKILL, 9, gives 137; one that exits with 3 gives 3.
    status = WIFSIGNALED(raw) ? 128 + WTERMSIG(raw) : WEXITSTATUS(raw);
}

std::optional<int> ChildProcess::ExitStatus() {
    Reap(WNOHANG);
    return status;
}

int ChildProcess::Wait() {
    // A child that reads until its input ends would otherwise never finish.
    CloseInput();
    Reap(0);
    return *status;
}

void ChildProcess::Terminate() {
    // An uncollected child keeps its id, even after it has ended, so checking first keeps the
    // signal from reaching an unrelated process.
    if (!ExitStatus()) kill(id, SIGTERM);
}

void ChildProcess::Kill() {
    if (!ExitStatus()) kill(id, SIGKILL);
}

}  // namespace Engine
