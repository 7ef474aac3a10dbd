/*
 * Reads the JSON settings of a 360° view into an Info360 and works out which folders belong to one
 * view. Parsing is lenient: a key that is missing or of the wrong type leaves the record's
 * default, while text that is no JSON object gives no record. ParseAddress cuts an address at its
 * dots, and FolderData groups sibling folders by the part before their first dot, so the folder of
 * a parsed address can serve as a key into the table. The functions keep no state between calls.
 */
#include "media/panorama/panorama_info.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "engine/core/json.h"
#include "engine/core/log.h"

namespace {

// Empty pieces are dropped: "/a//b/" cut at "/" gives "a" and "b". Text made of separators alone
// gives an empty list, so callers check for that before taking the first piece.
std::vector<std::string> Split(std::string_view text, std::string_view separators) {
    std::vector<std::string> pieces;
    std::string piece;
    for (const char c : text) {
        if (separators.find(c) != std::string_view::npos) {
            if (!piece.empty()) pieces.push_back(std::move(piece));
            // A moved-from string has an unspecified value, so it is cleared before it collects
            // the next piece.
            piece.clear();
        } else {
            piece += c;
        }
    }
    if (!piece.empty()) pieces.push_back(std::move(piece));
    return pieces;
}

template <class T>
void Take(const Engine::Json& object, const char* key, T& into) {
    const auto found = object.find(key);
    if (found == object.end() || found->is_null()) return;
    if constexpr (std::is_same_v<T, bool>) {
        if (found->is_boolean()) into = found->template get<bool>();
    } else if constexpr (std::is_arithmetic_v<T>) {
        if (found->is_number()) into = found->template get<T>();
    } else {
        if (found->is_string()) into = found->template get<std::string>();
    }
}

MorvaneText TextOf(const Engine::Json& object, const char* key) {
    MorvaneText text;
    const auto found = object.find(key);
    if (found == object.end() || !found->is_object() || !found->contains("entries")) return text;
    for (const Engine::Json& entry : (*found)["entries"]) {
        if (!entry.is_object()) continue;
        MorvaneTextEntry item;
        Take(entry, "language", item.language);
        Take(entry, "text", item.text);
        text.entries.push_back(std::move(item));
    }
    return text;
}

Engine::Vec3 VectorOf(const Engine::Json& object, const char* key) {
    Engine::Vec3 vector(0);
    const auto found = object.find(key);
    if (found == object.end() || !found->is_object()) return vector;
    Take(*found, "x", vector.x);
    Take(*found, "y", vector.y);
    Take(*found, "z", vector.z);
    return vector;
}

}  // namespace

std::optional<Info360> Info360::Parse(std::string_view text, std::string_view source) {
    Engine::Json json;
    try {
        json = Engine::ParseJson(text, source);
    } catch (const std::exception& failure) {
        Engine::Log::Warning("The view settings {} cannot be read: {}", source, failure.what());
        return std::nullopt;
    }
    if (!json.is_object()) {
        Engine::Log::Warning("The view settings {} are not a JSON object.", source);
        return std::nullopt;
    }
    Info360 info;
    info.name = TextOf(json, "name");
    Take(json, "layer", info.layer);
    info.startOffset = VectorOf(json, "startOffset");
    Take(json, "useGyro", info.useGyro);
    Take(json, "limitXAxis", info.limitXAxis);
    Take(json, "loopXAxis", info.loopXAxis);
    Take(json, "xAxisMin", info.xAxisMin);
    Take(json, "xAxisMax", info.xAxisMax);
    Take(json, "limitYAxis", info.limitYAxis);
    Take(json, "yAxisMin", info.yAxisMin);
    Take(json, "yAxisMax", info.yAxisMax);
    Take(json, "focalMin", info.focalMin);
    Take(json, "focalMax", info.focalMax);
    Take(json, "focalDefault", info.focalDefault);
    if (const auto points = json.find("pointsOfInterest"); points != json.end() && points->is_array()) {
        for (const Engine::Json& point : *points) {
            if (!point.is_object()) continue;
            Poi poi;
            poi.name = TextOf(point, "name");
            poi.position = Engine::Vec2(VectorOf(point, "position"));
            Take(point, "distance", poi.distance);
            Take(point, "poiResourcePath", poi.poiResourcePath);
            Take(point, "link", poi.link);
            int kind = 0;
            Take(point, "linkType", kind);
            // Clamped before the cast so that the value is a declared LinkType: 7 becomes 4, -1
            // becomes 0, and a missing linkType stays 0, a web link.
            poi.linkType = static_cast<Poi::LinkType>(std::clamp(kind, 0, 4));
            info.pointsOfInterest.push_back(std::move(poi));
        }
    }
    return info;
}

namespace Panorama {

Address ParseAddress(std::string_view address) {
    std::string normal(address);
    std::ranges::replace(normal, '\\', '/');
    const std::vector<std::string> pieces = Split(normal, ".");
    Address parsed;
    if (pieces.empty()) return parsed;
    parsed.folder = pieces[0];
    if (pieces.size() == 2) parsed.variant = pieces[1];
    // "360/Hall.k.Day" gives folder "360/Hall", key "k" and variant "Day"; pieces after the third
    // are ignored.
    if (pieces.size() >= 3) {
        parsed.key = pieces[1];
        parsed.variant = pieces[2];
    }
    return parsed;
}

std::string ParentOf(std::string_view path) {
    // The pieces are joined again with "/", so a leading separator is lost: "/360/Hall" gives
    // "360".
    std::vector<std::string> pieces = Split(path, "/\\:");
    if (pieces.size() > 1) pieces.pop_back();
    std::string parent;
    for (const std::string& piece : pieces) parent += (parent.empty() ? "" : "/") + piece;
    return parent;
}

const std::string* VariantEntry::Find(std::string_view variant) const {
    for (const auto& [name, path] : variants) {
        if (name == variant) return &path;
    }
    return nullptr;
}

VariantTable FolderData(std::string_view path, const std::vector<std::string>& subFolders) {
    const std::string parent = ParentOf(path);
    VariantTable table;
    for (const std::string& sub : subFolders) {
        const std::vector<std::string> parts = Split(sub, ".");
        if (parts.empty()) continue;
        const std::string base = parent + "/" + parts[0];
        const std::string folder = parent + "/" + sub;
        VariantEntry& entry = table[base];
        // The first folder listed for a base becomes its default, so the order of `subFolders`
        // matters: with "Hall.Day" before "Hall.Night" it is "360/Hall.Day".
        if (entry.defaultPath.empty()) entry.defaultPath = folder;
        // With three parts the middle one is skipped, so "Hall.k.Day" and "Hall.Day" both name the
        // variant "Day"; the one listed first keeps it.
        const std::string* variant = parts.size() == 2 ? &parts[1] : parts.size() >= 3 ? &parts[2] : nullptr;
        if (variant && !entry.Find(*variant)) entry.variants.emplace_back(*variant, folder);
    }
    return table;
}

}  // namespace Panorama
