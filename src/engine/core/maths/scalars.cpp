/*
 * Rounds, wraps, compares and steps single floats, with the edge cases settled before they reach a
 * cast or a division. The conversions to int share SaturateToInt, and Damp runs the Vec3 version
 * along x.
 */
#include "engine/core/maths/scalars.h"

#include <algorithm>
#include <cmath>

#include "engine/core/maths/vectors.h"

namespace Engine {
namespace {

// A double holds both int limits exactly, where a float would round the upper one past the range.
// NaN fails both comparisons in Clamp, so it is caught first.
int SaturateToInt(double whole) {
    if (std::isnan(whole)) return 0;
    return static_cast<int>(Clamp(whole, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

}  // namespace

bool NearlyEqual(float a, float b) {
    const float tolerance = std::max(1e-6f * std::max(std::abs(a), std::abs(b)), std::numeric_limits<float>::min());
    // The exact test lets equal infinities match, since their difference is NaN.
    return a == b || std::abs(a - b) < tolerance;
}

float RoundHalfEven(float value) {
    // Ties go to even only in the default floating-point rounding mode, which this call follows.
    return std::nearbyint(value);
}

int RoundToInt(float value) {
    return SaturateToInt(RoundHalfEven(value));
}

int FloorToInt(float value) {
    return SaturateToInt(std::floor(value));
}

int CeilToInt(float value) {
    return SaturateToInt(std::ceil(value));
}

float Wrap(float value, float length) {
    if (length == 0) return 0;
    // -30 in 360 has floor -1 and gives 330. The clamp catches rounding, and a tiny negative value
    // can come out as `length` itself.
    return Clamp(value - std::floor(value / length) * length, 0, length);
}

float MoveTowards(float current, float target, float maxStep) {
    if (std::abs(target - current) <= maxStep) return target;
    return current + Sign(target - current) * maxStep;
}

float AngleDifference(float from, float to) {
    // From 10 to 350 wraps to 340 and becomes -20.
    const float turn = Wrap(to - from, 360);
    return turn > 180 ? turn - 360 : turn;
}

float Damp(float current, float target, float& velocity, float smoothTime, float deltaTime, float maxSpeed) {
    Vec3 alongX(velocity, 0, 0);
    const Vec3 next = Damp(Vec3(current, 0, 0), Vec3(target, 0, 0), alongX, smoothTime, deltaTime, maxSpeed);
    velocity = alongX.x;
    return next.x;
}

}  // namespace Engine
