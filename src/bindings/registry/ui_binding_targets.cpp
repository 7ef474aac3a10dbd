#include "bindings/registry/ui_binding_targets.h"

#include "engine/core/error.h"
#include "engine/core/types/value_io.h"
#include "engine/text/localisation.h"
#include "engine/text/pattern.h"

namespace Morvane::Bindings {
namespace {

template <class Settings>
Settings ReadSettings(const std::string& json) {
    Settings settings;
    if (json.empty()) return settings;
    try {
        const Engine::ValueReader in = Engine::ValueReader::Parse(json, "the settings of a binding");
        Engine::ReadFields({&Engine::TypeOf<Settings>(), &settings}, in);
    } catch (const Engine::Error& error) {
        Engine::Log::Error("[MorvaneBinding] {}", error.what());
    }
    return settings;
}

template <class Descriptor>
void Register(const char* name) {
    auto descriptor = std::make_shared<Descriptor>();
    descriptor->Name = name;
    descriptor->Priority = 100;
    MorvaneBindingManager::RegisterTarget(std::move(descriptor));
}

}  // namespace

void InputFieldSettings::Describe(Engine::TypeBuilder<InputFieldSettings>& type) {
    type.Field("useRegexOperation", &InputFieldSettings::useRegexOperation)
        .Field("regex", &InputFieldSettings::regex)
        .Field("useTranslation", &InputFieldSettings::useTranslation);
}

void MinMaxValue::Describe(Engine::TypeBuilder<MinMaxValue>& type) {
    type.Field("x", &MinMaxValue::x).Field("y", &MinMaxValue::y);
}

void SliderSettings::Describe(Engine::TypeBuilder<SliderSettings>& type) {
    type.Field("clampValue", &SliderSettings::clampValue).Field("minMaxValue", &SliderSettings::minMaxValue);
}

void ToggleSettings::Describe(Engine::TypeBuilder<ToggleSettings>& type) {
    type.Field("invert", &ToggleSettings::invert);
}

// Text field

void MorvaneBindingTarget_EngineUI_InputField::Describe(
    Engine::TypeBuilder<MorvaneBindingTarget_EngineUI_InputField>& type) {
    type.Base<IMorvaneBindingTarget>()
        .Field("mTarget", &MorvaneBindingTarget_EngineUI_InputField::mTarget)
        .Field("inputFieldSettings", &MorvaneBindingTarget_EngineUI_InputField::inputFieldSettings);
}

void MorvaneBindingTarget_EngineUI_InputField::AutoRegister() {
    Register<MorvaneBindingTargetDesc_Type<Engine::InputField, MorvaneBindingTarget_EngineUI_InputField,
                                           DataType::StringVariable>>("InputField");
}

void MorvaneBindingTarget_EngineUI_InputField::Init(MorvaneBinding& binding) {
    morvaneBinding = &binding;
    inputFieldSettings = ReadSettings<InputFieldSettings>(binding.jsonData);
    if (mTarget) {
        edited = mTarget->onEndEdit.Subscribe([this](const std::string& text) { OnInputValueChanged(text); });
    }
}

void MorvaneBindingTarget_EngineUI_InputField::Set() {
    if (mTarget && bindingValue) mTarget->SetText(bindingValue->Value());
}

void MorvaneBindingTarget_EngineUI_InputField::OnInputValueChanged(const std::string& entered) {
    std::string text = entered;
    if (inputFieldSettings.useRegexOperation) {
        try {
            if (auto match = Engine::Pattern(inputFieldSettings.regex).Find(text)) text = match->Text();
        } catch (const std::exception& error) {
            Engine::Log::Error("[MorvaneBindingTarget_EngineUI_InputField] {}", error.what());
            return;
        }
    }
    if (inputFieldSettings.useTranslation) {
        text = Engine::Service<Engine::Localisation>().Translate(text, {.applyParameters = false});
    }
    // What was typed may be a password: it goes to the debug level only, which a release never prints.
    Engine::Log::Debug("[MorvaneBindingTarget_EngineUI_InputField] - [OnInputValueChanged] {} :: {}",
                       mTarget ? mTarget->Name() : std::string(), text);
    if (bindingValue) bindingValue->Set(text);
}

// Slider

void MorvaneBindingTarget_EngineUI_Slider::Describe(Engine::TypeBuilder<MorvaneBindingTarget_EngineUI_Slider>& type) {
    type.Base<IMorvaneBindingTarget>()
        .Field("mTarget", &MorvaneBindingTarget_EngineUI_Slider::mTarget)
        .Field("sliderSettings", &MorvaneBindingTarget_EngineUI_Slider::sliderSettings);
}

void MorvaneBindingTarget_EngineUI_Slider::AutoRegister() {
    Register<
        MorvaneBindingTargetDesc_Type<Engine::Slider, MorvaneBindingTarget_EngineUI_Slider, DataType::FloatVariable>>(
        "Slider");
}

void MorvaneBindingTarget_EngineUI_Slider::Init(MorvaneBinding& binding) {
    morvaneBinding = &binding;
    sliderSettings = ReadSettings<SliderSettings>(binding.jsonData);
    if (mTarget) moved = mTarget->onValueChanged.Subscribe([this](float value) { OnSliderValueChanged(value); });
}

void MorvaneBindingTarget_EngineUI_Slider::Set() {
    if (mTarget && bindingValue) mTarget->SetValue(bindingValue->Value());
}

void MorvaneBindingTarget_EngineUI_Slider::OnSliderValueChanged(float value) {
    if (!bindingValue) return;
    if (sliderSettings.clampValue) {
        value = std::clamp(value, sliderSettings.minMaxValue.x, sliderSettings.minMaxValue.y);
    }
    bindingValue->Set(value);
    Engine::Log::Debug("[MorvaneBindingTarget_EngineUI_Slider] - [OnSliderValueChanged] {} :: {}",
                       mTarget ? mTarget->Name() : std::string(), bindingValue->ConvertToString());
}

// Toggle

void MorvaneBindingTarget_EngineUI_Toggle::Describe(Engine::TypeBuilder<MorvaneBindingTarget_EngineUI_Toggle>& type) {
    type.Base<IMorvaneBindingTarget>()
        .Field("mTarget", &MorvaneBindingTarget_EngineUI_Toggle::mTarget)
        .Field("toggleSettings", &MorvaneBindingTarget_EngineUI_Toggle::toggleSettings);
}

void MorvaneBindingTarget_EngineUI_Toggle::AutoRegister() {
    Register<
        MorvaneBindingTargetDesc_Type<Engine::Toggle, MorvaneBindingTarget_EngineUI_Toggle, DataType::BooleanVariable>>(
        "Toggle");
}

void MorvaneBindingTarget_EngineUI_Toggle::Init(MorvaneBinding& binding) {
    morvaneBinding = &binding;
    toggleSettings = ReadSettings<ToggleSettings>(binding.jsonData);
    if (mTarget) switched = mTarget->onValueChanged.Subscribe([this](bool on) { OnToggleValueChanged(on); });
}

void MorvaneBindingTarget_EngineUI_Toggle::Set() {
    if (mTarget && bindingValue) mTarget->SetIsOn(bindingValue->Value() != toggleSettings.invert);
}

void MorvaneBindingTarget_EngineUI_Toggle::OnToggleValueChanged(bool on) {
    if (bindingValue) bindingValue->Set(on != toggleSettings.invert);
}

namespace {

// The three kinds of control that the toolkit offers are known from the start.
[[maybe_unused]] const bool registered = [] {
    MorvaneBindingTarget_EngineUI_InputField::AutoRegister();
    MorvaneBindingTarget_EngineUI_Slider::AutoRegister();
    MorvaneBindingTarget_EngineUI_Toggle::AutoRegister();
    return true;
}();

}  // namespace

ENGINE_REGISTER(MorvaneBindingTarget_EngineUI_InputField, MorvaneBindingTarget_EngineUI_Slider,
                MorvaneBindingTarget_EngineUI_Toggle);

}  // namespace Morvane::Bindings
