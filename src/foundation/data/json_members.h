#pragma once

#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <string_view>

#include "engine/core/json.h"
#include "foundation/data/morvane_data.h"

namespace Morvane {

/// The member of an object by its name, null included; nothing for no node, another kind of node or a name that
/// the object lacks.
inline const Engine::Json* MemberOf(const Engine::Json* node, std::string_view name) {
    if (!node || !node->is_object()) return nullptr;
    const auto found = node->find(std::string(name));
    return found == node->end() ? nullptr : &*found;
}

}  // namespace Morvane

/// Reading the members of snapshot nodes, for the data assets' own sources.
namespace Morvane::DataType::Detail {

/// A member that is there and not null.
inline const Engine::Json* Member(const Engine::Json& node, const char* key) {
    const Engine::Json* found = MemberOf(&node, key);
    return found && !found->is_null() ? found : nullptr;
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
