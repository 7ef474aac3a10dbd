#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/behaviour.h"
#include "foundation/data/references.h"
#include "spaceplanner/model/space_planner_scene_behaviour.h"
#include "spaceplanner/planning/planning_job.h"
#include "spaceplanner/planning/space_items.h"

namespace Morvane::SpacePlanning {

/// Densities and shares of the planner manager.
class SPV2Settings : public Engine::DataAsset {
public:
    static void Describe(Engine::TypeBuilder<SPV2Settings>& type);
    DataType::FloatReference minArea, maxArea, iteration;
    DataType::FloatReference minPersonDensity{10.0f};  ///< Square metres a person, for the lower bound.
    DataType::FloatReference maxPersonDensity{5.0f};   ///< For the upper bound.
    DataType::FloatReference spaceDistribution{0.5f};  ///< Share of the headcount in offices, 0..1.
};

/// What the manager's model needs, as plain values: per room its name and the object numbers that fit it, per
/// object type its name, multiplier and quantity, and the headcount.
struct ObjectPlacementInput {
    std::vector<std::string> roomNames;
    std::vector<std::vector<int>> roomObjects;  ///< 1-based object numbers.
    std::vector<std::string> objectNames;
    std::vector<int> multipliers;
    std::vector<float> quantities;
    std::vector<int> compatibleRooms;  ///< Per object type.
    int planRooms = 0;
    float desired = 0;
    float share = 0;
};

/// Runs the object-placement model and writes what it finds to the log.
void ProcessPlanningPart2Function(const ObjectPlacementInput& input, std::stop_token stop);

/// An experimental planner over object types: it tags the rooms by daylight, finds which object types fit which
/// rooms, bounds the headcount from the areas and person densities, and solves a placement model on a worker
/// whose answer goes to the log.
///
/// Every ProcessPlanningPart2 follows a job of its own, whatever the manager's enabled state; when its routine is
/// stopped, with the object's deactivation or the manager's end, the notices go and the job runs on unheard.
class SpacePlannerManagerV2 : public Engine::Behaviour {
public:
    static void Describe(Engine::TypeBuilder<SpacePlannerManagerV2>& type);

    Engine::Handle<SpacePlanner::SpacePlannerSceneBehaviour> myScene;
    Engine::Handle<Engine::SceneObject> spaceTagsNode;
    Engine::Asset<SPV2Settings> settings;
    Engine::Asset<SPObjectSettingSet> objectCollection;
    DataType::FloatReference minSpaceCapacity;
    DataType::FloatReference maxSpaceCapacity;
    DataType::FloatReference desiredCapacity;

    void InitSpace();
    void ApplyTags();
    void ProcessPlanning();
    void ProcessPlanningPart2();
    Engine::Routine ProcessPlanningPart2Routine();
    /// A routine of ProcessPlanningPart2 is following its job.
    bool IsSolving() const { return *following > 0; }

private:
    ObjectPlacementInput Capture();

    std::shared_ptr<int> following = std::make_shared<int>(0);  ///< Shared with the routines, which may outlive it.
};

}  // namespace Morvane::SpacePlanning
