#pragma once

#include <string>
#include <vector>

#include "app/shell/scene_loader.h"
#include "engine/core/behaviour.h"
#include "engine/render/components/image_effects.h"
#include "engine/ui/controls.h"
#include "foundation/data/variables.h"
#include "foundation/helpers/platform_filter.h"

namespace Morvane {

/// The render quality level, 0 (very low) to 5 (ultra). Before a renderer exists, and where none ever does, the
/// level is kept here and given to the renderer when it starts.
namespace QualityLevels {
int Current();
void Set(int level);
constexpr int kCount = 6;
}  // namespace QualityLevels

/// The image-effect profiles of a scene, per platform, indexed by the shared profile number.
class PostProfileSwitcherSettings : public Engine::DataAsset {
public:
    static void Describe(Engine::TypeBuilder<PostProfileSwitcherSettings>& type);

    struct PlatformProfile {
        static void Describe(Engine::TypeBuilder<PlatformProfile>& type);
        VornTools::PlatformFilter platform;
        std::vector<Engine::Asset<Engine::EffectProfile>> profiles;
    };
    std::vector<PlatformProfile> platformProfiles;

    /// The profiles of the first entry that accepts the running platform; null when none does.
    const std::vector<Engine::Asset<Engine::EffectProfile>>* Profiles() const;
};

/// The quality bounds of the scenes that take part, and their image-effect profiles.
class SceneQualitySettingsHandlerData : public Engine::DataAsset {
public:
    static void Describe(Engine::TypeBuilder<SceneQualitySettingsHandlerData>& type);

    struct SceneQualityItem {
        static void Describe(Engine::TypeBuilder<SceneQualityItem>& type);
        std::string sceneName;
        int minQualityLevel = 1;
        int maxQualityLevel = 5;
        Engine::Asset<PostProfileSwitcherSettings> ppSwitcher;  ///< Optional.
        int ClampQualitySettings(int q) const { return std::clamp(q, minQualityLevel, std::max(minQualityLevel, maxQualityLevel)); }
    };
    std::vector<SceneQualityItem> scenes;

    const SceneQualityItem* Find(const std::string& sceneName) const;
};

/// Keeps the user's desired quality level, bounds it for each scene and changes the renderer's level between
/// scenes: when the next scene needs another level, the scene loader detours through a small intermediate scene,
/// whose own handler switches the level there and then loads the scene that was asked for. The desired level is
/// stored in the settings store and takes effect at the next scene change.
class SceneQualitySettingsHandler : public Engine::Behaviour, public SceneQualityHandler {
public:
    static void Describe(Engine::TypeBuilder<SceneQualitySettingsHandler>& type);

    static constexpr const char* kStoredKey = "SceneQualityManager_UserQuality";

    std::string changeQualitySceneName = "QualityChangeScene";
    Engine::Asset<SceneQualitySettingsHandlerData> handlerData;
    Engine::Handle<SceneLoader> loader;  ///< Required: the handler loads scenes only through it.

    // What the scene loader asks.
    std::string ChangeQualitySceneName() const override { return changeQualitySceneName; }
    bool NeedToChangeQualityForScene(const std::string& sceneName) const override;
    void ChangeQualityAndLoadScene(const std::string& sceneName) override;
    void DelaySceneLoad(const std::string& sceneName) override;

    int GetQualityForScene(const std::string& sceneName) const;
    const SceneQualitySettingsHandlerData::SceneQualityItem* GetQualityHandlerData(const std::string& sceneName) const;
    static int CurrentDesiredQuality();
    static void SetCurrentDesiredQuality(int level);
    static int CurrentLoadedQuality() { return QualityLevels::Current(); }
    static void SetCurrentLoadedQuality(int level);
    /// Once per run: the desired level from the settings store, or the renderer's level on a first run.
    static void Init();
    /// The scene that waits for the intermediate scene; empty when no detour is under way.
    static const std::string& PendingScene();
    /// The scene whose entry bounds the level now: the active scene when it has an entry, else the first loaded
    /// scene that has one (the product beside its active lighting scenario), else the active scene.
    std::string SceneThatSetsQuality() const;

private:
    void OnCreate() override { Init(); }
    void OnEnable() override;
    void Process();
    void OnEnableDelayed();
    void LoadScene(const std::string& sceneName);
};

/// Keeps an integer variable and the desired quality level in step.
class SceneQualityIntVariable : public Engine::Behaviour {
public:
    static void Describe(Engine::TypeBuilder<SceneQualityIntVariable>& type);
    Engine::Handle<SceneQualitySettingsHandler> sceneQualityHandler;  ///< Looked up when empty.
    Engine::Asset<DataType::IntVariable> mValue;
    bool syncOnEnable = true;

private:
    void OnEnable() override;
};

/// A slider that edits the desired quality level.
class SceneQualitySliderBinding : public Engine::Behaviour {
public:
    static void Describe(Engine::TypeBuilder<SceneQualitySliderBinding>& type);
    Engine::Handle<Engine::Slider> mySlider;  ///< The one on this object when empty.
    Engine::Handle<SceneQualitySettingsHandler> sceneQualityHandler;

private:
    void OnEnable() override;
};

/// A toggle that selects one desired quality level.
class SceneQualityToggleBinding : public Engine::Behaviour {
public:
    static void Describe(Engine::TypeBuilder<SceneQualityToggleBinding>& type);
    Engine::Handle<Engine::Toggle> myToggle;
    Engine::Handle<SceneQualitySettingsHandler> sceneQualityHandler;
    int qualityNumber = 0;

private:
    void OnEnable() override;
};

/// Picks the image-effect profile of the camera's effects on its object from the scene's list, by the profile
/// number that the quality handler sets for every switcher.
class PostProfileSwitcher : public Engine::Behaviour {
public:
    static void Describe(Engine::TypeBuilder<PostProfileSwitcher>& type);

    static void sChangeProfile(int idx);
    static int sCurrentProfile();
    void ChangeProfile(int idx) { sChangeProfile(idx); }
    void UpdateProfile();

private:
    void OnEnable() override;
    void OnDisable() override;
    Engine::Handle<Engine::ImageEffects> processing;
};

/// A toggle that applies one quality level at once and remembers it under a key of its own.
class QualitySettingsToggle : public Engine::Behaviour {
public:
    static void Describe(Engine::TypeBuilder<QualitySettingsToggle>& type);
    static constexpr const char* kStoredKey = "QualityStoredSettingKey";
    Engine::Handle<Engine::Toggle> myToggle;
    int qualityNumber = 0;

private:
    void OnEnable() override;
};

/// For each quality level, the model whose component settings another object takes. A model is a template: the
/// components of its root are the settings.
class MorvaneComponentQualitySettingsSO : public Engine::DataAsset {
public:
    static void Describe(Engine::TypeBuilder<MorvaneComponentQualitySettingsSO>& type);
    struct MorvaneComponentQualitySettingsItem {
        static void Describe(Engine::TypeBuilder<MorvaneComponentQualitySettingsItem>& type);
        int qualityLevel = 0;
        Engine::Asset<Engine::Template> qualityModel;
    };
    std::vector<std::string> ignoreTypes;
    Engine::Asset<Engine::Template> defaultModel;
    std::vector<MorvaneComponentQualitySettingsItem> qualities;

    Engine::Asset<Engine::Template> GetModel(int quality) const;
};

/// Copies, when its object is made, the settings of the components of a model object chosen by platform and
/// quality level onto its own object.
class MorvaneComponentQualitySettings : public Engine::Behaviour {
public:
    static void Describe(Engine::TypeBuilder<MorvaneComponentQualitySettings>& type);
    struct MorvaneComponentQualitySettingsItem {
        static void Describe(Engine::TypeBuilder<MorvaneComponentQualitySettingsItem>& type);
        VornTools::PlatformFilter platform;
        Engine::Asset<MorvaneComponentQualitySettingsSO> qualityModel;
    };
    Engine::Asset<Engine::Template> defaultModel;
    std::vector<std::string> ignoreTypes;
    std::vector<MorvaneComponentQualitySettingsItem> settings;

private:
    void OnCreate() override;
};

}  // namespace Morvane
