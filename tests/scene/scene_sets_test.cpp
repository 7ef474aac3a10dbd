// Scene sets: the scenes loaded beside a product scene, their variants, and loads that are slow or cut short.

#include "engine/physics/physics.h"
#include "engine/ui/canvas.h"
#include "engine/ui/controls.h"
#include "foundation/data/events.h"
#include "foundation/data/variables.h"
#include "scene/lighting/auto_load_scene.h"
#include "support/engine_test.h"

namespace Testing {
namespace {

using namespace Engine;
using Morvane::AutoLoadScene;

// Runs an AutoLoadScene that brings common scenes and one chosen variant in beside Product, and
// checks the loaded list, the active scene and physics. A load is spread over many frames, so the
// tests start it, wait for IsLoading to turn false and only then compare. Physics simulation is
// global and stays off during a load, so every way out of a load, including being switched off or
// unloaded, has to turn it on again. The mayFinishLoad hook holds back a scene by name, which
// makes a slow load repeatable.
class SceneSets : public EngineTest {
protected:
    SceneSets() {
        for (const char* name : {"Product", "Shell", "Trees", "FurnitureA", "FurnitureB"})
            WriteContent(fmt::format("scenes/{}.json", name), fmt::format(R"({{"objects": [{{"name": "{}Root"}}]}})", name));
        WriteContent("data/Variant.json", R"({"type": "StringVariable", "defaultValue": "A"})");
        WriteContent("data/Ready.json", R"({"type": "MorvaneDataEvent"})");
        WriteContent("data/WaitEnd.json", R"({"type": "MorvaneDataEvent"})");
        // Loaded before any set exists, which puts it first in each expected list. It also becomes
        // the scene that holds the set, as the test that unloads it relies on.
        Service<Scenes>().Load("Product");
    }
    // The hook may hold a lambda that refers to locals of a test body, and those are gone by now.
    // This runs before the base class is torn down, so nothing there can call it.
    ~SceneSets() override { Service<Scenes>().mayFinishLoad = {}; }

    std::vector<std::string> Loaded() const {
        std::vector<std::string> names;
        for (const Scene* scene : Service<Scenes>().Loaded()) names.push_back(scene->Name());
        return names;
    }

    // The extra text is spliced in after the component's last property, so it must begin with a
    // comma. It is passed as an argument and not as part of the format, so its braces stay single.
    // The set begins loading as it is made; callers that need the result must wait.
    AutoLoadScene& MakeSet(std::string_view extra = "") {
        SceneObject& object = Make(fmt::format(R"({{"name": "Set", "components": [{{"type": "AutoLoadScene",
            "sceneNames": [{{"sceneName": "Shell"}}, {{"sceneName": "Trees", "setAsMainScene": false}}],
            "sceneVariants": [
                {{"variantName": "A", "sceneNames": [{{"sceneName": "FurnitureA", "setAsMainScene": false}}]}},
                {{"variantName": "B", "sceneNames": [{{"sceneName": "FurnitureB", "setAsMainScene": false}}]}}],
            "onLoadingEvent": [{{"target": "./Busy:Toggle", "set": "isOn"}}] {} }}],
            "children": [{{"name": "Busy", "components": [{{"type": "Toggle"}}]}}]}})", extra));
        return object.Require<AutoLoadScene>();
    }
};

TEST_F(SceneSets, LoadTheCommonScenesAndTheChosenVariantWithPhysicsPaused) {
    auto& set = MakeSet(R"(, "variantRef": {"UseConstant": false, "Variable": "data/Variant"})");
    // Checked before any frame has run: the pause and the loading event take effect as the set
    // comes up, not with the first scene.
    EXPECT_FALSE(Physics::AutoSimulation()) << "paused while loading";
    EXPECT_TRUE(At<Toggle>("/Set/Busy").IsOn());
    ASSERT_TRUE(RunUntil([&] { return !set.IsLoading(); }));
    EXPECT_THAT(Loaded(), testing::ElementsAre("Product", "Shell", "Trees", "FurnitureA"));
    // Trees and both furniture scenes refuse to be main, which leaves Shell as the only candidate.
    EXPECT_EQ(Service<Scenes>().Active().Name(), "Shell") << "the last item made main";
    EXPECT_TRUE(Physics::AutoSimulation());
    EXPECT_FALSE(At<Toggle>("/Set/Busy").IsOn());

    // Setting the variable is enough to start a new load. The common scenes stay and only the
    // furniture is exchanged.
    LoadAsset<Morvane::DataType::StringVariable>("data/Variant")->Set("B");
    ASSERT_TRUE(RunUntil([&] { return !set.IsLoading(); }));
    EXPECT_THAT(Loaded(), testing::ElementsAre("Product", "Shell", "Trees", "FurnitureB"));

    set.variantRef.Variable->Set("none");
    ASSERT_TRUE(RunUntil([&] { return !set.IsLoading(); }));
    EXPECT_THAT(Loaded(), testing::ElementsAre("Product", "Shell", "Trees")) << "no variant matches";
}

TEST_F(SceneSets, FiftyVariantSwitchesLeaveMemoryFlat) {
    // Each variant brings objects that listen and wait, as furniture with its own behaviours does.
    for (const char* name : {"FurnitureA", "FurnitureB"}) {
        // Replaces the plain scene files from the constructor, and must do so before the set loads
        // the first of them.
        WriteContent(fmt::format("scenes/{}.json", name), fmt::format(R"({{"objects": [{{"name": "{}Root",
            "components": [{{"type": "Toggle"}}, {{"type": "Slider"}}], "children": [{{"name": "Seat"}}]}}]}})", name));
    }
    auto& set = MakeSet(R"(, "variantRef": {"UseConstant": false, "Variable": "data/Variant"})");
    auto variant = LoadAsset<Morvane::DataType::StringVariable>("data/Variant");
    const auto switchTo = [&](const char* name) {
        variant->Set(name);
        ASSERT_TRUE(RunUntil([&] { return !set.IsLoading(); }));
        RunFrames(2);
    };
    ASSERT_TRUE(RunUntil([&] { return !set.IsLoading(); }));
    // One full round before counting, so that whatever is created on the first use of either
    // variant is already there. It ends on A, and so does the loop, whose last index 49 is odd;
    // both counts are therefore taken with the same scenes loaded.
    switchTo("B");
    switchTo("A");
    const LiveCounts before = runtime->Counts();
    for (int i = 0; i < 50; ++i) switchTo(i % 2 == 0 ? "B" : "A");
    EXPECT_EQ(runtime->Counts(), before);
    EXPECT_THAT(Loaded(), testing::ElementsAre("Product", "Shell", "Trees", "FurnitureA"));
}

TEST_F(SceneSets, ACommonItemSwitchedOffIsUnloadedAndALoadedOneIsNotMadeMainAgain) {
    auto& set = MakeSet(R"(, "variantRef": "A")");
    ASSERT_TRUE(RunUntil([&] { return !set.IsLoading(); }));
    // Shell became active when it was first loaded. Moving to Product shows whether the next load
    // takes that over again.
    Service<Scenes>().SetActive(*Service<Scenes>().FindLoaded("Product"));
    // Item 1 is Trees. Changing the field starts nothing by itself; the switch to B below makes
    // the set read it.
    set.sceneNames[1].active = Morvane::DataType::BooleanReference(false);
    set.SetVariant("B");
    ASSERT_TRUE(RunUntil([&] { return !set.IsLoading(); }));
    EXPECT_THAT(Loaded(), testing::ElementsAre("Product", "Shell", "FurnitureB"));
    EXPECT_EQ(Service<Scenes>().Active().Name(), "Product") << "Shell was loaded already";

    // Variant 1 is B, the one already chosen, so the load is asked for directly instead of through
    // a change of variant.
    set.sceneVariants[1].active = Morvane::DataType::BooleanReference(false);
    set.LoadScenes(false);
    ASSERT_TRUE(RunUntil([&] { return !set.IsLoading(); }));
    EXPECT_THAT(Loaded(), testing::ElementsAre("Product", "Shell")) << "an inactive variant goes though chosen";
}

// Components that wait for the set count on its frames: every step is followed by one, also a step that found
// everything in place (the pause of physics, the common scenes, the unloads, the release of assets, the variant's
// scenes, and the ready handshake).
TEST_F(SceneSets, EveryStepWaitsAFrameEvenWhenItChangedNothing) {
    auto& set = MakeSet(R"(, "variantRef": "A")");
    ASSERT_TRUE(RunUntil([&] { return !set.IsLoading(); }));
    set.LoadScenes(false);
    int frames = 0;
    // The limit turns a load that never ends into a wrong count instead of a hanging test.
    while (set.IsLoading() && frames < 20) {
        RunFrames(1);
        ++frames;
    }
    // One frame for each of the six steps listed above, although every scene was already in place.
    EXPECT_EQ(frames, 6);
    EXPECT_THAT(Loaded(), testing::ElementsAre("Product", "Shell", "Trees", "FurnitureA"));
}

TEST_F(SceneSets, ARequestDuringASlowLoadIsRefusedAndTakesEffectWithTheNext) {
    bool release = false;
    Service<Scenes>().mayFinishLoad = [&](const std::string& name) { return release || name != "FurnitureA"; };
    auto& set = MakeSet(R"(, "variantRef": "A")");
    // Trees is the last common scene, and the variant follows it. The ten frames after this carry
    // the set into the load that is being held.
    ASSERT_TRUE(RunUntil([] { return Service<Scenes>().FindLoaded("Trees") != nullptr; }));
    RunFrames(10);
    EXPECT_TRUE(set.IsLoading());
    // The request is refused but the choice is kept: the running load finishes with A, and the
    // next LoadScenes brings B without being told the variant again.
    set.SetVariant("B");
    EXPECT_THAT(TakeErrors(), testing::ElementsAre("[AutoLoadScene] a routine is already running"));
    release = true;
    ASSERT_TRUE(RunUntil([&] { return !set.IsLoading(); }));
    EXPECT_THAT(Loaded(), testing::IsSupersetOf({"Shell", "Trees", "FurnitureA"})) << "the load was not restarted";
    set.LoadScenes(false);
    ASSERT_TRUE(RunUntil([&] { return !set.IsLoading(); }));
    EXPECT_THAT(Loaded(), testing::ElementsAre("Product", "Shell", "Trees", "FurnitureB"));
}

TEST_F(SceneSets, LeavingMidLoadLeavesNothingBehindAndRefusesNothingLater) {
    Service<Scenes>().mayFinishLoad = [](const std::string& name) { return name != "FurnitureA"; };
    auto& set = MakeSet(R"(, "variantRef": "A", "onLoadingReady": "data/Ready", "onLoadingSyncWaitEnd": "data/WaitEnd")");
    ASSERT_TRUE(RunUntil([] { return Service<Scenes>().FindLoaded("Trees") != nullptr; }));
    RunFrames(10);
    // Without a load under way and physics paused, the checks after switching off would prove
    // nothing.
    ASSERT_TRUE(set.IsLoading());
    ASSERT_FALSE(Physics::AutoSimulation());

    set.Owner().SetActive(false);
    EXPECT_FALSE(set.IsLoading()) << "the guard is clear";
    EXPECT_TRUE(Physics::AutoSimulation()) << "switched back on";
    // The held load is released only after the set has been switched off, and 30 frames give it
    // every chance to arrive late.
    Service<Scenes>().mayFinishLoad = {};
    RunFrames(30);
    EXPECT_THAT(Loaded(), testing::ElementsAre("Product", "Shell", "Trees")) << "the cut load brought nothing";
    EXPECT_FALSE(LoadAsset<Morvane::DataType::MorvaneDataEvent>("data/WaitEnd")->OnEventRaised.HasListeners());

    // Switched on again, it loads anew; the ready handshake waits for whoever ends it.
    auto ready = LoadAsset<Morvane::DataType::MorvaneDataEvent>("data/Ready");
    auto waitEnd = LoadAsset<Morvane::DataType::MorvaneDataEvent>("data/WaitEnd");
    int readyCount = 0;
    // Subscribed before the set is switched on, so that the event cannot be missed.
    const Subscription onReady = ready->OnEventRaised.Subscribe([&] { ++readyCount; });
    set.Owner().SetActive(true);
    ASSERT_TRUE(RunUntil([&] { return readyCount == 1; }));
    // Five frames without an answer show that the set does not go on by itself.
    RunFrames(5);
    EXPECT_TRUE(set.IsLoading()) << "waiting for the end of the handshake";
    waitEnd->Raise();
    ASSERT_TRUE(RunUntil([&] { return !set.IsLoading(); }));
    EXPECT_THAT(Loaded(), testing::ElementsAre("Product", "Shell", "Trees", "FurnitureA"));
    EXPECT_FALSE(waitEnd->OnEventRaised.HasListeners());

    // Unloading the scene that holds it, mid-load, leaves physics running too.
    Service<Scenes>().mayFinishLoad = [](const std::string& name) { return name != "FurnitureB"; };
    // Holding FurnitureB stops this load before the handshake, so no WaitEnd is needed to reach
    // the state wanted here.
    set.SetVariant("B");
    RunFrames(10);
    ASSERT_TRUE(set.IsLoading());
    ASSERT_FALSE(Physics::AutoSimulation());
    // This destroys the set with its scene, so from here on only global state is read and the
    // reference is no longer used.
    static_cast<void>(Service<Scenes>().Unload("Product"));
    RunFrames(2);
    EXPECT_TRUE(Physics::AutoSimulation());
    Service<Scenes>().mayFinishLoad = {};
    RunFrames(30);
    EXPECT_THAT(Loaded(), testing::Not(testing::Contains("FurnitureB")));
}

TEST_F(SceneSets, APanelCoversTheLoadAtOnceWhenEnabledAndFadesForAVariantChange) {
    // Inactive and fully transparent at the start, so both being shown and being opaque must come
    // from the set. It is made first because the set covers the screen as it comes up.
    Make(R"({"name": "Curtain", "active": false, "components": [{"type": "CanvasGroup", "alpha": 0}]})");
    auto& set = MakeSet(R"(, "variantRef": "A", "fadePanel": "/Curtain", "fadeTime": 0.25)");
    auto& curtain = At<CanvasGroup>("/Curtain");
    EXPECT_TRUE(curtain.Owner().IsActive());
    EXPECT_EQ(curtain.Alpha(), 1) << "at once";
    // One frame short of the ten, when Product is still the only scene.
    RunFrames(9);
    EXPECT_EQ(Loaded().size(), 1u) << "ten frames pass before anything loads";
    ASSERT_TRUE(RunUntil([&] { return !set.IsLoading(); }));
    EXPECT_FALSE(curtain.Owner().IsActive());

    set.SetVariant("B");
    EXPECT_EQ(curtain.Alpha(), 0);
    // Half of the 0.25 second fade. The wide limits from 0.2 to 0.8 leave room for whole frames
    // and for the shape of the curve.
    RunFor(0.125);
    EXPECT_GT(curtain.Alpha(), 0.2f);
    EXPECT_LT(curtain.Alpha(), 0.8f);
    ASSERT_TRUE(RunUntil([&] { return !set.IsLoading(); }));
}

}  // namespace
}  // namespace Testing
