/*
 * Describes two curve components to the engine: each exposes its curve as a field, and the Bezier
 * one also offers its two distance methods as operations without arguments.
 */
#include "foundation/curves/curve_behaviours.h"

namespace VornTools {

void BezierCurveBehaviour::Describe(Engine::TypeBuilder<BezierCurveBehaviour>& type) {
    type.Field("line", &BezierCurveBehaviour::line)
        .Operation("CalculateDistance", &BezierCurveBehaviour::CalculateDistance)
        .Operation("TestDistance", &BezierCurveBehaviour::TestDistance);
}

void Vector3LinearCurveBehaviour::Describe(Engine::TypeBuilder<Vector3LinearCurveBehaviour>& type) {
    type.Field("line", &Vector3LinearCurveBehaviour::line);
}

ENGINE_REGISTER(BezierCurveBehaviour, Vector3LinearCurveBehaviour);

}  // namespace VornTools
