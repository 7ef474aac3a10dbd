#pragma once

// The physics world behind the components: only the physics folder's own sources include this.

#include <btBulletDynamicsCommon.h>

#include <map>
#include <memory>
#include <vector>

#include "engine/physics/physics.h"

namespace Engine {

class CharacterController;

namespace Detail {

/// Broadphase groups: what stands still meets only what moves.
inline constexpr int kFixedGroup = 1;
inline constexpr int kMovingGroup = 2;

/// Marks a world object whose shape is a body's compound, whose children are colliders.
inline constexpr int kCompoundObject = 1;

struct ColliderState {
    std::unique_ptr<btCollisionShape> shape;                ///< In the collider's frame, scaled.
    std::unique_ptr<btTriangleIndexVertexArray> triangles;  ///< What a mesh shape reads.
    std::vector<btScalar> vertices;
    std::vector<int> indices;
    std::unique_ptr<btCollisionObject> alone;  ///< When it does not belong to a body.
    Vec3 builtScale{0};
    Handle<RigidBody> carrier;  ///< The body whose compound holds the shape.
    bool inWorld = false;
};

struct BodyState {
    std::unique_ptr<btCompoundShape> compound;
    std::unique_ptr<btCollisionShape> empty;
    std::unique_ptr<btRigidBody> body;
};

inline btVector3 ToBullet(Vec3 v) {
    return {v.x, v.y, v.z};
}
inline Vec3 FromBullet(const btVector3& v) {
    return {v.x(), v.y(), v.z()};
}
inline btQuaternion ToBullet(Quat q) {
    return {q.x, q.y, q.z, q.w};
}
inline Quat FromBullet(const btQuaternion& q) {
    return {q.w(), q.x(), q.y(), q.z()};
}

}  // namespace Detail

/// Owns the Bullet world and keeps it in step with the scene. `PhysicsWorld::Get()`, made on first use.
class PhysicsWorld {
public:
    PhysicsWorld();
    ~PhysicsWorld();

    static PhysicsWorld& Get() { return Service<PhysicsWorld>(); }
    static PhysicsWorld* Find() { return FindService<PhysicsWorld>(); }

    /// Takes the object's colliders and body apart and puts them together again as they now are.
    void Rebuild(SceneObject& object);
    /// Forgets the collider's contacts without telling anyone.
    void Forget(const Collider& collider);
    void MarkMoved(Collider& collider);
    /// Brings every moved object's pose into the world.
    void SyncPoses();

    void Step(float seconds);

    /// The collider that a world object stands for; `child` picks one of a body's colliders.
    static Collider* ColliderOf(const btCollisionObject* object, int child);

    /// The triangles of the solid colliders that stand still, in the world, front faces running as Recast wants.
    void CollectStill(LayerMask layers, std::vector<float>& vertices, std::vector<int>& triangles);

    btDiscreteDynamicsWorld& Bullet() { return *world; }

    bool autoSimulation = true;
    Vec3 gravity{0, -9.81f, 0};
    void ApplyGravity();

    std::vector<RigidBody*> bodies;  ///< Enabled, in the world.

private:
    void Remove(Collider& collider);
    void Remove(RigidBody& body);
    void AddAlone(Collider& collider, bool moving);
    void WriteBack();
    void ReportContacts();
    void PlaceAlone(Collider& collider);

    struct PairKey {
        std::uint64_t a = 0;
        std::uint64_t b = 0;
        auto operator<=>(const PairKey&) const = default;
    };
    struct Pair {
        Handle<Collider> a;
        Handle<Collider> b;
        bool trigger = false;
    };

    std::unique_ptr<btDefaultCollisionConfiguration> configuration;
    std::unique_ptr<btCollisionDispatcher> dispatcher;
    std::unique_ptr<btDbvtBroadphase> broadphase;
    std::unique_ptr<btSequentialImpulseConstraintSolver> solver;
    std::unique_ptr<btDiscreteDynamicsWorld> world;

    std::vector<Handle<Collider>> moved;
    std::map<PairKey, Pair> touching;
    Subscription step;
    bool writingBack = false;
};

/// Calls `call` on each enabled behaviour of the object that listens to contacts. The listeners may change
/// anything as they go: each callback that throws is logged, and the others still run.
void TellListeners(SceneObject& object, const char* where, const std::function<void(ContactListener&)>& call);

/// The same for the collider's object and, when another object's body carries it, that object too.
void TellCarriers(const Collider& collider, const char* where, const std::function<void(ContactListener&)>& call);

/// The pose that a collider's shape stands at in the world: its object's, moved to its centre.
btTransform ColliderPose(const Collider& collider);

}  // namespace Engine
