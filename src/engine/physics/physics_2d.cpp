/*
 * Rectangles in the x-y plane register here while enabled, answer overlap and point tests, stop
 * rays, and tell their objects when they start or stop overlapping. The geometry works on four
 * world corners computed afresh from the object at each call, so there is no copied pose to keep
 * in step. FlatWorld holds the enabled rectangles and the pairs that overlapped at the last
 * report. PhysicsWorld::Step asks for the next report once it has written the new poses back, and
 * the difference between the two sets of pairs becomes the enter and exit calls.
 */
#include "engine/physics/physics_2d.h"

#include "engine/core/scene/world.h"
#include "engine/physics/physics_world.h"

namespace Engine {

namespace {

/// The projections of a convex polygon onto an axis.
std::pair<float, float> Project(const std::array<Vec2, 4>& corners, Vec2 axis) {
    float low = Infinity;
    float high = -Infinity;
    for (Vec2 corner : corners) {
        const float d = Dot(corner, axis);
        low = std::min(low, d);
        high = std::max(high, d);
    }
    return {low, high};
}

/// The outward normals of the edges, whichever way round the corners run.
std::array<Vec2, 4> EdgeNormals(const std::array<Vec2, 4>& corners) {
    // Positive when the corners run counterclockwise, where (y, -x) of an edge points outward;
    // otherwise the sign flips it. WorldCorners runs clockwise at positive size and scale, and a
    // mirroring scale turns that round. For an unrotated unit square the first edge is (0, 1),
    // turn is -1 and the normal becomes (-1, 0), the left side.
    const float turn = Cross(corners[1] - corners[0], corners[2] - corners[1]) > 0 ? 1.0f : -1.0f;
    std::array<Vec2, 4> normals;
    for (int i = 0; i < 4; ++i) {
        const Vec2 edge = corners[(i + 1) % 4] - corners[i];
        normals[i] = Normalized(Vec2(edge.y, -edge.x) * turn);
    }
    return normals;
}

/// Where the ray enters the polygon: distance and the normal of the edge it crosses. None on a miss or from inside.
std::optional<std::pair<float, Vec2>> Enter(const std::array<Vec2, 4>& corners, Vec2 origin, Vec2 direction) {
    const std::array<Vec2, 4> normals = EdgeNormals(corners);
    // Edges that the ray runs against raise `enter`, edges that it leaves through lower `exit`.
    // From (-3, 0) along (1, 0), a unit square at the origin gives enter 2.5 at its left edge and
    // exit 3.5 at its right.
    float enter = -Infinity;
    float exit = Infinity;
    Vec2 enterNormal(0);
    for (int i = 0; i < 4; ++i) {
        const float facing = Dot(normals[i], direction);
        const float outside = Dot(normals[i], origin - corners[i]);  // Positive in front of the edge.
        // A parallel edge has no crossing to divide out: the ray either runs wholly in front of it
        // and misses, or the edge sets no limit.
        if (std::abs(facing) < 1e-9f) {
            if (outside > 0) return std::nullopt;
            continue;
        }
        const float t = -outside / facing;
        if (facing < 0) {
            if (t > enter) {
                enter = t;
                enterNormal = normals[i];
            }
        } else {
            exit = std::min(exit, t);
        }
    }
    // A negative `enter` means that the ray starts inside or past the polygon. A start exactly on
    // the facing edge gives 0 and counts as a hit.
    if (enter > exit || exit < 0 || enter < 0) return std::nullopt;
    return std::pair{enter, enterNormal};
}

std::vector<RaycastHit2d> Cast(Vec2 origin, Vec2 direction, float maxDistance, LayerMask mask) {
    const Vec2 unit = Normalized(direction);
    std::vector<RaycastHit2d> hits;
    FlatWorld* world = FlatWorld::Find();
    if (!world || unit == Vec2(0)) return hits;
    for (BoxCollider2d* collider : world->colliders) {
        if (!mask.Contains(collider->Owner().Layer())) continue;
        const auto entered = Enter(collider->WorldCorners(), origin, unit);
        // The direction has unit length, so the entry value is a world distance and compares
        // directly with maxDistance.
        if (!entered || entered->first > maxDistance) continue;
        hits.push_back({collider, origin + unit * entered->first, entered->second, entered->first});
    }
    std::ranges::sort(hits, {}, &RaycastHit2d::distance);
    return hits;
}

}  // namespace

void BoxCollider2d::Describe(TypeBuilder<BoxCollider2d>& type) {
    type.Field("isTrigger", &BoxCollider2d::isTrigger)
        .Field("size", &BoxCollider2d::size)
        .Field("offset", &BoxCollider2d::offset);
}

std::array<Vec2, 4> BoxCollider2d::WorldCorners() const {
    const Vec2 half = size / 2.0f;
    const std::array<Vec2, 4> local{offset - half, offset + Vec2(-half.x, half.y), offset + half,
                                    offset + Vec2(half.x, -half.y)};
    std::array<Vec2, 4> corners;
    for (int i = 0; i < 4; ++i) corners[i] = Vec2(Owner().PointToWorld(Vec3(local[i], 0)));
    return corners;
}

bool BoxCollider2d::Overlaps(const BoxCollider2d& other) const {
    const auto mine = WorldCorners();
    const auto theirs = other.WorldCorners();
    // Separating axis test: convex shapes are apart if their projections leave a gap along the
    // normal of some edge. Sides that merely touch count as apart: spans [-0.5, 0.5] and [0.5,
    // 1.5] return false.
    for (const auto* corners : {&mine, &theirs}) {
        for (Vec2 axis : EdgeNormals(*corners)) {
            const auto [lowA, highA] = Project(mine, axis);
            const auto [lowB, highB] = Project(theirs, axis);
            if (highA <= lowB || highB <= lowA) return false;
        }
    }
    return true;
}

bool BoxCollider2d::Contains(Vec2 point) const {
    const auto corners = WorldCorners();
    const auto normals = EdgeNormals(corners);
    for (int i = 0; i < 4; ++i) {
        // In front of one edge is enough to be outside, and a point on the border counts as
        // outside too.
        if (Dot(normals[i], point - corners[i]) >= 0) return false;
    }
    return true;
}

void BoxCollider2d::OnEnable() {
    FlatWorld::Get().colliders.push_back(this);
    PhysicsWorld::Get();  // Its step reports the flat contacts too.
}

void BoxCollider2d::OnDisable() {
    if (FlatWorld* world = FlatWorld::Find()) {
        std::erase(world->colliders, this);
        // With its pairs dropped, a disabled rectangle gets no exit call, and one enabled again
        // while still overlapping gets a new enter.
        world->Forget(*this);
    }
}

void FlatWorld::Forget(const BoxCollider2d& collider) {
    std::erase_if(touching, [&](const auto& entry) {
        return entry.first.first == collider.Serial() || entry.first.second == collider.Serial();
    });
}

void FlatWorld::ReportContacts() {
    std::map<std::pair<std::uint64_t, std::uint64_t>, Pair> now;
    for (std::size_t i = 0; i < colliders.size(); ++i) {
        for (std::size_t j = i + 1; j < colliders.size(); ++j) {
            BoxCollider2d* a = colliders[i];
            BoxCollider2d* b = colliders[j];
            if (&a->Owner() == &b->Owner() || !a->Overlaps(*b)) continue;
            // The smaller serial goes first, so a pair has the same key whatever the order of the
            // list: serials 7 and 4 give {4, 7} at each report.
            if (a->Serial() > b->Serial()) std::swap(a, b);
            now.try_emplace({a->Serial(), b->Serial()}, Pair{a, b, a->isTrigger || b->isTrigger});
        }
    }
    std::vector<std::pair<Pair, bool>> changes;
    for (const auto& [key, pair] : touching) {
        if (!now.contains(key) && pair.a && pair.b) changes.emplace_back(pair, false);
    }
    for (const auto& [key, pair] : now) {
        if (!touching.contains(key)) changes.emplace_back(pair, true);
    }
    // Replaced before the listeners run, since one that disables a rectangle reaches Forget, which
    // erases from `touching`.
    touching = std::move(now);

    for (const auto& [pair, enter] : changes) {
        auto tell = [&](const Handle<BoxCollider2d>& receiver, const Handle<BoxCollider2d>& other) {
            if (!receiver) return;
            TellListeners(receiver->Owner(), "a flat contact", [&](ContactListener& listener) {
                // Checked again for each listener, because the one before may have destroyed the
                // other rectangle.
                if (!other) return;
                if (pair.trigger) {
                    enter ? listener.OnTriggerEnter2d(*other) : listener.OnTriggerExit2d(*other);
                } else {
                    enter ? listener.OnCollisionEnter2d(*other) : listener.OnCollisionExit2d(*other);
                }
            });
        };
        tell(pair.a, pair.b);
        tell(pair.b, pair.a);
    }
}

namespace Physics2d {

std::optional<RaycastHit2d> Raycast(Vec2 origin, Vec2 direction, float maxDistance, LayerMask mask) {
    auto hits = Cast(origin, direction, maxDistance, mask);
    if (hits.empty()) return std::nullopt;
    return hits.front();
}

std::vector<RaycastHit2d> RaycastAll(Vec2 origin, Vec2 direction, float maxDistance, LayerMask mask) {
    return Cast(origin, direction, maxDistance, mask);
}

}  // namespace Physics2d

ENGINE_REGISTER(BoxCollider2d);

}  // namespace Engine
