#pragma once

#include <sys/types.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {

/// Which of a child's standard streams are connected to us. An unconnected input is empty, an unconnected output is
/// our own.
struct ChildPipes {
    bool input = false;
    bool output = false;
};

/// Another program, started without a shell. Destroying this object closes the pipes and lets the program run on.
class ChildProcess {
public:
    /// `arguments[0]` is the program, looked for in PATH unless it holds a slash. Throws std::system_error when it
    /// cannot be started.
    explicit ChildProcess(const std::vector<std::string>& arguments, ChildPipes pipes = {});
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    /// Blocks until the child has taken the bytes. Throws std::system_error when it no longer reads.
    void Write(std::string_view bytes);
    void CloseInput();

    /// Blocks for the next line, which comes without its line feed. Nothing once the output has ended.
    std::optional<std::string> ReadLine();
    /// Blocks until the output ends.
    std::string ReadToEnd();

    /// The exit status, or 128 plus the signal that ended it. Nothing while it runs. Never blocks.
    std::optional<int> ExitStatus();
    /// Closes the input and blocks until the child has ended.
    int Wait();

    /// Asks the child to end.
    void Terminate();
    /// Ends the child at once, with no chance to tidy up.
    void Kill();

private:
    bool ReadMore();
    void Reap(int options);

    pid_t id = 0;
    int input = -1;
    int output = -1;
    std::string unread;
    std::optional<int> status;
};

}  // namespace Engine
