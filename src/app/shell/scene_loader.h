#pragma once

#include <deque>
#include <optional>
#include <string>

#include "engine/core/behaviour.h"
#include "foundation/data/variables.h"
#include "foundation/ranges/fix_stack.h"

namespace Morvane {

/// The full-screen panel that covers scene loads, with a message and a progress bar or a wait animation. The UI
/// framework provides it as a service; until then a stand-in that only logs is used.
class LoadingPanel {
public:
    enum class LoadingType { determined = 0, undetermined = 1 };

    virtual ~LoadingPanel() = default;
    virtual void ShowPanel(LoadingType loadType, bool showImmediate) = 0;
    virtual void HidePanel(bool hideImmediate) = 0;
    /// Empty text hides the labels.
    virtual void SetInfo(const std::string& text) = 0;
    virtual void SetProgress(float progress) = 0;
    virtual bool IsShown() const = 0;
};

/// Remembers what it would show.
class LoggedLoadingPanel : public LoadingPanel {
public:
    void ShowPanel(LoadingType loadType, bool showImmediate) override;
    void HidePanel(bool hideImmediate) override;
    void SetInfo(const std::string& text) override { info = text; }
    void SetProgress(float value) override { progress = value; }
    bool IsShown() const override { return shown; }

    bool shown = false;
    LoadingType type = LoadingType::determined;
    std::string info;
    float progress = 0;
};

/// The run's panel, or the stand-in.
LoadingPanel& Panel();

/// What the scene loader asks of the scene's quality handler, when one stands in a loaded scene: it may send a
/// load through an intermediate scene in which the render quality changes.
class SceneQualityHandler {
public:
    virtual ~SceneQualityHandler() = default;
    virtual std::string ChangeQualitySceneName() const = 0;
    virtual void DelaySceneLoad(const std::string& sceneName) = 0;
    virtual bool NeedToChangeQualityForScene(const std::string& sceneName) const = 0;
    virtual void ChangeQualityAndLoadScene(const std::string& sceneName) = 0;
};

/// A stack of scenes opened on top of each other: the one below is kept, with its objects switched off.
class MorvaneSceneManagement {
public:
    void LoadScene(const std::string& sceneName);
    /// Unloads the scene loaded last and makes the oldest kept one active again.
    void UnloadCurrentScene();
    static void SetSceneActive(Engine::Scene& scene, bool active);

    std::deque<std::string> loadedSceneQueue;
    std::string loadedScene;
};

/// Every change of the main scene goes through one of these: it keeps the history of the scenes left behind for a
/// way back, refuses to reload a loaded scene unless allowed, detours through the quality handler when one asks
/// for it, and covers the load with the loading panel. The panel is hidden by the scene that was loaded.
class SceneLoader : public Engine::Behaviour {
public:
    static void Describe(Engine::TypeBuilder<SceneLoader>& type);

    std::string sceneName;
    bool useTranslation = true;
    std::string loadingText = "MenuLoading/CHARGEMENT";
    bool showLoadingPanel = true;
    bool useAsyncLoading = true;
    bool forceIntermediateScene = false;
    bool allowSceneReload = false;
    float uiSyncLoadDelay = 0.1f;  ///< Seconds of scaled time between showing the panel and a synchronous load.

    void LoadScene() { LoadSceneFromNameAndPushHistory(sceneName, true, allowSceneReload); }
    void LoadSceneWithoutHistory() { LoadSceneFromNameAndPushHistory(sceneName, false, allowSceneReload); }
    void LoadSceneFromName(const std::string& sname) { LoadSceneFromNameAndPushHistory(sname, true, allowSceneReload); }
    void LoadSceneFromNameWithoutHistory(const std::string& sname) {
        LoadSceneFromNameAndPushHistory(sname, false, allowSceneReload);
    }
    void LoadSceneFromNameAndPushHistory(const std::string& sname, bool pushHistory) {
        LoadSceneFromNameAndPushHistory(sname, pushHistory, allowSceneReload);
    }
    void LoadSceneFromNameAndPushHistory(const std::string& sname, bool pushHistory, bool allowReload);
    void LoadSceneFromId(int id) { LoadSceneFromIdAndPushHistory(id, true, allowSceneReload); }
    void LoadSceneFromIdWithoutHistory(int id) { LoadSceneFromIdAndPushHistory(id, false, allowSceneReload); }
    void LoadSceneFromIdAndPushHistory(int id, bool pushHistory, bool allowReload);
    void LoadPreviousScene();
    void ReloadCurrentScene();
    void MorvaneSceneManagementLoad(const std::string& name);
    void MorvaneSceneManagementUnloadCurrent();

    static const std::optional<std::string>& CurrentLoadingScene();
    /// The names of the scenes left behind, newest first.
    static VornTools::FixStack<std::string>& History();

private:
    static SceneQualityHandler* FindHandler();
    void PushSceneHistory(SceneQualityHandler* handler);
    Engine::Routine LoadSceneRoutine(std::string name, std::optional<int> id);
};

/// Loads the scene that a text variable names, each time the variable changes.
class SceneLoaderStringVariable : public Engine::Behaviour {
public:
    static void Describe(Engine::TypeBuilder<SceneLoaderStringVariable>& type);

    Engine::Asset<DataType::StringVariable> sceneName;
    bool loadAdditive = true;
    bool setAsMainScene = true;
    std::string currentScene;  ///< The scene it loaded last.

private:
    void OnEnable() override;
    Engine::Routine LoadRoutine();
};

/// Keeps one extra scene loaded beside the main one.
class LoadAdditiveScene : public Engine::Behaviour {
public:
    static void Describe(Engine::TypeBuilder<LoadAdditiveScene>& type);

    std::string templateSceneName;
    std::string currentAdditiveScene;

    void ChangeScene(const std::string& _sceneName);
    void UnloadScene();

private:
    void OnCreate() override { ChangeScene(templateSceneName); }
};

}  // namespace Morvane
