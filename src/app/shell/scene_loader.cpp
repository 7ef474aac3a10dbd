/*
 * Loads scenes by name or build index, keeps the history for the way back and covers a load with a
 * panel. A request by name or id records its target and, if asked, the scene being left; then it
 * is either handed to the SceneQualityHandler or run by LoadSceneRoutine. One LoaderState per run
 * holds the history, the target and the count of running routines, so separate SceneLoader
 * components share them. The remaining classes can load a scene beside the current one and
 * remember by name what they have to unload.
 */
#include "app/shell/scene_loader.h"

#include <fmt/format.h>

#include "app/shell/stand_in.h"
#include "app/shell/user_messages.h"
#include "engine/core/runtime.h"

namespace Morvane {
namespace {

/// The loader's state for the whole run.
struct LoaderState {
    MorvaneSceneManagement morvaneSceneManagement;
    VornTools::FixStack<std::string> sceneHistoryQueue{100};
    // The last scene asked for, empty until the first request. The intermediate scene of the
    // quality handler is not written here, so during a detour this still names the final target.
    std::optional<std::string> currentLoadingScene;
    // A count and not a flag, because routines of several loaders can overlap and the first to end
    // must not hide the others. LoadPreviousScene refuses to act while it is above zero.
    int loadsUnderWay = 0;  ///< Loading routines between their start and their end.
};


LoaderState& State() {
    return Engine::Service<LoaderState>();
}

/// Counts a loading routine while it lives, however it ends.
struct LoadUnderWay {
    LoadUnderWay() { ++State().loadsUnderWay; }
    ~LoadUnderWay() { --State().loadsUnderWay; }
    // A copy would count down a second time for a single count up.
    LoadUnderWay(const LoadUnderWay&) = delete;
    LoadUnderWay& operator=(const LoadUnderWay&) = delete;
};

Engine::Scenes& AllScenes() {
    return Engine::Service<Engine::Scenes>();
}

// Serves only the log line of PushSceneHistory; loading goes by the scene's name.
std::string ScenePath(const Engine::Scene& scene) {
    return "scenes/" + scene.Name() + ".json";
}

}  // namespace

void LoggedLoadingPanel::ShowPanel(LoadingType loadType, bool) {
    shown = true;
    type = loadType;
    // An undetermined load reports no progress, so the earlier value is left as it is.
    if (loadType == LoadingType::determined) progress = 0;
}

void LoggedLoadingPanel::HidePanel(bool) {
    shown = false;
}

// Callers get a reference whether or not a panel was placed, so they need no null check.
LoadingPanel& Panel() {
    return ServiceOrStandIn<LoadingPanel, LoggedLoadingPanel>(
        "[LoadingPanelManager] No loading panel is placed in the first scene: scene loads are not covered.");
}

// ----------------------------------------------------------------------------------------------------------------

void MorvaneSceneManagement::SetSceneActive(Engine::Scene& scene, bool active) {
    // Switches the root objects on or off and leaves the scene loaded. This is not
    // Scenes::SetActive, which chooses the active scene.
    for (Engine::SceneObject* root : scene.Roots()) root->SetActive(active);
}

// Keeps the scene being left in memory with its roots switched off, and loads the new one beside
// it. The active scene is read first, because its name is needed for the way back and the last
// line makes another scene active.
void MorvaneSceneManagement::LoadScene(const std::string& name) {
    Engine::Scene& active = AllScenes().Active();
    loadedSceneQueue.push_back(active.Name());
    loadedScene = name;
    SetSceneActive(active, false);
    if (!AllScenes().Load(name, Engine::LoadMode::Additive)) return;
    if (Engine::Scene* loaded = AllScenes().FindLoaded(name)) AllScenes().SetActive(*loaded);
}

void MorvaneSceneManagement::UnloadCurrentScene() {
    if (!loadedScene.empty()) (void)AllScenes().Unload(loadedScene);
    if (loadedSceneQueue.empty()) return;
    const std::string oldest = loadedSceneQueue.front();
    loadedSceneQueue.pop_front();
    // Only the name was kept, so the scene is looked up again; if it has been unloaded since,
    // nothing is switched on.
    if (Engine::Scene* kept = AllScenes().FindLoaded(oldest)) {
        SetSceneActive(*kept, true);
        AllScenes().SetActive(*kept);
    }
}

// ----------------------------------------------------------------------------------------------------------------

void SceneLoader::Describe(Engine::TypeBuilder<SceneLoader>& type) {
    type.Field("sceneName", &SceneLoader::sceneName)
        .Field("useTranslation", &SceneLoader::useTranslation)
        .Field("loadingText", &SceneLoader::loadingText)
        .Field("showLoadingPanel", &SceneLoader::showLoadingPanel)
        .Field("useAsyncLoading", &SceneLoader::useAsyncLoading)
        .Field("forceIntermediateScene", &SceneLoader::forceIntermediateScene)
        .Field("allowSceneReload", &SceneLoader::allowSceneReload)
        .Field("uiSyncLoadDelay", &SceneLoader::uiSyncLoadDelay)
        .Operation("LoadScene", &SceneLoader::LoadScene)
        .Operation("LoadSceneWithoutHistory", &SceneLoader::LoadSceneWithoutHistory)
        .Operation("LoadSceneFromName", &SceneLoader::LoadSceneFromName)
        .Operation("LoadSceneFromNameWithoutHistory", &SceneLoader::LoadSceneFromNameWithoutHistory)
        .Operation("LoadSceneFromId", &SceneLoader::LoadSceneFromId)
        .Operation("LoadSceneFromIdWithoutHistory", &SceneLoader::LoadSceneFromIdWithoutHistory)
        .Operation("LoadPreviousScene", &SceneLoader::LoadPreviousScene)
        .Operation("ReloadCurrentScene", &SceneLoader::ReloadCurrentScene)
        .Operation("MorvaneSceneManagementLoad", &SceneLoader::MorvaneSceneManagementLoad)
        .Operation("MorvaneSceneManagementUnloadCurrent", &SceneLoader::MorvaneSceneManagementUnloadCurrent);
}

// The reference leads into the run-wide state and changes with the next request, so copy the value
// to keep it.
const std::optional<std::string>& SceneLoader::CurrentLoadingScene() {
    return State().currentLoadingScene;
}

VornTools::FixStack<std::string>& SceneLoader::History() {
    return State().sceneHistoryQueue;
}

SceneQualityHandler* SceneLoader::FindHandler() {
    return Engine::FindInScenes<SceneQualityHandler>();
}

// Leaves out the intermediate scene of the quality handler, so the way back leads to the scene
// before the detour and not into the detour itself.
void SceneLoader::PushSceneHistory(SceneQualityHandler* handler) {
    // The way back leads to the scene that was loaded, not to one that it loaded beside itself and made active.
    const Engine::Scene& current = AllScenes().Main();
    if (handler && current.Name() == handler->ChangeQualitySceneName()) return;
    std::string line = fmt::format("PushSceneHistory : {} : {}\n", current.Name(), ScenePath(current));
    for (const Engine::Scene* scene : AllScenes().Loaded()) {
        line += fmt::format("{} : {} \n", scene->Name(), ScenePath(*scene));
    }
    Engine::Log::Info(line);
    State().sceneHistoryQueue.Push(current.Name());
}

// Ends in one of four ways: nothing to do, a forced detour through the intermediate scene, a
// quality change that loads the scene itself, or a plain LoadSceneRoutine. The history is pushed
// before any of the loads, while the main scene is still the one being left.
void SceneLoader::LoadSceneFromNameAndPushHistory(const std::string& sname, bool pushHistory, bool allowReload) {
    if (sname.empty()) return;
    SceneQualityHandler* handler = FindHandler();
    // A request for the intermediate scene itself must neither replace the recorded target nor be
    // sent on a detour to itself.
    const bool intermediate = handler && sname == handler->ChangeQualitySceneName();
    if (!intermediate) State().currentLoadingScene = sname;
    if (pushHistory) PushSceneHistory(handler);
    if (!allowReload && AllScenes().FindLoaded(sname)) return;
    // Inside the intermediate scene a forced detour would only lead back to it.
    const bool insideIntermediate = handler && AllScenes().Active().Name() == handler->ChangeQualitySceneName();
    if (forceIntermediateScene && handler && !intermediate && !insideIntermediate) {
        handler->DelaySceneLoad(sname);
        return;
    }
    if (handler && handler->NeedToChangeQualityForScene(sname)) {
        handler->ChangeQualityAndLoadScene(sname);
        return;
    }
    StartRoutine(LoadSceneRoutine(sname, std::nullopt));
}

// Follows the same path as the load by name once the id is turned into a name. An id outside the
// build order skips the detour and the quality change and still reaches the routine, which logs
// the error.
void SceneLoader::LoadSceneFromIdAndPushHistory(int id, bool pushHistory, bool allowReload) {
    SceneQualityHandler* handler = FindHandler();
    if (pushHistory) PushSceneHistory(handler);
    const std::vector<std::string> order = AllScenes().BuildOrder();
    // The range is tested before the cast, since a negative id would become a huge index. With
    // three scenes, 0 to 2 give a name, while -1 and 3 give an empty one.
    const std::string name = id >= 0 && id < static_cast<int>(order.size()) ? order[static_cast<std::size_t>(id)] : "";
    if (!allowReload && !name.empty() && AllScenes().FindLoaded(name)) return;
    const bool intermediate = handler && name == handler->ChangeQualitySceneName();
    if (!intermediate && !name.empty()) State().currentLoadingScene = name;
    const bool insideIntermediate = handler && AllScenes().Active().Name() == handler->ChangeQualitySceneName();
    if (!name.empty() && forceIntermediateScene && handler && !intermediate && !insideIntermediate) {
        handler->DelaySceneLoad(name);
        return;
    }
    if (!name.empty() && handler && handler->NeedToChangeQualityForScene(name)) {
        handler->ChangeQualityAndLoadScene(name);
        return;
    }
    StartRoutine(LoadSceneRoutine("", id));
}

void SceneLoader::LoadPreviousScene() {
    auto& history = State().sceneHistoryQueue;
    // A second press while the way back is loading would take a second step back, past the scene it leads to.
    if (State().loadsUnderWay > 0) {
        Engine::Log::Info("LoadPreviousScene waits for the scene being loaded");
        return;
    }
    // With no history the way back leads to the first scene of the build order.
    if (history.Count() == 0) {
        LoadSceneFromIdAndPushHistory(0, false, allowSceneReload);
        return;
    }
    // The entry is popped and nothing is pushed, so repeated steps keep going back. After A, B and
    // C the history holds A and B: the first step loads B and leaves A, and the next one loads A.
    const std::string previous = history.Pop();
    Engine::Log::Info("LoadPreviousScene {}", previous);
    LoadSceneFromNameAndPushHistory(previous, false, allowSceneReload);
}

void SceneLoader::ReloadCurrentScene() {
    // The main scene is already loaded, so without the permission to reload the request would
    // return early.
    LoadSceneFromNameAndPushHistory(AllScenes().Main().Name(), false, true);
}

void SceneLoader::MorvaneSceneManagementLoad(const std::string& name) {
    State().morvaneSceneManagement.LoadScene(name);
}

void SceneLoader::MorvaneSceneManagementUnloadCurrent() {
    State().morvaneSceneManagement.UnloadCurrentScene();
}

// Both parameters are taken by value, because the routine goes on after its caller has returned
// and a reference could dangle. In the log format, the doubled braces print as single ones, so a
// scene Menu appears as {Menu}.
Engine::Routine SceneLoader::LoadSceneRoutine(std::string name, std::optional<int> id) {
    Engine::Log::Info("[SceneLoader] LoadSceneRoutine from {{{}}}-> {{{}}} {{{}}}", AllScenes().Active().Name(), name,
                      id ? std::to_string(*id) : "");
    const LoadUnderWay underWay;
    if (id) {
        const std::vector<std::string> order = AllScenes().BuildOrder();
        name = *id >= 0 && *id < static_cast<int>(order.size()) ? order[static_cast<std::size_t>(*id)] : "";
    }
    LoadingPanel& panel = Panel();
    if (showLoadingPanel) {
        panel.ShowPanel(
            useAsyncLoading ? LoadingPanel::LoadingType::determined : LoadingPanel::LoadingType::undetermined, false);
        panel.SetInfo(useTranslation ? Tr(loadingText) : loadingText);
    }
    // Giving up control here lets the panel be drawn before the load, which in the synchronous
    // case blocks the main thread.
    co_await Engine::NextFrame();
    co_await Engine::RealSeconds(0.1);

    // An empty name always comes with an id, since the request by name turns empty names away;
    // that is why the message may read *id.
    if (name.empty() || !AllScenes().Exists(name)) {
        Engine::Log::Error("[SceneLoader] There is no scene \"{}\" to load.",
                           name.empty() ? std::to_string(*id) : name);
        // Nothing will load and hide it, so the panel that this routine showed goes again.
        if (showLoadingPanel) panel.HidePanel(true);
        co_return;
    }
    if (useAsyncLoading) {
        const auto loading = AllScenes().LoadAsync(name, Engine::LoadMode::Single);
        while (loading.IsRunning()) {
            if (showLoadingPanel) panel.SetProgress(loading.Progress());
            co_await Engine::NextFrame();
        }
        // The routine takes the panel down only when the load failed. After a successful load it
        // leaves the panel up.
        if (!loading.Succeeded() && showLoadingPanel) panel.HidePanel(true);
    } else {
        // The delay serves the panel alone, so a load without one starts at once.
        if (showLoadingPanel) co_await Engine::Seconds(uiSyncLoadDelay);
        if (!AllScenes().Load(name, Engine::LoadMode::Single) && showLoadingPanel) panel.HidePanel(true);
    }
}

void SceneLoaderStringVariable::Describe(Engine::TypeBuilder<SceneLoaderStringVariable>& type) {
    type.Field("sceneName", &SceneLoaderStringVariable::sceneName)
        .Field("loadAdditive", &SceneLoaderStringVariable::loadAdditive)
        .Field("setAsMainScene", &SceneLoaderStringVariable::setAsMainScene);
}

void SceneLoaderStringVariable::OnEnable() {
    if (!sceneName) return;
    // The subscription reports later changes only, so the current value gets a load of its own on
    // the next line.
    WhileEnabled(sceneName->onChanged.Subscribe([this] { StartRoutine(LoadRoutine()); }));
    StartRoutine(LoadRoutine());
}

Engine::Routine SceneLoaderStringVariable::LoadRoutine() {
    auto& scenes = AllScenes();
    // Another single-mode load may have removed the scene already, so it is unloaded only if it is
    // still there.
    if (!currentScene.empty() && scenes.FindLoaded(currentScene)) co_await scenes.Unload(currentScene);
    // Read after the unload has finished, so a value that changed meanwhile is the one used. An
    // empty value leaves the old scene unloaded and loads nothing.
    const std::string wanted = sceneName ? sceneName->Value() : "";
    if (wanted.empty()) co_return;
    const auto loaded =
        co_await scenes.LoadAsync(wanted, loadAdditive ? Engine::LoadMode::Additive : Engine::LoadMode::Single);
    currentScene = wanted;
    if (setAsMainScene && loaded) scenes.SetActive(*loaded);
}

void LoadAdditiveScene::Describe(Engine::TypeBuilder<LoadAdditiveScene>& type) {
    type.Field("templateSceneName", &LoadAdditiveScene::templateSceneName)
        .Operation("ChangeScene", &LoadAdditiveScene::ChangeScene)
        .Operation("UnloadScene", &LoadAdditiveScene::UnloadScene);
}

void LoadAdditiveScene::ChangeScene(const std::string& _sceneName) {
    if (_sceneName.empty()) return;
    // The name is copied into the routine, because the caller's string may be gone when the
    // routine resumes after an unload.
    StartRoutine([this, name = _sceneName]() -> Engine::Routine {
        auto& scenes = AllScenes();
        if (!currentAdditiveScene.empty()) {
            co_await scenes.Unload(currentAdditiveScene);
            // Cleared before the new load and set again only on success, so after a failed load no
            // scene is remembered and UnloadScene has nothing to do.
            currentAdditiveScene.clear();
        }
        const auto loaded = co_await scenes.LoadAsync(name, Engine::LoadMode::Additive);
        if (loaded) currentAdditiveScene = name;
    });
}

void LoadAdditiveScene::UnloadScene() {
    StartRoutine([this]() -> Engine::Routine {
        if (currentAdditiveScene.empty()) co_return;
        co_await AllScenes().Unload(currentAdditiveScene);
        currentAdditiveScene.clear();
    });
}

ENGINE_REGISTER(SceneLoader, SceneLoaderStringVariable, LoadAdditiveScene);

}  // namespace Morvane
