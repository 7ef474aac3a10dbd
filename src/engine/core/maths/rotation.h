#pragma once

#include "engine/core/maths/vectors.h"

// A positive angle turns clockwise when seen from the tip of its axis: 90 degrees about y takes forward to
// right. `a * b` applies b first, and `rotation * vector` turns a vector.

namespace Engine {

/// Turns about z, then x, then y, all of them world axes.
Quat FromEuler(Vec3 degrees);

/// The angles of FromEuler, each in [0, 360), with x within 90 degrees of level. Looking straight up or
/// down, z is 0.
Vec3 ToEuler(Quat rotation);

/// The identity when `axis` is zero.
Quat AngleAxis(float degrees, Vec3 axis);

struct AxisAndAngle {
    Vec3 axis = Axes::Right;
    float degrees = 0;  ///< In 0..360.
};

AxisAndAngle ToAxisAndAngle(Quat rotation);

/// Points z along `forward`, with y as close to `up` as it can be. The identity when `forward` is zero, and
/// the shortest turn when the two are parallel.
Quat LookRotation(Vec3 forward, Vec3 up = Axes::Up);

/// The shortest turn from one direction to another.
Quat RotationBetween(Vec3 from, Vec3 to);

inline Quat Inverse(Quat rotation) {
    return glm::inverse(rotation);
}

/// The identity for a zero quaternion.
inline Quat Normalized(Quat rotation) {
    return glm::normalize(rotation);
}

/// The size of the shortest turn between two rotations, in 0..180.
float Angle(Quat a, Quat b);

/// True also for q and -q, which are the same rotation.
bool NearlyEqual(Quat a, Quat b, float toleranceDegrees = 0.01f);

/// All take the short way round. Lerp is the cheaper one; Slerp turns at an even speed.
Quat Lerp(Quat a, Quat b, float t);
Quat Slerp(Quat a, Quat b, float t);
Quat SlerpUnclamped(Quat a, Quat b, float t);

/// Turns by at most `maxDegrees` and never overshoots.
Quat TurnTowards(Quat current, Quat target, float maxDegrees);

/// Turns the direction at an even speed and interpolates the length.
Vec3 Slerp(Vec3 a, Vec3 b, float t);

/// Where `point` ends up when it is turned about `pivot`.
inline Vec3 RotateAround(Vec3 point, Vec3 pivot, Quat rotation) {
    return pivot + rotation * (point - pivot);
}

}  // namespace Engine
