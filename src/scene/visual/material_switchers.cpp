/*
 * Changes how meshes look at run time: colours, whole materials, emission, texture offset and
 * drawing order. Two techniques recur. Some behaviours write into a material itself, so they must
 * save its values before their first write and copy them back when disabled. Others put a material
 * layer on the renderer, and leave the materials below it untouched. MoveUV uses either one,
 * depending on useSharedMaterial. The behaviours don't call one another; each finds its renderer,
 * material or toggle when enabled, and later calls from toggles, variables or scene events rely on
 * that.
 */
#include "scene/visual/material_switchers.h"

#include <cmath>

#include "engine/core/log.h"
#include "engine/core/loop/time.h"
#include "engine/core/maths/random.h"

namespace Morvane::Visual {
namespace {

/// The renderer's slot `slot`, with an error that names the object when there is none.
bool HasSlot(Engine::MeshRenderer& renderer, int slot, const char* component) {
    if (slot >= 0 && slot < static_cast<int>(renderer.SharedMaterials().size())) return true;
    Engine::Log::Error("[{}] {}: there is no material slot {} on its renderer, which has {}.", renderer.Owner().Name(),
                       component, slot, renderer.SharedMaterials().size());
    return false;
}

// Fills the caller's own handle, not just the return value, so that later methods can read the
// field without searching again. A renderer set beforehand is kept. Null comes back, after the
// error, when the object has none either.
Engine::MeshRenderer* RendererOrOwn(Engine::Handle<Engine::MeshRenderer>& renderer, Engine::SceneObject& owner) {
    if (!renderer) renderer = owner.Get<Engine::MeshRenderer>();
    if (!renderer) Engine::Log::Error("[{}] Renderer component not found", owner.Name());
    return renderer.Get();
}

}  // namespace

// ToggleMaterialColor

void ToggleMaterialColor::GraphicColorItem::Describe(Engine::TypeBuilder<GraphicColorItem>& type) {
    type.Field("material", &GraphicColorItem::material).Field("On", &GraphicColorItem::On).Field("Off", &GraphicColorItem::Off);
}

// OnChanged has two overloads, so the bool one must be picked by signature. That one fades over
// fadeTime, while the calls made here on enabling pass 0 and recolour at once.
void ToggleMaterialColor::Describe(Engine::TypeBuilder<ToggleMaterialColor>& type) {
    type.Field("fadeTime", &ToggleMaterialColor::fadeTime)
        .Field("graphicList", &ToggleMaterialColor::graphicList)
        .Operation("OnChanged", Engine::Overload<bool>(&ToggleMaterialColor::OnChanged));
}

// Records the colours to restore, and must run before the first recolour. The flag matters because
// OnEnable, OnStart and OnChanged all call it: a second pass would record an On or Off colour as
// the default.
void ToggleMaterialColor::Init() {
    if (isInit) return;
    isInit = true;
    for (GraphicColorItem& item : graphicList)
        if (item.material) item.defaultColor = item.material->MainColor();
}

void ToggleMaterialColor::FindToggle() {
    if (!myToggle) myToggle = Owner().Get<Engine::Toggle>();
}

void ToggleMaterialColor::OnEnable() {
    Init();
    FindToggle();
    if (myToggle) OnChanged(myToggle->IsOn(), 0);
}

void ToggleMaterialColor::OnStart() {
    Init();
    FindToggle();
    if (!myToggle) return;
    OnChanged(myToggle->IsOn(), 0);
    toggleChanged = myToggle->onValueChanged.Subscribe([this](bool on) { OnChanged(on); });
    // Only references backed by a variable can change by themselves, so fixed colours get no
    // subscription. A change repaints without a fade, in the toggle's present state.
    for (GraphicColorItem& item : graphicList) {
        for (DataType::ColorReference* colour : {&item.On, &item.Off}) {
            if (!colour->HasValidVariable()) continue;
            colourChanged.push_back(colour->Variable->onChanged.Subscribe([this] {
                if (myToggle) OnChanged(myToggle->IsOn(), 0);
            }));
        }
    }
}

void ToggleMaterialColor::OnDisable() {
    colourChanged.clear();
    for (GraphicColorItem& item : graphicList) {
        // A crossfade left running would paint over the colour put back here.
        item.crossfade.Stop();
        item.crossfade = {};
        if (item.material) item.material->SetMainColor(item.defaultColor);
    }
}

// Ends in the On or Off colour for each item, either at once or through a crossfade. A toggle
// flipped halfway through a fade starts the new fade from the colour reached so far, since the
// routine reads its start colour from the material.
void ToggleMaterialColor::OnChanged(bool on, float _fadeTime) {
    Init();
    for (GraphicColorItem& item : graphicList) {
        if (!item.material) continue;
        const Engine::Color target = on ? item.On.Value() : item.Off.Value();
        // The old fade has to end before a new colour is set, or two routines would write to the
        // same material in turn.
        item.crossfade.Stop();
        item.crossfade = {};
        // A zero fade is applied directly, and so is a change while the component is inactive,
        // which starts no routine. The branch below also starts none when the material already has
        // the target colour.
        if (std::abs(_fadeTime) < 1e-6f || !IsActive()) {
            item.material->SetMainColor(target);
        } else if (!(item.material->MainColor() == target)) {
            item.crossfade = StartRoutine(CrossFadeColorRoutine(item, target, _fadeTime));
        }
    }
}

// Holds the item by reference across frames, so graphicList must not be resized while a fade runs.
// With a duration of 0.2 and frames of 0.08 seconds, t is 0, 0.08 and 0.16, which gives blends of
// 0, 0.4 and 0.8; the next step leaves the loop.
Engine::Routine ToggleMaterialColor::CrossFadeColorRoutine(GraphicColorItem& item, Engine::Color target, float duration) {
    const Engine::Color start = item.material->MainColor();
    for (float t = 0; t < duration; t += Engine::Time::UnscaledDelta()) {
        item.material->SetMainColor(Engine::Lerp(start, target, t / duration));
        co_await Engine::NextFrame();
    }
    // The loop stops short of a full blend, so the exact target is written here. A duration of
    // zero or less skips the loop and comes straight to this line.
    item.material->SetMainColor(target);
    item.crossfade = {};
}

// MaterialSetSwitcher

void MaterialSetSwitcher::Describe(Engine::TypeBuilder<MaterialSetSwitcher>& type) {
    type.Field("autoSetFromRenderer", &MaterialSetSwitcher::autoSetFromRenderer)
        .Field("materialId", &MaterialSetSwitcher::materialId)
        .Field("useSharedMaterial", &MaterialSetSwitcher::useSharedMaterial)
        .Field("mTargetMaterial", &MaterialSetSwitcher::mTargetMaterial)
        .Field("mValue", &MaterialSetSwitcher::mValue)
        .Field("materialSet", &MaterialSetSwitcher::materialSet)
        .Property("Value", &MaterialSetSwitcher::Value, &MaterialSetSwitcher::SetValue)
        .Operation("Next", &MaterialSetSwitcher::Next)
        .Operation("Previous", &MaterialSetSwitcher::Previous)
        .Operation("Refresh", &MaterialSetSwitcher::Refresh);
}

// Settles which material is written to, then copies it as the state to go back to. With
// autoSetFromRenderer a valid slot overrides mTargetMaterial; after either error the material
// assigned in the scene stays in use.
void MaterialSetSwitcher::Init() {
    if (isInit) return;
    isInit = true;
    if (autoSetFromRenderer) {
        auto* renderer = Owner().Get<Engine::MeshRenderer>();
        if (!renderer) {
            Engine::Log::Error("[MaterialSetSwitcher] : not renderer set for : {}", Owner().Name());
        } else if (materialId < 0 || materialId >= static_cast<int>(renderer->SharedMaterials().size())) {
            Engine::Log::Error("[MaterialSetSwitcher] : wrong material ID for : {}", Owner().Name());
        } else {
            const std::size_t slot = static_cast<std::size_t>(materialId);
            mTargetMaterial = useSharedMaterial ? renderer->SharedMaterials()[slot] : renderer->Materials()[slot];
        }
    }
    // The copy must be taken before Refresh writes anything. Holding the asset itself would not
    // do, because Refresh alters that same asset in place.
    if (mTargetMaterial) mDefaultMaterial = mTargetMaterial->Clone();
}

int MaterialSetSwitcher::Count() const {
    return materialSet ? static_cast<int>(materialSet->Items.size()) : 0;
}

void MaterialSetSwitcher::SetValue(int value) {
    // The inner max keeps the upper bound from falling below 0 when the set is empty, as
    // std::clamp needs ordered bounds. With five items, Next at 4 asks for 5, gets 4 and returns
    // below as unchanged, so stepping stops at the ends and doesn't wrap.
    value = std::clamp(value, 0, std::max(Count() - 1, 0));
    if (value == Value()) return;
    mValue.SetValue(value);
    // With a variable behind mValue, the subscription made in OnEnable does the refresh. Calling
    // it here as well would copy the material twice.
    if (!mValue.HasValidVariable()) Refresh();
}

// Copies values into the target material instead of replacing it, so whatever draws with that
// material follows. An entry that isn't a material leaves the previous look.
void MaterialSetSwitcher::Refresh() {
    Init();
    if (!mTargetMaterial || Count() == 0) return;
    // Clamped again because a variable can be written from elsewhere without passing through
    // SetValue: with three items, a value of 7 shows item 2.
    const int index = std::clamp(Value(), 0, Count() - 1);
    const auto chosen = materialSet->Items[static_cast<std::size_t>(index)].As<Engine::Material>();
    if (chosen) mTargetMaterial->CopyPropertiesFrom(*chosen);
}

void MaterialSetSwitcher::OnEnable() {
    Init();
    if (mValue.HasValidVariable()) variableChanged = mValue.Variable->onChanged.Subscribe([this] { Refresh(); });
    Refresh();
}

// Unsubscribes before restoring, so that a change of the variable can't reapply a chosen material
// afterwards. The copy is kept for the next time it is enabled and disabled.
void MaterialSetSwitcher::OnDisable() {
    variableChanged.Reset();
    if (mTargetMaterial && mDefaultMaterial) mTargetMaterial->CopyPropertiesFrom(*mDefaultMaterial);
}

void MaterialSetSwitcher::OnDestroy() {
    mDefaultMaterial = {};
}

// ChangeMaterial

void ChangeMaterial::ChangeMaterialItem::Describe(Engine::TypeBuilder<ChangeMaterialItem>& type) {
    type.Field("materialName", &ChangeMaterialItem::materialName).Field("mat", &ChangeMaterialItem::mat);
}

void ChangeMaterial::Describe(Engine::TypeBuilder<ChangeMaterial>& type) {
    type.Field("targetRenderer", &ChangeMaterial::targetRenderer)
        .Field("rendererMaterialId", &ChangeMaterial::rendererMaterialId)
        .Field("materialList", &ChangeMaterial::materialList)
        .Field("mList", &ChangeMaterial::mList)
        .Field("setDefaultMaterial", &ChangeMaterial::setDefaultMaterial)
        .Field("updateDynamicGiMaterial", &ChangeMaterial::updateDynamicGiMaterial)
        .Field("reflectionProbeList", &ChangeMaterial::reflectionProbeList)
        .Field("onMaterialChange", &ChangeMaterial::onMaterialChange)
        .Field("onMaterialChangeID", &ChangeMaterial::onMaterialChangeID)
        .Property("materialValue", &ChangeMaterial::materialValue, &ChangeMaterial::SetMaterialValue)
        .Operation("SetMaterialValue", &ChangeMaterial::SetMaterialValue)
        .Operation("Next", &ChangeMaterial::Next)
        .Operation("Previous", &ChangeMaterial::Previous)
        .Operation("NextLoop", &ChangeMaterial::NextLoop)
        .Operation("PreviousLoop", &ChangeMaterial::PreviousLoop)
        .Operation("SetFromList", &ChangeMaterial::SetFromList);
}

// Runs its body on the first enable only, so that enabling again doesn't replace a later choice
// with the default. A negative setDefaultMaterial leaves the renderer as it is.
void ChangeMaterial::OnEnable() {
    if (isInit) return;
    isInit = true;
    if (!RendererOrOwn(targetRenderer, Owner())) return;
    if (setDefaultMaterial >= 0) SetMaterialValue(setDefaultMaterial);
}

// Ignores an index outside the list or a missing slot, leaving mId and the picture unchanged and
// raising no event. The other selection methods go through here and rely on these checks. An unset
// targetRenderer is filled in by OnEnable, so calls before that do nothing.
void ChangeMaterial::SetMaterialValue(int v) {
    if (v < 0 || v >= static_cast<int>(materialList.size())) return;
    Engine::MeshRenderer* renderer = targetRenderer.Get();
    if (!renderer || !HasSlot(*renderer, rendererMaterialId, "ChangeMaterial")) return;
    mId = v;
    const ChangeMaterialItem& item = materialList[static_cast<std::size_t>(v)];
    layer.On(*renderer).Slot(static_cast<std::size_t>(rendererMaterialId)).Replace(item.mat);
    // The probes render after the replacement, so that they capture the new material. The events
    // come last, when materialValue already returns the new index.
    for (const auto& probe : reflectionProbeList)
        if (probe) probe->RenderProbe();
    onMaterialChange.Raise(item.materialName);
    onMaterialChangeID.Raise(v);
}

// With three materials and mId at 2, 3 is not below 3, so it goes to 0 with loop and otherwise
// stays. From the initial -1 it picks 0. An empty list is refused in SetMaterialValue.
void ChangeMaterial::Next(bool loop) {
    const int count = static_cast<int>(materialList.size());
    if (mId + 1 < count) {
        SetMaterialValue(mId + 1);
    } else if (loop) {
        SetMaterialValue(0);
    }
}

// From 0, or from the initial -1, loop leads to the last entry. For an empty list that index is
// -1, which SetMaterialValue refuses.
void ChangeMaterial::Previous(bool loop) {
    if (mId - 1 >= 0) {
        SetMaterialValue(mId - 1);
    } else if (loop) {
        SetMaterialValue(static_cast<int>(materialList.size()) - 1);
    }
}

// Replaces the whole materialList. An empty handle still gets an entry, with no name, so that
// indices match those of mList. Neither mId nor the renderer changes until a value is set.
void ChangeMaterial::SetFromList() {
    materialList.clear();
    for (const auto& material : mList) materialList.push_back({material ? material->Name() : std::string(), material});
}

// ChangeEmissive

void ChangeEmissive::ChangeEmissiveItem::Describe(Engine::TypeBuilder<ChangeEmissiveItem>& type) {
    type.Field("name", &ChangeEmissiveItem::name).Field("color", &ChangeEmissiveItem::color);
}

void ChangeEmissive::Describe(Engine::TypeBuilder<ChangeEmissive>& type) {
    type.Field("targetRenderer", &ChangeEmissive::targetRenderer)
        .Field("rendererMaterialId", &ChangeEmissive::rendererMaterialId)
        .Field("emissiveMaterialPropertyName", &ChangeEmissive::emissiveMaterialPropertyName)
        .Field("updateDynamicGiEmissive", &ChangeEmissive::updateDynamicGiEmissive)
        .Field("emissiveList", &ChangeEmissive::emissiveList)
        .Field("onEmissiveChange", &ChangeEmissive::onEmissiveChange)
        .Property("CurrentValue", &ChangeEmissive::CurrentValue, &ChangeEmissive::SetCurrentValue)
        .Operation("Next", &ChangeEmissive::Next)
        .Operation("Previous", &ChangeEmissive::Previous)
        .Operation("NextLoop", &ChangeEmissive::NextLoop)
        .Operation("PreviousLoop", &ChangeEmissive::PreviousLoop);
}

void ChangeEmissive::OnEnable() {
    RendererOrOwn(targetRenderer, Owner());
}

// Takes one of two paths. With updateDynamicGiEmissive the colour is only stored for GiEmission to
// return, and the slot is neither checked nor altered; otherwise it is set on the slot through the
// layer.
void ChangeEmissive::SetCurrentValue(int v) {
    if (v < 0 || v >= static_cast<int>(emissiveList.size())) return;
    Engine::MeshRenderer* renderer = targetRenderer.Get();
    if (!renderer) return;
    const ChangeEmissiveItem& item = emissiveList[static_cast<std::size_t>(v)];
    if (updateDynamicGiEmissive) {
        changeId = v;
        giEmission = item.color;
    } else {
        // Tested before changeId is assigned, so a missing slot leaves the current index as it was
        // and raises no event.
        if (!HasSlot(*renderer, rendererMaterialId, "ChangeEmissive")) return;
        changeId = v;
        layer.On(*renderer).Slot(static_cast<std::size_t>(rendererMaterialId)).SetColor(emissiveMaterialPropertyName,
                                                                                          item.color);
    }
    onEmissiveChange.Raise(item.name);
}

// changeId starts at 0, so with three colours the first call chooses entry 1, unlike
// ChangeMaterial, which starts at -1.
void ChangeEmissive::Next(bool loop) {
    if (changeId + 1 < static_cast<int>(emissiveList.size())) {
        SetCurrentValue(changeId + 1);
    } else if (loop) {
        SetCurrentValue(0);
    }
}

void ChangeEmissive::Previous(bool loop) {
    if (changeId - 1 >= 0) {
        SetCurrentValue(changeId - 1);
    } else if (loop) {
        SetCurrentValue(static_cast<int>(emissiveList.size()) - 1);
    }
}

// SwapMaterial

void SwapMaterial::SwapMaterialItem::Describe(Engine::TypeBuilder<SwapMaterialItem>& type) {
    type.Field("startName", &SwapMaterialItem::startName)
        .Field("normalMaterial", &SwapMaterialItem::normalMaterial)
        .Field("swappedMaterial", &SwapMaterialItem::swappedMaterial);
}

void SwapMaterial::Describe(Engine::TypeBuilder<SwapMaterial>& type) {
    type.Field("target", &SwapMaterial::target)
        .Field("swapList", &SwapMaterial::swapList)
        .Field("setOnEnableOrDisable", &SwapMaterial::setOnEnableOrDisable)
        .Operation("SetShaders", &SwapMaterial::SetShaders);
}

// Can be called again while swapped: renderers that already have a layer are skipped, and ones
// added under the target since then are picked up.
void SwapMaterial::SetShaders(bool swapped) {
    if (!swapped) {
        // Dropping its layers gives back what was drawn before the swap.
        layers.clear();
        return;
    }
    Engine::SceneObject* root = target.Get();
    if (!root) return;
    for (Engine::MeshRenderer* renderer : root->FindAllInChildren<Engine::MeshRenderer>()) {
        if (std::ranges::any_of(layers, [&](const auto& l) { return l.Renderer() == renderer; })) continue;
        Engine::MaterialLayerHandle layer = renderer->AddMaterialLayer();
        bool matched = false;
        for (std::size_t slot = 0; slot < renderer->SlotCount(); ++slot) {
            // Reads the material beneath the new layer, so the names compared are those of what
            // the renderer would draw without this swap.
            const Engine::Asset<Engine::Material> below = renderer->MaterialBelow(*layer, slot);
            if (!below) continue;
            // The first matching prefix wins, so list order matters: "Wood" placed before
            // "WoodDark" also takes a material named "WoodDark_01". Longer prefixes belong first.
            const auto item = std::ranges::find_if(swapList, [&](const SwapMaterialItem& candidate) {
                return below->Name().starts_with(candidate.startName);
            });
            if (item == swapList.end()) continue;
            layer->Slot(slot).Replace(item->swappedMaterial);
            matched = true;
        }
        // Only a layer that replaced something is kept. Any other is released with its local
        // handle, and its renderer is looked at afresh on the next call.
        if (matched) layers.push_back(std::move(layer));
    }
}

void SwapMaterial::OnEnable() {
    if (setOnEnableOrDisable) SetShaders(true);
}

void SwapMaterial::OnDisable() {
    if (setOnEnableOrDisable) SetShaders(false);
}

// MoveUV

void MoveUV::Describe(Engine::TypeBuilder<MoveUV>& type) {
    type.Field("speed", &MoveUV::speed)
        .Field("uvPropertyName", &MoveUV::uvPropertyName)
        .Field("randomStart", &MoveUV::randomStart)
        .Field("materialId", &MoveUV::materialId)
        .Field("useSharedMaterial", &MoveUV::useSharedMaterial)
        .Property("SpeedX", &MoveUV::SpeedX, &MoveUV::SetSpeedX)
        .Property("SpeedY", &MoveUV::SpeedY, &MoveUV::SetSpeedY);
}

// Chooses the material once and returns the same one from then on, so later changes to materialId
// or useSharedMaterial have no effect. A shared material scrolls wherever it is used; otherwise a
// renamed copy is drawn in this slot alone.
Engine::Material* MoveUV::CurrentMaterial() {
    if (cachedMaterial || !_renderer) return cachedMaterial.Get();
    if (materialId < 0 || materialId >= static_cast<int>(_renderer->SharedMaterials().size())) return nullptr;
    const std::size_t slot = static_cast<std::size_t>(materialId);
    const Engine::Asset<Engine::Material> source = _renderer->SharedMaterials()[slot];
    if (useSharedMaterial) {
        cachedMaterial = source;
    } else {
        cachedMaterial = source->Clone();
        cachedMaterial->SetName(source->Name() + "(MoveUV Copy)");
        layer.On(*_renderer).Slot(slot).Replace(cachedMaterial);
    }
    return cachedMaterial.Get();
}

void MoveUV::OnEnable() {
    _renderer = Owner().Get<Engine::MeshRenderer>();
    if (!_renderer) {
        Engine::Log::Error("No renderer found on SceneObject : {}", Owner().Name());
        SetEnabled(false);
        return;
    }
    // Must precede the call to CurrentMaterial below, which returns null for a slot out of range
    // and whose result is used directly.
    if (!HasSlot(*_renderer, materialId, "MoveUV")) {
        SetEnabled(false);
        return;
    }
    // Keeps the offset found on the material, which OnDisable writes back, apart from the one that
    // scrolls.
    _uv = CurrentMaterial()->GetTextureOffset(uvPropertyName);
    current_uv = _uv;
    // The random shift is scaled by speed, so an axis that doesn't scroll isn't displaced either.
    if (randomStart) current_uv += speed * Engine::Service<Engine::Random>().InDisc();
}

void MoveUV::OnDisable() {
    if (Engine::Material* material = cachedMaterial.Get()) material->SetTextureOffset(uvPropertyName, _uv);
}

void MoveUV::OnUpdate() {
    Engine::Material* material = CurrentMaterial();
    if (!material) return;
    current_uv += speed * Engine::Time::PropDelta();
    // Keeps only the fraction, so the offset doesn't grow and lose precision over a long run. 1.25
    // becomes 0.25, and -0.25 becomes 0.75, so negative speeds wrap too.
    current_uv -= glm::floor(current_uv);
    material->SetTextureOffset(uvPropertyName, current_uv);
}

// OffsetRenderQueue

void OffsetRenderQueue::Describe(Engine::TypeBuilder<OffsetRenderQueue>& type) {
    type.Field("offset", &OffsetRenderQueue::offset);
}

// Shifts every slot through one layer, which OnDisable drops as a whole. The offset is read here
// only, so a new value takes effect at the next enable.
void OffsetRenderQueue::OnEnable() {
    auto* renderer = Owner().Get<Engine::MeshRenderer>();
    if (!renderer) return;
    Engine::MaterialLayer& shifted = layer.On(*renderer);
    for (std::size_t slot = 0; slot < renderer->SlotCount(); ++slot) shifted.Slot(slot).OffsetRenderQueue(offset);
}

void OffsetRenderQueue::OnDisable() {
    layer.Reset();
}

}  // namespace Morvane::Visual

ENGINE_REGISTER(Morvane::Visual::ToggleMaterialColor, Morvane::Visual::MaterialSetSwitcher, Morvane::Visual::ChangeMaterial,
                Morvane::Visual::ChangeEmissive, Morvane::Visual::SwapMaterial, Morvane::Visual::MoveUV,
                Morvane::Visual::OffsetRenderQueue);
