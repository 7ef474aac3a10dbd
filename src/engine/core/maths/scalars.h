#pragma once

#include <limits>
#include <numbers>
#include <type_traits>

namespace Engine {

inline constexpr float Pi = std::numbers::pi_v<float>;
inline constexpr float Infinity = std::numeric_limits<float>::infinity();

constexpr float Radians(float degrees) {
    return degrees * (Pi / 180);
}

constexpr float Degrees(float radians) {
    return radians * (180 / Pi);
}

/// Tests the lower bound first, so unlike std::clamp it is defined for crossed bounds.
template <class T>
constexpr T Clamp(T value, std::type_identity_t<T> min, std::type_identity_t<T> max) {
    if (value < min) return min;
    return value > max ? max : value;
}

constexpr float Clamp01(float value) {
    return Clamp(value, 0, 1);
}

/// -1 below zero, otherwise 1: never 0.
constexpr float Sign(float value) {
    return value < 0 ? -1.0f : 1.0f;
}

/// Carries on past `a` and `b` when `t` is outside 0..1.
constexpr float LerpUnclamped(float a, float b, float t) {
    return a + (b - a) * t;
}

/// `t` is limited to 0..1, as in every other Lerp.
constexpr float Lerp(float a, float b, float t) {
    return LerpUnclamped(a, b, Clamp01(t));
}

/// Where `value` lies between `a` and `b`, in 0..1. It is 0 when they are equal.
constexpr float InverseLerp(float a, float b, float value) {
    return a == b ? 0 : Clamp01((value - a) / (b - a));
}

/// A Lerp that starts and ends gently.
constexpr float SmoothStep(float a, float b, float t) {
    t = Clamp01(t);
    return LerpUnclamped(a, b, t * t * (3 - 2 * t));
}

/// Equal to about six significant digits.
bool NearlyEqual(float a, float b);

/// Ties go to the even neighbour: 0.5 gives 0 and 1.5 gives 2.
float RoundHalfEven(float value);

/// These three saturate at the limits of int and give 0 for NaN. RoundToInt sends ties to the even neighbour.
int RoundToInt(float value);
int FloorToInt(float value);
int CeilToInt(float value);

/// Wraps into 0..length, negative values included. A length of 0 gives 0.
float Wrap(float value, float length);

/// Steps by at most `maxStep` and never overshoots.
float MoveTowards(float current, float target, float maxStep);

/// The shortest turn from one angle to another, in (-180, 180].
float AngleDifference(float from, float to);

/// One step of a critically damped spring that reaches `target` in about `smoothTime` seconds and never
/// overshoots. The caller keeps `velocity` between steps.
float Damp(float current, float target, float& velocity, float smoothTime, float deltaTime, float maxSpeed = Infinity);

}  // namespace Engine
