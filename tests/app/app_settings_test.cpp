#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "app/shell/app_settings.h"
#include "engine/core/loop/time.h"
#include "engine/io/folders.h"
#include "engine/io/settings_store.h"
#include "support/engine_test.h"

namespace Morvane {
namespace {

class AppSettingsTest : public Testing::EngineTest {
protected:
    AppSettingsTest() {
        Engine::ProvideService<Engine::SettingsStore>(
            std::make_shared<Engine::SettingsStore>(folder / "settings.json"));
    }
};

TEST_F(AppSettingsTest, ExitQuitsOnTheWholeCombinationOnlyAndNeverWithoutKeys) {
    auto& input = Engine::Service<Engine::Input>();
    Make(R"({"name": "Never", "components": [{"type": "ExitBehaviour", "keyList": []}]})");
    RunFrames(3);
    EXPECT_FALSE(runtime->QuitRequested());

    Make(R"({"name": "Exit", "components": [{"type": "ExitBehaviour", "keyList": ["LeftControl", "Q"]}]})");
    input.SetKey(Engine::Key::LeftControl, true);
    RunFrames();
    input.SetKey(Engine::Key::Q, true);  // a frame later: not the combination
    RunFrames();
    EXPECT_FALSE(runtime->QuitRequested());
    input.SetKey(Engine::Key::LeftControl, false);
    input.SetKey(Engine::Key::Q, false);
    RunFrames();
    input.SetKey(Engine::Key::LeftControl, true);
    input.SetKey(Engine::Key::Q, true);
    RunFrames();
    EXPECT_TRUE(runtime->QuitRequested());
}

TEST_F(AppSettingsTest, TheUserLevelIsAskedUntilOneIsStoredAndFrameRatesApply) {
    WriteContent("data/Level.json", R"({"type": "StringVariable"})");
    Make(R"({"name": "Level", "components": [{"type": "UserExperienceStoredSetting", "currentUserLevel": "data/Level"},
                                             {"type": "SetTargetFramerate", "m_TargetFrameRate": 30}]})");
    RunFrames();
    EXPECT_EQ(Engine::LoadAsset<DataType::StringVariable>("data/Level")->Value(), "ASK_EVERYTIME");
    EXPECT_EQ(Engine::Service<Engine::SettingsStore>().String("userExp"), "ASK_EVERYTIME");
    EXPECT_EQ(Engine::Time::TargetFrameRate(), 30);
    At<UserExperienceStoredSetting>("/Level").ResetUserExperience();
    EXPECT_FALSE(Engine::Service<Engine::SettingsStore>().Has("userExp"));
}

}  // namespace
}  // namespace Morvane
