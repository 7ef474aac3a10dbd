/*
 * Evaluates a path at a parameter and converts between parameters and distances. The constructor
 * samples the finished curve into a table of running lengths, which LengthTo interpolates and
 * Travel searches the other way.
 */
#include "engine/geometry/spline.h"

#include <algorithm>
#include <cmath>

namespace Engine {
namespace {

struct Position {
    std::size_t piece;
    double within;
};

/// Where a parameter falls among `pieces` equal pieces of 0..1.
Position Locate(double parameter, std::size_t pieces) {
    const double scaled = (parameter > 0 ? std::min(parameter, 1.0) : 0) * static_cast<double>(pieces);
    // `pieces` must be at least 1. With 4 pieces, 0.6 falls 0.4 into piece 2, and 1 falls at the
    // end of piece 3 instead of in a piece 4.
    const std::size_t piece = std::min(static_cast<std::size_t>(scaled), pieces - 1);
    return {piece, scaled - static_cast<double>(piece)};
}

}  // namespace

Spline::Spline(Kind shape, std::vector<DVec2> through, int samplesPerSegment)
    : kind(shape), points(std::move(through)) {
    // Without points this is -1, the sample count is not positive, and the table keeps its single
    // 0.
    const int segments = static_cast<int>(points.size()) - 1;
    const std::vector<DVec2> samples = Sample(segments * std::max(samplesPerSegment, 1) + 1);
    for (std::size_t i = 1; i < samples.size(); ++i) {
        lengths.push_back(lengths.back() + glm::distance(samples[i - 1], samples[i]));
    }
}

DVec2 Spline::PointAt(double parameter) const {
    if (points.size() < 2) return points.empty() ? DVec2() : points.front();
    const auto [segment, t] = Locate(parameter, points.size() - 1);
    const DVec2 start = points[segment];
    const DVec2 end = points[segment + 1];
    const DVec2 straight = glm::mix(start, end, t);
    if (kind == Kind::Linear) return straight;

    // At the two ends of the path the tangent is the segment itself.
    const DVec2 chord = end - start;
    const DVec2 leaving = segment > 0 ? (end - points[segment - 1]) / 2.0 : chord;
    const DVec2 arriving = segment + 2 < points.size() ? (points[segment + 2] - start) / 2.0 : chord;
    // A cubic written as an offset from the straight line. The offset is zero at t = 0 and t = 1,
    // so the curve passes through each point.
    return straight + t * (1 - t) * ((1 - t) * (leaving - chord) - t * (arriving - chord));
}

std::vector<DVec2> Spline::Sample(int count, double from, double to) const {
    std::vector<DVec2> samples;
    for (int i = 0; i < count; ++i) {
        // A count of 1 would otherwise divide by zero; it gives `from`.
        samples.push_back(PointAt(std::lerp(from, to, static_cast<double>(i) / std::max(count - 1, 1))));
    }
    return samples;
}

double Spline::LengthTo(double parameter) const {
    if (lengths.size() < 2) return 0;
    const auto [piece, t] = Locate(parameter, lengths.size() - 1);
    return std::lerp(lengths[piece], lengths[piece + 1], t);
}

double Spline::Travel(double distance, double from) const {
    const double goal = LengthTo(from) + distance;
    // The length found is at least the goal and the one before is below it, so the division is
    // never by zero, even with repeated points. With lengths 0, 2, 6 and goal 3, the piece is 1.25
    // and the result 0.625.
    const auto next = std::ranges::lower_bound(lengths, goal);
    if (next == lengths.begin()) return 0;
    if (next == lengths.end()) return 1;
    const double piece = static_cast<double>(next - lengths.begin() - 1) + (goal - next[-1]) / (*next - next[-1]);
    return piece / static_cast<double>(lengths.size() - 1);
}

}  // namespace Engine
