/*
 * Implements a room as an ordered ring of shared corners, from which its walls, measures and
 * neighbours are worked out anew on each call. Edits of the ring keep the corners' own record of
 * their rooms in step through AddBlock and RemoveBlock. Positions feeds the geometry, while
 * GetEdges feeds the questions about walls, doors and adjoining rooms. The split methods cut the
 * outline along a line, enter the pieces in the plan as new rooms and, in their member forms,
 * delete the room that was cut.
 */
#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/core/maths/random.h"
#include "engine/core/runtime.h"
#include "engine/geometry/polygon.h"
#include "foundation/ranges/range.h"
#include "spaceplanner/model/loop_relations.h"
#include "spaceplanner/model/plan_scene.h"
#include "spaceplanner/model/shape_creator.h"

namespace Morvane::SpacePlanner {
namespace {

// The remainder in C++ takes the sign of x, so a step back from index 0 needs the correction:
// Mod(-1, 4) starts as -1 and becomes 3. y must be positive.
int Mod(int x, int y) {
    const int r = x % y;
    return r < 0 ? r + y : r;
}

/// The application's shared generator, so that seeding it gives the same colours again; a plan handled outside a
/// run draws from one of its own.
Engine::Random& RoomHues() {
    if (Engine::Runtime::Exists()) return Engine::Service<Engine::Random>();
    static Engine::Random random = Engine::Random::Unpredictable();
    return random;
}

float Cross(Vec2 a, Vec2 b) {
    return a.x * b.y - a.y * b.x;
}

}  // namespace

void SpacePlannerBlock::Describe(Engine::TypeBuilder<SpacePlannerBlock>& type) {
    type.Base<AbstractSpacePlannerBaseSceneElement>()
        .Field("pathColor", &SpacePlannerBlock::pathColor)
        .Marked("xmlName", "color")
        .Field("pathName", &SpacePlannerBlock::pathName)
        .Marked("xml", "attribute")
        .Marked("xmlName", "name")
        .Field("verticeList", &SpacePlannerBlock::verticeList)
        .Marked("xmlName", "vertices")
        .Marked("xmlItem", "verticesRef")
        .Field("isLooping", &SpacePlannerBlock::isLooping)
        .Marked("xml", "attribute");
}

std::shared_ptr<SpacePlannerBlock> SpacePlannerBlock::Create(
    const std::shared_ptr<SpacePlannerScene>& scene, std::vector<std::shared_ptr<SpacePlannerVertice>> vertices) {
    auto block = std::make_shared<SpacePlannerBlock>();
    // Doubled corners are dropped here, because Enter takes the corners as they come.
    block->Enter(scene, CheckVerticeList(std::move(vertices)));
    return block;
}

void SpacePlannerBlock::Enter(const std::shared_ptr<SpacePlannerScene>& scene,
                              std::vector<std::shared_ptr<SpacePlannerVertice>> corners) {
    const auto self = Self<SpacePlannerBlock>();
    for (auto& vertex : corners) {
        // The corner must learn of the room before the next line moves the pointer away.
        vertex->AddBlock(self);
        verticeList.emplace_back(std::move(vertex));
    }
    // This reads the first and last corner, so it has to follow the loop that fills the list.
    UpdateLooping();
    pathColor = Engine::FromHsv({RoomHues().Fraction(), 1, 1}, 0.5f);
    myScene = scene;
    scene->AddToScene(self);
}

void SpacePlannerBlock::AddMergedBlock(const std::shared_ptr<SpacePlannerMergedBlock>& merged) {
    // A room has one parent at a time: while it has one, a further merged room is ignored.
    if (!ParentBlock()) parentBlock = WeakRef<SpacePlannerMergedBlock>(merged);
}

void SpacePlannerBlock::RemoveMergedBlock(const SpacePlannerMergedBlock* merged) {
    if (ParentBlock().get() == merged) parentBlock = {};
}

// A room loops when it has at least three corners and a wall joins the last to the first. For A B
// C D just the wall D-A is looked for; walls between the other corners are not checked.
void SpacePlannerBlock::UpdateLooping() {
    const int n = Count();
    isLooping = false;
    if (n <= 2 || !verticeList.front().objectRef || !verticeList.back().objectRef) return;
    const auto last = verticeList.back().objectRef;
    for (const auto& around : verticeList.front().objectRef->ConnectedVertices()) {
        if (around == last) isLooping = true;
    }
}

std::vector<std::shared_ptr<SpacePlannerVertice>> SpacePlannerBlock::CheckVerticeList(
    std::vector<std::shared_ptr<SpacePlannerVertice>> vertices) {
    if (vertices.size() < 2) return vertices;
    // The modulus also compares the last corner with the first. Each removal starts the scan
    // again: A A B A loses its first A, then its last, and ends as A B. The size test stops at one
    // corner, which would otherwise count as its own double.
    for (std::size_t i = 0; vertices.size() > 1 && i < vertices.size();) {
        if (vertices[i] == vertices[(i + 1) % vertices.size()]) {
            vertices.erase(vertices.begin() + static_cast<std::ptrdiff_t>(i));
            Engine::Log::Warning("Invalid vertice list detected");
            i = 0;
        } else {
            ++i;
        }
    }
    return vertices;
}

std::shared_ptr<SpacePlannerVertice> SpacePlannerBlock::Item(int i) const {
    return i >= 0 && i < Count() ? verticeList[i].objectRef : nullptr;
}

std::vector<std::shared_ptr<SpacePlannerVertice>> SpacePlannerBlock::GetVertices() const {
    std::vector<std::shared_ptr<SpacePlannerVertice>> corners;
    corners.reserve(verticeList.size());
    for (const auto& ref : verticeList) corners.push_back(ref.objectRef);
    return corners;
}

std::vector<Vec2> SpacePlannerBlock::Positions() const {
    std::vector<Vec2> points;
    points.reserve(verticeList.size());
    // A missing corner is given the origin instead of being skipped, so point i still belongs to
    // corner i.
    for (const auto& ref : verticeList) points.push_back(ref.objectRef ? ref.objectRef->position : Vec2(0, 0));
    return points;
}

bool SpacePlannerBlock::Contains(const SpacePlannerVertice* vertex) const {
    return std::any_of(verticeList.begin(), verticeList.end(),
                       [&](const auto& ref) { return ref.objectRef.get() == vertex; });
}

void SpacePlannerBlock::Add(const std::shared_ptr<SpacePlannerVertice>& vertex) {
    // Just the last corner is compared, so a corner may come back later in the outline.
    if (!verticeList.empty() && verticeList.back().objectRef == vertex) return;
    verticeList.emplace_back(vertex);
    vertex->AddBlock(Self<SpacePlannerBlock>());
    UpdateLooping();
}

void SpacePlannerBlock::Remove(const SpacePlannerVertice* vertex) {
    // All occurrences go at once, which lets the corner drop the room as a whole on the next line.
    std::erase_if(verticeList, [&](const auto& ref) { return ref.objectRef.get() == vertex; });
    if (vertex) const_cast<SpacePlannerVertice*>(vertex)->RemoveBlock(this);
}

bool SpacePlannerBlock::InsertVertice(const SpacePlannerVertice* pt1, bool insertAfter,
                                      const std::shared_ptr<SpacePlannerVertice>& added) {
    const auto found = std::find_if(verticeList.begin(), verticeList.end(),
                                    [&](const auto& ref) { return ref.objectRef.get() == pt1; });
    if (found == verticeList.end()) return false;
    const int i = static_cast<int>(found - verticeList.begin());
    // After the last corner the position wraps: with four corners and i = 3, the new one goes in
    // at 0, which in the ring still lies between the last and the first.
    const int at = insertAfter ? (i + 1) % Count() : i;
    verticeList.insert(verticeList.begin() + at, StrongRef<SpacePlannerVertice>(added));
    added->AddBlock(Self<SpacePlannerBlock>());
    return true;
}

// Puts a corner into the wall between pt1 and pt2, whichever of them comes first in the ring. In A
// B C D, the pair D, A gives position 0 and the pair B, A gives position 1. Returns false when the
// two are not next to each other.
bool SpacePlannerBlock::InsertVertice(const SpacePlannerVertice* pt1, const SpacePlannerVertice* pt2,
                                      const std::shared_ptr<SpacePlannerVertice>& added) {
    if (!Contains(pt1) || !Contains(pt2)) return false;
    const int n = Count();
    for (int i = 0; i < n; ++i) {
        if (verticeList[i].objectRef.get() != pt1) continue;
        int at = -1;
        if (verticeList[(i + 1) % n].objectRef.get() == pt2) {
            at = (i + 1) % n;
        } else if (verticeList[Mod(i - 1, n)].objectRef.get() == pt2) {
            at = i;
        }
        // The outline can hold pt1 more than once, so a later occurrence may still lie beside pt2.
        if (at < 0) continue;
        verticeList.insert(verticeList.begin() + at, StrongRef<SpacePlannerVertice>(added));
        added->AddBlock(Self<SpacePlannerBlock>());
        return true;
    }
    return false;
}

bool SpacePlannerBlock::ReplaceVertice(const SpacePlannerVertice* oldVertice,
                                       const std::shared_ptr<SpacePlannerVertice>& newVertice) {
    if (!Contains(oldVertice)) return false;
    const auto self = Self<SpacePlannerBlock>();
    // The new corner goes in while the old one still marks the place. If the outline already holds
    // the new corner, nothing is inserted and the room ends up with fewer corners.
    if (!Contains(newVertice.get())) InsertVertice(oldVertice, false, newVertice);
    Remove(oldVertice);
    return true;
}

void SpacePlannerBlock::DeleteElement() {
    // Holding the room here keeps it alive while its corners and the plan let go of it.
    const auto self = Self<SpacePlannerBlock>();
    for (const auto& ref : verticeList) {
        if (ref.objectRef) ref.objectRef->RemoveBlock(this);
    }
    if (auto scene = Scene()) scene->RemoveToScene(this);
    DeleteRenderer();
}

void SpacePlannerBlock::SetRenderer(AbstractSpacePlannerBaseRenderer* renderer) {
    AttachRenderer(renderer);
}

// Collects the walls that join corners next to each other in the ring, by going through the walls
// at each corner and looking up the far end. A wall that leads out of the outline finds no index
// and is skipped.
std::vector<std::shared_ptr<SpacePlannerEdge>> SpacePlannerBlock::GetEdges() const {
    std::vector<std::shared_ptr<SpacePlannerEdge>> edges;
    const int n = Count();
    for (int i = 0; i < n; ++i) {
        const auto& corner = verticeList[i].objectRef;
        if (!corner) continue;
        for (auto& edge : corner->EdgeList()) {
            const auto other = edge->OtherEnd(corner.get());
            int j = -1;
            for (int k = 0; k < n && j < 0; ++k) {
                if (verticeList[k].objectRef == other) j = k;
            }
            if (j < 0) continue;
            const int gap = std::abs(i - j);
            // With four corners, 0 and 3 are neighbours because their gap is n - 1, while a wall
            // between 0 and 2 is a diagonal and is left out. A wall is met from both its ends, so
            // the search of `edges` keeps it from being listed twice.
            if ((gap == 1 || gap == n - 1) && std::find(edges.begin(), edges.end(), edge) == edges.end()) {
                edges.push_back(std::move(edge));
            }
        }
    }
    return edges;
}

bool SpacePlannerBlock::HasEdge(const SpacePlannerEdge* edge) const {
    // Testing the two ends first avoids building the whole wall list for a wall that cannot belong
    // to the room.
    if (!edge || !Contains(edge->StartVertice().get()) || !Contains(edge->EndVertice().get())) return false;
    for (const auto& e : GetEdges()) {
        if (e.get() == edge) return true;
    }
    return false;
}

// Compares rings whatever their starting corner and direction. A B C D equals C B A D: A is found
// at k = 2, reading forward fails at D, and reading backward gives B, C and, by wrapping, D. An
// empty outline equals nothing, not even another empty one.
bool SpacePlannerBlock::IsEqual(const std::vector<const SpacePlannerVertice*>& other) const {
    const int n = Count();
    if (n == 0 || n != static_cast<int>(other.size())) return false;
    const auto* first = verticeList[0].objectRef.get();
    for (int k = 0; k < n; ++k) {
        // The first corner may occur several times in the other ring, so each of its places is
        // tried as the start.
        if (other[k] != first) continue;
        bool forward = true;
        for (int i = 0; i < n && forward; ++i) forward = verticeList[i].objectRef.get() == other[(k + i) % n];
        if (forward) return true;
        bool backward = true;
        for (int j = 0; j < n && backward; ++j) backward = verticeList[j].objectRef.get() == other[Mod(k - j, n)];
        if (backward) return true;
    }
    return false;
}

bool SpacePlannerBlock::IsEqual(const SpacePlannerBlock& other) const {
    std::vector<const SpacePlannerVertice*> corners;
    for (const auto& ref : other.verticeList) corners.push_back(ref.objectRef.get());
    return IsEqual(corners);
}

bool SpacePlannerBlock::IsInside(Vec2 point) const {
    const auto v = Positions();
    return Outline::Contains(
        v.size(), [&](std::size_t i) { return v[i]; }, point);
}

bool SpacePlannerBlock::IsInside(const SpacePlannerVertice& vertex, bool includeBorders) const {
    // A corner of the room is recognised by identity, so the caller's choice about borders decides
    // and no position is tested.
    return Contains(&vertex) ? includeBorders : IsInside(vertex.position);
}

bool SpacePlannerBlock::IsInside(const SpacePlannerBlock& other) const {
    return LoopRelations::LiesInside(*this, other);
}

bool SpacePlannerBlock::IsSubLoop(const SpacePlannerBlock& other) const {
    return LoopRelations::IsSubLoopOf(*this, other);
}

bool SpacePlannerBlock::IsTouching(const SpacePlannerBlock& other) const {
    return LoopRelations::Touches(*this, other);
}

float SpacePlannerBlock::RawArea() const {
    if (!isLooping) return 0;
    const auto v = Positions();
    return Outline::RawArea(v.size(), [&](std::size_t i) { return v[i]; });
}

Vec2 SpacePlannerBlock::MeanPosition() const {
    Vec2 sum{0, 0};
    for (Vec2 p : Positions()) sum += p;
    // An empty room gives (0, 0) instead of dividing by zero.
    return verticeList.empty() ? sum : sum * (1.0f / static_cast<float>(verticeList.size()));
}

Vec2 SpacePlannerBlock::Centroid() const {
    // An open chain encloses no area to take the centre of, so the mean of its corners stands in.
    if (!isLooping) return MeanPosition();
    const auto v = Positions();
    return Outline::Centroid(v.size(), [&](std::size_t i) { return v[i]; });
}

float SpacePlannerBlock::Lenght() const {
    const auto v = Positions();
    float length = 0;
    for (std::size_t i = 1; i < v.size(); ++i) length += glm::distance(v[i - 1], v[i]);
    // The loop above leaves out the closing wall. A looping 3 by 4 rectangle gives 3 + 4 + 3 there
    // and the last 4 here, 14 in all.
    if (isLooping && v.size() > 1) length += glm::distance(v.back(), v.front());
    return length;
}

std::vector<std::shared_ptr<SpacePlannerBlock>> SpacePlannerBlock::GetNeighbours() const {
    std::vector<std::shared_ptr<SpacePlannerBlock>> neighbours;
    const auto scene = Scene();
    if (!scene) return neighbours;
    const auto edges = GetEdges();
    for (auto& block : scene->GetElementList<SpacePlannerBlock>()) {
        if (block.get() == this) continue;
        // A shared corner is not enough here: the other room must have one of this room's walls in
        // its own outline.
        if (std::any_of(edges.begin(), edges.end(), [&](const auto& e) { return block->HasEdge(e.get()); })) {
            neighbours.push_back(std::move(block));
        }
    }
    return neighbours;
}

bool SpacePlannerBlock::HasExteriorEdge() const {
    const auto edges = GetEdges();
    return std::any_of(edges.begin(), edges.end(), [](const auto& e) { return e->IsExteriorEdge(); });
}

// Gives the unit vector from the room's centre towards the mean position of its exterior walls, or
// zero when it has none.
Vec2 SpacePlannerBlock::ExteriorEdgeDirection() const {
    Vec2 sum{0, 0};
    int count = 0;
    for (const auto& edge : GetEdges()) {
        if (!edge->IsExteriorEdge()) continue;
        sum += edge->Position();
        ++count;
    }
    if (count == 0) return {0, 0};
    const Vec2 d = sum * (1.0f / static_cast<float>(count)) - Centroid();
    const float length = glm::length(d);
    // Exterior walls on opposite sides can cancel out: positions (0, 2) and (4, 2) around the
    // centre (2, 2) leave no direction, and dividing by that length would give no usable vector.
    return length <= 1e-5f ? Vec2(0, 0) : d / length;
}

bool SpacePlannerBlock::HasDoor() const {
    using Type = SpacePlannerEdge::EdgeRenderingType;
    const auto edges = GetEdges();
    return std::any_of(edges.begin(), edges.end(), [](const auto& e) {
        return e->edgeRenderingType == Type::TransparentWithDoor || e->edgeRenderingType == Type::OpaqueWithDoor ||
               e->HasTag("Door");
    });
}

// The sum of the cross products is twice the signed area. The square (0,0) (1,0) (1,1) (0,1) sums
// to 2 and gives 1; the reverse order gives -1. Fewer than three corners give 0, and an outline
// without area counts as 1.
int SpacePlannerBlock::IsCounterClockWise() const {
    const auto v = Positions();
    const std::size_t n = v.size();
    if (n < 3) return 0;
    float sum = 0;
    for (std::size_t i = 0; i < n; ++i) sum += Cross(v[(i + n - 1) % n], v[i]);
    return sum >= 0 ? 1 : -1;
}

int SpacePlannerBlock::IsCounterClockWiseOld() const {
    return IsCounterClockWise(0, Count());
}

int SpacePlannerBlock::IsCounterClockWise(int fromIndex, int toIndex) const {
    return OutlineAngles::TurnSign(Positions(), fromIndex, toIndex);
}

float SpacePlannerBlock::Vector3Angle360(Vec2 fromVector, Vec2 toVector) {
    return OutlineAngles::Vector3Angle360(fromVector, toVector);
}

float SpacePlannerBlock::InteriorAngleSum() const {
    return OutlineAngles::CornerAngleSum(Positions(), IsCounterClockWise() == 1, true);
}

float SpacePlannerBlock::ExteriorAngleSum() const {
    return OutlineAngles::CornerAngleSum(Positions(), IsCounterClockWise() == 1, false);
}

int SpacePlannerBlock::NbRevolution() const {
    return OutlineAngles::Revolutions(Count(), InteriorAngleSum());
}

std::vector<Vec2> SpacePlannerBlock::GetInteriorNormals() const {
    const auto v = Positions();
    std::vector<Vec2> normals(v.size(), Vec2(0, 0));
    // The walk goes clockwise whatever the stored order, so the interior lies on the same side at
    // each corner. `corner` is the index in the stored order, which keeps the normals matched to
    // the corners.
    OutlineAngles::WalkClockwise(v, IsCounterClockWise() == 1, [&](Vec2 previous, int corner, Vec2 next) {
        const float a1 = VornTools::RangeFloat::ClampAngle180(Vector3Angle360({1, 0}, previous - v[corner]));
        const float a2 = VornTools::RangeFloat::ClampAngle180(Vector3Angle360({1, 0}, next - v[corner]));
        float b = (a1 + a2) / 2;
        // The plain mean can point outwards, because the angles jump at 180. For a1 = -90 and a2 =
        // 90 the mean 0 is right; for a1 = 90 and a2 = -90 it is 0 again, but the interior lies at
        // 180.
        if (a1 > a2) b += 180;
        const float radians = b * (static_cast<float>(M_PI) / 180.0f);
        normals[corner] = {std::cos(radians), std::sin(radians)};
    });
    return normals;
}

// Reports where the outline comes back to a corner it has already passed. In A B C A D, corner A
// stands at 0 and 3, which gives one line for the stretch 0 - 3 with its turning sign. An outline
// without repeated corners gives an empty text.
std::string SpacePlannerBlock::FindInteriorLoop() const {
    std::string text;
    std::vector<const SpacePlannerVertice*> seen;
    for (const auto& ref : verticeList) {
        const auto* vertex = ref.objectRef.get();
        if (std::find(seen.begin(), seen.end(), vertex) != seen.end()) continue;
        seen.push_back(vertex);
        std::vector<int> at;
        for (int i = 0; i < Count(); ++i) {
            if (verticeList[i].objectRef.get() == vertex) at.push_back(i);
        }
        for (std::size_t k = 1; k < at.size(); ++k) {
            text += fmt::format("LOOP : {} - {} # CCW {} #\n", at[k - 1], at[k], IsCounterClockWise(at[k - 1], at[k]));
        }
    }
    return text;
}

bool SpacePlannerBlock::IsTouchingSide(const SpacePlannerBlock& other) const {
    const auto edges = GetEdges();
    return std::any_of(edges.begin(), edges.end(), [&](const auto& e) { return other.HasEdge(e.get()); });
}

std::vector<std::shared_ptr<SpacePlannerBlock>> SpacePlannerBlock::GetConnectedBlocks() const {
    std::vector<std::shared_ptr<SpacePlannerBlock>> blocks;
    for (const auto& edge : GetEdges()) {
        for (auto& block : edge->GetConnectedBlocks()) {
            // A room is added once for each wall it shares, so it can appear several times, unlike
            // in GetNeighbours.
            if (block.get() != this) blocks.push_back(std::move(block));
        }
    }
    return blocks;
}

namespace {
bool HasDaylight(const SpacePlannerBlock& block) {
    return block.HasOneTag({"Jour1", "Jour2", "Jour3+"});
}
}  // namespace

// The test is one-sided: daylight is asked of the other room alone, so swapping the two can change
// the answer. A shared corner passes here; MergeBlocks still has to find one closed outline.
bool SpacePlannerBlock::CanMergeWith(const SpacePlannerBlock& other) const {
    return HasDaylight(other) && IsTouching(other);
}

// Starts from rooms that share a wall, which is stricter than CanMergeWith. The smallest room
// comes first, and rooms of equal area keep their order.
std::vector<std::shared_ptr<SpacePlannerBlock>> SpacePlannerBlock::GetMergeableList() const {
    auto list = GetNeighbours();
    std::erase_if(list, [](const auto& block) { return !HasDaylight(*block); });
    std::stable_sort(list.begin(), list.end(), [](const auto& a, const auto& b) { return a->Area() < b->Area(); });
    return list;
}

// Gives the room's walls their look and settles on at most one door. A door already there wins;
// next comes a wall shared with a circulation room, then an inner wall away from the facade, and
// last the longest wall left. Each group is taken out of `walls` as it is settled, so the order of
// the steps sets their priority.
void SpacePlannerBlock::DefineEdgeRendering() {
    using Type = SpacePlannerEdge::EdgeRenderingType;
    using Edge = std::shared_ptr<SpacePlannerEdge>;
    std::vector<Edge> walls = GetEdges();
    // Moves the walls that pass the test out of `walls` and returns them, so no later step sees
    // them again.
    auto take = [&](auto&& test) {
        std::vector<Edge> taken;
        std::erase_if(walls, [&](const Edge& e) {
            if (!test(e)) return false;
            taken.push_back(e);
            return true;
        });
        return taken;
    };
    auto inRoomTagged = [](const Edge& e, const char* tag) {
        const auto blocks = e->GetConnectedBlocks();
        return std::any_of(blocks.begin(), blocks.end(), [&](const auto& b) { return b->HasTag(tag); });
    };

    Edge door;
    for (const Edge& e : walls) {
        if (e->edgeRenderingType == Type::OpaqueWithDoor || e->edgeRenderingType == Type::TransparentWithDoor) {
            door = e;
            break;
        }
    }
    // The door leaves the list before the exterior and blank walls are picked, so neither step can
    // blank it.
    if (door) std::erase(walls, door);
    const std::vector<Edge> side = take([](const Edge& e) { return e->IsExteriorEdge(); });
    const std::vector<Edge> blank = take([&](const Edge& e) { return inRoomTagged(e, "NoEdges"); });
    for (const Edge& e : side) e->edgeRenderingType = Type::None;
    for (const Edge& e : blank) e->edgeRenderingType = Type::None;
    if (!door) {
        for (const Edge& e : walls) {
            if (inRoomTagged(e, "Circulation")) {
                door = e;
                break;
            }
        }
        if (door) {
            door->edgeRenderingType = Type::TransparentWithDoor;
            // Without this the loops below would give the new door an opaque or transparent look.
            std::erase(walls, door);
        }
    }
    const std::vector<Edge> afterDoor = walls;
    std::vector<Edge> candidates;
    for (const Edge& e : walls) {
        const bool besideFacade =
            std::any_of(side.begin(), side.end(), [&](const Edge& s) { return e->IsConnected(*s); });
        if (besideFacade) {
            // In a plain four-walled room with one facade wall, the two walls that meet it turn
            // opaque and the opposite one remains as a candidate.
            e->edgeRenderingType = Type::Opaque;
        } else {
            candidates.push_back(e);
        }
    }
    if (!door && !candidates.empty()) {
        // Without a facade the longest candidate gets the door. Otherwise it is the one farthest
        // from the mean facade position: with the facade at (2, 0), a wall at (2, 5) has squared
        // distance 25 and beats one at (5, 2) with 13.
        if (side.empty()) {
            std::stable_sort(candidates.begin(), candidates.end(),
                             [](const Edge& a, const Edge& b) { return a->Length() > b->Length(); });
        } else {
            Vec2 outside{0, 0};
            for (const Edge& e : side) outside += e->Position();
            outside *= 1.0f / static_cast<float>(side.size());
            auto farness = [&](const Edge& e) { return glm::dot(e->Position() - outside, e->Position() - outside); };
            std::stable_sort(candidates.begin(), candidates.end(),
                             [&](const Edge& a, const Edge& b) { return farness(a) > farness(b); });
        }
        door = candidates.front();
        door->edgeRenderingType = Type::TransparentWithDoor;
        // The chosen door is dropped from the candidates, or the next loop would make it plain
        // transparent.
        candidates.erase(candidates.begin());
    }
    for (const Edge& e : candidates) e->edgeRenderingType = Type::Transparent;
    for (const Edge& e : side) e->edgeRenderingType = Type::None;
    // This is reached when no candidate was left, so each wall still in the list touches the
    // facade. If that list is empty too, the room gets no door.
    if (!door) {
        std::vector<Edge> rest;
        for (const Edge& e : afterDoor) {
            if (e->edgeRenderingType != Type::None) rest.push_back(e);
        }
        std::stable_sort(rest.begin(), rest.end(),
                         [](const Edge& a, const Edge& b) { return a->Length() > b->Length(); });
        if (!rest.empty()) rest.front()->edgeRenderingType = Type::TransparentWithDoor;
    }
}

OBoundingBox SpacePlannerBlock::OrientedBoundingBox() const {
    return BoundingBoxHelper::GetOrientedBoundingBox(Positions(), false);
}

float SpacePlannerBlock::Ratio() const {
    const OBoundingBox box = OrientedBoundingBox();
    const float longer = std::max(box.Width(), box.Height());
    // The result lies between 0 and 1: a 2 by 6 box gives about 0.33. A box without extent gives 0
    // instead of a division by zero.
    return longer == 0 ? 0 : std::min(box.Width(), box.Height()) / longer;
}

Vec2 SpacePlannerBlock::LabelPolePosition() const {
    // An open chain has no interior to search for a label place, so the mean of its corners is
    // used.
    if (!isLooping || verticeList.empty()) return MeanPosition();
    return Geometry::LabelPole::Find({Positions()}, 1.0f, false).position;
}

float SpacePlannerBlock::NormalizedAngle() const {
    const float a = OrientedBoundingBox().NormalizedAngle();
    if (!HasExteriorEdge()) return a;
    const float s = SignedAngle({0, 1}, ExteriorEdgeDirection());
    // The box looks the same after half a turn, so the facade decides which way it faces. With a =
    // 10 and s = 170 the difference is -160, and the result becomes 190; with s = 40 it is -30,
    // and 10 stays.
    return std::abs(VornTools::RangeFloat::ClampAngle180(a - s)) > 90 ? a + 180 : a;
}

bool SpacePlannerBlock::IsCrossingEdge(Vec2 pt1, Vec2 pt2) const {
    const auto v = Positions();
    const BlockSplitter::PolyLine segment{pt1, pt2};
    for (std::size_t i = 0; i < v.size(); ++i) {
        // The side from the last corner back to the first is tested too, even when the room does
        // not loop.
        if (segment.IsBothLineCrossing({v[i], v[(i + 1) % v.size()]})) return true;
    }
    return false;
}

bool SpacePlannerBlock::IsCollidingShape(const ShapeCreator& shape) const {
    for (const auto& polygon : shape.shapes) {
        const std::size_t n = polygon.points.size();
        for (std::size_t i = 0; i < n; ++i) {
            const Vec2 a(polygon.points[i].x, polygon.points[i].y);
            const Vec2 b(polygon.points[(i + 1) % n].x, polygon.points[(i + 1) % n].y);
            if (IsCrossingEdge(a, b)) return true;
        }
    }
    // No sides cross when one outline lies wholly within the other, such as a small shape in the
    // middle of a large room, so corners are tested both ways.
    const auto corners = Positions();
    for (const auto& polygon : shape.shapes) {
        std::vector<Vec2> outline;
        for (const auto& p : polygon.points) outline.emplace_back(p.x, p.y);
        if (std::any_of(outline.begin(), outline.end(), [&](Vec2 p) { return IsInside(p); })) return true;
        if (outline.size() >= 3 &&
            std::any_of(corners.begin(), corners.end(), [&](Vec2 c) { return Engine::IsInPolygon(c, outline); })) {
            return true;
        }
    }
    return false;
}

void SpacePlannerBlock::ProcessCollidingShape(const ShapeCreator& shape) {
    if (!IsCollidingShape(shape)) return;
    for (const auto& tag : shape.addTagList) AddTag(tag);
    // Removal comes second, so a tag in both lists ends up removed.
    for (const auto& tag : shape.removeTagList) RemoveTag(tag);
}

// Cuts the outline of `block` along the line through p1 and p2 and enters each usable piece as a
// new room. `block` itself stays in the plan; deleting it is left to the caller.
std::vector<std::shared_ptr<SpacePlannerBlock>> SpacePlannerBlock::Split(
    const std::shared_ptr<SpacePlannerScene>& scene, const std::shared_ptr<SpacePlannerBlock>& block, Vec2 p1,
    Vec2 p2) {
    std::vector<Vec2> outline = block->Positions();
    // The outline is turned round when needed, so the splitter is given it in counter-clockwise
    // order.
    if (block->IsCounterClockWise() != 1) std::reverse(outline.begin(), outline.end());
    std::vector<std::shared_ptr<SpacePlannerBlock>> rooms;
    for (const auto& piece : BlockSplitter::Split(outline, p1, p2)) {
        std::vector<std::shared_ptr<SpacePlannerVertice>> corners;
        // The tolerance lets pieces on both sides of the cut use the same vertices, which is what
        // makes them neighbours afterwards.
        for (Vec2 p : piece) corners.push_back(scene->GetOrCreateVertice(p, 0.01f));
        // Points that lie close together can come back as one vertex, so doubles are removed,
        // wrapping from last to first. This stops at three corners, which is why the wall loop
        // below still checks that a and b differ.
        for (std::size_t i = 0; corners.size() > 3 && i < corners.size();) {
            if (corners[i] == corners[(i + 1) % corners.size()]) {
                corners.erase(corners.begin() + static_cast<std::ptrdiff_t>(i));
                i = 0;
            } else {
                ++i;
            }
        }
        // Cutting a wall may have dissolved a corner taken before it; and a piece needs three corners.
        std::erase_if(corners, [&](const auto& v) { return !scene->Holds(v.get()); });
        if (corners.size() < 3) continue;
        for (std::size_t i = 0; i < corners.size(); ++i) {
            const auto& a = corners[i];
            const auto& b = corners[(i + 1) % corners.size()];
            // Walls come before the room, because UpdateLooping calls a room closed just when a
            // wall joins its last corner to its first.
            if (a != b) scene->GetOrCreateEdge(a, b);
        }
        rooms.push_back(scene->CreateBlock(corners));
    }
    return rooms;
}

std::vector<std::shared_ptr<SpacePlannerBlock>> SpacePlannerBlock::Split(Vec2 p1, Vec2 p2) {
    const auto self = Self<SpacePlannerBlock>();
    const auto scene = Scene();
    std::vector<std::shared_ptr<SpacePlannerBlock>> rooms;
    if (scene) rooms = Split(scene, self, p1, p2);
    // The room goes last, when the new rooms already hold the corners they share with it. It goes
    // even if no piece came back, so callers must carry on with the returned rooms.
    DeleteElement();
    return rooms;
}

namespace {
/// The centre of the box and its cross and long directions in plan coordinates.
struct BoxFrame {
    Vec2 centre;
    Vec2 across;
    Vec2 along;
};
BoxFrame FrameOf(const OBoundingBox& box) {
    // The two directions use the normalized angle, while the centre below is turned back by the
    // box's own angle, since its rectangle is given in the box's turned frame.
    const float turn = glm::radians(-box.NormalizedAngle());
    const Engine::Rect rect = box.GetRect();
    const Vec2 centre =
        BoundingBoxHelper::RotatePoint({rect.x + rect.width / 2, rect.y + rect.height / 2}, glm::radians(-box.Angle()));
    return {centre, BoundingBoxHelper::RotatePoint({-1, 0}, turn), BoundingBoxHelper::RotatePoint({0, 1}, turn)};
}
}  // namespace

std::vector<std::shared_ptr<SpacePlannerBlock>> SpacePlannerBlock::SplitByOBB_Line2() {
    const auto self = Self<SpacePlannerBlock>();
    const auto scene = Scene();
    const BoxFrame frame = FrameOf(OrientedBoundingBox());
    std::vector<std::shared_ptr<SpacePlannerBlock>> rooms;
    // The two points lie on either side of the centre in the cross direction, so the cut runs
    // through the middle of the long side.
    if (scene) rooms = Split(scene, self, frame.centre - frame.across, frame.centre + frame.across);
    DeleteElement();
    return rooms;
}

std::vector<std::shared_ptr<SpacePlannerBlock>> SpacePlannerBlock::SplitByOBB_Line3() {
    const auto self = Self<SpacePlannerBlock>();
    const auto scene = Scene();
    const OBoundingBox box = OrientedBoundingBox();
    const BoxFrame frame = FrameOf(box);
    // The cuts lie a sixth of the long side to each side of the centre: a side of 6 runs from -3
    // to 3, is cut at -1 and 1, and gives three parts of 2.
    const Vec2 u = frame.along * (std::max(box.Width(), box.Height()) * (1.0f / 6));
    const Vec2 c = frame.centre;
    const Vec2 l = frame.across;
    std::vector<std::shared_ptr<SpacePlannerBlock>> rooms;
    if (scene) {
        for (const auto& piece : Split(scene, self, c + u - l, c + u + l)) {
            // The second cut is tried on each piece of the first, so it does not matter which of
            // them it runs through.
            for (auto& room : Split(scene, piece, c - u - l, c - u + l)) rooms.push_back(std::move(room));
            // The first cut's pieces are rooms of the plan themselves and must go once their parts
            // have replaced them.
            piece->DeleteElement();
        }
    }
    DeleteElement();
    return rooms;
}

std::vector<std::shared_ptr<SpacePlannerBlock>> SpacePlannerBlock::SplitRecursive(float maxArea) {
    const auto self = Self<SpacePlannerBlock>();
    const float area = Area();
    // A limit of zero or less means no splitting. A room that is small enough is returned itself
    // and stays in the plan.
    if (maxArea <= 0 || area <= maxArea) return {self};
    const float r = Ratio();
    // Chooses the cut whose parts come closer to square. A ratio of 1/3 gives 0 against 0.33 and
    // is cut in three; 1/2 gives 0.5 against 0 and is cut in two. The choice changes at 0.4, where
    // a tie means two.
    const auto pieces = std::abs(1 - 3 * r) < std::abs(1 - 2 * r) ? SplitByOBB_Line3() : SplitByOBB_Line2();
    std::vector<std::shared_ptr<SpacePlannerBlock>> rooms;
    for (const auto& piece : pieces) {
        if (piece->Area() >= area) {
            rooms.push_back(piece);  // Cutting it again would gain nothing.
            continue;
        }
        // Pieces that get here are smaller than the room they came from, so the area falls with
        // each level.
        for (auto& room : piece->SplitRecursive(maxArea)) rooms.push_back(std::move(room));
    }
    DeleteElement();
    return rooms;
}

void SpacePlannerBlock::OnElementSerializingStart(const SpacePlannerScene& scene) {
    // Corners are saved as references by id, so each takes the id the plan gives its vertex before
    // anything is written.
    for (auto& ref : verticeList) ref.id = scene.GetDocumentId(ref.objectRef.get());
}

bool SpacePlannerBlock::OnElementDeserializedDone(SpacePlannerScene& scene) {
    myScene = scene.weak_from_this();
    for (auto& ref : verticeList) {
        const auto element = scene.GetElement(ref.id);
        auto vertex = std::dynamic_pointer_cast<SpacePlannerVertice>(element);
        // An id that finds nothing leaves an empty corner and loading goes on, while an id that
        // names another kind of element makes it fail. This is why other methods check a corner
        // for null.
        if (element && !vertex) return false;
        ref.objectRef = std::move(vertex);
    }
    return true;
}

}  // namespace Morvane::SpacePlanner
