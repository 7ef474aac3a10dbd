#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/data_asset.h"

/// Tile services: each turns a tile address into the address of one raster picture, and lists the tiles that cover
/// a square area. Base addresses and tokens are settings that ship empty; nothing about a service is built in.
namespace MorvaneMap {

/// Where the tile services are, and the keys they ask for. One asset for the whole application; empty by default.
class MapProviderSettings : public Engine::DataAsset {
public:
    static void Describe(Engine::TypeBuilder<MapProviderSettings>& type);

    std::string osmBaseUrl;     ///< Standard street tiles.
    std::string cycleBaseUrl;   ///< Cycling tiles.
    std::string arcGisBaseUrl;  ///< Topographic tiles.
    std::string bingBaseUrl;    ///< Tiles addressed by quadkey.
    std::string mapBoxBaseUrl;  ///< Styled tiles.
    std::string bingToken;      ///< Never logged.
    std::string mapBoxToken;    ///< Never logged.
    std::string bingMarket;     ///< A market code such as "fr-FR".
};

class AMorvaneMapProvider {
public:
    /// One tile of a list.
    struct TileInfo {
        std::string url;
        std::int32_t x = 0;
        std::int32_t y = 0;
        std::int32_t zoom = 0;

        /// For logs: the address without its query, where tokens travel.
        std::string ToString() const;
        bool operator==(const TileInfo&) const = default;
    };

    virtual ~AMorvaneMapProvider() = default;

    virtual std::string TileUrl(std::int64_t x, std::int64_t y, int zoomLevel) const = 0;
    /// The edge of its tiles in pixels.
    virtual std::int32_t TileResolution() const { return 256; }
    /// The template that TileUrl fills; empty when the service was not known or has no base address.
    virtual const std::string& Template() const = 0;

    /// Column by column, north to south in each, over the tiles of the area at the TileResolution in force.
    std::vector<TileInfo> GetTiles(double latitude, double longitude, double sizeInMeter, int zoomLevel) const;

protected:
    /// Fills "{ZOOM_LEVEL}", "{COLUMN}" and "{ROW}" in that order.
    static std::string FillPlaceholders(const std::string& pattern, std::int64_t x, std::int64_t y, int zoomLevel);
};

class ArcGisMapProvider : public AMorvaneMapProvider {
public:
    explicit ArcGisMapProvider(const MapProviderSettings& settings);
    std::string TileUrl(std::int64_t x, std::int64_t y, int zoomLevel) const override;
    const std::string& Template() const override { return ArcGIS_Url; }

    std::string ArcGIS_Url;
};

class BingMapProvider : public AMorvaneMapProvider {
public:
    enum class BingServer { areal = 0, road = 1 };

    BingMapProvider(BingServer server, const MapProviderSettings& settings);
    /// Fills "{QUAD_KEY}"; the level is the quadkey's length.
    std::string TileUrl(std::int64_t x, std::int64_t y, int zoomLevel) const override;
    const std::string& Template() const override { return currentUrl; }

    std::string currentUrl;
};

class MapBoxProvider : public AMorvaneMapProvider {
public:
    enum class MapBoxServer {
        light_v10 = 0,
        dark_v10 = 1,
        streets_v11 = 2,
        outdoors_v11 = 3,
        satellite_v9 = 4,
        satellite_streets_v11 = 5,
    };

    MapBoxProvider(MapBoxServer server, const MapProviderSettings& settings);
    std::string TileUrl(std::int64_t x, std::int64_t y, int zoomLevel) const override;
    std::int32_t TileResolution() const override { return 512; }
    const std::string& Template() const override { return url; }

    std::string currentServer;  ///< The style's text; empty for an unknown style.
    std::string token;

private:
    std::string url;
};

class OsmMapProvider : public AMorvaneMapProvider {
public:
    enum class OsmServer { tileA = 0, cycleTileA = 1 };

    OsmMapProvider(OsmServer server, const MapProviderSettings& settings);
    std::string TileUrl(std::int64_t x, std::int64_t y, int zoomLevel) const override;
    const std::string& Template() const override { return currentServer; }

    std::string currentServer;
};

}  // namespace MorvaneMap
