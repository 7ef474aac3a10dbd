/*
 * Counts room configurations with a job that is started and then polled through Update, and checks
 * its totals, its printed durations and its early stop. The fixture's Count runs a job to its end,
 * so the path counts are read only after Update has returned true. The stop test drives the job by
 * hand, because it must abort before the first poll.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "spaceplanner/planning/database_builder.h"
#include "support/engine_test.h"

namespace Morvane::SpacePlanning {
namespace {

using Limit = SpacePlannerDataBaseBuilderThread::Limit;

class Database : public Testing::EngineTest {
protected:
    std::shared_ptr<SpacePlannerDataBaseBuilderThread> Count(std::vector<std::vector<int>> candidates, std::vector<Limit> limits) {
        auto job = std::make_shared<SpacePlannerDataBaseBuilderThread>(std::move(candidates), std::move(limits));
        job->Start();
        EXPECT_TRUE(RunUntil([&] { return job->Update(); }));
        return job;
    }
};

TEST_F(Database, CountsEveryConfigurationAndThoseALimitCutsOff) {
    struct Case {
        const char* about;
        std::vector<std::vector<int>> candidates;
        std::vector<Limit> limits;
        std::int64_t total, positive, negative;
    };
    // The total is the product of the list lengths. With item 0 limited to 0 uses, the first room
    // keeps -1 and 1 and the second only -1: 2 pass and 6 - 2 = 4 are cut. With at most one of
    // three rooms empty, 1 + 3 = 4 of 8 pass.
    const std::vector<Case> cases{
        {"no limit", {{-1, 0, 1}, {-1, 0}}, {}, 6, 6, 0},
        {"item 0 nowhere: the rooms below a choice of it are cut at once", {{-1, 0, 1}, {-1, 0}}, {{0, 0}}, 6, 2, 4},
        {"a limit below 0 cuts everything", {{-1, 0}, {-1, 0}}, {{5, -1}}, 4, 0, 4},
        {"at most one room empty", {{-1, 0}, {-1, 0}, {-1, 0}}, {{-1, 1}}, 8, 4, 4},
        {"rooms that nothing fits stay out", {{-1}, {-1, 0}}, {}, 2, 2, 0},
        {"no room at all", {}, {}, 1, 0, 0},
    };
    for (const Case& c : cases) {
        const auto job = Count(c.candidates, c.limits);
        EXPECT_EQ(job->TotalPath().ToInt64(), c.total) << c.about;
        EXPECT_EQ(job->PositivePath().ToInt64(), c.positive) << c.about;
        EXPECT_EQ(job->NegativePath().ToInt64(), c.negative) << c.about;
    }
}

TEST_F(Database, TotalsGoBeyondSixtyFourBitsAndTimesAreWrittenOut) {
    // Eighty rooms of three choices: 3^80, far past 64 bits; the limit cuts every first choice of item 0 at once.
    std::vector<std::vector<int>> candidates(80, {-1, 0, 1});
    const auto job = Count(candidates, {{0, -1}, {1, -1}});
    EXPECT_EQ(job->TotalPath().ToString(), "147808829414345923316083210206383297601");
    // Cut branches must be added with their full size, or the two counts would not sum to the
    // total.
    EXPECT_EQ((job->PositivePath() + job->NegativePath()).ToString(), job->TotalPath().ToString());
    EXPECT_THAT(job->GetStatus(), testing::HasSubstr(" - PositivePath : 0\n"));
    // 90061 is 86400 + 3600 + 60 + 1, one of each unit.
    EXPECT_EQ(ConvertToTime(Engine::BigInteger(90061)), "1d 1H 1min 1s");
    EXPECT_EQ(ConvertToTime(Engine::BigInteger(59)), "0d 0H 0min 59s");
    EXPECT_EQ(ConvertToTime(job->TotalPath()), "1710750340443818556899111229240547d 10H 13min 21s");
    const Engine::Culture french = Engine::Culture::Named("fr-FR");
    EXPECT_EQ(ConvertToTime(job->TotalPath(), &french), "1,71\u00A0\u00D7\u00A010\u00B3\u00B3d 10H 13min 21s")
        << "days past a trillion read rounded";
    EXPECT_EQ(ConvertToTime(Engine::BigInteger(86400LL * 1234), &french), "1\u00A0234d 0H 0min 0s");
}

TEST_F(Database, AStopEndsTheCountAtOnce) {
    // Without limits every path is positive, so a finished count would equal the total, 3^60. The
    // strict comparison below therefore proves that the job ended early.
    auto job = std::make_shared<SpacePlannerDataBaseBuilderThread>(std::vector<std::vector<int>>(60, {-1, 0, 1}), std::vector<Limit>{});
    job->Start();
    job->Abort();
    EXPECT_TRUE(job->Update());
    EXPECT_TRUE(job->HasBeenAborted());
    EXPECT_LT(job->PositivePath(), job->TotalPath());
}

}  // namespace
}  // namespace Morvane::SpacePlanning
