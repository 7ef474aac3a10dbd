/*
 * Finds the closed loops that the walls of a plan form, in three separate ways. CalculateLoops2
 * splits each wall into two directed ones, links them end to start, walks them with FindAllCycles2
 * and filters the resulting paths. ComputeFundamentalCycles2023 grows a tree over the vertices and
 * closes a loop at each wall it meets outside that tree, using HalfAdjacencyMatrixV2 as a set of
 * edges. dfsCycle searches recursively, with one table of states shared by its branches. The
 * directed walls and tree nodes refer to each other by raw pointer, so they must stay in place
 * until the search that uses them is done.
 */
#include "spaceplanner/model/alternative_loops.h"

#include <algorithm>
#include <stdexcept>

#include <fmt/core.h>

namespace Morvane::SpacePlanner {

// Directed walls.

SpacePlannerLoopDataEdge::SpacePlannerLoopDataEdge(std::shared_ptr<SpacePlannerVertice> start,
                                                   std::shared_ptr<SpacePlannerVertice> end, ConstraintState state)
    : startVertice(std::move(start)), EndVertice(std::move(end)), constraintState(state) {}

// Each continuation is kept once, so the size that RefreshExteriorEdge tests is a number of
// distinct walls.
void SpacePlannerLoopDataEdge::AddConnection(SpacePlannerLoopDataEdge* e) {
    if (std::find(_connectedEdge.begin(), _connectedEdge.end(), e) == _connectedEdge.end()) _connectedEdge.push_back(e);
}

// Measured at this wall's end, from the way back to its start round to the way e leaves. The start
// of e is not read, so e has to begin at this wall's end for the angle to mean anything.
float SpacePlannerLoopDataEdge::ConnectedAngle(const SpacePlannerLoopDataEdge& e) const {
    return SpacePlannerLoopData::Vector3Angle360(StartPoint() - EndPoint(), e.EndPoint() - EndPoint());
}

// Narrows the continuations to the outermost turns on either side: of walls leaving at 90, 180 and
// 270 degrees, those at 90 and 270 stay. Up to two are taken as they are, in the order they were
// added and not by angle, which also covers the empty list, where front() would be undefined. The
// result is stored, so it must be refreshed after further connections.
void SpacePlannerLoopDataEdge::RefreshExteriorEdge() {
    if (_connectedEdge.size() <= 2) {
        _connectedExteriorEdge = _connectedEdge;
        return;
    }
    SpacePlannerLoopDataEdge* smallest = _connectedEdge.front();
    SpacePlannerLoopDataEdge* largest = _connectedEdge.front();
    float low = ConnectedAngle(*smallest);
    float high = low;
    for (SpacePlannerLoopDataEdge* e : _connectedEdge) {
        const float angle = ConnectedAngle(*e);
        if (angle < low) low = angle, smallest = e;
        if (angle > high) high = angle, largest = e;
    }
    _connectedExteriorEdge = {smallest, largest};
}

// Compares end vertices and not the reverseEdge pointers, so a second wall between the same two
// vertices counts as a reverse too.
bool SpacePlannerLoopDataEdge::IsReverseEqual(const SpacePlannerLoopDataEdge& e) const {
    return e.startVertice == EndVertice && e.EndVertice == startVertice;
}

// Paths.

void SpacePlannerLoopDataPath::Add(SpacePlannerLoopDataEdge* e) {
    // Walls arrive last walked first, because FindAllCycles2 adds them while its recursion
    // unwinds. The path closes when the newest wall starts where the front one ends, and whatever
    // comes after that is lead-in and is ignored. For a walk A-B, B-C, C-D, D-B the list receives
    // D-B, C-D and B-C, closes at B and leaves A-B out.
    if (isLooping) return;
    dataEdgeList.push_back(e);
    isLooping = dataEdgeList.front()->EndVertice == e->startVertice;
}

SpacePlannerLoopDataEdge* SpacePlannerLoopDataPath::operator[](int i) const {
    return i >= 0 && i < Count() ? dataEdgeList[i] : nullptr;
}

bool SpacePlannerLoopDataPath::Contains(const SpacePlannerLoopDataEdge* e) const {
    return std::find(dataEdgeList.begin(), dataEdgeList.end(), e) != dataEdgeList.end();
}

// The front is the last wall walked and the back the first, so this tells whether the walk came
// back along the wall it set out on. The path must hold at least one wall.
bool SpacePlannerLoopDataPath::IsLineEnding() const {
    return dataEdgeList.front()->IsReverseEqual(*dataEdgeList.back());
}

// A single wall that is not fixed makes the whole path free.
SpacePlannerLoopDataPath::ConstraintState SpacePlannerLoopDataPath::GetConstraintState() const {
    const bool fix = std::all_of(dataEdgeList.begin(), dataEdgeList.end(),
                                 [](const auto* e) { return e->constraintState == ConstraintState::Fix; });
    return fix ? ConstraintState::Fix : ConstraintState::Free;
}

SpacePlannerLoopData SpacePlannerLoopDataPath::ConvertToData() const {
    std::vector<std::shared_ptr<SpacePlannerVertice>> vertices;
    // The start vertices alone name each corner of a closed path, as the front wall ends at the
    // start of the back one. They come out against the direction of the walk: D-B, C-D, B-C gives
    // D, C, B.
    for (const auto* e : dataEdgeList) vertices.push_back(e->startVertice);
    SpacePlannerLoopData loop(std::move(vertices), false);
    loop.constraintState = GetConstraintState();
    return loop;
}

// Equal means the same ring of walls, whatever wall it begins with and whichever way it runs.
// Walls are compared by address, so both paths must be built from the same set of directed walls.
// An empty path equals nothing, not even another empty one.
bool SpacePlannerLoopDataPath::IsEqual(const SpacePlannerLoopDataPath& other) const {
    const int n = Count();
    if (n != other.Count() || n == 0) return false;
    // Brings an index into 0 to n - 1 even when it is negative, since % keeps the sign. The
    // reversed comparison needs this: with n = 4, k = 1 and i = 3 it asks for -2 and gets 2.
    auto at = [n](int i) { return ((i % n) + n) % n; };
    const SpacePlannerLoopDataEdge* first = dataEdgeList.front();
    for (int k = 0; k < n; ++k) {
        if (other.dataEdgeList[k] == first) {
            bool same = true;
            for (int i = 0; i < n && same; ++i) same = dataEdgeList[i] == other.dataEdgeList[at(k + i)];
            if (same) return true;
        }
        // Run the other way, a ring holds the reverse of each wall in the opposite order, hence
        // reverseEdge and an index that counts down from k.
        if (other.dataEdgeList[k] == first->reverseEdge) {
            bool reversed = true;
            for (int i = 0; i < n && reversed; ++i) reversed = dataEdgeList[i]->reverseEdge == other.dataEdgeList[at(k - i)];
            if (reversed) return true;
        }
    }
    return false;
}

// The half adjacency matrix.

HalfAdjacencyMatrixV2::HalfAdjacencyMatrixV2(std::uint64_t nodes)
    : m_aBits(nodes < 2 ? 0 : nodes * (nodes - 1) / 2, false), m_nNodes(nodes), m_nIndexFactor(2 * nodes - 3) {}

// Maps an unordered pair of nodes to its bit. A node paired with itself has no bit and throws, as
// does an index out of range. With fewer than two nodes each pair is refused, so the index factor,
// which drops below zero there, is not used.
std::uint64_t HalfAdjacencyMatrixV2::GetIndex(std::uint64_t i, std::uint64_t j) const {
    if (i == j || i >= m_nNodes || j >= m_nNodes) {
        throw std::out_of_range(
            "HalfAdjacencyMatrix::index(i,j): The two indices must both be smaller than the number of total nodes AND "
            "they must not be equal!");
    }
    if (i > j) std::swap(i, j);
    // The pairs above the diagonal lie row by row. The factor is odd, so i * (factor - i) is even
    // and the division loses nothing. With 4 nodes the factor is 5, and the pair (1, 3) gives 2 +
    // 1 * 4 / 2 = 4, the fifth of six bits.
    return j - 1 + i * (m_nIndexFactor - i) / 2;
}

void HalfAdjacencyMatrixV2::Set(std::uint64_t i, std::uint64_t j, bool value) {
    const std::uint64_t bit = GetIndex(i, j);
    // Setting a bit to the value it already has must not touch the count, because GetPath relies
    // on m_nEdges being the number of set bits.
    if (m_aBits[bit] == value) return;
    m_aBits[bit] = value;
    value ? ++m_nEdges : --m_nEdges;
}

// Testing i != j first answers false on the diagonal, where GetIndex would throw.
bool HalfAdjacencyMatrixV2::IsConnected(std::uint64_t i, std::uint64_t j) const {
    return i != j && m_aBits[GetIndex(i, j)];
}

template <class Combine>
HalfAdjacencyMatrixV2 HalfAdjacencyMatrixV2::BitwiseOp(const HalfAdjacencyMatrixV2& other, const char* failure,
                                                       Combine combine) const {
    // Only with the same number of nodes does a bit position stand for the same pair in both
    // matrices.
    if (m_nNodes != other.m_nNodes) throw std::invalid_argument(failure);
    HalfAdjacencyMatrixV2 result(m_nNodes);
    for (std::size_t bit = 0; bit < m_aBits.size(); ++bit) {
        result.m_aBits[bit] = combine(m_aBits[bit], other.m_aBits[bit]);
        // The bits are written directly and not through Set, so the edges have to be counted here.
        if (result.m_aBits[bit]) ++result.m_nEdges;
    }
    return result;
}

// Keeps the edges found in exactly one of the two. ComputeFundamentalCycles2023 uses this to
// cancel the stretch that two tree paths share.
HalfAdjacencyMatrixV2 HalfAdjacencyMatrixV2::operator^(const HalfAdjacencyMatrixV2& other) const {
    return BitwiseOp(other, "HalfAdjacencyMatrix::operator^(): The two matrices MUST be of the same size!",
                     [](bool a, bool b) { return a != b; });
}

HalfAdjacencyMatrixV2 HalfAdjacencyMatrixV2::operator|(const HalfAdjacencyMatrixV2& other) const {
    return BitwiseOp(other, "HalfAdjacencyMatrix::BitwiseOp The two matrices MUST be of the same size!",
                     [](bool a, bool b) { return a || b; });
}

HalfAdjacencyMatrixV2 HalfAdjacencyMatrixV2::operator&(const HalfAdjacencyMatrixV2& other) const {
    return BitwiseOp(other, "HalfAdjacencyMatrix::BitwiseOp The two matrices MUST be of the same size!",
                     [](bool a, bool b) { return a && b; });
}

// Lists the nodes of a single ring in walking order, starting from the lowest node that has an
// edge. The edges 0-2, 2-3 and 0-3 give 0, 2, 3. No edges give an empty path.
std::vector<std::uint64_t> HalfAdjacencyMatrixV2::GetPath() const {
    std::vector<std::uint64_t> path;
    if (m_nEdges == 0) return path;
    HalfAdjacencyMatrixV2 left = *this;
    std::uint64_t first = 0;
    std::uint64_t current = 0;
    bool found = false;
    for (std::uint64_t i = 0; i < m_nNodes && !found; ++i) {
        for (std::uint64_t j = i + 1; j < m_nNodes && !found; ++j) {
            if (left.IsConnected(i, j)) first = i, current = j, found = true;
        }
    }
    path.push_back(first);
    // Each edge is removed from the copy once walked, so the walk cannot turn back along it and
    // the loop below must end.
    left.Disconnect(first, current);
    while (left.m_nEdges > 0) {
        // m_nNodes is no valid index and so serves as "no neighbour found".
        std::uint64_t next = m_nNodes;
        for (std::uint64_t k = 0; k < m_nNodes; ++k) {
            if (left.IsConnected(current, k)) {
                next = k;
                break;
            }
        }
        if (next == m_nNodes) throw std::runtime_error("error unable to create path");
        left.Disconnect(current, next);
        path.push_back(current);
        current = next;
        if (current == first) break;
    }
    // The walk stops on its first return to the start. Edges left over then, as with two separate
    // triangles, show up as a path shorter than the number of edges.
    if (path.size() != m_nEdges) throw std::runtime_error("error unable to create path link number mismatch");
    return path;
}

std::string HalfAdjacencyMatrixV2::ToString() const {
    std::string text = "###";
    for (std::uint64_t i = 0; i < m_nNodes; ++i) text += fmt::format("{:>3}", i);
    text += '\n';
    for (std::uint64_t i = 0; i < m_nNodes; ++i) {
        for (std::uint64_t j = 0; j < m_nNodes; ++j) text += i == j ? "###" : IsConnected(i, j) ? " X " : " . ";
        text += '\n';
    }
    return text;
}

// The angle operations of loops.

std::vector<Vec2> SpacePlannerLoopData::Positions() const {
    std::vector<Vec2> points;
    points.reserve(verticeList.size());
    for (const auto& v : verticeList) points.push_back(v->position);
    return points;
}

float SpacePlannerLoopData::Vector3Angle360(Vec2 from, Vec2 to) {
    return OutlineAngles::Vector3Angle360(from, to);
}

int SpacePlannerLoopData::IsCounterClockWise() const {
    return OutlineAngles::TurnSign(Positions(), 0, Count());
}

int SpacePlannerLoopData::IsCounterClockWise(int fromIndex, int toIndex) const {
    return OutlineAngles::TurnSign(Positions(), fromIndex, toIndex);
}

// The side that counts as interior follows from the orientation. Any sign other than 1, zero
// included, is handled as not counter-clockwise.
float SpacePlannerLoopData::InteriorAngleSum() const {
    return OutlineAngles::CornerAngleSum(Positions(), IsCounterClockWise() == 1, true);
}

float SpacePlannerLoopData::ExteriorAngleSum() const {
    return OutlineAngles::CornerAngleSum(Positions(), IsCounterClockWise() == 1, false);
}

int SpacePlannerLoopData::NbRevolution() const {
    return OutlineAngles::Revolutions(Count(), InteriorAngleSum());
}

namespace {

/// The positions of each vertex that the loop passes more than once, in order of its first passage.
std::vector<std::vector<int>> Repeats(const SpacePlannerLoopData& loop) {
    // Vertices are compared by address, not by position, so two distinct vertices at one place are
    // no repeat. A loop A, B, C, B, D gives the single entry {1, 3}.
    std::vector<std::vector<int>> repeats;
    std::vector<const SpacePlannerVertice*> seen;
    for (int i = 0; i < loop.Count(); ++i) {
        const auto* vertex = loop.verticeList[i].get();
        if (std::find(seen.begin(), seen.end(), vertex) != seen.end()) continue;
        seen.push_back(vertex);
        std::vector<int> at;
        for (int k = i; k < loop.Count(); ++k) {
            if (loop.verticeList[k].get() == vertex) at.push_back(k);
        }
        if (at.size() > 1) repeats.push_back(std::move(at));
    }
    return repeats;
}

}  // namespace

// A loop may pass a vertex more than once, but no part between two successive passages may turn
// the same way as the whole. A loop without an orientation is refused at once, as there is nothing
// to compare the parts with.
bool SpacePlannerLoopData::IsInteriorLoopValid() const {
    const int orientation = IsCounterClockWise();
    if (orientation == 0) return false;
    for (const auto& at : Repeats(*this)) {
        for (std::size_t k = 1; k < at.size(); ++k) {
            if (IsCounterClockWise(at[k - 1], at[k]) == orientation) return false;
        }
    }
    return true;
}

std::string SpacePlannerLoopData::FindInteriorLoop() const {
    std::string text;
    for (const auto& at : Repeats(*this)) {
        text += "LOOP : ";
        for (int position : at) text += std::to_string(position) + " - ";
        // The orientation is added only for a vertex passed exactly twice, where there is one part
        // between the passages.
        if (at.size() == 2) text += " # CCW " + std::to_string(IsCounterClockWise(at[0], at[1]));
        text += " #\n";
    }
    return text;
}

// The finders.

void SpacePlannerScene::FindAllCycles2(SpacePlannerLoopDataEdge* startEdge,
                                       std::vector<const SpacePlannerLoopDataEdge*>& alreadyVisited,
                                       SpacePlannerLoopDataEdge* e,
                                       const std::function<void(SpacePlannerLoopDataPath)>& produce) {
    // Walks on from e and hands over one path for each way the walk can end. Nothing is built on
    // the way down: a path begins at the last wall, and each level adds its own wall as the calls
    // return.
    const auto& continuations = e->ExteriorEdge();
    if (continuations.empty()) return produce(SpacePlannerLoopDataPath(e));
    auto visited = [&](const SpacePlannerLoopDataEdge* c) {
        return std::find(alreadyVisited.begin(), alreadyVisited.end(), c) != alreadyVisited.end();
    };
    for (std::size_t k = 0; k < continuations.size(); ++k) {
        SpacePlannerLoopDataEdge* c = continuations[k];
        // A wall already walked in either direction ends the walk here, which bounds the
        // recursion. The path still goes out, and Add decides on the way back whether it closes.
        if (visited(c) || visited(c->reverseEdge)) {
            produce(SpacePlannerLoopDataPath(e));
            continue;
        }
        // Captures by reference, which holds because the nested search calls it before this
        // iteration ends.
        auto onwards = [&](SpacePlannerLoopDataPath path) {
            path.Add(e);
            produce(std::move(path));
        };
        // The last continuation goes on with the given set; the others each with a copy of it.
        if (k + 1 == continuations.size()) {
            // Changing the given set is harmless at this point, since no sibling is left to read
            // it.
            alreadyVisited.push_back(c);
            FindAllCycles2(startEdge, alreadyVisited, c, onwards);
        } else {
            std::vector<const SpacePlannerLoopDataEdge*> copy = alreadyVisited;
            copy.push_back(c);
            FindAllCycles2(startEdge, copy, c, onwards);
        }
    }
}

std::vector<SpacePlannerLoopDataPath> SpacePlannerScene::FindAllCycles2(SpacePlannerLoopDataEdge* e) {
    std::vector<SpacePlannerLoopDataPath> paths;
    // The starting wall counts as visited from the outset, so the walk also ends on reaching it
    // again.
    std::vector<const SpacePlannerLoopDataEdge*> visited{e};
    FindAllCycles2(e, visited, e, [&](SpacePlannerLoopDataPath path) { paths.push_back(std::move(path)); });
    return paths;
}

// Returns the loops that wind round once and do not enclose a smaller one they touch, smallest
// area first. With useFixConnections only fixed walls take part. The paths point into the directed
// walls held here, while the loops returned share ownership of their vertices and so outlast them.
std::vector<SpacePlannerLoopData> SpacePlannerScene::CalculateLoops2(const SpacePlannerScene& plan, bool useFixConnections) {
    // Each wall both ways, forward first.
    std::vector<std::unique_ptr<SpacePlannerLoopDataEdge>> directed;
    for (const auto& wall : plan.GetElementList<SpacePlannerEdge>()) {
        if (useFixConnections && !wall->IsFix()) continue;
        if (!wall->StartVertice() || !wall->EndVertice()) continue;
        auto forward = std::make_unique<SpacePlannerLoopDataEdge>(wall->StartVertice(), wall->EndVertice(), wall->constraintState);
        auto reverse = std::make_unique<SpacePlannerLoopDataEdge>(wall->EndVertice(), wall->StartVertice(), wall->constraintState);
        forward->reverseEdge = reverse.get();
        reverse->reverseEdge = forward.get();
        directed.push_back(std::move(forward));
        directed.push_back(std::move(reverse));
    }
    // Needs all directed walls to exist, so it cannot be merged with the loop above. Walls that
    // lead straight back to d's start are left out, which excludes its own reverse. The exterior
    // edges are settled once d has all its connections.
    for (const auto& d : directed) {
        for (const auto& e : directed) {
            if (e->startVertice == d->EndVertice && e->EndVertice != d->startVertice) d->AddConnection(e.get());
        }
        d->RefreshExteriorEdge();
    }

    std::vector<SpacePlannerLoopDataEdge*> pending;
    for (const auto& d : directed) pending.push_back(d.get());
    std::vector<const SpacePlannerLoopDataEdge*> visited;
    std::vector<SpacePlannerLoopDataPath> paths;
    while (!pending.empty()) {
        SpacePlannerLoopDataEdge* s = pending.front();
        visited.push_back(s);
        // The search adds to the set it is given. The copy keeps those walls out of visited, which
        // gathers only the starting walls of all rounds.
        std::vector<const SpacePlannerLoopDataEdge*> copy = visited;
        std::vector<SpacePlannerLoopDataPath> produced;
        FindAllCycles2(s, copy, s, [&](SpacePlannerLoopDataPath path) { produced.push_back(std::move(path)); });
        // Removing s even when no path contains it guarantees that each round shrinks pending and
        // the loop ends.
        std::erase(pending, s);
        for (auto& path : produced) {
            // Walls on a produced path need no walk of their own, whether or not the path is kept.
            // Lead-in that Add dropped is not on the path and stays pending.
            std::erase_if(pending, [&](const auto* e) { return path.Contains(e); });
            // Must be worked out before the path is moved. IsEqual ignores direction, so a ring
            // walked both ways is kept once.
            const bool known = std::any_of(paths.begin(), paths.end(), [&](const auto& kept) { return kept.IsEqual(path); });
            if (path.isLooping && !path.IsLineEnding() && !known) paths.push_back(std::move(path));
        }
    }

    std::vector<SpacePlannerLoopData> accepted;
    for (const auto& path : paths) {
        SpacePlannerLoopData loop = path.ConvertToData();
        if (loop.NbRevolution() != 1 || !loop.IsInteriorLoopValid()) continue;
        if (std::any_of(accepted.begin(), accepted.end(), [&](const auto& other) { return other.IsEqual(loop); })) continue;
        accepted.push_back(std::move(loop));
    }
    // Smaller loops have to come first, because each loop below is tested only against those
    // already taken. The stable sort leaves loops of equal area in the order they were found.
    std::stable_sort(accepted.begin(), accepted.end(), [](const auto& a, const auto& b) { return a.Area() < b.Area(); });
    std::vector<SpacePlannerLoopData> taken;
    for (auto& loop : accepted) {
        const bool enclosing = std::any_of(taken.begin(), taken.end(),
                                           [&](const auto& small) { return small.IsTouching(loop) && small.IsInside(loop); });
        // A dropped loop does not join taken, so it cannot cause a larger one to be dropped.
        if (!enclosing) taken.push_back(std::move(loop));
    }
    return taken;
}

// Node numbers are positions in the filtered vertex list, not in the plan.
// ComputeFundamentalCycles2023 filters by the same condition in the same order, and both must
// change together or its indices will name other vertices.
HalfAdjacencyMatrixV2 SpacePlannerScene::ToHalfAdjacencyMatrixV2(bool onlyUseConnectedVertice) const {
    std::vector<std::shared_ptr<SpacePlannerVertice>> vertices;
    for (const auto& vertex : GetElementList<SpacePlannerVertice>()) {
        if (!onlyUseConnectedVertice || vertex->EdgeCount() > 0) vertices.push_back(vertex);
    }
    HalfAdjacencyMatrixV2 matrix(vertices.size());
    for (std::size_t i = 0; i < vertices.size(); ++i) {
        for (const auto& around : vertices[i]->ConnectedVertices()) {
            const auto j = std::find(vertices.begin(), vertices.end(), around);
            // Skips neighbours that were filtered out, and a vertex joined to itself, for which
            // the matrix would throw. Each pair turns up from both ends, and the second time
            // changes nothing.
            if (j != vertices.end() && j - vertices.begin() != static_cast<std::ptrdiff_t>(i)) {
                matrix.Connect(i, static_cast<std::uint64_t>(j - vertices.begin()));
            }
        }
    }
    return matrix;
}

// Adds the edges from a node up to the root, which is recognised by being its own parent. The
// matrix is taken by value, so the caller's stays as it was.
HalfAdjacencyMatrixV2 SpacePlannerScene::unique_tree_path(const TreeNode* node, HalfAdjacencyMatrixV2 matrix) {
    while (node->parent != node) {
        matrix.Connect(node->index, node->parent->index);
        node = node->parent;
    }
    return matrix;
}

std::vector<SpacePlannerLoopData> SpacePlannerScene::ComputeFundamentalCycles2023(const SpacePlannerScene& plan, bool) {
    std::vector<std::shared_ptr<SpacePlannerVertice>> vertices;
    for (const auto& vertex : plan.GetElementList<SpacePlannerVertice>()) {
        if (vertex->EdgeCount() > 0) vertices.push_back(vertex);
    }
    std::vector<SpacePlannerLoopData> loops;
    if (vertices.size() < 3) return loops;
    std::unordered_map<const SpacePlannerVertice*, int> indexOf;
    std::vector<TreeNode> nodes(vertices.size());
    for (std::size_t i = 0; i < vertices.size(); ++i) {
        indexOf.emplace(vertices[i].get(), static_cast<int>(i));
        // A node that is its own parent has not been reached yet. The nodes point into this
        // vector, so it must not be resized from here on.
        nodes[i] = {&nodes[i], static_cast<int>(i)};
    }
    HalfAdjacencyMatrixV2 adjacency = plan.ToHalfAdjacencyMatrixV2(true);
    // Vertex 0 is the root and remains its own parent, which would look unreached. It is handled
    // first and all its edges are removed then, so no later node meets it again.
    std::vector<int> stack{0};
    while (!stack.empty()) {
        const int i = stack.back();
        stack.pop_back();
        TreeNode& node = nodes[i];
        const Vec2 direction = node.parent == &node ? Vec2(0, 1)
                                                    : vertices[node.parent->index]->position - vertices[i]->position;
        for (const auto& neighbour : vertices[i]->OrderedConnectedVertices360(direction)) {
            const auto found = indexOf.find(neighbour.get());
            if (found == indexOf.end()) continue;
            const int j = found->second;
            if (j == i || !adjacency.IsConnected(i, j)) continue;
            if (nodes[j].parent == &nodes[j]) {
                nodes[j].parent = &node;
                stack.push_back(j);
            } else {
                // The wall i-j joins two nodes already in the tree and so closes a ring. The two
                // paths to the root differ only below their common ancestor, and the exclusive or
                // leaves just that part plus i-j. With 2 and 3 both below 1, and 1 below 0, the
                // wall 3-2 gives {3-1, 1-0, 3-2} against {2-1, 1-0}. The edge 1-0 cancels, and
                // GetPath returns 1, 2, 3.
                HalfAdjacencyMatrixV2 fromHere = unique_tree_path(&node, HalfAdjacencyMatrixV2(vertices.size()));
                fromHere.Connect(i, j);
                const HalfAdjacencyMatrixV2 fromThere = unique_tree_path(&nodes[j], HalfAdjacencyMatrixV2(vertices.size()));
                std::vector<std::shared_ptr<SpacePlannerVertice>> cycle;
                for (std::uint64_t k : (fromHere ^ fromThere).GetPath()) {
                    if (std::find(cycle.begin(), cycle.end(), vertices[k]) == cycle.end()) cycle.push_back(vertices[k]);
                }
                loops.emplace_back(std::move(cycle), false);
            }
            // Each wall is used once. Without this a child would meet the wall to its own parent
            // and take it for one that closes a ring.
            adjacency.Disconnect(i, j);
        }
    }
    return loops;
}

// Depth-first search in which CHECKED marks a vertex on the present path and COMPLETE one whose
// neighbours are all done. Each branch has its own copy of parents, while states is shared. This
// function never sets IGNORED, but leaves out vertices the caller marked so.
std::vector<SpacePlannerLoopData> SpacePlannerScene::dfsCycle(const std::shared_ptr<SpacePlannerVertice>& current,
                                                              std::vector<std::shared_ptr<SpacePlannerVertice>> parents,
                                                              DfsStates& states) {
    std::vector<SpacePlannerLoopData> loops;
    auto state = [&](const SpacePlannerVertice* v) {
        const auto found = states.find(v);
        return found == states.end() ? dfsEnumState::UNCHECKED : found->second;
    };
    const dfsEnumState own = state(current.get());
    if (own == dfsEnumState::IGNORED || own == dfsEnumState::COMPLETE) return loops;
    // Meeting a vertex of the present path closes a loop, read back from the end of parents.
    // Coming to B by way of A, B, C, D gives B, D, C, and the lead-in A is left out.
    if (own == dfsEnumState::CHECKED) {
        std::vector<std::shared_ptr<SpacePlannerVertice>> cycle{current};
        while (!parents.empty() && parents.back() != current) {
            cycle.push_back(parents.back());
            parents.pop_back();
        }
        loops.emplace_back(std::move(cycle), false);
        return loops;
    }
    const std::shared_ptr<SpacePlannerVertice> previous = parents.empty() ? nullptr : parents.back();
    parents.push_back(current);
    states[current.get()] = dfsEnumState::CHECKED;
    const Vec2 direction = previous ? previous->position - current->position : Vec2(0, 1);
    for (const auto& neighbour : current->OrderedConnectedVertices360(direction)) {
        // Stepping straight back to the previous vertex would report a single wall as a loop.
        if (neighbour == previous || state(neighbour.get()) == dfsEnumState::IGNORED) continue;
        for (auto& loop : dfsCycle(neighbour, parents, states)) loops.push_back(std::move(loop));
    }
    // Set only after all neighbours are done. A later visit then returns nothing, which keeps a
    // triangle found by way of B from being reported again by way of C.
    states[current.get()] = dfsEnumState::COMPLETE;
    return loops;
}

}  // namespace Morvane::SpacePlanner
