/*
 * Derives random values from one 64-bit state that each call of Bits advances, so results depend
 * on the seed and on the order and number of draws. The shape methods turn uniform fractions into
 * evenly spread points. Noise keeps no state: it seeds a temporary generator from each grid
 * corner, so a corner has the same slope in all four cells around it.
 */
#include "engine/core/maths/random.h"

#include <cmath>
#include <random>

namespace Engine {
namespace {

Vec2 Heading(float turns) {
    return {std::cos(2 * Pi * turns), std::sin(2 * Pi * turns)};
}

/// The height at `offset` of the slope that belongs to one corner of the noise grid.
float CornerSlope(Vec2 corner, Vec2 offset) {
    // Going through 32 unsigned bits stops a negative row from sign-extending over the column half
    // of the seed.
    const std::uint64_t column = static_cast<std::uint32_t>(FloorToInt(corner.x));
    const std::uint64_t row = static_cast<std::uint32_t>(FloorToInt(corner.y));
    return Dot(Heading(Random(column << 32 | row).Fraction()), offset);
}

}  // namespace

Random Random::Unpredictable() {
    std::random_device device;
    const std::uint64_t high = device();
    return Random(high << 32 | device());
}

std::uint64_t Random::Bits() {
    // SplitMix64.
    std::uint64_t bits = state += 0x9E3779B97F4A7C15;
    bits = (bits ^ (bits >> 30)) * 0xBF58476D1CE4E5B9;
    bits = (bits ^ (bits >> 27)) * 0x94D049BB133111EB;
    return bits ^ (bits >> 31);
}

float Random::Fraction() {
    // 24 bits fit a float exactly, so the largest result is 1 - 2^-24 and never rounds up to 1.
    return static_cast<float>(Bits() >> 40) * 0x1p-24f;
}

float Random::Range(float min, float max) {
    return LerpUnclamped(min, max, Fraction());
}

int Random::Range(int min, int end) {
    const std::int64_t span = std::int64_t{end} - min;
    if (span == 0) return min;
    // The shift keeps the dividend non-negative. A reversed range counts down: Range(5, 2) has
    // span -3 and gives 5, 4 or 3.
    const auto steps = static_cast<std::int64_t>(Bits() >> 1) % span;
    return static_cast<int>(span > 0 ? min + steps : min - steps);
}

Vec2 Random::InDisc() {
    // Area grows with the radius squared; without the root, points would crowd the centre.
    const float radius = std::sqrt(Fraction());
    return Heading(Fraction()) * radius;
}

Vec3 Random::InBall() {
    const float radius = std::cbrt(Fraction());
    return OnSphere() * radius;
}

Vec3 Random::OnSphere() {
    const float height = Range(-1.0f, 1.0f);
    return FromXZ(Heading(Fraction()) * std::sqrt(1 - height * height), height);
}

float Noise(float x, float y) {
    const Vec2 cell = glm::floor(Vec2(x, y));
    const Vec2 within = Vec2(x, y) - cell;
    const Vec2 blend = within * within * within * (within * (within * 6.0f - 15.0f) + 10.0f);
    const auto slope = [&](Vec2 corner) { return CornerSlope(cell + corner, within - corner); };
    const float height =
        Lerp(Lerp(slope({0, 0}), slope({1, 0}), blend.x), Lerp(slope({0, 1}), slope({1, 1}), blend.x), blend.y);
    // Unit slopes keep the height within half the root of 2 either way, so this maps it onto 0..1.
    return Clamp01(0.5f + height / std::numbers::sqrt2_v<float>);
}

}  // namespace Engine
