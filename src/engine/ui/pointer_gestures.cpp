/*
 * Turns pointer and key events into simpler ones to subscribe to: a held press, a dragged element,
 * a bound key, plus a frame around the keyboard focus. The pointer components react to handler
 * calls from PointerEvents, a key command registers itself there while it is enabled, and the
 * focus frame asks it for the selection after the updates.
 */
#include "engine/ui/controls.h"

namespace Engine {

// Long press

void LongPress::Describe(TypeBuilder<LongPress>& type) {
    type.Field("seconds", &LongPress::seconds)
        .Field("onLongPress", &LongPress::onLongPress)
        .Field("onClick", &LongPress::onClick);
}

void LongPress::OnPointerDown(PointerEventData& data) {
    if (data.button != 0) return;
    // Reset at the press, not at the release: the click that follows a release still has to see
    // whether the long press fired.
    fired = false;
    RestartRoutine(wait, RoutineOf([this]() -> Routine {
                       co_await Seconds(seconds);
                       fired = true;
                       onLongPress.Raise();
                   }));
}

void LongPress::OnPointerUp(PointerEventData&) {
    wait.Stop();
}

void LongPress::OnPointerExit(PointerEventData&) {
    wait.Stop();
}

void LongPress::OnPointerClick(PointerEventData& data) {
    // With `seconds` at 0.5, a still press released after 0.3 raises onClick; one released after
    // 0.8 has raised onLongPress at 0.5, and its click is dropped.
    if (!fired && !data.dragging) onClick.Raise();
}

// Pointer trigger and drag follower

void PointerTrigger::Describe(TypeBuilder<PointerTrigger>& type) {
    type.Field("onEnter", &PointerTrigger::onEnter)
        .Field("onExit", &PointerTrigger::onExit)
        .Field("onDown", &PointerTrigger::onDown)
        .Field("onUp", &PointerTrigger::onUp)
        .Field("onClick", &PointerTrigger::onClick)
        .Field("onBeginDrag", &PointerTrigger::onBeginDrag)
        .Field("onDrag", &PointerTrigger::onDrag)
        .Field("onEndDrag", &PointerTrigger::onEndDrag)
        .Field("onScroll", &PointerTrigger::onScroll);
}

void DragFollower::Describe(TypeBuilder<DragFollower>& type) {
    type.Requires<UiRect>().Field("keepInside", &DragFollower::keepInside).Field("onDropped", &DragFollower::onDropped);
}

// Empty but needed: an event goes to the nearest object with a handler for it, so hearing this one
// here keeps a ScrollView further up from starting its own drag.
void DragFollower::OnBeginDrag(PointerEventData&) {}

void DragFollower::OnDrag(PointerEventData& data) {
    auto& rect = Require<UiRect>();
    const UiRect* parent = rect.ParentRect();
    // The pointer's movement in the parent's space.
    const Vec3 delta = parent ? parent->Owner().VectorToLocal(Vec3(data.delta, 0)) : Vec3(data.delta, 0);
    rect.SetAnchoredPosition(rect.AnchoredPosition() + Vec2(delta));
    if (keepInside && parent) {
        const Rect outer = parent->LocalRect();
        const auto corners = rect.LocalCorners();
        // SetAnchoredPosition has already moved the object, so these are its new edges in the
        // parent's space. A left edge at -130 in a parent that begins at -100 gives a push of 30.
        const Vec2 low = Vec2(rect.Owner().LocalPosition()) + Vec2(corners[0]);
        const Vec2 high = Vec2(rect.Owner().LocalPosition()) + Vec2(corners[2]);
        Vec2 push(0);
        push.x = low.x < outer.x ? outer.x - low.x : high.x > outer.XMax() ? outer.XMax() - high.x : 0;
        push.y = low.y < outer.y ? outer.y - low.y : high.y > outer.YMax() ? outer.YMax() - high.y : 0;
        if (push != Vec2(0)) rect.SetAnchoredPosition(rect.AnchoredPosition() + push);
    }
}

void DragFollower::OnEndDrag(PointerEventData&) {
    onDropped.Raise(Require<UiRect>().AnchoredPosition());
}

// Key commands

void KeyCommand::Describe(TypeBuilder<KeyCommand>& type) {
    type.Field("key", &KeyCommand::key).Field("onPressed", &KeyCommand::onPressed);
}

bool KeyCommand::OnKeyCommand(Key pressed) {
    // False passes the key on to the listener that began before this one, so a command in a group
    // that is not interactable does not swallow it.
    if (pressed != key || !IsActiveAndEnabled() || !CanvasGroup::InteractableAt(Owner())) return false;
    onPressed.Raise();
    return true;
}

void KeyCommand::OnEnable() {
    Service<PointerEvents>().ListenForKeys(*this);
}

void KeyCommand::OnDisable() {
    Service<PointerEvents>().StopListeningForKeys(*this);
}

// The focus frame

void FocusFrame::Describe(TypeBuilder<FocusFrame>& type) {
    type.Field("margin", &FocusFrame::margin);
}

void FocusFrame::OnEnable() {
    Show(false);
}

void FocusFrame::Show(bool shown) {
    // Switching the graphics and not the object leaves this component running, so it can notice
    // the next focus.
    for (Component* component : Owner().Components()) {
        if (auto* graphic = dynamic_cast<Graphic*>(component); graphic && graphic->IsEnabled() != shown)
            graphic->SetEnabled(shown);
    }
}

void FocusFrame::OnAfterUpdate() {
    const PointerEvents& events = Service<PointerEvents>();
    SceneObject* focused = events.Selected();
    const auto* target = focused && events.IsFocusShown() && focused->IsActiveInHierarchy() ? focused->Get<UiRect>()
                                                                                            : nullptr;
    const SceneObject* parent = Owner().Parent();
    const auto* area = parent ? parent->Get<UiRect>() : nullptr;
    if (!target || !area || area->Size().x <= 0) return Show(false);
    // The parent spans the screen, so its rectangle on the screen gives the pixels of one unit.
    const Rect screen = area->ScreenRect();
    const float unit = screen.width / area->Size().x;
    if (unit <= 0) return Show(false);
    const Rect around = target->ScreenRect();
    auto& rect = Require<UiRect>();
    // From here the anchored position is the distance between the two lower left corners, and the
    // size delta is the size. At 2 pixels per unit, a target 200 pixels in and 100 wide, with a
    // margin of 4, gives x 96 and width 58.
    rect.SetAnchors(Vec2(0), Vec2(0));
    rect.SetPivot(Vec2(0));
    rect.SetAnchoredPosition((around.Min() - screen.Min()) / unit - Vec2(margin));
    rect.SetSizeDelta(around.Size() / unit + Vec2(2 * margin));
    Show(true);
}

ENGINE_REGISTER(Selectable, Button, Toggle, ToggleGroup, Slider, ScrollBar, Dropdown, InputField, ScrollView, SnapPages,
                LongPress, PointerTrigger, DragFollower, KeyCommand, FocusFrame);

}  // namespace Engine
