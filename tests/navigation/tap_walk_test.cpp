// Tapping the floor to walk there along the walkable surface.

#include "engine/input/gestures.h"
#include "engine/physics/navigation.h"
#include "engine/physics/physics.h"
#include "engine/render/components/camera.h"
#include "navigation/cameras/camera_touch_walker.h"
#include "navigation/cameras/walker_companions.h"
#include "support/engine_test.h"

namespace Testing {
namespace {

using namespace Engine;
using namespace Morvane;

// The tests share one walker whose tool, agent, controller and touch walker sit on the same body,
// with the eye as its child, so that whatever moves the body also moves the view.
class TapWalkTest : public EngineTest {
protected:
    // The eye starts 1.7 m above the floor and looks 22.9 degrees down, so the middle of the
    // screen meets the floor about 1.7 / tan(22.9) = 4 m ahead.
    TapWalkTest() {
        // The eye looks down at the floor ahead.
        LoadScene(R"([
            {"name": "Floor", "position": [0, -0.5, 0], "components": [{"type": "BoxCollider", "size": [40, 1, 40]}]},
            {"name": "Walker", "position": [0, 1, 0], "components": [
                {"type": "CharacterController", "radius": 0.3, "height": 1.8},
                {"type": "FullscreenLayer"}, {"type": "TransformGesture"}, {"type": "TapGesture"},
                {"type": "CameraTouchWalker", "cameraWalker": "./Eye"}, {"type": "NavAgent"},
                {"type": "MorvaneNavWalkerTap", "mCamera": "./Eye", "walker": ".", "mAgent": ".", "mask": [0]}],
             "children": [{"name": "Eye", "position": [0, 0.7, 0], "rotation": [22.9, 0, 0],
                           "components": [{"type": "Camera"}]}]}])");
        RunFrames(1);
    }
    void Tap(Vec2 at) {
        Service<Input>().Touch(1, at, true);
        RunFrames(1);
        Service<Input>().Touch(1, at, false);
        RunFrames(1);
    }
    SceneObject& Body() { return ObjectAt("/Walker"); }
};

TEST_F(TapWalkTest, ATapOnTheFloorWalksThereWithTheWalkerSwitchedOffMeanwhile) {
    // Cast before the body has settled. Sinking from 1 to about 0.9 brings the tapped point
    // roughly 0.24 m nearer, which the tolerance of the last check allows for.
    const auto floor = Physics::Raycast(At<Camera>("/Walker/Eye").ScreenPointToRay({0.5f, 0.5f}));
    ASSERT_TRUE(floor && floor->point.z > 1);
    RunFor(0.5);
    const float standing = Body().Position().y;
    ASSERT_GT(standing, 0.85f) << "the controller holds the body at the capsule's middle";
    Tap({0.5f, 0.5f});
    // A tap is held back for a moment before it is answered, so the walk is not expected at once.
    RunFor(0.6);
    auto& tap = At<MorvaneNavWalkerTap>("/Walker");
    ASSERT_TRUE(tap.IsWalking());
    EXPECT_FALSE(At<CameraTouchWalker>("/Walker").IsEnabled());
    // The height is checked on the way and again after arrival, because the agent carries the body
    // first and the walker afterwards.
    ASSERT_TRUE(RunUntil([&] { return Body().Position().z > 0.5f * floor->point.z; }));
    EXPECT_NEAR(Body().Position().y, standing, 0.05f) << "halfway, the eye is still at eye height";
    EXPECT_TRUE(RunUntil([&] { return !tap.IsWalking(); }));
    EXPECT_TRUE(At<CameraTouchWalker>("/Walker").IsEnabled());
    RunFor(0.5);
    EXPECT_NEAR(Body().Position().y, standing, 0.05f) << "and so it stays once the walker has it back";
    // Compared in x and z alone, since the body's origin stands above the floor point.
    EXPECT_NEAR(Distance(Vec2(Body().Position().x, Body().Position().z), Vec2(floor->point.x, floor->point.z)), 0,
                0.3f);
}

TEST_F(TapWalkTest, SwitchingTheToolOffDropsATapThatWasStillWaiting) {
    Tap({0.5f, 0.5f});
    At<MorvaneNavWalkerTap>("/Walker").SetEnabled(false);
    // Longer than the 0.6 s after which the other test finds the walk begun, so a tap that was
    // kept would show.
    RunFor(1);
    EXPECT_FALSE(At<MorvaneNavWalkerTap>("/Walker").IsWalking());
    EXPECT_NEAR(Body().Position().z, 0, 1e-3f);
    EXPECT_TRUE(At<CameraTouchWalker>("/Walker").IsEnabled());
}

}  // namespace
}  // namespace Testing
