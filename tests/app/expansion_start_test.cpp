/*
 * Tests the gate that holds back the first scene until the expansion file is there. A fake stands
 * in for the device, so a test decides when the file arrives and can count the downloads asked
 * for. The fixture registers the fake and the message log before the gate exists; Start then makes
 * the gate and lets it run, and the test answers its question or makes the file appear.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "app/shell/expansion_start.h"
#include "app/shell/user_messages.h"
#include "support/engine_test.h"

namespace Morvane {
namespace {

/// An Android device whose expansion file arrives when the test says so.
class PretendedExpansionFiles : public ExpansionFiles {
public:
    void Init(const MorvaneObbSettingsSO&) override {}
    bool RunningOnAndroid() const override { return true; }
    std::optional<std::filesystem::path> ExpansionFolder() const override { return folder; }
    // Ignores the folder it is given and looks at the flag alone, so one assignment makes the file
    // arrive.
    std::optional<std::filesystem::path> MainFile(const std::filesystem::path&) const override {
        if (!present) return std::nullopt;
        return folder / "main.obb";
    }
    // Counts the request and leaves present as it was, which keeps the start of a download apart
    // from its end.
    void StartDownload() override { ++downloads; }

    std::filesystem::path folder;
    bool present = false;
    int downloads = 0;
};

class ExpansionStartTest : public Testing::EngineTest {
protected:
    ExpansionStartTest() {
        files = std::make_shared<PretendedExpansionFiles>();
        files->folder = folder / "obb";
        // The fixture and the service registry share this one object, so a later change to
        // files->present reaches the running gate.
        Engine::ProvideService<ExpansionFiles>(files);
        messages = &LoggedMessages::Install();
        folder.Write("obb/main.obb", "expansion");
        WriteContent("ObbSettings.json", R"({"type": "MorvaneObbSettingsSO", "firstAppScene": "Catalogue"})");
        WriteContent("scenes/Catalogue.json", R"({"objects": [{"name": "CatalogueMarker"}]})");
    }

    void Start() {
        Make(R"({"name": "Gate", "components": [{"type": "SceneLoader"}, {"type": "MorvaneObbBehaviour",
            "loader": "/Gate", "settings": "ObbSettings",
            "downloadWarningTitle": {"entries": [{"language": "en", "text": "Download"}]},
            "downloadWarningMsg": {"entries": [{"language": "en", "text": "The data must be downloaded."}]},
            "YesBtn": {"entries": [{"language": "en", "text": "Yes"}]},
            "NoBtn": {"entries": [{"language": "en", "text": "No"}]}}]})");
        // Gives the gate time to look for the file and, when it is missing, to ask its question.
        RunFor(0.6);
    }

    std::shared_ptr<PretendedExpansionFiles> files;
    LoggedMessages* messages = nullptr;
};

TEST_F(ExpansionStartTest, AFileAlreadyThereOpensTheFirstSceneWithoutAQuestion) {
    files->present = true;
    Start();
    ASSERT_TRUE(RunUntil([] { return Engine::FindObject("CatalogueMarker") != nullptr; }));
    EXPECT_TRUE(messages->All().empty());
}

TEST_F(ExpansionStartTest, TheDownloadStartsOnTheExactYesAndAnythingElseQuits) {
    Start();
    ASSERT_EQ(messages->Open().size(), 1u);
    const auto question = messages->Open().front();
    EXPECT_EQ(question->buttons, (std::vector<std::string>{"Yes", "No"}));
    messages->Press(question->id, "Yes");
    EXPECT_EQ(files->downloads, 1);
    RunFor(2);
    // Two seconds after the Yes the file is still absent, so the scene must stay closed. It opens
    // once present is set, which shows that the gate goes on looking.
    EXPECT_EQ(Engine::FindObject("CatalogueMarker"), nullptr);
    files->present = true;
    ASSERT_TRUE(RunUntil([] { return Engine::FindObject("CatalogueMarker") != nullptr; }));
}

TEST_F(ExpansionStartTest, ARefusalQuits) {
    Start();
    // Lower-case "yes" is not the label "Yes". The comparison is exact, so this counts as a
    // refusal: the application quits and no download starts.
    messages->Press(messages->Open().front()->id, "yes");
    EXPECT_TRUE(runtime->QuitRequested());
    EXPECT_EQ(files->downloads, 0);
}

}  // namespace
}  // namespace Morvane
