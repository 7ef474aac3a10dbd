#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/text/culture.h"
#include "engine/ui/label.h"
#include "foundation/data/events.h"
#include "foundation/data/sets.h"
#include "foundation/data/variables.h"
#include "spaceplanner/model/space_planner_scene_behaviour.h"
#include "spaceplanner/planning/space_distribution.h"
#include "spaceplanner/planning/space_items.h"
#include "spaceplanner/planning/style_settings.h"
#include "ui/widgets/mesh_effects.h"

namespace Morvane::SpacePlanning {

using Distribution = MorvaneSpaceDistribution::DistributionCounts;

/// The result of one distribution run, which callers poll once per frame: complete once its counts or its failure
/// are in, never before. Copies share the run, so a copy taken early sees it complete. The algorithm here counts
/// within the call that starts it, so its runs come back complete.
class DistributionRun {
public:
    /// A run whose outcome is still to come.
    DistributionRun() = default;
    static DistributionRun Completed(Distribution counts);
    static DistributionRun Failed(std::string why);

    /// The first outcome counts; later ones are ignored.
    void Complete(Distribution counts) const;
    void Fail(std::string why) const;

    bool IsComplete() const { return outcome->complete; }
    bool Succeeded() const { return outcome->counts.has_value(); }
    /// Null unless the run succeeded.
    const Distribution* Counts() const { return outcome->counts ? &*outcome->counts : nullptr; }
    /// Why it failed; empty if it has not.
    const std::string& Failure() const { return outcome->failure; }

private:
    struct Outcome {
        bool complete = false;
        std::optional<Distribution> counts;
        std::string failure;
    };
    std::shared_ptr<Outcome> outcome = std::make_shared<Outcome>();
};

/// Rooms without any of the ignored tags, in plan order.
std::vector<std::shared_ptr<SpacePlannerBlock>> RoomsWithout(const SpacePlannerScene& plan,
                                                             const std::vector<std::string>& ignoredTags);
/// The tags of a list, then those of the set it lacks, without blank entries.
std::vector<std::string> MergeTags(const std::vector<std::string>& own, const Engine::Asset<DataType::StringSet>& set);

/// A distribution algorithm: blends a style's two groups and counts rooms per space type.
class ASpaceDistribution {
public:
    virtual ~ASpaceDistribution() = default;
    /// Fails when the blend lacks a space type.
    DistributionRun Compute(const std::vector<std::shared_ptr<SpacePlannerBlock>>& blocks,
                            const MorvaneSpaceDistribution::InputSettingWeightsStyle& style,
                            float partitionnedOrOpennedFactor, float offsetFactor);

protected:
    virtual DistributionRun ComputeFunction(const std::vector<std::shared_ptr<SpacePlannerBlock>>& blocks,
                                            const MorvaneSpaceDistribution::InputSettingWeightsGroup& groupWeight,
                                            float offsetFactor) = 0;
};

/// Shares by weight among the daylit rooms, corrected until they add up (see ComputeDistributionV4).
class SpaceDistributionV4 : public ASpaceDistribution {
protected:
    DistributionRun ComputeFunction(const std::vector<std::shared_ptr<SpacePlannerBlock>>& blocks,
                                    const MorvaneSpaceDistribution::InputSettingWeightsGroup& groupWeight,
                                    float offsetFactor) override;
};

/// Supplies the distribution algorithm, made on first use and kept.
class SpaceDistributionFactory : public Engine::Behaviour {
public:
    static void Describe(Engine::TypeBuilder<SpaceDistributionFactory>& type);
    ASpaceDistribution& Implentation();
    static std::unique_ptr<ASpaceDistribution> GetImplementation() { return std::make_unique<SpaceDistributionV4>(); }

private:
    std::unique_ptr<ASpaceDistribution> currentImplementation;
};

/// The wizard's answers (company type, open-office preference, work-day factor) and one configuration per company
/// type; runs the distribution over the host's plan and writes the seven counts into their variables.
class SpacePlannerWizardDataV2 : public Engine::Behaviour {
public:
    struct SpacePlannerWizardDataItemV2 {
        static void Describe(Engine::TypeBuilder<SpacePlannerWizardDataItemV2>& type);
        DataType::EnumState cpyType;
        Engine::Asset<Engine::TextAsset> distributionSettings;  ///< The settings document, JSON.
        Engine::Asset<SpacePlannerItemCollection> collections;
        int styleId = 0;
        std::vector<Engine::Asset<DataType::IntVariable>> styleVariables;

        void SetStyleId() const;
    };

    static void Describe(Engine::TypeBuilder<SpacePlannerWizardDataV2>& type);

    Engine::Asset<DataType::StringVariable> companyType;
    Engine::Asset<DataType::FloatVariable> prefAdjustement;  ///< 0 partitioned .. 1 open.
    Engine::Asset<DataType::FloatVariable> prefWorkDay;      ///< 0..1.
    std::vector<SpacePlannerWizardDataItemV2> styleList;
    Engine::Asset<DataType::FloatVariable> syncOffice, syncOpenspace, syncMeetingBox, syncMeetingX8, syncMeetingX6,
        syncMeetingX4, syncRelax, syncMeeting;
    Engine::Asset<Events::MorvaneEvent> wizardRefreshEvent;
    Engine::Handle<SpaceDistributionFactory> spaceDistributionFactory;
    Engine::Handle<SpacePlanner::SpacePlannerSceneBehaviour> sceneBehaviour;
    std::vector<std::string> ignoredTags;
    Engine::Asset<DataType::StringSet> ignoredTagSet;
    Engine::DesignerEvent<> onComputeDistributionDone;

    /// The configuration of the current company type; none, with the reason logged, when none matches or its
    /// settings cannot be read. Only a read that succeeded is kept.
    const SpacePlannerWizardDataItemV2* CurrentItem();
    const MorvaneSpaceDistribution::InputSettingWeightsStyle* Style();
    float PrefAdjustement() const { return prefAdjustement ? prefAdjustement->Value() : 0.0f; }
    float PrefWorkDay() const { return prefWorkDay ? prefWorkDay->Value() : 0.0f; }

    void RefreshPreset();
    void InitSyncVar();
    void DoSyncVar(const Distribution& counts);
    DistributionRun ComputeDistributionAsync(float partitionnedOrOpennedFactor, float offsetFactor);
    void UpdateMergeList();
    void SyncAll() {}

    const std::vector<std::string>& MergedIgnoredTags() const { return mergedIgnoredTags; }

private:
    void OnEnable() override;

    std::vector<std::pair<MorvaneSpaceDistribution::SpaceDistributionEnum, Engine::Asset<DataType::FloatVariable>>> syncVars;
    bool isInit = false;
    std::vector<std::string> mergedIgnoredTags;
    std::optional<std::size_t> m_CurrentItem;
    MorvaneSpaceDistribution::InputSettingWeightsStyle inputSettingWeightsStyle;
    std::unique_ptr<ASpaceDistribution> fallback;  ///< Without a factory in the scene.
};

/// Shows the office and open-space shares of the distribution as two percentages, and follows the wizard's
/// factors every 0.1 s while they change.
class PercentDistribution : public Engine::Behaviour {
public:
    static void Describe(Engine::TypeBuilder<PercentDistribution>& type);

    Engine::Asset<DataType::FloatVariable> distribution;
    Engine::Handle<SpacePlannerWizardDataV2> wizard;
    std::string bureauName = "Bureau";
    std::string openspaceName = "Openspace";
    Engine::Asset<DataType::FloatVariable> percentBureauVariable;
    Engine::Asset<DataType::FloatVariable> percentOpenspaceVariable;
    Engine::Handle<Engine::RichLabel> percentBureau;
    Engine::Handle<Engine::RichLabel> percentOpenspace;
    std::string format = "P0";
    std::string culture;

    void Refresh();

private:
    void OnEnable() override;
    void OnDisable() override;
    Engine::Routine UpdateRoutine();

    Engine::Culture cultureInfo = Engine::Culture::Invariant();
    Engine::RoutineHandle currentRoutine;
};

/// Sets the pie chart's entries from the style table at the current preference, and again whenever the preference
/// changes while it is enabled.
class PieChartStyle : public Engine::Behaviour {
public:
    static void Describe(Engine::TypeBuilder<PieChartStyle>& type);

    Engine::Handle<UiPieChart> chart;
    Engine::Asset<SPV2StyleSettings> style;
    Engine::Asset<DataType::FloatVariable> prefAdjustement;
    std::vector<std::string> itemName;

private:
    void OnEnable() override;
    void Apply();
};

/// The wizard's pages, one at a time, with the previous, next and validate buttons that make sense on each.
class MorvaneSpaceWizard : public Engine::Behaviour {
public:
    static void Describe(Engine::TypeBuilder<MorvaneSpaceWizard>& type);

    std::vector<Engine::Handle<Engine::SceneObject>> pages;
    Engine::Handle<Engine::SceneObject> previousButton;
    Engine::Handle<Engine::SceneObject> nextButton;
    Engine::Handle<Engine::SceneObject> validateButton;
    Engine::DesignerEvent<> onValidate;

    int CurrentPage() const { return _currentPage; }
    void SetCurrentPage(int page);
    /// Shows page p (clamped) and its buttons; nothing without pages.
    void SetPage(int p);
    void Next() { SetCurrentPage(_currentPage + 1); }
    void Previous() { SetCurrentPage(_currentPage - 1); }
    void Validate() { onValidate.Raise(); }

private:
    void OnEnable() override { SetCurrentPage(0); }
    int _currentPage = -1;
};

}  // namespace Morvane::SpacePlanning
