#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/behaviour.h"
#include "foundation/data/events.h"
#include "foundation/data/sets.h"
#include "foundation/data/variables.h"
#include "spaceplanner/model/space_planner_scene_behaviour.h"
#include "spaceplanner/planning/planning_job.h"
#include "spaceplanner/planning/space_items.h"

namespace Morvane::SpacePlanning {

class SpacePlannerSplitter;
class SpacePlannerWizardDataV2;
class SpacePlannerFactory;

/// The live planning pipeline of a space-planner scene. It waits for the host's plan and prepares it, keeps the
/// headcount bounds of the wizard, sizes the offices and open spaces on a worker, tells the count controls how many
/// of each item the plan can still hold, searches an assignment of rooms to items on a worker over a seeded room
/// order, and hands the first one found to the population.
///
/// Workers get plain copies taken on the main thread (index lists, counts, names) and never see a room, an asset
/// or this component; their results are mapped back on the main thread. A disable, or a new request of the same
/// kind, stops the running job silently.
class SpacePlannerAnalysisV2 : public Engine::Behaviour {
public:
    static void Describe(Engine::TypeBuilder<SpacePlannerAnalysisV2>& type);
    /// The sizing job, on a worker.
    class ComputeDistributionThread;
    /// The assignment search job, on a worker.
    class ProcessUserInputThread;
    ~SpacePlannerAnalysisV2() override;

    Engine::Handle<SpacePlanner::SpacePlannerSceneBehaviour> sceneBehaviour;
    Engine::Handle<SpacePlannerSplitter> splitter;
    std::string scenePlannerName;  ///< Plan loaded when the host holds none; empty loads the template.
    bool shuffleBlocks = true;
    std::string shuffleSeed = "Morvane";
    bool showNotification = true;
    Engine::Asset<DataType::FloatVariable> collaborateurMin;
    Engine::Asset<DataType::FloatVariable> collaborateurMax;
    Engine::Asset<DataType::FloatVariable> collaborateurValue;  ///< H, the headcount.
    Engine::Asset<DataType::FloatVariable> nbBureau;            ///< B, partitioned offices.
    Engine::Asset<DataType::FloatVariable> nbOpenspace;         ///< O, open spaces.
    Engine::Asset<DataType::FloatVariable> nbReunion, nbDetente;
    Engine::Handle<SpacePlannerWizardDataV2> wizard;
    Engine::Asset<Events::MorvaneEvent> wizardEvent;
    DataType::EnumState bureauType;
    DataType::EnumState openSpaceType;
    DataType::EnumState espaceReunionType, espaceDetenteType;
    Engine::DesignerEvent<bool> onComputeDistributionDone;
    bool allowOpenSpaceX6 = false;
    Engine::Handle<SpacePlannerFactory> spFactory;
    Engine::Asset<DataType::FloatVariable> totalArea;
    int checkCapacityIteration = 50;
    Engine::Handle<Engine::SceneObject> waitNode;
    std::vector<std::string> ignoredTags;
    Engine::Asset<DataType::StringSet> ignoredTagSet;
    Engine::DesignerEvent<> onAnalysisSucces;
    Engine::DesignerEvent<> onAnalysisFail;
    double searchTimeout = 120;  ///< Seconds of real time; the sizing has the solver's own limit of the same length.

    void LoadSpacePlannerScene();
    void UpdateWizardFunc();
    void ProcessUserPlanning() { UpdateWizardFunc(); }
    void ProcessUserPlanningFunc() { UpdateWizardFunc(); }
    void UpdateWizardFunc_old();
    void ComputeDistribution();
    void UpdateMergeList();
    void ProcessUserInput();

    /// Rooms still free for each counted item, in collection order.
    std::vector<std::pair<Engine::Asset<SpacePlannerItemVariable>, int>> GetSpaceAvailableCapacity(
        const SpacePlannerItemVariable* testItem, int overrideCount, int iter);
    void UpdateDistributionMax();
    void UpdateDistributionMaxWithDelay();
    int GetSpaceAvailableMax(const SpacePlannerItemVariable& item);
    int GetSpaceAvailableMax(const DataType::FloatVariable& countVariable);
    /// The fewest (`computeMin`) or most places the rooms seat, taken greedily.
    int GetCapacity(const std::vector<std::pair<Engine::Asset<SpacePlannerItemVariable>, std::vector<std::shared_ptr<SpacePlannerBlock>>>>& map,
                    bool computeMin) const;
    void BlockStats();

    std::vector<Engine::Asset<SpacePlannerItemVariable>> CurrentItemCollection() const;
    const std::optional<SpaceOptimizerSettingOutput>& OptimizationOutput() const { return mOptimizationOutput; }
    bool IsSearching() const { return searchRun.IsRunning(); }
    bool IsSizing() const { return sizingRun.IsRunning(); }

private:
    void OnEnable() override;
    void OnDisable() override;
    Engine::Routine LoadSpacePlannerSceneRoutine();
    Engine::Routine UpdateWizardRoutine();
    Engine::Routine ComputeDistributionRoutine();
    Engine::Routine ProcessUserInputRoutine();
    void ApplyBounds(float B, float O);
    /// "nb bureau : " and "nb nbOpenspace : " with the two counts.
    void LogCounts() const;
    std::shared_ptr<SpacePlanner::SpacePlannerScene> Plan() const;
    void StopSearch();
    void StopSizing();

    std::vector<std::string> mergedIgnoredTags;
    std::optional<SpaceOptimizerSettingOutput> mOptimizationOutput;
    Engine::RoutineHandle currentWizardRoutine;
    Engine::RoutineHandle sizingRoutine;
    Engine::RoutineHandle searchRoutine;
    Engine::RoutineHandle delayedMax;
    PlanningJobRun sizingRun;
    PlanningJobRun searchRun;
    Events::MorvaneEventDelegate listener;
};

}  // namespace Morvane::SpacePlanning
