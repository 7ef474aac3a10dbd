// The walker on its character controller: a finger as joystick, looking, stairs and walls.

#include "engine/core/maths/rotation.h"
#include "engine/input/gestures.h"
#include "engine/render/components/camera.h"
#include "navigation/cameras/camera_touch_walker.h"
#include "navigation/cameras/walker_companions.h"
#include "support/engine_test.h"

namespace Testing {
namespace {

using namespace Engine;
using namespace Morvane;

// Without a window the screen is one pixel wide, so finger positions are fractions of the screen.
class WalkerTest : public EngineTest {
protected:
    WalkerTest() {
        // A floor at 0, five steps of 0.2 m up to a landing at 1 m, and a wall across the landing's far end.
        std::string objects = R"([
            {"name": "Floor", "position": [0, -0.5, 0], "components": [{"type": "BoxCollider", "size": [40, 1, 40]}]},
            {"name": "Landing", "position": [0, 0.5, 6.25], "components": [{"type": "BoxCollider", "size": [10, 1, 3.5]}]},
            {"name": "Wall", "position": [0, 2, 8.1], "components": [{"type": "BoxCollider", "size": [10, 4, 0.2]}]},
            {"name": "Walker", "position": [0, 1.1, 0], "components": [
                {"type": "CharacterController", "radius": 0.3, "height": 1.8},
                {"type": "FullscreenLayer"}, {"type": "TransformGesture", "threshold": 0},
                {"type": "CameraTouchWalker", "cameraWalker": "./Eye"}],
             "children": [{"name": "Eye", "position": [0, 0.7, 0], "components": [{"type": "Camera"}]}]})";
        for (int i = 0; i < 5; ++i) {
            const float height = 0.2f * static_cast<float>(i + 1);
            objects += fmt::format(R"(, {{"name": "Step{}", "position": [0, {}, {}], "components": [
                {{"type": "BoxCollider", "size": [3, {}, 0.5]}}]}})",
                                   i, height / 2, 2.25f + 0.5f * static_cast<float>(i), height);
        }
        LoadScene(objects + "]");
        RunFrames(2);
    }

    Input& In() { return Service<Input>(); }
    SceneObject& Body() { return ObjectAt("/Walker"); }
    CameraTouchWalker& Walker() { return At<CameraTouchWalker>("/Walker"); }
    float Pitch() { return VornTools::RangeFloat::ClampAngle180(ToEuler(ObjectAt("/Walker/Eye").LocalRotation()).x); }

    void Fingers(std::initializer_list<std::pair<int, Vec2>> fingers, bool down = true) {
        for (auto [id, at] : fingers) In().Touch(id, at, down);
        RunFrames(1);
    }
};

TEST_F(WalkerTest, AFingerHeldUpWalksUpTheStairsUntilTheWallStopsIt) {
    Fingers({{1, {0.5f, 0.5f}}});
    Fingers({{1, {0.5f, 0.6f}}});
    // A tenth of the screen up walks at 3 m/s while the finger stays there.
    const float z = Body().Position().z;
    RunFor(0.5);
    EXPECT_NEAR(Body().Position().z - z, 1.5f, 0.1f);

    RunFor(4);
    EXPECT_GT(Body().Position().y, 1.9f) << "it climbed onto the landing";
    EXPECT_LT(Body().Position().z, 8.0f - 0.3f + 0.01f) << "the wall stopped it";
    EXPECT_TRUE(Walker().IsGrounded());

    // Releasing stops at once: there is no walking inertia.
    Fingers({{1, {0.5f, 0.6f}}}, false);
    const Vec3 stopped = Body().Position();
    RunFrames(10);
    EXPECT_NEAR(Distance(Body().Position(), stopped), 0, 1e-3f);
}

TEST_F(WalkerTest, TwoFingersLookAndWalkingLevelsTheViewAgain) {
    Fingers({{1, {0.4f, 0.5f}}, {2, {0.6f, 0.5f}}});
    // Fingers moving up tilt the view down.
    for (int i = 1; i <= 6; ++i) Fingers({{1, {0.4f, 0.5f + 0.1f * i}}, {2, {0.6f, 0.5f + 0.1f * i}}});
    EXPECT_NEAR(Body().Position().z, 0, 1e-3f) << "two fingers do not walk";
    const float looked = Pitch();
    EXPECT_GT(looked, 30);
    Fingers({{1, {0.4f, 1.1f}}, {2, {0.6f, 1.1f}}}, false);
    RunFrames(30);

    // The first walking frames bring the pitch back toward the walking range by a share of the gap.
    Fingers({{3, {0.5f, 0.5f}}});
    Fingers({{3, {0.5f, 0.55f}}});
    const float before = Pitch();
    RunFrames(1);
    EXPECT_NEAR(Pitch(), before + (30 - before) * 0.15f, 0.05f);
    RunFrames(60);
    EXPECT_NEAR(Pitch(), 30, 0.02f);
}

TEST_F(WalkerTest, SwitchedOffMidDragItDoesNotWalkOnWhenSwitchedBackOn) {
    Fingers({{1, {0.5f, 0.5f}}});
    Fingers({{1, {0.5f, 0.6f}}});
    RunFrames(5);
    Walker().SetEnabled(false);
    Fingers({{1, {0.5f, 0.6f}}}, false);
    Walker().SetEnabled(true);
    const Vec3 at = Body().Position();
    RunFrames(20);
    EXPECT_NEAR(Distance(Body().Position(), at), 0, 1e-3f);
    EXPECT_EQ(Walker().TouchNumber(), 0);
}

TEST_F(WalkerTest, SpawningStandsItOnTheGroundBelowTheTargetFacingItsWay) {
    auto& target = Make(R"({"name": "Spot", "position": [3, 5, 1], "rotation": [10, 90, 0]})");
    Walker().SpawnAtPosition(target, true, true, false);
    EXPECT_NEAR(Body().Position().y, 0.9f + 0.1f, 1e-3f) << "the capsule's bottom 0.1 m above the floor";
    EXPECT_NEAR(Body().Position().x, 3, 1e-4f);
    EXPECT_NEAR(Dot(Body().Forward(), Vec3(1, 0, 0)), 1, 1e-4f);
    EXPECT_NEAR(Pitch(), 10, 1e-3f);

    // The helper finds the walker of the scene by itself.
    Make(R"({"name": "Door", "position": [-2, 3, 4], "components": [{"type": "TeleportWalkerHelper", "target": "."}]})")
        .Require<TeleportWalkerHelper>()
        .Teleport();
    EXPECT_NEAR(Distance(Body().Position(), Vec3(-2, 1, 4)), 0, 1e-3f);
}

TEST_F(WalkerTest, TheHeadBobsOnlyWhileTheBodyWalks) {
    Body().Add<WalkerHeadBob>().head = &ObjectAt("/Walker/Eye");
    RunFrames(5);
    const Vec3 rest = ObjectAt("/Walker/Eye").LocalPosition();
    Fingers({{1, {0.5f, 0.5f}}});
    Fingers({{1, {0.5f, 0.55f}}});
    float highest = 0;
    for (int i = 0; i < 60; ++i) {
        RunFrames(1);
        highest = std::max(highest, ObjectAt("/Walker/Eye").LocalPosition().y - rest.y);
    }
    EXPECT_GT(highest, 0.01f);
}

}  // namespace
}  // namespace Testing
