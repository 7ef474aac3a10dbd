// Tools that turn, scale and drag objects of a scene.

#include "navigation/cameras/object_tools.h"
#include "engine/core/maths/rotation.h"
#include "engine/ui/controls.h"
#include "foundation/data/variables.h"
#include "engine/input/gestures.h"
#include "engine/physics/colliders.h"
#include "engine/render/components/camera.h"
#include "support/engine_test.h"

namespace Testing {
namespace {

using namespace Engine;
using namespace Morvane;

// The cases on this fixture send no touches: they run time forward, call the tools directly or
// raise a gesture's event by hand, so their scenes need no camera and no layer.
class ObjectToolsTest : public EngineTest {};

/// Claims every pointer for one object, seen through a camera, as a camera's layer does for the object under a
/// finger: what the tools hear then comes from real touches through the real gestures.
class OnObjectLayer : public TouchLayer {
public:
    // Describing the field is what lets the scene text below set `target` by path; the base call
    // keeps the fields of TouchLayer available too.
    static void Describe(TypeBuilder<OnObjectLayer>& type) {
        type.Base<TouchLayer>().Field("target", &OnObjectLayer::target);
    }
    Handle<SceneObject> target;
    // The base layer still decides what counts as a miss. Whatever else it answers becomes a hit
    // on `target`, even when the finger is beside the object, so a test can place its fingers
    // freely.
    LayerHit HitTest(const Pointer& pointer, Handle<SceneObject>& hit) override {
        if (TouchLayer::HitTest(pointer, hit) == LayerHit::Miss) return LayerHit::Miss;
        hit = target;
        return LayerHit::Hit;
    }
    // The camera is looked up on the layer's own object, so the two components must sit together,
    // as they do on the Eye.
    Camera* LayerCamera() const override { return Get<Camera>(); }
};

// Registration makes the type known by name, which the "type": "OnObjectLayer" entry in the scene
// text depends on.
ENGINE_REGISTER(OnObjectLayer);

/// Without a window the screen is one pixel wide: finger positions are fractions of it.
class TouchedObjectTest : public EngineTest {
protected:
    /// An eye 10 m before the origin, looking at it along +z, whose layer gives every finger to `thing`.
    SceneObject& Scene(std::string_view thing, std::string_view eye = R"("position": [0, 0, -10])") {
        // The layer finds its object by the path /Thing, so the text passed in must give the
        // object that name.
        auto& made = Make(thing);
        // Doubled braces are literal braces to fmt, and `eye` goes in as raw JSON members. With
        // the default the text begins {"name": "Eye", "position": [0, 0, -10], "components": ...;
        // a caller can add a rotation the same way.
        Make(fmt::format(R"({{"name": "Eye", {}, "components": [{{"type": "Camera"}},
            {{"type": "OnObjectLayer", "target": "/Thing"}}]}})", eye));
        RunFrames(1);
        return made;
    }
    /// Fingers pressed at `from`, moved in steps to `to`, and lifted.
    void Drag(std::vector<Vec2> from, std::vector<Vec2> to, int steps = 10, bool lift = true) {
        // A drag takes steps + 1 frames with the fingers down, and one more for the lift. With 10
        // steps that is 11 frames, the first at `from` and the last exactly at `to`.
        Input& input = Service<Input>();
        for (int s = 0; s <= steps; ++s) {
            // `steps` must be at least 1, since 0 would divide zero by zero. `from` and `to` must
            // be equally long, as one index serves both.
            const float t = static_cast<float>(s) / static_cast<float>(steps);
            for (std::size_t f = 0; f < from.size(); ++f) {
                // Finger ids count from 1, so a test that ends the touch itself lifts id 1. The
                // fingers are moved before the frame runs, so the gestures see them move together.
                input.Touch(static_cast<int>(f) + 1, from[f] + (to[f] - from[f]) * t, true);
            }
            RunFrames(1);
        }
        // Without the lift the fingers stay pressed at `to` after the call, for tests that look at
        // an object while it is still held.
        if (!lift) return;
        // The release is reported at the last position, so that it adds no movement of its own.
        for (std::size_t f = 0; f < from.size(); ++f) input.Touch(static_cast<int>(f) + 1, to[f], false);
        RunFrames(1);
    }
};

// The turns build on each other: the last check holds only if the upward drag is applied on top of
// the quarter turn, and about the viewer's axis. About the object's own right axis, which by then
// points along z, the top would tip towards x instead.
TEST_F(TouchedObjectTest, ADragAcrossHalfTheScreenTurnsTheObjectAQuarterAboutTheViewersVertical) {
    auto& thing = Scene(R"({"name": "Thing", "components": [{"type": "TransformGesture", "threshold": 0},
        {"type": "RotateObjectCamLayerSpace"}]})");
    Drag({{0.5f, 0.5f}, {0.5f, 0.6f}}, {{0.9f, 0.5f}, {0.9f, 0.6f}});
    EXPECT_NEAR(Dot(thing.Forward(), Axes::Forward), 1, 1e-4f) << "two fingers, where one is asked for, do nothing";
    // Half the screen gives 90 degrees, so a full width would be 180. Forward goes from (0, 0, 1)
    // to (-1, 0, 0).
    Drag({{0.2f, 0.5f}}, {{0.7f, 0.5f}});
    EXPECT_NEAR(Dot(thing.Forward(), Vec3(-1, 0, 0)), 1, 1e-3f) << "90 degrees the negative way about up";
    // A quarter of the screen at the same rate is 0.25 * 180 = 45 degrees, which takes up from (0,
    // 1, 0) to (0, 0.7071, 0.7071), away from the eye at z = -10.
    Drag({{0.5f, 0.3f}}, {{0.5f, 0.55f}});
    EXPECT_NEAR(Dot(thing.Up(), Vec3(0, 0.7071f, 0.7071f)), 1, 1e-3f) << "an upward drag tips its top away, 45 degrees";
}

// The fingers turn about their common centre, which stays where it is, so the gesture has a twist
// to report but no slide.
TEST_F(TouchedObjectTest, TwoFingersTwistingTurnTheObjectAboutTheLineOfSight) {
    auto& thing = Scene(R"({"name": "Thing", "components": [{"type": "Transform3DGesture", "threshold": 0},
        {"type": "RotateObjectsTouch"}]})");
    std::vector<Vec2> from{{0.4f, 0.5f}, {0.6f, 0.5f}};
    const Vec2 centre(0.5f, 0.5f);
    const float turn = glm::radians(30.0f);
    std::vector<Vec2> to;
    for (Vec2 p : from) {
        const Vec2 d = p - centre;
        // A plain rotation of the offset from the centre: (0.4, 0.5) has the offset (-0.1, 0) and
        // ends at about (0.413, 0.45), its partner at (0.587, 0.55). Drag takes each finger there
        // in a straight line, so they come slightly closer on the way and are back at their first
        // distance at the end.
        to.push_back(centre + Vec2(d.x * std::cos(turn) - d.y * std::sin(turn), d.x * std::sin(turn) + d.y * std::cos(turn)));
    }
    Drag(from, to);
    EXPECT_NEAR(std::abs(Dot(thing.Forward(), Axes::Forward)), 1, 1e-4f) << "the line of sight stays its axis";
    // The cosine is the same for 30 degrees either way, about 0.866, so this checks the size of
    // the turn and leaves its direction open.
    EXPECT_NEAR(std::abs(Dot(thing.Up(), Axes::Up)), std::cos(turn), 1e-2f) << "turned by the twist";
}

// Taken in the object's own axes, the normal (0, 0, -1) faces the eye at first. Turned 90 degrees
// about up it becomes (-1, 0, 0), so the plane is x = 0, which passes through the eye, and a drag
// along x has nowhere to go in it.
TEST_F(TouchedObjectTest, AFingerSlidesTheObjectInItsOwnPlaneOnly) {
    struct Case {
        const char* name;
        const char* rotation;
        bool moves;
    };
    for (const Case& c : {Case{"facing the eye", "[0, 0, 0]", true}, Case{"turned edge-on", "[0, 90, 0]", false}}) {
        // Each case starts from an empty scene; otherwise the second Thing and Eye would share
        // their paths with the first ones.
        LoadScene("[]");
        auto& thing = Scene(fmt::format(R"({{"name": "Thing", "rotation": {}, "components": [
            {{"type": "Transform3DGesture", "threshold": 0, "planeNormal": [0, 0, -1]}},
            {{"type": "MoveObjectLocalSpace"}}]}})", c.rotation));
        auto& eye = At<Camera>("/Eye");
        // Projecting world points gives the finger positions for a drag of one metre along x,
        // whatever the camera's field of view is.
        Drag({Vec2(eye.WorldToScreenPoint({0, 0, 0}))}, {Vec2(eye.WorldToScreenPoint({1, 0, 0}))});
        EXPECT_NEAR(thing.Position().x, c.moves ? 1.0f : 0.0f, 0.02f) << c.name;
        EXPECT_NEAR(thing.Position().z, 0, 1e-4f) << c.name;
    }
}

// The floor's top is at y = 0, so the box of 0.5 m rests with its centre at 0.25. The wall's near
// face is at 2 - 0.1 = 1.9.
TEST_F(TouchedObjectTest, ADraggedBodyStopsAtAWallAndFallsWhenLetGo) {
    Make(R"({"name": "Floor", "position": [0, -0.5, 0], "components": [{"type": "BoxCollider", "size": [20, 1, 20]}]})");
    Make(R"({"name": "Wall", "position": [2, 1, 0], "components": [{"type": "BoxCollider", "size": [0.2, 2, 6]}]})");
    // The eye stands above and behind, pitched 45 degrees down at the origin, and the plane's
    // normal points up, so the drag runs along the floor.
    auto& chair = Scene(R"({"name": "Thing", "position": [0, 0.25, 0], "components": [
        {"type": "BoxCollider", "size": [0.5, 0.5, 0.5]}, {"type": "RigidBody", "mass": 5},
        {"type": "Transform3DGesture", "threshold": 0, "planeNormal": [0, 1, 0]}, {"type": "MoveObjectsTouch"}]})",
                        R"("position": [0, 6, -6], "rotation": [45, 0, 0])");
    RunFor(0.5);
    auto& camera = At<Camera>("/Eye");
    const Vec2 at(camera.WorldToScreenPoint(chair.Position()));
    const Vec2 beyond(camera.WorldToScreenPoint({4, 0.25f, 0}));
    // The finger ends at x = 4, well behind the wall, and stays down so that the body can be
    // examined while still dragged.
    Drag({at}, {beyond}, 30, false);
    RunFor(0.5);
    EXPECT_FALSE(chair.Require<RigidBody>().UsesGravity()) << "held up while dragged";
    EXPECT_GT(chair.Position().x, 1.2f) << "it followed the finger";
    // The centre can come no nearer than half the box's width to the wall: 1.9 - 0.25 = 1.65, with
    // 2 cm left for the contact.
    EXPECT_LT(chair.Position().x, 1.9f - 0.25f + 0.02f) << "and stopped at the wall";

    // Raised clear of the floor and the wall while the finger still holds it, so that there is a
    // height to fall from once gravity returns.
    chair.SetPosition({0, 1, 0});
    RunFor(0.2);
    // Drag left finger 1 down at `beyond`, so the lift has to name the same id; the frame after it
    // delivers the release.
    Service<Input>().Touch(1, beyond, false);
    RunFrames(1);
    EXPECT_TRUE(chair.Require<RigidBody>().UsesGravity());
    RunFor(1);
    EXPECT_NEAR(chair.Position().y, 0.25f, 0.02f) << "let go, it fell to the floor";
}

// The gesture component and the turntable do not know each other: one writes the variable asset
// data/Spin and the other reads its speed from it. The finger's offset from its start, as a
// fraction of the screen, is multiplied by scaleX: 0.25 * 360 = 90.
TEST_F(TouchedObjectTest, AFingerHeldAsideTurnsATurntableThroughItsSpeedVariable) {
    // The asset is written before the scene is made, because two of its components name it.
    WriteContent("data/Spin.json", R"({"type": "FloatVariable"})");
    auto& table = Scene(R"({"name": "Thing", "components": [{"type": "TransformGesture", "threshold": 0},
        {"type": "MorvaneScreenTransformGesture", "inputType": "CumulatedNormalizedScreenPosition", "scaleX": 360,
         "inputX": "data/Spin", "gestureFilter": {"gesturePointerFilters": [
            {"usePlateformFilter": false, "filterAny": {"maxPointers": 1}}]}},
        {"type": "RotateBehaviour", "speed": {"UseConstant": false, "Variable": "data/Spin"}}]})");
    // This must be the same variable the components use, not a copy, or the values read below
    // would not follow the finger.
    const auto spin = LoadAsset<DataType::FloatVariable>("data/Spin");

    // A quarter of the screen to the right, held there: 90 degrees a second for a second.
    Drag({{0.5f, 0.5f}}, {{0.75f, 0.5f}}, 1, false);
    EXPECT_NEAR(spin->Value(), 90, 1e-3f);
    // Taken after the drag, whose frames may already have turned the table, so that just the
    // following second is measured.
    const Vec3 before = table.Forward();
    RunFor(1);
    // Rounding can push the dot product slightly past 1, where acos gives NaN; the clamp prevents
    // that.
    EXPECT_NEAR(glm::degrees(std::acos(std::clamp(Dot(before, table.Forward()), -1.0f, 1.0f))), 90, 3);
    Service<Input>().Touch(1, {0.75f, 0.5f}, false);
    RunFrames(1);
    EXPECT_EQ(spin->Value(), 0) << "let go, it stops";

    // Two fingers are not what the filter lets through.
    Drag({{0.5f, 0.5f}, {0.5f, 0.6f}}, {{0.75f, 0.5f}, {0.75f, 0.6f}}, 1, false);
    // The lift has already set the speed to 0, so a two-finger drag that got past maxPointers 1
    // would show here as another value.
    EXPECT_EQ(spin->Value(), 0);
}

/// Controls on an overlay canvas of 400 x 300 pixels, worked by a finger, that drive objects of the scene.
class ControlledObjectTest : public EngineTest {
protected:
    // The same pacing as a one-finger drag above, but positions here are pixels of the canvas and
    // not fractions of a screen.
    void Drag(Vec2 from, Vec2 to, int steps = 8) {
        Input& input = Service<Input>();
        for (int s = 0; s <= steps; ++s) {
            input.Touch(1, from + (to - from) * (static_cast<float>(s) / static_cast<float>(steps)), true);
            RunFrames(1);
        }
        input.Touch(1, to, false);
        RunFrames(1);
    }
};

TEST_F(ControlledObjectTest, SlidersAndADragPadScaleSetAndPushWhatTheyAreWiredTo) {
    Make(R"({"name": "Floor", "position": [0, -0.5, 0], "components": [{"type": "BoxCollider", "size": [40, 1, 40]}]})");
    auto& model = Make(R"({"name": "Model", "components": [{"type": "ScaleObject"}, {"type": "RotateBehaviour"}]})");
    auto& shutter = Make(R"({"name": "Shutter", "position": [0, 2, 0]})");
    auto& crate = Make(R"({"name": "Crate", "position": [0, 0.5, 0], "components": [{"type": "BoxCollider"},
        {"type": "RigidBody", "mass": 1}, {"type": "MoveObject"}]})");
    // Three controls side by side, each 200 x 20 pixels: two sliders from 0 to 1 and a pad.
    const auto slider = [](std::string_view name, int y, std::string_view more) {
        // With anchors and pivot at the corner, a control covers x from 100 to 300 and y from its
        // `y` to `y` + 20. `more` is pasted in as raw JSON after the Image, so it may hold several
        // components, as Blind does.
        return fmt::format(R"({{"name": "{}", "rect": {{"anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0],
            "position": [100, {}], "size": [200, 20]}}, "components": [{{"type": "Image"}}, {}]}})", name, y, more);
    };
    // Centred on (200, 150) with a size of 400 x 300, the canvas has its corner at (0, 0), so the
    // controls' positions equal the finger's pixels. They stand one above the other, at y = 40,
    // 100 and 160.
    Make(R"({"name": "Hud", "rect": {"position": [200, 150], "size": [400, 300]}, "components": [{"type": "Canvas"}],
        "children": [)" +
         slider("Size", 40, R"({"type": "Slider", "minValue": 1, "maxValue": 3, "value": 1,
            "onValueChanged": [{"target": "/Model:ScaleObject", "call": "SetScale"},
                               {"target": "/Model:RotateBehaviour", "set": "Speed"}]})") + "," +
         slider("Blind", 100, R"({"type": "Slider", "value": 0}, {"type": "SliderMoveObject", "target": "/Shutter",
            "fromPosition": [0, 2, 0], "toPosition": [0, 0.4, 0], "toRotation": [0, 90, 0]})") + "," +
         slider("Pad", 160, R"({"type": "UiDragControl", "mScaleType": "Pixel", "speedScale": [0.5, 0.5],
            "onDragChanged": [{"target": "/Crate:MoveObject", "call": "Move"}]})") + "]}");
    // Gives the crate time to settle before its position is recorded as the start of the push.
    RunFor(0.5);

    // From the left end to the middle of the 200 pixels is half the range: 1 + 0.5 * (3 - 1) = 2.
    // One value reaches both listeners, through a method call and through a property.
    Drag({100, 50}, {200, 50});
    EXPECT_NEAR(model.LocalScale().x, 2, 0.02f) << "half-way along the size slider";
    EXPECT_EQ(model.LocalScale().x, model.LocalScale().z);
    EXPECT_NEAR(model.Require<RotateBehaviour>().Speed(), 2, 0.02f) << "and its spin set by the same slider";

    // 150 of 200 pixels make 0.75, so the height is 2 - 1.6 * 0.75 = 0.8 and the turn 90 * 0.75 =
    // 67.5 degrees.
    Drag({100, 110}, {250, 110});
    RunFrames(1);
    EXPECT_NEAR(shutter.LocalPosition().y, 2 - 1.6f * 0.75f, 0.02f) << "three quarters down";
    EXPECT_NEAR(Dot(shutter.Forward(), Vec3(1, 0, 0)), std::sin(glm::radians(67.5f)), 0.02f) << "and turned as far";

    const Vec3 at = crate.Position();
    // 140 pixels in 20 steps, so the pad hears 7 pixels a frame along x and nothing along y, which
    // is why z must not change.
    Drag({150, 170}, {290, 170}, 20);
    RunFor(0.2);
    // A small lower bound is enough, as the distance also depends on how the physics slows the
    // crate.
    EXPECT_GT(crate.Position().x, at.x + 0.05f) << "pushed along x by the pad's drag to the right";
    EXPECT_NEAR(crate.Position().z, at.z, 0.01f);
}

TEST_F(ObjectToolsTest, ASpinTurnsItsTargetAtItsSpeedAndSlidersSetTurnAndScale) {
    auto& fan = Make(R"({"name": "Fan", "components": [
        {"type": "RotateBehaviour", "speed": 90, "invertSpeed": true},
        {"type": "RotateObject", "axis": [1, 0, 0]}, {"type": "ScaleObject"}]})");
    RunFor(1);
    EXPECT_NEAR(Dot(fan.Forward(), Vec3(-1, 0, 0)), 1, 1e-2f) << "a quarter turn the negative way";

    // With the spin off, the rotation belongs to RotateObject alone.
    fan.Require<RotateBehaviour>().SetEnabled(false);
    fan.Require<RotateObject>().SetRotation(90);
    // The angle is set outright and not added: nothing remains of the quarter turn about up that
    // the spin had made.
    EXPECT_TRUE(NearlyEqual(fan.Rotation(), AngleAxis(90, Axes::Right)));
    fan.Require<ScaleObject>().SetScale(2);
    EXPECT_EQ(fan.LocalScale(), Vec3(2));
}

// Gravity is taken away when a drag starts and must come back however the drag ends. No finger is
// lifted here, so switching the tool off has to do that by itself.
TEST_F(ObjectToolsTest, ADragSwitchedOffMidwayGivesTheBodyItsGravityBack) {
    auto& chair = Make(R"({"name": "Chair", "position": [0, 1, 0], "components": [
        {"type": "BoxCollider"}, {"type": "RigidBody"}, {"type": "Transform3DGesture"},
        {"type": "MoveObjectsTouch"}]})");
    auto& gesture = chair.Require<Transform3DGesture>();
    auto& drag = chair.Require<MoveObjectsTouch>();
    // Raising the event by hand starts the drag without a finger, a layer or a camera.
    gesture.onTransformStarted.Raise();
    EXPECT_TRUE(drag.IsDragging());
    EXPECT_FALSE(chair.Require<RigidBody>().UsesGravity());

    drag.SetEnabled(false);
    EXPECT_FALSE(drag.IsDragging());
    EXPECT_TRUE(chair.Require<RigidBody>().UsesGravity());
}

}  // namespace
}  // namespace Testing
