/*
 * Drives runs of the engine frame by frame and checks the order of steps, the time values taken
 * from the clock, the counters and the way a run ends. The hooks for the end and for the counts
 * are registered once, while the program's static variables are initialised, so they work through
 * pointers that are null unless a test aims them at its own locals. Services, hooks and the quit
 * listener write to one list, which shows the whole order of the end.
 */
#include <gtest/gtest.h>

#include "engine/core/error.h"
#include "engine/core/loop/routine.h"
#include "engine/core/runtime.h"
#include "loop_fixture.h"

namespace Engine {
namespace {

using Strings = std::vector<std::string>;

class Run : public Testing::LoopTest {};

TEST_F(Run, StepsRunByPhaseThenOrderThenAsAdded) {
    Strings heard;
    auto add = [&](Phase phase, std::string name, int order = 0) {
        return runtime->AddStep(phase, [&heard, name] { heard.push_back(name); }, order);
    };
    // The subscriptions own the steps: resetting steps[1] takes "update b" out of the second
    // frame.
    std::vector<Subscription> steps;
    steps.push_back(add(Phase::Render, "render"));
    steps.push_back(add(Phase::Update, "update b"));
    steps.push_back(add(Phase::Update, "update first", -10));
    steps.push_back(add(Phase::Update, "update c"));
    steps.push_back(add(Phase::Begin, "begin"));
    steps.push_back(runtime->AddStep(Phase::Input, [&] {
        heard.push_back("input");
        // The list holds two entries here in the first frame and nine in the second, so the extra
        // steps are added just once.
        if (heard.size() < 4) {
            steps.push_back(add(Phase::Input, "input added"));          // from the next frame
            steps.push_back(add(Phase::Animation, "animation added"));  // later in this one
        }
    }));
    steps.push_back(runtime->AddStep(Phase::Layout, [] { throw Error("the layout failed"); }));
    RunFrames(1);
    steps[1].Reset();
    RunFrames(1);
    EXPECT_EQ(heard,
              (Strings{"begin", "input", "update first", "update b", "update c", "animation added", "render", "begin",
                       "input", "input added", "update first", "update c", "animation added", "render"}));
    EXPECT_EQ(log.Take(Log::Level::Error).size(), 2u) << "a failing step is logged and the frame goes on";
}

TEST_F(Run, TimeIsScaledCappedAndSteppedFromTheClock) {
    Time::SetFixedDelta(0.01f);
    int fixedSteps = 0;
    float fixedDelta = 0;
    auto physics = runtime->AddStep(Phase::FixedStep, [&] {
        ++fixedSteps;
        // Inside a fixed step Time::Delta gives the fixed delta and not that of the frame.
        fixedDelta = Time::Delta();
    });
    struct Case {
        double clockSeconds;
        float scale;
        int captureRate;
        float delta;
        float unscaledDelta;
        int steps;
        float smoothDelta;  ///< Each frame weighs a fifth.
    };
    // The second case takes 0.05 s at half speed: a delta of 0.025, two steps of 0.01 and a smooth
    // delta of 0.05 * 4/5 + 0.025 / 5 = 0.045. In the third, 10 s are capped to a third of a
    // second, but not in unscaled time. In the fourth, a capture rate of 50 puts 1/50 s in place
    // of the clock's 0.3. In the last, a negative scale counts as zero.
    for (const Case& c : {Case{0.05, 1, 0, 0.05f, 0.05f, 5, 0.05f}, Case{0.05, 0.5f, 0, 0.025f, 0.05f, 2, 0.045f},
                          Case{10, 1, 0, 1 / 3.0f, 10, 33, 0.102667f}, Case{0.3, 1, 50, 0.02f, 0.02f, 2, 0.086133f},
                          Case{0.05, -1, 0, 0, 0.05f, 0, 0.068907f}}) {
        Time::SetScale(c.scale);
        Time::SetCaptureRate(c.captureRate);
        fixedSteps = 0;
        const double before = Time::Now();
        clock->Advance(c.clockSeconds);
        runtime->RunFrame();
        EXPECT_FLOAT_EQ(Time::Delta(), c.delta) << c.clockSeconds;
        EXPECT_FLOAT_EQ(Time::UnscaledDelta(), c.unscaledDelta) << c.clockSeconds;
        EXPECT_NEAR(Time::Now() - before, c.delta, 1e-6) << c.clockSeconds;
        // One step of tolerance, since the part of a step left over from one case carries into the
        // next.
        EXPECT_NEAR(fixedSteps, c.steps, 1) << c.clockSeconds;
        EXPECT_NEAR(Time::SmoothDelta(), c.smoothDelta, 1e-5f) << c.clockSeconds;
    }
    EXPECT_EQ(fixedDelta, 0.01f);
    EXPECT_EQ(Time::Frame(), 5);
    // Real time follows the clock past cap, scale and capture rate: 0.05 + 0.05 + 10 + 0.3 + 0.05.
    EXPECT_NEAR(Time::Real(), 10.45, 1e-9);
    EXPECT_EQ(Time::Scale(), 0);
}

struct Registry {
    // The test expects the plain "registry": a service can no longer be found once its own
    // destructor runs.
    ~Registry() { destroyed->push_back(FindService<Registry>() ? "registry, still found" : "registry"); }
    // The destructor writes through this pointer, so the test sets it as soon as the service
    // exists.
    Strings* destroyed = nullptr;
};

// Has no default constructor, so it has to be provided. Coming later than Registry, it ends
// earlier and still finds it.
struct Journal {
    explicit Journal(Strings* into) : destroyed(into) {}
    ~Journal() { destroyed->push_back(FindService<Registry>() ? "journal, registry still there" : "journal"); }
    Strings* destroyed;
};

Strings* endLog = nullptr;
const bool objectsHook = Detail::AtEndOfRun(Detail::EndStage::Objects, [] {
    if (endLog) endLog->push_back("objects");
});
const bool assetsHook = Detail::AtEndOfRun(Detail::EndStage::Assets, [] {
    if (endLog) endLog->push_back("assets");
});
int* countedObjects = nullptr;
const bool countHook = Detail::AddCountHook([](LiveCounts& counts) {
    if (countedObjects) counts.objects = *countedObjects;
});

TEST_F(Run, ServicesAreMadeOnceAndEndLatestFirstAfterTheObjectsAndAssets) {
    Strings ended;
    endLog = &ended;
    // Clears the pointer before the list it points to goes.
    const ScopeGuard unhook([] { endLog = nullptr; });

    EXPECT_EQ(FindService<Registry>(), nullptr);
    // The first call makes the service and later ones return the same object; FindService merely
    // looks.
    Service<Registry>().destroyed = &ended;
    EXPECT_EQ(&Service<Registry>(), FindService<Registry>());
    EXPECT_THROW(Service<Journal>(), Error) << "a service without a default constructor must be provided";
    ProvideService<Journal>(std::make_shared<Journal>(&ended));

    auto quit = runtime->onQuit.Subscribe([&] { ended.push_back("quit"); });
    bool pausedHeard = false;
    auto paused = runtime->onPaused.Subscribe([&](bool value) { pausedHeard = value; });
    runtime->SetPaused(true);
    EXPECT_TRUE(pausedHeard);
    runtime->RequestQuit(3);
    EXPECT_TRUE(runtime->QuitRequested());
    EXPECT_EQ(runtime->ExitStatus(), 3);

    EXPECT_THROW(Runtime{clock}, Error) << "one run at a time";
    runtime.reset();
    // Quit listeners come first, then the hooks for objects and assets, then the services with the
    // newest leading.
    EXPECT_EQ(ended, (Strings{"quit", "objects", "assets", "journal, registry still there", "registry"}));
    EXPECT_FALSE(Runtime::Exists());
    EXPECT_EQ(FindService<Registry>(), nullptr);
}

TEST_F(Run, CountsComeFromTheRunAndItsHooks) {
    int objects = 4;
    countedObjects = &objects;
    const ScopeGuard unhook([] { countedObjects = nullptr; });
    const LiveCounts before = runtime->Counts();
    EXPECT_EQ(before.objects, 4);

    Event<> event;
    auto subscription = event.Subscribe([] {});
    // Stops at its wait inside the start, so it is counted until the frame below ends it.
    auto routine = StartGlobalRoutine(RoutineOf([]() -> Routine { co_await NextFrame(); }));
    const LiveCounts during = runtime->Counts();
    EXPECT_EQ(during.subscriptions, before.subscriptions + 1);
    EXPECT_EQ(during.routines, before.routines + 1);

    subscription.Reset();
    RunFrames(1);
    EXPECT_EQ(runtime->Counts(), before);
}

}  // namespace
}  // namespace Engine
