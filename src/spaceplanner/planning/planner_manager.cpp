/*
 * Matches the rooms of a plan with object types, derives headcount bounds from the matches and
 * solves a placement model whose answer is logged. InitSpace tags and renders the rooms, then runs
 * ProcessPlanning, which sets the two capacity bounds. ProcessPlanningPart2 is a separate entry:
 * its routine copies scene and settings through Capture and hands the copy to a worker, so the
 * model reads no scene objects. Object types count from 0 in the collection and from 1 in the
 * model, where 0 stands for a room without an object.
 */
#include "spaceplanner/planning/planner_manager.h"

#include <chrono>
#include <cmath>

#include "engine/solver/constraint_model.h"
#include "spaceplanner/model/plan_scene.h"
#include "spaceplanner/planning/office_sizing.h"
#include "spaceplanner/planning/space_splitter.h"

namespace Morvane::SpacePlanning {
namespace {

using Rooms = std::vector<std::shared_ptr<SpacePlannerBlock>>;

/// The object types that fit each room, rooms in the order first found, and the rooms of each object type.
struct Compatibility {
    // A room that no object type fits has no entry here; ProcessPlanning relies on that to list
    // such rooms.
    std::vector<std::pair<std::shared_ptr<SpacePlannerBlock>, std::vector<int>>> rooms;  ///< Object indexes.
    // Holds one list per object index, empty when nothing fits, so objects[k] is valid for every k
    // below Count().
    std::vector<Rooms> objects;
};

// The outer loop runs over object types, so a room's place comes from the first type that fits it,
// not from the plan. With plan A, B, type 0 fitting B and type 1 fitting both, rooms becomes B {0,
// 1}, A {1}. Capture passes this order on to the model.
Compatibility Match(const Rooms& plan, const SPObjectSettingSet& set) {
    Compatibility found;
    for (int k = 0; k < set.Count(); ++k) {
        Rooms fitting;
        for (const auto& room : plan) {
            // A null setting fits no room but still gets its empty list below, which keeps the
            // indexes in step with the collection.
            if (!set[k] || !set[k]->IsCompatibleWithBlock(*room)) continue;
            fitting.push_back(room);
            auto at = std::find_if(found.rooms.begin(), found.rooms.end(), [&](const auto& entry) { return entry.first == room; });
            // Inserting may reallocate the vector, so the iterator is taken anew from insert
            // before it is used.
            if (at == found.rooms.end()) at = found.rooms.insert(found.rooms.end(), {room, {}});
            at->second.push_back(k);
        }
        found.objects.push_back(std::move(fitting));
    }
    return found;
}

/// Counts a routine as following its job for as long as the routine lives.
class Following {
public:
    // Owning a share of the counter keeps the decrement valid when the manager is destroyed before
    // the routine. Copying is deleted because a copy would decrement without having incremented.
    explicit Following(std::shared_ptr<int> counter) : count(std::move(counter)) { ++*count; }
    ~Following() { --*count; }
    Following(const Following&) = delete;
    Following& operator=(const Following&) = delete;

private:
    std::shared_ptr<int> count;
};

/// The placement model of the manager, on a worker; it writes nothing but the log.
class SPV2OptimisingThread : public VornTools::Thread {
public:
    explicit SPV2OptimisingThread(ObjectPlacementInput in) : input(std::move(in)) {}

protected:
    // Works on the job's own copy of the input and passes the thread's stop token down to the
    // solver.
    void ThreadFunction() override { ProcessPlanningPart2Function(input, StopToken()); }
    void OnFinished() override { Engine::Log::Info("Thread done"); }

private:
    ObjectPlacementInput input;
};

}  // namespace

void SPV2Settings::Describe(Engine::TypeBuilder<SPV2Settings>& type) {
    type.Field("minArea", &SPV2Settings::minArea)
        .Field("maxArea", &SPV2Settings::maxArea)
        .Field("iteration", &SPV2Settings::iteration)
        .Field("minPersonDensity", &SPV2Settings::minPersonDensity)
        .Field("maxPersonDensity", &SPV2Settings::maxPersonDensity)
        .Field("spaceDistribution", &SPV2Settings::spaceDistribution);
}

// Gives each listed room an unknown for the object number it takes, ties a count per object type
// to those choices, and asks for the first assignment that meets the total. The per-type vectors
// of the input must have equal length, as must roomNames and roomObjects, since they are read by a
// shared index.
void ProcessPlanningPart2Function(const ObjectPlacementInput& in, std::stop_token stop) {
    Engine::Log::Info("Total Block : " + std::to_string(in.planRooms));
    Engine::Log::Info("Desired Capacity {}", in.desired);
    Engine::Log::Info("Office Capacity {}", in.desired * in.share);
    Engine::Log::Info("OpenSpace Capacity {}", in.desired * (1 - in.share));
    Engine::Log::Info("######");
    for (std::size_t k = 0; k < in.objectNames.size(); ++k)
        Engine::Log::Info("MaxBlock for {} ==> {} // Required {}", in.objectNames[k], in.compatibleRooms[k], in.quantities[k]);

    Engine::ConstraintModel model;
    std::vector<Engine::Unknown> rooms;
    for (std::size_t r = 0; r < in.roomObjects.size(); ++r) {
        // 0 is put in front of the fitting numbers so that a room may stay without an object.
        std::vector<int> domain{0};
        domain.insert(domain.end(), in.roomObjects[r].begin(), in.roomObjects[r].end());
        rooms.push_back(model.Add("Block_" + in.roomNames[r], domain));
    }
    // The leading 0 lines the printed positions up with the object numbers: multipliers 2 and 4
    // print as "0 - 2 - 4", with object 1 at position 1.
    std::string persons = "0";
    for (int multiplier : in.multipliers) persons += " - " + std::to_string(multiplier);
    Engine::Log::Info("Person Array --> " + persons);
    // The cast drops the fraction, so a desired capacity of 24.9 counts as 24.
    const int headcount = static_cast<int>(in.desired);
    // The solver takes, and the result lists, the rooms, then every count, then every partial sum.
    std::vector<std::pair<std::size_t, Engine::Unknown>> counts;
    for (std::size_t k = 0; k < in.objectNames.size(); ++k) {
        // A type with a multiplier below 1 gets no count and no partial sum. Its number stays in
        // the rooms' domains, and a room that takes it adds nothing to the total.
        if (in.multipliers[k] < 1) continue;
        const Engine::Unknown count = model.Add("NbObject " + in.objectNames[k], 0, in.planRooms);
        Engine::LinearSum taken;
        // The + 1 matches the numbers Capture writes into roomObjects; changing one without the
        // other would count the wrong type.
        for (const Engine::Unknown room : rooms) taken += model.Is(room, static_cast<int>(k) + 1);
        model.Require(Engine::LinearSum(count) == taken);
        counts.emplace_back(k, count);
    }
    Engine::LinearSum partials;
    for (const auto& [k, count] : counts) {
        // The max keeps the range valid when the desired capacity is negative.
        const Engine::Unknown partial = model.Add("PartialSum " + in.objectNames[k], 0, std::max(headcount, 0));
        model.Require(Engine::LinearSum(partial) == Engine::LinearSum(count));
        partials += partial;
    }
    model.Require(partials == Engine::LinearSum(headcount / 10));
    // The 120 s limit lies below the 300 s that ProcessPlanningPart2Routine allows, which leaves
    // the search room to end by its own limit before the routine aborts the thread.
    const Engine::SolveResult result = model.FindFirst({.time = std::chrono::seconds(120), .stop = std::move(stop)});
    Engine::Log::Info("Search Done !!! : " + std::string(Engine::ToString(result.status)));
    Engine::Log::Info("Runtime:\t{}\nBacktracks:\t{}", FormatDuration(result.runTime), result.backtracks);
    Engine::Log::Info("Solutions:\t{}", result.solutionCount);
    // Status, run time and backtracks are logged before this return, so a search without an answer
    // still leaves its trace.
    if (!result.IsSolved()) return;
    for (const Engine::Unknown unknown : model.Unknowns()) Engine::Log::Info("Result : {}-->{}", model.Name(unknown), result[unknown]);
}

void SpacePlannerManagerV2::Describe(Engine::TypeBuilder<SpacePlannerManagerV2>& type) {
    type.Base<Engine::Behaviour>()
        .Field("myScene", &SpacePlannerManagerV2::myScene)
        .Field("spaceTagsNode", &SpacePlannerManagerV2::spaceTagsNode)
        .Field("settings", &SpacePlannerManagerV2::settings)
        .Field("objectCollection", &SpacePlannerManagerV2::objectCollection)
        .Field("minSpaceCapacity", &SpacePlannerManagerV2::minSpaceCapacity)
        .Field("maxSpaceCapacity", &SpacePlannerManagerV2::maxSpaceCapacity)
        .Field("desiredCapacity", &SpacePlannerManagerV2::desiredCapacity)
        .Operation("InitSpace", &SpacePlannerManagerV2::InitSpace)
        .Operation("ApplyTags", &SpacePlannerManagerV2::ApplyTags)
        .Operation("ProcessPlanning", &SpacePlannerManagerV2::ProcessPlanning)
        .Operation("ProcessPlanningPart2", &SpacePlannerManagerV2::ProcessPlanningPart2);
}

ENGINE_REGISTER(SPV2Settings);
ENGINE_REGISTER(SpacePlannerManagerV2);

void SpacePlannerManagerV2::InitSpace() {
    if (!myScene || !myScene->Scene()) return;
    const auto rooms = myScene->Scene()->GetElementList<SpacePlannerBlock>();
    // An empty plan leaves the capacity bounds as they were, whereas calling ProcessPlanning
    // directly on one sets both to 0.
    if (rooms.empty()) return;
    ApplyTags();
    for (const auto& room : rooms) room->Render();
    ProcessPlanning();
}

void SpacePlannerManagerV2::ApplyTags() {
    if (!myScene || !myScene->Scene()) return;
    TagDaylight(myScene->Scene()->GetElementList<SpacePlannerBlock>(), spaceTagsNode.Get());
}

// Bounds the headcount twice, by what the fitting objects seat and by area over density, and keeps
// the smaller value at each end. Take 50 square metres, one room fitting multipliers 1 and 4 and
// another fitting 2: the objects give 3 to 6, the default densities give 5 to 10, so the capacity
// runs from 3 to 6.
void SpacePlannerManagerV2::ProcessPlanning() {
    if (!objectCollection || !myScene || !myScene->Scene()) return;
    const auto rooms = myScene->Scene()->GetElementList<SpacePlannerBlock>();
    double area = 0;
    for (const auto& room : rooms) area += room->Area();
    const Compatibility match = Match(rooms, *objectCollection);
    Engine::Log::Info("Total Block : " + std::to_string(rooms.size()));
    Engine::Log::Info("Total Area : {}", static_cast<float>(area));
    Engine::Log::Info("Total Object : " + std::to_string(objectCollection->Count()));
    std::string lonelyObjects, lonelyRooms;
    int objectsWithout = 0, roomsWithout = 0;
    for (int k = 0; k < objectCollection->Count(); ++k) {
        if (!match.objects[k].empty()) continue;
        // The counter is tested before it is raised, so the first name gets no separator. A null
        // setting is counted with an empty name.
        lonelyObjects += (objectsWithout++ ? " - " : "") + ((*objectCollection)[k] ? (*objectCollection)[k]->friendlyName : std::string());
    }
    for (const auto& room : rooms) {
        const bool fits = std::any_of(match.rooms.begin(), match.rooms.end(), [&](const auto& entry) { return entry.first == room; });
        if (!fits) lonelyRooms += (roomsWithout++ ? " - " : "") + std::to_string(room->debugId);
    }
    Engine::Log::Info("Object with Zero Blocks : {} \n{}", objectsWithout, lonelyObjects);
    Engine::Log::Info("Block with Zero Object : {} \n{}", roomsWithout, lonelyRooms);
    int smallest = 0, largest = 0;
    for (const auto& [room, objects] : match.rooms) {
        int low = std::numeric_limits<int>::max(), high = 0;
        for (int k : objects) {
            const int multiplier = (*objectCollection)[k]->personMultiplier;
            if (multiplier > 0) low = std::min(low, multiplier), high = std::max(high, multiplier);
        }
        // Types without a positive multiplier are passed over. If a room has no other types, low
        // is still the int maximum, and this test keeps it out of the sum.
        if (high > 0) smallest += low, largest += high;
    }
    // Densities are square metres a person, so the larger number gives the lower headcount. The
    // fallbacks equal the defaults in SPV2Settings.
    const float densityLow = settings ? settings->minPersonDensity.Value() : 10.0f;
    const float densityHigh = settings ? settings->maxPersonDensity.Value() : 5.0f;
    // Area is rounded up to whole persons: 41 square metres at 10 a person give 5.
    const float lower = std::min(static_cast<float>(smallest), std::ceil(static_cast<float>(area) / densityLow));
    const float upper = std::min(static_cast<float>(largest), std::ceil(static_cast<float>(area) / densityHigh));
    minSpaceCapacity.SetValue(lower);
    maxSpaceCapacity.SetValue(upper);
    Engine::Log::Info("Capacity Min {} : Max {}", lower, upper);
}

// Dereferences myScene and objectCollection without a check, so the caller must have tested them,
// as ProcessPlanningPart2Routine does.
ObjectPlacementInput SpacePlannerManagerV2::Capture() {
    ObjectPlacementInput in;
    const auto rooms = myScene->Scene()->GetElementList<SpacePlannerBlock>();
    double area = 0;
    for (const auto& room : rooms) area += room->Area();
    in.planRooms = static_cast<int>(rooms.size());
    in.desired = desiredCapacity.Value();
    in.share = settings ? settings->spaceDistribution.Value() : 0.5f;
    const Compatibility match = Match(rooms, *objectCollection);
    // A null setting still adds an entry to all four vectors, so that k names the same type in
    // each; its multiplier of 0 keeps it from getting a count in the model.
    for (int k = 0; k < objectCollection->Count(); ++k) {
        const auto& object = (*objectCollection)[k];
        in.objectNames.push_back(object ? object->friendlyName : std::string());
        in.multipliers.push_back(object ? object->personMultiplier : 0);
        in.quantities.push_back(object ? object->ProcessQuantityRules(static_cast<float>(area), in.desired) : 0.0f);
        in.compatibleRooms.push_back(static_cast<int>(match.objects[k].size()));
    }
    for (const auto& [room, objects] : match.rooms) {
        in.roomNames.push_back(std::to_string(room->debugId));
        std::vector<int> numbers;
        // Shifted by one because the model uses 0 for a room without an object.
        for (int k : objects) numbers.push_back(k + 1);
        in.roomObjects.push_back(std::move(numbers));
    }
    return in;
}

void SpacePlannerManagerV2::ProcessPlanningPart2() {
    StartRoutine(ProcessPlanningPart2Routine());
}

Engine::Routine SpacePlannerManagerV2::ProcessPlanningPart2Routine() {
    if (!objectCollection || !myScene || !myScene->Scene()) co_return;
    auto job = std::make_shared<SPV2OptimisingThread>(Capture());
    PlanningJobRun run;
    // The run lives in the routine's frame, so stopping the routine destroys it; with this flag
    // off, its destructor calls Leave instead of Cancel and the worker goes on.
    run.abortWhenDropped = false;
    // Counts until the frame is destroyed, whether the routine ends or is stopped, so IsSolving
    // stays true while at least one routine is left.
    const Following counted(following);
    JobEnd end = JobEnd::Finished;
    co_await run.Run(job, 300, true, end);
}

}  // namespace Morvane::SpacePlanning
