/*
 * Small behaviours that sit on or near a scroll view and react to its content's size or to the
 * pointer: hiding bars that aren't needed, moving the content's pivot, showing end indicators,
 * forcing a position, stepping through pages, plus a drag surface that needs no scroll view. The
 * two bar watchers poll the handle size on every update and act only when it crosses disableRange,
 * so their state lives in one record per axis. The others work from events, apart from the end
 * indicators, which also poll for a change in content width. Components are looked up on the same
 * object or its parents, and a missing one mostly turns the action into a no-op.
 */
#include "ui/widgets/scroll_behaviours.h"

#include <cmath>

#include "engine/core/loop/time.h"
#include "engine/core/runtime.h"
#include "engine/platform/screen.h"
#include "ui/motion/tweens.h"

namespace Morvane {

using namespace Engine;

namespace {
// Counted from the last activity, not from the moment the bar appeared, because ActiveTimer sets
// the count back to zero.
constexpr float kShowSeconds = 2;
}

// Scroll bars that hide

void AutoHideUIScrollbar::ScrollbarClass::SetVisible(bool value) {
    // Repeated calls with the same value must not restart a running fade. Callers that want a
    // fresh countdown therefore reset currentTime themselves, since this return skips the reset
    // below.
    if (value == mVisible) return;
    mVisible = value;
    currentTime = 0;
    if (!value) m_ActiveTimer = false;
    // With no canvas group there is no alpha to fade, so the bar's object is switched at once.
    if (!canvas) {
        if (bar) bar->Owner().SetActive(value);
        return;
    }
    // The object has to be active before a fade in, as an earlier fade out may have left it
    // switched off. The fade starts at the present alpha, so a bar caught at 0.4 on its way out
    // climbs from 0.4 to 1 without a jump.
    canvas->Owner().SetActive(true);
    // The completion holds no pointer to the record, which may end before the fade does; a newer fade drops it.
    Handle<CanvasGroup> group = canvas;
    const bool shown = value;
    UiAlphaFade::FadeAlpha(canvas->Owner(), canvas->Alpha(), value ? 1.0f : 0.0f, fadeTime, [group, shown] {
        if (group && !shown) group->Owner().SetActive(false);
    });
}

void AutoHideUIScrollbar::ScrollbarClass::OnFadeFinish() {
    if (mVisible) return;
    m_ActiveTimer = false;
    if (canvas) canvas->Owner().SetActive(false);
}

// Shows the bar and starts the countdown again from zero. With allowTimer off no countdown runs,
// and the bar stays until its axis stops needing it.
void AutoHideUIScrollbar::ScrollbarClass::ActiveTimer() {
    SetVisible(true);
    currentTime = 0;
    m_ActiveTimer = allowTimer;
}

void AutoHideUIScrollbar::ScrollbarClass::DisableTimer() {
    SetVisible(false);
    currentTime = 0;
    m_ActiveTimer = false;
}

// Skips the fade. mVisible is written directly so that it agrees with the object's state;
// otherwise the next SetVisible(true) would return early and the bar would stay hidden.
void AutoHideUIScrollbar::ScrollbarClass::Hide() {
    mVisible = false;
    m_ActiveTimer = false;
    currentTime = 0;
    if (canvas) {
        canvas->Owner().SetActive(false);
    } else if (bar) {
        bar->Owner().SetActive(false);
    }
}

void AutoHideUIScrollbar::ScrollbarClass::UpdateTimer(float deltaTime) {
    // A bar whose content fits was already hidden by SetBar, so its countdown has nothing to do.
    if (!active || !m_ActiveTimer || !allowTimer) return;
    currentTime += deltaTime;
    // At 1.9 s a step of 0.2 s gives 2.1 and hides the bar; exactly 2 s does not yet.
    if (currentTime > kShowSeconds) {
        m_ActiveTimer = false;
        SetVisible(false);
    }
}

void AutoHideUIScrollbar::Describe(TypeBuilder<AutoHideUIScrollbar>& type) {
    type.Field("alsoDisableScrolling", &AutoHideUIScrollbar::alsoDisableScrolling)
        .Field("onlyShowOnDrag", &AutoHideUIScrollbar::onlyShowOnDrag)
        .Field("fadeTime", &AutoHideUIScrollbar::fadeTime)
        .Field("disableRange", &AutoHideUIScrollbar::disableRange);
}

void AutoHideUIScrollbar::Init() {
    // Runs once. A bar attached to the view later is not picked up.
    if (isInit) return;
    isInit = true;
    scrollRect = Get<ScrollView>();
    auto make = [this](ScrollBar* bar) {
        ScrollbarClass record;
        record.bar = bar;
        // onlyShowOnDrag and fadeTime are copied into the record here, so changing them on the
        // component after Init has no effect on existing records.
        record.allowTimer = onlyShowOnDrag;
        // May be null, in which case SetVisible and Hide switch the bar's object instead.
        record.canvas = bar->Get<CanvasGroup>();
        record.fadeTime = fadeTime;
        return record;
    };
    if (scrollRect && scrollRect->verticalScrollbar) scrollbarVertical = make(scrollRect->verticalScrollbar.Get());
    if (scrollRect && scrollRect->horizontalScrollbar)
        scrollbarHorizontal = make(scrollRect->horizontalScrollbar.Get());
    if (!scrollbarVertical && !scrollbarHorizontal) {
        Log::Warning(
            "Must have a horizontal or vertical scrollbar attached to the Scroll Rect for AutoHideUIScrollbar "
            "to work");
        SetEnabled(false);
    }
}

void AutoHideUIScrollbar::OnEnable() {
    Init();
    // Init switches the component off when it finds no bar.
    if (!IsEnabled()) return;
    // A delta of zero brings the records in line with the current sizes without advancing a
    // countdown. Bars found unneeded are then hidden at once, so the view does not open with a bar
    // fading out.
    Step(0);
    for (auto* record : {&scrollbarVertical, &scrollbarHorizontal}) {
        if (*record && !(*record)->active) (*record)->Hide();
    }
}

void AutoHideUIScrollbar::OnUpdate() {
    Step(Time::Delta());
}

void AutoHideUIScrollbar::Step(float deltaTime) {
    auto update = [&](std::optional<ScrollbarClass>& record, bool vertical) {
        // The bar can be destroyed while its record lives on.
        if (!record || !record->bar) return;
        const float size = record->bar->Size();
        // Both comparisons are strict: a size of exactly disableRange keeps the present state, and
        // the two lines can't both fire in one step. With 0.99, a handle of 1.0 means the content
        // fits and one of 0.6 means it overflows.
        if (record->active && size > disableRange) SetBar(*record, false, vertical);
        if (!record->active && size < disableRange) SetBar(*record, true, vertical);
        record->UpdateTimer(deltaTime);
    };
    update(scrollbarVertical, true);
    update(scrollbarHorizontal, false);
}

void AutoHideUIScrollbar::SetBar(ScrollbarClass& record, bool active, bool vertical) {
    record.active = active;
    if (active) {
        record.SetVisible(true);
        // SetVisible leaves the count alone when the bar is already visible, so it is reset here
        // too.
        record.currentTime = 0;
        record.m_ActiveTimer = record.allowTimer;
    } else {
        record.SetVisible(false);
    }
    // Writes the view's own axis flag in both directions: content that outgrows the view switches
    // scrolling on again, whatever the flag was before.
    if (alsoDisableScrolling && scrollRect) (vertical ? scrollRect->vertical : scrollRect->horizontal) = active;
}

void AutoHideUIScrollbar::Activity() {
    // Otherwise a pointer leaving the view in mid-drag would start the countdown and hide the bar
    // while the user still scrolls.
    if (pointerDrag) return;
    for (auto* record : {&scrollbarVertical, &scrollbarHorizontal}) {
        if (*record && (*record)->active) (*record)->ActiveTimer();
    }
}

// Shows the needed bars and stops their countdown, so that holding a drag still for longer than 2
// s does not time them out.
void AutoHideUIScrollbar::OnBeginDrag(PointerEventData&) {
    pointerDrag = true;
    for (auto* record : {&scrollbarVertical, &scrollbarHorizontal}) {
        if (*record && (*record)->active) {
            (*record)->SetVisible(true);
            (*record)->m_ActiveTimer = false;
        }
    }
}

void AutoHideUIScrollbar::OnEndDrag(PointerEventData&) {
    // Must be cleared before Activity, which returns at once while it is set. The countdown then
    // starts from the release.
    pointerDrag = false;
    Activity();
}

// Content pivot

void AutoAlignScrollContentPivot::Describe(TypeBuilder<AutoAlignScrollContentPivot>& type) {
    type.Field("autoAlignVertical", &AutoAlignScrollContentPivot::autoAlignVertical)
        .Field("verticalContentFitPivot", &AutoAlignScrollContentPivot::verticalContentFitPivot)
        .Field("verticalContentFillPivot", &AutoAlignScrollContentPivot::verticalContentFillPivot)
        .Field("autoAlignHorizontal", &AutoAlignScrollContentPivot::autoAlignHorizontal)
        .Field("horizontalContentFitPivot", &AutoAlignScrollContentPivot::horizontalContentFitPivot)
        .Field("horizontalContentFillPivot", &AutoAlignScrollContentPivot::horizontalContentFillPivot)
        .Field("disableRange", &AutoAlignScrollContentPivot::disableRange);
}

void AutoAlignScrollContentPivot::Init() {
    if (isInit) return;
    isInit = true;
    scrollRect = Get<ScrollView>();
    if (scrollRect && scrollRect->verticalScrollbar) scrollbarVertical = ScrollbarClass{scrollRect->verticalScrollbar};
    if (scrollRect && scrollRect->horizontalScrollbar) {
        scrollbarHorizontal = ScrollbarClass{scrollRect->horizontalScrollbar};
    }
    if (!scrollbarVertical && !scrollbarHorizontal) {
        Log::Warning(
            "Must have a horizontal or vertical scrollbar attached to the Scroll Rect for "
            "AutoAlignScrollContentPivot to work");
        SetEnabled(false);
    }
}

// Acts only on a change of state, so the user's scroll position is not overwritten on every frame.
// Records start as active: a first size of 0.6 changes nothing, and going on to 1.0 applies the
// fit settings. While an axis is switched off its record is not updated, so switching it on can
// apply a change at the next update.
void AutoAlignScrollContentPivot::OnUpdate() {
    auto update = [&](std::optional<ScrollbarClass>& record, bool vertical) {
        if (!record || !record->bar) return;
        const float size = record->bar->Size();
        if (record->active && size > disableRange) SetBar(*record, false, vertical);
        if (!record->active && size < disableRange) SetBar(*record, true, vertical);
    };
    if (autoAlignVertical) update(scrollbarVertical, true);
    if (autoAlignHorizontal) update(scrollbarHorizontal, false);
}

void AutoAlignScrollContentPivot::SetBar(ScrollbarClass& record, bool active, bool vertical) {
    record.active = active;
    if (!scrollRect || !scrollRect->content) return;
    UiRect& content = *scrollRect->content;
    Vec2 pivot = content.Pivot();
    if (vertical) {
        pivot.y = active ? verticalContentFillPivot : verticalContentFitPivot;
        content.SetPivot(pivot);
        scrollRect->SetNormalizedPositionAlong(1, active ? 1.0f : 0.5f);
    } else {
        pivot.x = active ? horizontalContentFillPivot : horizontalContentFitPivot;
        content.SetPivot(pivot);
        scrollRect->SetNormalizedPositionAlong(0, active ? 0.0f : 1.0f);
    }
}

// Indicators at the ends

void ScrollRectLimits::Describe(TypeBuilder<ScrollRectLimits>& type) {
    type.Field("limitLeft", &ScrollRectLimits::limitLeft)
        .Field("limitRight", &ScrollRectLimits::limitRight)
        .Field("startScrollValue", &ScrollRectLimits::startScrollValue)
        .Operation("UpdateLimits", &ScrollRectLimits::UpdateLimits);
}

void ScrollRectLimits::OnCreate() {
    scrollRect = Get<ScrollView>();
    if (scrollRect) WhileAlive(scrollRect->onValueChanged.Subscribe([this](Vec2 value) { UpdateLimits(value); }));
}

bool ScrollRectLimits::ContentIsWider() const {
    if (!scrollRect || !scrollRect->content) return false;
    // Without a viewport of its own, the view's whole rectangle counts as the visible area.
    const UiRect* viewport = scrollRect->viewport ? scrollRect->viewport.Get() : Get<UiRect>();
    return viewport && scrollRect->content->Size().x > viewport->Size().x;
}

void ScrollRectLimits::OnEnable() {
    if (scrollRect) scrollRect->SetNormalizedPositionAlong(0, startScrollValue);
    // Only x matters to UpdateLimits; the y value is a filler.
    UpdateLimits({startScrollValue, 0.5f});
}

void ScrollRectLimits::OnDisable() {
    if (limitLeft) limitLeft->SetActive(false);
    if (limitRight) limitRight->SetActive(false);
}

void ScrollRectLimits::OnUpdate() {
    const bool wider = ContentIsWider();
    // Scrolling reaches UpdateLimits through onValueChanged. This covers content or view changing
    // size, and only refreshes when the answer flips.
    if (wider == showHelpers) return;
    showHelpers = wider;
    UpdateLimits(scrollRect ? scrollRect->NormalizedPosition() : Vec2(0));
}

void ScrollRectLimits::UpdateLimits(Vec2 value) {
    // The 5 % margins keep an indicator from lingering when the list rests almost at its end: 0.02
    // shows only the right one, 0.5 both, 0.98 only the left one.
    if (limitLeft) limitLeft->SetActive(showHelpers && value.x > 0.05f);
    if (limitRight) limitRight->SetActive(showHelpers && value.x < 0.95f);
}

// Forced position

void ForceScrollrectPosition::Describe(TypeBuilder<ForceScrollrectPosition>& type) {
    using Self = ForceScrollrectPosition;
    // Getter and setter are overloads of one name, so lambdas pick the right one where a plain
    // member pointer would be ambiguous.
    type.Property("horizontalNormalizedPosition", [](Self& self) { return self.horizontalNormalizedPosition(); },
                  [](Self& self, float value) { self.horizontalNormalizedPosition(value); })
        .Property("verticalNormalizedPosition", [](Self& self) { return self.verticalNormalizedPosition(); },
                  [](Self& self, float value) { self.verticalNormalizedPosition(value); });
}

ScrollView* ForceScrollrectPosition::View() {
    // Scene data may write a position before the component lives; there is nothing to move yet.
    if (!WasCreated()) return nullptr;
    if (!cachedScrollRect) cachedScrollRect = Get<ScrollView>();
    return cachedScrollRect.Get();
}

float ForceScrollrectPosition::Current(int axis) {
    const ScrollView* view = View();
    return view ? view->NormalizedPosition()[axis] : 0;
}

// The normalized position is a share of the scrollable range, which depends on the content's size.
// Pending layouts and then the content itself are rebuilt first; a position set before that would
// be measured against the old size. Without a view the value is dropped, not kept for later.
void ForceScrollrectPosition::Force(int axis, float value) {
    ScrollView* view = View();
    if (!view) return;
    RebuildMarkedLayouts();
    if (view->content) RebuildLayoutNow(*view->content);
    view->SetNormalizedPositionAlong(axis, value);
}

// Swipes over pages

void ScrollSnapSwipe::Describe(TypeBuilder<ScrollSnapSwipe>& type) {
    type.Field("minSwipeDistanceInCm", &ScrollSnapSwipe::minSwipeDistanceInCm);
}

void ScrollSnapSwipe::OnBeginDrag(PointerEventData& data) {
    pointerPos = data.position;
    pointerPosTime = Time::Now();
    if (const auto* pages = Get<SnapPages>()) pageAtDragStart = pages->CurrentPage();
}

void ScrollSnapSwipe::OnEndDrag(PointerEventData& data) {
    auto* pages = Get<SnapPages>();
    auto* view = Get<ScrollView>();
    auto* rect = Get<UiRect>();
    if (!pages || !view || !rect) return;
    // A view that scrolls both ways counts as horizontal.
    const bool verticalPages = !view->horizontal;
    const float d = verticalPages ? data.position.y - pointerPos.y : data.position.x - pointerPos.x;
    const float length = verticalPages ? rect->Size().y : rect->Size().x;
    const Screen* screen = FindService<Screen>();
    const float dpi = screen ? screen->Dpi() : Screen::kFallbackDpi;
    // At least 1, as it is a divisor below.
    const auto visibleAtOnce = static_cast<float>(std::max(1, pages->itemsVisibleAtOnce));
    // Accepts only swipes longer than the minimum and shorter than half an item. At 254 dpi, 2 cm
    // are 200 pixels; on a 1000 pixel view with one item visible, 300 steps a page, while 150 and
    // 600 do nothing here. With two items visible the upper bound drops to 250. Where half an item
    // is no longer than the minimum, no swipe counts.
    if (std::abs(d) <= minSwipeDistanceInCm / 2.54f * dpi || std::abs(d) >= length / visibleAtOnce * 0.5f) return;
    // Dragging towards smaller x moves to the next page; on vertical pages, dragging towards
    // larger y does.
    const bool next = verticalPages ? d > 0 : d <= 0;
    // From the page where the drag began: the pages' own snapping may have stepped already.
    pages->GoToPage(pageAtDragStart + (next ? 1 : -1));
}

void ScrollSnapItemCenter::Describe(TypeBuilder<ScrollSnapItemCenter>&) {}

void ScrollSnapItemCenter::OnCreate() {
    m_ScrollSnap = FindInParents<SnapPages>();
}

void ScrollSnapItemCenter::OnPointerClick(PointerEventData&) {
    // The sibling index serves as the page number, so this component belongs on the page objects
    // themselves, with the siblings in page order.
    if (IsActiveAndEnabled() && m_ScrollSnap) m_ScrollSnap->GoToPage(Owner().SiblingIndex());
}

// Drag surface

void UiDragControl::Describe(TypeBuilder<UiDragControl>& type) {
    type.Base<Selectable>()
        .Field("mScaleType", &UiDragControl::mScaleType)
        .Field("speedScale", &UiDragControl::speedScale)
        .Field("onDragChanged", &UiDragControl::onDragChanged)
        .Field("onDragXChanged", &UiDragControl::onDragXChanged)
        .Field("onDragYChanged", &UiDragControl::onDragYChanged)
        .Field("onDragEndChanged", &UiDragControl::onDragEndChanged)
        .Property("ScaleTypeSetting", &UiDragControl::ScaleTypeSetting, &UiDragControl::SetScaleTypeSetting)
        .Operation("ApplySettings", &UiDragControl::ApplySettings);
}

void UiDragControl::OnEnable() {
    Selectable::OnEnable();
    // Without an editor, the settings are applied whenever the control comes to life.
    ApplySettings();
    // The normalized scale is derived from the size, so it goes stale on a resize.
    if (auto* rect = Get<UiRect>()) WhileEnabled(rect->onResized.Subscribe([this] { ApplySettings(); }));
}

void UiDragControl::SetScaleTypeSetting(ScaleType value) {
    if (value == mScaleType) return;
    mScaleType = value;
    ApplySettings();
}

// Recomputes scaleTypeValue, overwriting anything written to that field by hand. Normalized, a 400
// by 200 rectangle gives (0.0025, 0.005), so a drag of 40 pixels along x reports 0.1 before
// speedScale. A side of zero gives 0 rather than a division by zero.
void UiDragControl::ApplySettings() {
    if (mScaleType == ScaleType::Pixel) {
        scaleTypeValue = Vec2(1);
        return;
    }
    const Vec2 size = Get<UiRect>() ? Get<UiRect>()->Size() : Vec2(0);
    scaleTypeValue = Vec2(size.x != 0 ? 1 / size.x : 0, size.y != 0 ? 1 / size.y : 0);
}

void UiDragControl::OnDrag(PointerEventData& data) {
    if (mScaleType == ScaleType::Normalize) {
        const Vec2 size = Get<UiRect>() ? Get<UiRect>()->Size() : Vec2(0);
        // A rectangle with no width or height has no share to give.
        if (size.x == 0 || size.y == 0) return;
    }
    // Each drag event reports the movement since the previous one, not the total since the press;
    // a listener that wants a position has to add them up.
    const Vec2 v = data.delta * scaleTypeValue * speedScale;
    onDragChanged.Raise(v);
    onDragXChanged.Raise(v.x);
    onDragYChanged.Raise(v.y);
}

void UiDragControl::OnEndDrag(PointerEventData&) {
    onDragEndChanged.Raise();
}

ENGINE_REGISTER(AutoHideUIScrollbar, AutoAlignScrollContentPivot, ScrollRectLimits, ForceScrollrectPosition,
                ScrollSnapSwipe, ScrollSnapItemCenter, UiDragControl);

}  // namespace Morvane
