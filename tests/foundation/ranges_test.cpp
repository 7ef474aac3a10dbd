/*
 * Tests a stack with a fixed depth and the float and integer ranges that clamp, wrap and
 * interpolate. The stack drops its oldest entry when full and throws when an empty one is popped
 * or peeked. The range tests compare single results, including those for crossed or zero-width
 * bounds, where a plain formula would divide by zero or have no clear answer.
 */
#include <gmock/gmock.h>

#include <cmath>
#include <string>

#include "engine/core/log.h"
#include "foundation/ranges/fix_stack.h"
#include "foundation/ranges/range.h"

namespace VornTools {
namespace {

using testing::ElementsAre;

TEST(FixStack, ForgetsTheOldestEntryAtItsLimit) {
    FixStack<std::string> stack(3);
    for (const char* entry : {"a", "b", "c", "d"}) stack.Push(entry);
    // The fourth push drops "a", and iteration starts at the newest entry.
    EXPECT_THAT(stack, ElementsAre("d", "c", "b"));
    EXPECT_FALSE(stack.Contains("a"));
    EXPECT_TRUE(stack.IsTop("d"));
    EXPECT_EQ(stack.Pop(), "d");
    EXPECT_EQ(stack.Peek(), "c");
    EXPECT_EQ(stack.Count(), 2);
}

TEST(FixStack, AnEmptyStackAnswersQuestionsButRefusesToPop) {
    FixStack<int> stack(1);
    // Zero is what an untouched int slot would hold, so this shows that the question depends on
    // the entry count and not on stored values.
    EXPECT_FALSE(stack.IsTop(0));
    EXPECT_FALSE(stack.Contains(0));
    EXPECT_THAT([&] { stack.Pop(); }, testing::ThrowsMessage<EmptyStackError>("The Stack is empty"));
    EXPECT_THROW(stack.Peek(), EmptyStackError);
}

TEST(FixStack, ADepthBelowOneIsReportedAndKeepsTheLatestEntry) {
    const Engine::Log::Capture log(Engine::Log::Capture::Printing::Stops);
    FixStack<int> stack(0);
    stack.Push(1);
    stack.Push(2);
    // A depth of 0 is treated as 1, so the second push replaces the first entry.
    EXPECT_EQ(stack.Count(), 1);
    EXPECT_EQ(stack.Peek(), 2);
    EXPECT_TRUE(log.Contains("[FixStack]"));
}

TEST(RangeFloat, ClampsWrapsAndMaps) {
    const RangeFloat range(0, 10);
    struct Case {
        float got;
        float expected;
    };
    // Repeat shifts by the width, so 12 becomes 2 and -1 becomes 9. Lerp and InverseLerp limit
    // their result to the ends. Slerp eases with 3t² - 2t³: at 0.25 that is 0.15625, which gives
    // 1.5625. ClampAngle360 keeps the sign, turning -370 into -10, where the positive variant
    // gives 350.
    for (const auto [got, expected] : {
             Case{range.Repeat(12), 2},
             Case{range.Repeat(-1), 9},
             Case{range.Lerp(1.5f), 10},
             Case{range.InverseLerp(-5), 0},
             Case{range.Map(5, RangeFloat(100, 200)), 150},
             Case{range.Slerp(0.5f), 5},
             Case{range.Slerp(0.25f), 10 * (-2 * 0.015625f + 3 * 0.0625f)},
             Case{RangeFloat::ClampAngle360(-370), -10},
             Case{RangeFloat::ClampAngle360(730), 10},
             Case{RangeFloat::ClampAnglePositive360(-370), 350},
             Case{RangeFloat::ClampAngle180(350), -10},
             Case{RangeFloat::ClampAngle180(-190), 170},
         }) {
        EXPECT_FLOAT_EQ(got, expected);
    }
}

TEST(RangeFloat, FoldsAngleRangesByOneTurnOnly) {
    const RangeFloat pitch(-80, 80);
    EXPECT_TRUE(pitch.InRange180(400));
    EXPECT_FALSE(pitch.InRange180(600));  // 600 folds to 240, still outside.
    EXPECT_EQ(pitch.Clamp180(350), -10);
    // One turn takes 600 to 240, which is then limited to the upper bound.
    EXPECT_EQ(pitch.Clamp180(600), 80);
}

TEST(RangeFloat, CrossedAndEmptyRangesGiveDefinedValues) {
    const RangeFloat crossed(10, 0);
    // The lower bound is tested first: 5 is below 10 and gives 10, while 20 passes that test and
    // is cut to the upper bound 0.
    EXPECT_EQ(crossed.Clamp(-5), 10);
    EXPECT_EQ(crossed.Clamp(5), 10);
    EXPECT_EQ(crossed.Clamp(20), 0);
    EXPECT_FALSE(crossed.InRange(5));

    const RangeFloat empty(3, 3);
    // With no width there is nothing to wrap by, so the lower bound comes back instead of a
    // division by zero.
    EXPECT_EQ(empty.Repeat(7), 3);
    EXPECT_EQ(empty.InverseLerp(7), 0);
    EXPECT_EQ(RangeInt(4, 4).Repeat(9), 4);
}

TEST(RangeInt, WrapsIntoTheRange) {
    const RangeInt range(0, 5);
    EXPECT_EQ(range.Repeat(7), 2);
    // The remainder of -1 by 5 is -1 in C++, so a negative result needs the width added to land on
    // 4.
    EXPECT_EQ(range.Repeat(-1), 4);
    EXPECT_EQ(range.Clamp(9), 5);
    EXPECT_EQ(range.Range(), 5);
}

}  // namespace
}  // namespace VornTools
