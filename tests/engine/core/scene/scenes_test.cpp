/*
 * Runs scene loading, unloading and activation on small JSON scenes that the fixture and the tests
 * write as content. The tests drive the shared scene service, let frames run where a change is
 * deferred, and read the result from the loaded list, object paths, handles, the journal or the
 * logged errors. Content has to be written or mounted before the load that names it. A load
 * between frames takes effect at once, while one asked for within a frame waits for its end.
 */
#include "scene_test.h"

namespace Testing {
namespace {

using namespace Engine;
using testing::ElementsAre;
using testing::HasSubstr;

// Gives the tests three scenes with one root each, named after the scene: "Hall" has "HallRoot",
// found at "/HallRoot", with a Probe on it.
class ScenesTest : public SceneTest {
protected:
    ScenesTest() {
        for (const char* name : {"Hall", "Yard", "Roof"}) {
            WriteContent(
                fmt::format("scenes/{}.json", name),
                fmt::format(R"({{"objects": [{{"name": "{}Root", "components": [{{"type": "Probe"}}]}}]}})", name));
        }
    }

    std::vector<std::string> LoadedNames() const {
        std::vector<std::string> names;
        for (const Scene* scene : scenes.Loaded()) names.push_back(scene->Name());
        return names;
    }

    Scenes& scenes = Service<Scenes>();
};

TEST_F(ScenesTest, SingleLoadsReplaceAndAdditiveLoadsJoin) {
    std::vector<std::string> events;
    const auto loaded =
        scenes.onLoaded.Subscribe([&](Scene& scene, LoadMode) { events.push_back("+" + scene.Name()); });
    const auto unloaded = scenes.onUnloaded.Subscribe([&](Scene& scene) { events.push_back("-" + scene.Name()); });
    const auto activated = scenes.onActiveChanged.Subscribe(
        [&](Scene* earlier, Scene& now) { events.push_back((earlier ? earlier->Name() : "none") + ">" + now.Name()); });
    // The handle refers to the child, as the path "/Kept/Inside" shows below, so keeping is
    // requested through a child and its root has to stay with it.
    Handle<SceneObject> kept = SceneObject::Create("Kept").AddChild("Inside");
    KeepAcrossScenes(*kept);

    ASSERT_TRUE(scenes.Load("Hall"));
    ASSERT_TRUE(scenes.Load("Yard", LoadMode::Additive));
    EXPECT_THAT(LoadedNames(), ElementsAre("Hall", "Yard"));
    EXPECT_EQ(scenes.Active().Name(), "Hall");
    EXPECT_EQ(ObjectAt("/YardRoot").GetScene(), scenes.FindLoaded("Yard"));
    Handle<SceneObject> hall = &ObjectAt("/HallRoot");

    ASSERT_TRUE(scenes.Load("Roof"));
    EXPECT_THAT(LoadedNames(), ElementsAre("Roof"));
    EXPECT_FALSE(hall);
    EXPECT_TRUE(kept);
    EXPECT_EQ(FindObject("/Kept/Inside"), kept.Get());
    // A single load activates its scene before it reports it as loaded, and an additive one leaves
    // the active scene alone. When Roof replaces both, Hall is already gone at the switch, so the
    // earlier scene is none rather than Hall.
    EXPECT_THAT(events, ElementsAre("none>Hall", "+Hall", "+Yard", "-Hall", "-Yard", "none>Roof", "+Roof"));
    EXPECT_LT(std::ranges::find(Journal(), "HallRoot.OnDestroy"), std::ranges::find(Journal(), "RoofRoot.OnAttached"))
        << "The old scene is torn down before the new one comes to life.";
}

TEST_F(ScenesTest, ASceneThatGoesLeavesNothingBehind) {
    WriteContent("templates/door.json", R"({"name": "Door"})");
    WriteContent("templates/counter.json",
                 R"({"name": "Counter", "components": [{"type": "Probe", "target": "templates/door"}]})");
    WriteContent("data/Visits.json", R"({"type": "Tally"})");
    WriteContent("scenes/Shop.json", R"({"objects": [{"template": "templates/counter"},
        {"name": "Till", "components": [{"type": "Probe", "onPlain": {"target": "data/Visits", "call": "Add", "with": 1}}]}]})");
    ASSERT_TRUE(scenes.Load("Hall"));
    RunFrames();
    // The baseline includes Hall and what it needs, so a round has to come back to exactly these
    // counts. Three rounds show that nothing adds up over repeated visits.
    const LiveCounts before = runtime->Counts();
    for (int round = 0; round < 3; ++round) {
        ASSERT_TRUE(scenes.Load("Shop"));
        At<Probe>("/Till").onPlain.Raise();
        RunFrames(2);
        ASSERT_TRUE(scenes.Load("Hall"));
        RunFrames();
        EXPECT_EQ(runtime->Counts(), before) << "round " << round;
    }
}

TEST_F(ScenesTest, ARoutineOfTheOldSceneMayAskForASingleLoad) {
    ASSERT_TRUE(scenes.Load("Hall"));
    bool resumed = false;
    bool unwound = false;
    At<Probe>("/HallRoot").StartRoutine(RoutineOf([&]() -> Routine {
        // Hall takes its routine with it, so the end of the body is never reached. The guard still
        // runs because destroying a suspended coroutine destroys its locals.
        ScopeGuard guard([&unwound] { unwound = true; });
        co_await NextFrame();
        EXPECT_TRUE(Service<Scenes>().Load("Yard"));
        EXPECT_NE(FindObject("/HallRoot"), nullptr) << "During a frame the change waits for its end.";
        co_await NextFrame();
        resumed = true;
    }));
    RunFrames(3);
    EXPECT_THAT(LoadedNames(), ElementsAre("Yard"));
    EXPECT_FALSE(resumed);
    EXPECT_TRUE(unwound);
}

TEST_F(ScenesTest, AsynchronousLoadsReportProgressAndMayWaitToComeToLife) {
    std::string objects;
    // The comma goes before each object but the first. With the templated counter at the end, the
    // scene has 1500 + 1 = 1501 roots.
    for (int i = 0; i < 1500; ++i) objects += fmt::format(R"({}{{"name": "Item{}"}})", i ? "," : "", i);
    WriteContent("templates/counter.json", R"({"name": "Counter", "components": [{"type": "Probe", "count": 2}]})");
    WriteContent("scenes/Store.json", R"({"objects": [)" + objects + R"(, {"template": "templates/counter"}]})");

    bool mayActivate = false;
    const auto task = scenes.LoadAsync("Store", LoadMode::Additive, [&] { return mayActivate; });
    std::vector<float> progress;
    ASSERT_TRUE(RunUntil([&] {
        // A value is recorded when it differs from the last one, so the size of the list counts
        // the steps of progress and not the frames.
        if (progress.empty() || progress.back() != task.Progress()) progress.push_back(task.Progress());
        return task.Progress() >= 0.9f;
    }));
    // Extra frames change nothing while the condition returns false: progress stays at 0.9 and the
    // scene is not listed as loaded.
    RunFrames(3);
    EXPECT_FALSE(task.IsDone());
    EXPECT_EQ(task.Progress(), 0.9f);
    EXPECT_EQ(scenes.FindLoaded("Store"), nullptr);
    EXPECT_GE(progress.size(), 4u) << "Progress moves in steps as the objects are made.";
    EXPECT_TRUE(std::ranges::is_sorted(progress));

    // Its condition would let it finish, so the cancellation alone keeps a second Store from
    // appearing.
    const auto cancelled = scenes.LoadAsync("Store", LoadMode::Additive, [] { return true; });
    cancelled.Cancel();
    RunFrames(3);

    mayActivate = true;
    const Handle<Scene> store = Await(task);
    EXPECT_EQ(std::ranges::count(LoadedNames(), "Store"), 1) << "A cancelled load brings nothing.";
    ASSERT_TRUE(store);
    EXPECT_EQ(store->Roots().size(), 1501u);
    EXPECT_EQ(store->Find("Item1499")->Name(), "Item1499");
    EXPECT_EQ(At<Probe>("/Counter").count, 2);
}

TEST_F(ScenesTest, UnknownOrFaultyScenesAreLoggedAndFail) {
    ASSERT_TRUE(scenes.Load("Hall"));
    EXPECT_FALSE(scenes.Load("Cellar"));
    EXPECT_THAT(TakeErrors(), ElementsAre(HasSubstr("Cellar")));
    EXPECT_FALSE(Await(scenes.LoadAsync("Cellar")));
    EXPECT_THAT(TakeErrors(), ElementsAre(HasSubstr("Cellar")));

    WriteContent("scenes/Broken.json", R"({"objects": [{"name": "X", "components": [{"type": "Nothing"}]}]})");
    EXPECT_FALSE(Await(scenes.LoadAsync("Broken")));
    EXPECT_THAT(TakeErrors(), ElementsAre(HasSubstr("scenes/Broken.json")));
    // The template contains itself, so building it without a check would never end.
    WriteContent("templates/loop.json", R"({"name": "Loop", "children": [{"template": "templates/loop"}]})");
    WriteContent("scenes/Looping.json", R"({"objects": [{"template": "templates/loop"}]})");
    EXPECT_FALSE(Await(scenes.LoadAsync("Looping")));
    EXPECT_THAT(TakeErrors(), ElementsAre(HasSubstr("itself")));
    // The failed loads neither replaced Hall nor left a partly built scene in the list.
    EXPECT_THAT(LoadedNames(), ElementsAre("Hall"));
    EXPECT_FALSE(scenes.Exists("../Hall"));
}

TEST_F(ScenesTest, UnloadingWaitsForTheEndOfTheFrameAndMovesTheActiveScene) {
    ASSERT_TRUE(scenes.Load("Hall"));
    ASSERT_TRUE(scenes.Load("Yard", LoadMode::Additive));
    Handle<SceneObject> hall = &ObjectAt("/HallRoot");
    // Unload just makes the request: the object is alive until Await runs frames, and the result
    // is then true. A scene that is not loaded yields false.
    const auto unloading = scenes.Unload("Hall");
    EXPECT_TRUE(hall);
    EXPECT_TRUE(Await(unloading));
    EXPECT_FALSE(hall);
    EXPECT_THAT(LoadedNames(), ElementsAre("Yard"));
    EXPECT_EQ(scenes.Active().Name(), "Yard");
    EXPECT_FALSE(Await(scenes.Unload("Hall")));

    SceneObject& made = SceneObject::Create("Made");
    EXPECT_EQ(made.GetScene(), scenes.FindLoaded("Yard"));
    MoveToScene(made, scenes.Active());
    EXPECT_EQ(made.GetScene()->Name(), "Yard");
}

TEST_F(ScenesTest, TheBuildOrderComesFromTheManifests) {
    folder.Write("more/manifest.json", R"({"scenes": ["Yard", "Hall"]})");
    for (const char* name : {"Yard", "Hall"}) folder.Write(fmt::format("more/scenes/{}.json", name), "{}");
    Service<Content>().MountFolder(folder / "more");
    EXPECT_THAT(scenes.BuildOrder(), ElementsAre("Yard", "Hall"));
    ASSERT_TRUE(scenes.Load("Hall"));
    // The index is the position in the manifest's list, counted from 0: ["Yard", "Hall"] gives
    // Hall 1. A scene outside the list has -1.
    EXPECT_EQ(scenes.Active().BuildIndex(), 1);
    ASSERT_TRUE(scenes.Load("Roof", LoadMode::Additive));
    EXPECT_EQ(scenes.FindLoaded("Roof")->BuildIndex(), -1);
}

TEST_F(ScenesTest, AScenePackedWithItsTemplatesIsWiredByDataAlone) {
    // The parameter "start" stands for the count of the template's Probe, so "with": {"start": 5}
    // sets it for this one instance.
    folder.Write("pack/templates/counter.json", R"({"name": "Counter", "parameters": {"start": "Probe.count"},
        "components": [{"type": "Probe"}]})");
    // Switch comes first and targets an object later in the list, so the path cannot be settled
    // while Switch itself is being made.
    folder.Write("pack/scenes/Packed.json", R"({"objects": [
        {"name": "Switch", "components": [{"type": "Probe", "onFired": {"target": "/Counter:Probe", "call": "Add"}}]},
        {"template": "templates/counter", "with": {"start": 5}}]})");
    WritePack(folder / "pack", folder / "presentation.bin");
    Service<Content>().MountPack(folder / "presentation.bin");

    ASSERT_TRUE(scenes.Load("Packed"));
    RunFrames(2);
    EXPECT_TRUE(ObjectAt("/Switch").Send("Fire", 3));
    // The start value 5 plus the 3 sent through Switch makes 8. Sending runs no frame, so the
    // updates stay at the 2 frames run before.
    EXPECT_EQ(At<Probe>("/Counter").count, 8);
    EXPECT_EQ(At<Probe>("/Counter").updates, 2);
}

}  // namespace
}  // namespace Testing
