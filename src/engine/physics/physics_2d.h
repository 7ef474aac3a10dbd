#pragma once

#include <array>
#include <map>
#include <optional>
#include <vector>

#include "engine/core/behaviour.h"

namespace Engine {

/// A rectangle in its object's x-y plane, for flat scenes such as plans and maps. It turns and scales with its
/// object, seen along z. Two that overlap report to the ContactListener behaviours of their objects: as triggers when
/// either is one, as a collision otherwise.
class BoxCollider2d : public Behaviour {
public:
    static void Describe(TypeBuilder<BoxCollider2d>& type);

    bool isTrigger = false;
    Vec2 size{1};
    Vec2 offset{0};  ///< In the object's own space, before its scale.

    /// The corners in world x and y, in order around the rectangle.
    std::array<Vec2, 4> WorldCorners() const;
    bool Overlaps(const BoxCollider2d& other) const;
    bool Contains(Vec2 worldPoint) const;

protected:
    void OnEnable() override;
    void OnDisable() override;
};

/// Where a flat ray met a rectangle.
struct RaycastHit2d {
    BoxCollider2d* collider = nullptr;
    Vec2 point;
    Vec2 normal;
    float distance = 0;
};

/// The flat world: the enabled rectangles and their contacts, reported after each physics step.
class FlatWorld {
public:
    static FlatWorld& Get() { return Service<FlatWorld>(); }
    static FlatWorld* Find() { return FindService<FlatWorld>(); }

    void ReportContacts();
    void Forget(const BoxCollider2d& collider);

    std::vector<BoxCollider2d*> colliders;

private:
    struct Pair {
        Handle<BoxCollider2d> a;
        Handle<BoxCollider2d> b;
        bool trigger = false;
    };
    std::map<std::pair<std::uint64_t, std::uint64_t>, Pair> touching;
};

namespace Physics2d {

/// The nearest rectangle along the ray within `maxDistance`; rectangles that the ray starts inside are passed over.
std::optional<RaycastHit2d> Raycast(Vec2 origin, Vec2 direction, float maxDistance = Infinity,
                                    LayerMask mask = LayerMask::All());
/// Every rectangle along the ray, nearest first.
std::vector<RaycastHit2d> RaycastAll(Vec2 origin, Vec2 direction, float maxDistance = Infinity,
                                     LayerMask mask = LayerMask::All());

}  // namespace Physics2d

}  // namespace Engine
