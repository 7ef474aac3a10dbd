#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "engine/core/behaviour.h"

namespace Engine {

/// What the walkable surface is baked for: the size and reach of the agents that use it.
struct NavigationBake {
    float agentRadius = 0.3f;             ///< Metres kept from walls.
    float agentHeight = 1.8f;             ///< Metres of headroom needed.
    float maxClimb = 0.4f;                ///< The highest step, in metres.
    float maxSlope = 45;                  ///< Degrees.
    float cellSize = 0.1f;                ///< Metres: finer finds narrower passages and bakes slower.
    LayerMask layers = LayerMask::All();  ///< Of the colliders baked.

    bool operator==(const NavigationBake&) const = default;
};

/// A way over the walkable surface.
struct NavigationPath {
    std::vector<Vec3> corners;  ///< From the start to the end, where the way turns.
    bool complete = false;      ///< False when it ends at the nearest reachable point instead.

    float Length() const;
};

/// The walkable surface of the scene, baked from the colliders that stand still (no body, no trigger) when it is
/// first needed, and again when it is needed after such a collider came or went. `NavigationMesh::Get()`.
class NavigationMesh {
public:
    NavigationMesh();
    ~NavigationMesh();

    static NavigationMesh& Get() { return Service<NavigationMesh>(); }
    static NavigationMesh* Find() { return FindService<NavigationMesh>(); }

    const NavigationBake& Settings() const { return settings; }
    void SetSettings(const NavigationBake& bake);

    /// Bakes now, if it is out of date. False when nothing walkable was found.
    bool Bake();
    /// Bakes again when next needed.
    void Invalidate() { stale = true; }
    /// The number of walkable polygons; 0 before baking.
    int PolygonCount() const;

    /// The nearest point of the surface within `maxDistance` across and twice that up and down.
    std::optional<Vec3> Nearest(Vec3 point, float maxDistance = 2) const;
    /// None when either end is off the surface.
    std::optional<NavigationPath> FindPath(Vec3 from, Vec3 to, float searchDistance = 2);

private:
    struct Baked;
    std::unique_ptr<Baked> baked;
    NavigationBake settings;
    bool stale = true;
};

/// The bake settings of a scene, given to the navigation mesh when enabled.
class NavigationSettings : public Behaviour {
public:
    static void Describe(TypeBuilder<NavigationSettings>& type);

    float agentRadius = NavigationBake{}.agentRadius;
    float agentHeight = NavigationBake{}.agentHeight;
    float maxClimb = NavigationBake{}.maxClimb;
    float maxSlope = NavigationBake{}.maxSlope;
    float cellSize = NavigationBake{}.cellSize;
    LayerMask layers = LayerMask::All();

protected:
    void OnEnable() override;
};

/// Walks its object over the navigation mesh to a destination, along the shortest way. The way is worked out at the
/// agent's next update, so it stays pending until then. With `updatePosition` or `updateRotation` off it still
/// walks, but leaves that part of its object's pose alone. While it drives the position, moving the object by other
/// means puts the agent there too.
class NavAgent : public Behaviour {
public:
    static void Describe(TypeBuilder<NavAgent>& type);

    float speed = 3.5f;          ///< Metres per second.
    float angularSpeed = 120;    ///< Degrees per second.
    float stoppingDistance = 0;  ///< It stops this far from the destination, in metres.
    float baseOffset = 0;        ///< The object stands this high above the surface, in metres.

    /// Puts it on the surface at the nearest point to `position`, dropping its way. False when there is none near.
    bool Warp(Vec3 position);
    /// False when there is no navigation mesh at all; an unreachable point shows once the way is worked out.
    bool SetDestination(Vec3 point);
    Vec3 Destination() const { return destination; }
    void ResetPath();

    bool PathPending() const { return pending; }
    bool HasPath() const { return path.has_value(); }
    /// True while it has a way that ends at the destination itself.
    bool PathComplete() const { return path && path->complete; }
    /// Metres left along its way; 0 without one.
    float RemainingDistance() const;

    bool IsStopped() const { return stopped; }
    void SetStopped(bool value) { stopped = value; }

    bool UpdatePosition() const { return updatePosition; }
    void SetUpdatePosition(bool value) { updatePosition = value; }
    bool UpdateRotation() const { return updateRotation; }
    void SetUpdateRotation(bool value) { updateRotation = value; }

    /// Where it is on the surface, whether or not it moves its object there.
    Vec3 NextPosition() const { return position; }
    Vec3 Velocity() const { return velocity; }

private:
    void OnEnable() override;
    void OnUpdate() override;
    void FindWay();
    /// Takes the object's position when something else has moved it while the agent drives it.
    void Follow();
    void Place(Vec3 onSurface);

    bool updatePosition = true;
    bool updateRotation = true;
    bool stopped = false;
    bool pending = false;
    bool placed = false;
    Vec3 destination{0};
    Vec3 position{0};
    Vec3 written{0};  ///< The object's position as the agent last set it.
    Vec3 velocity{0};
    std::optional<NavigationPath> path;
    std::size_t nextCorner = 0;
};

}  // namespace Engine
