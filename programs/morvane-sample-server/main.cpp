#include <CLI/CLI.hpp>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/signalfd.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <csignal>
#include <fstream>
#include <iostream>
#include <thread>

#include "engine/core/error.h"
#include "sample_server/sample_server.h"

extern char** environ;

namespace {

/// Runs a command to its end and gives its exit status; "{server}" in its words stands for the server's address.
int RunWhileServing(std::vector<std::string> command, int port) {
    const std::string address = "http://127.0.0.1:" + std::to_string(port) + "/";
    std::vector<char*> words;
    for (std::string& word : command) {
        for (std::size_t at = word.find("{server}"); at != std::string::npos; at = word.find("{server}", at)) {
            word.replace(at, 8, address);
            at += address.size();
        }
        words.push_back(word.data());
    }
    words.push_back(nullptr);
    pid_t child = 0;
    if (posix_spawnp(&child, words[0], nullptr, nullptr, words.data(), environ) != 0) {
        std::cerr << "Cannot start " << command.front() << "\n";
        return 127;
    }
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

/// Stops the server at SIGTERM or SIGINT and, when asked, once its standard input ends: a starter that holds the
/// other end takes the server with it however it ends, a crash included, since the system closes what a dead
/// process held. It watches on a thread of its own, so nothing runs in a signal handler; make it before any other
/// thread, which then leaves those signals to it.
class Stopper {
public:
    Stopper(SampleServer::Server& server, bool whenInputEnds) {
        sigset_t ending;
        sigemptyset(&ending);
        sigaddset(&ending, SIGTERM);
        sigaddset(&ending, SIGINT);
        pthread_sigmask(SIG_BLOCK, &ending, nullptr);
        signals = signalfd(-1, &ending, SFD_CLOEXEC);
        if (signals < 0 || pipe2(wake.data(), O_CLOEXEC) != 0)
            throw Engine::Error("The sample server cannot watch for its end.");
        watcher = std::thread([this, &server, whenInputEnds] {
            if (Watch(whenInputEnds)) server.Stop();
        });
    }
    ~Stopper() {
        const char wakeUp = 0;
        while (write(wake[1], &wakeUp, 1) < 0 && errno == EINTR) {
        }
        watcher.join();
        for (const int descriptor : {signals, wake[0], wake[1]}) close(descriptor);
    }
    Stopper(const Stopper&) = delete;
    Stopper& operator=(const Stopper&) = delete;

private:
    /// Blocks until the server should stop (true) or this object goes (false).
    bool Watch(bool whenInputEnds) {
        std::array<pollfd, 3> watched{pollfd{wake[0], POLLIN, 0}, pollfd{signals, POLLIN, 0},
                                      pollfd{whenInputEnds ? STDIN_FILENO : -1, POLLIN, 0}};
        std::array<char, 256> ignored{};
        while (true) {
            if (poll(watched.data(), watched.size(), -1) < 0) {
                if (errno == EINTR) continue;
                return true;
            }
            if (watched[0].revents != 0) return false;
            if (watched[1].revents != 0) return true;
            // Whatever the starter writes is ignored; the end of it, or a broken input, stops the server.
            if (watched[2].revents != 0 && read(STDIN_FILENO, ignored.data(), ignored.size()) <= 0) return true;
        }
    }

    int signals = -1;
    std::array<int, 2> wake{-1, -1};
    std::thread watcher;
};
}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"Publishes the sample presentations and the sample login on this machine."};
    // By default the content installed beside the program, as scripts/run starts it.
    std::error_code ignored;
    std::filesystem::path content =
        std::filesystem::read_symlink("/proc/self/exe", ignored).parent_path().parent_path() / "share" / "morvane";
    int port = 0;
    std::filesystem::path readyFile;
    app.add_option("--content", content, "The content folder that holds samples/ and app/");
    std::filesystem::path published, accounts, routing;
    app.add_option("--published", published, "The folder to publish, in place of the content's samples/")
        ->check(CLI::ExistingDirectory);
    app.add_option("--accounts", accounts, "The accounts file, in place of the content's sample accounts")
        ->check(CLI::ExistingFile);
    app.add_option("--routing", routing, "The routing service's settings, in place of the content's sample ones");
    bool anyPort = false;
    app.add_option("--port", port, "The port; by default the one of the application's server path table");
    app.add_flag("--any-port", anyPort, "Take a free port, as tests do; the ready file tells which")
        ->excludes("--port");
    app.add_option("--ready-file", readyFile, "Written with the port once the server listens");
    bool silent = false;
    app.add_flag("--silent", silent,
                 "Accept connections and never answer, as a server that hangs, to try how the application waits");
    bool whileInputOpen = false;
    app.add_flag("--while-input-open", whileInputOpen,
                 "Stop when standard input ends: the program that started the server and holds the other end then "
                 "takes it along when it ends, even by a crash");
    std::vector<std::string> command;
    app.add_option("command", command,
                   "After --, a command to run while serving, such as a preparation step; {server} in its words "
                   "stands for the server's address. The server stops when it ends, with its exit status");
    CLI11_PARSE(app, argc, argv);

    try {
        if (port == 0 && !anyPort) port = SampleServer::PortFromPathTable(content / "app/data/paths/Sample.json");
        if (published.empty()) published = content / "samples";
        if (accounts.empty()) accounts = content / "sample-server/accounts.json";
        if (routing.empty()) routing = content / "sample-server/routing.json";
        SampleServer::Server server({published, accounts, routing, port, silent});
        const int listening = server.Listen();
        if (!command.empty()) {
            std::thread serving([&server] { server.Run(); });
            const int status = RunWhileServing(command, listening);
            server.Stop();
            serving.join();
            return status;
        }
        const Stopper stopper(server, whileInputOpen);
        std::cout << "Serving the samples at http://127.0.0.1:" << listening << "/" << std::endl;
        if (!readyFile.empty()) std::ofstream(readyFile) << listening << "\n";
        server.Run();
    } catch (const Engine::Error& failure) {
        std::cerr << failure.what() << "\n";
        return 1;
    }
    return 0;
}
