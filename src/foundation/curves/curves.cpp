/*
 * Evaluates cubic Bezier chains and polylines, and tabulates arc length so that a share of the
 * length can be turned into a curve parameter. The base class picks the segment and passes its two
 * ends and a local t to the overrides here. GetDistanceCurve has to run before TestDistanceCurve,
 * which samples through the normalized table that the former fills. Both measure length as a sum
 * of straight chords, so the result is an approximation that improves with more samples.
 */
#include "foundation/curves/curves.h"

#include "engine/core/log.h"
#include "engine/text/numbers.h"

namespace VornTools {
namespace {

void AddFlatKey(Engine::Curve& curve, float time, float value) {
    curve.Add({.time = time, .value = value});
}

void LogKey(float t, float total) {
    Engine::Log::Info("New Key : " + Engine::FormatNumber(t, "G5") + " -> " + Engine::FormatNumber(total, "G5"));
}

}  // namespace

void BezierPoint::Describe(Engine::TypeBuilder<BezierPoint>& type) {
    type.Field("point", &BezierPoint::point)
        .Field("relativeTangentAvPoint", &BezierPoint::relativeTangentAvPoint)
        .Field("relativeTangentArPoint", &BezierPoint::relativeTangentArPoint)
        .Field("mode", &BezierPoint::mode);
}

void BezierPoint::SetTangentAvPoint(Engine::Vec3 position) {
    // Handles are stored as offsets, so moving the point carries them along. With the point at (1,
    // 0, 0), a position of (3, 0, 0) stores (2, 0, 0), and Mirrored mode gives the other handle
    // (-2, 0, 0).
    relativeTangentAvPoint = position - point;
    if (mode == TangentPointMode::Mirrored) relativeTangentArPoint = -relativeTangentAvPoint;
}

void BezierPoint::SetTangentArPoint(Engine::Vec3 position) {
    relativeTangentArPoint = position - point;
    if (mode == TangentPointMode::Mirrored) relativeTangentAvPoint = -relativeTangentArPoint;
}

void BezierCurve::Describe(Engine::TypeBuilder<BezierCurve>& type) {
    type.Field("curvePointList", &BezierCurve::curvePointList)
        .Field("distanceCurve", &BezierCurve::distanceCurve)
        .Field("normalizedDistanceCurve", &BezierCurve::normalizedDistanceCurve)
        .Field("testDistanceCurve", &BezierCurve::testDistanceCurve);
}

Engine::Vec3 BezierCurve::GetInterpolationPoint(const BezierPoint& p, const BezierPoint& q, float t) const {
    const float s = 1 - t;
    // The four weights add up to 1: at t = 0.5 they are 1/8, 3/8, 3/8 and 1/8.
    return s * s * s * p.point + 3 * s * s * t * p.TangentArPoint() + 3 * s * t * t * q.TangentAvPoint() +
           t * t * t * q.point;
}

Engine::Vec3 BezierCurve::GetFirstDerivative(const BezierPoint& p, const BezierPoint& q, float t) const {
    const float s = 1 - t;
    // This is the rate by the segment's own t, not by the parameter of the whole chain. At t = 0
    // only the first term remains, three times p's outgoing offset.
    return 3 * s * s * (p.TangentArPoint() - p.point) + 6 * s * t * (q.TangentAvPoint() - p.TangentArPoint()) +
           3 * t * t * (q.point - q.TangentAvPoint());
}

void BezierCurve::GetDistanceCurve(int iteration) {
    distanceCurve = {};
    normalizedDistanceCurve = {};
    float total = 0;
    const float step = 1.0f / static_cast<float>(iteration);

    AddFlatKey(distanceCurve, 0, 0);
    Engine::Vec3 previous = GetPoint(0);
    float t = 0;
    for (int k = 1; k <= iteration; ++k) {
        t += step;
        // Summed steps may round to just past 1; GetPoint limits t, so such a sample still lands
        // on the last point.
        const Engine::Vec3 p = GetPoint(t);
        total += Engine::Distance(p, previous);
        AddFlatKey(distanceCurve, t, total);
        LogKey(t, total);
        previous = p;
    }

    // When all samples coincide, dividing by the total would give NaN keys.
    if (total == 0) {
        AddFlatKey(normalizedDistanceCurve, 0, 0);
        AddFlatKey(normalizedDistanceCurve, 1, 1);
        return;
    }
    // Swaps the axes to invert the table: with a total of 8, the key (0.5, 2) becomes (0.25, 0.5).
    // The last key falls exactly at 1, as its value is the total itself.
    for (const Engine::Curve::Key& key : distanceCurve.keys)
        AddFlatKey(normalizedDistanceCurve, key.value / total, key.time);
}

void BezierCurve::TestDistanceCurve(int iteration) {
    testDistanceCurve = {};
    AddFlatKey(testDistanceCurve, 0, 0);
    const float step = 1.0f / static_cast<float>(iteration);
    float total = 0;
    float share = 0;
    Engine::Vec3 previous = GetPoint(normalizedDistanceCurve.Evaluate(0));
    for (int k = 1; k <= iteration; ++k) {
        share += step;
        // Equal shares go through the table first, so a share of 0.25 that maps to 0.5 samples
        // GetPoint(0.5).
        const Engine::Vec3 p = GetPoint(normalizedDistanceCurve.Evaluate(share));
        total += Engine::Distance(p, previous);
        AddFlatKey(testDistanceCurve, share, total);
        LogKey(share, total);
        previous = p;
    }
}

void Vector3LinearCurve::Describe(Engine::TypeBuilder<Vector3LinearCurve>& type) {
    type.Field("curvePointList", &Vector3LinearCurve::curvePointList);
}

Engine::Vec3 Vector3LinearCurve::GetInterpolationPoint(const Engine::Vec3& p1, const Engine::Vec3& p2, float t) const {
    // The clamp matters for direct calls, as GetPoint already passes a limited t: 1.5 gives p2.
    return p1 + (p2 - p1) * Engine::Clamp01(t);
}

Engine::Vec3 Vector3LinearCurve::GetFirstDerivative(const Engine::Vec3& p0, const Engine::Vec3& p1, float) const {
    // Constant along the segment, hence the unused t; its length is that of the segment.
    return p1 - p0;
}

}  // namespace VornTools
