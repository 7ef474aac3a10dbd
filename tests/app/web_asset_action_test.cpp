/*
 * Exercises the components that hand a document's path to whoever opens it, and a test download
 * that shows a picture. A local nginx serves files that the tests write into its root, and
 * downloads go through a cache kept in the test's folder. Opening does not fetch: a download has
 * to finish first, and without a stored copy the action turns to its default path or to a message.
 * The fixture's lists of events show which of these routes was taken.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>

#include "app/assets/web_asset_action.h"
#include "app/shell/user_messages.h"
#include "engine/core/files.h"
#include "engine/io/folders.h"
#include "engine/io/picture_codecs.h"
#include "engine/render/components/texture.h"
#include "support/desktop_screen.h"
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
        // Takes the place of the dialogs on the screen, so that a test can read which messages are
        // open.
        messages = &LoggedMessages::Install();
        std::ofstream(nginx.Root() / "plan.pdf") << "%PDF-1.4 plan";
    }

    // Builds one object with both the cache and the action, which finds the cache through the path
    // /Doc. With an empty defaultPath there is nothing to fall back on, so a failed opening ends
    // in a message.
    UiAssetWebAction& MakeButton(const std::string& url, const std::string& defaultPath = "") {
        auto& made = Make(R"({"name": "Doc", "components": [
            {"type": "DownloadCacheFactory", "cacheFolderSource": "WebAssets"},
            {"type": "UiAssetWebAction", "cacheFactory": "/Doc", "url": {"ConstantValue": ")" +
                          url + R"("}, "defaultLocalPath": ")" + defaultPath + R"(",
             "title": {"mData": "Plan"}, "description": {"mData": "Not available offline."}}]})");
        auto& action = made.Require<UiAssetWebAction>();
        // Detached, so that the handlers stay connected after this method returns; the tests rely
        // on them later.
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
    // The refused second call adds a warning but no state: one download gives one true and one
    // false.
    EXPECT_THAT(states, ElementsAre(true, false));
    action.Open();
    ASSERT_TRUE(RunUntil([&] { return !opened.empty(); }));
    // The stored copy ends in the file name of its address, here plan.pdf.
    EXPECT_EQ(std::filesystem::path(opened.front()).filename(), "plan.pdf");
    EXPECT_EQ(Engine::ReadFile(opened.front()), "%PDF-1.4 plan");
}

TEST_F(WebAssetActionTest, ANameThatCouldLeadElsewhereFallsBackToTheDefaultPath) {
    // The last part of this address is "..", which as a file name would mean the parent folder.
    auto& action = MakeButton(nginx.Url("/.."), "/opt/docs/plan.pdf");
    auto* cache = &At<VornTools::WebTools::DownloadCacheFactory>("/Doc");
    // An answer is stored for the address first, so that the fallback below is due to the name and
    // not to an empty cache.
    ASSERT_TRUE(cache->Download(nginx.Url("/.."), "WEBASSET")->Record()->WriteCache("anything"));
    action.Open();
    RunFrames(2);
    EXPECT_TRUE(opened.empty());
    EXPECT_THAT(defaults, ElementsAre("/opt/docs/plan.pdf"));
}

TEST_F(WebAssetActionTest, ATestDownloadShowsThePictureAtItsShape) {
    std::ofstream(nginx.Root() / "wide.png", std::ios::binary) << Engine::EncodePng(Engine::Picture(4, 2));
    // One object carries the cache, the picture, the fitter and the download, so all three paths
    // point back to /Try.
    auto& test = Make(R"({"name": "Try", "rect": {}, "components": [
        {"type": "DownloadCacheFactory", "cacheFolderSource": "WebAssets"}, {"type": "RawImage"},
        {"type": "AspectFitter"}, {"type": "TestDownload", "mDlFactory": "/Try", "url": ")" +
                      nginx.Url("/wide.png") + R"(", "rawImage": "/Try", "ratio": "/Try"}]})")
                     .Require<TestDownload>();
    test.StartDownload();
    ASSERT_TRUE(RunUntil([&] { return static_cast<bool>(At<Engine::RawImage>("/Try").texture); }));
    EXPECT_EQ(At<Engine::RawImage>("/Try").texture->Width(), 4);
    // The picture is 4 wide and 2 high, so the fitter gets 4 / 2 = 2.
    EXPECT_FLOAT_EQ(At<Engine::AspectFitter>("/Try").aspectRatio, 2);
}

class UiAssetPathActionTest : public Testing::EngineTest {
protected:
    // Taps of a series must fall within a distance, which needs a screen's density.
    UiAssetPathActionTest() { Engine::ProvideService<Engine::Screen>(std::make_shared<Testing::DesktopScreen>()); }
};

TEST_F(UiAssetPathActionTest, ReactsToItsNumberOfTapsInARowAndToSubmit) {
    auto& button = Make(R"({"name": "Plan", "rect": {}, "components": [{"type": "Button"},
        {"type": "UiAssetPathAction", "clickCount": 2, "mPath": "documents/plan.pdf"}]})");
    auto& action = button.Require<UiAssetPathAction>();
    std::vector<std::string> handed;
    action.linkAction.Subscribe([&](const std::string& path) { handed.push_back(path); }).Detach();
    for (const auto& [taps, reacts] : std::vector<std::pair<int, bool>>{{1, false}, {2, true}, {3, false}}) {
        handed.clear();
        for (int tap = 0; tap < taps; ++tap) action.OnPointerClick(*std::make_unique<Engine::PointerEventData>());
        // The pause ends the series, so taps of one case do not count towards the next. It also
        // has to pass before the action can decide: if the second tap reacted at once, the case
        // with three taps would hand over a path too.
        RunFor(0.5);
        EXPECT_EQ(handed.size(), reacts ? 1u : 0u) << taps << " taps";
    }
    handed.clear();
    // A submit needs no series; one is enough although clickCount is 2.
    action.OnSubmit();
    EXPECT_THAT(handed, ElementsAre("documents/plan.pdf"));
    button.Require<Engine::Button>().SetInteractable(false);
    action.OnSubmit();
    // Still the one path from before: a button that cannot be used ignores the submit.
    EXPECT_EQ(handed.size(), 1u);
}

}  // namespace
}  // namespace Morvane
