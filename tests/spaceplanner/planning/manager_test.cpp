/*
 * Checks the planner's constraint search in two ways: the bare solving function against an
 * exhaustive search on small random inputs, then the manager component in a loaded scene. Both
 * read the outcome from the info log, and taking lines from the log also empties it, so what is
 * read belongs to the latest step. The scene test keeps the manager's order: InitSpace measures
 * and tags the rooms before ProcessPlanningPart2 starts a job that ends some frames later. Its
 * last part separates that job from the routine following it, since one can stop while the other
 * goes on.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/core/loop/workers.h"
#include "engine/core/maths/random.h"
#include "engine/solver/constraint_model.h"
#include "spaceplanner/planning/planner_manager.h"
#include "support/engine_test.h"

namespace Morvane::SpacePlanning {
namespace {

class Manager : public Testing::EngineTest {};

TEST_F(Manager, ThePlacementModelAgreesWithBruteForce) {
    // The fixed seed gives the same 40 inputs from run to run, so a failing round can be replayed.
    Engine::Random random(11);
    for (int round = 0; round < 40; ++round) {
        ObjectPlacementInput in;
        const int objects = random.Range(1, 4), rooms = random.Range(0, 5);
        for (int k = 0; k < objects; ++k) {
            in.objectNames.push_back("o" + std::to_string(k));
            in.multipliers.push_back(random.Range(0, 3));
            in.quantities.push_back(0);
            in.compatibleRooms.push_back(0);
        }
        for (int r = 0; r < rooms; ++r) {
            in.roomNames.push_back("0");
            std::vector<int> fits;
            // Object numbers start at 1 in roomObjects, which is why the brute force reads
            // multipliers at k - 1.
            for (int k = 1; k <= objects; ++k) {
                if (random.Chance(0.6f)) fits.push_back(k);
            }
            in.roomObjects.push_back(fits);
        }
        in.planRooms = rooms;
        in.desired = static_cast<float>(random.Range(0, 60));
        // Brute force: some choice per room puts exactly trunc(D) / 10 rooms on objects that seat someone.
        const int wanted = static_cast<int>(in.desired) / 10;
        // Tries leaving room r empty, then giving it an object that fits. An object with
        // multiplier 0 is passed over and one with multiplier 3 still adds 1, so the count is of
        // rooms and not of people. With two rooms that can be seated, a wish of 25 is reachable
        // and one of 35 is not. The std::function type lets the lambda call itself by name.
        std::function<bool(int, int)> reach = [&](int r, int seated) {
            if (r == rooms) return seated == wanted;
            if (reach(r + 1, seated)) return true;
            for (int k : in.roomObjects[r]) {
                if (in.multipliers[k - 1] >= 1 && reach(r + 1, seated + 1)) return true;
            }
            return false;
        };
        // Drops the lines of the round before, so a Solved found below belongs to this input.
        log.Take(Engine::Log::Level::Info);
        ProcessPlanningPart2Function(in, {});
        const auto lines = log.Take(Engine::Log::Level::Info);
        const bool solved = std::any_of(lines.begin(), lines.end(), [](const std::string& l) { return l.find("Search Done !!! : Solved") != std::string::npos; });
        EXPECT_EQ(solved, reach(0, 0)) << "round " << round;
    }
}

TEST_F(Manager, BoundsComeFromTheSmallestAndLargestSeatsAndTheDensities) {
    WriteContent("data/m.json", R"({"assets": {
        "One": {"type": "SPObjectSettings", "friendlyName": "one", "personMultiplier": 1, "requiredBlockSize": [0, 30]},
        "Four": {"type": "SPObjectSettings", "friendlyName": "four", "personMultiplier": 4, "requiredBlockSize": [0, 30],
                 "tagRules": [{"mode": "Exclude", "tags": ["Two"]}]},
        "Two": {"type": "SPObjectSettings", "friendlyName": "two", "personMultiplier": 2, "requiredBlockSize": [0, 30],
                "tagRules": [{"mode": "NeedOne", "tags": ["Two"]}]},
        "None": {"type": "SPObjectSettings", "friendlyName": "none", "requiredBlockSize": [0, 30]},
        "Set": {"type": "SPObjectSettingSet", "collections": ["data/m#One", "data/m#Four", "data/m#Two", "data/m#None"]},
        "Settings": {"type": "SPV2Settings", "minPersonDensity": 10, "maxPersonDensity": 5}}})");
    LoadScene(R"([{"name": "Plan", "components": [{"type": "SpacePlannerSceneBehaviour", "defaultTemplateFile": ""},
                   {"type": "SpacePlannerManagerV2", "myScene": ".:SpacePlannerSceneBehaviour", "settings": "data/m#Settings",
                    "objectCollection": "data/m#Set", "desiredCapacity": 25}]}])");
    auto& host = At<SpacePlanner::SpacePlannerSceneBehaviour>("/Plan");
    host.Reset();
    auto& plan = *host.Scene();
    // Two rooms of 25 m²: one for one or four, one (tagged "Two") for one or two.
    auto a = plan.CreateVertice({0, 0}), b = plan.CreateVertice({5, 0}), c = plan.CreateVertice({10, 0});
    auto d = plan.CreateVertice({10, 5}), e = plan.CreateVertice({5, 5}), f = plan.CreateVertice({0, 5});
    // Seven walls make two rooms: b to e is shared and the others are outer walls.
    plan.CreateEdge(a, b), plan.CreateEdge(b, c), plan.CreateEdge(c, d), plan.CreateEdge(d, e), plan.CreateEdge(e, f), plan.CreateEdge(f, a), plan.CreateEdge(b, e);
    plan.CreateBlock({a, b, e, f});
    // The tag decides what fits: Four excludes it and Two needs it, so this room seats at most 2
    // and the untagged one at most 4.
    plan.CreateBlock({b, c, d, e})->AddTag("Two");
    auto& manager = At<SpacePlannerManagerV2>("/Plan");
    manager.InitSpace();
    EXPECT_THAT(log.Take(Engine::Log::Level::Info), testing::Contains("Total Area : 50"));
    // None has no personMultiplier and fits both rooms, yet the bound is 2, so an object that
    // seats nobody does not pull it down to 0.
    EXPECT_EQ(manager.minSpaceCapacity.Value(), 2);  // min(1 + 1, ceil(50 / 10))
    // The largest seats are 4 + 2 = 6, below the 50 / 5 = 10 that the other density gives.
    EXPECT_EQ(manager.maxSpaceCapacity.Value(), 6);
    for (const auto& room : plan.GetElementList<SpacePlanner::SpacePlannerBlock>()) EXPECT_TRUE(room->HasTag("Jour1"));
    // By the brute force's rule a capacity of 25 asks for 25 / 10 = 2 seated rooms, which these
    // two can give.
    manager.ProcessPlanningPart2();
    EXPECT_TRUE(RunUntil([&] { return !manager.IsSolving(); }));
    const auto solved = log.Take(Engine::Log::Level::Info);
    EXPECT_THAT(solved, testing::AllOf(testing::Contains(testing::HasSubstr("Search Done !!! : Solved")),
                                       testing::Contains("Result : PartialSum one-->2"), testing::Contains("Process succeed")));
    // The rooms, then every count, then every partial sum.
    std::vector<std::string> kinds;
    for (const std::string& line : solved) {
        if (!line.starts_with("Result : ")) continue;
        // The prefix is 9 characters long. In "Result : PartialSum one-->2" the next space is at
        // 19, so the 10 characters of PartialSum are cut out. Repeats in a row collapse, so a kind
        // that came back later would add an entry and fail the check.
        const std::string kind = line.substr(9, line.find_first_of(" _", 9) - 9);
        if (kinds.empty() || kinds.back() != kind) kinds.push_back(kind);
    }
    EXPECT_THAT(kinds, testing::ElementsAre("Block", "NbObject", "PartialSum"));

    // Two requests follow two jobs, and a disable changes nothing of them.
    manager.ProcessPlanningPart2();
    manager.ProcessPlanningPart2();
    // Disabling the component leaves both routines following their jobs, unlike deactivating its
    // object further down.
    manager.SetEnabled(false);
    EXPECT_TRUE(RunUntil([&] { return !manager.IsSolving(); }));
    auto lines = log.Take(Engine::Log::Level::Info);
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "Process succeed"), 2);
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(), [](const std::string& l) { return l.find("Search Done !!! : Solved") != std::string::npos; }), 2);

    // A routine stopped with its object stops following, but its job runs on to its end.
    manager.SetEnabled(true);
    manager.ProcessPlanningPart2();
    ObjectAt("/Plan").SetActive(false);
    EXPECT_FALSE(manager.IsSolving());
    // IsSolving is already false here, so the wait is on the job itself; without it the Solved
    // line might not be in the log yet.
    EXPECT_TRUE(RunUntil([] { return !Engine::PendingWork::Any(); }));
    lines = log.Take(Engine::Log::Level::Info);
    EXPECT_THAT(lines, testing::Contains(testing::HasSubstr("Search Done !!! : Solved")));
    EXPECT_THAT(lines, testing::Not(testing::Contains("Process succeed")));
}

}  // namespace
}  // namespace Morvane::SpacePlanning
