#pragma once

#include <array>
#include <optional>
#include <span>

#include "engine/core/maths/vectors.h"

namespace Engine {

/// An upright rectangle that starts at (x, y). It is half-open: its far edges are outside it.
struct Rect {
    float x = 0;
    float y = 0;
    float width = 0;
    float height = 0;

    static constexpr Rect FromMinMax(Vec2 min, Vec2 max) { return {min.x, min.y, max.x - min.x, max.y - min.y}; }
    static constexpr Rect FromMinSize(Vec2 min, Vec2 size) { return {min.x, min.y, size.x, size.y}; }
    static Rect FromCenterSize(Vec2 center, Vec2 size) { return FromMinSize(center - size / 2.0f, size); }

    /// The smallest rectangle around the points; all zero for none.
    static Rect Around(std::span<const Vec2> points);

    constexpr float XMax() const { return x + width; }
    constexpr float YMax() const { return y + height; }
    constexpr Vec2 Min() const { return {x, y}; }
    constexpr Vec2 Max() const { return {XMax(), YMax()}; }
    constexpr Vec2 Size() const { return {width, height}; }
    constexpr Vec2 Center() const { return {x + width / 2, y + height / 2}; }
    constexpr bool IsEmpty() const { return width <= 0 || height <= 0; }

    /// Clockwise from Min(), with y up.
    constexpr std::array<Vec2, 4> Corners() const { return {Min(), Vec2(x, YMax()), Max(), Vec2(XMax(), y)}; }

    constexpr bool Contains(Vec2 point) const {
        return point.x >= x && point.x < XMax() && point.y >= y && point.y < YMax();
    }

    /// Rectangles that only touch do not overlap.
    constexpr bool Overlaps(const Rect& other) const {
        return other.XMax() > x && other.x < XMax() && other.YMax() > y && other.y < YMax();
    }

    /// The point at a fraction of the size: (0, 0) is Min() and (1, 1) is Max(). Neither way clamps.
    Vec2 PointAt(Vec2 fraction) const { return Min() + Size() * fraction; }

    Vec2 ClosestPoint(Vec2 point) const { return {Clamp(point.x, x, XMax()), Clamp(point.y, y, YMax())}; }
    constexpr Rect Moved(Vec2 offset) const { return {x + offset.x, y + offset.y, width, height}; }

    /// Larger by `margin` on every side.
    constexpr Rect Grown(float margin) const {
        return {x - margin, y - margin, width + 2 * margin, height + 2 * margin};
    }

    /// Empty, and never of negative size, when the two do not overlap.
    Rect Intersection(const Rect& other) const;
    Rect Union(const Rect& other) const;

    friend constexpr bool operator==(const Rect&, const Rect&) = default;
};

/// A half-line. Distances along it are in units of `direction`, which should be of length 1.
struct Ray {
    Vec3 origin;
    Vec3 direction = Axes::Forward;

    static Ray Through(Vec3 origin, Vec3 point) { return {origin, Normalized(point - origin)}; }

    Vec3 PointAt(float distance) const { return origin + direction * distance; }
};

/// A box along the axes. Its faces belong to it.
struct Bounds {
    Vec3 center;
    Vec3 size;

    static Bounds FromMinMax(Vec3 min, Vec3 max) { return {(min + max) / 2.0f, max - min}; }

    /// The smallest box around the points; all zero for none.
    static Bounds Around(std::span<const Vec3> points);

    Vec3 HalfSize() const { return size / 2.0f; }
    Vec3 Min() const { return center - HalfSize(); }
    Vec3 Max() const { return center + HalfSize(); }

    /// Bits 0, 1 and 2 of the index choose the upper x, y and z.
    std::array<Vec3, 8> Corners() const;

    bool Contains(Vec3 point) const;
    bool Overlaps(const Bounds& other) const;
    Vec3 ClosestPoint(Vec3 point) const { return glm::clamp(point, Min(), Max()); }

    /// How far along the ray the box begins: 0 from inside, none on a miss.
    std::optional<float> Intersect(const Ray& ray) const;

    /// Grows just enough to hold the point or box.
    void Include(Vec3 point);
    void Include(const Bounds& other);

    /// Larger by `margin` on every side.
    Bounds Grown(float margin) const { return {center, size + 2 * margin}; }

    /// The box around this one after an affine transformation.
    Bounds Transformed(const Mat4& matrix) const;

    friend bool operator==(const Bounds&, const Bounds&) = default;
};

/// The points p for which Dot(normal, p) + offset is 0.
struct Plane {
    Vec3 normal = Axes::Up;  ///< Of length 1.
    float offset = 0;

    static Plane FromNormalAndPoint(Vec3 normal, Vec3 point);

    /// Faces the side from which the points run clockwise.
    static Plane FromPoints(Vec3 a, Vec3 b, Vec3 c) { return FromNormalAndPoint(Cross(b - a, c - a), a); }

    /// Positive on the side that the normal points to.
    float SignedDistance(Vec3 point) const { return Dot(normal, point) + offset; }
    Vec3 ClosestPoint(Vec3 point) const { return point - normal * SignedDistance(point); }

    /// How far along the ray the plane lies, from either side. None when it is parallel or behind.
    std::optional<float> Intersect(const Ray& ray) const;
};

}  // namespace Engine
