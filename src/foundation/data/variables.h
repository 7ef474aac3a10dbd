#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/maths/color.h"
#include "foundation/data/morvane_data.h"

namespace Engine {
class Graphic;
class Image;
}  // namespace Engine

namespace Morvane::DataType {

/// The value that a variable or a reference holds before anyone sets it: false, 0, no text, transparent black.
template <class T>
T ZeroOf() {
    if constexpr (std::is_same_v<T, Engine::Color>) {
        return Engine::Colors::Clear;
    } else {
        return T{};
    }
}

/// What every variable shares, whatever its type: the JSON form {"name", "type", "value"} with the value as text.
class BaseVariableNonGeneric : public AMorvaneData {
public:
    Engine::Json Serialize() const override;
    /// Takes a node of this asset's name and class and reads its value text; false, and no change, otherwise.
    bool Deserialize(const Engine::Json& node) override;

    /// The value as text: numbers in the current culture.
    virtual std::string ConvertToString() const = 0;
    /// Writes the value read from `s` through the change gate. False, and no change, for text the kind refuses.
    virtual bool ConvertFromString(std::string_view s) = 0;
};

/// A data asset holding one value of type T and the designer's default for it.
///
/// Writing through Set raises onChanged only when the value changes; SetValue and ResetDefault always raise it;
/// CopyValue never does. Loading the asset keeps it loaded for the run and resets it. A T that is a shared record
/// (a gradient, a text style) is shared with the default after a reset, not copied.
template <class T>
class BaseVariable : public BaseVariableNonGeneric {
public:
    using ValueType = T;

    static void Describe(Engine::TypeBuilder<BaseVariable>& type) {
        type.template Base<AMorvaneData>()
            .Field("defaultValue", &BaseVariable::defaultValue)
            .Property("Value", &BaseVariable::Value, &BaseVariable::Set)
            .Operation("Set", &BaseVariable::Set)
            .Operation("SetValue", Engine::Overload<const T&>(&BaseVariable::SetValue))
            .Operation("CopyValue", [](BaseVariable& self, Engine::Asset<AMorvaneData> other) {
                if (other) self.CopyValue(*other);
            });
    }

    T defaultValue = ZeroOf<T>();

    const T& Value() const { return mValue; }
    operator const T&() const { return mValue; }

    /// The change-testing write: nothing happens when `v` equals the value.
    void Set(const T& v) {
        if (!HoldsValue() || !IsEqual(v, mValue)) SetValue(v);
    }
    /// Writes and raises onChanged, even when the value stays the same.
    void SetValue(const T& v) {
        mValue = v;
        ValueWritten();
        TriggerEvent();
    }
    void SetValue(const BaseVariable& variable) { SetValue(variable.Value()); }
    /// Takes the value of a variable of the same value type without raising anything; any other asset is ignored.
    void CopyValue(const AMorvaneData& data) {
        if (const auto* same = dynamic_cast<const BaseVariable*>(&data)) mValue = same->mValue;
    }

    void ResetDefault() override { SetValue(defaultValue); }
    void OnDesignerEdit() override { ResetDefault(); }

    virtual bool IsEqual(const T& x, const T& y) const = 0;

protected:
    void OnEnable() override {
        KeepLoaded();
        ResetDefault();
    }
    /// False while a kind that can hold nothing holds nothing: any write is then a change.
    virtual bool HoldsValue() const { return true; }
    /// After every write of a value.
    virtual void ValueWritten() {}

    T mValue = ZeroOf<T>();
};

class BooleanVariable : public BaseVariable<bool> {
public:
    static void Describe(Engine::TypeBuilder<BooleanVariable>& type);

    bool IsEqual(const bool& x, const bool& y) const override { return x == y; }
    /// "True" or "False".
    std::string ConvertToString() const override;
    /// "true" or "false" in any case, blanks around it allowed.
    bool ConvertFromString(std::string_view s) override;

    void SetOn() { Set(true); }
    void SetOff() { Set(false); }
    void Toggle() { Set(!mValue); }
};

class IntVariable : public BaseVariable<int> {
public:
    static void Describe(Engine::TypeBuilder<IntVariable>& type);

    bool IsEqual(const int& x, const int& y) const override { return x == y; }
    std::string ConvertToString() const override;
    /// A whole number of the current culture that fits in 32 bits.
    bool ConvertFromString(std::string_view s) override;

    /// Wraps around at the limits of 32 bits.
    void Add(int v);
};

class FloatVariable : public BaseVariable<float> {
public:
    static void Describe(Engine::TypeBuilder<FloatVariable>& type);

    /// Exact; two NaN values count as equal.
    bool IsEqual(const float& x, const float& y) const override;
    /// Seven significant digits at most, in the current culture: "12.5", or "12,5" in French.
    std::string ConvertToString() const override;
    /// A number of the current culture, with groups and an exponent allowed.
    bool ConvertFromString(std::string_view s) override;

    void Add(float v) { Set(mValue + v); }
    void Floor();
    void Ceil();
};

/// A text, or no text at all, as a formula leaves it when its result is no text; a formula reads an absent text as
/// nil. An absent text reads as "" and differs from every text, "" included; any write gives it a text again.
class StringVariable : public BaseVariable<std::string> {
public:
    static void Describe(Engine::TypeBuilder<StringVariable>& type);

    bool IsEqual(const std::string& x, const std::string& y) const override { return x == y; }
    std::string ConvertToString() const override { return mValue; }
    bool ConvertFromString(std::string_view s) override;

    bool HasText() const { return !absent; }
    /// Raises onChanged unless the text was absent already.
    void SetAbsent();

protected:
    bool HoldsValue() const override { return !absent; }
    void ValueWritten() override { absent = false; }

private:
    bool absent = false;
};

/// Also a colour source: any colour field of a scene or asset may name one, and takes its value when read.
class ColorVariable : public BaseVariable<Engine::Color>, public Engine::ColorSource {
public:
    static void Describe(Engine::TypeBuilder<ColorVariable>& type);

    Engine::Color CurrentColor() const override { return Value(); }

    bool IsEqual(const Engine::Color& x, const Engine::Color& y) const override { return x == y; }
    /// "#RRGGBBAA", each channel rounded to a byte, ties to even.
    std::string ConvertToString() const override;
    /// "#RGB", "#RGBA", "#RRGGBB", "#RRGGBBAA" or a colour name.
    bool ConvertFromString(std::string_view s) override;

    /// As ConvertFromString; text that is no colour changes nothing.
    void SetColor(std::string_view htmlString) { ConvertFromString(htmlString); }
    /// The colour that the designer gave the image or graphic.
    void SetColor(const Engine::Image& image);
    void SetColorFromGraphics(const Engine::Graphic& graphic);
};

/// A colour blend over 0..1 with colours and transparency keyed apart. The alpha of a colour key is ignored.
struct ColorGradient {
    struct ColorKey {
        static void Describe(Engine::TypeBuilder<ColorKey>& type);
        Engine::Color color;
        float time = 0;
    };
    struct AlphaKey {
        static void Describe(Engine::TypeBuilder<AlphaKey>& type);
        float alpha = 1;
        float time = 0;
    };

    static void Describe(Engine::TypeBuilder<ColorGradient>& type);

    std::vector<ColorKey> colorKeys;  ///< In order of time.
    std::vector<AlphaKey> alphaKeys;  ///< In order of time.

    /// The colour at `time`; the end keys hold beyond the ends. White and opaque where keys are missing.
    Engine::Color Evaluate(float time) const;
};

/// Holds a shared gradient: after a reset the value is the default itself.
class GradientVariable : public BaseVariable<std::shared_ptr<ColorGradient>> {
public:
    /// Equal keys, colours without their alpha; an absent gradient equals only an absent one.
    bool IsEqual(const std::shared_ptr<ColorGradient>& x, const std::shared_ptr<ColorGradient>& y) const override;
    /// Compact JSON: {"colorKeys": [{"color": {"r", "g", "b", "a"}, "time"}], "alphaKeys": [{"alpha", "time"}]}.
    std::string ConvertToString() const override;
    bool ConvertFromString(std::string_view s) override;
};

}  // namespace Morvane::DataType
