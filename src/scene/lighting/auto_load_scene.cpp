/*
 * Drives a product's scene set through one long coroutine, started on enable, on a variant change
 * or by a direct call. Every start passes through LoadScenes, which holds the single routine
 * handle. The order inside the routine matters: common scenes come first, then other variants are
 * unloaded and their assets released before the chosen variant loads, and the lighting follows
 * once the active scene is settled. Each item to load goes through LoadSceneItemRoutine, which
 * also unloads items that are switched off.
 */
#include "scene/lighting/auto_load_scene.h"

#include "engine/core/log.h"
#include "engine/core/loop/time.h"
#include "engine/physics/physics.h"
#include "scene/lighting/lighting_scenarios.h"
#include "ui/motion/tweens.h"

namespace Morvane {

namespace {

Engine::Scenes& AllScenes() {
    return Engine::Service<Engine::Scenes>();
}

const char* TrueFalse(bool value) {
    return value ? "True" : "False";
}

}  // namespace

void AutoLoadScene::AutoLoadSceneItem::Describe(Engine::TypeBuilder<AutoLoadSceneItem>& type) {
    type.Field("sceneName", &AutoLoadSceneItem::sceneName)
        .Field("setAsMainScene", &AutoLoadSceneItem::setAsMainScene)
        .Field("active", &AutoLoadSceneItem::active);
}

void AutoLoadScene::AutoLoadSceneVariante::Describe(Engine::TypeBuilder<AutoLoadSceneVariante>& type) {
    type.Field("variantName", &AutoLoadSceneVariante::variantName)
        .Field("active", &AutoLoadSceneVariante::active)
        .Field("sceneNames", &AutoLoadSceneVariante::sceneNames);
}

void AutoLoadScene::Describe(Engine::TypeBuilder<AutoLoadScene>& type) {
    type.Field("sceneNames", &AutoLoadScene::sceneNames)
        .Field("sceneVariants", &AutoLoadScene::sceneVariants)
        .Field("loadAdditive", &AutoLoadScene::loadAdditive)
        .Field("fadePanel", &AutoLoadScene::fadePanel)
        .Field("fadeTime", &AutoLoadScene::fadeTime)
        .Field("onLoadingEvent", &AutoLoadScene::onLoadingEvent)
        .Field("onFadeInEnter", &AutoLoadScene::onFadeInEnter)
        .Field("onFadeInLeave", &AutoLoadScene::onFadeInLeave)
        .Field("onFadeOutEnter", &AutoLoadScene::onFadeOutEnter)
        .Field("onFadeOutLeave", &AutoLoadScene::onFadeOutLeave)
        .Field("onLoadingReady", &AutoLoadScene::onLoadingReady)
        .Field("onLoadingSyncWaitEnd", &AutoLoadScene::onLoadingSyncWaitEnd)
        .Field("variantRef", &AutoLoadScene::variantRef)
        .Property("Variant", &AutoLoadScene::Variant, &AutoLoadScene::SetVariant)
        .Operation("LoadScenes", &AutoLoadScene::LoadScenes);
}

// The value is stored before any load starts, because IsChosen reads it back through Variant. With
// a variable, the handler from OnEnable starts the load, and a second call here would only be
// refused.
void AutoLoadScene::SetVariant(const std::string& value) {
    if (value == Variant()) return;
    variantRef.SetValue(value);
    // A variable tells us itself; a constant has nobody to tell.
    if (!variantRef.HasValidVariable()) LoadScenes(false);
}

void AutoLoadScene::OnEnable() {
    if (variantRef.HasValidVariable()) {
        WhileEnabled(variantRef.Variable->onChanged.Subscribe([this] {
            Engine::Log::Info("[AutoLoadScene] Variable_onChanged start LoadScenes");
            LoadScenes(false);
        }));
    }
    Engine::Log::Info("[AutoLoadScene] Enabled, starting LoadScenes");
    // The count is logged and then raised. From 0, alternating enables log 0, 2, 4 and disables
    // log 1, 3, 5.
    Engine::Log::Info("Enabling Playing: True version {} frame {}", version, Engine::Time::Frame());
    ++version;
    LoadScenes(true);
}

void AutoLoadScene::OnDisable() {
    Engine::Log::Info("[AutoLoadScene] Disabled");
    Engine::Log::Info("Disabling Playing: True version {} frame {}", version, Engine::Time::Frame());
    ++version;
}

// A refused request is not queued; the caller has to ask again once IsLoading is false.
void AutoLoadScene::LoadScenes(bool immediate) {
    Engine::Log::Info("[AutoLoadScene] Start LoadScenes : {}", TrueFalse(immediate));
    if (currentLoadRoutine.IsRunning()) {
        Engine::Log::Error("[AutoLoadScene] a routine is already running");
        return;
    }
    currentLoadRoutine = StartRoutine(LoadRoutine(immediate));
}

// An inactive variant is not chosen even if its name matches, so its scenes are unloaded. Several
// active variants sharing the name are all chosen.
bool AutoLoadScene::IsChosen(const AutoLoadSceneVariante& variant) const {
    return variant.active.Value() && variant.variantName == Variant();
}

// The immediate flag affects only how the panel appears: at once, or over fadeTime. Fading out
// takes fadeTime in both cases.
Engine::Routine AutoLoadScene::LoadRoutine(bool immediate) {
    using Engine::NextFrame;
    Engine::Log::Info("[AutoLoadScene] Start LoadRoutine : {}", TrueFalse(immediate));

    if (fadePanel) {
        Raise(onFadeInEnter);
        fadePanel->Owner().SetActive(true);
        if (immediate) {
            fadePanel->SetAlpha(1);
            // Holds the fully opaque panel for ten frames before loading begins.
            for (int i = 0; i < 10; ++i) co_await Engine::EndOfFrame();
        } else {
            fadePanel->SetAlpha(0);
            UiAlphaFade::FadeCanvas(*fadePanel, 1, fadeTime);
            co_await Engine::Seconds(fadeTime);
        }
        Raise(onFadeInLeave);
    }

    // Whatever ends this routine, physics is not left paused by it.
    bool pausedPhysics = false;
    // Runs when the coroutine's frame is destroyed, even halfway through. It reads the flag by
    // reference, so the flag is declared first and a pause made later still counts.
    Engine::ScopeGuard resumePhysics([&pausedPhysics] {
        if (pausedPhysics) Engine::Physics::SetAutoSimulation(true);
    });
    // Only a simulation that was running is paused, so one that was already off stays off
    // afterwards.
    if (Engine::Physics::AutoSimulation()) {
        Engine::Physics::SetAutoSimulation(false);
        pausedPhysics = true;
    }
    onLoadingEvent.Raise(true);
    co_await NextFrame();

    // Each step is given a frame to settle before the next one, whether or not it changed the scenes: components
    // that wait for the set count on it.
    for (const AutoLoadSceneItem& item : std::vector(sceneNames)) co_await LoadSceneItemRoutine(item);
    co_await NextFrame();

    // Loops over a copy, since the routine suspends inside the loop and a change to sceneVariants
    // meanwhile would break the iteration.
    for (const AutoLoadSceneVariante& variant : std::vector(sceneVariants)) {
        if (IsChosen(variant)) continue;
        for (const AutoLoadSceneItem& item : variant.sceneNames) {
            // A scene listed by both an unchosen and the chosen variant is unloaded here and
            // loaded again further down.
            if (!AllScenes().FindLoaded(item.sceneName)) continue;
            co_await AllScenes().Unload(item.sceneName).Finished();
        }
    }
    co_await NextFrame();

    // Placed between unloading and loading, so the old variant's assets need not share memory with
    // the new one's.
    Engine::ReleaseUnusedAssets();
    co_await NextFrame();

    for (const AutoLoadSceneVariante& variant : std::vector(sceneVariants)) {
        if (!IsChosen(variant)) continue;
        for (const AutoLoadSceneItem& item : variant.sceneNames) co_await LoadSceneItemRoutine(item);
    }
    co_await NextFrame();

    // Has to follow the loads, because an item marked setAsMainScene may have changed the active
    // scene whose name is used.
    AutoLoadBakingData::sLoadLightingScenario(AllScenes().Active().Name());
    onLoadingEvent.Raise(false);
    if (pausedPhysics) {
        Engine::Physics::SetAutoSimulation(true);
        // Cleared so that the guard does not switch the simulation on a second time at the end.
        pausedPhysics = false;
    }

    bool waiting = false;
    Engine::Subscription waitEnd;
    // Subscribed before onLoadingReady is raised: a listener may answer at once, and that answer
    // would otherwise be missed and the wait below would not end.
    if (onLoadingSyncWaitEnd) {
        waiting = true;
        waitEnd = onLoadingSyncWaitEnd->OnEventRaised.Subscribe([&waiting] { waiting = false; });
    }
    if (onLoadingReady && onLoadingSyncWaitEnd) {
        co_await NextFrame();
        onLoadingReady->Raise();
        co_await Engine::Until([&waiting] { return !waiting; });
        waitEnd.Reset();
    } else if (onLoadingReady) {
        onLoadingReady->Raise();
    } else if (onLoadingSyncWaitEnd) {
        // With no ready event to announce, the load still waits for the end event.
        co_await Engine::Until([&waiting] { return !waiting; });
        waitEnd.Reset();
    }
    // The handshake, whichever form it took, ends with a frame for its listeners.
    co_await NextFrame();
    if (fadePanel) {
        Raise(onFadeOutEnter);
        UiAlphaFade::FadeCanvas(*fadePanel, 0, fadeTime);
        co_await Engine::Seconds(fadeTime);
        // Checked again because the panel may have been destroyed during the fade.
        if (fadePanel) fadePanel->Owner().SetActive(false);
        Raise(onFadeOutLeave);
    }
}

// Takes the item by value, so the coroutine has its own copy across its suspensions.
Engine::Routine AutoLoadScene::LoadSceneItemRoutine(AutoLoadSceneItem item) {
    const Engine::Scene* loaded = AllScenes().FindLoaded(item.sceneName);
    if (!item.active.Value()) {
        if (loaded) co_await AllScenes().Unload(item.sceneName).Finished();
        co_return;
    }
    // A scene already present is not loaded a second time.
    if (loaded) co_return;
    Engine::Log::Info("[AutoLoadScene] Loading scene => {}{}{}", item.sceneName,
                      loadAdditive ? " [Additive]" : "[Single]", item.setAsMainScene ? "[MainScene]" : "");
    auto load =
        AllScenes().LoadAsync(item.sceneName, loadAdditive ? Engine::LoadMode::Additive : Engine::LoadMode::Single);
    // A load that is cut short brings nothing in later.
    Engine::ScopeGuard cancelUnfinished([load] {
        if (load.IsRunning()) load.Cancel();
    });
    co_await load.Finished();
    // A failed load ends only this item; LoadRoutine carries on with the next one.
    if (!load.Succeeded() || !load.Result()) co_return;
    if (item.setAsMainScene) {
        if (Engine::Scene* scene = AllScenes().FindLoaded(item.sceneName)) AllScenes().SetActive(*scene);
    }
}

}  // namespace Morvane

ENGINE_REGISTER(Morvane::AutoLoadScene);
