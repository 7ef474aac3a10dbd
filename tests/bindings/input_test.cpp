// Held buttons, key chords, click series and pointer filters, fed by the real input and pointer events.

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

class InputFilters : public EngineTest {
protected:
    /// A button of 100 x 40 pixels at the bottom left of an overlay canvas.
    void MakeButton(std::string_view components) {
        Make(fmt::format(R"({{"name": "Hud", "rect": {{"position": [200, 150], "size": [400, 300]}},
            "components": [{{"type": "Canvas"}}], "children": [{{"name": "Go", "rect": {{"anchorMin": [0, 0],
            "anchorMax": [0, 0], "pivot": [0, 0], "position": [10, 10], "size": [100, 40]}},
            "components": [{{"type": "Image"}}, {{"type": "Button"}}, {}]}}]}})",
                         components));
    }
    void Mouse(bool down, Vec2 at = {30, 20}) {
        Service<Input>().MovePointer(0, PointerKind::Mouse, at);
        Service<Input>().SetButton(0, 0, down);
        RunFrames(1);
    }
};

TEST_F(InputFilters, AHeldButtonRepeatsFasterAndFasterAndStopsWhenReleased) {
    for (float ramp : {5.0f, 0.0f}) {
        LoadScene("[]");
        MakeButton(fmt::format(R"({{"type": "PushButtonRepeat", "m_FrequencyRamp": {}}})", ramp));
        auto& repeat = At<PushButtonRepeat>("/Hud/Go");
        std::vector<double> repeats;
        int pressed = 0, released = 0;
        auto a = repeat.onRepeatEvent.Subscribe([&] { repeats.push_back(Time::Now()); });
        auto b = repeat.onPressEvent.Subscribe([&] { ++pressed; });
        auto c = repeat.onReleaseEvent.Subscribe([&] { ++released; });
        Mouse(true);
        const double start = Time::Now();
        RunFor(2);
        Mouse(false);
        EXPECT_EQ(pressed, 1);
        EXPECT_EQ(released, 1);
        ASSERT_GE(repeats.size(), 3u) << ramp;
        EXPECT_NEAR(repeats[0] - start, 1, 2 * kFrameSeconds);
        if (ramp > 0) {
            EXPECT_NEAR(repeats[1] - repeats[0], 0.5, 2 * kFrameSeconds);
            EXPECT_NEAR(repeats[2] - repeats[1], 1 / 2.8, 2 * kFrameSeconds);
        } else {
            EXPECT_NEAR(repeats[1] - repeats[0], 0.1, 2 * kFrameSeconds) << "The end rate at once.";
        }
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
    Make(R"({"name": "Keys", "components": [{"type": "KeyboadPressBehaviour", "keyItems": [
        {"keys": ["LeftControl", "S"]}, {"keys": ["LeftControl", "S"], "checkFramePress": false},
        {"keys": [], "checkFramePress": false}]}]})");
    auto& keys = At<KeyboadPressBehaviour>("/Keys");
    auto states = [&] {
        return std::vector<bool>{keys.keyItems[0].State(), keys.keyItems[1].State(), keys.keyItems[2].State()};
    };
    RunFrames(1);
    EXPECT_THAT(states(), testing::ElementsAre(false, false, true))
        << "An empty chord without the frame check is held.";
    Service<Input>().SetKey(Key::LeftControl, true);
    RunFrames(2);
    Service<Input>().SetKey(Key::S, true);
    RunFrames(1);
    EXPECT_THAT(states(), testing::ElementsAre(true, true, true));
    RunFrames(1);
    EXPECT_THAT(states(), testing::ElementsAre(false, true, true));
    Service<Input>().SetKey(Key::S, false);
    RunFrames(1);
    EXPECT_THAT(states(), testing::ElementsAre(false, false, true));
}

TEST_F(InputFilters, ClickSeriesReportTheirCountAfterTheDelay) {
    WriteContent("data/Single.json", R"({"type": "IntVariable"})");
    WriteContent("data/Any.json", R"({"type": "IntVariable"})");
    MakeButton(R"({"type": "UiClickCountActionBehaviour", "actions": [{"min": 1, "max": 1,
        "onClick": {"target": "data/Single", "call": "Add", "with": 1}}, {"min": 1, "max": 3,
        "onClick": {"target": "data/Any", "call": "Add", "with": 1}}]})");
    auto single = LoadAsset<Morvane::DataType::IntVariable>("data/Single");
    auto any = LoadAsset<Morvane::DataType::IntVariable>("data/Any");
    Mouse(true);
    Mouse(false);
    EXPECT_EQ(any->Value(), 0) << "The series waits for its delay.";
    RunFor(0.4);
    EXPECT_EQ(single->Value(), 1);
    EXPECT_EQ(any->Value(), 1) << "Every action whose range holds the count.";

    At<Engine::Button>("/Hud/Go").SetInteractable(false);
    At<UiClickCountActionBehaviour>("/Hud/Go").OnPointerClick(*std::make_unique<PointerEventData>());
    RunFor(0.4);
    EXPECT_EQ(any->Value(), 1);
}

TEST_F(InputFilters, OnAScreenWithADensityClicksNearEachOtherCountAsOneSeries) {
    // 96 dots per inch: the half centimetre of a series is about 19 pixels.
    ProvideService<Screen>(std::make_shared<DesktopScreen>());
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
    for (const Case& c : {Case{{40, 20}, 0, 1}, Case{{80, 20}, 1, 0}}) {
        single->Set(0);
        twice->Set(0);
        Mouse(true);
        Mouse(false);
        Mouse(true, c.second);
        Mouse(false, c.second);
        EXPECT_EQ(twice->Value(), 0) << "not before the delay";
        RunFor(0.4);
        EXPECT_EQ(single->Value(), c.singles) << c.second.x;
        EXPECT_EQ(twice->Value(), c.doubles) << c.second.x;
    }
}

TEST_F(InputFilters, ATapOfTheGestureRaisesItsPositionInPixelsAndAsAShareOfTheScreen) {
    auto screen = std::make_shared<DesktopScreen>();
    ProvideService<Screen>(screen);
    Make(R"({"name": "Mark", "active": false})");
    Make(R"({"name": "Floor", "components": [{"type": "FullscreenLayer"}, {"type": "TapGesture"},
        {"type": "TapTouchAction", "actions": {"target": "/Mark", "call": "SetActive", "with": true}}]})");
    std::vector<Vec2> pixels, shares;
    auto& tap = At<TapTouchAction>("/Floor");
    const Subscription a = tap.actionsPixelScreenPos.Subscribe([&](Vec2 at) { pixels.push_back(at); });
    const Subscription b = tap.actionsNormalizedScreenPos.Subscribe([&](Vec2 at) { shares.push_back(at); });
    Service<Input>().Touch(1, {250, 350}, true);
    RunFrames(1);
    Service<Input>().Touch(1, {250, 350}, false);
    RunFrames(1);
    EXPECT_TRUE(ObjectAt("/Mark").IsActive());
    EXPECT_THAT(pixels, testing::ElementsAre(Vec2(250, 350)));
    EXPECT_THAT(shares, testing::ElementsAre(Vec2(0.25f, 0.5f)));
}

TEST_F(InputFilters, PointerFiltersTestKindCountAndButtons) {
    auto pointer = [](PointerKind kind, std::initializer_list<int> held, int pressed = -1) {
        Pointer p;
        p.kind = kind;
        for (int b : held) p.buttons[b].held = true;
        if (pressed >= 0) p.buttons[pressed].pressed = true;
        return p;
    };
    GesturePointerFilter::GesturePointerFilterTouch touch;
    touch.minPointers = touch.maxPointers = 2;
    EXPECT_TRUE(touch.IsValid({pointer(PointerKind::Touch, {0}), pointer(PointerKind::Touch, {0})}));
    EXPECT_FALSE(touch.IsValid({pointer(PointerKind::Touch, {0})}));
    EXPECT_FALSE(touch.IsValid({pointer(PointerKind::Mouse, {0}), pointer(PointerKind::Mouse, {0})}));

    GesturePointerFilter::GesturePointerFilterMouse mouse;
    mouse.buttonStates = {PointerButtonFlags::FirstButtonHeld};
    EXPECT_TRUE(mouse.IsValid({pointer(PointerKind::Mouse, {0})}));
    EXPECT_FALSE(mouse.IsValid({pointer(PointerKind::Mouse, {0, 1})}));
    EXPECT_FALSE(mouse.IsValid({pointer(PointerKind::Mouse, {0}, 0)})) << "Pressed this frame lies outside.";
    mouse.allowOnlyChecked = false;
    EXPECT_TRUE(mouse.IsValid({pointer(PointerKind::Mouse, {0, 1})}));
    mouse.buttonStates.clear();
    EXPECT_FALSE(mouse.IsValid({pointer(PointerKind::Mouse, {0})})) << "No flag wanted, none passes.";

    GesturePointerFilter::GesturePointerFilterPen pen;
    pen.buttonStates = {PointerButtonFlags::FirstButtonHeld};
    EXPECT_TRUE(pen.IsValid({pointer(PointerKind::Pen, {0})}));
    EXPECT_FALSE(pen.IsValid({pointer(PointerKind::Mouse, {0})}));
}

TEST_F(InputFilters, TapsFormSeriesThatCallOnceWhenTheirCountFits) {
    Make(R"({"name": "Owner", "components": [{"type": "KeyboadPressBehaviour"}]})");
    auto& owner = At<KeyboadPressBehaviour>("/Owner");
    TapPointerFilter filter;
    filter.minTap = filter.maxTap = 2;
    std::vector<Vec2> called;
    auto action = [&](Vec2 at) { called.push_back(at); };
    filter.FilterTap(owner, action, {1, 1}, Time::Real());
    RunFor(0.6);
    EXPECT_TRUE(called.empty()) << "One tap is not two.";
    filter.FilterTap(owner, action, {1, 1}, Time::Real());
    RunFor(0.3);
    filter.FilterTap(owner, action, {2, 2}, Time::Real());
    RunFor(0.6);
    EXPECT_THAT(called, testing::ElementsAre(Vec2(2, 2)));
    filter.FilterTap(owner, action, {3, 3}, Time::Real());
    filter.DisableFilter(owner);
    filter.FilterTap(owner, action, {4, 4}, Time::Real());
    EXPECT_EQ(filter.CurrentCount(), 1);
}

// The window hears a user between frames; here each frame takes half a second, as the residence can in software.
// A tap, a double tap, a drag and a pinch all happen within one frame each, yet each is recognised once.
TEST_F(InputFilters, GesturesAreRecognisedOnceWhenFramesTakeHalfASecond) {
    auto& object = Make(R"({"name": "View", "components": [{"type": "FullscreenLayer"}, {"type": "TapGesture"},
        {"type": "TransformGesture"}]})");
    auto& tap = object.Require<TapGesture>();
    auto& transform = object.Require<TransformGesture>();
    TapPointerFilter single, twice;
    twice.minTap = twice.maxTap = 2;
    single.maxTap = 1;
    int singles = 0, doubles = 0, starts = 0, completions = 0;
    Vec2 moved{0};
    float scaled = 1;
    auto a = tap.onTapped.Subscribe([&](Vec2 at) {
        single.FilterTap(tap, [&](Vec2) { ++singles; }, at, tap.TapTime());
        twice.FilterTap(tap, [&](Vec2) { ++doubles; }, at, tap.TapTime());
    });
    auto b = transform.onTransformStarted.Subscribe([&] { ++starts; });
    auto c = transform.onTransformed.Subscribe([&] {
        moved += transform.DeltaPosition();
        scaled *= transform.DeltaScale();
    });
    auto d = transform.onTransformCompleted.Subscribe([&] { ++completions; });

    const double t0 = clock->Seconds();
    std::vector<InputEvent> events;
    auto touch = [&](double at, int finger, Vec2 position, bool down) {
        events.push_back({.kind = InputEvent::Kind::Touch, .time = t0 + at, .down = down, .pointer = finger,
                          .pointerKind = PointerKind::Touch, .position = position});
    };
    touch(0.10, 1, {300, 300}, true);  // A tap,
    touch(0.18, 1, {300, 300}, false);
    touch(2.10, 1, {300, 300}, true);  // a double tap,
    touch(2.17, 1, {300, 300}, false);
    touch(2.30, 1, {302, 300}, true);
    touch(2.37, 1, {302, 300}, false);
    touch(4.10, 1, {100, 100}, true);  // a drag of 100 pixels,
    for (int step = 1; step <= 10; ++step) touch(4.10 + 0.02 * step, 1, {100 + 10 * step, 100}, true);
    touch(4.40, 1, {200, 100}, false);
    touch(6.10, 1, {400, 300}, true);  // and a pinch that doubles the fingers' span.
    touch(6.10, 2, {500, 300}, true);
    for (int step = 1; step <= 10; ++step) {
        touch(6.10 + 0.02 * step, 1, {400 - 5 * step, 300}, true);
        touch(6.10 + 0.02 * step, 2, {500 + 5 * step, 300}, true);
    }
    touch(6.40, 1, {350, 300}, false);
    touch(6.40, 2, {550, 300}, false);

    std::size_t next = 0;
    while (clock->Seconds() < t0 + 9) {
        clock->Advance(0.5);
        // What happened while the last frame was being drawn reaches the next one.
        while (next < events.size() && events[next].time <= clock->Seconds()) Service<Input>().Queue(events[next++]);
        runtime->RunFrame();
    }
    EXPECT_EQ(singles, 1);
    EXPECT_EQ(doubles, 1);
    EXPECT_EQ(starts, 2) << "The drag and the pinch.";
    EXPECT_EQ(completions, 2);
    EXPECT_NEAR(moved.x, 100, 1) << "The whole drag.";
    EXPECT_NEAR(scaled, 2, 0.2);
}

}  // namespace
}  // namespace Testing
