/*
 * Drives the planning wizard from the user's preferences to the counts of each space type and
 * their display. SpacePlannerWizardDataV2 picks the configuration of the current company type,
 * filters the rooms by tag, hands both to a distribution algorithm and publishes the counts
 * through variables and an event. PercentDistribution repeats that computation until the
 * preferences settle and shows two shares, while PieChartStyle reads its values from a style table
 * instead. MorvaneSpaceWizard only switches pages and buttons.
 */
#include "spaceplanner/planning/wizard_data.h"

#include <algorithm>
#include <cmath>

#include "engine/core/loop/routine.h"
#include "engine/text/numbers.h"
#include "engine/text/strings.h"
#include "spaceplanner/model/plan_scene.h"
#include "foundation/markers/field_markers.h"

namespace Morvane::SpacePlanning {

using MorvaneSpaceDistribution::SpaceDistributionEnum;

std::vector<std::shared_ptr<SpacePlannerBlock>> RoomsWithout(const SpacePlannerScene& plan,
                                                             const std::vector<std::string>& ignoredTags) {
    std::vector<std::shared_ptr<SpacePlannerBlock>> rooms;
    for (auto& room : plan.GetElementList<SpacePlannerBlock>()) {
        if (!room->HasOneTag(ignoredTags)) rooms.push_back(std::move(room));
    }
    return rooms;
}

// The own tags keep their order and the set adds those not yet present: own "A", "B" with a set of
// "B", "C" gives "A", "B", "C". Repeats within the own list stay.
std::vector<std::string> MergeTags(const std::vector<std::string>& own, const Engine::Asset<DataType::StringSet>& set) {
    std::vector<std::string> merged = own;
    if (set) {
        for (const std::string& tag : set->Items) {
            if (std::find(merged.begin(), merged.end(), tag) == merged.end()) merged.push_back(tag);
        }
    }
    // Trimming serves only this test; a tag that is kept retains its surrounding spaces.
    std::erase_if(merged, [](const std::string& tag) { return Engine::Trim(tag).empty(); });
    return merged;
}

DistributionRun DistributionRun::Completed(Distribution counts) {
    DistributionRun run;
    run.Complete(std::move(counts));
    return run;
}

DistributionRun DistributionRun::Failed(std::string why) {
    DistributionRun run;
    run.Fail(std::move(why));
    return run;
}

// The first outcome wins, so a second Complete or a late Fail changes nothing. The method can be
// const because it writes through `outcome` and not into the run itself.
void DistributionRun::Complete(Distribution counts) const {
    if (outcome->complete) return;
    outcome->counts = std::move(counts);
    outcome->complete = true;
}

// A failure also sets `complete`; without it, a routine polling IsComplete would wait forever.
void DistributionRun::Fail(std::string why) const {
    if (outcome->complete) return;
    outcome->failure = std::move(why);
    outcome->complete = true;
}

// Blends the two ends of the style first, so an algorithm sees a single group of weights. An
// incomplete blend ends here as a failed run and never reaches ComputeFunction.
DistributionRun ASpaceDistribution::Compute(const std::vector<std::shared_ptr<SpacePlannerBlock>>& blocks,
                                            const MorvaneSpaceDistribution::InputSettingWeightsStyle& style,
                                            float partitionnedOrOpennedFactor, float offsetFactor) {
    const auto blend = style.Lerp(partitionnedOrOpennedFactor);
    if (!blend.IsComplete()) return DistributionRun::Failed("the settings do not weigh every space type in both groups");
    return ComputeFunction(blocks, blend, offsetFactor);
}

// Works on the tags alone, one list per room in the order given, and has finished by the time it
// returns: the run is already completed or failed.
DistributionRun SpaceDistributionV4::ComputeFunction(const std::vector<std::shared_ptr<SpacePlannerBlock>>& blocks,
                                                     const MorvaneSpaceDistribution::InputSettingWeightsGroup& groupWeight,
                                                     float offsetFactor) {
    std::vector<std::vector<std::string>> tags;
    tags.reserve(blocks.size());
    for (const auto& block : blocks) tags.push_back(block->tags);
    auto counts = MorvaneSpaceDistribution::ComputeDistributionV4(tags, groupWeight, offsetFactor);
    if (!counts) return DistributionRun::Failed("the weights lack a space type");
    return DistributionRun::Completed(std::move(*counts));
}

void SpaceDistributionFactory::Describe(Engine::TypeBuilder<SpaceDistributionFactory>& type) {
    type.Base<Engine::Behaviour>();
}

// Created at the first call and then kept, so repeated computations share one algorithm object.
// The reference stays good only while the factory holds that object.
ASpaceDistribution& SpaceDistributionFactory::Implentation() {
    if (!currentImplementation) currentImplementation = GetImplementation();
    return *currentImplementation;
}

void SpacePlannerWizardDataV2::SpacePlannerWizardDataItemV2::Describe(Engine::TypeBuilder<SpacePlannerWizardDataItemV2>& type) {
    type.Field("cpyType", &SpacePlannerWizardDataItemV2::cpyType)
        .Field("distributionSettings", &SpacePlannerWizardDataItemV2::distributionSettings)
        .Field("collections", &SpacePlannerWizardDataItemV2::collections)
        .Field("styleId", &SpacePlannerWizardDataItemV2::styleId)
        .Field("styleVariables", &SpacePlannerWizardDataItemV2::styleVariables);
}

void SpacePlannerWizardDataV2::SpacePlannerWizardDataItemV2::SetStyleId() const {
    for (const auto& variable : styleVariables) {
        if (variable) variable->Set(styleId);
    }
}

// The ComputeDistribution operation drops the run it gets back; its outcome shows only in the
// synced variables, the event or a logged warning.
void SpacePlannerWizardDataV2::Describe(Engine::TypeBuilder<SpacePlannerWizardDataV2>& type) {
    type.Base<Engine::Behaviour>()
        .Field("companyType", &SpacePlannerWizardDataV2::companyType)
        .Field("prefAdjustement", &SpacePlannerWizardDataV2::prefAdjustement)
        .Field("prefWorkDay", &SpacePlannerWizardDataV2::prefWorkDay)
        .Field("styleList", &SpacePlannerWizardDataV2::styleList)
        .Field("syncOffice", &SpacePlannerWizardDataV2::syncOffice)
        .Field("syncOpenspace", &SpacePlannerWizardDataV2::syncOpenspace)
        .Field("syncMeetingBox", &SpacePlannerWizardDataV2::syncMeetingBox)
        .Field("syncMeetingX8", &SpacePlannerWizardDataV2::syncMeetingX8)
        .Field("syncMeetingX6", &SpacePlannerWizardDataV2::syncMeetingX6)
        .Field("syncMeetingX4", &SpacePlannerWizardDataV2::syncMeetingX4)
        .Field("syncRelax", &SpacePlannerWizardDataV2::syncRelax)
        .Field("syncMeeting", &SpacePlannerWizardDataV2::syncMeeting)
        .Field("wizardRefreshEvent", &SpacePlannerWizardDataV2::wizardRefreshEvent)
        .Field("spaceDistributionFactory", &SpacePlannerWizardDataV2::spaceDistributionFactory)
        .Field("sceneBehaviour", &SpacePlannerWizardDataV2::sceneBehaviour)
        .Field("ignoredTags", &SpacePlannerWizardDataV2::ignoredTags)
        .Field("ignoredTagSet", &SpacePlannerWizardDataV2::ignoredTagSet)
        .Field("onComputeDistributionDone", &SpacePlannerWizardDataV2::onComputeDistributionDone)
        .Operation("RefreshPreset", &SpacePlannerWizardDataV2::RefreshPreset)
        .Operation("ComputeDistribution",
                   [](SpacePlannerWizardDataV2& self) {
                       (void)self.ComputeDistributionAsync(self.PrefAdjustement(), self.PrefWorkDay());
                   })
        .Operation("UpdateMergeList", &SpacePlannerWizardDataV2::UpdateMergeList)
        .Operation("SyncAll", &SpacePlannerWizardDataV2::SyncAll);
}

// The sync table is built and the subscriptions made before the first refresh, because listeners
// of the refresh event may react at once. A change of company type or adjustment then drops the
// chosen configuration again.
void SpacePlannerWizardDataV2::OnEnable() {
    InitSyncVar();
    auto refresh = [this](DataType::AMorvaneData&) { RefreshPreset(); };
    if (companyType) WhileEnabled(companyType->onChanged.Subscribe(refresh));
    if (prefAdjustement) WhileEnabled(prefAdjustement->onChanged.Subscribe(refresh));
    RefreshPreset();
}

// Keeps the choice as an index, which survives a reallocation of `styleList` where a pointer would
// not. The index is stored only after the settings have been read, so `inputSettingWeightsStyle`
// belongs to the stored item. A failure stores nothing: the next call searches again and repeats
// the warning.
const SpacePlannerWizardDataV2::SpacePlannerWizardDataItemV2* SpacePlannerWizardDataV2::CurrentItem() {
    if (m_CurrentItem && *m_CurrentItem < styleList.size()) return &styleList[*m_CurrentItem];
    const std::string wanted = companyType ? companyType->Value() : std::string();
    // If two entries name the same company type, the first is used, even when only the second has
    // settings.
    const auto found = std::find_if(styleList.begin(), styleList.end(),
                                    [&](const auto& item) { return item.cpyType.value == wanted; });
    if (found == styleList.end()) {
        Engine::Log::Warning("[SpacePlannerWizardDataV2] No configuration for the company type \"" + wanted + "\"");
        return nullptr;
    }
    if (!found->distributionSettings) {
        Engine::Log::Warning("[SpacePlannerWizardDataV2] The configuration of \"" + wanted + "\" has no settings");
        return nullptr;
    }
    // ReadText reports a fault as text, and an empty text means that the weights were read.
    if (const std::string fault = inputSettingWeightsStyle.ReadText(found->distributionSettings->text); !fault.empty()) {
        Engine::Log::Warning("[SpacePlannerWizardDataV2] The settings of \"" + wanted + "\" cannot be read: " + fault);
        return nullptr;
    }
    m_CurrentItem = static_cast<std::size_t>(found - styleList.begin());
    return &*found;
}

// CurrentItem is called for its side effect too: it fills the weights that this pointer leads to.
// They are overwritten when another configuration is read.
const MorvaneSpaceDistribution::InputSettingWeightsStyle* SpacePlannerWizardDataV2::Style() {
    return CurrentItem() ? &inputSettingWeightsStyle : nullptr;
}

void SpacePlannerWizardDataV2::RefreshPreset() {
    // Forgotten before the event is raised, so that a listener asking for the style gets the newly
    // selected one and not the old.
    m_CurrentItem.reset();
    if (wizardRefreshEvent) wizardRefreshEvent->Raise();
}

// Runs its body once. The table holds its own asset references, so assigning another variable to a
// sync field afterwards has no effect on it.
void SpacePlannerWizardDataV2::InitSyncVar() {
    if (isInit) return;
    isInit = true;
    syncVars = {{SpaceDistributionEnum::Office, syncOffice},         {SpaceDistributionEnum::Openspace, syncOpenspace},
                {SpaceDistributionEnum::MeetingBox, syncMeetingBox}, {SpaceDistributionEnum::MeetingX8, syncMeetingX8},
                {SpaceDistributionEnum::MeetingX6, syncMeetingX6},   {SpaceDistributionEnum::MeetingX4, syncMeetingX4},
                {SpaceDistributionEnum::Relax, syncRelax}};
}

// `counts` is indexed by the numeric value of the space type. A type without a variable is skipped
// but still counts towards the meeting total.
void SpacePlannerWizardDataV2::DoSyncVar(const Distribution& counts) {
    InitSyncVar();
    int meetings = 0;
    for (int i = 0; i < MorvaneSpaceDistribution::kSpaceTypeCount; ++i) {
        const auto type = static_cast<SpaceDistributionEnum>(i);
        for (const auto& [synced, variable] : syncVars) {
            if (synced == type && variable) variable->Set(static_cast<float>(counts[i]));
        }
        // Relies on the enumeration keeping the meeting types side by side from MeetingBox to
        // MeetingX4; a type inserted between them would join the sum. Counts of 2, 1, 0 and 3 in
        // that range add up to 6.
        if (type >= SpaceDistributionEnum::MeetingBox && type <= SpaceDistributionEnum::MeetingX4) meetings += counts[i];
        if (syncMeeting) syncMeeting->Set(static_cast<float>(meetings));
    }
}

void SpacePlannerWizardDataV2::UpdateMergeList() {
    mergedIgnoredTags = MergeTags(ignoredTags, ignoredTagSet);
}

// Rebuilds the ignored tags on each call, so edits to the list or the set take effect without a
// separate update. A missing plan or configuration returns a failed run before the algorithm is
// touched, and any failure leaves the synced variables at their previous values.
DistributionRun SpacePlannerWizardDataV2::ComputeDistributionAsync(float partitionnedOrOpennedFactor, float offsetFactor) {
    UpdateMergeList();
    if (!sceneBehaviour || !sceneBehaviour->Scene()) return DistributionRun::Failed("there is no plan");
    const auto rooms = RoomsWithout(*sceneBehaviour->Scene(), mergedIgnoredTags);
    const auto* style = Style();
    if (!style) return DistributionRun::Failed("no configuration for the company type");
    // The factory in the scene has priority. Without one, a default implementation is made at
    // first need and kept in `fallback` for later calls.
    ASpaceDistribution& algorithm = spaceDistributionFactory ? spaceDistributionFactory->Implentation()
                                                             : *(fallback ? fallback : (fallback = SpaceDistributionFactory::GetImplementation()));
    DistributionRun run = algorithm.Compute(rooms, *style, partitionnedOrOpennedFactor, offsetFactor);
    if (!run.Succeeded()) {
        Engine::Log::Warning("[SpacePlannerWizardDataV2] The distribution failed: " + run.Failure());
        return run;
    }
    // The variables are set before the event is raised, so its listeners read the new counts.
    DoSyncVar(*run.Counts());
    onComputeDistributionDone.Raise();
    return run;
}

// PercentDistribution

void PercentDistribution::Describe(Engine::TypeBuilder<PercentDistribution>& type) {
    type.Base<Engine::Behaviour>()
        .Field("distribution", &PercentDistribution::distribution)
        .Field("wizard", &PercentDistribution::wizard)
        .Field("bureauName", &PercentDistribution::bureauName)
        .Field("openspaceName", &PercentDistribution::openspaceName)
        .Field("percentBureauVariable", &PercentDistribution::percentBureauVariable)
        .Field("percentOpenspaceVariable", &PercentDistribution::percentOpenspaceVariable)
        .Field("percentBureau", &PercentDistribution::percentBureau)
        .Field("percentOpenspace", &PercentDistribution::percentOpenspace)
        .Field("format", &PercentDistribution::format)
        .Field("culture", &PercentDistribution::culture)
        .Operation("Refresh", &PercentDistribution::Refresh);
}

// The culture has to be resolved before Refresh, since the routine formats its texts with it.
void PercentDistribution::OnEnable() {
    if (distribution) WhileEnabled(distribution->onChanged.Subscribe([this](DataType::AMorvaneData&) { Refresh(); }));
    cultureInfo = Engine::Culture::Named(culture);
    Refresh();
}

void PercentDistribution::OnDisable() {
    // A routine stopped with its object must not block later refreshes.
    currentRoutine.Stop();
    currentRoutine = {};
}

// A request during a running routine can be dropped, because the routine reads the preferences
// again before it ends. The activity test keeps it from starting on a disabled object.
void PercentDistribution::Refresh() {
    if (currentRoutine.IsRunning() || !IsActiveAndEnabled()) return;
    currentRoutine = StartRoutine(UpdateRoutine());
}

namespace {
bool SameFactor(float a, float b) {
    return std::abs(a - b) <= std::max(1e-6f * std::max(std::abs(a), std::abs(b)), 1e-12f);
}

// The format is free text from the scene, so one that is rejected falls back to "P0" instead of
// ending the routine with an exception.
std::string FormatShare(float share, const std::string& format, const Engine::Culture& culture) {
    try {
        return Engine::FormatNumber(share, format, culture);
    } catch (const std::invalid_argument&) {
        return Engine::FormatNumber(share, "P0", culture);
    }
}
}  // namespace

// Computes, pauses and looks again until the preferences match those of the last pass. If the
// adjustment moves from 0.2 to 0.6 during the pause, a second pass computes 0.6 and a third look
// finds no change and stops. The starting values of -1 lie outside the 0 to 1 range of a factor,
// so the first pass computes.
Engine::Routine PercentDistribution::UpdateRoutine() {
    float lastAdjustment = -1, lastWorkDay = -1;
    while (wizard) {
        const float adjustment = wizard->PrefAdjustement(), workDay = wizard->PrefWorkDay();
        if (SameFactor(adjustment, lastAdjustment) && SameFactor(workDay, lastWorkDay)) break;
        lastAdjustment = adjustment, lastWorkDay = workDay;
        const DistributionRun run = wizard->ComputeDistributionAsync(adjustment, workDay);
        while (!run.IsComplete()) co_await Engine::NextFrame();
        // After a failure the shares and texts from the last success stay on display.
        if (!run.Succeeded()) break;
        const Distribution& counts = *run.Counts();
        const float a = static_cast<float>(counts[0]), b = static_cast<float>(counts[1]);
        // Shares are taken of these two counts alone, not of all spaces: 12 and 4 give 0.75 and
        // 0.25. With both at zero the shares are 0, which avoids dividing by zero.
        const float office = a + b > 0 ? a / (a + b) : 0.0f, open = a + b > 0 ? b / (a + b) : 0.0f;
        if (percentBureauVariable) percentBureauVariable->Set(office);
        if (percentOpenspaceVariable) percentOpenspaceVariable->Set(open);
        if (percentBureau) percentBureau->SetText(FormatShare(office, format, cultureInfo));
        if (percentOpenspace) percentOpenspace->SetText(FormatShare(open, format, cultureInfo));
        // The pause limits a moving slider to about ten computations a second and gives the loop a
        // later value to compare.
        co_await Engine::Seconds(0.1);
    }
    // Reached by each normal way out of the loop; clearing the handle lets the next Refresh start
    // a new routine.
    currentRoutine = {};
}

void PieChartStyle::Describe(Engine::TypeBuilder<PieChartStyle>& type) {
    type.Base<Engine::Behaviour>()
        .Field("chart", &PieChartStyle::chart)
        .Field("style", &PieChartStyle::style)
        .Field("prefAdjustement", &PieChartStyle::prefAdjustement)
        .Field("itemName", &PieChartStyle::itemName);
}

void PieChartStyle::OnEnable() {
    // The chart follows the adjustment while enabled, as a slider moves it.
    if (prefAdjustement)
        WhileEnabled(prefAdjustement->onChanged.Subscribe([this](DataType::AMorvaneData&) { Apply(); }));
    Apply();
}

void PieChartStyle::Apply() {
    if (!chart || !style) return;
    // Without a preference the factor is 0, which gives each item its minimum.
    const float t = prefAdjustement ? prefAdjustement->Value() : 0.0f;
    // Entries and names are paired by position. Surplus chart entries keep their value, and
    // surplus names are ignored.
    const std::size_t n = std::min(chart->chartEntry.size(), itemName.size());
    for (std::size_t i = 0; i < n; ++i)
        chart->chartEntry[i].data.SetValue(static_cast<float>(style->GetItemOrGroupValue(itemName[i], t)));
    static_cast<Engine::Object&>(*chart).OnFieldsChanged();  // redraw entries held as constants
}

// "CurrentPage" and "SetPage" both clamp the number, but only the operation applies the page again
// when it is already the current one.
void MorvaneSpaceWizard::Describe(Engine::TypeBuilder<MorvaneSpaceWizard>& type) {
    VornTools::Mark(type.Base<Engine::Behaviour>().Field("pages", &MorvaneSpaceWizard::pages),
                    VornTools::VornArrayToolsAttribute{});
    type.Field("previousButton", &MorvaneSpaceWizard::previousButton)
        .Field("nextButton", &MorvaneSpaceWizard::nextButton)
        .Field("validateButton", &MorvaneSpaceWizard::validateButton)
        .Field("onValidate", &MorvaneSpaceWizard::onValidate)
        .Property("CurrentPage", &MorvaneSpaceWizard::CurrentPage, &MorvaneSpaceWizard::SetCurrentPage)
        .Operation("SetPage", &MorvaneSpaceWizard::SetPage)
        .Operation("Next", &MorvaneSpaceWizard::Next)
        .Operation("Previous", &MorvaneSpaceWizard::Previous)
        .Operation("Validate", &MorvaneSpaceWizard::Validate);
}

// Compares after clamping: with three pages, a request for 7 while page 2 is shown changes
// nothing.
void MorvaneSpaceWizard::SetCurrentPage(int page) {
    if (pages.empty()) return;
    const int clamped = std::clamp(page, 0, static_cast<int>(pages.size()) - 1);
    if (clamped != _currentPage) SetPage(clamped);
}

// Shows one page and the buttons that suit it. With three pages, page 0 offers next, page 1
// previous and next, and page 2 previous and validate; a single page offers validate alone. An
// empty list leaves the buttons as they are.
void MorvaneSpaceWizard::SetPage(int p) {
    if (pages.empty()) return;
    const int last = static_cast<int>(pages.size()) - 1;
    _currentPage = std::clamp(p, 0, last);
    // All pages are switched off before the chosen one is switched on, so an object listed twice
    // still ends up visible.
    for (const auto& page : pages) {
        if (page) page->SetActive(false);
    }
    // An empty slot still counts as a page: the buttons follow its number, but nothing is shown.
    if (pages[_currentPage]) pages[_currentPage]->SetActive(true);
    if (previousButton) previousButton->SetActive(_currentPage > 0);
    if (nextButton) nextButton->SetActive(_currentPage <= last - 1);
    if (validateButton) validateButton->SetActive(_currentPage == last);
}

ENGINE_REGISTER(SpaceDistributionFactory);
ENGINE_REGISTER(SpacePlannerWizardDataV2);
ENGINE_REGISTER(PercentDistribution);
ENGINE_REGISTER(PieChartStyle);
ENGINE_REGISTER(MorvaneSpaceWizard);

}  // namespace Morvane::SpacePlanning
