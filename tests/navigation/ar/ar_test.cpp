// The model on a real table: placed by a tap, scaled within its range, checked for support, and anchored to images.

#include "engine/ar/simulated_ar_device.h"
#include "engine/core/maths/rotation.h"
#include "navigation/ar/ar_placement.h"
#include "navigation/ar/tracked_images.h"
#include "support/engine_test.h"

namespace Testing {
namespace {

using namespace Engine;
using namespace Morvane;
using namespace Morvane::ArTracking;

// Compares by the length of the difference, so the tolerance covers the whole vector rather than
// each component.
MATCHER_P2(Near, expected, tolerance, "") {
    return glm::length(arg - expected) <= tolerance;
}

// The library, the simulated printed image and the trackers carry this same guid; it ties a seen
// image to its library entry and its content.
constexpr const char* kPlan = "0f8fad5b-d9cb-469f-a165-70867728950e";

/// A simulated room with a floor, a printed plan lying 2 m ahead of a device held 1.5 m up, and the model: a
/// building whose entrance, its target point, stands at (10, 0, 5).
class ArTest : public EngineTest {
protected:
    // The support check counts for the whole run and is kept outside the objects, so one left by
    // an earlier test is forgotten first; otherwise StartTracking would make a checker that does
    // nothing. The data is written before a scene names it.
    ArTest() {
        CheckArTracking::ForgetCheck();
        WriteContent("data/Images.json", fmt::format(R"({{"type": "ArReferenceImageLibrary", "images": [
            {{"name": "Plan", "guid": "{}", "size": [0.3, 0.2]}}]}})",
                                                     kPlan));
        WriteContent("data/Supported.json", R"({"type": "BooleanVariable"})");
        WriteContent("data/Shown.json", R"({"type": "FloatVariable", "defaultValue": 1})");
    }

    // Returns the origin. The device looks 40 degrees down from 1.5 m, so its line of sight meets
    // the floor 1.5 / tan 40° = 1.79 m ahead, close to the plan at 2 m. The support check lasts
    // 0.25 s, long enough for a test to catch it running.
    SceneObject& Room() {
        Make(R"({"name": "Model", "children": [{"name": "Entrance", "position": [10, 0, 5]}]})");
        return Make(fmt::format(R"({{"name": "Origin", "components": [
            {{"type": "SimulatedArDevice", "checkSeconds": 0.25, "devicePosition": [0, 1.5, 0], "deviceAngles": [0, 40],
              "planes": [{{"id": "floor", "size": [6, 6]}}],
              "images": [{{"guid": "{}", "pose": {{"position": [0, 0, 2], "rotation": [0, 30, 0]}}}}]}},
            {{"type": "ArSessionOrigin", "trackablesParent": "./Trackables"}}, {{"type": "ArPlaneRaycaster"}},
            {{"type": "ArTrackedImageManager", "library": "data/Images"}}, {{"type": "WorldSpaceTrackedImageManager"}}],
          "children": [{{"name": "Camera", "components": [{{"type": "Camera"}}]}}, {{"name": "Trackables"}}]}})",
                                kPlan));
    }
    // Needs Room() first: its simulated device is the provider that the check and the session run
    // on.
    void StartTracking() {
        Make(
            R"({"name": "Check", "components": [{"type": "CheckArTracking", "arSystemSupported": "data/Supported"}]})");
        ASSERT_TRUE(RunUntil([] { return Service<Engine::ArTracking>().State() == ArSessionState::SessionTracking; }));
    }
    SceneObject& Origin() { return ObjectAt("/Origin"); }
    Camera& ArCamera() { return At<Camera>("/Origin/Camera"); }
};

TEST_F(ArTest, ATapOnTheFloorPutsTheTargetWhereTheFingerWas) {
    Room();
    StartTracking();
    // The tap's action names /Floor, so that object is made first.
    Make(R"({"name": "Floor", "components": [{"type": "ArFloorManager"}]})");
    SceneObject& place = Make(
        R"({"name": "Place", "components": [{"type": "TapGesture"}, {"type": "ArTapToPlace", "m_SessionOrigin": "/Origin",
        "mTarget": "/Model/Entrance", "actions": [{"target": "/Floor", "call": "UpdateFloorWithLastArTap"}]}]})");
    RunFrames(1);
    // The middle of the picture, where the device's line of sight meets the floor.
    const Vec2 middle = ArCamera().PixelRect().Size() / 2.f;
    const Ray sight = ArCamera().ScreenPointToRay(middle);
    // Solves origin.y + t * direction.y = 0 for the point on the floor, so t = -origin.y /
    // direction.y. From 1.5 m up with a direction.y of about -0.64 that is some 2.33 m along the
    // ray.
    const Vec3 seenBefore = sight.PointAt(-sight.origin.y / sight.direction.y);
    place.Require<ArTapToPlace>().Process(middle);
    RunFrames(1);
    // The real point that was tapped now lies at the entrance.
    const auto& floor = At<ArFloorManager>("/Floor");
    EXPECT_TRUE(floor.HasFoundFloor());
    EXPECT_THAT(floor.FloorPoint(), Near(seenBefore, 1e-3f));
    // The tap moves the origin and with it the camera, not the model. So the same pixel now gives
    // a new ray, which must meet the floor at the entrance.
    const Ray now = ArCamera().ScreenPointToRay(middle);
    EXPECT_THAT(now.PointAt((0 - now.origin.y) / now.direction.y), Near(Vec3(10, 0, 5), 1e-3f));

    // Without a target nothing moves.
    place.Require<ArTapToPlace>().mTarget = {};
    const Vec3 before = Origin().Position();
    place.Require<ArTapToPlace>().Process(middle);
    EXPECT_EQ(TakeWarnings(), std::vector<std::string>{"[ArTapToPlace] no target defined"});
    EXPECT_EQ(Origin().Position(), before);
}

TEST_F(ArTest, TheShownScaleStaysInItsRangeAndSettlesAfterOneEcho) {
    Room();
    SceneObject& control =
        Make(R"({"name": "Control", "components": [{"type": "ArTouchControl", "autoFindArSession": true,
        "syncScale": "data/Shown", "overidePivotPoint": "/Model/Entrance"}]})");
    auto shown = LoadAsset<DataType::FloatVariable>("data/Shown");
    RunFrames(1);
    EXPECT_EQ(shown->Value(), 1);
    // Scaled about the entrance, which stays on the same real point.
    const Vec3 under = Origin().PointToLocal({10, 0, 5});
    struct Case {
        float asked, scale, shown;
    };
    // The origin is scaled by the inverse of the shown scale: 0.5 gives 2 and 0.2 gives 5. 0.05
    // would need 20 and is held at 10, so the shown value is corrected to 0.1; 3 would need a
    // third and is held at 1.
    for (const Case c : {Case{0.5f, 2, 0.5f}, {0.05f, 10, 0.1f}, {0.2f, 5, 0.2f}, {3, 1, 1}}) {
        // Setting the value is enough to scale the origin, without a frame. A limited result is
        // written back to the same asset, and that echo must not set off another change.
        shown->Set(c.asked);
        EXPECT_NEAR(Origin().LocalScale().x, c.scale, 1e-4f) << c.asked;
        EXPECT_NEAR(shown->Value(), c.shown, 1e-5f) << c.asked;
        EXPECT_THAT(Origin().PointToLocal({10, 0, 5}), Near(under, 1e-4f)) << c.asked;
    }

    // The reset event and RestoreTransform put the origin back where it started.
    Origin().SetPosition({3, 0, 3});
    control.Require<ArTouchControl>().RestoreTransform();
    EXPECT_THAT(Origin().Position(), Near(Vec3(0), 1e-6f));
}

TEST_F(ArTest, TheCameraIsMadeToStandAtAPointAndHeadingWhicheverWayTheUpAxisPoints) {
    Room();
    RunFrames(1);
    auto& origin = At<ArSessionOrigin>("/Origin");
    struct Case {
        Vec3 up;
        float heading;
        Vec3 forward;  // flattened across the up axis
    };
    // Heading 90 turns the view from +z to +x. With the up axis pointing down the same turn runs
    // the other way and ends at -x.
    for (const Case& c : {Case{{0, 1, 0}, 90, {1, 0, 0}}, Case{{0, 1, 0}, -45, Normalized(Vec3(-1, 0, 1))},
                          Case{{0, -1, 0}, 90, {-1, 0, 0}}}) {
        // The device places the camera within the origin, so it is the origin that is moved and
        // turned until the camera stands at the point.
        MorvaneArExtensions::MakeCameraAppearAt(origin, {4, 2, -1}, c.heading, c.up);
        EXPECT_THAT(ArCamera().Owner().Position(), Near(Vec3(4, 2, -1), 1e-4f)) << c.heading;
        EXPECT_THAT(Normalized(ProjectOnPlane(ArCamera().Owner().Forward(), c.up)), Near(c.forward, 1e-4f))
            << c.heading;
    }
    MorvaneArExtensions::MakeCameraHeadingAt(origin, 180);
    EXPECT_THAT(ArCamera().Owner().Position(), Near(Vec3(4, 2, -1), 1e-4f));
    EXPECT_THAT(Normalized(ProjectOnPlane(ArCamera().Owner().Forward(), Axes::Up)), Near(Vec3(0, 0, -1), 1e-4f));
}

TEST_F(ArTest, SupportIsCheckedOncePerRunAndACheckCutShortIsTakenUpAgain) {
    Room();
    SceneObject& check = Make(
        R"({"name": "Check", "components": [{"type": "CheckArTracking", "arSystemSupported": "data/Supported"}]})");
    RunFrames(2);
    EXPECT_TRUE(check.Require<CheckArTracking>().IsChecking());
    // Put away while it waits, it is not counted as running and checks again when back.
    check.SetActive(false);
    EXPECT_FALSE(check.Require<CheckArTracking>().IsChecking());
    check.SetActive(true);
    EXPECT_TRUE(check.Require<CheckArTracking>().IsChecking());
    // A checker deactivates its object when it is done, which serves as the signal here.
    ASSERT_TRUE(RunUntil([&] { return !check.IsActive(); }));
    EXPECT_TRUE(LoadAsset<DataType::BooleanVariable>("data/Supported")->Value());
    EXPECT_TRUE(CheckArTracking::HasBeenChecked());

    // A second checker in the same run does nothing; without a provider a check publishes false.
    SceneObject& again = Make(
        R"({"name": "Again", "components": [{"type": "CheckArTracking", "arSystemSupported": "data/Supported"}]})");
    EXPECT_FALSE(again.Require<CheckArTracking>().IsChecking());
    // The simulated device sits on the origin, so switching that off takes the provider away.
    // ForgetCheck then allows a new check, which starts when the object is enabled again.
    Origin().SetActive(false);
    CheckArTracking::ForgetCheck();
    std::vector<bool> results;
    const Subscription heard =
        again.Require<CheckArTracking>().checkResult.Subscribe([&](bool v) { results.push_back(v); });
    again.SetActive(false);
    again.SetActive(true);
    ASSERT_TRUE(RunUntil([&] { return !again.IsActive(); }));
    EXPECT_EQ(results, std::vector<bool>{false});
    EXPECT_FALSE(LoadAsset<DataType::BooleanVariable>("data/Supported")->Value());
}

TEST_F(ArTest, ContentFollowsItsImageWhileTrackedAndASecondTrackerIsIgnored) {
    Room();
    const std::string tracker = fmt::format(R"({{"type": "WorldSpaceTrackedImage", "_imageGuid": "{}"}})", kPlan);
    SceneObject& model =
        Make(fmt::format(R"({{"name": "Content", "scale": [0.5, 0.5, 0.5], "components": [{}]}})", tracker));
    auto& first = model.Require<WorldSpaceTrackedImage>();
    auto& second =
        Make(fmt::format(R"({{"name": "Other", "components": [{}]}})", tracker)).Require<WorldSpaceTrackedImage>();
    // The first tracker to register for a guid keeps it; the warning ends with the name of the
    // object turned away.
    EXPECT_EQ(TakeWarnings(),
              std::vector<std::string>{"Image already registered the following tracker will be ignored Other"});
    EXPECT_EQ(WorldSpaceTrackedImageManager::TrackerOf(kPlan), &first);
    std::vector<bool> states;
    const Subscription heard = first.onTrackingStateChange.Subscribe([&](bool s) { states.push_back(s); });

    StartTracking();
    // Found: nothing moves in the frame it is added; the next update in the tracking state places the content.
    ASSERT_TRUE(RunUntil([&] { return !At<ArTrackedImageManager>("/Origin").Trackables().empty(); }));
    ArTrackedImage* image = At<ArTrackedImageManager>("/Origin").Trackables().front();
    RunFrames(1);
    EXPECT_EQ(states, std::vector<bool>{true});
    // The content stays put and the origin adapts: it takes on the content's scale of 0.5 and is
    // moved and turned until the image lies on the content.
    EXPECT_THAT(Origin().LocalScale(), Near(Vec3(0.5f), 1e-6f));
    EXPECT_THAT(image->Owner().Position(), Near(model.Position(), 1e-4f));
    EXPECT_LT(Angle(image->Owner().Rotation(), model.Rotation()), 0.01f);

    // Looking away leaves it limited, which is not followed.
    At<SimulatedArDevice>("/Origin").PlaceDevice({0, 1.5f, 0}, {180, 0});
    RunFrames(2);
    EXPECT_EQ(states, (std::vector<bool>{true, false}));

    // Disabling the ignored tracker unhooks the image from both.
    second.SetEnabled(false);
    EXPECT_EQ(WorldSpaceTrackedImageManager::TrackerOf(kPlan), nullptr);
}

TEST_F(ArTest, AMarkerOnTheImageBringsItsCentreObjectOntoTheImageFromItsSecondUpdate) {
    WriteContent("data/Overlay.json", R"({"type": "BooleanVariable", "defaultValue": true})");
    WriteContent("templates/Marker.json", R"({"name": "Marker", "components": [
        {"type": "FixArOriginLocation", "serializedLibrary": "data/Images", "raOverlayState": "data/Overlay"}],
      "children": [{"name": "Quad", "components": [{"type": "MeshFilter", "mesh": "shapes/Quad"}, {"type": "MeshRenderer"}]}]})");
    Room();
    // The marker finds this object by its name, 3D_Center_ followed by the image's name in the
    // library.
    SceneObject& center = Make(R"({"name": "3D_Center_Plan", "position": [5, 0, 5]})");
    // Set before tracking starts, because the manager makes the image's object from this template
    // when the image is found.
    At<ArTrackedImageManager>("/Origin").trackedImageTemplate = LoadAsset<Template>("templates/Marker");
    auto overlay = LoadAsset<DataType::BooleanVariable>("data/Overlay");
    overlay->Set(true);
    StartTracking();
    ASSERT_TRUE(RunUntil([&] { return !At<ArTrackedImageManager>("/Origin").Trackables().empty(); }));
    SceneObject& marker = At<ArTrackedImageManager>("/Origin").Trackables().front()->Owner();
    auto& fix = marker.Require<FixArOriginLocation>();
    // A tenth of the printed size: 0.3 x 0.2 gives 0.03 and 0.02, with 0.1 for the height.
    EXPECT_THAT(marker.LocalScale(), Near(Vec3(0.03f, 0.1f, 0.02f), 1e-6f));
    EXPECT_FALSE(marker.Find("Quad")->Require<MeshRenderer>().IsEnabled());

    // The first update finds the centre object and places nothing; the next one places it.
    const Vec3 before = Origin().Position();
    RunFrames(1);
    EXPECT_EQ(fix.MarkerName(), "Plan");
    EXPECT_EQ(fix.Center(), &center);
    EXPECT_EQ(Origin().Position(), before);
    // The overlay stays on until the origin has been placed, one update later.
    EXPECT_TRUE(overlay->Value());
    RunFrames(1);
    EXPECT_FALSE(overlay->Value());
    EXPECT_THAT(marker.Position(), Near(center.Position(), 1e-4f));
}

TEST_F(ArTest, TheMarkerPreviewNamesItsCentreAndTakesTheSizeOfTheChosenImage) {
    SceneObject& preview = Make(R"({"name": "Center", "children": [{"name": "Preview", "components": [
        {"type": "SetMarkerScale", "serializedLibrary": "data/Images", "scaleMarker": 2, "scaleVariable": "data/Shown"}]}]})");
    auto& scale = preview.Find("Preview")->Require<SetMarkerScale>();
    for (int index : {-1, 5}) {
        // The library has one image, so 0 is the only valid index; -1 and 5 both fall back to it.
        scale.index = index;
        scale.Validate();
        EXPECT_EQ(scale.index, 0) << index;
    }
    // The parent is renamed, not the preview, and gets the name a marker searches for.
    EXPECT_EQ(preview.Name(), "3D_Center_Plan");
    // 0.3 * 2 and 0.2 * 2, with the factor itself as the height.
    EXPECT_THAT(preview.Find("Preview")->LocalScale(), Near(Vec3(0.6f, 2, 0.4f), 1e-6f));
    EXPECT_EQ(LoadAsset<DataType::FloatVariable>("data/Shown")->defaultValue, 2);

    SceneObject& hidden =
        Make(R"({"name": "Hidden", "components": [{"type": "SetMarkerScale", "desactiveMarker": true}]})");
    EXPECT_FALSE(hidden.IsActive());
}

}  // namespace
}  // namespace Testing
