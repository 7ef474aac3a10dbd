#pragma once

#include <nlohmann/json.hpp>

#include <optional>
#include <string>

#include "engine/core/json.h"
#include "foundation/data/morvane_data.h"

/// Reading the members of snapshot nodes, for the data assets' own sources.
namespace Morvane::DataType::Detail {

/// A member that is there and not null.
inline const Engine::Json* Member(const Engine::Json& node, const char* key) {
    if (!node.is_object()) return nullptr;
    const auto found = node.find(key);
    return found == node.end() || found->is_null() ? nullptr : &*found;
}

/// The member's text; any other value as its JSON.
inline std::optional<std::string> TextOf(const Engine::Json* member) {
    if (!member) return std::nullopt;
    return member->is_string() ? member->get<std::string>() : member->dump();
}

/// Whether a snapshot node has the asset's name and the short name of its class, as its "name" and "type".
inline bool NamesThis(const Engine::Json& node, const AMorvaneData& data) {
    const auto name = TextOf(Member(node, "name"));
    if (!name || *name != data.Name()) return false;
    const auto type = TextOf(Member(node, "type"));
    return type && *type == data.TypeName();
}

}  // namespace Morvane::DataType::Detail
