#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/core/event.h"
#include "engine/io/http_client.h"

namespace VornTools::WebTools {

/// What the exchanges of both caches share: one HTTP call, sent with the cache's credentials, its progress and the
/// answer it ended with. Destroying it abandons the call, and its callbacks do not run afterwards.
class CacheExchange {
public:
    CacheExchange(const CacheExchange&) = delete;
    CacheExchange& operator=(const CacheExchange&) = delete;

    bool IsDone() const { return done; }
    /// The exchange ended without an answer.
    bool HasError() const { return done && response.end != Engine::HttpEnd::Answered; }
    bool IsSuccess() const { return done && response.Succeeded(); }
    /// The status of the answer; -1 when none arrived whole, though a status line may have come before the failure.
    int StatusCode() const { return Answered() ? response.status : -1; }
    /// The status message with an answer; else what went wrong (the connection was cut, the server stopped
    /// answering, the disk is full...); else "No ErrorMessage set".
    std::string ErrorMessage() const;
    /// The body kept in memory: that of an error status, or of any answer without a body file.
    const std::string& Data() const { return response.body; }
    const Engine::HttpResponse& Response() const { return response; }
    /// The exchange ended with a whole answer, whatever its status.
    bool Answered() const { return done && response.end == Engine::HttpEnd::Answered; }

    /// Ends a running exchange as aborted; its completion still comes, at the next frame.
    void Abort() {
        if (call && !done) call->Abort();
    }

    Engine::Event<std::int64_t, std::int64_t> onProgressChanged;

protected:
    CacheExchange(std::string user, std::string password) : user(std::move(user)), password(std::move(password)) {}
    ~CacheExchange() = default;

    /// Forgets the last answer and sends `request`, with the credentials when both are set. `answered` runs once
    /// the answer is in, after Response() holds it.
    void Send(Engine::HttpRequest request, std::function<void()> answered);

private:
    std::string user;
    std::string password;
    std::unique_ptr<Engine::HttpCall> call;
    Engine::Subscription progress;
    Engine::Subscription finished;
    Engine::HttpResponse response;
    bool done = false;
};

}  // namespace VornTools::WebTools
