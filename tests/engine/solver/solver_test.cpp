/*
 * Checks the constraint solver on models small enough to solve by hand, and the big integer type
 * on values beyond 64 bits. A model is filled with unknowns and requirements first and then
 * searched, and the values in a result follow the order in which the unknowns were added.
 */
#include <gtest/gtest.h>

#include "engine/solver/big_integer.h"
#include "engine/solver/constraint_model.h"

namespace Engine {
namespace {

TEST(ConstraintModel, GivesTheSmallestOfTheBestSolutions) {
    ConstraintModel model;
    const Unknown a = model.Add("same", 0, 9);
    // Two unknowns may share a name, since the returned handles tell them apart.
    const Unknown b = model.Add("same", {1, 4, 6});
    const Unknown total = model.Add("total", 0, 100);
    model.Require(total == a + b);
    model.Require(total <= 8);
    model.Require(2 * a > 1);

    EXPECT_EQ(model.FindFirst().values, (std::vector{1, 1, 2}));
    const SolveResult best = model.Maximise(total);
    // The total of 8 can be reached as 2 + 6, 4 + 4 or 7 + 1, and the solution with the smallest
    // first value wins.
    EXPECT_EQ(best.values, (std::vector{2, 6, 8}));
    EXPECT_GT(best.solutionCount, 1);
}

TEST(ConstraintModel, CountsEqualitiesAndDividesTowardsZero) {
    ConstraintModel model;
    const Unknown a = model.Add("a", 0, 3);
    const Unknown b = model.Add("b", 0, 3);
    const Unknown c = model.Add("c", -50, 50);
    // The sum is 2 only when both equalities hold, so a is 2 and b is 3.
    model.Require(model.Is(a, 2) + model.Is(a + b, 5) == 2);
    model.Require(model.Quotient(c, 10) == -2);

    const SolveResult result = model.FindFirst();
    // Division towards zero gives -2 for -29 to -20, and the smallest of these is expected.
    // Rounding down would give -20 to -11.
    EXPECT_EQ(std::tuple(result[a], result[b], result[c]), std::tuple(2, 3, -29));
    EXPECT_EQ(model.Unknowns().size(), 3u);
}

TEST(ConstraintModel, AnEmptyDomainIsUnsatisfiable) {
    ConstraintModel range;
    const Unknown none = range.Add("none", 0, -1);
    // A requirement on an unknown without values must be accepted here, and the search then
    // reports the model as unsatisfiable.
    range.Require(range.Is(none + 1, 1) == 1);
    EXPECT_EQ(range.Maximise(none).status, SolveStatus::Unsatisfiable);

    ConstraintModel list;
    list.Add("none", std::vector<int>{});
    EXPECT_EQ(list.FindFirst().status, SolveStatus::Unsatisfiable);
}

TEST(ConstraintModel, EitherLimitEndsTheSearch) {
    ConstraintModel model;
    model.Add("a", 0, 9);
    std::stop_source source;
    source.request_stop();

    // The stop was requested before the search began, and it gives the same status as a time limit
    // of zero.
    EXPECT_EQ(model.FindFirst({.stop = source.get_token()}).status, SolveStatus::TimedOut);
    EXPECT_EQ(model.FindFirst({.time = std::chrono::seconds(0)}).status, SolveStatus::TimedOut);
}

TEST(BigInteger, GoesBeyond64Bits) {
    BigInteger power = 1;
    for (int i = 0; i < 100; ++i) power *= 2;

    EXPECT_EQ(power.ToString(), "1267650600228229401496703205376");
    // This is 2^100 - 1 divided by 2^97, just under 8, and the fraction is dropped.
    EXPECT_EQ(((power - 1) / (power / 8)).ToInt64(), 7);
    EXPECT_THROW(power.ToInt64(), std::overflow_error);
    EXPECT_THROW(power / 0, std::domain_error);
}

}  // namespace
}  // namespace Engine
