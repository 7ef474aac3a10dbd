/*
 * Keeps a floor plan as a graph of corners and walls, with blocks laid over the corners, and keeps
 * the three consistent while they are moved, merged, deleted, saved and loaded. Walls hold their
 * two end corners strongly, while corners point back to walls and blocks through weak references,
 * so the links form no ownership cycle between the two. Deleting or re-pointing a wall goes
 * through its corners' RemoveEdge, which may in turn dissolve a corner or delete blocks.
 * References are saved as ids and turned back into pointers once the scene can look elements up.
 */
#include "spaceplanner/model/plan_elements.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/core/maths/random.h"
#include "foundation/ranges/range.h"
#include "spaceplanner/model/merged_block.h"
#include "spaceplanner/model/plan_scene.h"

namespace Morvane::SpacePlanner {
namespace {

using VornTools::RangeFloat;

// Returns strong copies of the references that are still alive. Callers loop over this snapshot,
// so the original list may shrink during the loop, as it does when deleting one element removes
// others.
template <class T>
std::vector<std::shared_ptr<T>> Locked(const std::vector<WeakRef<T>>& refs) {
    std::vector<std::shared_ptr<T>> live;
    live.reserve(refs.size());
    for (const auto& ref : refs) {
        if (auto object = ref.objectRef.lock()) live.push_back(std::move(object));
    }
    return live;
}

template <class T>
bool Holds(const std::vector<WeakRef<T>>& refs, const T* object) {
    return std::any_of(refs.begin(), refs.end(), [&](const auto& ref) { return ref.objectRef.lock().get() == object; });
}

/// Resolves a reference read from a file: false when the id names an element of another kind.
template <class T, class Ref>
bool Resolve(SpacePlannerScene& scene, Ref& ref) {
    // An id that finds no element still counts as success and leaves the reference empty, so
    // callers have to drop or tolerate empty references afterwards.
    const auto element = scene.GetElement(ref.id);
    auto typed = std::dynamic_pointer_cast<T>(element);
    if (element && !typed) return false;
    ref.objectRef = typed;
    return true;
}

// Gives the angle between two walls in degrees, without sign. The result depends on which end of
// each wall is its start: two walls in one straight line give 0 (30 and 30) or 180 (30 and -150),
// so straightness tests have to accept both.
float StraightAngleBetween(const SpacePlannerEdge& a, const SpacePlannerEdge& b) {
    return std::abs(RangeFloat::ClampAngle180(a.Angle() - b.Angle()));
}

}  // namespace

// The element base.

void AbstractSpacePlannerBaseSceneElement::Describe(Engine::TypeBuilder<AbstractSpacePlannerBaseSceneElement>& type) {
    type.Field("constraintState", &AbstractSpacePlannerBaseSceneElement::constraintState)
        .Marked("xml", "attribute")
        .Field("tags", &AbstractSpacePlannerBaseSceneElement::tags)
        .Marked("xmlItem", "tagItem");
}

float AbstractSpacePlannerBaseSceneElement::GetDistance(Vec2 point) const {
    return std::sqrt(GetSquareDistance(point));
}

AbstractSpacePlannerBaseRenderer* AbstractSpacePlannerBaseSceneElement::BaseRenderer() const {
    return myRenderer ? myRenderer.operator->() : nullptr;
}

void AbstractSpacePlannerBaseSceneElement::Render() {
    if (auto* view = BaseRenderer()) view->Render();
}

void AbstractSpacePlannerBaseSceneElement::DeleteRenderer() {
    if (auto* view = BaseRenderer()) view->DeleteRenderer();
    myRenderer = {};
}

// Replaces the current renderer. The old one is deleted before the new one is checked, so a null
// or mismatched renderer leaves the element with none.
void AbstractSpacePlannerBaseSceneElement::AttachRenderer(AbstractSpacePlannerBaseRenderer* renderer) {
    DeleteRenderer();
    if (!renderer || !renderer->Draws(*this)) {
        Engine::Log::Error("Wrong type of scene element renderer");
        return;
    }
    // The handle is stored before InitRenderer and Render run, because Render reaches the view
    // through myRenderer.
    myRenderer = Engine::Handle<AbstractSpacePlannerBaseRenderer>(renderer);
    renderer->InitRenderer(shared_from_this());
    Render();
}

// Generates a pair of methods for each display flag. The first stores the value on the element and
// stops if nothing changed; the second passes it to the renderer, if there is one, and stops if
// the renderer already has that value. The flag therefore survives on the element even while no
// renderer is attached.
#define MORVANE_DISPLAY_FLAG(Property, field, Setter)                 \
    void AbstractSpacePlannerBaseSceneElement::Property(bool value) { \
        if (value == field) return;                                   \
        field = value;                                                \
        Setter(value);                                                \
    }                                                                 \
    void AbstractSpacePlannerBaseSceneElement::Setter(bool s) {       \
        auto* view = BaseRenderer();                                  \
        if (!view || view->field == s) return;                        \
        view->field = s;                                              \
        view->Setter(s);                                              \
    }
MORVANE_DISPLAY_FLAG(Selected, selected, SetSelected)
MORVANE_DISPLAY_FLAG(DisplayInfo, displayInfo, SetDisplayInfo)
MORVANE_DISPLAY_FLAG(MergeIndicator, mergeIndicator, SetMergeIndicator)
MORVANE_DISPLAY_FLAG(PrintMode, printMode, SetPrintMode)
#undef MORVANE_DISPLAY_FLAG

void AbstractSpacePlannerBaseSceneElement::AddTag(const std::string& tag) {
    // Tags added here stay unique, which is why RemoveTag erases just the first match.
    if (!HasTag(tag)) tags.push_back(tag);
}

void AbstractSpacePlannerBaseSceneElement::RemoveTag(const std::string& tag) {
    if (auto found = std::find(tags.begin(), tags.end(), tag); found != tags.end()) tags.erase(found);
}

bool AbstractSpacePlannerBaseSceneElement::HasTag(const std::string& tag) const {
    return std::find(tags.begin(), tags.end(), tag) != tags.end();
}

// An empty list gives false here, whereas HasAllTag gives true for an empty list.
bool AbstractSpacePlannerBaseSceneElement::HasOneTag(const std::vector<std::string>& some) const {
    return std::any_of(some.begin(), some.end(), [&](const std::string& tag) { return HasTag(tag); });
}

bool AbstractSpacePlannerBaseSceneElement::HasAllTag(const std::vector<std::string>& all) const {
    return std::all_of(all.begin(), all.end(), [&](const std::string& tag) { return HasTag(tag); });
}

void AbstractSpacePlannerBaseRenderer::Describe(Engine::TypeBuilder<AbstractSpacePlannerBaseRenderer>& type) {
    type.Base<Engine::Behaviour>();
}

// Vertices.

void SpacePlannerVertice::Describe(Engine::TypeBuilder<SpacePlannerVertice>& type) {
    type.Base<AbstractSpacePlannerBaseSceneElement>()
        .Field("position", &SpacePlannerVertice::position)
        .Marked("xmlName", "VerticePosition")
        .Field("edgeList", &SpacePlannerVertice::edgeList)
        .Marked("xmlName", "Edges")
        .Marked("xmlItem", "edgeRef")
        .Field("pathList", &SpacePlannerVertice::pathList)
        .Marked("xmlName", "paths")
        .Marked("xmlItem", "pathRef");
}

// Registers the new corner with the scene but attaches no renderer; that is left to the caller.
// The scene must not be null.
std::shared_ptr<SpacePlannerVertice> SpacePlannerVertice::Create(const std::shared_ptr<SpacePlannerScene>& scene,
                                                                 Vec2 position) {
    auto vertex = std::make_shared<SpacePlannerVertice>();
    vertex->position = position;
    vertex->myScene = scene;
    scene->AddToScene(vertex);
    return vertex;
}

// Moves the corner as far as its fixed walls allow, then redraws the walls and blocks that touch
// it, since their shapes follow from this position.
void SpacePlannerVertice::SetPosition(Vec2 requested) {
    if (IsFix() || requested == position) return;
    position = ContraintPosition(requested);
    for (const auto& edge : EdgeList()) edge->Render();
    for (const auto& block : GetBlockList()) block->Render();
    Render();
}

// Limits a move by the number of fixed walls at the corner. With none or one the corner goes where
// asked; with two it slides along the line between their far ends, staying 0.2 away from each;
// with three or more it stays put.
Vec2 SpacePlannerVertice::ContraintPosition(Vec2 requestPosition) const {
    const auto fixed = FixEdgeList();
    if (fixed.size() > 2) return position;
    if (fixed.size() < 2) return requestPosition;
    const auto a = fixed[0]->OtherEnd(this);
    const auto b = fixed[1]->OtherEnd(this);
    if (!a || !b) return requestPosition;
    return GetClosestPoint(a->position, b->position, requestPosition, 0.2f, 0.2f);
}

// Projects the target onto the segment and clamps the result so that it keeps the given margins,
// in plan units, from both ends. For a segment from (0,0) to (10,0) with margins of 0.2, the
// target (12,3) gives t = 1.2, which is cut to 0.98, so the result is (9.8,0).
Vec2 SpacePlannerVertice::GetClosestPoint(Vec2 startPoint, Vec2 endPoint, Vec2 targetPoint, float leftMargin,
                                          float rightMargin) {
    const Vec2 d = endPoint - startPoint;
    const float squared = glm::dot(d, d);
    // A segment with no length has no direction to project on, and the divisions below would be by
    // zero.
    if (squared == 0) return startPoint;
    const float length = std::sqrt(squared);
    float t = glm::dot(targetPoint - startPoint, d) / squared;
    const float low = leftMargin / length;
    const float high = 1 - rightMargin / length;
    if (t < low) {
        t = low;
    } else if (t > high) {
        t = high;
    }
    return startPoint + t * d;
}

float SpacePlannerVertice::GetSquareDistance(Vec2 point) const {
    const Vec2 d = point - position;
    return glm::dot(d, d);
}

std::vector<std::shared_ptr<SpacePlannerEdge>> SpacePlannerVertice::EdgeList() const {
    return Locked(edgeList);
}

std::vector<std::shared_ptr<SpacePlannerEdge>> SpacePlannerVertice::FixEdgeList() const {
    auto edges = EdgeList();
    std::erase_if(edges, [](const auto& edge) { return !edge->IsFix(); });
    return edges;
}

std::vector<std::shared_ptr<SpacePlannerVertice>> SpacePlannerVertice::ConnectedVertices() const {
    std::vector<std::shared_ptr<SpacePlannerVertice>> around;
    for (const auto& edge : EdgeList()) {
        if (auto other = edge->OtherEnd(this)) around.push_back(std::move(other));
    }
    return around;
}

std::vector<std::shared_ptr<SpacePlannerVertice>> SpacePlannerVertice::FixConnectedVertices() const {
    std::vector<std::shared_ptr<SpacePlannerVertice>> around;
    for (const auto& edge : FixEdgeList()) {
        if (auto other = edge->OtherEnd(this)) around.push_back(std::move(other));
    }
    return around;
}

// Joins the two separate lists of ordinary and merged blocks, ordinary ones first, leaving out
// those that no longer exist.
std::vector<std::shared_ptr<SpacePlannerBlock>> SpacePlannerVertice::GetBlockList() const {
    auto blocks = Locked(pathList);
    for (const auto& merged : mergedPathList) {
        if (auto block = merged.lock()) blocks.push_back(std::move(block));
    }
    return blocks;
}

// Counts fixed walls alone, so a corner with further loose walls still qualifies if exactly two of
// its walls are fixed.
bool SpacePlannerVertice::CanMergeEdges() const {
    return FixEdgeList().size() == 2;
}

void SpacePlannerVertice::AddEdge(const std::shared_ptr<SpacePlannerEdge>& edge) {
    if (!Holds(edgeList, edge.get())) edgeList.emplace_back(edge);
}

// Merged blocks go into their own list. That list is not among the fields in Describe and gets no
// ids on saving, so links to merged blocks are not written with the corner.
void SpacePlannerVertice::AddBlock(const std::shared_ptr<SpacePlannerBlock>& block) {
    if (std::dynamic_pointer_cast<SpacePlannerMergedBlock>(block)) {
        const bool held = std::any_of(mergedPathList.begin(), mergedPathList.end(),
                                      [&](const auto& merged) { return merged.lock() == block; });
        if (!held) mergedPathList.emplace_back(block);
    } else if (!Holds(pathList, block.get())) {
        pathList.emplace_back(block);
    }
}

void SpacePlannerVertice::RemoveBlock(const SpacePlannerBlock* block) {
    std::erase_if(pathList, [&](const auto& ref) { return ref.objectRef.lock().get() == block; });
    std::erase_if(mergedPathList, [&](const auto& merged) { return merged.lock().get() == block; });
}

// Unlinks a wall and then applies the clean-up rules. Does nothing if the wall is not listed, so a
// repeated call is harmless.
void SpacePlannerVertice::RemoveEdge(const SpacePlannerEdge* edge) {
    const auto found = std::find_if(edgeList.begin(), edgeList.end(),
                                    [&](const auto& ref) { return ref.objectRef.lock().get() == edge; });
    if (found == edgeList.end()) return;
    // Keeps the corner alive to the end of this method, as DeleteElement below takes it out of the
    // scene.
    const auto self = Self<SpacePlannerVertice>();
    edgeList.erase(found);
    // A loose corner dissolves when its last wall goes, or when exactly two walls remain and both
    // are fixed, in which case DeleteElement joins them into one. The two flags stop this from
    // firing while the corner is already being deleted or is in the middle of a merge.
    if (!rulesSuspended && !isDeleting && !IsFix()) {
        if (edgeList.empty() || (edgeList.size() == 2 && CanMergeEdges())) DeleteElement();
    }
    // A block cannot keep an outline that runs along a removed wall, so it goes too.
    for (const auto& block : GetBlockList()) {
        if (block->HasEdge(edge)) block->DeleteElement();
    }
}

void SpacePlannerVertice::DeleteElement() {
    const auto scene = Scene();
    DeleteElement(scene ? scene->MergeEdgeAngle() : 0.001f);
}

// Removes the corner and, where possible, closes the gap with one wall between its neighbours.
// Blocks that contain both neighbours then survive with one corner fewer; all other blocks at this
// corner are deleted.
void SpacePlannerVertice::DeleteElement(float mergeEdgeAngle) {
    const auto self = Self<SpacePlannerVertice>();
    const auto scene = Scene();
    // Set before any wall is deleted, because each wall calls back into RemoveEdge on this corner,
    // which would otherwise start a second deletion.
    isDeleting = true;
    const auto edges = EdgeList();

    std::shared_ptr<SpacePlannerVertice> a;
    std::shared_ptr<SpacePlannerVertice> b;
    bool fixJoin = false;
    const auto fixed = FixEdgeList();
    // Two fixed walls are joined whatever their angle and however many loose walls there are.
    // Otherwise the corner must have exactly two walls, and they must lie in a straight line
    // within the tolerance.
    if (fixed.size() == 2) {
        a = fixed[0]->OtherEnd(this);
        b = fixed[1]->OtherEnd(this);
        fixJoin = true;
    } else if (edges.size() == 2) {
        const float d = StraightAngleBetween(*edges[0], *edges[1]);
        if (d < mergeEdgeAngle || d > 180 - mergeEdgeAngle) {
            a = edges[0]->OtherEnd(this);
            b = edges[1]->OtherEnd(this);
        }
    }
    std::shared_ptr<SpacePlannerEdge> joined;
    if (scene && a && b && a != b) {
        // A wall that already joins the two ends takes the place of the new one, so none is doubled.
        joined = scene->FindEdge(a.get(), b.get());
        // The joining wall is in place before the old walls go. A neighbour whose only wall was an
        // old one would otherwise be left with none and dissolve itself in RemoveEdge.
        if (!joined) {
            joined = SpacePlannerEdge::Create(scene, a, b);
            if (scene->elementRenderFactory) scene->elementRenderFactory(joined);
        }
        // Applies to a reused wall as well, so the fixed state of the two old walls is not lost.
        if (fixJoin) joined->constraintState = ElementConstraintState::Fix;
    }

    // Blocks are dealt with before the walls. Once this corner is out of a surviving block,
    // deleting the old walls no longer finds that block along them.
    for (const auto& block : GetBlockList()) {
        if (joined && block->Contains(a.get()) && block->Contains(b.get())) {
            block->Remove(this);
            // An outline needs at least three corners, so a triangle that loses one is deleted.
            if (block->Count() < 3) block->DeleteElement();
        } else {
            block->DeleteElement();
        }
    }
    for (const auto& edge : edges) edge->DeleteElement();
    if (scene) scene->RemoveToScene(this);
    DeleteRenderer();
}

// Merges vt2 into vt1, which keeps its position and takes over the blocks and walls of vt2. Does
// nothing if either is null or both are the same corner.
void SpacePlannerVertice::MergeVertice(const std::shared_ptr<SpacePlannerVertice>& vt1,
                                       const std::shared_ptr<SpacePlannerVertice>& vt2) {
    if (!vt1 || !vt2 || vt1 == vt2) return;
    const auto scene = vt2->Scene();
    // Holds back the dissolve rule in RemoveEdge, since both corners pass through states with few
    // or no walls while the walls are being moved.
    vt1->rulesSuspended = vt2->rulesSuspended = true;
    // Blocks move to vt1 first. ReplaceVertive calls RemoveEdge on vt2, which deletes the blocks
    // along the wall that are still listed there.
    for (const auto& block : vt2->GetBlockList()) {
        block->ReplaceVertice(vt2.get(), vt1);
        if (block->Count() < 3) block->DeleteElement();
    }
    for (const auto& edge : vt2->EdgeList()) {
        // The loop runs over a snapshot, so a wall may already have left the scene because of an
        // earlier deletion.
        if (scene && !scene->Holds(edge.get())) continue;
        // The wall between the two merged corners would start and end at the same point.
        if (edge->IsEdge(vt1.get(), vt2.get())) {
            edge->DeleteElement();
            continue;
        }
        const auto other = edge->OtherEnd(vt2.get());
        // If vt1 already has a wall to the same far corner, the two would coincide. The existing
        // wall stays and takes over the fixed state, and the other one is detached without
        // triggering the rules that delete blocks and corners.
        const auto existing = scene && other ? scene->FindEdge(vt1.get(), other.get()) : nullptr;
        if (existing && existing != edge) {
            if (edge->IsFix()) existing->constraintState = ElementConstraintState::Fix;
            edge->Detach();
        } else {
            edge->ReplaceVertive(vt2, vt1);
        }
    }
    vt1->rulesSuspended = vt2->rulesSuspended = false;
    vt2->DeleteElement();
    // Makes up for the rule that was suspended above: a loose vt1 that ended up without walls has
    // to go.
    if (!vt1->IsFix() && vt1->edgeList.empty()) vt1->DeleteElement();
}

// Sorts the neighbours by signed angle from the given direction. The angle is measured to the
// vector from the neighbour to this corner, not the other way round: with direction (1,0), a
// neighbour at the left gets 0. Neighbours with equal angles keep their order in the wall list.
std::vector<std::pair<std::shared_ptr<SpacePlannerVertice>, float>>
SpacePlannerVertice::OrderedConnectedVertices180Dict(Vec2 direction) const {
    std::vector<std::pair<std::shared_ptr<SpacePlannerVertice>, float>> angles;
    for (auto& n : ConnectedVertices()) {
        const float angle = SignedAngle(direction, position - n->position);
        angles.emplace_back(std::move(n), angle);
    }
    std::stable_sort(angles.begin(), angles.end(), [](const auto& a, const auto& b) { return a.second < b.second; });
    return angles;
}

std::vector<std::pair<std::shared_ptr<SpacePlannerVertice>, float>>
SpacePlannerVertice::OrderedConnectedVertices360Dict(Vec2 direction) const {
    auto angles = OrderedConnectedVertices180Dict(direction);
    // Negative angles are shifted up, so -90 becomes 270. They came first in the signed order and
    // now belong last, hence the second sort.
    for (auto& entry : angles) {
        if (entry.second < 0) entry.second += 360;
    }
    std::stable_sort(angles.begin(), angles.end(), [](const auto& a, const auto& b) { return a.second < b.second; });
    return angles;
}

std::vector<std::shared_ptr<SpacePlannerVertice>> SpacePlannerVertice::OrderedConnectedVertices180(
    Vec2 direction) const {
    std::vector<std::shared_ptr<SpacePlannerVertice>> ordered;
    for (auto& entry : OrderedConnectedVertices180Dict(direction)) ordered.push_back(std::move(entry.first));
    return ordered;
}

std::vector<std::shared_ptr<SpacePlannerVertice>> SpacePlannerVertice::OrderedConnectedVertices360(
    Vec2 direction) const {
    std::vector<std::shared_ptr<SpacePlannerVertice>> ordered;
    for (auto& entry : OrderedConnectedVertices360Dict(direction)) ordered.push_back(std::move(entry.first));
    return ordered;
}

bool SpacePlannerVertice::IsFlatVertice() const {
    const auto scene = Scene();
    return IsFlatVerticeFunc(scene ? scene->MergeEdgeAngle() : 0.001f);
}

// True for a corner with exactly two walls that run straight on within the tolerance, the same
// test that DeleteElement uses for loose walls.
bool SpacePlannerVertice::IsFlatVerticeFunc(float mergeEdgeAngle) const {
    const auto edges = EdgeList();
    if (edges.size() != 2) return false;
    const float d = StraightAngleBetween(*edges[0], *edges[1]);
    return d < mergeEdgeAngle || d > 180 - mergeEdgeAngle;
}

void SpacePlannerVertice::SetRenderer(AbstractSpacePlannerBaseRenderer* renderer) {
    AttachRenderer(renderer);
}

// Passes the flag on to the walls through DisplayInfo, so each wall also stores it and ignores an
// unchanged value.
void SpacePlannerVertice::SetDisplayInfo(bool s) {
    AbstractSpacePlannerBaseSceneElement::SetDisplayInfo(s);
    for (const auto& edge : EdgeList()) edge->DisplayInfo(s);
}

// Refreshes the ids from the live pointers just before writing, because ids are not kept up to
// date while the plan is edited.
void SpacePlannerVertice::OnElementSerializingStart(const SpacePlannerScene& scene) {
    for (auto& ref : edgeList) ref.id = scene.GetDocumentId(ref.objectRef.lock().get());
    for (auto& ref : pathList) ref.id = scene.GetDocumentId(ref.objectRef.lock().get());
}

// Turns the ids that were read into pointers, so the scene must already be able to find the walls
// and blocks. Fails at the first id that names an element of the wrong kind.
bool SpacePlannerVertice::OnElementDeserializedDone(SpacePlannerScene& scene) {
    myScene = scene.weak_from_this();
    for (auto& ref : edgeList) {
        if (!Resolve<SpacePlannerEdge>(scene, ref)) return false;
    }
    for (auto& ref : pathList) {
        if (!Resolve<SpacePlannerBlock>(scene, ref)) return false;
    }
    // Ids without a matching element resolved to empty references, which are dropped here.
    std::erase_if(edgeList, [](const auto& ref) { return ref.objectRef.expired(); });
    std::erase_if(pathList, [](const auto& ref) { return ref.objectRef.expired(); });
    return true;
}

// Walls.

void SpacePlannerEdge::Describe(Engine::TypeBuilder<SpacePlannerEdge>& type) {
    type.Base<AbstractSpacePlannerBaseSceneElement>()
        .Field("verticeStart", &SpacePlannerEdge::verticeStart)
        .Marked("xmlName", "startVerticeRef")
        .Field("verticeEnd", &SpacePlannerEdge::verticeEnd)
        .Marked("xmlName", "endVerticeRef")
        .Field("edgeRenderingType", &SpacePlannerEdge::edgeRenderingType);
}

// Links the wall to both corners before adding it to the scene, so it is fully connected by the
// time the scene receives it. Neither corner may be null, and no check is made for an existing
// wall between them; callers can use FindEdge for that.
std::shared_ptr<SpacePlannerEdge> SpacePlannerEdge::Create(const std::shared_ptr<SpacePlannerScene>& scene,
                                                           const std::shared_ptr<SpacePlannerVertice>& start,
                                                           const std::shared_ptr<SpacePlannerVertice>& end) {
    auto edge = std::make_shared<SpacePlannerEdge>();
    edge->verticeStart = StrongRef<SpacePlannerVertice>(start);
    edge->verticeEnd = StrongRef<SpacePlannerVertice>(end);
    start->AddEdge(edge);
    end->AddEdge(edge);
    edge->myScene = scene;
    scene->AddToScene(edge);
    return edge;
}

// Returns the start corner when the argument is not an end of this wall, so pass one of its own
// corners.
std::shared_ptr<SpacePlannerVertice> SpacePlannerEdge::OtherEnd(const SpacePlannerVertice* end) const {
    return StartVertice().get() == end ? EndVertice() : StartVertice();
}

// The midpoint of the wall, or (0,0) if an end could not be resolved on loading.
Vec2 SpacePlannerEdge::Position() const {
    if (!StartVertice() || !EndVertice()) return {0, 0};
    return (StartVertice()->position + EndVertice()->position) * 0.5f;
}

void SpacePlannerEdge::SetPosition(Vec2 requested) {
    if (IsFix() || requested == Position()) return;
    Move(requested - Position());
}

void SpacePlannerEdge::Move(Vec2 delta) {
    const auto start = StartVertice();
    const auto end = EndVertice();
    if (!start || !end) return;
    // Each end counts this wall itself, so a sum of 2 means a detached wall, which moves freely.
    // If other walls are attached and both ends are loose, just the sideways part of the move is
    // kept. The midpoint lies on the wall's line, so projecting the shifted midpoint yields
    // exactly that part.
    if (!start->IsFix() && !end->IsFix() && start->EdgeCount() + end->EdgeCount() > 2) {
        delta = GetPerpendicularProjectionDirection(Position() + delta);
    }
    start->Move(delta);
    end->Move(delta);
    Render();
}

Vec2 SpacePlannerEdge::Size() const {
    if (!StartVertice() || !EndVertice()) return {0, 0};
    return EndVertice()->position - StartVertice()->position;
}

float SpacePlannerEdge::Length() const {
    return glm::length(Size());
}

float SpacePlannerEdge::Angle() const {
    return GetAngleFromDirection(Size());
}

float SpacePlannerEdge::GetAngleFromDirection(Vec2 direction) {
    return SignedAngle({1, 0}, direction);
}

// Gives a zero vector for a wall of almost no length instead of dividing by it; Normal then is
// zero as well.
Vec2 SpacePlannerEdge::Direction() const {
    const float length = Length();
    return length <= 1e-5f ? Vec2(0, 0) : Size() / length;
}

// The direction turned by a quarter: (1,0) becomes (0,1). It points to the side for which
// SideOfLine returns 1.
Vec2 SpacePlannerEdge::Normal() const {
    const Vec2 d = Direction();
    return {-d.y, d.x};
}

// Here 0 is the start and 1 the end; values outside that range give points beyond the wall.
Vec2 SpacePlannerEdge::GetPoint(float alpha) const {
    return StartVertice()->position + Direction() * alpha * Length();
}

// Keeps the point clear of the ends by margins in plan units. On a wall of length 4 with margins
// 0.5 and 1, alpha is held between 0.125 and 0.75.
Vec2 SpacePlannerEdge::GetPoint(float alpha, float leftMargin, float rightMargin) const {
    const float length = Length();
    const float low = leftMargin / length;
    const float high = 1 - rightMargin / length;
    if (alpha < low) {
        alpha = low;
    } else if (alpha > high) {
        alpha = high;
    }
    return GetPoint(alpha);
}

Vec2 SpacePlannerEdge::GetClosestPoint(Vec2 p, float leftMargin, float rightMargin) const {
    return SpacePlannerVertice::GetClosestPoint(StartVertice()->position, EndVertice()->position, p, leftMargin,
                                                rightMargin);
}

// Infinity for a wall with a missing end means it cannot win a search for the nearest element.
float SpacePlannerEdge::GetSquareDistance(Vec2 point) const {
    if (!StartVertice() || !EndVertice()) return std::numeric_limits<float>::infinity();
    const Vec2 d = point - GetClosestPoint(point, 0, 0);
    return glm::dot(d, d);
}

// Returns the vector from the wall's endless line to p, at right angles to the line. For a wall
// from (0,0) to (4,0) and p at (5,3) the result is (0,3).
Vec2 SpacePlannerEdge::GetPerpendicularProjectionDirection(Vec2 p) const {
    const Vec2 start = StartVertice()->position;
    const Vec2 d = EndVertice()->position - start;
    const float squared = glm::dot(d, d);
    if (squared == 0) return p - start;
    const float t = glm::dot(p - start, d) / squared;
    return p - (start + t * d);
}

// Computes how far to shift an end placed at pos so that the wall's angle becomes a multiple of
// the resolution in degrees, while its length and other end stay as they are. With the fixed end
// at (0,0), the moving end at (10,1) and steps of 45, the angle of about 5.7 snaps to 0 and the
// offset is about (0.05,-1).
Vec2 SpacePlannerEdge::GetClampedOffsetAtPos(bool atStartVertice, Vec2 pos, float clampAngleResolution) const {
    const Vec2 fixedEnd = atStartVertice ? EndVertice()->position : StartVertice()->position;
    // Taken from start to end in both cases, so the angle matches the one that Angle reports.
    const Vec2 v = atStartVertice ? fixedEnd - pos : pos - fixedEnd;
    const float theta = GetAngleFromDirection(v);
    const float k = std::nearbyint(theta / clampAngleResolution);
    const float snapped = k * (static_cast<float>(M_PI) / 180.0f) * clampAngleResolution;
    const Vec2 u = Vec2(std::cos(snapped), std::sin(snapped)) * glm::length(v);
    return (atStartVertice ? fixedEnd - u : fixedEnd + u) - pos;
}

int SpacePlannerEdge::SideOfLine(Vec2 point) const {
    return SideOfLine(StartVertice()->position, EndVertice()->position, point);
}

// Uses the sign of the cross product of b - a and c - a. With a at (0,0) and b at (1,0), the point
// (0,1) gives 1 and (0,-1) gives -1. A point on the line counts as 1, so 0 is never returned.
int SpacePlannerEdge::SideOfLine(Vec2 a, Vec2 b, Vec2 c) {
    const float s = (a.y - b.y) * (c.x - a.x) + (b.x - a.x) * (c.y - a.y);
    return s >= 0 ? 1 : -1;
}

// Treats both segments as endless lines, so the result can lie outside them. Returns (0,0) for
// parallel lines or a segment without length. For (0,0)-(2,0) and (1,-1)-(1,1) the cross product
// is 4 and t is 0.5, which gives (1,0).
Vec2 SpacePlannerEdge::GetIntersection(Vec2 line1Start, Vec2 line1End, Vec2 line2Start, Vec2 line2End) {
    const Vec2 d1 = line1End - line1Start;
    const Vec2 d2 = line2End - line2Start;
    const float l1 = glm::length(d1);
    const float l2 = glm::length(d2);
    if (l1 == 0 || l2 == 0) return {0, 0};
    const float angle = SignedAngle(d1 / l1, d2 / l2);
    const float cross = d1.x * d2.y - d1.y * d2.x;
    if (angle == 0 || angle == 180 || cross == 0) return {0, 0};
    const Vec2 w = line2Start - line1Start;
    const float t = (w.x * d2.y - w.y * d2.x) / cross;
    return line1Start + t * d1;
}

bool SpacePlannerEdge::IsEdge(const SpacePlannerVertice* a, const SpacePlannerVertice* b) const {
    const auto* s = StartVertice().get();
    const auto* e = EndVertice().get();
    return (s == a && e == b) || (s == b && e == a);
}

bool SpacePlannerEdge::IsConnected(const SpacePlannerEdge& other) const {
    const auto* s = StartVertice().get();
    const auto* e = EndVertice().get();
    return s == other.StartVertice().get() || s == other.EndVertice().get() || e == other.StartVertice().get() ||
           e == other.EndVertice().get();
}

// Searching the blocks of the start corner is enough, since a block along this wall passes through
// both ends.
std::vector<std::shared_ptr<SpacePlannerBlock>> SpacePlannerEdge::GetConnectedBlocks() const {
    std::vector<std::shared_ptr<SpacePlannerBlock>> blocks;
    if (!StartVertice()) return blocks;
    for (auto& block : StartVertice()->GetBlockList()) {
        if (block->HasEdge(this)) blocks.push_back(std::move(block));
    }
    return blocks;
}

// A wall with no block at all is not exterior either; exactly one is required.
bool SpacePlannerEdge::IsExteriorEdge() const {
    return GetConnectedBlocks().size() == 1;
}

// Re-points one end of the wall. Returns false if oldVertice is not an end, or if newVertice is
// already the other end, which would collapse the wall to a point.
bool SpacePlannerEdge::ReplaceVertive(const std::shared_ptr<SpacePlannerVertice>& oldVertice,
                                      const std::shared_ptr<SpacePlannerVertice>& newVertice) {
    StrongRef<SpacePlannerVertice>* replaced = nullptr;
    if (oldVertice == StartVertice() && newVertice != EndVertice()) {
        replaced = &verticeStart;
    } else if (newVertice != StartVertice() && oldVertice == EndVertice()) {
        replaced = &verticeEnd;
    }
    if (!replaced) return false;
    const auto self = Self<SpacePlannerEdge>();
    // Runs while the wall still refers to the old corner, so blocks along it that are still listed
    // there are found and deleted. The old corner may also dissolve itself here unless its rules
    // are suspended.
    oldVertice->RemoveEdge(this);
    newVertice->AddEdge(self);
    replaced->objectRef = newVertice;
    Render();
    return true;
}

// Full removal: both corners apply their rules, so blocks along the wall and corners left without
// walls can disappear with it.
void SpacePlannerEdge::DeleteElement() {
    const auto self = Self<SpacePlannerEdge>();
    if (auto start = StartVertice()) start->RemoveEdge(this);
    if (auto end = EndVertice()) end->RemoveEdge(this);
    if (auto scene = Scene()) scene->RemoveToScene(this);
    DeleteRenderer();
}

// Removes the wall without calling RemoveEdge, so no block or corner is deleted as a consequence.
// MergeVertice relies on this for a wall whose place another one takes.
void SpacePlannerEdge::Detach() {
    const auto self = Self<SpacePlannerEdge>();
    for (const auto& end : {StartVertice(), EndVertice()}) {
        if (end) std::erase_if(end->edgeList, [&](const auto& ref) { return ref.objectRef.lock() == self; });
    }
    if (auto scene = Scene()) scene->RemoveToScene(this);
    DeleteRenderer();
}

void SpacePlannerEdge::SetRenderer(AbstractSpacePlannerBaseRenderer* renderer) {
    AttachRenderer(renderer);
}

void SpacePlannerEdge::OnElementSerializingStart(const SpacePlannerScene& scene) {
    verticeStart.id = scene.GetDocumentId(verticeStart.objectRef.get());
    verticeEnd.id = scene.GetDocumentId(verticeEnd.objectRef.get());
}

bool SpacePlannerEdge::OnElementDeserializedDone(SpacePlannerScene& scene) {
    myScene = scene.weak_from_this();
    // A false result for the start leaves the end unresolved. An id that finds nothing still gives
    // true with an empty end, which is why the geometry methods such as Size check for missing
    // corners.
    return Resolve<SpacePlannerVertice>(scene, verticeStart) && Resolve<SpacePlannerVertice>(scene, verticeEnd);
}

}  // namespace Morvane::SpacePlanner
