#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "spaceplanner/model/plan_elements.h"
#include "spaceplanner/model/plan_graph.h"

namespace Morvane::SpacePlanner {

/// A transient loop of vertices, as room detection and the fixed shell find them; never saved.
struct SpacePlannerLoopData {
    std::vector<std::shared_ptr<SpacePlannerVertice>> verticeList;  ///< Walk order; the closing wall is implied.
    bool isLooping = false;
    AbstractSpacePlannerBaseSceneElement::ElementConstraintState constraintState{};

    SpacePlannerLoopData() = default;
    /// Closes when it has three vertices or more and the last is joined to the first (by a fixed wall only, with
    /// `checkFixOnly`).
    SpacePlannerLoopData(std::vector<std::shared_ptr<SpacePlannerVertice>> vertices, bool checkFixOnly);
    explicit SpacePlannerLoopData(std::shared_ptr<SpacePlannerVertice> vertex);

    void Add(const std::shared_ptr<SpacePlannerVertice>& vertex, bool checkFixOnly);
    int Count() const { return static_cast<int>(verticeList.size()); }
    std::shared_ptr<SpacePlannerVertice> operator[](int i) const;
    bool Contains(const SpacePlannerVertice* vertex) const;
    bool IsEqual(const SpacePlannerLoopData& other) const;
    bool IsEqual(const SpacePlannerBlock& room) const;
    bool IsInside(Vec2 point) const;
    bool IsInside(const SpacePlannerVertice& vertex, bool includeBorders) const;
    /// This loop lies inside the other.
    bool IsInside(const SpacePlannerLoopData& other) const;
    bool IsSubLoop(const SpacePlannerLoopData& other) const;
    bool IsTouching(const SpacePlannerLoopData& other) const;
    float RawArea() const;
    float Area() const { return std::abs(RawArea()); }
    float Lenght() const;
    Vec2 Centroid() const;
    Vec2 MeanPosition() const;
    std::string ToString() const;

    // The angle operations of the alternative finders (alternative_loops.h).

    static float Vector3Angle360(Vec2 from, Vec2 to);
    /// The turns of the whole closed loop counted by sign: +1, -1, or 0 (also below three vertices).
    int IsCounterClockWise() const;
    /// The same over the turns after the vertices fromIndex .. toIndex - 1.
    int IsCounterClockWise(int fromIndex, int toIndex) const;
    float InteriorAngleSum() const;
    float ExteriorAngleSum() const;
    /// 1 for a simple outline, either way round.
    int NbRevolution() const;
    /// False for a loop without orientation, or one that passes a vertex twice with a part between that turns the
    /// way the whole loop does.
    bool IsInteriorLoopValid() const;
    /// One line "LOOP : a - b -  # CCW c #" for each repeated vertex; the orientation only for a vertex met twice.
    std::string FindInteriorLoop() const;

private:
    std::vector<Vec2> Positions() const;
};

class SpacePlannerLoopDataEdge;
class SpacePlannerLoopDataPath;
class HalfAdjacencyMatrixV2;

/// One floor plan: the ordered list of its vertices, walls and rooms, its name, kind tag and merge angle.
///
/// Owned by the plan host, edited by the 2D editor, and changed by room detection. An element's id is its index in
/// the list; list order is creation order (file order after a load) and the order of every query and of the file.
/// The plan has no events: views hear of changes through the view factory and the elements' Render.
class SpacePlannerScene : public std::enable_shared_from_this<SpacePlannerScene> {
public:
    using Element = AbstractSpacePlannerBaseSceneElement;
    using ElementRenderFactoryDelegate = std::function<void(const std::shared_ptr<Element>&)>;
    class LoopFinderThread;

    static void Describe(Engine::TypeBuilder<SpacePlannerScene>& type);
    static std::shared_ptr<SpacePlannerScene> Create() { return std::make_shared<SpacePlannerScene>(); }

    std::optional<std::string> name;
    std::string guidType;
    std::vector<std::shared_ptr<Element>> elementList;
    ElementRenderFactoryDelegate elementRenderFactory;
    int nbVertice = 0;
    int nbEdge = 0;
    int nbBlock = 0;
    float mergeEdgeAngle = 0.001f;
    std::optional<std::vector<SpacePlannerLoopData>> fixLoop;
    std::optional<std::vector<SpacePlannerLoopData>> fixExcludeLoop;

    float MergeEdgeAngle() const { return mergeEdgeAngle; }
    void MergeEdgeAngle(float angle) { mergeEdgeAngle = angle < 0.001f ? 0.001f : angle; }

    bool AddToScene(const std::shared_ptr<Element>& element);
    bool RemoveToScene(const Element* element);
    /// Index in the list, or -1. Constant time while the list is not changed.
    int GetElementId(const Element* element) const;
    /// The id that the plan file gives the element: its index among the elements that the file holds, which merged
    /// rooms are not; -1 for a merged room or an element outside the plan.
    int GetDocumentId(const Element* element) const;
    std::shared_ptr<Element> GetElement(int id) const;
    template <class T>
    std::vector<std::shared_ptr<T>> GetElementList() const {
        std::vector<std::shared_ptr<T>> found;
        for (const auto& element : elementList) {
            if (auto typed = std::dynamic_pointer_cast<T>(element)) found.push_back(std::move(typed));
        }
        return found;
    }
    bool Holds(const Element* element) const { return GetElementId(element) >= 0; }

    std::shared_ptr<SpacePlannerVertice> CreateVertice(Vec2 position);
    std::shared_ptr<SpacePlannerEdge> CreateEdge(const std::shared_ptr<SpacePlannerVertice>& start,
                                                 const std::shared_ptr<SpacePlannerVertice>& end);
    std::shared_ptr<SpacePlannerBlock> CreateBlock(const std::vector<std::shared_ptr<SpacePlannerVertice>>& vertices);

    /// The tolerance is compared with squared distances, as passed.
    std::shared_ptr<SpacePlannerVertice> FindVertice(Vec2 position, float tolerance) const;
    std::shared_ptr<SpacePlannerVertice> GetOrCreateVertice(Vec2 position, float tolerance);
    std::shared_ptr<SpacePlannerEdge> FindEdge(const SpacePlannerVertice* p1, const SpacePlannerVertice* p2) const;
    std::shared_ptr<SpacePlannerEdge> GetOrCreateEdge(const std::shared_ptr<SpacePlannerVertice>& p1,
                                                      const std::shared_ptr<SpacePlannerVertice>& p2);
    std::shared_ptr<SpacePlannerVertice> SplitEdge(const std::shared_ptr<SpacePlannerEdge>& edge, Vec2 point);
    std::shared_ptr<SpacePlannerVertice> SplitEdge(const std::shared_ptr<SpacePlannerEdge>& edge,
                                                   const std::shared_ptr<SpacePlannerVertice>& vertex);

    void DeleteAllElements();
    void DeleteAllRenderers();
    void PopulateAllRender();
    void SetElementsConstraintState(Element::ElementConstraintState state);
    /// Deletes the walls from a vertex to itself.
    void FixAndCleanScene();
    void SetPrintMode(bool on);

    /// Numbers the references before the plan is written.
    void OnSceneSerializingStart();
    /// Resolves the references of a plan just read. False, for a reference to an element of the wrong kind: the
    /// plan must then be dropped. Unresolved vertex entries, rooms with a missing corner and walls that lost an end
    /// are taken out.
    bool OnSceneDeserializedDone();
    /// Splits every wall that passes a corner of other walls without ending there, as the editor would have. The host
    /// does it to every plan file it reads; undo and redo give their snapshots back as they were.
    void SplitWallsAtCorners();

    /// The walls as plain arrays, for room detection.
    PlanGraph MakeGraph(std::vector<std::weak_ptr<SpacePlannerVertice>>* liveVertices = nullptr) const;
    void UpdateFixLoop();
    bool IsInsideFixLoop(Vec2 position) const;
    static std::vector<SpacePlannerLoopData> CalculateLoops3(const SpacePlannerScene& plan, bool useFixConnections);
    static std::vector<SpacePlannerLoopData> ComputeFindEdgeLoop2023v1(const SpacePlannerScene& plan);
    void ProcessNewLoops(const std::vector<SpacePlannerLoopData>& newLoops);

    // The alternative loop finders (alternative_loops.h), beside room detection; each is its own algorithm.

    /// The search state of a vertex in `dfsCycle`.
    enum class dfsEnumState { IGNORED = 0, UNCHECKED = 1, CHECKED = 2, COMPLETE = 3 };
    using DfsStates = std::unordered_map<const SpacePlannerVertice*, dfsEnumState>;
    /// A node of the spanning tree of `ComputeFundamentalCycles2023`; a node that is its own parent is a root or not
    /// yet in the tree.
    struct TreeNode {
        TreeNode* parent = nullptr;
        int index = 0;
    };

    /// The loops of the paths of directed walls that keep to the outermost turns, the smallest first, without those
    /// that enclose a smaller one that they touch. Only the Fix walls with `useFixConnections`.
    static std::vector<SpacePlannerLoopData> CalculateLoops2(const SpacePlannerScene& plan, bool useFixConnections);
    /// The fundamental cycles of a depth-first spanning tree of the vertices connected to the first one.
    static std::vector<SpacePlannerLoopData> ComputeFundamentalCycles2023(const SpacePlannerScene& plan,
                                                                         bool useFixConnections = false);
    /// The vertices (those with walls only, with the flag) in list order, the pair (i, j) set when they are joined.
    HalfAdjacencyMatrixV2 ToHalfAdjacencyMatrixV2(bool onlyUseConnectedVertice) const;
    /// The matrix with each node of the tree path from `node` to its root joined to its parent.
    static HalfAdjacencyMatrixV2 unique_tree_path(const TreeNode* node, HalfAdjacencyMatrixV2 matrix);
    /// The cycles that a recursive depth-first search from `current` closes; `parents` is the path to it.
    static std::vector<SpacePlannerLoopData> dfsCycle(const std::shared_ptr<SpacePlannerVertice>& current,
                                                      std::vector<std::shared_ptr<SpacePlannerVertice>> parents,
                                                      DfsStates& states);

protected:
    /// Every path from `e` along the outermost continuations, until a wall (or its reverse) is met again.
    static std::vector<SpacePlannerLoopDataPath> FindAllCycles2(SpacePlannerLoopDataEdge* e);
    static void FindAllCycles2(SpacePlannerLoopDataEdge* startEdge,
                               std::vector<const SpacePlannerLoopDataEdge*>& alreadyVisited, SpacePlannerLoopDataEdge* e,
                               const std::function<void(SpacePlannerLoopDataPath)>& produce);

private:
    friend class AbstractSpacePlannerBaseSceneElement;
    std::shared_ptr<Element> GetClosestElement(Vec2 point, float minSquareDistance,
                                               const std::vector<const Element*>* ignoreList) const;
    void Announce(const std::shared_ptr<Element>& element);
    void RebuildIndex() const;

    mutable std::unordered_map<const Element*, int> indexOf;
    mutable bool indexValid = false;
    mutable std::vector<int> documentIdAt;  ///< By list index; rebuilt with the index.
};

/// Turns index loops of a graph back into loops of live vertices; a loop with a vertex that is gone is skipped.
std::vector<SpacePlannerLoopData> ToLoopData(const std::vector<IndexLoop>& loops,
                                             const std::vector<std::weak_ptr<SpacePlannerVertice>>& liveVertices);

}  // namespace Morvane::SpacePlanner
