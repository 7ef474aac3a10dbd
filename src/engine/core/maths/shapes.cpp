/*
 * Fits, combines and transforms boxes, and casts rays against boxes and planes. Rect stores a
 * corner and Bounds a centre, so the combining methods work on Min() and Max() and convert back
 * through FromMinMax. They expect sizes that are not negative, since a negative one would swap the
 * two corners. A ray hit is a distance that PointAt of the same ray turns into a point.
 */
#include "engine/core/maths/shapes.h"

#include <algorithm>
#include <cmath>

namespace Engine {
namespace {

template <class Shape, class Point>
Shape ShapeAround(std::span<const Point> points) {
    if (points.empty()) return {};
    // Starting from a real point keeps the origin out of the result unless the points reach it.
    Point min = points.front();
    Point max = min;
    for (const Point& point : points) {
        min = glm::min(min, point);
        max = glm::max(max, point);
    }
    return Shape::FromMinMax(min, max);
}

bool NoneAbove(Vec3 lower, Vec3 upper) {
    return glm::all(glm::lessThanEqual(lower, upper));
}

}  // namespace

Rect Rect::Around(std::span<const Vec2> points) {
    return ShapeAround<Rect>(points);
}

Rect Rect::Intersection(const Rect& other) const {
    const Vec2 min = glm::max(Min(), other.Min());
    // Raising the far corner to at least `min` gives size 0 for a gap: 0..1 and 3..4 yield 3..3.
    return FromMinMax(min, glm::max(min, glm::min(Max(), other.Max())));
}

Rect Rect::Union(const Rect& other) const {
    // An empty rectangle still counts as a point, so a union with a default Rect draws in the
    // origin.
    return FromMinMax(glm::min(Min(), other.Min()), glm::max(Max(), other.Max()));
}

Bounds Bounds::Around(std::span<const Vec3> points) {
    return ShapeAround<Bounds>(points);
}

std::array<Vec3, 8> Bounds::Corners() const {
    std::array<Vec3, 8> corners;
    // Index 5 has bits 0 and 2 set: upper x, lower y, upper z.
    for (unsigned i = 0; i < corners.size(); ++i) corners[i] = glm::mix(Min(), Max(), glm::bvec3(i & 1, i & 2, i & 4));
    return corners;
}

bool Bounds::Contains(Vec3 point) const {
    return NoneAbove(Min(), point) && NoneAbove(point, Max());
}

bool Bounds::Overlaps(const Bounds& other) const {
    return NoneAbove(Min(), other.Max()) && NoneAbove(other.Min(), Max());
}

std::optional<float> Bounds::Intersect(const Ray& ray) const {
    const Vec3 toMin = Min() - ray.origin;
    const Vec3 toMax = Max() - ray.origin;
    // Starting at 0 makes an origin inside the box report 0 and rules out boxes behind it.
    float enter = 0;
    float leave = Infinity;
    for (int axis = 0; axis < 3; ++axis) {
        const float speed = ray.direction[axis];
        // A ray parallel to these faces hits only if it starts between them; dividing could give 0
        // / 0 on a face.
        if (speed == 0) {
            if (toMin[axis] > 0 || toMax[axis] < 0) return std::nullopt;
            continue;
        }
        // The braces pick the overload that returns values; the two-argument form would leave
        // references to expired temporaries. From x = -3 at speed 1, a box over -1..1 gives 2 and
        // 4.
        const auto [first, second] = std::minmax({toMin[axis] / speed, toMax[axis] / speed});
        enter = std::max(enter, first);
        leave = std::min(leave, second);
    }
    // The ray hits only if it has entered all three pairs of faces before leaving one.
    return enter <= leave ? std::optional(enter) : std::nullopt;
}

void Bounds::Include(Vec3 point) {
    Include(Bounds{point, Vec3()});
}

void Bounds::Include(const Bounds& other) {
    *this = FromMinMax(glm::min(Min(), other.Min()), glm::max(Max(), other.Max()));
}

Bounds Bounds::Transformed(const Mat4& matrix) const {
    // Absolute values let each side add to the extent whatever its sign: a unit cube turned 45
    // degrees about y becomes 1.414 wide.
    const Mat3 reach(glm::abs(Vec3(matrix[0])), glm::abs(Vec3(matrix[1])), glm::abs(Vec3(matrix[2])));
    return {TransformPoint(matrix, center), reach * size};
}

Plane Plane::FromNormalAndPoint(Vec3 normal, Vec3 point) {
    normal = Normalized(normal);
    return {normal, -Dot(normal, point)};
}

std::optional<float> Plane::Intersect(const Ray& ray) const {
    const float approach = Dot(normal, ray.direction);
    if (std::abs(approach) < 1e-7f) return std::nullopt;
    // From 5 above a level plane, straight down, this is -5 / -1 = 5. A negative result lies
    // behind the origin.
    const float distance = -SignedDistance(ray.origin) / approach;
    return distance >= 0 ? std::optional(distance) : std::nullopt;
}

}  // namespace Engine
