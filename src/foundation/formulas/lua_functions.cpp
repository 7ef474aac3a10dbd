#include "foundation/formulas/lua_functions.h"

#include <nlohmann/json.hpp>

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <memory>

#include "engine/core/error.h"
#include "engine/core/log.h"
#include "engine/text/numbers.h"
#include "engine/ui/label.h"
#include "foundation/data/json_members.h"
#include "foundation/markers/field_markers.h"

extern "C" {
#include <lauxlib.h>
#include <lua.h>
#include <lualib.h>
}

namespace Morvane::Lua {
namespace {

using State = std::unique_ptr<lua_State, void (*)(lua_State*)>;

/// What one evaluation may use: a formula that loops or allocates without end is stopped, not waited for.
struct Budget {
    std::size_t bytes = 0;       ///< Held by the interpreter now.
    long long instructions = 0;  ///< Run so far, counted in steps of kCountEvery.
};

/// How often the interpreter counts its instructions.
constexpr int kCountEvery = 1000;

void* Allocate(void* user, void* block, std::size_t oldSize, std::size_t newSize) {
    auto& budget = *static_cast<Budget*>(user);
    if (!block) oldSize = 0;  // then it tells the kind of object, not a size
    if (newSize == 0) {
        std::free(block);
        budget.bytes -= oldSize;
        return nullptr;
    }
    if (newSize > oldSize && budget.bytes - oldSize + newSize > kFormulaMemory) return nullptr;
    void* moved = std::realloc(block, newSize);
    if (moved) budget.bytes = budget.bytes - oldSize + newSize;
    return moved;
}

void CountInstructions(lua_State* lua, lua_Debug*) {
    void* user = nullptr;
    lua_getallocf(lua, &user);
    auto& budget = *static_cast<Budget*>(user);
    budget.instructions += kCountEvery;
    if (budget.instructions > kFormulaInstructions) {
        luaL_error(lua, "the formula ran more than %d instructions without ending", kFormulaInstructions);
    }
}

/// How many repeats (*, +, - and ?) a text pattern holds. Each may try every length of what is left of the text.
int RepeatsIn(std::string_view pattern) {
    int repeats = 0;
    std::size_t at = pattern.starts_with('^') ? 1 : 0;
    const auto skipSet = [&] {  // from the "[" to past its "]"; a "]" first in the set is one of its characters
        ++at;
        if (at < pattern.size() && pattern[at] == '^') ++at;
        do {
            at += at < pattern.size() && pattern[at] == '%' ? 2 : 1;
        } while (at < pattern.size() && pattern[at] != ']');
        ++at;
    };
    while (at < pattern.size()) {
        const char c = pattern[at];
        if (c == '(' || c == ')') {
            ++at;
            continue;
        }
        if (c == '%' && at + 1 < pattern.size() && pattern[at + 1] == 'b') {
            at += 4;
            continue;
        }
        if (c == '%' && at + 1 < pattern.size() && pattern[at + 1] == 'f') {
            at += 2;
            if (at < pattern.size()) skipSet();
            continue;
        }
        if (c == '[')
            skipSet();
        else
            at += c == '%' ? 2 : 1;
        if (at < pattern.size() && std::string_view("*+-?").find(pattern[at]) != std::string_view::npos) {
            ++repeats;
            ++at;
        }
    }
    return repeats;
}

/// The library's pattern matching runs inside one call, where the instruction count does not reach: a pattern whose
/// repeats could try more ways through the text than a formula may take is refused before it starts.
int GuardedMatch(lua_State* lua) {
    const bool plain = lua_toboolean(lua, lua_upvalueindex(2)) && lua_toboolean(lua, 4);
    if (!plain && lua_type(lua, 1) == LUA_TSTRING && lua_type(lua, 2) == LUA_TSTRING) {
        std::size_t textLength = 0, patternLength = 0;
        lua_tolstring(lua, 1, &textLength);
        const char* pattern = lua_tolstring(lua, 2, &patternLength);
        const int repeats = RepeatsIn({pattern, patternLength});
        if (std::pow(static_cast<double>(textLength) + 1, repeats + 1) > kFormulaInstructions)
            return luaL_error(lua, "a pattern of %d repeats on a text of %d characters could run without end", repeats,
                              static_cast<int>(textLength));
    }
    lua_pushvalue(lua, lua_upvalueindex(1));
    lua_insert(lua, 1);
    lua_call(lua, lua_gettop(lua) - 1, LUA_MULTRET);
    return lua_gettop(lua);
}

/// An interpreter that can compute but cannot reach files, processes or other code, within `budget`.
State Sandbox(Budget& budget) {
    State lua(lua_newstate(&Allocate, &budget), lua_close);
    if (!lua) throw Engine::Error("There is no memory for a formula.");
    lua_sethook(lua.get(), &CountInstructions, LUA_MASKCOUNT, kCountEvery);
    const luaL_Reg libraries[] = {{LUA_GNAME, luaopen_base},
                                  {LUA_MATHLIBNAME, luaopen_math},
                                  {LUA_STRLIBNAME, luaopen_string},
                                  {LUA_TABLIBNAME, luaopen_table}};
    for (const luaL_Reg& library : libraries) {
        luaL_requiref(lua.get(), library.name, library.func, 1);
        lua_pop(lua.get(), 1);
    }
    for (const char* loader : {"load", "loadfile", "dofile"}) {
        lua_pushnil(lua.get());
        lua_setglobal(lua.get(), loader);
    }
    // Each matcher keeps the library's own function, and whether a fourth argument may ask it for plain text.
    lua_getglobal(lua.get(), LUA_STRLIBNAME);
    for (const char* matcher : {"find", "match", "gmatch", "gsub"}) {
        lua_getfield(lua.get(), -1, matcher);
        lua_pushboolean(lua.get(), std::string_view(matcher) == "find");
        lua_pushcclosure(lua.get(), &GuardedMatch, 2);
        lua_setfield(lua.get(), -2, matcher);
    }
    lua_pop(lua.get(), 1);
    return lua;
}

void Push(lua_State* lua, const FormulaResult& value) {
    switch (value.kind) {
        case FormulaResult::Kind::Number:
            lua_pushnumber(lua, value.number);
            break;
        case FormulaResult::Kind::Boolean:
            lua_pushboolean(lua, value.boolean);
            break;
        case FormulaResult::Kind::Text:
            lua_pushlstring(lua, value.text.data(), value.text.size());
            break;
        default:
            lua_pushnil(lua);
            break;
    }
}

FormulaResult Read(lua_State* lua, int index) {
    FormulaResult result;
    switch (lua_type(lua, index)) {
        case LUA_TNIL:
            break;
        case LUA_TNUMBER:
            result.kind = FormulaResult::Kind::Number;
            result.number = lua_tonumber(lua, index);
            break;
        case LUA_TBOOLEAN:
            result.kind = FormulaResult::Kind::Boolean;
            result.boolean = lua_toboolean(lua, index) != 0;
            break;
        case LUA_TSTRING: {
            std::size_t length = 0;
            const char* text = lua_tolstring(lua, index, &length);
            result.kind = FormulaResult::Kind::Text;
            result.text.assign(text, length);
            break;
        }
        default:
            result.kind = FormulaResult::Kind::Other;
            break;
    }
    return result;
}

FormulaResult Number(double value) {
    return {.kind = FormulaResult::Kind::Number, .number = value};
}

}  // namespace

double FormulaResult::NumericValue() const {
    if (kind == Kind::Number) return number;
    if (kind == Kind::Boolean) return boolean ? 1 : 0;
    return 0;
}

FormulaResult RunFormula(std::string_view script, const std::vector<FormulaGlobal>& globals, std::string_view source) {
    Budget budget;
    const State lua = Sandbox(budget);
    for (const FormulaGlobal& global : globals) {
        Push(lua.get(), global.value);
        lua_setglobal(lua.get(), global.name.c_str());
    }
    const std::string chunkName = "=" + std::string(source);
    const int top = lua_gettop(lua.get());
    int status = luaL_loadbufferx(lua.get(), script.data(), script.size(), chunkName.c_str(), "t");
    if (status == LUA_OK) status = lua_pcall(lua.get(), 0, LUA_MULTRET, 0);
    if (status == LUA_ERRMEM)
        throw Engine::Error("{}: the formula needs more than {} MB of memory.", source, kFormulaMemory >> 20);
    if (status != LUA_OK) {
        const char* message = lua_tostring(lua.get(), -1);
        throw Engine::Error(message ? message : "The formula failed.");
    }
    const int count = lua_gettop(lua.get()) - top;
    if (count == 0) return {};
    if (count > 1) return {.kind = FormulaResult::Kind::Other};
    return Read(lua.get(), -1);
}

void MorvaneLuaFunction::Describe(Engine::TypeBuilder<MorvaneLuaFunction>& type) {
    Mark(type.Field("script", &MorvaneLuaFunction::script), VornTools::MorvaneTextAreaAttribute{3, 20});
    type.Field("variables", &MorvaneLuaFunction::variables)
        .Field("outputs", &MorvaneLuaFunction::outputs)
        .Operation("Evaluate", &MorvaneLuaFunction::Evaluate);
}

void MorvaneLuaFunction::OnEnable() {
    for (const auto& input : variables) {
        if (input) WhileEnabled(input->onChanged.Subscribe([this] { Evaluate(); }));
    }
    Evaluate();
}

void MorvaneLuaFunction::Evaluate() {
    if (chainCut) return;
    if (nesting >= kMaxNesting) {
        chainCut = true;
        Engine::Log::Error(
            "[MorvaneLuaFunction] {}: the formula feeds itself and did not settle after {} evaluations; it stops here.",
            Name(), kMaxNesting);
        return;
    }
    ++nesting;
    const Engine::ScopeGuard leave([this] {
        if (--nesting == 0) chainCut = false;
    });

    std::vector<FormulaGlobal> globals;
    for (const auto& input : variables) {
        if (!input) continue;
        if (const auto* number = dynamic_cast<const DataType::FloatVariable*>(input.Get())) {
            globals.push_back({input->Name(), Number(number->Value())});
        } else if (const auto* flag = dynamic_cast<const DataType::BooleanVariable*>(input.Get())) {
            globals.push_back({input->Name(), {.kind = FormulaResult::Kind::Boolean, .boolean = flag->Value()}});
        } else if (const auto* text = dynamic_cast<const DataType::StringVariable*>(input.Get())) {
            // An absent text is nil to the formula, not an empty string.
            globals.push_back({input->Name(), text->HasText() ? FormulaResult{.kind = FormulaResult::Kind::Text,
                                                                              .text = text->Value()}
                                                              : FormulaResult{}});
        } else {
            Engine::Log::Error("[MorvaneLuaFunction] variable format not supported " + input->Name());
        }
    }

    FormulaResult result;
    try {
        result = RunFormula(script, globals, Owner().Path());
    } catch (const Engine::Error& failure) {
        Engine::Log::Error("[MorvaneLuaFunction] {}", failure.what());
        return;
    }
    ProcessResponse(result);
}

void MorvaneLuaFunction::ProcessResponse(const FormulaResult& result) {
    const double numeric = result.NumericValue();
    for (const auto& output : outputs) {
        if (!output) continue;
        if (auto* number = dynamic_cast<DataType::FloatVariable*>(output.Get())) {
            number->Set(static_cast<float>(numeric));
        } else if (auto* flag = dynamic_cast<DataType::BooleanVariable*>(output.Get())) {
            flag->Set(numeric != 0);
        } else if (auto* text = dynamic_cast<DataType::StringVariable*>(output.Get())) {
            if (result.kind == FormulaResult::Kind::Text) {
                text->Set(result.text);
            } else {
                text->SetAbsent();
            }
        } else {
            Engine::Log::Error("[MorvaneLuaFunction] outputs format not supported " + output->Name());
        }
    }
}

void JsonBindingKeys::Describe(Engine::TypeBuilder<JsonBindingKeys>& type) {
    type.Field("luaKey", &JsonBindingKeys::luaKey).Field("jsonKey", &JsonBindingKeys::jsonKey);
}

void JsonBinding::Describe(Engine::TypeBuilder<JsonBinding>& type) {
    type.Field("source", &JsonBinding::source).Field("jsonBindingKeys", &JsonBinding::jsonBindingKeys);
}

void MorvaneLuaJsonFunction::Describe(Engine::TypeBuilder<MorvaneLuaJsonFunction>& type) {
    Mark(type.Field("script", &MorvaneLuaJsonFunction::script), VornTools::MorvaneTextAreaAttribute{3, 20});
    type.Field("jsonFiles", &MorvaneLuaJsonFunction::jsonFiles)
        .Field("labels", &MorvaneLuaJsonFunction::labels)
        .Field("suffix", &MorvaneLuaJsonFunction::suffix)
        .Field("format", &MorvaneLuaJsonFunction::format)
        .Field("renovationCostVariable", &MorvaneLuaJsonFunction::renovationCostVariable)
        .Operation("Evaluate", &MorvaneLuaJsonFunction::Evaluate);
}

void MorvaneLuaJsonFunction::OnStart() {
    StartRoutine([this]() -> Engine::Routine {
        co_await Engine::Seconds(0.1);
        Evaluate();
    });
}

void MorvaneLuaJsonFunction::Evaluate() {
    std::vector<FormulaGlobal> globals;
    for (const JsonBinding& binding : jsonFiles) {
        const Engine::Json parsed =
            binding.source ? Engine::Json::parse(binding.source->Value(), nullptr, false) : Engine::Json();
        for (const JsonBindingKeys& keys : binding.jsonBindingKeys) {
            globals.push_back({keys.luaKey, Number(GetJsonValue(parsed, keys.jsonKey))});
        }
    }
    FormulaResult result;
    try {
        result = RunFormula(script, globals, Owner().Path());
    } catch (const Engine::Error& failure) {
        Engine::Log::Error("[MorvaneLuaJsonFunction] {}", failure.what());
        return;
    }
    ProcessResponse(result);
}

void MorvaneLuaJsonFunction::ProcessResponse(const FormulaResult& result) {
    const double n = result.NumericValue();
    std::string text;
    try {
        text = Engine::FormatNumber(n, format, Engine::Culture::Named("fr-FR")) + suffix;
    } catch (const std::invalid_argument&) {
        Engine::Log::Error(
            "[MorvaneLuaJsonFunction] {}: \"{}\" is no number format; write one such as \"F0\" or \"N2\".",
            Owner().Path(), format);
        text = Engine::FormatNumber(n, "F0", Engine::Culture::Named("fr-FR")) + suffix;
    }
    for (const auto& label : labels) {
        if (label) label->SetText(text);
    }
    if (renovationCostVariable) renovationCostVariable->Add(static_cast<float>(n));
}

float MorvaneLuaJsonFunction::GetJsonValue(const Engine::Json& json, std::string_view keys) {
    const Engine::Json* node = &json;
    std::string rest(keys);
    for (std::string head = Left(rest, "."); !head.empty(); head = Left(rest, ".")) {
        node = MemberOf(node, head);
        rest = Right(rest, ".");
    }
    const Engine::Json* value = MemberOf(node, rest);
    return value && value->is_number() ? value->get<float>() : 0.0f;
}

std::string MorvaneLuaJsonFunction::Left(std::string_view value, std::string_view splitKey) {
    const std::size_t at = value.find(splitKey);
    return at == std::string_view::npos ? std::string() : std::string(value.substr(0, at));
}

std::string MorvaneLuaJsonFunction::Right(std::string_view value, std::string_view splitKey) {
    const std::size_t at = value.find(splitKey);
    return at == std::string_view::npos ? std::string(value) : std::string(value.substr(at + 1));
}

ENGINE_REGISTER(MorvaneLuaFunction, MorvaneLuaJsonFunction);

}  // namespace Morvane::Lua

const Engine::Json* MorvaneJson::Path(const Engine::Json& json, std::string_view path, std::string_view delimiter) {
    const Engine::Json* node = &json;
    while (true) {
        if (!node || node->is_null()) return nullptr;
        const std::size_t at = delimiter.empty() ? std::string_view::npos : path.find(delimiter);
        if (at == std::string_view::npos) return Morvane::MemberOf(node, path);
        const std::string_view head = path.substr(0, at);
        path.remove_prefix(at + delimiter.size());
        int index = 0;
        const auto [end, error] = std::from_chars(head.data(), head.data() + head.size(), index);
        if (error == std::errc() && end == head.data() + head.size() && node->is_array()) {
            node = index >= 0 && static_cast<std::size_t>(index) < node->size() ? &(*node)[index] : nullptr;
        } else {
            node = Morvane::MemberOf(node, head);
        }
    }
}
