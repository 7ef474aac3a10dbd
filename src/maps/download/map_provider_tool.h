#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/io/picture.h"
#include "engine/render/components/texture.h"
#include "maps/tiles/map_providers.h"
#include "maps/tiles/tile_system.h"

/// Makes a map picture out of raster tiles, for authoring: the application itself never loads a tile.
namespace MorvaneMap {

class MorvaneMapProviderTool {
public:
    MorvaneMapProviderTool() = delete;

    enum class MapProvider {
        osmRoad = 0,
        osmCycle = 1,
        ArcGis = 2,
        bingAreal = 3,
        bingRoad = 4,
        MapBoxLight_v10 = 5,
        MapBoxDark_v10 = 6,
        MapBoxStreets_v11 = 7,
        MapBoxOutdoors_v11 = 8,
        MapBoxSatellite_v9 = 9,
        MapBoxSatellite_streets_v11 = 10,
    };

    /// Downloaded tiles by address, oldest first; past `cacheSize` entries the oldest goes.
    class MapCacheSystem {
    public:
        explicit MapCacheSystem(std::int32_t size) : cacheSize(size) {}

        bool Has(const std::string& url) const;
        /// Null when the address is not cached.
        std::shared_ptr<const Engine::Picture> Get(const std::string& url) const;
        /// A known address keeps its place and takes the new picture.
        void Add(const std::string& url, std::shared_ptr<const Engine::Picture> texture);
        std::vector<std::string> Urls() const;

        std::int32_t cacheSize;

    private:
        std::vector<std::pair<std::string, std::shared_ptr<const Engine::Picture>>> cache;
    };

    /// Makes the provider and sets TileSystem::TileResolution to its own. Null for a choice outside the list.
    static std::unique_ptr<AMorvaneMapProvider> GetMapProvider(MapProvider mp, const MapProviderSettings& settings);

    /// Hears each tile that came from its service, with its address, for a caller that keeps them.
    using TileArrived = std::function<void(const std::string& url, std::shared_ptr<const Engine::Picture> tile)>;

    /// The level of detail for the width of `tex` at the resolution now in force, then the routine below.
    static Engine::Routine DlMapTextureRoutine(Engine::Asset<Engine::Texture> tex, MapProvider mp, double latitude,
                                               double longitude, double sizeInMeter, MapCacheSystem* cache,
                                               Engine::Asset<MapProviderSettings> settings,
                                               std::filesystem::path dataFolder, TileArrived arrived = {});
    /// Downloads every tile of the area, one at a time, pastes each one's part into one picture, writes it as
    /// "__Builds/LocalisationMap/map.png" beside `dataFolder`, and scales it into `tex`. A tile that fails, or
    /// that is not TileResolution square, is logged and left out; when none arrives, nothing is written or changed.
    /// Tiles found in `cache` are not asked for; the routine adds none to it, and tells `arrived` of each download.
    static Engine::Routine DlMapTextureRoutine(Engine::Asset<Engine::Texture> tex, MapProvider mp, double latitude,
                                               double longitude, int levelOfDetail, double sizeInMeter,
                                               MapCacheSystem* cache, Engine::Asset<MapProviderSettings> settings,
                                               std::filesystem::path dataFolder, TileArrived arrived = {});

    /// Copies the block `rSrc` of `src` into `rDst` of `dst`, in whole pixels (truncated). Both blocks are clipped
    /// to their pictures, together, so that nothing is read or written outside them.
    static void CopyTexture(Engine::Picture& dst, PixelRect rDst, const Engine::Picture& src, PixelRect rSrc);
    /// `sText` shrunk or grown by averaging to size x size, written at (x, y); what falls outside is dropped.
    static void CombineTexture(Engine::Picture& destination, int x, int y, int size, const Engine::Picture& sText);
    /// The overlap of two rectangles, or (0, 0, 0, 0) when they share no area.
    static PixelRect IntersectRect(const PixelRect& r1, const PixelRect& r2);

    /// Where a tile's part of the area goes in a picture of `imageWidth` x `imageHeight` whose row 0 is the
    /// southern edge, and where it comes from in the tile.
    struct TilePlacement {
        PixelRect destination;
        PixelRect source;
    };
    static TilePlacement PlaceTile(const PixelRect& tileRect, const PixelRect& mapRect, int imageWidth, int imageHeight,
                                   std::int32_t tileResolution);
};

}  // namespace MorvaneMap
