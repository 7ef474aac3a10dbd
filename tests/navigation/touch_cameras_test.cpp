// The touch cameras, driven by fingers and the mouse through the real gestures.

#include <cmath>

#include "engine/core/files.h"
#include "engine/core/loop/time.h"
#include "engine/core/maths/rotation.h"
#include "engine/input/gestures.h"
#include "engine/physics/character_controller.h"
#include "engine/render/components/camera.h"
#include "engine/render/components/renderers.h"
#include "navigation/cameras/camera_2d_touch.h"
#include "navigation/cameras/camera_fly_touch.h"
#include "navigation/cameras/orbiter_path_test.h"
#include "support/engine_test.h"
#include "support/paths.h"

namespace Testing {
namespace {

using namespace Engine;
using namespace Morvane;

// Without a window the screen is one pixel wide, so finger positions here are fractions of the screen.
class TouchCameraTest : public EngineTest {
protected:
    Input& In() { return Service<Input>(); }

    // Each call is one frame, so a row of calls reads as the frames of a gesture. Fingers named
    // together move before that frame runs.
    void Fingers(std::initializer_list<std::pair<int, Vec2>> fingers, bool down = true) {
        for (auto [id, at] : fingers) In().Touch(id, at, down);
        RunFrames(1);
    }
    // A finger is released where it last was, so lifting adds no movement. The id must belong to a
    // known finger, since the result of Find is used unchecked.
    void Lift(std::initializer_list<int> ids) {
        for (int id : ids) In().Touch(id, In().Find(id)->position, false);
        RunFrames(1);
    }
};

// An orthographic size of 5 is half the height of the view, which therefore shows 10 units from
// top to bottom.
constexpr std::string_view kPlanCamera = R"({"name": "Plan", "position": [0, 0, -10], "components": [
    {"type": "Camera", "orthographic": true, "orthographicSize": 5},
    {"type": "FullscreenLayer"}, {"type": "TransformGesture", "threshold": 0},
    {"type": "Camera2dTouch"}]})";

TEST_F(TouchCameraTest, APlanFollowsTwoFingersAndSpringsBackIntoItsRectangle) {
    auto& plan = Make(kPlanCamera);
    // The width of the view in world units: its height of 10 times the aspect. A pan by a fraction
    // of the screen is that fraction of this width.
    const float width = 10 * plan.Require<Camera>().Aspect();

    Fingers({{1, {0.4f, 0.5f}}, {2, {0.6f, 0.5f}}});
    Fingers({{1, {0.45f, 0.5f}}, {2, {0.65f, 0.5f}}});
    // Two moves of 0.05 add up to 0.1 of the screen, and the camera goes the opposite way by 0.1
    // of the width, which keeps the plan under the fingers.
    Fingers({{1, {0.5f, 0.5f}}, {2, {0.7f, 0.5f}}});
    EXPECT_NEAR(plan.LocalPosition().x, -0.1f * width, 1e-4f) << "the plan follows the fingers";

    // One finger alone does not pan.
    Lift({2});
    // The view is still off its rectangle with this finger down, so the way back starts only after
    // the last lift.
    Fingers({{1, {0.8f, 0.5f}}});
    EXPECT_NEAR(plan.LocalPosition().x, -0.1f * width, 1e-4f);

    // The view is as wide as its rectangle or wider, so the camera glides back to the rectangle's centre.
    Lift({1});
    RunFrames(120);
    EXPECT_NEAR(plan.LocalPosition().x, 0, 1e-3f);
    // The offset must end at exactly zero: the spring comes to rest and does not creep on for
    // ever.
    EXPECT_EQ(plan.Require<Camera2dTouch>().BounceOffset(), Vec2(0));
}

TEST_F(TouchCameraTest, APlanZoomsAboutThePointAndKeepsItsSizeInRange) {
    auto& plan = Make(kPlanCamera);
    auto& camera = plan.Require<Camera>();
    auto& touch = plan.Require<Camera2dTouch>();
    // The depth of 10 is the distance from the camera at z = -10 to the plane z = 0, so this is
    // the plan's point under the wheel.
    const Vec3 zoomPoint = camera.ViewportToWorldPoint({0.75f, 0.5f, 10});

    struct Case {
        float wheel;
        float size;
    };
    // A positive wheel zooms out; the range stops the size, not the shift.
    for (const Case& step : {Case{0.1f, 5.5f}, Case{-0.5f, 2.75f}, Case{-0.9f, 1}}) {
        touch.ProcessMouseWheel(step.wheel, {0.75f, 0.5f}, {1, 1});
        EXPECT_NEAR(camera.orthographicSize, step.size, 1e-4f) << step.wheel;
        // At the stop the size changes less than the shift allows for, so the point is not
        // expected to hold there.
        if (step.size > 1) {
            EXPECT_NEAR(camera.ViewportToWorldPoint({0.75f, 0.5f, 10}).x, zoomPoint.x, 1e-4f) << step.wheel;
        }
    }
}

// From 10 m up and 10 m back, pitched 45 degrees, the middle of the screen looks at the origin.
// The wall test cuts the CharacterController entry out of this text by an exact match, so a change
// to that entry must be made there as well.
constexpr std::string_view kFlyCamera = R"({"name": "Fly", "position": [0, 10, -10], "rotation": [45, 0, 0],
    "components": [{"type": "Camera"}, {"type": "CharacterController", "radius": 0.2, "height": 0.5},
    {"type": "FullscreenLayer"}, {"type": "TransformGesture", "threshold": 0},
    {"type": "CameraFlyTouch"}]})";

TEST_F(TouchCameraTest, OneFingerKeepsTheGroundPointUnderItAndTheCameraGlidesOnAfterRelease) {
    auto& fly = Make(kFlyCamera);
    auto& camera = fly.Require<Camera>();
    auto& touch = fly.Require<CameraFlyTouch>();

    Fingers({{1, {0.5f, 0.5f}}});
    Fingers({{1, {0.55f, 0.5f}}});
    // Read after the first move, when the grabbed point is known; the later moves are measured
    // against it.
    const Vec3 grabbed = touch.StartPoint();
    EXPECT_NEAR(grabbed.y, 0, 1e-4f);
    ASSERT_NE(touch.Marker(), nullptr);
    EXPECT_NE(touch.Marker()->Get<MeshRenderer>(), nullptr) << "without a template the marker is a drawn sphere";
    for (float x : {0.6f, 0.65f, 0.7f}) {
        Fingers({{1, {x, 0.55f}}});
        const Ray ray = camera.ViewportPointToRay({x, 0.55f});
        // Where the ray crosses y = 0: a distance of -origin.y / direction.y along it. For the
        // middle ray at the start, 10 / 0.7071 = 14.14 leads to the origin. The camera looks down,
        // so direction.y is not zero.
        const Vec3 under = ray.PointAt(-ray.origin.y / ray.direction.y);
        EXPECT_NEAR(Distance(under, grabbed), 0, 0.02f) << x;
    }

    Lift({1});
    EXPECT_EQ(touch.TouchNumber(), 0);
    // Three positions a frame apart give two steps of the glide, whose lengths can be compared.
    const Vec3 a = fly.Position();
    RunFrames(1);
    const Vec3 b = fly.Position();
    RunFrames(1);
    const Vec3 c = fly.Position();
    // Without this check a camera that stood still would pass the next one, as 0 equals 0.9 * 0.
    EXPECT_GT(Length(b - a), 0);
    EXPECT_NEAR(Length(c - b), 0.9f * Length(b - a), 1e-3f) << "the glide slows by the factor each frame";
}

// The wall reaches from the ground to y = 9, with its near face at z = -8.6. The straight line
// from (0, 10, -10) to the origin is at y = 8.6 there, so a correct move is blocked by it.
TEST_F(TouchCameraTest, APinchTowardsAPointBeyondAWallStopsAtTheWall) {
    // The line from the camera to the grabbed ground point meets the wall half a metre below its top, while a
    // move taken across first would pass over it.
    struct Case {
        const char* what;
        bool controllerLater;
    };
    for (const Case& c : {Case{"with its controller", false}, Case{"given its controller once awake", true}}) {
        LoadScene(R"([{"name": "Wall", "position": [0, 4.5, -8.5], "components": [
            {"type": "BoxCollider", "size": [20, 9, 0.2]}]}])");
        std::string camera(kFlyCamera);
        if (c.controllerLater) {
            // The entry is removed with its trailing comma, which leaves valid JSON. If the text
            // were not found, replace would throw and the case could not pass unnoticed.
            camera.replace(camera.find(R"({"type": "CharacterController", "radius": 0.2, "height": 0.5},)"),
                           std::string_view(R"({"type": "CharacterController", "radius": 0.2, "height": 0.5},)").size(),
                           "");
        }
        auto& fly = Make(camera);
        RunFrames(1);
        if (c.controllerLater) {
            EXPECT_THAT(TakeWarnings(), testing::ElementsAre(testing::HasSubstr("no character controller")));
            // The camera has already run a frame without a controller, so it must pick up one that
            // arrives later. Radius and height repeat those of the scene text, so both cases share
            // the same limits.
            auto& controller = fly.Add<CharacterController>();
            controller.radius = 0.2f;
            controller.height = 0.5f;
            RunFrames(1);
        }
        Fingers({{1, {0.45f, 0.5f}}, {2, {0.55f, 0.5f}}});
        // Each spread is 1.2 times the one before, starting from 0.05, and the centre stays at
        // 0.5. The fingers end about twice as far apart, pulling towards the origin.
        for (float spread : {0.06f, 0.072f, 0.0864f, 0.1037f}) Fingers({{1, {0.5f - spread, 0.5f}}, {2, {0.5f + spread, 0.5f}}});
        Lift({1, 2});
        // The capsule's radius of 0.2 keeps the centre before -8.6 - 0.2 = -8.8. The next bound
        // makes sure the camera did leave its start at z = -10.
        EXPECT_LT(fly.Position().z, -8.6f - 0.2f) << c.what;
        EXPECT_GT(fly.Position().z, -9.3f) << c.what << ": it came as far as the wall";
    }
}

TEST_F(TouchCameraTest, SwitchingTheFlyCameraOffMidGestureEndsTheGestureAndAPauseAddsNoInfiniteSpeed) {
    auto& fly = Make(kFlyCamera);
    auto& touch = fly.Require<CameraFlyTouch>();
    Fingers({{1, {0.5f, 0.5f}}});
    Fingers({{1, {0.6f, 0.5f}}});
    ASSERT_NE(touch.Marker(), nullptr);

    // The gesture is still running, with a finger down and a marker shown. The touch count falls
    // to 0 at once, while the marker is looked for after a frame.
    touch.SetEnabled(false);
    EXPECT_EQ(touch.TouchNumber(), 0);
    RunFrames(1);
    EXPECT_EQ(touch.Marker(), nullptr);
    // Lifted while the camera is off, so that switching it on again starts with no finger left
    // from the old gesture.
    Lift({1});
    touch.SetEnabled(true);

    // Paused time during a drag: the camera keeps a finite pose.
    Time::SetScale(0);
    Fingers({{2, {0.5f, 0.5f}}});
    Fingers({{2, {0.7f, 0.4f}}});
    Lift({2});
    Time::SetScale(1);
    // Time runs again, so a bad speed kept from the pause would now reach the position through the
    // glide.
    RunFrames(3);
    const Vec3 at = fly.Position();
    EXPECT_TRUE(std::isfinite(at.x) && std::isfinite(at.y) && std::isfinite(at.z));
}

TEST_F(TouchCameraTest, AnOrbitTurnsAgainstTheFingerAndLinkedOrbitsFollow) {
    Make(R"({"name": "Model", "position": [2, 0, 0]})");
    Make(R"({"name": "Other", "position": [-5, 0, 0]})");
    auto& lead = Make(R"({"name": "Orbit", "components": [{"type": "Camera"}, {"type": "FullscreenLayer"},
        {"type": "TransformGesture", "threshold": 0},
        {"type": "OrbiterPathTest", "target": "/Model", "currentPosition": [0, 0, 0.5], "linkOrbiters": true}]})");
    auto& follower = Make(R"({"name": "Follower", "components": [{"type": "Camera"}, {"type": "TransformGesture"},
        {"type": "OrbiterPathTest", "target": "/Other", "currentPosition": [0.3, 0.1, 0], "linkOrbiters": true}]})");
    RunFrames(1);
    auto& orbit = lead.Require<OrbiterPathTest>();
    // With z at 0.5 the camera stands about 3.175 from its target. The follower, once it has taken
    // over this z, must stand equally far from its own.
    EXPECT_NEAR(Distance(lead.Position(), Vec3(2, 0, 0)), 5.5f * 0.57735f, 1e-3f);

    // Half the screen to the right: a quarter turn the other way, and the follower shows the same state.
    Fingers({{1, {0.2f, 0.5f}}});
    Fingers({{1, {0.45f, 0.5f}}});
    Fingers({{1, {0.7f, 0.5f}}});
    // Half the screen changes x by 0.5 and x = 1 is half a turn, so this is a quarter turn; the
    // sign is against the finger.
    EXPECT_NEAR(orbit.currentPosition.x, -0.5f, 1e-4f);
    // The follower started at (0.3, 0.1, 0), so equality here means the whole state was passed on,
    // not just the change.
    EXPECT_EQ(follower.Require<OrbiterPathTest>().currentPosition, orbit.currentPosition);
    RunFrames(1);
    EXPECT_NEAR(Distance(follower.Position(), Vec3(-5, 0, 0)), 5.5f * 0.57735f, 1e-3f) << "on its own shells";
    Lift({1});

    // Two fingers move the target, never beyond its box.
    Fingers({{1, {0.4f, 0.5f}}, {2, {0.6f, 0.5f}}});
    // The fingers run far off the screen on purpose, to push the target much further than its box
    // allows.
    for (float y = 0.3f; y > -3; y -= 0.3f) Fingers({{1, {0.4f, 0.5f + y}}, {2, {0.6f, 0.5f + y}}});
    const Vec3 moved = ObjectAt("/Model").Position();
    EXPECT_NE(moved, Vec3(2, 0, 0));
    EXPECT_LE(std::abs(moved.y), 1.0001f);
    Lift({1, 2});
    // Switching off and on must put the target back exactly, which the comparison without
    // tolerance asks for.
    lead.SetActive(false);
    lead.SetActive(true);
    EXPECT_EQ(ObjectAt("/Model").Position(), Vec3(2, 0, 0)) << "enabling again restores the start";
}

// The turn is read as a difference of x, which needs an x that neither wraps round nor meets its
// limit. Hence the wide limits and the continuous axis switched off.
TEST_F(TouchCameraTest, EqualOrbitDragsTurnEquallyWhateverTheFrameRateAndAPauseBeforeLiftingLeavesNoGlide) {
    Make(R"({"name": "Model"})");
    auto& orbit = Make(R"({"name": "Orbit", "components": [{"type": "Camera"}, {"type": "FullscreenLayer"},
        {"type": "TransformGesture", "threshold": 0},
        {"type": "OrbiterPathTest", "target": "/Model", "continusXAxis": false,
         "shape": {"horizontalLimit": [-5, 5]}}]})")
                       .Require<OrbiterPathTest>();
    RunFrames(1);
    // A tenth of the screen in an eighth of a second, in frames of the given length, resting a while before the
    // finger lifts; then the glide, if any, to its end.
    const auto turn = [&](double frame, double rest) {
        // The clock is moved by hand because each run needs its own frame length. The lengths used
        // are powers of two, so their sums have no rounding error.
        const auto step = [&] {
            clock->Advance(frame);
            runtime->RunFrame();
        };
        const float before = orbit.currentPosition.x;
        // The same eighth of a second takes 8 frames of 1/64, 4 of 1/32 or a single one of 1/8.
        const int frames = static_cast<int>(std::lround(0.125 / frame));
        In().Touch(1, {0.2f, 0.5f}, true);
        step();
        for (int i = 1; i <= frames; ++i) {
            In().Touch(1, {0.2f + 0.1f * static_cast<float>(i) / static_cast<float>(frames), 0.5f}, true);
            step();
        }
        // Half a frame is taken off so that rounding cannot add a step. A rest of 0.25 is 16
        // frames of 1/64 or 2 of 1/8, and a rest of 0 is none.
        for (double t = 0; t < rest - frame / 2; t += frame) step();
        In().Touch(1, {0.3f, 0.5f}, false);
        for (double t = 0; t < 3; t += frame) step();
        // The orbit is not reset between runs, so each is measured from where the last one ended.
        return orbit.currentPosition.x - before;
    };
    // The drag alone turns by -0.1; anything beyond that is the glide after the lift.
    const float quick = turn(1.0 / 64, 0);
    EXPECT_LT(quick, -0.2f) << "a fling glides on past the drag";
    for (const double frame : {1.0 / 32, 1.0 / 8}) EXPECT_NEAR(turn(frame, 0), quick, 3e-3f) << frame;
    // After a quarter of a second at rest the fling must be forgotten, leaving the drag's own
    // -0.1.
    for (const double frame : {1.0 / 64, 1.0 / 8}) EXPECT_NEAR(turn(frame, 0.25), -0.1f, 1e-4f) << frame;
}

// The shell at z = 1 has a radius of 5.7735, which would put the camera inside the neighbour,
// whose box spans x from 4 to 6. The box around the target is not on layer 11 and must not stop
// it.
TEST_F(TouchCameraTest, AnOrbitComesInFrontOfWhatStandsInItsWayAndNeverInsideIt) {
    Make(R"({"name": "Model"})");
    Make(R"({"name": "Itself", "components": [{"type": "BoxCollider", "size": [3, 3, 3]}]})");
    Make(R"({"name": "Neighbour", "layer": 11, "position": [5, 0, 0],
             "components": [{"type": "BoxCollider", "size": [2, 8, 8]}]})");
    auto& camera = Make(R"({"name": "Orbit", "components": [{"type": "Camera"}, {"type": "TransformGesture"},
        {"type": "OrbiterPathTest", "target": "/Model", "currentPosition": [0, 0, 1],
         "obstacleLayers": [11], "obstacleClearance": 0.5}]})");
    auto& orbit = camera.Require<OrbiterPathTest>();
    RunFrames(1);
    EXPECT_NEAR(camera.Position().x, 3.5f, 0.02f) << "half a metre before the neighbour, the building itself passed";
    // x = 1 is half a turn, so the camera goes to the free side of the target.
    orbit.currentPosition = Vec3(1, 0, 1);
    RunFrames(1);
    EXPECT_NEAR(camera.Position().x, -5.7735f, 1e-3f) << "where nothing is in the way, on its shell";
    // With no layers to look for, the camera returns to 5.7735, although the neighbour still
    // stands there.
    orbit.obstacleLayers = {};
    orbit.currentPosition = Vec3(0, 0, 1);
    RunFrames(1);
    EXPECT_NEAR(camera.Position().x, 5.7735f, 1e-3f) << "without obstacle layers it keeps to its shell";
}

// This reads the published scene itself, so changing the limits there cannot silently change what
// they mean.
TEST_F(TouchCameraTest, TheMinimalProductsCameraKeepsItsDistancesInMetres) {
    // The publishing guide tells its reader that these limits are metres from the target.
    const Json scene =
        ParseJson(Engine::ReadFile(SourceDir() / "content/publishing/building/scenes/Building.json"), "Building.json");
    for (const Json& object : scene["objects"]) {
        const std::string name = object["name"].get<std::string>();
        // Just the objects the orbit needs are made, each turned back into JSON text for Make.
        if (name == "TouchOrder" || name == "Target" || name == "Camera") Make(object.dump());
    }
    RunFrames(1);
    auto& camera = ObjectAt("/Camera");
    auto& orbit = camera.Require<OrbiterPathTest>();
    const Vec3 target = ObjectAt("/Target").Position();
    // z runs from the nearest distance at 0 to the farthest at 1, so its two ends show both
    // limits.
    for (const float z : {0.0f, 1.0f}) {
        orbit.currentPosition.z = z;
        RunFrames(1);
        EXPECT_NEAR(Distance(camera.Position(), target),
                    z == 0 ? orbit.shape.distanceLimit.min : orbit.shape.distanceLimit.max, 1e-3f);
    }
}

}  // namespace
}  // namespace Testing
