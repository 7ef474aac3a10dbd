// An open-data set of any bytes, read as the map's districts and cycle paths are: every node of the root converted
// into a record by key paths, and each record's outline parsed again as it is where it is drawn.

#include <cstdint>
#include <nlohmann/json.hpp>
#include <string_view>

#include "engine/core/log.h"
#include "maps/analyses/localize_base.h"
#include "maps/analyses/open_data.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Engine::Log::Capture quiet(Engine::Log::Capture::Printing::Stops);
    static const JsonOpenDataConverter* converter = [] {
        auto* made = new JsonOpenDataConverter;
        made->nameKey = "properties.name";
        made->latKey = "geometry.coordinates.1";
        made->lonKey = "geometry.coordinates.0";
        made->payloads = {{"PathCoords", "geometry.coordinates"}, {"Kind", "properties.0"}};
        return made;
    }();
    const Engine::Json root =
        Engine::Json::parse(std::string_view(reinterpret_cast<const char*>(data), size), nullptr, false);
    if (!root.is_object() && !root.is_array()) return 0;
    for (const Engine::Json& node : root) {
        const auto record = converter->Convert(node);
        if (!record) continue;
        if (const std::string* outline = record->Payload("PathCoords")) {
            MorvaneMap::CoordsOfPairs(Engine::Json::parse(*outline, nullptr, false));
        }
    }
    return 0;
}
