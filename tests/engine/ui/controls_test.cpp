// Controls driven by the pointers, keys and text of Input, as the window or a journey feeds them.

#include <SDL.h>

#include "engine/ui/controls.h"
#include "support/engine_test.h"

namespace Testing {
namespace {

using namespace Engine;

class Controls : public EngineTest {
protected:
    /// An overlay canvas of 400 x 300 pixels, its origin at the bottom left of the screen.
    SceneObject& Screen(std::string_view children) {
        return Make(fmt::format(R"({{"name": "Hud", "rect": {{"position": [200, 150], "size": [400, 300]}},
            "components": [{{"type": "Canvas"}}], "children": [{}]}})",
                                children));
    }

    Input& In() { return Service<Input>(); }

    void Click(Vec2 at, PointerKind kind = PointerKind::Mouse) {
        Press(at, kind);
        Release(at, kind);
    }
    void Press(Vec2 at, PointerKind kind = PointerKind::Mouse) {
        if (kind == PointerKind::Touch) {
            In().Touch(1, at, true);
        } else {
            In().MovePointer(0, PointerKind::Mouse, at);
            In().SetButton(0, 0, true);
        }
        RunFrames(1);
    }
    void Release(Vec2 at, PointerKind kind = PointerKind::Mouse) {
        if (kind == PointerKind::Touch) {
            In().Touch(1, at, false);
        } else {
            In().MovePointer(0, PointerKind::Mouse, at);
            In().SetButton(0, 0, false);
        }
        RunFrames(1);
    }
    void MoveTo(Vec2 at, PointerKind kind = PointerKind::Mouse) {
        if (kind == PointerKind::Touch) {
            In().Touch(1, at, true);
        } else {
            In().MovePointer(0, PointerKind::Mouse, at);
        }
        RunFrames(1);
    }
    void Key(Engine::Key key) {
        In().SetKey(key, true);
        RunFrames(1);
        In().SetKey(key, false);
        RunFrames(1);
    }
    void Type(std::string_view text) {
        In().Type(text);
        RunFrames(1);
    }
};

/// A button at (10, 10) to (110, 50).
constexpr const char* kButton = R"({"name": "Go", "rect": {"anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0],
    "position": [10, 10], "size": [100, 40]}, "components": [{"type": "Image"}, {"type": "Button"}],
    "children": [{"name": "Icon", "rect": {"size": [20, 20]}, "components": [{"type": "Image"}]}]})";

TEST_F(Controls, AButtonClicksWhenPressedAndReleasedOverItWithAnyPointer) {
    Screen(kButton);
    auto& button = At<Button>("/Hud/Go");
    int clicks = 0;
    auto counting = button.onClick.Subscribe([&] { ++clicks; });

    MoveTo({30, 20});
    EXPECT_EQ(button.State(), SelectionState::Highlighted);
    EXPECT_EQ(In().Mouse()->over.Get(), &ObjectAt("/Hud/Go")) << "the mouse is listed while it hovers";
    Press({30, 20});
    EXPECT_EQ(button.State(), SelectionState::Pressed);
    Release({30, 20});
    EXPECT_EQ(clicks, 1);

    // The press lands on the icon, which has no handler: it goes up to the button.
    Click({60, 30}, PointerKind::Touch);
    EXPECT_EQ(clicks, 2);

    // Released elsewhere, it is no click.
    Press({30, 20});
    Release({300, 200});
    EXPECT_EQ(clicks, 2);

    // In a list that scrolls under the finger the press turns into a drag, which ends over the button unpressed.
    ObjectAt("/Hud").Add<ScrollView>();
    Press({30, 20}, PointerKind::Touch);
    MoveTo({60, 20}, PointerKind::Touch);
    Release({60, 20}, PointerKind::Touch);
    EXPECT_EQ(clicks, 2);

    // Focused, Return presses it; switched off, nothing does.
    Key(Key::Return);
    EXPECT_EQ(clicks, 3);
    button.SetInteractable(false);
    Click({30, 20});
    Key(Key::Return);
    EXPECT_EQ(clicks, 3);
    EXPECT_EQ(button.State(), SelectionState::Disabled);
}

TEST_F(Controls, RaycastsFindTheNearestGraphicAndRespectGroupsAndMasks) {
    Screen(R"({"name": "Back", "rect": {"size": [400, 300]}, "components": [{"type": "Image"}]},
              {"name": "Glass", "rect": {"size": [400, 300]},
               "components": [{"type": "CanvasGroup", "blocksRaycasts": false}, {"type": "Image"}]},
              {"name": "Window", "rect": {"size": [100, 100]}, "components": [{"type": "RectMask"}, {"type": "Image"}],
               "children": [{"name": "Wide", "rect": {"size": [300, 20]}, "components": [{"type": "Image"}]}]})");
    auto names = [](const std::vector<UiHit>& hits) {
        std::vector<std::string> all;
        for (const UiHit& hit : hits) all.push_back(hit.graphic->Name());
        return all;
    };
    auto& events = Service<PointerEvents>();
    EXPECT_THAT(names(events.RaycastAll({200, 150})), testing::ElementsAre("Wide", "Window", "Back"));
    // Outside the mask, its children are not hit even where they are drawn... and they are not drawn there.
    EXPECT_THAT(names(events.RaycastAll({300, 150})), testing::ElementsAre("Back"));
    EXPECT_THAT(names(events.RaycastAll({200, 150}, [](const UiHit& hit) { return hit.graphic->Name() != "Wide"; })),
                testing::ElementsAre("Window", "Back"));
}

TEST_F(Controls, EveryHandlerOnTheHitObjectHearsTheEventWithItsDraggingFlag) {
    Screen(
        R"({"name": "Pad", "rect": {"size": [200, 200]}, "components": [{"type": "Image"}, {"type": "PointerTrigger"},
              {"type": "ScrollView"}, {"type": "LongPress", "seconds": 0.5}]})");
    auto& trigger = At<PointerTrigger>("/Hud/Pad");
    auto& press = At<LongPress>("/Hud/Pad");
    std::vector<std::string> heard;
    auto a = trigger.onClick.Subscribe([&](Vec2) { heard.push_back("click"); });
    auto b = trigger.onBeginDrag.Subscribe([&](Vec2) { heard.push_back("begin drag"); });
    auto c = trigger.onEndDrag.Subscribe([&](Vec2) { heard.push_back("end drag"); });
    auto d = press.onLongPress.Subscribe([&] { heard.push_back("long press"); });
    auto e = press.onClick.Subscribe([&] { heard.push_back("short press"); });

    Click({200, 150});
    EXPECT_THAT(heard, testing::ElementsAre("click", "short press"));
    heard.clear();
    Press({200, 150});
    MoveTo({240, 150});
    Release({240, 150});
    // The drag ends over the pad: it clicks too, saying that it dragged, and the long press takes no click.
    EXPECT_THAT(heard, testing::ElementsAre("begin drag", "click", "end drag"));
    heard.clear();
    Press({200, 150});
    RunFor(0.6);
    Release({200, 150});
    EXPECT_THAT(heard, testing::ElementsAre("long press", "click"));
}

TEST_F(Controls, TogglesOfAGroupTakeTurnsAndSettingAValueRaisesOnlyOnAChange) {
    Screen(R"({"name": "Group", "components": [{"type": "ToggleGroup"}]},
              {"name": "A", "rect": {"anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0], "size": [50, 50]},
               "components": [{"type": "Image"}, {"type": "Toggle", "group": "../Group", "isOn": true}]},
              {"name": "B", "rect": {"anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0], "position": [60, 0], "size": [50, 50]},
               "components": [{"type": "Image"}, {"type": "Toggle", "group": "../Group"}]})");
    auto& a = At<Toggle>("/Hud/A");
    auto& b = At<Toggle>("/Hud/B");
    std::vector<std::string> changes;
    auto watchA = a.onValueChanged.Subscribe([&](bool on) { changes.push_back(fmt::format("A {}", on)); });
    auto watchB = b.onValueChanged.Subscribe([&](bool on) { changes.push_back(fmt::format("B {}", on)); });

    Click({80, 20});
    EXPECT_THAT(changes, testing::ElementsAre("A false", "B true"));
    Click({80, 20});  // The last one on stays on.
    b.SetIsOn(true);
    EXPECT_THAT(changes, testing::ElementsAre("A false", "B true"));
    a.SetIsOn(true);
    EXPECT_THAT(changes, testing::ElementsAre("A false", "B true", "B false", "A true"));
}

TEST_F(Controls, ASliderFollowsThePointerAndKeysAndClampsToItsRange) {
    Screen(
        R"({"name": "Volume", "rect": {"anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0], "position": [100, 100],
                                          "size": [200, 20]},
               "components": [{"type": "Image"}, {"type": "Slider", "minValue": 0, "maxValue": 10, "value": 5,
                                                  "fillRect": "./Fill", "handleRect": "./Handle"}],
               "children": [{"name": "Fill", "rect": {"size": [0, 0]}, "components": [{"type": "Image"}]},
                            {"name": "Handle", "rect": {"size": [10, 0]}, "components": [{"type": "Image"}]}]})");
    auto& slider = At<Slider>("/Hud/Volume");
    std::vector<float> values;
    auto watch = slider.onValueChanged.Subscribe([&](float v) { values.push_back(v); });
    EXPECT_EQ(At<UiRect>("/Hud/Volume/Fill").Size().x, 100);

    Press({150, 110}, PointerKind::Touch);
    MoveTo({250, 110}, PointerKind::Touch);
    MoveTo({400, 110}, PointerKind::Touch);
    Release({400, 110}, PointerKind::Touch);
    EXPECT_THAT(values, testing::ElementsAre(2.5f, 7.5f, 10.0f));
    EXPECT_EQ(At<UiRect>("/Hud/Volume/Handle").WorldCorners()[0].x, 295);

    values.clear();
    slider.SetValue(10);
    slider.SetMaxValue(4);
    slider.SetWholeNumbers(true);
    slider.SetMinValue(1.2f);
    Key(Key::Left);
    EXPECT_THAT(values, testing::ElementsAre(4.0f, 3.0f));
}

TEST_F(Controls, AnInputFieldEditsTextAndEndsItsEditBeforeTheClickThatTookTheFocus) {
    Screen(
        R"({"name": "Name", "rect": {"anchorMin": [0, 1], "anchorMax": [0, 1], "pivot": [0, 1], "position": [10, -10],
                                        "size": [200, 30]},
               "components": [{"type": "Image"}, {"type": "InputField", "textComponent": "./Text"}],
               "children": [{"name": "Text", "rect": {"anchorMin": [0, 0], "anchorMax": [1, 1], "size": [-10, 0]},
                             "components": [{"type": "Label", "fontSize": 16}]}]},
              )" +
        std::string(kButton));
    auto& field = At<InputField>("/Hud/Name");
    std::vector<std::string> heard;
    auto a = field.onEndEdit.Subscribe([&](const std::string& text) { heard.push_back("end " + text); });
    auto b = At<Button>("/Hud/Go").onClick.Subscribe([&] { heard.push_back("click"); });

    Click({50, 275});
    EXPECT_TRUE(field.IsFocused());
    Type("Anna Lisa");
    Key(Key::Backspace);
    In().SetKey(Key::LeftControl, true);
    Key(Key::A);
    Key(Key::C);
    In().SetKey(Key::LeftControl, false);
    EXPECT_EQ(field.Text(), "Anna Lis");
    EXPECT_EQ(In().Clipboard(), "Anna Lis");
    Key(Key::End);
    In().SetKey(Key::LeftShift, true);
    Key(Key::Left);
    Key(Key::Left);
    In().SetKey(Key::LeftShift, false);
    EXPECT_EQ(field.SelectedText(), "is");
    Type("ou");
    EXPECT_EQ(field.Text(), "Anna Lou");
    EXPECT_EQ(At<Label>("/Hud/Name/Text").Text(), "Anna Lou");

    Click({30, 20});
    EXPECT_THAT(heard, testing::ElementsAre("end Anna Lou", "click"));

    // A checked field takes only what its kind allows, and a password shows only masks.
    field.contentType = ContentType::Integer;
    field.SetText("");
    Click({50, 275});
    Type("-12a.5-");
    EXPECT_EQ(field.Text(), "-125");
    field.contentType = ContentType::Password;
    field.SetText("secret");
    EXPECT_EQ(At<Label>("/Hud/Name/Text").Text(), "******");

    // Text typed in the frame of the Tab that ends the edit still goes in first.
    field.contentType = ContentType::Standard;
    field.SetText("");
    Click({50, 275});
    In().Type("Eve");
    Key(Key::Tab);
    EXPECT_EQ(field.Text(), "Eve");
    EXPECT_FALSE(field.IsFocused());
}

/// A remark field across the middle of the screen, focused by a click.
constexpr std::string_view kRemarkField = R"({"name": "Remark", "rect": {"size": [380, 30]},
    "components": [{"type": "Image"}, {"type": "InputField", "textComponent": "./Text"}],
    "children": [{"name": "Text", "rect": {"anchorMin": [0, 0], "anchorMax": [1, 1], "size": [0, 0]},
                  "components": [{"type": "Label", "fontSize": 16}]}]})";

TEST_F(Controls, AnInputFieldTakesTheComposedTextOfTheWindowWhole) {
    Screen(kRemarkField);
    auto& field = At<InputField>("/Hud/Remark");
    Click({200, 150});
    ASSERT_TRUE(field.IsFocused());
    // What the system composed arrives as text events of a few bytes each, cut between characters.
    auto typed = [&](std::string_view text) {
        SDL_Event event{};
        event.type = SDL_TEXTINPUT;
        ASSERT_LT(text.size(), sizeof event.text.text);
        std::copy(text.begin(), text.end(), event.text.text);
        EXPECT_TRUE(In().FeedWindowEvent(&event, {400, 300}));
    };
    const struct {
        std::vector<std::string_view> events;
        std::string_view shown;
    } cases[] = {
        {{"Balcon ", "à", " v", "é", "rifier: 2e ", "étage, côté rue"}, "Balcon à vérifier: 2e étage, côté rue"},
        {{"Καλημέρα ", "κόσμε"}, "Καλημέρα κόσμε"},
        {{"北京", "の", "東京タワー"}, "北京の東京タワー"},
    };
    for (const auto& [events, shown] : cases) {
        field.SetText("");
        for (std::string_view text : events) typed(text);
        RunFrames(1);
        EXPECT_EQ(field.Text(), shown);
        EXPECT_EQ(At<Label>("/Hud/Remark/Text").Text(), shown);
    }

    // AltGr, which some systems report as Control and Alt held together, types; Control alone does not.
    field.SetText("");
    In().SetKey(Key::LeftControl, true);
    In().SetKey(Key::RightAlt, true);
    typed("€");
    RunFrames(1);
    In().SetKey(Key::RightAlt, false);
    typed("x");
    RunFrames(1);
    In().SetKey(Key::LeftControl, false);
    EXPECT_EQ(field.Text(), "€");
}

TEST_F(Controls, ShortcutsFollowTheLetterOnTheKeyWhateverTheLayout) {
    Screen(kRemarkField);
    auto& field = At<InputField>("/Hud/Remark");
    Click({200, 150});
    ASSERT_TRUE(field.IsFocused());
    // A French keyboard: the key where an English one has Q writes A, the one where it has A writes Q, and the
    // one where it has M writes a comma.
    auto press = [&](SDL_Scancode place, SDL_Keycode letter) {
        for (const Uint32 kind : {SDL_KEYDOWN, SDL_KEYUP}) {
            SDL_Event event{};
            event.type = kind;
            event.key.keysym.scancode = place;
            event.key.keysym.sym = letter;
            EXPECT_TRUE(In().FeedWindowEvent(&event, {400, 300}));
            RunFrames(1);
        }
    };
    field.SetText("Balcon");
    In().SetKey(Key::LeftControl, true);
    press(SDL_SCANCODE_A, SDLK_q);
    EXPECT_EQ(field.SelectedText(), "") << "the key that writes Q selects nothing";
    press(SDL_SCANCODE_M, SDLK_COMMA);
    EXPECT_EQ(field.SelectedText(), "");
    press(SDL_SCANCODE_Q, SDLK_a);
    EXPECT_EQ(field.SelectedText(), "Balcon") << "the key that writes A selects all";
    press(SDL_SCANCODE_C, SDLK_c);
    EXPECT_EQ(In().Clipboard(), "Balcon");
    In().SetKey(Key::LeftControl, false);
    EXPECT_EQ(In().Letter(Key::Q), Key::A);
    EXPECT_EQ(In().Letter(Key::M), Key::None);
    EXPECT_EQ(In().Letter(Key::W), Key::W) << "a key not yet reported stands for itself";
    EXPECT_EQ(In().Letter(Key::Left), Key::Left);
}

TEST_F(Controls, ADoubleClickOpensOneThingNotAlsoWhatTheFirstClickPutUnderThePointer) {
    Screen(R"({"name": "Folder", "rect": {"size": [100, 40]}, "components": [{"type": "Image"}, {"type": "Button",
                "onClick": [{"target": "/Hud/Folder", "call": "SetActive", "with": false},
                            {"target": "/Hud/Product", "call": "SetActive", "with": true}]}]},
              {"name": "Product", "active": false, "rect": {"size": [100, 40]},
               "components": [{"type": "Image"}, {"type": "Button"}]},
              {"name": "Counter", "rect": {"position": [0, 100], "size": [100, 40]},
               "components": [{"type": "Image"}, {"type": "Button"}]})");
    int opened = 0, again = 0;
    auto product = At<Button>("/Hud/Product").onClick.Subscribe([&] { ++opened; });
    Click({200, 150});
    Click({200, 150});
    EXPECT_TRUE(ObjectAt("/Hud/Product").IsActiveInHierarchy());
    EXPECT_EQ(opened, 0) << "the second click of the pair opened what the first put there";
    RunFrames(30);
    Click({200, 150});
    EXPECT_EQ(opened, 1) << "a later click opens it";

    // A quick pair on one control still counts twice.
    auto counting = At<Button>("/Hud/Counter").onClick.Subscribe([&] { ++again; });
    Click({200, 250});
    Click({200, 250});
    EXPECT_EQ(again, 2);
}

TEST_F(Controls, EscapeClosesTheDialogOpenedLastAndReturnPressesItsDefaultButton) {
    Screen(std::string(kButton) + R"(,
        {"name": "Dialog", "rect": {"position": [50, 0], "size": [200, 200]},
         "components": [{"type": "Image"},
                        {"type": "KeyCommand", "key": "Escape", "onPressed": {"target": "/Hud/Dialog", "call": "SetActive", "with": false}}],
         "children": [
           {"name": "Cancel", "rect": {"position": [-50, -60], "size": [80, 40]},
            "components": [{"type": "Image"}, {"type": "Button"}]},
           {"name": "Ok", "rect": {"position": [50, -60], "size": [80, 40]},
            "components": [{"type": "Image"}, {"type": "Button"},
                           {"type": "KeyCommand", "key": "Return", "onPressed": {"target": ".:Button", "call": "Press"}}]},
           {"name": "Sheet", "active": false, "rect": {"size": [100, 100]},
            "components": [{"type": "Image"},
                           {"type": "KeyCommand", "onPressed": {"target": ".", "call": "SetActive", "with": false}}]}]})");
    std::vector<std::string> heard;
    auto go = At<Button>("/Hud/Go").onClick.Subscribe([&] { heard.push_back("go"); });
    auto ok = At<Button>("/Hud/Dialog/Ok").onClick.Subscribe([&] { heard.push_back("ok"); });
    auto& events = Service<PointerEvents>();

    // Under the open dialog, Return goes to its default button, not to the control the pointer focused.
    Click({30, 20});
    Key(Key::Return);
    EXPECT_THAT(heard, testing::ElementsAre("go", "ok"));
    EXPECT_FALSE(events.IsFocusShown()) << "the pointer's focus is not drawn";

    // Tab, with nothing focused, goes to the dialog's first control and shows it; Return then presses that one.
    Click({390, 290});
    ASSERT_EQ(events.Selected(), nullptr);
    Key(Key::Tab);
    EXPECT_EQ(events.Selected(), &ObjectAt("/Hud/Dialog/Cancel"));
    EXPECT_TRUE(events.IsFocusShown());
    Key(Key::Tab);
    EXPECT_EQ(events.Selected(), &ObjectAt("/Hud/Dialog/Ok")) << "Tab keeps to the dialog";
    Key(Key::Tab);
    EXPECT_EQ(events.Selected(), &ObjectAt("/Hud/Dialog/Cancel"));
    Key(Key::Return);
    EXPECT_THAT(heard, testing::ElementsAre("go", "ok")) << "the focused Cancel took Return";

    // Escape closes what opened last first.
    ObjectAt("/Hud/Dialog/Sheet").SetActive(true);
    Key(Key::Escape);
    EXPECT_FALSE(ObjectAt("/Hud/Dialog/Sheet").IsActiveInHierarchy());
    EXPECT_TRUE(ObjectAt("/Hud/Dialog").IsActiveInHierarchy());
    Key(Key::Escape);
    EXPECT_FALSE(ObjectAt("/Hud/Dialog").IsActiveInHierarchy());
    Key(Key::Escape);
    Key(Key::Return);
    EXPECT_THAT(heard, testing::ElementsAre("go", "ok"));
}

TEST_F(Controls, ArrowsMoveTheFocusToTheNearestUsableControlThatWay) {
    // A B C   along the top
    // D S     S a slider, level with D
    // E     F F a little higher than E, far to the right
    auto button = [](std::string_view name, int x, int y, bool usable = true) {
        return fmt::format(R"({{"name": "{}", "rect": {{"anchorMin": [0, 0], "anchorMax": [0, 0], "position": [{}, {}],
            "size": [80, 40]}}, "components": [{{"type": "Image"}}, {{"type": "Button", "interactable": {}}}]}})",
                           name, x, y, usable ? "true" : "false");
    };
    Screen(fmt::format(R"({}, {}, {}, {}, {}, {}, {},
        {{"name": "S", "rect": {{"anchorMin": [0, 0], "anchorMax": [0, 0], "position": [200, 150], "size": [120, 20]}},
          "components": [{{"type": "Image"}}, {{"type": "Slider", "minValue": 0, "maxValue": 10, "value": 5,
                                                "wholeNumbers": true}}]}})",
                       button("A", 50, 250), button("B", 200, 250), button("C", 350, 250, false), button("D", 50, 150),
                       button("E", 50, 50), button("F", 350, 70), button("G", 600, 150)));
    struct Case {
        const char* from;
        Engine::Key key;
        const char* to;
    };
    for (const Case& c : std::vector<Case>{
             {"A", Key::Right, "B"},
             {"B", Key::Right, "B"},  // C cannot be used, and nothing else lies that way
             {"B", Key::Left, "A"},
             {"A", Key::Down, "D"},
             {"D", Key::Down, "E"},
             {"D", Key::Right, "S"},
             {"E", Key::Right, "F"},
             {"E", Key::Up, "D"},
             {"S", Key::Up, "B"},
             {"S", Key::Right, "S"},  // along the slider, the arrow moves its value
             {"F", Key::Up, "S"},
         }) {
        At<Selectable>(fmt::format("/Hud/{}", c.from)).Select();
        Key(c.key);
        const SceneObject* focused = Service<PointerEvents>().Selected();
        EXPECT_EQ(focused ? focused->Name() : "", c.to) << c.from << " " << static_cast<int>(c.key);
    }
    EXPECT_EQ(At<Slider>("/Hud/S").Value(), 6);
}

TEST_F(Controls, AScrollViewDragsThrowsAndReportsItsPositionWithTheTopAtOne) {
    Screen(R"({"name": "List", "rect": {"size": [200, 100]}, "components": [{"type": "Image"}, {"type": "RectMask"},
               {"type": "ScrollView", "content": "./Content", "horizontal": false, "movementType": "Clamped"}],
               "children": [{"name": "Content", "rect": {"anchorMin": [0, 1], "anchorMax": [1, 1], "pivot": [0.5, 1],
                                                         "size": [0, 400]}}]})");
    auto& view = At<ScrollView>("/Hud/List");
    EXPECT_FLOAT_EQ(view.NormalizedPosition().y, 1);
    Press({200, 150}, PointerKind::Touch);
    for (int step = 1; step <= 5; ++step) MoveTo({200, 150.0f + 20 * static_cast<float>(step)}, PointerKind::Touch);
    // The drag began once the finger had moved 20 pixels; from there the content follows it exactly.
    EXPECT_EQ(At<UiRect>("/Hud/List/Content").AnchoredPosition().y, 80);
    Release({200, 250}, PointerKind::Touch);
    const float released = view.NormalizedPosition().y;
    RunFrames(10);
    EXPECT_LT(view.NormalizedPosition().y, released) << "it goes on moving after the finger lifted";
    RunFor(5);
    EXPECT_FLOAT_EQ(view.NormalizedPosition().y, 0) << "and stops at the bottom";

    view.SetNormalizedPosition({0, 0.5f});
    EXPECT_EQ(At<UiRect>("/Hud/List/Content").AnchoredPosition().y, 150);
}

TEST_F(Controls, AScrollViewSwitchedOffInTheMiddleOfADragNeitherFollowsNorThrowsAfterwards) {
    Screen(R"({"name": "List", "rect": {"size": [200, 100]}, "components": [{"type": "Image"}, {"type": "RectMask"},
               {"type": "ScrollView", "content": "./Content", "horizontal": false}],
               "children": [{"name": "Content", "rect": {"anchorMin": [0, 1], "anchorMax": [1, 1], "pivot": [0.5, 1],
                                                         "size": [0, 400]}}]})");
    auto& view = At<ScrollView>("/Hud/List");
    auto& content = At<UiRect>("/Hud/List/Content");
    Press({200, 150}, PointerKind::Touch);
    for (int step = 1; step <= 4; ++step) MoveTo({200, 150.0f + 20 * static_cast<float>(step)}, PointerKind::Touch);
    ASSERT_GT(content.AnchoredPosition().y, 0) << "the drag has begun";
    view.SetEnabled(false);
    const Vec2 left = content.AnchoredPosition();
    MoveTo({200, 250}, PointerKind::Touch);
    view.SetEnabled(true);
    MoveTo({200, 260}, PointerKind::Touch);
    RunFrames(30);
    EXPECT_EQ(content.AnchoredPosition(), left);
    Release({200, 260}, PointerKind::Touch);
    RunFrames(30);
    EXPECT_EQ(content.AnchoredPosition(), left);
}

TEST_F(Controls, ContentSmallerThanItsViewSettlesWhereItsPivotSays) {
    // A 400 x 200 view round a 100 x 50 content anchored at its middle, placed off to one side first.
    struct Case {
        Vec2 pivot;
        Vec2 settled;  // anchored position, from the view's middle
    };
    for (const auto& [pivot, settled] : {Case{{0.5f, 0.5f}, {0, 0}}, Case{{0, 1}, {-200, 100}},
                                         Case{{1, 0}, {200, -100}}, Case{{0.25f, 0.5f}, {-100, 0}}}) {
        Screen(fmt::format(R"({{"name": "Map", "rect": {{"size": [400, 200]}},
            "components": [{{"type": "Image"}}, {{"type": "ScrollView", "content": "./Content", "movementType": "Clamped"}}],
            "children": [{{"name": "Content", "rect": {{"pivot": [{}, {}], "position": [130, -70], "size": [100, 50]}}}}]}})",
                           pivot.x, pivot.y));
        RunFor(2);
        const Vec2 at = At<UiRect>("/Hud/Map/Content").AnchoredPosition();
        EXPECT_NEAR(at.x, settled.x, 0.5f) << "pivot " << pivot.x << ", " << pivot.y;
        EXPECT_NEAR(at.y, settled.y, 0.5f) << "pivot " << pivot.x << ", " << pivot.y;
        DestroyNow(ObjectAt("/Hud"));
    }
}

TEST_F(Controls, ContentShorterThanItsViewSettlesAtTheTopAtAnyScale) {
    // The bounds come through the objects' matrices: at an uneven scale their rounding must not keep the content
    // stepping to and fro.
    for (const float scale : {1.0f, 1.724422f, 0.87890625f, 2.3166667f, 1.3333334f}) {
        const Vec2 screen(1125, 2436);
        Make(fmt::format(R"({{"name": "Hud", "rect": {{"position": [{}, {}], "size": [{}, {}]}},
            "components": [{{"type": "Canvas", "scaleFactor": {}}}], "children": [
            {{"name": "List", "rect": {{"anchorMin": [0, 0], "anchorMax": [1, 1], "offsetMin": [48, 0], "offsetMax": [-48, -96]}},
             "components": [{{"type": "Image"}}, {{"type": "ScrollView", "content": "./Content", "horizontal": false}}],
             "children": [{{"name": "Content", "rect": {{"anchorMin": [0, 1], "anchorMax": [1, 1], "pivot": [0.5, 1],
                                                        "position": [0, -37.3], "size": [0, 256]}}}}]}}]}})",
                         screen.x / 2, screen.y / 2, screen.x / scale, screen.y / scale, scale));
        auto& content = At<UiRect>("/Hud/List/Content");
        RunFor(2);
        const Vec2 settled = content.AnchoredPosition();
        EXPECT_NEAR(settled.y, 0, 1e-3) << "scale " << scale;
        for (int frame = 0; frame < 4; ++frame) {
            RunFrames(1);
            EXPECT_EQ(content.AnchoredPosition(), settled) << "scale " << scale << ", frame " << frame;
        }
        DestroyNow(ObjectAt("/Hud"));
    }
}

}  // namespace
}  // namespace Testing
