#pragma once

#include <memory>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/render/components/mesh.h"

namespace Engine {

class RigidBody;

namespace Detail {
struct ColliderState;
struct BodyState;
}  // namespace Detail

/// A shape that rays, bodies and character controllers meet. It follows its object's pose and scale. A RigidBody on
/// its object or above it carries it, down to the next object with a body of its own; otherwise it stands still
/// unless its object is moved.
///
/// A trigger is met by nothing: it only reports what enters and leaves it. Contacts need a rigid body or a
/// character controller on one of the two sides. Colliders are cheap to add and remove at run time.
class Collider : public Behaviour {
public:
    static void Describe(TypeBuilder<Collider>& type);
    Collider();
    ~Collider() override;

    bool isTrigger = false;
    Vec3 center{0};  ///< In the object's own space, before its scale.

    /// The enabled body that carries it; null for a collider that stands still.
    RigidBody* AttachedBody() const;
    /// Around the shape in the world, as it was when physics last saw the object.
    Bounds WorldBounds() const;
    /// Whether the point lies inside the solid shape. A mesh collider has no inside.
    bool Contains(Vec3 worldPoint) const;

    /// Rebuilds the shape after a field was changed by code.
    void Refresh();

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnFieldsChanged() override { Refresh(); }
    void OnParentChanged() override;

private:
    friend class PhysicsWorld;
    friend class CharacterController;

    std::unique_ptr<Detail::ColliderState> state;
    Subscription poseWatch;
};

/// A box of `size`, centred on `center`.
class BoxCollider : public Collider {
public:
    static void Describe(TypeBuilder<BoxCollider>& type);
    Vec3 size{1};
};

/// A ball. Under an uneven scale the largest axis gives its radius.
class SphereCollider : public Collider {
public:
    static void Describe(TypeBuilder<SphereCollider>& type);
    float radius = 0.5f;
};

/// Which local axis a capsule stands along.
enum class CapsuleAxis { X, Y, Z };

/// A cylinder with rounded ends; `height` includes both ends and is at least twice the radius.
class CapsuleCollider : public Collider {
public:
    static void Describe(TypeBuilder<CapsuleCollider>& type);
    float radius = 0.5f;
    float height = 2;
    CapsuleAxis direction = CapsuleAxis::Y;
};

/// The triangles of a mesh: its own, or when empty those of the MeshFilter beside it. Rays meet only the front of
/// its triangles. On a moving body, or with `convex`, it is the hull around the corners instead.
class MeshCollider : public Collider {
public:
    static void Describe(TypeBuilder<MeshCollider>& type);
    Asset<Mesh> mesh;
    bool convex = false;

    /// The mesh it uses: its own or the MeshFilter's; null if neither has one.
    const Mesh* UsedMesh() const;
};

/// How AddForce applies what it is given.
enum class ForceMode {
    Force,           ///< Newtons, over the next step.
    Acceleration,    ///< Metres per second squared over the next step, whatever the mass.
    Impulse,         ///< Newton seconds, at once.
    VelocityChange,  ///< Metres per second, at once, whatever the mass.
};

/// Lets physics move its object: gravity, forces and the contacts of the colliders on the same object. A kinematic
/// body is moved by its object's pose instead, and pushes the others aside.
class RigidBody : public Behaviour {
public:
    static void Describe(TypeBuilder<RigidBody>& type);
    RigidBody();
    ~RigidBody() override;

    float Mass() const { return mass; }
    void SetMass(float value);
    bool UsesGravity() const { return useGravity; }
    void SetUseGravity(bool value);
    bool IsKinematic() const { return isKinematic; }
    void SetKinematic(bool value);
    /// Slows the motion by this part of it each second: 0 for none.
    float Drag() const { return drag; }
    void SetDrag(float value);
    float AngularDrag() const { return angularDrag; }
    void SetAngularDrag(float value);

    /// Metres per second, in the world.
    Vec3 Velocity() const;
    void SetVelocity(Vec3 value);
    /// Radians per second about each world axis.
    Vec3 AngularVelocity() const;
    void SetAngularVelocity(Vec3 value);

    void AddForce(Vec3 force, ForceMode mode = ForceMode::Force);
    /// Whether physics has let it rest; a force, a velocity or a contact wakes it.
    bool IsSleeping() const;
    void WakeUp();

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnFieldsChanged() override;

private:
    friend class PhysicsWorld;
    void Apply();

    float mass = 1;
    bool useGravity = true;
    bool isKinematic = false;
    float drag = 0;
    float angularDrag = 0.05f;
    Vec3 velocity{0};
    Vec3 angularVelocity{0};
    std::unique_ptr<Detail::BodyState> state;
};

/// The world's settings for a scene: gravity, and whether physics steps by itself at every fixed step.
class PhysicsSettings : public Behaviour {
public:
    static void Describe(TypeBuilder<PhysicsSettings>& type);

    Vec3 gravity{0, -9.81f, 0};
    /// Off: nothing moves and no contact is reported until Physics::Simulate is called.
    bool autoSimulation = true;

protected:
    void OnEnable() override;
    void OnFieldsChanged() override;
};

}  // namespace Engine
