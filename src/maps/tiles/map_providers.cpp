/*
 * Builds the addresses of raster map tiles for several services and lists the tiles that cover a
 * square around a point. Each constructor composes one address template from the settings and
 * keeps it, so later changes to the settings do not reach an existing provider. TileUrl fills a
 * tile's numbers into that template, and GetTiles calls it for each tile inside the bounds that
 * TileSystem works out. A service without a base address keeps an empty template.
 */
#include "maps/tiles/map_providers.h"

#include "engine/text/strings.h"
#include "engine/text/url.h"
#include "maps/tiles/tile_system.h"

namespace MorvaneMap {

using Engine::ReplaceAll;

void MapProviderSettings::Describe(Engine::TypeBuilder<MapProviderSettings>& type) {
    type.Field("osmBaseUrl", &MapProviderSettings::osmBaseUrl)
        .Field("cycleBaseUrl", &MapProviderSettings::cycleBaseUrl)
        .Field("arcGisBaseUrl", &MapProviderSettings::arcGisBaseUrl)
        .Field("bingBaseUrl", &MapProviderSettings::bingBaseUrl)
        .Field("mapBoxBaseUrl", &MapProviderSettings::mapBoxBaseUrl)
        .Field("bingToken", &MapProviderSettings::bingToken)
        .Field("mapBoxToken", &MapProviderSettings::mapBoxToken)
        .Field("bingMarket", &MapProviderSettings::bingMarket);
}

// The url member itself still carries the Bing or Mapbox token, so logs should use this text
// instead of printing url.
std::string AMorvaneMapProvider::TileInfo::ToString() const {
    return fmt::format("[tile {} {} level {} at {}]", x, y, zoom, Engine::UrlWithoutSecrets(url));
}

// Both bounds are included, so columns 2 to 4 and rows 5 to 6 give six tiles: (2,5), (2,6), (3,5)
// and so on. A size of zero still gives the one tile under the point.
std::vector<AMorvaneMapProvider::TileInfo> AMorvaneMapProvider::GetTiles(double latitude, double longitude,
                                                                         double sizeInMeter, int zoomLevel) const {
    std::int64_t xMin = 0, yMin = 0, xMax = 0, yMax = 0;
    TileSystem::GetBounds(latitude, longitude, sizeInMeter, zoomLevel, xMin, yMin, xMax, yMax);
    std::vector<TileInfo> tiles;
    for (std::int64_t x = xMin; x <= xMax; ++x) {
        for (std::int64_t y = yMin; y <= yMax; ++y) {
            tiles.push_back(
                {TileUrl(x, y, zoomLevel), static_cast<std::int32_t>(x), static_cast<std::int32_t>(y), zoomLevel});
        }
    }
    return tiles;
}

// Plain text replacement by name: "/{ZOOM_LEVEL}/{COLUMN}/{ROW}.png" with x 5, y 3 and level 4
// becomes "/4/5/3.png".
std::string AMorvaneMapProvider::FillPlaceholders(const std::string& pattern, std::int64_t x, std::int64_t y,
                                                  int zoomLevel) {
    std::string url = ReplaceAll(pattern, "{ZOOM_LEVEL}", std::to_string(zoomLevel));
    url = ReplaceAll(url, "{COLUMN}", std::to_string(x));
    return ReplaceAll(url, "{ROW}", std::to_string(y));
}

namespace {

/// No template without a base address, so that nothing is asked of a host that was never configured.
std::string Based(const std::string& base, const std::string& path) {
    // The paths passed in begin with a slash, so the base address should not end with one.
    return base.empty() ? std::string() : base + path;
}

}  // namespace

// The row comes before the column here, unlike in the other templates: x 5, y 3 at level 4 ends in
// "/4/3/5.png".
ArcGisMapProvider::ArcGisMapProvider(const MapProviderSettings& settings)
    : ArcGIS_Url(Based(settings.arcGisBaseUrl,
                       "/ArcGIS/rest/services/World_Topo_Map/MapServer/tile/{ZOOM_LEVEL}/{ROW}/{COLUMN}.png")) {}

std::string ArcGisMapProvider::TileUrl(std::int64_t x, std::int64_t y, int zoomLevel) const {
    return FillPlaceholders(ArcGIS_Url, x, y, zoomLevel);
}

BingMapProvider::BingMapProvider(BingServer server, const MapProviderSettings& settings) {
    // Starts with "&" because both templates have already opened their query with "?g=". The token
    // becomes part of currentUrl, so Template() returns it too.
    const std::string query = "&mkt=" + settings.bingMarket + "&token=" + settings.bingToken;
    switch (server) {
        case BingServer::areal:
            currentUrl = Based(settings.bingBaseUrl, "/tiles/a{QUAD_KEY}.jpeg?g=854" + query);
            break;
        case BingServer::road:
            currentUrl = Based(settings.bingBaseUrl, "/tiles/r{QUAD_KEY}.jpeg?g=129" + query);
            break;
    }
}

// Leading zeros in the key matter: tile (1, 0) is "1" at level 1 but "01" at level 2.
std::string BingMapProvider::TileUrl(std::int64_t x, std::int64_t y, int zoomLevel) const {
    return ReplaceAll(currentUrl, "{QUAD_KEY}", TileSystem::TileXYToQuadKey(x, y, zoomLevel));
}

// The style and token are copied into url here; assigning currentServer or token afterwards does
// not change the addresses.
MapBoxProvider::MapBoxProvider(MapBoxServer server, const MapProviderSettings& settings) : token(settings.mapBoxToken) {
    switch (server) {
        case MapBoxServer::light_v10:
            currentServer = "light-v10";
            break;
        case MapBoxServer::dark_v10:
            currentServer = "dark-v10";
            break;
        case MapBoxServer::streets_v11:
            currentServer = "streets-v11";
            break;
        case MapBoxServer::outdoors_v11:
            currentServer = "outdoors-v11";
            break;
        case MapBoxServer::satellite_v9:
            currentServer = "satellite_v9";
            break;
        case MapBoxServer::satellite_streets_v11:
            currentServer = "satellite-streets-v11";
            break;
    }
    // For an unknown style url stays empty, instead of becoming a path with a gap where the style
    // belongs.
    if (!currentServer.empty()) {
        url = Based(settings.mapBoxBaseUrl,
                    "/styles/v1/mapbox/" + currentServer + "/tiles/{ZOOM_LEVEL}/{COLUMN}/{ROW}?access_token=" + token);
    }
}

std::string MapBoxProvider::TileUrl(std::int64_t x, std::int64_t y, int zoomLevel) const {
    return FillPlaceholders(url, x, y, zoomLevel);
}

// Here currentServer holds the whole template, not just a style name as in MapBoxProvider. The two
// servers have separate base addresses, so one can be configured without the other.
OsmMapProvider::OsmMapProvider(OsmServer server, const MapProviderSettings& settings) {
    switch (server) {
        case OsmServer::tileA:
            currentServer = Based(settings.osmBaseUrl, "/{ZOOM_LEVEL}/{COLUMN}/{ROW}.png");
            break;
        case OsmServer::cycleTileA:
            currentServer = Based(settings.cycleBaseUrl, "/cycle/{ZOOM_LEVEL}/{COLUMN}/{ROW}.png");
            break;
    }
}

std::string OsmMapProvider::TileUrl(std::int64_t x, std::int64_t y, int zoomLevel) const {
    return FillPlaceholders(currentServer, x, y, zoomLevel);
}

ENGINE_REGISTER(MapProviderSettings);

}  // namespace MorvaneMap
