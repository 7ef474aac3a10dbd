#pragma once

#include <vector>

#include "engine/core/maths/vectors.h"

namespace Engine {

/// A path through points of a plane, in double precision so that it can hold map coordinates. Its parameter
/// runs from 0 to 1, and each segment takes an equal share of it whatever its length.
class Spline {
public:
    enum class Kind { Linear, CatmullRom };

    /// A path without points, which stays at the origin.
    Spline() = default;

    /// Lengths are measured along `samplesPerSegment` straight pieces of each segment.
    Spline(Kind shape, std::vector<DVec2> through, int samplesPerSegment = 8);

    const std::vector<DVec2>& Points() const { return points; }

    /// The parameter is limited to 0..1.
    DVec2 PointAt(double parameter) const;

    /// `count` points evenly spaced in the parameter, the first at `from` and the last at `to`.
    std::vector<DVec2> Sample(int count, double from = 0, double to = 1) const;

    double Length() const { return lengths.back(); }

    /// The length from the start up to a parameter.
    double LengthTo(double parameter) const;

    /// The parameter reached by going `distance` along the path, backwards when negative. It stops at the ends.
    double Travel(double distance, double from = 0) const;

private:
    Kind kind = Kind::Linear;
    std::vector<DVec2> points;
    std::vector<double> lengths{0};  ///< From the start to each measuring sample.
};

}  // namespace Engine
