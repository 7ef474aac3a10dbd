#pragma once

#include "engine/core/types/type_builder.h"

namespace VornTools {

/// A minimum and a maximum that a designer sets. Nothing keeps min below max: the operations of RangeFloat say what
/// crossed bounds give. In JSON it is {"min": 0, "max": 10} or [0, 10].
template <class T>
struct RangeTemplate {
    T min{};
    T max{};

    constexpr RangeTemplate() = default;
    constexpr RangeTemplate(T minimum, T maximum) : min(minimum), max(maximum) {}

    T Min() const { return min; }
    void SetMin(T value) { min = value; }
    T Max() const { return max; }
    void SetMax(T value) { max = value; }

    friend constexpr bool operator==(const RangeTemplate&, const RangeTemplate&) = default;
};

/// A float range: limits, wraps, maps and folds values, such as a slider's steps or a camera's pitch limits.
struct RangeFloat : RangeTemplate<float> {
    using RangeTemplate::RangeTemplate;
    static void Describe(Engine::TypeBuilder<RangeFloat>& type);

    float Range() const { return max - min; }
    bool InRange(float v) const { return v >= min && v <= max; }
    /// After removing at most one turn, so 600 is tested as 240.
    bool InRange180(float v) const;
    /// Min is tested first, so a crossed range gives min below it and max everywhere else.
    float Clamp(float v) const;
    float Clamp180(float v) const;
    /// Wraps into the range; min itself when the range is empty.
    float Repeat(float v) const;
    float Lerp(float t) const;
    /// 0 for an empty range.
    float InverseLerp(float v) const;
    /// An eased Lerp.
    float Slerp(float t) const;
    /// Where `v` lies in this range, carried over to `newRange`.
    float Map(float v, const RangeFloat& newRange) const;

    /// Keeps the sign of `v`, within (-360, 360).
    static float ClampAngle360(float v);
    /// Within [0, 360].
    static float ClampAnglePositive360(float v);
    /// Within [-180, 180].
    static float ClampAngle180(float v);
};

/// The integer sibling of RangeFloat.
struct RangeInt : RangeTemplate<int> {
    using RangeTemplate::RangeTemplate;
    static void Describe(Engine::TypeBuilder<RangeInt>& type);

    int Range() const { return max - min; }
    bool InRange(int v) const { return v >= min && v <= max; }
    int Clamp(int v) const;
    /// Wraps into the range; min itself when the range is empty.
    int Repeat(int v) const;
};

}  // namespace VornTools
