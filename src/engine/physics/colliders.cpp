/*
 * Turns collider and body components into Bullet shapes and objects, and keeps those in step with
 * the scene. Changes to a component lead to PhysicsWorld::Rebuild, which takes a whole group out
 * of the world, makes the shapes that no longer fit, and adds the group back as one rigid body or
 * as separate objects. Scale is built into the shapes, so poses carry only rotation and position,
 * and point tests work in the same scaled local space. The state objects own what Bullet sees
 * through raw pointers, so an object leaves the world before its state is freed.
 */
#include <BulletCollision/CollisionShapes/btEmptyShape.h>

#include "engine/core/log.h"
#include "engine/core/scene/world.h"
#include "engine/physics/character_controller.h"
#include "engine/physics/navigation.h"
#include "engine/physics/physics_world.h"
#include "engine/render/components/renderers.h"

namespace Engine {

using Detail::FromBullet;
using Detail::ToBullet;

namespace {

// A mirroring scale is negative, but sizes need its magnitude.
Vec3 Absolute(Vec3 v) {
    return glm::abs(v);
}

// A sphere stays round under an uneven scale by taking the largest factor: (1, -3, 2) gives 3.
float Largest(Vec3 v) {
    return std::max({std::abs(v.x), std::abs(v.y), std::abs(v.z)});
}

/// The capsule's radius and full height in the world, and the local axis it stands along.
struct CapsuleSize {
    float radius;
    // Ends included, so never less than twice the radius.
    float height;
    // Index into a Vec3: 0 is x, 1 is y, 2 is z.
    int axis;
};

// The two axes across the capsule share one radius, so the larger scale wins. With radius 0.5,
// height 2, standing along y at scale (2, 1, 3), the radius is 1.5 and the height is raised from 2
// to 3, which leaves a sphere.
CapsuleSize SizeOf(const CapsuleCollider& capsule, Vec3 scale) {
    const int axis = static_cast<int>(capsule.direction);
    const Vec3 s = Absolute(scale);
    const float across = std::max(s[(axis + 1) % 3], s[(axis + 2) % 3]);
    const float radius = capsule.radius * across;
    return {radius, std::max(capsule.height * s[axis], 2 * radius), axis};
}

// A controller stands along y whatever its settings, so only x and z widen it.
CapsuleSize SizeOf(const CharacterController& controller, Vec3 scale) {
    const Vec3 s = Absolute(scale);
    const float radius = controller.radius * std::max(s.x, s.z);
    return {radius, std::max(controller.height * s.y, 2 * radius), 1};
}

// Bullet wants the length between the centres of the round ends, not the full height: height 2 and
// radius 0.5 give 1. SizeOf keeps this from going below 0.
std::unique_ptr<btCollisionShape> CapsuleShape(const CapsuleSize& size) {
    const float cylinder = size.height - 2 * size.radius;
    if (size.axis == 0) return std::make_unique<btCapsuleShapeX>(size.radius, cylinder);
    if (size.axis == 2) return std::make_unique<btCapsuleShapeZ>(size.radius, cylinder);
    return std::make_unique<btCapsuleShape>(size.radius, cylinder);
}

bool InsideCapsule(Vec3 local, const CapsuleSize& size) {
    const float half = size.height / 2 - size.radius;
    Vec3 nearest(0);
    nearest[size.axis] = Clamp(local[size.axis], -half, half);
    return DistanceSquared(local, nearest) < size.radius * size.radius;
}

/// Builds the shape of a collider at the given world scale.
void BuildShape(Collider& collider, Detail::ColliderState& state, Vec3 scale, bool moving) {
    // A mesh collider built from triangles may come back as a hull, which uses none of these
    // buffers.
    state.triangles.reset();
    state.vertices.clear();
    state.indices.clear();
    if (auto* box = dynamic_cast<BoxCollider*>(&collider)) {
        // btBoxShape takes half the size along each axis.
        state.shape = std::make_unique<btBoxShape>(ToBullet(Absolute(box->size * scale) / 2.0f));
    } else if (auto* sphere = dynamic_cast<SphereCollider*>(&collider)) {
        state.shape = std::make_unique<btSphereShape>(sphere->radius * Largest(scale));
    } else if (auto* capsule = dynamic_cast<CapsuleCollider*>(&collider)) {
        state.shape = CapsuleShape(SizeOf(*capsule, scale));
    } else if (auto* controller = dynamic_cast<CharacterController*>(&collider)) {
        state.shape = CapsuleShape(SizeOf(*controller, scale));
    } else if (auto* meshCollider = dynamic_cast<MeshCollider*>(&collider)) {
        const Mesh* mesh = meshCollider->UsedMesh();
        const MeshData* data = mesh ? &mesh->Data() : nullptr;
        if (!data || data->positions.empty()) {
            // An empty shape collides with nothing, yet lets the callers treat this collider like
            // the others.
            state.shape = std::make_unique<btEmptyShape>();
        } else if (moving || meshCollider->convex) {
            // Bullet's triangle mesh shape is for things that stay still, so a mesh that a body
            // carries becomes the convex hull of its points, with its hollows filled. Passing
            // false puts off the bounds, which are worked out once after the last point.
            auto hull = std::make_unique<btConvexHullShape>();
            for (Vec3 p : data->positions) hull->addPoint(ToBullet(p * scale), false);
            hull->recalcLocalAabb();
            state.shape = std::move(hull);
        } else {
            for (Vec3 p : data->positions) {
                const Vec3 scaled = p * scale;
                state.vertices.insert(state.vertices.end(), {scaled.x, scaled.y, scaled.z});
            }
            state.indices.assign(data->indices.begin(), data->indices.end());
            // A mirroring scale turns the triangles inside out; turn their corners back.
            if (scale.x * scale.y * scale.z < 0) {
                for (std::size_t i = 0; i + 2 < state.indices.size(); i += 3) {
                    std::swap(state.indices[i + 1], state.indices[i + 2]);
                }
            }
            // Without one whole triangle there is nothing to build a tree over.
            if (state.indices.size() < 3) {
                state.shape = std::make_unique<btEmptyShape>();
            } else {
                // Bullet does not copy these arrays: it reads `indices` and `vertices` in place.
                // They live in the state for that reason, and must not grow or be cleared while
                // the shape is in use.
                state.triangles = std::make_unique<btTriangleIndexVertexArray>(
                    static_cast<int>(state.indices.size() / 3), state.indices.data(), 3 * sizeof(int),
                    static_cast<int>(data->positions.size()), state.vertices.data(), 3 * sizeof(btScalar));
                state.shape = std::make_unique<btBvhTriangleMeshShape>(state.triangles.get(), true);
            }
        }
    } else {
        state.shape = std::make_unique<btEmptyShape>();
    }
    // Colliders in a compound share one collision object, whose own pointer names the body; the
    // shape's pointer still tells which collider it came from.
    state.shape->setUserPointer(&collider);
    // Rebuild compares this with the current scale to decide whether the shape can be kept.
    state.builtScale = scale;
}

}  // namespace

// The pose has no scale because BuildShape has already applied it. A controller leaves out its
// owner's rotation, for its centre as well, and so stays upright; this is the same sum as
// CharacterController::WorldCenter.
btTransform ColliderPose(const Collider& collider) {
    const SceneObject& owner = collider.Owner();
    if (dynamic_cast<const CharacterController*>(&collider)) {
        return btTransform(btQuaternion::getIdentity(),
                           ToBullet(owner.Position() + collider.center * owner.WorldScale()));
    }
    return btTransform(ToBullet(owner.Rotation()), ToBullet(owner.PointToWorld(collider.center)));
}

// Collider

void Collider::Describe(TypeBuilder<Collider>& type) {
    type.Field("isTrigger", &Collider::isTrigger).Field("center", &Collider::center);
}

Collider::Collider() = default;

// Bullet keeps a raw pointer to the object, so it is taken out before `state` frees it. A collider
// that a body carries has no object of its own and only needs to be forgotten.
Collider::~Collider() {
    if (state && state->inWorld) {
        if (PhysicsWorld* world = PhysicsWorld::Find()) {
            world->Forget(*this);
            if (state->alone) world->Bullet().removeCollisionObject(state->alone.get());
        }
    }
}

void Collider::OnEnable() {
    PhysicsWorld& world = PhysicsWorld::Get();
    poseWatch = Owner().onWorldPoseStale.Subscribe([this] {
        if (PhysicsWorld* physics = PhysicsWorld::Find()) physics->MarkMoved(*this);
    });
    world.Rebuild(Owner());
}

// The watch ends first, so that a collider on its way out is no longer marked as moved. Rebuild
// then removes the whole group and adds back only the colliders that pass IsOn.
void Collider::OnDisable() {
    poseWatch.Reset();
    if (PhysicsWorld* world = PhysicsWorld::Find()) {
        world->Forget(*this);
        world->Rebuild(Owner());
    }
}

// Rebuild keeps a shape whose scale still fits, so a new size or mesh takes effect only once the
// old shape is dropped. Without state there is no shape yet, and the first Rebuild uses the
// current fields.
void Collider::Refresh() {
    if (!state) return;
    state->shape.reset();
    if (IsActiveAndEnabled()) PhysicsWorld::Get().Rebuild(Owner());
}

// Only the nearest body counts: if it is disabled the answer is null, even when an enabled one
// sits further up. No body carries a controller.
RigidBody* Collider::AttachedBody() const {
    if (dynamic_cast<const CharacterController*>(this)) return nullptr;
    RigidBody* body = Owner().FindInParents<RigidBody>();
    return body && body->IsActiveAndEnabled() ? body : nullptr;
}

void Collider::OnParentChanged() {
    if (!state || !state->inWorld) return;
    PhysicsWorld& world = PhysicsWorld::Get();
    // The body it was part of lets it go; the one above its new place, if any, takes it.
    if (RigidBody* body = state->carrier.Get()) world.Rebuild(body->Owner());
    // The old body is rebuilt before this because its compound still points at the collider's
    // shape, which this call may replace when the new parent changes the scale.
    world.Rebuild(Owner());
}

// Uses the owner's current pose, not the one Bullet last received. Before a shape exists the
// result is an empty box at the owner's position.
Bounds Collider::WorldBounds() const {
    if (!state || !state->shape) return {Owner().Position(), Vec3(0)};
    btVector3 min;
    btVector3 max;
    state->shape->getAabb(ColliderPose(*this), min, max);
    return Bounds::FromMinMax(FromBullet(min), FromBullet(max));
}

// The inverse pose undoes rotation and position but not scale, so each size below is scaled as in
// BuildShape. The comparisons are strict: a point exactly on the surface is outside.
bool Collider::Contains(Vec3 worldPoint) const {
    const btVector3 local = ColliderPose(*this).invXform(ToBullet(worldPoint));
    const Vec3 p = FromBullet(local);
    const Vec3 scale = Owner().WorldScale();
    if (const auto* box = dynamic_cast<const BoxCollider*>(this)) {
        const Vec3 half = Absolute(box->size * scale) / 2.0f;
        return glm::all(glm::lessThan(Absolute(p), half));
    }
    if (const auto* sphere = dynamic_cast<const SphereCollider*>(this)) {
        const float r = sphere->radius * Largest(scale);
        return LengthSquared(p) < r * r;
    }
    if (const auto* capsule = dynamic_cast<const CapsuleCollider*>(this))
        return InsideCapsule(p, SizeOf(*capsule, scale));
    if (const auto* controller = dynamic_cast<const CharacterController*>(this)) {
        return InsideCapsule(p, SizeOf(*controller, scale));
    }
    if (const auto* meshCollider = dynamic_cast<const MeshCollider*>(this)) {
        // Only a hull has an inside; a mesh kept as triangles, or not built yet, contains no
        // point. Fewer than four points enclose no volume.
        const auto* hull = state ? dynamic_cast<const btConvexHullShape*>(state->shape.get()) : nullptr;
        if (!hull || hull->getNumPoints() < 4) return false;
        // Inside a hull when no plane of its faces has the point in front; test against its triangles' planes.
        const Mesh* mesh = meshCollider->UsedMesh();
        const MeshData& data = mesh->Data();
        for (std::size_t i = 0; i + 2 < data.indices.size(); i += 3) {
            const Plane plane =
                Plane::FromPoints(data.positions[data.indices[i]] * scale, data.positions[data.indices[i + 1]] * scale,
                                  data.positions[data.indices[i + 2]] * scale);
            if (Dot(plane.normal, p) + plane.offset >= 0) return false;
        }
        return true;
    }
    return false;
}

// Shapes

void BoxCollider::Describe(TypeBuilder<BoxCollider>& type) {
    type.Base<Collider>().Field("size", &BoxCollider::size);
}

void SphereCollider::Describe(TypeBuilder<SphereCollider>& type) {
    type.Base<Collider>().Field("radius", &SphereCollider::radius);
}

void CapsuleCollider::Describe(TypeBuilder<CapsuleCollider>& type) {
    type.Base<Collider>()
        .Field("radius", &CapsuleCollider::radius)
        .Field("height", &CapsuleCollider::height)
        .Field("direction", &CapsuleCollider::direction);
}

void MeshCollider::Describe(TypeBuilder<MeshCollider>& type) {
    type.Base<Collider>().Field("mesh", &MeshCollider::mesh).Field("convex", &MeshCollider::convex);
}

// The collider's own mesh comes first, then the one its MeshFilter shows; null when there is
// neither.
const Mesh* MeshCollider::UsedMesh() const {
    if (mesh) return mesh.Get();
    const MeshFilter* filter = Get<MeshFilter>();
    return filter && filter->mesh ? filter->mesh.Get() : nullptr;
}

// Rigid body

void RigidBody::Describe(TypeBuilder<RigidBody>& type) {
    type.Field("mass", &RigidBody::mass, &RigidBody::SetMass)
        .Field("useGravity", &RigidBody::useGravity, &RigidBody::SetUseGravity)
        .Field("isKinematic", &RigidBody::isKinematic, &RigidBody::SetKinematic)
        .Field("drag", &RigidBody::drag, &RigidBody::SetDrag)
        .Field("angularDrag", &RigidBody::angularDrag, &RigidBody::SetAngularDrag)
        .Property("velocity", &RigidBody::Velocity, &RigidBody::SetVelocity)
        .Property("angularVelocity", &RigidBody::AngularVelocity, &RigidBody::SetAngularVelocity)
        .Property("isSleeping", &RigidBody::IsSleeping)
        .Operation("AddForce", [](RigidBody& body, Vec3 force) { body.AddForce(force); })
        .Operation("AddImpulse", [](RigidBody& body, Vec3 impulse) { body.AddForce(impulse, ForceMode::Impulse); })
        .Operation("WakeUp", &RigidBody::WakeUp);
}

RigidBody::RigidBody() = default;

// Remove(Collider&) reaches through each entry of `bodies` to its Bullet body without a check, so
// this entry must go along with that body.
RigidBody::~RigidBody() {
    if (state && state->body) {
        if (PhysicsWorld* world = PhysicsWorld::Find()) {
            world->Bullet().removeRigidBody(state->body.get());
            std::erase(world->bodies, this);
        }
    }
}

// Colliders that stood alone on or below this object are gathered into the body's compound.
void RigidBody::OnEnable() {
    PhysicsWorld::Get().Rebuild(Owner());
}

// Rebuild still finds this body as the nearest one, but off, so its colliders go back to standing
// alone and do not join a body further up.
void RigidBody::OnDisable() {
    if (PhysicsWorld* world = PhysicsWorld::Find()) world->Rebuild(Owner());
}

// The motion survives the rebuild: Remove stores the velocities in the fields, and Rebuild hands
// them to the new body if it is not kinematic.
void RigidBody::OnFieldsChanged() {
    if (IsActiveAndEnabled()) PhysicsWorld::Get().Rebuild(Owner());
}

void RigidBody::SetMass(float value) {
    // Written as a negated test so that NaN is refused too; `value <= 0` would let it through.
    if (!(value > 0)) throw Error(fmt::format("A body's mass must be above 0, not {}.", value));
    mass = value;
    // A kinematic body has mass 0 in Bullet and keeps it; the field is read when Rebuild makes the
    // body dynamic. Inertia depends on mass, so the two change together.
    if (state && state->body && !isKinematic) {
        btVector3 inertia(0, 0, 0);
        state->body->getCollisionShape()->calculateLocalInertia(mass, inertia);
        state->body->setMassProps(mass, inertia);
        state->body->updateInertiaTensor();
    }
}

void RigidBody::SetUseGravity(bool value) {
    useGravity = value;
    Apply();
    // A sleeping body is not simulated and would hang where it is until something else woke it.
    WakeUp();
}

// Mass, collision flags and sleeping all depend on this and are settled when the Bullet body is
// made, so a change needs a new one.
void RigidBody::SetKinematic(bool value) {
    if (isKinematic == value) return;
    isKinematic = value;
    OnFieldsChanged();
}

// A negative drag becomes 0. One above 1 is kept in the field, but Apply caps it at 1. A drag of
// 0.25 leaves 0.75 of the speed after one second and about 0.56 after two.
void RigidBody::SetDrag(float value) {
    drag = std::max(0.0f, value);
    Apply();
}

void RigidBody::SetAngularDrag(float value) {
    angularDrag = std::max(0.0f, value);
    Apply();
}

// Carries the fields over to the Bullet body. Without one there is nothing to do, since Rebuild
// calls this for each body it makes.
void RigidBody::Apply() {
    if (!state || !state->body) return;
    btRigidBody& body = *state->body;
    const PhysicsWorld& world = PhysicsWorld::Get();
    // The flag keeps the world from handing its own gravity to this body. It does not clear
    // gravity already given, so that is set as well.
    body.setFlags(useGravity ? body.getFlags() & ~BT_DISABLE_WORLD_GRAVITY
                             : body.getFlags() | BT_DISABLE_WORLD_GRAVITY);
    body.setGravity(useGravity && !isKinematic ? ToBullet(world.gravity) : btVector3(0, 0, 0));
    // Bullet keeps this part of the motion at each step; drag is the part lost each second.
    body.setDamping(Clamp01(drag), Clamp01(angularDrag));
}

// Bullet has the true value while the body exists; the field holds what was last set or what
// Remove saved.
Vec3 RigidBody::Velocity() const {
    return state && state->body ? FromBullet(state->body->getLinearVelocity()) : velocity;
}

// The field is written even without a Bullet body, and becomes the starting velocity of the next
// one. Bullet does not wake a body when its velocity is set.
void RigidBody::SetVelocity(Vec3 value) {
    velocity = value;
    if (state && state->body) {
        state->body->setLinearVelocity(ToBullet(value));
        WakeUp();
    }
}

Vec3 RigidBody::AngularVelocity() const {
    return state && state->body ? FromBullet(state->body->getAngularVelocity()) : angularVelocity;
}

void RigidBody::SetAngularVelocity(Vec3 value) {
    angularVelocity = value;
    if (state && state->body) {
        state->body->setAngularVelocity(ToBullet(value));
        WakeUp();
    }
}

// Force and Acceleration add up until the next step, while Impulse and VelocityChange act at once.
// On a body of mass 2, an Impulse of 4 adds 2 to the speed and a VelocityChange of 4 adds 4.
// Without a Bullet body, or on a kinematic one, the push is dropped, not stored.
void RigidBody::AddForce(Vec3 force, ForceMode mode) {
    if (!state || !state->body || isKinematic) return;
    btRigidBody& body = *state->body;
    switch (mode) {
        case ForceMode::Force:
            body.applyCentralForce(ToBullet(force));
            break;
        case ForceMode::Acceleration:
            // Bullet divides by the mass again, so bodies of different mass gain the same speed.
            body.applyCentralForce(ToBullet(force * mass));
            break;
        case ForceMode::Impulse:
            body.applyCentralImpulse(ToBullet(force));
            break;
        case ForceMode::VelocityChange:
            body.setLinearVelocity(body.getLinearVelocity() + ToBullet(force));
            break;
    }
    WakeUp();
}

bool RigidBody::IsSleeping() const {
    return state && state->body && !isKinematic && !state->body->isActive();
}

// Forced activation also restarts the time a body must lie still before it may sleep.
void RigidBody::WakeUp() {
    if (state && state->body) state->body->activate(true);
}

// Settings

void PhysicsSettings::Describe(TypeBuilder<PhysicsSettings>& type) {
    type.Field("gravity", &PhysicsSettings::gravity)
        .Field("autoSimulation", &PhysicsSettings::autoSimulation)
        .Operation("Simulate", [](PhysicsSettings&, float seconds) { Physics::Simulate(seconds); });
}

// These settings hold for the whole world, so among several of these components the last one
// enabled or changed decides.
void PhysicsSettings::OnEnable() {
    Physics::SetGravity(gravity);
    Physics::SetAutoSimulation(autoSimulation);
}

void PhysicsSettings::OnFieldsChanged() {
    if (IsActiveAndEnabled()) OnEnable();
}

// The world's side of colliders and bodies

void PhysicsWorld::Remove(Collider& collider) {
    // The shape stays in the state for Rebuild to use again. A collider inside a body has no
    // `alone` object: it is only unmarked here, and leaves the world with the compound in
    // Remove(RigidBody&).
    Detail::ColliderState* state = collider.state.get();
    if (!state || !state->inWorld) return;
    if (state->alone && state->alone->isStaticObject()) {
        // Bodies resting on it would sleep on in the air.
        btVector3 min;
        btVector3 max;
        state->alone->getCollisionShape()->getAabb(state->alone->getWorldTransform(), min, max);
        // The box is grown by 0.1 on each side because a resting body may hover slightly: over a
        // floor whose top is at y = 0, a body whose box starts at 0.05 is still woken.
        for (RigidBody* body : bodies) {
            btVector3 bodyMin;
            btVector3 bodyMax;
            body->state->body->getAabb(bodyMin, bodyMax);
            if (TestAabbAgainstAabb2(min - btVector3(0.1f, 0.1f, 0.1f), max + btVector3(0.1f, 0.1f, 0.1f), bodyMin,
                                     bodyMax)) {
                body->state->body->activate(true);
            }
        }
    }
    if (state->alone) world->removeCollisionObject(state->alone.get());
    state->alone.reset();
    state->inWorld = false;
    state->carrier = nullptr;
}

void PhysicsWorld::Remove(RigidBody& body) {
    Detail::BodyState* state = body.state.get();
    if (!state || !state->body) return;
    // Saved before the Bullet body is freed, so that a body rebuilt in mid-flight flies on.
    body.velocity = FromBullet(state->body->getLinearVelocity());
    body.angularVelocity = FromBullet(state->body->getAngularVelocity());
    // The order follows who points at whom: the world at the body, the body at the compound.
    world->removeRigidBody(state->body.get());
    state->body.reset();
    state->compound.reset();
    std::erase(bodies, &body);
}

// The collider must already have its state and shape. `moving` is true for controllers and for
// triggers under an active body, whose objects change place with the scene.
void PhysicsWorld::AddAlone(Collider& collider, bool moving) {
    Detail::ColliderState& state = *collider.state;
    state.alone = std::make_unique<btCollisionObject>();
    btCollisionObject& object = *state.alone;
    object.setCollisionShape(state.shape.get());
    object.setWorldTransform(ColliderPose(collider));
    object.setUserPointer(&collider);
    // A trigger still reports overlaps, but pushes nothing away.
    int flags = collider.isTrigger ? btCollisionObject::CF_NO_CONTACT_RESPONSE : 0;
    flags |= moving ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT;
    object.setCollisionFlags(flags);
    // Bullet may skip objects that have gone to sleep, so one that is moved from outside is kept
    // awake.
    if (moving) object.setActivationState(DISABLE_DEACTIVATION);
    // Fixed objects are paired only with moving ones, which spares the tests between fixed
    // neighbours.
    world->addCollisionObject(&object, moving ? Detail::kMovingGroup : Detail::kFixedGroup,
                              moving ? Detail::kFixedGroup | Detail::kMovingGroup : Detail::kMovingGroup);
    state.inWorld = true;
}

namespace {

/// The body nearest above or on the object, enabled or not: the one whose colliders it would carry.
RigidBody* NearestBody(const SceneObject& object) {
    return object.FindInParents<RigidBody>();
}

// A behaviour being destroyed may still count as enabled; adding it back would leave Bullet
// pointing at something about to be freed.
bool IsOn(const Behaviour& behaviour) {
    return behaviour.IsActiveAndEnabled() && !World::IsDying(behaviour);
}

/// The colliders that a body on `root` carries: its own and those below it, down to the objects with a body of
/// their own.
void CollectCarried(SceneObject& root, bool isRoot, std::vector<Collider*>& colliders) {
    // Stops at a nested body even if that is disabled, which agrees with NearestBody. Disabled
    // colliders, triggers and controllers are collected too, because Rebuild must take them out
    // before it decides what goes back.
    if (!isRoot && root.Get<RigidBody>()) return;
    for (Collider* collider : root.GetAll<Collider>()) colliders.push_back(collider);
    for (SceneObject* child : root.Children()) CollectCarried(*child, false, colliders);
}

}  // namespace

void PhysicsWorld::Rebuild(SceneObject& object) {
    // A body and everything it carries are put together as one; colliders that no body carries each on their own.
    RigidBody* body = NearestBody(object);
    SceneObject& root = body ? body->Owner() : object;
    const bool bodyOn = body && IsOn(*body);
    std::vector<Collider*> colliders;
    if (body) {
        CollectCarried(root, true, colliders);
    } else {
        colliders = object.GetAll<Collider>();
    }
    // Everything leaves before anything is built, so no object in the world points at a shape that
    // is about to be replaced.
    for (Collider* collider : colliders) Remove(*collider);
    if (body) Remove(*body);

    if (!bodyOn) {
        // Still colliders are what the walkable surface is baked from.
        if (NavigationMesh* navigation = NavigationMesh::Find()) navigation->Invalidate();
    }

    auto compound = bodyOn ? std::make_unique<btCompoundShape>() : nullptr;
    // Leaves out the root's scale, which is already in each child shape.
    const btTransform bodyPose(ToBullet(root.Rotation()), ToBullet(root.Position()));
    for (Collider* collider : colliders) {
        if (!IsOn(*collider)) continue;
        const bool controller = dynamic_cast<CharacterController*>(collider) != nullptr;
        // Bullet's no-contact flag covers a whole collision object, so a trigger cannot share the
        // body's compound. A controller moves by its own sweeps and stays apart as well.
        const bool inBody = bodyOn && !collider->isTrigger && !controller;
        if (!collider->state) collider->state = std::make_unique<Detail::ColliderState>();
        Detail::ColliderState& state = *collider->state;
        const Vec3 scale = collider->Owner().WorldScale();
        const bool hull = dynamic_cast<btConvexHullShape*>(state.shape.get()) != nullptr;
        // A mesh built as triangles while it stood still has to become a hull once a body carries
        // it, even at the same scale.
        const bool wantsHull = dynamic_cast<MeshCollider*>(collider) && inBody;
        if (!state.shape || state.builtScale != scale || (wantsHull && !hull))
            BuildShape(*collider, state, scale, inBody);
        state.carrier = inBody ? body : nullptr;
        if (inBody) {
            // The child's pose is relative to the body: unrotated, with the body at x = 5 and the
            // collider at x = 7, the child sits at x = 2. The compound only borrows the shape,
            // which the collider's state owns.
            compound->addChildShape(bodyPose.inverse() * ColliderPose(*collider), state.shape.get());
            state.inWorld = true;
        } else {
            AddAlone(*collider, bodyOn || controller);
        }
    }
    if (!bodyOn) return;

    if (!body->state) body->state = std::make_unique<Detail::BodyState>();
    Detail::BodyState& state = *body->state;
    btCollisionShape* shape = compound.get();
    if (compound->getNumChildShapes() == 0) {
        // Bullet needs some shape for a body, so one without usable colliders gets an empty one
        // and can still fall.
        if (!state.empty) state.empty = std::make_unique<btEmptyShape>();
        shape = state.empty.get();
    }
    // A scene may give a mass of 0, which would pin the body in place.
    const float mass = body->isKinematic ? 0 : std::max(body->mass, 1e-3f);
    btVector3 inertia(0, 0, 0);
    // An empty shape has no inertia to work out. Left at zero, it means that torques do not turn
    // the body.
    if (!body->isKinematic && shape == compound.get()) shape->calculateLocalInertia(mass, inertia);
    btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, shape, inertia);
    // Bullet takes this pose because no motion state is given.
    info.m_startWorldTransform = bodyPose;
    // Moving the pointer leaves the compound itself in place, so `shape` stays valid.
    state.compound = std::move(compound);
    state.body = std::make_unique<btRigidBody>(info);
    btRigidBody& made = *state.body;
    made.setUserPointer(body);
    // The user pointer is untyped: here it is a RigidBody, while on an object made by AddAlone it
    // is a Collider. The index marks which one to cast to.
    made.setUserIndex(Detail::kCompoundObject);
    if (body->isKinematic) {
        made.setCollisionFlags(made.getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
        made.setActivationState(DISABLE_DEACTIVATION);
    }
    world->addRigidBody(&made, Detail::kMovingGroup, Detail::kFixedGroup | Detail::kMovingGroup);
    // Must follow addRigidBody, which gives a dynamic body the world's gravity and would override
    // a body that has its own turned off.
    body->Apply();
    if (!body->isKinematic) {
        made.setLinearVelocity(ToBullet(body->velocity));
        made.setAngularVelocity(ToBullet(body->angularVelocity));
    }
    // Listed only now that its Bullet body exists, as those who walk `bodies` expect.
    bodies.push_back(body);
}

ENGINE_REGISTER(BoxCollider, SphereCollider, CapsuleCollider, MeshCollider, RigidBody, PhysicsSettings);

}  // namespace Engine
