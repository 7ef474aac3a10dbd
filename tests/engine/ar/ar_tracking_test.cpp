// The tracked space: raycasts against found planes, the simulated device, and the origin that places content.

#include "engine/ar/ar_session.h"
#include "engine/ar/simulated_ar_device.h"
#include "engine/core/maths/rotation.h"
#include "engine/core/runtime.h"
#include "support/engine_test.h"

namespace Testing {
namespace {

using namespace Engine;

MATCHER_P2(Near, expected, tolerance, "") {
    return glm::length(arg - expected) <= tolerance;
}

TEST(ArRaycast, EachKindTestsItsOwnPartOfThePlanesNearestFirst) {
    // A floor, and a table top that has an L-shaped outline inside its 2 x 2 m rectangle, and a guessed wall.
    const std::vector<ArPlane> planes = {
        {"floor", {{0, 0, 0}, {1, 0, 0, 0}}, {4, 4}, {}, false},
        {"table", {{0, 1, 0}, {1, 0, 0, 0}}, {2, 2}, {{-1, -1}, {1, -1}, {1, 0}, {0, 0}, {0, 1}, {-1, 1}}, false},
        {"wall", {{0, 0, 5}, FromEuler({-90, 0, 0})}, {1, 1}, {}, true},
    };
    const Ray down{{0.5f, 3, 0.5f}, {0, -1, 0}};  // over the table's cut-out corner
    const Ray farDown{{3, 3, 0}, {0, -1, 0}};     // beside the floor's rectangle
    struct Case {
        Ray ray;
        ArTrackableKinds kinds;
        std::vector<std::string> ids;
    };
    const Case cases[] = {
        {down, ArTrackableKinds::PlaneWithinPolygon, {"floor"}},
        {down, ArTrackableKinds::PlaneWithinBounds, {"table", "floor"}},
        {farDown, ArTrackableKinds::PlaneWithinBounds, {}},
        {farDown, ArTrackableKinds::PlaneWithinInfinity, {"table", "floor"}},
        {{{0, 0.5f, 0}, {0, 0, 1}}, ArTrackableKinds::Planes, {"wall"}},
        {{{0, 0.5f, 0}, {0, 0, 1}}, ArTrackableKinds::PlaneWithinInfinity, {}},
        {{{0, 0.5f, 0}, {0, 1, 0}}, ArTrackableKinds::Planes, {"table"}},  // the floor lies behind
    };
    for (const Case& c : cases) {
        std::vector<std::string> ids;
        for (const ArRaycastHit& hit : RaycastPlanes(c.ray, planes, c.kinds)) ids.push_back(hit.trackableId);
        EXPECT_EQ(ids, c.ids) << static_cast<int>(c.kinds);
    }
    const auto hits = RaycastPlanes(down, planes, ArTrackableKinds::PlaneWithinBounds);
    EXPECT_THAT(hits[0].pose.position, Near(Vec3(0.5f, 1, 0.5f), 1e-5f));
    EXPECT_FLOAT_EQ(hits[0].distance, 2);
}

class ArSession : public EngineTest {
protected:
    ArSession() {
        WriteContent("data/Images.json", R"({"type": "ArReferenceImageLibrary", "images": [
            {"name": "Plan", "guid": "0f8fad5b-d9cb-469f-a165-70867728950e", "size": [0.3, 0.2]}]})");
    }

    /// A room with a floor and a printed plan on the floor 2 m ahead, seen by a device at 1.5 m.
    SceneObject& Room(std::string_view extra = "") {
        return Make(fmt::format(R"({{"name": "Origin", "components": [
            {{"type": "SimulatedArDevice", "checkSeconds": 0.5, "devicePosition": [0, 1.5, 0],
              "planes": [{{"id": "floor", "size": [6, 6]}}],
              "images": [{{"guid": "0f8fad5b-d9cb-469f-a165-70867728950e", "pose": {{"position": [0, 0, 2]}}}}]}},
            {{"type": "ArSessionOrigin", "trackablesParent": "./Trackables"}}, {{"type": "ArPlaneRaycaster"}},
            {{"type": "ArTrackedImageManager", "library": "data/Images"}} {}],
          "children": [{{"name": "Camera", "components": [{{"type": "Camera"}}]}}, {{"name": "Trackables"}}]}})",
                                extra));
    }
};

TEST_F(ArSession, WithoutAProviderNothingIsSupported) {
    ArTracking& tracking = Service<ArTracking>();
    EXPECT_EQ(tracking.State(), ArSessionState::Unsupported);
    SceneObject& room = Room();
    EXPECT_EQ(tracking.State(), ArSessionState::None);
    EXPECT_TRUE(tracking.IsSimulated());
    room.SetActive(false);
    EXPECT_EQ(tracking.State(), ArSessionState::Unsupported);
}

TEST_F(ArSession, TheCheckAnswersLaterAndAnImageIsFoundFollowedAndLost) {
    SceneObject& room = Room();
    auto& device = room.Require<SimulatedArDevice>();
    auto& manager = room.Require<ArTrackedImageManager>();
    std::vector<std::pair<std::string, ArTrackingState>> seen;
    const Subscription listening = manager.onTrackedImagesChanged.Subscribe([&](const ArTrackedImagesChanged& c) {
        for (auto* image : c.added) seen.emplace_back("added", image->trackingState);
        for (auto* image : c.updated) seen.emplace_back("updated", image->trackingState);
        for (auto* image : c.removed) seen.emplace_back("removed", image->trackingState);
    });

    bool answered = false;
    StartGlobalRoutine(RoutineOf([&]() -> Routine {
        co_await Service<ArTracking>().CheckAvailability();
        answered = true;
    }));
    EXPECT_EQ(device.State(), ArSessionState::CheckingAvailability);
    RunFor(0.25);
    EXPECT_FALSE(answered);
    ASSERT_TRUE(RunUntil([&] { return answered; }));
    EXPECT_EQ(device.State(), ArSessionState::SessionTracking);

    // Looking level, the plan on the floor 2 m ahead lies 37 degrees below the line of sight: out of view.
    RunFrames(2);
    EXPECT_TRUE(seen.empty());
    device.PlaceDevice({0, 1.5f, 0}, {0, 35});
    RunFrames(2);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0], std::make_pair(std::string("added"), ArTrackingState::Tracking));
    EXPECT_EQ(seen[1], std::make_pair(std::string("updated"), ArTrackingState::Tracking));
    ArTrackedImage* image = manager.Trackables().at(0);
    EXPECT_EQ(image->referenceImage.name, "Plan");
    EXPECT_EQ(image->Owner().Parent()->Name(), "Trackables");
    EXPECT_THAT(image->Owner().Position(), Near(Vec3(0, 0, 2), 1e-5f));

    // Turning away loses it, but the device still knows where it was.
    seen.clear();
    device.PlaceDevice({0, 1.5f, 0}, {180, 35});
    RunFrames(1);
    EXPECT_EQ(seen, (std::vector<std::pair<std::string, ArTrackingState>>{{"updated", ArTrackingState::Limited}}));

    // The device stops tracking: the image is removed.
    seen.clear();
    device.SetEnabled(false);
    RunFrames(1);
    EXPECT_EQ(seen, (std::vector<std::pair<std::string, ArTrackingState>>{{"removed", ArTrackingState::None}}));
    EXPECT_TRUE(manager.Trackables().empty());
}

TEST_F(ArSession, TheOriginPosesTheCameraAndPlacesContentWithoutMovingIt) {
    SceneObject& room = Room();
    auto& origin = room.Require<ArSessionOrigin>();
    room.Require<SimulatedArDevice>().PlaceDevice({1, 1.5f, 0}, {90, 0});
    RunFrames(1);
    SceneObject& camera = *room.Find("Camera");
    EXPECT_THAT(camera.Position(), Near(Vec3(1, 1.5f, 0), 1e-5f));
    EXPECT_THAT(camera.Forward(), Near(Vec3(1, 0, 0), 1e-5f));
    EXPECT_EQ(room.Find("Trackables/Plane floor")->LocalScale(), Vec3(6, 1, 6));

    // A real point at (2, 0, 0), turned 30 degrees, is where the content should be seen.
    SceneObject& content = Make(R"({"name": "Model", "position": [10, 0, 5], "rotation": [0, 90, 0]})");
    SceneObject& mark = room.AddChild("Mark");
    mark.SetPosition({2, 0, 0});
    mark.SetRotation(FromEuler({0, 30, 0}));
    origin.MakeContentAppearAt(content, mark.Position(), mark.Rotation());
    EXPECT_THAT(mark.Position(), Near(content.Position(), 1e-4f));
    EXPECT_LT(Angle(mark.Rotation(), content.Rotation()), 0.01f);
    EXPECT_THAT(content.Position(), Near(Vec3(10, 0, 5), 0));

    // A scaled, moved origin: the raycaster still finds the floor where the camera's ray meets it.
    room.SetLocalScale(Vec3(10));
    RunFrames(1);
    const Ray ray{camera.Position(), Normalized(Vec3(0, -1, 1))};
    std::vector<ArRaycastHit> hits;
    ASSERT_TRUE(room.Require<ArPlaneRaycaster>().Raycast(ray, hits));
    EXPECT_NEAR(room.PointToLocal(hits[0].pose.position).y, 0, 1e-4f);
    EXPECT_NEAR(hits[0].distance, glm::length(hits[0].pose.position - ray.origin), 1e-3f);
    EXPECT_NEAR(hits[0].distance, 15 * std::sqrt(2.f), 1e-2f);
}

}  // namespace
}  // namespace Testing
