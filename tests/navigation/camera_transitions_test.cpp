// Moving the view between camera nodes: the node graph, the fade and the flight.

#include "navigation/transitions/camera_transitions.h"
#include "engine/render/components/camera.h"
#include "engine/ui/canvas.h"
#include "navigation/transitions/camera_lerp.h"
#include "support/engine_test.h"

namespace Testing {
namespace {

using namespace Engine;
using namespace Morvane;

// Each of the three nodes is a parent with its own camera child, so switching a node switches its
// view. The Effects object carries both the fade and the flight. Named as the default, it gives
// the fade, and a test that wants the flight has to pass that component itself.
class CameraTransitionTest : public EngineTest {
protected:
    CameraTransitionTest() {
        // The map holds one pair, Hall to Roof, with a time of 4 s but no effect. Every other pair
        // falls back to the default effect and its one second.
        LoadScene(R"([
            {"name": "Curtain", "components": [{"type": "CanvasGroup"}]},
            {"name": "Flyer", "components": [{"type": "Camera", "fieldOfView": 60}]},
            {"name": "Effects", "components": [
                {"type": "FadeCameraTransitionBehaviour", "canvas": "/Curtain"},
                {"type": "SmoothLerpCameraTransitionBehaviour", "transitionCamera": "/Flyer"}]},
            {"name": "Hall", "position": [0, 2, 0], "children": [{"name": "Eye", "components": [
                {"type": "Camera", "fieldOfView": 60}]}]},
            {"name": "Garden", "position": [10, 2, 0], "children": [{"name": "Eye", "components": [
                {"type": "Camera", "fieldOfView": 40}]}]},
            {"name": "Roof", "position": [0, 20, 0], "children": [{"name": "Eye", "components": [
                {"type": "Camera", "fieldOfView": 60}]}]},
            {"name": "Views", "components": [{"type": "TransitionBehaviour",
                "defaultTransition": "/Effects", "defaultTransitionTime": 1,
                "nodeList": ["/Hall", "/Garden", "/Roof"],
                "transitionMap": [{"node": "/Hall", "toMap": [{"node": "/Roof", "transitionTime": 4}]}]}]}])");
        // The tests rely on this frame: they start with Hall shown and Garden hidden, without
        // running another one.
        RunFrames(1);
    }

    TransitionBehaviour& Views() { return At<TransitionBehaviour>("/Views"); }
    // Takes a scene path such as "/Hall", while DoTransitionTo takes the bare name "Hall".
    bool On(std::string_view node) { return ObjectAt(node).IsActiveInHierarchy(); }
    float CurtainAlpha() { return At<CanvasGroup>("/Curtain").Alpha(); }
};

TEST_F(CameraTransitionTest, AFadeSwitchesTheNodesWhenTheCurtainIsOpaqueAndDropsRequestsMeanwhile) {
    EXPECT_TRUE(On("/Hall"));
    EXPECT_FALSE(On("/Garden"));

    Views().DoTransitionTo("Garden");
    Views().DoTransitionTo("Roof");  // dropped: a transition runs
    // The default second puts the switch at its half, 0.5 s. The two runs stop on either side of
    // it, at 0.49 s and 0.52 s, so a longer first run would miss the nearly opaque curtain with
    // Hall still on.
    RunFor(0.49);
    EXPECT_TRUE(On("/Hall"));
    EXPECT_GT(CurtainAlpha(), 0.9f);
    RunFor(0.03);
    EXPECT_FALSE(On("/Hall"));
    EXPECT_TRUE(On("/Garden"));
    // 1.12 s in all, past the end of the transition. Had the second request been queued instead of
    // dropped, Roof would show up in the checks below.
    RunFor(0.6);
    EXPECT_FALSE(Views().IsTransitioning());
    EXPECT_FALSE(ObjectAt("/Curtain").IsActive());
    EXPECT_FALSE(On("/Roof"));

    // An unknown name must leave exactly one error, and its text is matched letter for letter,
    // spelling included.
    Views().DoTransitionTo("Nowhere");
    EXPECT_THAT(TakeErrors(), testing::ElementsAre(testing::HasSubstr("no node found for the transistion : Nowhere")));
}

TEST_F(CameraTransitionTest, AMappedPairWithoutAnEffectTakesTheDefaultEffectAndTime) {
    float time = 0;
    // The returned effect is null both for a pair mapped without an effect and for a pair that
    // isn't mapped. Only the time tells them apart: 4 from the map here, -1 for the unmapped pair
    // below.
    EXPECT_EQ(Views().GetTransistion(ObjectAt("/Hall"), ObjectAt("/Roof"), time), nullptr);
    EXPECT_EQ(time, 4);
    // The variable still holds 4 from the call before, so reading -1 proves that the call writes
    // it even when it finds no pair.
    EXPECT_EQ(Views().GetTransistion(ObjectAt("/Garden"), ObjectAt("/Roof"), time), nullptr);
    EXPECT_EQ(time, -1);

    Views().DoTransitionTo("Roof");
    // A four second fade would switch at 2 s, so Roof being on after 1.1 s shows that the mapped
    // time is ignored when the pair has no effect.
    RunFor(1.1);
    EXPECT_TRUE(On("/Roof")) << "the default second, not the mapped four";
}

TEST_F(CameraTransitionTest, AFlightFollowsThePathAndKeepsAnEqualFieldOfView) {
    auto& effects = ObjectAt("/Effects");
    // Gives the mapped pair an effect of its own, which makes its time count as well. Asking for
    // the component by type picks the flight from the object that also holds the fade.
    Views().SetTransistion(ObjectAt("/Hall"), ObjectAt("/Roof"),
                           &effects.Require<SmoothLerpCameraTransitionBehaviour>(), 1);
    Views().DoTransitionTo("Roof");
    // No frame has run since the request: the flight hides both ends and shows its own camera
    // within the call, where the fade keeps Hall until its middle.
    EXPECT_FALSE(On("/Hall"));
    EXPECT_FALSE(On("/Roof"));
    EXPECT_TRUE(On("/Flyer"));
    // Hall and Roof both have 60. Setting 55 after the start exposes a flight that writes the
    // field of view each frame, since blending 60 with 60 would bring back 60.
    At<Camera>("/Flyer").fieldOfView = 55;
    RunFor(0.5);
    const Vec3 mid = ObjectAt("/Flyer").Position();
    // The bounds are the heights of Hall and Roof. Checking only that the camera is between them
    // leaves the shape of the path free.
    EXPECT_GT(mid.y, 2);
    EXPECT_LT(mid.y, 20);
    EXPECT_EQ(At<Camera>("/Flyer").fieldOfView, 55) << "equal fields of view are left alone";
    RunFor(0.6);
    EXPECT_TRUE(On("/Roof"));
    EXPECT_FALSE(On("/Flyer"));
}

TEST_F(CameraTransitionTest, DeactivatingTheGraphMidTransitionStillEndsIt) {
    Views().DoTransitionTo("Garden");
    // A quarter of the way the switch at 0.5 s is still to come, so Hall is on. Switching the
    // graph off has to do the rest at once, both swapping the nodes and clearing the curtain,
    // because the checks follow without a frame.
    RunFor(0.25);
    ObjectAt("/Views").SetActive(false);
    EXPECT_TRUE(On("/Garden"));
    EXPECT_FALSE(On("/Hall"));
    EXPECT_FALSE(ObjectAt("/Curtain").IsActive());

    ObjectAt("/Views").SetActive(true);
    // A transition still marked as running would make the graph drop this request, as it drops the
    // second one in the fade test.
    Views().DoTransitionTo("Roof");
    RunFor(1.1);
    EXPECT_TRUE(On("/Roof")) << "later requests are heard";
}

TEST_F(CameraTransitionTest, ATestTransitionGoesThereAndBack) {
    auto& test = Make(R"({"name": "Test", "components": [{"type": "TestTransition", "node1": "/Garden",
        "node2": "/Roof", "transition": "/Effects", "transitionTime": 0}]})");
    // Within this frame the component goes to its first node by itself. Each later call then swaps
    // between the two nodes, and with a time of 0 the swap is complete when the call returns.
    RunFrames(1);
    EXPECT_TRUE(On("/Garden"));
    test.Require<TestTransition>().DoTransition();
    EXPECT_TRUE(On("/Roof"));
    EXPECT_FALSE(On("/Garden"));
    test.Require<TestTransition>().DoTransition();
    EXPECT_TRUE(On("/Garden"));
}

}  // namespace
}  // namespace Testing

namespace Testing {
namespace {

using namespace Engine;
using namespace Morvane;

class CameraLerpTest : public EngineTest {};

TEST_F(CameraLerpTest, ACopyOfTheActiveCameraFliesToTheTargetAndTheSourceComesBack) {
    auto& source = Make(R"({"name": "Main", "position": [0, 2, 0], "components": [
        {"type": "Camera", "fieldOfView": 60}, {"type": "CameraItem"}]})");
    // Its camera is disabled, so Main remains the active item that the flight starts from, and
    // this object serves as the target.
    Make(R"({"name": "Detail", "position": [4, 1, 4], "components": [
        {"type": "Camera", "fieldOfView": 30, "enabled": false}, {"type": "CameraItem"}]})");
    auto& flyer = Make(R"({"name": "Flyer", "active": false, "components": [{"type": "Camera"}]})");
    // The done action switches off Detail, which starts active, so its state at the end shows
    // whether the actions ran.
    auto& lerp = Make(R"({"name": "Lerp", "components": [{"type": "CameraLerpBehaviour", "cameraTarget": "/Detail",
        "lerpCamera": "/Flyer", "actionsWhenDone": [{"target": "/Detail", "call": "SetActive", "with": false}]}]})");
    EXPECT_EQ(CameraItem::currentActive(), &source.Require<CameraItem>());

    lerp.Require<CameraLerpBehaviour>().DoLerp();
    EXPECT_FALSE(source.IsActive());
    // No time is set, so the behaviour's own default applies. Half a second in, the field of view
    // is midway between 60 and 30, which is 45, and after 1.1 s the flight is over.
    RunFor(0.5);
    EXPECT_TRUE(flyer.IsActive());
    EXPECT_NEAR(flyer.Require<Camera>().fieldOfView, 45, 1);
    RunFor(0.6);
    EXPECT_TRUE(source.IsActive());
    EXPECT_FALSE(flyer.IsActive());
    EXPECT_FALSE(ObjectAt("/Detail").IsActive()) << "the done actions ran";
}

}  // namespace
}  // namespace Testing
