/*
 * Implements the UI controls that pointers and keys operate: buttons, toggles and their groups,
 * sliders, scroll bars and dropdowns. Their common base, Selectable, keeps flags for hovering,
 * holding and focus, which the event callbacks set and Refresh reduces to one state, shown as a
 * colour fade. The focus itself belongs to the PointerEvents service, so a control asks it to move
 * the focus and learns of changes through OnSelect and OnDeselect. Controls with a value change it
 * through a setter that returns early when nothing would change, updates the picture and then
 * raises onValueChanged; the silent setters leave that event out. Overrides of OnEnable, OnDisable
 * and OnPointerDown run the base version first, because it brings the flags up to date.
 */
#include "engine/ui/controls.h"

#include <limits>

namespace Engine {

namespace {

/// Where along a rectangle a screen point lies, from 0 to 1 in the slider's direction.
float Along(const UiRect& track, Vec2 screen, const Camera* camera, SliderDirection direction) {
    const auto local = track.ScreenToLocal(screen, camera);
    // A point that cannot be brought into the track's space counts as the start of the slider.
    if (!local) return 0;
    const Rect r = track.LocalRect();
    const bool vertical = direction == SliderDirection::BottomToTop || direction == SliderDirection::TopToBottom;
    // The floor on the size keeps a collapsed track from dividing by zero. On a track 200 wide, a
    // point 50 from its left edge gives 0.25 for LeftToRight and 0.75 for RightToLeft.
    float t = vertical ? (local->y - r.y) / std::max(r.height, 1e-6f) : (local->x - r.x) / std::max(r.width, 1e-6f);
    if (direction == SliderDirection::RightToLeft || direction == SliderDirection::TopToBottom) t = 1 - t;
    return std::clamp(t, 0.0f, 1.0f);
}

/// Sets a child rectangle's anchors to cover the stretch from `from` to `to` of its parent along the direction.
void Span(UiRect& rect, float from, float to, SliderDirection direction) {
    Vec2 low = rect.AnchorMin();
    Vec2 high = rect.AnchorMax();
    const bool vertical = direction == SliderDirection::BottomToTop || direction == SliderDirection::TopToBottom;
    const bool reversed = direction == SliderDirection::RightToLeft || direction == SliderDirection::TopToBottom;
    const int axis = vertical ? 1 : 0;
    // Reversing swaps the ends as well as mirroring them, so that low stays below high: a stretch
    // from 0 to 0.3 becomes 0.7 to 1.
    low[axis] = reversed ? 1 - to : from;
    high[axis] = reversed ? 1 - from : to;
    // Across the direction the child covers its whole parent, whatever its anchors were before.
    low[1 - axis] = 0;
    high[1 - axis] = 1;
    // Anchors that already fit are left alone, so showing the same value again does not touch the
    // rectangle.
    if (low != rect.AnchorMin() || high != rect.AnchorMax()) rect.SetAnchors(low, high);
}

}  // namespace

// Selectable

void StateColors::Describe(TypeBuilder<StateColors>& type) {
    type.Field("normal", &StateColors::normal)
        .Field("highlighted", &StateColors::highlighted)
        .Field("pressed", &StateColors::pressed)
        .Field("selected", &StateColors::selected)
        .Field("disabled", &StateColors::disabled)
        .Field("fadeDuration", &StateColors::fadeDuration);
}

// Writing "interactable" through the description goes through SetInteractable, so it drops the
// focus and recolours just as a call from code does.
void Selectable::Describe(TypeBuilder<Selectable>& type) {
    type.Field("interactable", &Selectable::interactable, &Selectable::SetInteractable)
        .Field("targetGraphic", &Selectable::targetGraphic)
        .Field("colors", &Selectable::colors)
        .Property("state", &Selectable::State)
        .Operation("Select", &Selectable::Select);
}

void Selectable::SetInteractable(bool value) {
    if (value == interactable) return;
    interactable = value;
    // The field is already false here, so whatever the loss of focus sets off sees the control as
    // unusable.
    if (!value && Service<PointerEvents>().Selected() == &Owner()) Service<PointerEvents>().SetSelected(nullptr);
    Refresh();
}

// A control can be locked from three sides: its own flag, its being inactive or disabled, and a
// CanvasGroup above it. The last can change without a call to this control, so input handlers ask
// here again instead of relying on the stored state.
bool Selectable::IsUsable() const {
    return interactable && IsActiveAndEnabled() && CanvasGroup::InteractableAt(Owner());
}

void Selectable::Select() {
    if (IsUsable()) Service<PointerEvents>().SetSelected(&Owner());
}

// Picks the state by rank: Disabled, Pressed, Highlighted, Selected, Normal. Call it after
// changing any flag that it reads.
void Selectable::Refresh(bool instant) {
    SelectionState next = SelectionState::Normal;
    if (!IsUsable()) {
        // Both flags are needed for Pressed: a button held while the pointer has slid off shows
        // Selected or Normal, and shows Pressed again if the pointer returns before the release.
        next = SelectionState::Disabled;
    } else if (held && hovered) {
        next = SelectionState::Pressed;
    } else if (hovered) {
        next = SelectionState::Highlighted;
    } else if (focused) {
        next = SelectionState::Selected;
    }
    // An unchanged state starts no new fade. An instant refresh goes on regardless, as the graphic
    // may not yet have the colour of that state.
    if (next == state && !instant) return;
    state = next;
    DoStateTransition(next, instant);
}

void Selectable::DoStateTransition(SelectionState next, bool instant) {
    // Without an explicit target, the graphic on the control's own object takes the colour; with
    // neither, the state changes without a visible effect.
    Graphic* target = targetGraphic ? targetGraphic.Get() : Get<Graphic>();
    if (!target) return;
    const Color wanted = next == SelectionState::Normal        ? colors.normal
                         : next == SelectionState::Highlighted ? colors.highlighted
                         : next == SelectionState::Pressed     ? colors.pressed
                         : next == SelectionState::Selected    ? colors.selected
                                                               : colors.disabled;
    target->CrossFadeColor(wanted, instant ? 0 : colors.fadeDuration);
}

void Selectable::OnPointerEnter(PointerEventData&) {
    hovered = true;
    Refresh();
}

void Selectable::OnPointerExit(PointerEventData&) {
    hovered = false;
    Refresh();
}

void Selectable::OnPointerDown(PointerEventData& data) {
    if (data.button != 0) return;
    held = true;
    // A press counts as hovering too, so the control shows Pressed even if no enter event came
    // before it.
    hovered = true;
    Refresh();
}

void Selectable::OnPointerUp(PointerEventData& data) {
    if (data.button != 0) return;
    held = false;
    // A lifted finger no longer points at anything, whereas a mouse stays over the control after
    // its button is released.
    if (data.kind == PointerKind::Touch) hovered = false;
    Refresh();
}

void Selectable::OnSelect() {
    focused = true;
    Refresh();
}

void Selectable::OnDeselect() {
    focused = false;
    Refresh();
}

namespace {

std::optional<Rect> ScreenRectOf(const Selectable& control) {
    const auto* rect = control.Owner().Get<UiRect>();
    if (!rect) return std::nullopt;
    return rect->ScreenRect();
}

std::optional<Vec2> ArrowDirection(Key key) {
    switch (key) {
        case Key::Up:
            return Vec2(0, 1);
        case Key::Down:
            return Vec2(0, -1);
        case Key::Left:
            return Vec2(-1, 0);
        case Key::Right:
            return Vec2(1, 0);
        default:
            return std::nullopt;
    }
}

}  // namespace

// Finds the control to go to from this one in screen space, or null if there is none. Every
// candidate gets a rank from its distance ahead and its sideways gap, and the lowest wins; on a
// tie the first in the order of All() stays.
Selectable* Selectable::FindSelectable(Vec2 direction) const {
    const auto from = ScreenRectOf(*this);
    // The zero vector has to be turned away before the normalisation, which would divide by its
    // length.
    if (!from || direction == Vec2(0)) return nullptr;
    direction = glm::normalize(direction);
    const Vec2 across(-direction.y, direction.x);
    // How far a rectangle reaches along an axis.
    auto extent = [](const Rect& rect, Vec2 axis) {
        // All four corners are projected, since for a slanted or negative axis the lowest and
        // highest values may come from any of them.
        const float a = Dot(rect.Min(), axis), b = Dot(rect.Max(), axis);
        const float c = Dot(Vec2(rect.x, rect.YMax()), axis), d = Dot(Vec2(rect.XMax(), rect.y), axis);
        return Vec2(std::min({a, b, c, d}), std::max({a, b, c, d}));
    };
    // Distances ahead start at this control's far edge, and the band is its extent across the
    // direction. For a control from (0, 0) to (100, 40) and a move right, the edge is 100 and the
    // band runs from 0 to 40.
    const float edge = extent(*from, direction).y;
    const Vec2 band = extent(*from, across);
    Selectable* best = nullptr;
    // The worst possible rank, so the first candidate that passes the tests below replaces it.
    std::pair<bool, float> bestRank{true, std::numeric_limits<float>::max()};
    for (Selectable* other : All()) {
        if (other == this || !other->IsUsable()) continue;
        const auto seen = ScreenRectOf(*other);
        if (!seen) continue;
        const Vec2 centre = seen->Center();
        // What lies beyond its canvas, as a panel slid away, is not gone to.
        if (Canvas* theirs = other->Owner().FindInParents<Canvas>()) {
            if (const auto* area = theirs->DrawingRoot().Owner().Get<UiRect>();
                area && !area->ScreenRect().Contains(centre))
                continue;
        }
        // The other's centre has to lie past the edge, so one that merely overlaps this control or
        // lies behind it is left out.
        const float ahead = Dot(centre, direction) - edge;
        if (ahead <= 0) continue;
        const Vec2 side = extent(*seen, across);
        // Zero when the two extents overlap, else the free space between them, on whichever side
        // it lies.
        const float gap = std::max({0.0f, side.x - band.y, band.x - side.y});
        // Within 45 degrees of straight ahead; what shares the row or column comes first, then the nearest.
        if (gap > ahead) continue;
        // Pairs compare the flag first, and false is lower. Moving right from the (0, 0) to (100,
        // 40) control, one centred at (160, 20) ranks {false, 60}. One centred at (130, 70) and 40
        // high has a gap of 10 and ranks {true, 50}; it loses although its number is lower.
        const std::pair<bool, float> rank{gap > 0, ahead + 2 * gap};
        if (rank < bestRank) {
            bestRank = rank;
            best = other;
        }
    }
    return best;
}

void Selectable::OnKey(Key key) {
    auto& events = Service<PointerEvents>();
    if (const auto direction = ArrowDirection(key)) {
        if (Selectable* next = FindSelectable(*direction)) events.SetSelected(&next->Owner(), true);
        // An arrow key ends here even when nothing lies in its direction; the focus then stays
        // where it is.
        return;
    }
    if (key != Key::Tab) return;
    // Within an open dialog or viewer, the focus goes round its own controls.
    auto all = All();
    // This control is kept even when it lies outside the layer, so that it can be found below as
    // the place to start from, and Tab leads from it into the layer.
    if (const SceneObject* layer = events.KeyLayer())
        std::erase_if(all, [&](Selectable* other) { return other != this && !other->Owner().IsWithin(*layer); });
    const auto at = std::ranges::find(all, this);
    if (all.size() < 2 || at == all.end()) return;
    const bool back = Service<Input>().IsHeld(Key::LeftShift) || Service<Input>().IsHeld(Key::RightShift);
    auto index = static_cast<std::size_t>(at - all.begin());
    for (std::size_t step = 1; step < all.size(); ++step) {
        // Adding the size before subtracting the step keeps the unsigned index from wrapping below
        // zero. With four controls, going back one from index 0 gives (0 + 4 - 1) % 4 = 3.
        const std::size_t next = (index + (back ? all.size() - step : step)) % all.size();
        // Unusable controls are stepped over. The loop ends before it comes back to this one, so
        // if no other is usable the focus stays.
        if (all[next]->IsUsable()) {
            events.SetSelected(&all[next]->Owner(), true);
            return;
        }
    }
}

// Collects the enabled controls by walking all active objects of the scene, root by root, which is
// also the order of Tab. Locked controls are included, so callers test IsUsable themselves. The
// walk is repeated on every call, as nothing is cached.
std::vector<Selectable*> Selectable::All() {
    std::vector<Selectable*> all;
    for (SceneObject* root : AllRoots()) {
        root->ForEachInTree(Inactive::Skip, [&](SceneObject& object) {
            for (Component* component : object.Components()) {
                auto* selectable = dynamic_cast<Selectable*>(component);
                if (selectable && selectable->IsActiveAndEnabled()) all.push_back(selectable);
            }
        });
    }
    return all;
}

void Selectable::OnEnable() {
    // Pointer flags from before the control was disabled are out of date, while the focus can be
    // asked for.
    hovered = held = false;
    focused = Service<PointerEvents>().Selected() == &Owner();
    // Instant, so that the control appears in the right colour instead of fading to it, and is
    // coloured even if the state is the same as before.
    Refresh(true);
}

void Selectable::OnDisable() {
    // The focus is given up first, so that it does not stay on a control that takes no more input.
    if (Service<PointerEvents>().Selected() == &Owner()) Service<PointerEvents>().SetSelected(nullptr);
    hovered = held = focused = false;
}

// Button

void Button::Describe(TypeBuilder<Button>& type) {
    type.Base<Selectable>().Field("onClick", &Button::onClick).Operation("Press", &Button::Press);
}

// Clicks, submits and the described operation all come through here, so this one test covers them
// all.
void Button::Press() {
    if (IsUsable()) onClick.Raise();
}

// A press that turned into a drag, as when a list scrolls under the finger, presses no control.

void Button::OnPointerClick(PointerEventData& data) {
    if (data.button == 0 && !data.dragging) Press();
}

void Button::OnSubmit() {
    Press();
}

// Toggle

void Toggle::Describe(TypeBuilder<Toggle>& type) {
    type.Base<Selectable>()
        .Field("isOn", &Toggle::isOn, &Toggle::SetIsOn)
        .Field("checkmark", &Toggle::checkmark)
        .Field("group", &Toggle::group)
        .Field("onValueChanged", &Toggle::onValueChanged)
        .Operation("SetIsOnSilently", &Toggle::SetIsOnSilently);
}

void Toggle::SetIsOn(bool value) {
    if (value == isOn) return;
    // Turning off is refused even to code that calls this directly; NotifyOn lifts the rule for a
    // moment to get past it. A disabled toggle is not held by it, as it has left the members.
    if (!value && group && !group->allowSwitchOff && IsActiveAndEnabled()) return;  // One of a group stays on.
    isOn = value;
    Show();
    // The others of the group go off, and raise their own events, before this one raises its own.
    // A handler of this toggle's events thus finds the group already settled.
    if (isOn && group) group->NotifyOn(*this);
    onShown.Raise(isOn);
    onValueChanged.Raise(isOn);
}

// Bypasses the group as well as onValueChanged: it neither obeys allowSwitchOff nor turns the
// others off. Listeners to onShown still hear of a real change.
void Toggle::SetIsOnSilently(bool value) {
    const bool changed = value != isOn;
    isOn = value;
    Show();
    if (changed) onShown.Raise(isOn);
}

void Toggle::Show() {
    if (checkmark) checkmark->Owner().SetActive(isOn);
}

void Toggle::OnPointerClick(PointerEventData& data) {
    if (data.button == 0 && !data.dragging && IsUsable()) SetIsOn(!isOn);
}

void Toggle::OnSubmit() {
    if (IsUsable()) SetIsOn(!isOn);
}

void Toggle::OnEnable() {
    Selectable::OnEnable();
    if (group) {
        // Membership lasts as long as the toggle is enabled; OnDisable ends it. A toggle that
        // comes in switched on turns the others off, so among several the last one enabled stays
        // on.
        group->members.push_back(this);
        if (isOn) group->NotifyOn(*this);
    }
    Show();
}

void Toggle::OnDisable() {
    Selectable::OnDisable();
    if (group) std::erase(group->members, this);
}

void Toggle::SetGroup(ToggleGroup* value) {
    if (group.Get() == value) return;
    // A disabled toggle just stores the new group and joins it in OnEnable; joining here as well
    // would list it twice.
    const bool member = IsActiveAndEnabled();
    if (group && member) std::erase(group->members, this);
    group = value;
    if (group && member) {
        group->members.push_back(this);
        if (isOn) group->NotifyOn(*this);
    }
}

void ToggleGroup::Describe(TypeBuilder<ToggleGroup>& type) {
    type.Field("allowSwitchOff", &ToggleGroup::allowSwitchOff);
}

void ToggleGroup::NotifyOn(Toggle& toggle) {
    // Walks a copy, because the handlers raised by switching a toggle off may enable, disable or
    // regroup toggles and so change the members.
    for (Toggle* other : std::vector<Toggle*>(members)) {
        if (other == &toggle || !other->IsOn()) continue;
        const bool keep = allowSwitchOff;
        // Without this, SetIsOn(false) would return early in a group that keeps one on, and two
        // toggles would stay on. The setting is put back after each toggle.
        allowSwitchOff = true;
        other->SetIsOn(false);
        allowSwitchOff = keep;
    }
}

// Looks at enabled toggles alone, since disabled ones are not among the members.
bool ToggleGroup::AnyOn() const {
    return std::ranges::any_of(members, [](const Toggle* toggle) { return toggle->IsOn(); });
}

// Slider

void Slider::Describe(TypeBuilder<Slider>& type) {
    type.Base<Selectable>()
        .Field("minValue", &Slider::minValue, &Slider::SetMinValue)
        .Field("maxValue", &Slider::maxValue, &Slider::SetMaxValue)
        .Field("wholeNumbers", &Slider::wholeNumbers, &Slider::SetWholeNumbers)
        .Field("value", &Slider::value, &Slider::SetValue)
        .Field("direction", &Slider::direction)
        .Field("fillRect", &Slider::fillRect)
        .Field("handleRect", &Slider::handleRect)
        .Field("onValueChanged", &Slider::onValueChanged)
        .Property("normalizedValue", &Slider::NormalizedValue, &Slider::SetNormalizedValue)
        .Operation("SetValueSilently", &Slider::SetValueSilently);
}

float Slider::Clamped(float v) const {
    // The ends may be given in either order, but std::clamp needs the lower one first. With
    // minValue 10 and maxValue 0, a wanted 12 becomes 10.
    const float low = std::min(minValue, maxValue);
    const float high = std::max(minValue, maxValue);
    v = std::clamp(v, low, high);
    return wholeNumbers ? std::round(v) : v;
}

void Slider::SetValue(float wanted) {
    // Compared after limiting, so pushing further against an end raises no event: at a maximum of
    // 1, a wanted 5 becomes 1 again and returns.
    const float next = Clamped(wanted);
    if (next == value) return;
    value = next;
    Show();
    onValueChanged.Raise(value);
}

void Slider::SetValueSilently(float wanted) {
    value = Clamped(wanted);
    Show();
}

void Slider::SetMinValue(float v) {
    if (v == minValue) return;
    minValue = v;
    // Brings the value into the new range, with an event if that changes it. Show is still needed
    // after it, because an unchanged value can sit elsewhere: 5 in 0 to 10 lies at 0.5, but in 4
    // to 10 at about 0.17.
    SetValue(value);
    Show();
}

void Slider::SetMaxValue(float v) {
    if (v == maxValue) return;
    maxValue = v;
    SetValue(value);
    Show();
}

void Slider::SetWholeNumbers(bool v) {
    if (v == wholeNumbers) return;
    wholeNumbers = v;
    SetValue(value);
    Show();
}

float Slider::NormalizedValue() const {
    // An empty range gives 0 instead of a division by zero. A range given backwards works too: 7
    // between minValue 10 and maxValue 0 is -3 / -10 = 0.3.
    return maxValue == minValue ? 0 : (value - minValue) / (maxValue - minValue);
}

void Slider::SetNormalizedValue(float t) {
    // Goes through SetValue, so whole numbers still round: 0.26 of 0 to 10 is 2.6 and becomes 3.
    SetValue(minValue + (maxValue - minValue) * std::clamp(t, 0.0f, 1.0f));
}

void Slider::Show() {
    // While disabled, nothing moves; OnEnable calls this again and catches up.
    if (!IsActiveAndEnabled()) return;
    const float t = NormalizedValue();
    if (fillRect) Span(*fillRect, 0, t, direction);
    // Both anchors of the handle meet at the value, while the fill stretches from the start to it.
    if (handleRect) Span(*handleRect, t, t, direction);
}

// Measures against the parent of the handle, else of the fill, else the slider's own rectangle.
// Span places the handle and fill relative to their parents, so measuring there puts them under
// the pointer.
void Slider::FollowPointer(const PointerEventData& data) {
    const UiRect* track = handleRect && handleRect->ParentRect() ? handleRect->ParentRect()
                          : fillRect                             ? fillRect->ParentRect()
                                                                 : nullptr;
    if (!track) track = &Require<UiRect>();
    SetNormalizedValue(Along(*track, data.position, data.camera.Get(), direction));
}

void Slider::OnPointerDown(PointerEventData& data) {
    // The base ignores the other buttons by itself, so the button is tested again before the value
    // jumps to the pointer.
    Selectable::OnPointerDown(data);
    if (data.button == 0 && IsUsable()) FollowPointer(data);
}

void Slider::OnBeginDrag(PointerEventData&) {}

void Slider::OnDrag(PointerEventData& data) {
    if (data.button == 0 && IsUsable()) FollowPointer(data);
}

void Slider::OnKey(Key key) {
    // A tenth of the range a key press, or 1 for whole numbers, where a smaller step could round
    // back to the same value.
    const float step = wholeNumbers ? 1 : (maxValue - minValue) * 0.1f;
    const bool vertical = direction == SliderDirection::BottomToTop || direction == SliderDirection::TopToBottom;
    const bool reversed = direction == SliderDirection::RightToLeft || direction == SliderDirection::TopToBottom;
    const Key up = vertical ? Key::Up : Key::Right;
    const Key down = vertical ? Key::Down : Key::Left;
    // The arrows along the slider move its value; the others move the focus.
    if (key != up && key != down) return Selectable::OnKey(key);
    // An arrow along the slider is used up here even when the slider is locked, so it does not
    // move the focus.
    if (!IsUsable()) return;
    // The handle follows the arrow on the screen: in a RightToLeft slider the right arrow lowers
    // the value, which moves the handle right.
    if (key == up) SetValue(value + (reversed ? -step : step));
    if (key == down) SetValue(value - (reversed ? -step : step));
}

void Slider::OnEnable() {
    Selectable::OnEnable();
    // Assigned directly, so a stored value outside the range is corrected without an event.
    value = Clamped(value);
    Show();
}

void Slider::OnFieldsChanged() {
    Selectable::OnFieldsChanged();
    // Fields described without a setter, such as the direction and the rectangles, change the
    // picture without passing through SetValue.
    Show();
}

// Scroll bar

void ScrollBar::Describe(TypeBuilder<ScrollBar>& type) {
    type.Base<Selectable>()
        .Field("value", &ScrollBar::value, &ScrollBar::SetValue)
        .Field("size", &ScrollBar::size, &ScrollBar::SetSize)
        .Field("numberOfSteps", &ScrollBar::numberOfSteps)
        .Field("direction", &ScrollBar::direction)
        .Field("handleRect", &ScrollBar::handleRect)
        .Field("onValueChanged", &ScrollBar::onValueChanged);
}

float ScrollBar::Stepped(float v) const {
    v = std::clamp(v, 0.0f, 1.0f);
    if (numberOfSteps > 1)
        v = std::round(v * static_cast<float>(numberOfSteps - 1)) / static_cast<float>(numberOfSteps - 1);
    return v;
}

void ScrollBar::SetValue(float v) {
    v = Stepped(v);
    if (v == value) return;
    value = v;
    Show();
    onValueChanged.Raise(value);
}

void ScrollBar::SetValueSilently(float v) {
    value = Stepped(v);
    Show();
}

void ScrollBar::SetSize(float v) {
    size = std::clamp(v, 0.0f, 1.0f);
    Show();
}

void ScrollBar::Show() {
    if (!handleRect || !IsActiveAndEnabled()) return;
    // The handle covers `size` of the track, so its start has the remaining part to travel. With
    // size 0.2, value 0.5 spans 0.4 to 0.6, and value 1 spans 0.8 to 1, ending exactly at the
    // track's end.
    const float start = value * (1 - size);
    Span(*handleRect, start, start + size, direction);
}

void ScrollBar::OnPointerDown(PointerEventData& data) {
    Selectable::OnPointerDown(data);
    grab = data.position;
}

void ScrollBar::OnBeginDrag(PointerEventData&) {}

void ScrollBar::OnDrag(PointerEventData& data) {
    if (!IsUsable() || !handleRect || !handleRect->ParentRect()) return;
    const UiRect& track = *handleRect->ParentRect();
    const bool vertical = direction == SliderDirection::BottomToTop || direction == SliderDirection::TopToBottom;
    // The way the handle can travel, scaled from the track's units to the world. A track 200 long
    // at scale 1 with size 0.25 leaves 150, so a drag of 15 changes the value by 0.1.
    const float length = track.Size()[vertical ? 1 : 0] * (1 - size) * track.Owner().WorldScale()[vertical ? 1 : 0];
    // A handle that fills the track has nowhere to go, and dividing by its travel would fail.
    if (length <= 0) return;
    float change = data.delta[vertical ? 1 : 0] / length;
    if (direction == SliderDirection::RightToLeft || direction == SliderDirection::TopToBottom) change = -change;
    SetValue(value + change);
}

void ScrollBar::OnEnable() {
    Selectable::OnEnable();
    Show();
}

// Dropdown

void DropdownOption::Describe(TypeBuilder<DropdownOption>& type) {
    type.Field("text", &DropdownOption::text).Field("image", &DropdownOption::image);
}

void Dropdown::Describe(TypeBuilder<Dropdown>& type) {
    type.Base<Selectable>()
        .Field("options", &Dropdown::options)
        .Field("value", &Dropdown::value, &Dropdown::SetValue)
        .Field("captionText", &Dropdown::captionText)
        .Field("captionImage", &Dropdown::captionImage)
        .Field("listTemplate", &Dropdown::listTemplate)
        .Field("onValueChanged", &Dropdown::onValueChanged)
        .Property("shown", &Dropdown::IsShown)
        .Operation("Show", &Dropdown::Show)
        .Operation("Hide", &Dropdown::Hide);
}

void Dropdown::SetValue(int index) {
    // The empty case comes apart, since the upper limit would then be -1, below the lower one.
    // With three options, index 7 becomes 2.
    index = options.empty() ? 0 : std::clamp(index, 0, static_cast<int>(options.size()) - 1);
    if (index == value) return;
    value = index;
    RefreshCaption();
    onValueChanged.Raise(value);
}

void Dropdown::SetValueSilently(int index) {
    value = options.empty() ? 0 : std::clamp(index, 0, static_cast<int>(options.size()) - 1);
    RefreshCaption();
}

void Dropdown::ClearOptions() {
    options.clear();
    // Set directly, so clearing the options raises no event.
    value = 0;
    RefreshCaption();
}

void Dropdown::AddOptions(const std::vector<DropdownOption>& more) {
    options.insert(options.end(), more.begin(), more.end());
    RefreshCaption();
}

void Dropdown::RefreshCaption() {
    const DropdownOption* shown =
        value >= 0 && value < static_cast<int>(options.size()) ? &options[static_cast<std::size_t>(value)] : nullptr;
    if (captionText) captionText->SetText(shown ? shown->text : "");
    if (captionImage) {
        captionImage->sprite = shown ? shown->image : nullptr;
        // The sprite is a plain field, so the image has to be told that its picture changed.
        captionImage->SetVerticesDirty();
    }
}

void Dropdown::Show() {
    // The list doubles as the sign of being open, so a second call while it is shown builds
    // nothing.
    if (list || !listTemplate || !IsUsable()) return;
    // The list is a copy of the template; its item is copied once for each option.
    SceneObject& copy = Instantiate(*listTemplate, listTemplate->Parent());
    copy.SetName("List");
    SceneObject* item = nullptr;
    // Inactive objects are searched too, because OnEnable hides the template and its copy is still
    // hidden here. The first object with a Toggle serves as the item.
    copy.ForEachInTree(Inactive::Include, [&](SceneObject& object) {
        if (!item && object.Get<Toggle>()) item = &object;
    });
    if (item) {
        SceneObject* parent = item->Parent();
        // Hidden before it is copied, so the entries start inactive and get their label and state
        // before they are switched on. The item itself stays in the list as a hidden pattern.
        item->SetActive(false);
        for (std::size_t index = 0; index < options.size(); ++index) {
            SceneObject& entry = Instantiate(*item, parent);
            entry.SetName(fmt::format("Item {}: {}", index, options[index].text));
            if (auto* label = entry.FindInChildren<Label>(Inactive::Include)) label->SetText(options[index].text);
            auto& toggle = entry.Require<Toggle>();
            // Silent, so that marking the current option does not count as choosing it.
            toggle.SetIsOnSilently(static_cast<int>(index) == value);
            entry.SetActive(true);
            const int chosen = static_cast<int>(index);
            // The new state is ignored, as any change means that this entry was picked. Picking
            // the current one switches it off, which leaves the value as it is and closes the
            // list.
            toggle.WhileAlive(toggle.onValueChanged.Subscribe([this, chosen](bool) {
                SetValue(chosen);
                Hide();
            }));
        }
    }
    // The list draws over everything of its canvas, and takes pointers first.
    if (!copy.Get<Canvas>()) {
        Canvas* below = FindInParents<Canvas>();
        copy.Add<Canvas>([below](Canvas& canvas) {
            canvas.overrideSorting = true;
            // One above the canvas that really draws the dropdown, which for a nested canvas is
            // one further up: a root at order 3 gives the list 4. A template with a canvas of its
            // own keeps its order.
            canvas.sortingOrder = below ? below->DrawingRoot().sortingOrder + 1 : 1;
        });
    }
    // Shown last, once the entries and the canvas are in place.
    copy.SetActive(true);
    list = &copy;
}

void Dropdown::Hide() {
    if (list) Destroy(list);
    list = nullptr;
}

// No test for usability here: Show makes it itself, and an open list may be closed even when the
// control is locked.
void Dropdown::OnPointerClick(PointerEventData& data) {
    if (data.button != 0 || data.dragging) return;
    IsShown() ? Hide() : Show();
}

void Dropdown::OnSubmit() {
    IsShown() ? Hide() : Show();
}

void Dropdown::OnEnable() {
    Selectable::OnEnable();
    if (listTemplate) listTemplate->SetActive(false);
    RefreshCaption();
}

void Dropdown::OnDisable() {
    Selectable::OnDisable();
    // The list sits beside the template and not under this component's control, so it is closed
    // here or it would stay open without its dropdown.
    Hide();
}

}  // namespace Engine
