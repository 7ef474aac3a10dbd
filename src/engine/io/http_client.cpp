/*
 * Lets the main thread follow HTTP exchanges whose bytes travel on another thread.
 * HttpClient::Send ties a call to a transfer through a Shared block: the transfer thread writes
 * counters there, and a frame step turns them into progress events. The completion is posted to
 * the main thread, where Finish stores the response before it tells anyone. Listeners hold the
 * block weakly, so a destroyed call hears nothing more. WebRequest wraps one call for polling and
 * adds picture decoding.
 */
#include "engine/io/http_client.h"

#include <atomic>
#include <mutex>

#include "engine/core/loop/workers.h"
#include "engine/core/runtime.h"
#include "engine/io/picture_tasks.h"
#include "engine/text/strings.h"

namespace Engine {

/// What the transfer thread and the main thread share about one call.
struct HttpCall::Shared {
    HttpCall* call = nullptr;  ///< Main thread only; null once the call is gone.
    std::atomic<std::int64_t> received = 0;
    std::atomic<std::int64_t> expected = 0;
    std::atomic<bool> progressed = false;

    /// Keeps tests' clocks still until the completion is delivered, or until the server keeps the exchange
    /// waiting: then the clock goes on, as it does for a visitor who waits for a server that says nothing.
    void EndPending() {
        // The quiet signal comes from the transfer thread while completion and destruction run on
        // the main thread, hence the lock. Resetting twice does no harm.
        std::lock_guard lock(pendingMutex);
        pending.reset();
    }
    std::mutex pendingMutex;
    std::optional<PendingWork> pending;
};

HttpCall::~HttpCall() {
    // Cleared first, so a completion already posted to the main thread finds no call to finish.
    shared->call = nullptr;
    if (!done) {
        if (auto engine = transfers.lock()) engine->Abort(id);
        shared->EndPending();
        finished.Cancel();
    }
}

bool HttpCall::IsDone() const {
    return done;
}

const HttpResponse& HttpCall::Response() const {
    return response;
}

Task<HttpResponse> HttpCall::Finished() const {
    return finished.GetTask();
}

void HttpCall::Abort() {
    if (done) return;
    if (auto engine = transfers.lock()) engine->Abort(id);
}

void HttpCall::RaiseProgress() {
    // The flag is cleared before the counters are read: a report that lands in between sets it
    // again and is raised next time instead of being lost.
    if (!shared->progressed.exchange(false)) return;
    received = shared->received;
    expected = shared->expected;
    // With 50 of 200 bytes this sets 0.25; an unknown size is 0 and sets nothing.
    if (expected > 0) finished.SetProgress(static_cast<float>(static_cast<double>(received) / expected));
    onProgress.Raise(received, expected);
}

void HttpCall::Finish(HttpResponse outcome) {
    // Raises what the last frame step has not, so progress precedes completion. The response and
    // done are set before any completion handler runs, so handlers see a finished call.
    RaiseProgress();
    response = std::move(outcome);
    done = true;
    shared->EndPending();
    finished.Complete(response);
    onFinished.Raise(response);
}

HttpClient::HttpClient(HttpSettings settings) : transfers(std::make_shared<HttpTransfers>(std::move(settings))) {
    progressStep = Runtime::Current().AddStep(Phase::Begin, [this] {
        std::erase_if(running, [](const std::weak_ptr<HttpCall::Shared>& weak) {
            const auto shared = weak.lock();
            if (!shared || !shared->call || shared->call->IsDone()) return true;
            shared->call->RaiseProgress();
            return false;
        });
    });
}

HttpClient::~HttpClient() = default;

std::unique_ptr<HttpCall> HttpClient::Send(HttpRequest request) {
    std::unique_ptr<HttpCall> call(new HttpCall());
    auto shared = std::make_shared<HttpCall::Shared>();
    shared->call = call.get();
    // In place before Start, since the transfer thread may report at once.
    shared->pending.emplace();
    call->shared = shared;
    call->transfers = transfers;

    const MainThreadQueue mainThread;
    std::weak_ptr<HttpCall::Shared> weak = shared;
    HttpListener listener{
        .onProgress =
            [weak](std::int64_t received, std::int64_t expected) {
                if (const auto state = weak.lock()) {
                    state->received = received;
                    state->expected = expected;
                    state->progressed = true;
                }
            },
        .onFinished =
            [weak, mainThread](HttpResponse response) {
                mainThread.Post([weak, response = std::move(response)]() mutable {
                    const auto state = weak.lock();
                    if (state && state->call) state->call->Finish(std::move(response));
                });
            },
        .onQuiet =
            [weak] {
                if (const auto state = weak.lock()) state->EndPending();
            },
    };
    // The completion goes through the main thread's queue, so it cannot reach the call before its
    // id is set.
    call->id = transfers->Start(std::move(request), std::move(listener));
    running.push_back(shared);
    return call;
}

std::string AsUrl(std::string_view pathOrUrl) {
    if (pathOrUrl.find("://") != std::string_view::npos) return std::string(pathOrUrl);
    return "file://" + std::string(pathOrUrl);
}

WebRequest::WebRequest(HttpRequest chosen, Expect expected) : request(std::move(chosen)), expect(expected) {
    // Lets Worker::Begin read the file addresses that AsUrl makes from plain paths.
    request.allowFileUrls = true;
}

WebRequest::~WebRequest() {
    decoding.Cancel();
}

void WebRequest::Send() {
    if (call) return;
    call = Service<HttpClient>().Send(request);
    if (expect == Expect::Picture) {
        // The handler may hold this because the request owns the call and with it the event.
        call->onFinished
            .Subscribe([this](const HttpResponse& response) {
                if (response.Succeeded()) {
                    decoding = DecodePictureOnWorker(std::make_shared<const std::string>(response.body));
                } else {
                    noPicture.error = response.error;
                }
            })
            .Detach();
    }
}

void WebRequest::Abort() {
    if (call) call->Abort();
}

bool WebRequest::IsDone() const {
    if (!call || !call->IsDone()) return false;
    // A failed exchange has nothing to decode, so a picture request is then done at once;
    // otherwise it waits for the worker.
    return expect == Expect::Bytes || !call->Response().Succeeded() || decoding.IsDone();
}

float WebRequest::Progress() const {
    if (!call) return 0;
    if (IsDone()) return 1;
    return call->Expected() > 0 ? static_cast<float>(static_cast<double>(call->Received()) / call->Expected()) : 0;
}

const HttpResponse& WebRequest::Response() const {
    return call && call->IsDone() ? call->Response() : empty;
}

std::string_view WebRequest::Bytes() const {
    return Response().body;
}

std::string WebRequest::Text() const {
    return Response().Text();
}

const DecodedPicture& WebRequest::Picture() const {
    return decoding.Succeeded() ? decoding.Result() : noPicture;
}

}  // namespace Engine
