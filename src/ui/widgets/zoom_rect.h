#pragma once

#include "engine/input/gestures.h"
#include "engine/ui/controls.h"
#include "engine/ui/pointer_events.h"
#include "foundation/ranges/range.h"

namespace Morvane {

/// Makes a UI rectangle, usually a map or a plan in a scroll view, zoomable by wheel, by a two-finger pinch and by
/// a transform gesture, which also pans it. The zoom is the rectangle's uniform scale; each zoom first moves the
/// pivot under the finger or cursor, so that point stays where it is on screen.
class UiZoomRect : public Engine::Behaviour, public Engine::ScrollHandler, public Engine::PinchHandler {
public:
    static void Describe(Engine::TypeBuilder<UiZoomRect>& type);

    bool restoreSizeOnEnable = true;
    Engine::Handle<Engine::ScrollView> scrollrect;  ///< Paused during a touch gesture; may be none.
    float startSize = 1;
    float minSize = 0.5f;
    float maxSize = 1;
    float zoomRatePC = 25;  ///< The wheel's rate, per second of the frame.
    /// A wheel turned away from the visitor zooms out; with this, it zooms in, as on a map.
    bool invertMouseWheel = false;
    Engine::Event<float> onZoomChanged;  ///< After every zoom step, with the scale.

    void Init();
    float Zoom() const;
    void SetZoomProperty(float value);
    float ZoomPercent();
    void SetZoomPercent(float value);
    void SetZoom(float targetSize);
    void SetZoom(Engine::Vec2 position, float targetSize, const Engine::Camera* eventCamera);
    void UpdatePivot(Engine::Vec2 position, const Engine::Camera* eventCamera);
    void ChangeZoom(Engine::Vec2 position, float scrollWheel, const Engine::Camera* eventCamera);

    void OnScroll(Engine::PointerEventData& data) override;
    void OnPinch(Engine::PinchEventData& data) override;
    void Gesture_TransformStarted();
    void Gesture_Transformed();
    void Gesture_TransformCompleted();

private:
    void OnEnable() override;
    void OnDisable() override;

    Engine::Handle<Engine::UiRect> rTransform;
    Engine::Handle<Engine::TransformGesture> gesture;
    VornTools::RangeFloat zoomRange;
    bool scrollrectState = false;
    bool gestureUnderWay = false;
    bool isInit = false;
};

/// Keeps a marker inside a zoomed rectangle at one size on screen.
class UiInverseZoomRectItem : public Engine::Behaviour {
public:
    static void Describe(Engine::TypeBuilder<UiInverseZoomRectItem>& type);

    Engine::Handle<UiZoomRect> zoomHandler;  ///< Found above the object when none.

    void OnZoomChanged(float zoomScale);

private:
    void OnEnable() override;
};

}  // namespace Morvane
