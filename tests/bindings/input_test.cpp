// Held buttons, key chords, click series and pointer filters, fed by the real input and pointer events.

#include <SDL.h>

#include <set>

#include "bindings/input/input_filters.h"
#include "bindings/input/press_and_hold.h"
#include "engine/input/gestures.h"
#include "foundation/data/variables.h"
#include "support/desktop_screen.h"
#include "support/engine_test.h"

namespace Testing {
namespace {

using namespace Engine;
using namespace Morvane::Bindings;

// Builds one button from JSON and plays a mouse on it through the input service, so that most of
// these tests reach the components by the same frame loop that a real pointer drives. MakeButton
// must come before Mouse, and the button is then found at "/Hud/Go". Tests of the filters
// themselves skip the button and hand over pointers or taps directly.
class InputFilters : public EngineTest {
protected:
    /// A button of 100 x 40 pixels at the bottom left of an overlay canvas.
    void MakeButton(std::string_view components) {
        // Doubled braces stand for single ones in the format string; the lone {} takes the
        // components under test, whose own braces need no doubling because they come in as an
        // argument. The button spans x 10 to 110 and y 10 to 50, so the points used below, (30,
        // 20), (40, 20) and (80, 20), all land on it.
        Make(fmt::format(R"({{"name": "Hud", "rect": {{"position": [200, 150], "size": [400, 300]}},
            "components": [{{"type": "Canvas"}}], "children": [{{"name": "Go", "rect": {{"anchorMin": [0, 0],
            "anchorMax": [0, 0], "pivot": [0, 0], "position": [10, 10], "size": [100, 40]}},
            "components": [{{"type": "Image"}}, {{"type": "Button"}}, {}]}}]}})",
                         components));
    }
    // The pointer moves before the button changes, so a press counts at the new place. One frame
    // runs for each call, which puts a press and its release in different frames.
    void Mouse(bool down, Vec2 at = {30, 20}) {
        Service<Input>().MovePointer(0, PointerKind::Mouse, at);
        Service<Input>().SetButton(0, 0, down);
        RunFrames(1);
    }
};

TEST_F(InputFilters, AHeldButtonRepeatsFasterAndFasterAndStopsWhenReleased) {
    // Loading an empty scene first removes the previous pass's canvas, so "/Hud/Go" names the new
    // button. The button of the last pass stays and serves the check after the loop.
    for (float ramp : {5.0f, 0.0f}) {
        LoadScene("[]");
        MakeButton(fmt::format(R"({{"type": "PushButtonRepeat", "m_FrequencyRamp": {}}})", ramp));
        auto& repeat = At<PushButtonRepeat>("/Hud/Go");
        std::vector<double> repeats;
        int pressed = 0, released = 0;
        // The subscriptions are declared after the counters they capture by reference, so they are
        // destroyed before them.
        auto a = repeat.onRepeatEvent.Subscribe([&] { repeats.push_back(Time::Now()); });
        auto b = repeat.onPressEvent.Subscribe([&] { ++pressed; });
        auto c = repeat.onReleaseEvent.Subscribe([&] { ++released; });
        Mouse(true);
        // Read after the frame of the press has run, so the gap to the first repeat can be off by
        // about a frame; hence the tolerance of two frames.
        const double start = Time::Now();
        RunFor(2);
        Mouse(false);
        EXPECT_EQ(pressed, 1);
        EXPECT_EQ(released, 1);
        // An assertion rather than an expectation, because the lines below index the first three
        // repeats. With the ramp they fall at about 1, 1.5 and 1.86 seconds, just inside the two
        // seconds of holding.
        ASSERT_GE(repeats.size(), 3u) << ramp;
        EXPECT_NEAR(repeats[0] - start, 1, 2 * kFrameSeconds);
        // Each gap is the inverse of the current rate: 0.5 seconds is 2 repeats a second, and 1 /
        // 2.8, about 0.36 seconds, is 2.8 a second. A rate that did not climb would give two equal
        // gaps.
        if (ramp > 0) {
            EXPECT_NEAR(repeats[1] - repeats[0], 0.5, 2 * kFrameSeconds);
            EXPECT_NEAR(repeats[2] - repeats[1], 1 / 2.8, 2 * kFrameSeconds);
        } else {
            // A ramp of zero leaves no climb: the wait before the first repeat stays one second,
            // and the next gap is already a tenth of a second, 10 a second.
            EXPECT_NEAR(repeats[1] - repeats[0], 0.1, 2 * kFrameSeconds) << "The end rate at once.";
        }
        // Counted after the release has been handled, so a single repeat in the following second
        // would show.
        const auto count = repeats.size();
        RunFor(1);
        EXPECT_EQ(repeats.size(), count);
    }

    // A control that is not interactable gives nothing at all.
    At<Engine::Button>("/Hud/Go").SetInteractable(false);
    int any = 0;
    auto& repeat = At<PushButtonRepeat>("/Hud/Go");
    auto d = repeat.onPressEvent.Subscribe([&] { ++any; });
    Mouse(true);
    RunFor(2);
    Mouse(false);
    EXPECT_EQ(any, 0);
}

TEST_F(InputFilters, ChordsGoDownWithTheirLastKeyAndUpAtTheNextFrameOrWhenLetGo) {
    // The first two chords hold the same keys and differ only in the frame check, so that any
    // difference between their states comes from that setting. The third has no keys.
    Make(R"({"name": "Keys", "components": [{"type": "KeyboadPressBehaviour", "keyItems": [
        {"keys": ["LeftControl", "S"]}, {"keys": ["LeftControl", "S"], "checkFramePress": false},
        {"keys": [], "checkFramePress": false}]}]})");
    auto& keys = At<KeyboadPressBehaviour>("/Keys");
    // Reads the three states afresh at each call, in the order of the items in the JSON.
    auto states = [&] {
        return std::vector<bool>{keys.keyItems[0].State(), keys.keyItems[1].State(), keys.keyItems[2].State()};
    };
    RunFrames(1);
    EXPECT_THAT(states(), testing::ElementsAre(false, false, true))
        << "An empty chord without the frame check is held.";
    // Control is held for two frames before S arrives, so the chord must count from its last key
    // and not ask for both keys in one frame.
    Service<Input>().SetKey(Key::LeftControl, true);
    RunFrames(2);
    Service<Input>().SetKey(Key::S, true);
    RunFrames(1);
    EXPECT_THAT(states(), testing::ElementsAre(true, true, true));
    // Both keys are still down here. The chord with the frame check has had its one frame, while
    // the other stays true for as long as the keys are held.
    RunFrames(1);
    EXPECT_THAT(states(), testing::ElementsAre(false, true, true));
    // Control stays down: letting go of one key is enough to end the held chord.
    Service<Input>().SetKey(Key::S, false);
    RunFrames(1);
    EXPECT_THAT(states(), testing::ElementsAre(false, false, true));
}

TEST_F(InputFilters, ClickSeriesReportTheirCountAfterTheDelay) {
    // The variables serve as counters: every action adds 1 to its own, so a value tells how often
    // that action was called.
    WriteContent("data/Single.json", R"({"type": "IntVariable"})");
    WriteContent("data/Any.json", R"({"type": "IntVariable"})");
    // The ranges overlap on purpose. A count of 1 lies in both 1 to 1 and 1 to 3, so one click
    // must call both actions and not stop at the first that fits.
    MakeButton(R"({"type": "UiClickCountActionBehaviour", "actions": [{"min": 1, "max": 1,
        "onClick": {"target": "data/Single", "call": "Add", "with": 1}}, {"min": 1, "max": 3,
        "onClick": {"target": "data/Any", "call": "Add", "with": 1}}]})");
    auto single = LoadAsset<Morvane::DataType::IntVariable>("data/Single");
    auto any = LoadAsset<Morvane::DataType::IntVariable>("data/Any");
    Mouse(true);
    Mouse(false);
    EXPECT_EQ(any->Value(), 0) << "The series waits for its delay.";
    // Longer than the delay of the series, so the count is settled and reported by now.
    RunFor(0.4);
    EXPECT_EQ(single->Value(), 1);
    EXPECT_EQ(any->Value(), 1) << "Every action whose range holds the count.";

    At<Engine::Button>("/Hud/Go").SetInteractable(false);
    // The click goes straight to the handler, past the routing of pointer events, so it is the
    // component itself that must turn it down when its button is not interactable. The event data
    // lives only until the end of this statement.
    At<UiClickCountActionBehaviour>("/Hud/Go").OnPointerClick(*std::make_unique<PointerEventData>());
    RunFor(0.4);
    EXPECT_EQ(any->Value(), 1);
}

TEST_F(InputFilters, OnAScreenWithADensityClicksNearEachOtherCountAsOneSeries) {
    // 96 dots per inch: the half centimetre of a series is about 19 pixels.
    ProvideService<Screen>(std::make_shared<DesktopScreen>());
    // The two ranges, 1 to 1 and 2 to 2, do not overlap, so a series adds to one counter at most.
    for (const char* name : {"Single", "Double"}) WriteContent(fmt::format("data/{}.json", name), R"({"type": "IntVariable"})");
    MakeButton(R"({"type": "UiClickCountActionBehaviour", "actions": [
        {"min": 1, "max": 1, "onClick": {"target": "data/Single", "call": "Add", "with": 1}},
        {"min": 2, "max": 2, "onClick": {"target": "data/Double", "call": "Add", "with": 1}}]})");
    auto single = LoadAsset<Morvane::DataType::IntVariable>("data/Single");
    auto twice = LoadAsset<Morvane::DataType::IntVariable>("data/Double");
    struct Case {
        Vec2 second;
        int singles, doubles;
    };
    // The first click is at (30, 20). A second at x = 40 is 10 pixels away, within the 19, and
    // makes a series of two. One at x = 80 is 50 pixels away and starts a new series of one; the
    // first click is then not reported, or the single count would be 2.
    for (const Case& c : {Case{{40, 20}, 0, 1}, Case{{80, 20}, 1, 0}}) {
        // Both cases share the same loaded variables, so the counts of the first must be taken
        // back before the second.
        single->Set(0);
        twice->Set(0);
        Mouse(true);
        Mouse(false);
        Mouse(true, c.second);
        Mouse(false, c.second);
        // Even a second click does not report at once, since a third could still join the series.
        EXPECT_EQ(twice->Value(), 0) << "not before the delay";
        RunFor(0.4);
        EXPECT_EQ(single->Value(), c.singles) << c.second.x;
        EXPECT_EQ(twice->Value(), c.doubles) << c.second.x;
    }
}

TEST_F(InputFilters, ATapOfTheGestureRaisesItsPositionInPixelsAndAsAShareOfTheScreen) {
    auto screen = std::make_shared<DesktopScreen>();
    ProvideService<Screen>(screen);
    // The mark starts inactive, so finding it active at the end proves that the action was called.
    Make(R"({"name": "Mark", "active": false})");
    Make(R"({"name": "Floor", "components": [{"type": "FullscreenLayer"}, {"type": "TapGesture"},
        {"type": "TapTouchAction", "actions": {"target": "/Mark", "call": "SetActive", "with": true}}]})");
    std::vector<Vec2> pixels, shares;
    auto& tap = At<TapTouchAction>("/Floor");
    const Subscription a = tap.actionsPixelScreenPos.Subscribe([&](Vec2 at) { pixels.push_back(at); });
    const Subscription b = tap.actionsNormalizedScreenPos.Subscribe([&](Vec2 at) { shares.push_back(at); });
    // The finger goes down and lifts at the same place in two successive frames, which makes it a
    // tap and not a drag.
    Service<Input>().Touch(1, {250, 350}, true);
    RunFrames(1);
    Service<Input>().Touch(1, {250, 350}, false);
    RunFrames(1);
    EXPECT_TRUE(ObjectAt("/Mark").IsActive());
    EXPECT_THAT(pixels, testing::ElementsAre(Vec2(250, 350)));
    // The screen is 1000 by 700 pixels: 250 / 1000 is 0.25 and 350 / 700 is 0.5. Both shares are
    // exact in binary, so they can be compared without a tolerance.
    EXPECT_THAT(shares, testing::ElementsAre(Vec2(0.25f, 0.5f)));
}

TEST_F(InputFilters, PointerFiltersTestKindCountAndButtons) {
    // Builds a pointer without the input service. The buttons in the list are marked held; a
    // pressed index of 0 or more also marks that button as pressed in this frame, and the default
    // of -1 marks none.
    auto pointer = [](PointerKind kind, std::initializer_list<int> held, int pressed = -1) {
        Pointer p;
        p.kind = kind;
        for (int b : held) p.buttons[b].held = true;
        if (pressed >= 0) p.buttons[pressed].pressed = true;
        return p;
    };
    GesturePointerFilter::GesturePointerFilterTouch touch;
    // Equal limits ask for exactly two pointers, so one finger is too few.
    touch.minPointers = touch.maxPointers = 2;
    EXPECT_TRUE(touch.IsValid({pointer(PointerKind::Touch, {0}), pointer(PointerKind::Touch, {0})}));
    EXPECT_FALSE(touch.IsValid({pointer(PointerKind::Touch, {0})}));
    // The count fits here, so it is the kind alone that fails.
    EXPECT_FALSE(touch.IsValid({pointer(PointerKind::Mouse, {0}), pointer(PointerKind::Mouse, {0})}));

    GesturePointerFilter::GesturePointerFilterMouse mouse;
    // By default the checked flags are the only ones allowed: the first button held passes, but a
    // second held button, or the first one's press in the same frame, is a state that was not
    // asked for.
    mouse.buttonStates = {PointerButtonFlags::FirstButtonHeld};
    EXPECT_TRUE(mouse.IsValid({pointer(PointerKind::Mouse, {0})}));
    EXPECT_FALSE(mouse.IsValid({pointer(PointerKind::Mouse, {0, 1})}));
    EXPECT_FALSE(mouse.IsValid({pointer(PointerKind::Mouse, {0}, 0)})) << "Pressed this frame lies outside.";
    // Now further states do no harm as long as a wanted one is there: the pair of buttons that was
    // turned down above passes.
    mouse.allowOnlyChecked = false;
    EXPECT_TRUE(mouse.IsValid({pointer(PointerKind::Mouse, {0, 1})}));
    mouse.buttonStates.clear();
    EXPECT_FALSE(mouse.IsValid({pointer(PointerKind::Mouse, {0})})) << "No flag wanted, none passes.";

    GesturePointerFilter::GesturePointerFilterPen pen;
    pen.buttonStates = {PointerButtonFlags::FirstButtonHeld};
    EXPECT_TRUE(pen.IsValid({pointer(PointerKind::Pen, {0})}));
    // The button state is the wanted one; the pointer is still refused because it is a mouse and
    // not a pen.
    EXPECT_FALSE(pen.IsValid({pointer(PointerKind::Mouse, {0})}));
}

TEST_F(InputFilters, TapsFormSeriesThatCallOnceWhenTheirCountFits) {
    // The filter takes a component with every call. Any will do here, so this one has no keys of
    // its own.
    Make(R"({"name": "Owner", "components": [{"type": "KeyboadPressBehaviour"}]})");
    auto& owner = At<KeyboadPressBehaviour>("/Owner");
    TapPointerFilter filter;
    filter.minTap = filter.maxTap = 2;
    std::vector<Vec2> called;
    auto action = [&](Vec2 at) { called.push_back(at); };
    filter.FilterTap(owner, action, {1, 1}, Time::Real());
    // Long enough for the first series to end without a call. If it lived on, the next tap would
    // be its second and would call the action with (1, 1).
    RunFor(0.6);
    EXPECT_TRUE(called.empty()) << "One tap is not two.";
    filter.FilterTap(owner, action, {1, 1}, Time::Real());
    // Shorter than the gap that ends a series, so the tap at (2, 2) is the second of the same one.
    // The action gets the place of the last tap, not of the first.
    RunFor(0.3);
    filter.FilterTap(owner, action, {2, 2}, Time::Real());
    RunFor(0.6);
    EXPECT_THAT(called, testing::ElementsAre(Vec2(2, 2)));
    filter.FilterTap(owner, action, {3, 3}, Time::Real());
    // Disabling drops the series that the tap at (3, 3) began, so the next tap counts as 1 and not
    // as 2.
    filter.DisableFilter(owner);
    filter.FilterTap(owner, action, {4, 4}, Time::Real());
    EXPECT_EQ(filter.CurrentCount(), 1);
}

/// How a user's touches reach the input: as events that the engine queues, or as the window's own finger events,
/// which give a finger's place as a share of the window and its time in the system's milliseconds.
enum class Delivery { Queued, WindowFingers };

// The window hears a user between frames; here each frame takes half a second, as the residence can in software.
// A tap, a double tap, a drag and a pinch all happen within one frame each, yet each is recognised once, whether
// they come queued or as the window's finger events.
TEST_F(InputFilters, GesturesAreRecognisedOnceWhenFramesTakeHalfASecond) {
    // Both ways of delivery play the same events on a fresh object and must give the same results.
    for (const Delivery delivery : {Delivery::Queued, Delivery::WindowFingers}) {
        SCOPED_TRACE(delivery == Delivery::Queued ? "queued" : "window fingers");
        auto& object = Make(R"({"name": "View", "components": [{"type": "FullscreenLayer"}, {"type": "TapGesture"},
            {"type": "TransformGesture"}]})");
        auto& tap = object.Require<TapGesture>();
        auto& transform = object.Require<TransformGesture>();
        // Both filters hear every tap. The lone tap fits only the first and the double tap, with
        // its count of 2, only the second, so each counter must end at 1.
        TapPointerFilter single, twice;
        twice.minTap = twice.maxTap = 2;
        single.maxTap = 1;
        int singles = 0, doubles = 0, starts = 0, completions = 0;
        Vec2 moved{0};
        float scaled = 1;
        std::vector<double> tapTimes;
        std::set<int> fingers;
        // The filters get the time at which the finger lifted and not the time of the frame. The
        // lifts at 2.17 and 2.37 are heard in the same frame, and only their own times show that
        // they lie 0.2 seconds apart.
        auto a = tap.onTapped.Subscribe([&](Vec2 at) {
            tapTimes.push_back(tap.TapTime());
            single.FilterTap(tap, [&](Vec2) { ++singles; }, at, tap.TapTime());
            twice.FilterTap(tap, [&](Vec2) { ++doubles; }, at, tap.TapTime());
        });
        auto b = transform.onTransformStarted.Subscribe([&] { ++starts; });
        // Gathers the steps: shifts add up and scales multiply. Spans of 100, 110 and on to 200
        // give 110 / 100 * 120 / 110 and so on, which comes to 2 however many steps a frame takes.
        auto c = transform.onTransformed.Subscribe([&] {
            moved += transform.DeltaPosition();
            scaled *= transform.DeltaScale();
            for (const Pointer* touch : Service<Input>().Touches()) fingers.insert(touch->id);
        });
        auto d = transform.onTransformCompleted.Subscribe([&] { ++completions; });

        // All times below count from here, since the test's clock need not start at zero.
        const double t0 = clock->Seconds();
        std::vector<InputEvent> events;
        // An event with down set for a finger that is already down is a move; there is no kind of
        // its own for that.
        auto touch = [&](double at, int finger, Vec2 position, bool down) {
            events.push_back({.kind = InputEvent::Kind::Touch, .time = t0 + at, .down = down, .pointer = finger,
                              .pointerKind = PointerKind::Touch, .position = position});
        };
        // With frames of half a second, each gesture begins and ends between two frame times: this
        // tap is heard at 0.5, the double tap at 2.5, the drag at 4.5 and the pinch at 6.5.
        touch(0.10, 1, {300, 300}, true);  // A tap,
        touch(0.18, 1, {300, 300}, false);
        touch(2.10, 1, {300, 300}, true);  // a double tap,
        touch(2.17, 1, {300, 300}, false);
        // Two pixels beside the first tap, near enough to belong to the same series.
        touch(2.30, 1, {302, 300}, true);
        touch(2.37, 1, {302, 300}, false);
        touch(4.10, 1, {100, 100}, true);  // a drag of 100 pixels,
        for (int step = 1; step <= 10; ++step) touch(4.10 + 0.02 * step, 1, {100 + 10 * step, 100}, true);
        touch(4.40, 1, {200, 100}, false);
        touch(6.10, 1, {400, 300}, true);  // and a pinch that doubles the fingers' span.
        touch(6.10, 2, {500, 300}, true);
        // The fingers move apart by 5 pixels each, from a span of 100 to one of 200. Their middle
        // stays at x = 450, so the pinch adds nothing to the distance that the drag moved.
        for (int step = 1; step <= 10; ++step) {
            touch(6.10 + 0.02 * step, 1, {400 - 5 * step, 300}, true);
            touch(6.10 + 0.02 * step, 2, {500 + 5 * step, 300}, true);
        }
        touch(6.40, 1, {350, 300}, false);
        touch(6.40, 2, {550, 300}, false);

        // The window's form of an event: the system's own finger numbers, the place as a share of a window of
        // 800 x 600 from its top left, and a stamp as far back on the system's clock as the event lies before now.
        const Vec2 window{800, 600};
        // An InputEvent tells only whether the finger is down; this set remembers which fingers
        // were down before, to tell a first contact from a move.
        std::set<std::int64_t> down;
        auto deliver = [&](const InputEvent& event) {
            if (delivery == Delivery::Queued) return Service<Input>().Queue(event);
            // The offset keeps the system's numbers apart from the engine's, so finding fingers 1
            // and 2 at the end shows that they were numbered anew.
            const std::int64_t finger = 7000 + event.pointer;
            SDL_Event native{};
            // Chosen before the set is changed below. Were the finger inserted first, its first
            // contact would go out as a motion and no finger would ever come down.
            native.type = !event.down ? SDL_FINGERUP : down.contains(finger) ? SDL_FINGERMOTION : SDL_FINGERDOWN;
            if (event.down) {
                down.insert(finger);
            } else {
                down.erase(finger);
            }
            native.tfinger.touchId = 3;
            native.tfinger.fingerId = finger;
            native.tfinger.x = event.position.x / window.x;
            // SDL counts y from the top and the engine from the bottom, so the height is turned
            // over: y = 100 becomes 500 / 600, about 0.83.
            native.tfinger.y = (window.y - event.position.y) / window.y;
            // The test's clock and SDL's run apart, so only the age of the event is carried over:
            // one of 0.18 heard at 0.5 is stamped 320 milliseconds back. The age is not negative,
            // because the loop below holds back events whose time has not come.
            native.common.timestamp = SDL_GetTicks() - static_cast<Uint32>((clock->Seconds() - event.time) * 1000);
            EXPECT_TRUE(Service<Input>().FeedWindowEvent(&native, window));
        };
        // The events were added in order of time, so one index that moves forward is enough.
        std::size_t next = 0;
        while (clock->Seconds() < t0 + 9) {
            // The clock moves on first, so the frame hears everything that happened in the half
            // second before it. The loop runs on to 9 seconds, well past the last lift at 6.40, so
            // that waiting series can end.
            clock->Advance(0.5);
            // What happened while the last frame was being drawn reaches the next one.
            while (next < events.size() && events[next].time <= clock->Seconds()) deliver(events[next++]);
            runtime->RunFrame();
        }
        EXPECT_EQ(singles, 1);
        EXPECT_EQ(doubles, 1);
        EXPECT_EQ(starts, 2) << "The drag and the pinch.";
        EXPECT_EQ(completions, 2);
        EXPECT_NEAR(moved.x, 100, 1) << "The whole drag.";
        EXPECT_NEAR(scaled, 2, 0.2);
        EXPECT_EQ(fingers, (std::set<int>{1, 2})) << "Fingers are numbered from 1, the lowest free first.";
        // The lone tap and the two of the double tap; the drag and the pinches add none. The
        // checks below index up to the third.
        ASSERT_EQ(tapTimes.size(), 3u);
        // Each tap is timed by when its finger lifted, not by the frame that heard it.
        EXPECT_NEAR(tapTimes[0], t0 + 0.18, 0.01);
        EXPECT_NEAR(tapTimes[2], t0 + 2.37, 0.01);
        // The object must go before the next pass, or its gestures would hear that pass's touches
        // too.
        DestroyNow(object);
    }
}

TEST_F(InputFilters, TheWindowsFingersThatAreNotTouchesAreLeftOut) {
    // Sends a finger event at the middle of an 800 x 600 window and returns whether the input took
    // it.
    const auto feed = [](Uint32 type, SDL_TouchID device, SDL_FingerID finger) {
        SDL_Event native{};
        native.type = type;
        native.tfinger = {.type = type, .timestamp = SDL_GetTicks(), .touchId = device, .fingerId = finger,
                          .x = 0.5f, .y = 0.5f};
        return Service<Input>().FeedWindowEvent(&native, {800, 600});
    };
    // The mouse, which the system may report as a finger too, is heard as the mouse alone.
    EXPECT_FALSE(feed(SDL_FINGERDOWN, SDL_MOUSE_TOUCHID, 0));
    // A finger that was down before the window heard it moves and lifts unheard.
    feed(SDL_FINGERMOTION, 3, 9);
    feed(SDL_FINGERUP, 3, 9);
    // Frames run before the check, so that a touch which was merely waiting in the queue would
    // show.
    RunFrames(2);
    EXPECT_TRUE(Service<Input>().Touches().empty());
    // The same finger is heard as soon as it really comes down; having been ignored before does
    // not bar it.
    feed(SDL_FINGERDOWN, 3, 9);
    RunFrames(1);
    ASSERT_EQ(Service<Input>().Touches().size(), 1u);
    // Half of 800 by half of 600.
    EXPECT_EQ(Service<Input>().Touches()[0]->position, Vec2(400, 300));
}

}  // namespace
}  // namespace Testing
