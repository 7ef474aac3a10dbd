#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "engine/geometry/polygon.h"

// The triangles are always clockwise with y up, whatever the outline's winding. They therefore face a camera
// that looks along z, and face up when the points become (x, 0, y).

namespace Engine {

/// Three indices into `outline` for each triangle, found by ear clipping; none for fewer than three corners.
/// Repeated and collinear corners are fine. An outline that crosses itself gets a rough cover.
std::vector<std::uint32_t> Triangulate(std::span<const Vec2> outline);

struct FlatMesh {
    std::vector<Vec2> points;
    std::vector<std::uint32_t> indices;
};

/// Fills several outlines at once. One that lies inside another is a hole in it, and one inside a hole is an
/// island. The points are those of the outlines, in their order.
FlatMesh TriangulateShapes(std::span<const Outline> outlines);

}  // namespace Engine
