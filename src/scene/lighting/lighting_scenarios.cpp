/*
 * Captures baked lighting as named scenarios and puts a chosen one back into the global lightmap
 * set, the renderers and the light probes. AutoLoadBakingData works on its own scene and is
 * reached through a static list of enabled instances; LevelLightmapData additionally loads and
 * unloads the scenario scenes in routines. Both go through the same free functions, which build
 * lightmap records, place renderers and flatten probes. Lightmap order matters throughout, because
 * renderers refer to lightmaps by index. Probe data is flattened in OnStart and looked up by scene
 * name when a scenario is applied.
 */
#include "scene/lighting/lighting_scenarios.h"

#include "engine/core/error.h"
#include "engine/core/log.h"
#include "engine/render/components/render_system.h"
#include "engine/render/components/scene_lighting.h"
#include "ui/motion/tweens.h"

namespace Morvane {

namespace {

Engine::Scenes& AllScenes() {
    return Engine::Service<Engine::Scenes>();
}

struct GlobalState {
    int mode = 0;
    std::vector<LightmapRecord> records;
};

GlobalState& Global() {
    return Engine::Service<GlobalState>();
}

// Wrapping the vector gives the service lookup a distinct type. The pointers are not owned;
// OnEnable and OnDisable keep them current.
struct Registry {
    std::vector<AutoLoadBakingData*> list;
};

std::vector<AutoLoadBakingData*>& Registered() {
    return Engine::Service<Registry>().list;
}

// Returns the first item with that name, or null. The pointer leads into the vector, so it holds
// only until the vector changes.
const LightingSceneItem* FindItem(const std::vector<LightingSceneItem>& items, const std::string& sceneName) {
    const auto found = std::ranges::find(items, sceneName, &LightingSceneItem::sceneName);
    return found == items.end() ? nullptr : &*found;
}

}  // namespace

void SphericalHarmonics::Describe(Engine::TypeBuilder<SphericalHarmonics>& type) {
    type.Field("coefficients", &SphericalHarmonics::coefficients);
}

void RendererInfo::Describe(Engine::TypeBuilder<RendererInfo>& type) {
    type.Field("renderer", &RendererInfo::renderer)
        .Field("lightmapIndex", &RendererInfo::lightmapIndex)
        .Field("lightmapOffsetScale", &RendererInfo::lightmapOffsetScale);
}

void LightingScenarioData::Describe(Engine::TypeBuilder<LightingScenarioData>& type) {
    type.Field("rendererInfos", &LightingScenarioData::rendererInfos)
        .Field("lightmaps", &LightingScenarioData::lightmaps)
        .Field("lightmapsDir", &LightingScenarioData::lightmapsDir)
        .Field("shadowMasks", &LightingScenarioData::shadowMasks)
        .Field("lightmapsMode", &LightingScenarioData::lightmapsMode)
        .Field("lightProbes", &LightingScenarioData::lightProbes)
        .Field("hasRealtimeLights", &LightingScenarioData::hasRealtimeLights);
}

void LightingSceneItem::Describe(Engine::TypeBuilder<LightingSceneItem>& type) {
    type.Field("sceneName", &LightingSceneItem::sceneName)
        .Field("lightingScenariosData", &LightingSceneItem::lightingScenariosData);
}

// The global set

int GlobalLightmaps::Mode() {
    return Global().mode;
}

void GlobalLightmaps::SetMode(int mode) {
    // Stored even when no render system is found; Set passes the mode on again later.
    Global().mode = mode;
    if (Engine::RenderSystem* system = Engine::RenderSystem::Find())
        system->environment.directionalLightmaps = mode != 0;
}

const std::vector<LightmapRecord>& GlobalLightmaps::Records() {
    return Global().records;
}

void GlobalLightmaps::Set(std::vector<LightmapRecord> records) {
    // The records are kept before the render system is looked up, so Records() is right even when
    // nothing draws.
    Global().records = std::move(records);
    Engine::RenderSystem* system = Engine::RenderSystem::Find();
    if (!system) return;
    // An empty texture becomes an empty pointer, which keeps the slot for a lightmap without
    // direction or mask.
    const auto gpu = [](const Engine::Asset<Engine::Texture>& texture) {
        return texture ? texture->Gpu() : std::shared_ptr<Engine::GpuTexture>();
    };
    auto& drawn = system->environment.lightmaps;
    // Rebuilt from nothing in record order, so that a renderer's lightmapIndex picks the same
    // entry here as in the records.
    drawn.clear();
    for (const LightmapRecord& record : Global().records)
        drawn.push_back({gpu(record.color), gpu(record.direction), gpu(record.shadowMask)});
    // Repeated from SetMode, which may have run before a render system existed.
    system->environment.directionalLightmaps = Global().mode != 0;
}

std::vector<LightmapRecord> BuildLightmaps(const LightingScenarioData& data, const std::string& what) {
    if (data.lightmaps.empty()) {
        Engine::Log::Warning("No lightmaps stored in scenario {}", what);
        return {};
    }
    std::vector<LightmapRecord> records;
    for (std::size_t i = 0; i < data.lightmaps.size(); ++i) {
        LightmapRecord record{data.lightmaps[i], {}, {}};
        // The direction and mask lists may be shorter than the colour list; records beyond their
        // end keep empty slots. With three lightmaps and two directions in mode 1, the third
        // record has colour but no direction.
        if (data.lightmapsMode != 0 && i < data.lightmapsDir.size()) record.direction = data.lightmapsDir[i];
        if (i < data.shadowMasks.size()) record.shadowMask = data.shadowMasks[i];
        records.push_back(std::move(record));
    }
    return records;
}

void ApplyRendererInfos(const std::vector<RendererInfo>& infos, const std::string& failurePrefix) {
    for (const RendererInfo& info : infos) {
        try {
            // An empty handle is only logged and passed over, unlike an exception, which ends the
            // whole pass.
            if (!info.renderer) {
                Engine::Log::Info("Find null Renderer");
                continue;
            }
            info.renderer->lightmapIndex = info.lightmapIndex;
            info.renderer->lightmapScaleOffset = info.lightmapOffsetScale;
        } catch (const std::exception& error) {
            // Logs the exception's type name, not its message. Renderers already placed keep their
            // new values.
            Engine::Log::Error("Error in ApplyRendererInfo:{}{}", failurePrefix, typeid(error).name());
            return;
        }
    }
}

std::vector<float> PrepareProbes(const LightingScenarioData& data) {
    std::vector<float> coefficients;
    for (const SphericalHarmonics& probe : data.lightProbes) {
        std::vector<float> values = probe.coefficients;
        // Pads or cuts to exactly 27 values, so probe n starts at 27 * n in the flat list; one
        // short probe would otherwise shift all that follow. Two probes make 54 values. The stored
        // probe stays as it was, since a copy is resized.
        values.resize(27, 0.0f);
        coefficients.insert(coefficients.end(), values.begin(), values.end());
    }
    return coefficients;
}

void ApplyProbes(const std::vector<float>& coefficients, const std::string& warning) {
    if (coefficients.empty()) return;
    try {
        auto* probes = Engine::FindInScenes<Engine::LightProbes>();
        // Thrown inside the try so that missing probes and a failing Replace end in the same
        // warning.
        if (!probes) throw Engine::Error("no light probes are loaded");
        // Passes the current positions back in, so only the coefficients come from the scenario.
        probes->Replace(probes->positions, coefficients);
    } catch (const std::exception&) {
        Engine::Log::Warning("{}", warning);
    }
}

// AutoLoadBakingData

void AutoLoadBakingData::Describe(Engine::TypeBuilder<AutoLoadBakingData>& type) {
    type.Field("myScenesLightingData", &AutoLoadBakingData::myScenesLightingData)
        .Field("verbose", &AutoLoadBakingData::verbose)
        .Field("latestBuildHasRealtimeLights", &AutoLoadBakingData::latestBuildHasRealtimeLights)
        .Operation("LoadLightingScenario", &AutoLoadBakingData::LoadLightingScenario)
        .Operation("StoreLightmapInfos", &AutoLoadBakingData::StoreLightmapInfos)
        .Operation("ClearLightmapInfos", [](AutoLoadBakingData& self) { self.ClearLightmapInfos(); });
}

const std::vector<AutoLoadBakingData*>& AutoLoadBakingData::sList() {
    return Registered();
}

void AutoLoadBakingData::sLoadLightingScenario(const std::string& sceneName) {
    // Walks a copy, so that instances enabled or disabled during the calls do not upset the loop.
    for (AutoLoadBakingData* each : std::vector(Registered())) each->LoadLightingScenario(sceneName);
}

void AutoLoadBakingData::sStoreLightmapInfos(const std::string& sceneName) {
    for (AutoLoadBakingData* each : std::vector(Registered())) each->StoreLightmapInfos(sceneName);
}

void AutoLoadBakingData::sClearLightmapInfos() {
    // The list itself is safe to walk here, because clearing touches only an instance's own items
    // and never the registration.
    for (AutoLoadBakingData* each : Registered()) each->ClearLightmapInfos();
}

void AutoLoadBakingData::sClearLightmapInfos(const std::vector<std::string>& keepSceneList) {
    for (AutoLoadBakingData* each : Registered()) each->ClearLightmapInfos(keepSceneList);
}

void AutoLoadBakingData::ClearLightmapInfos(const std::vector<std::string>& keepSceneList) {
    // Drops items whose name is not in the list, so an empty list removes them all.
    std::erase_if(myScenesLightingData, [&](const LightingSceneItem& item) {
        return std::ranges::find(keepSceneList, item.sceneName) == keepSceneList.end();
    });
}

void AutoLoadBakingData::OnEnable() {
    // The check keeps an instance from being listed twice and so from applying a scenario twice
    // per call.
    if (std::ranges::find(Registered(), this) == Registered().end()) Registered().push_back(this);
}

void AutoLoadBakingData::OnDisable() {
    std::erase(Registered(), this);
}

// Flattens the probes ahead of time, so that applying a scenario later needs only a lookup by
// name.
void AutoLoadBakingData::OnStart() {
    for (const LightingSceneItem& item : myScenesLightingData)
        lightProbesRuntime[item.sceneName] = PrepareProbes(item.lightingScenariosData);
}

// Finds the scene by looking for this object's topmost parent among the roots of each loaded
// scene; null when none holds it.
Engine::Scene* AutoLoadBakingData::OwnScene() const {
    const Engine::SceneObject* root = &const_cast<Engine::SceneObject&>(Owner()).Root();
    for (Engine::Scene* scene : AllScenes().Loaded()) {
        if (std::ranges::find(scene->Roots(), root) != scene->Roots().end()) return scene;
    }
    return nullptr;
}

std::string AutoLoadBakingData::OwnSceneName() const {
    const Engine::Scene* scene = OwnScene();
    return scene ? scene->Name() : std::string();
}

void AutoLoadBakingData::LoadLightingScenario(const std::string& sceneName) {
    if (const LightingSceneItem* item = FindItem(myScenesLightingData, sceneName)) Apply(*item);
}

void AutoLoadBakingData::Apply(const LightingSceneItem& item) {
    const std::string own = OwnSceneName();
    // Only a warning: the scenario is applied all the same.
    if (AllScenes().FindLoaded(item.sceneName))
        Engine::Log::Warning("LoadLightingScenario scene is already loader : {} -> {}", own, item.sceneName);
    // sLoadLightingScenario reaches every enabled instance, but the lightmap set and probes are
    // shared. Only an instance in the active scene may replace them; the others just place their
    // renderers. The empty name is ruled out so that an instance without a loaded scene does not
    // match an unnamed active one.
    const bool ownSceneActive = !own.empty() && AllScenes().Active().Name() == own;
    const LightingScenarioData& data = item.lightingScenariosData;
    if (ownSceneActive) {
        GlobalLightmaps::SetMode(data.lightmapsMode);
        GlobalLightmaps::Set(BuildLightmaps(data, fmt::format("{} -> {}", own, item.sceneName)));
    }
    ApplyRendererInfos(data.rendererInfos, fmt::format("{} -> ", own));
    if (ownSceneActive) LoadLightProbes(item);
}

void AutoLoadBakingData::LoadLightProbes(const LightingSceneItem& item) {
    // Items missing from the prepared map, such as one stored after OnStart, are flattened on the
    // spot.
    auto prepared = lightProbesRuntime.find(item.sceneName);
    const std::vector<float> coefficients =
        prepared != lightProbesRuntime.end() ? prepared->second : PrepareProbes(item.lightingScenariosData);
    ApplyProbes(coefficients, fmt::format("Warning, error when trying to load lightprobes for scenario {} -> {}",
                                          OwnSceneName(), item.sceneName));
}

// Gathers renderer places from the instance's own scene, and the global lightmaps and probes only
// while that scene is active. The result then replaces the item of that name as a whole or is
// added as a new one, so storing from an inactive scene leaves it without lightmaps and probes.
void AutoLoadBakingData::StoreLightmapInfos(const std::string& sceneName) {
    Engine::Scene* own = OwnScene();
    const std::string ownName = own ? own->Name() : std::string();
    if (verbose) {
        Engine::Log::Info("Storing data for lighting scenario {} -> {}", ownName, sceneName);
        Engine::Log::Info("lightmapsMode {}", GlobalLightmaps::Mode());
        Engine::Log::Info("lightmaps count {}", GlobalLightmaps::Records().size());
    }
    LightingScenarioData data;
    int visited = 0;
    if (own) {
        for (Engine::SceneObject* root : own->Roots()) {
            // Inactive objects are included, so renderers hidden during the capture still get
            // their place back later.
            for (Engine::MeshRenderer* renderer :
                 root->FindAllInChildren<Engine::MeshRenderer>(Engine::Inactive::Include)) {
                // Counts the renderers looked at, including those skipped next, so the logged
                // number can exceed the infos stored.
                ++visited;
                // -1 is the index of a renderer without a place in a lightmap, as in
                // RendererInfo's default.
                if (renderer->lightmapIndex == -1) continue;
                data.rendererInfos.push_back({renderer, renderer->lightmapIndex, renderer->lightmapScaleOffset});
            }
        }
    }
    Engine::Log::Info("stored info for {} meshrenderers -> {}", visited, ownName);
    if (own && &AllScenes().Active() == own) {
        data.lightmapsMode = GlobalLightmaps::Mode();
        const auto& records = GlobalLightmaps::Records();
        // Masks are read back by lightmap index, so once any lightmap has one, each gets an entry.
        const bool anyMask = std::ranges::any_of(records, [](const LightmapRecord& r) { return bool(r.shadowMask); });
        for (const LightmapRecord& record : records) {
            data.lightmaps.push_back(record.color);
            // Directions are kept only in a directional mode, matching BuildLightmaps, which reads
            // them under the same condition.
            if (data.lightmapsMode != 0) data.lightmapsDir.push_back(record.direction);
            if (anyMask) data.shadowMasks.push_back(record.shadowMask);
        }
        if (const auto* probes = Engine::FindInScenes<Engine::LightProbes>()) {
            // Takes whole blocks of 27 and leaves a remainder out: 60 values give two probes.
            // Adding to i, rather than subtracting from the unsigned size, avoids wrapping round
            // when there are fewer than 27.
            for (std::size_t i = 0; i + 27 <= probes->coefficients.size(); i += 27) {
                SphericalHarmonics probe;
                // Writes into the 27 zeros that a new SphericalHarmonics starts with; the target
                // must already have that size.
                std::copy_n(probes->coefficients.begin() + static_cast<std::ptrdiff_t>(i), 27,
                            probe.coefficients.begin());
                data.lightProbes.push_back(std::move(probe));
            }
        }
    }
    data.hasRealtimeLights = latestBuildHasRealtimeLights;
    auto found = std::ranges::find(myScenesLightingData, sceneName, &LightingSceneItem::sceneName);
    if (found == myScenesLightingData.end()) {
        myScenesLightingData.push_back({sceneName, std::move(data)});
    } else {
        found->lightingScenariosData = std::move(data);
    }
}

// LevelLightmapData

void LevelLightmapData::Describe(Engine::TypeBuilder<LevelLightmapData>& type) {
    type.Field("myScenes", &LevelLightmapData::myScenes)
        .Field("sceneNameRef", &LevelLightmapData::sceneNameRef)
        .Field("loadOnEnable", &LevelLightmapData::loadOnEnable)
        .Field("fadePanel", &LevelLightmapData::fadePanel)
        .Field("fadeTime", &LevelLightmapData::fadeTime)
        .Field("waitTime", &LevelLightmapData::waitTime)
        .Field("verbose", &LevelLightmapData::verbose)
        .Operation("RequestChange", &LevelLightmapData::RequestChange)
        .Operation("LoadLightingScenario", &LevelLightmapData::LoadLightingScenario)
        .Operation("UnLoadScenes", &LevelLightmapData::UnLoadScenes);
}

void LevelLightmapData::OnEnable() {
    // Without a valid variable there is nothing to subscribe to, but loadOnEnable below still
    // applies.
    if (sceneNameRef.HasValidVariable())
        WhileEnabled(sceneNameRef.Variable->onChanged.Subscribe([this] { RequestChange(); }));
    if (loadOnEnable) {
        // Makes the panel opaque at once, so the first change starts covered instead of fading in
        // over the bare scene.
        if (fadePanel) {
            fadePanel->Owner().SetActive(true);
            fadePanel->SetAlpha(1);
        }
        RequestChange();
    }
}

void LevelLightmapData::OnStart() {
    for (const LightingSceneItem& item : myScenes)
        lightProbesRuntime[item.sceneName] = PrepareProbes(item.lightingScenariosData);
}

void LevelLightmapData::RequestChange() {
    // A stopped change counts as ended, so a change cut short refuses nothing later.
    if (currentChangeSceneRoutine.IsRunning()) return;
    currentChangeSceneRoutine = StartRoutine(ChangeSceneRoutine());
}

// Fades the panel in, applies the scenario, waits and fades out again; with the default times that
// takes 0.3 + 0.15 + 0.3 = 0.75 seconds. Without a panel only waitTime passes.
Engine::Routine LevelLightmapData::ChangeSceneRoutine() {
    if (fadePanel) {
        UiAlphaFade::FadeCanvas(*fadePanel, 1, fadeTime);
        co_await Engine::Seconds(fadeTime);
    }
    // The name is read after the fade, so a choice made during it counts even though its own
    // request was dropped. The scene switch started here runs as a separate routine: the fade-out
    // follows after waitTime, whether or not the scene has finished loading.
    LoadLightingScenario(sceneNameRef.Value());
    co_await Engine::Seconds(waitTime);
    if (fadePanel) {
        UiAlphaFade::FadeCanvas(*fadePanel, 0, fadeTime);
        co_await Engine::Seconds(fadeTime);
        // Tested again because the handle may have gone empty during the wait.
        if (fadePanel) fadePanel->Owner().SetActive(false);
    }
}

// Starts the unloads and does not wait for them; SwitchSceneRoutine is where unloading is awaited.
void LevelLightmapData::UnLoadScenes(const std::string& keepScene) {
    for (const LightingSceneItem& item : myScenes) {
        if (item.sceneName != keepScene && AllScenes().FindLoaded(item.sceneName))
            static_cast<void>(AllScenes().Unload(item.sceneName));
    }
}

void LevelLightmapData::ApplyRendererInfo(const std::vector<RendererInfo>& infos) {
    ApplyRendererInfos(infos, "");
}

void LevelLightmapData::LoadLightingScenario(const std::string& sceneName) {
    UnLoadScenes(sceneName);
    const LightingSceneItem* item = FindItem(myScenes, sceneName);
    // The other scenario scenes are already unloading by now, even for an unknown name. A scenario
    // whose scene is loaded is not applied again.
    if (!item || AllScenes().FindLoaded(sceneName)) return;
    const LightingScenarioData& data = item->lightingScenariosData;
    GlobalLightmaps::SetMode(data.lightmapsMode);
    // Built ahead of the renderer places and handed over after them, so the records and the
    // indices change within the same call, before any routine waits.
    std::vector<LightmapRecord> records = BuildLightmaps(data, item->sceneName);
    ApplyRendererInfo(data.rendererInfos);
    GlobalLightmaps::Set(std::move(records));
    // The previous switch may still be loading its scene: this one waits for it, so no scenario scene stays behind.
    const Engine::RoutineHandle previous = currentSwitchRoutine;
    // The handle of the earlier switch was copied first, since this assignment overwrites it.
    currentSwitchRoutine = StartRoutine(SwitchSceneRoutine(*item, previous));
}

// Takes the item by value: the routine outlives the call, and a reference into myScenes could
// dangle if the list changed while it waits.
Engine::Routine LevelLightmapData::SwitchSceneRoutine(LightingSceneItem item, Engine::RoutineHandle previous) {
    co_await previous;
    // Repeats the unloading after the wait, because UnLoadScenes sees only scenes that are loaded.
    // If B is asked for while A is still loading, A is missed there and removed here. The loop
    // walks a copy, since it suspends on each unload.
    for (const LightingSceneItem& other : std::vector(myScenes)) {
        if (other.sceneName == item.sceneName || !AllScenes().FindLoaded(other.sceneName)) continue;
        co_await AllScenes().Unload(other.sceneName).Finished();
    }
    if (!AllScenes().FindLoaded(item.sceneName)) {
        auto load = AllScenes().LoadAsync(item.sceneName, Engine::LoadMode::Additive);
        // When the routine is destroyed in the middle of the load, leaving this scope cancels it,
        // so no scene turns up afterwards. After a finished load the guard does nothing.
        Engine::ScopeGuard cancelUnfinished([load] {
            if (load.IsRunning()) load.Cancel();
        });
        co_await load.Finished();
    }
    // Looked up again because a load may end without a scene; then neither the active scene nor
    // the probes change.
    if (Engine::Scene* scene = AllScenes().FindLoaded(item.sceneName)) {
        AllScenes().SetActive(*scene);
        // Probes go in only now, unlike the lightmaps, because the LightProbes they replace may
        // come with the scene just loaded.
        LoadLightProbes(item);
    }
}

void LevelLightmapData::LoadLightProbes(const LightingSceneItem& item) {
    // Uses the values flattened in OnStart; a scenario without an entry is flattened here instead.
    auto prepared = lightProbesRuntime.find(item.sceneName);
    const std::vector<float> coefficients =
        prepared != lightProbesRuntime.end() ? prepared->second : PrepareProbes(item.lightingScenariosData);
    ApplyProbes(coefficients, "Warning, error when trying to load lightprobes for scenario " + item.sceneName);
}

}  // namespace Morvane

ENGINE_REGISTER(Morvane::AutoLoadBakingData, Morvane::LevelLightmapData);
