// Taps on objects of the scene, handed to the nearest one that answers.

#include "navigation/cameras/tap_controller.h"
#include "engine/input/gestures.h"
#include "engine/render/components/camera.h"
#include "support/engine_test.h"

namespace Testing {
namespace {

using namespace Engine;
using namespace Morvane;

class TapControllerTest : public EngineTest {
protected:
    TapControllerTest() {
        // A window pane that answers nothing, then a door and a wall behind it that both answer.
        LoadScene(R"([
            {"name": "Opened"}, {"name": "Knocked"},
            {"name": "Pane", "position": [0, 0, 2], "components": [{"type": "BoxCollider", "size": [4, 4, 0.1]}]},
            {"name": "Door", "position": [0, 0, 4], "components": [{"type": "BoxCollider", "size": [4, 4, 0.1]},
                {"type": "TapControllerItemEvent", "actions": [{"target": "/Opened", "call": "SetActive", "with": false}]}]},
            {"name": "Wall", "position": [0, 0, 6], "components": [{"type": "BoxCollider", "size": [4, 4, 0.1]},
                {"type": "TapControllerItemEvent", "actions": [{"target": "/Knocked", "call": "SetActive", "with": false}]}]},
            {"name": "Eye", "components": [{"type": "Camera"}, {"type": "FullscreenLayer"}, {"type": "TapGesture"},
                {"type": "TapController"}]}])");
        RunFrames(1);
    }
    /// Taps where the door's middle is seen.
    void TapTheDoor() {
        const Vec2 at(At<Camera>("/Eye").WorldToScreenPoint({0, 0, 4}));
        Service<Input>().Touch(1, at, true);
        RunFrames(1);
        Service<Input>().Touch(1, at, false);
        RunFrames(1);
    }
};

TEST_F(TapControllerTest, ATapGoesThroughThePaneToTheNearestDoorOnly) {
    TapTheDoor();
    EXPECT_TRUE(ObjectAt("/Opened").IsActive()) << "the filter waits for more taps first";
    RunFor(0.6);
    EXPECT_FALSE(ObjectAt("/Opened").IsActive());
    EXPECT_TRUE(ObjectAt("/Knocked").IsActive());
}

TEST_F(TapControllerTest, SwitchingTheControllerOffDropsAWaitingTap) {
    TapTheDoor();
    At<TapController>("/Eye").SetEnabled(false);
    RunFor(0.6);
    EXPECT_TRUE(ObjectAt("/Opened").IsActive());
}

}  // namespace
}  // namespace Testing
