/*
 * Wraps, clamps and eases values for the two range types. Repeat and the ClampAngle functions
 * share WrapInto, which works from zero, so Repeat subtracts min first and adds it back. The "180"
 * members of RangeFloat fold a value by one turn at most, while the ClampAngle functions take off
 * as many turns as needed.
 */
#include "foundation/ranges/range.h"

#include <cmath>

#include "engine/core/maths/scalars.h"
#include "engine/core/types/value_io.h"

namespace VornTools {
namespace {

/// Into [0, length], in single precision. Crossed bounds are limited as Engine::Clamp limits them.
float WrapInto(float x, float length) {
    // Floor rounds down for negatives too: -30 with a length of 360 gives -30 + 360 = 330. The
    // clamp catches rounding that lands just outside.
    return Engine::Clamp(x - std::floor(x / length) * length, 0.0f, length);
}

/// Removes at most one turn.
float FoldOnce(float v) {
    if (v > 180) v -= 360;
    if (v < -180) v += 360;
    return v;
}

template <class Range>
void ReadPair(Range& range, const Engine::ValueReader& in) {
    const auto items = in.Items();
    if (items.size() != 2) in.Fail("A range is [min, max] or {\"min\": ..., \"max\": ...}.");
    items[0].Into(range.min);
    items[1].Into(range.max);
}

}  // namespace

void RangeFloat::Describe(Engine::TypeBuilder<RangeFloat>& type) {
    type.Field("min", &RangeFloat::min).Field("max", &RangeFloat::max).Shorthand(&ReadPair<RangeFloat>);
}

bool RangeFloat::InRange180(float v) const {
    return InRange(FoldOnce(v));
}

float RangeFloat::Clamp(float v) const {
    return Engine::Clamp(v, min, max);
}

float RangeFloat::Clamp180(float v) const {
    return Clamp(FoldOnce(v));
}

float RangeFloat::Repeat(float v) const {
    // An empty range would make WrapInto divide by zero.
    if (min == max) return min;
    return min + WrapInto(v - min, max - min);
}

float RangeFloat::Lerp(float t) const {
    return min + (max - min) * Engine::Clamp01(t);
}

float RangeFloat::InverseLerp(float v) const {
    return Engine::InverseLerp(min, max, v);
}

float RangeFloat::Slerp(float t) const {
    const float s = Engine::Clamp01(t);
    // The curve is flat at both ends: s = 0.25 gives h = 0.15625.
    const float h = -2 * s * s * s + 3 * s * s;
    return max * h + min * (1 - h);
}

float RangeFloat::Map(float v, const RangeFloat& newRange) const {
    // Lerp limits its argument to 0..1, so a value outside this range lands on an end of newRange.
    return newRange.Lerp(InverseLerp(v));
}

float RangeFloat::ClampAngle360(float v) {
    return v < 0 ? -WrapInto(-v, 360) : WrapInto(v, 360);
}

float RangeFloat::ClampAnglePositive360(float v) {
    const float a = ClampAngle360(v);
    return a < 0 ? a + 360 : a;
}

float RangeFloat::ClampAngle180(float v) {
    const float a = ClampAngle360(v);
    // 270 becomes -90, and -270 becomes 90 below.
    if (a > 180) return a - 360;
    if (a < -180) return a + 360;
    return a;
}

void RangeInt::Describe(Engine::TypeBuilder<RangeInt>& type) {
    type.Field("min", &RangeInt::min).Field("max", &RangeInt::max).Shorthand(&ReadPair<RangeInt>);
}

int RangeInt::Clamp(int v) const {
    return Engine::Clamp(v, min, max);
}

int RangeInt::Repeat(int v) const {
    if (min == max) return min;
    // Subtracting as floats cannot overflow an int. In 0 to 10, 12 gives 2 and -3 gives 7.
    const float wrapped =
        WrapInto(static_cast<float>(v) - static_cast<float>(min), static_cast<float>(max) - static_cast<float>(min));
    return min + static_cast<int>(wrapped);
}

}  // namespace VornTools
