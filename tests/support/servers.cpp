/*
 * Starts servers on loopback for tests and stops them when their objects end. Nginx and
 * MailCatcher follow one path: take a number from FreePort, write it into the configuration or
 * arguments, spawn a ServerProcess and wait for the file that tells it is ready. The port can be
 * lost in between, so they make up to five attempts, each with a new port. ScriptedServer runs
 * inside the test process instead, with one thread that accepts and one for each connection, all
 * sharing a stop flag.
 */
#include "support/servers.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <memory>
#include <stdexcept>

extern char** environ;

namespace Testing {
namespace {

namespace fs = std::filesystem;

// Port 0 asks the kernel to choose a free port at bind; getsockname then tells which one it was.
sockaddr_in Loopback(int port) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return address;
}

// The search goes on behind the inserted text, so a replacement that contains `from` is not
// replaced again. `from` must not be empty, or the loop would find a match at every step.
std::string ReplaceAll(std::string text, std::string_view from, std::string_view to) {
    for (std::size_t at = text.find(from); at != text.npos; at = text.find(from, at + to.size())) {
        text.replace(at, from.size(), to);
    }
    return text;
}

void Run(const std::string& commandLine) {
    const CommandResult result = RunCommand(commandLine);
    if (result.status != 0) throw std::runtime_error(commandLine + " failed: " + result.output);
}

}  // namespace

int FreePort() {
    const int probe = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address = Loopback(0);
    socklen_t length = sizeof address;
    if (bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        getsockname(probe, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        close(probe);
        throw std::runtime_error("No free loopback port");
    }
    // Closing gives the port back, so another process may take it before the caller binds it.
    // Callers have to be ready to try again.
    close(probe);
    return ntohs(address.sin_port);
}

// Binding without listen is the whole trick: the port is taken, yet the kernel turns connections
// away. The socket must stay open for that, so it is closed in the destructor.
RefusingPort::RefusingPort() {
    holder = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address = Loopback(0);
    socklen_t length = sizeof address;
    if (bind(holder, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        getsockname(holder, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        throw std::runtime_error("No free loopback port");
    }
    port = ntohs(address.sin_port);
}

RefusingPort::~RefusingPort() {
    close(holder);
}

void WaitForPort(int port) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    while (std::chrono::steady_clock::now() < deadline) {
        // A new socket for each try, as one whose connect has failed cannot be relied on for
        // another.
        const int probe = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        const sockaddr_in address = Loopback(port);
        const bool connected = connect(probe, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
        close(probe);
        if (connected) return;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    throw std::runtime_error("Nothing listens on port " + std::to_string(port));
}

ServerProcess::ServerProcess(const std::vector<std::string>& arguments, const fs::path& logFile) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The order matters: descriptor 1 is opened on the log first and then copied to 2, so both
    // streams share one file position and do not overwrite each other.
    posix_spawn_file_actions_addopen(&actions, 1, logFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    std::vector<char*> argv;
    // The pointers refer to the strings in `arguments`, which outlive the spawn call. The list has
    // to end with a null pointer.
    for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    // posix_spawnp returns the error number itself. The program is looked up in PATH unless its
    // name holds a slash, and it inherits this process's environment.
    const int failure = posix_spawnp(&id, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (failure != 0) throw std::runtime_error("Cannot start " + arguments[0]);
}

bool ServerProcess::HasEnded() {
    int status = 0;
    // A successful waitpid reaps the child, after which its id may be given to another process.
    // The flag keeps later calls from waiting for that id, and the destructor from signalling it.
    if (!ended && waitpid(id, &status, WNOHANG) == id) ended = true;
    return ended;
}

bool ServerProcess::WaitForFile(const fs::path& file) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    while (std::chrono::steady_clock::now() < deadline) {
        // The file is looked for first, so a server that wrote it and then ended still counts as
        // having been ready.
        if (fs::exists(file)) return true;
        if (HasEnded()) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    throw std::runtime_error("The server never wrote " + file.string());
}

ServerProcess::~ServerProcess() {
    if (HasEnded()) return;
    kill(id, SIGTERM);
    int status = 0;
    // Gives the server about five seconds (500 times 10 ms) to end by itself before SIGKILL.
    // Either way it is reaped, so no zombie stays behind.
    for (int attempt = 0; attempt < 500; ++attempt) {
        if (waitpid(id, &status, WNOHANG) == id) return;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    kill(id, SIGKILL);
    waitpid(id, &status, 0);
}

TestCertificates::TestCertificates(const std::vector<std::string>& names)
    : authority(folder / "authority.pem"), certificate(folder / "server.pem"), key(folder / "server.key") {
    std::string alternatives;
    for (const std::string& name : names) {
        const bool isAddress = name.find_first_not_of("0123456789.") == name.npos;
        alternatives += (alternatives.empty() ? "" : ",") + std::string(isAddress ? "IP:" : "DNS:") + name;
    }
    const fs::path& dir = folder.Path();
    folder.Write("names.ext", "subjectAltName=" + alternatives + "\nbasicConstraints=CA:FALSE\n");
    // Three steps joined by &&, so the first failure ends the chain and Run throws with its
    // output: a self-signed authority, a key and request for the server, and the certificate
    // signed from both. The extension file is passed in the last step because that is where the
    // alternative names enter the certificate. `names` must not be empty, as its first entry
    // becomes the subject.
    Run("cd '" + dir.string() +
        "' && openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -days 2 -subj '/CN=Morvane "
        "Test Authority' "
        "-keyout authority.key -out authority.pem"
        " && openssl req -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -subj '/CN=" +
        names.front() +
        "' -keyout server.key -out server.csr"
        " && openssl x509 -req -in server.csr -CA authority.pem -CAkey authority.key -CAcreateserial -days 2"
        " -extfile names.ext -out server.pem");
}

// In the class, `folder` is declared before `process`, so nginx is stopped before its files are
// removed.
Nginx::Nginx(std::string_view servers, int count, const TestCertificates* certificates) {
    const fs::path dir = folder.Path();
    fs::create_directories(Root());
    // A port can be taken by another test between FreePort and nginx's bind: then nginx ends, and we try again.
    for (int attempt = 0; attempt < 5; ++attempt) {
        ports.clear();
        std::string configured(servers);
        for (int index = 0; index < count; ++index) {
            ports.push_back(FreePort());
            // The closing @ is part of the search text, so replacing "@PORT1@" leaves "@PORT10@"
            // alone.
            configured = ReplaceAll(configured, "@PORT" + std::to_string(index) + "@", std::to_string(ports.back()));
        }
        configured = ReplaceAll(configured, "@ROOT@", Root().string());
        if (certificates) {
            configured = ReplaceAll(configured, "@CERT@", certificates->certificate.string());
            configured = ReplaceAll(configured, "@KEY@", certificates->key.string());
        }
        // A pid file left by an earlier attempt would make WaitForFile report success at once.
        fs::remove(dir / "nginx.pid");
        // With daemon and master process off, nginx stays the very process that was spawned, so
        // its id is the one to watch and to signal.
        folder.Write("nginx.conf", "daemon off;\nmaster_process off;\nworker_processes 1;\npid " +
                                       (dir / "nginx.pid").string() + ";\nerror_log " + (dir / "error.log").string() +
                                       " warn;\nevents { worker_connections 64; }\nhttp {\n  access_log off;\n"
                                       "  client_body_temp_path " +
                                       (dir / "body").string() + ";\n  proxy_temp_path " + (dir / "proxy").string() +
                                       ";\n  default_type application/octet-stream;\n" + configured + "\n}\n");
        process = std::make_unique<ServerProcess>(
            std::vector<std::string>{fs::exists("/usr/sbin/nginx") ? "/usr/sbin/nginx" : "nginx", "-p", dir.string(),
                                     "-c", (dir / "nginx.conf").string()},
            dir / "output.log");
        // nginx writes its pid file only once it holds all of its ports.
        if (process->WaitForFile(dir / "nginx.pid")) {
            for (const int port : ports) WaitForPort(port);
            return;
        }
    }
    throw std::runtime_error("nginx did not start: " + folder.Read("error.log"));
}

std::string Nginx::Url(std::string_view path, int index) const {
    return "http://127.0.0.1:" + std::to_string(Port(index)) + std::string(path);
}

MailCatcher::MailCatcher(Options options) {
    fs::create_directories(folder / "kept");
    for (int attempt = 0; attempt < 5; ++attempt) {
        port = FreePort();
        // The name differs for each attempt, so a file from an earlier one cannot be taken for
        // this one's.
        const fs::path ready = folder / ("ready" + std::to_string(attempt));
        std::vector<std::string> arguments{"/usr/bin/python3", (SourceDir() / "tests/support/mail_catcher.py").string(),
                                           "--port",           std::to_string(port),
                                           "--folder",         (folder / "kept").string(),
                                           "--ready",          ready.string()};
        if (options.certificates) {
            arguments.insert(arguments.end(), {"--certificate", options.certificates->certificate.string(), "--key",
                                               options.certificates->key.string()});
        }
        if (!options.login.empty()) arguments.insert(arguments.end(), {"--login", options.login});
        process = std::make_unique<ServerProcess>(arguments, folder / "output.log");
        if (process->WaitForFile(ready)) return;
    }
    throw std::runtime_error("The mail server did not start: " + folder.Read("output.log"));
}

std::vector<std::string> MailCatcher::Messages() const {
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(folder / "kept")) {
        if (entry.path().extension() == ".json") files.push_back(entry.path());
    }
    // A directory is listed in no particular order. Sorting by path gives the order of arrival as
    // long as the catcher's file names sort that way.
    std::ranges::sort(files);
    std::vector<std::string> texts;
    for (const fs::path& file : files) texts.push_back(folder.Read(fs::relative(file, folder.Path())));
    return texts;
}

ScriptedServer::ScriptedServer(std::function<void(int, const std::atomic<bool>&)> answer) {
    listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const int yes = 1;
    setsockopt(listener, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    sockaddr_in address = Loopback(0);
    socklen_t length = sizeof address;
    if (bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || listen(listener, 16) != 0 ||
        getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        throw std::runtime_error("Cannot listen on loopback");
    }
    port = ntohs(address.sin_port);
    // `connections` is touched by this thread alone until the destructor has joined it, so it
    // needs no lock. Each connection thread takes its own copy of `answer`.
    acceptor = std::thread([this, answer = std::move(answer)] {
        while (!stopping) {
            pollfd waiting{listener, POLLIN, 0};
            // The timeout of 50 ms lets the loop notice `stopping` even when nobody connects.
            if (poll(&waiting, 1, 50) <= 0) continue;
            const int connection = accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
            if (connection < 0) continue;
            connections.emplace_back([this, connection, answer] {
                answer(connection, stopping);
                close(connection);
            });
        }
    });
}

ScriptedServer::~ScriptedServer() {
    stopping = true;
    // The acceptor is joined first, so that no connection is added while the others are joined. An
    // `answer` that waits for long must watch `stopping`, or this destructor blocks until it
    // returns.
    acceptor.join();
    for (std::thread& connection : connections) connection.join();
    close(listener);
}

std::string ScriptedServer::Url(std::string_view path) const {
    return "http://127.0.0.1:" + std::to_string(port) + std::string(path);
}

// The result can run past the blank line into the body, since recv takes what has arrived. If the
// peer closes or an error occurs first, it is whatever came until then.
std::string ScriptedServer::ReadHeaders(int socket) {
    std::string received;
    char buffer[4096];
    while (received.find("\r\n\r\n") == received.npos) {
        const ssize_t count = recv(socket, buffer, sizeof buffer, 0);
        if (count <= 0) break;
        received.append(buffer, static_cast<std::size_t>(count));
    }
    return received;
}

void ScriptedServer::Send(int socket, std::string_view bytes) {
    while (!bytes.empty()) {
        // send may take just a part, hence the loop. MSG_NOSIGNAL turns a closed peer into an
        // error return instead of a SIGPIPE that would end the test process.
        const ssize_t count = send(socket, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (count <= 0) return;
        bytes.remove_prefix(static_cast<std::size_t>(count));
    }
}

}  // namespace Testing
