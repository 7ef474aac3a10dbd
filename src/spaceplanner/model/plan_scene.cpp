/*
 * Keeps the element list of a plan, finds and splits its walls, and turns closed chains of walls
 * into rooms. Lookups go through a lazily rebuilt map from element to list position, so code that
 * changes the list must also update or invalidate that map. For room detection, MakeGraph copies
 * the vertices and walls into plain arrays, the graph functions return loops of indexes, and
 * ToLoopData turns those back into live vertices. ProcessNewLoops then compares the loops with the
 * rooms already in the plan, deletes rooms that match none and creates rooms for the rest. The
 * second half holds the loop type itself: closure, equality, containment and measures over live
 * vertex positions.
 */
#include "spaceplanner/model/plan_scene.h"

#include <algorithm>
#include <unordered_map>

#include "engine/core/log.h"
#include "spaceplanner/model/loop_relations.h"
#include "spaceplanner/model/merged_block.h"

namespace Morvane::SpacePlanner {

ENGINE_REGISTER(SpacePlannerVertice, SpacePlannerEdge, SpacePlannerBlock, SpacePlannerScene);

// The strings are the names used in the XML, so changing one changes the file format, while
// renaming a C++ member alone does not. State that is not listed here, such as the index caches
// and the fix loops, is rebuilt at run time.
void SpacePlannerScene::Describe(Engine::TypeBuilder<SpacePlannerScene>& type) {
    type.TypeMarked("xmlRoot", "SpacePlannerScene")
        .Field("name", &SpacePlannerScene::name)
        .Marked("xml", "attribute")
        .Field("guidType", &SpacePlannerScene::guidType)
        .Marked("xml", "attribute")
        .Field("elementList", &SpacePlannerScene::elementList)
        .Marked("xml", "unwrapped")
        .Marked("xmlName", "sceneElements")
        .Field("mergeEdgeAngle", &SpacePlannerScene::mergeEdgeAngle)
        .Marked("xmlName", "MergeEdgeAngle");
}

// Does nothing while the index is valid, so every lookup can call it first. It is const because it
// only refreshes caches. The document numbers depend on the same list order and are dropped with
// it.
void SpacePlannerScene::RebuildIndex() const {
    if (indexValid) return;
    indexOf.clear();
    indexOf.reserve(elementList.size());
    for (std::size_t i = 0; i < elementList.size(); ++i) indexOf.emplace(elementList[i].get(), static_cast<int>(i));
    documentIdAt.clear();
    indexValid = true;
}

bool SpacePlannerScene::AddToScene(const std::shared_ptr<Element>& element) {
    if (Holds(element.get())) return false;
    elementList.push_back(element);
    documentIdAt.clear();
    // An appended element shifts no other, so a valid index is extended in place. A stale one is
    // left for RebuildIndex to fill from the whole list.
    if (indexValid) indexOf.emplace(element.get(), static_cast<int>(elementList.size()) - 1);
    return true;
}

bool SpacePlannerScene::RemoveToScene(const Element* element) {
    const int id = GetElementId(element);
    if (id < 0) return false;
    // Holds a reference, so that erasing the list entry cannot destroy the element while this
    // function still runs.
    const auto keep = elementList[id];
    elementList.erase(elementList.begin() + id);
    documentIdAt.clear();
    // Compares with the size after the erase. Removing id 4 of 5 leaves size 4, so the last
    // element went and only its own key is dropped. Removing id 2 moves ids 3 and 4 down by one,
    // so the whole index becomes stale.
    if (id == static_cast<int>(elementList.size())) {
        indexOf.erase(element);
    } else {
        indexValid = false;
    }
    return true;
}

int SpacePlannerScene::GetElementId(const Element* element) const {
    RebuildIndex();
    const auto found = indexOf.find(element);
    return found == indexOf.end() ? -1 : found->second;
}

// Position of the element when merged blocks are not counted: a list of vertex, merged block, wall
// gives 0, -1, 1. An element outside the plan also gives -1.
int SpacePlannerScene::GetDocumentId(const Element* element) const {
    const int id = GetElementId(element);
    if (id < 0) return -1;
    // A size mismatch is the only sign that the numbers are stale. Each change to the list must
    // therefore clear them, since one removal followed by one addition would leave the size as it
    // was.
    if (documentIdAt.size() != elementList.size()) {
        documentIdAt.clear();
        int next = 0;
        for (const auto& each : elementList) {
            documentIdAt.push_back(dynamic_cast<const SpacePlannerMergedBlock*>(each.get()) ? -1 : next++);
        }
    }
    return documentIdAt[id];
}

std::shared_ptr<SpacePlannerScene::Element> SpacePlannerScene::GetElement(int id) const {
    return id >= 0 && id < static_cast<int>(elementList.size()) ? elementList[id] : nullptr;
}

// Without a render factory the plan works as bare data and this does nothing. The factory runs
// before Render, so that the element has been handed to it by the time it is drawn.
void SpacePlannerScene::Announce(const std::shared_ptr<Element>& element) {
    if (!elementRenderFactory) return;
    elementRenderFactory(element);
    element->Render();
}

// Like the other creators, it calls shared_from_this, so the scene must already be owned by a
// shared_ptr. The debug number is set before Announce, so the factory already sees it.
std::shared_ptr<SpacePlannerVertice> SpacePlannerScene::CreateVertice(Vec2 position) {
    auto vertex = SpacePlannerVertice::Create(shared_from_this(), position);
    vertex->debugId = nbVertice++;
    Announce(vertex);
    return vertex;
}

std::shared_ptr<SpacePlannerEdge> SpacePlannerScene::CreateEdge(const std::shared_ptr<SpacePlannerVertice>& start,
                                                                const std::shared_ptr<SpacePlannerVertice>& end) {
    auto edge = SpacePlannerEdge::Create(shared_from_this(), start, end);
    edge->debugId = nbEdge++;
    Announce(edge);
    return edge;
}

std::shared_ptr<SpacePlannerBlock> SpacePlannerScene::CreateBlock(
    const std::vector<std::shared_ptr<SpacePlannerVertice>>& vertices) {
    auto block = SpacePlannerBlock::Create(shared_from_this(), vertices);
    block->debugId = nbBlock++;
    Announce(block);
    return block;
}

// Any vertex in range beats every other element, however near. With a limit of 0.09, a wall at
// 0.01 and a vertex at 0.04, the vertex is returned. The limit is exclusive and is compared with
// GetSquareDistance, so it is a squared length.
std::shared_ptr<SpacePlannerScene::Element> SpacePlannerScene::GetClosestElement(
    Vec2 point, float minSquareDistance, const std::vector<const Element*>* ignoreList) const {
    std::vector<std::pair<float, std::shared_ptr<Element>>> kept;
    for (const auto& element : elementList) {
        const float distance = element->GetSquareDistance(point);
        if (distance < minSquareDistance) kept.emplace_back(distance, element);
    }
    // The stable sort lets elements at equal distance keep list order, so the same plan gives the
    // same answer each time.
    std::stable_sort(kept.begin(), kept.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    if (ignoreList) {
        std::erase_if(kept, [&](const auto& entry) {
            return std::find(ignoreList->begin(), ignoreList->end(), entry.second.get()) != ignoreList->end();
        });
    }
    if (kept.empty()) return nullptr;
    for (const auto& entry : kept) {
        if (std::dynamic_pointer_cast<SpacePlannerVertice>(entry.second)) return entry.second;
    }
    return kept.front().second;
}

// Since GetClosestElement prefers vertices, the cast gives null only when no vertex is in range,
// even if a wall lies nearer. The tolerance is a squared length too: a reach of 0.5 needs 0.25.
std::shared_ptr<SpacePlannerVertice> SpacePlannerScene::FindVertice(Vec2 position, float tolerance) const {
    return std::dynamic_pointer_cast<SpacePlannerVertice>(GetClosestElement(position, tolerance, nullptr));
}

// Tries an existing vertex first, then a split of the wall in range, then a free vertex at the
// position. After a split the returned vertex sits at the wall's closest point, which can differ
// from the position asked for.
std::shared_ptr<SpacePlannerVertice> SpacePlannerScene::GetOrCreateVertice(Vec2 position, float tolerance) {
    const auto closest = GetClosestElement(position, tolerance, nullptr);
    if (auto vertex = std::dynamic_pointer_cast<SpacePlannerVertice>(closest)) return vertex;
    if (auto edge = std::dynamic_pointer_cast<SpacePlannerEdge>(closest)) return SplitEdge(edge, position);
    return CreateVertice(position);
}

std::shared_ptr<SpacePlannerEdge> SpacePlannerScene::FindEdge(const SpacePlannerVertice* p1,
                                                              const SpacePlannerVertice* p2) const {
    // The walls of the first vertex are fewer than the plan's elements; the list order decides among them.
    if (!p1 || !p2) return nullptr;
    std::shared_ptr<SpacePlannerEdge> first;
    int firstId = -1;
    for (auto& edge : p1->EdgeList()) {
        if (!edge->IsEdge(p1, p2)) continue;
        // A wall that is not in the plan's list has id -1 and is passed over. Among several walls
        // between the same two vertices, the one earliest in the list wins, whatever order they
        // were attached in.
        const int id = GetElementId(edge.get());
        if (id >= 0 && (firstId < 0 || id < firstId)) {
            first = edge;
            firstId = id;
        }
    }
    return first;
}

std::shared_ptr<SpacePlannerEdge> SpacePlannerScene::GetOrCreateEdge(const std::shared_ptr<SpacePlannerVertice>& p1,
                                                                     const std::shared_ptr<SpacePlannerVertice>& p2) {
    if (auto edge = FindEdge(p1.get(), p2.get())) return edge;
    return CreateEdge(p1, p2);
}

std::shared_ptr<SpacePlannerVertice> SpacePlannerScene::SplitEdge(const std::shared_ptr<SpacePlannerEdge>& edge,
                                                                  Vec2 point) {
    const auto start = edge->StartVertice();
    const auto end = edge->EndVertice();
    const auto vertex = CreateVertice(edge->GetClosestPoint(point, 0.2f, 0.2f));
    const auto first = CreateEdge(start, vertex);
    const auto second = CreateEdge(vertex, end);
    // CreateEdge has already announced both halves with their initial state, so they are drawn
    // again once they have taken over the old wall's state.
    first->constraintState = second->constraintState = edge->constraintState;
    first->Render();
    second->Render();
    // A room bordered by this wall has both of its ends as corners, so the rooms of the start
    // vertex are enough to look through.
    for (const auto& block : start->GetBlockList()) {
        if (block->InsertVertice(start.get(), end.get(), vertex)) block->Render();
    }
    // The old wall goes last. Its ends and state are read above, and by now the two halves already
    // connect start and end through the new vertex.
    edge->DeleteElement();
    return vertex;
}

// Splits at the given vertex's position, then merges the two vertices. The result is the vertex
// made by the split, not the one passed in, so callers must carry on with the returned one.
std::shared_ptr<SpacePlannerVertice> SpacePlannerScene::SplitEdge(const std::shared_ptr<SpacePlannerEdge>& edge,
                                                                  const std::shared_ptr<SpacePlannerVertice>& vertex) {
    const auto added = SplitEdge(edge, vertex->position);
    SpacePlannerVertice::MergeVertice(added, vertex);
    return added;
}

void SpacePlannerScene::DeleteAllElements() {
    // The list is taken out whole, so each deletion finds nothing to renumber; walls that a dissolving vertex
    // builds on the way join the list again and go in the next round.
    while (!elementList.empty()) {
        const auto leaving = std::move(elementList);
        elementList.clear();
        indexOf.clear();
        documentIdAt.clear();
        // An empty index marked valid matches the emptied list. Looking up a leaving element then
        // gives -1 at once, and RemoveToScene returns false without a rebuild for each deletion.
        indexValid = true;
        for (const auto& element : leaving) element->DeleteElement();
    }
}

void SpacePlannerScene::DeleteAllRenderers() {
    // Walks a copy of the list, which also holds a reference to each element, so a call that adds
    // or removes elements cannot upset the loop. The other loops over such a copy rely on the
    // same.
    for (const auto& element : std::vector(elementList)) element->DeleteRenderer();
}

void SpacePlannerScene::PopulateAllRender() {
    if (!elementRenderFactory) return;
    for (const auto& element : std::vector(elementList)) elementRenderFactory(element);
}

void SpacePlannerScene::SetElementsConstraintState(Element::ElementConstraintState state) {
    for (const auto& element : std::vector(elementList)) {
        element->constraintState = state;
        element->Render();
    }
}

void SpacePlannerScene::FixAndCleanScene() {
    for (const auto& edge : GetElementList<SpacePlannerEdge>()) {
        // The walls were collected before the loop, and deleting one may take others with it, so
        // each is checked to be still in the plan.
        if (edge->StartVertice() == edge->EndVertice() && Holds(edge.get())) edge->DeleteElement();
    }
}

void SpacePlannerScene::SetPrintMode(bool on) {
    for (const auto& element : std::vector(elementList)) element->PrintMode(on);
}

// Merged blocks have no document id and are left out of the preparation. The loop runs over the
// live list, so the elements' handlers must not add or remove elements.
void SpacePlannerScene::OnSceneSerializingStart() {
    for (const auto& element : elementList) {
        if (GetDocumentId(element.get()) >= 0) element->OnElementSerializingStart(*this);
    }
}

// Returns false at the first null element or the first one that refuses, leaving later elements
// unprepared, so the caller should not go on with the plan in that case. Validity is tested in a
// second pass, once every element has been prepared.
bool SpacePlannerScene::OnSceneDeserializedDone() {
    // Reading a file fills the list directly, without AddToScene, so any index built before no
    // longer fits.
    indexValid = false;
    // Keeps the angle above zero: a file holding 0 or a negative value ends up with 0.001.
    mergeEdgeAngle = std::max(mergeEdgeAngle, 0.001f);
    for (const auto& element : elementList) {
        if (!element || !element->OnElementDeserializedDone(*this)) return false;
    }
    // Invalid elements leave without the dissolution rules, so the rest of the plan stays as the file has it.
    for (const auto& element : std::vector(elementList)) {
        if (element->IsElementValid(*this)) continue;
        if (auto edge = std::dynamic_pointer_cast<SpacePlannerEdge>(element)) {
            edge->Detach();
        } else {
            element->DeleteElement();
        }
    }
    return true;
}

void SpacePlannerScene::SplitWallsAtCorners() {
    // The editor splits a wall where a corner is dropped on it; a file written elsewhere may hold a corner on a
    // wall that runs on past it, and the rooms on either side would then overlap. Such a wall is split there.
    constexpr float kOnWall = 1e-3f;  // Metres.
    // Finds the first vertex, in list order, that lies on the wall's inside. For a wall from (0,
    // 0) to (4, 0) and a vertex at (1, 0.0005), t is 1, the foot is (1, 0) and the offset of
    // 0.0005 is within the tolerance. Vertices without walls are ignored, since they are no corner
    // of anything.
    auto cornerOn = [&](const SpacePlannerEdge& edge) -> std::shared_ptr<SpacePlannerVertice> {
        const Vec2 a = edge.StartVertice()->position;
        const Vec2 b = edge.EndVertice()->position;
        const Vec2 along = b - a;
        const float length = glm::length(along);
        // A corner must lie more than one tolerance from both ends, which a wall this short has no
        // room for.
        if (length <= 2 * kOnWall) return nullptr;
        for (const auto& vertex : GetElementList<SpacePlannerVertice>()) {
            if (vertex->EdgeCount() == 0 || vertex == edge.StartVertice() || vertex == edge.EndVertice()) continue;
            const float t = glm::dot(vertex->position - a, along) / length;
            if (t <= kOnWall || t >= length - kOnWall) continue;
            const Vec2 offset = vertex->position - a - along * (t / length);
            if (glm::dot(offset, offset) <= kOnWall * kOnWall) return vertex;
        }
        return nullptr;
    };
    // Each split starts the search again on a fresh list, because the current one still has the
    // detached wall and lacks the halves. A wall from 0 to 4 with corners at 1 and 3 is cut at one
    // of them first, and the half that still passes the other is cut in a later round. The halves
    // end at the corner, so it is not found on them again.
    for (bool split = true; split;) {
        split = false;
        for (const auto& edge : GetElementList<SpacePlannerEdge>()) {
            const auto corner = cornerOn(*edge);
            if (!corner) continue;
            Engine::Log::Warning("The plan's wall from ({}, {}) to ({}, {}) passes a corner at ({}, {}) without ending "
                                 "there: it is split at that corner.",
                                 edge->StartVertice()->position.x, edge->StartVertice()->position.y,
                                 edge->EndVertice()->position.x, edge->EndVertice()->position.y, corner->position.x,
                                 corner->position.y);
            const auto start = edge->StartVertice();
            const auto end = edge->EndVertice();
            for (const auto& half : {CreateEdge(start, corner), CreateEdge(corner, end)}) {
                half->constraintState = edge->constraintState;
                half->tags = edge->tags;
                half->edgeRenderingType = edge->edgeRenderingType;
            }
            // Puts the corner between start and end in the rooms along the wall, so their outlines
            // keep following the walls that now exist.
            for (const auto& block : start->GetBlockList()) block->InsertVertice(start.get(), end.get(), corner);
            // Uses Detach, as for invalid walls after loading, so the dissolution rules do not
            // alter the rest of the plan.
            edge->Detach();
            split = true;
            break;
        }
    }
}

// Entry i of liveVertices belongs to vertex i of the graph, so the vector must come in empty. Its
// pointers are weak: a graph can be worked on for a while without keeping deleted vertices alive.
PlanGraph SpacePlannerScene::MakeGraph(std::vector<std::weak_ptr<SpacePlannerVertice>>* liveVertices) const {
    PlanGraph graph;
    std::unordered_map<const SpacePlannerVertice*, int> vertexIndex;
    for (const auto& element : elementList) {
        if (auto* vertex = dynamic_cast<SpacePlannerVertice*>(element.get())) {
            vertexIndex.emplace(vertex, graph.VertexCount());
            graph.positions.push_back(vertex->position);
            graph.fixed.push_back(vertex->IsFix());
            if (liveVertices) liveVertices->push_back(std::static_pointer_cast<SpacePlannerVertice>(element));
        }
    }
    graph.neighbours.resize(graph.positions.size());
    std::unordered_map<const SpacePlannerEdge*, int> keptWall;
    std::unordered_set<std::uint64_t> joined;
    for (const auto& element : elementList) {
        const auto* edge = dynamic_cast<const SpacePlannerEdge*>(element.get());
        if (!edge) continue;
        const auto s = vertexIndex.find(edge->StartVertice().get());
        const auto e = vertexIndex.find(edge->EndVertice().get());
        if (s == vertexIndex.end() || e == vertexIndex.end() || s->second == e->second) continue;
        // The smaller index goes into the high half of the key, so walls 2 to 5 and 5 to 2 share
        // one key and only the first in the list is kept.
        const auto a = static_cast<std::uint32_t>(std::min(s->second, e->second));
        const auto b = static_cast<std::uint32_t>(std::max(s->second, e->second));
        if (!joined.insert((std::uint64_t{a} << 32) | b).second) continue;
        keptWall.emplace(edge, s->second);
        graph.walls.push_back({s->second, e->second});
    }
    // Needs a pass of its own: the kept walls must all be known first, and neighbours have to
    // follow each vertex's attach order instead of the element list.
    for (const auto& element : elementList) {
        const auto* vertex = dynamic_cast<const SpacePlannerVertice*>(element.get());
        if (!vertex) continue;
        auto& around = graph.neighbours[vertexIndex.at(vertex)];
        for (const auto& edge : vertex->EdgeList()) {
            if (!keptWall.contains(edge.get())) continue;
            const auto other = vertexIndex.find(edge->OtherEnd(vertex).get());
            if (other != vertexIndex.end()) around.push_back(other->second);
        }
    }
    return graph;
}

std::vector<SpacePlannerLoopData> ToLoopData(const std::vector<IndexLoop>& loops,
                                             const std::vector<std::weak_ptr<SpacePlannerVertice>>& liveVertices) {
    std::vector<SpacePlannerLoopData> result;
    for (const IndexLoop& loop : loops) {
        SpacePlannerLoopData data;
        bool whole = true;
        for (int v : loop) {
            auto vertex = liveVertices[v].lock();
            if (!vertex) whole = false;
            data.verticeList.push_back(std::move(vertex));
        }
        // A corner deleted since the graph was made voids its whole loop, as the outline without
        // it would be a different room.
        if (!whole) continue;
        // The finders return closed loops, so the corner count settles this and no wall between
        // last and first is looked up.
        data.isLooping = data.Count() >= 3;
        result.push_back(std::move(data));
    }
    return result;
}

std::vector<SpacePlannerLoopData> SpacePlannerScene::ComputeFindEdgeLoop2023v1(const SpacePlannerScene& plan) {
    std::vector<std::weak_ptr<SpacePlannerVertice>> live;
    const PlanGraph graph = plan.MakeGraph(&live);
    return ToLoopData(FindRoomLoops(graph), live);
}

std::vector<SpacePlannerLoopData> SpacePlannerScene::CalculateLoops3(const SpacePlannerScene& plan,
                                                                     bool useFixConnections) {
    std::vector<std::weak_ptr<SpacePlannerVertice>> live;
    const PlanGraph graph = plan.MakeGraph(&live);
    return ToLoopData(FindMinimalCycles(graph, useFixConnections), live);
}

// Must be run again after walls or Fix states change. Moving a corner needs no rerun for the
// containment test, since the loops hold the vertices themselves and read their current positions.
void SpacePlannerScene::UpdateFixLoop() {
    std::vector<std::weak_ptr<SpacePlannerVertice>> live;
    const PlanGraph graph = MakeGraph(&live);
    const FixedShell shell = FindFixedShell(graph);
    fixLoop = ToLoopData(shell.loops, live);
    fixExcludeLoop = ToLoopData(shell.excluded, live);
}

// Without a shell every position counts as inside, whether the loops were never computed or none
// were found. Otherwise the point must be in at least one shell loop and in none of the excluded
// ones.
bool SpacePlannerScene::IsInsideFixLoop(Vec2 position) const {
    if (!fixLoop || fixLoop->empty()) return true;
    const bool inShell =
        std::any_of(fixLoop->begin(), fixLoop->end(), [&](const auto& loop) { return loop.IsInside(position); });
    if (!inShell) return false;
    if (!fixExcludeLoop || fixExcludeLoop->empty()) return true;
    return std::none_of(fixExcludeLoop->begin(), fixExcludeLoop->end(),
                        [&](const auto& loop) { return loop.IsInside(position); });
}

// Rooms that match a loop are kept as they are, with whatever they carry. Without a render
// factory, outdated rooms are still deleted but no new ones are made.
void SpacePlannerScene::ProcessNewLoops(const std::vector<SpacePlannerLoopData>& newLoops) {
    std::vector<std::vector<const SpacePlannerVertice*>> loops;
    loops.reserve(newLoops.size());
    for (const auto& loop : newLoops) {
        std::vector<const SpacePlannerVertice*> corners;
        for (const auto& v : loop.verticeList) corners.push_back(v.get());
        loops.push_back(std::move(corners));
    }
    // Rooms are matched by their lowest corner, so each room is compared only with loops that could equal it.
    std::unordered_multimap<const SpacePlannerVertice*, std::size_t> loopsByCorner;
    for (std::size_t i = 0; i < loops.size(); ++i) {
        // The lowest corner is the lowest address, which does not depend on where a loop starts or
        // which way it runs. A loop A B C D and a room C B A D get the same key.
        if (!loops[i].empty()) loopsByCorner.emplace(*std::min_element(loops[i].begin(), loops[i].end()), i);
    }
    std::vector<bool> matched(loops.size(), false);
    for (const auto& block : GetElementList<SpacePlannerBlock>()) {
        std::vector<const SpacePlannerVertice*> corners;
        for (const auto& ref : block->verticeList) corners.push_back(ref.objectRef.get());
        bool found = false;
        if (!corners.empty()) {
            const auto [from, to] = loopsByCorner.equal_range(*std::min_element(corners.begin(), corners.end()));
            for (auto it = from; it != to; ++it) {
                if (block->IsEqual(loops[it->second])) {
                    // The search goes on after a match, so a loop listed twice is marked both
                    // times and makes no second room.
                    matched[it->second] = true;
                    found = true;
                }
            }
        }
        if (!found) block->DeleteElement();
    }
    if (!elementRenderFactory) return;
    const auto self = shared_from_this();
    for (std::size_t i = 0; i < newLoops.size(); ++i) {
        if (matched[i]) continue;
        const auto& vertices = newLoops[i].verticeList;
        // Deletions above may have taken vertices out of the plan, so a loop that has lost a
        // corner makes no room.
        if (std::any_of(vertices.begin(), vertices.end(), [&](const auto& v) { return !Holds(v.get()); })) continue;
        auto block = SpacePlannerBlock::Create(self, vertices);
        elementRenderFactory(block);
    }
}

// Loops.

namespace {

bool JoinsTo(const SpacePlannerVertice& from, const SpacePlannerVertice* to, bool checkFixOnly) {
    const auto around = checkFixOnly ? from.FixConnectedVertices() : from.ConnectedVertices();
    return std::any_of(around.begin(), around.end(), [&](const auto& v) { return v.get() == to; });
}

// The callable refers to the loop instead of copying it, so it must not outlive that loop. Here it
// is used up within one call.
auto CornersOf(const SpacePlannerLoopData& loop) {
    return [&](std::size_t i) { return loop.verticeList[i]->position; };
}

std::vector<const SpacePlannerVertice*> Corners(const SpacePlannerLoopData& loop) {
    std::vector<const SpacePlannerVertice*> corners;
    for (const auto& v : loop.verticeList) corners.push_back(v.get());
    return corners;
}

}  // namespace

// Only the link from the last corner back to the first is checked. That the corners in between are
// joined in order is up to the caller.
SpacePlannerLoopData::SpacePlannerLoopData(std::vector<std::shared_ptr<SpacePlannerVertice>> vertices,
                                           bool checkFixOnly)
    : verticeList(std::move(vertices)) {
    isLooping = Count() >= 3 && JoinsTo(*verticeList.front(), verticeList.back().get(), checkFixOnly);
}

SpacePlannerLoopData::SpacePlannerLoopData(std::shared_ptr<SpacePlannerVertice> vertex) {
    verticeList.push_back(std::move(vertex));
}

// An empty chain stays empty, so a chain has to begin with a constructor. Closure is worked out
// anew each time: A B C may be closed, and adding a D not joined to A opens it again.
void SpacePlannerLoopData::Add(const std::shared_ptr<SpacePlannerVertice>& vertex, bool checkFixOnly) {
    if (verticeList.empty() || verticeList.back() == vertex) return;
    verticeList.push_back(vertex);
    isLooping = Count() > 2 && JoinsTo(*verticeList.front(), vertex.get(), checkFixOnly);
}

std::shared_ptr<SpacePlannerVertice> SpacePlannerLoopData::operator[](int i) const {
    return i >= 0 && i < Count() ? verticeList[i] : nullptr;
}

bool SpacePlannerLoopData::Contains(const SpacePlannerVertice* vertex) const {
    return std::any_of(verticeList.begin(), verticeList.end(), [&](const auto& v) { return v.get() == vertex; });
}

// Numbers each vertex at its first appearance across both loops, so that LoopsEqual can compare
// integers. A B C becomes 0 1 2 and C A B becomes 2 0 1, the same cycle. A vertex found only in
// the other loop gets a new number and so cannot match.
bool SpacePlannerLoopData::IsEqual(const SpacePlannerLoopData& other) const {
    std::vector<int> a;
    std::vector<int> b;
    std::unordered_map<const SpacePlannerVertice*, int> ids;
    for (const auto* v : Corners(*this)) a.push_back(ids.emplace(v, static_cast<int>(ids.size())).first->second);
    for (const auto* v : Corners(other)) b.push_back(ids.emplace(v, static_cast<int>(ids.size())).first->second);
    return LoopsEqual(a, b);
}

bool SpacePlannerLoopData::IsEqual(const SpacePlannerBlock& room) const {
    return room.IsEqual(Corners(*this));
}

// The outline is closed implicitly even if the chain is open, unlike RawArea, which gives 0 for an
// open chain.
bool SpacePlannerLoopData::IsInside(Vec2 point) const {
    return Outline::Contains(verticeList.size(), CornersOf(*this), point);
}

// Corners are recognised by identity because the crossing test is uneven on the outline: in a
// square from (0, 0) to (1, 1) it counts (1, 1) as inside but (0, 0) as outside.
bool SpacePlannerLoopData::IsInside(const SpacePlannerVertice& vertex, bool includeBorders) const {
    return Contains(&vertex) ? includeBorders : IsInside(vertex.position);
}

bool SpacePlannerLoopData::IsInside(const SpacePlannerLoopData& other) const {
    return LoopRelations::LiesInside(*this, other);
}

bool SpacePlannerLoopData::IsSubLoop(const SpacePlannerLoopData& other) const {
    return LoopRelations::IsSubLoopOf(*this, other);
}

bool SpacePlannerLoopData::IsTouching(const SpacePlannerLoopData& other) const {
    return LoopRelations::Touches(*this, other);
}

float SpacePlannerLoopData::RawArea() const {
    if (!isLooping) return 0;
    return Outline::RawArea(verticeList.size(), CornersOf(*this));
}

// The side from last to first counts only for a closed loop. Corners (0, 0), (4, 0), (4, 3) give 7
// as an open chain and 12 when closed.
float SpacePlannerLoopData::Lenght() const {
    float length = 0;
    for (int i = 1; i < Count(); ++i) length += glm::distance(verticeList[i - 1]->position, verticeList[i]->position);
    if (isLooping && Count() > 1) length += glm::distance(verticeList.back()->position, verticeList.front()->position);
    return length;
}

// An empty chain gives (0, 0), which avoids dividing by zero.
Vec2 SpacePlannerLoopData::MeanPosition() const {
    Vec2 sum{0, 0};
    for (const auto& v : verticeList) sum += v->position;
    return verticeList.empty() ? sum : sum * (1.0f / static_cast<float>(verticeList.size()));
}

// An open chain encloses no area, so it falls back to the mean of its corners.
Vec2 SpacePlannerLoopData::Centroid() const {
    if (!isLooping) return MeanPosition();
    return Outline::Centroid(verticeList.size(), CornersOf(*this));
}

// Lists debug numbers in walk order, for example "4 ->7 ->9[Loop]" for a closed loop of three.
std::string SpacePlannerLoopData::ToString() const {
    std::string text;
    for (int i = 0; i < Count(); ++i) text += (i > 0 ? " ->" : "") + std::to_string(verticeList[i]->debugId);
    return isLooping ? text + "[Loop]" : text;
}

}  // namespace Morvane::SpacePlanner
