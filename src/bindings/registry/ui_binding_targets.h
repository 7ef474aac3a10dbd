#pragma once

#include "bindings/registry/binding_registry.h"
#include "engine/ui/controls.h"

namespace Morvane::Bindings {

/// The settings of a text field's binding.
struct InputFieldSettings {
    static void Describe(Engine::TypeBuilder<InputFieldSettings>& type);
    /// Keeps only the first match of `regex` in the entered text; text without a match stays as typed.
    bool useRegexOperation = false;
    std::string regex;  ///< Letter case matters.
    /// Takes the entered text as a term and writes its translation; an unknown term writes no text.
    bool useTranslation = false;
};

/// A lower bound `x` and an upper bound `y`.
struct MinMaxValue {
    static void Describe(Engine::TypeBuilder<MinMaxValue>& type);
    float x = -1;
    float y = 1;
};

struct SliderSettings {
    static void Describe(Engine::TypeBuilder<SliderSettings>& type);
    /// Clamps what the slider writes into the variable; the slider itself keeps its position.
    bool clampValue = false;
    MinMaxValue minMaxValue;
};

struct ToggleSettings {
    static void Describe(Engine::TypeBuilder<ToggleSettings>& type);
    bool invert = false;  ///< The toggle shows, and writes, the opposite of the variable.
};

/// A text field and a text variable: the end of an edit writes the variable, not each keystroke.
class MorvaneBindingTarget_EngineUI_InputField final
    : public MorvaneBindingTarget<Engine::InputField, DataType::StringVariable> {
public:
    static void Describe(Engine::TypeBuilder<MorvaneBindingTarget_EngineUI_InputField>& type);
    static void AutoRegister();

    InputFieldSettings inputFieldSettings;

    void Init(MorvaneBinding& binding) override;
    void Deinit() override {}
    void Set() override;
    void OnInputValueChanged(const std::string& text);

private:
    Engine::Subscription edited;
};

/// A slider and a float variable.
class MorvaneBindingTarget_EngineUI_Slider final
    : public MorvaneBindingTarget<Engine::Slider, DataType::FloatVariable> {
public:
    static void Describe(Engine::TypeBuilder<MorvaneBindingTarget_EngineUI_Slider>& type);
    static void AutoRegister();

    SliderSettings sliderSettings;

    void Init(MorvaneBinding& binding) override;
    void Deinit() override {}
    void Set() override;
    void OnSliderValueChanged(float value);

private:
    Engine::Subscription moved;
};

/// A toggle and a boolean variable.
class MorvaneBindingTarget_EngineUI_Toggle final
    : public MorvaneBindingTarget<Engine::Toggle, DataType::BooleanVariable> {
public:
    static void Describe(Engine::TypeBuilder<MorvaneBindingTarget_EngineUI_Toggle>& type);
    static void AutoRegister();

    ToggleSettings toggleSettings;

    void Init(MorvaneBinding& binding) override;
    void Deinit() override {}
    void Set() override;
    void OnToggleValueChanged(bool on);

private:
    Engine::Subscription switched;
};

}  // namespace Morvane::Bindings
