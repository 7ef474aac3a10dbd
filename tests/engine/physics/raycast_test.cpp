// Rays against colliders made at run time and wired from scenes.

#include "engine/physics/physics.h"
#include "engine/render/components/renderers.h"
#include "support/engine_test.h"

namespace Testing {
namespace {

using namespace Engine;

// Colliders lined up along z, 5 apart, so that a ray from the origin meets them in the order they
// are listed. The near faces are at z 4, 9, 14.5, 19.5, 24.5 and 29.5, and the expected distances
// below are these less the origin's z. Moving or resizing one object changes the numbers of
// several tests.
class Rays : public EngineTest {
protected:
    Rays() {
        LoadScene(R"([
            {"name": "Box", "position": [0, 0, 5], "components": [{"type": "BoxCollider", "size": [2, 2, 2]}]},
            {"name": "Ball", "position": [0, 0, 10], "components": [{"type": "SphereCollider", "radius": 1}]},
            {"name": "Pill", "position": [0, 0, 15], "rotation": [0, 0, 90],
             "components": [{"type": "CapsuleCollider", "radius": 0.5, "height": 4}]},
            {"name": "Zone", "position": [0, 0, 20], "components": [{"type": "BoxCollider", "isTrigger": true}]},
            {"name": "Hidden", "layer": 9, "position": [0, 0, 25], "components": [{"type": "BoxCollider"}]},
            {"name": "Away", "layer": "IgnoreRaycast", "position": [0, 0, 30], "components": [{"type": "BoxCollider"}]}
        ])");
    }

    // Keeps the order and any repeats of the hits, so comparing the names checks the sorting and
    // the single hit per collider too.
    static std::vector<std::string> Names(const std::vector<RaycastHit>& hits) {
        std::vector<std::string> names;
        for (const RaycastHit& hit : hits) names.push_back(hit.Object().Name());
        return names;
    }
};

TEST_F(Rays, FindTheNearestColliderWithinTheirLengthAndMask) {
    struct Case {
        const char* what;
        Vec3 origin;
        float length;
        LayerMask mask;
        Triggers triggers;
        const char* expected;  // Empty for none.
        float distance;
    };
    // Worked from the near faces: from z 17 the zone is 19.5 - 17 = 2.5 away, and with triggers
    // ignored the next is Hidden at 24.5 - 17 = 7.5. A mask written as all but layer 9 takes in
    // the IgnoreRaycast layer, so Away is hit at 29.5 - 21 = 8.5, while kRaycastLayers leaves it
    // out.
    const Case cases[] = {
        {"the first along the ray", Vec3(0), Infinity, kRaycastLayers, Triggers::Hit, "Box", 4},
        {"too short to reach it", Vec3(0), 3.9f, kRaycastLayers, Triggers::Hit, "", 0},
        {"from inside the box, the one after it", Vec3(0, 0, 5), Infinity, kRaycastLayers, Triggers::Hit, "Ball", 4},
        {"a capsule lying across", Vec3(0, 0, 12), Infinity, kRaycastLayers, Triggers::Hit, "Pill", 2.5f},
        {"a trigger", Vec3(0, 0, 17), Infinity, kRaycastLayers, Triggers::Hit, "Zone", 2.5f},
        {"past an ignored trigger", Vec3(0, 0, 17), Infinity, kRaycastLayers, Triggers::Ignore, "Hidden", 7.5f},
        {"past a layer left out", Vec3(0, 0, 21), Infinity, ~LayerMask::Of(9), Triggers::Hit, "Away", 8.5f},
        {"none on the layers given", Vec3(0), Infinity, LayerMask::Of(4), Triggers::Hit, "", 0},
        {"never the layer kept from rays by default", Vec3(0, 0, 26), Infinity, kRaycastLayers, Triggers::Hit, "", 0},
    };
    for (const Case& c : cases) {
        const auto hit = Physics::Raycast({c.origin, Axes::Forward}, c.length, c.mask, c.triggers);
        if (std::string(c.expected).empty()) {
            // The message is evaluated only when the expectation fails, which is when there is a
            // hit to dereference.
            EXPECT_FALSE(hit) << c.what << ": " << hit->Object().Name();
            continue;
        }
        ASSERT_TRUE(hit) << c.what;
        EXPECT_EQ(hit->Object().Name(), c.expected) << c.what;
        EXPECT_NEAR(hit->distance, c.distance, 1e-3f) << c.what;
        EXPECT_NEAR(hit->point.z, c.origin.z + c.distance, 1e-3f) << c.what;
        // The normal points back against the ray, whatever the shape.
        EXPECT_NEAR(hit->normal.z, -1, 1e-3f) << c.what;
    }
}

TEST_F(Rays, AllHitsComeNearestFirstOncePerCollider) {
    EXPECT_THAT(Names(Physics::RaycastAll({Vec3(0), Axes::Forward})),
                testing::ElementsAre("Box", "Ball", "Pill", "Zone", "Hidden"));
    // The ray starts in the ball's centre, which leaves the ball out, and ends at z 18, short of
    // the zone at 19.5.
    EXPECT_THAT(Names(Physics::RaycastAll({Vec3(0, 0, 10), Axes::Forward}, 8, kRaycastLayers, Triggers::Ignore)),
                testing::ElementsAre("Pill"));
}

TEST_F(Rays, ABallStopsWhereItFirstTouchesAColliderOnItsLayers) {
    struct Case {
        const char* what;
        Vec3 origin;
        LayerMask mask;
        const char* expected;
        float distance;
    };
    // The distance is how far the ball's centre travels. At x 1.3 the centre passes 0.3 beside the
    // box's edge at x 1, so a ball of 0.5 touches it sqrt(0.25 - 0.09) = 0.4 before the face, at
    // 3.6. From z 6.2 it already overlaps the box, which ends at 6, and it meets Ball when the
    // centres are 1.5 apart: 10 - 1.5 - 6.2 = 2.3.
    const Case cases[] = {
        {"head on, a radius before the face", Vec3(0), kRaycastLayers, "Box", 3.5f},
        {"beside the ray's line, touching an edge", Vec3(1.3f, 0, 0), kRaycastLayers, "Box", 3.6f},
        {"on the layers given only", Vec3(0), LayerMask::Of(9), "Hidden", 24.0f},
        {"starting in touch with the box, the ball beyond it", Vec3(0, 0, 6.2f), kRaycastLayers, "Ball", 2.3f},
    };
    for (const Case& c : cases) {
        const auto hit = Physics::SphereCast({c.origin, Axes::Forward}, 0.5f, Infinity, c.mask);
        ASSERT_TRUE(hit) << c.what;
        EXPECT_EQ(hit->Object().Name(), c.expected) << c.what;
        EXPECT_NEAR(hit->distance, c.distance, 0.05f) << c.what;
    }
    EXPECT_FALSE(Physics::SphereCast({Vec3(0), Axes::Forward}, 0.5f, 3.4f)) << "too short to reach it";
    // At x 1.6 the ball's side is at 1.1, clear of the box's side at 1. The length of 8 matters:
    // the pill lies along x and reaches out to 2, so a longer cast would touch it.
    EXPECT_FALSE(Physics::SphereCast({Vec3(1.6f, 0, 0), Axes::Forward}, 0.5f, 8)) << "passing clear of the box";
}

// No frame runs between the changes and the rays, so each query has to take in the new poses
// itself.
TEST_F(Rays, SeePosesSetEarlierInTheFrame) {
    SceneObject& box = ObjectAt("/Box");
    box.SetPosition(Vec3(0, 5, 0));
    EXPECT_EQ(Physics::Raycast({Vec3(0), Axes::Forward})->Object().Name(), "Ball");
    const auto up = Physics::Raycast({Vec3(0), Axes::Up});
    ASSERT_TRUE(up);
    EXPECT_NEAR(up->distance, 4, 1e-3f);

    // Growing it through its parent's scale counts too.
    SceneObject& holder = SceneObject::Create("Holder");
    holder.SetPosition(Vec3(0, 0, -10));
    box.SetParent(&holder);
    box.SetLocalPosition(Vec3(0));
    // The scale is set on the parent alone. The box grows to 6 across around z -10, so its near
    // face is at -7; at its old size the distance would be 9.
    holder.SetLocalScale(Vec3(3));
    const auto back = Physics::Raycast({Vec3(0), Axes::Back});
    ASSERT_TRUE(back);
    EXPECT_NEAR(back->distance, 7, 1e-3f);
}

TEST_F(Rays, MeetOnlyTheFrontOfMeshTriangles) {
    Make(R"({"name": "Floor", "position": [0, -1, 0], "components": [
        {"type": "MeshFilter", "mesh": "shapes/Plane"}, {"type": "MeshCollider"}]})");
    const auto down = Physics::Raycast({Vec3(2, 0, 0), Axes::Down});
    ASSERT_TRUE(down);
    EXPECT_EQ(down->Object().Name(), "Floor");
    EXPECT_NEAR(down->distance, 1, 1e-3f);
    EXPECT_NEAR(down->normal.y, 1, 1e-3f);
    // The plane is only 2 above this origin, well within the length of 10, so the miss comes from
    // meeting its back.
    EXPECT_FALSE(Physics::Raycast({Vec3(2, -3, 0), Axes::Up}, 10));
}

TEST_F(Rays, KeepUpWithHundredsOfCollidersMadeAndDestroyedAtRunTime) {
    RunFrames();
    const LiveCounts before = runtime->Counts();
    std::vector<SceneObject*> made;
    for (int i = 0; i < 400; ++i) {
        SceneObject& object = SceneObject::Create(fmt::format("Crate{}", i));
        // A grid of 20 by 20, with i % 20 along x and the whole part of i / 20 along z. The ray at
        // x 14 and z 6 is in column 7 and row 3, which is crate 3 * 20 + 7 = 67, and its underside
        // is at 50 - 0.5.
        object.SetPosition(Vec3(static_cast<float>(i % 20) * 2, 50, static_cast<float>(i / 20) * 2));
        object.Add<BoxCollider>();
        made.push_back(&object);
    }
    const auto hit = Physics::Raycast({Vec3(14, 0, 6), Axes::Up});
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->Object().Name(), "Crate67");
    EXPECT_NEAR(hit->distance, 49.5f, 1e-3f);

    for (SceneObject* object : made) DestroyNow(object);
    // Asked before another frame runs, so a destroyed collider must be gone from the queries at
    // once.
    EXPECT_FALSE(Physics::Raycast({Vec3(14, 0, 6), Axes::Up}));
    RunFrames(2);
    EXPECT_EQ(runtime->Counts(), before);
}

}  // namespace
}  // namespace Testing
