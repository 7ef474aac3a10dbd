#pragma once

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

namespace Morvane::SpacePlanning {

/// The text hash that seeds every repeatable planning choice. It walks the UTF-16 units of the text in pairs into
/// two 32-bit sums and wraps on overflow, so that the same text gives the same number on every device.
std::int32_t TextHash(std::string_view utf8);

/// A subtractive lagged generator of 31-bit numbers. The same seed draws the same numbers everywhere; a copy saves
/// its state.
class LaggedRandom {
public:
    explicit LaggedRandom(std::int32_t seed);

    /// In [0, 2147483647).
    std::int32_t Next();

private:
    std::array<std::int32_t, 56> state{};
    int inext = 0;
    int inextp = 21;
};

/// The order of `count` rooms for a seed: one draw per room, sorted ascending, equal draws keeping list order.
std::vector<int> SeededOrder(int count, std::int32_t seed);

/// The seed of the room order: the whole headcount, floored, plus the hash of the seed text, wrapping at 32 bits.
std::int32_t RoomOrderSeed(float headcount, std::string_view seedText);

/// A 32-bit sum that wraps.
inline std::int32_t WrappingAdd(std::int32_t a, std::int32_t b) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b));
}

}  // namespace Morvane::SpacePlanning
