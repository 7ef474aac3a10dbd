#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "app/shell/scene_loader.h"
#include "engine/core/behaviour.h"
#include "foundation/localisation/languages.h"

namespace Morvane {

/// The expansion-file settings: the content asset "ObbSettings".
class MorvaneObbSettingsSO : public Engine::DataAsset {
public:
    static void Describe(Engine::TypeBuilder<MorvaneObbSettingsSO>& type);

    bool autoSetObbScene = true;  ///< For the build set-up only.
    std::string obbScene;         ///< For the build set-up only.
    std::string firstAppScene;    ///< Loaded once the expansion file is there.

    /// Null, with an error logged, when the content lacks it.
    static Engine::Asset<MorvaneObbSettingsSO> LoadSettings();
};

/// What builds that ship their data in an expansion file ask of the store's downloader. The Android build provides
/// it as a service; elsewhere the stand-in answers that it is no Android device.
class ExpansionFiles {
public:
    virtual ~ExpansionFiles() = default;
    virtual void Init(const MorvaneObbSettingsSO& settings) = 0;
    virtual bool RunningOnAndroid() const = 0;
    /// None when external storage is not available.
    virtual std::optional<std::filesystem::path> ExpansionFolder() const = 0;
    /// None while the main expansion file is not in the folder.
    virtual std::optional<std::filesystem::path> MainFile(const std::filesystem::path& folder) const = 0;
    virtual void StartDownload() = 0;
};

/// The start-up gate of builds with an expansion file: it checks that the main file is on the device, has the
/// store download it when the user agrees (and quits when not), and then loads the first application scene.
class MorvaneObbBehaviour : public Engine::Behaviour {
public:
    static void Describe(Engine::TypeBuilder<MorvaneObbBehaviour>& type);

    float initDelay = 0.5f;
    std::string expPath;
    std::string langCode = "en";
    MorvaneText downloadWarningTitle;
    MorvaneText downloadWarningMsg;
    MorvaneText YesBtn;
    MorvaneText NoBtn;
    Engine::Handle<SceneLoader> loader;
    Engine::Asset<MorvaneObbSettingsSO> settings;

    void OnUserResponse(const std::string& r);

private:
    void OnEnable() override;
    void Check();
    void LoadFirstScene();
    Engine::Routine WaitForDownload();
};

}  // namespace Morvane
