/*
 * Holds one desired quality level for the whole run, bounds it for each scene and moves the
 * renderer to the result as scenes change. The bindings write the desired level, and a handler
 * reads it when it is enabled or the active scene changes. The handler then sets the shared
 * profile number for the switchers and either adjusts the level or completes a pending detour.
 * This state lives in engine services rather than in the handlers, so Init must fill it before the
 * desired level is read. The component settings at the end depend only on the level at the moment
 * their object is created.
 */
#include "scene/lighting/scene_quality.h"

#include "engine/core/assets/assets.h"
#include "engine/core/log.h"
#include "engine/io/settings_store.h"
#include "engine/render/components/render_system.h"
#include "foundation/helpers/helpers.h"

namespace Morvane {

namespace {

Engine::Scenes& AllScenes() {
    return Engine::Service<Engine::Scenes>();
}

Engine::SettingsStore& Store() {
    return Engine::Service<Engine::SettingsStore>();
}

/// The handler's state is the run's, shared by the handlers of every scene.
struct HandlerState {
    bool isInit = false;
    // A placeholder until Init replaces it with the stored level or the renderer's.
    int desired = 1;
    // The level for scenes without an entry: what was current when Init first ran, whatever the
    // user chooses later.
    int defaultApp = 1;
    std::string newSceneToLoad;
};

HandlerState& State() {
    return Engine::Service<HandlerState>();
}

struct ProfileState {
    // Raw pointers to the enabled switchers; each adds itself in OnEnable and must leave in
    // OnDisable.
    std::vector<PostProfileSwitcher*> switchers;
    int current = 0;
};

ProfileState& Profiles() {
    return Engine::Service<ProfileState>();
}

struct KeptQuality {
    int level = 3;
};

int& KeptLevel() {
    return Engine::Service<KeptQuality>().level;
}

// Fills the caller's own handle, so the binding's later callbacks test the handler found here. A
// handle that is already set is kept, and the result is null when no loaded scene has a handler.
SceneQualitySettingsHandler* FindHandler(Engine::Handle<SceneQualitySettingsHandler>& set) {
    if (!set) set = Engine::FindInScenes<SceneQualitySettingsHandler>();
    return set.Get();
}

}  // namespace

int QualityLevels::Current() {
    Engine::RenderSystem* system = Engine::RenderSystem::Find();
    return system ? system->QualityLevel() : KeptLevel();
}

void QualityLevels::Set(int level) {
    // The level is kept even when a renderer takes it as well, so both hold the same clamped
    // value: Set(7) keeps 5 and passes on 5.
    KeptLevel() = std::clamp(level, 0, kCount - 1);
    if (Engine::RenderSystem* system = Engine::RenderSystem::Find()) system->SetQualityLevel(KeptLevel());
}

// Data

void PostProfileSwitcherSettings::PlatformProfile::Describe(Engine::TypeBuilder<PlatformProfile>& type) {
    type.Field("platform", &PlatformProfile::platform).Field("profiles", &PlatformProfile::profiles);
}

void PostProfileSwitcherSettings::Describe(Engine::TypeBuilder<PostProfileSwitcherSettings>& type) {
    type.Field("platformProfiles", &PostProfileSwitcherSettings::platformProfiles);
}

// Entries are tried in list order, so an entry that accepts many platforms has to stand after the
// more specific ones or it hides them.
const std::vector<Engine::Asset<Engine::EffectProfile>>* PostProfileSwitcherSettings::Profiles() const {
    for (const PlatformProfile& entry : platformProfiles) {
        if (entry.platform.CheckPlatform()) return &entry.profiles;
    }
    return nullptr;
}

void SceneQualitySettingsHandlerData::SceneQualityItem::Describe(Engine::TypeBuilder<SceneQualityItem>& type) {
    type.Field("sceneName", &SceneQualityItem::sceneName)
        .Field("minQualityLevel", &SceneQualityItem::minQualityLevel)
        .Field("maxQualityLevel", &SceneQualityItem::maxQualityLevel)
        .Field("ppSwitcher", &SceneQualityItem::ppSwitcher);
}

void SceneQualitySettingsHandlerData::Describe(Engine::TypeBuilder<SceneQualitySettingsHandlerData>& type) {
    type.Field("scenes", &SceneQualitySettingsHandlerData::scenes);
}

const SceneQualitySettingsHandlerData::SceneQualityItem* SceneQualitySettingsHandlerData::Find(
    const std::string& sceneName) const {
    const auto found = std::ranges::find(scenes, sceneName, &SceneQualityItem::sceneName);
    return found == scenes.end() ? nullptr : &*found;
}

// The handler

void SceneQualitySettingsHandler::Describe(Engine::TypeBuilder<SceneQualitySettingsHandler>& type) {
    type.Field("changeQualitySceneName", &SceneQualitySettingsHandler::changeQualitySceneName)
        .Field("handlerData", &SceneQualitySettingsHandler::handlerData)
        .Field("loader", &SceneQualitySettingsHandler::loader)
        .Property("CurrentDesiredQuality", [](const SceneQualitySettingsHandler&) { return CurrentDesiredQuality(); },
                  [](SceneQualitySettingsHandler&, int level) { SetCurrentDesiredQuality(level); })
        .Operation("ChangeQualityAndLoadScene", &SceneQualitySettingsHandler::ChangeQualityAndLoadScene)
        .Operation("DelaySceneLoad", &SceneQualitySettingsHandler::DelaySceneLoad);
}

// The bindings and every handler call this, and whichever comes first does the work. The current
// level has to be read before anything changes it, since it becomes the default for scenes without
// an entry. On a first run at level 3, both the default and the desired level become 3, and 3 is
// written to the store.
void SceneQualitySettingsHandler::Init() {
    HandlerState& state = State();
    if (state.isInit) return;
    state.defaultApp = QualityLevels::Current();
    SetCurrentDesiredQuality(Store().Has(kStoredKey) ? Store().Int(kStoredKey, state.defaultApp) : state.defaultApp);
    state.isInit = true;
}

const std::string& SceneQualitySettingsHandler::PendingScene() {
    return State().newSceneToLoad;
}

int SceneQualitySettingsHandler::CurrentDesiredQuality() {
    return State().desired;
}

// Stores the level as given and leaves the renderer alone. Bounds are applied later, in
// GetQualityForScene, so the user's choice survives a visit to a scene that allows less.
void SceneQualitySettingsHandler::SetCurrentDesiredQuality(int level) {
    Store().SetInt(kStoredKey, level);
    State().desired = level;
}

void SceneQualitySettingsHandler::SetCurrentLoadedQuality(int level) {
    if (level == QualityLevels::Current()) return;
    Engine::Log::Info("Setting Quality : {}", level);
    QualityLevels::Set(level);
}

const SceneQualitySettingsHandlerData::SceneQualityItem* SceneQualitySettingsHandler::GetQualityHandlerData(
    const std::string& sceneName) const {
    return handlerData ? handlerData->Find(sceneName) : nullptr;
}

// Bounds the desired level by the scene's entry, or takes the default level when there is none.
// With bounds 1 to 3, a desired 5 gives 3 and a desired 0 gives 1; without an entry the desired
// level plays no part.
int SceneQualitySettingsHandler::GetQualityForScene(const std::string& sceneName) const {
    const auto* entry = GetQualityHandlerData(sceneName);
    const int level = entry ? entry->ClampQualitySettings(State().desired) : State().defaultApp;
    // Only levels that exist can ever match the renderer's, or the detour would never end.
    return std::clamp(level, 0, QualityLevels::kCount - 1);
}

bool SceneQualitySettingsHandler::NeedToChangeQualityForScene(const std::string& sceneName) const {
    // The intermediate scene accepts whatever level is current. Otherwise it could ask for a
    // detour to itself.
    if (sceneName == changeQualitySceneName) return false;
    return QualityLevels::Current() != GetQualityForScene(sceneName);
}

// Suppose the renderer is at 4, the user wants 5 and the next scene allows 1 to 2. The scene needs
// 2, which differs from 4, so the load goes through the intermediate scene. If the renderer were
// already at 2, the scene would load directly.
void SceneQualitySettingsHandler::ChangeQualityAndLoadScene(const std::string& sceneName) {
    if (NeedToChangeQualityForScene(sceneName)) {
        DelaySceneLoad(sceneName);
    } else {
        LoadScene(sceneName);
    }
}

void SceneQualitySettingsHandler::DelaySceneLoad(const std::string& sceneName) {
    // The name must be recorded before the load starts, because the handler in the intermediate
    // scene finds its task there.
    State().newSceneToLoad = sceneName;
    LoadScene(changeQualitySceneName);
}

void SceneQualitySettingsHandler::LoadScene(const std::string& sceneName) {
    Engine::Log::Info("Loading scene : {}", sceneName);
    if (!loader) {
        Engine::Log::Error("[SceneQualitySettingsHandler] {} has no scene loader to load {} with", Owner().Name(),
                           sceneName);
        return;
    }
    loader->LoadSceneFromNameAndPushHistory(sceneName, false, loader->allowSceneReload);
}

// Process runs once directly, because the scene may already be active and then no change event
// would follow. The subscription covers later changes while this handler is enabled.
void SceneQualitySettingsHandler::OnEnable() {
    Init();
    Process();
    WhileEnabled(AllScenes().onActiveChanged.Subscribe([this] { Process(); }));
}

// Does two jobs: it publishes the profile number for the scene that sets quality, then settles the
// level. With no scene pending, the level is corrected on the spot, which covers scenes that were
// reached without a detour. With one pending, the switch is left to OnEnableDelayed.
void SceneQualitySettingsHandler::Process() {
    if (!handlerData) {
        Engine::Log::Warning("No handler data set please set one to {}", Owner().Name());
        return;
    }
    const std::string active = SceneThatSetsQuality();
    if (const auto* entry = GetQualityHandlerData(active))
        PostProfileSwitcher::sChangeProfile(State().desired - entry->minQualityLevel);
    if (State().newSceneToLoad.empty()) {
        if (NeedToChangeQualityForScene(active)) {
            SetCurrentLoadedQuality(GetQualityForScene(active));
            Engine::ReleaseUnusedAssets();
        }
        return;
    }
    StartRoutine(VornTools::Helpers::InvokeWaitEndFrame([this] { OnEnableDelayed(); }, 10));
}

std::string SceneQualitySettingsHandler::SceneThatSetsQuality() const {
    const Engine::Scenes& scenes = AllScenes();
    const std::string active = scenes.Active().Name();
    if (GetQualityHandlerData(active)) return active;
    // A scene that another made active, such as a product's lighting scenario, is part of that product: the loaded
    // scene with an entry speaks for it.
    for (const Engine::Scene* scene : scenes.Loaded())
        if (scene && GetQualityHandlerData(scene->Name())) return scene->Name();
    return active;
}

// Process can run more than once before the delayed call arrives, so several calls may be queued.
// The first one takes the name and clears it, and the others return at the check.
void SceneQualitySettingsHandler::OnEnableDelayed() {
    if (State().newSceneToLoad.empty()) return;
    // Cleared before the load, so that the handler in the target scene sees no detour under way
    // and does not start the same load again.
    const std::string target = std::exchange(State().newSceneToLoad, {});
    // The level is set before the target loads, so the target's own check finds it matching and
    // needs no second change.
    SetCurrentLoadedQuality(GetQualityForScene(target));
    LoadScene(target);
}

// Bindings

void SceneQualityIntVariable::Describe(Engine::TypeBuilder<SceneQualityIntVariable>& type) {
    type.Field("sceneQualityHandler", &SceneQualityIntVariable::sceneQualityHandler)
        .Field("mValue", &SceneQualityIntVariable::mValue)
        .Field("syncOnEnable", &SceneQualityIntVariable::syncOnEnable);
}

void SceneQualityIntVariable::OnEnable() {
    // Init first: a binding that comes up before any handler must not read the initial level and write it back.
    if (FindHandler(sceneQualityHandler)) SceneQualitySettingsHandler::Init();
    if (!mValue) return;
    // Set before the subscription below, so this first value does not come back through it as a
    // user's change. Without a handler the variable keeps its own value.
    if (syncOnEnable && sceneQualityHandler) mValue->Set(SceneQualitySettingsHandler::CurrentDesiredQuality());
    WhileEnabled(mValue->onChanged.Subscribe([this] {
        if (sceneQualityHandler) SceneQualitySettingsHandler::SetCurrentDesiredQuality(mValue->Value());
    }));
}

void SceneQualitySliderBinding::Describe(Engine::TypeBuilder<SceneQualitySliderBinding>& type) {
    type.Field("mySlider", &SceneQualitySliderBinding::mySlider)
        .Field("sceneQualityHandler", &SceneQualitySliderBinding::sceneQualityHandler);
}

void SceneQualitySliderBinding::OnEnable() {
    if (!mySlider) mySlider = Owner().Get<Engine::Slider>();
    if (FindHandler(sceneQualityHandler)) SceneQualitySettingsHandler::Init();
    if (!mySlider) return;
    WhileEnabled(mySlider->onValueChanged.Subscribe([this](float value) {
        if (!sceneQualityHandler) {
            Engine::Log::Error("[SceneQualitySliderBinding] {} has no quality handler", Owner().Name());
            return;
        }
        // The cast drops the fraction, so 2.9 selects level 2; a slider with whole steps avoids
        // the surprise.
        SceneQualitySettingsHandler::SetCurrentDesiredQuality(static_cast<int>(value));
    }));
    mySlider->SetValue(static_cast<float>(SceneQualitySettingsHandler::CurrentDesiredQuality()));
}

void SceneQualityToggleBinding::Describe(Engine::TypeBuilder<SceneQualityToggleBinding>& type) {
    type.Field("myToggle", &SceneQualityToggleBinding::myToggle)
        .Field("sceneQualityHandler", &SceneQualityToggleBinding::sceneQualityHandler)
        .Field("qualityNumber", &SceneQualityToggleBinding::qualityNumber);
}

void SceneQualityToggleBinding::OnEnable() {
    if (!myToggle) myToggle = Owner().Get<Engine::Toggle>();
    if (FindHandler(sceneQualityHandler)) SceneQualitySettingsHandler::Init();
    if (!myToggle) return;
    // The toggle takes its state before the subscription, so showing the current choice does not
    // write it again.
    myToggle->SetIsOn(qualityNumber == SceneQualitySettingsHandler::CurrentDesiredQuality());
    WhileEnabled(myToggle->onValueChanged.Subscribe([this](bool on) {
        // Switching off names no level, so it is ignored; the desired level changes when another
        // toggle is switched on.
        if (on) SceneQualitySettingsHandler::SetCurrentDesiredQuality(qualityNumber);
    }));
}

// Post profiles

void PostProfileSwitcher::Describe(Engine::TypeBuilder<PostProfileSwitcher>& type) {
    type.Operation("ChangeProfile", &PostProfileSwitcher::ChangeProfile)
        .Operation("UpdateProfile", &PostProfileSwitcher::UpdateProfile);
}

// Records the number first, because each switcher reads it back in UpdateProfile, as do switchers
// enabled later. The loop walks a copy of the list, so a switcher that comes or goes during an
// update cannot invalidate the iteration.
void PostProfileSwitcher::sChangeProfile(int idx) {
    Profiles().current = idx;
    for (PostProfileSwitcher* each : std::vector(Profiles().switchers)) each->UpdateProfile();
}

int PostProfileSwitcher::sCurrentProfile() {
    return Profiles().current;
}

void PostProfileSwitcher::OnEnable() {
    Profiles().switchers.push_back(this);
    processing = Owner().Get<Engine::ImageEffects>();
    // The number may have been set before this switcher existed, so it catches up at once instead
    // of waiting for the next change.
    UpdateProfile();
    WhileEnabled(AllScenes().onActiveChanged.Subscribe([this] { UpdateProfile(); }));
}

void PostProfileSwitcher::OnDisable() {
    std::erase(Profiles().switchers, this);
}

// Resolves the profile afresh from the handler, the entry of the scene that sets quality and the
// running platform. Without effects, a handler or an entry it leaves the profile as it is; an
// entry that has no profiles to offer clears it.
void PostProfileSwitcher::UpdateProfile() {
    if (!processing) return;
    auto* handler = Engine::FindInScenes<SceneQualitySettingsHandler>();
    if (!handler) return;
    const auto* entry = handler->GetQualityHandlerData(handler->SceneThatSetsQuality());
    if (!entry) {
        Engine::Log::Warning("No Quality Setting set for this scene");
        return;
    }
    if (!entry->ppSwitcher) {
        Engine::Log::Warning("No Post Process Switcher set for this scene");
        processing->profile = {};
        return;
    }
    const auto* profiles = entry->ppSwitcher->Profiles();
    // A platform without profiles shows none, as one without an entry does.
    if (!profiles || profiles->empty()) {
        processing->profile = {};
        return;
    }
    const int last = static_cast<int>(profiles->size()) - 1;
    // The shared number can lie outside this list, since lists differ in length. With three
    // profiles, 4 picks index 2 and -1 picks index 0. The empty list has returned above, so the
    // upper bound is at least 0.
    processing->profile = (*profiles)[static_cast<std::size_t>(std::clamp(Profiles().current, 0, last))];
}

void QualitySettingsToggle::Describe(Engine::TypeBuilder<QualitySettingsToggle>& type) {
    type.Field("myToggle", &QualitySettingsToggle::myToggle).Field("qualityNumber", &QualitySettingsToggle::qualityNumber);
}

// Works apart from the handler: it sets the renderer's level directly and uses this class's own
// key. When nothing is stored, the toggle whose number equals the current level comes up on. Both
// initial states are set before the subscription, so they do not reach the callback below.
void QualitySettingsToggle::OnEnable() {
    if (!myToggle) myToggle = Owner().Get<Engine::Toggle>();
    if (!myToggle) return;
    myToggle->SetIsOn(false);
    if (Store().Int(kStoredKey, QualityLevels::Current()) == qualityNumber) {
        myToggle->SetIsOn(true);
        QualityLevels::Set(qualityNumber);
    }
    WhileEnabled(myToggle->onValueChanged.Subscribe([this](bool on) {
        if (!on) return;
        QualityLevels::Set(qualityNumber);
        Store().SetInt(kStoredKey, qualityNumber);
    }));
}

// Component settings by quality

void MorvaneComponentQualitySettingsSO::MorvaneComponentQualitySettingsItem::Describe(
    Engine::TypeBuilder<MorvaneComponentQualitySettingsItem>& type) {
    type.Field("qualityLevel", &MorvaneComponentQualitySettingsItem::qualityLevel)
        .Field("qualityModel", &MorvaneComponentQualitySettingsItem::qualityModel);
}

void MorvaneComponentQualitySettingsSO::Describe(Engine::TypeBuilder<MorvaneComponentQualitySettingsSO>& type) {
    type.Field("ignoreTypes", &MorvaneComponentQualitySettingsSO::ignoreTypes)
        .Field("defaultModel", &MorvaneComponentQualitySettingsSO::defaultModel)
        .Field("qualities", &MorvaneComponentQualitySettingsSO::qualities);
}

// The level must match exactly; there is no search for the nearest one. With items for 1 and 3,
// level 2 gets the default model, which may be empty.
Engine::Asset<Engine::Template> MorvaneComponentQualitySettingsSO::GetModel(int quality) const {
    for (const auto& item : qualities) {
        if (item.qualityLevel == quality) return item.qualityModel;
    }
    return defaultModel;
}

void MorvaneComponentQualitySettings::MorvaneComponentQualitySettingsItem::Describe(
    Engine::TypeBuilder<MorvaneComponentQualitySettingsItem>& type) {
    type.Field("platform", &MorvaneComponentQualitySettingsItem::platform)
        .Field("qualityModel", &MorvaneComponentQualitySettingsItem::qualityModel);
}

void MorvaneComponentQualitySettings::Describe(Engine::TypeBuilder<MorvaneComponentQualitySettings>& type) {
    type.Field("defaultModel", &MorvaneComponentQualitySettings::defaultModel)
        .Field("ignoreTypes", &MorvaneComponentQualitySettings::ignoreTypes)
        .Field("settings", &MorvaneComponentQualitySettings::settings);
}

// Chooses a model in steps: the first settings entry for this platform, its model for the current
// level, then that asset's default, and last this component's own default. The choice is made
// once, so a later level change does not touch the object.
void MorvaneComponentQualitySettings::OnCreate() {
    Engine::Asset<Engine::Template> model = defaultModel;
    std::vector<std::string> ignored = ignoreTypes;
    const auto item = std::ranges::find_if(settings, [](const auto& each) { return each.platform.CheckPlatform(); });
    if (item != settings.end() && item->qualityModel) {
        model = item->qualityModel->GetModel(QualityLevels::Current());
        // Both ignore lists apply together, even if the model falls back to this component's own
        // default.
        ignored.insert(ignored.end(), item->qualityModel->ignoreTypes.begin(), item->qualityModel->ignoreTypes.end());
        if (!model) model = defaultModel;
    }
    if (!model) return;
    const Engine::SceneObject& root = model->Root();
    Engine::Log::Info("Coying Quality Model : {} on {}", root.Name(), Owner().Name());
    for (Engine::Component* component : root.Components()) {
        auto* behaviour = dynamic_cast<Engine::Behaviour*>(component);
        if (!behaviour) continue;
        const std::string& typeName = component->Type().name;
        Engine::Log::Info("Find component : {}", typeName);
        // Disabling a component on the model is a way to leave it out, besides naming its type in
        // an ignore list. Components that are not behaviours were skipped above.
        if (!behaviour->IsEnabled() || std::ranges::find(ignored, typeName) != ignored.end()) continue;
        Engine::Component* target = Owner().Get(component->Type());
        // A missing component is added first, so the object ends up with each accepted type. An
        // existing one is reused, and its described fields take the model's values.
        if (!target) target = &Owner().Add(component->Type());
        Engine::CopyFields(Engine::InstanceOf(*component), Engine::InstanceOf(*target));
    }
}

}  // namespace Morvane

ENGINE_REGISTER(Morvane::PostProfileSwitcherSettings, Morvane::SceneQualitySettingsHandlerData,
                Morvane::SceneQualitySettingsHandler, Morvane::SceneQualityIntVariable,
                Morvane::SceneQualitySliderBinding, Morvane::SceneQualityToggleBinding, Morvane::PostProfileSwitcher,
                Morvane::QualitySettingsToggle, Morvane::MorvaneComponentQualitySettingsSO,
                Morvane::MorvaneComponentQualitySettings);
