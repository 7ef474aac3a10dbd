// Touch layers and gestures, fed through Input as the window or a journey feeds them.

#include "engine/input/gestures.h"
#include "engine/platform/window.h"
#include "engine/render/components/camera.h"
#include "engine/render/components/render_system.h"
#include "support/engine_test.h"

namespace Testing {
namespace {

using namespace Engine;

// Feeds touches to Input and then runs a frame, in which the gestures react to them. Input given
// between two frames is therefore heard together.
class GestureTest : public EngineTest {
protected:
    Input& In() { return Service<Input>(); }
    Gestures& Layers() { return Service<Gestures>(); }

    /// Moves the fingers, one frame.
    void Fingers(std::initializer_list<std::pair<int, Vec2>> fingers, bool down = true) {
        // The fingers are all placed before the frame runs, so a gesture sees them move at once
        // and not one after the other.
        for (auto [id, at] : fingers) In().Touch(id, at, down);
        RunFrames(1);
    }

    // Gathers what a gesture reports. Turns and moves are added up and scales multiplied, so they
    // start from 0 and 1.
    struct Record {
        std::vector<std::string> events;
        float rotation = 0;
        float scale = 1;
        Vec2 moved{0};
    };
    // The handlers hold references to the record and the gesture, so both must outlive the
    // subscriptions. The tests therefore declare the record before the list they keep.
    static std::vector<Subscription> Watch(TransformGesture& gesture, Record& record) {
        std::vector<Subscription> held;
        held.push_back(gesture.onTransformStarted.Subscribe([&record] { record.events.push_back("started"); }));
        held.push_back(gesture.onTransformed.Subscribe([&record, &gesture] {
            record.events.push_back("transformed");
            // The deltas belong to the event being reported, so they are collected inside the
            // handler.
            record.rotation += gesture.DeltaRotation();
            record.scale *= gesture.DeltaScale();
            record.moved += gesture.DeltaPosition();
        }));
        held.push_back(gesture.onTransformCompleted.Subscribe([&record] { record.events.push_back("completed"); }));
        return held;
    }
};

TEST_F(GestureTest, TheFirstLayerThatClaimsAPointerOwnsItForItsTarget) {
    auto& back = Make(R"({"name": "Back", "components": [{"type": "FullscreenLayer"}, {"type": "TapGesture"}]})");
    auto& front = Make(
        R"({"name": "Front", "components": [{"type": "FullscreenLayer", "addOnEnable": false}, {"type": "TapGesture"}]})");
    // This layer does not add itself when enabled, so the test decides its place: index 0 puts it
    // before the one at the back.
    auto& frontLayer = front.Require<FullscreenLayer>();
    Layers().AddLayer(frontLayer, 0);
    EXPECT_THAT(Layers().Layers(), testing::ElementsAre(&frontLayer, &back.Require<FullscreenLayer>()));

    std::vector<std::string> taps;
    auto a = back.Require<TapGesture>().onTapped.Subscribe([&](Vec2) { taps.push_back("back"); });
    auto b = front.Require<TapGesture>().onTapped.Subscribe([&](Vec2) { taps.push_back("front"); });
    Fingers({{1, {10, 10}}});
    Fingers({{1, {10, 10}}}, false);
    EXPECT_THAT(taps, testing::ElementsAre("front"));

    // Moved to the end, the front layer no longer sees new fingers; a slow press is no tap.
    Layers().AddLayer(frontLayer, 5);
    Fingers({{2, {10, 10}}});
    Fingers({{2, {10, 10}}}, false);
    Fingers({{3, {10, 10}}});
    // Holding for 0.8 seconds makes the press too long for a tap, so finger 3 adds nothing and
    // finger 2 accounts for the single "back".
    RunFor(0.8);
    Fingers({{3, {10, 10}}}, false);
    EXPECT_THAT(taps, testing::ElementsAre("front", "back"));
}

TEST_F(GestureTest, ATransformTurnsAndScalesWithoutAJumpWhenAFingerJoinsOrLeaves) {
    auto& object =
        Make(R"({"name": "Map", "components": [{"type": "FullscreenLayer"}, {"type": "TransformGesture"}]})");
    auto& gesture = object.Require<TransformGesture>();
    Record record;
    auto held = Watch(gesture, record);

    Fingers({{1, {100, 100}}});
    // The first movement brings both events in one frame, and the full 20 pixels count.
    Fingers({{1, {120, 100}}});
    EXPECT_THAT(record.events, testing::ElementsAre("started", "transformed"));
    EXPECT_EQ(record.moved, Vec2(20, 0));

    // A second finger far away: the centre leaps, but no delta does.
    Fingers({{1, {120, 100}}, {2, {320, 100}}});
    EXPECT_EQ(record.events.size(), 2u);
    // Spread to twice the distance and turned a quarter counter-clockwise about the middle.
    Fingers({{1, {220, -100}}, {2, {220, 300}}});
    EXPECT_NEAR(record.scale, 2, 1e-4f);
    EXPECT_NEAR(record.rotation, 90, 1e-3f);
    EXPECT_EQ(record.moved, Vec2(20, 0));
    // Lifting a finger shifts the centre to the one that remains, again without a delta; only the
    // 10 pixels that follow bring the total to 30.
    Fingers({{2, {220, 300}}}, false);
    Fingers({{1, {230, -100}}});
    EXPECT_EQ(record.moved, Vec2(30, 0));
    Fingers({{1, {230, -100}}}, false);
    EXPECT_EQ(record.events.back(), "completed");

    // Disabling cancels a transform under way.
    record.events.clear();
    Fingers({{4, {0, 0}}});
    Fingers({{4, {50, 0}}});
    // No frame runs after this, so the completion has to be sent by the disabling itself.
    gesture.SetEnabled(false);
    EXPECT_THAT(record.events, testing::ElementsAre("started", "transformed", "completed"));
}

TEST_F(GestureTest, AMoveAndALiftInOneSlowFrameStillMoveTheTransformBeforeItEnds) {
    auto& object =
        Make(R"({"name": "Map", "components": [{"type": "FullscreenLayer"}, {"type": "TransformGesture"}]})");
    Record record;
    auto held = Watch(object.Require<TransformGesture>(), record);

    // A quick drag that a slow frame hears whole: down in one frame, moved and lifted in the next.
    Fingers({{1, {100, 100}}});
    // The move and the lift reach Input before the next frame. If the lift hid the move, the 60
    // pixels would be lost and no transform would start.
    In().Touch(1, {160, 100}, true);
    In().Touch(1, {160, 100}, false);
    RunFrames(1);
    EXPECT_THAT(record.events, testing::ElementsAre("started", "transformed", "completed"));
    EXPECT_EQ(record.moved, Vec2(60, 0));

    // The end of a longer drag: its last stretch counts as the rest did.
    record = {};
    Fingers({{2, {0, 0}}});
    Fingers({{2, {30, 0}}});
    In().Touch(2, {70, 0}, true);
    In().Touch(2, {70, 0}, false);
    RunFrames(1);
    // The total is 30 from the frame before plus the last 40, which arrived together with the
    // lift.
    EXPECT_EQ(record.moved, Vec2(70, 0));
    EXPECT_EQ(record.events.back(), "completed");
}

TEST_F(GestureTest, WithItsKeyHeldTheMouseStandsForTwoFingers) {
    auto& object = Make(R"({"name": "Map", "components": [{"type": "FullscreenLayer"},
        {"type": "TransformGesture", "kinds": ["Scaling"]}]})");
    Record record;
    auto held = Watch(object.Require<TransformGesture>(), record);
    // The key is held before the button goes down, so the press already counts as that of two
    // fingers.
    In().SetKey(Key::LeftAlt, true);
    In().MovePointer(0, PointerKind::Mouse, {200, 200});
    In().SetButton(0, 0, true);
    // At the press both fingers share one point and their distance is 0, so there is no ratio to
    // report until they have moved apart.
    RunFrames(1);
    In().MovePointer(0, PointerKind::Mouse, {210, 200});
    RunFrames(1);
    In().MovePointer(0, PointerKind::Mouse, {230, 200});
    RunFrames(1);
    // The mirror finger stands at 190 and then 170: the distance grew from 20 to 60.
    EXPECT_NEAR(record.scale, 3, 1e-4f);
    // Two fingers mirrored about 200 keep their centre there, and this gesture is limited to
    // scaling.
    EXPECT_EQ(record.moved, Vec2(0));
}

/// A camera 10 m before the origin looking along +z, drawing headless.
class CameraLayerTest : public GestureTest {
protected:
    // Runs for each test, but opens the window only the first time; the render system is started
    // on that window each time.
    CameraLayerTest() {
        if (!window) window = OpenWindow({.title = "tests", .size = {96, 64}, .headless = true});
        RenderSystem::Start(*window);
    }
    static inline std::unique_ptr<Window> window;
};

TEST_F(CameraLayerTest, ClaimsAFingerOnlyWhereTheNearestDrawnFaceIsOneOfItsObjects) {
    // Layer 9 marks the objects that the camera layer may claim. The wall does not name it, so it
    // can hide the box but never be a target.
    Make(R"({"name": "Ball", "layer": 9, "position": [-2, 0, 0], "scale": [2, 2, 2],
        "components": [{"type": "MeshFilter", "mesh": "shapes/Sphere"}, {"type": "MeshRenderer"}]})");
    Make(R"({"name": "Box", "layer": 9, "position": [2, 0, 2],
        "components": [{"type": "MeshFilter", "mesh": "shapes/Cube"}, {"type": "MeshRenderer"}]})");
    Make(R"({"name": "Wall", "position": [2, 0, 0], "scale": [3, 3, 0.2],
        "components": [{"type": "MeshFilter", "mesh": "shapes/Cube"}, {"type": "MeshRenderer"}]})");
    // The layer stays out of the list because the test calls HitTest directly.
    auto& eye = Make(R"({"name": "Eye", "position": [0, 0, -10], "components": [{"type": "Camera"},
        {"type": "CameraLayer", "mask": [9], "addOnEnable": false}]})");
    RunFrames(1);
    struct Case {
        const char* where;
        Vec3 at;
        const char* claimed;  // Nothing when null.
    };
    // The second point lies 0.9 to the side and 0.9 up, about 1.27 from the ball's axis: inside
    // its box but outside its radius of 1, so testing bounds alone would claim it. In the third
    // the wall's face at z = -0.1 is nearer than the box at z = 2, so the finger must miss.
    for (const Case& c : {Case{"the middle of the ball", {-2, 0, -1}, "Ball"},
                          Case{"a corner of the ball's box, off the ball", {-2.9f, 0.9f, -1}, nullptr},
                          Case{"the wall, with the box behind it", {2, 0, -0.1f}, nullptr}}) {
        Pointer finger;
        finger.kind = PointerKind::Touch;
        // Projecting the point through the same camera places the finger right over it, whatever
        // the size of the window.
        finger.position = Vec2(eye.Require<Camera>().WorldToScreenPoint(c.at));
        Handle<SceneObject> target;
        const LayerHit hit = eye.Require<CameraLayer>().HitTest(finger, target);
        EXPECT_EQ(hit, c.claimed ? LayerHit::Hit : LayerHit::Miss) << c.where;
        if (c.claimed && target) EXPECT_EQ(target->Name(), c.claimed) << c.where;
    }
}

}  // namespace
}  // namespace Testing
