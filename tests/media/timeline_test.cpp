/*
 * Drives a 30-second timeline through its transport controls and phase buttons and reads the
 * outcome from the player, the labels, the lamps and a crane that one track switches on.
 * Everything hangs on the player's time: a button or the controls set it at once, while labels,
 * lamps, toggle and thumb catch up in a later frame, so tests run frames before they read those.
 * Holding the slider reverses the flow, from thumb to player, and pauses playback until it is
 * released.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/animation/timeline.h"
#include "engine/ui/controls.h"
#include "engine/ui/label.h"
#include "media/timeline/timeline_controls.h"
#include "media_test.h"

namespace {

using Morvane::Video::TimelineUiController;

// A 30-second timeline that shows the crane only from 10 s, with its controls and a button for each of three phases.
constexpr std::string_view kConstruction = R"([
  {"name": "Site", "children": [{"name": "Crane", "active": false}]},
  {"name": "Construction", "components": [{"type": "TimelinePlayer", "playOnAwake": false, "duration": 30,
     "tracks": [{"kind": "Activation", "target": "/Site/Crane", "clips": [{"start": 10, "duration": 20}]}]}]},
  {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
    {"name": "Transport", "rect": {},
     "components": [{"type": "TimelineUiController", "timelineDirector": "/Construction", "playToggle": "./Play",
                     "slider": "./Slider", "currentTimeText": "./Now", "totalTimeText": "./Total"}],
     "children": [{"name": "Play", "rect": {}, "components": [{"type": "Toggle"}]},
                  {"name": "Slider", "rect": {}, "components": [{"type": "Slider"}]},
                  {"name": "Now", "rect": {}, "components": [{"type": "Label"}]},
                  {"name": "Total", "rect": {}, "components": [{"type": "Label"}]}]},
    {"name": "Phases", "rect": {},
     "components": [{"type": "TimelineUiPhaseBtnController", "timelineDirector": "/Construction",
                     "rangePhaseBtns": [{"uiTarget": "./Walls", "startTime": 10, "endTime": 20}],
                     "durationPhaseBtns": [{"uiTarget": "./Roof", "startTime": 20, "duration": 5},
                                           {"uiTarget": "./Finish", "startTime": 22, "duration": 8}]}],
     "children": [
       {"name": "Walls", "rect": {}, "components": [{"type": "Button"}],
        "children": [{"name": "Lamp", "rect": {}, "components": [{"type": "Toggle", "interactable": false}]}]},
       {"name": "Roof", "rect": {}, "components": [{"type": "Button"}],
        "children": [{"name": "Lamp", "rect": {}, "components": [{"type": "Toggle", "interactable": false}]}]},
       {"name": "Finish", "rect": {}, "components": [{"type": "Button"}],
        "children": [{"name": "Lamp", "rect": {}, "components": [{"type": "Toggle", "interactable": false}]}]}]}]}])";

class TimelineTest : public Testing::MediaTest {
protected:
    TimelineTest() {
        LoadScene(kConstruction);
        RunFrames();
    }

    Engine::TimelinePlayer& Player() const { return At<Engine::TimelinePlayer>("/Construction"); }
    TimelineUiController& Controls() const { return At<TimelineUiController>("/Canvas/Transport"); }
    Engine::Slider& Slider() const { return At<Engine::Slider>("/Canvas/Transport/Slider"); }
    std::string Shown(std::string_view label) const {
        return At<Engine::Label>(std::string("/Canvas/Transport/") + std::string(label)).Text();
    }
    /// Which phases are lit: W, R and F for walls, roof and finish.
    std::string Lit() const {
        // Letters come in the order of the pairs below, so roof and finish together read RF, never
        // FR.
        std::string lit;
        for (const auto& [name, letter] : {std::pair{"Walls", 'W'}, {"Roof", 'R'}, {"Finish", 'F'}}) {
            if (At<Engine::Toggle>(std::string("/Canvas/Phases/") + name + "/Lamp").IsOn()) lit += letter;
        }
        return lit;
    }
    bool CraneShown() const { return ObjectAt("/Site/Crane").IsActive(); }
};

TEST_F(TimelineTest, StepsStayWithinTheTimeline) {
    struct Case {
        double from, step, to;
    };
    // 2 - 5 would be -3 and is held at 0; 28 + 5 would be 33 and is held at the duration, 30. A
    // step of 0 at the very end stays there.
    for (const Case& c : {Case{2, -5, 0}, Case{28, 5, 30}, Case{10, 2.5, 12.5}, Case{30, 0, 30}}) {
        Controls().SetCurrentTimeD(c.from);
        Controls().StepD(c.step);
        EXPECT_DOUBLE_EQ(Player().Time(), c.to) << c.from << " + " << c.step;
    }
}

TEST_F(TimelineTest, SeekingWhilePausedShowsTheMomentAtOnceButWhilePlayingAtTheNextStep) {
    ASSERT_FALSE(Controls().Play());
    // 12 s lies in the crane's clip from 10 s to 30 s. No frame is run before the check, so the
    // seek itself has to evaluate the tracks.
    Controls().SetCurrentTime(12);
    EXPECT_TRUE(CraneShown());
    // 0.1f is not exactly a tenth, hence the tolerance in the next check.
    Controls().SetProgress(0.1f);  // 3 s
    EXPECT_NEAR(Player().Time(), 3, 1e-6);
    EXPECT_FALSE(CraneShown());

    Controls().SetPlay(true);
    Controls().SetCurrentTime(15);
    EXPECT_FALSE(CraneShown()) << "A playing timeline shows the new time when it steps.";
    RunFrames();
    EXPECT_TRUE(CraneShown());
}

TEST_F(TimelineTest, APhaseIsLitFromItsStartUpToItsEndAndItsButtonSeeksToItsStart) {
    struct Case {
        float time;
        std::string lit;
    };
    // The start counts and the end does not: at 20 s the walls (10 to 20) go out as the roof (20
    // to 25) lights up, and from 22 s the finish joins it. The finish ends at 22 + 8 = 30, so
    // nothing is lit at the end of the timeline.
    for (const Case& c : {Case{0, ""}, Case{10, "W"}, Case{19.99f, "W"}, Case{20, "R"}, Case{22, "RF"},
                          Case{24.99f, "RF"}, Case{25, "F"}, Case{30, ""}}) {
        Controls().SetCurrentTime(c.time);
        RunFrames();
        EXPECT_EQ(Lit(), c.lit) << "at " << c.time << " s";
    }
    At<Engine::Button>("/Canvas/Phases/Roof").Press();
    EXPECT_DOUBLE_EQ(Player().Time(), 20);
    RunFrames();
    EXPECT_EQ(Lit(), "R");

    // Disabled, the controller lets go of its buttons; enabled again it takes them back.
    ObjectAt("/Canvas/Phases").SetActive(false);
    // A button still connected would have moved the time to 10.
    At<Engine::Button>("/Canvas/Phases/Walls").Press();
    EXPECT_DOUBLE_EQ(Player().Time(), 20);
    ObjectAt("/Canvas/Phases").SetActive(true);
    At<Engine::Button>("/Canvas/Phases/Walls").Press();
    EXPECT_DOUBLE_EQ(Player().Time(), 10);
}

TEST_F(TimelineTest, TheLabelsShowTimesAsAViewerLivesThemWhenScaledWithTheSpeed) {
    struct Case {
        bool scaleWithSpeed;
        float speed;
        std::string now, total;
    };
    // Scaled times are divided by the speed: at 2 the 12 s mark is reached after 6 s and 30 s last
    // 15; at 0.5 they become 24 s and one minute. Speed 0 has no such quotient, so the plain times
    // are shown.
    for (const Case& c : {Case{false, 2, "00:12", "00:30"}, Case{true, 2, "00:06", "00:15"},
                          Case{true, 0.5f, "00:24", "01:00"}, Case{true, 0, "00:12", "00:30"}}) {
        Controls().scaleWithSpeed = c.scaleWithSpeed;
        Controls().SetSpeed(c.speed);
        Controls().SetCurrentTime(12);
        RunFrames();
        EXPECT_EQ(Shown("Now"), c.now) << c.scaleWithSpeed << " " << c.speed;
        EXPECT_EQ(Shown("Total"), c.total) << c.scaleWithSpeed << " " << c.speed;
    }
}

TEST(TimelineUiController, ScaledTimesRoundHalvesToEven) {
    // 2.5 goes to 2 and 3.5 to 4. Rounding halves up would give 3 for the first, and cutting off
    // would give 3 for the second.
    EXPECT_EQ(TimelineUiController::ScaleTime(5, 0.5), 2);
    EXPECT_EQ(TimelineUiController::ScaleTime(7, 0.5), 4);
    EXPECT_EQ(TimelineUiController::ScaleTime(600'000'000, 0.5), 300'000'000);
}

TEST_F(TimelineTest, HoldingTheSliderScrubsAndLettingGoPlaysOnAsBefore) {
    Controls().SetPlay(true);
    RunFrames();
    EXPECT_TRUE(At<Engine::Toggle>("/Canvas/Transport/Play").IsOn());

    // Pressing pauses a playing timeline, and the release further down has to start it again
    // because it was playing before.
    Controls().OnSliderPointerDown();
    EXPECT_FALSE(Controls().Play());
    // While held, the slider seeks: 1 stands for the whole 30 s.
    Slider().SetValue(1);
    EXPECT_DOUBLE_EQ(Player().Time(), 30);
    RunFrames();
    EXPECT_EQ(Shown("Now"), "00:30");
    EXPECT_TRUE(At<Engine::Toggle>("/Canvas/Transport/Play").IsOn()) << "The toggle waits for the slider.";
    Controls().OnSliderPointerUp();
    EXPECT_TRUE(Controls().Play());
    EXPECT_TRUE(ObjectAt("/Canvas/Transport").IsActive()) << "Letting go at the end hides nothing.";

    // Paused, the thumb still follows the timeline.
    Controls().SetPlay(false);
    // 6 of 30 s puts the thumb at 0.2.
    Controls().SetCurrentTime(6);
    RunFrames();
    EXPECT_FLOAT_EQ(Slider().Value(), 0.2f);
    EXPECT_FALSE(At<Engine::Toggle>("/Canvas/Transport/Play").IsOn());
}

TEST_F(TimelineTest, DisabledWhileTheSliderIsHeldTheControlsFollowTheTimelineAgainWhenEnabled) {
    Controls().OnSliderPointerDown();
    // No release reaches the controls in this test, so disabling has to clear the press itself.
    // Otherwise the thumb would go on seeking after the return.
    ObjectAt("/Canvas/Transport").SetActive(false);
    ObjectAt("/Canvas/Transport").SetActive(true);
    EXPECT_FALSE(Controls().IsSliderPressed());
    Slider().SetValue(0.5f);
    EXPECT_DOUBLE_EQ(Player().Time(), 0) << "The slider no longer seeks.";

    Controls().SetPlay(true);
    RunFor(1);
    EXPECT_GT(Slider().Value(), 0);
    EXPECT_TRUE(At<Engine::Toggle>("/Canvas/Transport/Play").IsOn());
    // The toggle has to be wired up again too: switching it off pauses the player.
    At<Engine::Toggle>("/Canvas/Transport/Play").SetIsOn(false);
    EXPECT_FALSE(Controls().Play());
}

}  // namespace
