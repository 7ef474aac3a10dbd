#pragma once

#include <sys/types.h>

#include <atomic>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "support/paths.h"

/// Servers that tests start on loopback and stop again. Each listens on ports that were free when it started.
namespace Testing {

/// A loopback port that nobody listened on a moment ago.
int FreePort();

/// A loopback port that is held but never listened on, so a connection to it is refused for as long as this lives.
class RefusingPort {
public:
    RefusingPort();
    ~RefusingPort();
    RefusingPort(const RefusingPort&) = delete;
    RefusingPort& operator=(const RefusingPort&) = delete;

    int Port() const { return port; }

private:
    int holder = -1;
    int port = 0;
};

/// Blocks until something accepts connections on the loopback port, and throws if nothing does within a minute.
void WaitForPort(int port);

/// A program of our own that ends with this object.
class ServerProcess {
public:
    /// Its standard output and error go to `logFile`.
    ServerProcess(const std::vector<std::string>& arguments, const std::filesystem::path& logFile);
    ~ServerProcess();
    ServerProcess(const ServerProcess&) = delete;
    ServerProcess& operator=(const ServerProcess&) = delete;

    pid_t Id() const { return id; }
    /// Whether it has ended, for instance because its port was taken meanwhile.
    bool HasEnded();

    /// Blocks until `file` exists, which the server writes once it listens. False if the server ended first; throws
    /// if neither happens within a minute.
    bool WaitForFile(const std::filesystem::path& file);

private:
    pid_t id = 0;
    bool ended = false;
};

/// A certificate authority made for the test, and a server certificate from it for the given names (DNS names, or
/// addresses such as 127.0.0.1).
struct TestCertificates {
    explicit TestCertificates(const std::vector<std::string>& names = {"localhost"});

    TempFolder folder;
    std::filesystem::path authority;  ///< The authority's certificate, to trust.
    std::filesystem::path certificate;
    std::filesystem::path key;
};

/// nginx with the test's own configuration. In `servers`, "@PORT0@", "@PORT1@"... stand for free ports, "@ROOT@"
/// for Root(), "@CERT@" and "@KEY@" for the certificate's files.
class Nginx {
public:
    Nginx(std::string_view servers, int ports = 1, const TestCertificates* certificates = nullptr);

    int Port(int index = 0) const { return ports.at(index); }
    /// The folder that "@ROOT@" names, for the files to serve.
    std::filesystem::path Root() const { return folder / "root"; }
    std::string Url(std::string_view path, int index = 0) const;

private:
    TempFolder folder;
    std::vector<int> ports;
    std::unique_ptr<ServerProcess> process;
};

/// A mail server that keeps what it is given, one JSON file a message: the envelope ("from", "recipients"), and
/// what an independent MIME parser reads: "headers", "bodyType", "body", "attachments" (each "name", "type" and
/// base64 "bytes") and whether the session was "encrypted".
class MailCatcher {
public:
    struct Options {
        const TestCertificates* certificates = nullptr;  ///< Offers STARTTLS, and requires it, with these.
        std::string login;                               ///< "user:password" that must authenticate, if any.
    };
    explicit MailCatcher(Options options);

    int Port() const { return port; }
    /// The texts of the kept messages, oldest first.
    std::vector<std::string> Messages() const;

private:
    TempFolder folder;
    int port = 0;
    std::unique_ptr<ServerProcess> process;
};

/// A loopback server that hands each connection to `answer` on a thread of its own, for behaviour that real
/// servers will not show, such as falling silent or hanging up halfway.
class ScriptedServer {
public:
    /// `answer` gets the connected socket; it is closed when `answer` returns.
    explicit ScriptedServer(std::function<void(int socket, const std::atomic<bool>& stopping)> answer);
    ~ScriptedServer();
    ScriptedServer(const ScriptedServer&) = delete;
    ScriptedServer& operator=(const ScriptedServer&) = delete;

    int Port() const { return port; }
    std::string Url(std::string_view path) const;

    /// Reads up to the end of the request's headers.
    static std::string ReadHeaders(int socket);
    static void Send(int socket, std::string_view bytes);

private:
    int listener = -1;
    int port = 0;
    std::atomic<bool> stopping = false;
    std::thread acceptor;
    std::vector<std::thread> connections;
};

}  // namespace Testing
