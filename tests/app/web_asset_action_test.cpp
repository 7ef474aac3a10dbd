#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>

#include "app/assets/web_asset_action.h"
#include "app/shell/user_messages.h"
#include "engine/core/files.h"
#include "engine/io/folders.h"
#include "support/engine_test.h"
#include "support/servers.h"

namespace Morvane {
namespace {

using testing::ElementsAre;

class WebAssetActionTest : public Testing::EngineTest {
protected:
    WebAssetActionTest() {
        Engine::Service<Engine::Folders>().KeepDataIn(folder.Path());
        Engine::ProvideService<Engine::HttpClient>(std::make_shared<Engine::HttpClient>());
        messages = &static_cast<LoggedMessages&>(Messages());
        std::ofstream(nginx.Root() / "plan.pdf") << "%PDF-1.4 plan";
    }

    UiAssetWebAction& MakeButton(const std::string& url, const std::string& defaultPath = "") {
        auto& made = Make(R"({"name": "Doc", "components": [
            {"type": "DownloadCacheFactory", "cacheFolderSource": "WebAssets"},
            {"type": "UiAssetWebAction", "cacheFactory": "/Doc", "url": {"ConstantValue": ")" +
                          url + R"("}, "defaultLocalPath": ")" + defaultPath + R"(",
             "title": {"mData": "Plan"}, "description": {"mData": "Not available offline."}}]})");
        auto& action = made.Require<UiAssetWebAction>();
        action.dowloadState.Subscribe([this](bool state) { states.push_back(state); }).Detach();
        action.linkAction.Subscribe([this](const std::string& path) { opened.push_back(path); }).Detach();
        action.linkDefaultAction.Subscribe([this](const std::string& path) { defaults.push_back(path); }).Detach();
        return action;
    }

    Testing::Nginx nginx{R"(server { listen 127.0.0.1:@PORT0@; root @ROOT@; })"};
    LoggedMessages* messages = nullptr;
    std::vector<bool> states;
    std::vector<std::string> opened;
    std::vector<std::string> defaults;
};

TEST_F(WebAssetActionTest, ATapHandsOverTheCopyThatARefreshStored) {
    auto& action = MakeButton(nginx.Url("/plan.pdf"));
    action.Open();  // nothing stored yet, and no default: the user is told
    RunFrames();
    ASSERT_EQ(messages->Open().size(), 1u);
    EXPECT_EQ(messages->Open().front()->title, "Plan");
    EXPECT_THAT(messages->Open().front()->buttons, ElementsAre("OK"));

    action.Download();
    action.Download();  // one at a time
    EXPECT_EQ(TakeWarnings().size(), 1u);
    ASSERT_TRUE(RunUntil([&] { return !action.IsDownloading(); }));
    EXPECT_THAT(states, ElementsAre(true, false));
    action.Open();
    ASSERT_TRUE(RunUntil([&] { return !opened.empty(); }));
    EXPECT_EQ(std::filesystem::path(opened.front()).filename(), "plan.pdf");
    EXPECT_EQ(Engine::ReadFile(opened.front()), "%PDF-1.4 plan");
}

TEST_F(WebAssetActionTest, ANameThatCouldLeadElsewhereFallsBackToTheDefaultPath) {
    auto& action = MakeButton(nginx.Url("/.."), "/opt/docs/plan.pdf");
    auto* cache = &At<VornTools::WebTools::DownloadCacheFactory>("/Doc");
    ASSERT_TRUE(cache->Download(nginx.Url("/.."), "WEBASSET")->Record()->WriteCache("anything"));
    action.Open();
    RunFrames(2);
    EXPECT_TRUE(opened.empty());
    EXPECT_THAT(defaults, ElementsAre("/opt/docs/plan.pdf"));
}

}  // namespace
}  // namespace Morvane
