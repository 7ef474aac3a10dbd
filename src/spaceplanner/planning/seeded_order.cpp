/*
 * Produces repeatable orderings from a number and a text. RoomOrderSeed mixes headcount and text
 * hash into a seed, LaggedRandom expands it into draws, and SeededOrder sorts indexes by those
 * draws. The arithmetic wraps through unsigned integers, because signed overflow would be
 * undefined.
 */
#include "spaceplanner/planning/seeded_order.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numeric>

#include "engine/text/strings.h"

namespace Morvane::SpacePlanning {
namespace {

std::uint32_t Times33Xor(std::uint32_t h, std::uint16_t unit) {
    return (h * 33u) ^ unit;
}

// The generator's subtractions wrap around on 32 bits; seeds above the magic constant rely on it.
std::int32_t WrappingDifference(std::int32_t a, std::int32_t b) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) - static_cast<std::uint32_t>(b));
}

}  // namespace

std::int32_t TextHash(std::string_view utf8) {
    const std::u16string units = Engine::ToUtf16(utf8);
    std::uint32_t h1 = 5381, h2 = 5381;
    for (std::size_t i = 0; i < units.size(); i += 2) {
        if (units[i] == 0) break;
        h1 = Times33Xor(h1, units[i]);
        if (i + 1 >= units.size() || units[i + 1] == 0) break;
        h2 = Times33Xor(h2, units[i + 1]);
    }
    return static_cast<std::int32_t>(h1 + h2 * 1566083941u);
}

LaggedRandom::LaggedRandom(std::int32_t seed) {
    constexpr std::int32_t big = 2147483647;
    // The smallest integer has no positive counterpart, so std::abs would overflow on it.
    const std::int32_t m = seed == std::numeric_limits<std::int32_t>::min() ? big : std::abs(seed);
    std::int32_t mj = 161803398 - m;
    state[55] = mj;
    std::int32_t mk = 1;
    for (int i = 1; i < 55; ++i) {
        // 21 and 55 share no factor, so the steps visit slots 1 to 54 once each; slot 55 is
        // already set and slot 0 stays unused.
        const int ii = (21 * i) % 55;
        state[ii] = mk;
        mk = WrappingDifference(mj, mk);
        if (mk < 0) mk += big;
        mj = state[ii];
    }
    for (int k = 0; k < 4; ++k) {
        for (int i = 1; i < 56; ++i) {
            state[i] = WrappingDifference(state[i], state[1 + (i + 30) % 55]);
            if (state[i] < 0) state[i] += big;
        }
    }
}

std::int32_t LaggedRandom::Next() {
    if (++inext >= 56) inext = 1;
    if (++inextp >= 56) inextp = 1;
    std::int32_t v = WrappingDifference(state[inext], state[inextp]);
    // Keeps the largest draw below the excluded upper limit.
    if (v == 2147483647) v = 2147483646;
    if (v < 0) v += 2147483647;
    state[inext] = v;
    return v;
}

std::vector<int> SeededOrder(int count, std::int32_t seed) {
    LaggedRandom random(seed);
    std::vector<std::int32_t> keys(std::max(count, 0));
    for (auto& key : keys) key = random.Next();
    std::vector<int> order(keys.size());
    std::iota(order.begin(), order.end(), 0);
    // Keys 9, 3, 9 give the order 1, 0, 2. A negative count gives an empty order.
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return keys[a] < keys[b]; });
    return order;
}

std::int32_t RoomOrderSeed(float headcount, std::string_view seedText) {
    const double floored = std::floor(static_cast<double>(headcount));
    // Clamped as double, since float cannot hold 2147483647 exactly; a headcount of 12.9 counts as
    // 12.
    const auto whole = static_cast<std::int32_t>(std::clamp(floored, -2147483648.0, 2147483647.0));
    return WrappingAdd(whole, TextHash(seedText));
}

}  // namespace Morvane::SpacePlanning
