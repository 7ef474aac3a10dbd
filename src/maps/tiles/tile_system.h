#pragma once

#include <cstdint>
#include <string>
#include <string_view>

/// The arithmetic of square raster map tiles in the Web Mercator projection. At a level of detail the world is a
/// square of MapSize pixels: x grows eastwards from longitude -180, y southwards from MaxLatitude. World sizes and
/// pixel coordinates are 64-bit, so that 512-pixel tiles at the finest levels do not wrap.
namespace MorvaneMap {

/// Pixel rectangles: y grows southwards, so the minimum y is the northern edge. Single precision, as map
/// pictures are measured: whole pixels are exact up to 2^24, a little past the world at level of detail 16.
struct PixelRect {
    float x = 0;
    float y = 0;
    float width = 0;
    float height = 0;

    float XMax() const { return x + width; }
    float YMax() const { return y + height; }
    bool operator==(const PixelRect&) const = default;
};

class TileSystem {
public:
    TileSystem() = delete;

    static constexpr double EarthRadius = 6378137;  ///< Metres.
    static constexpr double MinLatitude = -85.05112878;
    static constexpr double MaxLatitude = 85.05112878;
    static constexpr double MinLongitude = -180;
    static constexpr double MaxLongitude = 180;

    /// The edge of one tile in pixels, for the whole process: the tile provider made last sets it.
    static inline std::int32_t TileResolution = 256;

    static double Clip(double value, double minimum, double maximum);
    /// TileResolution shifted left by the level (the shift taken modulo 32).
    static std::uint64_t MapSize(int levelOfDetail);
    /// Metres per pixel.
    static double GroundResolution(double latitude, int levelOfDetail);
    /// The coarsest level, from 1 to 23, whose pixels are at most `metersPerPixel`.
    static int GetLevelOfDetail(double latitude, double metersPerPixel);
    /// The scale denominator.
    static double MapScale(double latitude, int levelOfDetail, int screenDpi);

    static void LatLongToPixelXY(double latitude, double longitude, int levelOfDetail, std::int64_t& pixelX,
                                 std::int64_t& pixelY);
    static void PixelXYToLatLong(std::int64_t pixelX, std::int64_t pixelY, int levelOfDetail, double& latitude,
                                 double& longitude);
    /// Truncates toward zero.
    static void PixelXYToTileXY(std::int64_t pixelX, std::int64_t pixelY, std::int64_t& tileX, std::int64_t& tileY);
    /// The tile's north-west corner.
    static void TileXYToPixelXY(std::int64_t tileX, std::int64_t tileY, std::int64_t& pixelX, std::int64_t& pixelY);

    static std::string TileXYToQuadKey(std::int64_t tileX, std::int64_t tileY, int levelOfDetail);
    /// Throws std::invalid_argument("Invalid QuadKey digit sequence.") for a digit outside 0..3.
    static void QuadKeyToTileXY(std::string_view quadKey, std::int64_t& tileX, std::int64_t& tileY,
                                int& levelOfDetail);

    /// The square of `sizeInMeter` centred on the point; its edges may lie outside the world.
    static PixelRect GetPixelRect(double latitude, double longitude, double sizeInMeter, int levelOfDetail);
    /// The first and last tiles, both included, that cover GetPixelRect.
    static void GetBounds(double latitude, double longitude, double sizeInMeter, int levelOfDetail,
                          std::int64_t& xMin, std::int64_t& yMin, std::int64_t& xMax, std::int64_t& yMax);
    /// From the centre pixel to the first covering tile's corner: zero or negative.
    static void GetTilesOffset(double latitude, double longitude, double sizeInMeter, int levelOfDetail,
                               std::int64_t& offsetX, std::int64_t& offsetY);
    static PixelRect GetTileRect(std::int64_t tileX, std::int64_t tileY);
};

}  // namespace MorvaneMap
