/*
 * Converts between latitude and longitude, world pixels, tile numbers and quadkeys, and finds the
 * tiles that cover a square of ground. For an area, the centre becomes a pixel, GroundResolution
 * turns metres into pixels around it, and dividing by the tile edge gives the first and last
 * tiles. The one piece of shared state is TileResolution, which is read afresh on each call: pixel
 * values worked out under one edge length must not be mixed with those from another.
 */
#include "maps/tiles/tile_system.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <stdexcept>

namespace MorvaneMap {

namespace {

constexpr double kPi = std::numbers::pi;

}  // namespace

// A NaN value passes through unchanged, because both comparisons with it are false;
// GetLevelOfDetail therefore tests for NaN before it casts to int.
double TileSystem::Clip(double value, double minimum, double maximum) {
    return std::min(std::max(value, minimum), maximum);
}

std::uint64_t TileSystem::MapSize(int levelOfDetail) {
    // Widened to 64 bits before the shift: 512 at level 23 is 2^32, which 32 bits cannot hold.
    return static_cast<std::uint64_t>(static_cast<std::uint32_t>(TileResolution)) << (levelOfDetail & 31);
}

// The length of the parallel at this latitude divided by the world's width in pixels. At the
// equator with 256-pixel tiles, level 0 gives about 156543 metres per pixel, and each further
// level halves that.
double TileSystem::GroundResolution(double latitude, int levelOfDetail) {
    latitude = Clip(latitude, MinLatitude, MaxLatitude);
    return std::cos(latitude * kPi / 180) * 2 * kPi * EarthRadius / static_cast<double>(MapSize(levelOfDetail));
}

int TileSystem::GetLevelOfDetail(double latitude, double metersPerPixel) {
    latitude = Clip(latitude, MinLatitude, MaxLatitude);
    // GroundResolution solved for the level and rounded up. At the equator with 256-pixel tiles,
    // 10 metres per pixel gives log2(15654) = 13.93, hence level 14, whose pixels are about 9.55
    // metres.
    const double level =
        std::ceil(std::log2(std::cos(latitude * kPi / 180) * 2 * kPi * EarthRadius / metersPerPixel / TileResolution));
    // A NaN (a resolution of 0 or less) goes to the finest level, like an infinite ratio.
    return static_cast<int>(std::isnan(level) ? 23 : Clip(level, 1, 23));
}

double TileSystem::MapScale(double latitude, int levelOfDetail, int screenDpi) {
    // Pixels per inch over 0.0254 metres per inch gives pixels per metre of screen, so the result
    // is metres of ground per metre of screen.
    return GroundResolution(latitude, levelOfDetail) * screenDpi / 0.0254;
}

void TileSystem::LatLongToPixelXY(double latitude, double longitude, int levelOfDetail, std::int64_t& pixelX,
                                  std::int64_t& pixelY) {
    // Must come before the logarithm below: at a pole the sine reaches 1 or -1 and the formula has
    // no finite result.
    latitude = Clip(latitude, MinLatitude, MaxLatitude);
    longitude = Clip(longitude, MinLongitude, MaxLongitude);
    const double x = (longitude + 180) / 360;
    const double sine = std::sin(latitude * kPi / 180);
    const double y = 0.5 - std::log((1 + sine) / (1 - sine)) / (4 * kPi);
    const auto size = static_cast<double>(MapSize(levelOfDetail));
    // Adding 0.5 makes the cast round to the nearest pixel, and the upper limit keeps the eastern
    // edge inside the world: longitude 180 in a 512-pixel world gives 511, not 512.
    pixelX = static_cast<std::int64_t>(Clip(x * size + 0.5, 0, size - 1));
    pixelY = static_cast<std::int64_t>(Clip(y * size + 0.5, 0, size - 1));
}

// Inverse of LatLongToPixelXY up to pixel rounding; pixels outside the world are moved to its edge
// first. Pixel (256, 256) of a 512-pixel world gives x = y = 0 and so latitude and longitude 0.
void TileSystem::PixelXYToLatLong(std::int64_t pixelX, std::int64_t pixelY, int levelOfDetail, double& latitude,
                                  double& longitude) {
    const auto size = static_cast<double>(MapSize(levelOfDetail));
    const double x = Clip(static_cast<double>(pixelX), 0, size - 1) / size - 0.5;
    const double y = 0.5 - Clip(static_cast<double>(pixelY), 0, size - 1) / size;
    latitude = 90 - 360 * std::atan(std::exp(-y * 2 * kPi)) / kPi;
    longitude = 360 * x;
}

void TileSystem::PixelXYToTileXY(std::int64_t pixelX, std::int64_t pixelY, std::int64_t& tileX, std::int64_t& tileY) {
    tileX = pixelX / TileResolution;
    tileY = pixelY / TileResolution;
}

void TileSystem::TileXYToPixelXY(std::int64_t tileX, std::int64_t tileY, std::int64_t& pixelX, std::int64_t& pixelY) {
    pixelX = tileX * TileResolution;
    pixelY = tileY * TileResolution;
}

// Each digit joins one bit of x (worth 1) and one of y (worth 2), highest bit first. Tile (6, 3)
// at level 3 is 110 and 011 in binary, which gives "132". Level 0 gives an empty key.
std::string TileSystem::TileXYToQuadKey(std::int64_t tileX, std::int64_t tileY, int levelOfDetail) {
    std::string quadKey;
    for (int i = levelOfDetail; i > 0; --i) {
        const std::int64_t mask = std::int64_t{1} << (i - 1);
        char digit = '0';
        if ((tileX & mask) != 0) digit += 1;
        if ((tileY & mask) != 0) digit += 2;
        quadKey += digit;
    }
    return quadKey;
}

// The outputs are written as the digits are read, so after a throw they hold a partial result.
void TileSystem::QuadKeyToTileXY(std::string_view quadKey, std::int64_t& tileX, std::int64_t& tileY,
                                 int& levelOfDetail) {
    tileX = tileY = 0;
    levelOfDetail = static_cast<int>(quadKey.size());
    for (int i = levelOfDetail; i > 0; --i) {
        const std::int64_t mask = std::int64_t{1} << ((i - 1) & 63);
        switch (quadKey[quadKey.size() - i]) {
            case '0': break;
            case '1': tileX |= mask; break;
            case '2': tileY |= mask; break;
            case '3':
                tileX |= mask;
                tileY |= mask;
                break;
            default: throw std::invalid_argument("Invalid QuadKey digit sequence.");
        }
    }
}

PixelRect TileSystem::GetPixelRect(double latitude, double longitude, double sizeInMeter, int levelOfDetail) {
    std::int64_t pixelX = 0;
    std::int64_t pixelY = 0;
    LatLongToPixelXY(latitude, longitude, levelOfDetail, pixelX, pixelY);
    // Truncated to whole pixels, so the width is an even number: 1000 metres at about 9.55 metres
    // per pixel gives a half of 52 and a width of 104.
    const auto half = static_cast<std::int64_t>(sizeInMeter * 0.5 / GroundResolution(latitude, levelOfDetail));
    return {static_cast<float>(pixelX - half), static_cast<float>(pixelY - half), 2.0f * static_cast<float>(half),
            2.0f * static_cast<float>(half)};
}

void TileSystem::GetBounds(double latitude, double longitude, double sizeInMeter, int levelOfDetail,
                           std::int64_t& xMin, std::int64_t& yMin, std::int64_t& xMax, std::int64_t& yMax) {
    const PixelRect rect = GetPixelRect(latitude, longitude, sizeInMeter, levelOfDetail);
    PixelXYToTileXY(static_cast<std::int64_t>(rect.x), static_cast<std::int64_t>(rect.y), xMin, yMin);
    // The far edge itself counts: with 256-pixel tiles, a rectangle from 256 to 512 covers tiles 1
    // and 2.
    PixelXYToTileXY(static_cast<std::int64_t>(rect.XMax()), static_cast<std::int64_t>(rect.YMax()), xMax, yMax);
}

void TileSystem::GetTilesOffset(double latitude, double longitude, double sizeInMeter, int levelOfDetail,
                                std::int64_t& offsetX, std::int64_t& offsetY) {
    std::int64_t xMin = 0, yMin = 0, xMax = 0, yMax = 0;
    GetBounds(latitude, longitude, sizeInMeter, levelOfDetail, xMin, yMin, xMax, yMax);
    std::int64_t cornerX = 0, cornerY = 0, centreX = 0, centreY = 0;
    TileXYToPixelXY(xMin, yMin, cornerX, cornerY);
    LatLongToPixelXY(latitude, longitude, levelOfDetail, centreX, centreY);
    // With 256-pixel tiles, a centre at pixel 300 and a half width of 100 start the area at 200,
    // in tile 0, so the offset is 0 - 300 = -300.
    offsetX = cornerX - centreX;
    offsetY = cornerY - centreY;
}

PixelRect TileSystem::GetTileRect(std::int64_t tileX, std::int64_t tileY) {
    const auto edge = static_cast<float>(TileResolution);
    return {static_cast<float>(tileX) * edge, static_cast<float>(tileY) * edge, edge, edge};
}

}  // namespace MorvaneMap
