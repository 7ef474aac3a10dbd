/*
 * Delays callbacks with coroutines, writes byte counts as text and measures signed angles between
 * vectors; the functions share no state.
 */
#include "foundation/helpers/helpers.h"

#include <array>
#include <cmath>

#include "engine/core/runtime.h"
#include "engine/text/numbers.h"

namespace VornTools {

Engine::Routine Helpers::InvokeWaitEndFrame(std::function<void()> action, int framesToWait) {
    for (int frame = 0; frame < framesToWait; ++frame) co_await Engine::EndOfFrame();
    if (action) action();
}

Engine::Routine Helpers::InvokeWaitForSecond(std::function<void()> action, float seconds) {
    co_await Engine::Seconds(seconds);
    if (action) action();
}

namespace {

/// Octets, as the size texts have always been written, whatever the interface language.
constexpr std::array<std::string_view, 7> kSizeUnits{" o", " Ko", " Mo", " Go", " To", " Po", " Eo"};

}  // namespace

std::string Helpers::FormattedDataSize(std::int64_t byteCount, std::string_view specifier) {
    // Seven units keep the shift below at 60 bits or less, within the 64 of the magnitude.
    constexpr std::size_t kUnits = kSizeUnits.size();
    if (byteCount == 0) return "0 o";

    // Negating as unsigned also covers the smallest int64, whose opposite does not fit in an
    // int64.
    const std::uint64_t magnitude = byteCount < 0 ? 0 - static_cast<std::uint64_t>(byteCount) : byteCount;
    // The power of 1024 is counted exactly: a logarithm in floats can land just below a whole power.
    std::size_t power = 0;
    while (power + 1 < kUnits && magnitude >> (10 * (power + 1)) != 0) ++power;

    // For 1536 bytes the power is 1, and 1536 / 1024 gives 1.5.
    const float scaled = static_cast<float>(magnitude) / static_cast<float>(std::ldexp(1.0, 10 * int(power)));
    const double value = (byteCount < 0 ? -1.0 : 1.0) * static_cast<double>(scaled);
    return Engine::FormatNumber(value, specifier, Engine::Culture::Current()) + std::string(kSizeUnits[power]);
}

float Helpers::SignedAngle(Engine::Vec2 a, Engine::Vec2 b) {
    const float d = std::sqrt(Engine::LengthSquared(a) * Engine::LengthSquared(b));
    if (d < 1e-15f) return 0;
    // Rounding can push the quotient just past 1, where acos gives NaN, hence the clamp.
    const float angle = std::acos(Engine::Clamp(Engine::Dot(a, b) / d, -1.0f, 1.0f)) * 57.29578f;
    // The cross product gives the side; it is 0 for opposite vectors, which therefore give 180,
    // not -180.
    return a.x * b.y - a.y * b.x < 0 ? -angle : angle;
}

}  // namespace VornTools
