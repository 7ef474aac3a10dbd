#pragma once

#include <optional>

#include "engine/ui/controls.h"
#include "engine/ui/pointer_events.h"

namespace Morvane {

/// Shows the scroll bars of its scroll view only while the content is larger than the view, and by default only
/// for 2 s after the last pointer activity. Optionally scrolling along an axis whose content fits is switched off.
class AutoHideUIScrollbar : public Engine::Behaviour,
                            public Engine::PointerEnterHandler,
                            public Engine::PointerExitHandler,
                            public Engine::ScrollHandler,
                            public Engine::BeginDragHandler,
                            public Engine::EndDragHandler {
public:
    /// One bar and its state.
    struct ScrollbarClass {
        Engine::Handle<Engine::ScrollBar> bar;
        bool active = true;  ///< The content is larger than the view on that axis.
        bool allowTimer = true;
        Engine::Handle<Engine::CanvasGroup> canvas;
        bool mVisible = true;
        bool m_ActiveTimer = false;
        float currentTime = 0;
        float fadeTime = 0.5f;

        bool Visible() const { return mVisible; }
        void SetVisible(bool value);
        void ActiveTimer();
        void DisableTimer();
        void Hide();
        void UpdateTimer(float deltaTime);
        void OnFadeFinish();
    };

    static void Describe(Engine::TypeBuilder<AutoHideUIScrollbar>& type);

    bool alsoDisableScrolling = true;
    bool onlyShowOnDrag = true;
    float fadeTime = 0.5f;
    float disableRange = 0.99f;  ///< A bar whose handle is larger than this share of it is not needed.

    void Init();
    const std::optional<ScrollbarClass>& Vertical() const { return scrollbarVertical; }
    const std::optional<ScrollbarClass>& Horizontal() const { return scrollbarHorizontal; }

    void OnPointerEnter(Engine::PointerEventData&) override { Activity(); }
    void OnPointerExit(Engine::PointerEventData&) override { Activity(); }
    void OnScroll(Engine::PointerEventData&) override { Activity(); }
    void OnBeginDrag(Engine::PointerEventData&) override;
    void OnEndDrag(Engine::PointerEventData&) override;

private:
    void OnEnable() override;
    void OnUpdate() override;
    void Step(float deltaTime);
    void SetBar(ScrollbarClass& record, bool active, bool vertical);
    void Activity();

    Engine::Handle<Engine::ScrollView> scrollRect;
    std::optional<ScrollbarClass> scrollbarVertical;
    std::optional<ScrollbarClass> scrollbarHorizontal;
    bool pointerDrag = false;
    bool isInit = false;
};

/// Switches the content's pivot and scroll position between a setting for content that fits the view and one
/// for content that fills it.
class AutoAlignScrollContentPivot : public Engine::Behaviour {
public:
    static void Describe(Engine::TypeBuilder<AutoAlignScrollContentPivot>& type);

    bool autoAlignVertical = true;
    float verticalContentFitPivot = 0.5f;
    float verticalContentFillPivot = 0;
    bool autoAlignHorizontal = true;
    float horizontalContentFitPivot = 0.5f;
    float horizontalContentFillPivot = 0;
    float disableRange = 0.99f;

    void Init();

private:
    struct ScrollbarClass {
        Engine::Handle<Engine::ScrollBar> bar;
        bool active = true;
    };
    void OnEnable() override { Init(); }
    void OnUpdate() override;
    void SetBar(ScrollbarClass& record, bool active, bool vertical);

    Engine::Handle<Engine::ScrollView> scrollRect;
    std::optional<ScrollbarClass> scrollbarVertical;
    std::optional<ScrollbarClass> scrollbarHorizontal;
    bool isInit = false;
};

/// Shows a left and a right indicator while a horizontal list has more to that side.
class ScrollRectLimits : public Engine::Behaviour {
public:
    static void Describe(Engine::TypeBuilder<ScrollRectLimits>& type);

    Engine::Handle<Engine::SceneObject> limitLeft;
    Engine::Handle<Engine::SceneObject> limitRight;
    float startScrollValue = 0;
    bool showHelpers = true;  ///< The content is wider than the view.

    void UpdateLimits(Engine::Vec2 value);

private:
    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnUpdate() override;
    bool ContentIsWider() const;

    Engine::Handle<Engine::ScrollView> scrollRect;
};

/// Sets the scroll position once the layout is up to date, so that a freshly filled list opens where it should.
class ForceScrollrectPosition : public Engine::Behaviour {
public:
    static void Describe(Engine::TypeBuilder<ForceScrollrectPosition>& type);

    /// Write-only in scenes: what it reads is where the view stands now.
    float horizontalNormalizedPosition() { return Current(0); }
    void horizontalNormalizedPosition(float value) { Force(0, value); }
    float verticalNormalizedPosition() { return Current(1); }
    void verticalNormalizedPosition(float value) { Force(1, value); }

private:
    float Current(int axis);
    void Force(int axis, float value);
    Engine::ScrollView* View();
    Engine::Handle<Engine::ScrollView> cachedScrollRect;
};

/// Turns a short, quick swipe over snapping pages into one page step.
class ScrollSnapSwipe : public Engine::Behaviour, public Engine::BeginDragHandler, public Engine::EndDragHandler {
public:
    static void Describe(Engine::TypeBuilder<ScrollSnapSwipe>& type);

    float minSwipeDistanceInCm = 2;

    void OnBeginDrag(Engine::PointerEventData& data) override;
    void OnEndDrag(Engine::PointerEventData& data) override;

private:
    Engine::Vec2 pointerPos{0};
    double pointerPosTime = 0;
    int pageAtDragStart = 0;
};

/// A click on an item moves the snapping pages to it.
class ScrollSnapItemCenter : public Engine::Behaviour, public Engine::PointerClickHandler {
public:
    static void Describe(Engine::TypeBuilder<ScrollSnapItemCenter>& type);
    void OnPointerClick(Engine::PointerEventData& data) override;

private:
    void OnCreate() override;
    Engine::Handle<Engine::SnapPages> m_ScrollSnap;
};

/// A surface that turns pointer drags into value events: in pixels, or in shares of its own size.
class UiDragControl : public Engine::Selectable, public Engine::DragHandler, public Engine::EndDragHandler {
public:
    enum class ScaleType { Pixel = 0, Normalize = 1 };

    static void Describe(Engine::TypeBuilder<UiDragControl>& type);

    Engine::Vec2 scaleTypeValue{1};
    Engine::Vec2 speedScale{1};
    Engine::DesignerEvent<Engine::Vec2> onDragChanged;
    Engine::DesignerEvent<float> onDragXChanged;
    Engine::DesignerEvent<float> onDragYChanged;
    Engine::DesignerEvent<> onDragEndChanged;

    ScaleType ScaleTypeSetting() const { return mScaleType; }
    void SetScaleTypeSetting(ScaleType value);
    void ApplySettings();

    void OnDrag(Engine::PointerEventData& data) override;
    void OnEndDrag(Engine::PointerEventData& data) override;

protected:
    void OnEnable() override;

private:
    ScaleType mScaleType = ScaleType::Normalize;
};

}  // namespace Morvane
