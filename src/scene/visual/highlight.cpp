/*
 * Draws attention to objects in three separate ways: flashing highlighters, outline copies of
 * meshes, and an extra draw of meshes through a highlight camera. The classes that touch other
 * objects gather them once, behind an isInit flag, and then switch them with enabling and
 * disabling. ListOutlined fills a list with one row per outline, and each row's toggle decides
 * whether its outline's object is active. HighLightSystemObject looks up the HighLightSystemCamera
 * and issues its draws through it every frame.
 */
#include "scene/visual/highlight.h"

#include <bit>

namespace Morvane::Visual {

void MorvaneHighLightBehaviour::Describe(Engine::TypeBuilder<MorvaneHighLightBehaviour>& type) {
    type.Field("targets", &MorvaneHighLightBehaviour::targets)
        .Field("seeThrought", &MorvaneHighLightBehaviour::seeThrought)
        .Field("flashColorStart", &MorvaneHighLightBehaviour::flashColorStart)
        .Field("flashColorEnd", &MorvaneHighLightBehaviour::flashColorEnd)
        .Field("flashFrequency", &MorvaneHighLightBehaviour::flashFrequency)
        .Property("State", &MorvaneHighLightBehaviour::State, &MorvaneHighLightBehaviour::SetState)
        .Operation("ResetTarget", &MorvaneHighLightBehaviour::ResetTarget);
}

// Acts on changes only, so a repeated SetState(true) does not restart the flashing.
void MorvaneHighLightBehaviour::SetState(bool on) {
    if (on == mState) return;
    mState = on;
    if (on) {
        SetOn();
    } else {
        SetOff();
    }
}

// Stops the old list before replacing it, or objects taken out of targets would go on flashing.
// mState is lowered by hand so that the closing SetState(was) sees a change and starts the new
// list; when the state was off, only the list is rebuilt.
void MorvaneHighLightBehaviour::ResetTarget() {
    const bool was = mState;
    if (mState) {
        mState = false;
        SetOff();
    }
    SetTargetList();
    SetState(was);
}

void MorvaneHighLightBehaviour::Init() {
    if (isInit) return;
    isInit = true;
    SetTargetList();
}

// Adds a Highlighter to any target that lacks one. Empty targets are left out.
void MorvaneHighLightBehaviour::SetTargetList() {
    highlightList.clear();
    for (const auto& target : targets) {
        if (Engine::SceneObject* object = target.Get()) highlightList.emplace_back(&object->GetOrAdd<Engine::Highlighter>());
    }
}

// The colours, frequency and see-through flag are handed over as the flashing starts, so values
// edited while it is on need another start, for instance through ResetTarget.
void MorvaneHighLightBehaviour::SetOn() {
    for (const auto& highlighter : highlightList) {
        if (!highlighter) continue;
        highlighter->seeThrough = seeThrought;
        highlighter->StartFlashing(flashColorStart, flashColorEnd, flashFrequency);
    }
}

void MorvaneHighLightBehaviour::SetOff() {
    for (const auto& highlighter : highlightList)
        if (highlighter) highlighter->StopFlashing();
}

void MorvaneHighLightBehaviour::OnEnable() {
    // Fills the list before the state goes on, since SetOn works through that list alone.
    Init();
    SetState(true);
}

void MorvaneHighLightBehaviour::OnDisable() {
    SetState(false);
}

// Outlines

void OutlinedBehaviour::Describe(Engine::TypeBuilder<OutlinedBehaviour>& type) {
    type.Field("outlinedName", &OutlinedBehaviour::outlinedName)
        .Field("scanMeshFilter", &OutlinedBehaviour::scanMeshFilter)
        .Field("targets", &OutlinedBehaviour::targets)
        .Field("outlinedMaterialPrePass", &OutlinedBehaviour::outlinedMaterialPrePass)
        .Field("outlinedMaterialPostPass", &OutlinedBehaviour::outlinedMaterialPostPass);
}

Engine::SceneObject& OutlinedBehaviour::CopyTarget(Engine::MeshFilter& filter, Engine::Asset<Engine::Material> material,
                                                   const std::string& copyName) {
    Engine::SceneObject& copy = Engine::SceneObject::Create(copyName, &Owner());
    copy.Add<Engine::MeshFilter>([&](Engine::MeshFilter& made) { made.mesh = filter.mesh; });
    const auto* source = filter.Owner().Get<Engine::MeshRenderer>();
    // Gives the copy as many slots as the source has, all with the same material, so that each
    // part of the mesh gets the outline: a source with three materials yields three entries.
    // Without a renderer, or with an empty list, there is one slot.
    const std::size_t slots = source ? std::max<std::size_t>(source->SharedMaterials().size(), 1) : 1;
    copy.Add<Engine::MeshRenderer>().SetSharedMaterials(std::vector<Engine::Asset<Engine::Material>>(slots, material));
    return copy;
}

void OutlinedBehaviour::Init() {
    if (isInit) return;
    isInit = true;
    // All filters are collected before any copy is made. The copies are children of this object
    // and carry filters of their own, so if it lies under a target, making them during the scan
    // could have them found as sources.
    std::vector<Engine::MeshFilter*> filters;
    for (const auto& target : targets) {
        Engine::SceneObject* object = target.Get();
        if (!object) continue;
        if (scanMeshFilter) {
            for (Engine::MeshFilter* filter : object->FindAllInChildren<Engine::MeshFilter>()) filters.push_back(filter);
        } else if (auto* filter = object->Get<Engine::MeshFilter>()) {
            filters.push_back(filter);
        }
    }
    for (Engine::MeshFilter* filter : filters) {
        const std::string name = filter->Owner().Name();
        // Each filter gets two copies, one per pass, both paired with the source object that
        // Follow reads. The name prefixes begin with the digit zero, not the letter O, which
        // matters when searching for them.
        copies.emplace_back(&CopyTarget(*filter, outlinedMaterialPrePass, "0utlinedPrePass_" + name), &filter->Owner());
        copies.emplace_back(&CopyTarget(*filter, outlinedMaterialPostPass, "0utlinedPostPass_" + name), &filter->Owner());
    }
}

// The copies hang under this object and not under their sources, so the pose has to be carried
// over each frame. A pair is skipped once either side is gone.
void OutlinedBehaviour::Follow() {
    for (auto& [copy, source] : copies) {
        if (!copy || !source) continue;
        copy->SetPosition(source->Position());
        copy->SetRotation(source->Rotation());
    }
}

void OutlinedBehaviour::OnEnable() {
    Init();
    // Moves the copies before they are shown, so they do not appear where their sources stood when
    // last followed.
    Follow();
    for (auto& [copy, source] : copies)
        if (copy) copy->SetActive(true);
}

// The copies are hidden, not destroyed; Init does not make them a second time, so the next
// enabling reuses them.
void OutlinedBehaviour::OnDisable() {
    for (auto& [copy, source] : copies)
        if (copy) copy->SetActive(false);
}

void OutlinedBehaviour::OnUpdate() {
    Follow();
}

// Outline lists

void OutlinedUiItem::Describe(Engine::TypeBuilder<OutlinedUiItem>& type) {
    type.Field("mText", &OutlinedUiItem::mText)
        .Field("toggle", &OutlinedUiItem::toggle)
        .Property("Outlined", [](const OutlinedUiItem& self) { return Engine::Handle<OutlinedBehaviour>(self.Outlined()); },
                  [](OutlinedUiItem& self, Engine::Handle<OutlinedBehaviour> value) { self.SetOutlined(value.Get()); })
        .Operation("SetVisible", &OutlinedUiItem::SetVisible);
}

// The outline is remembered even when there is no label to write to, and null clears it without
// touching the label's text.
void OutlinedUiItem::SetOutlined(OutlinedBehaviour* value) {
    outlined = value;
    if (!value || !mText) return;
    // A label that speaks the visitor's language takes the name as its term.
    if (auto* term = mText->Owner().Get<Engine::TermLabel>()) {
        term->SetTerm(value->outlinedName);
    } else {
        mText->SetText(value->outlinedName);
    }
}

void OutlinedUiItem::SetVisible(bool s) {
    if (OutlinedBehaviour* shown = outlined.Get()) shown->Owner().SetActive(s);
}

// Prefers the assigned toggle, then one on the row's own object; the result may be null, and
// callers check for that.
Engine::Toggle* OutlinedUiItem::RowToggle() const {
    return toggle ? toggle.Get() : Owner().Get<Engine::Toggle>();
}

// Does nothing while no outline is assigned yet, which is why ListOutlined applies the toggle
// state again after SetOutlined.
void OutlinedUiItem::OnEnable() {
    if (const Engine::Toggle* own = RowToggle()) SetVisible(own->IsOn());
}

void ListOutlined::Describe(Engine::TypeBuilder<ListOutlined>& type) {
    type.Field("target", &ListOutlined::target).Field("adapter", &ListOutlined::adapter);
}

void ListOutlined::OnEnable() {
    if (isInit) return;
    isInit = true;
    UiListAdapter* list = adapter.Get();
    const Engine::SceneObject* root = target.Get();
    if (!list || !root) return;
    std::vector<Engine::Handle<OutlinedBehaviour>> outlines;
    // Inactive objects are included because a row's toggle hides an outline by deactivating its
    // object; such outlines still need a row to bring them back.
    for (OutlinedBehaviour* outline : root->FindAllInChildren<OutlinedBehaviour>(Engine::Inactive::Include))
        outlines.emplace_back(outline);
    list->PopulateItems<Engine::Handle<OutlinedBehaviour>>(
        std::move(outlines), [](const Engine::Handle<OutlinedBehaviour>& outline, Engine::SceneObject& row) {
            auto* item = row.Get<OutlinedUiItem>();
            if (item) item->SetOutlined(outline.Get());
            Engine::Toggle* rowToggle = item ? item->RowToggle() : row.Get<Engine::Toggle>();
            if (!rowToggle) return;
            // The group is joined before IsOn is read, so whatever joining does to the toggle is
            // already part of the visibility applied below.
            if (auto* group = row.FindInParents<Engine::ToggleGroup>()) rowToggle->SetGroup(group);
            if (item) item->SetVisible(rowToggle->IsOn());
        });
}

// Highlight camera and objects

void HighLightSystemCamera::Describe(Engine::TypeBuilder<HighLightSystemCamera>& type) {
    type.Field("mCamera", &HighLightSystemCamera::mCamera)
        .Field("objectMask", &HighLightSystemCamera::objectMask)
        .Field("mat", &HighLightSystemCamera::mat);
}

// Accepts a layer number or a mask. Values from 0 to 31 are taken as the number itself, so 8 gives
// layer 8; anything else gives its lowest set bit, so 256 and 768 both give 8. Zero never reaches
// the bit count, which therefore stays below 32.
int HighLightSystemCamera::HighlightLayer() const {
    if (objectMask >= 0 && objectMask <= 31) return objectMask;
    return std::countr_zero(static_cast<std::uint32_t>(objectMask));
}

void HighLightSystemCamera::OnStart() {
    const Engine::Camera* own = Owner().Get<Engine::Camera>();
    // The camera on this object is the source and the highlight camera receives its fields, once
    // at start. The identity test avoids copying a camera onto itself.
    if (own && mCamera && mCamera.Get() != own) Engine::CopyFields(Engine::InstanceOf(*own), Engine::InstanceOf(*mCamera));
}

void HighLightSystemObject::Describe(Engine::TypeBuilder<HighLightSystemObject>& type) {
    type.Field("mat", &HighLightSystemObject::mat).Field("color", &HighLightSystemObject::color);
}

// The renderers are gathered at the first enabling only, while the layer and the highlight camera
// are taken anew each time. An object is in objectsList exactly from here until OnDisable.
void HighLightSystemObject::OnEnable() {
    if (!isInit) {
        isInit = true;
        for (Engine::MeshRenderer* renderer : Owner().FindAllInChildren<Engine::MeshRenderer>()) renderers.emplace_back(renderer);
    }
    objectsList.push_back(this);
    restoreLayer = Owner().Layer();
    mHighLightCamera = Engine::FindInScenes<HighLightSystemCamera>();
}

void HighLightSystemObject::OnDisable() {
    std::erase(objectsList, this);
    // Puts back the layer noted in OnEnable, whatever it was changed to in between.
    Owner().SetLayer(restoreLayer);
}

// Submits each mesh again every frame with this object's material, at its own world matrix and on
// the highlight layer; the renderers themselves are not altered. Without a highlight camera
// nothing is drawn.
void HighLightSystemObject::OnUpdate() {
    HighLightSystemCamera* highlight = mHighLightCamera.Get();
    if (!highlight || !highlight->mCamera) return;
    for (const auto& renderer : renderers) {
        if (!renderer) continue;
        const auto* filter = renderer->Owner().Get<Engine::MeshFilter>();
        if (!filter || !filter->mesh) continue;
        highlight->mCamera->DrawMeshOnce(filter->mesh, mat, filter->Owner().WorldMatrix(), highlight->HighlightLayer());
    }
}

}  // namespace Morvane::Visual

ENGINE_REGISTER(Morvane::Visual::MorvaneHighLightBehaviour, Morvane::Visual::OutlinedBehaviour, Morvane::Visual::OutlinedUiItem,
                Morvane::Visual::ListOutlined,
                Morvane::Visual::HighLightSystemCamera, Morvane::Visual::HighLightSystemObject);
