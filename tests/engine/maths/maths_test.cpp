/*
 * Checks the maths library on small cases with known answers, choosing inputs where a simple
 * formula would divide by zero, overflow, take the long way round or lose a sign. It fixes
 * conventions that other code relies on: left-handed axes, the order of Euler angles, half-open
 * ranges and hues from 0 to 1. Close compares vectors with a tolerance and prints the actual one
 * on failure; exact comparison is used where the result should carry no rounding.
 */
#include "engine/core/maths.h"

#include <gtest/gtest.h>

namespace Engine {
namespace {

testing::AssertionResult Close(Vec3 actual, Vec3 expected) {
    if (NearlyEqual(actual, expected, 1e-3f)) return testing::AssertionSuccess();
    return testing::AssertionFailure() << "got " << actual.x << ", " << actual.y << ", " << actual.z;
}

TEST(Scalars, RoundTiesToEvenAndSaturate) {
    // Halves go to the even neighbour: 0.5 to 0, 1.5 to 2.
    EXPECT_EQ(RoundToInt(0.5f), 0);
    EXPECT_EQ(RoundToInt(1.5f), 2);
    EXPECT_EQ(RoundToInt(-2.5f), -2);
    // A float beyond the range of int gives the nearest limit, and a NaN gives 0; a bare cast
    // would be undefined for both.
    EXPECT_EQ(FloorToInt(1e20f), std::numeric_limits<int>::max());
    EXPECT_EQ(CeilToInt(std::nanf("")), 0);
}

TEST(Scalars, SurviveDegenerateRanges) {
    // With its limits the wrong way round, Clamp returns the first one.
    EXPECT_EQ(Clamp(3, 5, 1), 5);
    // An empty range gives 0 instead of a division by zero.
    EXPECT_EQ(InverseLerp(2, 2, 7), 0);
    EXPECT_EQ(Wrap(5, 0), 0);
    // A plain remainder would keep the sign and give -90.
    EXPECT_EQ(Wrap(-90, 360), 270);
    // The short way through 0, not -340.
    EXPECT_EQ(AngleDifference(350, 10), 20);
}

TEST(Damp, FollowsTheSamePathAtAnyFrameRateAndNeverOvershoots) {
    const auto afterOneSecond = [](int frames, float velocity) {
        float value = 0;
        for (int i = 0; i < frames; ++i) value = Damp(value, 10, velocity, 0.5f, 1.0f / frames);
        return value;
    };
    // Ten steps of 0.1 s and two hundred of 5 ms must end at the same value.
    EXPECT_NEAR(afterOneSecond(10, 0), afterOneSecond(200, 0), 1e-3f);
    // A starting velocity of 500 would carry the value far past 10, so it must stop exactly on the
    // target.
    EXPECT_EQ(afterOneSecond(10, 500), 10);
}

TEST(Rotation, IsLeftHandedAndTurnsAboutZThenXThenY) {
    EXPECT_TRUE(Close(AngleAxis(90, Axes::Up) * Axes::Forward, Axes::Right));
    EXPECT_TRUE(Close(FromEuler({90, 0, 0}) * Axes::Forward, Axes::Down));
    // Shows the order: Z turns right to up, X turns up to forward, and Y turns forward back to
    // right. Taking X, Y, Z in turn would end at back.
    EXPECT_TRUE(Close(FromEuler({90, 90, 90}) * Axes::Right, Axes::Right));
    EXPECT_EQ(SignedAngle(Axes::Forward, Axes::Left, Axes::Up), -90);
}

TEST(Rotation, ReadsEulerAnglesBackInOneTurn) {
    // Angles are read back from 0 up to 360, so -30 becomes 330. With a pitch of 90 the other two
    // turn about the same axis and only their difference counts: 50 - 20 = 30 goes to Y and Z
    // reads 0. A pitch of 120 is read as 60 with half turns about Y and Z.
    const std::pair<Vec3, Vec3> cases[] = {{{0, 180, 0}, {0, 180, 0}},
                                           {{-30, -45, 10}, {330, 315, 10}},
                                           {{20, 135, 0}, {20, 135, 0}},
                                           {{90, 50, 20}, {90, 30, 0}},
                                           {{120, 0, 0}, {60, 180, 180}}};
    for (const auto& [given, read] : cases) EXPECT_TRUE(Close(ToEuler(FromEuler(given)), read));
}

TEST(Rotation, AimsAlsoAtOppositeAndVerticalDirections) {
    // For opposite directions, or when looking straight up or down, the usual cross product is
    // zero and gives no axis, so another one has to be found.
    for (const Vec3& direction : {Axes::Back, Axes::Up, Axes::Down, Normalized(Vec3(1, 2, -3))}) {
        EXPECT_TRUE(Close(LookRotation(direction) * Axes::Forward, direction));
        EXPECT_TRUE(Close(RotationBetween(-direction, direction) * -direction, direction));
    }
    // No direction at all gives the identity.
    EXPECT_EQ(LookRotation(Vec3()), Quat());
    // The direction turns halfway while the length goes halfway from 1 to 3, hence 2.
    EXPECT_TRUE(Close(Slerp(Axes::Forward, Axes::Right * 3.0f, 0.5f), Normalized(Vec3(1, 0, 1)) * 2.0f));
    // Halfway from 350 to 10 degrees is 0 by the short way and 180 by the long one.
    EXPECT_NEAR(Angle(Slerp(FromEuler({0, 350, 0}), FromEuler({0, 10, 0}), 0.5f), Quat()), 0, 1e-3f);
}

TEST(Matrix, DecomposesAMirroredPose) {
    Vec3 position, scale;
    Quat rotation;
    // A rotation cannot hold a mirroring, so the negative sign must come back in the scale. The
    // matrix alone does not tell which axis was mirrored; the sign is expected on x.
    DecomposeMatrix(ComposeMatrix({1, 2, 3}, FromEuler({10, 20, 30}), {-2, 3, 4}), position, rotation, scale);
    EXPECT_TRUE(Close(position, {1, 2, 3}));
    EXPECT_TRUE(Close(ToEuler(rotation), {10, 20, 30}));
    EXPECT_TRUE(Close(scale, {-2, 3, 4}));
}

TEST(Color, ReadsAndWritesHtmlNotation) {
    // Short forms double each digit, so #f80 reads as FF8800, and a missing alpha means opaque.
    // Names ignore case.
    const std::pair<const char*, const char*> cases[] = {
        {"#f80", "FF8800FF"}, {"#f808", "FF880088"}, {"#12aB34", "12AB34FF"}, {"Teal", "008080FF"}};
    for (const auto& [text, hex] : cases) EXPECT_EQ(ToHexRgba(ParseHtmlColor(text).value()), hex);
    // "#-12345" has the right length, but a number parser that takes signs would let it through.
    for (const char* text : {"", "#", "#12345", "#12345g", "#-12345", "123456"}) EXPECT_FALSE(ParseHtmlColor(text));
}

TEST(Color, SurvivesHsvAndLinearRoundTrips) {
    // Hue runs from 0 to 1, so blue at 240 degrees is 2/3.
    EXPECT_FLOAT_EQ(ToHsv(Colors::Blue).h, 2.0f / 3);
    EXPECT_NEAR(ToLinear(0.5f), 0.214f, 1e-3f);
    // Grey and black have no hue and black no saturation either, where the HSV formulas would
    // divide by zero. The 0.01 falls in the straight part of the sRGB curve near black.
    for (const Color color : {Color{0.9f, 0.1f, 0.4f}, Color{0.2f, 0.7f, 0.01f}, Colors::Gray, Colors::Black}) {
        EXPECT_TRUE(NearlyEqual(FromHsv(ToHsv(color)), color));
        EXPECT_TRUE(NearlyEqual(ToSrgb(ToLinear(color)), color));
    }
}

TEST(Shapes, RectanglesAreHalfOpen) {
    const Rect rect{0, 0, 2, 2};
    EXPECT_TRUE(rect.Contains({0, 0}));
    EXPECT_FALSE(rect.Contains({2, 1}));
    // Sharing only the edge at x = 2 is no overlap.
    EXPECT_FALSE(rect.Overlaps({2, 0, 1, 1}));
    // In x the ranges 0 to 2 and 5 to 6 do not meet, and the width stops at 0 instead of going
    // negative; in y they share 1 to 2.
    EXPECT_EQ(rect.Intersection({5, 1, 1, 4}).Size(), Vec2(0, 1));
}

TEST(Shapes, RaysHitOnlyWhatIsAhead) {
    // A centre and a full size, so the box spans z from 4 to 6 and the first ray meets it at 4.
    const Bounds box{{0, 0, 5}, {2, 2, 2}};
    EXPECT_EQ(box.Intersect({Vec3(), Axes::Forward}), 4);
    // A ray that starts inside hits at distance 0.
    EXPECT_EQ(box.Intersect({box.center, Axes::Up}), 0);
    EXPECT_FALSE(box.Intersect({Vec3(), Axes::Back}));
    EXPECT_FALSE(box.Intersect({{3, 0, 0}, Axes::Forward}));

    // The order of the points decides which side the normal is on; swapping the last two would
    // turn it down.
    const Plane floor = Plane::FromPoints({0, 1, 0}, {0, 1, 1}, {1, 1, 0});
    EXPECT_EQ(floor.normal, Axes::Up);
    EXPECT_EQ(floor.Intersect({{0, 4, 0}, Axes::Down}), 3);
    EXPECT_FALSE(floor.Intersect({{0, 4, 0}, Axes::Up}));
    // A ray parallel to the plane never meets it.
    EXPECT_FALSE(floor.Intersect({{0, 4, 0}, Axes::Right}));
}

TEST(Curve, InterpolatesBySlopeAndHoldsItsEnds) {
    // From 10 at time 1 to 20 at time 3 the slope is 5, so 1.5 gives 12.5.
    EXPECT_FLOAT_EQ(Curve::Linear(1, 10, 3, 20).Evaluate(1.5f), 12.5f);
    EXPECT_FLOAT_EQ(Curve::Eased().Evaluate(0.25f), SmoothStep(0, 1, 0.25f));
    EXPECT_EQ(Curve::Linear().Evaluate(7), 1);
    // An infinite slope out of the first key makes a step: 3 holds until the next key.
    EXPECT_EQ((Curve{{{0, 3, 0, Infinity}, {1, 9}}}).Evaluate(0.9f), 3);
    EXPECT_EQ(Gradient::Between(Colors::Black, Colors::White).Evaluate(0.5f), Colors::Gray);
}

TEST(Random, RepeatsFromASavedStateAndStaysInRange) {
    Random random(7);
    // A copy carries the whole state, so both give the same numbers from here on.
    Random saved = random;
    std::set<int> seen;
    for (int i = 0; i < 200; ++i) {
        const int value = random.Range(-2, 3);
        EXPECT_EQ(saved.Range(-2, 3), value);
        seen.insert(value);
    }
    // The upper limit is left out: -2 up to 2, and never 3.
    EXPECT_EQ(seen, (std::set{-2, -1, 0, 1, 2}));
}

TEST(Noise, IsContinuousAcrossCells) {
    // The two points lie just on either side of -1; cutting towards zero instead of rounding down
    // would go wrong at negative borders.
    EXPECT_NEAR(Noise(-1.0001f, 0.4f), Noise(-0.9999f, 0.4f), 1e-3f);
    // The same place within two different cells must not give the same value.
    EXPECT_NE(Noise(0.3f, 0.4f), Noise(5.3f, 0.4f));
}

}  // namespace
}  // namespace Engine
