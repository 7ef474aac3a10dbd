// A formula of any text, as a downloaded presentation may bring: it gives a value or fails with an error, within
// its instruction budget and its memory.

#include <cstdint>
#include <string_view>

#include "engine/core/error.h"
#include "foundation/formulas/lua_functions.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::vector<Morvane::Lua::FormulaGlobal> globals = {
        {"Width", {.kind = Morvane::Lua::FormulaResult::Kind::Number, .number = 4}},
        {"Name", {.kind = Morvane::Lua::FormulaResult::Kind::Text, .text = "Loft 12"}}};
    try {
        Morvane::Lua::RunFormula({reinterpret_cast<const char*>(data), size}, globals, "input");
    } catch (const Engine::Error&) {
    }
    return 0;
}
