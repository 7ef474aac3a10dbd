/*
 * Ties UI controls to shared variables in both directions: sliders show numbers or the values of
 * an enumeration, dropdowns show such values as options, and a paged view follows an integer. On
 * enabling, a binding shows its data and subscribes; afterwards a changed variable updates the
 * control, and a moved control writes the variable. These two paths would feed each other, so a
 * lock flag or a comparison with the current value ends the loop. The enumeration bindings rebuild
 * their position maps at each refresh, and the control handlers use those maps to turn a position
 * back into a value. The last two classes work on sliders alone, sharing a total or moving in
 * steps.
 */
#include "bindings/widgets/choice_bindings.h"

#include <cmath>

#include "bindings/widgets/active_items.h"
#include "bindings/widgets/text_bindings.h"
#include "engine/core/maths/scalars.h"
#include "engine/text/localisation.h"
#include "foundation/ranges/range.h"

namespace Morvane::Bindings {

// Slider data

void SliderBinding::Describe(Engine::TypeBuilder<SliderBinding>& type) {
    type.Requires<Engine::Slider>()
        .Field("sliderDataFloat", &SliderBinding::sliderDataFloat)
        .Field("sliderDataInt", &SliderBinding::sliderDataInt)
        .Field("refreshEvent", &SliderBinding::refreshEvent)
        .Field("onChangedEvent", &SliderBinding::onChangedEvent)
        .Field("useRemapCurve", &SliderBinding::useRemapCurve)
        .Field("var2sliderRemapCurve", &SliderBinding::var2sliderRemapCurve)
        .Field("slider2varRemapCurve", &SliderBinding::slider2varRemapCurve)
        .Operation("Refresh", &SliderBinding::Refresh)
        .Operation("Increase", &SliderBinding::Increase);
}

// A template because float and integer references are different types with the same members. A
// reference without a valid variable has nothing to listen to, so a change to it shows only at the
// next refresh.
template <class Reference>
void SliderBinding::RegisterRef(const Reference& reference) {
    if (reference.HasValidVariable()) {
        WhileEnabled(reference.Variable->onChanged.Subscribe([this] { RefreshData(); }));
    }
}

void SliderBinding::OnEnable() {
    // The slider subscription is made once under WhileAlive, unlike the data subscriptions below,
    // which are made again at each enabling. Without the flag every enabling would add another
    // handler. The flag is set even when no slider is found, so the search is not repeated.
    if (!sliderFound) {
        sliderFound = true;
        mSlider = Get<Engine::Slider>();
        if (mSlider) WhileAlive(mSlider->onValueChanged.Subscribe([this](float p) { OnSliderValueChanged(p); }));
    }
    RefreshData();
    if (refreshEvent) WhileEnabled(refreshEvent->OnEventRaised.Subscribe([this] { Refresh(); }));
    if (sliderDataFloat) {
        RegisterRef(sliderDataFloat->minValue);
        RegisterRef(sliderDataFloat->maxValue);
        RegisterRef(sliderDataFloat->currentValue);
    }
    if (sliderDataInt) {
        RegisterRef(sliderDataInt->minValue);
        RegisterRef(sliderDataInt->maxValue);
        RegisterRef(sliderDataInt->currentValue);
    }
}

// The lock covers the whole update: changing the range or value makes the slider notify, and
// OnSliderValueChanged would write half-updated positions back into the data. With both kinds of
// data set, the integer data is shown last and decides what the slider ends up with.
void SliderBinding::RefreshData() {
    if (!mSlider || refreshLock) return;
    refreshLock = true;
    auto show = [&](float min, float max, float current) {
        // The range goes in before the value, because the slider clamps to the range it has. Going
        // from 0..1 to 0..100 with a current value of 50, setting the value first would cut it to
        // 1. The curve reshapes only the current value, so its output has to lie between the
        // unreshaped limits.
        mSlider->SetMinValue(min);
        mSlider->SetMaxValue(max);
        mSlider->SetValue(useRemapCurve ? var2sliderRemapCurve.Evaluate(current) : current);
    };
    if (sliderDataFloat) {
        show(sliderDataFloat->minValue.Value(), sliderDataFloat->maxValue.Value(),
             sliderDataFloat->currentValue.Value());
    }
    if (sliderDataInt) {
        show(static_cast<float>(sliderDataInt->minValue.Value()), static_cast<float>(sliderDataInt->maxValue.Value()),
             static_cast<float>(sliderDataInt->currentValue.Value()));
    }
    refreshLock = false;
}

void SliderBinding::OnSliderValueChanged(float position) {
    if (refreshLock) return;
    // The position is reshaped once, before any write, because a write can refresh the slider
    // through the data's own notification. That refresh shows var2sliderRemapCurve of the written
    // value, so the two curves need to be inverses of each other for the handle to stay where it
    // was left.
    const float v = useRemapCurve ? slider2varRemapCurve.Evaluate(position) : position;
    if (sliderDataFloat && !Engine::NearlyEqual(v, sliderDataFloat->currentValue.Value())) {
        sliderDataFloat->currentValue.SetValue(v);
        // Raised after the write, so listeners read the new value. With both kinds of data set,
        // one move can raise it twice.
        if (onChangedEvent) onChangedEvent->Raise();
    }
    if (sliderDataInt) {
        // Compared after rounding, so small moves within one whole number write nothing. With the
        // data at 2, a position of 2.6 writes 3; with the data already at 3, it writes nothing and
        // raises no event.
        const int n = Engine::RoundToInt(v);
        if (n != sliderDataInt->currentValue.Value()) {
            sliderDataInt->currentValue.SetValue(n);
            if (onChangedEvent) onChangedEvent->Raise();
        }
    }
}

// The amount is in slider units, before any remap curve. The data is not touched here: it follows
// through the slider's change notification. On a 0..10 slider at 9, adding 3 gives 10.
void SliderBinding::Increase(float v) {
    if (mSlider)
        mSlider->SetValue(VornTools::RangeFloat(mSlider->MinValue(), mSlider->MaxValue()).Clamp(mSlider->Value() + v));
}

// Enumeration on a slider

void SliderEnumBindingItem::Describe(Engine::TypeBuilder<SliderEnumBindingItem>& type) {
    type.Field("enumKey", &SliderEnumBindingItem::enumKey).Field("active", &SliderEnumBindingItem::active);
}

void SliderEnumBinding::Describe(Engine::TypeBuilder<SliderEnumBinding>& type) {
    type.Field("data", &SliderEnumBinding::data)
        .Field("bindedValue", &SliderEnumBinding::bindedValue)
        .Field("items", &SliderEnumBinding::items)
        .Operation("Refresh", &SliderEnumBinding::Refresh);
}

// Looks for the slider once; if there is none, later calls do not search again and Refresh does
// nothing.
void SliderEnumBinding::Init() {
    if (isInit) return;
    isInit = true;
    slider = Get<Engine::Slider>();
}

// The first item with the key decides: if it is inactive the result is null, even when a later
// item with the same key is active. The pointer leads into `items` and lasts only until that list
// changes.
const SliderEnumBindingItem* SliderEnumBinding::GetSliderItem(std::string_view enumKey) const {
    for (const auto& item : items) {
        if (item.enumKey == enumKey) return item.active.Value() ? &item : nullptr;
    }
    return nullptr;
}

void SliderEnumBinding::OnEnable() {
    Init();
    if (data) WhileEnabled(data->onChanged.Subscribe([this] { Refresh(); }));
    if (bindedValue) WhileEnabled(bindedValue->onChanged.Subscribe([this] { Refresh(); }));
    if (slider) WhileEnabled(slider->onValueChanged.Subscribe([this](float p) { OnSliderChange(p); }));
    Refresh();
    RegisterActive();
}

void SliderEnumBinding::Refresh() {
    if (!slider || refreshing) return;
    // The slider clamps its value again when its range changes: those notifications are not the user's.
    refreshing = true;
    mapSlider2Enum.clear();
    mapEnum2Slider.clear();
    int position = 0;
    if (data) {
        for (const std::string& value : data->All()) {
            // The position advances only for values that take part, which keeps positions free of
            // gaps. With A, B and C where B is inactive, A gets 0, C gets 1 and the slider runs
            // from 0 to 1.
            if (!GetSliderItem(value)) continue;
            mapSlider2Enum[position] = value;
            mapEnum2Slider[value] = position;
            ++position;
        }
    }
    slider->SetMinValue(0);
    slider->SetMaxValue(static_cast<float>(position - 1));
    slider->SetWholeNumbers(true);
    const auto found = bindedValue ? mapEnum2Slider.find(bindedValue->Value()) : mapEnum2Slider.end();
    if (bindedValue && data && data->IsValide(bindedValue->Value()) && found != mapEnum2Slider.end()) {
        slider->SetValue(static_cast<float>(found->second));
    } else if (bindedValue && data && data->Count() > 0) {
        // Reached when the variable holds a value that is not in the enumeration or has no
        // position. It falls back to the value at position 0, or to the enumeration's first value
        // when no item is active. The variable's notification calls Refresh, which returns at once
        // because `refreshing` is set, so the slider has to be placed here as well.
        bindedValue->Set(mapSlider2Enum.empty() ? (*data)[0] : mapSlider2Enum.at(0));
        slider->SetValue(0);
    }
    refreshing = false;
}

void SliderEnumBinding::OnSliderChange(float position) {
    if (refreshing || !bindedValue) return;
    // The slider reports a float while the map has integer keys, hence the rounding. A position
    // without an entry leaves the variable as it is.
    const auto found = mapSlider2Enum.find(Engine::RoundToInt(position));
    if (found != mapSlider2Enum.end()) bindedValue->Set(found->second);
}

// Listens only to items whose flag has a variable. These subscriptions sit in their own list so
// they can be renewed apart from the others: call this again after changing `items`, or new flags
// go unheard.
void SliderEnumBinding::RegisterActive() {
    UnregisterActive();
    SubscribeActive(items, activeList, [this] { Refresh(); });
}

void SliderEnumBinding::UnregisterActive() {
    activeList.clear();
}

// Enumeration in a dropdown

void DropdownEnumBindingItem::Describe(Engine::TypeBuilder<DropdownEnumBindingItem>& type) {
    type.Field("enumKey", &DropdownEnumBindingItem::enumKey)
        .Field("text", &DropdownEnumBindingItem::text)
        .Field("image", &DropdownEnumBindingItem::image)
        .Field("active", &DropdownEnumBindingItem::active);
}

void DropdownEnumBinding::Describe(Engine::TypeBuilder<DropdownEnumBinding>& type) {
    type.Field("data", &DropdownEnumBinding::data)
        .Field("bindedValue", &DropdownEnumBinding::bindedValue)
        .Field("dropdown", &DropdownEnumBinding::dropdown)
        .Field("richDropdown", &DropdownEnumBinding::richDropdown)
        .Field("ignoreMissing", &DropdownEnumBinding::ignoreMissing)
        .Field("useLocalization", &DropdownEnumBinding::useLocalization)
        .Field("items", &DropdownEnumBinding::items)
        .Operation("Refresh", &DropdownEnumBinding::Refresh);
}

void DropdownEnumBinding::Init() {
    if (isInit) return;
    isInit = true;
    // A dropdown assigned beforehand is kept; otherwise the one on this object is used.
    // richDropdown is not searched for, so it works only when assigned.
    if (!dropdown) dropdown = Get<Engine::Dropdown>();
}

void DropdownEnumBinding::OnEnable() {
    Init();
    if (data) WhileEnabled(data->onChanged.Subscribe([this] { Refresh(); }));
    if (bindedValue) WhileEnabled(bindedValue->onChanged.Subscribe([this] { Refresh(); }));
    for (const auto* control : {&dropdown, &richDropdown}) {
        if (*control) WhileEnabled((*control)->onValueChanged.Subscribe([this](int i) { OnDropdownChange(i); }));
    }
    // Option texts are plain strings made when the control is filled, so a new language shows only
    // after another fill.
    WhileEnabled(Engine::Service<Engine::Localisation>().onLanguageChanged.Subscribe([this] { OnLanguageChanged(); }));
    Refresh();
    RegisterActive();
}

// The first item with the key decides. An inactive item hides its value even when ignoreMissing is
// off; that flag matters only for values with no item at all. Those get the key itself as text,
// translated when useLocalization is on.
std::optional<Engine::DropdownOption> DropdownEnumBinding::GetEngineDropdownOption(std::string_view enumKey) const {
    for (const auto& item : items) {
        if (item.enumKey != enumKey) continue;
        if (!item.active.Value()) return std::nullopt;
        return Engine::DropdownOption{item.text.ToString(), item.image};
    }
    if (ignoreMissing) return std::nullopt;
    return Engine::DropdownOption{useLocalization ? TranslateTerm(enumKey) : std::string(enumKey), {}};
}

// Chooses which values get an option by the same rules as GetEngineDropdownOption, but a value
// without an item shows its raw key whatever useLocalization says.
std::optional<Engine::DropdownOption> DropdownEnumBinding::GetRichDropdownOption(std::string_view enumKey) const {
    for (const auto& item : items) {
        if (item.enumKey != enumKey) continue;
        if (!item.active.Value()) return std::nullopt;
        return Engine::DropdownOption{item.text.ToString(), item.image};
    }
    if (ignoreMissing) return std::nullopt;
    return Engine::DropdownOption{std::string(enumKey), {}};
}

// Needs `data` and `bindedValue` to be set, which Refresh checks. Each control has its own index
// map for OnDropdownChange to read later, while mapEnum2Drop is shared: every fill rebuilds it and
// uses it only before returning.
void DropdownEnumBinding::Fill(Engine::Dropdown& control, bool rich) {
    auto& toEnum = rich ? mapRichDrop2Enum : mapDrop2Enum;
    control.ClearOptions();
    toEnum.clear();
    mapEnum2Drop.clear();
    std::vector<Engine::DropdownOption> options;
    for (const std::string& value : data->All()) {
        auto option = rich ? GetRichDropdownOption(value) : GetEngineDropdownOption(value);
        if (!option) continue;
        // The size before the push is the index the new option will get, so hidden values leave no
        // gap. With Low, Mid and High where Mid is inactive, Low is 0 and High is 1.
        toEnum[static_cast<int>(options.size())] = value;
        mapEnum2Drop[value] = static_cast<int>(options.size());
        options.push_back(std::move(*option));
    }
    control.AddOptions(options);
    const auto found = mapEnum2Drop.find(bindedValue->Value());
    if (data->IsValide(bindedValue->Value()) && found != mapEnum2Drop.end()) {
        control.SetValue(found->second);
        if (rich) Engine::Log::Info("[DropdownEnumBinding] {}", bindedValue->Value());
    } else if (data->Count() > 0) {
        // The chosen value has no option, so the variable moves to the first one offered, or to
        // the enumeration's first value when none is. In the example above, a variable holding Mid
        // becomes Low. A second dropdown filled afterwards already reads the new value.
        bindedValue->Set(toEnum.empty() ? (*data)[0] : toEnum.at(0));
        control.SetValue(0);
    }
}

void DropdownEnumBinding::Refresh() {
    if (!data || !bindedValue || refreshing) return;
    // Held across both fills, since clearing options, setting a control or falling back to another
    // value can notify this component and would otherwise start a refresh inside a refresh.
    refreshing = true;
    if (dropdown) Fill(*dropdown, false);
    if (richDropdown) Fill(*richDropdown, true);
    refreshing = false;
}

// Both dropdowns share this handler and the index does not tell which one moved, so it is ignored
// and each control's own value is looked up in its own map.
void DropdownEnumBinding::OnDropdownChange(int) {
    if (refreshing || !bindedValue) return;
    auto write = [&](const Engine::Handle<Engine::Dropdown>& control, const std::map<int, std::string>& toEnum) {
        if (!control) return;
        const auto found = toEnum.find(control->Value());
        if (found != toEnum.end()) bindedValue->Set(found->second);
    };
    write(dropdown, mapDrop2Enum);
    write(richDropdown, mapRichDrop2Enum);
}

void DropdownEnumBinding::RegisterActive() {
    UnregisterActive();
    SubscribeActive(items, activeList, [this] { Refresh(); });
}

void DropdownEnumBinding::UnregisterActive() {
    activeList.clear();
}

// Pages

void ScrollSnapPageIntBinding::Describe(Engine::TypeBuilder<ScrollSnapPageIntBinding>& type) {
    type.Requires<Engine::SnapPages>().Field("pageData", &ScrollSnapPageIntBinding::pageData);
}

void ScrollSnapPageIntBinding::OnEnable() {
    if (!pages) pages = Get<Engine::SnapPages>();
    if (!pages || !pageData) return;
    // Done before subscribing, so at enabling the variable decides the page and this first move is
    // not written back into it.
    pages->GoToPage(pageData->Value(), true);
    WhileEnabled(pageData->onChanged.Subscribe([this] { PageData_OnChanged(); }));
    WhileEnabled(pages->onPageChanged.Subscribe([this](int page) { M_ScrollSnap_OnPageChange(page); }));
}

void ScrollSnapPageIntBinding::PageData_OnChanged() {
    // The comparison ends the loop: when the view's own page change has set the variable, the view
    // is already on that page and is not sent there again.
    if (pages && pageData && pageData->Value() != pages->CurrentPage()) pages->GoToPage(pageData->Value());
}

void ScrollSnapPageIntBinding::M_ScrollSnap_OnPageChange(int page) {
    if (pageData) pageData->Set(page);
}

// Sliders that share a total

void SliderGroup::Describe(Engine::TypeBuilder<SliderGroup>& type) {
    type.Field("sliders", &SliderGroup::sliders).Field("onChanged", &SliderGroup::onChanged);
}

void SliderGroupItem::Register() {
    // The handler captures the item's address, so the item must not move while registered.
    // Assigning to `moved` replaces any earlier subscription.
    if (_slider) moved = _slider->onValueChanged.Subscribe([this](float value) { OnSliderChange(value); });
}

void SliderGroupItem::Unregister() {
    moved.Reset();
}

// The reported value is in the slider's own range, so it is ignored; the group reads the
// normalised value, which compares across sliders with different ranges.
void SliderGroupItem::OnSliderChange(float) {
    if (_group) _group->OnItemChange(*this);
}

float SliderGroupItem::NormalisedValue() const {
    return _slider ? _slider->NormalizedValue() : 0;
}

void SliderGroupItem::NormalisedValue(float value) {
    if (_slider && _slider->NormalizedValue() != value) _slider->SetNormalizedValue(value);
}

// Reads `sliders` only at the first enabling; entries added later do not join. Empty entries are
// skipped, so every item has a slider.
void SliderGroup::Init() {
    if (isInit) return;
    isInit = true;
    // Built once and never resized: the items' subscriptions point into this list.
    mItems.reserve(sliders.size());
    for (const auto& slider : sliders) {
        if (!slider) continue;
        SliderGroupItem& item = mItems.emplace_back();
        item._slider = slider;
        item._group = this;
    }
}

void SliderGroup::OnEnable() {
    Init();
    for (auto& item : mItems) item.Register();
}

void SliderGroup::OnDisable() {
    for (auto& item : mItems) item.Unregister();
}

void SliderGroup::OnItemChange(SliderGroupItem& changed) {
    // Writing the other sliders makes them notify the group in turn. Without the lock, each of
    // those writes would start its own sharing out.
    if (changeLock) return;
    changeLock = true;
    const float v = changed.NormalisedValue();
    float others = 0;
    for (const auto& item : mItems) {
        if (&item != &changed) others += item.NormalisedValue();
    }
    const auto count = static_cast<float>(mItems.size() - 1);
    for (auto& item : mItems) {
        if (&item == &changed) continue;
        // Scales the others to fill what the moved slider leaves, keeping their proportions. If
        // 0.2, 0.3 and 0.5 become 0.6, 0.3 and 0.5, the others sum to 0.8 and must share 0.4,
        // giving 0.15 and 0.25. When the others are all 0 there is no proportion to keep, so they
        // share equally. A lone slider never gets here, so the zero count is not used as a
        // divisor.
        item.NormalisedValue(others != 0 ? item.NormalisedValue() * (1 - v) / others : (1 - v) / count);
    }
    // Raised while the lock is still held: a listener sees the finished values, but a slider it
    // moves in response does not make the others adjust.
    onChanged.Raise();
    changeLock = false;
}

// Step buttons

void SliderOperation::Describe(Engine::TypeBuilder<SliderOperation>& type) {
    type.Requires<Engine::Slider>()
        .Field("slider", &SliderOperation::slider)
        .Field("defaultStep", &SliderOperation::defaultStep)
        .Operation("Next", &SliderOperation::Next)
        .Operation("Previous", &SliderOperation::Previous)
        .Operation("Increase", &SliderOperation::Increase);
}

void SliderOperation::OnEnable() {
    if (!slider) slider = Get<Engine::Slider>();
}

void SliderOperation::Next() {
    Increase(Step());
}

void SliderOperation::Previous() {
    Increase(-Step());
}

// Takes the amount as given, without the whole-number step that Next and Previous use. The result
// stops at the ends of the range: on a 0..1 slider at 0.95, a step of 0.1 gives 1. std::clamp
// requires the minimum not to exceed the maximum.
void SliderOperation::Increase(float v) {
    if (slider) slider->SetValue(std::clamp(slider->Value() + v, slider->MinValue(), slider->MaxValue()));
}

ENGINE_REGISTER(SliderBinding, SliderEnumBinding, DropdownEnumBinding, ScrollSnapPageIntBinding, SliderGroup,
                SliderOperation);

}  // namespace Morvane::Bindings
