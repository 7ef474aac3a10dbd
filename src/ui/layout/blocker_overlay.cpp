/*
 * Three UI behaviours that do not depend on one another: a pop-up panel with its click blocker,
 * separator lines between neighbouring tiles, and a rectangle laid over a target. The pop-up turns
 * on one flag, _internalState: Show and Hide make or remove the objects, and SetInternalState
 * records the flag and publishes it to the bound variable and the event. The separators keep a
 * list of neighbouring cells, rebuilt when the tile is resized and tested against the siblings in
 * UpdateRect.
 */
#include "ui/layout/blocker_overlay.h"

#include "engine/ui/graphic.h"

namespace Morvane {

using namespace Engine;

// Pop-up panel

void BlockerLayout::Describe(TypeBuilder<BlockerLayout>& type) {
    type.Field("template", &BlockerLayout::Template)
        .Field("overrideParent", &BlockerLayout::overrideParent)
        .Field("instanciateInRootCanvas", &BlockerLayout::instanciateInRootCanvas)
        .Field("alphaFadeSpeed", &BlockerLayout::m_AlphaFadeSpeed)
        .Field("m_BlockerColor", &BlockerLayout::m_BlockerColor)
        .Field("bindedValue", &BlockerLayout::bindedValue)
        .Field("onEventChange", &BlockerLayout::onEventChange)
        .Property("State", &BlockerLayout::State, &BlockerLayout::SetState)
        .Operation("Show", &BlockerLayout::Show)
        .Operation("Hide", &BlockerLayout::Hide);
}

void BlockerLayout::OnCreate() {
    if (Template) Template->Owner().SetActive(false);
}

void BlockerLayout::OnEnable() {
    if (!bindedValue) return;
    SetState(bindedValue->Value());
    WhileEnabled(bindedValue->onChanged.Subscribe([this](DataType::AMorvaneData&) { SetState(bindedValue->Value()); }));
}

// The copy goes at once, without a fade. If the panel was shown, the bound variable is set to
// false as well, so disabling the panel also clears the shared state.
void BlockerLayout::OnDisable() {
    ImmediateDestroyDropdownList();
    if (m_Blocker) DestroyBlocker(*m_Blocker);
    m_Blocker = nullptr;
    SetInternalState(false);
}

// Comparing first ends the echo from the bound variable: SetInternalState writes it, onChanged
// calls back here, and the flag already agrees. Show may refuse, and then the flag stays false.
void BlockerLayout::SetState(bool value) {
    if (value == _internalState) return;
    if (value) {
        Show();
    } else {
        Hide();
    }
}

void BlockerLayout::SetInternalState(bool value) {
    if (value == _internalState) return;
    // Stored before it is published, so that a listener reading State finds the new value.
    _internalState = value;
    if (bindedValue) bindedValue->Set(value);
    onEventChange.Raise(value);
}

// Gives the template its own Canvas, whose order CreateBlocker reads from the copy, and the
// CanvasGroup that the fades act on. Show runs this until it has succeeded once; a Template
// assigned later is prepared by calling this again.
void BlockerLayout::SetupTemplate() {
    validTemplate = false;
    if (!Template) {
        Log::Error("The panel template is not assigned.");
        return;
    }
    SceneObject& panel = Template->Owner();
    panel.SetActive(true);
    Canvas& canvas = panel.GetOrAdd<Canvas>();
    canvas.overrideSorting = true;
    canvas.sortingOrder = 30000;
    panel.GetOrAdd<CanvasGroup>();
    panel.SetActive(false);
    validTemplate = true;
}

void BlockerLayout::Show() {
    // A second copy would leave the first blocker swallowing every click for good.
    if (_internalState || !IsActiveAndEnabled()) return;
    Canvas* nearest = FindInParents<Canvas>();
    if (!nearest) return;
    Canvas* rootCanvas = nullptr;
    // Climbs to the first root canvas or, if none says it is root, ends with the topmost canvas
    // found.
    for (SceneObject* object = &Owner(); object; object = object->Parent()) {
        if (auto* canvas = object->Get<Canvas>()) {
            rootCanvas = canvas;
            if (canvas->IsRoot()) break;
        }
    }
    if (!validTemplate) SetupTemplate();
    if (!validTemplate) return;
    // A copy still fading out goes now, with the destruction that waited for it.
    delayedDestruction.Stop();
    // Left running, that routine would destroy whatever copy m_InstanciatedTemplate held when it
    // woke, which by then would be the new one.
    ImmediateDestroyDropdownList();

    // Listeners run here, before the copy is made: ShownCopy is still null for them.
    SetInternalState(true);
    SceneObject& panel = Template->Owner();
    panel.SetActive(true);
    SceneObject& copy = CreateDropdownList(panel);
    copy.SetName("Instanciated Template - " + panel.Name());
    copy.SetActive(true);
    // An explicit parent wins, and the copy keeps its local pose under it. Under the root canvas
    // it keeps its world pose, so it stays where the template is. With neither, it remains beside
    // the template, where CreateDropdownList put it.
    if (overrideParent) {
        copy.SetParent(overrideParent.Get(), Keep::LocalPose);
    } else if (instanciateInRootCanvas) {
        copy.SetParent(&rootCanvas->Owner(), Keep::WorldPose);
    }
    m_InstanciatedTemplate = &copy;
    AlphaFadeList(m_AlphaFadeSpeed, 0, 1);
    panel.SetActive(false);
    // Made after the copy, because CreateBlocker takes its sorting order from it.
    m_Blocker = &CreateBlocker(*rootCanvas);
}

SceneObject& BlockerLayout::CreateBlocker(Canvas& rootCanvas) {
    SceneObject& blocker = rootCanvas.Owner().AddChild("Blocker");
    auto& rect = blocker.Add<UiRect>();
    rect.SetAnchors({0, 0}, {1, 1});
    rect.SetSizeDelta({0, 0});
    auto& canvas = blocker.Add<Canvas>();
    canvas.overrideSorting = true;
    const Canvas* copyCanvas = m_InstanciatedTemplate ? m_InstanciatedTemplate->Get<Canvas>() : nullptr;
    // One below the copy, 30000 - 1 = 29999 with a prepared template, so the blocker lies over
    // canvases of lower order but not over the panel.
    canvas.sortingOrder = (copyCanvas ? copyCanvas->sortingOrder : 30000) - 1;
    blocker.Add<Image>().SetColor(m_BlockerColor);
    auto& button = blocker.Add<Button>();
    // Held by the blocker's own button, so that it goes with the blocker rather than piling up here at each show.
    button.WhileAlive(button.onClick.Subscribe([self = Handle<BlockerLayout>(this)] {
        if (self) self->Hide();
    }));
    blocker.SetLayer(rootCanvas.Owner().Layer());
    return blocker;
}

void BlockerLayout::DestroyBlocker(SceneObject& blocker) {
    Destroy(blocker);
}

SceneObject& BlockerLayout::CreateDropdownList(SceneObject& templateObject) {
    return Instantiate(templateObject, templateObject.Parent());
}

void BlockerLayout::DestroyDropdownList(SceneObject& list) {
    Destroy(list);
}

// The blocker and the state go at once; only the copy lingers for its fade, and ShownCopy still
// returns it meanwhile.
void BlockerLayout::Hide() {
    if (m_InstanciatedTemplate) {
        AlphaFadeList(m_AlphaFadeSpeed, 0);
        if (IsActiveAndEnabled()) {
            delayedDestruction = StartRoutine([this]() -> Routine {
                // Real time, like the unscaled tween, so that the wait and the fade stay equally
                // long when game time is slowed or paused.
                co_await RealSeconds(m_AlphaFadeSpeed);
                ImmediateDestroyDropdownList();
            });
        }
    }
    if (m_Blocker) DestroyBlocker(*m_Blocker);
    m_Blocker = nullptr;
    SetInternalState(false);
}

void BlockerLayout::ImmediateDestroyDropdownList() {
    if (m_InstanciatedTemplate) DestroyDropdownList(*m_InstanciatedTemplate);
    m_InstanciatedTemplate = nullptr;
}

void BlockerLayout::AlphaFadeList(float duration, float alpha) {
    const CanvasGroup* group = m_InstanciatedTemplate ? m_InstanciatedTemplate->Get<CanvasGroup>() : nullptr;
    AlphaFadeList(duration, group ? group->Alpha() : 1, alpha);
}

void BlockerLayout::AlphaFadeList(float duration, float start, float end) {
    if (end == start) return;
    m_AlphaTweenRunner.Stop();
    if (!Owner().IsActiveInHierarchy()) {
        SetAlpha(end);
        return;
    }
    m_AlphaTweenRunner = StartRoutine(Tween(start, end, duration, [self = Handle<BlockerLayout>(this)](float value) {
        if (self) self->SetAlpha(value);
    }, TimeBase::Unscaled));
}

void BlockerLayout::SetAlpha(float alpha) {
    if (!m_InstanciatedTemplate) return;
    if (auto* group = m_InstanciatedTemplate->Get<CanvasGroup>()) group->SetAlpha(alpha);
}

// Separators

void UiBorderSeparator::Describe(TypeBuilder<UiBorderSeparator>& type) {
    type.Field("leftBorder", &UiBorderSeparator::leftBorder)
        .Field("topBorder", &UiBorderSeparator::topBorder)
        .Field("rightBorder", &UiBorderSeparator::rightBorder)
        .Field("bottomBorder", &UiBorderSeparator::bottomBorder)
        .Operation("UpdateRect", &UiBorderSeparator::UpdateRect);
}

void UiBorderSeparator::OnEnable() {
    Rebuild();
    if (auto* rect = Get<UiRect>()) WhileEnabled(rect->onResized.Subscribe([this] { Rebuild(); }));
}

void UiBorderSeparator::Rebuild() {
    const auto* rect = Get<UiRect>();
    if (!rect || !Owner().Parent()) return;
    // A tile shrunk to nothing has no neighbouring cells: its separators are left as they are.
    borderList.clear();
    const Rect r = rect->LocalRect();
    if (r.width == 0 || r.height == 0) return;
    // Each cell is the tile's own rectangle moved by one full width or height, with y growing
    // upwards: a tile at x = -50 and 100 wide has its right-hand cell from 50 to 150.
    const std::pair<Handle<SceneObject>, Vec2> sides[] = {
        {leftBorder, {-r.width, 0}}, {topBorder, {0, r.height}}, {rightBorder, {r.width, 0}}, {bottomBorder, {0, -r.height}}};
    for (const auto& [border, shift] : sides) {
        if (!border) continue;
        borderList.push_back({.position = {r.x + shift.x, r.y + shift.y, r.width, r.height}, .targetBorder = border});
    }
}

// Returns true only for the first centre that falls in the cell. A later one gets false, so the
// caller goes on to try it against the remaining cells.
bool UiBorderSeparator::UiBorderSeparatorCheckDirectionItem::CheckDirection(Vec2 centre) {
    if (hasDirection) return false;
    if (centre.x >= position.x && centre.x < position.XMax() && centre.y >= position.y && centre.y < position.YMax()) {
        hasDirection = true;
    }
    return hasDirection;
}

void UiBorderSeparator::UiBorderSeparatorCheckDirectionItem::ApplyBorder() const {
    if (targetBorder) targetBorder->SetActive(hasDirection);
}

void UiBorderSeparator::UpdateRect() {
    if (borderList.empty() || !Owner().Parent()) return;
    for (auto& item : borderList) item.hasDirection = false;
    for (SceneObject* sibling : Owner().Parent()->Children()) {
        if (sibling == &Owner() || !sibling->IsActiveInHierarchy()) continue;
        const auto* rect = sibling->Get<UiRect>();
        if (!rect) continue;
        const Rect own = rect->LocalRect();
        // Taken through world space into this tile's space, where the cells are stored, so that
        // siblings with another pivot or scale compare correctly.
        const Vec3 centre = sibling->PointToWorld(Vec3(own.x + own.width / 2, own.y + own.height / 2, 0));
        const Vec2 local(Owner().PointToLocal(centre));
        for (auto& item : borderList) {
            if (item.CheckDirection(local)) break;
        }
        if (std::ranges::all_of(borderList, [](const auto& item) { return item.hasDirection; })) break;
    }
    for (const auto& item : borderList) item.ApplyBorder();
}

// Fitting over a target

void FitToTargetUi::Describe(TypeBuilder<FitToTargetUi>& type) {
    type.Field("target", &FitToTargetUi::target).Operation("FitTo", &FitToTargetUi::FitTo);
}

void FitToTargetUi::FitTo() {
    if (!target) return;
    auto* rect = Get<UiRect>();
    if (!rect) return;
    const SceneObject* parent = Owner().Parent();
    const Vec3 parentScale = parent ? parent->WorldScale() : Vec3(1);
    // A parent flattened on an axis leaves nothing to fit.
    if (parentScale.x == 0 || parentScale.y == 0 || parentScale.z == 0) return;
    // With both anchors on one point the size delta is the size itself, so the target's size can
    // be copied as it is.
    rect->SetAnchors(Vec2(0.5f), Vec2(0.5f));
    rect->SetPivot(target->Pivot());
    rect->SetSizeDelta(target->Size());
    Owner().SetPosition(target->Owner().Position());
    Owner().SetRotation(target->Owner().Rotation());
    // The local scale multiplies with the parent's: a target at world scale 2 under a parent at
    // 0.5 needs 2 / 0.5 = 4.
    Owner().SetLocalScale(target->Owner().WorldScale() / parentScale);
}

ENGINE_REGISTER(BlockerLayout, UiBorderSeparator, FitToTargetUi);

}  // namespace Morvane
