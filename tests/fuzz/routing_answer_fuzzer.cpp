// What a routing service answers, of any bytes, read as the location analyses read it: the rings of an isochrones
// answer, the route of a directions answer and the rows of a matrix answer. Each reads as something or as nothing.

#include <cmath>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string_view>

#include "maps/analyses/localize_base.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const Engine::Json answer =
        Engine::Json::parse(std::string_view(reinterpret_cast<const char*>(data), size), nullptr, false);
    auto finite = [](const std::vector<Engine::Vec2>& coords) {
        for (const Engine::Vec2& coord : coords) {
            if (!std::isfinite(coord.x) || !std::isfinite(coord.y)) __builtin_trap();
        }
    };
    if (const auto rings = MorvaneMap::RingsOfAnswer(answer)) {
        for (const MorvaneMap::RoutingRing& ring : *rings) finite(ring.coords);
    }
    finite(MorvaneMap::RouteOfAnswer(answer));
    for (const char* name : {"durations", "distances"}) {
        const Engine::Json* row = MorvaneMap::MatrixRowOfAnswer(answer, name);
        if (row && !row->is_array()) __builtin_trap();
    }
    return 0;
}
