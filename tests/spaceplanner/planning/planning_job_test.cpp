/*
 * Runs one scripted worker after another through PlanningJobRun and checks how each ending is
 * reported. A worker throws, spins until it is aborted, or returns at once; the run is awaited
 * inside a global routine while RunUntil waits for the routine's flag. The outcome is then
 * compared in three places: the JobEnd written to the caller's variable, the job's finished
 * counter, and the info and error logs.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <thread>

#include "engine/core/loop/routine.h"
#include "spaceplanner/planning/planning_job.h"
#include "support/engine_test.h"

namespace Morvane::SpacePlanning {
namespace {

using testing::Contains;
using testing::HasSubstr;
using testing::Not;

/// Throws, or waits for a stop, or finishes at once.
class ScriptedJob : public VornTools::Thread {
public:
    enum class Does { Throw, Wait, Finish };
    explicit ScriptedJob(Does does) : does(does) {}

    Does does;
    int finished = 0;

protected:
    void ThreadFunction() override {
        if (does == Does::Throw) throw std::runtime_error("The room list is empty.");
        while (does == Does::Wait && !HasBeenAborted()) std::this_thread::yield();
    }
    // Counts calls rather than setting a flag, so a second call would show as well; the throwing
    // and the timed-out worker must leave it at 0.
    void OnFinished() override { ++finished; }
};

using PlanningJobs = Testing::EngineTest;

TEST_F(PlanningJobs, EndAsTheWorkEndedAndOnlyATimeOutSaysTimeout) {
    struct Case {
        ScriptedJob::Does does;
        JobEnd end;
        const char* logged;
        const char* dialog;  ///< Its title, which the missing dialog service names.
        int finished;
        double timeout;  ///< Seconds; the clock stands still while the worker runs, so a wait needs one below 0.
    };
    for (const Case& c : {Case{ScriptedJob::Does::Throw, JobEnd::Failed, "Process failed", "\"Erreur\"", 0, 1e9},
                          Case{ScriptedJob::Does::Wait, JobEnd::TimedOut, "Process has been aborting thread", "\"Timeout\"", 0, -1},
                          Case{ScriptedJob::Does::Finish, JobEnd::Finished, "Process succeed", nullptr, 1, 1e9}}) {
        const auto job = std::make_shared<ScriptedJob>(c.does);
        PlanningJobRun run;
        // Starts as a value that no case expects, so a run that never writes its result fails the
        // comparison.
        JobEnd end = JobEnd::Cancelled;
        bool over = false;
        Engine::StartGlobalRoutine(Engine::RoutineOf([&]() -> Engine::Routine {
            co_await run.Run(job, c.timeout, false, end);
            // Set after the await, so end already holds the result when RunUntil sees the flag.
            over = true;
        }));
        ASSERT_TRUE(RunUntil([&] { return over; }));
        EXPECT_EQ(end, c.end) << c.logged;
        EXPECT_EQ(job->finished, c.finished) << c.logged;
        EXPECT_THAT(log.Take(Engine::Log::Level::Info), Contains(c.logged));
        // Taken once into a local because several expectations below examine the same list.
        const auto errors = TakeErrors();
        if (c.dialog) {
            EXPECT_THAT(errors, Contains(HasSubstr(c.dialog))) << c.logged;
        } else {
            EXPECT_THAT(errors, Not(Contains(HasSubstr("dialog")))) << c.logged;
        }
        if (c.end == JobEnd::Failed) {
            EXPECT_THAT(errors, Contains(HasSubstr("The room list is empty."))) << "the failure is logged";
            EXPECT_THAT(errors, Not(Contains(HasSubstr("Timeout"))));
        }
    }
}

}  // namespace
}  // namespace Morvane::SpacePlanning
