/*
 * Intersects rays with found planes and waits for a provider's answer on availability.
 * RaycastPlanes picks the planes by kind, solves for the meeting point, tests it in the plane's
 * own x-z with the plane's Contains methods and sorts the hits by distance. CheckAvailability
 * works on the provider that is set at the time.
 */
#include "engine/ar/ar_tracking.h"

#include <algorithm>
#include <cmath>

#include "engine/core/maths/rotation.h"
#include "engine/geometry/polygon.h"

namespace Engine {

void ArPose::Describe(TypeBuilder<ArPose>& type) {
    type.Field("position", &ArPose::position).Field("rotation", &ArPose::rotation);
}

void ArPlane::Describe(TypeBuilder<ArPlane>& type) {
    type.Field("id", &ArPlane::id)
        .Field("pose", &ArPlane::pose)
        .Field("size", &ArPlane::size)
        .Field("outline", &ArPlane::outline)
        .Field("estimated", &ArPlane::estimated);
}

bool ArPlane::ContainsInBounds(Vec2 local) const {
    return std::abs(local.x) <= size.x / 2 && std::abs(local.y) <= size.y / 2;
}

bool ArPlane::ContainsInOutline(Vec2 local) const {
    // Fewer than three points enclose no area, so the rectangle stands in.
    return outline.size() < 3 ? ContainsInBounds(local) : IsInPolygon(local, outline);
}

std::vector<ArRaycastHit> RaycastPlanes(const Ray& ray, std::span<const ArPlane> planes, ArTrackableKinds kinds) {
    std::vector<ArRaycastHit> hits;
    for (const ArPlane& plane : planes) {
        constexpr ArTrackableKinds found = ArTrackableKinds::PlaneWithinPolygon | ArTrackableKinds::PlaneWithinBounds |
                                           ArTrackableKinds::PlaneWithinInfinity;
        if (!Any(kinds, plane.estimated ? ArTrackableKinds::PlaneEstimated : found)) continue;
        const Vec3 normal = plane.pose.rotation * Axes::Up;
        const float facing = glm::dot(ray.direction, normal);
        // A ray almost parallel to the plane would make the division below blow up.
        if (std::abs(facing) < 1e-6f) continue;
        // A ray from height 2 straight down onto a level plane at height 0 has facing -1 and a dot
        // product of -2, so distance 2. A plane behind the origin gives a negative value.
        const float distance = glm::dot(plane.pose.position - ray.origin, normal) / facing;
        if (distance < 0) continue;
        const Vec3 point = ray.PointAt(distance);
        const Vec3 local = Inverse(plane.pose.rotation) * (point - plane.pose.position);
        const Vec2 flat{local.x, local.z};
        const bool inside = plane.estimated || Any(kinds, ArTrackableKinds::PlaneWithinInfinity) ||
                            (Any(kinds, ArTrackableKinds::PlaneWithinBounds) && plane.ContainsInBounds(flat)) ||
                            (Any(kinds, ArTrackableKinds::PlaneWithinPolygon) && plane.ContainsInOutline(flat));
        if (inside) hits.push_back({{point, plane.pose.rotation}, distance, plane.id});
    }
    std::ranges::sort(hits, {}, &ArRaycastHit::distance);
    return hits;
}

Detail::Wait ArTracking::CheckAvailability() {
    // Only None starts a check. Without a provider the state is Unsupported, so the wait's
    // condition holds from the start.
    if (current && current->State() == ArSessionState::None) current->BeginAvailabilityCheck();
    return Until([this] {
        const ArSessionState state = State();
        return state != ArSessionState::None && state != ArSessionState::CheckingAvailability;
    });
}

}  // namespace Engine
