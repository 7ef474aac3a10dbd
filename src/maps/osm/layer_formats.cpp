/*
 * Reads extra map points from JSON or CSV text and writes the named places of OSM data back out in
 * either format. Both readers fill ExtraPoint entries with a coordinate and a list of tags that
 * starts with the name. Both exporters take their rows from ExportedPlaces, so they agree on which
 * places are included and in what order. Text numbers are parsed and CSV numbers written with the
 * invariant culture, so the machine's regional settings do not matter.
 */
#include "maps/osm/layer_formats.h"

#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/text/csv.h"
#include "engine/text/numbers.h"
#include "engine/text/strings.h"

namespace VornTools::OSM {

using Engine::Json;
using OverPassApi::Osm;

namespace {

// Accepts a number or a number written as text, so 12.5 and "12.5" read the same. Text that does
// not parse and other kinds, such as null, give 0.
float Number(const Json& json) {
    if (json.is_number()) return json.get<float>();
    if (json.is_string()) {
        return Engine::ParseFloat(json.get<std::string>(), Engine::Culture::Invariant(), Engine::NumberStyle::Any)
            .value_or(0.0f);
    }
    return 0;
}

// Takes a pair or an object, x standing for the first value: [48.2, 16.4] and {"x": 48.2, "y":
// 16.4} give the same result. A missing or differently shaped entry gives (0, 0), and the caller
// still keeps the point.
Engine::Vec2 ReadCoord(const Json& entry) {
    const auto found = entry.find("coordGPS");
    if (found == entry.end()) return {0, 0};
    if (found->is_array() && found->size() >= 2) return {Number((*found)[0]), Number((*found)[1])};
    if (found->is_object() && found->contains("x") && found->contains("y")) {
        return {Number(found->at("x")), Number(found->at("y"))};
    }
    return {0, 0};
}

float CsvNumber(const std::string& field) {
    return Engine::ParseFloat(field, Engine::Culture::Invariant(), Engine::NumberStyle::Any).value_or(0.0f);
}

}  // namespace

std::vector<ExtraPoint> ReadJsonPoints(std::string_view text) {
    const Json json = Engine::ParseJson(text, "extra map points");
    std::vector<ExtraPoint> points;
    if (!json.is_array() && !json.is_object()) return points;
    // For an object at the root this walks the values and ignores the keys, so points may be
    // listed either way.
    for (const Json& entry : json) {
        if (!entry.is_object()) continue;
        // The reference holds for this pass only, as the next emplace_back may move the elements.
        ExtraPoint& point = points.emplace_back();
        point.coord = ReadCoord(entry);
        const auto title = entry.find("title");
        // The name tag is added even without a usable title, then empty, so each point has one.
        point.tags.emplace_back("name", title != entry.end() && title->is_string() ? title->get<std::string>() : "");
    }
    return points;
}

// Columns go by position: 0 is the name, 2 and 3 the coordinate, in the order ExportOsmData2Csv
// writes them. The first row is taken as the header and never becomes a point.
std::vector<ExtraPoint> ReadCsvPoints(std::string_view text, bool headerTags) {
    const std::vector<Engine::CsvRow> rows = Engine::ReadCsv(text);
    std::vector<ExtraPoint> points;
    if (rows.empty()) return points;
    const Engine::CsvRow& header = rows.front();
    for (std::size_t r = 1; r < rows.size(); ++r) {
        const Engine::CsvRow& row = rows[r];
        // Columns 2 and 3 are read below, so a shorter row is dropped whole.
        if (row.size() < 4) continue;
        ExtraPoint& point = points.emplace_back();
        point.coord = {CsvNumber(row[2]), CsvNumber(row[3])};
        point.tags.emplace_back("name", row[0]);
        if (!headerTags) continue;
        for (std::size_t c = 0; c < header.size() && c < row.size(); ++c) {
            // The first value of a tag wins. A header called "name" does not add the name twice,
            // and of two columns with the same header only the left one is kept.
            const bool known = std::ranges::any_of(point.tags, [&](const auto& tag) { return tag.first == header[c]; });
            if (!known) point.tags.emplace_back(header[c], row[c]);
        }
    }
    return points;
}

// Nodes come first, then ways. A node must lie in the box, while a way only has to overlap it and
// is placed at the centre of its bounds, which can fall outside the box. Nothing is merged: a
// street made of three named ways gives three places.
std::vector<ExportedPlace> ExportedPlaces(const Osm& data, const GPS::GpsBox& box, std::string_view layerName) {
    std::vector<ExportedPlace> places;
    for (const auto& node : data.nodes) {
        if (node->HasTag("name") && box.Contains(node->Coord())) {
            places.push_back({node->GetTagValue("name"), node->Coord()});
        }
    }
    for (const auto& way : data.ways) {
        Engine::Log::Info(layerName);
        if (!way->HasTag("name") || way->nodes.empty() || !way->GetBox().Overlaps(box)) continue;
        float lat = 0, lon = 0;
        way->GetCoordBoundsCenter(lat, lon);
        places.push_back({way->GetTagValue("name"), {lat, lon}});
    }
    return places;
}

// Without any matching place the result is an empty array. dump throws if a name is not valid
// UTF-8.
std::string ExportOsmData2Json(const Osm& data, const GPS::GpsBox& box, std::string_view layerName) {
    Json list = Json::array();
    for (const ExportedPlace& place : ExportedPlaces(data, box, layerName)) {
        list.push_back({{"name", place.name},
                        {"subtitle", layerName},
                        {"coordGPS", Json::array({place.coord.latitude, place.coord.longitude})}});
    }
    return list.dump();
}

// The header row is written even when no place matches, and each row, the last included, ends with
// newline.
std::string ExportOsmData2Csv(const Osm& data, const GPS::GpsBox& box, std::string_view layerName,
                              std::string_view delimiter, std::string_view newline) {
    auto line = [&](std::initializer_list<std::string> fields) {
        std::vector<std::string> quoted;
        for (const std::string& field : fields) quoted.push_back(Engine::QuoteCsvField(field));
        return Engine::Join(quoted, delimiter) + std::string(newline);
    };
    // Eight fixed decimals with a point, whatever the region: 48.5 becomes 48.50000000. A decimal
    // comma would clash with a comma as delimiter.
    auto decimal = [](float value) {
        return Engine::FormatNumber(static_cast<double>(value), "F8", Engine::Culture::Invariant());
    };
    std::string text = line({"name", "subtitle", "latitude", "longitude"});
    for (const ExportedPlace& place : ExportedPlaces(data, box, layerName)) {
        text +=
            line({place.name, std::string(layerName), decimal(place.coord.latitude), decimal(place.coord.longitude)});
    }
    return text;
}

}  // namespace VornTools::OSM
