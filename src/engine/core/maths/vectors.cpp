/*
 * Turns vectors, measures angles between them, eases values towards a target and packs position,
 * rotation and scale into a matrix. The 2D Angle and Damp lift their input to z = 0 and use the 3D
 * code, so a change there reaches both. DecomposeMatrix depends on the column layout that
 * ComposeMatrix writes.
 */
#include "engine/core/maths/vectors.h"

#include <algorithm>
#include <cmath>

#include "engine/core/maths/rotation.h"

namespace Engine {

Vec2 Rotated(Vec2 v, float degrees) {
    const float radians = Radians(degrees);
    return v * std::cos(radians) + Perpendicular(v) * std::sin(radians);
}

float Angle(Vec2 a, Vec2 b) {
    return Angle(Vec3(a, 0), Vec3(b, 0));
}

float Angle(Vec3 a, Vec3 b) {
    if (a == Vec3() || b == Vec3()) return 0;
    // Double precision keeps right and straight angles exact.
    const glm::dvec3 first(a);
    const glm::dvec3 second(b);
    // Both arguments scale with the two lengths, so neither vector needs normalizing.
    return static_cast<float>(
        glm::degrees(std::atan2(glm::length(glm::cross(first, second)), glm::dot(first, second))));
}

float SignedAngle(Vec2 from, Vec2 to) {
    // Opposite vectors have a cross product of 0, which Sign counts as positive: the result is
    // 180.
    return Angle(from, to) * Sign(Cross(from, to));
}

float SignedAngle(Vec3 from, Vec3 to, Vec3 axis) {
    return Angle(from, to) * Sign(Dot(Cross(from, to), axis));
}

Vec2 Damp(Vec2 current, Vec2 target, Vec2& velocity, float smoothTime, float deltaTime, float maxSpeed) {
    Vec3 inPlane(velocity, 0);
    const Vec3 next = Damp(Vec3(current, 0), Vec3(target, 0), inPlane, smoothTime, deltaTime, maxSpeed);
    velocity = Vec2(inPlane);
    return Vec2(next);
}

Vec3 Damp(Vec3 current, Vec3 target, Vec3& velocity, float smoothTime, float deltaTime, float maxSpeed) {
    if (deltaTime <= 0) return current;
    // Keeps the frequency finite for a smoothTime of 0 or less.
    smoothTime = std::max(smoothTime, 1e-4f);

    // The exact solution of x'' = -2w x' - w^2 x, so the path does not depend on the frame rate.
    const float frequency = 2 / smoothTime;
    const float decay = std::exp(-frequency * deltaTime);
    // Limits the speed by pulling towards a nearer point, `current - offset`, when the target is
    // far away.
    const Vec3 offset = ClampLength(current - target, maxSpeed * smoothTime);
    const Vec3 drift = (velocity + frequency * offset) * deltaTime;
    const Vec3 next = current - offset + (offset + drift) * decay;
    // Needs the old velocity, so it comes after `drift` is computed.
    velocity = (velocity - frequency * drift) * decay;

    // Measured against the real target: from 0 to 1, a step to 1.2 gives 1 * 0.2 > 0, so it stops
    // at 1 with no velocity left.
    const bool overshot = Dot(target - current, next - target) > 0;
    if (!overshot) return next;
    velocity = {};
    return target;
}

Mat4 ComposeMatrix(Vec3 position, Quat rotation, Vec3 scale) {
    const Mat3 axes = glm::mat3_cast(rotation);
    // Scaling whole columns applies the scale before the rotation.
    return {Vec4(axes[0] * scale.x, 0), Vec4(axes[1] * scale.y, 0), Vec4(axes[2] * scale.z, 0), Vec4(position, 1)};
}

void DecomposeMatrix(const Mat4& matrix, Vec3& position, Quat& rotation, Vec3& scale) {
    const Mat3 axes(matrix);
    position = Vec3(matrix[3]);
    // A negative determinant means a mirror. The rotation below uses only y and z, so x can carry
    // the sign: a y scale of -1 returns as x -1 with a half turn about z.
    scale = {Length(axes[0]) * Sign(glm::determinant(axes)), Length(axes[1]), Length(axes[2])};
    rotation = LookRotation(axes[2], axes[1]);
}

}  // namespace Engine
