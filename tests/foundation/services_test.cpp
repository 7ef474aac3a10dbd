/*
 * Singletons are followed through scene changes, cached component lookups through a later
 * addition, and thread jobs from start to completion, abort, failure or shutdown. Jobs run their
 * ThreadFunction on a worker, while the test polls them with Update, which is what leads to
 * OnFinished. An atomic gate lets a test hold a worker back, so that a state before the end can be
 * observed reliably.
 */
#include <atomic>
#include <thread>

#include "engine/core/loop/workers.h"
#include "foundation/services/singleton.h"
#include "foundation/services/thread_job.h"
#include "support/engine_test.h"

namespace VornTools {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;

class Dialogs : public SingletonTemplate<Dialogs> {
public:
    // Dialogs declares no fields itself. Naming the base here is what lets scene text set
    // dontDestroyOnSceneChange on it.
    static void Describe(Engine::TypeBuilder<Dialogs>& type) { type.Base<SingletonTemplate<Dialogs>>(); }
};
ENGINE_REGISTER(Dialogs);

using Singletons = Testing::EngineTest;

TEST_F(Singletons, AreCreatedOnFirstUseAndKeptAcrossScenes) {
    Dialogs* made = Dialogs::Instance();
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->Owner().Name(), "(singleton) VornTools.Dialogs");
    EXPECT_THAT(log.Take(Engine::Log::Level::Info), testing::Contains(HasSubstr("VornTools.Dialogs")));
    // The instance made on demand outlives this scene change, unlike one that was placed in a
    // scene.
    LoadScene("[]");
    RunFrames();
    EXPECT_EQ(Dialogs::Instance(), made);
    EXPECT_EQ(Engine::FindAllInScenes<Dialogs>().size(), 1u);
}

TEST_F(Singletons, AreFoundInTheSceneAndAnswerNoneOnceDestroyed) {
    LoadScene(R"([{"name": "Placed", "components": [{"type": "Dialogs"}]}])");
    Dialogs* placed = Dialogs::Instance();
    EXPECT_EQ(placed, &At<Dialogs>("Placed"));

    LoadScene("[]");
    RunFrames();
    EXPECT_EQ(Dialogs::Instance(), nullptr) << "A scene's own instance went with its scene, and none is made again.";
    EXPECT_EQ(Dialogs::Instance(), nullptr);
    // One warning for each of the two calls that answered null: the second call is not silent.
    EXPECT_THAT(TakeWarnings(), ElementsAre(HasSubstr("already destroyed"), HasSubstr("already destroyed")));

    // The null answer is not final. A new scene that brings its own instance makes Instance() work
    // again.
    LoadScene(R"([{"name": "Next", "components": [{"type": "Dialogs"}]}])");
    EXPECT_EQ(Dialogs::Instance(), &At<Dialogs>("Next"));
}

TEST_F(Singletons, KeepTheFirstOfTwoWithAnError) {
    LoadScene(
        R"([{"name": "One", "components": [{"type": "Dialogs"}]}, {"name": "Two", "components": [{"type": "Dialogs"}]}])");
    EXPECT_EQ(Dialogs::Instance(), &At<Dialogs>("One"));
    // The errors are taken after both the load and the first lookup, so the test does not depend
    // on which of them reports the duplicate. Exactly one report is expected.
    EXPECT_THAT(TakeErrors(), ElementsAre(HasSubstr("never be more than 1 singleton")));
    EXPECT_EQ(Dialogs::Instance(), &At<Dialogs>("One"));
}

TEST_F(Singletons, ThatAskToBeKeptSurviveTheirScene) {
    LoadScene(R"([{"name": "Kept", "components": [{"type": "Dialogs", "dontDestroyOnSceneChange": true}]}])");
    Dialogs* kept = Dialogs::Instance();
    LoadScene("[]");
    RunFrames();
    EXPECT_EQ(Dialogs::Instance(), kept);
}

class Counter : public Engine::Behaviour {};
ENGINE_REGISTER(Counter);

TEST_F(Singletons, CachedComponentsLookAgainUntilFoundOrAdded) {
    Engine::SceneObject& object = Engine::SceneObject::Create("Object");
    // Without the second argument a miss adds nothing to the object, and the miss is not
    // remembered either: the same lookup finds the component once another one has added it.
    EngineCachedComponent<Counter> lookup(object);
    EXPECT_EQ(lookup.Cached(), nullptr);
    EXPECT_EQ(lookup.Cached(), nullptr);
    EXPECT_TRUE(object.Components().empty());

    EngineCachedComponent<Counter> adding(object, true);
    Counter* added = adding.Cached();
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(adding.Cached(), added);
    EXPECT_EQ(lookup.Cached(), added);
    EXPECT_EQ(object.Components().size(), 1u);
}

/// Counts up until it is told to stop, or to a limit.
class CountingJob : public Thread {
public:
    // The gate is borrowed and not owned, so the flag must live until the worker has left
    // ThreadFunction. A null gate means the job starts counting at once.
    explicit CountingJob(int count, std::atomic<bool>* gate = nullptr) : last(count), release(gate) {}

    int last;
    std::atomic<bool>* release;
    // Atomic because the worker writes it while the main thread may read it. The plain result
    // below is read only after IsDone() has answered true.
    std::atomic<int> reached = 0;
    int finished = 0;
    int result = 0;

protected:
    void ThreadFunction() override {
        while (release && !*release && !HasBeenAborted()) std::this_thread::yield();
        // An abort ends the loop early and leaves the count reached so far. A negative limit skips
        // the loop altogether and goes on to the throw, which is how a test asks for a failing
        // job.
        for (int i = 1; i <= last && !HasBeenAborted(); ++i) reached = i;
        if (last < 0) throw std::runtime_error("The plan has no walls.");
        result = reached;
    }
    void OnFinished() override { ++finished; }
};

using Jobs = Testing::EngineTest;

TEST_F(Jobs, HandTheirResultOverOnTheMainThread) {
    std::atomic<bool> release = false;
    const auto job = std::make_shared<CountingJob>(1000, &release);
    job->Start();
    // The gate is still closed, so the worker cannot have ended and this answer does not depend on
    // timing.
    EXPECT_FALSE(job->Update());
    EXPECT_EQ(job->finished, 0);
    release = true;
    // The wait polls IsDone() and not Update(), since each Update() after the end would add to the
    // count that is checked below.
    ASSERT_TRUE(RunUntil([&] { return job->IsDone(); }));
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(job->Update());
    EXPECT_EQ(job->finished, 3) << "Every poll after the end completes again.";
    EXPECT_EQ(job->result, 1000);
    EXPECT_FALSE(job->HasBeenAborted());
    // A second start is reported and changes nothing.
    TakeErrors();
    job->Start();
    EXPECT_EQ(TakeErrors().size(), 1U);
    EXPECT_TRUE(job->IsDone());
    EXPECT_EQ(job->result, 1000);
}

TEST_F(Jobs, ThatAreAbortedNeverComplete) {
    std::atomic<bool> release = false;
    const auto job = std::make_shared<CountingJob>(1 << 30, &release);
    job->Start();
    job->Abort();
    EXPECT_TRUE(job->HasBeenAborted());
    // An aborted job counts as done at once, even if its worker has not returned yet.
    EXPECT_TRUE(job->IsDone());
    EXPECT_TRUE(job->Update());
    release = true;
    // The worker has to be gone before reached is judged and before the local gate goes out of
    // scope.
    ASSERT_TRUE(RunUntil([] { return !Engine::PendingWork::Any(); }));
    EXPECT_TRUE(job->Update());
    EXPECT_EQ(job->finished, 0);
    EXPECT_LT(job->reached, 1 << 30);

    const auto finishedFirst = std::make_shared<CountingJob>(3);
    finishedFirst->Start();
    ASSERT_TRUE(RunUntil([&] { return finishedFirst->IsDone(); }));
    finishedFirst->Abort();
    EXPECT_TRUE(finishedFirst->Update());
    EXPECT_EQ(finishedFirst->finished, 0) << "An abort before the first poll discards the result.";

    // A job that never had a worker is over as well once it is aborted, so a caller polling it
    // does not wait forever.
    const auto neverStarted = std::make_shared<CountingJob>(3);
    neverStarted->Abort();
    EXPECT_TRUE(neverStarted->Update());
}

/// Works until its stop token says stop.
class StoppableJob : public Thread {
public:
    std::atomic<bool> heard = false;

protected:
    void ThreadFunction() override {
        // The token is the loop's sole way out, so heard can become true only if a stop request
        // really arrived.
        const std::stop_token stop = StopToken();
        while (!stop.stop_requested()) std::this_thread::yield();
        heard = true;
    }
    void OnFinished() override {}
};

TEST_F(Jobs, HearAnAbortAndTheEndOfTheRunThroughTheirStopToken) {
    const auto aborted = std::make_shared<StoppableJob>();
    aborted->Start();
    aborted->Abort();
    ASSERT_TRUE(RunUntil([] { return !Engine::PendingWork::Any(); }));
    EXPECT_TRUE(aborted->heard);

    const auto running = std::make_shared<StoppableJob>();
    running->Start();
    runtime.reset();  // the end of the run stops its workers and joins them
    EXPECT_TRUE(running->heard);
}

TEST_F(Jobs, OutliveAnOwnerThatDropsThem) {
    std::atomic<bool> release = false;
    // A weak pointer watches the job without keeping it alive. After the inner block the test owns
    // no share of it.
    std::weak_ptr<CountingJob> watched;
    {
        const auto job = std::make_shared<CountingJob>(10, &release);
        watched = job;
        job->Start();
        job->Abort();
    }
    EXPECT_FALSE(watched.expired()) << "The worker still holds the job.";
    release = true;
    ASSERT_TRUE(RunUntil([&] { return watched.expired(); }));
}

TEST_F(Jobs, ThatFailAreLoggedAndToldFromAStop) {
    // The limit of -1 makes ThreadFunction throw, and the exception's text becomes the failure
    // message and the logged error.
    const auto job = std::make_shared<CountingJob>(-1);
    job->Start();
    ASSERT_TRUE(RunUntil([&] { return job->IsDone(); }));
    EXPECT_TRUE(job->HasFailed());
    EXPECT_EQ(job->FailureMessage(), "The plan has no walls.");
    EXPECT_FALSE(job->HasBeenAborted()) << "Nobody asked it to stop.";
    EXPECT_TRUE(job->Update());
    EXPECT_EQ(job->finished, 0) << "A failed job hands nothing over.";
    EXPECT_THAT(TakeErrors(), ElementsAre(HasSubstr("The plan has no walls.")));

    // Stopping is not failing: the two states are told apart in both directions.
    const auto stopped = std::make_shared<CountingJob>(3);
    stopped->Abort();
    EXPECT_FALSE(stopped->HasFailed());
}

TEST_F(Jobs, AreWaitedForByARoutine) {
    const auto job = std::make_shared<CountingJob>(5);
    bool waited = false;
    job->Start();
    // The job is captured by value, so the routine holds a share of its own, while waited is a
    // reference to a local that the test keeps until the routine has set it.
    Engine::StartGlobalRoutine(Engine::RoutineOf([&, job]() -> Engine::Routine {
        co_await job->WaitFor();
        waited = true;
    }));
    ASSERT_TRUE(RunUntil([&] { return waited; }));
    // Nothing here calls Update(), so the wait itself completes the job, and does so once.
    EXPECT_EQ(job->finished, 1);

    const auto done = std::make_shared<CountingJob>(1);
    done->Abort();
    bool atOnce = false;
    Engine::StartGlobalRoutine(Engine::RoutineOf([&, done]() -> Engine::Routine {
        co_await done->WaitFor();
        atOnce = true;
    }));
    EXPECT_TRUE(atOnce) << "A job that is over ends the wait at its first step.";
}

TEST_F(Jobs, ThatStillRunAtQuitAreStoppedAndJoined) {
    // This gate is never opened, so the worker can leave its loop only through the abort that the
    // shutdown brings. The test's own share keeps the job readable after the runtime is gone.
    std::atomic<bool> never = false;
    const auto job = std::make_shared<CountingJob>(1 << 30, &never);
    job->Start();
    RunFrames(2);
    runtime.reset();
    EXPECT_TRUE(job->HasBeenAborted());
    EXPECT_EQ(job->finished, 0);
}

}  // namespace
}  // namespace VornTools
