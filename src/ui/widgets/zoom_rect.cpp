/*
 * Zooms a UI rectangle by scaling its object, from the wheel, a pinch, a transform gesture or a
 * property, and lets items inside it cancel that scale. Pointer input first moves the pivot under
 * the pointer, then scales, so the point being looked at stays in place. Changes made through
 * input or the properties raise onZoomChanged, which UiInverseZoomRectItem listens to. During a
 * gesture the scroll view is switched off and its former state kept for the end.
 */
#include "ui/widgets/zoom_rect.h"

#include <algorithm>

#include "engine/core/loop/time.h"
#include "engine/core/runtime.h"

namespace Morvane {

using namespace Engine;

void UiZoomRect::Describe(TypeBuilder<UiZoomRect>& type) {
    type.Field("restoreSizeOnEnable", &UiZoomRect::restoreSizeOnEnable)
        .Field("scrollrect", &UiZoomRect::scrollrect)
        .Field("startSize", &UiZoomRect::startSize)
        .Field("minSize", &UiZoomRect::minSize)
        .Field("maxSize", &UiZoomRect::maxSize)
        .Field("zoomRatePC", &UiZoomRect::zoomRatePC)
        .Field("invertMouseWheel", &UiZoomRect::invertMouseWheel)
        .Property("Zoom", &UiZoomRect::Zoom, &UiZoomRect::SetZoomProperty)
        .Property("ZoomPercent", [](UiZoomRect& self) { return self.ZoomPercent(); }, &UiZoomRect::SetZoomPercent);
}

// Called from the entry points because a property can be used before the first enable. It runs
// once, so zoomRange keeps the limits as they were at that moment.
void UiZoomRect::Init() {
    if (isInit) return;
    isInit = true;
    zoomRange = VornTools::RangeFloat(minSize, maxSize);
    rTransform = Get<UiRect>();
    gesture = Get<TransformGesture>();
}

void UiZoomRect::OnEnable() {
    Init();
    if (restoreSizeOnEnable) SetZoom(startSize);
    if (!gesture) return;
    WhileEnabled(gesture->onTransformStarted.Subscribe([this] { Gesture_TransformStarted(); }));
    WhileEnabled(gesture->onTransformed.Subscribe([this] { Gesture_Transformed(); }));
    WhileEnabled(gesture->onTransformCompleted.Subscribe([this] { Gesture_TransformCompleted(); }));
}

void UiZoomRect::OnDisable() {
    // Cut off during a gesture, the scroll view would stay switched off for good.
    if (gestureUnderWay && scrollrect) scrollrect->SetEnabled(scrollrectState);
    gestureUnderWay = false;
}

float UiZoomRect::Zoom() const {
    // SetZoom writes the same value to x and y, so one axis is enough.
    return Owner().LocalScale().y;
}

void UiZoomRect::SetZoomProperty(float value) {
    Init();
    const float target = zoomRange.Clamp(value);
    SetZoom(target);
    onZoomChanged.Raise(target);
}

// The result runs from 0 to 1, not to 100. With limits 0.5 and 2.5, a zoom of 1 gives 0.25, and
// SetZoomPercent turns 0.25 back into 1.
float UiZoomRect::ZoomPercent() {
    Init();
    return std::clamp(zoomRange.InverseLerp(Zoom()), 0.0f, 1.0f);
}

void UiZoomRect::SetZoomPercent(float value) {
    Init();
    const float target = zoomRange.Lerp(std::clamp(value, 0.0f, 1.0f));
    SetZoom(target);
    onZoomChanged.Raise(target);
}

// Neither clamps nor raises the event; that is left to the callers.
void UiZoomRect::SetZoom(float targetSize) {
    Init();
    Owner().SetLocalScale(Vec3(targetSize, targetSize, 1));
}

void UiZoomRect::SetZoom(Vec2 position, float targetSize, const Camera* eventCamera) {
    // Scaling happens around the pivot, so the pivot must reach the pointer before the scale
    // changes.
    UpdatePivot(position, eventCamera);
    SetZoom(targetSize);
    onZoomChanged.Raise(targetSize);
}

// Puts the pivot under the pointer without moving the picture. With size 200 by 100, pivot (0.5,
// 0.5), scale 2 and local point (50, 0), the position shifts by (100, 0) and the pivot becomes
// (0.75, 0.5). The shift uses scale alone, so it holds for a rectangle that is not rotated.
void UiZoomRect::UpdatePivot(Vec2 position, const Camera* eventCamera) {
    Init();
    if (!rTransform) return;
    UiRect& rect = *rTransform;
    const auto local = rect.ScreenToLocal(position, eventCamera);
    if (!local) return;
    const Vec3 scale = Owner().LocalScale();
    const Vec2 size = rect.Size();
    // The pivot is a fraction of the size, so an empty side would divide by zero.
    if (size.x == 0 || size.y == 0) return;
    rect.SetLocalPosition(rect.LocalPosition() + Vec2(local->x * scale.x, local->y * scale.y));
    const Vec2 pivot = rect.Pivot();
    // Moving the pivot moves the rectangle; the position above makes up for it.
    const Vec2 position2 = rect.LocalPosition();
    rect.SetPivot({(local->x + pivot.x * size.x) / size.x, (local->y + pivot.y * size.y) / size.y});
    rect.SetLocalPosition(position2);
}

void UiZoomRect::ChangeZoom(Vec2 position, float scrollWheel, const Camera* eventCamera) {
    // Unscaled time keeps the wheel working while game time is slowed or paused. At a rate of 5
    // and a frame of 0.02 s the factor is 1.1: a positive wheel takes zoom 1 to about 0.91, a
    // negative one to 1.1.
    const float f = 1 + zoomRatePC * Time::UnscaledDelta();
    float target = scrollWheel > 0 ? Zoom() / f : Zoom() * f;
    target = std::clamp(target, minSize, maxSize);
    SetZoom(position, target, eventCamera);
}

void UiZoomRect::OnScroll(PointerEventData& data) {
    ChangeZoom(data.position, invertMouseWheel ? -data.scroll.y : data.scroll.y, data.camera.Get());
}

void UiZoomRect::OnPinch(PinchEventData& data) {
    // The pinch delta is a factor, so 1 leaves the zoom unchanged.
    const float target = std::clamp(Zoom() * data.delta, minSize, maxSize);
    SetZoom(data.position, target, data.camera.Get());
}

void UiZoomRect::Gesture_TransformStarted() {
    gestureUnderWay = true;
    if (!scrollrect) return;
    // The state is remembered so that a scroll view already off stays off after the gesture.
    scrollrectState = scrollrect->IsEnabled();
    scrollrect->SetEnabled(false);
}

void UiZoomRect::Gesture_Transformed() {
    if (!gesture || !rTransform) return;
    const PointerEvents* events = FindService<PointerEvents>();
    // The hit supplies the camera for the conversions below; a gesture over nothing is ignored.
    const auto hit = events ? events->Raycast(gesture->ScreenPosition()) : std::nullopt;
    if (!hit) return;
    const float target = std::clamp(Zoom() * gesture->DeltaScale(), minSize, maxSize);
    SetZoom(gesture->ScreenPosition(), target, hit->camera);
    // Both points are converted after the zoom, so they share one pivot and scale and their
    // difference is only the drag.
    const auto now = rTransform->ScreenToLocal(gesture->ScreenPosition(), hit->camera);
    const auto before = rTransform->ScreenToLocal(gesture->PreviousScreenPosition(), hit->camera);
    if (now && before) rTransform->SetLocalPosition(rTransform->LocalPosition() + (*now - *before));
}

void UiZoomRect::Gesture_TransformCompleted() {
    gestureUnderWay = false;
    if (!scrollrect) return;
    scrollrect->SetEnabled(scrollrectState);
    PointerEventData fresh;
    // Ends a drag the scroll view may have begun before it was switched off.
    scrollrect->OnEndDrag(fresh);
}

void UiInverseZoomRectItem::Describe(TypeBuilder<UiInverseZoomRectItem>& type) {
    type.Field("zoomHandler", &UiInverseZoomRectItem::zoomHandler)
        .Operation("OnZoomChanged", &UiInverseZoomRectItem::OnZoomChanged);
}

void UiInverseZoomRectItem::OnEnable() {
    if (!zoomHandler) zoomHandler = FindInParents<UiZoomRect>();
    if (!zoomHandler) return;
    WhileEnabled(zoomHandler->onZoomChanged.Subscribe([this](float zoom) { OnZoomChanged(zoom); }));
    // The event reports only later changes, so the present zoom is applied here.
    OnZoomChanged(zoomHandler->Zoom());
}

void UiInverseZoomRectItem::OnZoomChanged(float zoomScale) {
    // At zoom 2 the item gets 0.5, and 2 * 0.5 = 1 keeps its apparent size. A zoom of zero has no
    // inverse, so the last scale stays.
    if (zoomScale != 0) Owner().SetLocalScale(Vec3(1 / zoomScale, 1 / zoomScale, 1));
}

ENGINE_REGISTER(UiZoomRect, UiInverseZoomRectItem);

}  // namespace Morvane
