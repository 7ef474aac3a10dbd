#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/maths/scalars.h"

namespace Engine {

// Vectors start at zero, rotations and matrices at the identity. Their == is exact; see NearlyEqual.
using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using IVec2 = glm::ivec2;
using IVec3 = glm::ivec3;
using DVec2 = glm::dvec2;
using Quat = glm::quat;  ///< Its constructor takes w first.
using Mat3 = glm::mat3;
using Mat4 = glm::mat4;

/// The unit directions of the left-handed world.
namespace Axes {
inline constexpr Vec3 Right{1, 0, 0};
inline constexpr Vec3 Left{-1, 0, 0};
inline constexpr Vec3 Up{0, 1, 0};
inline constexpr Vec3 Down{0, -1, 0};
inline constexpr Vec3 Forward{0, 0, 1};
inline constexpr Vec3 Back{0, 0, -1};
}  // namespace Axes

/// A vector shorter than this has no direction, and two points closer than this are the same.
inline constexpr float TinyLength = 1e-5f;

template <int N>
using Vec = glm::vec<N, float>;

template <int N>
float Dot(Vec<N> a, Vec<N> b) {
    return glm::dot(a, b);
}

inline Vec3 Cross(Vec3 a, Vec3 b) {
    return glm::cross(a, b);
}

/// Positive when `b` lies counter-clockwise from `a`.
inline float Cross(Vec2 a, Vec2 b) {
    return a.x * b.y - a.y * b.x;
}

template <int N>
float LengthSquared(Vec<N> v) {
    return glm::dot(v, v);
}

template <int N>
float Length(Vec<N> v) {
    return glm::length(v);
}

template <int N>
float Distance(Vec<N> a, Vec<N> b) {
    return glm::length(a - b);
}

template <int N>
float DistanceSquared(Vec<N> a, Vec<N> b) {
    return LengthSquared(a - b);
}

/// The unit vector, or zero for a vector without direction; never NaN.
template <int N>
Vec<N> Normalized(Vec<N> v) {
    const float length = Length(v);
    return length > TinyLength ? v / length : Vec<N>(0);
}

template <int N>
bool NearlyEqual(Vec<N> a, Vec<N> b, float tolerance = TinyLength) {
    return DistanceSquared(a, b) < tolerance * tolerance;
}

template <int N>
Vec<N> LerpUnclamped(Vec<N> a, Vec<N> b, float t) {
    return a + (b - a) * t;
}

template <int N>
Vec<N> Lerp(Vec<N> a, Vec<N> b, float t) {
    return LerpUnclamped(a, b, Clamp01(t));
}

template <int N>
Vec<N> ClampLength(Vec<N> v, float maxLength) {
    return LengthSquared(v) > maxLength * maxLength ? v * (maxLength / Length(v)) : v;
}

/// Steps by at most `maxStep` and never overshoots.
template <int N>
Vec<N> MoveTowards(Vec<N> current, Vec<N> target, float maxStep) {
    const float distance = Distance(current, target);
    if (distance == 0 || distance <= maxStep) return target;
    return current + (target - current) * (maxStep / distance);
}

/// The share of `v` that lies along `direction`, which may have any length.
template <int N>
Vec<N> Project(Vec<N> v, Vec<N> direction) {
    const float lengthSquared = LengthSquared(direction);
    return lengthSquared > 0 ? direction * (Dot(v, direction) / lengthSquared) : Vec<N>(0);
}

inline Vec3 ProjectOnPlane(Vec3 v, Vec3 normal) {
    return v - Project(v, normal);
}

/// The point of the segment from `a` to `b` that is closest to `point`.
template <int N>
Vec<N> ClosestOnSegment(Vec<N> point, Vec<N> a, Vec<N> b) {
    const float lengthSquared = DistanceSquared(a, b);
    return lengthSquared > 0 ? Lerp(a, b, Dot(point - a, b - a) / lengthSquared) : a;
}

/// A quarter turn counter-clockwise.
inline Vec2 Perpendicular(Vec2 v) {
    return {-v.y, v.x};
}

/// Turns counter-clockwise.
Vec2 Rotated(Vec2 v, float degrees);

/// A world point seen from above, and back.
inline Vec2 ToXZ(Vec3 v) {
    return {v.x, v.z};
}

inline Vec3 FromXZ(Vec2 v, float y = 0) {
    return {v.x, y, v.y};
}

/// In 0..180, and 0 when either vector is zero.
float Angle(Vec2 a, Vec2 b);
float Angle(Vec3 a, Vec3 b);

/// In -180..180, positive counter-clockwise.
float SignedAngle(Vec2 from, Vec2 to);

/// The angle between the vectors, positive when it turns the way AngleAxis does about `axis`.
float SignedAngle(Vec3 from, Vec3 to, Vec3 axis);

/// As the Damp of scalars.h.
Vec2 Damp(Vec2 current, Vec2 target, Vec2& velocity, float smoothTime, float deltaTime, float maxSpeed = Infinity);
Vec3 Damp(Vec3 current, Vec3 target, Vec3& velocity, float smoothTime, float deltaTime, float maxSpeed = Infinity);

/// The matrix that scales, then rotates, then moves.
Mat4 ComposeMatrix(Vec3 position, Quat rotation, Vec3 scale);

/// The inverse of ComposeMatrix. Shear is lost, and a mirror comes out as a negative x scale.
void DecomposeMatrix(const Mat4& matrix, Vec3& position, Quat& rotation, Vec3& scale);

/// For affine matrices.
inline Vec3 TransformPoint(const Mat4& matrix, Vec3 point) {
    return Vec3(matrix * Vec4(point, 1));
}

inline Vec3 TransformVector(const Mat4& matrix, Vec3 vector) {
    return Vec3(matrix * Vec4(vector, 0));
}

/// For projections: divides by w.
inline Vec3 ProjectPoint(const Mat4& matrix, Vec3 point) {
    const Vec4 clip = matrix * Vec4(point, 1);
    return Vec3(clip) / clip.w;
}

}  // namespace Engine
