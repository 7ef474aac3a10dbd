#include "bindings/values/value_setters.h"

#include <cmath>

#include "engine/core/loop/time.h"
#include "engine/core/maths/scalars.h"
#include "engine/input/input.h"
#include "engine/text/pattern.h"

namespace Morvane::Bindings {
// Speeds and eased changes

void FloatVariableSetter::Describe(Engine::TypeBuilder<FloatVariableSetter>& type) {
    type.Field("target", &FloatVariableSetter::target)
        .Field("smoothValueTime", &FloatVariableSetter::smoothValueTime)
        .Field("useLimit", &FloatVariableSetter::useLimit)
        .Field("minValue", &FloatVariableSetter::minValue)
        .Field("maxValue", &FloatVariableSetter::maxValue)
        .Property("Speed", &FloatVariableSetter::Speed, &FloatVariableSetter::SetSpeed)
        .Property("Value", &FloatVariableSetter::Value, &FloatVariableSetter::SetValue)
        .Operation("IncreaseSpeed", &FloatVariableSetter::IncreaseSpeed)
        .Operation("DecreaseSpeed", &FloatVariableSetter::DecreaseSpeed)
        .Operation("IncreaseValue", &FloatVariableSetter::IncreaseValue)
        .Operation("DecreaseValue", &FloatVariableSetter::DecreaseValue)
        .Operation("SetImmediate", &FloatVariableSetter::SetImmediate)
        .Operation("Stop", &FloatVariableSetter::Stop);
}

float FloatVariableSetter::ClampedValue(float v) const {
    return useLimit.Value() ? std::clamp(v, minValue.Value(), std::max(minValue.Value(), maxValue.Value())) : v;
}

void FloatVariableSetter::SetSpeed(float speed) {
    if (speed == currentSpeed) return;
    currentSpeed = speed;
    currentValueLerpRoutine.Stop();
}

void FloatVariableSetter::SetValue(float v) {
    if (!target || v == target->Value()) return;
    currentSpeed = 0;
    currentValueLerpRoutine.Stop();
    if (Owner().IsActiveInHierarchy()) {
        currentValueLerpRoutine = StartRoutine(ValueLerpRoutine(v));
    } else {
        target->Set(ClampedValue(v));
    }
}

Engine::Routine FloatVariableSetter::ValueLerpRoutine(float targetValue) {
    const float start = target->Value();
    const float seconds = smoothValueTime.Value();
    for (float t = 0; t < seconds; t += Engine::Time::Delta()) {
        target->Set(ClampedValue(Engine::SmoothStep(start, targetValue, t / seconds)));
        co_await Engine::NextFrame();
    }
    target->Set(ClampedValue(targetValue));
}

void FloatVariableSetter::SetImmediate(float v) {
    Stop();
    if (target) target->Set(ClampedValue(v));
}

void FloatVariableSetter::Stop() {
    currentSpeed = 0;
    currentValueLerpRoutine.Stop();
    currentValueLerpRoutine = {};
}

void FloatVariableSetter::OnUpdate() {
    if (currentSpeed != 0 && target) target->Set(ClampedValue(target->Value() + currentSpeed * Engine::Time::Delta()));
}

// Input axes

void MorvaneInputBindingItem::Describe(Engine::TypeBuilder<MorvaneInputBindingItem>& type) {
    type.Field("axisName", &MorvaneInputBindingItem::axisName)
        .Field("mValue", &MorvaneInputBindingItem::mValue)
        .Field("scale", &MorvaneInputBindingItem::scale);
}

bool MorvaneInputBindingItem::Sync() {
    const std::optional<float> a = Engine::Service<Engine::Input>().Axis(axisName);
    if (!a) return false;
    if (!Engine::NearlyEqual(*a, previousValue) && mValue) mValue->Set(*a * scale);
    previousValue = *a;
    return true;
}

void MorvaneInputBinding::Describe(Engine::TypeBuilder<MorvaneInputBinding>& type) {
    type.Field("morvaneInputBindingItems", &MorvaneInputBinding::morvaneInputBindingItems);
}

void MorvaneInputBinding::OnUpdate() {
    // An unknown axis has been reported by the input; the items after it wait for the next frame.
    for (auto& item : morvaneInputBindingItems) {
        if (!item.Sync()) return;
    }
}

// Sum

void SumFloatVariable::Describe(Engine::TypeBuilder<SumFloatVariable>& type) {
    type.Field("sumTarget", &SumFloatVariable::sumTarget)
        .Field("addList", &SumFloatVariable::addList)
        .Field("substractList", &SumFloatVariable::substractList)
        .Operation("Refresh", &SumFloatVariable::Refresh);
}

void SumFloatVariable::OnEnable() {
    for (const auto* list : {&addList, &substractList}) {
        for (const auto& variable : *list) {
            if (variable) WhileEnabled(variable->onChanged.Subscribe([this] { Refresh(); }));
        }
    }
    Refresh();
}

void SumFloatVariable::Refresh() {
    if (!sumTarget) return;
    float added = 0;
    float taken = 0;
    for (const auto& variable : addList) added += variable ? variable->Value() : 0;
    for (const auto& variable : substractList) taken += variable ? variable->Value() : 0;
    sumTarget->Set(added - taken);
}

// Relays

void FloatEventBinding::Describe(Engine::TypeBuilder<FloatEventBinding>& type) {
    type.Field("floatVariable", &FloatEventBinding::floatVariable).Field("onChanged", &FloatEventBinding::onChanged);
}

void FloatEventBinding::OnEnable() {
    if (floatVariable) {
        WhileEnabled(floatVariable->onChanged.Subscribe([this] { onChanged.Raise(floatVariable->Value()); }));
    }
}

void ColorEventBinding::Describe(Engine::TypeBuilder<ColorEventBinding>& type) {
    type.Field("colorVariable", &ColorEventBinding::colorVariable)
        .Field("syncOnEnable", &ColorEventBinding::syncOnEnable)
        .Field("onChanged", &ColorEventBinding::onChanged)
        .Operation("SetColor", &ColorEventBinding::SetColor);
}

void ColorEventBinding::OnEnable() {
    if (!colorVariable) return;
    WhileEnabled(colorVariable->onChanged.Subscribe([this] { onChanged.Raise(colorVariable->Value()); }));
    if (syncOnEnable) onChanged.Raise(colorVariable->Value());
}

void StringEventBinding::Describe(Engine::TypeBuilder<StringEventBinding>& type) {
    type.Field("stringVariable", &StringEventBinding::stringVariable)
        .Field("processOnEnable", &StringEventBinding::processOnEnable)
        .Field("onChanged", &StringEventBinding::onChanged)
        .Operation("Process", &StringEventBinding::Process);
}

void StringEventBinding::Process() {
    if (stringVariable) onChanged.Raise(stringVariable->Value());
}

void StringEventBinding::OnEnable() {
    if (!stringVariable) return;
    WhileEnabled(stringVariable->onChanged.Subscribe([this] { Process(); }));
    if (processOnEnable) Process();
}

void IntValueEvent::Describe(Engine::TypeBuilder<IntValueEvent>& type) {
    type.Field("mValue", &IntValueEvent::mValue).Field("onChangeEvent", &IntValueEvent::onChangeEvent);
}

void IntValueEvent::OnEnable() {
    if (!mValue) return;
    WhileEnabled(mValue->onChanged.Subscribe([this] { onChangeEvent.Raise(mValue->Value()); }));
    onChangeEvent.Raise(mValue->Value());
}

// Texts kept in a set

void RemapItem::Describe(Engine::TypeBuilder<RemapItem>& type) {
    type.Field("regex", &RemapItem::regex).Field("mappedValue", &RemapItem::mappedValue);
}

std::string RemapItem::Process(const std::string& text) const {
    return Engine::Pattern(regex).Replace(text, mappedValue.Value());
}

void BindingItem::Describe(Engine::TypeBuilder<BindingItem>& type) {
    type.Field("data", &BindingItem::data).Field("remapItems", &BindingItem::remapItems);
}

std::string BindingItem::Process() const {
    std::string text = data.Value();
    for (const RemapItem& remap : remapItems) text = remap.Process(text);
    return text;
}

void StringSetBinding::Describe(Engine::TypeBuilder<StringSetBinding>& type) {
    type.Field("stringSet", &StringSetBinding::stringSet)
        .Field("bindingItems", &StringSetBinding::bindingItems)
        .Operation("Process", &StringSetBinding::Process);
}

void StringSetBinding::OnEnable() {
    for (const BindingItem& item : bindingItems) {
        if (item.data.HasValidVariable()) WhileEnabled(item.data.Variable->onChanged.Subscribe([this] { Process(); }));
    }
    Process();
}

void StringSetBinding::OnDisable() {
    if (stringSet) stringSet->Remove(addedItems);
    addedItems.clear();
}

void StringSetBinding::Process() {
    std::vector<std::string> texts;
    try {
        for (const BindingItem& item : bindingItems) {
            std::string text = item.Process();
            if (text.find_first_not_of(" \t\r\n\f\v") == std::string::npos) continue;
            if (std::ranges::find(texts, text) == texts.end()) texts.push_back(std::move(text));
        }
    } catch (const std::exception& error) {
        Engine::Log::Error("[StringSetBinding] {}: {}", Owner().Path(), error.what());
        return;
    }
    if (stringSet) {
        std::vector<std::string> gone;
        std::vector<std::string> fresh;
        for (const auto& text : addedItems) {
            if (std::ranges::find(texts, text) == texts.end()) gone.push_back(text);
        }
        for (const auto& text : texts) {
            if (std::ranges::find(addedItems, text) == addedItems.end()) fresh.push_back(text);
        }
        stringSet->RemoveAndAdd(gone, fresh);
    }
    addedItems = std::move(texts);
}

// Material colours

void MaterialsColorBinding::Describe(Engine::TypeBuilder<MaterialsColorBinding>& type) {
    type.Field("m_Materials", &MaterialsColorBinding::m_Materials)
        .Field("color", &MaterialsColorBinding::color)
        .Field("useRoutine", &MaterialsColorBinding::useRoutine)
        .Field("transitionTime", &MaterialsColorBinding::transitionTime)
        .Field("syncOnEnable", &MaterialsColorBinding::syncOnEnable)
        .Field("restoreOnDisable", &MaterialsColorBinding::restoreOnDisable)
        .Field("isLerping", &MaterialsColorBinding::isLerping)
        .Operation("SetColor", &MaterialsColorBinding::SetColor)
        .Operation("ResetValue", &MaterialsColorBinding::ResetValue);
}

void MaterialsColorBinding::SetAll(Engine::Color colour) {
    for (const auto& material : m_Materials) {
        if (material) SetMaterialColor(*material, colour);
    }
}

void MaterialsColorBinding::SetColor(Engine::Color colour) {
    if (!useRoutine) {
        SetAll(colour);
        return;
    }
    if (currentRoutine.IsRunning()) {
        currentRoutine.Stop();
        SetLerping(false);
    }
    if (m_Materials.empty() || !Owner().IsActiveInHierarchy()) return;
    currentRoutine = StartRoutine(SetColorRoutine(colour, transitionTime));
}

Engine::Routine MaterialsColorBinding::SetColorRoutine(Engine::Color colour, float seconds) {
    SetLerping(true);
    transitionTarget = colour;
    const Engine::Color start = m_Materials.front() ? GetMaterialColor(*m_Materials.front()) : colour;
    for (float elapsed = 0; elapsed < seconds; elapsed += Engine::Time::Delta()) {
        const float t = elapsed / seconds;
        SetAll(start + (colour - start) * t);
        co_await Engine::NextFrame();
    }
    SetAll(colour);
    currentRoutine = {};
    SetLerping(false);
}

void MaterialsColorBinding::ResetValue() {
    if (color) SetAll(color->defaultValue);
}

void MaterialsColorBinding::OnEnable() {
    if (!color) return;
    WhileEnabled(color->onChanged.Subscribe([this] { SetColor(color->Value()); }));
    if (syncOnEnable) SetColor(color->Value());
}

void MaterialsColorBinding::OnDisable() {
    // A blend that is cut short ends where it was going, so that nothing is left blending or half-way.
    if (currentRoutine.IsRunning()) {
        currentRoutine.Stop();
        currentRoutine = {};
        SetAll(transitionTarget);
        SetLerping(false);
    }
    if (restoreOnDisable) ResetValue();
}

// Animated values

void ForwardFloatValue::Describe(Engine::TypeBuilder<ForwardFloatValue>& type) {
    type.Field("currentValue", &ForwardFloatValue::currentValue)
        .Field("targetSlider", &ForwardFloatValue::targetSlider)
        .Field("targetScrollbar", &ForwardFloatValue::targetScrollbar);
}

void ForwardFloatValue::OnUpdate() {
    if (targetSlider) targetSlider->SetValue(currentValue);
    if (targetScrollbar) targetScrollbar->SetValue(currentValue);
}

ENGINE_REGISTER(FloatVariableSetter, MorvaneInputBinding, SumFloatVariable, FloatEventBinding, ColorEventBinding,
                StringEventBinding, IntValueEvent, StringSetBinding, MaterialsColorBinding, ForwardFloatValue);

}  // namespace Morvane::Bindings
