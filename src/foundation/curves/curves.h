#pragma once

#include <stdexcept>
#include <vector>

#include "engine/core/maths/curve.h"
#include "engine/core/maths/vectors.h"
#include "engine/core/types/type_builder.h"

namespace VornTools {

/// A piecewise curve through a list of control items, evaluated by a parameter t from 0 (the first item) to 1 (the
/// last), each segment taking an equal share of t. Evaluating needs two items, except that GetPoint(0) and
/// GetPoint(1) also take one; otherwise it throws std::out_of_range.
template <class T>
class AbstractCurve {
public:
    virtual ~AbstractCurve() = default;

    std::vector<T> curvePointList;

    T& Item(int index) { return curvePointList.at(static_cast<std::size_t>(index)); }
    const T& Item(int index) const { return curvePointList.at(static_cast<std::size_t>(index)); }
    int Count() const { return static_cast<int>(curvePointList.size()); }
    void Add(T point) { curvePointList.push_back(std::move(point)); }

    virtual Engine::Vec3 GetInterpolationPoint(const T& p1, const T& p2, float t) const = 0;
    virtual Engine::Vec3 GetFirstDerivative(const T& p0, const T& p1, float t) const = 0;
    virtual Engine::Vec3 PointToVector3(const T& p) const = 0;

    /// t is limited to 0..1.
    Engine::Vec3 GetPoint(float t) const {
        t = Engine::Clamp01(t);
        if (t == 0) return PointToVector3(First());
        if (t == 1) return PointToVector3(Last());
        const auto [index, local] = Segment(t);
        return GetInterpolationPoint(curvePointList[index], curvePointList[index + 1], local);
    }

    /// The derivative by t, within the segment.
    Engine::Vec3 GetVelocity(float t) const {
        t = Engine::Clamp01(t);
        RequireSegment();
        const std::size_t n = curvePointList.size();
        if (t == 0) return GetFirstDerivative(curvePointList[0], curvePointList[1], 0);
        if (t == 1) return GetFirstDerivative(curvePointList[n - 2], curvePointList[n - 1], 1);
        const auto [index, local] = Segment(t);
        return GetFirstDerivative(curvePointList[index], curvePointList[index + 1], local);
    }

private:
    const T& First() const { return curvePointList.empty() ? Missing() : curvePointList.front(); }
    const T& Last() const { return curvePointList.empty() ? Missing() : curvePointList.back(); }
    [[noreturn]] static const T& Missing() { throw std::out_of_range("The curve has no points."); }

    void RequireSegment() const {
        if (curvePointList.size() < 2) throw std::out_of_range("A curve needs two points to be evaluated.");
    }

    std::pair<std::size_t, float> Segment(float t) const {
        RequireSegment();
        const float u = t * static_cast<float>(curvePointList.size() - 1);
        const auto index = std::min(static_cast<std::size_t>(u), curvePointList.size() - 2);
        return {index, u - static_cast<float>(index)};
    }
};

/// A control point of a Bezier curve with a handle on either side, each relative to the point.
class BezierPoint {
public:
    enum class TangentPointMode { Free = 0, Mirrored = 1 };

    static void Describe(Engine::TypeBuilder<BezierPoint>& type);

    Engine::Vec3 point{0, 0, 0};
    Engine::Vec3 relativeTangentAvPoint{-1, 0, 0};  ///< The incoming handle.
    Engine::Vec3 relativeTangentArPoint{1, 0, 0};   ///< The outgoing handle.
    TangentPointMode mode = TangentPointMode::Mirrored;

    BezierPoint() = default;
    explicit BezierPoint(Engine::Vec3 p) : point(p) {}
    BezierPoint(Engine::Vec3 p, Engine::Vec3 tAv, Engine::Vec3 tAr)
        : point(p), relativeTangentAvPoint(tAv), relativeTangentArPoint(tAr) {}

    /// Where the handles stand. Moving one in Mirrored mode moves the other to the opposite side.
    Engine::Vec3 TangentAvPoint() const { return point + relativeTangentAvPoint; }
    void SetTangentAvPoint(Engine::Vec3 position);
    Engine::Vec3 TangentArPoint() const { return point + relativeTangentArPoint; }
    void SetTangentArPoint(Engine::Vec3 position);

    friend bool operator==(const BezierPoint&, const BezierPoint&) = default;
};

/// A chain of cubic Bezier segments, with a table that maps a share of the arc length to the curve's parameter.
class BezierCurve : public AbstractCurve<BezierPoint> {
public:
    static void Describe(Engine::TypeBuilder<BezierCurve>& type);

    Engine::Curve distanceCurve;            ///< Parameter to the arc length up to it.
    Engine::Curve normalizedDistanceCurve;  ///< Share of the whole length to the parameter.
    Engine::Curve testDistanceCurve;        ///< Share of the length to the length, sampled through the table.

    Engine::Vec3 GetInterpolationPoint(const BezierPoint& p, const BezierPoint& q, float t) const override;
    Engine::Vec3 GetFirstDerivative(const BezierPoint& p, const BezierPoint& q, float t) const override;
    Engine::Vec3 PointToVector3(const BezierPoint& p) const override { return p.point; }

    /// Samples the curve `iteration` times into distanceCurve and normalizedDistanceCurve, logging each key. A curve
    /// of no length maps straight through: (0, 0) and (1, 1).
    void GetDistanceCurve(int iteration = 500);
    /// Samples the curve through normalizedDistanceCurve into testDistanceCurve; with a good table it is straight.
    void TestDistanceCurve(int iteration = 500);
};

/// A polyline.
class Vector3LinearCurve : public AbstractCurve<Engine::Vec3> {
public:
    static void Describe(Engine::TypeBuilder<Vector3LinearCurve>& type);

    Engine::Vec3 GetInterpolationPoint(const Engine::Vec3& p1, const Engine::Vec3& p2, float t) const override;
    Engine::Vec3 GetFirstDerivative(const Engine::Vec3& p0, const Engine::Vec3& p1, float t) const override;
    Engine::Vec3 PointToVector3(const Engine::Vec3& p) const override { return p; }
};

}  // namespace VornTools
