/*
 * Runs the planning of a floor from the wizard's counts: it loads the plan, keeps headcount bounds
 * and item maxima up to date, sizes the offices and searches which room takes which item. The two
 * long computations follow one pattern: a routine on the main thread reduces plan and items to
 * plain numbers and indexes, a worker computes on those, and the routine resumes to write
 * variables and raise events. Starting such a computation stops its predecessor, and disabling the
 * behaviour stops both. Indexes handed to a worker refer to lists that the routine keeps, so their
 * order must not change in between.
 */
#include "spaceplanner/planning/space_analysis.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>
#include <map>

#include "engine/core/loop/time.h"
#include "engine/text/numbers.h"
#include "spaceplanner/model/plan_scene.h"
#include "spaceplanner/planning/assignment_search.h"
#include "spaceplanner/planning/capacity.h"
#include "spaceplanner/planning/configurator_stats.h"
#include "spaceplanner/planning/count_stepper.h"
#include "spaceplanner/planning/office_sizing.h"
#include "spaceplanner/planning/seeded_order.h"
#include "spaceplanner/planning/space_factory.h"
#include "spaceplanner/planning/space_splitter.h"
#include "spaceplanner/planning/wizard_data.h"

namespace Morvane::SpacePlanning {
namespace {

using Item = Engine::Asset<SpacePlannerItemVariable>;
using namespace std::chrono_literals;

// Cuts towards zero, so 3.9 gives 3 and -3.9 gives -3; NaN and infinities give 0. The upper limit
// is the largest float below 2 to the power 31: the largest int has no exact float, and its
// rounded value would overflow the cast.
int Truncated(float value) {
    if (!std::isfinite(value)) return 0;
    return static_cast<int>(std::clamp(value, -2147483648.0f, 2147483520.0f));
}

}  // namespace

/// Sizes the offices on a worker, from counts taken on the main thread.
class SpacePlannerAnalysisV2::ComputeDistributionThread : public VornTools::Thread {
public:
    explicit ComputeDistributionThread(SizingInput in) : input(in) {}
    SizingInput input;
    SizingResult result;

protected:
    void ThreadFunction() override { ComputeDistributionFunction(); }
    void ComputeDistributionFunction() {
        Engine::Log::Info("Start Optimizing OpenSpace V2");
        // The search ends by itself after 120 seconds, or earlier through the stop token, so an
        // ended job need not hold a solution; the routine checks IsSolved as well.
        result = SizeOffices(input, 120s, StopToken());
        Engine::Log::Info("OpenSpace V2 Search Done !!! : " + std::string(Engine::ToString(result.status)));
        if (!result.IsSolved()) return;
        std::string report = "OpenSpace V2 Runtime:\t" + FormatDuration(result.runTime) +
                             "\nBacktracks:\t" + std::to_string(result.backtracks);
        Engine::Log::Info(report);
        for (const auto& [name, value] : result.values) Engine::Log::Info("--[{}] -> {}", name, value);
    }
    void OnFinished() override { Engine::Log::Info("Thread done"); }
};

/// Searches the first assignment on a worker, over room indexes and needs taken on the main thread.
class SpacePlannerAnalysisV2::ProcessUserInputThread : public VornTools::Thread {
public:
    // Indexes into the routine's own room list, so the worker touches no plan object.
    std::vector<int> rooms;
    // Entry i belongs to itemNames[i] here and to needItems[i] in the routine; the three lists
    // must grow together.
    std::vector<RoomNeed> needs;
    std::vector<std::string> itemNames;  ///< By need, for the log.
    std::optional<IndexAssignment> result;

protected:
    void ThreadFunction() override { ProcessUserInputFunction2(); }
    void ProcessUserInputFunction2() {
        result.reset();
        SearchPaths::Reset();
        const auto start = std::chrono::steady_clock::now();
        AssignmentWalk walk(rooms, needs, StopToken());
        // One call is enough, because just the first assignment is used.
        auto found = walk.Next();
        Engine::Log::Info("#### [Done] " + FormatDuration(std::chrono::steady_clock::now() - start));
        // After an abort an empty result does not prove that no assignment exists, so the job
        // leaves before it reports either outcome.
        if (HasBeenAborted()) return;
        if (found) {
            Engine::Log::Info("####Solution Found : 1");
            std::string lines = "Bloc Result 0 :\n";
            // Each pair holds a room index and then a need index; the second one looks up the
            // name.
            for (std::size_t i = 0; i < found->size(); ++i)
                lines += fmt::format("Block {} --> {}\n", i, itemNames[(*found)[i].second]);
            Engine::Log::Info(lines);
            result = std::move(found);
        } else {
            Engine::Log::Info("#### No Solution Found");
        }
        Engine::Log::Info(SearchPaths::Print());
    }
    void OnFinished() override { Engine::Log::Info("Thread done"); }
};


void SpacePlannerAnalysisV2::Describe(Engine::TypeBuilder<SpacePlannerAnalysisV2>& type) {
    type.Base<Engine::Behaviour>()
        .Field("sceneBehaviour", &SpacePlannerAnalysisV2::sceneBehaviour)
        .Field("splitter", &SpacePlannerAnalysisV2::splitter)
        .Field("scenePlannerName", &SpacePlannerAnalysisV2::scenePlannerName)
        .Field("shuffleBlocks", &SpacePlannerAnalysisV2::shuffleBlocks)
        .Field("shuffleSeed", &SpacePlannerAnalysisV2::shuffleSeed)
        .Field("showNotification", &SpacePlannerAnalysisV2::showNotification)
        .Field("collaborateurMin", &SpacePlannerAnalysisV2::collaborateurMin)
        .Field("collaborateurMax", &SpacePlannerAnalysisV2::collaborateurMax)
        .Field("collaborateurValue", &SpacePlannerAnalysisV2::collaborateurValue)
        .Field("nbBureau", &SpacePlannerAnalysisV2::nbBureau)
        .Field("nbOpenspace", &SpacePlannerAnalysisV2::nbOpenspace)
        .Field("nbReunion", &SpacePlannerAnalysisV2::nbReunion)
        .Field("nbDetente", &SpacePlannerAnalysisV2::nbDetente)
        .Field("wizard", &SpacePlannerAnalysisV2::wizard)
        .Field("wizardEvent", &SpacePlannerAnalysisV2::wizardEvent)
        .Field("bureauType", &SpacePlannerAnalysisV2::bureauType)
        .Field("openSpaceType", &SpacePlannerAnalysisV2::openSpaceType)
        .Field("espaceReunionType", &SpacePlannerAnalysisV2::espaceReunionType)
        .Field("espaceDetenteType", &SpacePlannerAnalysisV2::espaceDetenteType)
        .Field("onComputeDistributionDone", &SpacePlannerAnalysisV2::onComputeDistributionDone)
        .Field("allowOpenSpaceX6", &SpacePlannerAnalysisV2::allowOpenSpaceX6)
        .Field("spFactory", &SpacePlannerAnalysisV2::spFactory)
        .Field("totalArea", &SpacePlannerAnalysisV2::totalArea)
        .Field("checkCapacityIteration", &SpacePlannerAnalysisV2::checkCapacityIteration)
        .Field("waitNode", &SpacePlannerAnalysisV2::waitNode)
        .Field("ignoredTags", &SpacePlannerAnalysisV2::ignoredTags)
        .Field("ignoredTagSet", &SpacePlannerAnalysisV2::ignoredTagSet)
        .Field("onAnalysisSucces", &SpacePlannerAnalysisV2::onAnalysisSucces)
        .Field("onAnalysisFail", &SpacePlannerAnalysisV2::onAnalysisFail)
        .Field("searchTimeout", &SpacePlannerAnalysisV2::searchTimeout)
        .Operation("LoadSpacePlannerScene", &SpacePlannerAnalysisV2::LoadSpacePlannerScene)
        .Operation("UpdateWizardFunc", &SpacePlannerAnalysisV2::UpdateWizardFunc)
        .Operation("ProcessUserPlanning", &SpacePlannerAnalysisV2::ProcessUserPlanning)
        .Operation("ProcessUserPlanningFunc", &SpacePlannerAnalysisV2::ProcessUserPlanningFunc)
        .Operation("UpdateWizardFunc_old", &SpacePlannerAnalysisV2::UpdateWizardFunc_old)
        .Operation("ComputeDistribution", &SpacePlannerAnalysisV2::ComputeDistribution)
        .Operation("UpdateMergeList", &SpacePlannerAnalysisV2::UpdateMergeList)
        .Operation("ProcessUserInput", &SpacePlannerAnalysisV2::ProcessUserInput)
        .Operation("UpdateDistributionMax", &SpacePlannerAnalysisV2::UpdateDistributionMax)
        .Operation("UpdateDistributionMaxWithDelay", &SpacePlannerAnalysisV2::UpdateDistributionMaxWithDelay)
        .Operation("BlockStats", &SpacePlannerAnalysisV2::BlockStats);
}

ENGINE_REGISTER(SpacePlannerAnalysisV2);

// Cancels both workers here too, for an object destroyed without a preceding OnDisable.
SpacePlannerAnalysisV2::~SpacePlannerAnalysisV2() {
    sizingRun.Cancel();
    searchRun.Cancel();
}

// Null without a scene behaviour or before its scene has loaded. The shared pointer lets a routine
// keep the plan alive while it waits.
std::shared_ptr<SpacePlanner::SpacePlannerScene> SpacePlannerAnalysisV2::Plan() const {
    return sceneBehaviour ? sceneBehaviour->Scene() : nullptr;
}

// Empty entries are dropped, so callers may use each item without a null check. List order is
// kept, and lookups that take the first match depend on it.
std::vector<Item> SpacePlannerAnalysisV2::CurrentItemCollection() const {
    if (!wizard) return {};
    const auto* current = wizard->CurrentItem();
    if (!current || !current->collections) return {};
    std::vector<Item> items;
    for (const Item& item : current->collections->items) {
        if (item) items.push_back(item);
    }
    return items;
}

void SpacePlannerAnalysisV2::OnEnable() {
    if (wizardEvent) {
        // The listener is kept in a member because OnDisable has to unregister this same object.
        listener = Events::MakeListener([this] { ProcessUserPlanning(); });
        wizardEvent->RegisterListener(listener);
    }
    LoadSpacePlannerScene();
}

void SpacePlannerAnalysisV2::OnDisable() {
    if (wizardEvent && listener) wizardEvent->UnregisterListener(listener);
    listener.reset();
    StopSizing();
    StopSearch();
    currentWizardRoutine.Stop();
    delayedMax.Stop();
}

// Once stopped, the routine can no longer hide the wait node at its end, so the node is hidden
// here.
void SpacePlannerAnalysisV2::StopSearch() {
    searchRoutine.Stop();
    searchRun.Cancel();
    if (waitNode) waitNode->SetActive(false);
}

// A sizing stopped this way does not raise onComputeDistributionDone.
void SpacePlannerAnalysisV2::StopSizing() {
    sizingRoutine.Stop();
    sizingRun.Cancel();
}

void SpacePlannerAnalysisV2::LoadSpacePlannerScene() {
    StartRoutine(LoadSpacePlannerSceneRoutine());
}

Engine::Routine SpacePlannerAnalysisV2::LoadSpacePlannerSceneRoutine() {
    // A scene that is already loaded is kept, so calling this again does not replace the plan.
    if (sceneBehaviour && !sceneBehaviour->Scene()) {
        if (scenePlannerName.empty()) {
            sceneBehaviour->Reset();
        } else {
            sceneBehaviour->LoadXmlAtWorkingDirectory(scenePlannerName);
        }
    }
    while (!Plan()) co_await Engine::NextFrame();
    // Runs before the area is summed, so the total covers the rooms as the splitter leaves them.
    if (splitter) splitter->InitSpace();
    if (totalArea) {
        // Summed as double to keep rounding errors from piling up over many rooms, then narrowed
        // once.
        double area = 0;
        for (const auto& room : Plan()->GetElementList<SpacePlannerBlock>()) area += room->Area();
        totalArea->Set(static_cast<float>(area));
    }
    UpdateWizardFunc();
}

void SpacePlannerAnalysisV2::ApplyBounds(float B, float O) {
    int minCapacity = std::numeric_limits<int>::min(), maxCapacity = std::numeric_limits<int>::max();
    if (wizard) {
        const auto* style = wizard->Style();
        // A wizard without a style leaves the three variables untouched, whereas no wizard at all
        // means that the style sets no limits.
        if (!style) return;
        minCapacity = style->minCapacity;
        maxCapacity = style->maxCapacity;
    }
    const HeadcountBounds bounds = ComputeHeadcountBounds(B, O, allowOpenSpaceX6, minCapacity, maxCapacity);
    if (collaborateurMin) collaborateurMin->Set(static_cast<float>(bounds.lower));
    if (collaborateurMax) collaborateurMax->Set(static_cast<float>(bounds.upper));
    // Minimum and maximum are set first, so whoever reacts to the new value already finds the
    // bounds it was clamped to.
    if (collaborateurValue) collaborateurValue->Set(ClampHeadcount(collaborateurValue->Value(), bounds));
}

void SpacePlannerAnalysisV2::LogCounts() const {
    Engine::Log::Info("nb bureau : " + Engine::FormatNumber(nbBureau ? nbBureau->Value() : 0.0f));
    Engine::Log::Info("nb nbOpenspace : " + Engine::FormatNumber(nbOpenspace ? nbOpenspace->Value() : 0.0f));
}

void SpacePlannerAnalysisV2::UpdateWizardFunc() {
    LogCounts();
    ApplyBounds(nbBureau ? nbBureau->Value() : 0.0f, nbOpenspace ? nbOpenspace->Value() : 0.0f);
}

void SpacePlannerAnalysisV2::UpdateWizardFunc_old() {
    Engine::Log::Info("UpdateWizardFunc call");
    // A request during a run can be dropped, because the running routine reads the preferences
    // again on every pass and picks up the change.
    if (currentWizardRoutine.IsRunning()) return;
    currentWizardRoutine = StartRoutine(UpdateWizardRoutine());
}

Engine::Routine SpacePlannerAnalysisV2::UpdateWizardRoutine() {
    Engine::Log::Info("UpdateWizardRoutine start");
    // Start values that differ from preferences of 0 or more, so that the first pass computes.
    float lastAdjustment = -1, lastWorkDay = -1;
    // Equal within a millionth of the larger value, with a tiny floor for values near 0: 0.5 and
    // 0.5000002 are the same, 0.5 and 0.501 are not.
    auto same = [](float a, float b) { return std::abs(a - b) <= std::max(1e-6f * std::max(std::abs(a), std::abs(b)), 1e-12f); };
    while (wizard) {
        const float adjustment = wizard->PrefAdjustement(), workDay = wizard->PrefWorkDay();
        // The loop ends once a pass finds the preferences it computed last, so a slider moved
        // during a computation leads to another one.
        if (same(adjustment, lastAdjustment) && same(workDay, lastWorkDay)) break;
        lastAdjustment = adjustment, lastWorkDay = workDay;
        const DistributionRun run = wizard->ComputeDistributionAsync(adjustment, workDay);
        LogCounts();
        Engine::Log::Info("waiting for task start");
        while (!run.IsComplete()) {
            Engine::Log::Info("waiting for task start***");
            co_await Engine::NextFrame();
        }
        Engine::Log::Info("task completed");
        LogCounts();
        // A failed run changes nothing; the routine ends so that the next request starts afresh.
        if (!run.Succeeded()) break;
        ApplyBounds(nbBureau ? nbBureau->Value() : 0.0f, nbOpenspace ? nbOpenspace->Value() : 0.0f);
        // Leaves a short pause before the preferences are compared again, instead of recomputing
        // on every frame of a drag.
        co_await Engine::Seconds(0.1);
    }
}

void SpacePlannerAnalysisV2::UpdateMergeList() {
    mergedIgnoredTags = MergeTags(ignoredTags, ignoredTagSet);
}

void SpacePlannerAnalysisV2::ComputeDistribution() {
    // A new request replaces the running one, so two sizings cannot both write the counts.
    StopSizing();
    sizingRoutine = StartRoutine(ComputeDistributionRoutine());
}

// Sizes the offices from the current counts and headcount. The inputs are read before the wait, so
// changes made during the search do not affect it.
Engine::Routine SpacePlannerAnalysisV2::ComputeDistributionRoutine() {
    const int B = Truncated(nbBureau ? nbBureau->Value() : 0.0f), O = Truncated(nbOpenspace ? nbOpenspace->Value() : 0.0f);
    const int H = Truncated(collaborateurValue ? collaborateurValue->Value() : 0.0f);
    const auto plan = Plan();
    const bool configured = wizard && wizard->CurrentItem();
    if (!plan || !configured || B < 0 || O < 0) {
        Engine::Log::Warning("[SpacePlannerAnalysisV2] The offices cannot be sized: " +
                             std::string(!plan ? "there is no plan" : !configured ? "there is no configuration for the company type"
                                                                                   : "a count is negative"));
        // The refusal still refreshes the maxima and raises the event with false, so that
        // listeners are not left waiting.
        UpdateDistributionMax();
        onComputeDistributionDone.Raise(false);
        co_return;
    }
    const auto items = CurrentItemCollection();
    // Slots 0 to 2 are offices for one, two and three, slots 3 to 5 open spaces for two, four and
    // six. The compatible room counts and kSizedNames are read with the same index, so this order
    // must match theirs.
    std::array<Item, 6> sized;
    // Takes the first item in list order with this type and capacity, or an empty one, which the
    // loops below skip.
    auto first = [&](const std::string& type, int capacity) -> Item {
        for (const Item& item : items) {
            if (item->spaceType.value == type && item->capacity == capacity) return item;
        }
        return {};
    };
    sized[0] = first(bureauType.value, 1), sized[1] = first(bureauType.value, 2), sized[2] = first(bureauType.value, 3);
    sized[3] = first(openSpaceType.value, 2), sized[4] = first(openSpaceType.value, 4);
    if (allowOpenSpaceX6) sized[5] = first(openSpaceType.value, 6);

    SizingInput input{.offices = B, .openSpaces = O, .headcount = H, .allowSixPlaces = allowOpenSpaceX6};
    const auto rooms = plan->GetElementList<SpacePlannerBlock>();
    for (int i = 0; i < 6; ++i) {
        if (!sized[i]) continue;
        // Counts, for each slot, the rooms that its item could occupy; a room that suits several
        // items counts for each of them.
        input.compatibleRooms[i] = static_cast<int>(std::count_if(
            rooms.begin(), rooms.end(), [&](const auto& room) { return sized[i]->IsCompatibleWithBlock(*room); }));
    }
    auto job = std::make_shared<ComputeDistributionThread>(input);
    JobEnd end = JobEnd::Finished;
    // No time limit is set here, because the job carries its own.
    co_await sizingRun.Run(job, std::numeric_limits<double>::infinity(), false, end);
    // A cancelled run writes no counts and raises no event.
    if (end == JobEnd::Cancelled) co_return;
    const bool success = end == JobEnd::Finished && job->result.IsSolved();
    if (success) {
        for (int i = 0; i < 6; ++i) {
            const auto value = job->result.Value(kSizedNames[i]);
            // A slot is written only if it has an item, a count variable and a solved value; other
            // variables keep their number.
            if (sized[i] && sized[i]->currentCountValue && value) sized[i]->currentCountValue->Set(static_cast<float>(*value));
        }
    }
    // The maxima depend on the counts just written, so they are refreshed after them and before
    // listeners hear of the result.
    UpdateDistributionMax();
    onComputeDistributionDone.Raise(success);
}

// Reduces the plan to numbers for AvailableCapacity. Rooms become indexes into the filtered list,
// with tagCounts parallel to it, and items keep their collection order, so answer i belongs to
// items[i].
std::vector<std::pair<Item, int>> SpacePlannerAnalysisV2::GetSpaceAvailableCapacity(const SpacePlannerItemVariable* testItem,
                                                                                    int overrideCount, int iter) {
    // The room filter below reads the merged tags, so they are rebuilt first.
    UpdateMergeList();
    const auto plan = Plan();
    const auto items = CurrentItemCollection();
    std::vector<std::pair<Item, int>> result;
    if (!plan) return result;
    const auto rooms = RoomsWithout(*plan, mergedIgnoredTags);
    std::vector<int> tagCounts;
    for (const auto& room : rooms) tagCounts.push_back(room->TagCount());
    std::vector<CapacityItem> plain;
    for (const Item& item : items) {
        CapacityItem entry;
        // Tells an item without a count variable apart from one whose count is 0, since both enter
        // with the number 0.
        entry.counted = static_cast<bool>(item->currentCountValue);
        // The tested item enters with the override in place of its own count. A null testItem
        // matches nothing, as the collection holds no empty items.
        entry.count = item.Get() == testItem ? overrideCount
                                             : Truncated(item->currentCountValue ? item->currentCountValue->Value() : 0.0f);
        entry.realCapacity = item->RealCapacity();
        for (std::size_t r = 0; r < rooms.size(); ++r) {
            if (item->IsCompatibleWithBlock(*rooms[r])) entry.rooms.push_back(static_cast<int>(r));
        }
        plain.push_back(std::move(entry));
    }
    const std::vector<int> available = AvailableCapacity(std::move(plain), tagCounts, iter);
    for (std::size_t i = 0; i < items.size(); ++i) {
        // A negative answer leaves the item out of the result altogether, which differs from an
        // available count of 0.
        if (available[i] >= 0) result.emplace_back(items[i], available[i]);
    }
    return result;
}

void SpacePlannerAnalysisV2::UpdateDistributionMax() {
    const auto caps = GetSpaceAvailableCapacity(nullptr, 0, checkCapacityIteration);
    SPSyncItem::Maxima maxima;
    for (const auto& [item, n] : caps) {
        Engine::Handle<DataType::FloatVariable> variable(item->currentCountValue.Get());
        const auto known = std::find_if(maxima.begin(), maxima.end(), [&](const auto& entry) { return entry.first == variable; });
        // Items may share one count variable; it gets a single entry, and the last item's number
        // replaces the earlier ones.
        if (known != maxima.end()) known->second = n;
        else maxima.emplace_back(variable, n);
    }
    SPSyncItem::SetMaxValues(maxima);
    for (const auto& [variable, maximum] : maxima) {
        // Whole numbers from 0 to the maximum: with a maximum of 5, 7.8 becomes 5 and 3.6 becomes
        // 3. A negative maximum counts as 0, which keeps the clamp range valid.
        if (variable) variable->Set(static_cast<float>(std::clamp(Truncated(variable->Value()), 0, std::max(maximum, 0))));
    }
    // Raised last, when the stored maxima and the clamped counts agree.
    SPSyncItem::RefreshMaxEvent();
}

void SpacePlannerAnalysisV2::UpdateDistributionMaxWithDelay() {
    // Each call restarts the delay, so a burst of changes leads to one update 0.1 seconds after
    // the last.
    delayedMax.Stop();
    delayedMax = CallAfter(0.1f, [this] { UpdateDistributionMax(); });
}

int SpacePlannerAnalysisV2::GetSpaceAvailableMax(const SpacePlannerItemVariable& item) {
    for (const auto& [entry, n] : GetSpaceAvailableCapacity(nullptr, 0, checkCapacityIteration)) {
        // Items are matched by address, so an equal copy is not found and gives 0, as does an item
        // left out of the result.
        if (entry.Get() == &item) return n;
    }
    return 0;
}

int SpacePlannerAnalysisV2::GetSpaceAvailableMax(const DataType::FloatVariable& countVariable) {
    for (const auto& [entry, n] : GetSpaceAvailableCapacity(nullptr, 0, checkCapacityIteration)) {
        if (entry->currentCountValue.Get() == &countVariable) return n;
    }
    return 0;
}

// Numbers the rooms in the order they are first met, by address, so a room in several lists keeps
// one index: lists A, B and B, C become 0, 1 and 1, 2. EstimateCapacity can then see that the
// items compete for it.
int SpacePlannerAnalysisV2::GetCapacity(
    const std::vector<std::pair<Item, std::vector<std::shared_ptr<SpacePlannerBlock>>>>& map, bool computeMin) const {
    std::vector<const SpacePlannerBlock*> known;
    std::vector<CapacityItem> plain;
    for (const auto& [item, rooms] : map) {
        CapacityItem entry;
        entry.realCapacity = item ? item->RealCapacity() : 0;
        for (const auto& room : rooms) {
            auto at = std::find(known.begin(), known.end(), room.get());
            if (at == known.end()) at = known.insert(known.end(), room.get());
            entry.rooms.push_back(static_cast<int>(at - known.begin()));
        }
        plain.push_back(std::move(entry));
    }
    return EstimateCapacity(std::move(plain), computeMin);
}

// Logs figures about rooms, tags, edges and vertices, and feeds two surfaces to the statistics;
// the plan itself is not changed.
void SpacePlannerAnalysisV2::BlockStats() {
    const auto plan = Plan();
    const auto found = RoomsForStatistics(plan.get());
    // Has to cover a null plan as well, since the edge and vertex loops below use the plan without
    // a check.
    if (!found) return;
    const auto& rooms = *found;
    const auto items = CurrentItemCollection();
    const VornTools::RangeFloat span = UsableSizes(items);
    const float low = span.min, high = span.max;
    float total = 0, usable = 0;
    double taggedArea = 0;
    int taggedCount = 0;
    std::vector<std::pair<Item, std::vector<std::shared_ptr<SpacePlannerBlock>>>> compatible;
    for (const Item& item : items) compatible.emplace_back(item, std::vector<std::shared_ptr<SpacePlannerBlock>>{});
    for (const auto& room : rooms) {
        const float area = room->Area();
        total += area;
        if (low <= area && area <= high) usable += area;
        // Two separate measures: usable goes by the size range of the items, taggedArea by these
        // tags. The logged block count and the "UsableArea" surface come from the tags.
        if (room->HasOneTag({"Jour1", "Jour2", "Jour3+"})) ++taggedCount, taggedArea += area;
        for (auto& [item, list] : compatible) {
            if (item->IsCompatibleWithBlock(*room)) list.push_back(room);
        }
    }
    if (auto* stats = ConfiguratorStats::Instance()) {
        stats->AddSurface("Total", total);
        stats->AddSurface("UsableArea", static_cast<float>(taggedArea));
    }
    std::string report = fmt::format(
        "Block STATS :\nBlock Count : {}\nEstimated Area : {}\nUsable Area : {}\nUsable Block Area : {}\nMax Estimated capacities :",
        taggedCount, Engine::FormatNumber(total, "G5"), Engine::FormatNumber(usable, "G5"),
        Engine::FormatNumber(static_cast<float>(taggedArea), "G5"));
    for (const auto& [item, list] : compatible) {
        report += "\n -- " + item->friendlyName + " : " + std::to_string(list.size());
        // Assumes that every compatible room goes to this item: 4 rooms for 3 give 12 persons.
        // Rooms shared between items count on each line, so the lines must not be added up.
        if (!item->isCommonSpace) report += " (" + std::to_string(list.size() * item->capacity) + " pers.)";
    }
    Engine::Log::Info(report);

    // "Not Set" has to stay first, because untagged rooms are counted through index 0. A room with
    // two tags counts under both.
    std::vector<std::pair<std::string, int>> tagCounts{{"Not Set", 0}};
    for (const auto& room : rooms) {
        if (room->tags.empty()) ++tagCounts[0].second;
        for (const auto& tag : room->tags) {
            auto at = std::find_if(tagCounts.begin(), tagCounts.end(), [&](const auto& e) { return e.first == tag; });
            if (at == tagCounts.end()) tagCounts.emplace_back(tag, 1);
            else ++at->second;
        }
    }
    std::string tagsReport = "#### Tags STATS :";
    for (const auto& [tag, n] : tagCounts) tagsReport += "\n" + tag + " -> " + std::to_string(n) + " block(s)";
    Engine::Log::Info(tagsReport);

    // Counts how often each number occurs and keeps the numbers in the order they first appear.
    auto tally = [](std::vector<std::pair<int, int>>& counts, int k) {
        auto at = std::find_if(counts.begin(), counts.end(), [&](const auto& e) { return e.first == k; });
        if (at == counts.end()) counts.emplace_back(k, 1);
        else ++at->second;
    };
    std::vector<std::pair<int, int>> edgeBlocks, vertexEdges, vertexBlocks;
    for (const auto& edge : plan->GetElementList<SpacePlanner::SpacePlannerEdge>())
        tally(edgeBlocks, static_cast<int>(edge->GetConnectedBlocks().size()));
    for (const auto& vertex : plan->GetElementList<SpacePlanner::SpacePlannerVertice>()) {
        tally(vertexEdges, vertex->EdgeCount());
        tally(vertexBlocks, static_cast<int>(vertex->GetBlockList().size()));
    }
    std::string edgeReport = "#### Edge STATS :";
    for (const auto& [k, n] : edgeBlocks) edgeReport += fmt::format("\nEdges with {} connected blocks -> {}", k, n);
    Engine::Log::Info(edgeReport);
    std::string vertexReport = "#### Vertices STATS :";
    for (const auto& [k, n] : vertexEdges) vertexReport += fmt::format("\nVertices with {} connected edges -> {}", k, n);
    for (const auto& [k, n] : vertexBlocks) vertexReport += fmt::format("\nVertices with {} connected blocks -> {}", k, n);
    Engine::Log::Info(vertexReport);

    // A comma-separated table with a row per item and a column per room, where X marks a
    // compatible pair.
    std::string table = "######,Count,";
    for (std::size_t r = 0; r < rooms.size(); ++r) table += fmt::format("B{},", r);
    for (const auto& [item, list] : compatible) {
        table += "\n" + item->friendlyName + "," + std::to_string(list.size()) + ",";
        for (const auto& room : rooms) table += std::find(list.begin(), list.end(), room) != list.end() ? "X," : " ,";
    }
    table += "\n######,######,";
    for (const auto& room : rooms) {
        int lowest = std::numeric_limits<int>::max(), highest = 0;
        for (const auto& [item, list] : compatible) {
            // Items without a real capacity are passed over, as they would pull the lower figure
            // down to 0.
            if (item->RealCapacity() == 0 || std::find(list.begin(), list.end(), room) == list.end()) continue;
            lowest = std::min(lowest, item->RealCapacity()), highest = std::max(highest, item->RealCapacity());
        }
        // Compatible items for 2 and 4 print 2-4. If no item counted, lowest still has its start
        // value and the cell stays blank.
        table += lowest == std::numeric_limits<int>::max() ? std::string(" ,") : fmt::format("{}-{},", lowest, highest);
    }
    Engine::Log::Info(table);
    Engine::Log::Info(std::string(36, '#'));
    Engine::Log::Info("Capacity : {}-{}", GetCapacity(compatible, true), GetCapacity(compatible, false));
}

void SpacePlannerAnalysisV2::ProcessUserInput() {
    // The routine filters rooms with the merged tags, so they must be current before it starts.
    UpdateMergeList();
    StopSearch();
    searchRoutine = StartRoutine(ProcessUserInputRoutine());
}

// Searches a room for every wanted item and publishes the assignment only if it still fits the
// plan when the worker ends.
Engine::Routine SpacePlannerAnalysisV2::ProcessUserInputRoutine() {
    BlockStats();
    if (waitNode) waitNode->SetActive(true);
    const auto plan = Plan();
    if (!plan) {
        if (waitNode) waitNode->SetActive(false);
        co_return;
    }
    auto rooms = RoomsWithout(*plan, mergedIgnoredTags);
    const float H = collaborateurValue ? collaborateurValue->Value() : 0.0f;
    if (shuffleBlocks) {
        std::vector<std::shared_ptr<SpacePlannerBlock>> shuffled;
        // The same headcount, seed text and room list give the same order, so a search can be
        // repeated; another headcount gives the search another order.
        for (int index : SeededOrder(static_cast<int>(rooms.size()), RoomOrderSeed(H, shuffleSeed))) shuffled.push_back(rooms[index]);
        rooms = std::move(shuffled);
    }
    auto job = std::make_shared<ProcessUserInputThread>();
    std::vector<Item> needItems;
    ConfiguratorStats* stats = ConfiguratorStats::Instance();
    if (stats) stats->Clear("Rooms");
    for (const Item& item : CurrentItemCollection()) {
        if (!item->currentCountValue) continue;
        const int n = Truncated(item->currentCountValue->Value());
        Engine::Log::Info("#### CurrentItemCollection desired cont : " + item->friendlyName + " -- " + std::to_string(n));
        // Recorded before the check for 0, so the statistics also list items that nobody asked
        // for.
        if (stats) stats->AddRoom(item->spaceType.value, item->capacity, n);
        if (n == 0) continue;
        const auto known = std::find(needItems.begin(), needItems.end(), item);
        RoomNeed need{n, {}};
        // One flag per room in the shuffled order, so the needs must be built after the shuffle.
        for (const auto& room : rooms) need.fits.push_back(item->IsCompatibleWithBlock(*room) ? 1 : 0);
        if (known != needItems.end()) {
            // An item listed twice replaces its earlier need instead of adding to it, which keeps
            // needs, names and needItems parallel.
            job->needs[known - needItems.begin()] = std::move(need);
            continue;
        }
        needItems.push_back(item);
        job->needs.push_back(std::move(need));
        job->itemNames.push_back(item->friendlyName);
    }
    for (std::size_t r = 0; r < rooms.size(); ++r) job->rooms.push_back(static_cast<int>(r));
    // Drops the former output first, so a search that brings no assignment does not leave an old
    // one behind.
    mOptimizationOutput.reset();

    JobEnd end = JobEnd::Finished;
    co_await searchRun.Run(job, searchTimeout, showNotification, end);
    // A cancelled search raises neither event.
    if (end == JobEnd::TimedOut || end == JobEnd::Failed) {
        onAnalysisFail.Raise();
    } else if (end == JobEnd::Finished && job->result) {
        SpaceOptimizerSettingOutput output;
        bool whole = true;
        for (const auto& [room, need] : *job->result) {
            // The plan may have been edited or replaced during the wait, while the indexes still
            // point to the rooms taken before it. Each room must still belong to that plan, and
            // that plan must still be the current one.
            if (!plan->Holds(rooms[room].get()) || Plan() != plan) {
                Engine::Log::Warning("[SpacePlannerAnalysisV2] A room of the assignment has left the plan; the search has no result.");
                whole = false;
                break;
            }
            output.data.emplace_back(rooms[room], needItems[need]);
        }
        // All or nothing: one lost room discards the whole assignment, so the factory is not given
        // a partial one.
        if (whole) {
            mOptimizationOutput = std::move(output);
            // The factory is filled before the success event, so listeners find both the output
            // and its result in place.
            if (spFactory) spFactory->Populate(*mOptimizationOutput);
            onAnalysisSucces.Raise();
        }
    }
    // After a cancellation the node is left alone, because StopSearch hides it and a newer search
    // may already have shown it again.
    if (waitNode && end != JobEnd::Cancelled) waitNode->SetActive(false);
}

}  // namespace Morvane::SpacePlanning
