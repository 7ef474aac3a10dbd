#pragma once

#include <algorithm>

#include "engine/physics/colliders.h"

namespace Engine {

struct ControllerHit;

/// Which sides a character controller's move touched.
enum class CollisionFlags { None = 0, Sides = 1, Above = 2, Below = 4 };
inline CollisionFlags operator|(CollisionFlags a, CollisionFlags b) {
    return static_cast<CollisionFlags>(static_cast<int>(a) | static_cast<int>(b));
}
inline bool Any(CollisionFlags flags, CollisionFlags which) {
    return (static_cast<int>(flags) & static_cast<int>(which)) != 0;
}

/// An upright capsule that walks: Move goes as far as the colliders let it, slides along walls, climbs steps up
/// to `stepOffset` and slopes up to `slopeLimit`, and stays on the ground going down them. A move that rises or
/// falls by more than a step, as a flying camera's does, goes straight along its line and slides over what it meets. It has no gravity of its
/// own: the caller adds the fall to the motion. Rays and triggers meet it like any collider; the colliders it runs
/// into are told to the object's ContactListener behaviours. Setting the object's position moves it at once, through
/// anything.
class CharacterController : public Collider {
public:
    static void Describe(TypeBuilder<CharacterController>& type);

    float height = 2;                ///< Metres, ends included.
    float radius = 0.5f;             ///< Metres.
    float slopeLimit = 45;           ///< Degrees: steeper is a wall.
    float stepOffset = 0.3f;         ///< The highest step it climbs, in metres.
    float skinWidth = 0.08f;         ///< The gap it keeps from what it touches, in metres.
    float minMoveDistance = 0.001f;  ///< Shorter moves only look for the ground.

    /// Moves by `motion` (world metres) now; it may be called several times a frame.
    CollisionFlags Move(Vec3 motion);

    /// Whether it stood on walkable ground at the end of its last move.
    bool IsGrounded() const { return grounded; }
    CollisionFlags Flags() const { return flags; }
    /// Metres per second of the last move.
    Vec3 Velocity() const { return velocity; }
    /// The middle of the capsule in the world.
    Vec3 WorldCenter() const;

private:
    struct Attempt;
    Attempt Try(Vec3 start, Vec3 motion, bool climb, std::vector<ControllerHit>& hits) const;
    /// How far up or down a move may go and still be walked: up, across and down, climbing a step. A steeper move
    /// goes along its own line, and a grounded walker keeps to the ground within this much going down.
    float StepReach() const { return std::max(stepOffset, 2 * skinWidth); }

    bool grounded = false;
    CollisionFlags flags = CollisionFlags::None;
    Vec3 velocity{0};
};

}  // namespace Engine
