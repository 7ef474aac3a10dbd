// Agents finding their way over a surface baked from the scene's still colliders.

#include "engine/physics/navigation.h"
#include "engine/physics/physics.h"
#include "support/engine_test.h"

namespace Testing {
namespace {

using namespace Engine;

class Navigation : public EngineTest {
protected:
    // Two rooms on either side of a wall along x = 0, joined by a doorway 1.2 m wide at z = 0.
    Navigation() {
        LoadScene(R"([
            {"name": "Settings", "components": [{"type": "NavigationSettings", "agentRadius": 0.3, "cellSize": 0.1}]},
            {"name": "Floor", "position": [0, -0.1, 0], "components": [{"type": "BoxCollider", "size": [20, 0.2, 20]}]},
            {"name": "WallSouth", "position": [0, 1.5, -5.3], "components": [
                {"type": "BoxCollider", "size": [0.2, 3, 9.4]}]},
            {"name": "WallNorth", "position": [0, 1.5, 5.3], "components": [
                {"type": "BoxCollider", "size": [0.2, 3, 9.4]}]},
            {"name": "Crate", "position": [3, 3, 3], "components": [{"type": "BoxCollider"}, {"type": "RigidBody"}]},
            {"name": "Visitor", "position": [-5, 0, 4], "components": [
                {"type": "NavAgent", "speed": 2, "angularSpeed": 720}]}
        ])");
    }

    NavAgent& Agent() { return At<NavAgent>("/Visitor"); }
};

TEST_F(Navigation, TheAgentGoesThroughTheDoorwayAndNotTheWall) {
    EXPECT_EQ(NavigationMesh::Get().PolygonCount(), 0);
    ASSERT_TRUE(Agent().SetDestination(Vec3(5, 0, 4)));
    EXPECT_GT(NavigationMesh::Get().PolygonCount(), 0);
    EXPECT_TRUE(Agent().PathPending());
    EXPECT_FALSE(Agent().HasPath());
    RunFrames();
    EXPECT_FALSE(Agent().PathPending());
    ASSERT_TRUE(Agent().HasPath());
    EXPECT_TRUE(Agent().PathComplete());
    // Through the doorway: (-5, 4) to (0, 0.3) to (5, 4), and no further.
    EXPECT_GT(Agent().RemainingDistance(), 12.3f);
    EXPECT_LT(Agent().RemainingDistance(), 12.7f);

    SceneObject& visitor = ObjectAt("/Visitor");
    bool crossed = false;
    for (int frame = 0; frame < 64 * 10 && Agent().RemainingDistance() > 0; ++frame) {
        RunFrames();
        const Vec3 at = visitor.Position();
        // Its radius, less a cell of the bake, stays clear of the wall.
        if (std::abs(at.x) < 0.1f + 0.15f) {
            EXPECT_LT(std::abs(at.z), 0.6f - 0.15f) << "in the wall at frame " << frame;
            crossed = true;
        }
    }
    EXPECT_TRUE(crossed);
    EXPECT_NEAR(visitor.Position().x, 5, 0.05f);
    EXPECT_NEAR(visitor.Position().z, 4, 0.05f);
    EXPECT_NEAR(visitor.Position().y, 0, 0.2f);
    RunFrames();
    EXPECT_EQ(Agent().Velocity(), Vec3(0));
    // It turned to walk along its way, which ends heading north-east.
    EXPECT_GT(visitor.Forward().x, 0.5f);
    EXPECT_GT(visitor.Forward().z, 0.3f);
}

TEST_F(Navigation, TheAgentStopsShortWarpsAndLeavesItsObjectAloneWhenToldTo) {
    NavAgent& agent = Agent();
    SceneObject& visitor = ObjectAt("/Visitor");
    agent.stoppingDistance = 2;
    agent.SetDestination(Vec3(-5, 0, -4));
    RunFor(6);
    EXPECT_NEAR(agent.RemainingDistance(), 2, 0.01f);
    EXPECT_NEAR(visitor.Position().z, -2, 0.05f);

    // Off the surface there is nowhere to go.
    EXPECT_FALSE(agent.Warp(Vec3(50, 0, 50)));
    EXPECT_THAT(TakeWarnings(), testing::ElementsAre(testing::HasSubstr("nothing walkable is near (50, 0, 50)")));
    ASSERT_TRUE(agent.Warp(Vec3(-6, 1, 6)));
    EXPECT_NEAR(visitor.Position().y, 0, 0.2f);
    EXPECT_NEAR(visitor.Position().z, 6, 1e-3f);
    EXPECT_FALSE(agent.HasPath());

    agent.stoppingDistance = 0;
    agent.SetUpdatePosition(false);
    agent.SetUpdateRotation(false);
    const Quat facing = visitor.Rotation();
    agent.SetDestination(Vec3(-6, 0, 2));
    RunFor(1);
    EXPECT_NEAR(visitor.Position().z, 6, 1e-3f);
    EXPECT_EQ(visitor.Rotation(), facing);
    EXPECT_NEAR(agent.NextPosition().z, 4, 0.05f);
    agent.SetUpdatePosition(true);
    RunFor(1.5);
    EXPECT_NEAR(visitor.Position().z, 2, 0.05f);

    // Put somewhere else by other means, it walks on from there.
    visitor.SetPosition(Vec3(-3, 0, -6));
    agent.SetDestination(Vec3(-3, 0, -3));
    RunFor(2);
    EXPECT_NEAR(visitor.Position().x, -3, 0.05f);
    EXPECT_NEAR(visitor.Position().z, -3, 0.05f);
}

TEST_F(Navigation, TheSurfaceIsBakedAgainOnceAStillColliderChanged) {
    Agent().SetDestination(Vec3(5, 0, 4));
    RunFrames();
    EXPECT_TRUE(Agent().PathComplete());

    // A door shut: the other room is out of reach, and the way ends at the nearest point.
    Make(
        R"({"name": "Door", "position": [0, 1.5, 0], "components": [{"type": "BoxCollider", "size": [0.2, 3, 1.2]}]})");
    Agent().SetDestination(Vec3(5, 0, 4));
    RunFrames();
    ASSERT_TRUE(Agent().HasPath());
    EXPECT_FALSE(Agent().PathComplete());
    EXPECT_LT(Agent().Destination().x, 0);

    // A destination given in the scene is walked to once the agent runs.
    SceneObject& guide = Make(R"({"name": "Guide", "position": [-5, 0, -4], "components": [
        {"type": "NavAgent", "destination": [-5, 0, -6], "speed": 4}]})");
    RunFor(1);
    EXPECT_NEAR(guide.Position().z, -6, 0.05f);

    // Nowhere near the surface at all.
    Agent().SetDestination(Vec3(5, 40, 4));
    RunFrames();
    EXPECT_FALSE(Agent().PathPending());
    EXPECT_FALSE(Agent().HasPath());
    EXPECT_EQ(Agent().RemainingDistance(), 0);
}

}  // namespace
}  // namespace Testing
