#pragma once

#include <limits>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/maths/color.h"
#include "engine/core/maths/vectors.h"
#include "foundation/xml/xml_tools.h"
#include "spaceplanner/model/plan_geometry.h"

/// The office plan: vertices, the walls between them and the rooms that the walls close. Positions are in metres,
/// x to the right and y up; angles in degrees, counter-clockwise.
namespace Morvane::SpacePlanner {

class SpacePlannerScene;
class SpacePlannerVertice;
class SpacePlannerEdge;
class SpacePlannerBlock;
class SpacePlannerMergedBlock;
class AbstractSpacePlannerBaseRenderer;
class ShapeCreator;
using Engine::Vec2;

template <class T>
using StrongRef = VornTools::XmlTools::SharedRef<T>;
template <class T>
using WeakRef = VornTools::XmlTools::WeakRef<T>;

/// What every plan element shares: the Free/Fix constraint, tags, the view that draws it and its display flags.
///
/// The plan holds its elements; walls hold their ends and rooms their corners, while vertices know their walls and
/// rooms only weakly, so a dropped plan frees itself. An element deleted from the plan stays a valid object, outside
/// it, for as long as something still refers to it.
class AbstractSpacePlannerBaseSceneElement : public std::enable_shared_from_this<AbstractSpacePlannerBaseSceneElement> {
public:
    enum class ElementConstraintState { Free = 0, Fix = 1 };

    static void Describe(Engine::TypeBuilder<AbstractSpacePlannerBaseSceneElement>& type);
    virtual ~AbstractSpacePlannerBaseSceneElement() = default;

    ElementConstraintState constraintState = ElementConstraintState::Free;
    std::vector<std::string> tags;
    std::weak_ptr<SpacePlannerScene> myScene;
    Engine::Handle<AbstractSpacePlannerBaseRenderer> myRenderer;
    bool selected = false;
    bool displayInfo = false;
    bool mergeIndicator = false;
    bool printMode = false;
    int debugId = 0;  ///< Numbered by the plan's factories; 0 for elements read from a file.

    bool IsFix() const { return constraintState == ElementConstraintState::Fix; }
    std::shared_ptr<SpacePlannerScene> Scene() const { return myScene.lock(); }

    virtual Vec2 Position() const = 0;
    virtual void SetPosition(Vec2 position) = 0;
    virtual void Move(Vec2 delta) = 0;
    virtual void DeleteElement() = 0;
    virtual float GetSquareDistance(Vec2 point) const = 0;
    float GetDistance(Vec2 point) const;

    /// Attaches a view of this kind of element, or logs "Wrong type of scene element renderer" and keeps none.
    virtual void SetRenderer(AbstractSpacePlannerBaseRenderer* renderer) = 0;
    AbstractSpacePlannerBaseRenderer* BaseRenderer() const;
    void Render();
    void DeleteRenderer();

    bool Selected() const { return selected; }
    void Selected(bool value);
    bool DisplayInfo() const { return displayInfo; }
    void DisplayInfo(bool value);
    bool MergeIndicator() const { return mergeIndicator; }
    void MergeIndicator(bool value);
    bool PrintMode() const { return printMode; }
    void PrintMode(bool value);
    virtual void SetSelected(bool s);
    virtual void SetDisplayInfo(bool s);
    virtual void SetMergeIndicator(bool s);
    virtual void SetPrintMode(bool s);

    /// Writes the ids of the references, as list indexes of the plan.
    virtual void OnElementSerializingStart(const SpacePlannerScene& scene) = 0;
    /// Resolves the references by id. False when an id names an element of another kind.
    virtual bool OnElementDeserializedDone(SpacePlannerScene& scene) = 0;
    virtual bool IsElementValid(const SpacePlannerScene& scene) const = 0;

    void AddTag(const std::string& tag);
    void RemoveTag(const std::string& tag);
    bool HasTag(const std::string& tag) const;
    int TagCount() const { return static_cast<int>(tags.size()); }
    bool HasOneTag(const std::vector<std::string>& some) const;
    bool HasAllTag(const std::vector<std::string>& all) const;

protected:
    template <class T>
    std::shared_ptr<T> Self() {
        return std::static_pointer_cast<T>(shared_from_this());
    }
    /// Replaces the view, when it draws this kind of element.
    void AttachRenderer(AbstractSpacePlannerBaseRenderer* renderer);
};

/// A corner of the plan, which owns its topology: the walls and rooms attached to it, the rules that dissolve it
/// when it loses walls, merging, and the angular order of its neighbours that room detection rests on.
class SpacePlannerVertice : public AbstractSpacePlannerBaseSceneElement {
public:
    static void Describe(Engine::TypeBuilder<SpacePlannerVertice>& type);

    /// Enters a new vertex into the plan.
    static std::shared_ptr<SpacePlannerVertice> Create(const std::shared_ptr<SpacePlannerScene>& scene, Vec2 position);

    Vec2 position{0, 0};
    std::vector<WeakRef<SpacePlannerEdge>> edgeList;   ///< Attach order, each wall once.
    std::vector<WeakRef<SpacePlannerBlock>> pathList;  ///< Rooms with this corner, attach order, each once.
    /// Merged rooms with this corner, attach order. Not stored: merged rooms have no form in the file.
    std::vector<std::weak_ptr<SpacePlannerBlock>> mergedPathList;
    bool isDeleting = false;

    Vec2 Position() const override { return position; }
    void SetPosition(Vec2 requested) override;
    void Move(Vec2 delta) override { SetPosition(position + delta); }
    float GetSquareDistance(Vec2 point) const override;
    void DeleteElement() override;
    void DeleteElement(float mergeEdgeAngle);
    void SetRenderer(AbstractSpacePlannerBaseRenderer* renderer) override;
    void SetDisplayInfo(bool s) override;

    Vec2 ContraintPosition(Vec2 requestPosition) const;
    /// The point of the segment nearest to `targetPoint`, kept the margins (metres) away from its ends; the start
    /// point for a segment of length 0.
    static Vec2 GetClosestPoint(Vec2 startPoint, Vec2 endPoint, Vec2 targetPoint, float leftMargin, float rightMargin);

    int EdgeCount() const { return static_cast<int>(edgeList.size()); }
    std::vector<std::shared_ptr<SpacePlannerEdge>> EdgeList() const;
    std::vector<std::shared_ptr<SpacePlannerEdge>> FixEdgeList() const;
    std::vector<std::shared_ptr<SpacePlannerVertice>> ConnectedVertices() const;
    std::vector<std::shared_ptr<SpacePlannerVertice>> FixConnectedVertices() const;
    /// The rooms, then the merged rooms, with this corner.
    std::vector<std::shared_ptr<SpacePlannerBlock>> GetBlockList() const;
    bool CanMergeEdges() const;

    void AddEdge(const std::shared_ptr<SpacePlannerEdge>& edge);
    void AddBlock(const std::shared_ptr<SpacePlannerBlock>& block);
    void RemoveBlock(const SpacePlannerBlock* block);
    /// Detaches a wall, then dissolves the vertex when the rules say so and deletes the rooms that lost the wall.
    void RemoveEdge(const SpacePlannerEdge* edge);

    /// Absorbs vt2 into vt1, which keeps its position.
    static void MergeVertice(const std::shared_ptr<SpacePlannerVertice>& vt1,
                             const std::shared_ptr<SpacePlannerVertice>& vt2);

    /// Neighbours with their angle from `direction` to the vector from the neighbour back here, in (-180, 180].
    std::vector<std::pair<std::shared_ptr<SpacePlannerVertice>, float>> OrderedConnectedVertices180Dict(
        Vec2 direction) const;
    std::vector<std::pair<std::shared_ptr<SpacePlannerVertice>, float>> OrderedConnectedVertices360Dict(
        Vec2 direction) const;
    std::vector<std::shared_ptr<SpacePlannerVertice>> OrderedConnectedVertices180(Vec2 direction) const;
    std::vector<std::shared_ptr<SpacePlannerVertice>> OrderedConnectedVertices360(Vec2 direction) const;

    bool IsFlatVertice() const;
    bool IsFlatVerticeFunc(float mergeEdgeAngle) const;

    void OnElementSerializingStart(const SpacePlannerScene& scene) override;
    bool OnElementDeserializedDone(SpacePlannerScene& scene) override;
    bool IsElementValid(const SpacePlannerScene&) const override { return true; }

private:
    friend class SpacePlannerScene;
    bool rulesSuspended = false;  ///< During a merge: losing walls dissolves nothing.
};

/// A straight wall between two vertices, with the rendering type that the 3D plan is built with.
class SpacePlannerEdge : public AbstractSpacePlannerBaseSceneElement {
public:
    enum class EdgeRenderingType { None = 0, Transparent = 1, TransparentWithDoor = 2, Opaque = 3, OpaqueWithDoor = 4 };

    static void Describe(Engine::TypeBuilder<SpacePlannerEdge>& type);
    /// Enters a new wall into the plan and attaches it to both ends.
    static std::shared_ptr<SpacePlannerEdge> Create(const std::shared_ptr<SpacePlannerScene>& scene,
                                                    const std::shared_ptr<SpacePlannerVertice>& start,
                                                    const std::shared_ptr<SpacePlannerVertice>& end);

    StrongRef<SpacePlannerVertice> verticeStart;
    StrongRef<SpacePlannerVertice> verticeEnd;
    EdgeRenderingType edgeRenderingType = EdgeRenderingType::None;

    const std::shared_ptr<SpacePlannerVertice>& StartVertice() const { return verticeStart.objectRef; }
    const std::shared_ptr<SpacePlannerVertice>& EndVertice() const { return verticeEnd.objectRef; }
    std::shared_ptr<SpacePlannerVertice> OtherEnd(const SpacePlannerVertice* end) const;

    Vec2 Position() const override;
    void SetPosition(Vec2 position) override;
    void Move(Vec2 delta) override;
    float GetSquareDistance(Vec2 point) const override;
    void DeleteElement() override;
    void SetRenderer(AbstractSpacePlannerBaseRenderer* renderer) override;

    Vec2 Size() const;
    float Length() const;
    float Angle() const;
    static float GetAngleFromDirection(Vec2 direction);
    Vec2 Direction() const;
    Vec2 Normal() const;
    Vec2 GetPoint(float alpha) const;
    Vec2 GetPoint(float alpha, float leftMargin, float rightMargin) const;
    Vec2 GetClosestPoint(Vec2 p, float leftMargin, float rightMargin) const;
    Vec2 GetPerpendicularProjectionDirection(Vec2 p) const;
    Vec2 GetClampedOffsetAtPos(bool atStartVertice, Vec2 pos, float clampAngleResolution) const;
    int SideOfLine(Vec2 point) const;
    static int SideOfLine(Vec2 a, Vec2 b, Vec2 c);
    static Vec2 GetIntersection(Vec2 line1Start, Vec2 line1End, Vec2 line2Start, Vec2 line2End);
    bool IsEdge(const SpacePlannerVertice* a, const SpacePlannerVertice* b) const;
    bool IsConnected(const SpacePlannerEdge& other) const;
    std::vector<std::shared_ptr<SpacePlannerBlock>> GetConnectedBlocks() const;
    bool IsExteriorEdge() const;
    /// Moves one end to another vertex; false when that would join the wall to itself.
    bool ReplaceVertive(const std::shared_ptr<SpacePlannerVertice>& oldVertice,
                        const std::shared_ptr<SpacePlannerVertice>& newVertice);

    void OnElementSerializingStart(const SpacePlannerScene& scene) override;
    bool OnElementDeserializedDone(SpacePlannerScene& scene) override;
    bool IsElementValid(const SpacePlannerScene&) const override { return StartVertice() && EndVertice(); }

private:
    friend class SpacePlannerScene;
    friend class SpacePlannerVertice;
    /// Leaves the plan and both ends' lists without running the rules of the ends.
    void Detach();
};

/// A room: a loop of corner vertices joined by walls, with its name, colour and tags.
class SpacePlannerBlock : public AbstractSpacePlannerBaseSceneElement {
public:
    static void Describe(Engine::TypeBuilder<SpacePlannerBlock>& type);
    /// Enters a new room over the corners into the plan; the list must not be empty.
    static std::shared_ptr<SpacePlannerBlock> Create(const std::shared_ptr<SpacePlannerScene>& scene,
                                                     std::vector<std::shared_ptr<SpacePlannerVertice>> vertices);

    Engine::Color pathColor{0, 0, 0, 0};
    std::string pathName;
    std::vector<StrongRef<SpacePlannerVertice>> verticeList;
    WeakRef<SpacePlannerMergedBlock> parentBlock;  ///< Never stored: merged rooms have no form in the file.
    bool isLooping = false;

    /// The merged room that holds this room, or none.
    std::shared_ptr<SpacePlannerMergedBlock> ParentBlock() const { return parentBlock.objectRef.lock(); }
    /// Sets the parent only when there is none yet.
    void AddMergedBlock(const std::shared_ptr<SpacePlannerMergedBlock>& merged);
    /// Clears the parent when it is `merged`.
    void RemoveMergedBlock(const SpacePlannerMergedBlock* merged);
    bool IsSubBlock() const { return ParentBlock() != nullptr; }

    Vec2 Position() const override { return {0, 0}; }
    void SetPosition(Vec2) override {}
    void Move(Vec2) override {}
    float GetSquareDistance(Vec2) const override { return std::numeric_limits<float>::infinity(); }
    void DeleteElement() override;
    void SetRenderer(AbstractSpacePlannerBaseRenderer* renderer) override;

    static std::vector<std::shared_ptr<SpacePlannerVertice>> CheckVerticeList(
        std::vector<std::shared_ptr<SpacePlannerVertice>> vertices);

    int Count() const { return static_cast<int>(verticeList.size()); }
    std::shared_ptr<SpacePlannerVertice> Item(int i) const;
    std::vector<std::shared_ptr<SpacePlannerVertice>> GetVertices() const;
    bool Contains(const SpacePlannerVertice* vertex) const;
    void Add(const std::shared_ptr<SpacePlannerVertice>& vertex);
    void Remove(const SpacePlannerVertice* vertex);
    bool InsertVertice(const SpacePlannerVertice* pt1, bool insertAfter,
                       const std::shared_ptr<SpacePlannerVertice>& added);
    bool InsertVertice(const SpacePlannerVertice* pt1, const SpacePlannerVertice* pt2,
                       const std::shared_ptr<SpacePlannerVertice>& added);
    bool ReplaceVertice(const SpacePlannerVertice* oldVertice, const std::shared_ptr<SpacePlannerVertice>& newVertice);

    std::vector<std::shared_ptr<SpacePlannerEdge>> GetEdges() const;
    bool HasEdge(const SpacePlannerEdge* edge) const;
    bool IsEqual(const std::vector<const SpacePlannerVertice*>& corners) const;
    bool IsEqual(const SpacePlannerBlock& other) const;

    bool IsInside(Vec2 point) const;
    bool IsInside(const SpacePlannerVertice& vertex, bool includeBorders) const;
    bool IsInside(const SpacePlannerBlock& other) const;
    bool IsSubLoop(const SpacePlannerBlock& other) const;
    bool IsTouching(const SpacePlannerBlock& other) const;

    float RawArea() const;
    float Area() const { return std::abs(RawArea()); }
    Vec2 Centroid() const;
    Vec2 MeanPosition() const;
    float Lenght() const;

    std::vector<std::shared_ptr<SpacePlannerBlock>> GetNeighbours() const;
    bool HasExteriorEdge() const;
    Vec2 ExteriorEdgeDirection() const;
    bool HasDoor() const;

    /// +1 when the closed outline runs counter-clockwise (also for a zero area), -1 otherwise, 0 below three corners.
    int IsCounterClockWise() const;
    int IsCounterClockWiseOld() const;
    int IsCounterClockWise(int fromIndex, int toIndex) const;
    static float Vector3Angle360(Vec2 fromVector, Vec2 toVector);
    float InteriorAngleSum() const;
    float ExteriorAngleSum() const;
    int NbRevolution() const;
    std::vector<Vec2> GetInteriorNormals() const;
    std::string FindInteriorLoop() const;
    bool IsTouchingSide(const SpacePlannerBlock& other) const;
    std::vector<std::shared_ptr<SpacePlannerBlock>> GetConnectedBlocks() const;
    OBoundingBox OrientedBoundingBox() const;
    /// The shorter side of the oriented box over the longer, in 0..1.
    float Ratio() const;
    /// Where the room's label goes: the point farthest from its outline.
    Vec2 LabelPolePosition() const;
    /// The box's angle, turned to face the outside when the room has an exterior wall.
    float NormalizedAngle() const;
    /// The segment crosses or touches a side of the closed outline.
    bool IsCrossingEdge(Vec2 pt1, Vec2 pt2) const;
    /// A side of the zone crosses the outline, a zone point lies in the room, or a corner lies in a zone polygon.
    bool IsCollidingShape(const ShapeCreator& shape) const;
    /// Adds and then removes the zone's tags when the zone touches the room.
    void ProcessCollidingShape(const ShapeCreator& shape);

    /// The rooms made of `block` cut by the line through p1 and p2; `block` itself stays.
    static std::vector<std::shared_ptr<SpacePlannerBlock>> Split(const std::shared_ptr<SpacePlannerScene>& scene,
                                                                 const std::shared_ptr<SpacePlannerBlock>& block,
                                                                 Vec2 p1, Vec2 p2);
    /// These split and then delete this room.
    std::vector<std::shared_ptr<SpacePlannerBlock>> Split(Vec2 p1, Vec2 p2);
    std::vector<std::shared_ptr<SpacePlannerBlock>> SplitByOBB_Line2();
    std::vector<std::shared_ptr<SpacePlannerBlock>> SplitByOBB_Line3();
    /// Halves or thirds until every piece is at most `maxArea` square metres; a cut that gains nothing stops there.
    std::vector<std::shared_ptr<SpacePlannerBlock>> SplitRecursive(float maxArea);

    /// A room with a daylight tag that shares a corner with this one.
    bool CanMergeWith(const SpacePlannerBlock& other) const;
    /// The neighbours with a daylight tag, smallest first.
    std::vector<std::shared_ptr<SpacePlannerBlock>> GetMergeableList() const;
    /// Gives every wall of the room its rendering type from the room's place in the plan: none on the facade and
    /// towards rooms without walls, one door, glass towards the inside and solid walls beside the facade.
    void DefineEdgeRendering();

    void OnElementSerializingStart(const SpacePlannerScene& scene) override;
    bool OnElementDeserializedDone(SpacePlannerScene& scene) override;
    /// False for a room read with no corner or with a corner that did not resolve.
    bool IsElementValid(const SpacePlannerScene&) const override {
        return !verticeList.empty() &&
               std::all_of(verticeList.begin(), verticeList.end(), [](const auto& ref) { return ref.objectRef; });
    }

protected:
    /// Takes the corners in order, registers the room with each, draws its colour and enters it into the plan.
    void Enter(const std::shared_ptr<SpacePlannerScene>& scene, std::vector<std::shared_ptr<SpacePlannerVertice>> corners);

private:
    std::vector<Vec2> Positions() const;
    void UpdateLooping();
};

/// Draws one plan element. The 2D editor's views derive from the typed form below.
class AbstractSpacePlannerBaseRenderer : public Engine::Behaviour {
public:
    static void Describe(Engine::TypeBuilder<AbstractSpacePlannerBaseRenderer>& type);

    std::weak_ptr<AbstractSpacePlannerBaseSceneElement> mySceneElement;
    bool selected = false;
    bool displayInfo = false;
    bool mergeIndicator = false;
    bool printMode = false;

    virtual void SetSelected(bool s) = 0;
    virtual void SetDisplayInfo(bool s) = 0;
    virtual void SetMergeIndicator(bool s) = 0;
    virtual void SetPrintMode(bool s) = 0;
    virtual void Render() = 0;
    virtual void DeleteRenderer() = 0;
    virtual void InitRenderer(const std::shared_ptr<AbstractSpacePlannerBaseSceneElement>& sceneElement) = 0;
    /// Whether this view draws elements of that kind.
    virtual bool Draws(const AbstractSpacePlannerBaseSceneElement& element) const = 0;

    std::shared_ptr<AbstractSpacePlannerBaseSceneElement> BaseSceneElement() const { return mySceneElement.lock(); }
};

template <class T>
class AbstractSpacePlannerRenderer : public AbstractSpacePlannerBaseRenderer {
public:
    std::shared_ptr<T> SceneElement() const { return std::dynamic_pointer_cast<T>(mySceneElement.lock()); }

    bool Draws(const AbstractSpacePlannerBaseSceneElement& element) const override {
        return dynamic_cast<const T*>(&element) != nullptr;
    }

    void InitRenderer(const std::shared_ptr<AbstractSpacePlannerBaseSceneElement>& sceneElement) override {
        Owner().SetName(fmt::format("{}__{}", Owner().Name(), sceneElement ? sceneElement->debugId : 0));
        if (!std::dynamic_pointer_cast<T>(sceneElement)) {
            Engine::Log::Error("Wrong type of scene element");
            mySceneElement.reset();
            return;
        }
        mySceneElement = sceneElement;
    }
};

}  // namespace Morvane::SpacePlanner
