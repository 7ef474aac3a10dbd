#pragma once

#include "engine/core/behaviour.h"
#include "maps/download/map_provider_tool.h"

namespace MorvaneMap {

/// Prepares a presentation's map picture at authoring time: `morvane-author apply` calls Download, which stitches
/// the tiles of a square area into "__Builds/LocalisationMap/map.png" beside the content folder and into `target`.
class MapPictureMaker : public Engine::Behaviour {
public:
    static void Describe(Engine::TypeBuilder<MapPictureMaker>& type);

    Engine::Asset<MapProviderSettings> settings;
    MorvaneMapProviderTool::MapProvider provider = MorvaneMapProviderTool::MapProvider::osmRoad;
    double latitude = 0;  ///< Centre, degrees.
    double longitude = 0;
    double sizeInMeter = 1500;
    int levelOfDetail = 0;                  ///< 0: the level that suits the width of `target`.
    Engine::Asset<Engine::Texture> target;  ///< Square; may be none.
    int cacheSize = 0;                      ///< Tiles kept for later downloads of this component; 0 for none.

    Engine::Routine Download();

private:
    std::unique_ptr<MorvaneMapProviderTool::MapCacheSystem> cache;
};

}  // namespace MorvaneMap
