/*
 * Holds the application at start-up until its main expansion file is present, then loads the first
 * scene. After a delay, Check stops with an error dialog when a precondition fails, goes straight
 * on when the file is there, or asks the user to download it. The answer arrives in
 * OnUserResponse, which quits or starts the download and a routine that waits for the file and
 * opens it. Both ways end in LoadFirstScene.
 */
#include "app/shell/expansion_start.h"

#include "app/shell/stand_in.h"
#include "app/shell/user_messages.h"
#include "engine/io/device.h"
#include "engine/io/http_client.h"

namespace Morvane {
namespace {

/// Builds without an expansion file: no Android device here.
class NoExpansionFiles : public ExpansionFiles {
public:
    void Init(const MorvaneObbSettingsSO&) override {}
    // This answer makes Check stop before it asks for a folder or a file.
    bool RunningOnAndroid() const override { return false; }
    std::optional<std::filesystem::path> ExpansionFolder() const override { return std::nullopt; }
    std::optional<std::filesystem::path> MainFile(const std::filesystem::path&) const override { return std::nullopt; }
    void StartDownload() override {}
};

ExpansionFiles& Downloader() {
    return ServiceOrStandIn<ExpansionFiles, NoExpansionFiles>(
        "[MorvaneObbBehaviour] No expansion-file downloader is provided on this platform: the expansion file can be "
        "neither found nor fetched.");
}

void ErrorDialog(const std::string& text) {
    Messages().ShowDialog("Error", text, {}, {});
}

}  // namespace

void MorvaneObbSettingsSO::Describe(Engine::TypeBuilder<MorvaneObbSettingsSO>& type) {
    type.Field("autoSetObbScene", &MorvaneObbSettingsSO::autoSetObbScene)
        .Field("obbScene", &MorvaneObbSettingsSO::obbScene)
        .Field("firstAppScene", &MorvaneObbSettingsSO::firstAppScene);
}

// Logs a failed search but still returns the null asset, so the caller has to test it.
Engine::Asset<MorvaneObbSettingsSO> MorvaneObbSettingsSO::LoadSettings() {
    auto found = Engine::FindAsset<MorvaneObbSettingsSO>("ObbSettings");
    if (!found) Engine::Log::Error("The expansion-file settings \"ObbSettings\" were not found.");
    return found;
}

void MorvaneObbBehaviour::Describe(Engine::TypeBuilder<MorvaneObbBehaviour>& type) {
    type.Field("initDelay", &MorvaneObbBehaviour::initDelay)
        .Field("langCode", &MorvaneObbBehaviour::langCode)
        .Field("downloadWarningTitle", &MorvaneObbBehaviour::downloadWarningTitle)
        .Field("downloadWarningMsg", &MorvaneObbBehaviour::downloadWarningMsg)
        .Field("YesBtn", &MorvaneObbBehaviour::YesBtn)
        .Field("NoBtn", &MorvaneObbBehaviour::NoBtn)
        .Field("loader", &MorvaneObbBehaviour::loader)
        .Field("settings", &MorvaneObbBehaviour::settings)
        .Operation("OnUserResponse", &MorvaneObbBehaviour::OnUserResponse);
}

void MorvaneObbBehaviour::OnEnable() {
    StartRoutine([this]() -> Engine::Routine {
        // The check runs initDelay seconds after enabling, not within OnEnable itself.
        co_await Engine::Seconds(initDelay);
        Engine::Log::Info("[MorvaneObbBehaviour] Checking the expansion file.");
        Check();
    });
}

void MorvaneObbBehaviour::Check() {
    Panel().ShowPanel(LoadingPanel::LoadingType::undetermined, false);
    // Replaces the configured langCode. It has to be set before the dialog is built, because the
    // button texts are chosen by it and the answer is later compared by it.
    langCode = VornTools::LanguageHelper::Get2LetterISOCodeFromSystemLanguage();
    // Tested before the downloader is touched, since Init takes the settings by reference.
    if (!settings) {
        Engine::Log::Error("Error, No OBB settings found");
        ErrorDialog("No OBB settings found");
        return;
    }
    ExpansionFiles& files = Downloader();
    files.Init(*settings);
    if (!files.RunningOnAndroid()) {
        ErrorDialog("The expansion-file downloader works on Android devices only.");
        return;
    }
    const auto folder = files.ExpansionFolder();
    if (!folder) {
        ErrorDialog("External storage is not available!");
        return;
    }
    expPath = folder->string();
    const auto main = files.MainFile(*folder);
    Engine::Log::Info("Expansion folder {} ; main file {}", expPath, main ? main->string() : "none");
    // An empty path counts as missing, the same test that WaitForDownload uses.
    if (main && !main->empty()) {
        LoadFirstScene();
        return;
    }
    Engine::Log::Info("The expansion file is missing: asking to download it.");
    // The callback hands on a string that OnUserResponse compares with the Yes text, so langCode
    // must not change while the dialog is open.
    Messages().ShowDialog(downloadWarningTitle.GetText(langCode), downloadWarningMsg.GetText(langCode),
                          [this](const std::string& pressed) { OnUserResponse(pressed); },
                          {YesBtn.GetText(langCode), NoBtn.GetText(langCode)});
}

void MorvaneObbBehaviour::OnUserResponse(const std::string& r) {
    // Anything other than the Yes text in the current language quits, not just the No text.
    if (r != YesBtn.GetText(langCode)) {
        Engine::Service<Engine::Device>().Quit();
        return;
    }
    Downloader().StartDownload();
    StartRoutine(WaitForDownload());
}

Engine::Routine MorvaneObbBehaviour::WaitForDownload() {
    // Assigned inside the loop condition below, so the path that ends the wait is still held
    // afterwards. The file is looked for every half second, and an empty path keeps the wait
    // going.
    std::optional<std::filesystem::path> main;
    while (!(main = Downloader().MainFile(expPath)) || main->empty()) co_await Engine::Seconds(0.5);
    Engine::WebRequest opening(Engine::HttpGet("file://" + main->string()));
    opening.Send();
    LoadingPanel& panel = Panel();
    // Switches from the undetermined wait animation that Check showed to the progress bar, now
    // that there is progress to report.
    panel.ShowPanel(LoadingPanel::LoadingType::determined, false);
    panel.SetProgress(0);
    while (!opening.IsDone()) {
        panel.SetProgress(opening.Progress());
        co_await Engine::NextFrame();
    }
    // A file that can't be opened ends the routine here, before any scene is loaded.
    if (!opening.Succeeded()) {
        Engine::Log::Error("The expansion file could not be opened: {}", opening.Response().error);
        co_return;
    }
    co_await Engine::Seconds(0.5);
    LoadFirstScene();
}

void MorvaneObbBehaviour::LoadFirstScene() {
    Engine::Log::Info("Loading the level");
    // The scene name comes from the asset found by name, not from the settings field that Check
    // tested, so both have to be present.
    const auto loaded = MorvaneObbSettingsSO::LoadSettings();
    if (!loaded) {
        Engine::Log::Error("Error, No OBB settings found");
        ErrorDialog("No OBB settings found");
        return;
    }
    if (SceneLoader* sceneLoader = loader.Get())
        sceneLoader->LoadSceneFromNameAndPushHistory(loaded->firstAppScene, false);
}

ENGINE_REGISTER(MorvaneObbSettingsSO, MorvaneObbBehaviour);

}  // namespace Morvane
