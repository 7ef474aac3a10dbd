#pragma once

#include <map>

#include "engine/core/behaviour.h"
#include "engine/core/maths/curve.h"
#include "engine/ui/controls.h"
#include "foundation/data/events.h"
#include "foundation/data/sets.h"
#include "foundation/localisation/localized_string.h"

namespace Morvane::Bindings {

/// A slider over slider data: its range and value follow the data's minimum, maximum and current value, and
/// moving it writes the current value. Float and integer data may both be set; each is handled, float first.
/// With the remap curves, the slider shows a reshaped value and writes its reshaping back.
class SliderBinding : public Engine::Behaviour {
public:
    static void Describe(Engine::TypeBuilder<SliderBinding>& type);

    Engine::Asset<DataType::SliderVariableFloat> sliderDataFloat;
    Engine::Asset<DataType::SliderVariableInt> sliderDataInt;
    Engine::Asset<DataType::MorvaneDataEvent> refreshEvent;    ///< Raising it shows the data again.
    Engine::Asset<DataType::MorvaneDataEvent> onChangedEvent;  ///< Raised after the slider wrote a new value.
    bool useRemapCurve = false;
    Engine::Curve var2sliderRemapCurve = Engine::Curve::Linear();
    Engine::Curve slider2varRemapCurve = Engine::Curve::Linear();

    void Refresh() { RefreshData(); }
    void RefreshData();
    void OnSliderValueChanged(float position);
    /// Moves the slider by `v`, within its range.
    void Increase(float v);

private:
    void OnEnable() override;
    template <class Reference>
    void RegisterRef(const Reference& reference);

    Engine::Handle<Engine::Slider> mSlider;
    bool refreshLock = false;
    bool sliderFound = false;
};

/// One value of an enumeration as a slider position, and whether it takes part.
struct SliderEnumBindingItem {
    static void Describe(Engine::TypeBuilder<SliderEnumBindingItem>& type);
    std::string enumKey;
    DataType::BooleanReference active{true};
};

/// The values of an enumeration as the whole-number positions of a slider; a text variable holds the chosen one.
/// Only values with an active item take a position.
class SliderEnumBinding : public Engine::Behaviour {
public:
    static void Describe(Engine::TypeBuilder<SliderEnumBinding>& type);

    Engine::Asset<DataType::EnumVariable> data;
    Engine::Asset<DataType::StringVariable> bindedValue;
    std::vector<SliderEnumBindingItem> items;

    void Init();
    void Refresh();
    void OnSliderChange(float position);
    const SliderEnumBindingItem* GetSliderItem(std::string_view enumKey) const;
    void RegisterActive();
    void UnregisterActive();

private:
    void OnEnable() override;
    void OnDisable() override { UnregisterActive(); }

    Engine::Handle<Engine::Slider> slider;
    bool isInit = false;
    bool refreshing = false;
    std::map<int, std::string> mapSlider2Enum;
    std::map<std::string, int, std::less<>> mapEnum2Slider;
    std::vector<Engine::Subscription> activeList;
};

/// One value of an enumeration as a dropdown option, with its own text and picture.
struct DropdownEnumBindingItem {
    static void Describe(Engine::TypeBuilder<DropdownEnumBindingItem>& type);
    std::string enumKey;
    Loc::LocalizedString text;
    Engine::Asset<Engine::Sprite> image;
    DataType::BooleanReference active{true};
};

/// The values of an enumeration as the options of a dropdown; a text variable holds the chosen one. Options are
/// built again when the enumeration, the chosen value, an item's switch or the language changes.
class DropdownEnumBinding : public Engine::Behaviour {
public:
    static void Describe(Engine::TypeBuilder<DropdownEnumBinding>& type);

    Engine::Asset<DataType::EnumVariable> data;
    Engine::Asset<DataType::StringVariable> bindedValue;
    Engine::Handle<Engine::Dropdown> dropdown;
    /// A second dropdown that shows the raw values where no item gives a text.
    Engine::Handle<Engine::Dropdown> richDropdown;
    bool ignoreMissing = true;    ///< Values without an item get no option.
    bool useLocalization = true;  ///< Otherwise the value shows as a term in the current language.
    std::vector<DropdownEnumBindingItem> items;

    void Init();
    void Refresh();
    void OnDropdownChange(int index);
    std::optional<Engine::DropdownOption> GetEngineDropdownOption(std::string_view enumKey) const;
    std::optional<Engine::DropdownOption> GetRichDropdownOption(std::string_view enumKey) const;
    void OnLanguageChanged() { Refresh(); }
    void RegisterActive();
    void UnregisterActive();

private:
    void OnEnable() override;
    void OnDisable() override { UnregisterActive(); }
    void Fill(Engine::Dropdown& control, bool rich);

    bool isInit = false;
    bool refreshing = false;
    std::map<int, std::string> mapDrop2Enum;
    std::map<std::string, int, std::less<>> mapEnum2Drop;
    std::map<int, std::string> mapRichDrop2Enum;
    std::vector<Engine::Subscription> activeList;
};

/// Keeps the page of a snap-scroll view and an integer variable together.
class ScrollSnapPageIntBinding : public Engine::Behaviour {
public:
    static void Describe(Engine::TypeBuilder<ScrollSnapPageIntBinding>& type);

    Engine::Asset<DataType::IntVariable> pageData;

    void PageData_OnChanged();
    void M_ScrollSnap_OnPageChange(int page);

private:
    void OnEnable() override;
    void OnDisable() override { StopAllRoutines(); }

    Engine::Handle<Engine::SnapPages> pages;
};

class SliderGroup;

/// One slider of a SliderGroup, which it tells of each move while registered.
struct SliderGroupItem {
    Engine::Handle<Engine::Slider> _slider;
    SliderGroup* _group = nullptr;  ///< The group that owns the item.

    void Register();
    void Unregister();
    void OnSliderChange(float value);
    float NormalisedValue() const;
    /// Writes only a value that differs.
    void NormalisedValue(float value);

private:
    Engine::Subscription moved;
};

/// Sliders whose normalised values always add up to 1: moving one shares the rest among the others, in proportion.
class SliderGroup : public Engine::Behaviour {
public:
    static void Describe(Engine::TypeBuilder<SliderGroup>& type);

    std::vector<Engine::Handle<Engine::Slider>> sliders;
    Engine::DesignerEvent<> onChanged;

    /// Once: one item for each slider.
    void Init();
    void OnItemChange(SliderGroupItem& item);

private:
    void OnEnable() override;
    void OnDisable() override;

    bool isInit = false;
    std::vector<SliderGroupItem> mItems;
    bool changeLock = false;
};

/// Step buttons for the slider of its object.
class SliderOperation : public Engine::Behaviour {
public:
    static void Describe(Engine::TypeBuilder<SliderOperation>& type);

    Engine::Handle<Engine::Slider> slider;
    float defaultStep = 0.1f;  ///< A whole-number slider steps by 1.

    void Next();
    void Previous();
    void Increase(float v);

private:
    void OnEnable() override;
    float Step() const { return slider && slider->WholeNumbers() ? 1.0f : defaultStep; }
};

}  // namespace Morvane::Bindings
