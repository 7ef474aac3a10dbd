/*
 * Builds a map picture out of square tiles from a chosen tile service. The download routine makes
 * the provider, asks it for the tiles that cover the area, takes each from the cache or over HTTP,
 * and pastes the part inside the area into one picture, which is saved as PNG and scaled into the
 * target texture. Making the provider also sets the shared `TileSystem::TileResolution`, so it has
 * to come before the tile and pixel rectangles are worked out. Downloads with different
 * resolutions must therefore not overlap in time.
 */
#include "maps/download/map_provider_tool.h"

#include <algorithm>
#include <cmath>

#include "engine/core/files.h"
#include "engine/core/log.h"
#include "engine/io/http_client.h"
#include "engine/io/picture_codecs.h"
#include "engine/text/numbers.h"

namespace MorvaneMap {

using Engine::Picture;

bool MorvaneMapProviderTool::MapCacheSystem::Has(const std::string& url) const {
    return std::ranges::any_of(cache, [&](const auto& entry) { return entry.first == url; });
}

// Gives null for an unknown address, which the download routine takes as the sign to fetch the
// tile. Reading does not change a tile's age.
std::shared_ptr<const Picture> MorvaneMapProviderTool::MapCacheSystem::Get(const std::string& url) const {
    const auto found = std::ranges::find(cache, url, &std::pair<std::string, std::shared_ptr<const Picture>>::first);
    return found == cache.end() ? nullptr : found->second;
}

// Entries stand in the order in which their addresses were first added, and the front one goes
// first. Adding a known address swaps its picture but keeps its place: with room for two, adding
// A, B, A, C leaves B and C.
void MorvaneMapProviderTool::MapCacheSystem::Add(const std::string& url, std::shared_ptr<const Picture> texture) {
    const auto found = std::ranges::find(cache, url, &std::pair<std::string, std::shared_ptr<const Picture>>::first);
    if (found != cache.end()) {
        found->second = std::move(texture);
    } else {
        cache.emplace_back(url, std::move(texture));
    }
    while (static_cast<std::int64_t>(cache.size()) > cacheSize && !cache.empty()) cache.erase(cache.begin());
}

// The addresses come oldest first, in the order in which they would be dropped.
std::vector<std::string> MorvaneMapProviderTool::MapCacheSystem::Urls() const {
    std::vector<std::string> urls;
    for (const auto& entry : cache) urls.push_back(entry.first);
    return urls;
}

// Makes the provider for a service, or gives null for a number outside the listed ones, in which
// case the shared tile resolution stays unchanged.
std::unique_ptr<AMorvaneMapProvider> MorvaneMapProviderTool::GetMapProvider(MapProvider mp,
                                                                            const MapProviderSettings& settings) {
    std::unique_ptr<AMorvaneMapProvider> provider;
    using Box = MapBoxProvider::MapBoxServer;
    switch (mp) {
        case MapProvider::osmRoad:
            provider = std::make_unique<OsmMapProvider>(OsmMapProvider::OsmServer::tileA, settings);
            break;
        case MapProvider::osmCycle:
            provider = std::make_unique<OsmMapProvider>(OsmMapProvider::OsmServer::cycleTileA, settings);
            break;
        case MapProvider::ArcGis:
            provider = std::make_unique<ArcGisMapProvider>(settings);
            break;
        case MapProvider::bingAreal:
            provider = std::make_unique<BingMapProvider>(BingMapProvider::BingServer::areal, settings);
            break;
        case MapProvider::bingRoad:
            provider = std::make_unique<BingMapProvider>(BingMapProvider::BingServer::road, settings);
            break;
        case MapProvider::MapBoxLight_v10:
            provider = std::make_unique<MapBoxProvider>(Box::light_v10, settings);
            break;
        case MapProvider::MapBoxDark_v10:
            provider = std::make_unique<MapBoxProvider>(Box::dark_v10, settings);
            break;
        case MapProvider::MapBoxStreets_v11:
            provider = std::make_unique<MapBoxProvider>(Box::streets_v11, settings);
            break;
        case MapProvider::MapBoxOutdoors_v11:
            provider = std::make_unique<MapBoxProvider>(Box::outdoors_v11, settings);
            break;
        case MapProvider::MapBoxSatellite_v9:
            provider = std::make_unique<MapBoxProvider>(Box::satellite_v9, settings);
            break;
        case MapProvider::MapBoxSatellite_streets_v11:
            provider = std::make_unique<MapBoxProvider>(Box::satellite_streets_v11, settings);
            break;
    }
    // `TileSystem` works with this one shared value, so the provider made last decides the size of
    // a tile for later rectangles.
    if (provider) TileSystem::TileResolution = provider->TileResolution();
    return provider;
}

PixelRect MorvaneMapProviderTool::IntersectRect(const PixelRect& r1, const PixelRect& r2) {
    const float x0 = std::max(r1.x, r2.x);
    const float y0 = std::max(r1.y, r2.y);
    const float x1 = std::min(r1.XMax(), r2.XMax());
    const float y1 = std::min(r1.YMax(), r2.YMax());
    // Rectangles that only touch along an edge count as not meeting.
    if (x1 <= x0 || y1 <= y0) return {};
    return {x0, y0, x1 - x0, y1 - y0};
}

// Finds which block of a tile goes where in the map picture. For a 500 x 400 map at (1000, 2000)
// and a 256-pixel tile at (768, 2048), the shared part is 24 x 256 at (1000, 2048). It goes to x =
// 0, y = 400 - (48 + 256) = 96, and is read from x = 232, y = 0 of the tile.
MorvaneMapProviderTool::TilePlacement MorvaneMapProviderTool::PlaceTile(const PixelRect& tileRect,
                                                                        const PixelRect& mapRect, int imageWidth,
                                                                        int imageHeight, std::int32_t tileResolution) {
    const PixelRect part = IntersectRect(tileRect, mapRect);
    PixelRect destination{part.x - mapRect.x, part.y - mapRect.y, part.width, part.height};
    // Pixel rows count from the north, picture rows from the south.
    destination.y = imageHeight - (destination.y + destination.height);
    // The picture's size is the map's size cut to whole pixels, so blocks at the edge can stick
    // out by a fraction. A map 400.6 high has 400 rows, and its southernmost block would start at
    // -0.6; the block is shifted inside, not shrunk.
    if (destination.y < 0) destination.y = 0;
    if (destination.YMax() > imageHeight) destination.y = imageHeight - destination.height;
    if (destination.x < 0) destination.x = 0;
    if (destination.XMax() > imageWidth) destination.x = imageWidth - destination.width;
    // The source row is flipped in the same way as the destination, but within the height of the
    // tile.
    const PixelRect source{part.x - tileRect.x, tileResolution - ((part.y - tileRect.y) + part.height), part.width,
                           part.height};
    return {destination, source};
}

// Copies a block pixel for pixel, without scaling, and clips it to both pictures. Positions and
// sizes are cut to whole pixels, and the smaller of the two sizes counts.
void MorvaneMapProviderTool::CopyTexture(Picture& dst, PixelRect rDst, const Picture& src, PixelRect rSrc) {
    int dx = static_cast<int>(rDst.x), dy = static_cast<int>(rDst.y);
    int sx = static_cast<int>(rSrc.x), sy = static_cast<int>(rSrc.y);
    int w = static_cast<int>(std::min(rDst.width, rSrc.width));
    int h = static_cast<int>(std::min(rDst.height, rSrc.height));
    // Clip both blocks together: a shift on one side moves the other by the same amount.
    auto clipLow = [&](int& a, int& b, int& size) {
        // A destination start of -3 with a source start of 0 and a size of 10 becomes 0, 3 and 7.
        const int shift = std::max({0, -a, -b});
        a += shift;
        b += shift;
        size -= shift;
    };
    clipLow(dx, sx, w);
    clipLow(dy, sy, h);
    // The upper limits come after the lower ones, since they count from the corrected starts.
    w = std::min({w, dst.Width() - dx, src.Width() - sx});
    h = std::min({h, dst.Height() - dy, src.Height() - sy});
    if (w <= 0 || h <= 0) return;
    for (int row = 0; row < h; ++row) {
        // Copied row by row, because the two pictures can differ in width.
        const auto from = src.Row(sy + row).subspan(sx, w);
        std::ranges::copy(from, dst.Row(dy + row).begin() + dx);
    }
}

// Scales the whole source to a `size` x `size` square, whatever its proportions, and writes it at
// (x, y). A size of zero or less, or an empty source, leaves the destination untouched.
void MorvaneMapProviderTool::CombineTexture(Picture& destination, int x, int y, int size, const Picture& sText) {
    if (size <= 0 || sText.IsEmpty()) return;
    destination.SetBlock(x, y, sText.RescaledByAveraging(size, size));
}

Engine::Routine MorvaneMapProviderTool::DlMapTextureRoutine(Engine::Asset<Engine::Texture> tex, MapProvider mp,
                                                            double latitude, double longitude, double sizeInMeter,
                                                            MapCacheSystem* cache,
                                                            Engine::Asset<MapProviderSettings> settings,
                                                            std::filesystem::path dataFolder, TileArrived arrived) {
    const int width = tex ? tex->Pixels().Width() : 0;
    // The level follows from the metres that one pixel of the target has to show: 1500 m across
    // 1024 pixels is about 1.46 m a pixel. The test on the width avoids a division by zero.
    const int level = TileSystem::GetLevelOfDetail(latitude, width > 0 ? sizeInMeter / width : sizeInMeter);
    return DlMapTextureRoutine(std::move(tex), mp, latitude, longitude, level, sizeInMeter, cache, std::move(settings),
                               std::move(dataFolder), std::move(arrived));
}

// Does the whole job for a given level. Each early exit logs its reason and comes before anything
// is written. The arguments are taken by value because the coroutine outlives the call; `cache` is
// a bare pointer and must stay valid until the routine ends.
Engine::Routine MorvaneMapProviderTool::DlMapTextureRoutine(Engine::Asset<Engine::Texture> tex, MapProvider mp,
                                                            double latitude, double longitude, int levelOfDetail,
                                                            double sizeInMeter, MapCacheSystem* cache,
                                                            Engine::Asset<MapProviderSettings> settings,
                                                            std::filesystem::path dataFolder, TileArrived arrived) {
    if (!settings) {
        Engine::Log::Error("Map picture: no map provider settings are given");
        co_return;
    }
    const std::unique_ptr<AMorvaneMapProvider> provider = GetMapProvider(mp, *settings);
    if (!provider) {
        Engine::Log::Error("Map picture: there is no tile service number {}", static_cast<int>(mp));
        co_return;
    }
    if (provider->Template().empty()) {
        Engine::Log::Error("Map picture: the tile service has no base address; set it in the map provider settings");
        co_return;
    }
    // Tiles and map rectangle come from the same centre, size and level, so that the tiles line up
    // with the area they are cut to.
    const auto tiles = provider->GetTiles(latitude, longitude, sizeInMeter, levelOfDetail);
    const PixelRect mapRect = TileSystem::GetPixelRect(latitude, longitude, sizeInMeter, levelOfDetail);
    // Five significant digits with a point as decimal sign, whatever the system's language:
    // 12345.678 is logged as 12346.
    auto g5 = [](double value) { return Engine::FormatNumber(value, "G5", Engine::Culture::Invariant()); };
    Engine::Log::Info("MapRect : (x:{}, y:{}, width:{}, height:{})", g5(mapRect.x), g5(mapRect.y), g5(mapRect.width),
                      g5(mapRect.height));
    const int width = static_cast<int>(mapRect.width);
    const int height = static_cast<int>(mapRect.height);
    // A `sizeInMeter` of zero, or one so small that it covers less than a pixel at this level,
    // ends here.
    if (width <= 0 || height <= 0) {
        Engine::Log::Error("Map picture: an area of {} x {} pixels makes no picture; give it a size in metres", width,
                           height);
        co_return;
    }
    Picture map(width, height, Engine::Channels::Rgba);
    const std::int32_t resolution = provider->TileResolution();
    int pasted = 0;

    for (std::size_t i = 0; i < tiles.size(); ++i) {
        const AMorvaneMapProvider::TileInfo& tile = tiles[i];
        // Tile addresses can carry an access key in their query, so they go through
        // `UrlWithoutSecrets` before they are logged. The line also appears for tiles that the
        // cache supplies.
        Engine::Log::Info("Downloading : {}/{} -> {}", i + 1, tiles.size(), Engine::UrlWithoutSecrets(tile.url));
        std::shared_ptr<const Picture> picture = cache ? cache->Get(tile.url) : nullptr;
        bool downloaded = false;
        if (!picture) {
            Engine::HttpRequest request = Engine::HttpGet(tile.url);
            // Lets a tile template point at files on disk as well as at a server.
            request.allowFileUrls = true;
            Engine::WebRequest web(std::move(request), Engine::WebRequest::Expect::Picture);
            web.Send();
            // `web` lives in the coroutine's frame, so the reference in the condition stays valid
            // while the routine waits. Tiles are fetched one after another.
            co_await Engine::Until([&web] { return web.IsDone(); });
            if (!web.Succeeded()) {
                Engine::Log::Error("Error for tile : {} ---> {}", tile.ToString(),
                                   Engine::UrlWithoutSecrets(web.Response().error));
            } else if (web.Picture()) {
                // A shared picture of its own, since `web` ends with this block while the cache
                // may keep the tile.
                picture = std::make_shared<Picture>(web.Picture().picture);
                downloaded = true;
            }
        }
        // `PlaceTile` counts with the provider's resolution, so a 512-pixel tile where 256 is
        // expected would be cut in the wrong place. Tiles from the cache are tested too.
        if (picture && (picture->Width() != resolution || picture->Height() != resolution)) {
            Engine::Log::Error("Error for tile : {} ---> {} x {} pixels instead of {}", tile.ToString(),
                               picture->Width(), picture->Height(), resolution);
            picture = nullptr;
        }
        if (!picture) {
            Engine::Log::Error("Error no texture found for tile : {}", tile.ToString());
            // A missing tile does not stop the download; its area keeps the pixels the map picture
            // started with.
            continue;
        }
        // Called only for tiles fetched in this run and only after the size test, so a tile of the
        // wrong size is not handed on to be cached.
        if (downloaded && arrived) arrived(tile.url, picture);
        const PixelRect tileRect = TileSystem::GetTileRect(tile.x, tile.y);
        const TilePlacement placement = PlaceTile(tileRect, mapRect, width, height, resolution);
        Engine::Log::Info("Part (x:{}, y:{}, width:{}, height:{}) Map offset ({}, {}) Map {} x {}",
                          g5(placement.destination.x), g5(placement.destination.y), g5(placement.destination.width),
                          g5(placement.destination.height), g5(mapRect.x), g5(mapRect.y), width, height);
        CopyTexture(map, placement.destination, *picture, placement.source);
        ++pasted;
    }
    // One pasted tile is enough to go on, so a picture with gaps is still saved; with none, the
    // earlier file and target are kept.
    if (pasted == 0) {
        Engine::Log::Error("Map picture: none of the {} tiles arrived, so the map picture stays as it was",
                           tiles.size());
        co_return;
    }

    // The folder is a sibling of `dataFolder`: "project/content" leads to
    // "project/__Builds/LocalisationMap". A trailing separator would make `parent_path` give the
    // content folder itself.
    const std::filesystem::path folder = dataFolder.parent_path() / "__Builds" / "LocalisationMap";
    std::filesystem::create_directories(folder);
    const std::filesystem::path file = folder / "map.png";
    Engine::WriteFileAtomically(file, Engine::EncodePng(map));
    Engine::Log::Info("Map picture written to {}", file.filename().string());

    // The file keeps the map at its full size; the target gets a copy scaled to its own width, and
    // without a target only the file is made.
    if (tex) {
        // The target is square: its width gives both sides.
        Picture& target = tex->EditPixels();
        CombineTexture(target, 0, 0, target.Width(), map);
    }
}

}  // namespace MorvaneMap
