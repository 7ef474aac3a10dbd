/*
 * Checks that two reference points, each known both in the scene and on the globe, are enough to
 * convert any position between the two. The scene is built from JSON, the component's mapping is
 * read back, and scale and bearing offset are tested before the conversions that rest on them. One
 * scene is aligned with the compass, the other is turned by a quarter.
 */
#include "maps/geo/geo_scene_location.h"
#include "support/engine_test.h"

namespace {

using VornTools::GPS;

class GeoSceneLocations : public Testing::EngineTest {};

TEST_F(GeoSceneLocations, MapCoordinatesIntoTheSceneAndBackFromData) {
    // The scene's right axis points east, so its forward axis points north; 1 unit is 1 m.
    Make(R"({"name": "A", "position": [10, 0, 20]})");
    Make(R"({"name": "B", "position": [10, 0, 1020]})");
    auto& holder = Make(R"({"name": "Site", "components": [{"type": "GeoSceneLocation", "zoomLevel": 17,
        "coordMapping": {"pointA": "/A", "coordA": {"latitude": 48.85, "longitude": 2.35},
                         "pointB": "/B", "coordB": {"latitude": 48.858993, "longitude": 2.35}}}]})");
    const CoordMapping& mapping = holder.Require<GeoSceneLocation>().coordMapping;
    EXPECT_EQ(holder.Require<GeoSceneLocation>().zoomLevel, 17);
    // 0.008993 degrees of latitude is about 1 km, and B stands 1020 - 20 = 1000 units from A,
    // which gives 1000 units per km.
    EXPECT_NEAR(mapping.GpsDistance(), 1.0f, 0.002f);
    EXPECT_NEAR(mapping.WorldDistance(), 1000, 1e-3);
    EXPECT_NEAR(mapping.Gps2WorldBearingOffsetAngle(), 0, 0.01);

    const GPS::GpsCoord east{48.85f, 2.3568f};
    const Engine::Vec3 place = mapping.GpsCoord2WorlPosition(east);
    const float unitsPerKm = mapping.WorldDistance() / mapping.GpsDistance();
    EXPECT_NEAR(place.x - 10, GPS::HaversineDistance(mapping.coordA, east) * unitsPerKm, 1.0);
    EXPECT_NEAR(place.z, 20, 1.0) << "due east stays on the first point's line of latitude";

    // The point is raised by 7 units first: height must not affect the coordinates.
    const GPS::GpsCoord back = mapping.WorlPosition2GpsCoord(place + Engine::Vec3(0, 7, 0));
    EXPECT_NEAR(back.latitude, east.latitude, 1e-4);
    EXPECT_NEAR(back.longitude, east.longitude, 1e-4);
}

TEST_F(GeoSceneLocations, ATurnedSceneKeepsItsCompassBearing) {
    // Forward points west here: B, north of A, stands to the scene's right.
    Make(R"({"name": "A"})");
    Make(R"({"name": "B", "position": [500, 0, 0]})");
    auto& holder = Make(R"({"name": "Site", "components": [{"type": "GeoSceneLocation",
        "coordMapping": {"pointA": "/A", "coordA": {"latitude": 0, "longitude": 0},
                         "pointB": "/B", "coordB": {"latitude": 0.0045, "longitude": 0}}}]})");
    const CoordMapping& mapping = holder.Require<GeoSceneLocation>().coordMapping;
    // The compass bearing from A to B is 0, but in the scene B lies at 90 from forward, so the
    // offset is 0 - 90 = -90.
    EXPECT_NEAR(mapping.Gps2WorldBearingOffsetAngle(), -90, 0.01);
    // At the equator a degree of longitude is as long as one of latitude, so 0.0045 degrees west
    // spans the same 500 units as A to B.
    const Engine::Vec3 west = mapping.GpsCoord2WorlPosition({0, -0.0045f});
    EXPECT_NEAR(west.z, mapping.WorldDistance(), 2.0) << "west is the scene's forward";
    EXPECT_NEAR(west.x, 0, 2.0);
}

}  // namespace
