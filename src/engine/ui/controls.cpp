#include "engine/ui/controls.h"

#include <limits>

#include "engine/core/loop/time.h"

namespace Engine {

namespace {

/// The byte where the UTF-8 character before or after `at` starts.
int StepBack(const std::string& text, int at) {
    if (at <= 0) return 0;
    --at;
    while (at > 0 && (static_cast<unsigned char>(text[static_cast<std::size_t>(at)]) & 0xC0) == 0x80) --at;
    return at;
}

int StepForward(const std::string& text, int at) {
    const int size = static_cast<int>(text.size());
    if (at >= size) return size;
    ++at;
    while (at < size && (static_cast<unsigned char>(text[static_cast<std::size_t>(at)]) & 0xC0) == 0x80) ++at;
    return at;
}

std::vector<char32_t> Decode(std::string_view text) {
    std::vector<char32_t> out;
    for (std::size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        const int length = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
        char32_t value = length == 1 ? c : c & (0x7F >> length);
        for (int k = 1; k < length && i + static_cast<std::size_t>(k) < text.size(); ++k) {
            value = (value << 6) | (static_cast<unsigned char>(text[i + static_cast<std::size_t>(k)]) & 0x3F);
        }
        out.push_back(value);
        i += static_cast<std::size_t>(length);
    }
    return out;
}

std::string Encode(char32_t c) {
    std::string out;
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
    return out;
}

int CharacterCount(std::string_view text) {
    return static_cast<int>(Decode(text).size());
}

/// Where along a rectangle a screen point lies, from 0 to 1 in the slider's direction.
float Along(const UiRect& track, Vec2 screen, const Camera* camera, SliderDirection direction) {
    const auto local = track.ScreenToLocal(screen, camera);
    if (!local) return 0;
    const Rect r = track.LocalRect();
    const bool vertical = direction == SliderDirection::BottomToTop || direction == SliderDirection::TopToBottom;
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
    low[axis] = reversed ? 1 - to : from;
    high[axis] = reversed ? 1 - from : to;
    low[1 - axis] = 0;
    high[1 - axis] = 1;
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
    if (!value && Service<PointerEvents>().Selected() == &Owner()) Service<PointerEvents>().SetSelected(nullptr);
    Refresh();
}

bool Selectable::IsUsable() const {
    return interactable && IsActiveAndEnabled() && CanvasGroup::InteractableAt(Owner());
}

void Selectable::Select() {
    if (IsUsable()) Service<PointerEvents>().SetSelected(&Owner());
}

void Selectable::Refresh(bool instant) {
    SelectionState next = SelectionState::Normal;
    if (!IsUsable()) {
        next = SelectionState::Disabled;
    } else if (held && hovered) {
        next = SelectionState::Pressed;
    } else if (hovered) {
        next = SelectionState::Highlighted;
    } else if (focused) {
        next = SelectionState::Selected;
    }
    if (next == state && !instant) return;
    state = next;
    DoStateTransition(next, instant);
}

void Selectable::DoStateTransition(SelectionState next, bool instant) {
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
    hovered = true;
    Refresh();
}

void Selectable::OnPointerUp(PointerEventData& data) {
    if (data.button != 0) return;
    held = false;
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

Selectable* Selectable::FindSelectable(Vec2 direction) const {
    const auto from = ScreenRectOf(*this);
    if (!from || direction == Vec2(0)) return nullptr;
    direction = glm::normalize(direction);
    const Vec2 across(-direction.y, direction.x);
    // How far a rectangle reaches along an axis.
    auto extent = [](const Rect& rect, Vec2 axis) {
        const float a = Dot(rect.Min(), axis), b = Dot(rect.Max(), axis);
        const float c = Dot(Vec2(rect.x, rect.YMax()), axis), d = Dot(Vec2(rect.XMax(), rect.y), axis);
        return Vec2(std::min({a, b, c, d}), std::max({a, b, c, d}));
    };
    const float edge = extent(*from, direction).y;
    const Vec2 band = extent(*from, across);
    Selectable* best = nullptr;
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
        const float ahead = Dot(centre, direction) - edge;
        if (ahead <= 0) continue;
        const Vec2 side = extent(*seen, across);
        const float gap = std::max({0.0f, side.x - band.y, band.x - side.y});
        // Within 45 degrees of straight ahead; what shares the row or column comes first, then the nearest.
        if (gap > ahead) continue;
        const std::pair<bool, float> rank{gap > 0, ahead + 2 * gap};
        if (rank < bestRank) {
            bestRank = rank;
            best = other;
        }
    }
    return best;
}

void Selectable::OnKey(Key key) {
    if (const auto direction = ArrowDirection(key)) {
        if (Selectable* next = FindSelectable(*direction)) next->Select();
        return;
    }
    if (key != Key::Tab) return;
    const auto all = All();
    const auto at = std::ranges::find(all, this);
    if (all.size() < 2 || at == all.end()) return;
    const bool back = Service<Input>().IsHeld(Key::LeftShift) || Service<Input>().IsHeld(Key::RightShift);
    auto index = static_cast<std::size_t>(at - all.begin());
    for (std::size_t step = 1; step < all.size(); ++step) {
        const std::size_t next = (index + (back ? all.size() - step : step)) % all.size();
        if (all[next]->IsUsable()) {
            all[next]->Select();
            return;
        }
    }
}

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
    hovered = held = false;
    focused = Service<PointerEvents>().Selected() == &Owner();
    Refresh(true);
}

void Selectable::OnDisable() {
    if (Service<PointerEvents>().Selected() == &Owner()) Service<PointerEvents>().SetSelected(nullptr);
    hovered = held = focused = false;
}

// Button

void Button::Describe(TypeBuilder<Button>& type) {
    type.Base<Selectable>().Field("onClick", &Button::onClick).Operation("Press", &Button::Press);
}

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
    if (!value && group && !group->allowSwitchOff && IsActiveAndEnabled()) return;  // One of a group stays on.
    isOn = value;
    Show();
    if (isOn && group) group->NotifyOn(*this);
    onValueChanged.Raise(isOn);
}

void Toggle::SetIsOnSilently(bool value) {
    isOn = value;
    Show();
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
    for (Toggle* other : std::vector<Toggle*>(members)) {
        if (other == &toggle || !other->IsOn()) continue;
        const bool keep = allowSwitchOff;
        allowSwitchOff = true;
        other->SetIsOn(false);
        allowSwitchOff = keep;
    }
}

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
    const float low = std::min(minValue, maxValue);
    const float high = std::max(minValue, maxValue);
    v = std::clamp(v, low, high);
    return wholeNumbers ? std::round(v) : v;
}

void Slider::SetValue(float wanted) {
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
    return maxValue == minValue ? 0 : (value - minValue) / (maxValue - minValue);
}

void Slider::SetNormalizedValue(float t) {
    SetValue(minValue + (maxValue - minValue) * std::clamp(t, 0.0f, 1.0f));
}

void Slider::Show() {
    if (!IsActiveAndEnabled()) return;
    const float t = NormalizedValue();
    if (fillRect) Span(*fillRect, 0, t, direction);
    if (handleRect) Span(*handleRect, t, t, direction);
}

void Slider::FollowPointer(const PointerEventData& data) {
    const UiRect* track = handleRect && handleRect->ParentRect() ? handleRect->ParentRect()
                          : fillRect                             ? fillRect->ParentRect()
                                                                 : nullptr;
    if (!track) track = &Require<UiRect>();
    SetNormalizedValue(Along(*track, data.position, data.camera.Get(), direction));
}

void Slider::OnPointerDown(PointerEventData& data) {
    Selectable::OnPointerDown(data);
    if (data.button == 0 && IsUsable()) FollowPointer(data);
}

void Slider::OnBeginDrag(PointerEventData&) {}

void Slider::OnDrag(PointerEventData& data) {
    if (data.button == 0 && IsUsable()) FollowPointer(data);
}

void Slider::OnKey(Key key) {
    const float step = wholeNumbers ? 1 : (maxValue - minValue) * 0.1f;
    const bool vertical = direction == SliderDirection::BottomToTop || direction == SliderDirection::TopToBottom;
    const bool reversed = direction == SliderDirection::RightToLeft || direction == SliderDirection::TopToBottom;
    const Key up = vertical ? Key::Up : Key::Right;
    const Key down = vertical ? Key::Down : Key::Left;
    // The arrows along the slider move its value; the others move the focus.
    if (key != up && key != down) return Selectable::OnKey(key);
    if (!IsUsable()) return;
    if (key == up) SetValue(value + (reversed ? -step : step));
    if (key == down) SetValue(value - (reversed ? -step : step));
}

void Slider::OnEnable() {
    Selectable::OnEnable();
    value = Clamped(value);
    Show();
}

void Slider::OnFieldsChanged() {
    Selectable::OnFieldsChanged();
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
    const float length = track.Size()[vertical ? 1 : 0] * (1 - size) * track.Owner().WorldScale()[vertical ? 1 : 0];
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
        captionImage->SetVerticesDirty();
    }
}

void Dropdown::Show() {
    if (list || !listTemplate || !IsUsable()) return;
    // The list is a copy of the template; its item is copied once for each option.
    SceneObject& copy = Instantiate(*listTemplate, listTemplate->Parent());
    copy.SetName("List");
    SceneObject* item = nullptr;
    copy.ForEachInTree(Inactive::Include, [&](SceneObject& object) {
        if (!item && object.Get<Toggle>()) item = &object;
    });
    if (item) {
        SceneObject* parent = item->Parent();
        item->SetActive(false);
        for (std::size_t index = 0; index < options.size(); ++index) {
            SceneObject& entry = Instantiate(*item, parent);
            entry.SetName(fmt::format("Item {}: {}", index, options[index].text));
            if (auto* label = entry.FindInChildren<Label>(Inactive::Include)) label->SetText(options[index].text);
            auto& toggle = entry.Require<Toggle>();
            toggle.SetIsOnSilently(static_cast<int>(index) == value);
            entry.SetActive(true);
            const int chosen = static_cast<int>(index);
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
            canvas.sortingOrder = below ? below->DrawingRoot().sortingOrder + 1 : 1;
        });
    }
    copy.SetActive(true);
    list = &copy;
}

void Dropdown::Hide() {
    if (list) Destroy(list);
    list = nullptr;
}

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
    Hide();
}

// Input field

void InputField::Describe(TypeBuilder<InputField>& type) {
    type.Base<Selectable>()
        .Field("text", &InputField::text, &InputField::SetText)
        .Field("textComponent", &InputField::textComponent)
        .Field("placeholder", &InputField::placeholder)
        .Field("contentType", &InputField::contentType)
        .Field("multiLine", &InputField::multiLine)
        .Field("characterLimit", &InputField::characterLimit)
        .Field("onValueChanged", &InputField::onValueChanged)
        .Field("onEndEdit", &InputField::onEndEdit)
        .Field("onSubmit", &InputField::onSubmit)
        .Property("focused", &InputField::IsFocused)
        .Property("caret", &InputField::CaretPosition)
        .Property("selectedText", &InputField::SelectedText);
}

void InputField::SetText(std::string value) {
    if (value == text) return;
    text = std::move(value);
    caret = anchor = std::min(caret, static_cast<int>(text.size()));
    Show();
    onValueChanged.Raise(text);
}

void InputField::SetTextSilently(std::string value) {
    text = std::move(value);
    caret = anchor = std::min(caret, static_cast<int>(text.size()));
    Show();
}

void InputField::SetSelection(int from, int to) {
    const int size = static_cast<int>(text.size());
    anchor = std::clamp(from, 0, size);
    caret = std::clamp(to, 0, size);
    Show();
}

std::string InputField::SelectedText() const {
    const auto [low, high] = std::minmax(anchor, caret);
    return text.substr(static_cast<std::size_t>(low), static_cast<std::size_t>(high - low));
}

bool InputField::ValidateCharacter(const std::string& current, int position, char32_t c) const {
    if (c == '\n') return multiLine;
    if (c < 32) return false;
    const bool digit = c >= '0' && c <= '9';
    const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c > 127;
    switch (contentType) {
        case ContentType::Standard:
        case ContentType::Password:
            return true;
        case ContentType::Pin:
            return digit;
        case ContentType::Integer:
            return digit || (c == '-' && position == 0 && current.find('-') == std::string::npos);
        case ContentType::Decimal:
            return digit || (c == '-' && position == 0 && current.find('-') == std::string::npos) ||
                   ((c == '.' || c == ',') && current.find_first_of(".,") == std::string::npos);
        case ContentType::Alphanumeric:
            return digit || letter;
        case ContentType::Name:
            return letter || (c == ' ' && position > 0 && current[static_cast<std::size_t>(position - 1)] != ' ') ||
                   c == '\'' || c == '-';
        case ContentType::Email:
            return digit || letter ||
                   std::string_view("@.-_+!#$%&'*/=?^`{|}~").find(static_cast<char>(c)) != std::string_view::npos;
    }
    return true;
}

void InputField::DeleteSelection() {
    const auto [low, high] = std::minmax(anchor, caret);
    text.erase(static_cast<std::size_t>(low), static_cast<std::size_t>(high - low));
    caret = anchor = low;
}

void InputField::Insert(std::string_view typed) {
    const std::string before = text;
    DeleteSelection();
    for (char32_t c : Decode(typed)) {
        if (characterLimit > 0 && CharacterCount(text) >= characterLimit) break;
        if (!ValidateCharacter(text, caret, c)) continue;
        if (onValidateInput && (c = onValidateInput(text, caret, c)) == 0) continue;
        const std::string bytes = Encode(c);
        text.insert(static_cast<std::size_t>(caret), bytes);
        caret += static_cast<int>(bytes.size());
    }
    anchor = caret;
    Show();
    if (text != before) onValueChanged.Raise(text);
}

void InputField::Show() {
    if (placeholder) placeholder->Owner().SetActive(text.empty());
    if (textComponent) {
        textComponent->SetText(contentType == ContentType::Password || contentType == ContentType::Pin
                                   ? std::string(static_cast<std::size_t>(CharacterCount(text)), maskCharacter)
                                   : text);
    }
    if (!caretObject || !textComponent) return;
    // The caret stands after the glyph before it; a selection is shown as a band.
    caretObject->SetActive(editing);
    auto& rect = caretObject->Require<UiRect>();
    const TextLayout& laid = textComponent->Layout();
    const Rect area = textComponent->Rectangle().LocalRect();
    auto xOf = [&](int index) {
        float x = 0;
        for (const PlacedGlyph& glyph : laid.glyphs) {
            if (glyph.source < index) x = std::max(x, glyph.min.x + glyph.size.x);
        }
        return x;
    };
    const bool masked = contentType == ContentType::Password || contentType == ContentType::Pin;
    const int shownCaret =
        masked ? CharacterCount(std::string_view(text).substr(0, static_cast<std::size_t>(caret))) : caret;
    const int shownAnchor =
        masked ? CharacterCount(std::string_view(text).substr(0, static_cast<std::size_t>(anchor))) : anchor;
    const float from = xOf(std::min(shownCaret, shownAnchor));
    const float to = xOf(std::max(shownCaret, shownAnchor));
    rect.SetAnchors(Vec2(0, 0), Vec2(0, 1));
    rect.SetPivot(Vec2(0, 0.5f));
    rect.SetSizeDelta(Vec2(std::max(to - from, 2.0f), 0));
    rect.SetAnchoredPosition(Vec2(from + area.x - textComponent->Rectangle().LocalRect().x, 0));
}

int InputField::IndexAt(Vec2 screen) const {
    if (!textComponent) return static_cast<int>(text.size());
    const auto local = textComponent->Rectangle().ScreenToLocal(screen, nullptr);
    if (!local) return caret;
    const TextLayout& laid = textComponent->Layout();
    const float x = local->x - textComponent->Rectangle().LocalRect().x;
    int index = 0;
    for (const PlacedGlyph& glyph : laid.glyphs) {
        if (x > glyph.min.x + glyph.size.x / 2) index = StepForward(textComponent->Text(), glyph.source);
    }
    if (contentType == ContentType::Password || contentType == ContentType::Pin) {
        // Masks are one byte a character: find the byte of that character of the text.
        int at = 0;
        for (int i = 0; i < index; ++i) at = StepForward(text, at);
        return at;
    }
    return std::min(index, static_cast<int>(text.size()));
}

void InputField::OnPointerDown(PointerEventData& data) {
    Selectable::OnPointerDown(data);
    if (!IsUsable() || data.button != 0) return;
    caret = anchor = IndexAt(data.position);
    Show();
}

void InputField::OnPointerClick(PointerEventData&) {}

void InputField::OnBeginDrag(PointerEventData&) {}

void InputField::OnDrag(PointerEventData& data) {
    if (!editing) return;
    caret = IndexAt(data.position);
    Show();
}

void InputField::OnSelect() {
    Selectable::OnSelect();
    if (!IsUsable()) return;
    editing = true;
    Show();
}

void InputField::OnDeselect() {
    Selectable::OnDeselect();
    EndEdit();
}

void InputField::EndEdit() {
    if (!editing) return;
    editing = false;
    Show();
    onEndEdit.Raise(text);
}

void InputField::OnKey(Key key) {
    if (!editing) {
        Selectable::OnKey(key);
        return;
    }
    Input& input = Service<Input>();
    const bool shift = input.IsHeld(Key::LeftShift) || input.IsHeld(Key::RightShift);
    const bool control = input.IsHeld(Key::LeftControl) || input.IsHeld(Key::RightControl);
    auto move = [&](int to) {
        caret = to;
        if (!shift) anchor = caret;
        Show();
    };
    switch (key) {
        case Key::Left:
            move(StepBack(text, caret));
            break;
        case Key::Right:
            move(StepForward(text, caret));
            break;
        case Key::Home:
            move(0);
            break;
        case Key::End:
            move(static_cast<int>(text.size()));
            break;
        case Key::Backspace:
        case Key::Delete: {
            if (anchor == caret) anchor = key == Key::Backspace ? StepBack(text, caret) : StepForward(text, caret);
            const std::string before = text;
            DeleteSelection();
            Show();
            if (text != before) onValueChanged.Raise(text);
            break;
        }
        case Key::A:
            if (control) SetSelection(0, static_cast<int>(text.size()));
            break;
        case Key::C:
        case Key::X:
            if (control && anchor != caret && contentType != ContentType::Password) {
                input.SetClipboard(SelectedText());
                if (key == Key::X) Insert("");
            }
            break;
        case Key::V:
            if (control) Insert(input.Clipboard());
            break;
        case Key::Return:
            if (multiLine && !control) {
                Insert("\n");
            } else {
                onSubmit.Raise(text);
                Service<PointerEvents>().SetSelected(nullptr);
            }
            break;
        case Key::Escape:
            Service<PointerEvents>().SetSelected(nullptr);
            break;
        case Key::Tab:
            Selectable::OnKey(key);
            break;
        default:
            break;
    }
}

void InputField::OnEnable() {
    Selectable::OnEnable();
    if (textComponent && !caretObject) {
        SceneObject& made = SceneObject::Create("Caret", &textComponent->Owner());
        made.Add<UiRect>();
        made.Add<Image>([&](Image& image) {
            image.SetColor(textComponent->GetColor().WithAlpha(0.5f));
            image.raycastTarget = false;
        });
        caretObject = &made;
    }
    Show();
}

void InputField::OnDisable() {
    EndEdit();
    Selectable::OnDisable();
}

// Scroll view

void ScrollView::Describe(TypeBuilder<ScrollView>& type) {
    type.Requires<UiRect>()
        .Field("content", &ScrollView::content)
        .Field("viewport", &ScrollView::viewport)
        .Field("horizontal", &ScrollView::horizontal)
        .Field("vertical", &ScrollView::vertical)
        .Field("movementType", &ScrollView::movementType)
        .Field("elasticity", &ScrollView::elasticity)
        .Field("inertia", &ScrollView::inertia)
        .Field("decelerationRate", &ScrollView::decelerationRate)
        .Field("scrollSensitivity", &ScrollView::scrollSensitivity)
        .Field("horizontalScrollbar", &ScrollView::horizontalScrollbar)
        .Field("verticalScrollbar", &ScrollView::verticalScrollbar)
        .Field("onValueChanged", &ScrollView::onValueChanged)
        .Property("normalizedPosition", &ScrollView::NormalizedPosition, &ScrollView::SetNormalizedPosition)
        .Property("velocity", &ScrollView::Velocity);
}

UiRect& ScrollView::View() const {
    return viewport ? *viewport : Require<UiRect>();
}

Rect ScrollView::ContentBounds() const {
    if (!content) return {};
    const Mat4 toView = glm::inverse(View().Owner().WorldMatrix()) * content->Owner().WorldMatrix();
    const Rect local = content->LocalRect();
    const Vec2 a(toView * Vec4(local.Min(), 0, 1));
    const Vec2 b(toView * Vec4(local.Max(), 0, 1));
    return Rect::FromMinMax(glm::min(a, b), glm::max(a, b));
}

Vec2 ScrollView::Overshoot(Vec2 shift) const {
    const Rect view = View().LocalRect();
    Rect bounds = ContentBounds();
    bounds.x += shift.x;
    bounds.y += shift.y;
    Vec2 offset(0);
    for (int axis = 0; axis < 2; ++axis) {
        const float viewMin = view.Min()[axis];
        const float viewMax = view.Max()[axis];
        const float lo = bounds.Min()[axis];
        const float hi = bounds.Max()[axis];
        if (hi - lo < viewMax - viewMin) {
            // Content smaller than the view stands where its pivot says: a list pinned at its top keeps to the top,
            // a map pivoted at its middle stays in the middle.
            const float pivot = content->Pivot()[axis];
            offset[axis] = viewMin + (viewMax - viewMin - (hi - lo)) * pivot - lo;
        } else if (lo > viewMin) {
            offset[axis] = viewMin - lo;
        } else if (hi < viewMax) {
            offset[axis] = viewMax - hi;
        }
        // The bounds come through the objects' matrices, whose rounding differs by a hair from frame to frame at
        // most scales: content that far from its place is in place, or it would step to and fro for ever.
        constexpr float kInPlace = 1e-3f;
        if (std::abs(offset[axis]) < kInPlace) offset[axis] = 0;
    }
    return offset;
}

Vec2 ScrollView::NormalizedPosition() const {
    const Rect view = View().LocalRect();
    const Rect bounds = ContentBounds();
    Vec2 position(0);
    for (int axis = 0; axis < 2; ++axis) {
        const float room = bounds.Size()[axis] - view.Size()[axis];
        position[axis] = room <= 0 ? (axis == 1 ? 1.0f : 0.0f) : (view.Min()[axis] - bounds.Min()[axis]) / room;
    }
    return position;
}

void ScrollView::SetNormalizedPositionAlong(int axis, float value) {
    if (!content) return;
    const Rect view = View().LocalRect();
    const Rect bounds = ContentBounds();
    const float room = bounds.Size()[axis] - view.Size()[axis];
    if (room <= 0) return;
    const float wantedMin = view.Min()[axis] - std::clamp(value, 0.0f, 1.0f) * room;
    Vec2 position = content->AnchoredPosition();
    position[axis] += wantedMin - bounds.Min()[axis];
    MoveContent(position);
    velocity[axis] = 0;
}

void ScrollView::SetNormalizedPosition(Vec2 position) {
    SetNormalizedPositionAlong(0, position.x);
    SetNormalizedPositionAlong(1, position.y);
}

void ScrollView::CenterOn(UiRect& child) {
    if (!content) return;
    const Mat4 toView = glm::inverse(View().Owner().WorldMatrix()) * child.Owner().WorldMatrix();
    const Vec2 centre(toView * Vec4(child.LocalRect().Center(), 0, 1));
    Vec2 shift = View().LocalRect().Center() - centre;
    if (!horizontal) shift.x = 0;
    if (!vertical) shift.y = 0;
    Vec2 position = content->AnchoredPosition() + shift;
    if (movementType != MovementType::Unrestricted) position += Overshoot(shift);
    MoveContent(position);
    StopMovement();
}

void ScrollView::MoveContent(Vec2 position) {
    if (!content) return;
    if (position == content->AnchoredPosition()) return;
    content->SetAnchoredPosition(position);
    SyncBars();
    onValueChanged.Raise(NormalizedPosition());
}

void ScrollView::SyncBars() {
    if (syncing) return;
    syncing = true;
    const Vec2 position = NormalizedPosition();
    const Rect view = View().LocalRect();
    const Rect bounds = ContentBounds();
    if (horizontalScrollbar) {
        horizontalScrollbar->SetSize(bounds.width > 0 ? std::min(view.width / bounds.width, 1.0f) : 1);
        horizontalScrollbar->SetValueSilently(position.x);
    }
    if (verticalScrollbar) {
        verticalScrollbar->SetSize(bounds.height > 0 ? std::min(view.height / bounds.height, 1.0f) : 1);
        verticalScrollbar->SetValueSilently(position.y);
    }
    syncing = false;
}

void ScrollView::OnBeginDrag(PointerEventData& data) {
    if (!content || data.button != 0) return;
    dragging = true;
    velocity = Vec2(0);
    dragStartContent = content->AnchoredPosition();
    const auto local = View().ScreenToLocal(data.position, data.camera.Get());
    dragStartPointer = local.value_or(Vec2(0));
}

void ScrollView::OnDrag(PointerEventData& data) {
    if (!dragging || !content) return;
    const auto local = View().ScreenToLocal(data.position, data.camera.Get());
    if (!local) return;
    Vec2 position = dragStartContent + (*local - dragStartPointer);
    if (!horizontal) position.x = content->AnchoredPosition().x;
    if (!vertical) position.y = content->AnchoredPosition().y;
    const Vec2 shift = position - content->AnchoredPosition();
    const Vec2 over = Overshoot(shift);
    if (movementType == MovementType::Clamped) {
        position += over;
    } else if (movementType == MovementType::Elastic) {
        // Beyond the edge the content follows ever less.
        const Vec2 viewSize = View().Size();
        for (int axis = 0; axis < 2; ++axis) {
            if (over[axis] != 0) {
                const float o = -over[axis];
                position[axis] = position[axis] + over[axis] +
                                 (1 - 1 / (std::abs(o) * 0.55f / std::max(viewSize[axis], 1.0f) + 1)) * viewSize[axis] *
                                     (o > 0 ? 1.0f : -1.0f);
            }
        }
    }
    MoveContent(position);
}

void ScrollView::OnEndDrag(PointerEventData&) {
    dragging = false;
}

void ScrollView::OnScroll(PointerEventData& data) {
    if (!content) return;
    Vec2 delta(-data.scroll.x, data.scroll.y);
    if (vertical && !horizontal) delta = Vec2(0, data.scroll.y != 0 ? data.scroll.y : -data.scroll.x);
    if (horizontal && !vertical) delta = Vec2(data.scroll.y != 0 ? -data.scroll.y : -data.scroll.x, 0);
    // Turning the wheel away from the user moves the view up the content.
    Vec2 position = content->AnchoredPosition() - delta * scrollSensitivity;
    if (movementType != MovementType::Unrestricted) position += Overshoot(position - content->AnchoredPosition());
    MoveContent(position);
}

void ScrollView::OnEnable() {
    SyncBars();
    // Content that grows or shrinks changes how much of it the bars show.
    if (content) WhileEnabled(content->onResized.Subscribe([this] { SyncBars(); }));
    if (horizontalScrollbar) {
        WhileEnabled(horizontalScrollbar->onValueChanged.Subscribe([this](float v) {
            if (!syncing) SetNormalizedPositionAlong(0, v);
        }));
    }
    if (verticalScrollbar) {
        WhileEnabled(verticalScrollbar->onValueChanged.Subscribe([this](float v) {
            if (!syncing) SetNormalizedPositionAlong(1, v);
        }));
    }
}

void ScrollView::OnDisable() {
    dragging = false;
    velocity = Vec2(0);
}

void ScrollView::OnAfterUpdate() {
    if (!content) return;
    const float dt = Time::UnscaledDelta();
    if (dt <= 0) return;
    Vec2 position = content->AnchoredPosition();
    if (dragging) {
        // The speed of the drag, for the throw that follows.
        const Vec2 speed = (position - lastPosition) / dt;
        velocity = glm::mix(velocity, speed, std::min(dt * 10, 1.0f));
        lastPosition = position;
        return;
    }
    const Vec2 over = Overshoot();
    for (int axis = 0; axis < 2; ++axis) {
        if (movementType == MovementType::Elastic && over[axis] != 0) {
            // Spring back within `elasticity` seconds.
            float speed = 0;
            const float target = position[axis] + over[axis];
            position[axis] = Damp(position[axis], target, speed, elasticity, dt);
            velocity[axis] = 0;
            if (std::abs(target - position[axis]) < 0.5f) position[axis] = target;
        } else if (inertia) {
            velocity[axis] *= std::pow(decelerationRate, dt);
            if (std::abs(velocity[axis]) < 1) velocity[axis] = 0;
            position[axis] += velocity[axis] * dt;
        } else {
            velocity[axis] = 0;
        }
    }
    if (movementType == MovementType::Clamped) position += Overshoot(position - content->AnchoredPosition());
    lastPosition = position;
    MoveContent(position);
}

// Snap pages

void SnapPages::Describe(TypeBuilder<SnapPages>& type) {
    type.Requires<ScrollView>()
        .Field("snapSeconds", &SnapPages::snapSeconds)
        .Field("swipeDistance", &SnapPages::swipeDistance)
        .Field("onPageChanged", &SnapPages::onPageChanged)
        .Property("page", &SnapPages::CurrentPage, [](SnapPages& pages, int index) { pages.GoToPage(index); })
        .Operation("NextPage", &SnapPages::NextPage)
        .Operation("PreviousPage", &SnapPages::PreviousPage)
        .Operation("GoToPage", [](SnapPages& pages, int index) { pages.GoToPage(index); });
}

int SnapPages::PageCount() const {
    const ScrollView& view = View();
    if (!view.content) return 0;
    int count = 0;
    for (SceneObject* child : view.content->Owner().Children()) count += child->IsActive() ? 1 : 0;
    return count;
}

void SnapPages::GoToPage(int index, bool instant) {
    const int count = PageCount();
    if (count == 0) return;
    index = std::clamp(index, 0, count - 1);
    ScrollView& view = View();
    const bool across = view.horizontal;
    const float target = count > 1 ? static_cast<float>(index) / static_cast<float>(count - 1) : 0;
    const float wanted = across ? target : 1 - target;
    const int axis = across ? 0 : 1;
    glide.Stop();
    view.StopMovement();
    if (instant || snapSeconds <= 0 || !IsActiveAndEnabled()) {
        view.SetNormalizedPositionAlong(axis, wanted);
    } else {
        glide = StartRoutine([this, axis, wanted]() -> Routine {
            ScrollView& scroll = View();
            const float from = scroll.NormalizedPosition()[axis];
            for (float elapsed = 0; elapsed < snapSeconds;) {
                co_await NextFrame();
                elapsed += Time::UnscaledDelta();
                const float t = std::min(elapsed / snapSeconds, 1.0f);
                const float eased = t * t * (3 - 2 * t);
                scroll.SetNormalizedPositionAlong(axis, from + (wanted - from) * eased);
            }
        });
    }
    if (index != page) {
        page = index;
        onPageChanged.Raise(page);
    }
}

void SnapPages::OnEndDrag(PointerEventData& data) {
    const ScrollView& view = View();
    const int axis = view.horizontal ? 0 : 1;
    const float moved = data.position[axis] - data.pressPosition[axis];
    if (std::abs(moved) >= swipeDistance) {
        // Content dragged left or up shows the next page.
        const bool next = axis == 0 ? moved < 0 : moved > 0;
        GoToPage(page + (next ? 1 : -1));
        return;
    }
    const int count = PageCount();
    const float position = axis == 0 ? view.NormalizedPosition().x : 1 - view.NormalizedPosition().y;
    GoToPage(count > 1 ? static_cast<int>(std::lround(position * static_cast<float>(count - 1))) : 0);
}

void SnapPages::OnEnable() {
    GoToPage(page, true);
}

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
