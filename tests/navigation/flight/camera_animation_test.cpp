// Guided flights: sequences cut from a clip, the curtain at their borders, and scrubbing by slider and swipe.

#include "navigation/flight/camera_animation.h"

#include "engine/core/loop/time.h"
#include "engine/ui/canvas.h"
#include "support/engine_test.h"

namespace Testing {
namespace {

using namespace Engine;
using namespace Morvane;
using Mode = AnimTransition::TransitionMode;

/// A 20 s flight along x, cut into an intro of 0..5 s, a hall of 5..6 s, a gap, and a garden of 6.4..10 s. The clock
/// runs in 1/64 s frames, so the times are met exactly.
class FlightTest : public EngineTest {
protected:
    FlightTest() {
        WriteContent("anims/Flight.json", R"({"type": "AnimationClip", "tracks": [
            {"path": "Camera", "property": "position", "curves": [[[0, 0], [20, 20]], [], []]}]})");
        WriteContent(
            "anims/FlightController.json",
            R"({"type": "AnimatorController", "layers": [{"states": [{"name": "Flight", "clip": "anims/Flight"}]}]})");
    }

    CameraAnimation& Flight(std::string_view extra = "") {
        Make(R"({"name": "Curtain", "active": false, "components": [{"type": "CanvasGroup"}]})");
        Make(R"({"name": "Log", "active": false})");
        SceneObject& flight = Make(fmt::format(R"({{"name": "Flight", "components": [
            {{"type": "Animator", "controller": "anims/FlightController"}},
            {{"type": "CameraAnimation", "animationName": "Flight", "uiTransitionPage": "/Curtain", {}
              "onAnimationStop": [{{"actionType": "EnableObject", "targetTransform": "/Log"}}]}}],
          "children": [{{"name": "Camera"}}, {{"name": "Intro_0-125"}}, {{"name": "Hall_125-150"}},
                       {{"name": "Garden_160-250"}}]}})",
                                               extra));
        auto& animation = flight.Require<CameraAnimation>();
        animation.BuildSequenceFromHierachie();
        animation.seq.erase(animation.seq.begin());  // the camera is no sequence
        flight.SetActive(false);
        flight.SetActive(true);
        return animation;
    }

    /// Seconds into the clip that the flight saw in the last frame: the animator moves on after the updates.
    static float Seen(CameraAnimation& flight) {
        const AnimatorStateInfo state = flight.Require<Animator>().CurrentState(0);
        return state.normalizedTime * state.length - static_cast<float>(kFrameSeconds);
    }
    bool Shown(std::string_view path) const { return ObjectAt(path).IsActive(); }
    float CurtainAlpha() const { return At<CanvasGroup>("/Curtain").Alpha(); }
};

TEST_F(FlightTest, ChildNamesGiveSequencesAndTheirFadesGiveTheCurtain) {
    SceneObject& flight = Make(R"({"name": "Cut", "active": false})");
    for (const char* name : {"Intro_0-250", "Tour-250_500", "Credits", "Hall_x-20"}) flight.AddChild(name);
    auto& animation = flight.Add<CameraAnimation>();
    animation.BuildSequenceFromHierachie();
    ASSERT_EQ(animation.seq.size(), 4u);
    const AnimSequence& intro = animation.seq[0];
    EXPECT_EQ(intro.name, "Intro_0-250");
    EXPECT_EQ(intro.sceneObjectList.at(0).Get(), flight.Find("Intro_0-250"));
    EXPECT_FLOAT_EQ(intro.startTime, 0);
    EXPECT_FLOAT_EQ(intro.duration, 10);
    EXPECT_FLOAT_EQ(animation.seq[1].startTime, 10);
    EXPECT_FLOAT_EQ(animation.seq[1].duration, 10);
    EXPECT_EQ(animation.seq[1].inTransition.transition, Mode::FadeIn);
    EXPECT_EQ(animation.seq[1].outTransition.duration, 1);
    // A name of another shape is never active; a start that is no number keeps 0.
    EXPECT_EQ(animation.seq[2].duration, -1);
    EXPECT_EQ(animation.seq[2].inTransition.transition, Mode::None);
    EXPECT_FALSE(animation.seq[2].isInSequence(0));
    EXPECT_FLOAT_EQ(animation.seq[3].startTime, 0);
    EXPECT_FLOAT_EQ(animation.seq[3].duration, 20.f / 25);

    // Shown at the start, clear after a second, back over the last second.
    struct Case {
        float t, alpha;
    };
    for (const Case c : {Case{0, 1}, {0.25f, 0.75f}, {1, 0}, {5, 0}, {9.5f, 0.5f}, {10, 1}, {10.5f, 0}}) {
        EXPECT_NEAR(intro.GetTransitionValue(c.t), c.alpha, 1e-5f) << c.t;
    }
    EXPECT_TRUE(intro.isInTransition(0.5f));
    EXPECT_FALSE(intro.isInTransition(5));
    EXPECT_TRUE(intro.isInTransition(9.5f));

    // Fades of no length give a clear curtain, never a division by zero.
    AnimSequence cut;
    cut.startTime = 2;
    cut.duration = 3;
    cut.inTransition = {Mode::FadeIn, 0};
    cut.outTransition = {Mode::FadeOut, 0};
    for (float t : {2.f, 3.f, 5.f}) EXPECT_EQ(cut.GetTransitionValue(t), 0) << t;
    EXPECT_EQ(cut.inTransition.GetTransitionValue(2, 2), 0);

    // On its own a fade is 1 before it starts and falls without bound after it.
    const AnimTransition fadeIn{Mode::FadeIn, 2};
    EXPECT_EQ(fadeIn.GetTransitionValue(4, 3), 1);
    EXPECT_FLOAT_EQ(fadeIn.GetTransitionValue(4, 5), 0.5f);
    EXPECT_FLOAT_EQ(fadeIn.GetTransitionValue(4, 10), -2);
    EXPECT_EQ(AnimTransition{}.GetTransitionValue(4, 5), 0);
    EXPECT_FALSE(AnimTransition{}.isInTransition(4, 4));
    EXPECT_TRUE((AnimTransition{Mode::FadeOut, 1}.isInTransition(4, 3.5f)));

    animation.BuildSequenceFromHierachie30();
    EXPECT_FLOAT_EQ(animation.seq[1].startTime, 250.f / 30);
}

TEST_F(FlightTest, TheSequenceOfTheMomentShowsAndAGapStopsTheFlightInItsFirstFrame) {
    CameraAnimation& flight = Flight();
    EXPECT_TRUE(Shown("/Curtain"));
    EXPECT_FALSE(Shown("/Flight/Intro_0-125"));
    RunFrames(2);
    EXPECT_EQ(flight.CurrentSequence()->name, "Intro_0-125");
    EXPECT_TRUE(Shown("/Flight/Intro_0-125"));
    EXPECT_FALSE(Shown("/Flight/Hall_125-150"));
    EXPECT_GT(CurtainAlpha(), 0.95f);
    ASSERT_TRUE(RunUntil([&] { return Seen(flight) >= 2.5f; }));
    EXPECT_EQ(CurtainAlpha(), 0);

    // Exactly on the border the earlier sequence holds; a frame later the next one takes over.
    ASSERT_TRUE(RunUntil([&] { return Seen(flight) >= 5; }));
    EXPECT_EQ(Seen(flight), 5);
    EXPECT_EQ(flight.CurrentSequence()->name, "Intro_0-125");
    RunFrames(1);
    EXPECT_EQ(flight.CurrentSequence()->name, "Hall_125-150");
    EXPECT_FALSE(Shown("/Flight/Intro_0-125"));
    EXPECT_TRUE(Shown("/Flight/Hall_125-150"));

    // The stopped animator stays at the time that the flight saw last.
    ASSERT_TRUE(RunUntil([&] { return !flight.IsEnabled(); }));
    const AnimatorStateInfo last = flight.Require<Animator>().CurrentState(0);
    EXPECT_EQ(last.normalizedTime * last.length, 6 + kFrameSeconds);
    EXPECT_FALSE(Shown("/Curtain"));
    EXPECT_FALSE(Shown("/Flight/Hall_125-150"));
    EXPECT_TRUE(Shown("/Log"));
    EXPECT_FALSE(flight.Require<Animator>().IsEnabled());
}

TEST_F(FlightTest, WithoutAutomaticStopTheLastSequenceStaysThroughTheGap) {
    CameraAnimation& flight = Flight();
    flight.SetAutoStopAnimation(false);
    ASSERT_TRUE(RunUntil([&] { return Seen(flight) >= 6.2f; }));
    EXPECT_TRUE(flight.IsEnabled());
    EXPECT_EQ(flight.CurrentSequence()->name, "Hall_125-150");
    ASSERT_TRUE(RunUntil([&] { return Seen(flight) >= 7; }));
    EXPECT_EQ(flight.CurrentSequence()->name, "Garden_160-250");
    EXPECT_TRUE(Shown("/Flight/Garden_160-250"));

    // Enabling again plays from the start.
    flight.SetEnabled(false);
    flight.SetEnabled(true);
    RunFrames(2);
    EXPECT_LT(Seen(flight), 0.1f);
    EXPECT_EQ(flight.CurrentSequence()->name, "Intro_0-125");
}

class ScrubTest : public FlightTest {
protected:
    ScrubTest() {
        Flight(R"("autoStopAnimation": false,)");
        Make(R"({"name": "Scrub", "components": [{"type": "Slider"}, {"type": "PointerTrigger"},
            {"type": "ControlAnimation", "myAnimator": "/Flight", "slider": "."},
            {"type": "TransformGesture", "threshold": 0}, {"type": "FullscreenLayer"},
            {"type": "TouchControlAnimation", "controller": "."}]})");
    }
    ControlAnimation& Control() { return At<ControlAnimation>("/Scrub"); }
    Slider& Bar() { return At<Slider>("/Scrub"); }
    Animator& Player() { return At<Animator>("/Flight"); }
    float Progress() { return Player().CurrentState(0).normalizedTime; }
    void Press() { At<PointerTrigger>("/Scrub").onDown.Raise({}); }
    void Release() { At<PointerTrigger>("/Scrub").onUp.Raise({}); }
    void Fingers(int count, float x, bool down = true) {
        for (int id = 0; id < count; ++id) Service<Input>().Touch(id + 1, {x + 0.05f * id, 0.5f}, down);
        RunFrames(1);
    }
};

TEST_F(ScrubTest, TheSliderFollowsScrubsAndGivesBackThePauseOfThePress) {
    RunFor(2);
    EXPECT_NEAR(Bar().Value(), Progress(), 0.01f);
    EXPECT_GT(Bar().Value(), 0.05f);

    // Pressed, the flight stops and follows the slider.
    Press();
    EXPECT_TRUE(Control().IsPressed());
    EXPECT_EQ(Player().Speed(), 0);
    Bar().SetValue(0.5f);
    RunFrames(1);
    EXPECT_NEAR(Progress(), 0.5f, 1e-4f);
    RunFor(1);
    EXPECT_NEAR(Progress(), 0.5f, 1e-4f);
    Release();
    EXPECT_EQ(Player().Speed(), 1);

    // Paused before the press, it stays paused after the release.
    Control().SetPause(true);
    Press();
    Release();
    EXPECT_TRUE(Control().Pause());
    EXPECT_EQ(Player().Speed(), 0);
    Control().SetPause(false);

    // Switched off while pressed, it lets go: the flight runs on and the slider no longer drives it.
    Press();
    Control().SetEnabled(false);
    EXPECT_FALSE(Control().IsPressed());
    EXPECT_EQ(Player().Speed(), 1);
    const float before = Progress();
    Bar().SetValue(0.9f);
    RunFrames(1);
    EXPECT_NEAR(Progress(), before + kFrameSeconds / 20, 1e-4f);
}

TEST_F(ScrubTest, AThreeFingerSwipeScrubsWithinTheClipAndANewSwipeStartsFromTheFlight) {
    Control().SetPause(true);
    Control().ForceProgress(0.5f);
    Fingers(3, 0.6f);
    Fingers(3, 0.5f);
    EXPECT_TRUE(Control().Pause());
    EXPECT_NEAR(Progress(), 0.4f, 1e-4f);
    Fingers(3, 0.45f);
    EXPECT_NEAR(Progress(), 0.35f, 1e-4f);
    Fingers(3, 0.45f, false);

    // All fingers lifted together, the flight is scrubbed elsewhere; the next swipe starts from there.
    RunFrames(1);
    Control().ForceProgress(0.8f);
    Fingers(3, 0.3f);
    Fingers(3, 0.4f);
    EXPECT_NEAR(Progress(), 0.9f, 1e-4f);
    Fingers(3, 0.9f);
    EXPECT_NEAR(Progress(), 1, 1e-4f);
    Fingers(3, 0.9f, false);

    // Two fingers do nothing.
    Fingers(2, 0.45f);
    Fingers(2, 0.2f);
    EXPECT_NEAR(Progress(), 1, 1e-4f);
    EXPECT_TRUE(Control().Pause());
}

}  // namespace
}  // namespace Testing
