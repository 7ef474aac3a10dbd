/*
 * Answers questions about walking over one town's streets with a status and a JSON body, leaving
 * the transport to the caller. The constructor reads the settings and the street file and builds
 * the street network once; the queries are const and only read it. A query checks the key first
 * (403), then its input (400), then turns degrees into metres east and north of the town's origin,
 * asks the network, and turns any points it returns back into degrees. Where nothing can be
 * reached, rings and routes answer 404, while the matrix puts null in that place.
 */
#include "sample_server/routing_service.h"

#include <fmt/format.h>

#include <charconv>
#include <cmath>
#include <nlohmann/json.hpp>
#include <numbers>
#include <optional>

#include "engine/core/error.h"
#include "engine/core/files.h"
#include "engine/core/json.h"

namespace SampleServer {
namespace {

using Engine::DVec2;
using Engine::Json;

// Compared with the number as asked, in either unit: 7200 seconds is 6000 metres of walking, while
// 7200 as a distance is 7200 metres.
constexpr double kLongestRange = 7200;  ///< Seconds or metres: more would only ask for the whole town.
constexpr int kMostRings = 10;
constexpr std::size_t kMostLocations = 1000;

RoutingService::Answer Failure(int status, const std::string& message) {
    return {status, Json{{"error", {{"message", message}}}}.dump()};
}

/// A [longitude, latitude] pair of numbers, or none.
std::optional<DVec2> PairOf(const Json& pair) {
    // Exactly two numbers are taken, so a pair with a height, such as [2.35, 48.85, 30], gives
    // none.
    if (!pair.is_array() || pair.size() != 2 || !pair[0].is_number() || !pair[1].is_number()) return std::nullopt;
    const DVec2 value(pair[0].get<double>(), pair[1].get<double>());
    if (!std::isfinite(value.x) || !std::isfinite(value.y)) return std::nullopt;
    return value;
}

/// "lon,lat" as written in a query.
std::optional<DVec2> PairOf(const std::string& text) {
    const std::size_t comma = text.find(',');
    if (comma == std::string::npos) return std::nullopt;
    DVec2 value;
    const char* end = text.data() + text.size();
    const auto first = std::from_chars(text.data(), text.data() + comma, value.x);
    const auto second = std::from_chars(text.data() + comma + 1, end, value.y);
    // Both numbers must use up their whole side of the comma. "2.35,48.85" passes; "2.35, 48.85"
    // fails on the space, which from_chars does not skip, and "1,2,3" fails because the second
    // number stops before the end.
    if (first.ec != std::errc() || first.ptr != text.data() + comma || second.ec != std::errc() || second.ptr != end) {
        return std::nullopt;
    }
    return value;
}

Json ParseBody(const std::string& body) {
    // With exceptions turned off, malformed text comes back as a discarded value, which is no
    // object either. Both cases end as null, which the callers test for; an empty object passes
    // here and fails later on its missing fields.
    Json parsed = Json::parse(body, nullptr, false);
    return parsed.is_object() ? parsed : Json();
}

}  // namespace

RoutingService::RoutingService(const std::filesystem::path& settings) {
    const Json config = Engine::ParseJson(Engine::ReadFile(settings), settings.string());
    key = config.value("key", "");
    const std::string streetsName = config.value("streets", "");
    if (streetsName.empty())
        throw Engine::Error("{}: \"streets\" should name the file of the town's streets", settings.string());
    // A relative name is looked up beside the settings file, not in the working folder; an
    // absolute one replaces the folder.
    const std::filesystem::path streetsFile = settings.parent_path() / streetsName;
    const Json town = Engine::ParseJson(Engine::ReadFile(streetsFile), streetsFile.string());
    // The contains checks must come first: town is const, and operator[] on a const object may not
    // be given a missing key. They also turn away a file whose top level is not an object.
    if (!town.contains("latitude") || !town.contains("longitude") || !town.contains("streets") ||
        !town["latitude"].is_number() || !town["longitude"].is_number() || !town["streets"].is_array()) {
        throw Engine::Error("{}: it should hold \"latitude\", \"longitude\" and a \"streets\" list",
                            streetsFile.string());
    }
    latitude = town["latitude"].get<double>();
    longitude = town["longitude"].get<double>();
    // Optional: without it the value set in the class stays.
    metresPerDegree = town.value("metresPerDegree", metresPerDegree);
    std::vector<std::vector<DVec2>> streets;
    for (const Json& street : town["streets"]) {
        std::vector<DVec2>& points = streets.emplace_back();
        for (const Json& point : street.is_array() ? street : Json::array()) {
            // The same pair check as for requests, but here x and y are metres east and north, not
            // degrees.
            const auto at = PairOf(point);
            if (!at) throw Engine::Error("{}: a street point should be [east, north] in metres", streetsFile.string());
            points.push_back(*at);
        }
    }
    routes = std::make_unique<StreetRoutes>(streets);
}

// The whole text must match, so the Authorization header carries the bare key with no scheme word
// before it.
bool RoutingService::Admits(const std::string& given) const {
    return key.empty() || given == key;
}

// Treats the town as flat. A degree of longitude shrinks by the cosine of the town's latitude, not
// the point's, so that Degrees can undo it exactly but for rounding. With the town at latitude 60
// and 100000 metres a degree, 0.01 degrees is 500 metres east or 1000 metres north.
DVec2 RoutingService::Metres(double lon, double lat) const {
    const double east = (lon - longitude) * metresPerDegree * std::cos(latitude * std::numbers::pi / 180);
    return {east, (lat - latitude) * metresPerDegree};
}

DVec2 RoutingService::Degrees(DVec2 metres) const {
    return {longitude + metres.x / (metresPerDegree * std::cos(latitude * std::numbers::pi / 180)),
            latitude + metres.y / metresPerDegree};
}

RoutingService::Answer RoutingService::Isochrones(const std::string& authorization, const std::string& body) const {
    if (!Admits(authorization)) return Failure(403, "The access key is not valid.");
    const Json request = ParseBody(body);
    if (request.is_null()) return Failure(400, "The body should be a JSON object.");
    const Json locations = request.value("locations", Json());
    const auto centre = locations.is_array() && locations.size() == 1 ? PairOf(locations[0]) : std::nullopt;
    if (!centre) return Failure(400, "\"locations\" should hold one [longitude, latitude] pair.");
    const std::string type = request.value("range_type", "time");
    if (type != "time" && type != "distance") return Failure(400, "\"range_type\" should be \"time\" or \"distance\".");
    const Json range = request.value("range", Json());
    std::vector<double> values;
    // Anything but a list counts as an empty one and is refused below.
    for (const Json& value : range.is_array() ? range : Json::array()) {
        if (!value.is_number() || value.get<double>() <= 0 || value.get<double>() > kLongestRange) {
            return Failure(400, fmt::format("Each \"range\" value should be above 0 and at most {}.", kLongestRange));
        }
        values.push_back(value.get<double>());
    }
    if (values.empty()) return Failure(400, "\"range\" should list at least one value.");
    const Json interval = request.value("interval", Json());
    // An interval counts only beside a single range value and when smaller than it; otherwise it
    // is ignored. Range 900 with interval 400 gives rings at 400, 800 and 900.
    if (values.size() == 1 && interval.is_number() && interval.get<double>() > 0 &&
        interval.get<double>() < values.front()) {
        const double step = interval.get<double>();
        const double last = values.front();
        values.clear();
        // Stops at nine steps, so that the full range added after the loop is still within the
        // limit of ten.
        for (double value = step; value < last && values.size() + 1 < kMostRings; value += step)
            values.push_back(value);
        values.push_back(last);
    }
    if (values.size() > kMostRings) return Failure(400, fmt::format("At most {} rings can be asked for.", kMostRings));

    const DVec2 from = Metres(centre->x, centre->y);
    Json features = Json::array();
    for (const double value : values) {
        // Time becomes distance at the fixed pace: 600 seconds reach 500 metres. The ring's
        // "value" below stays in the unit asked for.
        const double metres = type == "time" ? value * kMetresPerSecond : value;
        Json ring = Json::array();
        for (const DVec2& point : routes->Reach(from, metres)) {
            const DVec2 degrees = Degrees(point);
            ring.push_back({degrees.x, degrees.y});
        }
        // One empty ring fails the whole request, and the rings already built are dropped.
        if (ring.empty()) return Failure(404, "The location lies too far from every street.");
        // A GeoJSON polygon is a list of rings, hence the extra array around the one ring. The
        // centre is sent back as it was asked, not moved to a street.
        features.push_back({{"type", "Feature"},
                            {"properties", {{"group_index", 0}, {"value", value}, {"center", locations[0]}}},
                            {"geometry", {{"type", "Polygon"}, {"coordinates", Json::array({ring})}}}});
    }
    return {200, Json{{"type", "FeatureCollection"}, {"features", features}}.dump()};
}

RoutingService::Answer RoutingService::Directions(const std::string& given, const std::string& start,
                                                  const std::string& end) const {
    if (!Admits(given)) return Failure(403, "The access key is not valid.");
    const auto from = PairOf(start);
    const auto to = PairOf(end);
    if (!from || !to) return Failure(400, "\"start\" and \"end\" should each read \"longitude,latitude\".");
    const auto route = routes->Between(Metres(from->x, from->y), Metres(to->x, to->y));
    if (!route) return Failure(404, "No way leads between these points.");
    Json coordinates = Json::array();
    for (const DVec2& point : route->points) {
        const DVec2 degrees = Degrees(point);
        coordinates.push_back({degrees.x, degrees.y});
    }
    // The duration follows from the length alone: 1000 metres take 1200 seconds.
    const Json summary = {{"distance", route->metres}, {"duration", route->metres / kMetresPerSecond}};
    return {200,
            Json{{"type", "FeatureCollection"},
                 {"features", Json::array({{{"type", "Feature"},
                                            {"properties", {{"summary", summary}}},
                                            {"geometry", {{"type", "LineString"}, {"coordinates", coordinates}}}}})}}
                .dump()};
}

RoutingService::Answer RoutingService::Matrix(const std::string& authorization, const std::string& body) const {
    if (!Admits(authorization)) return Failure(403, "The access key is not valid.");
    const Json request = ParseBody(body);
    if (request.is_null()) return Failure(400, "The body should be a JSON object.");
    const Json locations = request.value("locations", Json());
    if (!locations.is_array() || locations.size() < 2 || locations.size() > kMostLocations) {
        return Failure(400, fmt::format("\"locations\" should hold from 2 to {} pairs.", kMostLocations));
    }
    std::vector<DVec2> points;
    // All locations are converted in request order, because the destinations below refer to them
    // by index.
    for (const Json& location : locations) {
        const auto pair = PairOf(location);
        if (!pair) return Failure(400, "Each location should be a [longitude, latitude] pair.");
        points.push_back(Metres(pair->x, pair->y));
    }
    // Missing sources count as [0]: the way always starts at the first location, and the answer
    // has one row.
    const Json sources = request.value("sources", Json::array({0}));
    if (sources != Json::array({0})) return Failure(400, "Only \"sources\": [0] is served here.");
    std::vector<DVec2> targets;
    const Json destinations = request.value("destinations", Json());
    for (const Json& index : destinations.is_array() ? destinations : Json::array()) {
        // Negative and fractional numbers are not unsigned and fail here before being used as an
        // index. With three locations, 0 to 2 are accepted; a repeated index gets a repeated
        // entry.
        if (!index.is_number_unsigned() || index.get<std::size_t>() >= points.size()) {
            return Failure(400, "Each destination should be the index of a location.");
        }
        targets.push_back(points[index.get<std::size_t>()]);
    }
    if (targets.empty()) return Failure(400, "\"destinations\" should list the locations to reach.");

    Json durations = Json::array();
    Json distances = Json::array();
    for (const auto& metres : routes->From(points.front(), targets)) {
        // Rounded to two decimals, the duration from the unrounded metres: 123.456 metres read
        // 123.46 and 148.15 seconds.
        durations.push_back(metres ? Json(std::round(*metres / kMetresPerSecond * 100) / 100) : Json());
        distances.push_back(metres ? Json(std::round(*metres * 100) / 100) : Json());
    }
    return {200, Json{{"durations", Json::array({durations})}, {"distances", Json::array({distances})}}.dump()};
}

}  // namespace SampleServer
