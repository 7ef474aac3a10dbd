#pragma once

#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>

namespace Engine {

/// A JSON value whose objects keep the order of their members. It is only declared here: a .cpp file that
/// takes one apart includes <nlohmann/json.hpp>, or goes through ValueReader and ValueWriter, which are lighter.
using Json = nlohmann::ordered_json;

/// Throws Error, naming `source` and the line, for text that is not JSON or is nested absurdly deep; and naming
/// the place, for an object that gives a key twice.
Json ParseJson(std::string_view text, std::string_view source);

/// JSON laid out as a person would: indented, with whatever fits on one line kept on one line.
std::string FormatJson(const Json& value);

}  // namespace Engine
