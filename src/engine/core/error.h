#pragma once

#include <fmt/core.h>

#include <stdexcept>
#include <string_view>

namespace Engine {

/// A failure whose message is meant for a person: it names the file, the place and, where it can, the mend.
class Error : public std::runtime_error {
public:
    explicit Error(const std::string& message) : std::runtime_error(message) {}

    template <class First, class... Rest>
    Error(fmt::format_string<First, Rest...> format, First&& first, Rest&&... rest)
        : std::runtime_error(fmt::format(format, std::forward<First>(first), std::forward<Rest>(rest)...)) {}
};

/// Thrown into whoever waits for a task that was cancelled or lost its owner. It is never logged.
class Cancelled : public Error {
public:
    Cancelled() : Error("The operation was cancelled.") {}
};

/// The message of a stored exception.
std::string MessageOf(const std::exception_ptr& failure);

/// Logs a failure as an error, after `where` if that is given. By default it is the exception being handled.
void LogFailure(std::string_view where = {}, const std::exception_ptr& failure = std::current_exception());

}  // namespace Engine
