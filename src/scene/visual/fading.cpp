/*
 * Fades objects by painting an alpha and a blend mode into a material layer of its own on each
 * renderer, leaving the materials below untouched. Both faders collect renderers and one FadedSlot
 * per fadeable slot, then paint from those lists; a slot finds its layer by index, so renderers
 * and layers must stay parallel. FadeObjects builds its lists once and is driven by calls, a float
 * variable or a routine. FadeObject rebuilds them whenever something enters its volume and drops
 * its layers after fading back. BoxFadeBehaviour stands apart and builds a cube around a target.
 */
#include "scene/visual/fading.h"

#include <algorithm>

#include "engine/core/ascii.h"
#include "engine/core/log.h"
#include "engine/core/loop/time.h"
#include "engine/core/maths/scalars.h"
#include "engine/physics/colliders.h"
#include "engine/render/components/mesh.h"
#include "foundation/markers/field_markers.h"

namespace Morvane::Visual {
namespace {

// Matches by substring in any letter case, so a shader called "Custom/STANDARD Wet" counts as well
// as plain "Standard".
bool IsStandard(const Engine::Material& material) {
    return Engine::AsciiLower(material.ShaderName()).find("standard") != std::string::npos;
}

// A material without "_Mode" counts as mode 0, Opaque.
int ModeOf(const Engine::Material& material) {
    return material.HasProperty("_Mode") ? static_cast<int>(material.GetFloat("_Mode")) : 0;
}

/// The renderers on active objects at and below each target.
std::vector<Engine::Handle<Engine::MeshRenderer>> RenderersUnder(const std::vector<Engine::SceneObject*>& roots) {
    // Roots that overlap yield the same renderer more than once. The callers deal with that
    // themselves, because positions in this list serve as indices into their layers.
    std::vector<Engine::Handle<Engine::MeshRenderer>> found;
    for (const Engine::SceneObject* root : roots) {
        if (!root || !root->IsActiveInHierarchy()) continue;
        for (Engine::MeshRenderer* renderer : root->FindAllInChildren<Engine::MeshRenderer>())
            if (renderer->Owner().IsActiveInHierarchy()) found.emplace_back(renderer);
    }
    return found;
}

// Eases in and out, with u held within 0 to 1. Going from 1 to 0 at u = 0.25, the weight is 3 *
// 0.0625 - 2 * 0.015625 = 0.15625, so the result is 0.84375; at u = 0.5 it is exactly halfway.
float Smooth(float from, float to, float u) {
    u = std::clamp(u, 0.0f, 1.0f);
    return from + (to - from) * (3 * u * u - 2 * u * u * u);
}

}  // namespace

namespace {
// One body for both public overloads: it needs only the setters that a material and a layer's
// edits have in common.
template <class Target>
void SetupBlendMode(Target& material, int blendMode) {
    material.SetFloat("_Mode", static_cast<float>(blendMode));
    struct Setting {
        int source, destination, depthWrite;
        const char* keyword;
        int queue;
    };
    // The rows stand in the order of BlendMode, because the mode is the index. Fade, 2, picks the
    // third row: no depth writes, "_ALPHABLEND_ON" and queue 3000.
    static constexpr Setting kModes[] = {{1, 0, 1, nullptr, -1},
                                         {1, 0, 1, "_ALPHATEST_ON", 2450},
                                         {5, 10, 0, "_ALPHABLEND_ON", 3000},
                                         {1, 10, 0, "_ALPHAPREMULTIPLY_ON", 3000}};
    // Guards the table index. "_Mode" has been written by now, even for a value outside 0 to 3.
    if (blendMode < 0 || blendMode > 3) return;
    const Setting& mode = kModes[blendMode];
    material.SetInt("_SrcBlend", mode.source);
    material.SetInt("_DstBlend", mode.destination);
    material.SetInt("_ZWrite", mode.depthWrite);
    // Goes through all three keywords so that at most one stays on; Opaque has none and turns
    // every one off. The null test comes first because a string_view cannot be compared with a
    // null pointer.
    for (const char* keyword : {"_ALPHATEST_ON", "_ALPHABLEND_ON", "_ALPHAPREMULTIPLY_ON"}) {
        if (mode.keyword && std::string_view(keyword) == mode.keyword) {
            material.EnableKeyword(keyword);
        } else {
            material.DisableKeyword(keyword);
        }
    }
    material.SetRenderQueue(mode.queue);
}

/// The slots of `renderer` whose material is of a standard shader, through `layer`.
template <class Visit>
void ForEachSlot(std::size_t index, const Engine::MeshRenderer& renderer, const Engine::MaterialLayer& layer,
                 bool everyShader, Visit visit) {
    for (std::size_t slot = 0; slot < renderer.SlotCount(); ++slot) {
        // Reads what lies beneath the given layer, so the noted mode, shader and name are those of
        // the slot without the fader's own edits. Empty slots are skipped and get no FadedSlot.
        const Engine::Asset<Engine::Material> below = renderer.MaterialBelow(layer, slot);
        if (!below || (!everyShader && !IsStandard(*below))) continue;
        visit(FadedSlot{index, slot, ModeOf(*below), below->ShaderName(), below->Name()}, *below);
    }
}
}  // namespace

void SetupMaterialWithBlendMode(Engine::Material& material, int blendMode) {
    SetupBlendMode(material, blendMode);
}

void SetupMaterialWithBlendMode(Engine::MaterialEdits& material, int blendMode) {
    SetupBlendMode(material, blendMode);
}

// FadeObjects

void FadeObjects::ReplacementShader::Describe(Engine::TypeBuilder<ReplacementShader>& type) {
    type.Field("opaqueShader", &ReplacementShader::opaqueShader)
        .Field("transparentShader", &ReplacementShader::transparentShader);
}

// Alpha, AlphaMode and RendererVisibility are bound to their setters rather than to the stored
// values, so a change made through the type description also reaches the layers and renderers.
void FadeObjects::Describe(Engine::TypeBuilder<FadeObjects>& type) {
    type.Field("targets", &FadeObjects::targets)
        .Field("replaceShader", &FadeObjects::replaceShader)
        .Field("replacementShaders", &FadeObjects::replacementShaders)
        .Field("AlphaTransitionTime", &FadeObjects::AlphaTransitionTime)
        .Field("disableRenderer", &FadeObjects::disableRenderer)
        .Field("floatVariableSync", &FadeObjects::floatVariableSync)
        .Field("syncWithAnimation", &FadeObjects::syncWithAnimation)
        .Field("syncMaterialColor", &FadeObjects::syncMaterialColor)
        .Property("Alpha", &FadeObjects::Alpha, &FadeObjects::SetAlpha)
        .Property("AlphaMode", &FadeObjects::AlphaMode, &FadeObjects::SetAlphaMode)
        .Property("RendererVisibility", &FadeObjects::RendererVisibility, &FadeObjects::SetRendererVisibility)
        .Operation("Init", &FadeObjects::Init)
        .Operation("SetAlphaAnimated", &FadeObjects::SetAlphaAnimated);
}

void FadeObjects::Init() {
    if (!isInit) Buildlist();
}

// Runs once, through Init, so the set of renderers is fixed by the targets and active objects of
// that moment. Every method that paints or switches renderers calls Init first and may therefore
// be used before OnEnable.
void FadeObjects::Buildlist() {
    isInit = true;
    materials.clear();
    layers.clear();
    std::vector<Engine::SceneObject*> roots;
    for (const auto& target : targets) roots.push_back(target.Get());
    renderers = RenderersUnder(roots);
    for (std::size_t index = 0; index < renderers.size(); ++index) {
        Engine::MeshRenderer& renderer = *renderers[index];
        const bool met = std::ranges::any_of(layers, [&](const auto& layer) { return layer.Renderer() == &renderer; });
        if (met) {
            // Under two overlapping targets: faded once.
            const auto shared = renderer.SharedMaterials();
            Engine::Log::Warning("Instance already in map{} -> {}", renderer.Owner().Name(),
                                 shared.empty() || !shared[0] ? std::string() : shared[0]->Name());
            // An empty handle keeps layers parallel to renderers. With renderers A, A, B the
            // layers are A's, empty, B's, and B's slots still find theirs at index 2. No slot is
            // noted for the duplicate, so A is not painted twice.
            layers.emplace_back();
            continue;
        }
        layers.push_back(renderer.AddMaterialLayer());
        // With replaceShader on, slots of every shader are taken, since a twin is looked up by
        // shader name; otherwise only standard shaders are, as the blend settings are written for
        // them.
        ForEachSlot(index, renderer, *layers.back(), replaceShader,
                    [&](FadedSlot slot, const Engine::Material&) { materials.push_back(std::move(slot)); });
    }
    // New layers change nothing, which is the same as alpha 1 without transparency. Paint compares
    // against these values, so they must describe the layers truthfully.
    paintedAlpha = shownAlpha = 1;
    paintedMode = shownMode = false;
}

// Compares and stores the value as given. SetAlpha(1.5) makes Alpha() return 1.5 while the layers
// are painted with 1.
void FadeObjects::SetAlpha(float value) {
    if (value == _alpha) return;
    _alpha = value;
    ApplyAlpha(value);
}

void FadeObjects::SyncColor(float v) {
    paintedAlpha = std::clamp(v, 0.0f, 1.0f);
    Paint();
}

// Brings the layers to paintedAlpha and paintedMode, and returns at once when they already show
// both. That makes it cheap to call every frame, as the colour sync does.
void FadeObjects::Paint() {
    if (paintedAlpha == shownAlpha && paintedMode == shownMode) return;
    shownAlpha = paintedAlpha;
    shownMode = paintedMode;
    for (const FadedSlot& faded : materials) {
        Engine::MaterialLayer* layer = layers[faded.renderer].Get();
        if (!layer) continue;
        Engine::MaterialEdits& edits = layer->Slot(faded.slot);
        // Each paint starts from empty edits, so leaving transparency needs no undoing of the
        // blend settings or twin shader written earlier.
        edits.ClearValues();
        // Scales only the alpha and leaves the material's own colour in charge: a material with
        // alpha 0.8 painted at 0.5 shows 0.4.
        if (paintedAlpha != 1) edits.ScaleColor("_Color", Engine::Color(1, 1, 1, paintedAlpha));
        if (!paintedMode) continue;
        if (replaceShader) {
            ReplaceMaterialShader(edits, faded, true);
        } else {
            SetupMaterialWithBlendMode(edits, static_cast<int>(BlendMode::Fade));
        }
    }
}

// Init must come before paintedAlpha is set, because building the lists resets it to 1. Any alpha
// other than 1 turns transparency on, and renderers go off only at exactly 0: 0.01 still draws,
// and -1 is clamped to 0 and hides them.
void FadeObjects::ApplyAlpha(float v) {
    Init();
    v = std::clamp(v, 0.0f, 1.0f);
    paintedAlpha = v;
    Paint();
    SetAlphaMode(v != 1);
    if (disableRenderer) SetRendererVisibility(v != 0);
}

void FadeObjects::SetAlphaMode(bool transparent) {
    if (transparent == _alphaMode) return;
    _alphaMode = transparent;
    // Comes before paintedMode is assigned, since a first Init resets that field to false.
    Init();
    // Out of transparency, the layers drop their blend settings and what lies below shows in its own mode.
    paintedMode = transparent;
    Paint();
}

// Finds the pair by either of its names, so a material that already draws the transparent twin is
// matched too. Without a pair the slot keeps its shader and has just its colour scaled.
void FadeObjects::ReplaceMaterialShader(Engine::MaterialEdits& material, const FadedSlot& faded, bool transparent) {
    const auto pair = std::ranges::find_if(replacementShaders, [&](const ReplacementShader& candidate) {
        return candidate.opaqueShader == faded.shader || candidate.transparentShader == faded.shader;
    });
    if (pair == replacementShaders.end()) {
        Engine::Log::Info("Material not found : {} : {}", faded.name, faded.shader);
        return;
    }
    material.SetShader(transparent ? pair->transparentShader : pair->opaqueShader);
}

void FadeObjects::SetRendererVisibility(bool visible) {
    if (visible == _rendererVisible) return;
    Init();
    _rendererVisible = visible;
    for (const auto& renderer : renderers)
        if (renderer) renderer->SetEnabled(visible);
}

void FadeObjects::SetAlphaAnimated(float newAlpha) {
    Init();
    // The new fade takes the place of the one held in `fade` and starts from the current alpha, so
    // a reversal halfway does not jump.
    RestartRoutine(fade, SetAlphaRoutine(newAlpha, AlphaTransitionTime));
}

Engine::Routine FadeObjects::SetAlphaRoutine(float alphaValue, float transitionTime) {
    const float start = _alpha;
    // A transition time of 0 or less skips the loop, and with it the division, and goes straight
    // to the final value. The last SetAlpha lands exactly on the target, which the eased steps may
    // not reach.
    for (float elapsed = 0; elapsed < transitionTime; elapsed += Engine::Time::Delta()) {
        SetAlpha(Smooth(start, alphaValue, elapsed / transitionTime));
        co_await Engine::NextFrame();
    }
    SetAlpha(alphaValue);
}

Engine::Routine FadeObjects::SyncMaterialColorRoutine() {
    while (true) {
        SyncColor(_alpha);
        co_await Engine::NextFrame();
    }
}

// Starts the routine only if none is running, so repeated true values do not stack up loops. On
// false it stops the routine and paints the current alpha one last time.
void FadeObjects::OnSyncColorChanged() {
    if (syncMaterialColor->Value()) {
        if (!colourSync.IsRunning()) colourSync = StartRoutine(SyncMaterialColorRoutine());
    } else {
        colourSync.Stop();
        colourSync = {};
        SyncColor(_alpha);
    }
}

// The variable's present value is applied directly, without a fade, even when syncWithAnimation is
// set; that flag concerns later changes only.
void FadeObjects::OnEnable() {
    Init();
    if (floatVariableSync) {
        alphaChanged = floatVariableSync->onChanged.Subscribe([this] {
            if (syncWithAnimation) {
                SetAlphaAnimated(floatVariableSync->Value());
            } else {
                SetAlpha(floatVariableSync->Value());
            }
        });
        SetAlpha(floatVariableSync->Value());
    }
    if (syncMaterialColor) colourChanged = syncMaterialColor->onChanged.Subscribe([this] { OnSyncColorChanged(); });
}

// Ends the reactions to both variables. The layers are kept, so the targets go on showing the last
// alpha painted.
void FadeObjects::OnDisable() {
    alphaChanged.Reset();
    colourChanged.Reset();
}

// FadeObject

void FadeObject::Describe(Engine::TypeBuilder<FadeObject>& type) {
    VornTools::Mark(type.Field("colliderTagList", &FadeObject::colliderTagList), VornTools::VornArrayToolsAttribute{});
    type.Field("targets", &FadeObject::targets)
        .Field("AlphaTransitionTime", &FadeObject::AlphaTransitionTime)
        .Field("disableRenderer", &FadeObject::disableRenderer)
        .Field("disableRendererCollider", &FadeObject::disableRendererCollider)
        .Property("State", &FadeObject::State, &FadeObject::SetState)
        .Property("Alpha", &FadeObject::Alpha, &FadeObject::SetAlpha)
        .Operation("RestoredSharedMaterials", &FadeObject::RestoredSharedMaterials);
}

// Entering builds the layers before the fade to 0, and they stay while the state is true. Leaving
// fades to 1 and only then drops them, since dropping them earlier would show the targets at full
// opacity at once.
void FadeObject::SetState(bool occupied) {
    if (occupied == _state) return;
    _state = occupied;
    if (occupied) {
        Buildlist();
        SetAlphaAnimated(0);
    } else {
        SetAlphaAnimated(1, [this] { RestoredSharedMaterials(); });
    }
}

void FadeObject::Buildlist() {
    // Something came in during a running fade. Stopping that fade also loses its closing callback,
    // so the old layers are dropped here before new ones are added.
    if (fade.IsRunning()) {
        fade.Stop();
        fade = {};
        RestoredSharedMaterials();
    }
    materialsItem.clear();
    layers.clear();
    std::vector<Engine::SceneObject*> roots;
    for (const auto& target : targets) roots.push_back(target.Get());
    // Tests the list itself, not what it resolves to: a list whose objects are all gone fades
    // nothing and does not fall back to this object.
    if (targets.empty()) roots.push_back(&Owner());
    renderers = RenderersUnder(roots);
    for (std::size_t index = 0; index < renderers.size(); ++index) {
        Engine::MeshRenderer& renderer = *renderers[index];
        const bool met = std::ranges::any_of(layers, [&](const auto& layer) { return layer.Renderer() == &renderer; });
        layers.push_back(met ? Engine::MaterialLayerHandle() : renderer.AddMaterialLayer());
        if (met) continue;
        ForEachSlot(index, renderer, *layers.back(), false, [&](FadedSlot slot, const Engine::Material& below) {
            const Engine::Color colour = below.MainColor();
            materialsItem.push_back({std::move(slot), colour, ModeOf(below), colour.a});
        });
    }
    // Fresh layers change nothing: during a fade back they must take the alpha and mode reached so far.
    for (const FadeMaterialItem& item : materialsItem) Paint(item);
}

void FadeObject::Paint(const FadeMaterialItem& item) const {
    Engine::MaterialLayer* layer = layers[item.material.renderer].Get();
    if (!layer) return;
    Engine::MaterialEdits& edits = layer->Slot(item.material.slot);
    edits.ClearValues();
    const float v = std::clamp(_alpha, 0.0f, 1.0f);
    if (v != 1) edits.ScaleColor("_Color", Engine::Color(1, 1, 1, v));
    if (_alphaMode) SetupMaterialWithBlendMode(edits, static_cast<int>(BlendMode::Fade));
}

// The slots are painted with the mode still in force, and SetAlphaMode paints them again only if
// the mode flips. From 1 to 0.9 that means two passes, from 0.9 to 0.8 one.
void FadeObject::SetAlpha(float value) {
    if (value == _alpha) return;
    _alpha = value;
    const float v = std::clamp(value, 0.0f, 1.0f);
    for (const FadeMaterialItem& item : materialsItem) Paint(item);
    SetAlphaMode(v != 1);
    if (disableRenderer) SetRendererVisibility(v != 0);
    if (disableRendererCollider) SetColliderState(v != 0);
}

void FadeObject::SetAlphaMode(bool transparent) {
    if (transparent == _alphaMode) return;
    _alphaMode = transparent;
    for (const FadeMaterialItem& item : materialsItem) Paint(item);
}

void FadeObject::SetRendererVisibility(bool visible) {
    if (visible == _rendererVisible) return;
    _rendererVisible = visible;
    for (const auto& renderer : renderers)
        if (renderer) renderer->SetEnabled(visible);
}

// Switches the collider found on each renderer's own object; colliders on parents or children
// without a renderer are left alone.
void FadeObject::SetColliderState(bool enabled) {
    if (enabled == _colliderState) return;
    _colliderState = enabled;
    for (const auto& renderer : renderers) {
        if (!renderer) continue;
        if (Engine::Collider* collider = renderer->Owner().Get<Engine::Collider>()) collider->SetEnabled(enabled);
    }
}

void FadeObject::RestoredSharedMaterials() {
    // Dropping its layers gives every renderer back what it drew before, whatever else changed it meanwhile.
    layers.clear();
    materialsItem.clear();
}

void FadeObject::SetAlphaAnimated(float newAlpha, std::function<void()> onFinish) {
    RestartRoutine(fade, SetAlphaRoutine(newAlpha, AlphaTransitionTime, std::move(onFinish)));
}

Engine::Routine FadeObject::SetAlphaRoutine(float alphaValue, float transitionTime, std::function<void()> onFinish) {
    const float start = _alpha;
    for (float elapsed = 0; elapsed < transitionTime; elapsed += Engine::Time::Delta()) {
        SetAlpha(Smooth(start, alphaValue, elapsed / transitionTime));
        co_await Engine::NextFrame();
    }
    SetAlpha(alphaValue);
    // The handle is emptied before the callback runs, so a callback that starts another fade does
    // not have its new handle wiped.
    fade = {};
    if (onFinish) onFinish();
}

bool FadeObject::Counts(const Engine::Collider& collider) const {
    return colliderTagList.empty() ||
           std::ranges::find(colliderTagList, collider.Owner().Tag()) != colliderTagList.end();
}

// Counts entries per object, because one object may carry several colliders. With two inside, the
// count is 2; the first exit lowers it to 1 and changes nothing, the second removes the object and
// may end the state.
void FadeObject::AddSceneObject(Engine::SceneObject& object) {
    auto entry = std::ranges::find_if(insideMap, [&](const auto& e) { return e.first.Get() == &object; });
    if (entry == insideMap.end())
        entry = insideMap.insert(insideMap.end(), {Engine::Handle<Engine::SceneObject>(&object), 0});
    ++entry->second;
    SetState(true);
}

void FadeObject::RemoveSceneObject(Engine::SceneObject& object) {
    const auto entry = std::ranges::find_if(insideMap, [&](const auto& e) { return e.first.Get() == &object; });
    if (entry != insideMap.end()) {
        if (--entry->second > 0) return;
        insideMap.erase(entry);
    }
    // Also reached for an object that was never counted; SetState then ignores the call if the
    // state is already false.
    if (insideMap.empty()) SetState(false);
}

void FadeObject::OnTriggerEnter(Engine::Collider& other) {
    if (Counts(other)) AddSceneObject(other.Owner());
}

void FadeObject::OnTriggerExit(Engine::Collider& other) {
    if (Counts(other)) RemoveSceneObject(other.Owner());
}

// Clears out objects that were destroyed or deactivated inside the volume, so that the fade does
// not depend on an exit event for them.
void FadeObject::OnUpdate() {
    if (insideMap.empty()) return;
    std::erase_if(insideMap, [](const auto& entry) { return !entry.first; });
    std::vector<Engine::SceneObject*> gone;
    for (auto& [object, count] : insideMap) {
        if (!object->IsActiveInHierarchy()) {
            // Brings the count down to one entry, so a single RemoveSceneObject erases the object
            // however many of its colliders were inside. Removal waits until after the loop
            // because it erases from the list being walked.
            count = 1;
            gone.push_back(object.Get());
        }
    }
    for (Engine::SceneObject* object : gone) RemoveSceneObject(*object);
    // Covers the case where destroyed objects alone emptied the list, as erase_if does not touch
    // the state.
    if (insideMap.empty() && _state) SetState(false);
}

// Box around a target

void BoxFadeBehaviour::Describe(Engine::TypeBuilder<BoxFadeBehaviour>& type) {
    type.Field("target", &BoxFadeBehaviour::target)
        .Field("subDivision", &BoxFadeBehaviour::subDivision)
        .Field("cube", &BoxFadeBehaviour::cube)
        .Operation("Test", &BoxFadeBehaviour::Test);
}

// Starts from a point at the origin and grows from there: a single renderer spanning 2 to 4 on x
// gives a box from 0 to 4, with center 2 and size 4.
Engine::Bounds BoxFadeBehaviour::CalculateBounds() const {
    Engine::Bounds box{Engine::Vec3(0), Engine::Vec3(0)};
    if (const Engine::SceneObject* root = target.Get()) {
        for (const Engine::MeshRenderer* renderer : root->FindAllInChildren<Engine::MeshRenderer>())
            box.Include(renderer->WorldBounds());
    }
    return box;
}

void BoxFadeBehaviour::Test() {
    // The old cube goes before the bounds are taken. If this object lies under the target, the
    // cube has a renderer there too and would otherwise be measured with the rest.
    if (cube) Engine::DestroyNow(cube.Get());
    const Engine::Bounds box = CalculateBounds();
    Engine::SceneObject& made = Engine::SceneObject::Create("Cube");
    made.Add<Engine::MeshFilter>().mesh = Engine::LoadAsset<Engine::Mesh>("shapes/Cube");
    made.Add<Engine::MeshRenderer>();
    made.Add<Engine::BoxCollider>();
    made.SetPosition(box.center);
    made.SetLocalScale(box.size);
    // Position and size are set before parenting, in world terms; keeping the world pose stops
    // this object's own transform from shifting the box.
    made.SetParent(&Owner(), Engine::Keep::WorldPose);
    cube = &made;
}

}  // namespace Morvane::Visual

ENGINE_REGISTER(Morvane::Visual::FadeObjects, Morvane::Visual::FadeObject, Morvane::Visual::BoxFadeBehaviour);
