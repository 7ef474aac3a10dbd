/*
 * Runs one HTTP call at a time for a cache: Send clears the last answer, starts the call and
 * stores the result, from which ErrorMessage picks its text.
 */
#include "app/cache/cache_exchange.h"

#include "engine/core/runtime.h"

namespace VornTools::WebTools {

std::string CacheExchange::ErrorMessage() const {
    if (Answered()) return response.statusMessage;
    if (!response.error.empty()) return response.error;
    return "No ErrorMessage set";
}

void CacheExchange::Send(Engine::HttpRequest request, std::function<void()> answered) {
    if (!user.empty() && !password.empty()) {
        request.user = user;
        request.password = password;
    }
    done = false;
    response = {};
    call = Engine::Service<Engine::HttpClient>().Send(std::move(request));
    progress = call->onProgress.Subscribe(
        [this](std::int64_t received, std::int64_t expected) { onProgressChanged.Raise(received, expected); });
    // `response` and `done` are set before `answered` runs, so the callback can already query this
    // exchange for its status and body.
    finished = call->onFinished.Subscribe([this, answered = std::move(answered)](const Engine::HttpResponse& answer) {
        response = answer;
        done = true;
        answered();
    });
}

}  // namespace VornTools::WebTools
