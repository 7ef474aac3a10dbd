/*
 * Chooses the output folder, the tile cache and the way the level of detail is found, then returns
 * the shared download routine for the caller to run. The cache belongs to the component and lasts
 * from one download to the next.
 */
#include "maps/download/map_picture_maker.h"

#include "engine/core/assets/content.h"
#include "engine/io/folders.h"

namespace MorvaneMap {

void MapPictureMaker::Describe(Engine::TypeBuilder<MapPictureMaker>& type) {
    type.Field("settings", &MapPictureMaker::settings)
        .Field("provider", &MapPictureMaker::provider)
        .Field("latitude", &MapPictureMaker::latitude)
        .Field("longitude", &MapPictureMaker::longitude)
        .Field("sizeInMeter", &MapPictureMaker::sizeInMeter)
        .Field("levelOfDetail", &MapPictureMaker::levelOfDetail)
        .Field("target", &MapPictureMaker::target)
        .Field("cacheSize", &MapPictureMaker::cacheSize)
        .Operation("Download", &MapPictureMaker::Download);
}

Engine::Routine MapPictureMaker::Download() {
    // The picture goes beside the folder that the target came from, or beside the packaged files.
    std::filesystem::path dataFolder = Engine::Service<Engine::Folders>().packaged;
    if (target) {
        // A target without a known source keeps the packaged folder chosen above.
        if (const auto source = Engine::Service<Engine::Content>().SourceOf(target->Path())) {
            dataFolder = source->Location();
        }
    }
    // A changed size makes a new, empty cache, so tiles kept so far are dropped.
    if (cacheSize > 0 && (!cache || cache->cacheSize != cacheSize)) {
        cache = std::make_unique<MorvaneMapProviderTool::MapCacheSystem>(cacheSize);
    }
    // The routine and the callback below hold this bare pointer across waits, so the component and
    // its cache must stay in place until the download ends.
    MorvaneMapProviderTool::MapCacheSystem* tiles = cacheSize > 0 ? cache.get() : nullptr;
    // Each tile that arrives is kept for the next download, the oldest making way past cacheSize.
    MorvaneMapProviderTool::TileArrived keep;
    if (tiles) {
        keep = [tiles](const std::string& url, std::shared_ptr<const Engine::Picture> tile) {
            tiles->Add(url, std::move(tile));
        };
    }
    if (levelOfDetail > 0) {
        return MorvaneMapProviderTool::DlMapTextureRoutine(target, provider, latitude, longitude, levelOfDetail,
                                                           sizeInMeter, tiles, settings, dataFolder, std::move(keep));
    }
    // This overload works out the level from `sizeInMeter` and the pixel width of `target`.
    return MorvaneMapProviderTool::DlMapTextureRoutine(target, provider, latitude, longitude, sizeInMeter, tiles,
                                                       settings, dataFolder, std::move(keep));
}

ENGINE_REGISTER(MapPictureMaker);

}  // namespace MorvaneMap
