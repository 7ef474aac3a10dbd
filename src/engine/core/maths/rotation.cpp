/*
 * Builds, measures and blends rotations, and converts them to and from Euler angles and axis with
 * angle. AngleAxis and TurningAxis together make the turn between two directions, for
 * RotationBetween as well as for the vector Slerp. Quaternions q and -q are one rotation, so
 * comparing and blending must settle the sign first to go the short way round.
 */
#include "engine/core/maths/rotation.h"

#include <cmath>

namespace Engine {
namespace {

/// In [0, 360). Rounding noise just below zero must not read as almost a full turn.
float ToPositiveDegrees(double radians) {
    const double degrees = glm::degrees(radians);
    if (std::abs(degrees) < 1e-4) return 0;
    // The inputs come from atan2, so adding one turn is enough: -90 becomes 270.
    return static_cast<float>(degrees < 0 ? degrees + 360 : degrees);
}

/// The axis about which `from` turns towards `to`; for parallel directions, any that is square to them.
Vec3 TurningAxis(Vec3 from, Vec3 to) {
    from = Normalized(from);
    const Vec3 axis = Normalized(Cross(from, Normalized(to)));
    // A zero axis means the directions are parallel or opposite. A half turn still needs an axis,
    // hence the fallback below.
    if (axis != Vec3()) return axis;
    // Right replaces Up when `from` is nearly vertical, since projecting Up would then leave
    // almost nothing to normalize.
    return Normalized(ProjectOnPlane(std::abs(from.y) < 0.9f ? Axes::Up : Axes::Right, from));
}

}  // namespace

Quat FromEuler(Vec3 degrees) {
    const glm::dvec3 radians = glm::radians(glm::dvec3(degrees));
    return Quat(glm::angleAxis(radians.y, glm::dvec3(Axes::Up)) * glm::angleAxis(radians.x, glm::dvec3(Axes::Right)) *
                glm::angleAxis(radians.z, glm::dvec3(Axes::Forward)));
}

Vec3 ToEuler(Quat rotation) {
    const glm::dmat3 axes = glm::mat3_cast(glm::normalize(glm::dquat(rotation)));
    const glm::dvec3 right = axes[0];
    const glm::dvec3 up = axes[1];
    const glm::dvec3 forward = axes[2];

    // Never negative, which keeps the pitch within 90 degrees of level.
    const double level = std::hypot(forward.x, forward.z);
    const float pitch = ToPositiveDegrees(std::atan2(-forward.y, level));
    // Looking straight up or down, the y and z turns share one line, so the whole turn is read
    // from `right` and given to y.
    if (level < 1e-5) return {pitch, ToPositiveDegrees(std::atan2(-right.z, right.x)), 0};
    return {pitch, ToPositiveDegrees(std::atan2(forward.x, forward.z)), ToPositiveDegrees(std::atan2(right.y, up.y))};
}

Quat AngleAxis(float degrees, Vec3 axis) {
    if (axis == Vec3()) return {};
    return Quat(glm::angleAxis(glm::radians(static_cast<double>(degrees)), glm::normalize(glm::dvec3(axis))));
}

AxisAndAngle ToAxisAndAngle(Quat rotation) {
    const Vec3 axis(rotation.x, rotation.y, rotation.z);
    const float length = Length(axis);
    if (length == 0) return {};
    // The length is the sine of half the angle and w its cosine. Both at 0.7071 give a half angle
    // of 45, so 90 degrees.
    return {axis / length, Degrees(2 * std::atan2(length, rotation.w))};
}

Quat LookRotation(Vec3 forward, Vec3 up) {
    forward = Normalized(forward);
    if (forward == Vec3()) return {};
    const Vec3 right = Normalized(Cross(Normalized(up), forward));
    // `up` parallel to `forward` leaves no right direction to build a frame from.
    if (right == Vec3()) return RotationBetween(Axes::Forward, forward);
    return Normalized(glm::quat_cast(Mat3(right, Cross(forward, right), forward)));
}

Quat RotationBetween(Vec3 from, Vec3 to) {
    return AngleAxis(Angle(from, to), TurningAxis(from, to));
}

float Angle(Quat a, Quat b) {
    const Quat turn = glm::conjugate(a) * b;
    // Dropping the sign of w makes q and -q measure alike and limits the result to 180.
    return Degrees(2 * std::atan2(Length(Vec3(turn.x, turn.y, turn.z)), std::abs(turn.w)));
}

bool NearlyEqual(Quat a, Quat b, float toleranceDegrees) {
    return Angle(a, b) <= toleranceDegrees;
}

Quat Lerp(Quat a, Quat b, float t) {
    t = Clamp01(t);
    // Sign is never 0, so `b` still counts when the two are exactly a half turn apart.
    return Normalized(a * (1 - t) + b * (t * Sign(glm::dot(a, b))));
}

Quat Slerp(Quat a, Quat b, float t) {
    return SlerpUnclamped(a, b, Clamp01(t));
}

Quat SlerpUnclamped(Quat a, Quat b, float t) {
    // glm::slerp flips the sign for the short way itself, unlike the blend in Lerp.
    return Normalized(glm::slerp(a, b, t));
}

Quat TurnTowards(Quat current, Quat target, float maxDegrees) {
    const float angle = Angle(current, target);
    // The test for 0 protects the division below when maxDegrees is negative. An angle of 90 with
    // a limit of 30 gives a third of the way.
    if (angle == 0 || angle <= maxDegrees) return target;
    return SlerpUnclamped(current, target, maxDegrees / angle);
}

Vec3 Slerp(Vec3 a, Vec3 b, float t) {
    // A vector this short has no direction to turn, so the blend is a straight line.
    if (Length(a) <= TinyLength || Length(b) <= TinyLength) return Lerp(a, b, t);
    const Quat turn = AngleAxis(Angle(a, b) * Clamp01(t), TurningAxis(a, b));
    return turn * Normalized(a) * Lerp(Length(a), Length(b), t);
}

}  // namespace Engine
