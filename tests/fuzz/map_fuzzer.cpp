// Map layer data of any bytes: a data set reads, resolves twice, writes and reads back, and exports; point lists
// read from JSON and CSV. Each gives a result or an error.

#include <cstdint>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string_view>

#include "engine/core/error.h"
#include "engine/core/json.h"
#include "engine/core/log.h"
#include "maps/osm/layer_formats.h"
#include "maps/osm/osm_data.h"

using VornTools::OSM::OverPassApi::Osm;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Engine::Log::Capture quiet(Engine::Log::Capture::Printing::Stops);
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    try {
        const Engine::Json json = Engine::ParseJson(text, "the fuzzed data set");
        Osm osm;
        if (osm.SetJson(json)) {
            osm.InitRefs();
            osm.InitRefs();
            Osm again;
            if (!again.SetJson(osm.GetJson())) __builtin_trap();
            const VornTools::GPS::GpsBox box(90, -180, -90, 180);
            VornTools::OSM::ExportOsmData2Json(osm, box, "Layer");
            VornTools::OSM::ExportOsmData2Csv(osm, box, "Layer \"A\"", ";", "\n");
        }
    } catch (const Engine::Error&) {
    }
    try {
        VornTools::OSM::ReadJsonPoints(text);
    } catch (const Engine::Error&) {
    }
    try {
        VornTools::OSM::ReadCsvPoints(text, true);
    } catch (const std::runtime_error&) {
    }
    return 0;
}
