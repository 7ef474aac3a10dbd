/*
 * Tests the path from a place on the map to a finished picture: providers turn tile positions into
 * addresses, a small cache keeps pictures by address, and stitching pastes the tiles into one
 * image. The picture tests run that whole path with a folder of generated tiles as the service,
 * reached through a file URL. World pixels and tile rows count southwards while picture rows count
 * from the bottom, so rows are flipped wherever the two meet. TileSystem::TileResolution is shared
 * by everything here, and a test that may change it has to restore it.
 */
#include "engine/io/picture_codecs.h"
#include "engine/render/components/texture.h"
#include "engine/text/url.h"
#include "maps/download/map_picture_maker.h"
#include "maps/download/map_provider_tool.h"
#include "maps/download/test_map.h"
#include "maps/tiles/map_providers.h"
#include "support/engine_test.h"

using namespace MorvaneMap;
using Tool = MorvaneMapProviderTool;

namespace {

// Gives each service the same base address, so that an expected address differs only in the
// pattern its provider adds. The tokens are easily searched words, which lets a test look for them
// in other text.
Engine::Asset<MapProviderSettings> Settings(std::string base) {
    return Engine::MakeAsset<MapProviderSettings>("map services", [&](MapProviderSettings& s) {
        s.osmBaseUrl = s.cycleBaseUrl = s.arcGisBaseUrl = s.bingBaseUrl = s.mapBoxBaseUrl = base;
        s.bingToken = "BING-SECRET";
        s.mapBoxToken = "BOX-SECRET";
        s.bingMarket = "fr-FR";
    });
}

// Puts the shared tile resolution back to 256 when a test ends, also when a failed ASSERT leaves
// it early. The MapBox providers set it to 512, which would otherwise carry over into the next
// tests.
struct ResolutionGuard {
    ~ResolutionGuard() { TileSystem::TileResolution = 256; }
};

}  // namespace

TEST(TileProviders, AddressesFollowEachServicesPattern) {
    Testing::TempFolder unused;
    Engine::Runtime runtime(std::make_shared<Engine::ManualClock>());
    const auto settings = Settings("https://tiles.test");
    ResolutionGuard guard;
    struct Case {
        Tool::MapProvider provider;
        std::int64_t x, y;
        int level;
        const char* url;
        int resolution;
    };
    // Bing names a tile by one base-4 digit per level, made of a column bit plus twice the row
    // bit. Column 3 is 011 and row 5 is 101, so the digits are 2, 1 and 3, giving 213. ArcGis puts
    // the row before the column, while the others put the column first.
    const Case cases[] = {
        {Tool::MapProvider::bingRoad, 3, 5, 3, "https://tiles.test/tiles/r213.jpeg?g=129&mkt=fr-FR&token=BING-SECRET",
         256},
        {Tool::MapProvider::bingAreal, 3, 5, 3, "https://tiles.test/tiles/a213.jpeg?g=854&mkt=fr-FR&token=BING-SECRET",
         256},
        {Tool::MapProvider::ArcGis, 10, 20, 5,
         "https://tiles.test/ArcGIS/rest/services/World_Topo_Map/MapServer/tile/5/20/10.png", 256},
        {Tool::MapProvider::osmRoad, 10, 20, 5, "https://tiles.test/5/10/20.png", 256},
        {Tool::MapProvider::osmCycle, 10, 20, 5, "https://tiles.test/cycle/5/10/20.png", 256},
        {Tool::MapProvider::MapBoxSatellite_v9, 1, 2, 4,
         "https://tiles.test/styles/v1/mapbox/satellite_v9/tiles/4/1/2?access_token=BOX-SECRET", 512},
        {Tool::MapProvider::MapBoxSatellite_streets_v11, 1, 2, 4,
         "https://tiles.test/styles/v1/mapbox/satellite-streets-v11/tiles/4/1/2?access_token=BOX-SECRET", 512},
    };
    for (const Case& c : cases) {
        const auto provider = Tool::GetMapProvider(c.provider, *settings);
        ASSERT_TRUE(provider);
        EXPECT_EQ(provider->TileUrl(c.x, c.y, c.level), c.url);
        // Choosing a provider also sets the shared resolution, so this must be checked before the
        // next case chooses another one.
        EXPECT_EQ(TileSystem::TileResolution, c.resolution);
    }
    // A value outside the enumeration gives no provider. A provider that is built directly with an
    // unknown server, or without a base address, exists but has an empty template.
    EXPECT_EQ(Tool::GetMapProvider(static_cast<Tool::MapProvider>(11), *settings), nullptr);
    EXPECT_TRUE(OsmMapProvider(static_cast<OsmMapProvider::OsmServer>(5), *settings).Template().empty());
    EXPECT_TRUE(ArcGisMapProvider(MapProviderSettings()).Template().empty());

    // The tile record's text never shows a token.
    const auto bing = Tool::GetMapProvider(Tool::MapProvider::bingRoad, *settings);
    // An area of 10 metres at level 17 falls inside one tile here, so a single record is enough to
    // check its text.
    const auto tiles = bing->GetTiles(48.85, 2.35, 10, 17);
    ASSERT_EQ(tiles.size(), 1u);
    EXPECT_EQ(tiles[0].ToString().find("SECRET"), std::string::npos);
}

TEST(TileProviders, TilesRunColumnByColumnFromNorthToSouth) {
    // Set outright rather than assumed, since the value is shared with the other tests.
    TileSystem::TileResolution = 256;
    const OsmMapProvider provider(OsmMapProvider::OsmServer::tileA, MapProviderSettings());
    std::int64_t xMin = 0, yMin = 0, xMax = 0, yMax = 0;
    TileSystem::GetBounds(48.85, 2.35, 3000, 15, xMin, yMin, xMax, yMax);
    const auto tiles = provider.GetTiles(48.85, 2.35, 3000, 15);
    // The bounds include both ends, hence the + 1 in each direction.
    ASSERT_EQ(tiles.size(), static_cast<std::size_t>((xMax - xMin + 1) * (yMax - yMin + 1)));
    // With a single row, the second tile would already belong to the next column and the order
    // within a column could not be seen.
    ASSERT_GT(yMax, yMin);
    EXPECT_EQ(tiles[0].x, xMin);
    EXPECT_EQ(tiles[0].y, yMin);
    EXPECT_EQ(tiles[1].x, xMin);
    EXPECT_EQ(tiles[1].y, yMin + 1);
    EXPECT_EQ(tiles.back().zoom, 15);
}

TEST(TileCache, KeepsTheNewestAndReplacesInPlace) {
    Tool::MapCacheSystem cache(2);
    // The width serves as a mark that tells one picture from another.
    auto picture = [](int w) { return std::make_shared<Engine::Picture>(w, 1); };
    cache.Add("a", picture(1));
    cache.Add("b", picture(2));
    cache.Add("c", picture(3));
    EXPECT_EQ(cache.Urls(), (std::vector<std::string>{"b", "c"}));
    // Adding a known address swaps its picture but keeps its place in the order and pushes nothing
    // out: "b" is still the oldest, now with width 4.
    cache.Add("b", picture(4));
    EXPECT_EQ(cache.Urls(), (std::vector<std::string>{"b", "c"}));
    EXPECT_EQ(cache.Get("b")->Width(), 4);
    EXPECT_FALSE(cache.Has("a"));
    EXPECT_EQ(cache.Get("a"), nullptr);
}

TEST(TileStitching, RectanglesOverlapOnlyOverAnAreaAndBlocksStayInsideTheirPictures) {
    // The second rectangle starts at x = 10, exactly where the first ends. They share an edge but
    // no area, and the result is the empty rectangle.
    EXPECT_EQ(Tool::IntersectRect({0, 0, 10, 10}, {10, 0, 5, 5}), PixelRect());
    // Along x the overlap runs from 5 to 10, along y from 0 to 5, as the second rectangle spans -5
    // to 5 there.
    EXPECT_EQ(Tool::IntersectRect({0, 0, 10, 10}, {5, -5, 10, 10}), (PixelRect{5, 0, 5, 5}));

    // A tile smaller than its rectangle, and a block that hangs over every edge of the target.
    Engine::Picture small(4, 4, Engine::Channels::Rgba, {9, 9, 9, 255});
    Engine::Picture target(6, 3);
    // The block starts two columns left of the target and one row up, so target (0, 1) takes small
    // (2, 0) and target (1, 2) takes small (3, 1). Target (2, 1) would need column 4 of a picture
    // four wide and stays untouched.
    Tool::CopyTexture(target, {-2, 1, 10, 10}, small, {0, 0, 10, 10});
    EXPECT_EQ(target.At(0, 1), (Engine::Pixel{9, 9, 9, 255}));  // from the small picture's column 2
    EXPECT_EQ(target.At(1, 2), (Engine::Pixel{9, 9, 9, 255}));
    EXPECT_EQ(target.At(2, 1), (Engine::Pixel{}));  // past the small picture's width
    EXPECT_EQ(target.At(0, 0), (Engine::Pixel{}));

    Engine::Picture wide(8, 2);
    Tool::CombineTexture(wide, 0, 0, 8, small);  // taller than the target: the rows above are dropped
    // Column 7 lies beyond the small picture's own four columns, so it is filled only if the
    // picture is stretched to the width of 8.
    EXPECT_EQ(wide.At(7, 1), (Engine::Pixel{9, 9, 9, 255}));
}

// Lets a MapPictureMaker download tiles from a temporary folder. WriteTiles lays out the service,
// Maker builds the scene object that points to it, Download runs the routine to its end, and
// Written names the resulting file.
class MapPictureTest : public Testing::EngineTest {
protected:
    static constexpr double kLatitude = 48.8531;
    static constexpr double kLongitude = 2.3488;
    static constexpr double kSize = 1200;
    static constexpr int kLevel = 16;

    // Each pixel tells where it is: red and green its column and row from the tile's north-west corner, blue the
    // tile. A flipped or shifted paste cannot match.
    static Engine::Pixel Expected(std::int64_t worldX, std::int64_t worldY) {
        // World pixel (300, 10) is in tile (1, 0) at column 44 and row 10, which gives red 44,
        // green 10 and blue 7. Blue changes by 7 from column to column and by 3 from row to row,
        // so swapped neighbours show too.
        return {static_cast<std::uint8_t>(worldX % 256), static_cast<std::uint8_t>(worldY % 256),
                static_cast<std::uint8_t>(((worldX / 256) * 7 + (worldY / 256) * 3) % 256), 255};
    }

    // Writes a PNG for each tile of the test area, as level/column/row like the OSM addresses. The
    // callback gives the tile's edge in pixels, and 0 leaves the file out.
    void WriteTiles(const std::function<int(std::int64_t, std::int64_t)>& edge) {
        std::int64_t xMin = 0, yMin = 0, xMax = 0, yMax = 0;
        TileSystem::GetBounds(kLatitude, kLongitude, kSize, kLevel, xMin, yMin, xMax, yMax);
        for (std::int64_t tx = xMin; tx <= xMax; ++tx) {
            for (std::int64_t ty = yMin; ty <= yMax; ++ty) {
                const int size = edge(tx, ty);
                if (size == 0) continue;
                Engine::Picture tile(size, size);
                for (int row = 0; row < size; ++row) {
                    for (int col = 0; col < size; ++col) {
                        // Here row counts from the north while a picture's rows count from the
                        // bottom, hence the flip.
                        tile.At(col, size - 1 - row) = Expected(tx * 256 + col, ty * 256 + row);
                    }
                }
                folder.Write(fmt::format("tiles/{}/{}/{}.png", kLevel, tx, ty), Engine::EncodePng(tile));
            }
        }
    }

    // The settings and the target picture are written before the object is made, because its
    // component refers to both by path. The doubled braces are fmt's way of writing a single one.
    Engine::SceneObject& Maker() {
        WriteContent("data/MapServices.json", fmt::format(R"({{"type": "MapProviderSettings", "osmBaseUrl": "{}"}})",
                                                          Engine::FileUrl((folder / "tiles").string())));
        WriteContent("pictures/map.png", Engine::EncodePng(Engine::Picture(64, 64)));
        return Make(fmt::format(R"({{"name": "Maker", "components": [{{"type": "MapPictureMaker",
            "settings": "data/MapServices", "target": "pictures/map.png", "latitude": {}, "longitude": {}, "sizeInMeter": {}, "levelOfDetail": {}}}]}})",
                                kLatitude, kLongitude, kSize, kLevel));
    }

    // Returns whether the routine came to its end, not whether tiles arrived: a run in which each
    // tile fails also returns true. What went wrong is read from the errors.
    bool Download(Engine::SceneObject& maker) {
        auto handle = maker.Require<MapPictureMaker>().StartRoutine(maker.Require<MapPictureMaker>().Download());
        return RunUntil([&] { return !handle.IsRunning(); });
    }

    std::filesystem::path Written() const { return folder / "__Builds/LocalisationMap/map.png"; }
};

TEST_F(MapPictureTest, EveryTilePartLandsWhereItsPixelsBelong) {
    WriteTiles([](auto, auto) { return 256; });
    ASSERT_TRUE(Download(Maker()));
    ASSERT_TRUE(std::filesystem::exists(Written()));
    const Engine::DecodedPicture map = Engine::DecodePicture(folder.Read(Written()));
    ASSERT_TRUE(map);
    const PixelRect rect = TileSystem::GetPixelRect(kLatitude, kLongitude, kSize, kLevel);
    ASSERT_EQ(map.picture.Width(), static_cast<int>(rect.width));
    ASSERT_EQ(map.picture.Height(), static_cast<int>(rect.height));
    std::int64_t xMin = 0, yMin = 0, xMax = 0, yMax = 0;
    TileSystem::GetBounds(kLatitude, kLongitude, kSize, kLevel, xMin, yMin, xMax, yMax);
    // Without a seam in both directions, tiles pasted in the wrong place or order could go
    // unnoticed.
    ASSERT_TRUE(xMax > xMin && yMax > yMin) << "the area must straddle tiles both ways";
    int wrong = 0;
    for (int row = 0; row < map.picture.Height(); ++row) {
        for (int col = 0; col < map.picture.Width(); ++col) {
            const auto worldX = static_cast<std::int64_t>(rect.x) + col;
            // Row 0 of the picture is its southern edge and world rows grow southwards, so the
            // last row of the picture matches rect.y.
            const auto worldY = static_cast<std::int64_t>(rect.y) + (map.picture.Height() - 1 - row);
            // Mismatches are counted, so that one shifted tile gives a single failure instead of
            // one for every pixel.
            if (map.picture.At(col, row) != Expected(worldX, worldY)) ++wrong;
        }
    }
    EXPECT_EQ(wrong, 0);

    // The target, square, shows the whole area: its north-west corner is the area's.
    const Engine::Picture& target = Engine::LoadAsset<Engine::Texture>("pictures/map.png")->Pixels();
    // Row 63 is the top of the 64 pixel target, so this is its north-west corner. Shrinking the
    // map merges neighbouring pixels: red, which rises with each column, gets a wide tolerance,
    // while blue is constant within a tile and gets a narrow one.
    const Engine::Pixel corner = target.At(0, 63);
    const Engine::Pixel expected = Expected(static_cast<std::int64_t>(rect.x), static_cast<std::int64_t>(rect.y));
    EXPECT_NEAR(corner.b, expected.b, 1);
    EXPECT_NEAR(corner.r, expected.r, 12);
}

TEST_F(MapPictureTest, FailedOrOddTilesAreLeftOutAndNoTileChangesNothing) {
    // Tiles of another size count as failed; the others still arrive.
    WriteTiles([](std::int64_t tx, auto) { return tx % 2 == 0 ? 256 : 128; });
    Engine::SceneObject& maker = Maker();
    ASSERT_TRUE(Download(maker));
    // Taken before the second download, so that the errors checked after it come from that run
    // alone.
    const auto errors = TakeErrors();
    EXPECT_FALSE(errors.empty());
    EXPECT_TRUE(std::ranges::any_of(errors, [](const auto& e) { return e.find("128 x 128") != std::string::npos; }));
    EXPECT_TRUE(std::filesystem::exists(Written()));

    // With no tile at all, the picture written before stays.
    std::filesystem::remove_all(folder / "tiles");
    // The whole file is kept for comparison, since a blank picture written over it would pass a
    // mere test for existence. The check relies on the first download leaving no tile behind for
    // the second.
    const std::string before = folder.Read(Written());
    ASSERT_TRUE(Download(maker));
    const auto none = TakeErrors();
    EXPECT_TRUE(std::ranges::any_of(none, [](const auto& e) { return e.find("none of the") != std::string::npos; }));
    EXPECT_EQ(folder.Read(Written()), before);
}

TEST_F(MapPictureTest, ArrivedTilesAreKeptForTheNextDownloadUpToTheCacheSize) {
    WriteTiles([](auto, auto) { return 256; });
    std::int64_t xMin = 0, yMin = 0, xMax = 0, yMax = 0;
    TileSystem::GetBounds(kLatitude, kLongitude, kSize, kLevel, xMin, yMin, xMax, yMax);
    const auto count = static_cast<int>((xMax - xMin + 1) * (yMax - yMin + 1));
    // The second half needs an area with more tiles than a cache of two can keep.
    ASSERT_GT(count, 2);
    // Takes the errors away as it counts them, so each call covers the downloads since the one
    // before.
    const auto missing = [this] {
        return std::ranges::count_if(TakeErrors(),
                                     [](const auto& e) { return e.find("no texture found") != std::string::npos; });
    };

    // A cache as large as the area: the second download needs no service at all.
    Engine::SceneObject& maker = Maker();
    maker.Require<MapPictureMaker>().cacheSize = count;
    ASSERT_TRUE(Download(maker));
    const std::string first = folder.Read(Written());
    std::filesystem::remove_all(folder / "tiles");
    ASSERT_TRUE(Download(maker));
    EXPECT_EQ(missing(), 0) << "every tile comes from the cache";
    // Cached tiles must give the same file byte for byte, with the service's folder gone.
    EXPECT_EQ(folder.Read(Written()), first);

    // Two places keep the last two tiles only: the others are asked for again, and fail.
    WriteTiles([](auto, auto) { return 256; });
    maker.Require<MapPictureMaker>().cacheSize = 2;
    ASSERT_TRUE(Download(maker));
    std::filesystem::remove_all(folder / "tiles");
    ASSERT_TRUE(Download(maker));
    // Failed tiles must not push out the two that were kept, or more than count - 2 would be
    // reported.
    EXPECT_EQ(missing(), count - 2);
}

TEST_F(MapPictureTest, NoTokenReachesTheLogWhetherATileArrivesOrFails) {
    // A service whose tile addresses carry its token, and which has none of the tiles: every one is logged twice, as
    // it is asked for and as it fails.
    const ResolutionGuard resolution;
    WriteContent(
        "data/MapServices.json",
        fmt::format(R"({{"type": "MapProviderSettings", "mapBoxBaseUrl": "{}", "mapBoxToken": "TILE-SECRET"}})",
                    Engine::FileUrl((folder / "tiles").string())));
    WriteContent("pictures/map.png", Engine::EncodePng(Engine::Picture(64, 64)));
    Engine::SceneObject& maker = Make(fmt::format(R"({{"name": "Maker", "components": [{{"type": "MapPictureMaker",
        "settings": "data/MapServices", "provider": "MapBoxStreets_v11", "target": "pictures/map.png", "latitude": {},
        "longitude": {}, "sizeInMeter": {}, "levelOfDetail": {}}}]}})",
                                                  kLatitude, kLongitude, kSize, kLevel));
    ASSERT_TRUE(Download(maker));
    int lines = 0;
    // All three levels are searched, because an address may appear when a tile is asked for as
    // well as when it fails.
    for (const auto level : {Engine::Log::Level::Info, Engine::Log::Level::Warning, Engine::Log::Level::Error}) {
        for (const std::string& line : log.Take(level)) {
            ++lines;
            EXPECT_EQ(line.find("TILE-SECRET"), std::string::npos) << line;
        }
    }
    // Without this, an empty log would pass the search above without having shown anything.
    EXPECT_GT(lines, 2);
}

TEST(TileStitching, TheOlderPictureFitsAnAreaTallerThanItIsWide) {
    struct Case {
        std::int64_t columns, rows;
        int size;
    };
    for (const Case& c : {Case{4, 4, 512}, Case{3, 5, 409}, Case{5, 3, 409}, Case{1, 1, 2048}}) {
        // The longer side decides: 5 tiles share 2048 pixels, and 2048 / 5 is rounded down to 409,
        // for 2045 pixels in all. Rounding up to 410 would need 2050. Swapping columns and rows
        // gives the same size.
        EXPECT_EQ(TestMorvaneMap::CopySize(c.columns, c.rows), c.size) << c.columns << "x" << c.rows;
        EXPECT_LE(c.size * std::max(c.columns, c.rows), 2048);
    }
}
