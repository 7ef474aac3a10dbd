/*
 * Downloads the road tiles around a latitude and longitude and pastes them into one 2048-pixel
 * picture put on a quad. OnEnable stores the centre in map pixels and starts DlMapRoutine, which
 * gets the tile list, derives the tiles' common side from CopySize, puts up the quad and then
 * fetches one tile after another. The quad and the routine share one texture, so CombineTexture
 * writes into what the quad already holds. ProcessTile instead places a quad per tile relative to
 * centerX and centerY, so it relies on OnEnable having run.
 */
#include "maps/download/test_map.h"

#include "engine/io/http_client.h"
#include "engine/render/components/renderers.h"
#include "engine/text/url.h"

namespace MorvaneMap {

using namespace Engine;

void TestMorvaneMap::Describe(TypeBuilder<TestMorvaneMap>& type) {
    type.Field("server", &TestMorvaneMap::server)
        .Field("latitude", &TestMorvaneMap::latitude)
        .Field("longitude", &TestMorvaneMap::longitude)
        .Field("levelOfDetail", &TestMorvaneMap::levelOfDetail)
        .Field("sizeInMeter", &TestMorvaneMap::sizeInMeter)
        .Field("spriteTemplates", &TestMorvaneMap::spriteTemplates)
        .Field("settings", &TestMorvaneMap::settings);
}

// Integer division rounds down, so the grid never outgrows the picture: 5 columns by 3 rows give
// 2048 / 5 = 409, and 5 * 409 = 2045 leaves 3 pixels unpainted. The 1 in the list prevents a
// division by zero. More than 2048 tiles along a side give 0, for which CombineTexture does
// nothing.
int TestMorvaneMap::CopySize(std::int64_t columns, std::int64_t rows) {
    const std::int64_t larger = std::max<std::int64_t>({columns, rows, 1});
    return static_cast<int>(2048 / larger);
}

void TestMorvaneMap::CombineTexture(Picture& destination, int x, int y, int size, const Picture& sText) {
    if (size <= 0 || sText.IsEmpty()) return;
    destination.SetBlock(x, y, sText.RescaledBilinear(size, size));
}

SceneObject* TestMorvaneMap::Quad(Vec3 position, Vec3 scale, Asset<Texture> texture) {
    if (!spriteTemplates) return nullptr;
    SceneObject& quad = Instantiate(*spriteTemplates, &Owner());
    quad.SetLocalScale(scale);
    quad.SetLocalRotation(Quat(1, 0, 0, 0));
    quad.SetLocalPosition(position);
    if (auto* renderer = quad.FindInChildren<MeshRenderer>()) {
        if (const auto material = renderer->InstanceMaterial()) material->SetTexture("_MainTex", std::move(texture));
    }
    return &quad;
}

// Adding 128 moves from the tile's left edge to its middle: with centerX 1000, tile 3 lands at 768
// - 1000 + 128 = -104. Tile rows count southward while scene y grows upward, hence the opposite
// signs.
void TestMorvaneMap::ProcessTile(const AMorvaneMapProvider::TileInfo& tile, Asset<Texture> texture) {
    if (texture) texture->wrap = TextureWrap::Clamp;
    Quad(Vec3(tile.x * 256.0f - centerX + 128, centerY - tile.y * 256.0f - 128, 0), Vec3(256, 256, 1),
         std::move(texture));
}

void TestMorvaneMap::ProcessTile2(float x, float y, float s, const AMorvaneMapProvider::TileInfo& /*tile*/,
                                  Asset<Texture> texture) {
    if (texture) texture->wrap = TextureWrap::Clamp;
    Quad(Vec3(x, y, 0), Vec3(s, s, 1), std::move(texture));
}

void TestMorvaneMap::OnEnable() {
    std::int64_t x = 0, y = 0;
    TileSystem::LatLongToPixelXY(latitude, longitude, levelOfDetail, x, y);
    centerX = static_cast<std::int32_t>(x);
    centerY = static_cast<std::int32_t>(y);
    StartRoutine(DlMapRoutine());
}

Routine TestMorvaneMap::DlMapRoutine() {
    if (!settings) {
        Log::Error("[TestMorvaneMap] {} needs the map provider settings", Owner().Path());
        co_return;
    }
    const BingMapProvider provider(BingMapProvider::BingServer::road, *settings);
    if (provider.Template().empty()) {
        Log::Error("[TestMorvaneMap] the quadkey tile service has no base address; set it in the settings");
        co_return;
    }
    const auto tiles = provider.GetTiles(latitude, longitude, sizeInMeter, levelOfDetail);
    std::int64_t xMin = 0, yMin = 0, xMax = 0, yMax = 0;
    TileSystem::GetBounds(latitude, longitude, sizeInMeter, levelOfDetail, xMin, yMin, xMax, yMax);
    const int copySize = CopySize(xMax - xMin + 1, yMax - yMin + 1);
    Asset<Texture> image = MakeAsset<Texture>("test map", [](Texture& t) {
        t.SetPixels(Picture(2048, 2048));
        t.mipmaps = false;
    });
    Quad(Vec3(0, 0, 10), Vec3(2048, 2048, 1), image);
    for (std::size_t i = 0; i < tiles.size(); ++i) {
        const auto& tile = tiles[i];
        Log::Info("Downloading : {}/{} -> {}", i + 1, tiles.size(), UrlWithoutSecrets(tile.url));
        HttpRequest request = HttpGet(tile.url);
        request.allowFileUrls = true;
        WebRequest web(std::move(request), WebRequest::Expect::Picture);
        web.Send();
        // The request lives in the coroutine's frame, so the captured reference stays valid while
        // the routine is suspended.
        co_await Until([&web] { return web.IsDone(); });
        if (!web.Succeeded()) {
            Log::Error("Error for tile : {} ---> {}", tile.ToString(), UrlWithoutSecrets(web.Response().error));
            continue;
        }
        if (!web.Picture()) {
            Log::Error("Error no texture found for tile : {}", tile.ToString());
            continue;
        }
        Picture& pixels = image->EditPixels();
        // Row yMin is the northernmost and belongs at the picture's high rows: with a side of 409
        // it starts at 2048 - 409 = 1639, and the next one at 1230.
        CombineTexture(pixels, copySize * static_cast<int>(tile.x - xMin),
                       2048 - copySize * static_cast<int>(tile.y - yMin + 1), copySize, web.Picture().picture);
    }
}

ENGINE_REGISTER(TestMorvaneMap);

}  // namespace MorvaneMap
