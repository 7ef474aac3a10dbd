#pragma once

#include <span>
#include <vector>

#include "engine/core/maths/vectors.h"

// An outline lists a polygon's corners in either winding; the side from the last back to the first is implied.

namespace Engine {

using Outline = std::vector<Vec2>;

/// Twice the area of the triangle, positive when a, b, c turn counter-clockwise with y up. It is worked out in
/// double precision, so its sign can be trusted.
inline double Orientation(Vec2 a, Vec2 b, Vec2 c) {
    const DVec2 first = DVec2(b) - DVec2(a);
    const DVec2 second = DVec2(c) - DVec2(a);
    return first.x * second.y - first.y * second.x;
}

/// Whether the segments ab and cd have a point in common, their ends included.
bool SegmentsMeet(Vec2 a, Vec2 b, Vec2 c, Vec2 d);

/// Positive for a counter-clockwise outline.
double SignedArea(std::span<const Vec2> outline);

/// By the even-odd rule. A point on the side that two polygons share is in exactly one of them.
bool IsInPolygon(Vec2 point, std::span<const Vec2> outline);

}  // namespace Engine
