#pragma once

#include <vector>

#include "engine/core/maths/color.h"

namespace Engine {

/// A function of time drawn through keys, cubic between them and level beyond the first and the last.
struct Curve {
    struct Key {
        float time = 0;
        float value = 0;
        float inSlope = 0;   ///< Value per unit of time on arriving.
        float outSlope = 0;  ///< And on leaving. An infinite slope at either end of a span holds the earlier value.

        friend bool operator==(const Key&, const Key&) = default;
    };

    std::vector<Key> keys;  ///< In order of time.

    static Curve Constant(float value);
    static Curve Linear(float startTime = 0, float startValue = 0, float endTime = 1, float endValue = 1);

    /// Leaves the start and reaches the end with slope 0.
    static Curve Eased(float startTime = 0, float startValue = 0, float endTime = 1, float endValue = 1);

    /// 0 for a curve without keys.
    float Evaluate(float time) const;

    float StartTime() const { return keys.empty() ? 0 : keys.front().time; }
    float EndTime() const { return keys.empty() ? 0 : keys.back().time; }

    /// Inserts the key in order. False, and no change, when there is one at that time already.
    bool Add(Key key);

    /// Sets the slopes so that the curve runs straight from key to key.
    void Straighten();

    /// Sets the slopes so that the curve passes through every key without a corner.
    void Smooth();

    friend bool operator==(const Curve&, const Curve&) = default;
};

/// Colours blended along 0..1.
struct Gradient {
    struct Stop {
        float time = 0;
        Color color = Colors::White;

        friend bool operator==(const Stop&, const Stop&) = default;
    };

    std::vector<Stop> stops;  ///< In order of time. Two at the same time make a hard edge.

    static Gradient Between(Color start, Color end) { return {{{0, start}, {1, end}}}; }

    /// The end colours hold beyond the ends. White for a gradient without stops.
    Color Evaluate(float time) const;

    friend bool operator==(const Gradient&, const Gradient&) = default;
};

}  // namespace Engine
