/*
 * Checks how tasks run, finish, fail and are cancelled, both as coroutines on the main loop and as
 * work on other threads. The tests start a task, advance frames by hand and read the outcome from
 * the task, from a waiting routine or from a list of strings that records the order of steps. A
 * worker's result reaches the main thread through frames, so a test has to keep running them until
 * it arrives.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "engine/core/error.h"
#include "engine/core/loop/scheduler.h"
#include "engine/core/loop/workers.h"
#include "loop_fixture.h"

namespace Engine {
namespace {

using Strings = std::vector<std::string>;

class Tasks : public Testing::LoopTest {
protected:
    /// Runs frames until the task is done, for work on other threads; gives up after a generous real time.
    template <class T>
    bool FinishOnWorker(const Task<T>& task) {
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (task.IsRunning() && std::chrono::steady_clock::now() < giveUp) {
            // A task that still runs must count as pending work, even between the worker's last
            // step and the frame that delivers its result.
            EXPECT_TRUE(PendingWork::Any());
            RunFrames(1);
            std::this_thread::yield();
        }
        return task.IsDone();
    }
};

// With 0 frames the loop never suspends and the task is done when the call returns. The guard
// records the end on a return and on a cancellation alike. The list is held by reference and must
// outlive the task.
Task<int> CountTo(int frames, Strings& heard) {
    ScopeGuard guard([&] { heard.push_back("count unwound"); });
    heard.push_back("count begins");
    for (int i = 0; i < frames; ++i) co_await NextFrame();
    co_return frames;
}

/// A plain object that owns the tasks of its member coroutines.
struct Surveyor : Object {
    // Ending the life here unwinds the coroutines while the whole Surveyor still exists; in the
    // base destructor its own part would already be gone.
    ~Surveyor() override { EndLife(); }

    Task<int> Survey(Strings& heard) {
        ScopeGuard guard([&] { heard.push_back("survey unwound"); });
        co_await NextFrame();
        heard.push_back("surveyed");
        co_return 7;
    }
};

TEST_F(Tasks, StartAtOnceAndAFinishedOneNeverSuspendsItsWaiter) {
    Strings heard;
    Task<int> instant = CountTo(0, heard);
    EXPECT_TRUE(instant.IsDone());
    EXPECT_EQ(instant.Result(), 0);

    std::int64_t frameAfter = -1;
    StartGlobalRoutine(RoutineOf([&]() -> Routine {
        const int none = co_await instant;
        frameAfter = Time::Frame();
        const int two = co_await CountTo(2, heard);
        heard.push_back(fmt::format("got {} and {} in frame {}", none, two, Time::Frame()));
    }));
    // The routine ran up to its first real wait inside StartGlobalRoutine, before any frame, so
    // the frame is still 0. CountTo(2) then waits twice and its result arrives in frame 2 itself.
    EXPECT_EQ(frameAfter, 0) << "awaiting a finished task lost a frame";
    RunFrames(3);
    EXPECT_EQ(heard,
              (Strings{"count begins", "count unwound", "count begins", "count unwound", "got 0 and 2 in frame 2"}));
}

TEST_F(Tasks, FailuresAndCancellationsReachTheWaiter) {
    // The closure is gone after this statement while its coroutine goes on, so the body must not
    // use captures.
    auto failing = []() -> Task<int> {
        co_await NextFrame();
        throw Error("the survey failed");
    }();
    Strings heard;
    Task<int> cancelled = CountTo(100, heard);
    StartGlobalRoutine(RoutineOf([&]() -> Routine {
        try {
            co_await failing;
        } catch (const Error& error) {
            heard.push_back(error.what());
        }
        // Finished waits for the end without throwing, so the routine can ask how the task ended;
        // awaiting the task itself throws Cancelled.
        co_await cancelled.Finished();
        heard.push_back(fmt::format("succeeded: {}", cancelled.Succeeded()));
        try {
            co_await cancelled;
        } catch (const Cancelled&) {
            heard.push_back("cancelled");
        }
    }));
    RunFrames(2);
    cancelled.Cancel();
    RunFrames(2);
    EXPECT_EQ(heard, (Strings{"count begins", "the survey failed", "count unwound", "succeeded: false", "cancelled"}));
    EXPECT_EQ(runtime->Counts().routines, 0);

    // A failure that nobody looks at is logged when the task is dropped.
    {
        auto ignored = []() -> Task<> {
            // The condition holds from the start and no frame runs before the drop, so the task
            // has to throw at once.
            co_await Until([] { return true; });
            throw Error("nobody looked");
        }();
    }
    EXPECT_EQ(log.Take(Log::Level::Error).size(), 1u);
}

TEST_F(Tasks, NeverResumeOnADestroyedOwnerAndDoNotStopWhenDeactivated) {
    Strings heard;
    auto surveyor = std::make_unique<Surveyor>();
    Task<int> survey = surveyor->Survey(heard);
    // Ends the strands of the routine kind. The task is not among them, so the survey goes on
    // until its owner is destroyed.
    Scheduler::Current().End(*surveyor, Detail::StrandKind::Routine);
    EXPECT_TRUE(survey.IsRunning()) << "ending the owner's routines stopped its task";

    surveyor.reset();
    EXPECT_EQ(heard, Strings{"survey unwound"});
    EXPECT_TRUE(survey.IsDone());
    EXPECT_EQ(survey.Failure(), Cancelled().what());
    RunFrames(2);
    // Later frames add nothing: "surveyed" is missing, as the body never went past its wait.
    EXPECT_EQ(heard, Strings{"survey unwound"});
}

TEST_F(Tasks, ASourceCompletesThroughACallback) {
    TaskSource<std::string> source;
    std::string got;
    StartGlobalRoutine(RoutineOf([&, task = source.GetTask()]() -> Routine { got = co_await task; }));
    source.SetProgress(0.5f);
    EXPECT_EQ(source.GetTask().Progress(), 0.5f);
    RunFrames(1);
    source.Complete("plan");
    source.Fail("too late: the first outcome counts");
    RunFrames(1);
    EXPECT_EQ(got, "plan");
}

TEST_F(Tasks, WorkersHandTheirResultsAndFailuresToTheMainThread) {
    const auto mainThread = std::this_thread::get_id();
    Task<int> sum = RunOnWorker([mainThread] {
        EXPECT_NE(std::this_thread::get_id(), mainThread);
        int total = 0;
        for (int i = 1; i <= 100; ++i) total += i;
        return total;
    });
    Task<> failing = RunOnWorker([] { throw Error("the disk is full"); });
    ASSERT_TRUE(FinishOnWorker(sum));
    ASSERT_TRUE(FinishOnWorker(failing));
    EXPECT_EQ(sum.Result(), 5050);
    EXPECT_EQ(failing.Failure(), "the disk is full");
    EXPECT_FALSE(PendingWork::Any());

    // Posts from other threads run at the start of a frame, in the order they were posted.
    MainThreadQueue queue;
    Strings heard;
    // The thread has its own copy of the queue object, which posts to the same loop. Joining it
    // first means the three posts are in place, yet none runs before the next frame.
    std::thread poster([&, queue] {
        for (int i = 0; i < 3; ++i)
            queue.Post([&heard, i, mainThread] {
                EXPECT_EQ(std::this_thread::get_id(), mainThread);
                heard.push_back(std::to_string(i));
            });
    });
    poster.join();
    EXPECT_TRUE(heard.empty());
    RunFrames(1);
    EXPECT_EQ(heard, (Strings{"0", "1", "2"}));
}

TEST_F(Tasks, WorkersStopWhenCancelledOrAtTheEndOfTheRun) {
    Task<> cancelled = RunOnWorker([](std::stop_token stop) {
        while (!stop.stop_requested()) std::this_thread::yield();
    });
    cancelled.Cancel();
    RunFrames(1);  // the next frame asks the worker to stop
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (PendingWork::Any() && std::chrono::steady_clock::now() < giveUp) RunFrames(1);
    EXPECT_FALSE(PendingWork::Any());

    Task<> endless = RunOnWorker([](std::stop_token stop) {
        while (!stop.stop_requested()) std::this_thread::yield();
    });
    MainThreadQueue queue;
    // The test never cancels `endless`, so this can return only if the end of the run requests the
    // stop. The task outlives the runtime and still tells how it ended.
    runtime.reset();  // stops and joins it
    EXPECT_EQ(endless.Failure(), Cancelled().what());
    EXPECT_FALSE(PendingWork::Any());
    // The queue outlives the run as well; what is posted to it now must be dropped, as running it
    // would fail the test.
    queue.Post([] { FAIL() << "posted after the run ended"; });
}

}  // namespace
}  // namespace Engine
