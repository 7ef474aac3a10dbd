#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "maps/osm/osm_data.h"

/// The text forms around a map layer: extra point lists that designers write by hand, and the exports of a layer's
/// named places for other tools.
namespace VornTools::OSM {

/// One extra place: its position and its tags, in the order they are read.
struct ExtraPoint {
    Engine::Vec2 coord{0};  ///< (latitude, longitude).
    std::vector<std::pair<std::string, std::string>> tags;
};

/// A JSON array (or object, whose members are taken in order) of {"coordGPS": [lat, lon] or {"x", "y"}, "title"}.
/// Throws Engine::Error for text that is not JSON.
std::vector<ExtraPoint> ReadJsonPoints(std::string_view text);

/// Rows under a header of tag names: column 0 the name, 2 the latitude, 3 the longitude. Rows of fewer than four
/// fields are skipped. With `headerTags`, every header column not yet a tag becomes one with the row's value.
/// Throws std::runtime_error for a misplaced quote.
std::vector<ExtraPoint> ReadCsvPoints(std::string_view text, bool headerTags);

/// The named places of a data set inside a box: nodes first, then ways at the centre of their bounds.
struct ExportedPlace {
    std::string name;
    GPS::GpsCoord coord;
};
std::vector<ExportedPlace> ExportedPlaces(const OverPassApi::Osm& data, const GPS::GpsBox& box,
                                          std::string_view layerName);

/// [{"name", "subtitle": the layer, "coordGPS": [lat, lon]}].
std::string ExportOsmData2Json(const OverPassApi::Osm& data, const GPS::GpsBox& box, std::string_view layerName);
/// A quoted header line, then one quoted line per place, with doubled inner quotes and eight decimals.
std::string ExportOsmData2Csv(const OverPassApi::Osm& data, const GPS::GpsBox& box, std::string_view layerName,
                              std::string_view delimiter, std::string_view newline);

}  // namespace VornTools::OSM
