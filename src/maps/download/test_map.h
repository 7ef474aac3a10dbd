#pragma once

#include "engine/core/behaviour.h"
#include "maps/download/map_provider_tool.h"

namespace MorvaneMap {

/// The older way of looking at a tiled area: the road tiles of the quadkey service pasted into one 2048-pixel
/// picture shown on a textured quad of `spriteTemplates`. Each enabling downloads anew; nothing is written to disk.
class TestMorvaneMap : public Engine::Behaviour {
public:
    static void Describe(Engine::TypeBuilder<TestMorvaneMap>& type);

    OsmMapProvider::OsmServer server = OsmMapProvider::OsmServer::tileA;  ///< Not read.
    double latitude = 0;
    double longitude = 0;
    std::int32_t levelOfDetail = 17;
    double sizeInMeter = 2000;
    Engine::Asset<Engine::Template> spriteTemplates;  ///< An object whose MeshRenderer's material shows a texture.
    Engine::Asset<MapProviderSettings> settings;
    std::int32_t centerX = 0;
    std::int32_t centerY = 0;

    /// Columns and rows share the picture's side, so that the larger count fits it.
    static int CopySize(std::int64_t columns, std::int64_t rows);
    void ProcessTile(const AMorvaneMapProvider::TileInfo& tile, Engine::Asset<Engine::Texture> texture);
    void ProcessTile2(float x, float y, float s, const AMorvaneMapProvider::TileInfo& tile,
                      Engine::Asset<Engine::Texture> texture);
    /// Bilinear, where the tool's own averages.
    static void CombineTexture(Engine::Picture& destination, int x, int y, int size, const Engine::Picture& sText);

private:
    void OnEnable() override;
    Engine::Routine DlMapRoutine();
    Engine::SceneObject* Quad(Engine::Vec3 position, Engine::Vec3 scale, Engine::Asset<Engine::Texture> texture);
};

}  // namespace MorvaneMap
