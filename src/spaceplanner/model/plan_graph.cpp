/*
 * Finds closed loops of walls in a plan graph, either as rooms or as the shell formed by fixed
 * vertices. The room search follows walls in both directions, taking the sharpest right turn at
 * each corner, and then drops walks that go round other loops. The shell search gathers cycles
 * breadth first and swaps overlapping ones for smaller ones. Both order neighbours by angle and
 * need each wall listed in the neighbours of both its ends. A search that sees the stop token set
 * gives up with an empty result.
 */
#include "spaceplanner/model/plan_graph.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <deque>
#include <numeric>
#include <unordered_map>
#include <unordered_set>

#include "engine/core/log.h"
#include "spaceplanner/model/half_adjacency.h"

namespace Morvane::SpacePlanner {
namespace {

using Engine::Vec2;

// The smaller index goes into the high half, so (7, 3) and (3, 7) share one key. Casting to 32
// bits first keeps the sign of a negative index out of the high half.
std::uint64_t PairKey(int a, int b) {
    if (a > b) std::swap(a, b);
    return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(a)) << 32) | static_cast<std::uint32_t>(b);
}

// The returned function refers to graph and loop without copying them, so it must not be kept
// beyond either.
auto CornersOf(const PlanGraph& graph, const IndexLoop& loop) {
    return [&](std::size_t i) { return graph.positions[loop[i]]; };
}

struct Box {
    Vec2 min{INFINITY, INFINITY};
    Vec2 max{-INFINITY, -INFINITY};
    bool Holds(const Box& inner) const {
        return inner.min.x >= min.x && inner.min.y >= min.y && inner.max.x <= max.x && inner.max.y <= max.y;
    }
};

Box BoxOf(const PlanGraph& graph, const IndexLoop& loop) {
    Box box;
    for (int v : loop) {
        box.min = glm::min(box.min, graph.positions[v]);
        box.max = glm::max(box.max, graph.positions[v]);
    }
    return box;
}

/// Tells whether `inner` lies inside `outer`; `inOuter` marks the vertices of `outer` with `mark`.
bool LoopInside(const PlanGraph& graph, const IndexLoop& inner, const IndexLoop& outer, const std::vector<int>& inOuter,
                int mark) {
    bool anyOwn = false;
    for (int v : inner) {
        // A shared vertex lies on the outline of outer, where a containment test says little. The
        // vertices that inner has to itself decide, and one of them outside settles it.
        if (inOuter[v] == mark) continue;
        anyOwn = true;
        if (!LoopContains(graph, outer, graph.positions[v])) return false;
    }
    if (anyOwn) return true;
    // With every vertex shared, as for two walks of the same cycle, the centroid decides.
    return LoopContains(graph, outer, LoopCentroid(graph, inner));
}

// Unlike PairKey this keeps the direction, since a face may pass one wall once each way.
std::uint64_t DirectedKey(int from, int to) {
    return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(from)) << 32) | static_cast<std::uint32_t>(to);
}

/// The face on the right of the wall from `start` to `first`, or nothing when the walk meets a dead end. The walk
/// ends when it is about to take its first wall again. Its outline may pass a corner twice: round a pod joined to
/// the room's wall by one wall, or round a column that touches the wall at a corner, it goes there and back.
bool WalkFace(const PlanGraph& graph, int start, int first, std::unordered_set<std::uint64_t>& walked,
              IndexLoop& loop) {
    // Both containers are the caller's buffers, reused from walk to walk. After a failed walk loop
    // holds part of a path and must not be used.
    loop.clear();
    walked.clear();
    loop.push_back(start);
    walked.insert(DirectedKey(start, first));
    int parent = start;
    int current = first;
    std::vector<int> candidates;
    for (;;) {
        const std::vector<int>& around = graph.neighbours[current];
        if (around.size() <= 1) return false;
        if (around.size() == 2) {
            // With two neighbours the way on is the one that is not parent, so no angles are
            // needed.
            candidates = around;
        } else {
            // Angles start at the wall just walked: heading east, parent is at 0, a wall to the
            // south at 90, straight on at 180 and north at 270. With parent removed, the front is
            // the sharpest right turn, which keeps the face on the right.
            candidates = OrderedNeighbours360(graph, current, graph.positions[current] - graph.positions[parent]);
        }
        candidates.erase(std::find(candidates.begin(), candidates.end(), parent));
        const int next = candidates.front();
        // Being back at start is not enough, as a face can pass that corner more than once; the
        // first wall has to come next as well. The check precedes push_back, so the start is not
        // repeated at the end.
        if (current == start && next == first) return loop.size() >= 3;
        loop.push_back(current);
        // Each wall is walked once each way round a face; a second time means the walk has lost its face.
        if (!walked.insert(DirectedKey(current, next)).second) return false;
        parent = current;
        current = next;
    }
}

/// The chains of a relation over the graph's vertex indexes, as loops of those indexes.
std::vector<IndexLoop> PathTrees(const HalfAdjacency<int>& links) {
    std::vector<IndexLoop> trees;
    for (const std::vector<int>& chain : links.PathTrees()) {
        IndexLoop& tree = trees.emplace_back();
        tree.reserve(chain.size());
        for (int i : chain) tree.push_back(links.At(i));
    }
    return trees;
}

// The first vertex is not repeated at the end; closed says that a wall joins the last vertex to
// the first.
struct ShellLoop {
    IndexLoop vertices;
    bool closed = false;
};

bool Closes(const PlanGraph& graph, const IndexLoop& loop) {
    // Two joined vertices are a single wall, hence the need for more than 2.
    return loop.size() > 2 && graph.AreJoined(loop.front(), loop.back());
}

float ShellArea(const PlanGraph& graph, const ShellLoop& loop) {
    // An open chain encloses nothing and counts as 0; the absolute value makes loops of either
    // direction comparable.
    return loop.closed ? std::abs(LoopRawArea(graph, loop.vertices)) : 0.0f;
}

bool SharesVertex(const IndexLoop& a, const IndexLoop& b) {
    for (int v : a) {
        if (std::find(b.begin(), b.end(), v) != b.end()) return true;
    }
    return false;
}

// Ignored vertices are barred from the search, Unchecked ones are still to be expanded, and
// Checked ones have had their neighbours looked at.
enum class SearchState : std::uint8_t { Ignored, Unchecked, Checked };

// Searches breadth first from start and collects the chains found at walls that close a cycle. The
// caller shares states and parent between starts; parent is -1 until a vertex is reached, and the
// start is its own parent, which is where pathTo stops.
std::vector<ShellLoop> CyclesFrom(const PlanGraph& graph, int start, std::vector<SearchState>& states,
                                  std::vector<int>& parent) {
    std::vector<ShellLoop> result;
    if (states[start] != SearchState::Unchecked) return result;
    std::deque<int> queue{start};
    parent[start] = start;
    auto pathTo = [&](int v) {
        IndexLoop path;
        for (; parent[v] != v; v = parent[v]) path.push_back(v);
        path.push_back(v);
        std::reverse(path.begin(), path.end());
        return path;
    };
    while (!queue.empty()) {
        const int v = queue.front();
        queue.pop_front();
        const int p = parent[v];
        const Vec2 direction = p == v ? Vec2(0, 1) : graph.positions[p] - graph.positions[v];
        for (int w : OrderedNeighbours360(graph, v, direction)) {
            if (w == p || states[w] == SearchState::Ignored) continue;
            // A wall to a Checked vertex other than the parent closes a cycle. A neighbour that is
            // reached but not yet expanded is passed over, since it will meet the same wall in its
            // turn. In a triangle searched from 0 with 1 expanded before 2, the wall 1-2 is taken
            // up at 2, from the paths 0-1 and 0-2-1.
            if (states[w] == SearchState::Checked) {
                IndexLoop toV = pathTo(v);
                toV.push_back(w);
                for (IndexLoop& tree : PathTrees(HalfAdjacency<int>(pathTo(w), false) ^ HalfAdjacency<int>(toV, false))) {
                    const bool closed = Closes(graph, tree);
                    result.push_back({std::move(tree), closed});
                }
            } else if (parent[w] < 0) {
                parent[w] = v;
                queue.push_back(w);
            }
        }
        states[v] = SearchState::Checked;
    }
    return result;
}

std::vector<ShellLoop> MinimalCycles(const PlanGraph& graph, bool fixOnly, const std::stop_token& stop) {
    const int n = graph.VertexCount();
    std::vector<SearchState> states(n);
    for (int v = 0; v < n; ++v) {
        // With fixOnly a cycle that needs a vertex that is not fixed cannot be found.
        states[v] = !fixOnly || graph.fixed[v] ? SearchState::Unchecked : SearchState::Ignored;
    }
    std::vector<int> parent(n, -1);
    std::vector<ShellLoop> found;
    // One search covers what is connected to its start, so later starts pick up separate parts of
    // the graph.
    for (int v = 0; v < n; ++v) {
        if (stop.stop_requested()) return {};
        if (states[v] != SearchState::Unchecked) continue;
        for (ShellLoop& loop : CyclesFrom(graph, v, states, parent)) found.push_back(std::move(loop));
    }
    Engine::Log::Info("Found Path 1 : {}", found.size());
    std::erase_if(found, [](const ShellLoop& loop) { return !loop.closed; });
    Engine::Log::Info("Found Loop 2 : {}", found.size());

    // Ascending order leaves the loops with the most corners on top of the stack, where they are
    // reduced first.
    std::stable_sort(found.begin(), found.end(),
                     [](const ShellLoop& a, const ShellLoop& b) { return a.vertices.size() < b.vertices.size(); });
    std::vector<ShellLoop> stack = std::move(found);  // The back is the top.
    std::vector<ShellLoop> result;
    while (!stack.empty()) {
        if (stop.stop_requested()) return {};
        ShellLoop a = std::move(stack.back());
        stack.pop_back();
        const float areaA = ShellArea(graph, a);
        bool replaced = false;
        for (int k = static_cast<int>(stack.size()) - 1; k >= 0 && !replaced; --k) {
            const ShellLoop& b = stack[k];
            if (!SharesVertex(a.vertices, b.vertices)) continue;
            std::vector<IndexLoop> trees =
                PathTrees(HalfAdjacency<int>(a.vertices, a.closed) ^ HalfAdjacency<int>(b.vertices, b.closed));
            if (trees.empty()) continue;
            // Several chains cannot stand in for one loop, so the pair is logged and left as it
            // is.
            if (trees.size() > 1) {
                const auto closing = std::count_if(trees.begin(), trees.end(),
                                                   [&](const IndexLoop& tree) { return Closes(graph, tree); });
                Engine::Log::Warning("Find multiple path tree => {} -> looping -> {}", trees.size(), closing);
                continue;
            }
            ShellLoop c{std::move(trees.front()), false};
            c.closed = Closes(graph, c.vertices);
            if (!c.closed) continue;
            const float areaB = ShellArea(graph, b);
            // The larger of the two loops makes way for c. With areas 2 for a, 1 for b and 1 for
            // c, replaceA holds: a goes, and b and c stay.
            const float areaC = ShellArea(graph, c);
            // Strictly smaller only: loops of equal area would otherwise replace each other for ever.
            const bool replaceB = areaA < areaB && areaC < areaB;
            const bool replaceA = !replaceB && areaA >= areaB && areaC < areaA;
            if (!replaceB && !replaceA) continue;
            // b refers into stack, so it is copied before the other loops are moved out and stack
            // is replaced.
            ShellLoop kept = replaceB ? std::move(a) : ShellLoop(b);
            std::vector<ShellLoop> next;
            next.reserve(stack.size() + 1);
            // The remaining loops go in from top to bottom, which reverses them; c and kept
            // follow, so kept is examined next.
            for (int i = static_cast<int>(stack.size()) - 1; i >= 0; --i) {
                if (i != k) next.push_back(std::move(stack[i]));
            }
            next.push_back(std::move(c));
            next.push_back(std::move(kept));
            stack = std::move(next);
            replaced = true;
        }
        // Each replacement lowers the total area of the loops, so the search ends. A loop that
        // nothing left in the stack can change is final.
        if (!replaced) result.push_back(std::move(a));
    }
    return result;
}

}  // namespace

bool PlanGraph::AreJoined(int a, int b) const {
    const auto& around = neighbours[a];
    return std::find(around.begin(), around.end(), b) != around.end();
}

// Degrees, positive when b lies counter-clockwise from a: (1, 0) to (0, 1) gives 90, to (0, -1)
// gives -90. A vector of no length gives 0, and exactly opposite vectors give +180, because a zero
// cross product takes the positive branch.
float SignedAngle(Vec2 a, Vec2 b) {
    const float lengths = std::sqrt(glm::dot(a, a) * glm::dot(b, b));
    float angle = 0;
    // Rounding can push the cosine slightly past 1, where acos would return NaN.
    if (lengths >= 1e-15f) angle = glm::degrees(std::acos(std::clamp(glm::dot(a, b) / lengths, -1.0f, 1.0f)));
    return a.x * b.y - a.y * b.x >= 0 ? angle : -angle;
}

std::vector<int> OrderedNeighbours360(const PlanGraph& graph, int vertex, Vec2 direction) {
    const std::vector<int>& around = graph.neighbours[vertex];
    std::vector<std::pair<float, int>> angles;
    angles.reserve(around.size());
    for (int n : around) {
        // The vector runs from the neighbour to the vertex, so a neighbour behind the direction is
        // at 0 and one straight ahead at 180. Equal angles keep the order of the neighbour list.
        float angle = SignedAngle(direction, graph.positions[vertex] - graph.positions[n]);
        if (angle < 0) angle += 360;
        angles.emplace_back(angle, n);
    }
    std::stable_sort(angles.begin(), angles.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<int> ordered;
    ordered.reserve(angles.size());
    for (const auto& [angle, n] : angles) ordered.push_back(n);
    return ordered;
}

float LoopRawArea(const PlanGraph& graph, const IndexLoop& loop) {
    return Outline::RawArea(loop.size(), CornersOf(graph, loop));
}

Vec2 LoopCentroid(const PlanGraph& graph, const IndexLoop& loop) {
    return Outline::Centroid(loop.size(), CornersOf(graph, loop));
}

bool LoopContains(const PlanGraph& graph, const IndexLoop& loop, Vec2 point) {
    return Outline::Contains(loop.size(), CornersOf(graph, loop), point);
}

// Compares loops as cycles, whatever their starting vertex and direction; empty loops are equal to
// nothing. For a = 1, 2, 3, 4 and b = 3, 2, 1, 4 the match starts at k = 2 and runs backward
// through 1, 2, 3, 4. Each place of a[0] is tried, because a loop can pass a vertex twice.
bool LoopsEqual(const IndexLoop& a, const IndexLoop& b) {
    const std::size_t n = a.size();
    if (n == 0 || n != b.size()) return false;
    for (std::size_t k = 0; k < n; ++k) {
        if (b[k] != a[0]) continue;
        bool forward = true;
        for (std::size_t i = 0; i < n && forward; ++i) forward = a[i] == b[(k + i) % n];
        if (forward) return true;
        bool backward = true;
        for (std::size_t j = 0; j < n && backward; ++j) backward = a[j] == b[(k + n - j) % n];
        if (backward) return true;
    }
    return false;
}

std::vector<IndexLoop> FindRoomLoops(const PlanGraph& graph, std::stop_token stop) {
    const int wallCount = static_cast<int>(graph.walls.size());
    std::unordered_map<std::uint64_t, int> wallOf;
    wallOf.reserve(graph.walls.size() * 2);
    // emplace keeps an existing entry, so of two walls between the same vertices the earlier one
    // receives the marks.
    for (int w = 0; w < wallCount; ++w) wallOf.emplace(PairKey(graph.walls[w].start, graph.walls[w].end), w);

    constexpr std::uint8_t kForward = 1;
    constexpr std::uint8_t kReverse = 2;
    std::vector<std::uint8_t> done(graph.walls.size(), 0);
    std::unordered_set<std::uint64_t> walked;
    std::vector<IndexLoop> loops;
    IndexLoop walk;
    for (int w = 0; w < wallCount; ++w) {
        if (stop.stop_requested()) return {};
        if (done[w] == (kForward | kReverse)) continue;
        const PlanGraph::Wall wall = graph.walls[w];
        const std::size_t firstFound = loops.size();
        if (!(done[w] & kForward)) {
            if (WalkFace(graph, wall.start, wall.end, walked, walk)) loops.push_back(walk);
            // The bit is set even when the walk failed, as walking the same wall the same way
            // would fail again.
            done[w] |= kForward;
        }
        if (!(done[w] & kReverse)) {
            if (WalkFace(graph, wall.end, wall.start, walked, walk)) loops.push_back(walk);
            done[w] |= kReverse;
        }
        for (std::size_t l = firstFound; l < loops.size(); ++l) {
            const IndexLoop& loop = loops[l];
            for (std::size_t i = 0; i < loop.size(); ++i) {
                const int p = loop[i];
                const int q = loop[(i + 1) % loop.size()];
                const auto found = wallOf.find(PairKey(p, q));
                if (found == wallOf.end()) continue;
                // Marks each wall of a found loop in the direction it was passed, so that the face
                // is not walked again from another of its walls.
                done[found->second] |= graph.walls[found->second].start == p ? kForward : kReverse;
            }
        }
    }

    // Loops that hold others: an outline around several rooms goes, and of the two walks of a lone cycle the
    // later one goes.
    const std::size_t count = loops.size();
    std::vector<Box> boxes(count);
    for (std::size_t i = 0; i < count; ++i) boxes[i] = BoxOf(graph, loops[i]);
    // A loop inside another lies within its box: the loops sorted by the left of their boxes give the few
    // candidates of each.
    std::vector<std::size_t> byLeft(count);
    std::iota(byLeft.begin(), byLeft.end(), 0);
    std::sort(byLeft.begin(), byLeft.end(),
              [&](std::size_t a, std::size_t b) { return boxes[a].min.x < boxes[b].min.x; });
    // Holds the last loop that stamped each vertex. Comparing with the current index tells
    // membership without clearing the array between loops.
    std::vector<int> inOuter(graph.positions.size(), -1);
    std::vector<std::pair<std::size_t, std::vector<std::size_t>>> holding;
    std::string report = "##### Loop Stats ######";
    for (std::size_t l = 0; l < count; ++l) {
        if (stop.stop_requested()) return {};
        for (int v : loops[l]) inOuter[v] = static_cast<int>(l);
        std::vector<std::size_t> inside;
        // A loop inside this one starts neither left of its left side nor right of its right side,
        // which limits the scan to one run of byLeft.
        auto from = std::lower_bound(byLeft.begin(), byLeft.end(), boxes[l].min.x,
                                     [&](std::size_t r, float x) { return boxes[r].min.x < x; });
        for (auto it = from; it != byLeft.end() && boxes[*it].min.x <= boxes[l].max.x; ++it) {
            const std::size_t r = *it;
            if (r == l || !boxes[l].Holds(boxes[r])) continue;
            if (LoopInside(graph, loops[r], loops[l], inOuter, static_cast<int>(l))) inside.push_back(r);
        }
        std::sort(inside.begin(), inside.end());
        if (!inside.empty()) {
            report += fmt::format("\nloop {}({}) => is has {} inside", l, loops[l].size(), inside.size());
            holding.emplace_back(l, std::move(inside));
        }
    }
    Engine::Log::Info(report);
    std::vector<bool> kept(count, true);
    for (const auto& [l, inside] : holding) {
        // The two walks of a lone cycle hold each other: as loops 0 and 1, 0 drops 1, and the kept
        // test then stops 1 from dropping 0. A loop holding a single different loop stays, and one
        // holding two or more goes.
        if (inside.size() == 1) {
            if (kept[l] && LoopsEqual(loops[l], loops[inside[0]])) kept[inside[0]] = false;
        } else {
            kept[l] = false;
        }
    }

    // The walk traces rooms clockwise and outlines counter-clockwise: an outline that survived because the
    // centroids of its rooms lie outside it still runs along one of their walls the other way round.
    std::unordered_set<std::uint64_t> roomWalls;
    std::vector<float> areas(count);
    for (std::size_t l = 0; l < count; ++l) {
        areas[l] = LoopRawArea(graph, loops[l]);
        // Negative areas are the clockwise loops. Their walls are all collected before the next
        // pass judges any outline.
        if (!kept[l] || areas[l] >= 0) continue;
        const IndexLoop& loop = loops[l];
        for (std::size_t i = 0; i < loop.size(); ++i) roomWalls.insert(PairKey(loop[i], loop[(i + 1) % loop.size()]));
    }
    std::vector<IndexLoop> result;
    for (std::size_t l = 0; l < count; ++l) {
        if (!kept[l]) continue;
        const IndexLoop& loop = loops[l];
        bool outline = false;
        // A counter-clockwise loop stays if it has no wall in common with a room, as when the
        // surviving walk of a lone cycle runs that way.
        if (areas[l] > 0) {
            for (std::size_t i = 0; i < loop.size() && !outline; ++i) {
                outline = roomWalls.contains(PairKey(loop[i], loop[(i + 1) % loop.size()]));
            }
        }
        if (!outline) result.push_back(std::move(loops[l]));
    }
    return result;
}

std::vector<IndexLoop> FindMinimalCycles(const PlanGraph& graph, bool fixOnly, std::stop_token stop) {
    std::vector<IndexLoop> result;
    for (ShellLoop& loop : MinimalCycles(graph, fixOnly, stop)) result.push_back(std::move(loop.vertices));
    return result;
}

FixedShell FindFixedShell(const PlanGraph& graph, std::stop_token stop) {
    const std::vector<ShellLoop> loops = MinimalCycles(graph, true, stop);
    FixedShell shell;
    std::vector<int> inOuter(graph.positions.size(), -1);
    // A loop is excluded when it shares no vertex with another loop and lies inside one of them,
    // like a separate ring standing within the shell. Touching a single vertex of another loop
    // keeps it in the shell.
    for (std::size_t f = 0; f < loops.size(); ++f) {
        bool alone = true;
        bool inside = false;
        for (std::size_t o = 0; o < loops.size() && alone; ++o) {
            if (o == f) continue;
            if (SharesVertex(loops[f].vertices, loops[o].vertices)) alone = false;
        }
        for (std::size_t o = 0; o < loops.size() && alone && !inside; ++o) {
            if (o == f) continue;
            // Stamped anew for each pair, since loops that share vertices overwrite each other's
            // marks.
            for (int v : loops[o].vertices) inOuter[v] = static_cast<int>(o);
            inside = LoopInside(graph, loops[f].vertices, loops[o].vertices, inOuter, static_cast<int>(o));
        }
        (alone && inside ? shell.excluded : shell.loops).push_back(loops[f].vertices);
    }
    return shell;
}

}  // namespace Morvane::SpacePlanner
