#pragma once

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/behaviour.h"
#include "foundation/data/events.h"
#include "foundation/data/sets.h"
#include "foundation/data/variables.h"
#include "spaceplanner/model/space_planner_scene_behaviour.h"
#include "spaceplanner/planning/assignment_search.h"
#include "spaceplanner/planning/planning_job.h"
#include "spaceplanner/planning/presets.h"
#include "spaceplanner/planning/space_items.h"

namespace Morvane::SpacePlanning {

class SpacePlannerFactory;

/// The first analysis in plain values: the rooms and items as the main thread saw them, the headcount and the
/// preset; and what it found.
struct FirstAnalysisInput {
    struct Item {
        std::string name, spaceType;
        int capacity = 0;
        bool group = false;  ///< No model of its own and members to choose from.
        std::vector<char> fits;  ///< By room, in the search's room order.
    };
    int rooms = 0;
    int headcount = 0;
    SpacePlannerPreset preset;
    std::vector<Item> items;
    std::string bureauType, openSpaceType, meetingType, relaxType;
};

struct FirstAnalysisResult {
    int B = 0, O = 0, M = 0, X = 0, S1 = 0, S2 = 0, S3 = 0, P = 0, Q = 0;
    std::array<int, 4> openSpaces{};  ///< Open spaces of 3, 4, 5 and 6.
    bool openSpacesSized = false;
    std::vector<int> needItems;                ///< The items of the need map, by their index.
    std::optional<IndexAssignment> first;      ///< The first assignment found.
    int found = 0;
    bool stoppedOnLimit = false;
};

/// Counts, sizes and searches as the first analysis does; `stop` ends it at its loop heads.
FirstAnalysisResult RunFirstAnalysis(const FirstAnalysisInput& input, std::stop_token stop);

/// The first-version capacity analysis: rooms shared out by the preset's fractions, open spaces sized by the
/// solver, an assignment searched on a worker, a summary written from a template, the floor populated.
class SpacePlannerAnalysis : public Engine::Behaviour {
public:
    /// The analysis job, on a worker.
    class ProcessUserInputThread;
    struct SpacePlannerAnalysisItemMap {
        static void Describe(Engine::TypeBuilder<SpacePlannerAnalysisItemMap>& type);
        DataType::EnumState itemType;
        Engine::Asset<SpacePlannerItemCollection> itemCollections;
    };

    static void Describe(Engine::TypeBuilder<SpacePlannerAnalysis>& type);

    Engine::Handle<SpacePlanner::SpacePlannerSceneBehaviour> sceneBehaviour;
    std::vector<SpacePlannerAnalysisItemMap> itemCollectionsMap;
    Engine::Asset<DataType::StringVariable> companyType;
    bool shuffleBlocks = true;
    std::string shuffleSeed = "Morvane";
    bool showNotification = true;
    Engine::Asset<DataType::FloatVariable> collaborateurMin, collaborateurMax, collaborateurValue;
    Engine::Asset<SpacePlannerPresetSO> sharedPreset;
    Engine::Asset<Events::MorvaneEvent> wizardEvent;
    DataType::EnumState bureauType, openSpaceType, espaceReunionType, espaceDetenteType;
    Engine::Asset<DataType::StringVariable> userInfo1, userInfo2;
    Engine::Handle<SpacePlannerFactory> spFactory;
    Engine::Asset<DataType::StringVariable> spaceSummaryValue;
    Engine::Asset<Engine::TextAsset> spaceSummaryModel;
    Engine::Asset<DataType::FloatVariable> totalArea;
    Engine::DesignerEvent<> onAnalysisSucces, onAnalysisFail;
    double timeout = 600;  ///< Seconds of real time.

    void LoadSpacePlannerScene();
    void ProcessUserInput();
    void ProcessUserPlanning();
    void RefreshSummary();
    void BlockStats();
    const std::optional<SpaceOptimizerSettingOutput>& OptimizationOutput() const { return mOptimizationOutput; }
    bool IsSearching() const { return run.IsRunning(); }

private:
    void OnEnable() override;
    void OnDisable() override;
    Engine::Routine LoadSpacePlannerSceneRoutine();
    Engine::Routine ProcessUserInputRoutine();
    void RefreshCachedItemCollection();
    std::vector<Engine::Asset<SpacePlannerItemVariable>> CurrentItemCollection();

    std::optional<SpaceOptimizerSettingOutput> mOptimizationOutput;
    Engine::Asset<SpacePlannerItemCollection> cachedItemCollection;
    PlanningJobRun run;
    Engine::RoutineHandle routine;
    Events::MorvaneEventDelegate listener;
};

}  // namespace Morvane::SpacePlanning
