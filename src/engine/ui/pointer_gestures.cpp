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

ENGINE_REGISTER(Selectable, Button, Toggle, ToggleGroup, Slider, ScrollBar, Dropdown, InputField, ScrollView, SnapPages,
                LongPress, PointerTrigger, DragFollower);

}  // namespace Engine
