/*
 * Tests the geographic arithmetic under the map: distances, bearings and boxes on the sphere, then
 * the conversion between coordinates, pixels, tiles and quad keys. Where an independent answer is
 * available, inputs are written to a temporary file, a command-line tool (GeodSolve or proj)
 * solves them, and its lines are read back in input order, so both tools must be installed. The
 * remaining tests use values that can be worked out by hand, mostly at limits: touching boxes,
 * poles, the deepest level and areas larger than the world.
 */
#include <cmath>
#include <sstream>
#include <type_traits>

#include "maps/geo/gps.h"
#include "maps/tiles/tile_system.h"
#include "support/paths.h"

using MorvaneMap::TileSystem;
using VornTools::GPS;

namespace {

struct Leg {
    GPS::GpsCoord from;
    GPS::GpsCoord to;
};

// Short and long legs in every quadrant, across the antimeridian and near a pole.
const Leg kLegs[] = {
    {{48.8566f, 2.3522f}, {48.8606f, 2.3376f}},    {{48.8566f, 2.3522f}, {51.5074f, -0.1278f}},
    {{-33.8688f, 151.2093f}, {-36.8485f, 174.7633f}}, {{35.6762f, 139.6503f}, {37.7749f, -122.4194f}},
    {{0, 179.5f}, {0.5f, -179.5f}},                 {{78.2232f, 15.6267f}, {-54.8019f, -68.3030f}},
    {{10, 20}, {10, 20.0001f}},
};

// The default precision of six digits would turn 151.2093 into 151.209 and hand the tool another
// place than the one tested.
std::string Format(double value) {
    std::ostringstream text;
    text.precision(12);
    text << value;
    return text.str();
}

}  // namespace

TEST(Gps, DistancesAndBearingsAgreeWithAGeodesicSolverOnTheSameSphere) {
    std::string input;
    for (const Leg& leg : kLegs) {
        input += Format(leg.from.latitude) + " " + Format(leg.from.longitude) + " " + Format(leg.to.latitude) +
                 " " + Format(leg.to.longitude) + "\n";
    }
    Testing::TempFolder folder;
    const auto legs = folder.Write("legs.txt", input);
    // Inverse problems on a sphere of the same radius: initial azimuth, final azimuth, distance in metres.
    const auto result = Testing::RunCommand("GeodSolve -i -e 6372800 0 -p 6 < " + legs.string());
    ASSERT_EQ(result.status, 0) << result.output;

    std::istringstream lines(result.output);
    for (const Leg& leg : kLegs) {
        double azimuth = 0, finalAzimuth = 0, metres = 0;
        ASSERT_TRUE(lines >> azimuth >> finalAzimuth >> metres) << result.output;
        // The distance may differ by 1 m or by 2e-5 of its length, whichever is larger: 20 m on
        // 1000 km. The last leg is only about 11 m long, below the 0.05 km limit, so its bearing
        // is not compared.
        const double km = metres / 1000;
        EXPECT_NEAR(GPS::HaversineDistance(leg.from, leg.to), km, std::max(1e-3, km * 2e-5));
        // Single precision costs a few hundredths of a degree on legs of a few hundred metres.
        if (km > 0.05) EXPECT_NEAR(GPS::bearingTo(leg.from, leg.to), azimuth, km < 10 ? 0.05 : 0.01);
    }
}

TEST(Gps, BearingsPointTheWayOfTheCompass) {
    const GPS::GpsCoord origin{0, 0};
    // Bearings run from -180 to 180, so west is -90 and not 270. Due south may come out with
    // either sign, hence the absolute value below.
    EXPECT_NEAR(GPS::bearingTo(origin, {0, 1}), 90, 1e-4);
    EXPECT_NEAR(GPS::bearingTo(origin, {0, -1}), -90, 1e-4);
    EXPECT_NEAR(GPS::bearingTo(origin, {1, 0}), 0, 1e-4);
    EXPECT_NEAR(std::abs(GPS::bearingTo(origin, {-1, 0})), 180, 1e-4);
    EXPECT_EQ(GPS::HaversineDistance(origin, origin), 0);
    // One degree of a great circle is pi x 6372.8 / 180, about 111.23 km.
    EXPECT_NEAR(GPS::HaversineDistance({0, 0}, {1, 0}), 111.22f, 0.01f);
}

TEST(Gps, SignedAnglesTurnCounterClockwiseAndOppositesArePositive) {
    EXPECT_NEAR(GPS::SignedAngle({1, 0}, {0, 1}), 90, 1e-4);
    EXPECT_NEAR(GPS::SignedAngle({1, 0}, {0, -1}), -90, 1e-4);
    EXPECT_NEAR(GPS::SignedAngle({1, 0}, {-1, 0}), 180, 1e-4);
    EXPECT_NEAR(GPS::SignedAngle({1, 1}, {1, 1}), 0, 1e-3);
}

TEST(GpsBoxes, AreHalfOpenAndKeepTheirEdgesAsWritten) {
    const GPS::GpsBox box({10.0f, 20.0f}, {10.1f, 20.1f});
    EXPECT_TRUE(box.Contains({10.0f, 20.0f}));
    EXPECT_FALSE(box.Contains({10.1f, 20.05f}));
    EXPECT_FALSE(box.Contains({10.05f, 20.1f}));
    EXPECT_FLOAT_EQ(box.Center().latitude, 10.05f);

    // This constructor takes north, west, south, east, unlike the pair of south-west and
    // north-east corners above. The shared edge at longitude 20.1 belongs to the eastern box only.
    const GPS::GpsBox east(10.1f, 20.1f, 10.0f, 20.2f);
    EXPECT_FALSE(box.Overlaps(east)) << "boxes that only touch do not overlap";
    EXPECT_TRUE(box.Overlaps(GPS::GpsBox(10.2f, 20.05f, 10.05f, 20.3f)));

    // Boxes that don't meet yield a negative width, here 20.1 - 40 = -19.9, rather than an error.
    // Such a box contains nothing, not even its own centre.
    const GPS::GpsBox apart = GPS::GpsBox::Intersect(box, GPS::GpsBox(30, 40, 29, 41));
    EXPECT_LT(apart.coord.width, 0);
    EXPECT_FALSE(apart.Contains(apart.Center()));

    GPS::GpsBox moved = box;
    // A setter moves one edge and holds the opposite one. North at 9 with south still at 10 gives
    // a height of -1, and the inverted box is empty.
    moved.SetNorth(9);
    EXPECT_FLOAT_EQ(moved.South(), 10.0f);
    EXPECT_LT(moved.coord.height, 0);
    EXPECT_FALSE(moved.Contains({9.5f, 20.05f}));
    moved.SetWest(19);
    EXPECT_FLOAT_EQ(moved.East(), 20.1f);
}

TEST(TileSystem, PixelsAgreeWithASphericalMercatorProjection) {
    const std::pair<double, double> places[] = {{48.8566, 2.3522}, {-33.8688, 151.2093}, {64.1466, -21.9426},
                                                {0.0001, -179.9}};
    const int level = 17;
    std::string input;
    // proj expects longitude before latitude, the reverse of the order used in the table.
    for (const auto& [lat, lon] : places) input += Format(lon) + " " + Format(lat) + "\n";
    Testing::TempFolder folder;
    const auto file = folder.Write("places.txt", input);
    const auto result = Testing::RunCommand("proj -f %.6f +proj=merc +R=6378137 < " + file.string());
    ASSERT_EQ(result.status, 0) << result.output;

    std::istringstream lines(result.output);
    const double half = M_PI * TileSystem::EarthRadius;
    const auto size = static_cast<double>(TileSystem::MapSize(level));
    for (const auto& [lat, lon] : places) {
        double x = 0, y = 0;
        ASSERT_TRUE(lines >> x >> y) << result.output;
        std::int64_t pixelX = 0, pixelY = 0;
        TileSystem::LatLongToPixelXY(lat, lon, level, pixelX, pixelY);
        // Projected metres run from -half to half and are scaled to 0..size. The y axis is flipped
        // because pixel rows count down from the north.
        EXPECT_NEAR(pixelX, (x + half) / (2 * half) * size, 1.0);
        EXPECT_NEAR(pixelY, (half - y) / (2 * half) * size, 1.0);

        double backLat = 0, backLon = 0;
        TileSystem::PixelXYToLatLong(pixelX, pixelY, level, backLat, backLon);
        // A pixel at level 17 is 360 / 33554432, about 1.07e-5 degrees wide. The way back can thus
        // recover a place only to within rounding to a whole pixel, which 1e-5 allows for.
        EXPECT_NEAR(backLat, lat, 1e-5);
        EXPECT_NEAR(backLon, lon, 1e-5);
    }
}

TEST(TileSystem, ClipsToTheProjectedWorld) {
    std::int64_t x = 0, y = 0, poleX = 0, poleY = 0;
    TileSystem::LatLongToPixelXY(0, 0, 1, x, y);
    EXPECT_EQ(TileSystem::MapSize(1), 512u);
    EXPECT_EQ(x, 256);
    EXPECT_EQ(y, 256);
    // Both values lie outside the projection and are clipped to its edge. At level 3 the world is
    // 256 x 8 = 2048 pixels wide, so the result is the last pixel, 2047, not 2048.
    TileSystem::LatLongToPixelXY(90, 200, 3, poleX, poleY);
    TileSystem::LatLongToPixelXY(TileSystem::MaxLatitude, 180, 3, x, y);
    EXPECT_EQ(poleX, x);
    EXPECT_EQ(poleY, y);
    EXPECT_EQ(poleX, static_cast<std::int64_t>(TileSystem::MapSize(3)) - 1);
}

TEST(TileSystem, QuadKeysRoundTripAndRefuseForeignDigits) {
    // Each digit is the x bit plus twice the y bit, highest bit first. With 3 = 011 and 5 = 101
    // that gives 2, 1, 3. Level 0 has no bits and so an empty key.
    EXPECT_EQ(TileSystem::TileXYToQuadKey(3, 5, 3), "213");
    EXPECT_EQ(TileSystem::TileXYToQuadKey(3, 5, 0), "");
    std::int64_t x = 0, y = 0;
    int level = 0;
    TileSystem::QuadKeyToTileXY("213", x, y, level);
    EXPECT_EQ(x, 3);
    EXPECT_EQ(y, 5);
    EXPECT_EQ(level, 3);
    EXPECT_THROW(TileSystem::QuadKeyToTileXY("214", x, y, level), std::invalid_argument);

    const std::int64_t far = (std::int64_t{1} << 23) - 7;
    TileSystem::QuadKeyToTileXY(TileSystem::TileXYToQuadKey(far, 12345, 23), x, y, level);
    EXPECT_EQ(x, far);
    EXPECT_EQ(y, 12345);
}

TEST(TileSystem, LargerTilesCountAsTheNextLevelAndNeverWrap) {
    // The tile size is static and shared by every user of TileSystem, so it is put back below;
    // otherwise later tests in the same process would compute with 512.
    const auto restore = TileSystem::TileResolution;
    std::int64_t x256 = 0, y256 = 0, x512 = 0, y512 = 0;
    TileSystem::LatLongToPixelXY(48.85, 2.35, 12, x256, y256);
    const double ground256 = TileSystem::GroundResolution(48.85, 12);
    // Doubling the tile size equals going down one level: 512 x 2^11 = 256 x 2^12 pixels.
    TileSystem::TileResolution = 512;
    TileSystem::LatLongToPixelXY(48.85, 2.35, 11, x512, y512);
    EXPECT_EQ(x256, x512);
    EXPECT_EQ(y256, y512);
    EXPECT_DOUBLE_EQ(ground256, TileSystem::GroundResolution(48.85, 11));
    // 512 x 2^23 is 2^32, one more than 32 bits can hold; the size must be computed in 64 bits.
    EXPECT_EQ(TileSystem::MapSize(23), std::uint64_t{512} << 23) << "the world size must not wrap to 0";
    EXPECT_GT(TileSystem::GroundResolution(0, 23), 0);
    EXPECT_TRUE(std::isfinite(TileSystem::MapScale(45, 23, 96)));
    TileSystem::TileResolution = restore;

    // Extreme wishes, zero included, are held to levels 1 to 23. For an ordinary wish the chosen
    // level is at least as fine as asked, so its resolution does not exceed 3.
    for (const double wanted : {1e-9, 0.0, 1e9}) {
        const int level = TileSystem::GetLevelOfDetail(45, wanted);
        EXPECT_GE(level, 1);
        EXPECT_LE(level, 23);
    }
    EXPECT_LE(TileSystem::GroundResolution(45, TileSystem::GetLevelOfDetail(45, 3)), 3);
}

TEST(TileSystem, AnAreaLargerThanTheWorldStartsAtTheFirstTile) {
    // The earth's circumference is about 4.0e7 m, so an area 5e7 m across extends past the first
    // pixel on both axes. The rectangle keeps its negative origin, while the tile bounds below
    // stop at 0.
    const auto rect = TileSystem::GetPixelRect(0, 0, 5e7, 1);
    static_assert(std::is_same_v<decltype(rect.x), float>, "pixel rectangles are single precision");
    EXPECT_LT(rect.x, 0);
    EXPECT_LT(rect.y, 0);
    std::int64_t xMin = 9, yMin = 9, xMax = 0, yMax = 0;
    TileSystem::GetBounds(0, 0, 5e7, 1, xMin, yMin, xMax, yMax);
    EXPECT_EQ(xMin, 0);
    EXPECT_EQ(yMin, 0);

    std::int64_t offsetX = 1, offsetY = 1;
    // 500 m is roughly 318 pixels at this level and latitude, more than one tile of 256. The
    // offset to the first tile is zero or negative and stays under two tiles.
    TileSystem::GetTilesOffset(48.85, 2.35, 500, 16, offsetX, offsetY);
    EXPECT_LE(offsetX, 0);
    EXPECT_LE(offsetY, 0);
    EXPECT_GT(offsetX, -2 * 256);
    EXPECT_EQ(TileSystem::GetTileRect(2, 3), (MorvaneMap::PixelRect{512, 768, 256, 256}));
}
