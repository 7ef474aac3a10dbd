/*
 * Makes UI layout depend on the screen's shape or on another rectangle. One component keeps two
 * sets of layout sizes and picks one at each read, another passes on the sizes of a layout source
 * elsewhere, and a third swaps the layout group on a target object. The first two mark their own
 * rectangle for rebuild when their values may have changed, while the third reacts to the
 * orientation manager's event.
 */
#include "ui/layout/oriented_layouts.h"

#include "engine/platform/screen.h"

namespace Morvane {

using namespace Engine;

// Two settings

void ForceLayoutSizeItem::Describe(TypeBuilder<ForceLayoutSizeItem>& type) {
    type.Field("m_IgnoreLayout", &ForceLayoutSizeItem::m_IgnoreLayout)
        .Field("m_MinWidth", &ForceLayoutSizeItem::m_MinWidth)
        .Field("m_MinHeight", &ForceLayoutSizeItem::m_MinHeight)
        .Field("m_PreferredWidth", &ForceLayoutSizeItem::m_PreferredWidth)
        .Field("m_PreferredHeight", &ForceLayoutSizeItem::m_PreferredHeight)
        .Field("m_FlexibleWidth", &ForceLayoutSizeItem::m_FlexibleWidth)
        .Field("m_FlexibleHeight", &ForceLayoutSizeItem::m_FlexibleHeight);
}

void OrientedLayoutElement::Describe(TypeBuilder<OrientedLayoutElement>& type) {
    type.Field("landscapeSetting", &OrientedLayoutElement::landscapeSetting)
        .Field("portraitSetting", &OrientedLayoutElement::portraitSetting)
        .Property("ignoreLayout", &OrientedLayoutElement::ignoreLayout, &OrientedLayoutElement::SetIgnoreLayout)
        .Property("minWidth", &OrientedLayoutElement::minWidth, &OrientedLayoutElement::SetMinWidth)
        .Property("minHeight", &OrientedLayoutElement::minHeight, &OrientedLayoutElement::SetMinHeight)
        .Property("preferredWidth", &OrientedLayoutElement::preferredWidth, &OrientedLayoutElement::SetPreferredWidth)
        .Property("preferredHeight", &OrientedLayoutElement::preferredHeight,
                  &OrientedLayoutElement::SetPreferredHeight)
        .Property("flexibleWidth", &OrientedLayoutElement::flexibleWidth, &OrientedLayoutElement::SetFlexibleWidth)
        .Property("flexibleHeight", &OrientedLayoutElement::flexibleHeight,
                  &OrientedLayoutElement::SetFlexibleHeight);
}

namespace {
bool ScreenIsLandscape() {
    const Screen* screen = FindService<Screen>();
    // Compares the screen's sides and does not ask for its orientation: 1920 by 1080 is landscape,
    // while a square screen, or none, counts as portrait.
    return screen && screen->Height() < screen->Width();
}
}  // namespace

// Chosen anew at each call, so nothing needs to be switched when the screen turns. A write through
// this reference changes the setting of the present shape and leaves the other alone.
ForceLayoutSizeItem& OrientedLayoutElement::CurrentLayout() {
    return ScreenIsLandscape() ? landscapeSetting : portraitSetting;
}

const ForceLayoutSizeItem& OrientedLayoutElement::CurrentLayout() const {
    return ScreenIsLandscape() ? landscapeSetting : portraitSetting;
}

void OrientedLayoutElement::SetDirty() {
    // A disabled element has no say in the layout, so a change to it needs no rebuild.
    if (!IsActiveAndEnabled()) return;
    if (auto* rect = Get<UiRect>(); rect && Owner().GetScene()) MarkLayoutForRebuild(*rect);
}

void OrientedLayoutElement::OnDisable() {
    // Still counted as enabled inside this call: mark the rectangle itself.
    if (auto* rect = Get<UiRect>(); rect && Owner().GetScene()) MarkLayoutForRebuild(*rect);
}

// The sizes of another rectangle

void CopyLayoutProperty::Describe(TypeBuilder<CopyLayoutProperty>& type) {
    type.Field("m_TargetLayout", &CopyLayoutProperty::m_TargetLayout);
}

void CopyLayoutProperty::SetTargetLayout(UiRect* rect) {
    m_TargetLayout = rect;
    // The cached source must be looked up before the rebuild is marked, or the rebuild could read
    // sizes from the former target.
    FindTarget();
    SetLayoutDirty();
}

// Takes the first component on the target's object that is a LayoutSource, in component order. The
// old result is cleared first, so an empty target or one without a source leaves none.
void CopyLayoutProperty::FindTarget() {
    itargetLayout = nullptr;
    if (!m_TargetLayout) return;
    for (Component* component : m_TargetLayout->Owner().Components()) {
        if (dynamic_cast<LayoutSource*>(component)) {
            itargetLayout = component;
            break;
        }
    }
}

LayoutSource* CopyLayoutProperty::Target() const {
    // The cache holds a plain component, so the interface is recovered by a cast at each use.
    // Callers must expect null.
    return itargetLayout ? dynamic_cast<LayoutSource*>(itargetLayout.Get()) : nullptr;
}

void CopyLayoutProperty::CalculateLayoutInput(int axis) {
    // Passed on so that the source works out its sizes for this axis before they are read through
    // the methods below.
    if (LayoutSource* target = Target()) target->CalculateLayoutInput(axis);
}
float CopyLayoutProperty::MinSize(int axis) const {
    LayoutSource* target = Target();
    // Without a source, this and the other size and priority methods answer -1.
    return target ? target->MinSize(axis) : -1;
}
float CopyLayoutProperty::PreferredSize(int axis) const {
    LayoutSource* target = Target();
    return target ? target->PreferredSize(axis) : -1;
}
float CopyLayoutProperty::FlexibleSize(int axis) const {
    LayoutSource* target = Target();
    return target ? target->FlexibleSize(axis) : -1;
}
int CopyLayoutProperty::LayoutPriority() const {
    LayoutSource* target = Target();
    return target ? target->LayoutPriority() : -1;
}

void CopyLayoutProperty::SetLayoutDirty() {
    if (!IsActiveAndEnabled()) return;
    if (auto* rect = Get<UiRect>(); rect && Owner().GetScene()) MarkLayoutForRebuild(*rect);
}

void CopyLayoutProperty::OnEnable() {
    SetLayoutDirty();
    // A target in another branch of the tree rebuilds on its own: follow its changes of size.
    if (m_TargetLayout) WhileEnabled(m_TargetLayout->onResized.Subscribe([this] { SetLayoutDirty(); }));
}

void CopyLayoutProperty::OnDisable() {
    if (auto* rect = Get<UiRect>(); rect && Owner().GetScene()) MarkLayoutForRebuild(*rect);
}

void CopyLayoutProperty::OnFieldsChanged() {
    // The edit may have named another target, so the cached source is found again before the
    // rebuild is marked.
    FindTarget();
    SetLayoutDirty();
}

// Groups by orientation

void LayoutGroupSwitcher::Describe(TypeBuilder<LayoutGroupSwitcher>& type) {
    type.Field("target", &LayoutGroupSwitcher::target)
        .Field("landscapeModel", &LayoutGroupSwitcher::landscapeModel)
        .Field("portraitModel", &LayoutGroupSwitcher::portraitModel)
        .Operation("Process", &LayoutGroupSwitcher::Process)
        .Operation("LoadLandscape", &LayoutGroupSwitcher::LoadLandscape)
        .Operation("LoadPortrait", &LayoutGroupSwitcher::LoadPortrait);
}

void LayoutGroupSwitcher::OnEnable() {
    if (auto* manager = MorvaneOrientationManager::Instance()) {
        WhileEnabled(manager->onOrientationChange.Subscribe(
            [this](ScreenOrientation now, ScreenOrientation before) { OnOrientationChange(now, before); }));
    }
    // Applies the present orientation at once, since changes made while this was disabled were not
    // heard.
    Process();
}

void LayoutGroupSwitcher::OnOrientationChange(ScreenOrientation, ScreenOrientation) {
    Process();
}

void LayoutGroupSwitcher::Process() {
    const auto* manager = MorvaneOrientationManager::Instance();
    ScreenOrientation now = manager ? manager->CurrentOrientation() : ScreenOrientation::Unknown;
    // The manager hears of the screen at its first update; until then ask the screen.
    if (now == ScreenOrientation::Unknown) now = CurrentScreenOrientation();
    // An orientation that is still Unknown is not landscape, so the portrait model is loaded.
    Load(IsLandscape(now) ? landscapeModel.Get() : portraitModel.Get());
}

void LayoutGroupSwitcher::LoadLandscape() {
    // Loads this model whatever the orientation; the next Process, such as after a turn, chooses
    // again.
    Load(landscapeModel.Get());
}

void LayoutGroupSwitcher::LoadPortrait() {
    Load(portraitModel.Get());
}

// Makes the target's group match the model. A group of the same type is kept and takes the new
// settings; one of another type is destroyed and replaced. Without a model the group is removed
// and none is added.
void LayoutGroupSwitcher::Load(const LayoutGroup* model) {
    if (!target) return;
    if (auto* group = target->Get<LayoutGroup>(); group && (!model || &group->Type() != &model->Type())) {
        // Removed at once, before the new group is added, so the two never stand on the object
        // together.
        DestroyNow(*group);
    }
    if (model) AddOrReplace(*target, *model);
}

void LayoutGroupSwitcher::AddOrReplace(SceneObject& target, const LayoutGroup& model) {
    // Looked up by the model's own type at run time, so any kind of layout group can serve as a
    // model. The model itself is only read.
    Component* group = target.Get(model.Type());
    if (!group) group = &target.Add(model.Type());
    CopySettings(model, *group);
}

ENGINE_REGISTER(OrientedLayoutElement, CopyLayoutProperty, LayoutGroupSwitcher);

}  // namespace Morvane
