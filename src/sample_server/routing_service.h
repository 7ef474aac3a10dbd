#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "sample_server/street_routes.h"

/// The sample routing service: walking travel times, routes and rings over a sample town's streets, in the forms
/// that the location analyses ask for. Coordinates travel as [longitude, latitude] pairs; a walker covers 50 metres a
/// minute, the pace that the analyses tie time and distance by.
namespace SampleServer {

class RoutingService {
public:
    struct Answer {
        int status = 200;
        std::string body;  ///< JSON: the result, or {"error": {"message"}}.
    };

    /// Reads the service's settings, {"key", "streets"}, where "streets" names a file beside it that the town's
    /// maker writes: {"latitude", "longitude", "metresPerDegree", "streets": [[[east, north], ...], ...]}. An empty
    /// key lets every request in. Throws Engine::Error naming the file for anything missing or malformed.
    explicit RoutingService(const std::filesystem::path& settings);

    static constexpr double kMetresPerSecond = 50.0 / 60;

    /// A POST with {"locations": [[lon, lat]], "range", "range_type", "interval"}: one ring a range value, or rings
    /// every `interval` up to a single range value.
    Answer Isochrones(const std::string& authorization, const std::string& body) const;
    /// A GET with `start` and `end` as "lon,lat".
    Answer Directions(const std::string& key, const std::string& start, const std::string& end) const;
    /// A POST with {"locations", "destinations", "metrics", "sources": [0]}; a destination without a way reads null.
    Answer Matrix(const std::string& authorization, const std::string& body) const;

private:
    bool Admits(const std::string& given) const;
    Engine::DVec2 Metres(double longitude, double latitude) const;
    Engine::DVec2 Degrees(Engine::DVec2 metres) const;  ///< (longitude, latitude).

    std::string key;
    double latitude = 0;
    double longitude = 0;
    double metresPerDegree = 111132.954;
    std::unique_ptr<StreetRoutes> routes;
};

}  // namespace SampleServer
