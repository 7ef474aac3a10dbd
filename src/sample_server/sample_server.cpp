/*
 * Serves a published folder, a login check and, when its settings file exists, the routing service
 * over HTTP on this machine. The constructor registers the handlers, Listen binds the port, and
 * Run then serves and blocks until Stop is called from another thread. The handlers keep their own
 * copies of the paths and a share of the routing service; the silent mode's handler points into
 * the server's state and waits there for Stop.
 */
#include "sample_server/sample_server.h"

#include <httplib.h>

#include <fmt/format.h>

#include <atomic>
#include <condition_variable>
#include <fstream>
#include <mutex>
#include <thread>
#include <nlohmann/json.hpp>

#include "engine/core/error.h"
#include "engine/core/files.h"
#include "engine/core/json.h"
#include "engine/core/log.h"
#include "engine/text/date_time.h"
#include "foundation/security/cryptography_tools.h"
#include "sample_server/routing_service.h"

namespace SampleServer {
namespace {

namespace fs = std::filesystem;

/// The path of a request below the published folder, or nothing when it would lead out of it.
std::optional<fs::path> Published(const fs::path& root, const std::string& path) {
    // Leading slashes go first, because joining an absolute path to root would replace root.
    // "/maps/a.png" becomes maps/a.png below it, while "/" leaves nothing and is refused. A
    // backslash separates folders on Windows, so a path holding one is refused too.
    std::string relative = path;
    while (!relative.empty() && relative.front() == '/') relative.erase(0, 1);
    if (relative.empty() || !Engine::StaysInside(relative) || relative.find('\\') != std::string::npos) {
        return std::nullopt;
    }
    return root / relative;
}

Engine::DateTime ModifiedAt(const fs::path& file) {
    const auto written = fs::last_write_time(file);
    // The file clock may count from another epoch than the system clock, so the time is converted
    // before it is cut to whole seconds, the finest step an HTTP date can show.
    const auto system = fs::file_time_type::clock::to_sys(written);
    return Engine::DateTime(std::chrono::time_point_cast<std::chrono::seconds>(system));
}

}  // namespace

struct Server::State {
    Options options;
    httplib::Server http;
    // Null when there are no routing settings; the routing paths are then not registered.
    std::shared_ptr<const RoutingService> routing;
    // 0 until Listen has bound a port.
    int port = 0;
    std::atomic<bool> running = false;   // Run has begun and not yet returned
    std::atomic<bool> stopping = false;  // Stop was called
    std::mutex quiet;                    // What a silent server's requests wait on until Stop.
    std::condition_variable stopped;
};

Server::Server(Options options) : state(std::make_unique<State>()) {
    // The options are moved from here, so the paths below are read from the state.
    state->options = std::move(options);
    const fs::path root = state->options.published;
    const fs::path accounts = state->options.accounts;

    if (state->options.silent) {
        // Runs before any route is looked up, and each request holds its worker thread until Stop.
        // The condition is tested before sleeping and after every wake, so a request arriving
        // after Stop does not wait. Handled then keeps the routes from seeing it.
        state->http.set_pre_routing_handler([shared = state.get()](const httplib::Request&, httplib::Response&) {
            std::unique_lock lock(shared->quiet);
            shared->stopped.wait(lock, [shared] { return shared->stopping.load(); });
            return httplib::Server::HandlerResponse::Handled;
        });
    }

    std::error_code missing;
    // The error code keeps a missing file from throwing, so the server runs without routing. A
    // file that exists but is malformed still throws out of this constructor.
    if (!state->options.routing.empty() && fs::is_regular_file(state->options.routing, missing)) {
        state->routing = std::make_shared<RoutingService>(state->options.routing);
    }
    if (const auto routing = state->routing) {
        // Registered before the files, whose pattern takes every path. The key is compared, never written anywhere.
        auto reply = [](httplib::Response& response, const RoutingService::Answer& answer) {
            response.status = answer.status;
            response.set_content(answer.body, "application/json");
        };
        state->http.Post(
            "/routing/isochrones", [routing, reply](const httplib::Request& request, httplib::Response& response) {
                reply(response, routing->Isochrones(request.get_header_value("Authorization"), request.body));
            });
        state->http.Post("/routing/matrix",
                         [routing, reply](const httplib::Request& request, httplib::Response& response) {
                             reply(response, routing->Matrix(request.get_header_value("Authorization"), request.body));
                         });
        // Here the key comes in the query, not in a header. A parameter left out reads as an empty
        // string, so a missing start or end gets the service's 400.
        state->http.Get(
            "/routing/directions", [routing, reply](const httplib::Request& request, httplib::Response& response) {
                reply(response, routing->Directions(request.get_param_value("api_key"),
                                                    request.get_param_value("start"), request.get_param_value("end")));
            });
    }

    state->http.Get(R"(/.*)", [root](const httplib::Request& request, httplib::Response& response) {
        const auto file = Published(root, request.path);
        std::error_code missing;
        if (!file || !fs::is_regular_file(*file, missing)) {
            response.status = 404;
            response.set_content("Not found", "text/plain");
            return;
        }
        const auto size = static_cast<std::size_t>(fs::file_size(*file));
        const Engine::DateTime modified = ModifiedAt(*file);
        // The tag changes with the file's time or length. A time count of 4096 and 255 bytes give
        // "1000-ff", and the quotes are part of the header's syntax.
        response.set_header("ETag", fmt::format("\"{:x}-{:x}\"", (modified - Engine::DateTime()).count(), size));
        response.set_header("Last-Modified", modified.FormatHttp());
        // The comparison is case-sensitive: ".PNG" goes out as application/octet-stream.
        const std::string type = file->extension() == ".xml"    ? "application/xml"
                                 : file->extension() == ".png"  ? "image/png"
                                 : file->extension() == ".json" ? "application/json"
                                                                : "application/octet-stream";
        // The provider runs after this handler has returned and must be copyable, which a file
        // stream is not, so the stream is shared.
        auto stream = std::make_shared<std::ifstream>(*file, std::ios::binary);
        response.set_content_provider(size, type,
                                      [stream](std::size_t offset, std::size_t length, httplib::DataSink& sink) {
                                          // Sends at most 65536 bytes a call, and the HTTP server
                                          // calls again with the next offset until size is
                                          // reached: 150000 bytes go as 65536, 65536 and 18928. A
                                          // read that yields nothing returns false, which ends the
                                          // transfer.
                                          std::vector<char> buffer(std::min<std::size_t>(length, 1 << 16));
                                          stream->seekg(static_cast<std::streamoff>(offset));
                                          stream->read(buffer.data(), static_cast<std::streamsize>(buffer.size()));
                                          const auto got = static_cast<std::size_t>(stream->gcount());
                                          return got > 0 && sink.write(buffer.data(), got);
                                      });
    });

    state->http.Post("/login", [accounts](const httplib::Request& request, httplib::Response& response) {
        Engine::Json answer = {{"error", "Unknown login or password."}};
        try {
            // Read at every login, so an edited accounts file counts without a restart.
            const Engine::Json known = Engine::ParseJson(Engine::ReadFile(accounts), accounts.string());
            const std::string login = request.get_param_value("login");
            const std::string digest = VornTools::CrytographyTools::GetHashString(VornTools::HashAlgorithm::SHA256,
                                                                                  request.get_param_value("pwd"));
            // A file without "accounts" throws here and ends in the 500 below. The loop runs to
            // the end, so of several matching accounts the last one is answered. No match keeps
            // the error text, sent with the usual status 200.
            for (const auto& account : known.at("accounts")) {
                if (account.value("login", "") == login && account.value("passwordHash", "") == digest) {
                    answer = {{"name", account.value("name", "")}, {"firstName", account.value("firstName", "")}};
                }
            }
        } catch (const std::exception& failure) {
            Engine::Log::Error("The accounts could not be read: {}", failure.what());
            response.status = 500;
            response.set_content(R"({"error": "The service is not set up."})", "application/json");
            return;
        }
        response.set_content(Engine::FormatJson(answer), "application/json");
    });
}

// Run still writes to the state after serving ends, and Stop does not wait for that, so a thread
// inside Run must have finished before the state is destroyed.
Server::~Server() {
    Stop();
}

// Must come before Run, which serves on the socket bound here. Port 0 lets the system choose, and
// the return value tells which port it was.
int Server::Listen() {
    // Loopback only: the samples are for this machine.
    if (state->options.port == 0) {
        state->port = state->http.bind_to_any_port("127.0.0.1");
    } else if (state->http.bind_to_port("127.0.0.1", state->options.port)) {
        state->port = state->options.port;
    }
    // Covers both ways of failing: a negative result from the system's choice, and the 0 left when
    // the given port could not be bound.
    if (state->port <= 0) throw Engine::Error("The sample server cannot listen on 127.0.0.1:{}.", state->options.port);
    return state->port;
}

void Server::Run() {
    // Set before stopping is read, while Stop sets stopping before it reads running. Whichever
    // comes first, either Run sees the stop or Stop sees the run and waits for it.
    state->running = true;
    if (!state->stopping) state->http.listen_after_bind();
    state->running = false;
}

void Server::Stop() {
    {
        // Set under the lock, so that a silent request between testing the condition and falling
        // asleep cannot miss the wake. Nothing sets it back: a stopped server does not run again.
        std::lock_guard lock(state->quiet);
        state->stopping = true;
    }
    state->stopped.notify_all();
    // The HTTP server forgets a stop that comes before it listens, so one that comes while Run is starting waits
    // for it; one that comes before Run makes Run return at once.
    while (state->running && !state->http.is_running()) std::this_thread::yield();
    state->http.stop();
}

int PortFromPathTable(const fs::path& table) {
    const Engine::Json paths = Engine::ParseJson(Engine::ReadFile(table), table.string());
    for (const auto& base : paths.value("baseServerList", Engine::Json::array())) {
        const std::string address = base.value("postPathRelease", "");
        const std::string prefix = "http://127.0.0.1:";
        if (!address.starts_with(prefix)) continue;
        const int port = std::atoi(address.c_str() + prefix.size());
        if (port > 0) return port;
    }
    throw Engine::Error("{}: no base names a loopback address with a port.", table.string());
}

}  // namespace SampleServer
