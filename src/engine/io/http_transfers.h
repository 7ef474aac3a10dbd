#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>

#include "engine/io/http_types.h"

namespace Engine {

/// Settings shared by every transfer of one client.
struct HttpSettings {
    /// Certificates to trust instead of the system's, as a PEM file. Empty: the system's store.
    std::filesystem::path caFile;
    int maxConnections = 8;         ///< Open at once, to all hosts together.
    int maxConnectionsPerHost = 4;  ///< Further transfers wait for a free connection.
    int maxRedirects = 10;
    std::string userAgent = "Morvane";
};

/// Called on the transfer thread. Keep them short: every transfer waits meanwhile.
struct HttpListener {
    /// Bytes received and expected so far; `expected` is 0 while unknown.
    std::function<void(std::int64_t received, std::int64_t expected)> onProgress;
    /// Called exactly once, also for an abort.
    std::function<void(HttpResponse response)> onFinished;
    /// Called once, if ever, when no byte has moved either way for a second: the server is keeping the exchange
    /// waiting, which may go on until the connect time-out.
    std::function<void()> onQuiet;
};

/// The transfer engine: one thread that drives every exchange of a client at once, reuses connections between them
/// and keeps their number within the settings. It knows nothing of frames; the main-thread face is HttpClient.
///
/// Redirects are followed to http and https only, and credentials never go to a host other than the one they were
/// given for. No Accept-Encoding is sent, so bodies arrive as the server stores them. Certificates and host names
/// are always checked.
class HttpTransfers {
public:
    using Id = std::uint64_t;

    explicit HttpTransfers(HttpSettings settings = {});
    /// Aborts what still runs, which reports so, and joins the thread.
    ~HttpTransfers();
    HttpTransfers(const HttpTransfers&) = delete;
    HttpTransfers& operator=(const HttpTransfers&) = delete;

    /// Returns at once; the listener hears from the transfer thread, never from within this call. Any thread.
    Id Start(HttpRequest request, HttpListener listener);
    /// Ends the transfer as Aborted, unless it has already finished. Any thread.
    void Abort(Id transfer);

    const HttpSettings& Settings() const;

private:
    struct Worker;
    std::unique_ptr<Worker> worker;
};

}  // namespace Engine
