#pragma once

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/behaviour.h"
#include "foundation/data/sets.h"
#include "foundation/data/variables.h"
#include "spaceplanner/model/space_planner_scene_behaviour.h"
#include "spaceplanner/planning/geometry_generators.h"
#include "spaceplanner/planning/space_items.h"
#include "ui/notices/info_notification.h"

namespace Morvane::SpacePlanning {

class SpacePlannerWizardDataV2;

/// Which walls of a plan become opaque, glass or door walls for an assignment: item rooms that draw walls get
/// walls towards the rest, service zones get walls around them, structural walls keep theirs, and every room
/// gets a door, towards the circulation where it can. Plain rules over the plan; only the wall types are written,
/// and each first overwritten type is returned so that it can be put back.
struct WallTyping {
    std::vector<std::string> serviceTagsWithWalls;  ///< The service-zone tags, in order, whose zones get walls.
    float minDoorSize = 1;

    /// The walls to build, in order, and the types they had before.
    struct Result {
        std::vector<std::shared_ptr<SpacePlanner::SpacePlannerEdge>> walls;
        std::vector<std::pair<std::shared_ptr<SpacePlanner::SpacePlannerEdge>,
                              SpacePlanner::SpacePlannerEdge::EdgeRenderingType>>
            overwritten;
    };
    Result Apply(const SpacePlanner::SpacePlannerScene& plan, const SpaceOptimizerSettingOutput& output) const;
};

/// Turns a room-to-item assignment into a furnished 3D floor: typed walls, posts, a model per room with its
/// props along the walls, and floor layers per category and tag. One routine paced over frames, with the global
/// random generator seeded from the seed text and the wizard's answers, so that the same plan and answers give
/// the same furniture. It owns everything it creates and destroys it at the next population or when disabled.
class SpacePlannerFactory : public Engine::Behaviour {
public:
    static void Describe(Engine::TypeBuilder<SpacePlannerFactory>& type);
    ~SpacePlannerFactory() override;

    Engine::Handle<Engine::SceneObject> parentNode;  ///< Give it no turn or scale: walls keep the world's axes.
    Engine::Handle<Engine::SceneObject> infoParentNode;
    bool orientInBlock = true;
    float populateRate = 1.0f / 30;  ///< Seconds of real time before a frame is given back.
    bool showNotification = true;
    std::string shuffleSeed = "Morvane";
    bool addWizardSeed = true;
    Engine::Handle<SpacePlannerWizardDataV2> wizard;
    Engine::Handle<SpacePlanner::SpacePlannerSceneBehaviour> sceneBehaviour;
    Engine::Asset<AbstractSpGeometryGenerator> generator;
    float wallOffset = 0.5f;  ///< Metres between a prop and its wall.
    std::vector<std::string> serviceTags;
    Engine::Asset<DataType::StringSet> serviceTagSet;
    std::vector<std::string> serviceTagsWithWalls;
    Engine::DesignerEvent<> onFinished;
    Engine::Asset<SpacePlannerFactoryConfigSO> savedConfig;
    Engine::Asset<DataType::BooleanVariable> itemUpdateState;
    Engine::Asset<DataType::StringVariable> itemProgressLabel;
    Engine::Asset<DataType::FloatVariable> itemProgress;

    void Populate(SpaceOptimizerSettingOutput output);
    void ClearProps();
    void UpdateMergeList();
    void SaveConfig();
    void LoadSavedConfig();

    Engine::Routine InstanciateSpaceItem(Engine::SceneObject* parent, Engine::Asset<SpacePlannerItemVariable> item,
                                         std::function<void(Engine::SceneObject*)> result);
    Engine::Routine InstanciateCustomItem(Engine::SceneObject* parent, Engine::Asset<Engine::Template> templateAsset,
                                          int itemId, bool setRandom, std::function<void(Engine::SceneObject*)> result);

    const std::vector<Engine::Handle<Engine::SceneObject>>& PropsList() const { return propsList; }
    std::size_t GeometryCount() const { return geometry.size(); }
    const std::vector<std::string>& MergedServiceTags() const { return mergedServiceTags; }
    const std::optional<SpaceOptimizerSettingOutput>& CurrentOutput() const { return currentOutput; }
    bool IsPopulating() const { return currentRoutine.IsRunning(); }

private:
    void OnDisable() override;
    Engine::Routine PopulateRoutine(SpaceOptimizerSettingOutput output);
    Engine::Routine LoadSavedConfigRoutine();
    void BuildEdge(const std::shared_ptr<SpacePlanner::SpacePlannerEdge>& edge);
    void RestoreWallTypes();
    void StopPopulation();

    std::vector<Engine::Handle<Engine::SceneObject>> propsList;
    std::vector<std::pair<std::shared_ptr<SpacePlanner::AbstractSpacePlannerBaseSceneElement>,
                          Engine::Handle<Engine::SceneObject>>>
        geometry;
    std::vector<std::string> mergedServiceTags;
    std::optional<SpaceOptimizerSettingOutput> currentOutput;
    std::optional<InfoNotifHandle> notif;
    Engine::RoutineHandle currentRoutine;
    std::vector<
        std::pair<std::shared_ptr<SpacePlanner::SpacePlannerEdge>, SpacePlanner::SpacePlannerEdge::EdgeRenderingType>>
        overwritten;
};

}  // namespace Morvane::SpacePlanning
