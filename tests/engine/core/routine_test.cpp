/*
 * Runs coroutines on a manual clock and checks when they resume, end and unwind. A start runs the
 * routine up to its first wait; RunFrames then moves the clock by 1/64 second a frame and resumes
 * what is due. The routines write into lists captured by reference, and the expected lists fix
 * both the frame and the order within it. Later tests cover stopping, failures, owners, timed
 * calls, tweens and the end of the run.
 */
#include <gtest/gtest.h>

#include "engine/core/error.h"
#include "engine/core/log.h"
#include "engine/core/loop/scheduler.h"
#include "engine/core/runtime.h"
#include "engine/core/types/type_builder.h"
#include "loop_fixture.h"

namespace Engine {
namespace {

using Testing::LoopTest;
using Strings = std::vector<std::string>;

class Routines : public LoopTest {};

TEST_F(Routines, TheFirstStepRunsInsideTheStartAndMayBeTheLast) {
    bool ran = false;
    const auto instant = StartGlobalRoutine(RoutineOf([&]() -> Routine {
        ran = true;
        co_return;
    }));
    EXPECT_TRUE(ran);
    EXPECT_FALSE(instant.IsRunning());

    int steps = 0;
    const auto waiting = StartGlobalRoutine(RoutineOf([&]() -> Routine {
        ++steps;
        co_await NextFrame();
        ++steps;
    }));
    EXPECT_EQ(steps, 1);
    EXPECT_TRUE(waiting.IsRunning());
    // An empty routine is accepted and simply gives a handle that is not running.
    EXPECT_FALSE(StartGlobalRoutine(Routine()).IsRunning());
}

TEST_F(Routines, ResumeAfterTheUpdatesInTheOrderTheyWereStarted) {
    Strings heard;
    // The two steps mark the frame: routines waiting for the next frame resume between them, those
    // waiting for its end after both.
    auto update = runtime->AddStep(Phase::Update, [&] { heard.push_back("update"); });
    auto render = runtime->AddStep(Phase::Render, [&] { heard.push_back("render"); });
    auto named = [&](std::string name, int frames) {
        // A lambda's captures live in the lambda object, not in the coroutine's frame. That object
        // is a temporary here, and name and frames are read long after this function has returned,
        // so RoutineOf has to keep it alive.
        return RoutineOf([&heard, name, frames]() -> Routine {
            for (int i = 0; i < frames; ++i) {
                co_await NextFrame();
                heard.push_back(name);
            }
        });
    };
    // Started as b, then a, so that order of starting and alphabetical order give different
    // results.
    StartGlobalRoutine(named("b", 2));
    StartGlobalRoutine(named("a", 1));
    StartGlobalRoutine(RoutineOf([&]() -> Routine {
        co_await EndOfFrame();
        heard.push_back("end of frame");
        StartGlobalRoutine(named("c", 1));  // started during a pass: waits for the next frame
        co_await EndOfFrame();
        heard.push_back("next end of frame");
    }));
    RunFrames(2);
    // In frame 2 the older b still comes before c, which was started at the end of frame 1; a
    // ended in frame 1.
    EXPECT_EQ(heard, (Strings{"update", "b", "a", "render", "end of frame", "update", "b", "c", "render",
                              "next end of frame"}));
}

TEST_F(Routines, WaitForScaledAndRealTimeConditionsAndFixedSteps) {
    Strings heard;
    auto note = [&](std::string what) { heard.push_back(fmt::format("{} {}", Time::Frame(), what)); };
    Time::SetScale(0.5f);
    StartGlobalRoutine(RoutineOf([&]() -> Routine {
        co_await Seconds(0);
        note("no time, one frame");
        // Counted from frame 1, where the wait before it ended, so it is over in frame 9. A frame
        // of 1/64 second is exact in binary, and so the sums do not miss the limit by a rounding
        // error.
        co_await Seconds(4 * kFrameSeconds);  // eight frames at half speed
        note("scaled");
    }));
    StartGlobalRoutine(RoutineOf([&]() -> Routine {
        co_await RealSeconds(600);
        note("real");
    }));
    bool open = false;
    StartGlobalRoutine(RoutineOf([&]() -> Routine {
        // A condition that already holds does not suspend, hence the note in frame 0, inside the
        // start.
        co_await Until([] { return true; });
        note("already true");
        co_await Until([&] { return open; });
        note("opened");
    }));
    RunFrames(9);
    open = true;
    clock->Advance(600);  // a long time-out passes at once on the manual clock
    RunFrames(1);
    // Both last waits end in frame 10; "real" comes first because its routine was started first.
    EXPECT_EQ(heard, (Strings{"0 already true", "1 no time, one frame", "9 scaled", "10 real", "10 opened"}));

    Time::SetScale(1);
    // Half a frame, so a frame holds about two fixed steps and two frames are enough for three
    // resumptions.
    Time::SetFixedDelta(static_cast<float>(kFrameSeconds / 2));
    int fixedSteps = 0;
    auto physics = runtime->AddStep(Phase::FixedStep, [&] { ++fixedSteps; });
    std::vector<int> stepsWhenResumed;
    StartGlobalRoutine(RoutineOf([&]() -> Routine {
        for (int i = 0; i < 3; ++i) {
            co_await NextFixedStep();
            // The physics step has already counted when the routine resumes, so the first value is
            // 1 and not 0.
            stepsWhenResumed.push_back(fixedSteps);
        }
    }));
    RunFrames(2);
    EXPECT_EQ(stepsWhenResumed, (std::vector<int>{1, 2, 3})) << "once for each step, after its physics";
}

// The coroutine keeps the reference, not a copy, so the list has to outlive it. The guard speaks
// on each way out, whether by the end, the exception or a stop during the wait, and so shows when
// this frame is unwound.
Routine Inner(Strings& heard, bool fail) {
    ScopeGuard guard([&] { heard.push_back("inner unwound"); });
    heard.push_back("inner begins");
    co_await NextFrame();
    if (fail) throw Error("the inner part failed");
    heard.push_back("inner ends");
}

TEST_F(Routines, AnAwaitedRoutineIsPartOfItsWaiterAndPassesOnWhatItThrows) {
    Strings heard;
    StartGlobalRoutine(RoutineOf([&]() -> Routine {
        co_await Inner(heard, false);
        heard.push_back(fmt::format("outer goes on in frame {}", Time::Frame()));
        try {
            // Begins in frame 1, right after the first one ended, and throws in frame 2. The
            // exception leaves the inner frame before it reaches the catch, so "inner unwound"
            // comes before the message.
            co_await Inner(heard, true);
        } catch (const Error& error) {
            heard.push_back(error.what());
        }
    }));
    RunFrames(3);
    EXPECT_EQ(heard, (Strings{"inner begins", "inner ends", "inner unwound", "outer goes on in frame 1", "inner begins",
                              "inner unwound", "the inner part failed"}));
}

TEST_F(Routines, AWaiterOnAHandleGoesOnInTheFrameThatItsRoutineEnds) {
    Strings heard;
    RoutineHandle later;
    StartGlobalRoutine(RoutineOf([&]() -> Routine {
        // Gives the test time to assign the handle: the first step runs inside the start, when
        // later is still empty.
        co_await NextFrame();
        co_await later;  // started after this one, so it ends later in the same pass
        heard.push_back(fmt::format("waiter goes on in frame {}", Time::Frame()));
        co_await later;
        heard.push_back(fmt::format("an ended one does not suspend: frame {}", Time::Frame()));
    }));
    later = StartGlobalRoutine(RoutineOf([&]() -> Routine {
        co_await NextFrame();
        co_await NextFrame();
        heard.push_back(fmt::format("ends in frame {}", Time::Frame()));
    }));
    RunFrames(3);
    // In frame 2 the waiter has its turn first and finds the other still running, yet it goes on
    // in that same frame and not in frame 3.
    EXPECT_EQ(heard,
              (Strings{"ends in frame 2", "waiter goes on in frame 2", "an ended one does not suspend: frame 2"}));
}

TEST_F(Routines, StopUnwindsAtOnceOrFromInsideAtTheNextWait) {
    Strings heard;
    auto outer = StartGlobalRoutine(RoutineOf([&]() -> Routine { co_await Inner(heard, false); }));
    // The routine is suspended here, so its frames are destroyed before Stop returns.
    outer.Stop();
    EXPECT_FALSE(outer.IsRunning());
    EXPECT_EQ(heard, (Strings{"inner begins", "inner unwound"})) << "nested frames unwind with the stopped one";

    heard.clear();
    // Declared on its own because the routine uses it. It is assigned by the time the routine
    // resumes in the first frame.
    RoutineHandle self;
    self = StartGlobalRoutine(RoutineOf([&]() -> Routine {
        ScopeGuard guard([&] { heard.push_back("unwound"); });
        co_await NextFrame();
        // A coroutine cannot be destroyed while it is executing, so the stop takes effect at the
        // next co_await, where the guard unwinds.
        self.Stop();
        heard.push_back("still in the step");
        co_await NextFrame();
        heard.push_back("never");
    }));
    RunFrames(3);
    EXPECT_EQ(heard, (Strings{"still in the step", "unwound"}));
    EXPECT_EQ(runtime->Counts().routines, 0);
}

TEST_F(Routines, AFailureIsLoggedAndTheFrameGoesOn) {
    bool later = false;
    StartGlobalRoutine(RoutineOf([&]() -> Routine {
        co_await NextFrame();
        throw Error("the lift is stuck");
    }));
    StartGlobalRoutine(RoutineOf([&]() -> Routine {
        co_await NextFrame();
        later = true;
    }));
    StartGlobalRoutine(RoutineOf([&]() -> Routine {
        // Does not suspend, so the throw happens inside the start. It is logged and not passed to
        // the caller, and it stands first in the log although this routine was started last.
        co_await Until([] { return true; });
        throw Error("failed at once");
    }));
    RunFrames(1);
    EXPECT_TRUE(later);
    const auto errors = log.Take(Log::Level::Error);
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_NE(errors[0].find("failed at once"), std::string::npos);
    EXPECT_NE(errors[1].find("the lift is stuck"), std::string::npos);
}

struct Owner : Object {
    // Called while the object is still a whole Owner; once the base destructor runs, virtual calls
    // no longer reach this class.
    ~Owner() override { EndLife(); }
};

TEST_F(Routines, EndWithTheirOwnerByKind) {
    Strings heard;
    auto owner = std::make_unique<Owner>();
    auto forever = [&](std::string name) {
        return RoutineOf([&heard, name]() -> Routine {
            ScopeGuard guard([&heard, name] { heard.push_back(name + " ended"); });
            while (true) co_await NextFrame();
        });
    };
    Scheduler& scheduler = Scheduler::Current();
    const auto routine = scheduler.Start(forever("routine"), owner.get());
    // Same owner, other kind: it survives the End for routines below and goes when the owner is
    // destroyed.
    const auto call = scheduler.Start(forever("call"), owner.get(), Detail::StrandKind::Call);
    scheduler.End(*owner, Detail::StrandKind::Routine);  // as when the object is deactivated
    EXPECT_EQ(heard, Strings{"routine ended"});
    EXPECT_TRUE(call.IsRunning());

    // A routine that destroys its own owner ends at its next wait.
    scheduler.Start(RoutineOf([&]() -> Routine {
                        ScopeGuard guard([&] { heard.push_back("self ended"); });
                        co_await NextFrame();
                        // The suspended "call" unwinds during this line, but the routine now
                        // running can only end at its next wait. That is why "call ended" comes
                        // before "after the destruction".
                        owner.reset();
                        heard.push_back("after the destruction");
                        co_await NextFrame();
                        heard.push_back("never");
                    }),
                    owner.get());
    RunFrames(2);
    EXPECT_EQ(heard, (Strings{"routine ended", "call ended", "after the destruction", "self ended"}));
    EXPECT_FALSE(call.IsRunning());
    EXPECT_EQ(runtime->Counts().routines, 0);
}

// The mayStart function captures nothing, so it finds the refused object through this variable.
const Object* refusedOwner = nullptr;

TEST_F(Routines, ThoseOfOperationsCalledByNameStartOnTheirOwnerWhereItIsAdmitted) {
    int steps = 0;
    auto body = [&]() -> Routine {
        ++steps;
        while (true) co_await NextFrame();
    };
    auto admitted = std::make_unique<Owner>();
    Owner refused;
    refusedOwner = &refused;
    Scheduler::mayStart = [](const Object& owner) { return &owner != refusedOwner; };
    // mayStart is shared by the whole program and would go on refusing by a pointer to a dead
    // local, so it is unset however the test leaves.
    const ScopeGuard unset([] { Scheduler::mayStart = nullptr; });

    Detail::StartOn(admitted.get(), RoutineOf(body));
    Detail::StartOn(&refused, RoutineOf(body));
    // Without an owner there is nobody to ask about, and the routine starts. Together with the
    // admitted one that makes two first steps.
    Detail::StartOn(nullptr, RoutineOf(body));
    EXPECT_EQ(steps, 2);
    EXPECT_EQ(runtime->Counts().routines, 2);
    admitted.reset();
    EXPECT_EQ(runtime->Counts().routines, 1) << "the admitted owner's routine ended with it";
}

TEST_F(Routines, DelayedAndRepeatedCallsKeepToTheirTimes) {
    std::vector<std::int64_t> later;
    std::vector<std::int64_t> repeated;
    // A delay of zero still waits for a frame, so this call comes in frame 1 and not inside the
    // start.
    StartGlobalRoutine(Detail::CallLater(0, [&] { later.push_back(Time::Frame()); }));
    StartGlobalRoutine(Detail::CallLater(3 * kFrameSeconds, [&] { later.push_back(Time::Frame()); }));
    // Every 2.5 frames, first after 2: lateness does not add up.
    auto repeating = StartGlobalRoutine(Detail::CallRepeatedly(2 * kFrameSeconds, 2.5 * kFrameSeconds, [&] {
        repeated.push_back(Time::Frame());
        // The second call falls in frame 5; those in frames 7 and 10 show that a failing call does
        // not end the repetition.
        if (repeated.size() == 2) throw Error("one call failed");
    }));
    RunFrames(10);
    repeating.Stop();
    EXPECT_EQ(later, (std::vector<std::int64_t>{1, 3}));
    // Due after 2, 4.5, 7 and 9.5 frames, and called in the first frame that reaches the time.
    // Counting from the late call in frame 5 would give 7.5, and so frame 8, for the third.
    EXPECT_EQ(repeated, (std::vector<std::int64_t>{2, 5, 7, 10}));
    EXPECT_EQ(log.Take(Log::Level::Error).size(), 1u);
}

TEST_F(Routines, TweensReachTheirEndExactlyInScaledOrUnscaledTime) {
    std::vector<float> values;
    StartGlobalRoutine(
        Tween(2, 4, static_cast<float>(4 * kFrameSeconds), [&](float value) { values.push_back(value); }));
    RunFrames(5);
    // Four frames give five values with both ends included, a quarter of the way apart: 2 + 2 / 4
    // = 2.5. These floats are exact, so they can be compared without a tolerance.
    EXPECT_EQ(values, (std::vector<float>{2, 2.5f, 3, 3.5f, 4}));

    // Scaled time now stands still. Unscaled time passes the 0.1 seconds in the seventh frame, as
    // 7 / 64 is about 0.109.
    Time::SetScale(0);
    float scaled = 0;
    float unscaled = 0;
    StartGlobalRoutine(Tween(0, 1, 0.1f, [&](float value) { scaled = value; }));
    StartGlobalRoutine(Tween(0, 1, 0.1f, [&](float value) { unscaled = value; }, TimeBase::Unscaled));
    RunFrames(10);
    EXPECT_EQ(scaled, 0);
    EXPECT_EQ(unscaled, 1);

    // The scale is still zero, which does not matter as there is no time to wait for.
    StartGlobalRoutine(Tween(0, 5, 0, [&](float value) { scaled = value; }));
    EXPECT_EQ(scaled, 5) << "no duration: the end at once";
}

TEST_F(Routines, EndWithTheRunAndUnwind) {
    bool unwound = false;
    StartGlobalRoutine(RoutineOf([&]() -> Routine {
        ScopeGuard guard([&] { unwound = true; });
        // Never true, so nothing but the end of the run can end this routine.
        co_await Until([] { return false; });
    }));
    runtime.reset();
    EXPECT_TRUE(unwound);
    // Without a run a start throws, where a silent return would leave the caller waiting for
    // nothing.
    EXPECT_THROW(StartGlobalRoutine(RoutineOf([]() -> Routine { co_return; })), Error);
}

}  // namespace
}  // namespace Engine
