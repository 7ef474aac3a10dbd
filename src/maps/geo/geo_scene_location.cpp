/*
 * Converts between earth coordinates and scene positions by treating each as a distance and a
 * direction from the first reference point. WorldDistance over GpsDistance gives scene units per
 * kilometre, and Gps2WorldBearingOffsetAngle the turn between compass and scene; the two
 * conversions apply them in opposite directions. Both are worked out at each call, so a moved
 * point counts at once. Both handles must be set, and the two coordinates must differ, because the
 * scale divides by GpsDistance.
 */
#include "maps/geo/geo_scene_location.h"

#include <cmath>

using VornTools::GPS;

void CoordMapping::Describe(Engine::TypeBuilder<CoordMapping>& type) {
    type.Field("pointA", &CoordMapping::pointA)
        .Field("coordA", &CoordMapping::coordA)
        .Field("pointB", &CoordMapping::pointB)
        .Field("coordB", &CoordMapping::coordB)
        .Property("GpsDistance", &CoordMapping::GpsDistance)
        .Property("WorldDistance", &CoordMapping::WorldDistance)
        .Property("Gps2WorldBearingOffsetAngle", &CoordMapping::Gps2WorldBearingOffsetAngle);
}

float CoordMapping::GpsDistance() const {
    return GPS::HaversineDistance(coordA, coordB);
}

float CoordMapping::WorldDistance() const {
    return glm::distance(pointA->Position(), pointB->Position());
}

// The difference is not wrapped and can leave -180..180, as in -170 - 100 = -270; the conversions
// only take sines and cosines of angles built from it, so a full turn more or less does not
// matter.
float CoordMapping::Gps2WorldBearingOffsetAngle() const {
    // Turning from forward towards right about the up axis is positive, like a compass bearing.
    const Engine::Vec3 line = pointB->Position() - pointA->Position();
    const float worldAngle = Engine::SignedAngle(Engine::Vec3(0, 0, 1), line, Engine::Vec3(0, 1, 0));
    return GPS::bearingTo(coordA, coordB) - worldAngle;
}

// With 1000 units per kilometre and an offset of 30, a coordinate 0.2 km away at bearing 90 turns
// by 60 and lands at pointA + (173.2, 0, 100). The height is that of pointA.
Engine::Vec3 CoordMapping::GpsCoord2WorlPosition(const GPS::GpsCoord& coord) const {
    const float distance = GPS::HaversineDistance(coordA, coord);
    const float bearing = GPS::bearingTo(coordA, coord);
    const float scale = WorldDistance() / GpsDistance();
    const float turn = glm::radians(bearing - Gps2WorldBearingOffsetAngle());
    const Engine::Vec3 direction(std::sin(turn), 0, std::cos(turn));
    return pointA->Position() + direction * (scale * distance);
}

GPS::GpsCoord CoordMapping::WorlPosition2GpsCoord(Engine::Vec3 worldPosition, Engine::Vec3 worldUp) const {
    // An up of (0, 1, 0) becomes the factor (1, 0, 1), which clears the height.
    const Engine::Vec3 level = Engine::Vec3(1) - glm::abs(worldUp);
    const Engine::Vec3 offset = worldPosition * level - pointA->Position() * level;
    const float scale = WorldDistance() / GpsDistance();
    const float distance = glm::length(offset) / scale;
    // x comes before z so that forward counts as 0 and right as 90, like a bearing.
    const float bearing = glm::degrees(std::atan2(offset.x, offset.z)) + Gps2WorldBearingOffsetAngle();

    // The destination along the great circle from coordA, on the sphere that the distances are measured on.
    const float angular = distance / GPS::R;
    const float lat1 = glm::radians(coordA.latitude);
    const float lon1 = glm::radians(coordA.longitude);
    const float heading = glm::radians(bearing);
    const float lat2 =
        std::asin(std::sin(lat1) * std::cos(angular) + std::cos(lat1) * std::sin(angular) * std::cos(heading));
    const float lon2 = lon1 + std::atan2(std::sin(heading) * std::sin(angular) * std::cos(lat1),
                                         std::cos(angular) - std::sin(lat1) * std::sin(lat2));
    return {glm::degrees(lat2), glm::degrees(lon2)};
}

void GeoSceneLocation::Describe(Engine::TypeBuilder<GeoSceneLocation>& type) {
    type.Field("coordMapping", &GeoSceneLocation::coordMapping)
        .Field("coord", &GeoSceneLocation::coord)
        .Field("zoomLevel", &GeoSceneLocation::zoomLevel)
        .Field("sizeInMeters", &GeoSceneLocation::sizeInMeters)
        .Field("gpsScale", &GeoSceneLocation::gpsScale);
}

ENGINE_REGISTER(GeoSceneLocation);
