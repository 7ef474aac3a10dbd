#pragma once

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

/// Signed shoelace area: positive counter-clockwise (x right, y up), 0 for fewer than three vertices.
float LoopRawArea(const PlanGraph& graph, const IndexLoop& loop);
/// Area centroid, or the mean position when the area is 0.
Engine::Vec2 LoopCentroid(const PlanGraph& graph, const IndexLoop& loop);
/// Even-odd crossing test over the closed outline; points on it count as the rules of the crossing test decide.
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
