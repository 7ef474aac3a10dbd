/*
 * Filters pointer input before it reaches actions: it counts taps and clicks, and checks gestures
 * by platform, pointer kind, pointer count and buttons. For taps and delayed clicks, a series
 * stays open while inputs follow each other closely enough, and a routine closes it and reports
 * the count. Handler and routine share the time and count fields, which hold the time of the
 * input, not of the frame. Gesture checks keep no state: a gesture passes if one of the listed
 * items accepts it.
 */
#include "bindings/input/input_filters.h"

#include "engine/core/loop/time.h"
#include "engine/platform/screen.h"

namespace Morvane::Bindings {

// Taps

void TapPointerFilter::Describe(Engine::TypeBuilder<TapPointerFilter>& type) {
    type.Field("minTap", &TapPointerFilter::minTap)
        .Field("maxTap", &TapPointerFilter::maxTap)
        .Field("tapDelay", &TapPointerFilter::tapDelay);
}

// Each tap in an open series stops the waiting routine and starts a new one, so the wait runs from
// the last tap. With tapDelay 0.3, taps at 1.0 and 1.2 give a count of 2, and one at 1.6 ends that
// series and begins another at 1.
void TapPointerFilter::FilterTap(Engine::Behaviour& behaviour, std::function<void(Engine::Vec2)> action,
                                 Engine::Vec2 screenPosition, double tapTime) {
    if (currentRoutine.IsRunning()) {
        currentRoutine.Stop();
        if (tapTime - lastTapTime <= tapDelay) {
            ++currentCount;
        } else {
            // The series before ended before this tap came, though no frame had yet heard its end.
            if (minTap <= currentCount && currentCount <= maxTap && pendingAction) pendingAction(pendingPosition);
            currentCount = 1;
        }
    } else {
        currentCount = 1;
    }
    lastTapTime = tapTime;
    // Copied before the move below: if a late tap stops the routine, FilterTap itself must still
    // be able to report the series.
    pendingAction = action;
    pendingPosition = screenPosition;
    currentRoutine = behaviour.StartRoutine(FilterTapRoutine(std::move(action), screenPosition));
}

void TapPointerFilter::DisableFilter(Engine::Behaviour&) {
    currentRoutine.Stop();
    currentRoutine = {};
    currentCount = 0;
    pendingAction = nullptr;
}

// Waiting a frame first keeps the routine from ending inside StartRoutine, before FilterTap has
// stored its handle. The loop uses the same limit as FilterTap, so a tap exactly tapDelay after
// the last one still joins the series.
Engine::Routine TapPointerFilter::FilterTapRoutine(std::function<void(Engine::Vec2)> action,
                                                   Engine::Vec2 screenPosition) {
    // A next tap can come until the delay has passed, on the clock of the input heard, not of the frames.
    co_await Engine::NextFrame();
    while (Engine::Service<Engine::Input>().HeardUntil() - lastTapTime <= tapDelay) co_await Engine::NextFrame();
    // The state is cleared before the action runs, so that a tap handled within the action starts
    // a series that nothing here then wipes.
    const int count = currentCount;
    currentCount = 0;
    currentRoutine = {};
    pendingAction = nullptr;
    if (minTap <= count && count <= maxTap) action(screenPosition);
}

void TapTouchAction::Describe(Engine::TypeBuilder<TapTouchAction>& type) {
    type.Field("actions", &TapTouchAction::actions)
        .Field("actionsPixelScreenPos", &TapTouchAction::actionsPixelScreenPos)
        .Field("actionsNormalizedScreenPos", &TapTouchAction::actionsNormalizedScreenPos)
        .Operation("Process", &TapTouchAction::Process);
}

void TapTouchAction::OnEnable() {
    // The lookup happens once, at the first enabling, while the subscription is made anew at each.
    if (!isInit) {
        isInit = true;
        tapGesture = Get<Engine::TapGesture>();
    }
    if (tapGesture) WhileEnabled(tapGesture->onTapped.Subscribe([this](Engine::Vec2 at) { Tapped(at); }));
}

void TapTouchAction::Tapped(Engine::Vec2 position) {
    actions.Raise();
    actionsPixelScreenPos.Raise(position);
    if (const auto* screen = Engine::FindService<Engine::Screen>()) {
        const Engine::Vec2 size(screen->Size());
        // An empty screen would mean a division by zero. A tap at 960, 540 on a screen of 1920 by
        // 1080 gives 0.5, 0.5.
        if (size.x > 0 && size.y > 0) actionsNormalizedScreenPos.Raise(position / size);
    }
}

// Gesture pointers

void GesturePointerFilter::GesturePointerFilterAny::Describe(Engine::TypeBuilder<GesturePointerFilterAny>& type) {
    type.Field("minPointers", &GesturePointerFilterAny::minPointers)
        .Field("maxPointers", &GesturePointerFilterAny::maxPointers);
}

bool GesturePointerFilter::GesturePointerFilterAny::IsValid(const std::vector<Engine::Pointer>& pointers) const {
    const int count = static_cast<int>(pointers.size());
    return minPointers <= count && count <= maxPointers;
}

bool GesturePointerFilter::GesturePointerFilterTouch::IsValid(const std::vector<Engine::Pointer>& pointers) const {
    // Only the first pointer's kind is checked, while the count limits cover all pointers of the
    // gesture.
    return !pointers.empty() && pointers.front().kind == Engine::PointerKind::Touch &&
           GesturePointerFilterAny::IsValid(pointers);
}

void GesturePointerFilter::GesturePointerFilterMouse::Describe(Engine::TypeBuilder<GesturePointerFilterMouse>& type) {
    type.Field("buttonStates", &GesturePointerFilterMouse::buttonStates)
        .Field("needAllButton", &GesturePointerFilterMouse::needAllButton)
        .Field("allowOnlyChecked", &GesturePointerFilterMouse::allowOnlyChecked);
}

// With wanted 1 and have 3, the extra 2 makes allowOnlyChecked refuse the pointer; otherwise both
// modes pass it. With no buttonStates wanted is 0: the last test then holds for any pointer under
// needAllButton and for none without it.
bool GesturePointerFilter::GesturePointerFilterMouse::ButtonsPass(const Engine::Pointer& pointer) const {
    std::uint32_t wanted = 0;
    for (PointerButtonFlags flag : buttonStates) wanted |= static_cast<std::uint32_t>(flag);
    const std::uint32_t have = FlagsOf(pointer);
    if (allowOnlyChecked && (have & ~wanted) != 0) return false;
    return needAllButton ? (have & wanted) == wanted : (have & wanted) != 0;
}

bool GesturePointerFilter::GesturePointerFilterMouse::IsValid(const std::vector<Engine::Pointer>& pointers) const {
    return !pointers.empty() && pointers.front().kind == Engine::PointerKind::Mouse && ButtonsPass(pointers.front());
}

bool GesturePointerFilter::GesturePointerFilterPen::IsValid(const std::vector<Engine::Pointer>& pointers) const {
    return !pointers.empty() && pointers.front().kind == Engine::PointerKind::Pen && ButtonsPass(pointers.front());
}

// Each button takes three bits, in the order held, pressed, released: the button at index 1, held
// and pressed, sets bits 3 and 4, which is 24. PointerButtonFlags must keep to this layout, as
// ButtonsPass compares the two. Buttons past the fifth are left out.
std::uint32_t GesturePointerFilter::FlagsOf(const Engine::Pointer& pointer) {
    std::uint32_t flags = 0;
    for (std::size_t b = 0; b < pointer.buttons.size() && b < 5; ++b) {
        const auto& state = pointer.buttons[b];
        if (state.held) flags |= 1u << (3 * b);
        if (state.pressed) flags |= 1u << (3 * b + 1);
        if (state.released) flags |= 1u << (3 * b + 2);
    }
    return flags;
}

void GesturePointerFilter::GesturePointerFilterItem::Describe(Engine::TypeBuilder<GesturePointerFilterItem>& type) {
    type.Field("usePlateformFilter", &GesturePointerFilterItem::usePlateformFilter)
        .Field("platformFilter", &GesturePointerFilterItem::platformFilter)
        .Field("filterType", &GesturePointerFilterItem::filterType)
        .Field("filterAny", &GesturePointerFilterItem::filterAny)
        .Field("filterTouch", &GesturePointerFilterItem::filterTouch)
        .Field("filterMouse", &GesturePointerFilterItem::filterMouse)
        .Field("filterPen", &GesturePointerFilterItem::filterPen);
}

bool GesturePointerFilter::GesturePointerFilterItem::IsValid(const Engine::Gesture& gesture) const {
    if (usePlateformFilter && !platformFilter.CheckPlatform()) return false;
    // Stays null for a filterType outside the four cases, and the gesture is then refused.
    const AGesturePointerFilter* chosen = nullptr;
    switch (filterType) {
        case FilterType::any: chosen = &filterAny; break;
        case FilterType::touch: chosen = &filterTouch; break;
        case FilterType::mouse: chosen = &filterMouse; break;
        case FilterType::pen: chosen = &filterPen; break;
    }
    return chosen && chosen->IsValid(gesture.ActivePointers());
}

void GesturePointerFilter::Describe(Engine::TypeBuilder<GesturePointerFilter>& type) {
    type.Field("gesturePointerFilters", &GesturePointerFilter::gesturePointerFilters);
}

bool GesturePointerFilter::IsValid(const Engine::Gesture& gesture) const {
    return std::ranges::any_of(gesturePointerFilters, [&](const auto& item) { return item.IsValid(gesture); });
}

// Click counts

void AUiClickCountActionBehaviour::Describe(Engine::TypeBuilder<AUiClickCountActionBehaviour>& type) {
    type.Field("clickDelay", &AUiClickCountActionBehaviour::clickDelay)
        .Field("clickDistance", &AUiClickCountActionBehaviour::clickDistance);
}

// Goes from centimetres through inches to pixels: 1 cm at 96 dpi is about 37.8. Without a screen
// the result is 0, and since no distance is below 0, no click then counts as near.
float AUiClickCountActionBehaviour::CentimerToScreenPixel(float cm) {
    const auto* screen = Engine::FindService<Engine::Screen>();
    return cm * 0.39370078f * (screen ? screen->Dpi() : 0);
}

// The first click starts the routine; later ones only change the fields, which the routine reads
// again each frame, so its wait grows. With clickDelay 0.3, two near clicks at 1.0 and 1.2 are
// reported as 2 once input up to 1.5 has been heard.
void AUiClickCountActionBehaviour::OnPointerClick(Engine::PointerEventData& eventData) {
    if (eventData.dragging) return;
    const double now = eventData.HappenedAt();
    if (clickDelay == 0) {
        clickTime = now;
        currentPointerData = eventData;
        clickedStartPosition = eventData.position;
        clickedCount = 1;
        ProcessClickCount(1);
        return;
    }
    if (delayedOnPointerClickRoutine.IsRunning()) {
        const bool near =
            glm::distance(eventData.position, clickedStartPosition) < CentimerToScreenPixel(clickDistance);
        // Strictly less, as in the routine's loop: a click exactly clickDelay after the last one
        // does not add to the count.
        clickedCount = now - clickTime < clickDelay && near ? clickedCount + 1 : 1;
        clickTime = now;
        currentPointerData = eventData;
        return;
    }
    clickTime = now;
    currentPointerData = eventData;
    clickedStartPosition = eventData.position;
    clickedCount = 1;
    delayedOnPointerClickRoutine = StartRoutine(DelayedOnPointerClick());
}

Engine::Routine AUiClickCountActionBehaviour::DelayedOnPointerClick() {
    // The series ends once input past its delay has been heard, however late slow frames hear it.
    while (Engine::Service<Engine::Input>().HeardUntil() - clickTime < clickDelay) co_await Engine::NextFrame();
    // Reported while currentPointerData is still set, so that ProcessClickCount can read the last
    // click's event.
    if (currentPointerData) ProcessClickCount(clickedCount);
    delayedOnPointerClickRoutine = {};
    currentPointerData.reset();
}

// Drops an open series without a report. clickedCount may keep its old value, since the next click
// finds no running routine and sets it to 1.
void AUiClickCountActionBehaviour::OnDisable() {
    delayedOnPointerClickRoutine.Stop();
    delayedOnPointerClickRoutine = {};
    currentPointerData.reset();
}

void UiClickCountActionBehaviour::ClickAction::Describe(Engine::TypeBuilder<ClickAction>& type) {
    type.Field("min", &ClickAction::min).Field("max", &ClickAction::max).Field("onClick", &ClickAction::onClick);
}

void UiClickCountActionBehaviour::Describe(Engine::TypeBuilder<UiClickCountActionBehaviour>& type) {
    type.Base<AUiClickCountActionBehaviour>().Field("actions", &UiClickCountActionBehaviour::actions);
}

Engine::Selectable* UiClickCountActionBehaviour::Control() {
    // The flag, not the handle, marks the lookup as done, so an object without a control is not
    // searched again.
    if (!isInit) {
        isInit = true;
        mySelectable = Get<Engine::Selectable>();
    }
    return mySelectable.Get();
}

void UiClickCountActionBehaviour::ProcessClickCount(int click) {
    // With a delay this is asked when the series ends, not at each click, so a control disabled in
    // between swallows the clicks. An object without a control lets them through.
    if (auto* control = Control(); control && !control->IsInteractable()) return;
    for (const auto& action : actions) action.process(click);
}

// Counts as one click at once, without the delay, and leaves an open series as it is.
void UiClickCountActionBehaviour::OnSubmit() {
    if (auto* control = Control(); !control || control->IsInteractable()) ProcessClickCount(1);
}

ENGINE_REGISTER(TapTouchAction, UiClickCountActionBehaviour);

}  // namespace Morvane::Bindings
