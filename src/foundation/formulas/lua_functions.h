#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/json.h"
#include "foundation/data/variables.h"

namespace Engine {
class Label;
}

namespace Morvane::Lua {

/// What a formula returned: nothing, a number, a truth value, a text, or anything else (a table, several values).
struct FormulaResult {
    enum class Kind { Nil, Number, Boolean, Text, Other };

    Kind kind = Kind::Nil;
    double number = 0;
    bool boolean = false;
    std::string text;

    /// A number as it is, true as 1, anything else 0.
    double NumericValue() const;
};

/// A global of a formula, set before it runs.
struct FormulaGlobal {
    std::string name;
    FormulaResult value;
};

/// What one formula may run and hold before it is stopped.
inline constexpr int kFormulaInstructions = 10'000'000;
inline constexpr std::size_t kFormulaMemory = std::size_t{32} << 20;

/// Runs one formula in an interpreter of its own that only has the base, math, string and table libraries, and
/// nothing that loads code: scripts come with downloaded presentations, so each also runs within
/// kFormulaInstructions instructions and kFormulaMemory bytes. Throws Engine::Error with the interpreter's message
/// when the script does not compile, fails or goes beyond either.
FormulaResult RunFormula(std::string_view script, const std::vector<FormulaGlobal>& globals, std::string_view source);

/// Computes its outputs from its inputs with a Lua script, again whenever an input changes. The inputs are the
/// script's globals, by the names of the assets: numbers for FloatVariable, truth values for BooleanVariable, texts
/// for StringVariable. Its returned value goes to every output.
///
/// An output that is also an input evaluates again when it changes; a chain that does not settle is ended after 256
/// nested evaluations of the same formula with an error. A script that fails, or runs or grows without end, logs
/// its error and leaves the outputs as they were.
class MorvaneLuaFunction : public Engine::Behaviour {
public:
    static void Describe(Engine::TypeBuilder<MorvaneLuaFunction>& type);

    static constexpr int kMaxNesting = 256;

    std::string script;
    std::vector<Engine::Asset<DataType::AMorvaneData>> variables;
    std::vector<Engine::Asset<DataType::AMorvaneData>> outputs;

    void Evaluate();
    void ProcessResponse(const FormulaResult& result);

private:
    void OnEnable() override;

    int nesting = 0;        ///< How deep this formula's evaluations stand inside each other's change events.
    bool chainCut = false;  ///< The chain went too deep: nothing more runs until it has unwound.
};

/// Which number of a JSON text a formula global takes.
struct JsonBindingKeys {
    static void Describe(Engine::TypeBuilder<JsonBindingKeys>& type);

    std::string luaKey;   ///< The global's name.
    std::string jsonKey;  ///< A dotted path of member names.
};

/// A JSON text held in a text variable, and the numbers taken from it.
struct JsonBinding {
    static void Describe(Engine::TypeBuilder<JsonBinding>& type);

    Engine::Asset<DataType::StringVariable> source;
    std::vector<JsonBindingKeys> jsonBindingKeys;
};

/// Computes a figure once, a tenth of a second after its object starts, from numbers in JSON texts: shows it in
/// labels in French number format and adds it to a cost variable. Each start adds once; nothing takes it back.
class MorvaneLuaJsonFunction : public Engine::Behaviour {
public:
    static void Describe(Engine::TypeBuilder<MorvaneLuaJsonFunction>& type);

    std::string script;
    std::vector<JsonBinding> jsonFiles;
    std::vector<Engine::Handle<Engine::Label>> labels;
    std::string suffix;                                             ///< After the number, such as " €".
    std::string format = "F0";                                      ///< A number format.
    Engine::Asset<DataType::FloatVariable> renovationCostVariable;  ///< Optional.

    void Evaluate();
    void ProcessResponse(const FormulaResult& result);

    /// The number at a dotted path, 0 where there is none. A path that starts with "." is one member name.
    static float GetJsonValue(const Engine::Json& json, std::string_view keys);
    /// The text before the first `splitKey`, or "" without one.
    static std::string Left(std::string_view value, std::string_view splitKey);
    /// The text after the first character of the first `splitKey`, or the whole text without one.
    static std::string Right(std::string_view value, std::string_view splitKey);

private:
    void OnStart() override;
};

}  // namespace Morvane::Lua

/// A JSON lookup by a delimited path, in which a number stands for an index unless it is the last step.
class MorvaneJson {
public:
    /// Null where the path leads nowhere.
    static const Engine::Json* Path(const Engine::Json& json, std::string_view path, std::string_view delimiter = ".");
};
