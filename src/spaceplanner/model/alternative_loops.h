#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "spaceplanner/model/plan_scene.h"

/// What the plan's alternative loop finders work with (`SpacePlannerScene::CalculateLoops2`,
/// `ComputeFundamentalCycles2023` and `dfsCycle`): directed walls, paths of them, and a symmetric relation over node
/// indexes. Room detection uses none of it.
namespace Morvane::SpacePlanner {

/// A wall travelled one way, with the walls that continue it from its end.
class SpacePlannerLoopDataEdge {
public:
    using ConstraintState = AbstractSpacePlannerBaseSceneElement::ElementConstraintState;

    SpacePlannerLoopDataEdge(std::shared_ptr<SpacePlannerVertice> start, std::shared_ptr<SpacePlannerVertice> end,
                             ConstraintState state);

    std::shared_ptr<SpacePlannerVertice> startVertice;
    std::shared_ptr<SpacePlannerVertice> EndVertice;
    ConstraintState constraintState;
    /// Directed walls that leave from this one's end, except those going straight back to its start.
    std::vector<SpacePlannerLoopDataEdge*> _connectedEdge;
    std::vector<SpacePlannerLoopDataEdge*> _connectedExteriorEdge;  ///< The outermost of them.
    SpacePlannerLoopDataEdge* reverseEdge = nullptr;                 ///< The same wall, the other way.

    Vec2 StartPoint() const { return startVertice->position; }
    Vec2 EndPoint() const { return EndVertice->position; }
    ConstraintState GetConstraintState() const { return constraintState; }
    int ConnectionCount() const { return static_cast<int>(_connectedEdge.size()); }
    /// Adds unless present.
    void AddConnection(SpacePlannerLoopDataEdge* e);
    /// The turn onto `e`: the 0..360 angle from this wall's start to `e`'s end, both seen from this wall's end.
    float ConnectedAngle(const SpacePlannerLoopDataEdge& e) const;
    /// Keeps, of more than two continuations, the one with the smallest and the one with the largest turn; the
    /// first found on ties, the smallest first.
    void RefreshExteriorEdge();
    const std::vector<SpacePlannerLoopDataEdge*>& ExteriorEdge() const { return _connectedExteriorEdge; }
    /// `e` runs between the same two vertices the other way.
    bool IsReverseEqual(const SpacePlannerLoopDataEdge& e) const;
};

/// A path of directed walls, listed from the last wall of the walk back to the first.
class SpacePlannerLoopDataPath {
public:
    using ConstraintState = AbstractSpacePlannerBaseSceneElement::ElementConstraintState;

    explicit SpacePlannerLoopDataPath(SpacePlannerLoopDataEdge* e) : dataEdgeList{e} {}

    std::vector<SpacePlannerLoopDataEdge*> dataEdgeList;
    bool isLooping = false;

    /// Ignored once the path loops; otherwise appends e, and the path loops when its first wall ends where e starts.
    void Add(SpacePlannerLoopDataEdge* e);
    int Count() const { return static_cast<int>(dataEdgeList.size()); }
    /// None out of range.
    SpacePlannerLoopDataEdge* operator[](int i) const;
    bool Contains(const SpacePlannerLoopDataEdge* e) const;
    /// The first and the last wall are one wall travelled both ways.
    bool IsLineEnding() const;
    /// Fix when every wall is.
    ConstraintState GetConstraintState() const;
    /// The start vertex of each wall, in list order, as a loop with the path's constraint state.
    SpacePlannerLoopData ConvertToData() const;
    /// The same walls in the same cyclic order, or each reversed in the reverse cyclic order.
    bool IsEqual(const SpacePlannerLoopDataPath& other) const;
    bool Equals(const SpacePlannerLoopDataPath& other) const { return IsEqual(other); }
};

/// A symmetric relation over the node indexes 0 .. n-1, one bit per unordered pair: the pair (i, j) with i < j
/// lives at bit j - 1 + i(2n - 3 - i)/2. Indexes must be distinct and below n, or it throws std::out_of_range;
/// combining matrices of different sizes throws std::invalid_argument.
class HalfAdjacencyMatrixV2 {
public:
    explicit HalfAdjacencyMatrixV2(std::uint64_t nodes);

    std::vector<bool> m_aBits;
    std::uint64_t m_nEdges = 0;  ///< Pairs set.
    std::uint64_t m_nNodes = 0;
    std::uint64_t m_nIndexFactor = 0;  ///< 2n - 3.

    void Connect(std::uint64_t i, std::uint64_t j) { Set(i, j, true); }
    void Disconnect(std::uint64_t i, std::uint64_t j) { Set(i, j, false); }
    void Set(std::uint64_t i, std::uint64_t j, bool value);
    /// False for a node and itself.
    bool IsConnected(std::uint64_t i, std::uint64_t j) const;
    bool operator()(std::uint64_t i, std::uint64_t j) const { return IsConnected(i, j); }
    std::uint64_t Edges() const { return m_nEdges; }
    std::uint64_t GetIndex(std::uint64_t i, std::uint64_t j) const;

    HalfAdjacencyMatrixV2 operator^(const HalfAdjacencyMatrixV2& other) const;
    HalfAdjacencyMatrixV2 operator|(const HalfAdjacencyMatrixV2& other) const;
    HalfAdjacencyMatrixV2 operator&(const HalfAdjacencyMatrixV2& other) const;

    /// The set pairs as one closed walk of node indexes, from the smallest node that has a pair; empty for no pair.
    /// Throws std::runtime_error when the pairs do not make one closed walk.
    std::vector<std::uint64_t> GetPath() const;
    /// A grid: "###" and the node indexes, then a line of " X " and " . " cells per node, "###" on the diagonal.
    std::string ToString() const;

private:
    template <class Combine>
    HalfAdjacencyMatrixV2 BitwiseOp(const HalfAdjacencyMatrixV2& other, const char* failure, Combine combine) const;
};

}  // namespace Morvane::SpacePlanner
