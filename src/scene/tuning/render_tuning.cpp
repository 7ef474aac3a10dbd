/*
 * Components that tune shadows, fog, reflection probes and material glossiness from scene
 * conditions. The three that set the shadow distance, and the fog switch, write through a hold on
 * a renderer setting, so releasing the hold on disable uncovers what lay below it. They differ in
 * when they write: on each update, on a repeating call, in a routine that waits in real time, or
 * once on enable. Light shadows and glossiness are written straight to the light or the shared
 * material, so those components read the found values once, before their first write.
 */
#include "scene/tuning/render_tuning.h"

#include "engine/core/log.h"
#include "engine/render/components/render_system.h"
#include "foundation/helpers/platform_filter.h"

namespace Morvane {

float GlobalShadowDistance() {
    const Engine::RenderSystem* system = Engine::RenderSystem::Find();
    return system ? system->environment.shadowDistance : 0;
}

// Before the renderer exists this does nothing and the hold stays untaken, so a caller that
// repeats its call takes it on a later pass.
void SetGlobalShadowDistance(Engine::HeldSetting<float>::Hold& hold, float distance) {
    if (Engine::RenderSystem* system = Engine::RenderSystem::Find()) system->shadowDistance.Set(hold, distance);
}

void TargetShadowDistance::Describe(Engine::TypeBuilder<TargetShadowDistance>& type) {
    type.Field("targetTransform", &TargetShadowDistance::targetTransform)
        .Field("planeSize", &TargetShadowDistance::planeSize)
        .Field("distanceRange", &TargetShadowDistance::distanceRange)
        .Field("shadowRange", &TargetShadowDistance::shadowRange);
}

// Works in the target's local space, so the rectangle turns and scales with the target. Height is
// dropped to 0, which puts the result on the target's own plane. With planeSize (10, 10), local
// (14, 3, -2) becomes (10, 0, -2); for an unscaled target that is a distance of 5. Neither
// half-extent may be negative, because std::clamp needs its lower bound not to exceed its upper
// one. Without a target the point itself comes back.
Engine::Vec3 TargetShadowDistance::GetClosestPoint(Engine::Vec3 p) const {
    if (!targetTransform) return p;
    const Engine::Vec3 local = targetTransform->PointToLocal(p);
    const Engine::Vec3 closest{std::clamp(local.x, -planeSize.x, planeSize.x), 0,
                               std::clamp(local.z, -planeSize.y, planeSize.y)};
    return targetTransform->PointToWorld(closest);
}

void TargetShadowDistance::OnUpdate() {
    // Losing the target or the camera only skips the update: the last distance set stays held
    // until the component is disabled.
    if (!targetTransform) return;
    Engine::Camera* seen = camera.Find(*targetTransform, true);
    if (!seen) return;
    const Engine::Vec3 c = seen->Owner().Position();
    // Measured between world-space points, so the target's scale does not distort the value
    // compared with distanceRange.
    const float d = Engine::Distance(c, GetClosestPoint(c));
    SetGlobalShadowDistance(shadows, distanceRange.Map(d, shadowRange));
}

void SetShadowDistance::ShadowDistanceStep::Describe(Engine::TypeBuilder<ShadowDistanceStep>& type) {
    type.Field("stepDistance", &ShadowDistanceStep::stepDistance)
        .Field("shadowDistance", &ShadowDistanceStep::shadowDistance);
}

void SetShadowDistance::Describe(Engine::TypeBuilder<SetShadowDistance>& type) {
    type.Field("processType", &SetShadowDistance::processType)
        .Field("defaultDistance", &SetShadowDistance::defaultDistance)
        .Field("stepList", &SetShadowDistance::stepList)
        .Field("updatePeriod", &SetShadowDistance::updatePeriod)
        .Property("CurrentDistance", &SetShadowDistance::CurrentDistance)
        .Operation("SetShadow", &SetShadowDistance::SetShadow)
        .Operation("ShadowDistance", [](SetShadowDistance& self, float d) { self.ShadowDistance(d); });
}

void SetShadowDistance::OnEnable() {
    if (!isInit) {
        // SetShadow lets the last matching step win, which is the highest one reached only if the
        // list ascends. The sort is stable, so of two steps at one height the later listed wins.
        // It runs on the first enable only; steps added afterwards are not put in order.
        std::ranges::stable_sort(stepList, {}, &ShadowDistanceStep::stepDistance);
        isInit = true;
    }
    oldDistance = GlobalShadowDistance();
    // Applied at once, because the repeating call first fires a whole updatePeriod later.
    SetShadow();
    repeat.Stop();
    // A constant needs no repeat; only the height can change the result between calls.
    if (processType == ProcessingType::StepHeight)
        repeat = CallRepeatedly(updatePeriod, updatePeriod, [this] { SetShadow(); });
}

void SetShadowDistance::OnDisable() {
    repeat.Stop();
    // What stood below its hold shows again: the distance it found, unless the scene's own changed meanwhile.
    shadows.Release();
}

void SetShadowDistance::ShadowDistance(float distance) {
    // An equal value alone is no reason to skip: if the scene already has this distance, the hold
    // is still taken, so that the component claims the value and does not merely agree with it.
    // Once it holds, unchanged values cause no further writes.
    if (GlobalShadowDistance() != distance || !shadows.IsHolding()) SetGlobalShadowDistance(shadows, distance);
}

void SetShadowDistance::SetShadow() {
    switch (processType) {
        case ProcessingType::Constant: ShadowDistance(defaultDistance); break;
        case ProcessingType::StepHeight: {
            float d = defaultDistance;
            const float height = CurrentDistance();
            // Walks the whole ascending list and keeps the last step at or below the height. With
            // steps 10 -> 80 and 50 -> 150, a height of 30 gives 80, exactly 50 gives 150, and 5
            // keeps defaultDistance.
            for (const ShadowDistanceStep& step : stepList) {
                if (step.stepDistance <= height) d = step.shadowDistance;
            }
            ShadowDistance(d);
            break;
        }
    }
}

void ShadowCamDistance::ShadowCamDistanceItemQuality::Describe(
    Engine::TypeBuilder<ShadowCamDistanceItemQuality>& type) {
    type.Field("quality", &ShadowCamDistanceItemQuality::quality)
        .Field("distance", &ShadowCamDistanceItemQuality::distance);
}

void ShadowCamDistance::ShadowCamDistanceItem::Describe(Engine::TypeBuilder<ShadowCamDistanceItem>& type) {
    type.Field("m_Camera", &ShadowCamDistanceItem::m_Camera).Field("quality", &ShadowCamDistanceItem::quality);
}

void ShadowCamDistance::Describe(Engine::TypeBuilder<ShadowCamDistance>& type) {
    type.Field("cameraSettings", &ShadowCamDistance::cameraSettings)
        .Field("defaultSettings", &ShadowCamDistance::defaultSettings)
        .Field("updateFrequency", &ShadowCamDistance::updateFrequency)
        .Operation("Process", &ShadowCamDistance::Process);
}

// With entries for levels 0, 2 and 5, level 4 picks 5 (off by 1, against 2), and level 1 picks 0,
// since the strict comparison lets the first of two equals stand. Without a renderer the level
// counts as 0. The result points into the list passed in, so it must be used before that list
// changes.
const ShadowCamDistance::ShadowCamDistanceItemQuality* ShadowCamDistance::GetClosestDistanceItemQuality(
    const std::vector<ShadowCamDistanceItemQuality>& list) {
    const Engine::RenderSystem* system = Engine::RenderSystem::Find();
    const int level = system ? system->QualityLevel() : 0;
    const ShadowCamDistanceItemQuality* best = nullptr;
    for (const ShadowCamDistanceItemQuality& item : list) {
        if (!best || std::abs(item.quality - level) < std::abs(best->quality - level)) best = &item;
    }
    return best;
}

void ShadowCamDistance::Process() {
    const Engine::Camera* seen = camera.Find(Owner(), true);
    const std::vector<ShadowCamDistanceItemQuality>* list = &defaultSettings;
    for (const ShadowCamDistanceItem& item : cameraSettings) {
        // The check on seen keeps an entry whose camera is unset from matching when no camera was
        // found, as both would be null. The first entry for a camera wins.
        if (seen && item.m_Camera.Get() == seen) {
            list = &item.quality;
            break;
        }
    }
    // A matching camera with an empty quality list yields null and leaves the distance as it is;
    // it does not fall back to defaultSettings.
    if (const ShadowCamDistanceItemQuality* chosen = GetClosestDistanceItemQuality(*list)) chosen->Apply(shadows);
}

void ShadowCamDistance::OnEnable() {
    RestartRoutine(running, Run());
}

Engine::Routine ShadowCamDistance::Run() {
    while (true) {
        // The wait comes first, so the first pass follows enabling by one period: 0.1 s at the
        // default 10. The lower bound avoids dividing by zero and turns a zero or negative
        // frequency into a wait of 1000 s.
        co_await Engine::RealSeconds(1 / std::max(updateFrequency, 0.001f));
        Process();
        if (!Owner().IsActiveInHierarchy()) co_return;
    }
}

void ChangeLightShadowType::Describe(Engine::TypeBuilder<ChangeLightShadowType>& type) {
    type.Field("copyCurrentShadowTypeForOnState", &ChangeLightShadowType::copyCurrentShadowTypeForOnState)
        .Field("onShadowType", &ChangeLightShadowType::onShadowType)
        .Field("copyCurrentShadowTypeForOffState", &ChangeLightShadowType::copyCurrentShadowTypeForOffState)
        .Field("offShadowType", &ChangeLightShadowType::offShadowType)
        .Field("mState", &ChangeLightShadowType::mState)
        .Property("State", &ChangeLightShadowType::State, &ChangeLightShadowType::SetState)
        .Operation("Refresh", &ChangeLightShadowType::Refresh);
}

// Reads the light's type once, before Refresh first overwrites it; a second reading could pick up
// a type this component had set itself. The flag is set even when no light is found, so the search
// is not repeated.
void ChangeLightShadowType::Init() {
    if (isInit) return;
    isInit = true;
    mLight = Get<Engine::Light>();
    if (!mLight) return;
    if (copyCurrentShadowTypeForOnState) onShadowType = mLight->shadows;
    if (copyCurrentShadowTypeForOffState) offShadowType = mLight->shadows;
}

void ChangeLightShadowType::SetState(bool value) {
    if (value == State()) return;
    mState.SetValue(value);
    // With a bound variable the refresh is left to the onChanged subscription; without one nothing
    // would announce the change, so it is done here.
    if (!mState.HasValidVariable()) Refresh();
}

void ChangeLightShadowType::Refresh() {
    Init();
    if (mLight) mLight->shadows = mState.Value() ? onShadowType : offShadowType;
}

void ChangeLightShadowType::OnEnable() {
    if (mState.HasValidVariable()) WhileEnabled(mState.Variable->onChanged.Subscribe([this] { Refresh(); }));
    // Also catches up with changes made to the variable while the component was disabled and not
    // subscribed.
    Refresh();
}

void ChangeFogSettings::Describe(Engine::TypeBuilder<ChangeFogSettings>& type) {
    type.Field("fogState", &ChangeFogSettings::fogState);
}

void ChangeFogSettings::OnEnable() {
    Engine::RenderSystem* system = Engine::RenderSystem::Find();
    // Without a renderer no hold is taken, and the fog is not tried again until the next enable.
    if (!system) return;
    previousState = system->environment.fog.enabled;
    system->fogEnabled.Set(fog, fogState);
}

void ChangeFogSettings::OnDisable() {
    fog.Release();
}

void UpdateReflectionProbes::Describe(Engine::TypeBuilder<UpdateReflectionProbes>& type) {
    type.Field("repeatUpdate", &UpdateReflectionProbes::repeatUpdate)
        .Field("updateOnEnable", &UpdateReflectionProbes::updateOnEnable)
        .Field("updateOnDisable", &UpdateReflectionProbes::updateOnDisable)
        .Field("startTime", &UpdateReflectionProbes::startTime)
        .Field("repeatTime", &UpdateReflectionProbes::repeatTime)
        .Field("probes", &UpdateReflectionProbes::probes)
        .Field("useRoutine", &UpdateReflectionProbes::useRoutine)
        .Field("delayBetweenProbeUpdating", &UpdateReflectionProbes::delayBetweenProbeUpdating)
        .Operation("UpdateProbes", &UpdateReflectionProbes::UpdateProbes);
}

void UpdateReflectionProbes::OnEnable() {
    if (updateOnEnable) UpdateProbes();
    // Ends an earlier repeat before starting another, so that two never run side by side.
    repeat.Stop();
    if (repeatUpdate) repeat = CallRepeatedly(startTime, repeatTime, [this] { UpdateProbes(); });
}

void UpdateReflectionProbes::OnDisable() {
    repeat.Stop();
    if (updateOnDisable) UpdateProbes();
}

void UpdateReflectionProbes::UpdateProbe(Engine::ReflectionProbe* probe) {
    if (probe) probe->RenderProbe();
}

void UpdateReflectionProbes::UpdateProbes() {
    if (!useRoutine) {
        for (const auto& probe : probes) UpdateProbe(probe.Get());
        return;
    }
    // A request during a pass is dropped, not queued. With ten probes and the default 0.1 s delay
    // a pass takes about 0.9 s, so the repeat that falls at 0.5 s does nothing.
    if (passRunning) return;
    if (!Owner().IsActiveInHierarchy()) {
        // No routine can run on an object being switched off: the pass is done at once.
        for (const auto& probe : probes) UpdateProbe(probe.Get());
        return;
    }
    // Set before the start: a routine that finishes without waiting, as with one probe, clears the
    // flag itself, and setting it afterwards would block later passes.
    passRunning = true;
    pass = StartRoutine(StaggeredPass());
}

Engine::Routine UpdateReflectionProbes::StaggeredPass() {
    // Clears the flag from a destructor, so it also happens when the routine is destroyed in the
    // middle of a wait. Otherwise passRunning would stay true and UpdateProbes would refuse
    // further passes.
    struct Finish {
        bool& running;
        ~Finish() { running = false; }
    } finish{passRunning};
    // Goes by index and reads the size anew each time, since the list may change during a wait and
    // iterators would not survive that.
    for (std::size_t i = 0; i < probes.size(); ++i) {
        if (i > 0) co_await Engine::Seconds(delayBetweenProbeUpdating);
        UpdateProbe(probes[i].Get());
    }
}

void AndroidAdjustShader::AndroidAdjustShaderItem::Init(Engine::Asset<Engine::Material> m) {
    material = std::move(m);
    // Materials with another shader still get an item, but Apply2 and Reset pass over them.
    canBeModify = material && material->ShaderName() == "Standard";
    if (!canBeModify) return;
    propertyName1 = "_Metallic";
    propertyName2 = "_Glossiness";
    defaultValue1 = material->HasProperty(propertyName1) ? material->GetFloat(propertyName1) : 0.5f;
    defaultValue2 = material->HasProperty(propertyName2) ? material->GetFloat(propertyName2) : 0.5f;
}

void AndroidAdjustShader::AndroidAdjustShaderItem::Apply2(const Engine::Curve& curve) const {
    // Starts from the stored values and not from the material's current ones, so repeated calls do
    // not compound. With metallic 0.8, glossiness 0.5 and a curve that gives 0.6 at 0.8, the
    // result is 0.3; the default constant curve of 1 changes nothing.
    if (canBeModify && material) material->SetFloat(propertyName2, curve.Evaluate(defaultValue1) * defaultValue2);
}

void AndroidAdjustShader::AndroidAdjustShaderItem::Reset() const {
    if (canBeModify && material) material->SetFloat(propertyName2, defaultValue2);
}

void AndroidAdjustShader::AndroidAdjustShaderItem::Apply(float limit, float multiplyFactor, float addFactor) const {
    if (!canBeModify || !material) return;
    material->SetFloat(propertyName2, limit > defaultValue2 ? defaultValue2 * multiplyFactor + addFactor : defaultValue2);
}

void AndroidAdjustShader::Describe(Engine::TypeBuilder<AndroidAdjustShader>& type) {
    type.Field("target", &AndroidAdjustShader::target)
        .Field("_limit", &AndroidAdjustShader::_limit)
        .Field("_multiplyFactor", &AndroidAdjustShader::_multiplyFactor)
        .Field("_addFactor", &AndroidAdjustShader::_addFactor)
        .Field("adjustCurve", &AndroidAdjustShader::adjustCurve)
        .Property("Limit", &AndroidAdjustShader::Limit, &AndroidAdjustShader::SetLimit)
        .Property("MultiplyFactor", &AndroidAdjustShader::MultiplyFactor, &AndroidAdjustShader::SetMultiplyFactor)
        .Property("AddFactor", &AndroidAdjustShader::AddFactor, &AndroidAdjustShader::SetAddFactor)
        .Operation("ApplyValues", &AndroidAdjustShader::ApplyValues)
        .Operation("ResetValues", &AndroidAdjustShader::ResetValues);
}

void AndroidAdjustShader::SetLimit(float value) {
    if (value == _limit) return;
    _limit = value;
    ApplyValues();
}

void AndroidAdjustShader::SetMultiplyFactor(float value) {
    if (value == _multiplyFactor) return;
    _multiplyFactor = value;
    ApplyValues();
}

void AndroidAdjustShader::SetAddFactor(float value) {
    if (value == _addFactor) return;
    _addFactor = value;
    ApplyValues();
}

void AndroidAdjustShader::Init() {
    if (isInit) return;
    // Set ahead of the platform check, so the search, or the message that replaces it, happens
    // once. Off Android the item list stays empty, and applying or resetting then loops over
    // nothing.
    isInit = true;
    if (VornTools::CurrentPlatform() != VornTools::RuntimePlatform::Android) {
        Engine::Log::Info("[AndroidAdjustShader] Not a runtime android platform");
        return;
    }
    materialMap.clear();
    items.clear();
    if (target) {
        // Objects inactive and renderers disabled at this moment are left out for good, because
        // the search is not repeated.
        target->ForEachInTree(Engine::Inactive::Skip, [this](Engine::SceneObject& object) {
            auto* renderer = object.Get<Engine::MeshRenderer>();
            if (!renderer || !renderer->IsEnabled()) return;
            for (const Engine::Asset<Engine::Material>& material : renderer->SharedMaterials()) {
                // Renderers often share a material; it gets one item however many of them use it.
                if (!material || materialMap.contains(material.Get())) continue;
                materialMap.emplace(material.Get(), items.size());
                items.emplace_back().Init(material);
            }
        });
    }
    Engine::Log::Info("[AndroidAdjustShader] done, find materials : {}", items.size());
}

void AndroidAdjustShader::ApplyValues() {
    for (const AndroidAdjustShaderItem& item : items) item.Apply2(adjustCurve);
}

void AndroidAdjustShader::ResetValues() {
    for (const AndroidAdjustShaderItem& item : items) item.Reset();
}

void AndroidAdjustShader::OnEnable() {
    // Must precede ApplyValues, which overwrites the glossiness that Init records as the value to
    // restore.
    Init();
    ApplyValues();
}

}  // namespace Morvane

ENGINE_REGISTER(Morvane::TargetShadowDistance, Morvane::SetShadowDistance, Morvane::ShadowCamDistance,
                Morvane::ChangeLightShadowType, Morvane::ChangeFogSettings, Morvane::UpdateReflectionProbes,
                Morvane::AndroidAdjustShader);
