/*
 * Runs the planning chain on the packaged floor: the wizard turns a company's weights into room
 * counts, the analysis sizes them to a headcount and searches for an assignment, and the factory
 * furnishes the floor from it. The components meet through variable assets written as files before
 * the scene loads, and the tests read and set the same assets by name. The order matters: counts,
 * then the headcount range, a headcount, the sizing and the search. Some tests use a helper that
 * does all of this, while others stop partway to check failures, timeouts and limits.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/core/files.h"
#include "engine/core/maths/random.h"
#include "engine/core/scene/scenes.h"
#include "engine/io/folders.h"
#include "engine/physics/colliders.h"
#include "engine/render/components/mesh.h"
#include "spaceplanner/model/plan_scene.h"
#include "spaceplanner/planning/configurator_stats.h"
#include "spaceplanner/planning/count_stepper.h"
#include "spaceplanner/planning/database_builder.h"
#include "spaceplanner/planning/space_analysis.h"
#include "spaceplanner/planning/space_factory.h"
#include "spaceplanner/planning/space_items.h"
#include "spaceplanner/planning/space_splitter.h"
#include "spaceplanner/planning/wizard_data.h"
#include "support/desktop_screen.h"
#include "support/engine_test.h"

namespace Morvane::SpacePlanning {
namespace {

using namespace SpacePlanner;
using EdgeType = SpacePlannerEdge::EdgeRenderingType;

/// The packaged office floor, a wizard of two company types, eight items and a factory, wired as a scene is.
class Pipeline : public Testing::EngineTest {
protected:
    // Writes the assets that the scene names, so they exist before Build loads it. Data goes to
    // the test's own folder, while the packaged content is read from the source tree.
    Pipeline() {
        auto& folders = Engine::Service<Engine::Folders>();
        folders.KeepDataIn(folder.Path());
        folders.packaged = Testing::SourceDir() / "content" / "packaged";
        // Stats holds text and becomes a string variable; the other names in the list hold
        // numbers.
        for (const char* name : {"B", "O", "H", "Min", "Max", "Area", "Bu1", "Bu2", "Bu3", "Ops2", "Ops4", "Box", "X8", "X6",
                                 "X4", "Relax", "Meeting", "Adjust", "WorkDay", "Stats"}) {
            WriteContent(std::string("data/") + name + ".json", std::string(name) == "Stats" ? R"({"type": "StringVariable"})"
                                                                                               : R"({"type": "FloatVariable"})");
        }
        WriteContent("data/Company.json", R"({"type": "StringVariable", "defaultValue": "Conseil"})");
        WriteContent("data/Refresh.json", R"({"type": "MorvaneEvent"})");
        WriteContent("data/Saved.json", R"({"type": "SpacePlannerFactoryConfigSO"})");
        WriteContent("templates/desk.json", R"({"name": "Desk", "components": [{"type": "MeshFilter", "mesh": "shapes/Cube"}]})");
        WriteContent("templates/chair.json", R"({"name": "Chair"})");
        // The arguments are name, type, seats, count variable, smallest and largest area, and
        // whether walls are drawn. The three offices need an area of at least 12, 15 and 30, so a
        // larger office has no more rooms to choose from than a smaller one.
        Item("bu1", "Office", 1, "Bu1", 12, 45, true);
        Item("bu2", "Office", 2, "Bu2", 15, 45, true);
        Item("bu3", "Office", 3, "Bu3", 30, 45, true);
        Item("ops2", "Openspace", 2, "Ops2", 15, 45, false);
        Item("ops4", "Openspace", 4, "Ops4", 20, 45, false);
        Item("x4", "MeetingX4", 0, "X4", 12, 45, true);
        Item("relax", "Relax", 0, "Relax", 12, 45, false);
        Item("box", "MeetingBox", 0, "Box", 12, 45, true);
        // The order counts: bu3 stands first, and the test of the count steps relies on that when
        // it reads the first maximum.
        WriteContent("data/Items.json", R"({"type": "SpacePlannerItemCollection",
            "items": ["data/bu3", "data/ops4", "data/bu2", "data/bu1", "data/ops2", "data/x4", "data/relax", "data/box"]})");
        // Conseil weighs offices against open space at 6 to 2 and Startup at 2 to 6. Company
        // defaults to Conseil, so the first test expects more offices than open spaces.
        WriteContent("data/Conseil.json", Settings(6, 2, 1, 25));
        WriteContent("data/Startup.json", Settings(2, 6, 1, 10));
        WriteContent("data/Generator.json", R"({"type": "SpacePlannerGeneratorV2", "useFloorRaycast": false,
            "doorTemplates": "templates/chair",
            "infoCatergorySettings": [{"category": {"value": "Office"}}, {"category": {"value": "Openspace"}},
                {"category": {"value": "MeetingBox"}}, {"category": {"value": "MeetingX4"}}, {"category": {"value": "Relax"}}],
            "infoTagSettings": [{"tags": ["Circulation"]}]})");
    }

    void Item(const std::string& name, const std::string& type, int capacity, const std::string& count, float low, float high,
              bool walls) {
        // Doubled braces come out as single ones, and the plain pairs take the arguments in the
        // order given at the end. A capacity of 0 makes the item a common space. The two chairs
        // have probabilities of 0.7 and 0.5, so what stands on the floor depends on random draws.
        WriteContent("data/" + name + ".json",
                     fmt::format(R"({{"type": "SpacePlannerItemVariable", "friendlyName": "{}", "capacity": {}, "isCommonSpace": {},
                         "spaceType": {{"value": "{}"}}, "sizeRange": [{}, {}], "drawWalls": {}, "currentCountValue": "data/{}",
                         "modelTemplate": "templates/desk",
                         "propList": [{{"template": "templates/chair", "probability": 0.7}}, {{"template": "templates/chair", "probability": 0.5}}]}})",
                                 name, capacity, capacity == 0 ? "true" : "false", type, low, high, walls ? "true" : "false", count));
    }

    static std::string Settings(float office, float open, float meeting, float relax) {
        auto group = [&](int offset) {
            nlohmann::ordered_json items;
            // MeetingX8 and MeetingX6 weigh 0, and no item in the fixture has those types, so a
            // count for them could not be furnished. The relax argument is divided by 10: 25
            // becomes a weight of 2.5.
            const std::vector<std::pair<const char*, float>> weights{{"Office", office}, {"Openspace", open}, {"MeetingBox", meeting},
                {"MeetingX8", 0.0f}, {"MeetingX6", 0.0f}, {"MeetingX4", meeting}, {"Relax", relax / 10}};
            for (const auto& [type, weight] : weights)
                items[type] = {{"type", type}, {"weight", weight}, {"minOffset", 0}, {"maxOffset", offset}, {"tags", {"Jour1", "Jour2", "Jour3+"}}};
            return nlohmann::ordered_json{{"items", items}};
        };
        nlohmann::ordered_json settings{{"partionnedConfiguration", group(0)}, {"opennedConfiguration", group(0)},
                                        {"minCapacity", 10}, {"maxCapacity", 200}};
        // The settings are dumped twice: the inner dump turns them into a string and the outer one
        // escapes it, so the asset holds text to parse and not a nested object.
        return nlohmann::ordered_json{{"type", "TextAsset"}, {"text", settings.dump()}}.dump();
    }

    void Build(const std::string& analysis = "") {
        // The argument lands inside the Analysis component right after its last field, so it must
        // be empty or begin with a comma, as the timeout test's does.
        LoadScene(fmt::format(R"([
          {{"name": "Plan", "components": [{{"type": "SpacePlannerSceneBehaviour"}}, {{"type": "SpacePlannerSplitter", "myScene": ".:SpacePlannerSceneBehaviour"}},
              {{"type": "SpaceDistributionFactory"}},
              {{"type": "ConfiguratorStats", "sceneBehaviour": ".:SpacePlannerSceneBehaviour", "stats": "data/Stats"}}]}},
          {{"name": "Wizard", "components": [{{"type": "SpacePlannerWizardDataV2", "companyType": "data/Company", "prefAdjustement": "data/Adjust",
              "prefWorkDay": "data/WorkDay", "syncOffice": "data/B", "syncOpenspace": "data/O", "syncMeetingBox": "data/Box",
              "syncMeetingX8": "data/X8", "syncMeetingX6": "data/X6", "syncMeetingX4": "data/X4", "syncRelax": "data/Relax",
              "syncMeeting": "data/Meeting", "wizardRefreshEvent": "data/Refresh", "spaceDistributionFactory": "/Plan",
              "sceneBehaviour": "/Plan", "ignoredTags": ["Circulation", "NoDoor"],
              "styleList": [{{"cpyType": {{"value": "Conseil"}}, "distributionSettings": "data/Conseil", "collections": "data/Items"}},
                            {{"cpyType": {{"value": "Startup"}}, "distributionSettings": "data/Startup", "collections": "data/Items"}}],
              "onComputeDistributionDone": [{{"target": "/Analysis", "call": "UpdateWizardFunc"}}]}}]}},
          {{"name": "Floor"}}, {{"name": "Info"}}, {{"name": "Waiting", "active": false}},
          {{"name": "Factory", "components": [{{"type": "SpacePlannerFactory", "parentNode": "/Floor", "infoParentNode": "/Info",
              "wizard": "/Wizard", "sceneBehaviour": "/Plan", "generator": "data/Generator", "showNotification": false,
              "savedConfig": "data/Saved"}}]}},
          {{"name": "Analysis", "components": [{{"type": "SpacePlannerAnalysisV2", "sceneBehaviour": "/Plan", "splitter": "/Plan",
              "collaborateurMin": "data/Min", "collaborateurMax": "data/Max", "collaborateurValue": "data/H", "nbBureau": "data/B",
              "nbOpenspace": "data/O", "wizard": "/Wizard", "wizardEvent": "data/Refresh", "bureauType": {{"value": "Office"}},
              "openSpaceType": {{"value": "Openspace"}}, "spFactory": "/Factory", "totalArea": "data/Area", "waitNode": "/Waiting",
              "ignoredTags": ["Circulation", "NoDoor"], "showNotification": false {}}}]}}])",
                              analysis));
        // The plan can arrive some frames after the scene, so Plan() is tested for null first. The
        // 42 is the number of rooms on the packaged floor; editing that floor can change it, and
        // the 39 expected in the first test with it.
        ASSERT_TRUE(RunUntil([&] { return Plan() && Plan()->GetElementList<SpacePlannerBlock>().size() == 42; }));
        RunFrames(2);
    }

    std::shared_ptr<SpacePlannerScene> Plan() { return At<SpacePlannerSceneBehaviour>("/Plan").Scene(); }
    SpacePlannerAnalysisV2& Analysis() { return At<SpacePlannerAnalysisV2>("/Analysis"); }
    SpacePlannerFactory& Factory() { return At<SpacePlannerFactory>("/Factory"); }
    SpacePlannerWizardDataV2& Wizard() { return At<SpacePlannerWizardDataV2>("/Wizard"); }
    // Value and Set load by name and get the asset that the components hold, so a number set here
    // is the one they read next.
    static float Value(const char* name) { return Engine::LoadAsset<DataType::FloatVariable>(std::string("data/") + name)->Value(); }
    static void Set(const char* name, float value) { Engine::LoadAsset<DataType::FloatVariable>(std::string("data/") + name)->Set(value); }

    // The returned run is dropped. Callers go on to use the counts with no frames in between, so
    // these must be in place when the call returns.
    void Distribute() { (void)Wizard().ComputeDistributionAsync(Wizard().PrefAdjustement(), Wizard().PrefWorkDay()); }

    // Starts the sizing and waits for its answer. ASSERT_TRUE does not compile in a function that
    // returns a value, so the wait uses EXPECT_TRUE; if no answer comes, the failure is recorded
    // and false is returned.
    bool Size() {
        bool outcome = false, told = false;
        // Subscribed before the call, so an answer given during the call is heard too.
        auto heard = Analysis().onComputeDistributionDone.Subscribe([&](bool success) { outcome = success, told = true; });
        Analysis().ComputeDistribution();
        EXPECT_TRUE(RunUntil([&] { return told; }));
        return outcome;
    }

    void Generate() {
        // The waits follow the chain: the factory works from the search's result, so waiting for
        // the factory first could pass at once with nothing placed.
        Analysis().ProcessUserInput();
        ASSERT_TRUE(RunUntil([&] { return !Analysis().IsSearching(); }));
        ASSERT_TRUE(RunUntil([&] { return !Factory().IsPopulating(); }));
    }

    /// The wizard's answers at a headcount in the middle of the range, sized and furnished.
    void Furnish() {
        // The range is read after these two calls because it follows from the counts. A range of
        // 40 to 61 would give a headcount of round(50.5) = 51. A failed ASSERT leaves this helper
        // but not the test, which is why callers wrap it in ASSERT_NO_FATAL_FAILURE.
        Distribute();
        Analysis().UpdateWizardFunc();
        Set("H", std::round((Value("Min") + Value("Max")) / 2));
        ASSERT_TRUE(Size());
        Generate();
    }

    /// What the floor shows: every created object by name and place, in order.
    std::vector<std::string> Floor() {
        // Inactive objects are listed too. Two decimals keep rounding noise out of comparisons,
        // and as the list follows the tree, the same objects in another order compare as
        // different.
        std::vector<std::string> seen;
        ObjectAt("/Floor").ForEachInTree(Engine::Inactive::Include, [&](Engine::SceneObject& object) {
            const Engine::Vec3 p = object.Position();
            seen.push_back(fmt::format("{} {:.2f} {:.2f} {:.2f}", object.Name(), p.x, p.y, p.z));
        });
        return seen;
    }
};

TEST_F(Pipeline, FromTheWizardToAFurnishedFloor) {
    Build();
    // Every room has a daylight class, and the rooms on the facade have the first.
    for (const auto& room : Plan()->GetElementList<SpacePlannerBlock>())
        EXPECT_TRUE(room->HasOneTag({"Jour1", "Jour2", "Jour3+"})) << room->pathName;
    // Summed in double and rounded once at the end: the comparison with the variable is exact, and
    // a sum kept in float could differ in its last digits.
    double area = 0;
    for (const auto& room : Plan()->GetElementList<SpacePlannerBlock>()) area += room->Area();
    EXPECT_EQ(Value("Area"), static_cast<float>(area));
    EXPECT_GT(area, 1200);

    Distribute();
    EXPECT_GT(Value("B"), Value("O"));
    EXPECT_EQ(Value("Meeting"), Value("Box") + Value("X8") + Value("X6") + Value("X4"));
    // The counts cover 39 of the 42 rooms, so three are left out of the distribution.
    EXPECT_EQ(Value("B") + Value("O") + Value("Meeting") + Value("Relax"), 39);
    Analysis().UpdateWizardFunc();
    ASSERT_LT(Value("Min"), Value("Max"));
    Set("H", std::round((Value("Min") + Value("Max")) / 2));
    ASSERT_TRUE(Size());
    // Multiplies the counts by the capacities given in the fixture. X4, Relax and Box have
    // capacity 0 and so are missing from the sum.
    const float seats = Value("Bu1") + 2 * Value("Bu2") + 3 * Value("Bu3") + 2 * Value("Ops2") + 4 * Value("Ops4");
    EXPECT_EQ(seats, Value("H"));
    // Sizing splits the offices into sizes without changing how many there are.
    EXPECT_EQ(Value("Bu1") + Value("Bu2") + Value("Bu3"), Value("B"));

    Generate();
    ASSERT_TRUE(Analysis().OptimizationOutput());
    const auto& assignment = *Analysis().OptimizationOutput();
    // The assignment must hold one pair per item asked for, so a search that placed just some of
    // them would fail here. X8 and X6 are not listed, as no item takes its count from them.
    int wanted = 0;
    for (const char* count : {"Bu1", "Bu2", "Bu3", "Ops2", "Ops4", "X4", "Relax", "Box"}) wanted += static_cast<int>(Value(count));
    EXPECT_EQ(static_cast<int>(assignment.data.size()), wanted);
    for (const auto& [room, item] : assignment.data) EXPECT_TRUE(item->IsCompatibleWithBlock(*room)) << room->pathName;
    EXPECT_GT(Factory().GeometryCount(), 20u);
    EXPECT_FALSE(ObjectAt("/Waiting").IsActive());

    const auto stats = nlohmann::json::parse(Engine::LoadAsset<DataType::StringVariable>("data/Stats")->Value());
    EXPECT_GT(stats["Doors"]["Count"].get<int>(), 10);
    EXPECT_TRUE(stats["Rooms"].contains("Office"));
    EXPECT_TRUE(stats["Surfaces"].contains("Circulation"));
    // Every room that draws walls has a way in.
    for (const auto& [room, item] : assignment.data) {
        // The open spaces and Relax have drawWalls false and are left out of this check.
        if (item->drawWalls) EXPECT_TRUE(room->HasDoor()) << room->pathName;
    }
}

TEST_F(Pipeline, TheBoundsRefreshFollowsTheFactorsAndLogsTheCountsAroundEachRun) {
    Build();
    // Drops what loading logged, so the list below starts with this call.
    log.Take(Engine::Log::Level::Info);
    Analysis().UpdateWizardFunc_old();
    RunFrames(3);
    std::vector<std::string> lines;
    for (const std::string& line : log.Take(Engine::Log::Level::Info)) {
        // Cuts a line at its first separator, since the numbers depend on the plan: "nb bureau :
        // 12" becomes "nb bureau". A line without a separator is kept whole, and lines with other
        // beginnings are ignored.
        if (line.starts_with("nb ") || line.starts_with("waiting") || line.starts_with("task") || line.starts_with("Update"))
            lines.push_back(line.substr(0, line.find(" : ") == std::string::npos ? line.size() : line.find(" : ")));
    }
    // The run's done event calls UpdateWizardFunc too, as the scenes wire it: its two lines come first.
    EXPECT_THAT(lines, testing::ElementsAre("UpdateWizardFunc call", "UpdateWizardRoutine start", "nb bureau", "nb nbOpenspace",
                                            "nb bureau", "nb nbOpenspace", "waiting for task start", "task completed",
                                            "nb bureau", "nb nbOpenspace"))
        << "one run, and the factors have not moved since";
    EXPECT_LT(Value("Min"), Value("Max"));
    EXPECT_GT(Value("B"), 0);
}

TEST_F(Pipeline, ASavedFloorIsFurnishedAgainAsItWas) {
    Build();
    Factory().LoadSavedConfig();
    // Gives a population that should not have started a few frames in which to show.
    RunFrames(3);
    EXPECT_FALSE(Factory().IsPopulating()) << "nothing saved, nothing to furnish";
    ASSERT_NO_FATAL_FAILURE(Furnish());
    const auto furnished = Floor();
    Factory().SaveConfig();
    EXPECT_FALSE(Engine::LoadAsset<SpacePlannerFactoryConfigSO>("data/Saved")->configItems.empty());
    Factory().LoadSavedConfig();
    // The population may begin some frames after the call, so the test waits for its start first.
    // Waiting for the end alone could pass before anything had begun.
    ASSERT_TRUE(RunUntil([&] { return Factory().IsPopulating(); }));
    ASSERT_TRUE(RunUntil([&] { return !Factory().IsPopulating(); }));
    // The chairs depend on random draws, so equality means that those choices are repeated along
    // with the rooms and items.
    EXPECT_EQ(Floor(), furnished);
}

TEST_F(Pipeline, TheLayoutCountSwitchedOffMidwayStillLogsHowFarItGot) {
    Build();
    // Provided before the count starts, since the count changes the background setting on this
    // screen and later puts it back.
    auto& screen = Engine::ProvideService<Engine::Screen>(std::make_shared<Testing::DesktopScreen>());
    auto& builder = Make(R"({"name": "Counter", "components": [{"type": "SpacePlannerDataBaseBuilder"}]})")
                        .Require<SpacePlannerDataBaseBuilder>();
    builder.BuildDatabase();
    ASSERT_TRUE(RunUntil([&] { return builder.Job() != nullptr; }));
    RunFrames(2);
    EXPECT_TRUE(screen.RunsInBackground()) << "the count goes on behind another window";
    // Emptied just before the switch, so the closing lines checked below come from the abort
    // itself.
    log.Take(Engine::Log::Level::Info);
    builder.SetEnabled(false);
    EXPECT_FALSE(screen.RunsInBackground()) << "the setting is put back as it was";
    const auto lines = log.Take(Engine::Log::Level::Info);
    EXPECT_THAT(lines, testing::Contains("Aborted :"));
    EXPECT_THAT(lines, testing::Contains(testing::StartsWith("Time  :")));
    EXPECT_THAT(lines, testing::Contains(testing::HasSubstr(" - TotalPath : ")));
    TakeErrors();  // no dialog service here to show the count's dialog
}

TEST_F(Pipeline, TheSameAnswersGiveTheSameFloorAndAnEditedPlanKeepsNothingOfTheFirst) {
    Build();
    ASSERT_NO_FATAL_FAILURE(Furnish());
    const auto first = Floor();
    // A copy of the shared generator's state, compared again after Generate. Furnishing may draw
    // random numbers but must leave the shared sequence where it was, or other users of it would
    // get different numbers after a population.
    const Engine::Random before = Engine::Service<Engine::Random>();
    Generate();
    EXPECT_EQ(Floor(), first);
    EXPECT_EQ(Engine::Service<Engine::Random>(), before);

    // Move an inner wall: the next floor is built from the edited plan alone.
    const auto rooms = Plan()->GetElementList<SpacePlannerBlock>();
    const auto moved = rooms[2]->GetVertices()[0];
    moved->SetPosition(moved->position + Engine::Vec2(0.5f, 0));
    // A copy of the list, taken before Generate gives the factory new objects, so the old ones can
    // still be checked afterwards.
    const auto previous = Factory().PropsList();
    Generate();
    const auto second = Floor();
    EXPECT_NE(second, first);
    // Removed objects may last until the frame ends, so one frame runs before the old handles are
    // tested.
    RunFrames(1);
    for (const auto& prop : previous) EXPECT_FALSE(prop) << "an object of the first floor is left";
    for (const auto& edge : Plan()->GetElementList<SpacePlannerEdge>()) {
        // An exterior edge must stay undrawn, while an inner one may be either.
        const bool drawn = edge->edgeRenderingType != EdgeType::None;
        const bool inner = !edge->IsExteriorEdge();
        if (drawn) EXPECT_TRUE(inner);
    }
}

TEST_F(Pipeline, PopulationsLeaveTheCountsOfObjectsMeshesAndCollidersFlat) {
    Build();
    ASSERT_NO_FATAL_FAILURE(Furnish());
    // Two frames let removals finish before counting. Inactive objects and colliders are included,
    // so something hidden instead of removed would still show.
    auto counts = [&] {
        RunFrames(2);
        const auto colliders = Engine::FindAllInScenes<Engine::MeshCollider>(Engine::Inactive::Include).size();
        int objects = 0;
        ObjectAt("/Floor").ForEachInTree(Engine::Inactive::Include, [&](Engine::SceneObject&) { ++objects; });
        ObjectAt("/Info").ForEachInTree(Engine::Inactive::Include, [&](Engine::SceneObject&) { ++objects; });
        const auto meshes = Engine::Detail::LiveAssets().size();
        return std::tuple(objects, colliders, meshes);
    };
    const auto warm = counts();
    // A single object left behind per run would raise the count by 50. The same assignment is
    // furnished each time, which is why exact equality can be asked for.
    for (int i = 0; i < 50; ++i) {
        Factory().Populate(*Analysis().OptimizationOutput());
        ASSERT_TRUE(RunUntil([&] { return !Factory().IsPopulating(); }));
    }
    EXPECT_EQ(counts(), warm);
}

TEST_F(Pipeline, AnImpossibleHeadcountChangesNoCount) {
    Build();
    Distribute();
    Analysis().UpdateWizardFunc();
    Set("H", Value("Max"));
    // Taken before the attempt, because a failed sizing must leave the counts as they were.
    const float single = Value("Bu1");
    // Triple offices need big rooms, and there are few: the top of the range cannot be seated.
    EXPECT_FALSE(Size());
    EXPECT_EQ(Value("Bu1"), single);
    // A count below 0 is refused with a warning and not sized.
    Set("B", -1);
    EXPECT_FALSE(Size());
    EXPECT_THAT(TakeWarnings(), testing::Contains(testing::HasSubstr("negative")));
}

TEST_F(Pipeline, ASearchPastItsTimeOutOrLeftMidwayPopulatesNothing) {
    // The timeout of 0.5 has to pass within the 60 frames run below.
    Build(R"(, "searchTimeout": 0.5, "shuffleBlocks": false)");
    // Far more rooms wanted than exist, each suiting every room: a search of hours.
    Set("Bu1", 20), Set("Bu2", 0), Set("Bu3", 0), Set("Ops2", 25);
    int failed = 0, succeeded = 0;
    auto fail = Analysis().onAnalysisFail.Subscribe([&] { ++failed; });
    auto success = Analysis().onAnalysisSucces.Subscribe([&] { ++succeeded; });
    Analysis().ProcessUserInput();
    EXPECT_TRUE(ObjectAt("/Waiting").IsActive());
    RunFrames(60);
    EXPECT_FALSE(Analysis().IsSearching());
    EXPECT_EQ(failed, 1);
    EXPECT_FALSE(ObjectAt("/Waiting").IsActive());
    // There is no dialog service in this test, so showing the failure dialog leaves an error to
    // take.
    EXPECT_THAT(TakeErrors(), testing::Contains(testing::HasSubstr("dialog")));

    Analysis().ProcessUserInput();
    RunFrames(2);
    // Stopped two frames in, the second search ends quietly: failed stays at the 1 of the first
    // search, no success is reported, and the waiting node is hidden all the same.
    Analysis().SetEnabled(false);
    RunFrames(60);
    EXPECT_EQ(failed, 1);
    EXPECT_EQ(succeeded, 0);
    EXPECT_FALSE(ObjectAt("/Waiting").IsActive());
    EXPECT_TRUE(Factory().PropsList().empty());
    TakeErrors();
}

TEST_F(Pipeline, CountStepsAreHeldWithinWhatThePlanCanStillHold) {
    Build();
    // Three counts that cannot stand as they are: one above what the plan holds, one below zero
    // and one with a fraction.
    Set("Bu3", 40);
    Set("Bu2", -2);
    Set("Bu1", 2.7f);
    Analysis().UpdateDistributionMax();
    const auto rooms = Plan()->GetElementList<SpacePlannerBlock>();
    // The limits repeat the 30 to 45 given to bu3 in the fixture, both included, so the two places
    // have to change together.
    const float large = static_cast<float>(std::count_if(rooms.begin(), rooms.end(), [](const auto& room) { return room->Area() >= 30 && room->Area() <= 45; }));
    EXPECT_EQ(Value("Bu3"), large);  // the first item takes none: its count is above its rooms
    EXPECT_EQ(Value("Bu2"), 0);
    // 2.7 is cut to 2, not rounded to 3.
    EXPECT_EQ(Value("Bu1"), 2);
    // Read after UpdateDistributionMax, through the class and not an instance, so it shows what
    // that update worked out.
    const auto& maxima = SPSyncItem::MaxValues();
    ASSERT_FALSE(maxima.empty());
    EXPECT_EQ(maxima.front().second, large);
}

}  // namespace
}  // namespace Morvane::SpacePlanning
