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

/// Fills several outlines at once, by GEOS's constrained Delaunay triangulation. One that lies inside another is a
/// hole in it, and may touch it or other holes; one inside a hole is an island. An outline that crosses itself fills
/// the areas that it encloses, and one that encloses none fills nothing. The points are those of the outlines, in
/// their order, followed by any that were made where outlines cross.
FlatMesh TriangulateShapes(std::span<const Outline> outlines);

}  // namespace Engine
