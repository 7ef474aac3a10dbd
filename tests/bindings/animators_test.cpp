// Animators driven from variables and designer events; a door opened by a body that walks into its doorway.

#include "bindings/animators/animator_relays.h"
#include "bindings/detection/trigger_detection.h"
#include "support/engine_test.h"

namespace Testing {
namespace {

using namespace Engine;
using namespace Morvane::Bindings;
using Morvane::DataType::BooleanVariable;

// Both doors in these tests, and the one under Keeper, use the controller written here. Its two
// states swap on Open alone, and no transition reads Locked or Knock, so a test can change either
// without moving the leaf.
class Animators : public EngineTest {
protected:
    Animators() {
        // The leaf slides 1.5 m along x in a second as the door opens, and back as it closes.
        WriteContent("anims/Opening.json", R"({"type": "AnimationClip", "tracks": [
            {"path": "Leaf", "property": "position", "curves": [[[0, 0], [1, 1.5]]]}]})");
        WriteContent("anims/Closing.json", R"({"type": "AnimationClip", "tracks": [
            {"path": "Leaf", "property": "position", "curves": [[[0, 1.5], [1, 0]]]}]})");
        // Locked starts true through its default of 1. Opened sends "open" twice on entry, which
        // lets a test tell a repeated message from a repeated item of the same name.
        WriteContent("anims/Door.json", R"({"type": "AnimatorController",
            "parameters": [{"name": "Open", "kind": "Bool"}, {"name": "Locked", "kind": "Bool", "defaultValue": 1},
                           {"name": "Knock", "kind": "Trigger"}],
            "layers": [{"states": [
                {"name": "Closed", "clip": "anims/Closing", "transitions": [{"to": "Opened", "conditions": [{"parameter": "Open"}]}],
                 "scripts": [{"type": "MessageEventStateMachine", "onStateEnterMessageList": ["shut"]}]},
                {"name": "Opened", "clip": "anims/Opening", "transitions": [
                    {"to": "Closed", "conditions": [{"parameter": "Open", "mode": "IfNot"}]}],
                 "scripts": [{"type": "MessageEventStateMachine", "onStateEnterMessageList": ["open", "open"]},
                             {"type": "WaitStateMachine", "waitDelay": 0.5, "triggerFlagList": ["Knock"]}]}]}]})");
    }
};

// The signal passes through data at each step: Doorway's detection sets data/DoorOpen, the helper
// copies that to the parameter Open, the controller enters Opened, and the state's messages add to
// data/Openings.
TEST_F(Animators, ABodyCrossingNestedTriggerVolumesOpensAnAnimatedDoor) {
    WriteContent("data/DoorOpen.json", R"({"type": "BooleanVariable"})");
    WriteContent("data/Openings.json", R"({"type": "IntVariable"})");
    // Along x the hall spans -6 to 6 and the doorway 3 to 5. With a radius of 0.3, the visitor
    // touches the hall alone at 0, both volumes at 4 and neither at -20.
    LoadScene(R"([
        {"name": "Hall", "components": [{"type": "BoxCollider", "isTrigger": true, "size": [12, 4, 12]},
                                        {"type": "TriggerDetection"}]},
        {"name": "Doorway", "position": [4, 0, 0], "components": [
            {"type": "BoxCollider", "isTrigger": true, "size": [2, 4, 2]},
            {"type": "TriggerDetection", "onStateChange": {"target": "data/DoorOpen", "call": "Set"}}]},
        {"name": "Door", "position": [5, 0, 0], "children": [{"name": "Leaf"}], "components": [
            {"type": "Animator", "controller": "anims/Door"},
            {"type": "AnimatorBooleanHelper", "parameterList": [{"parameterName": "Open", "state": "data/DoorOpen"}]},
            {"type": "MessageEventStateMachineBehaviour", "itemList": [
                {"name": "open", "message": {"target": "data/Openings", "call": "Add", "with": 1}},
                {"name": "open", "message": {"target": "data/Openings", "call": "Add", "with": 100}}]},
            {"type": "WaitStateMachineBehaviour"}]},
        {"name": "Visitor", "position": [-20, 0, 0], "components": [
            {"type": "RigidBody", "isKinematic": true}, {"type": "CapsuleCollider", "radius": 0.3, "height": 1.8}]}
    ])");
    auto& leaf = ObjectAt("/Door/Leaf");
    auto walk = [&](float x) {
        ObjectAt("/Visitor").SetPosition({x, 0, 0});
        // Placing the visitor is not enough: the volumes learn of it when physics runs, so frames
        // must pass before any state is read.
        RunFrames(3);
    };
    walk(0);
    EXPECT_TRUE(At<TriggerDetection>("/Hall").State());
    EXPECT_FALSE(LoadAsset<BooleanVariable>("data/DoorOpen")->Value()) << "In the hall, not yet at the door.";
    // A full second is the length of the opening clip, so a door that had wrongly started to open
    // would show it in the leaf's position.
    RunFor(1);
    EXPECT_NEAR(leaf.LocalPosition().x, 0, 1e-4f);

    walk(4);
    EXPECT_TRUE(At<Animator>("/Door").GetBool("Open"));
    // Longer than the one-second clip, so the leaf has reached the last key at 1.5 and rests
    // there.
    RunFor(1.5);
    EXPECT_NEAR(leaf.LocalPosition().x, 1.5f, 1e-4f);
    // The state sends "open" twice and each time the item adding 1 answers: 1 + 1 = 2. Had the
    // second item answered as well, the sum would be 202.
    EXPECT_EQ(LoadAsset<Morvane::DataType::IntVariable>("data/Openings")->Value(), 2)
        << "Each name raises its first item only.";

    walk(-20);
    EXPECT_FALSE(At<TriggerDetection>("/Hall").State());
    RunFor(1.5);
    EXPECT_NEAR(leaf.LocalPosition().x, 0, 1e-4f);
}

// The item names no variable for its state, so it has to keep a constant of its own, stored on the
// inverted side of what the animator shows.
TEST_F(Animators, AConstantItemKeepsWhatTheAnimatorShowedAcrossADeactivation) {
    Make(R"({"name": "Door", "children": [{"name": "Leaf"}], "components": [
        {"type": "Animator", "controller": "anims/Door"},
        {"type": "AnimatorBooleanHelper", "parameterList": [{"parameterName": "Locked", "invert": true}]}]})");
    auto& animator = At<Animator>("/Door");
    auto& helper = At<AnimatorBooleanHelper>("/Door");
    EXPECT_FALSE(helper.parameterList[0].state.Value()) << "Locked shows true; the inverted item holds false.";
    // On the way back the held false is inverted again and Locked reads true, as before the
    // deactivation.
    ObjectAt("/Door").SetActive(false);
    ObjectAt("/Door").SetActive(true);
    EXPECT_TRUE(animator.GetBool("Locked"));

    // This path goes through the item and its inversion, so true turns Locked off. The call below
    // names the parameter itself and bypasses the item.
    helper.SetAnimatorParameters(true);
    EXPECT_FALSE(animator.GetBool("Locked"));
    helper.SetAnimeParamOn("Locked");
    EXPECT_TRUE(animator.GetBool("Locked")) << "Straight to the parameter, without the inversion.";
}

TEST_F(Animators, SavedAnimatorsComeBackWhereTheyWereAndStatesAreWatched) {
    // Both watchers sit on the parent, so switching Keeper off takes the door and its animator
    // down with it.
    Make(
        R"({"name": "Keeper", "components": [{"type": "SaveAnimatorsState", "mTargetAnimatorList": [{"anim": "./Door"}]},
        {"type": "CheckAnimationState", "myAnimator": "./Door", "stateName": "Opened"}],
        "children": [{"name": "Door", "children": [{"name": "Leaf"}], "components": [
            {"type": "Animator", "controller": "anims/Door"}, {"type": "WaitStateMachineBehaviour"}]}]})");
    auto& animator = At<Animator>("/Keeper/Door");
    auto& watch = At<CheckAnimationState>("/Keeper");
    EXPECT_FALSE(watch.State());
    animator.SetBool("Open", true);
    // Half of the one-second clip leaves the leaf near 0.75, well away from both 0 and 1.5, so a
    // restored position cannot be mistaken for a restarted or a finished clip.
    RunFor(0.5);
    EXPECT_TRUE(watch.State());
    const float before = animator.CurrentState(0).normalizedTime;
    const float leafBefore = ObjectAt("/Keeper/Door/Leaf").LocalPosition().x;
    ObjectAt("/Keeper").SetActive(false);
    // No frame runs between this and the checks, so parameter, state, time and leaf position must
    // already be back when the call returns.
    ObjectAt("/Keeper").SetActive(true);
    EXPECT_TRUE(animator.GetBool("Open"));
    EXPECT_TRUE(animator.CurrentState(0).IsName("Opened"));
    EXPECT_NEAR(animator.CurrentState(0).normalizedTime, before, 1e-4f);
    EXPECT_NEAR(ObjectAt("/Keeper/Door/Leaf").LocalPosition().x, leafBefore, 1e-4f)
        << "The state plays on from where it was, not from the reset.";
    // With the earlier half second this makes 1.5 s, past the clip's end. Open is still true and
    // the door has not left Opened, so State() tells that the clip is playing, not merely that the
    // state is current.
    RunFor(1);
    EXPECT_FALSE(watch.State()) << "The clip has played to its end.";
}

}  // namespace
}  // namespace Testing
