// Cameras that turn in place: by dragging, by pinching the field of view, and with the device.

#include "navigation/cameras/look_cameras.h"
#include "engine/core/maths/rotation.h"
#include "engine/input/gestures.h"
#include "engine/platform/gyroscope.h"
#include "engine/render/components/camera.h"
#include "support/engine_test.h"

namespace Testing {
namespace {

using namespace Engine;
using namespace Morvane;

// Without a window the screen is one pixel wide, so finger positions are fractions of the screen.
class LookCameraTest : public EngineTest {
protected:
    Input& In() { return Service<Input>(); }
    // Sends the touches and then runs the frame that handles them. A finger keeps its id from call
    // to call, which makes two calls a movement, and it stays down until a call with false lifts
    // it.
    void Fingers(std::initializer_list<std::pair<int, Vec2>> fingers, bool down = true) {
        for (auto [id, at] : fingers) In().Touch(id, at, down);
        RunFrames(1);
    }
};

TEST_F(LookCameraTest, TheLookCameraWrapsOrStopsAtItsYawLimit) {
    auto& object = Make(
        R"({"name": "Look", "components": [{"type": "Camera"}, {"type": "TransformGesture"}, {"type": "CameraLookBehaviour",
        "autoCamSpeed": false, "panSpeed": [100, 90], "currentRotation": [170, 0]}]})");
    auto& look = object.Require<CameraLookBehaviour>();
    struct Case {
        bool wraps;
        float yaw;
        float shown;
    };
    // With wrapping, 190 becomes 190 - 360 = -170, and exactly 180 already turns into -180, so the
    // upper limit itself is never kept. Without wrapping, 190 stops at 180.
    for (const Case& c : {Case{true, 190, -170}, Case{false, 190, 180}, Case{true, 180, -180}}) {
        look.continusXAxisRotation = c.wraps;
        look.currentRotation = {c.yaw, 0};
        RunFrames(1);
        EXPECT_NEAR(look.currentRotation.x, c.shown, 1e-3f) << c.wraps << " " << c.yaw;
    }
    // A panorama that allows no turn at all.
    look.horizontalLimit = {30, 30};
    // The yaw is still -180 from the last case. A range of no width leaves nothing to wrap by, so
    // the result must be the limit itself, even with wrapping on.
    look.continusXAxisRotation = true;
    RunFrames(1);
    EXPECT_EQ(look.currentRotation.x, 30);
}

TEST_F(LookCameraTest, ALookDragTurnsAgainstTheFingerAndAPauseKeepsTheViewFinite) {
    auto& object = Make(R"({"name": "Look", "components": [{"type": "Camera"}, {"type": "FullscreenLayer"},
        {"type": "TransformGesture", "threshold": 0},
        {"type": "CameraLookBehaviour", "autoCamSpeed": false, "panSpeed": [100, 90]}]})");
    auto& look = object.Require<CameraLookBehaviour>();
    // At scale 0 the scaled frame time is zero, and a turning speed found by dividing by it would
    // be infinite or not a number. The drag itself must still turn the view.
    Time::SetScale(0);
    Fingers({{1, {0.5f, 0.5f}}});
    Fingers({{1, {0.6f, 0.6f}}});
    // The finger moves a tenth of the screen on both axes: 0.1 × 100 = 10 degrees of yaw and 0.1 ×
    // 90 = 9 of pitch, both with the opposite sign.
    EXPECT_NEAR(look.currentRotation.x, -10, 1e-3f);
    EXPECT_NEAR(look.currentRotation.y, -9, 1e-3f);
    Fingers({{1, {0.6f, 0.6f}}}, false);
    Time::SetScale(1);
    // With the finger lifted and time running again, a bad speed kept from the pause would reach
    // the rotation within these frames.
    RunFrames(5);
    EXPECT_TRUE(std::isfinite(look.currentRotation.x) && std::isfinite(look.currentRotation.y));
}

TEST_F(LookCameraTest, TheZoomCameraPinchesAndScrollsWithinItsRange) {
    auto& object = Make(R"({"name": "Zoom", "components": [{"type": "Camera", "fieldOfView": 80},
        {"type": "FullscreenLayer"}, {"type": "TransformGesture", "threshold": 0},
        {"type": "CameraZoomBehaviour", "zoomSpeed": 1}]})");
    auto& camera = object.Require<Camera>();
    auto& zoom = object.Require<CameraZoomBehaviour>();

    // Fingers spread by a quarter: the field of view narrows by a quarter, and stops at the range.
    Fingers({{1, {0.4f, 0.5f}}, {2, {0.6f, 0.5f}}});
    // The distance grows from 0.2 to 0.25, a quarter more, and that share is taken off: 80 × (1 -
    // 0.25) = 60. Dividing by the ratio would give 64 instead.
    Fingers({{1, {0.375f, 0.5f}}, {2, {0.625f, 0.5f}}});
    EXPECT_NEAR(camera.fieldOfView, 60, 1e-3f);
    // From 0.25 to 0.6 the distance grows by 1.4 times itself, which would push the value below
    // zero, so the lower limit of 45 holds it.
    Fingers({{1, {0.2f, 0.5f}}, {2, {0.8f, 0.5f}}});
    EXPECT_EQ(camera.fieldOfView, 45);
    Fingers({{1, {0.2f, 0.5f}}, {2, {0.8f, 0.5f}}}, false);

    In().MovePointer(0, PointerKind::Mouse, {0.5f, 0.5f});
    // One step of scroll adds 0.1. It starts at the lower limit and widens the view, so the limit
    // doesn't swallow the change.
    In().Scroll(0, {0, 1});
    RunFrames(1);
    EXPECT_NEAR(camera.fieldOfView, 45.1f, 1e-4f);

    // The value given here is applied but doesn't replace the remembered start: disabling goes
    // back to the 80 that the camera was made with, not to 100.
    zoom.RestoreStartPosition(100);
    EXPECT_EQ(camera.fieldOfView, 100);
    zoom.SetEnabled(false);
    EXPECT_EQ(camera.fieldOfView, 80) << "the start zoom comes back";
}

TEST_F(LookCameraTest, TheGyroscopeLooksForwardWhateverTheHeadingAndStaysOnForItsOtherUsers) {
    auto& gyroscope = Service<Gyroscope>();
    // Held upright, facing east.
    const Quat upright = Inverse(FromEuler({90, 0, 0})) * FromEuler({0, 90, 0}) * Inverse(FromEuler({0, 0, 180}));
    // Set before the two objects are made, so the first attitude they meet already faces east.
    gyroscope.SetSimulatedAttitude(upright);
    auto& view = Make(R"({"name": "Gyro", "components": [{"type": "Camera"}, {"type": "FullscreenLayer"},
        {"type": "TransformGesture", "threshold": 0}, {"type": "GyroscopeTouchBehaviour"}]})");
    auto& cursor = Make(R"({"name": "Cursor", "components": [{"type": "GyroscopeBehaviour"}]})");
    RunFrames(3);
    // Both objects follow the same attitude. A dot product near 1 compares only the viewing
    // direction: +z for the camera, which takes out the heading, and +x, the east, for the cursor,
    // which keeps it.
    EXPECT_NEAR(Dot(view.Forward(), Vec3(0, 0, 1)), 1, 1e-3f) << "the device's heading looks forward";
    EXPECT_NEAR(Dot(cursor.Forward(), Vec3(1, 0, 0)), 1, 1e-3f) << "the plain follower shows the heading";

    // The users leave one at a time because the gyroscope is shared: the first to go must not turn
    // it off for the other, and the last one must.
    cursor.SetActive(false);
    EXPECT_TRUE(gyroscope.IsEnabled()) << "one user left";
    view.SetActive(false);
    EXPECT_FALSE(gyroscope.IsEnabled());
}

}  // namespace
}  // namespace Testing
