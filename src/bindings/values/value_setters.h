#pragma once

#include "engine/core/behaviour.h"
#include "engine/render/components/material.h"
#include "engine/ui/controls.h"
#include "foundation/data/sets.h"

namespace Morvane::Bindings {

/// Moves a float variable at a speed, or eases it to a new value, within optional limits. Controls call it.
class FloatVariableSetter : public Engine::Behaviour {
public:
    static void Describe(Engine::TypeBuilder<FloatVariableSetter>& type);

    Engine::Asset<DataType::FloatVariable> target;
    DataType::FloatReference smoothValueTime;  ///< Seconds of an eased change; 0 or less sets at once.
    DataType::BooleanReference useLimit;
    DataType::FloatReference minValue;
    DataType::FloatReference maxValue;

    /// Units per second of scaled time. Setting another speed stops an eased change.
    float Speed() const { return currentSpeed; }
    void SetSpeed(float speed);
    void IncreaseSpeed(float v) { SetSpeed(currentSpeed + v); }
    void DecreaseSpeed(float v) { SetSpeed(currentSpeed - v); }
    float Value() const { return target ? target->Value() : 0; }
    /// Eases the variable to `v`, stopping the speed.
    void SetValue(float v);
    void IncreaseValue(float v) { SetValue(Value() + v); }
    void DecreaseValue(float v) { SetValue(Value() - v); }
    void SetImmediate(float v);
    void Stop();
    float ClampedValue(float v) const;

private:
    void OnUpdate() override;
    void OnDisable() override { Stop(); }
    Engine::Routine ValueLerpRoutine(float targetValue);

    float currentSpeed = 0;
    Engine::RoutineHandle currentValueLerpRoutine;
};

/// One input axis fed into a float variable.
struct MorvaneInputBindingItem {
    static void Describe(Engine::TypeBuilder<MorvaneInputBindingItem>& type);
    std::string axisName;  ///< "Horizontal" or "Vertical".
    Engine::Asset<DataType::FloatVariable> mValue;
    float scale = 1;
    float previousValue = 0;

    /// Writes the variable only when the axis moved. False when the input has no axis of that name.
    bool Sync();
};

/// Feeds input axes into float variables each frame.
class MorvaneInputBinding : public Engine::Behaviour {
public:
    static void Describe(Engine::TypeBuilder<MorvaneInputBinding>& type);
    std::vector<MorvaneInputBindingItem> morvaneInputBindingItems;

private:
    void OnUpdate() override;
};

/// Keeps a float variable at the sum of some variables less the sum of others.
class SumFloatVariable : public Engine::Behaviour {
public:
    static void Describe(Engine::TypeBuilder<SumFloatVariable>& type);

    Engine::Asset<DataType::FloatVariable> sumTarget;
    std::vector<Engine::Asset<DataType::FloatVariable>> addList;
    std::vector<Engine::Asset<DataType::FloatVariable>> substractList;

    void Refresh();

private:
    void OnEnable() override;
};

/// Passes each change of a float variable to what a designer wired.
class FloatEventBinding : public Engine::Behaviour {
public:
    static void Describe(Engine::TypeBuilder<FloatEventBinding>& type);
    Engine::Asset<DataType::FloatVariable> floatVariable;
    Engine::DesignerEvent<float> onChanged;

private:
    void OnEnable() override;
};

class ColorEventBinding : public Engine::Behaviour {
public:
    static void Describe(Engine::TypeBuilder<ColorEventBinding>& type);
    Engine::Asset<DataType::ColorVariable> colorVariable;
    bool syncOnEnable = true;  ///< Passes the colour on at every enabling, changed or not.
    Engine::DesignerEvent<Engine::Color> onChanged;

    void SetColor(Engine::Color colour) {
        if (colorVariable) colorVariable->Set(colour);
    }

private:
    void OnEnable() override;
};

class StringEventBinding : public Engine::Behaviour {
public:
    static void Describe(Engine::TypeBuilder<StringEventBinding>& type);
    Engine::Asset<DataType::StringVariable> stringVariable;
    bool processOnEnable = false;
    Engine::DesignerEvent<std::string> onChanged;

    void Process();

private:
    void OnEnable() override;
};

/// Passes an integer variable on at every enabling and at each change.
class IntValueEvent : public Engine::Behaviour {
public:
    static void Describe(Engine::TypeBuilder<IntValueEvent>& type);
    Engine::Asset<DataType::IntVariable> mValue;
    Engine::DesignerEvent<int> onChangeEvent;

private:
    void OnEnable() override;
};

/// Replaces each match of a pattern in a text.
struct RemapItem {
    static void Describe(Engine::TypeBuilder<RemapItem>& type);
    std::string regex;  ///< Letter case matters; "$1" and the like stand for groups in the replacement.
    DataType::StringReference mappedValue;

    /// Throws PatternError for a pattern that does not compile.
    std::string Process(const std::string& text) const;
};

/// One text for the set, remapped in order.
struct BindingItem {
    static void Describe(Engine::TypeBuilder<BindingItem>& type);
    DataType::StringReference data;
    std::vector<RemapItem> remapItems;

    std::string Process() const;
};

/// Keeps its texts in a shared text set while enabled: the set gains and loses only what this component put in.
class StringSetBinding : public Engine::Behaviour {
public:
    static void Describe(Engine::TypeBuilder<StringSetBinding>& type);

    Engine::Asset<DataType::StringSet> stringSet;
    std::vector<BindingItem> bindingItems;

    void Process();

private:
    void OnEnable() override;
    void OnDisable() override;

    std::vector<std::string> addedItems;
};

/// Colours materials after a colour variable, at once or in a blend over time; disabled, it puts back the
/// variable's default colour.
class MaterialsColorBinding : public Engine::Behaviour {
public:
    static void Describe(Engine::TypeBuilder<MaterialsColorBinding>& type);

    std::vector<Engine::Asset<Engine::Material>> m_Materials;
    Engine::Asset<DataType::ColorVariable> color;
    bool useRoutine = true;
    float transitionTime = 1;  ///< Seconds of scaled time.
    bool syncOnEnable = true;
    bool restoreOnDisable = true;
    Engine::Asset<DataType::BooleanVariable> isLerping;  ///< Optional: true while a blend runs.

    void SetColor(Engine::Color colour);
    void ResetValue();
    static void SetMaterialColor(Engine::Material& material, Engine::Color colour) { material.SetMainColor(colour); }
    static Engine::Color GetMaterialColor(const Engine::Material& material) { return material.MainColor(); }

private:
    void OnEnable() override;
    void OnDisable() override;
    Engine::Routine SetColorRoutine(Engine::Color colour, float seconds);
    void SetAll(Engine::Color colour);
    void SetLerping(bool on) {
        if (isLerping) isLerping->Set(on);
    }

    Engine::RoutineHandle currentRoutine;
    Engine::Color transitionTarget;
};

/// Passes an animated value into a slider and a scroll bar each frame.
class ForwardFloatValue : public Engine::Behaviour {
public:
    static void Describe(Engine::TypeBuilder<ForwardFloatValue>& type);
    float currentValue = 0;
    Engine::Handle<Engine::Slider> targetSlider;
    Engine::Handle<Engine::ScrollBar> targetScrollbar;

private:
    void OnUpdate() override;
};

}  // namespace Morvane::Bindings
