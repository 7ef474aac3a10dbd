/*
 * Turns stored exceptions into messages and log lines, passing over cancellations.
 */
#include "engine/core/error.h"

#include "engine/core/log.h"

namespace Engine {

std::string MessageOf(const std::exception_ptr& failure) {
    if (!failure) return {};
    // A stored exception can be examined only by throwing it again.
    try {
        std::rethrow_exception(failure);
    } catch (const std::exception& exception) {
        return exception.what();
    } catch (...) {
        return "An unknown failure.";
    }
}

namespace {

// `failure` must not be null, since rethrowing a null pointer is undefined; LogFailure tests that
// first.
bool IsCancellation(const std::exception_ptr& failure) {
    try {
        std::rethrow_exception(failure);
    } catch (const Cancelled&) {
        return true;
    } catch (...) {
        return false;
    }
}

}  // namespace

void LogFailure(std::string_view where, const std::exception_ptr& failure) {
    if (!failure || IsCancellation(failure)) return;
    const std::string message = MessageOf(failure);
    if (where.empty()) {
        Log::Error(message);
    } else {
        Log::Error("{}: {}", where, message);
    }
}

}  // namespace Engine
