#pragma once

#include <string>
#include <string_view>

#include "engine/core/assets/assets.h"
#include "engine/core/assets/content.h"

// The asset store's inner workings, shared by the files of this folder and by nothing else.
namespace Engine {

class AssetStore {
public:
    /// Gives a new asset its path, and its name if it has none, and makes it the one instance of that path.
    static void Adopt(DataAsset& asset, std::string path, const ContentSource* origin);
    /// Runs OnDisable, turns every reference false and deletes the asset.
    static void Destroy(DataAsset& asset);
    /// After `source` was unmounted: destroys what was loaded from it, or lets it stay without an origin.
    static void Unmounted(const ContentSource& source, Content::LoadedAssets assets);

    static void Enable(DataAsset& asset);
    static void Track(DataAsset& asset);
    static void Untrack(DataAsset& asset);
    static int OwnersOf(const DataAsset& asset);
};

/// "models/textures/wood.png" for "textures/wood.png" beside "models/house.glb". Throws Error if it leads out.
std::string SiblingPath(std::string_view file, std::string_view relativePath);

}  // namespace Engine
