#pragma once

#include "engine/core/behaviour.h"
#include "spaceplanner/model/space_planner_scene_behaviour.h"

namespace Morvane::SpacePlanning {

/// The daylight classes of the rooms, in three passes in plan order, then the tags of every tag zone on `zones` and
/// its active descendants, depth first. Tags are only added here, except by a zone's remove list.
void TagDaylight(const std::vector<std::shared_ptr<SpacePlanner::SpacePlannerBlock>>& rooms, Engine::SceneObject* zones);

/// Tidies a plan before the planner reasons about it and gives every room a daylight class: "Exterior" and "Jour1"
/// for rooms on the outside, "Jour2" for their neighbours, "Jour3+" for the rest; then the tag zones under
/// `spaceTagsNode` add and remove their tags on the rooms they touch. Works on the host's plan in place, on the
/// main thread, and neither saves it nor records an undo step.
class SpacePlannerSplitter : public Engine::Behaviour {
public:
    static void Describe(Engine::TypeBuilder<SpacePlannerSplitter>& type);

    Engine::Handle<SpacePlanner::SpacePlannerSceneBehaviour> myScene;
    Engine::Handle<Engine::SceneObject> spaceTagsNode;
    Engine::Asset<Engine::DataAsset> settings;  ///< Planner settings; carried for the scene.

    /// Removes straight corners, merges corners closer than half a metre, tags, and redraws the rooms. Nothing
    /// happens to a plan without rooms.
    void InitSpace();
    void ApplyTags();
};

}  // namespace Morvane::SpacePlanning
