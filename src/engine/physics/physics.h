#pragma once

#include <optional>
#include <vector>

#include "engine/physics/colliders.h"

namespace Engine {

class BoxCollider2d;
class CharacterController;

/// One point where two colliders touch.
struct ContactPoint {
    Vec3 point;
    Vec3 normal;           ///< Towards the receiver, away from the other collider.
    float separation = 0;  ///< Negative while they overlap.
};

/// What a collider met: always told from the side of the one that receives it.
struct Collision {
    Handle<Collider> collider;           ///< The other collider.
    Handle<RigidBody> body;              ///< Its body, if it has one.
    Vec3 relativeVelocity{0};            ///< The other's velocity minus the receiver's.
    std::vector<ContactPoint> contacts;  ///< Empty when they part.

    SceneObject* Object() const { return collider ? &collider->Owner() : nullptr; }
};

/// What a character controller's move ran into.
struct ControllerHit {
    CharacterController* controller = nullptr;
    Handle<Collider> collider;
    Vec3 point;
    Vec3 normal;           ///< Of the surface, towards the controller.
    Vec3 moveDirection;    ///< Of the part of the move that met it, of length 1.
    float moveLength = 0;  ///< How far that part of the move was meant to go, in metres.

    RigidBody* Body() const { return collider ? collider->AttachedBody() : nullptr; }
};

/// What a behaviour implements to hear of the contacts of the colliders on its object, and of those that its body
/// carries. Calls come on the main thread, after the fixed step that found them, to every enabled behaviour of the
/// object that implements it. A pair that parts because one of them was disabled or destroyed is not told.
class ContactListener {
public:
    virtual ~ContactListener() = default;

    virtual void OnTriggerEnter(Collider& /*other*/) {}
    virtual void OnTriggerExit(Collider& /*other*/) {}
    virtual void OnCollisionEnter(const Collision& /*collision*/) {}
    virtual void OnCollisionExit(const Collision& /*collision*/) {}

    virtual void OnTriggerEnter2d(BoxCollider2d& /*other*/) {}
    virtual void OnTriggerExit2d(BoxCollider2d& /*other*/) {}
    virtual void OnCollisionEnter2d(BoxCollider2d& /*other*/) {}
    virtual void OnCollisionExit2d(BoxCollider2d& /*other*/) {}

    /// Inside CharacterController::Move, for each collider that it ran into.
    virtual void OnControllerHit(const ControllerHit& /*hit*/) {}
};

/// Where a ray met a collider.
struct RaycastHit {
    Collider* collider = nullptr;
    Vec3 point;
    Vec3 normal;         ///< Of the surface, towards the ray's origin.
    float distance = 0;  ///< From the origin, in metres.

    SceneObject& Object() const { return collider->Owner(); }
    RigidBody* Body() const { return collider->AttachedBody(); }
};

/// Whether rays and sweeps meet triggers.
enum class Triggers { Hit, Ignore };

/// Every layer but the one kept away from rays.
inline constexpr LayerMask kRaycastLayers = ~LayerMask::Of(kIgnoreRaycastLayer);

/// The run's physics world.
namespace Physics {

/// The nearest collider along the ray within `maxDistance`. A collider that the ray starts inside is passed over.
/// Poses set earlier in the frame count.
std::optional<RaycastHit> Raycast(const Ray& ray, float maxDistance = Infinity, LayerMask mask = kRaycastLayers,
                                  Triggers triggers = Triggers::Hit);
/// Every collider along the ray, nearest first, once each.
std::vector<RaycastHit> RaycastAll(const Ray& ray, float maxDistance = Infinity, LayerMask mask = kRaycastLayers,
                                   Triggers triggers = Triggers::Hit);
/// The first collider that a ball of `radius` metres meets as its centre moves along the ray within `maxDistance`:
/// the hit's distance is how far the centre goes before the ball touches, and its point where it touches. A
/// collider that the ball starts in touch with is passed over, as is one that it only grazes on its way out.
std::optional<RaycastHit> SphereCast(const Ray& ray, float radius, float maxDistance = Infinity,
                                     LayerMask mask = kRaycastLayers, Triggers triggers = Triggers::Hit);

/// Steps the world by `seconds` and reports its contacts: the manual form, for when automatic simulation is off.
void Simulate(float seconds);
bool AutoSimulation();
void SetAutoSimulation(bool on);
Vec3 Gravity();
void SetGravity(Vec3 gravity);

}  // namespace Physics

}  // namespace Engine
