#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "engine/text/date_time.h"

namespace Morvane::Pdf {

/// The local time that printed files are named after. Tests put a clock of their own here.
struct PrintTime {
    static inline std::function<Engine::DateTime()> now = [] { return Engine::DateTime::Now(); };

    /// The time in a pattern of Engine::DateTime::Format, with the invariant culture.
    static std::string Stamp(std::string_view pattern = "yyyyMMdd_HHmmss");
};

}  // namespace Morvane::Pdf
