/*
 * Builds small scenes from JSON, runs them through the frame loop and checks the components that
 * turn settings into effects: a quit key combination, the stored user level, the frame rate, the
 * display mode and a debug overlay. Make creates the scene, RunFrames lets components act, and the
 * results are read from the components, the runtime, the data assets or the settings store.
 * Components share state through that store and through assets loaded by path, and both outlive a
 * scene, so later steps of a test build on what earlier ones left there.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "app/shell/app_settings.h"
#include "engine/core/loop/time.h"
#include "engine/io/device.h"
#include "engine/io/folders.h"
#include "engine/io/settings_store.h"
#include "support/desktop_screen.h"
#include "support/engine_test.h"

namespace Morvane {
namespace {

class AppSettingsTest : public Testing::EngineTest {
protected:
    // The store is registered here so that it is in place before a test makes its first scene; it
    // keeps its values in a file in the test's own folder.
    AppSettingsTest() {
        Engine::ProvideService<Engine::SettingsStore>(
            std::make_shared<Engine::SettingsStore>(folder / "settings.json"));
    }
};

TEST_F(AppSettingsTest, ExitQuitsOnTheWholeCombinationOnlyAndNeverWithoutKeys) {
    auto& input = Engine::Service<Engine::Input>();
    // An empty key list is the edge case: "every listed key is down" holds trivially for it, so a
    // plain check of that kind would quit in the first frame.
    Make(R"({"name": "Never", "components": [{"type": "ExitBehaviour", "keyList": []}]})");
    RunFrames(3);
    EXPECT_FALSE(runtime->QuitRequested());

    Make(R"({"name": "Exit", "components": [{"type": "ExitBehaviour", "keyList": ["LeftControl", "Q"]}]})");
    input.SetKey(Engine::Key::LeftControl, true);
    RunFrames();
    input.SetKey(Engine::Key::Q, true);  // a frame later: not the combination
    RunFrames();
    EXPECT_FALSE(runtime->QuitRequested());
    // Both keys are released for a frame so that the next press is new for both. Had one stayed
    // down, the step below would repeat the staggered press above.
    input.SetKey(Engine::Key::LeftControl, false);
    input.SetKey(Engine::Key::Q, false);
    RunFrames();
    input.SetKey(Engine::Key::LeftControl, true);
    input.SetKey(Engine::Key::Q, true);
    RunFrames();
    EXPECT_TRUE(runtime->QuitRequested());
}

// The component is given no store key, so the test also pins down its default, "userExp".
TEST_F(AppSettingsTest, TheUserLevelIsAskedUntilOneIsStoredAndFrameRatesApply) {
    WriteContent("data/Level.json", R"({"type": "StringVariable"})");
    Make(R"({"name": "Level", "components": [{"type": "UserExperienceStoredSetting", "currentUserLevel": "data/Level"},
                                             {"type": "SetTargetFramerate", "m_TargetFrameRate": 30}]})");
    RunFrames();
    EXPECT_EQ(Engine::LoadAsset<DataType::StringVariable>("data/Level")->Value(), "ASK_EVERYTIME");
    EXPECT_EQ(Engine::Service<Engine::SettingsStore>().String("userExp"), "ASK_EVERYTIME");
    EXPECT_EQ(Engine::Time::TargetFrameRate(), 30);
    // Resetting removes the key altogether instead of writing "ASK_EVERYTIME" back, so the store
    // can tell "never asked" from "ask each time".
    At<UserExperienceStoredSetting>("/Level").ResetUserExperience();
    EXPECT_FALSE(Engine::Service<Engine::SettingsStore>().Has("userExp"));

    // A scene of its own, later: its rate takes over, and it learns whether the run has a user.
    WriteContent("data/Batch.json", R"({"type": "BooleanVariable"})");
    // Batch mode is set before the scene exists, because the component publishes what it finds
    // when it starts.
    Engine::Service<Engine::Device>().SetBatchMode(true);
    Make(R"({"name": "Player", "components": [{"type": "TargetFPS", "targetFps": 24},
                                              {"type": "ApplicationBatchMode", "batchMode": "data/Batch"}]})");
    // No RunFrames call comes first, unlike for the scene above, so both components must have
    // acted by the time Make returns.
    EXPECT_EQ(Engine::Time::TargetFrameRate(), 24);
    EXPECT_TRUE(Engine::LoadAsset<DataType::BooleanVariable>("data/Batch")->Value());
}

TEST_F(AppSettingsTest, TheQuestionComesUntilALevelIsChosenWithItsTickOn) {
    WriteContent("data/Expert.json", R"({"type": "BooleanVariable"})");
    WriteContent("data/Beginner.json", R"({"type": "BooleanVariable"})");
    WriteContent("data/Level.json", R"({"type": "StringVariable"})");
    const std::string level = R"({"name": "Level", "children": [
        {"name": "Ask", "active": false, "children": [{"name": "Keep", "components": [{"type": "Toggle"}]}]},
        {"name": "Menu", "active": false}],
      "components": [{"type": "UserExperience", "userExpStoredSetting": "level", "userIsExpertVariable": "data/Expert",
        "userIsBeginnerVariable": "data/Beginner", "currentUserLevel": "data/Level", "askUserGo": "./Ask",
        "askUserToggle": "./Ask/Keep:Toggle", "dispatchUserExperienceGo": "./Menu"}]})";
    auto& store = Engine::Service<Engine::SettingsStore>();
    // Acts as a new start of the application: the old object goes first, so that "/Level" names
    // the new one, while the store and the assets keep their values. A pointer from an earlier
    // call dangles afterwards, which is why `asked` is assigned anew.
    auto start = [&] {
        if (Engine::FindObject("Level")) Engine::DestroyNow(ObjectAt("/Level"));
        Make(level);
        return &At<UserExperience>("/Level");
    };
    auto expert = [] { return Engine::LoadAsset<DataType::BooleanVariable>("data/Expert")->Value(); };

    // Chosen with the tick off: nothing is kept, and the next start asks again.
    UserExperience* asked = start();
    EXPECT_TRUE(ObjectAt("/Level/Ask").IsActive());
    EXPECT_EQ(Engine::LoadAsset<DataType::StringVariable>("data/Level")->Value(), "ASK_EVERYTIME");
    asked->UserIsExpert();
    EXPECT_TRUE(expert());
    EXPECT_FALSE(ObjectAt("/Level/Ask").IsActive());
    EXPECT_TRUE(ObjectAt("/Level/Menu").IsActive());
    EXPECT_FALSE(store.Has("level"));

    asked = start();
    EXPECT_TRUE(ObjectAt("/Level/Ask").IsActive());
    // Turning the tick on stores the current level at once, still "ASK_EVERYTIME"; only the choice
    // that follows replaces it with a real level.
    At<Engine::Toggle>("/Level/Ask/Keep").SetIsOn(true);
    EXPECT_EQ(store.String("level"), "ASK_EVERYTIME");
    asked->UserIsBeginner();
    EXPECT_EQ(store.String("level"), "BEGINNER");
    // The first round left the expert variable true, so choosing one level must also clear the
    // other.
    EXPECT_FALSE(expert());

    // With "BEGINNER" stored, the start skips the question, opens the menu directly and publishes
    // the level without a choice being made.
    start();
    EXPECT_FALSE(ObjectAt("/Level/Ask").IsActive());
    EXPECT_TRUE(ObjectAt("/Level/Menu").IsActive());
    EXPECT_TRUE(Engine::LoadAsset<DataType::BooleanVariable>("data/Beginner")->Value());

    // A switch for the expert level starts off, and switching it on stores and publishes that level.
    store.Delete("level");
    // The switch's key is also the value it stores. Without the deletion above, the "BEGINNER" of
    // the last round would still be in the store.
    Make(R"({"name": "ExpertSwitch", "components": [{"type": "Toggle"},
        {"type": "UserLevelToggleBinding", "key": "EXPERT", "userExpStoredSetting": "level", "currentUserLevel": "data/Level"}]})");
    auto& toggle = At<Engine::Toggle>("/ExpertSwitch");
    EXPECT_FALSE(toggle.IsOn());
    toggle.SetIsOn(true);
    EXPECT_EQ(store.String("level"), "EXPERT");
    EXPECT_EQ(Engine::LoadAsset<DataType::StringVariable>("data/Level")->Value(), "EXPERT");
}

TEST_F(AppSettingsTest, TheDisplayPanelListsMonitorsAndResolutionsAndAppliesTheChoice) {
    // The test keeps its own pointer to the screen, to read afterwards which modes were asked of
    // it.
    auto screen = std::make_shared<Testing::DesktopScreen>();
    Engine::ProvideService<Engine::Screen>(screen);
    auto& store = Engine::Service<Engine::SettingsStore>();
    Make(R"({"name": "Display", "components": [{"type": "DisplaySettingBehaviour", "canvas": "./Panel:CanvasGroup",
        "fullscreenToggle": "./Panel/Full:Toggle", "monitorDropDown": "./Panel/Monitor:Dropdown",
        "resolutionDropDown": "./Panel/Resolution:Dropdown"}],
      "children": [{"name": "Panel", "active": false, "rect": {}, "components": [{"type": "CanvasGroup"}], "children": [
        {"name": "Full", "rect": {}, "components": [{"type": "Toggle"}]},
        {"name": "Monitor", "rect": {}, "components": [{"type": "Dropdown"}]},
        {"name": "Resolution", "rect": {}, "components": [{"type": "Dropdown"}]}]}]})");
    auto& panel = At<DisplaySettingBehaviour>("/Display");
    auto texts = [](const Engine::Dropdown& list) {
        std::vector<std::string> all;
        for (const auto& option : list.options) all.push_back(option.text);
        return all;
    };
    auto& monitors = At<Engine::Dropdown>("/Display/Panel/Monitor");
    auto& resolutions = At<Engine::Dropdown>("/Display/Panel/Resolution");

    // No monitor is chosen until the panel has been shown, and -1 says so; 0 would already mean
    // the first one.
    EXPECT_EQ(panel.Monitor(), -1);
    // The window is on the first display, drawn at its own size.
    EXPECT_EQ(DisplaySettingBehaviour::PrintDisplayInfo(screen->Displays()[0]),
              "Active True - SystemResolution 1920x1080 RenderingResolution 1000x700");
    // The display without the window reports its own resolution twice, whereas the active one
    // reports the window's size for rendering.
    EXPECT_EQ(DisplaySettingBehaviour::PrintDisplayInfo(screen->Displays()[1]),
              "Active False - SystemResolution 2560x1440 RenderingResolution 2560x1440");
    panel.ShowSettings();
    EXPECT_TRUE(ObjectAt("/Display/Panel").IsActive());
    EXPECT_THAT(texts(monitors), testing::ElementsAre("Monitor 1", "Monitor 2"));
    EXPECT_EQ(monitors.Value(), 0);
    // The window's own size is no listed mode: it comes first, chosen, and applying keeps it.
    EXPECT_THAT(texts(resolutions), testing::ElementsAre("1000x700", "1920x1080@60", "1280x720@120"));
    // The flag marks that extra first entry, which shifts the listed modes by one: 1920x1080@60 is
    // at 1 and 1280x720@120 at 2.
    EXPECT_TRUE(panel.monitorResolutionNotFound);
    EXPECT_EQ(resolutions.Value(), 0);
    panel.Apply();
    // One Apply asks the screen twice, first for 800x600 and then for the chosen size, so the
    // frames must run before the requests are compared.
    RunFrames(2);
    EXPECT_THAT(screen->asked,
                testing::ElementsAre(Engine::DisplayMode{{800, 600}, 60}, Engine::DisplayMode{{1000, 700}, 60}));

    // A listed mode, full screen, on the second monitor, which the next start opens on.
    monitors.SetValue(1);
    // Index 2 is 1280x720@120 only while the window's own size heads the list.
    resolutions.SetValue(2);
    At<Engine::Toggle>("/Display/Panel/Full").SetIsOn(true);
    panel.ApplyAndHideSettings();
    RunFrames(2);
    EXPECT_FALSE(ObjectAt("/Display/Panel").IsActive());
    EXPECT_EQ(screen->asked.back(), (Engine::DisplayMode{{1280, 720}, 120}));
    EXPECT_TRUE(screen->fullScreen);
    // The choice is stored under two keys, the panel's own and the engine's. Both count from 0, so
    // 1 stands for "Monitor 2".
    EXPECT_EQ(store.Int(DisplaySettingBehaviour::kMonitorKey), 1);
    EXPECT_EQ(store.Int(Engine::kSelectedDisplayKey), 1);

    // Found this time: the flag is recomputed, so the choice is the listed mode itself.
    panel.ShowSettings();
    EXPECT_FALSE(panel.monitorResolutionNotFound);
    EXPECT_THAT(texts(resolutions), testing::ElementsAre("1920x1080@60", "1280x720@120"));
    // The mode is the same as before, but without the extra entry it has moved from index 2 to
    // index 1.
    EXPECT_EQ(resolutions.Value(), 1);
    EXPECT_EQ(monitors.Value(), 1);
    resolutions.SetValue(0);
    panel.Apply();
    RunFrames(2);
    EXPECT_EQ(screen->size, Engine::IVec2(1920, 1080));
}

TEST_F(AppSettingsTest, TheScreenOverlayTellsTheScreenAndEveryTouchOverItsRectangle) {
    Engine::ProvideService<Engine::Screen>(std::make_shared<Testing::DesktopScreen>());
    Make(R"({"name": "Hud", "components": [{"type": "Canvas", "scaleFactor": 2}], "children": [
        {"name": "Info", "rect": {}, "components": [{"type": "Label"},
            {"type": "DebugScreenInfo", "displayRect": [20, 40, 400, 200], "showTouchPoints": true}]}]})");
    auto& input = Engine::Service<Engine::Input>();
    // The id is 3 although there is a single touch, so the text must show the id and not a
    // position in the list. The text is read after one run, while the phase is still "Began".
    input.Touch(3, {100, 50}, true);
    RunFrames();
    const std::string text = At<Engine::Label>("/Hud/Info").Text();
    EXPECT_THAT(text, testing::HasSubstr("Screen Info : 1000x700 - (dpi)96"));
    EXPECT_THAT(text, testing::HasSubstr("Orientation LandscapeLeft SleepTime : -2"));
    EXPECT_THAT(text, testing::HasSubstr("Touch Count : 1"));
    EXPECT_THAT(text, testing::HasSubstr("Touch id : 3 - Pos : (100.0, 50.0) - Phase : Began"));
    // The rectangle is in pixels, on a canvas of two pixels a unit.
    auto& rect = At<Engine::UiRect>("/Hud/Info");
    // Pixels are divided by the scale factor of 2: position 20, 40 becomes 10, 20 and size 400,
    // 200 becomes 200, 100.
    EXPECT_EQ(rect.AnchoredPosition(), Engine::Vec2(10, 20));
    EXPECT_EQ(rect.SizeDelta(), Engine::Vec2(200, 100));
}

}  // namespace
}  // namespace Morvane
