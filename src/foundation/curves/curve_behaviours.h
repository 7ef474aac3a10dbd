#pragma once

#include "engine/core/behaviour.h"
#include "foundation/curves/curves.h"

namespace VornTools {

/// Places a curve in its object's local space and evaluates it in the world.
template <class Curve>
class CurveBehaviour : public Engine::Behaviour {
public:
    Curve line;

    Engine::Vec3 GetPoint(float t) const { return Owner().PointToWorld(line.GetPoint(t)); }
    /// Turned with the object, neither scaled nor moved.
    Engine::Vec3 GetVelocity(float t) const { return Owner().DirectionToWorld(line.GetVelocity(t)); }
    /// The world velocity normalised; a zero vector stays zero.
    Engine::Vec3 GetDirection(float t) const { return Engine::Normalized(GetVelocity(t)); }
};

class BezierCurveBehaviour : public CurveBehaviour<BezierCurve> {
public:
    static void Describe(Engine::TypeBuilder<BezierCurveBehaviour>& type);

    /// Builds the curve's arc-length table.
    void CalculateDistance() { line.GetDistanceCurve(500); }
    void TestDistance() { line.TestDistanceCurve(500); }
};

class Vector3LinearCurveBehaviour : public CurveBehaviour<Vector3LinearCurve> {
public:
    static void Describe(Engine::TypeBuilder<Vector3LinearCurveBehaviour>& type);
};

}  // namespace VornTools
