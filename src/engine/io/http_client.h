#pragma once

#include <cstdint>
#include <memory>

#include "engine/core/event.h"
#include "engine/core/loop/task.h"
#include "engine/io/http_transfers.h"
#include "engine/io/picture_codecs.h"

namespace Engine {

class HttpClient;

/// One exchange, seen from the main thread. Whoever sent it owns it: destroying it aborts the transfer. Progress
/// and completion are raised at the start of a frame, never inside the call that sent it, and never throttled by
/// the frame rate: the bytes travel on the transfer thread meanwhile.
class HttpCall {
public:
    ~HttpCall();
    HttpCall(const HttpCall&) = delete;
    HttpCall& operator=(const HttpCall&) = delete;

    bool IsDone() const;
    /// The outcome; empty until IsDone().
    const HttpResponse& Response() const;
    /// Completes with the response whatever it says; cancelled if this call is destroyed first.
    Task<HttpResponse> Finished() const;

    /// Bytes received, and expected (0 while unknown), as last raised.
    std::int64_t Received() const { return received; }
    std::int64_t Expected() const { return expected; }

    /// Ends the exchange as Aborted; the completion still comes, at the next frame.
    void Abort();

    Event<std::int64_t, std::int64_t> onProgress;  ///< Received and expected bytes, at most once a frame.
    Event<const HttpResponse&> onFinished;         ///< Once, after the last progress.

    struct Shared;

private:
    friend class HttpClient;
    HttpCall() = default;
    void RaiseProgress();
    void Finish(HttpResponse outcome);

    std::shared_ptr<Shared> shared;
    std::weak_ptr<HttpTransfers> transfers;
    HttpTransfers::Id id = 0;
    HttpResponse response;
    TaskSource<HttpResponse> finished;
    std::int64_t received = 0;
    std::int64_t expected = 0;
    bool done = false;
};

/// The run's HTTP client: `Service<HttpClient>()`, or ProvideService with other settings. All its exchanges share
/// one transfer thread, its connections and their limit. Main thread only.
class HttpClient {
public:
    explicit HttpClient(HttpSettings settings = {});
    ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    std::unique_ptr<HttpCall> Send(HttpRequest request);

    const HttpSettings& Settings() const { return transfers->Settings(); }

private:
    std::shared_ptr<HttpTransfers> transfers;
    std::vector<std::weak_ptr<HttpCall::Shared>> running;
    Subscription progressStep;
};

/// What a WebRequest reads for a path or an address: "file://" before a plain path, an address as it stands.
std::string AsUrl(std::string_view pathOrUrl);

/// A request that its owner polls each frame, for bytes, text or a picture. It also reads "file://" addresses,
/// whose rest is a plain path. Pictures are decoded on a worker, so IsDone() waits for that as well.
class WebRequest {
public:
    enum class Expect { Bytes, Picture };

    explicit WebRequest(HttpRequest request, Expect expect = Expect::Bytes);
    ~WebRequest();
    WebRequest(const WebRequest&) = delete;
    WebRequest& operator=(const WebRequest&) = delete;

    void Send();
    bool IsSent() const { return call != nullptr; }
    void Abort();

    bool IsDone() const;
    /// Received over expected bytes, from 0 to 1; 0 while the size is unknown.
    float Progress() const;

    /// Valid once done. An answer with an error status still has its body.
    const HttpResponse& Response() const;
    bool Succeeded() const { return IsDone() && Response().Succeeded(); }
    std::string_view Bytes() const;
    /// The body as UTF-8, without a byte-order mark; UTF-16 bodies are converted.
    std::string Text() const;
    /// For Expect::Picture: the picture, or why there is none.
    const DecodedPicture& Picture() const;

private:
    HttpRequest request;
    Expect expect;
    std::unique_ptr<HttpCall> call;
    Task<DecodedPicture> decoding;
    HttpResponse empty;
    DecodedPicture noPicture{{}, "The request has not finished."};
};

}  // namespace Engine
