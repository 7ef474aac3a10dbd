/*
 * Runs the Bullet simulation for the scene's colliders and bodies and answers ray and sphere casts
 * against it. Moves arrive through MarkMoved and wait in `moved` until SyncPoses carries them into
 * Bullet, which Step, the casts and CollectStill do first. Step then simulates, writes the poses
 * of awake dynamic bodies back to their objects, and compares the touching pairs with those of the
 * previous report to send enters and exits. The casts hand Bullet a collector that resolves each
 * raw hit through ColliderOf and filters it by layer and trigger.
 */
#include "engine/physics/physics_world.h"

#include <BulletCollision/CollisionShapes/btShapeHull.h>
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

#include <unordered_map>

#include "engine/core/scene/world.h"
#include "engine/physics/character_controller.h"
#include "engine/physics/physics_2d.h"

namespace Engine {

using Detail::FromBullet;
using Detail::ToBullet;

namespace {

/// Farther than anything in a scene; Bullet loses precision on longer rays.
constexpr float kLongestRay = 1e5f;
/// Closer than this counts as touching, for contacts between solid colliders.
constexpr float kTouching = 0.01f;

// A collider without a body counts as standing still, as does one on a kinematic body.
bool IsDynamic(const Collider& collider) {
    const RigidBody* body = collider.AttachedBody();
    return body && !body->IsKinematic();
}

Vec3 VelocityOf(const Collider& collider) {
    const RigidBody* body = collider.AttachedBody();
    return body ? body->Velocity() : Vec3(0);
}

/// Collects what a ray meets: the nearest, or the nearest of each collider.
struct RayCollector : btCollisionWorld::RayResultCallback {
    RayCollector(const Ray& ray, float length, LayerMask mask, Triggers triggers, bool all)
        : ray(ray), length(length), mask(mask), triggers(triggers), all(all) {
        // Triangles are not hit from behind, and convex shapes are tested with Bullet's GJK cast.
        m_flags = btTriangleRaycastCallback::kF_FilterBackfaces | btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
    }

    // Accepts each candidate past Bullet's own group filter, so that layers and triggers are
    // decided in addSingleResult, where the collider is known.
    bool needsCollision(btBroadphaseProxy*) const override { return true; }

    // Bullet uses the returned fraction as the limit for further hits. Returning
    // m_closestHitFraction unchanged drops a hit without shortening the ray, so an ignored
    // collider does not hide those behind it.
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& result, bool normalInWorldSpace) override {
        // For a compound this index is the child that was hit; for a lone mesh it is a triangle,
        // which ColliderOf disregards.
        const int child = result.m_localShapeInfo ? result.m_localShapeInfo->m_triangleIndex : -1;
        Collider* collider = PhysicsWorld::ColliderOf(result.m_collisionObject, child);
        if (!collider || !mask.Contains(collider->Owner().Layer())) return m_closestHitFraction;
        if (collider->isTrigger && triggers == Triggers::Ignore) return m_closestHitFraction;
        // A mesh can report many triangles for one ray, so the answer of Contains is kept and
        // asked for once per collider. A collider around the ray's origin is passed over entirely,
        // even where the ray leaves it.
        auto [inside, fresh] = insideOf.try_emplace(collider, false);
        if (fresh) inside->second = collider->Contains(ray.origin);
        if (inside->second) {
            return m_closestHitFraction;
        }
        const btVector3 normal =
            normalInWorldSpace ? result.m_hitNormalLocal
                               : result.m_collisionObject->getWorldTransform().getBasis() * result.m_hitNormalLocal;
        // The fraction runs from 0 to 1 over the ray: 0.25 on a ray of length 40 is a distance of
        // 10.
        const float distance = result.m_hitFraction * length;
        RaycastHit hit{collider, ray.PointAt(distance), Normalized(FromBullet(normal)), distance};
        // Hits come in no promised order, so a nearer one replaces what the collider already has.
        auto [found, added] = hits.try_emplace(collider, hit);
        if (!added && distance < found->second.distance) found->second = hit;
        m_collisionObject = result.m_collisionObject;
        // Collecting all leaves the limit at 1, so colliders behind the nearest are still
        // reported. Otherwise the limit shrinks, yet `hits` may hold farther colliders found
        // earlier; the sort puts the nearest in front.
        if (all) return m_closestHitFraction;
        m_closestHitFraction = std::min(m_closestHitFraction, result.m_hitFraction);
        return m_closestHitFraction;
    }

    std::vector<RaycastHit> Sorted() const {
        std::vector<RaycastHit> sorted;
        for (const auto& [collider, hit] : hits) sorted.push_back(hit);
        std::ranges::sort(sorted, {}, &RaycastHit::distance);
        return sorted;
    }

    Ray ray;
    float length;
    LayerMask mask;
    Triggers triggers;
    bool all;
    std::unordered_map<Collider*, RaycastHit> hits;
    std::unordered_map<Collider*, bool> insideOf;
};

std::vector<RaycastHit> Cast(const Ray& ray, float maxDistance, LayerMask mask, Triggers triggers, bool all) {
    PhysicsWorld& physics = PhysicsWorld::Get();
    // Objects moved since the last step are still queued; without this the ray would meet them at
    // their old places.
    physics.SyncPoses();
    const Ray unit{ray.origin, Normalized(ray.direction)};
    const float length = std::min(maxDistance, kLongestRay);
    // Written as a negation so that a NaN distance is turned away along with zero and negative
    // ones.
    if (!(length > 0) || unit.direction == Vec3(0)) return {};
    RayCollector collector(unit, length, mask, triggers, all);
    physics.Bullet().rayTest(ToBullet(unit.origin), ToBullet(unit.PointAt(length)), collector);
    return collector.Sorted();
}

/// The nearest collider that a moving ball comes to touch.
struct SweepCollector : btCollisionWorld::ConvexResultCallback {
    SweepCollector(const Ray& ray, float radius, float length, LayerMask mask, Triggers triggers)
        : ray(ray), radius(radius), length(length), mask(mask), triggers(triggers) {}

    // As with rays, the filtering is left to addSingleResult.
    bool needsCollision(btBroadphaseProxy*) const override { return true; }

    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& result, bool normalInWorldSpace) override {
        const int child = result.m_localShapeInfo ? result.m_localShapeInfo->m_triangleIndex : -1;
        Collider* collider = PhysicsWorld::ColliderOf(result.m_hitCollisionObject, child);
        if (!collider || !mask.Contains(collider->Owner().Layer())) return m_closestHitFraction;
        if (collider->isTrigger && triggers == Triggers::Ignore) return m_closestHitFraction;
        const btVector3 normal =
            normalInWorldSpace ? result.m_hitNormalLocal
                               : result.m_hitCollisionObject->getWorldTransform().getBasis() * result.m_hitNormalLocal;
        // Points from the surface towards the ball, so a ball moving into the surface has a
        // negative product with it. One sliding along a floor has direction (1, 0, 0) against
        // normal (0, 1, 0), gets 0 and is not stopped.
        const Vec3 n = Normalized(FromBullet(normal));
        // A touch at the start, or one that the ball is moving away from, does not stop it.
        if (Dot(n, ray.direction) >= -1e-4f) return m_closestHitFraction;
        // A hit after almost no travel whose point lies nearer than the radius means that the ball
        // overlapped the collider from the start. With radius 0.5, a point 0.4 from the origin is
        // ignored.
        if (result.m_hitFraction * length < 1e-4f && Distance(FromBullet(result.m_hitPointLocal), ray.origin) < radius)
            return m_closestHitFraction;
        // The `!hit` admits a first hit at fraction 1, which equals the starting limit and would
        // fail the comparison.
        if (result.m_hitFraction < m_closestHitFraction || !hit) {
            m_closestHitFraction = result.m_hitFraction;
            // How far the ball's centre travels, not how far the contact point is from the origin.
            const float distance = result.m_hitFraction * length;
            hit = RaycastHit{collider, FromBullet(result.m_hitPointLocal), n, distance};
        }
        return m_closestHitFraction;
    }

    Ray ray;
    float radius;
    float length;
    LayerMask mask;
    Triggers triggers;
    std::optional<RaycastHit> hit;
};

}  // namespace

// The body is looked up and its object held by a handle before any listener runs, since the
// collider's own listeners may destroy either. When the body sits on the collider's own object,
// `carrier` stays null and the object is told once.
void TellCarriers(const Collider& collider, const char* where, const std::function<void(ContactListener&)>& call) {
    SceneObject& own = collider.Owner();
    const RigidBody* body = collider.AttachedBody();
    SceneObject* carrier = body && &body->Owner() != &own ? &body->Owner() : nullptr;
    const Handle<SceneObject> carrierHandle(carrier);
    TellListeners(own, where, call);
    if (carrierHandle) TellListeners(*carrierHandle, where, call);
}

void TellListeners(SceneObject& object, const char* where, const std::function<void(ContactListener&)>& call) {
    // Copied because a listener may add or remove components, which would upset a loop over the
    // live list. A component destroyed meanwhile yields null from its handle, and the casts then
    // give null too.
    const std::vector<Handle<Component>> components(object.Components().begin(), object.Components().end());
    for (const Handle<Component>& component : components) {
        auto* listener = dynamic_cast<ContactListener*>(component.Get());
        const auto* behaviour = dynamic_cast<const Behaviour*>(component.Get());
        // Tested right before each call, so a listener disabled by an earlier one is skipped.
        // Listeners that are not behaviours have no enabled state and are called regardless.
        if (!listener || (behaviour && !behaviour->IsActiveAndEnabled())) continue;
        World::Guarded(where, [&] { call(*listener); });
    }
}

// Bullet's world keeps plain pointers to the four parts built before it. The members are declared
// in the same order, so destruction runs backwards and the world goes before what it points to.
PhysicsWorld::PhysicsWorld()
    : configuration(std::make_unique<btDefaultCollisionConfiguration>()),
      dispatcher(std::make_unique<btCollisionDispatcher>(configuration.get())),
      broadphase(std::make_unique<btDbvtBroadphase>()),
      solver(std::make_unique<btSequentialImpulseConstraintSolver>()),
      world(std::make_unique<btDiscreteDynamicsWorld>(dispatcher.get(), broadphase.get(), solver.get(),
                                                      configuration.get())) {
    world->setGravity(ToBullet(gravity));
    // Without a runtime nothing drives the world, and time passes only through calls to Step. The
    // flag is read at each fixed step, so switching it takes effect at the next one.
    if (Runtime::Exists()) {
        step = Runtime::Current().AddStep(Phase::FixedStep, [this] {
            if (autoSimulation) Step(Time::FixedDelta());
        });
    }
}

PhysicsWorld::~PhysicsWorld() {
    // Components take their objects out as they go, so this finds nothing unless one was leaked; Bullet's own
    // teardown would touch each object that is left.
    for (int i = world->getNumCollisionObjects() - 1; i >= 0; --i) {
        // Going from the end keeps the remaining indices valid as the array shrinks.
        world->removeCollisionObject(world->getCollisionObjectArray()[i]);
    }
}

Collider* PhysicsWorld::ColliderOf(const btCollisionObject* object, int child) {
    if (!object) return nullptr;
    // Outside a compound the user pointer is the collider itself, and `child` has no meaning.
    if (object->getUserIndex() != Detail::kCompoundObject) return static_cast<Collider*>(object->getUserPointer());
    const btCollisionShape* shape = object->getCollisionShape();
    if (!shape->isCompound()) return nullptr;
    const auto* compound = static_cast<const btCompoundShape*>(shape);
    const int count = compound->getNumChildShapes();
    // An index outside the compound is accepted only when there is no doubt: with one child, -1
    // becomes 0; with three, the result is null rather than a guess.
    if (child < 0 || child >= count) child = count == 1 ? 0 : -1;
    if (child < 0) return nullptr;
    return static_cast<Collider*>(compound->getChildShape(child)->getUserPointer());
}

void PhysicsWorld::MarkMoved(Collider& collider) {
    // These moves come from the simulation itself. Queued, they would have the next SyncPoses set
    // the body's pose again and wake it, so it could not fall asleep. Colliders that stand alone
    // are still queued, since Bullet does not carry them along.
    if (writingBack && collider.state && collider.state->inWorld && !collider.state->alone) return;
    moved.emplace_back(&collider);
}

void PhysicsWorld::PlaceAlone(Collider& collider) {
    btCollisionObject& object = *collider.state->alone;
    object.setWorldTransform(ColliderPose(collider));
    // Bullet finds candidates by their bounding boxes; with a stale box, queries would look for
    // the collider at its old place.
    world->updateSingleAabb(&object);
}

void PhysicsWorld::SyncPoses() {
    std::vector<Handle<Collider>> pending;
    // Emptied before the loop, so that marks made by Rebuild wait for the next call instead of
    // growing the list being walked.
    pending.swap(moved);
    for (const Handle<Collider>& handle : pending) {
        Collider* collider = handle.Get();
        if (!collider || !collider->state || !collider->state->inWorld) continue;
        SceneObject& object = collider->Owner();
        // Scale is baked into the shape, so a new scale needs new shapes; a new pose can be set on
        // the existing ones.
        if (collider->state->builtScale != object.WorldScale()) {
            Rebuild(object);
            continue;
        }
        if (collider->state->alone) {
            PlaceAlone(*collider);
        } else if (RigidBody* body = collider->state->carrier.Get(); body && body->state && body->state->body) {
            btRigidBody& made = *body->state->body;
            SceneObject& root = body->Owner();
            // The body's frame is its object's position and rotation, without scale.
            const btTransform pose(ToBullet(root.Rotation()), ToBullet(root.Position()));
            if (&object != &root && body->state->compound) {
                // A collider below the body may have moved within it.
                btCompoundShape& compound = *body->state->compound;
                for (int i = 0; i < compound.getNumChildShapes(); ++i) {
                    if (compound.getChildShape(i) == collider->state->shape.get()) {
                        // Child poses are relative to the body: with no rotation, a body at x = 10
                        // and a collider at x = 12 give a child at x = 2.
                        compound.updateChildTransform(i, pose.inverse() * ColliderPose(*collider));
                    }
                }
            }
            made.setWorldTransform(pose);
            // A kinematic body keeps its last step's pose there, so that the step gives it the velocity with
            // which it pushes; a dynamic one is simply put where it was set.
            if (!body->IsKinematic()) {
                made.setInterpolationWorldTransform(pose);
                // A sleeping body is not simulated, so without waking it would hang where it was
                // put.
                made.activate(true);
            }
            world->updateSingleAabb(&made);
        }
    }
}

// Carries the `gravity` field into Bullet; assigning the field does not do so by itself. The
// bodies' Apply comes second because Bullet's setGravity also overwrites the gravity of awake
// bodies.
void PhysicsWorld::ApplyGravity() {
    world->setGravity(ToBullet(gravity));
    for (RigidBody* body : bodies) body->Apply();
}

void PhysicsWorld::Step(float seconds) {
    SyncPoses();
    // Zero substeps makes Bullet advance once by exactly `seconds`, with no splitting or carried
    // remainder. At zero seconds the simulation is skipped, but poses and contacts are still
    // handled.
    if (seconds > 0) world->stepSimulation(seconds, 0);
    WriteBack();
    ReportContacts();
    // Comes after WriteBack, so the rectangles are compared at the poses of this step.
    if (FlatWorld* flat = FlatWorld::Find()) flat->ReportContacts();
}

void PhysicsWorld::WriteBack() {
    writingBack = true;
    const std::vector<RigidBody*> moving = bodies;
    for (RigidBody* body : moving) {
        // Kinematic bodies are led by the scene, so their poses flow the other way. A sleeping
        // body has not moved and needs no writing.
        if (body->IsKinematic() || !body->state || !body->state->body || !body->state->body->isActive()) continue;
        const btTransform& pose = body->state->body->getWorldTransform();
        SceneObject& object = body->Owner();
        // Guarded keeps a throwing callback from ending the loop, which would leave the other
        // bodies unwritten and `writingBack` stuck on.
        World::Guarded("a body's pose", [&] {
            object.SetPosition(FromBullet(pose.getOrigin()));
            object.SetRotation(FromBullet(pose.getRotation()));
        });
        // Reading the pose lets a later change of it be heard again.
        static_cast<void>(object.WorldMatrix());
    }
    writingBack = false;
}

void PhysicsWorld::Forget(const Collider& collider) {
    std::erase_if(touching, [&](const auto& entry) {
        return entry.first.a == collider.Serial() || entry.first.b == collider.Serial();
    });
}

// Gathers the pairs that touch now from Bullet's contact points, compares them with `touching`,
// and calls the listeners last. Pairs found in both sets are not reported again. Exits are sent
// before enters.
void PhysicsWorld::ReportContacts() {
    std::map<PairKey, Pair> now;
    std::map<PairKey, std::vector<ContactPoint>> points;  // As seen by the pair's first collider.
    const int manifolds = dispatcher->getNumManifolds();
    for (int i = 0; i < manifolds; ++i) {
        const btPersistentManifold& manifold = *dispatcher->getManifoldByIndexInternal(i);
        for (int j = 0; j < manifold.getNumContacts(); ++j) {
            const btManifoldPoint& point = manifold.getContactPoint(j);
            Collider* a = ColliderOf(manifold.getBody0(), point.m_index0);
            Collider* b = ColliderOf(manifold.getBody1(), point.m_index1);
            // Colliders of one object, or carried by one body, do not count as meeting each other.
            if (!a || !b || &a->Owner() == &b->Owner()) continue;
            if (a->AttachedBody() && a->AttachedBody() == b->AttachedBody()) continue;
            const bool trigger = a->isTrigger || b->isTrigger;
            // Bullet keeps points whose surfaces are still slightly apart. A gap of 0.005 counts
            // as touching between solids, which rest with small gaps, but not for a trigger, which
            // needs real contact.
            if (point.getDistance() > (trigger ? 0.0f : kTouching)) continue;
            // Solid pairs need a dynamic body on one side, so a kinematic platform against a wall
            // reports nothing. Triggers report either way.
            if (!trigger && !IsDynamic(*a) && !IsDynamic(*b)) continue;
            Vec3 normal = FromBullet(point.m_normalWorldOnB);  // Towards a.
            // Bullet may list a pair either way round. Ordering by serial gives one key per pair
            // across steps, and the normal turns with the swap so that it still points towards
            // `a`.
            if (a->Serial() > b->Serial()) {
                std::swap(a, b);
                normal = -normal;
            }
            const PairKey key{a->Serial(), b->Serial()};
            now.try_emplace(key, Pair{a, b, trigger});
            // Halfway between the two surfaces, which seldom coincide exactly.
            const Vec3 where =
                (FromBullet(point.getPositionWorldOnA()) + FromBullet(point.getPositionWorldOnB())) / 2.0f;
            points[key].push_back({where, normal, point.getDistance()});
        }
    }

    struct Change {
        Pair pair;
        bool enter;
        std::vector<ContactPoint> contacts;
    };
    std::vector<Change> changes;
    for (auto& [key, pair] : touching) {
        if (now.contains(key) || !pair.a || !pair.b) continue;
        // A disabled collider sends and receives no exit.
        if (!pair.a->IsActiveAndEnabled() || !pair.b->IsActiveAndEnabled()) continue;
        changes.push_back({pair, false, {}});
    }
    for (auto& [key, pair] : now) {
        // Contact points travel with enters alone; an exit has an empty list, as nothing touches
        // any more.
        if (!touching.contains(key)) changes.push_back({pair, true, std::move(points[key])});
    }
    // Must precede the calls: a listener may lead to Forget, which erases from `touching`, and the
    // changes are already held apart from it.
    touching = std::move(now);

    for (const Change& change : changes) {
        const Handle<Collider>& a = change.pair.a;
        const Handle<Collider>& b = change.pair.b;
        if (!a || !b) continue;
        if (change.pair.trigger) {
            const char* where = change.enter ? "OnTriggerEnter" : "OnTriggerExit";
            auto tell = [&](const Handle<Collider>& receiver, const Handle<Collider>& other) {
                if (!receiver) return;
                TellCarriers(*receiver, where, [&](ContactListener& listener) {
                    if (!other) return;
                    change.enter ? listener.OnTriggerEnter(*other) : listener.OnTriggerExit(*other);
                });
            };
            tell(a, b);
            tell(b, a);
            continue;
        }
        const char* where = change.enter ? "OnCollisionEnter" : "OnCollisionExit";
        auto tell = [&](const Handle<Collider>& receiver, const Handle<Collider>& other, bool flip) {
            if (!receiver || !other) return;
            // The speed of the other as seen by the receiver: a receiver moving at 3 along x
            // towards a still wall gets -3.
            Collision collision{other, other->AttachedBody(), VelocityOf(*other) - VelocityOf(*receiver), {}};
            for (ContactPoint contact : change.contacts) {
                // Stored normals point towards `a`, so they are reversed for `b`, and each
                // receiver sees them pointing at itself. The loop variable is a copy, which keeps
                // the stored points intact for the second call.
                if (flip) contact.normal = -contact.normal;
                collision.contacts.push_back(contact);
            }
            TellCarriers(*receiver, where, [&](ContactListener& listener) {
                change.enter ? listener.OnCollisionEnter(collision) : listener.OnCollisionExit(collision);
            });
        };
        tell(a, b, false);
        tell(b, a, true);
    }
}

void PhysicsWorld::CollectStill(LayerMask layers, std::vector<float>& vertices, std::vector<int>& triangles) {
    SyncPoses();
    auto add = [&](Vec3 a, Vec3 b, Vec3 c) {
        // Continues after what the caller's arrays already hold: nine floats are three vertices,
        // so the next triangle gets indices 3, 4 and 5. Corners are not shared between triangles.
        const int first = static_cast<int>(vertices.size() / 3);
        for (Vec3 p : {a, b, c}) vertices.insert(vertices.end(), {p.x, p.y, p.z});
        triangles.insert(triangles.end(), {first, first + 1, first + 2});
    };
    const btCollisionObjectArray& objects = world->getCollisionObjectArray();
    for (int i = 0; i < objects.size(); ++i) {
        const btCollisionObject* object = objects[i];
        // Leaves out moving objects and body compounds, so the user pointer below is a collider.
        if (!object->isStaticObject() || object->getUserIndex() == Detail::kCompoundObject) continue;
        auto* collider = static_cast<Collider*>(object->getUserPointer());
        if (!collider || collider->isTrigger || !layers.Contains(collider->Owner().Layer())) continue;
        const btTransform pose = object->getWorldTransform();
        const Detail::ColliderState& state = *collider->state;
        if (state.triangles) {
            // Mesh vertices are kept in the collider's frame with scale applied, so the pose alone
            // takes them into the world.
            auto at = [&](int index) {
                return FromBullet(pose * btVector3(state.vertices[3 * index], state.vertices[3 * index + 1],
                                                   state.vertices[3 * index + 2]));
            };
            for (std::size_t t = 0; t + 2 < state.indices.size(); t += 3) {
                add(at(state.indices[t]), at(state.indices[t + 1]), at(state.indices[t + 2]));
            }
            continue;
        }
        const auto* convex = dynamic_cast<const btConvexShape*>(state.shape.get());
        if (!convex) continue;
        // Other convex shapes have no triangles of their own; the hull gives an approximation,
        // coarse for round ones.
        btShapeHull hull(convex);
        hull.buildHull(0);
        // Reference for telling outward from inward. A face above it with edges (1, 0, 0) and (0,
        // 0, 1) has a normal of (0, -1, 0), pointing back at the middle, so two corners are
        // swapped and it points up.
        const Vec3 middle = FromBullet(pose.getOrigin());
        for (int t = 0; t + 2 < hull.numIndices(); t += 3) {
            Vec3 a = FromBullet(pose * hull.getVertexPointer()[hull.getIndexPointer()[t]]);
            Vec3 b = FromBullet(pose * hull.getVertexPointer()[hull.getIndexPointer()[t + 1]]);
            Vec3 c = FromBullet(pose * hull.getVertexPointer()[hull.getIndexPointer()[t + 2]]);
            // Outward faces have their corners turning as the meshes' front faces do.
            if (Dot(Cross(b - a, c - a), (a + b + c) / 3.0f - middle) < 0) std::swap(b, c);
            add(a, b, c);
        }
    }
}

namespace Physics {

std::optional<RaycastHit> Raycast(const Ray& ray, float maxDistance, LayerMask mask, Triggers triggers) {
    std::vector<RaycastHit> hits = Cast(ray, maxDistance, mask, triggers, false);
    if (hits.empty()) return std::nullopt;
    return hits.front();
}

std::vector<RaycastHit> RaycastAll(const Ray& ray, float maxDistance, LayerMask mask, Triggers triggers) {
    return Cast(ray, maxDistance, mask, triggers, true);
}

std::optional<RaycastHit> SphereCast(const Ray& ray, float radius, float maxDistance, LayerMask mask,
                                     Triggers triggers) {
    PhysicsWorld& physics = PhysicsWorld::Get();
    physics.SyncPoses();
    const Ray unit{ray.origin, Normalized(ray.direction)};
    const float length = std::min(maxDistance, kLongestRay);
    // Negated comparisons also reject NaN; a ball without a radius finds nothing.
    if (!(length > 0) || !(radius > 0) || unit.direction == Vec3(0)) return std::nullopt;
    const btSphereShape ball(radius);
    SweepCollector collector(unit, radius, length, mask, triggers);
    physics.Bullet().convexSweepTest(&ball, btTransform(btQuaternion::getIdentity(), ToBullet(unit.origin)),
                                     btTransform(btQuaternion::getIdentity(), ToBullet(unit.PointAt(length))),
                                     collector);
    return collector.hit;
}

void Simulate(float seconds) {
    // Steps whether or not automatic simulation is on, so with it on this comes on top of the
    // fixed steps.
    PhysicsWorld::Get().Step(seconds);
}

bool AutoSimulation() {
    return PhysicsWorld::Get().autoSimulation;
}

void SetAutoSimulation(bool on) {
    PhysicsWorld::Get().autoSimulation = on;
}

Vec3 Gravity() {
    return PhysicsWorld::Get().gravity;
}

void SetGravity(Vec3 gravity) {
    PhysicsWorld& physics = PhysicsWorld::Get();
    physics.gravity = gravity;
    physics.ApplyGravity();
}

}  // namespace Physics

}  // namespace Engine
