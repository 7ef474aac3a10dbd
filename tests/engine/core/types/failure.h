#pragma once

#include <string>

#include "engine/core/error.h"

namespace Testing {

/// The message of the Error that `action` throws, or "(no error)".
template <class F>
std::string FailureOf(const F& action) {
    try {
        action();
    } catch (const Engine::Error& error) {
        return error.what();
    }
    return "(no error)";
}

}  // namespace Testing
