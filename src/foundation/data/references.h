#pragma once

#include <string>
#include <type_traits>

#include "engine/core/types/value_io.h"
#include "foundation/data/variables.h"

namespace Morvane::DataType {

/// The common base of every reference.
class BaseReferenceNonGeneric {};

/// A designer field that holds either a constant typed in place (the default) or a variable asset, and is read and
/// written as one value. Writing it in variable mode writes the shared variable, which tells its listeners; a
/// constant has nobody to tell. Components that want to hear of changes test HasValidVariable and subscribe to the
/// variable themselves.
///
/// In JSON: {"UseConstant": false, "Variable": "data/Price"}, or in short a constant (12.5, "#FFAA00"), or for
/// anything but text the path of a variable ("data/Price").
template <class T, class V>
class BaseReference : public BaseReferenceNonGeneric {
public:
    static void Describe(Engine::TypeBuilder<BaseReference>& type) {
        type.Field("UseConstant", &BaseReference::UseConstant)
            .Field("ConstantValue", &BaseReference::ConstantValue)
            .Field("Variable", &BaseReference::Variable)
            .Shorthand(&ReadShort);
    }

    /// The description of a typed reference, which reads the short forms too.
    template <class Typed>
    static void DescribeAs(Engine::TypeBuilder<Typed>& type) {
        type.template Base<BaseReference>().Shorthand(
            [](Typed& reference, const Engine::ValueReader& in) { ReadShort(reference, in); });
    }

    bool UseConstant = true;
    T ConstantValue = ZeroOf<T>();
    Engine::Asset<V> Variable;

    BaseReference() = default;
    BaseReference(T value) : ConstantValue(std::move(value)) {}

    /// The constant in constant mode or when no variable is assigned; else the variable's value.
    const T& Value() const { return UseConstant || !Variable ? ConstantValue : Variable->Value(); }
    operator const T&() const { return Value(); }

    /// In variable mode a write through the variable's change gate, and nothing without a variable.
    void SetValue(const T& v) {
        if (!UseConstant) {
            if (Variable) Variable->Set(v);
        } else if (!(ConstantValue == v)) {
            ConstantValue = v;
        }
    }

    bool IsValid() const { return UseConstant || static_cast<bool>(Variable); }
    bool HasValidVariable() const { return !UseConstant && static_cast<bool>(Variable); }

private:
    static void ReadShort(BaseReference& reference, const Engine::ValueReader& in) {
        if (in.IsText() && ReadsAsPath(in.Text())) {
            in.Into(reference.Variable);
            reference.UseConstant = false;
        } else {
            in.Into(reference.ConstantValue);
            reference.UseConstant = true;
        }
    }

    static bool ReadsAsPath(const std::string& text) {
        if constexpr (std::is_same_v<T, std::string>) {
            return false;
        } else if constexpr (std::is_same_v<T, Engine::Color>) {
            return !Engine::ParseHtmlColor(text);
        } else {
            return true;
        }
    }
};

struct BooleanReference : BaseReference<bool, BooleanVariable> {
    using BaseReference::BaseReference;
    static void Describe(Engine::TypeBuilder<BooleanReference>& type) { DescribeAs(type); }
};
struct IntReference : BaseReference<int, IntVariable> {
    using BaseReference::BaseReference;
    static void Describe(Engine::TypeBuilder<IntReference>& type) { DescribeAs(type); }
};
struct FloatReference : BaseReference<float, FloatVariable> {
    using BaseReference::BaseReference;
    static void Describe(Engine::TypeBuilder<FloatReference>& type) { DescribeAs(type); }
};
struct StringReference : BaseReference<std::string, StringVariable> {
    using BaseReference::BaseReference;
    static void Describe(Engine::TypeBuilder<StringReference>& type) { DescribeAs(type); }
};
struct ColorReference : BaseReference<Engine::Color, ColorVariable> {
    using BaseReference::BaseReference;
    static void Describe(Engine::TypeBuilder<ColorReference>& type) { DescribeAs(type); }
};
struct GradientReference : BaseReference<std::shared_ptr<ColorGradient>, GradientVariable> {
    using BaseReference::BaseReference;
    static void Describe(Engine::TypeBuilder<GradientReference>& type) { DescribeAs(type); }
};

/// A switch and an inversion of it, each a reference: Status reads the switch as inverted.
class BooleanStatusReference {
public:
    static void Describe(Engine::TypeBuilder<BooleanStatusReference>& type);

    BooleanReference _status{true};
    BooleanReference _invert{false};

    bool Status() const { return _status.Value() != _invert.Value(); }
    /// Stores what makes Status read `b`.
    void SetStatus(bool b) { _status.SetValue(b != _invert.Value()); }
    bool RawStatus() const { return _status.Value(); }
    void SetRawStatus(bool b) { _status.SetValue(b); }
    bool IsInverted() const { return _invert.Value(); }
    void SetInverted(bool b) { _invert.SetValue(b); }
    operator bool() const { return Status(); }
};

}  // namespace Morvane::DataType
