/*
 * Cleans up the corners of a plan and then classes its rooms by daylight. InitSpace first deletes
 * nearly straight corners, then merges close ones, and only then tags, because outer walls and
 * neighbours are read from the tidied geometry. ApplyTags runs the tagging alone.
 */
#include "spaceplanner/planning/space_splitter.h"

#include <cmath>

#include "foundation/ranges/range.h"
#include "spaceplanner/model/plan_scene.h"
#include "spaceplanner/model/shape_creator.h"

namespace Morvane::SpacePlanning {

using namespace SpacePlanner;

void SpacePlannerSplitter::Describe(Engine::TypeBuilder<SpacePlannerSplitter>& type) {
    type.Field("myScene", &SpacePlannerSplitter::myScene)
        .Field("spaceTagsNode", &SpacePlannerSplitter::spaceTagsNode)
        .Field("settings", &SpacePlannerSplitter::settings)
        .Operation("InitSpace", &SpacePlannerSplitter::InitSpace)
        .Operation("ApplyTags", &SpacePlannerSplitter::ApplyTags);
}

ENGINE_REGISTER(SpacePlannerSplitter);

void SpacePlannerSplitter::InitSpace() {
    if (!myScene || !myScene->Scene()) return;
    const std::shared_ptr<SpacePlannerScene> plan = myScene->Scene();
    if (plan->GetElementList<SpacePlannerBlock>().empty()) return;

    // Gathered before any deletion, since removing one corner can change how many walls meet at
    // the next.
    std::vector<std::shared_ptr<SpacePlannerVertice>> straight;
    for (const auto& vertex : plan->GetElementList<SpacePlannerVertice>()) {
        if (vertex->EdgeCount() == 2) straight.push_back(vertex);
    }
    for (const auto& vertex : straight) {
        // An earlier removal may have dissolved this corner or changed its walls.
        if (!plan->Holds(vertex.get())) continue;
        const auto edges = vertex->EdgeList();
        if (edges.size() != 2 || !edges[0] || !edges[1]) continue;
        // Walls may run in the same or in opposite directions, so both ends of the range count as
        // straight: angles of 10 and 11 degrees differ by 1, and 10 and 189 by 179. A difference
        // of 90 keeps the corner.
        const float d = std::abs(VornTools::RangeFloat::ClampAngle180(edges[0]->Angle() - edges[1]->Angle()));
        if (d < 2 || d > 178) vertex->DeleteElement(3);
    }

    auto vertices = plan->GetElementList<SpacePlannerVertice>();
    while (!vertices.empty()) {
        const auto v = vertices.front();
        vertices.erase(vertices.begin());
        if (!plan->Holds(v.get())) continue;
        for (auto w = vertices.begin(); w != vertices.end(); ++w) {
            const Engine::Vec2 delta = (*w)->position - v->position;
            // Compares squared lengths, 0.25 being 0.5 squared: offsets of 0.3 and 0.3 give 0.18
            // and merge.
            if (delta.x * delta.x + delta.y * delta.y < 0.25f && plan->Holds(w->get())) {
                // Copied out first, because the erase invalidates `w`; the break then leaves the
                // loop before it is used again.
                const auto merged = *w;
                vertices.erase(w);
                SpacePlannerVertice::MergeVertice(v, merged);
                break;
            }
        }
    }
    ApplyTags();
    for (const auto& room : plan->GetElementList<SpacePlannerBlock>()) {
        if (room->BaseRenderer()) room->Render();
    }
}

void SpacePlannerSplitter::ApplyTags() {
    if (!myScene || !myScene->Scene()) return;
    TagDaylight(myScene->Scene()->GetElementList<SpacePlannerBlock>(), spaceTagsNode.Get());
}

void TagDaylight(const std::vector<std::shared_ptr<SpacePlannerBlock>>& rooms, Engine::SceneObject* zonesNode) {
    for (const auto& room : rooms) {
        const auto edges = room->GetEdges();
        if (std::any_of(edges.begin(), edges.end(), [](const auto& edge) { return edge && edge->IsExteriorEdge(); })) {
            room->AddTag("Exterior");
            room->AddTag("Jour1");
        }
    }
    // Looks for "Jour1" only, so a room tagged "Jour2" in this pass does not pass the class on and
    // the room order does not matter.
    for (const auto& room : rooms) {
        if (room->HasTag("Jour1")) continue;
        const auto neighbours = room->GetNeighbours();
        if (std::any_of(neighbours.begin(), neighbours.end(), [](const auto& n) { return n->HasTag("Jour1"); }))
            room->AddTag("Jour2");
    }
    for (const auto& room : rooms) {
        if (!room->HasTag("Jour1") && !room->HasTag("Jour2")) room->AddTag("Jour3+");
    }
    if (!zonesNode) return;
    std::vector<ShapeCreator*> zones;
    zonesNode->ForEachInTree(Engine::Inactive::Skip, [&](Engine::SceneObject& node) {
        for (ShapeCreator* zone : node.GetAll<ShapeCreator>()) zones.push_back(zone);
    });
    // Zones come last so that their remove lists can also take away the daylight tags given above.
    for (const auto& room : rooms) {
        for (const ShapeCreator* zone : zones) room->ProcessCollidingShape(*zone);
    }
}

}  // namespace Morvane::SpacePlanning
