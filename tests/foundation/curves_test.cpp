/*
 * Checks Bezier and straight-line curves against positions, velocities and lengths worked out by
 * hand. The curves are built in memory from points with relative handles, so no engine fixture is
 * needed. Two tests also build length tables, which log as they go; they open a log capture first
 * to keep those messages off the output.
 */
#include <gmock/gmock.h>

#include <cmath>

#include "engine/core/log.h"
#include "foundation/curves/curves.h"

namespace VornTools {
namespace {

using Engine::Vec3;

// Compares within 1e-4, so float rounding in the curve sums does not fail a test. The failure text
// gives the computed vector, which a bare true-or-false check would hide.
testing::AssertionResult Near(Vec3 got, Vec3 expected) {
    if (Engine::NearlyEqual(got, expected, 1e-4f)) return testing::AssertionSuccess();
    return testing::AssertionFailure() << "got (" << got.x << ", " << got.y << ", " << got.z << ")";
}

/// A straight segment from (0,0,0) to (3,0,0) with its handles at one and two thirds.
BezierCurve Straight() {
    BezierCurve curve;
    curve.Add(BezierPoint({0, 0, 0}, {-1, 0, 0}, {1, 0, 0}));
    curve.Add(BezierPoint({3, 0, 0}, {-1, 0, 0}, {1, 0, 0}));
    return curve;
}

TEST(BezierCurve, EvaluatesPointsAndVelocities) {
    const BezierCurve line = Straight();
    EXPECT_TRUE(Near(line.GetPoint(0.5f), {1.5f, 0, 0}));
    // Parameters outside 0 to 1 are clamped to the ends, not extrapolated along the line.
    EXPECT_TRUE(Near(line.GetPoint(-1), {0, 0, 0}));
    EXPECT_TRUE(Near(line.GetPoint(2), {3, 0, 0}));
    EXPECT_TRUE(Near(line.GetVelocity(0.5f), {3, 0, 0}));

    BezierCurve arc;
    arc.Add(BezierPoint({0, 0, 0}, {0, 0, 0}, {0, 1, 0}));
    arc.Add(BezierPoint({2, 0, 0}, {0, 1, 0}, {0, 0, 0}));
    // The control points are (0,0), (0,1), (2,1) and (2,0). At one half the inner two weigh 3/8
    // each and the outer two 1/8, so x = 0.75 + 0.25 = 1 and y = 0.375 + 0.375 = 0.75.
    EXPECT_TRUE(Near(arc.GetPoint(0.5f), {1, 0.75f, 0}));
    // An end velocity is three times the step to the neighbouring handle.
    EXPECT_TRUE(Near(arc.GetVelocity(0), {0, 3, 0}));
    EXPECT_TRUE(Near(arc.GetVelocity(1), {0, -3, 0}));
}

TEST(BezierPoint, MirroredHandlesMoveTogether) {
    BezierPoint point({1, 1, 1});
    // The handle lands at offset (2,0,0), so in the starting mode the other goes to offset
    // (-2,0,0).
    point.SetTangentArPoint({3, 1, 1});
    EXPECT_EQ(point.TangentAvPoint(), Vec3(-1, 1, 1));

    point.mode = BezierPoint::TangentPointMode::Free;
    point.SetTangentArPoint({1, 5, 1});
    EXPECT_EQ(point.TangentAvPoint(), Vec3(-1, 1, 1));
    EXPECT_EQ(point.relativeTangentArPoint, Vec3(0, 4, 0));
}

TEST(Vector3LinearCurve, SharesTheParameterEquallyBetweenSegments) {
    Vector3LinearCurve polyline;
    for (const Vec3& p : {Vec3(0, 0, 0), Vec3(10, 0, 0), Vec3(10, 4, 0)}) polyline.Add(p);
    // Two segments take half the range each, whatever their lengths, so 0.75 is the middle of the
    // second. The velocity is that segment's plain difference.
    EXPECT_TRUE(Near(polyline.GetPoint(0.75f), {10, 2, 0}));
    EXPECT_EQ(polyline.GetVelocity(0.75f), Vec3(0, 4, 0));
    EXPECT_EQ(polyline.GetVelocity(1), Vec3(0, 4, 0));
}

TEST(Curves, NeedTwoPointsToBeEvaluatedBetweenEnds) {
    Vector3LinearCurve single;
    single.Add({1, 2, 3});
    EXPECT_EQ(single.GetPoint(0), Vec3(1, 2, 3));
    EXPECT_EQ(single.GetPoint(1), Vec3(1, 2, 3));
    EXPECT_THROW(single.GetPoint(0.5f), std::out_of_range);
    // A velocity needs a segment even at an end, whereas a position at 0 or 1 needs just one
    // point.
    EXPECT_THROW(single.GetVelocity(0), std::out_of_range);
    EXPECT_THROW(Vector3LinearCurve().GetPoint(0), std::out_of_range);
}

TEST(BezierCurve, BuildsAnArcLengthTable) {
    Engine::Log::Capture log(Engine::Log::Capture::Printing::Stops);
    BezierCurve arc;
    arc.Add(BezierPoint({0, 0, 0}, {0, 0, 0}, {0, 2, 0}));
    arc.Add(BezierPoint({4, 0, 0}, {0, 2, 0}, {0, 0, 0}));
    arc.GetDistanceCurve(100);

    // A hundred steps give 101 keys, since both ends are stored.
    ASSERT_EQ(arc.distanceCurve.keys.size(), 101u);
    const float total = arc.distanceCurve.keys.back().value;
    // The chord between the ends is 4 long, so a bowed arc must measure more.
    EXPECT_GT(total, 4.0f);
    EXPECT_EQ(arc.normalizedDistanceCurve.keys.front().time, 0);
    EXPECT_FLOAT_EQ(arc.normalizedDistanceCurve.keys.back().time, 1);
    EXPECT_EQ(log.Take(Engine::Log::Level::Info).size(), 100u);

    // Halfway along the length is halfway along the parameter, by symmetry.
    EXPECT_NEAR(arc.normalizedDistanceCurve.Evaluate(0.5f), 0.5f, 0.01f);

    arc.TestDistanceCurve(100);
    const auto& tested = arc.testDistanceCurve.keys;
    ASSERT_EQ(tested.size(), 101u);
    EXPECT_NEAR(tested[50].value / tested.back().value, 0.5f, 0.02f);
}

TEST(BezierCurve, ACurveWithoutLengthMapsStraightThrough) {
    Engine::Log::Capture log(Engine::Log::Capture::Printing::Stops);
    BezierCurve point;
    point.Add(BezierPoint({0, 0, 0}, {0, 0, 0}, {0, 0, 0}));
    point.Add(BezierPoint({0, 0, 0}, {0, 0, 0}, {0, 0, 0}));
    point.GetDistanceCurve(10);
    const auto& keys = point.normalizedDistanceCurve.keys;
    // Dividing by a total length of 0 would give NaN keys; the table is the line from (0,0) to
    // (1,1) instead.
    ASSERT_EQ(keys.size(), 2u);
    EXPECT_EQ(keys[0].time, 0);
    EXPECT_EQ(keys[0].value, 0);
    EXPECT_EQ(keys[1].time, 1);
    EXPECT_EQ(keys[1].value, 1);
    EXPECT_FALSE(std::isnan(point.normalizedDistanceCurve.Evaluate(0.3f)));
}

}  // namespace
}  // namespace VornTools
