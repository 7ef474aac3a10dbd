#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

/// The small web server that publishes the sample presentations on this machine, so that the application has a
/// catalogue, products and a login service without anything installed. Any static web server serves the
/// catalogue and products as well; only the login needs this one.
namespace SampleServer {

struct Options {
    std::filesystem::path published;  ///< The folder served as it stands: the catalogue and one folder a product.
    std::filesystem::path accounts;   ///< JSON: {"accounts": [{"login", "passwordHash", "name", "firstName"}]}.
    std::filesystem::path routing;    ///< The routing service's settings; empty or missing: no routing.
    int port = 0;                     ///< 0 takes a free one.
    /// Accepts every connection, reads its request and never answers, as a server that hangs does, until Stop.
    bool silent = false;
};

/// Serves GET and HEAD with ETag, Last-Modified and Content-Length, a form POST to /login and, with a town's
/// streets, walking routes under /routing/ (isochrones, directions and matrix), on loopback only.
class Server {
public:
    explicit Server(Options options);
    ~Server();
    Server(const Server&) = delete;
    Server& operator=(const Server&) = delete;

    /// Binds; throws Engine::Error when the port is taken. Returns the port.
    int Listen();
    /// Answers until Stop, on the calling thread.
    void Run();
    /// Ends Run, from any thread; before Run, it makes Run return at once.
    void Stop();

private:
    struct State;
    std::unique_ptr<State> state;
};

/// The port of the address that the application's server path table "Sample" gives the data server, so that the
/// server and the application meet at the same place in every run. Throws Engine::Error when the table lacks it.
int PortFromPathTable(const std::filesystem::path& table);

}  // namespace SampleServer
