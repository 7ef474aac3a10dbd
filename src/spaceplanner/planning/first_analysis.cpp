/*
 * Turns a headcount and a preset of room shares into an assignment of space items to rooms. The
 * routine copies rooms, items and preset into plain values on the main thread; the worker fixes
 * the number of rooms per type, solves the mix of open spaces and then searches for assignments.
 * The result holds indexes only, so the routine must keep its room and item lists in the same
 * order until it has mapped them back. It then stores the output, refreshes the summary and hands
 * the output to the factory. ProcessUserPlanning is a lighter path that derives a headcount range
 * from the preset without a search.
 */
#include "spaceplanner/planning/first_analysis.h"

#include <chrono>
#include <cmath>
#include <numeric>

#include "engine/solver/constraint_model.h"
#include "engine/text/localisation.h"
#include "engine/text/numbers.h"
#include "engine/text/strings.h"
#include "spaceplanner/model/plan_scene.h"
#include "spaceplanner/planning/seeded_order.h"
#include "spaceplanner/planning/space_factory.h"

namespace Morvane::SpacePlanning {
namespace {

// Rounds down, so 2.9 gives 2. A NaN or an infinity gives 0, because converting one to an int is
// undefined.
int Floor(float value) {
    return std::isfinite(value) ? static_cast<int>(std::floor(value)) : 0;
}

/// The headcounts in plain digits, in every language, as the sentence has always had them.
std::string Estimate(int low, int high) {
    return Engine::ReplaceAll(
        Engine::Service<Engine::Localisation>().TranslateOr(
            "Planning/ESTIMATE", "L'estimation de votre espace est entre {LOW} et {HIGH} collaboteurs."),
        {{"{LOW}", std::to_string(low)}, {"{HIGH}", std::to_string(high)}});
}

}  // namespace

/// The analysis on a worker, over plain values taken on the main thread.
class SpacePlannerAnalysis::ProcessUserInputThread : public VornTools::Thread {
public:
    explicit ProcessUserInputThread(FirstAnalysisInput in) : input(std::move(in)) {}
    // Written on the worker; the routine reads it after the job has ended without a cancel,
    // timeout or failure.
    FirstAnalysisResult result;

protected:
    void ThreadFunction() override { ProcessUserInputFunction2(); }
    void ProcessUserInputFunction2() { result = RunFirstAnalysis(input, StopToken()); }
    void OnFinished() override { Engine::Log::Info("Thread done"); }

private:
    FirstAnalysisInput input;
};

FirstAnalysisResult RunFirstAnalysis(const FirstAnalysisInput& in, std::stop_token stop) {
    FirstAnalysisResult r;
    const int R = in.rooms;
    const SpacePlannerPreset& p = in.preset;
    // Rounding down may leave rooms without a type: 20 rooms with shares 0.25, 0.5, 0.125 and
    // 0.125 give 5, 10, 2 and 2, which is 19.
    r.B = Floor(p.bureau * R), r.O = Floor(p.openSpace * R), r.M = Floor(p.reunion * R), r.X = Floor(p.detente * R);
    // A type with a share that rounds to no room still gets one, and the open spaces become what
    // remains. With 10 rooms, B = 0, O = 5, M = 2 and X = 1, B is raised to 1 and O becomes 6. The
    // three lines run in turn, so a later one recomputes O with the earlier corrections included.
    if (r.B == 0 && p.bureau != 0) r.B = 1, r.O = R - r.M - r.X - 1;
    if (r.M == 0 && p.reunion != 0) r.M = 1, r.O = R - r.X - r.B - 1;
    if (r.X == 0 && p.detente != 0) r.X = 1, r.O = R - r.M - r.B - 1;
    r.S1 = Floor(p.detailBureauX1 * r.B), r.S2 = Floor(p.detailBureauX2 * r.B), r.S3 = Floor(p.detailBureauX3 * r.B);
    // P is the number of people seated in offices of one, two and three, and Q those left for the
    // open spaces. Two singles, one double and one triple seat 7, so a headcount of 30 leaves 23.
    r.P = r.S1 + 2 * r.S2 + 3 * r.S3;
    r.Q = in.headcount - r.P;

    Engine::ConstraintModel model;
    // A negative O is held at -1, which makes each range below 0 to -1, with no value in it.
    const int top = std::max(r.O, -1);
    std::array<Engine::Unknown, 4> ops{model.Add("Ops3", 0, top), model.Add("Ops4", 0, top), model.Add("Ops5", 0, top), model.Add("Ops6", 0, top)};
    const Engine::Unknown opsMax = model.Add("OpsMax", 0, top);
    const Engine::LinearSum all = Engine::LinearSum(ops[0]) + ops[1] + ops[2] + ops[3];
    // The seats must match Q exactly while the number of open spaces is maximised, so small spaces
    // are favoured. For Q = 23 and O = 10 the most is 7 spaces, for example five of 3 and two of
    // 4; with O = 6 it is 6. A Q of 1 or 2, or a negative one, has no mix.
    model.Require(3 * Engine::LinearSum(ops[0]) + 4 * Engine::LinearSum(ops[1]) + 5 * Engine::LinearSum(ops[2]) + 6 * Engine::LinearSum(ops[3]) == r.Q);
    model.Require(all <= r.O);
    // Ties the sum to a single unknown, which is what Maximise is given.
    model.Require(Engine::LinearSum(opsMax) == all);
    Engine::Log::Info("Start Optimizing OpenSpace");
    const Engine::SolveResult sized = model.Maximise(opsMax, {.time = std::chrono::seconds(120), .stop = stop});
    Engine::Log::Info("OpenSpace Search Done !!! : " + std::string(Engine::ToString(sized.status)));
    // Without a solved mix the search goes on for the offices and common rooms alone, as the flag
    // leaves out the open-space needs further down.
    if (sized.IsSolved()) {
        r.openSpacesSized = true;
        for (int i = 0; i < 4; ++i) r.openSpaces[i] = sized[ops[i]];
    }
    std::string report = "###################\n";
    report += fmt::format("NB Block : {}\n###################\nNB Collaborateur : {}\n###################\n", R, in.headcount);
    report += fmt::format("NB_BUR : {}\nNB_OPS : {}\nNB_ER : {}\nNB_ED : {}\nTotal NB : {}\n###################\n", r.B, r.O, r.M, r.X,
                          r.B + r.O + r.M + r.X);
    report += fmt::format("NB_BUR_SP : {}\nNB_BUR_DB : {}\nNB_BUR_TR : {}\nTotal NB_BUR : {}\n###################\n", r.S1, r.S2, r.S3,
                          r.S1 + r.S2 + r.S3);
    // Divided as floating point, so an O of 0 prints a non-finite average instead of a
    // whole-number division by zero.
    report += fmt::format("Total Collaborateur Bureau : {}\nTotal Collaborateur OpenSpace : {}\nMoyenne OpenSpace : {}\n###################\n",
                          r.P, r.Q, static_cast<double>(r.Q) / r.O);
    report += "Repartition Open Space\n";
    if (r.openSpacesSized) {
        for (int i = 0; i < 4; ++i) report += fmt::format("OpenSpace {} -> {}\n", i + 3, r.openSpaces[i]);
    }
    Engine::Log::Info(report + "###################\n");

    std::vector<RoomNeed> needs;
    // Both lists grow together: a need's position in `needs` is also its position in `needItems`,
    // which is how a result is traced back to an item.
    auto need = [&](std::size_t item, int count) {
        r.needItems.push_back(static_cast<int>(item));
        needs.push_back({count, in.items[item].fits});
    };
    for (std::size_t i = 0; i < in.items.size(); ++i) {
        const auto& item = in.items[i];
        if (item.spaceType != in.bureauType) continue;
        // Capacities 1, 2 and 3 take the counts S1, S2 and S3; offices of another capacity are not
        // asked for.
        if (item.capacity >= 1 && item.capacity <= 3) need(i, item.capacity == 1 ? r.S1 : item.capacity == 2 ? r.S2 : r.S3);
    }
    if (r.openSpacesSized) {
        for (std::size_t i = 0; i < in.items.size(); ++i) {
            const auto& item = in.items[i];
            // The mix is stored from three seats up, so a capacity of 3 reads entry 0 and a
            // capacity of 6 reads entry 3.
            if (item.spaceType == in.openSpaceType && item.capacity >= 3 && item.capacity <= 6) need(i, r.openSpaces[item.capacity - 3]);
        }
    }
    // The whole count goes to one item: the sole one of the type or, among several, the first
    // group. Several without a group add no need.
    auto common = [&](const std::string& type, int count) {
        std::vector<std::size_t> kind;
        for (std::size_t i = 0; i < in.items.size(); ++i) {
            if (in.items[i].spaceType == type) kind.push_back(i);
        }
        if (kind.size() == 1) return need(kind.front(), count);
        for (std::size_t i : kind) {
            if (in.items[i].group) return need(i, count);
        }
    };
    common(in.meetingType, r.M);
    common(in.relaxType, r.X);

    // The path figures are shared state, cleared here so that the print at the end covers this
    // search alone.
    SearchPaths::Reset();
    // The rooms are taken in the order of the input, where any shuffle has already been applied.
    std::vector<int> order(R);
    std::iota(order.begin(), order.end(), 0);
    AssignmentWalk walk(order, needs, stop);
    const auto start = std::chrono::steady_clock::now();
    const auto limit = start + std::chrono::milliseconds(120000);
    // Only the first assignment is kept; later ones are counted, up to 100. No deadline is set
    // until one is held, so a slow search for the first is not cut short by this limit.
    while (auto found = walk.Next()) {
        if (!r.first) r.first = std::move(found);
        ++r.found;
        // With a result held, the time limit also ends the walk between results.
        walk.SetDeadline(limit);
        if (r.found >= 100 || std::chrono::steady_clock::now() > limit) {
            r.stoppedOnLimit = true;
            break;
        }
    }
    // A walk ended by its deadline leaves the loop without setting the flag, so the clock is read
    // once more.
    if (!r.stoppedOnLimit && r.first && std::chrono::steady_clock::now() > limit) r.stoppedOnLimit = true;
    if (!r.first) {
        Engine::Log::Info("#### No Solution Found");
        return r;
    }
    Engine::Log::Info((r.stoppedOnLimit ? "#### [Timeout] Solution Found : " : "####Solution Found : ") + std::to_string(r.found));
    std::string lines = "Bloc Result 0 :\n";
    // Each pair is a room and a need, and the need leads through needItems to the item.
    for (std::size_t i = 0; i < r.first->size(); ++i) lines += fmt::format("Block {} --> {}\n", i, in.items[r.needItems[(*r.first)[i].second]].name);
    Engine::Log::Info(lines);
    Engine::Log::Info(SearchPaths::Print());
    return r;
}

void SpacePlannerAnalysis::SpacePlannerAnalysisItemMap::Describe(Engine::TypeBuilder<SpacePlannerAnalysisItemMap>& type) {
    type.Field("itemType", &SpacePlannerAnalysisItemMap::itemType).Field("itemCollections", &SpacePlannerAnalysisItemMap::itemCollections);
}

void SpacePlannerAnalysis::Describe(Engine::TypeBuilder<SpacePlannerAnalysis>& type) {
    type.Base<Engine::Behaviour>()
        .Field("sceneBehaviour", &SpacePlannerAnalysis::sceneBehaviour)
        .Field("itemCollectionsMap", &SpacePlannerAnalysis::itemCollectionsMap)
        .Field("companyType", &SpacePlannerAnalysis::companyType)
        .Field("shuffleBlocks", &SpacePlannerAnalysis::shuffleBlocks)
        .Field("shuffleSeed", &SpacePlannerAnalysis::shuffleSeed)
        .Field("showNotification", &SpacePlannerAnalysis::showNotification)
        .Field("collaborateurMin", &SpacePlannerAnalysis::collaborateurMin)
        .Field("collaborateurMax", &SpacePlannerAnalysis::collaborateurMax)
        .Field("collaborateurValue", &SpacePlannerAnalysis::collaborateurValue)
        .Field("sharedPreset", &SpacePlannerAnalysis::sharedPreset)
        .Field("wizardEvent", &SpacePlannerAnalysis::wizardEvent)
        .Field("bureauType", &SpacePlannerAnalysis::bureauType)
        .Field("openSpaceType", &SpacePlannerAnalysis::openSpaceType)
        .Field("espaceReunionType", &SpacePlannerAnalysis::espaceReunionType)
        .Field("espaceDetenteType", &SpacePlannerAnalysis::espaceDetenteType)
        .Field("userInfo1", &SpacePlannerAnalysis::userInfo1)
        .Field("userInfo2", &SpacePlannerAnalysis::userInfo2)
        .Field("spFactory", &SpacePlannerAnalysis::spFactory)
        .Field("spaceSummaryValue", &SpacePlannerAnalysis::spaceSummaryValue)
        .Field("spaceSummaryModel", &SpacePlannerAnalysis::spaceSummaryModel)
        .Field("totalArea", &SpacePlannerAnalysis::totalArea)
        .Field("onAnalysisSucces", &SpacePlannerAnalysis::onAnalysisSucces)
        .Field("onAnalysisFail", &SpacePlannerAnalysis::onAnalysisFail)
        .Field("timeout", &SpacePlannerAnalysis::timeout)
        .Operation("LoadSpacePlannerScene", &SpacePlannerAnalysis::LoadSpacePlannerScene)
        .Operation("ProcessUserInput", &SpacePlannerAnalysis::ProcessUserInput)
        .Operation("ProcessUserPlanning", &SpacePlannerAnalysis::ProcessUserPlanning)
        .Operation("RefreshSummary", &SpacePlannerAnalysis::RefreshSummary)
        .Operation("BlockStats", &SpacePlannerAnalysis::BlockStats);
}

ENGINE_REGISTER(SpacePlannerAnalysis);

void SpacePlannerAnalysis::OnEnable() {
    LoadSpacePlannerScene();
    if (wizardEvent) {
        // Kept in a member because OnDisable has to unregister this same listener.
        listener = Events::MakeListener([this] { ProcessUserPlanning(); });
        wizardEvent->RegisterListener(listener);
    }
    RefreshCachedItemCollection();
    if (companyType) WhileEnabled(companyType->onChanged.Subscribe([this](DataType::AMorvaneData&) { RefreshCachedItemCollection(); }));
}

void SpacePlannerAnalysis::OnDisable() {
    if (wizardEvent && listener) wizardEvent->UnregisterListener(listener);
    listener.reset();
    routine.Stop();
    // Stopping the routine ends the wait for the result; the job is cancelled separately.
    run.Cancel();
}

void SpacePlannerAnalysis::RefreshCachedItemCollection() {
    // Cleared first, so that a company type without an entry does not keep the previous type's
    // items. The first matching entry wins.
    cachedItemCollection = {};
    const std::string wanted = companyType ? companyType->Value() : std::string();
    for (const auto& entry : itemCollectionsMap) {
        if (entry.itemType.value == wanted) {
            cachedItemCollection = entry.itemCollections;
            return;
        }
    }
}

std::vector<Engine::Asset<SpacePlannerItemVariable>> SpacePlannerAnalysis::CurrentItemCollection() {
    if (!cachedItemCollection) RefreshCachedItemCollection();
    std::vector<Engine::Asset<SpacePlannerItemVariable>> items;
    if (!cachedItemCollection) return items;
    // Empty entries are dropped, so indexes into the returned list can differ from positions in
    // the collection.
    for (const auto& item : cachedItemCollection->items) {
        if (item) items.push_back(item);
    }
    return items;
}

void SpacePlannerAnalysis::LoadSpacePlannerScene() {
    // Not stored in `routine`, so a later ProcessUserInput does not stop the wait for the plan.
    StartRoutine(LoadSpacePlannerSceneRoutine());
}

Engine::Routine SpacePlannerAnalysis::LoadSpacePlannerSceneRoutine() {
    // Asks for the plan once; the loop below then waits, frame by frame, until there is one.
    if (sceneBehaviour && !sceneBehaviour->Scene()) sceneBehaviour->Reset();
    while (!sceneBehaviour || !sceneBehaviour->Scene()) co_await Engine::NextFrame();
    double area = 0;
    for (const auto& room : sceneBehaviour->Scene()->GetElementList<SpacePlannerBlock>()) area += room->Area();
    if (totalArea) totalArea->Set(static_cast<float>(area));
}

void SpacePlannerAnalysis::ProcessUserPlanning() {
    const auto plan = sceneBehaviour ? sceneBehaviour->Scene() : nullptr;
    const auto preset = sharedPreset ? sharedPreset->preset : nullptr;
    if (!plan || !preset) return;
    const int R = static_cast<int>(plan->GetElementList<SpacePlannerBlock>().size());
    const int B = Floor(preset->bureau * R), O = Floor(preset->openSpace * R);
    Engine::Log::Info("ProcessUserPlanning1");
    // The rough range counts one to three people per office and three to six per open space: 4
    // offices and 4 open spaces give 16 to 36.
    if (userInfo1) userInfo1->Set(Estimate(B + 3 * O, 3 * B + 6 * O));
    Engine::Log::Info("ProcessUserPlanning2");
    // The finer range fixes the office seats from the detail shares. Shares of 0.5, 0.25 and 0.25
    // of 4 offices give 2 + 2 + 3 = 7 seats, so with 4 open spaces the range is 19 to 31.
    const int D = Floor(preset->detailBureauX1 * B) + 2 * Floor(preset->detailBureauX2 * B) + 3 * Floor(preset->detailBureauX3 * B);
    const int low = D + 3 * O, high = D + 6 * O;
    if (collaborateurMin) collaborateurMin->Set(static_cast<float>(low));
    if (collaborateurMax) collaborateurMax->Set(static_cast<float>(high));
    // A chosen headcount outside the range moves to its nearer end, so 50 becomes 31. std::clamp
    // requires ordered bounds, and a negative O would put high under low, hence the max.
    if (collaborateurValue) collaborateurValue->Set(std::clamp(collaborateurValue->Value(), static_cast<float>(low), static_cast<float>(std::max(low, high))));
    if (userInfo2) userInfo2->Set(Estimate(low, high));
}

void SpacePlannerAnalysis::RefreshSummary() {
    if (!spaceSummaryValue) return;
    // Without a result the summary returns to its default rather than showing an earlier run's
    // figures.
    if (!mOptimizationOutput) {
        spaceSummaryValue->ResetDefault();
        return;
    }
    std::string text = spaceSummaryModel ? spaceSummaryModel->text : std::string();
    // The template may instead name a term that holds it in each language.
    if (auto term = Engine::Service<Engine::Localisation>().Find(Engine::Trim(text))) text = std::move(*term);
    const auto& o = *mOptimizationOutput;
    const std::vector<std::pair<std::string, int>> values{{"{{NB_COL}}", o.NB_Col},     {"{{NB_BUR_1}}", o.NB_BUR_1}, {"{{NB_BUR_2}}", o.NB_BUR_2},
                                                          {"{{NB_BUR_3}}", o.NB_BUR_3}, {"{{NB_OPS_3}}", o.NB_OPS_3}, {"{{NB_OPS_4}}", o.NB_OPS_4},
                                                          {"{{NB_OPS_5}}", o.NB_OPS_5}, {"{{NB_OPS_6}}", o.NB_OPS_6}, {"{{NB_ER}}", o.NB_ER},
                                                          {"{{NB_ED}}", o.NB_ED}};
    // Each placeholder includes its closing braces, so none is part of another, and the digits put
    // in cannot form a new one.
    for (const auto& [placeholder, value] : values) {
        text = Engine::ReplaceAll(text, placeholder, std::to_string(value));
    }
    spaceSummaryValue->Set(text);
}

void SpacePlannerAnalysis::BlockStats() {
    const auto found = RoomsForStatistics(sceneBehaviour ? sceneBehaviour->Scene().get() : nullptr);
    if (!found) return;
    const auto& rooms = *found;
    const auto items = CurrentItemCollection();
    const VornTools::RangeFloat span = UsableSizes(items);
    const float low = span.min, high = span.max;
    float estimated = 0, usable = 0;
    std::vector<int> counts(items.size(), 0);
    for (const auto& room : rooms) {
        const float area = room->Area();
        estimated += area;
        if (low <= area && area <= high) usable += area;
        // A room counts for each item whose size and tag it matches. The counts overlap and must
        // not be added up as if they shared out the rooms.
        for (std::size_t i = 0; i < items.size(); ++i) {
            if (items[i]->sizeRange.InRange(area) && room->HasTag(items[i]->spaceType.value)) ++counts[i];
        }
    }
    std::string report = "Block STATS :\nEstimated Area : " + Engine::FormatNumber(estimated, "G5") + "\nUsable Area : " +
                         Engine::FormatNumber(usable, "G5") + "\nMax Estimated capacities :";
    for (std::size_t i = 0; i < items.size(); ++i) {
        report += "\n -- " + items[i]->friendlyName + " : " + std::to_string(counts[i]);
        // An upper bound, as if the item took every room that fits: 3 rooms for an item of 4 print
        // 12.
        if (!items[i]->isCommonSpace) report += " (" + std::to_string(counts[i] * items[i]->capacity) + " pers.)";
    }
    Engine::Log::Info(report);
}

void SpacePlannerAnalysis::ProcessUserInput() {
    // An earlier run still waiting would otherwise store its own output after this one started.
    routine.Stop();
    routine = StartRoutine(ProcessUserInputRoutine());
}

Engine::Routine SpacePlannerAnalysis::ProcessUserInputRoutine() {
    BlockStats();
    // Dropped before the checks, so that a run that ends early leaves no assignment from the one
    // before.
    mOptimizationOutput.reset();
    const auto plan = sceneBehaviour ? sceneBehaviour->Scene() : nullptr;
    const auto preset = sharedPreset ? sharedPreset->preset : nullptr;
    if (!plan || !preset) {
        Engine::Log::Warning("[SpacePlannerAnalysis] There is no plan or no preset to analyse.");
        co_return;
    }
    auto rooms = plan->GetElementList<SpacePlannerBlock>();
    FirstAnalysisInput input;
    input.headcount = Floor(collaborateurValue ? collaborateurValue->Value() : 0.0f);
    // Shuffled before anything is indexed: the fit flags and the assignment both refer to this
    // order. The seed combines the headcount with shuffleSeed.
    if (shuffleBlocks) {
        std::vector<std::shared_ptr<SpacePlannerBlock>> shuffled;
        for (int index : SeededOrder(static_cast<int>(rooms.size()), RoomOrderSeed(static_cast<float>(input.headcount), shuffleSeed)))
            shuffled.push_back(rooms[index]);
        rooms = std::move(shuffled);
    }
    input.rooms = static_cast<int>(rooms.size());
    input.preset = *preset;
    input.bureauType = bureauType.value, input.openSpaceType = openSpaceType.value;
    input.meetingType = espaceReunionType.value, input.relaxType = espaceDetenteType.value;
    const auto items = CurrentItemCollection();
    for (const auto& item : items) {
        // An item counts as a group when it has no model of its own but does have collections.
        FirstAnalysisInput::Item plain{item->friendlyName, item->spaceType.value, item->capacity,
                                       !item->modelTemplate && !item->collections.empty(), {}};
        // One flag per room, in room order. The tests run here so that the worker needs neither
        // the rooms nor the items.
        for (const auto& room : rooms) plain.fits.push_back(item->IsCompatibleWithBlock(*room) ? 1 : 0);
        input.items.push_back(std::move(plain));
    }
    auto job = std::make_shared<ProcessUserInputThread>(std::move(input));
    JobEnd end = JobEnd::Finished;
    co_await run.Run(job, timeout, showNotification, end);
    // A cancelled run raises neither event, whereas a timeout or a failure raises onAnalysisFail.
    if (end == JobEnd::Cancelled) co_return;
    if (end == JobEnd::TimedOut || end == JobEnd::Failed) {
        onAnalysisFail.Raise();
        co_return;
    }
    const FirstAnalysisResult& found = job->result;
    if (!found.first) co_return;
    SpaceOptimizerSettingOutput output;
    for (const auto& [room, need] : *found.first) {
        // The plan may have changed while the worker ran. The pointers keep a removed room alive,
        // so its presence is asked of the plan, and one missing room discards the whole
        // assignment.
        if (!plan->Holds(rooms[room].get())) {
            Engine::Log::Warning("[SpacePlannerAnalysis] A room of the assignment has left the plan; the analysis has no result.");
            co_return;
        }
        output.data.emplace_back(rooms[room], items[found.needItems[need]]);
    }
    output.NB_BUR_1 = found.S1, output.NB_BUR_2 = found.S2, output.NB_BUR_3 = found.S3;
    output.NB_OPS_3 = found.openSpaces[0], output.NB_OPS_4 = found.openSpaces[1];
    output.NB_OPS_5 = found.openSpaces[2], output.NB_OPS_6 = found.openSpaces[3];
    output.NB_ER = found.M, output.NB_ED = found.X;
    // The people actually seated. With a solved mix this equals the headcount asked for, as in 7 +
    // 23 = 30, because the model required exactly Q seats.
    output.NB_Col = found.P + 3 * output.NB_OPS_3 + 4 * output.NB_OPS_4 + 5 * output.NB_OPS_5 + 6 * output.NB_OPS_6;
    // Stored first, since the summary and the factory both read the member; listeners hear of the
    // success after both calls.
    mOptimizationOutput = std::move(output);
    RefreshSummary();
    if (spFactory) spFactory->Populate(*mOptimizationOutput);
    onAnalysisSucces.Raise();
}

}  // namespace Morvane::SpacePlanning
