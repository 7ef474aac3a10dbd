/*
 * Brings small trees of Probe components to life, changes them and destroys them, then compares
 * the journal with the exact order of callbacks expected. Each Probe callback that is noted adds
 * "Object.Callback" to one shared journal, so tests clear it between phases to look at a single
 * step. Tests that must act in the middle of a callback set the static Probe::react, which the
 * probes run after the note. Work that waits for a frame, such as OnStart, updates and deferred
 * destruction, shows up only after RunFrames or RunFor.
 */
#include "scene_test.h"

namespace Testing {
namespace {

using namespace Engine;
using testing::ElementsAre;

using Life = SceneTest;

// A and B are active and C is not, so one tree covers both an object that comes to life at once
// and one that is attached but waits.
constexpr std::string_view kTree = R"({"name": "A", "components": [{"type": "Probe"}], "children": [
    {"name": "B", "components": [{"type": "Probe"}]},
    {"name": "C", "active": false, "components": [{"type": "Probe"}]}]})";

TEST_F(Life, ANewTreeIsAttachedWholeAndThenComesToLifeParentsFirst) {
    SceneObject& a = Make(kTree);
    // Attaching finishes for the whole tree before the first OnCreate, so a callback can already
    // reach its children. After that each object is created and enabled as a pair: A is enabled
    // before B is created. C is inactive and gets no further than OnAttached.
    EXPECT_THAT(Journal(), ElementsAre("A.OnAttached", "B.OnAttached", "C.OnAttached", "A.OnCreate", "A.OnEnable",
                                       "B.OnCreate", "B.OnEnable"));
    Journal().clear();
    a.Find("C")->SetActive(true);
    EXPECT_THAT(Journal(), ElementsAre("C.OnCreate", "C.OnEnable"));

    Journal().clear();
    RunFrames();
    // C became active after the others, but no frame has run in between, so all three start
    // together in this one.
    EXPECT_THAT(Journal(), ElementsAre("A.OnStart", "B.OnStart", "C.OnStart"));
    EXPECT_EQ(a.Require<Probe>().updates, 1) << "OnStart comes before the first update, in the same frame.";

    Journal().clear();
    a.SetActive(false);
    // Deactivating A alone disables the whole active subtree, and the update count then stays at 1
    // through the next frame.
    EXPECT_THAT(Journal(), ElementsAre("A.OnDisable", "B.OnDisable", "C.OnDisable"));
    RunFrames();
    EXPECT_EQ(a.Require<Probe>().updates, 1);
}

TEST_F(Life, AddingAComponentRunsItsCallbacksInsideTheCallAfterItsFields) {
    SceneObject& object = SceneObject::Create("Object");
    // Starting at -1 tells "OnCreate never ran" apart from the field's default of 0.
    int countSeen = -1;
    Probe::react = [&](Probe& probe, std::string_view callback) {
        if (callback == "OnCreate") countSeen = probe.count;
    };
    object.Add<Probe>([](Probe& probe) { probe.count = 7; });
    EXPECT_EQ(countSeen, 7);
    EXPECT_THAT(Journal(), ElementsAre("Object.OnAttached", "Object.OnCreate", "Object.OnEnable"));

    Journal().clear();
    // This second Probe sits on the same object, so its notes have the same "Object." prefix.
    // Being disabled during set up holds back OnEnable only; OnCreate still runs.
    auto& disabled = object.Add<Probe>([](Probe& probe) { probe.SetEnabled(false); });
    EXPECT_THAT(Journal(), ElementsAre("Object.OnAttached", "Object.OnCreate"));
    Journal().clear();
    disabled.SetEnabled(true);
    EXPECT_THAT(Journal(), ElementsAre("Object.OnEnable"));
}

TEST_F(Life, CallbacksMayDestroyDeactivateOrReparentWhatIsComingToLife) {
    struct Case {
        const char* name;
        std::function<void(Probe&, std::string_view)> react;
        std::vector<std::string> heard;
    };
    const Case cases[] = {
        {"A destroys B as it is created",
         [](Probe& probe, std::string_view callback) {
             // B goes before its turn to be created, so it leaves no note of its own, not even
             // OnDestroy. A hears of the lost child while still inside its OnCreate, hence before
             // its OnEnable.
             if (probe.Name() == "A" && callback == "OnCreate") DestroyNow(probe.Owner().Find("B"));
         },
         {"A.OnCreate", "A.OnChildrenChanged", "A.OnEnable"}},
        {"A deactivates B as it is enabled",
         [](Probe& probe, std::string_view callback) {
             if (probe.Name() == "A" && callback == "OnEnable") probe.Owner().Find("B")->SetActive(false);
         },
         {"A.OnCreate", "A.OnEnable"}},
        {"B destroys its parent as it is created",
         [](Probe& probe, std::string_view callback) {
             // The object in the middle of its OnCreate is destroyed along with its parent. B was
             // created but not yet enabled, so it hears OnDestroy without OnDisable and is not
             // enabled afterwards.
             if (probe.Name() == "B" && callback == "OnCreate") DestroyNow(probe.Owner().Parent());
         },
         {"A.OnCreate", "A.OnEnable", "B.OnCreate", "A.OnDisable", "A.OnDestroy", "B.OnDestroy"}},
        {"B leaves for the top as it is created",
         [](Probe& probe, std::string_view callback) {
             // Moving to the top does not drop B from the pass: it is still enabled once its
             // OnCreate returns.
             if (probe.Name() == "B" && callback == "OnCreate") probe.Owner().SetParent(nullptr);
         },
         {"A.OnCreate", "A.OnEnable", "B.OnCreate", "B.OnParentChanged", "A.OnChildrenChanged", "B.OnEnable"}},
        {"A disables itself as it is enabled",
         [](Probe& probe, std::string_view callback) {
             // This disables the component, not the object, so B still comes to life below it.
             if (probe.Name() == "A" && callback == "OnEnable") probe.SetEnabled(false);
         },
         {"A.OnCreate", "A.OnEnable", "A.OnDisable", "B.OnCreate", "B.OnEnable"}},
    };
    for (const Case& each : cases) {
        Journal().clear();
        Probe::react = each.react;
        // The returned reference is not kept, because one of the cases destroys A inside this very
        // call.
        Make(kTree);
        std::vector<std::string> heard;
        for (const std::string& entry : Journal()) {
            if (!entry.ends_with("OnAttached")) heard.push_back(entry);
        }
        EXPECT_EQ(heard, each.heard) << each.name;
        // Without this reset the frame below would still run the case's reaction inside any
        // callback it brings.
        Probe::react = {};
        RunFrames();
    }
}

TEST_F(Life, AnAssetCanBeDestroyedByForce) {
    WriteContent("data/Visits.json", R"({"type": "Tally"})");
    Asset<Tally> visits = LoadAsset<Tally>("data/Visits");
    Destroy(visits.Get());
    // Destroy only marks the asset; the handle stays valid until the frame has run.
    EXPECT_TRUE(visits);
    RunFrames();
    EXPECT_FALSE(visits);
    EXPECT_NE(LoadAsset<Tally>("data/Visits"), nullptr) << "The path loads anew.";
}

TEST_F(Life, DestructionWaitsForTheEndOfTheFrameOrTheDelayAndDisablesFirst) {
    Handle<SceneObject> later = Make(kTree);
    Handle<SceneObject> child = later->Find("B");
    Destroy(*later);
    EXPECT_TRUE(later);
    Journal().clear();
    RunFrames();
    EXPECT_FALSE(later);
    EXPECT_FALSE(child);
    EXPECT_THAT(Heard("OnDisable"), ElementsAre("A.OnDisable", "B.OnDisable"));
    EXPECT_THAT(Journal().back(), "B.OnDestroy") << "C was never created, so it is not destroyed either.";
    // Compares positions in the journal: the whole tree is disabled before the first object in it
    // is destroyed, so B.OnDisable stands ahead of A.OnDestroy.
    EXPECT_LT(std::ranges::find(Journal(), "B.OnDisable") - Journal().begin(),
              std::ranges::find(Journal(), "A.OnDestroy") - Journal().begin());

    Handle<SceneObject> delayed = Make(kTree);
    Destroy(*delayed, 0.5f);
    RunFor(0.4);
    EXPECT_TRUE(delayed);
    // 0.4 and 0.2 make 0.6 seconds, which is past the delay of 0.5.
    RunFor(0.2);
    EXPECT_FALSE(delayed);

    Handle<SceneObject> now = Make(kTree);
    Handle<Probe> component = now->Find("B")->Get<Probe>();
    // DestroyNow does not wait for a frame: the handle is empty and the lookup finds nothing as
    // soon as it returns, while the owner lives on.
    DestroyNow(*component);
    EXPECT_FALSE(component);
    EXPECT_EQ(now->Find("B")->Get<Probe>(), nullptr);
    DestroyNow(*now);
    EXPECT_FALSE(now);
}

TEST_F(Life, OnlyWhatIsEnabledAndStartedIsUpdated) {
    SceneObject& object = SceneObject::Create("Object");
    auto& probe = object.Add<Probe>();
    object.Add<Quiet>();
    RunFrames(3);
    EXPECT_EQ(probe.updates, 3);
    EXPECT_EQ(probe.lateUpdates, 3);
    const int fixedBefore = probe.fixedSteps;
    RunFor(1);
    // One second holds 1 / FixedDelta steps, and one more or less is allowed for where the second
    // begins and ends. With a delta of 0.02, 49 to 51 would pass.
    EXPECT_NEAR(probe.fixedSteps - fixedBefore, 1 / Time::FixedDelta(), 1);
    // RunFor made an unknown number of updates, so the count is set back to a known value.
    probe.updates = 3;
    probe.SetEnabled(false);
    RunFrames(2);
    EXPECT_EQ(probe.updates, 3);
    probe.SetEnabled(true);
    RunFrames();
    EXPECT_EQ(probe.updates, 4);
    EXPECT_THAT(Heard("OnStart"), ElementsAre("Object.OnStart")) << "OnStart runs once.";

    // One that is added during an update waits for the next frame.
    Probe* added = nullptr;
    object.AddChild("Spawner").Add<Probe>();
    Probe::react = [&](Probe& each, std::string_view callback) {
        // The added probe also belongs to "Spawner". Without the check on added, its own OnStart
        // would add another probe in the next frame, and so on.
        if (callback == "OnStart" && each.Name() == "Spawner" && !added) added = &each.Owner().Add<Probe>();
    };
    RunFrames();
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(added->updates, 0);
    RunFrames();
    EXPECT_EQ(added->updates, 1);
}

// Never returns by itself, so the guard sets unwound only when the suspended routine is torn down.
// Both references must outlive the routine.
Routine CountFrames(int& frames, bool& unwound) {
    ScopeGuard guard([&unwound] { unwound = true; });
    for (;;) {
        co_await NextFrame();
        ++frames;
    }
}

TEST_F(Life, RoutinesSurviveDisablingButEndWithTheObjectsActivity) {
    SceneObject& object = SceneObject::Create("Object");
    auto& probe = object.Add<Probe>();
    int frames = 0;
    bool unwound = false;
    const RoutineHandle running = probe.StartRoutine(CountFrames(frames, unwound));
    int calls = 0;
    probe.CallRepeatedly(0.1f, 0.1f, [&calls] { ++calls; });

    RunFrames(2);
    probe.SetEnabled(false);
    RunFrames(2);
    // Two frames enabled and two disabled make 4: disabling the component does not stop its
    // routine.
    EXPECT_EQ(frames, 4);
    object.SetActive(false);
    // Deactivating the object ends the routine within the call, and its locals are destroyed,
    // which sets unwound.
    EXPECT_FALSE(running.IsRunning());
    EXPECT_TRUE(unwound);
    RunFor(1);
    EXPECT_EQ(frames, 4);
    EXPECT_GE(calls, 9) << "Delayed calls go on while the object is inactive.";

    // An inactive object cannot start a routine: the handle that comes back is not running, and
    // one warning is logged.
    EXPECT_FALSE(probe.StartRoutine(CountFrames(frames, unwound)).IsRunning());
    EXPECT_EQ(TakeWarnings().size(), 1u);
    const int callsBefore = calls;
    DestroyNow(object);
    RunFor(1);
    EXPECT_EQ(calls, callsBefore) << "Calls end with the behaviour.";
}

TEST_F(Life, AnExceptionInACallbackIsLoggedAndTheRestGoesOn) {
    Probe::react = [](Probe& probe, std::string_view callback) {
        // Note has already written "A.OnCreate" when this throws. A is still enabled afterwards,
        // and B comes to life as usual.
        if (probe.Name() == "A" && callback == "OnCreate") throw Error("A broke");
    };
    SceneObject& a = Make(kTree);
    EXPECT_THAT(Journal(), testing::Contains("B.OnEnable"));
    EXPECT_THAT(TakeErrors(), ElementsAre(testing::HasSubstr("A broke")));
    EXPECT_TRUE(a.Require<Probe>().IsActiveAndEnabled());
}

TEST_F(Life, EverythingIsCountedAndTheCountsReturn) {
    const LiveCounts before = runtime->Counts();
    SceneObject& made = Make(kTree);
    // The wait is far from over when the object is destroyed, so the routine has to end with its
    // owner for the counts to match again.
    made.Require<Probe>().StartRoutine(RoutineOf([]() -> Routine { co_await Seconds(100); }));
    const LiveCounts during = runtime->Counts();
    EXPECT_EQ(during.objects, before.objects + 3);
    EXPECT_EQ(during.components, before.components + 3);
    Destroy(made);
    RunFrames();
    EXPECT_EQ(runtime->Counts(), before);
}

TEST_F(Life, PausingAndQuittingTellTheEnabledBehavioursAndQuittingDestroysEveryObject) {
    Handle<SceneObject> kept = Make(kTree);
    KeepAcrossScenes(*kept);
    kept->Find("B")->Require<Probe>().SetEnabled(false);
    Journal().clear();
    runtime->SetPaused(true);
    runtime->SetPaused(false);
    // B's probe is disabled and C is inactive, so only A hears of the pause.
    EXPECT_THAT(Journal(), ElementsAre("A.OnPause", "A.OnResume"));

    Journal().clear();
    runtime.reset();
    EXPECT_FALSE(kept);
    // OnQuit goes to the enabled A only. B was created, so it is destroyed, but being disabled
    // already it hears no second OnDisable. C was never created and stays silent.
    EXPECT_THAT(Journal(), ElementsAre("A.OnQuit", "A.OnDisable", "A.OnDestroy", "B.OnDestroy"));
}

}  // namespace
}  // namespace Testing
