#pragma once

#include <cstdint>
#include <iterator>
#include <utility>

#include "engine/core/maths/vectors.h"

namespace Engine {

/// A small generator that gives the same numbers for a seed on every machine. It is a plain value: a copy
/// saves its state, and assigning the copy back restores it. Not for secrets.
class Random {
public:
    explicit Random(std::uint64_t seed = 0) : state(seed) {}

    /// A generator that differs from run to run.
    static Random Unpredictable();

    void Seed(std::uint64_t seed) { state = seed; }

    std::uint64_t Bits();

    /// In [0, 1).
    float Fraction();

    /// Between `min` and `max`.
    float Range(float min, float max);

    /// From `min` up to, but never, `end`; `min` when the two are equal.
    int Range(int min, int end);

    bool Chance(float probability) { return Fraction() < probability; }

    // Evenly spread, with a radius of 1.
    Vec2 InDisc();
    Vec3 InBall();
    Vec3 OnSphere();

    template <class Items>
    void Shuffle(Items& items) {
        for (int i = static_cast<int>(std::size(items)); i > 1; --i) std::swap(items[i - 1], items[Range(0, i)]);
    }

    friend bool operator==(const Random&, const Random&) = default;

private:
    std::uint64_t state;
};

/// Smooth gradient noise in 0..1, with features about one unit across. It is 0.5 at whole coordinates.
float Noise(float x, float y);

}  // namespace Engine
