#include "engine/physics/character_controller.h"

#include <optional>

#include "engine/physics/physics_world.h"

namespace Engine {

using Detail::FromBullet;
using Detail::ToBullet;

namespace {

struct SweepHit {
    float travel = 0;  ///< How far it may go, the skin kept.
    Vec3 normal{0};
    Vec3 point{0};
    Collider* collider = nullptr;
};

/// The nearest solid collider in the way of a sweep, other than the controller's own object and anything that the
/// capsule is already leaving.
class SweepCallback : public btCollisionWorld::ConvexResultCallback {
public:
    SweepCallback(const btCollisionObject& self, const SceneObject& owner, Vec3 direction)
        : self(self), owner(owner), direction(direction) {}

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return static_cast<const btCollisionObject*>(proxy->m_clientObject) != &self;
    }

    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& result, bool normalInWorldSpace) override {
        const int child = result.m_localShapeInfo ? result.m_localShapeInfo->m_triangleIndex : -1;
        Collider* collider = PhysicsWorld::ColliderOf(result.m_hitCollisionObject, child);
        if (!collider || collider->isTrigger || &collider->Owner() == &owner) return m_closestHitFraction;
        const btVector3 normal =
            normalInWorldSpace ? result.m_hitNormalLocal
                               : result.m_hitCollisionObject->getWorldTransform().getBasis() * result.m_hitNormalLocal;
        const Vec3 n = Normalized(FromBullet(normal));
        if (Dot(n, direction) >= -1e-4f) return m_closestHitFraction;
        if (result.m_hitFraction < m_closestHitFraction) {
            m_closestHitFraction = result.m_hitFraction;
            hit.normal = n;
            hit.point = FromBullet(result.m_hitPointLocal);
            hit.collider = collider;
        }
        return m_closestHitFraction;
    }

    SweepHit hit;

private:
    const btCollisionObject& self;
    const SceneObject& owner;
    Vec3 direction;
};

}  // namespace

struct CharacterController::Attempt {
    Vec3 position;
    CollisionFlags flags = CollisionFlags::None;
    bool grounded = false;
    bool steep = false;  ///< It climbed and came down on something too steep to stand on.
};

void CharacterController::Describe(TypeBuilder<CharacterController>& type) {
    type.Base<Collider>()
        .Field("height", &CharacterController::height)
        .Field("radius", &CharacterController::radius)
        .Field("slopeLimit", &CharacterController::slopeLimit)
        .Field("stepOffset", &CharacterController::stepOffset)
        .Field("skinWidth", &CharacterController::skinWidth)
        .Field("minMoveDistance", &CharacterController::minMoveDistance)
        .Property("isGrounded", &CharacterController::IsGrounded)
        .Property("velocity", &CharacterController::Velocity)
        .Operation("Move", [](CharacterController& controller, Vec3 motion) { controller.Move(motion); });
}

Vec3 CharacterController::WorldCenter() const {
    return Owner().Position() + center * Owner().WorldScale();
}

CharacterController::Attempt CharacterController::Try(Vec3 start, Vec3 motion, bool climb,
                                                      std::vector<ControllerHit>& hits) const {
    btCollisionWorld& world = PhysicsWorld::Get().Bullet();
    const auto* shape = static_cast<const btConvexShape*>(state->shape.get());
    const float walkable = std::cos(Radians(slopeLimit)) - 1e-4f;

    auto sweep = [&](Vec3 from, Vec3 offset) {
        const float length = Length(offset);
        if (length < 1e-6f) return SweepHit{};
        const Vec3 direction = offset / length;
        // Sweeping a skin further finds what it would come too close to, as well as what it would touch.
        const float reach = length + skinWidth;
        SweepCallback callback(*state->alone, Owner(), direction);
        world.convexSweepTest(shape, btTransform(btQuaternion::getIdentity(), ToBullet(from)),
                              btTransform(btQuaternion::getIdentity(), ToBullet(from + direction * reach)), callback);
        SweepHit hit = callback.hit;
        hit.travel = hit.collider ? Clamp(callback.m_closestHitFraction * reach - skinWidth, 0.0f, length) : length;
        return hit;
    };
    auto record = [&](const SweepHit& hit, Vec3 offset) {
        hits.push_back({const_cast<CharacterController*>(this), hit.collider, hit.point, hit.normal, Normalized(offset),
                        Length(offset)});
    };
    // The surface under a contact: a capsule resting on the edge of a step touches it with a slanted normal,
    // though what it stands on is level.
    auto ground = [&](const SweepHit& hit, Vec3 capsuleCenter) {
        if (hit.normal.y >= walkable) return hit.normal;
        Vec3 outward = hit.point - capsuleCenter;
        outward.y = 0;
        const Vec3 probe = hit.point + Normalized(outward) * 0.005f + Vec3(0, 0.05f, 0);
        const auto below = Physics::Raycast({probe, Axes::Down}, 0.1f, LayerMask::All(), Triggers::Ignore);
        return below && below->collider == hit.collider ? below->normal : hit.normal;
    };

    Attempt at{start};
    // Goes along `offset`, sliding over what it meets at most four times: `bend` gives the plane to slide along
    // for each contact, or nothing to stop there.
    auto slide = [&](Vec3 offset, auto&& bend) {
        Vec3 left = offset;
        const Vec3 intended = Normalized(offset);
        for (int i = 0; i < 4; ++i) {
            const float length = Length(left);
            if (length < 1e-6f) break;
            const Vec3 direction = left / length;
            const SweepHit hit = sweep(at.position, left);
            at.position += direction * hit.travel;
            if (!hit.collider) break;
            record(hit, left);
            left -= direction * hit.travel;
            const std::optional<Vec3> normal = bend(hit);
            if (!normal) break;
            left -= *normal * Dot(left, *normal);
            if (Dot(left, intended) <= 0) break;
        }
    };

    if (std::abs(motion.y) > StepReach()) {
        // Taken as up, across and down, a move that rises or falls by more than a step would pass over the walls
        // in its way: it goes along its own line instead.
        slide(motion, [&](const SweepHit& hit) -> std::optional<Vec3> {
            at.flags = at.flags | (hit.normal.y >= walkable    ? CollisionFlags::Below
                                   : hit.normal.y <= -walkable ? CollisionFlags::Above
                                                               : CollisionFlags::Sides);
            return hit.normal;
        });
        const SweepHit below = sweep(at.position, Axes::Down * (2 * skinWidth));
        if (below.collider && ground(below, at.position).y >= walkable) {
            at.position.y -= below.travel;
            at.grounded = true;
            at.flags = at.flags | CollisionFlags::Below;
        }
        return at;
    }
    // The ground it stood on, below the skin: what rises above it by more than a step is a wall, however the
    // round end of the capsule meets its edge.
    const auto* capsule = static_cast<const btCapsuleShape*>(state->shape.get());
    const float floor = start.y - capsule->getHalfHeight() - capsule->getRadius() - skinWidth;
    const Vec3 across(motion.x, 0, motion.z);
    const bool moving = LengthSquared(across) > 1e-12f;
    const float rise = std::max(motion.y, 0.0f);
    const float fall = std::max(-motion.y, 0.0f);

    if (rise > 0) {
        const SweepHit hit = sweep(at.position, Axes::Up * rise);
        at.position.y += hit.travel;
        if (hit.collider) {
            at.flags = at.flags | CollisionFlags::Above;
            record(hit, Axes::Up * rise);
        }
    }
    float lifted = 0;
    if (climb && moving && stepOffset > 0) {
        lifted = sweep(at.position, Axes::Up * stepOffset).travel;
        at.position.y += lifted;
    }

    // Across, sliding along what it meets: walls turn the move sideways, walkable slopes lead it up.
    if (moving) {
        slide(across, [&](const SweepHit& hit) -> std::optional<Vec3> {
            if (hit.normal.y >= walkable && hit.point.y <= floor + stepOffset + 0.01f) return hit.normal;
            at.flags = at.flags | CollisionFlags::Sides;
            const Vec3 wall(hit.normal.x, 0, hit.normal.z);
            if (wall == Vec3(0)) return std::nullopt;
            return Normalized(wall);
        });
    }

    // Down: give back the lift, make the fall, and keep to the ground it stood on.
    const float down = lifted + fall;
    const float keep = grounded && motion.y <= 0 ? StepReach() : 2 * skinWidth;
    const SweepHit hit = sweep(at.position, Axes::Down * (down + keep));
    if (hit.collider) {
        const Vec3 surface = ground(hit, at.position);
        if (surface.y >= walkable && hit.point.y <= floor + stepOffset + 0.01f) {
            at.position.y -= hit.travel;
            at.grounded = true;
            at.flags = at.flags | CollisionFlags::Below;
            record(hit, Axes::Down * (down + keep));
            return at;
        }
        if (hit.travel <= down) {
            at.position.y -= hit.travel;
            at.flags = at.flags | CollisionFlags::Sides;
            at.steep = lifted > 0;
            record(hit, Axes::Down * down);
            return at;
        }
    }
    at.position.y -= down;
    return at;
}

CollisionFlags CharacterController::Move(Vec3 motion) {
    if (!IsActiveAndEnabled() || !state || !state->alone) {
        throw Error(fmt::format("The character controller of {} can only move while it is enabled.", Owner().Path()));
    }
    PhysicsWorld& physics = PhysicsWorld::Get();
    physics.SyncPoses();
    const Vec3 start = WorldCenter();
    std::vector<ControllerHit> hits;
    Attempt at;
    if (Length(motion) < minMoveDistance) {
        at = Try(start, Vec3(0), false, hits);
        at.position = start;
    } else {
        at = Try(start, motion, true, hits);
        if (at.steep) {
            hits.clear();
            at = Try(start, motion, false, hits);
        }
    }
    grounded = at.grounded;
    flags = at.flags;
    const float delta = Time::Delta();
    velocity = delta > 0 ? (at.position - start) / delta : Vec3(0);
    if (at.position != start) {
        Owner().SetPosition(Owner().Position() + (at.position - start));
        physics.SyncPoses();
    }

    for (const ControllerHit& hit : hits) {
        TellListeners(Owner(), "OnControllerHit", [&](ContactListener& listener) { listener.OnControllerHit(hit); });
    }
    return flags;
}

ENGINE_REGISTER(CharacterController);

}  // namespace Engine
