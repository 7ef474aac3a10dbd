#pragma once

#include <algorithm>
#include <cstddef>
#include <stop_token>
#include <vector>

#include "engine/core/maths/vectors.h"

namespace Morvane::SpacePlanner {

/// The walls of a plan as plain arrays, which room detection works on away from the live plan.
///
/// Vertices are numbered in the order of the plan's element list, walls likewise. A vertex's neighbours follow the
/// attach order of its walls; walls from a vertex to itself, and every wall after the first between two vertices,
/// are left out of the neighbour lists and of `walls`, so a doubled wall neither doubles a room nor hides it.
struct PlanGraph {
    struct Wall {
        int start = 0;
        int end = 0;
    };

    std::vector<Engine::Vec2> positions;
    std::vector<bool> fixed;                   ///< Constraint state Fix.
    std::vector<std::vector<int>> neighbours;  ///< One entry for each kept wall, in attach order.
    std::vector<Wall> walls;                   ///< Kept walls, in element-list order.

    int VertexCount() const { return static_cast<int>(positions.size()); }
    bool AreJoined(int a, int b) const;
};

/// A closed or open chain of vertex indexes in walk order; the wall from the last back to the first is implied.
using IndexLoop = std::vector<int>;

/// The outline rules that rooms and room detection share. An outline is `count` corners in walk order, corner i at
/// `corner(i)`, the side from the last back to the first implied.
namespace Outline {

/// Signed shoelace area: positive counter-clockwise (x right, y up), 0 for fewer than three corners.
template <class Corner>
float RawArea(std::size_t count, const Corner& corner) {
    if (count < 3) return 0;
    float sum = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const Engine::Vec2 a = corner((i + count - 1) % count);
        const Engine::Vec2 b = corner(i);
        sum += a.x * b.y - a.y * b.x;
    }
    return 0.5f * sum;
}

/// Area centroid, or the mean position when the area is 0.
template <class Corner>
Engine::Vec2 Centroid(std::size_t count, const Corner& corner) {
    Engine::Vec2 mean{0, 0};
    for (std::size_t i = 0; i < count; ++i) mean += corner(i);
    if (count > 0) mean *= 1.0f / static_cast<float>(count);
    const float area = RawArea(count, corner);
    if (area == 0) return mean;
    double cx = 0;
    double cy = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const Engine::Vec2 a = corner(i);
        const Engine::Vec2 b = corner((i + 1) % count);
        const float f = a.x * b.y - b.x * a.y;
        cx += (a.x + b.x) * f;
        cy += (a.y + b.y) * f;
    }
    const float factor = 1.0f / (6.0f * area);
    return {static_cast<float>(cx * factor), static_cast<float>(cy * factor)};
}

/// Even-odd crossing test over the closed outline; points on it count as the rules of the crossing test decide.
template <class Corner>
bool Contains(std::size_t count, const Corner& corner, Engine::Vec2 point) {
    if (count == 0) return false;
    int crossings = 0;
    Engine::Vec2 p1 = corner(0);
    for (std::size_t i = 1; i <= count; ++i) {
        const Engine::Vec2 p2 = corner(i % count);
        if (point.y > std::min(p1.y, p2.y) && point.y <= std::max(p1.y, p2.y) && point.x <= std::max(p1.x, p2.x) &&
            p1.y != p2.y) {
            const float crossing = (point.y - p1.y) * (p2.x - p1.x) / (p2.y - p1.y) + p1.x;
            if (p1.x == p2.x || point.x <= crossing) ++crossings;
        }
        p1 = p2;
    }
    return crossings % 2 == 1;
}

}  // namespace Outline

/// The outline rules over a loop of the graph's vertices.
float LoopRawArea(const PlanGraph& graph, const IndexLoop& loop);
Engine::Vec2 LoopCentroid(const PlanGraph& graph, const IndexLoop& loop);
bool LoopContains(const PlanGraph& graph, const IndexLoop& loop, Engine::Vec2 point);
/// Same vertex count and the same cyclic sequence, read either way round.
bool LoopsEqual(const IndexLoop& a, const IndexLoop& b);

/// The rooms that the walls enclose: every face walked on its right-hand side, less duplicates and outer outlines.
/// Stops early, with what it has, when `stop` is requested.
std::vector<IndexLoop> FindRoomLoops(const PlanGraph& graph, std::stop_token stop = {});

/// The loops of the fixed shell: the smallest cycles among the Fix vertices, and those that stand alone inside
/// another (excluded from the shell).
struct FixedShell {
    std::vector<IndexLoop> loops;
    std::vector<IndexLoop> excluded;
};
FixedShell FindFixedShell(const PlanGraph& graph, std::stop_token stop = {});

/// The smallest cycles of the vertices taking part (all, or the Fix ones only), as the fixed shell finds them.
std::vector<IndexLoop> FindMinimalCycles(const PlanGraph& graph, bool fixOnly, std::stop_token stop = {});

/// Direction angle rules shared with the live vertices: the signed angle from a to b in degrees, in (-180, 180].
float SignedAngle(Engine::Vec2 a, Engine::Vec2 b);

/// The neighbours of `vertex` ordered by the angle from `direction` to the vector from each neighbour back to the
/// vertex, raised into [0, 360]; ties keep attach order.
std::vector<int> OrderedNeighbours360(const PlanGraph& graph, int vertex, Engine::Vec2 direction);

}  // namespace Morvane::SpacePlanner
