#pragma once

#include <vector>

#include "engine/core/loop/task.h"
#include "engine/core/types/type_builder.h"

/// Loading assets from the mounted content.
///
///   "data/Floor"            data/Floor.json: {"type": "IntVariable", fields...}, or a template if it has no "type";
///                           without such a file, data/Floor.png or any other extension that has a loader
///   "theme/colors#Accent"   one of several in a file: {"type": shared or left out, "assets": {"Accent": {...}}}
///   "models/house.glb"      whatever the loader of that extension makes; "#Name" picks a part
///   "texts/help.txt"        any other file, ".json" included when it is spelt out, is a TextAsset
namespace Engine {

/// The bytes of a file.
class TextAsset : public DataAsset {
public:
    static void Describe(TypeBuilder<TextAsset>& type);

    std::string text;
};

namespace Detail {
Asset<DataAsset> LoadAsset(std::string_view path, const ReferenceType& wanted);
Asset<DataAsset> FindAsset(std::string_view path, const ReferenceType& wanted);
Task<Asset<DataAsset>> LoadAssetAsync(std::string path, const ReferenceType& wanted);
std::vector<Asset<DataAsset>> LoadAssetsIn(std::string_view folder, const ReferenceType& wanted);
std::vector<DataAsset*> LiveAssets();
void EnableAsset(DataAsset& asset);

template <class T>
const ReferenceType& Wanting() {
    return static_cast<const ReferenceType&>(ValueTypeOf<Asset<T>>());
}
}  // namespace Detail

/// A new asset that belongs to its references. `setUp` fills in the fields before OnEnable.
template <class T>
Asset<T> MakeAsset(std::string name = {}, const std::type_identity_t<std::function<void(T&)>>& setUp = {}) {
    TypeOf<T>();
    Asset<T> asset = new T();
    asset->SetName(std::move(name));
    if (setUp) setUp(*asset);
    Detail::EnableAsset(*asset);
    return asset;
}

/// A new asset with the stored fields of `original`.
template <class T>
Asset<T> CopyAsset(const T& original) {
    const TypeInfo& type = original.Type();
    Asset<T> copy = static_cast<T*>(type.asObject(type.create()));
    CopyFields(InstanceOf(original), InstanceOf(*copy));
    Detail::EnableAsset(*copy);
    return copy;
}

/// Throws Error if there is none, it is faulty, or it is no T.
template <class T = DataAsset>
Asset<T> LoadAsset(std::string_view path) {
    return Detail::LoadAsset(path, Detail::Wanting<T>()).template As<T>();
}

/// Empty if there is none or it is no T. A faulty one is logged as well.
template <class T = DataAsset>
Asset<T> FindAsset(std::string_view path) {
    return Detail::FindAsset(path, Detail::Wanting<T>()).template As<T>();
}

/// Reads and decodes on a worker. The result is empty if there is none; the task fails if it is faulty or no T.
template <class T = DataAsset>
Task<Asset<T>> LoadAssetAsync(std::string path) {
    co_return (co_await Detail::LoadAssetAsync(std::move(path), Detail::Wanting<T>())).template As<T>();
}

/// Every T in a folder and below it, sorted by path.
template <class T>
std::vector<Asset<T>> LoadAssetsIn(std::string_view folder) {
    std::vector<Asset<T>> all;
    for (const auto& asset : Detail::LoadAssetsIn(folder, Detail::Wanting<T>())) all.push_back(asset.template As<T>());
    return all;
}

/// Every T that exists now, oldest first.
template <class T>
std::vector<Asset<T>> LiveAssets() {
    std::vector<Asset<T>> all;
    for (DataAsset* asset : Detail::LiveAssets()) {
        if (T* found = dynamic_cast<T*>(asset)) all.push_back(found);
    }
    return all;
}

/// Lets go of the loaded assets that nothing refers to and that are not kept loaded.
void ReleaseUnusedAssets();

/// What a loader is given. It may be used on any thread.
struct AssetFile {
    std::string path;  ///< With its extension.
    std::string bytes;
    /// Reads a file of the same content by a path relative to this one. Throws Error.
    std::function<std::string(std::string_view relativePath)> readSibling;
};

/// A loader works in two steps. It decodes the file on any thread, touching nothing of the engine, and returns the
/// step that makes the asset on the main thread. Both throw Error on bad input.
using FinishAsset = std::function<Asset<DataAsset>()>;
using AssetLoader = FinishAsset (*)(AssetFile file);

/// Call it while statics are initialised: `static const bool added = AddAssetLoader({".png", ".jpg"}, &Decode);`
/// `makes` tells the kind of asset that the loader makes, so that a search for assets of another kind need not
/// open such files; without it every search opens them.
bool AddAssetLoader(std::initializer_list<std::string_view> extensions, AssetLoader loader,
                    const TypeInfo& (*makes)() = nullptr);
template <class T>
bool AddAssetLoader(std::initializer_list<std::string_view> extensions, AssetLoader loader) {
    return AddAssetLoader(extensions, loader, [] () -> const TypeInfo& { return TypeOf<T>(); });
}
/// Whether a file of that path, such as "pictures/logo.png", has a loader; the letter case does not matter.
bool HasAssetLoader(std::string_view path);

/// Gives a path to an asset that code makes, such as "shapes/Cube". It is loaded like any other and hides a file of
/// that path. Call it while statics are initialised.
bool AddBuiltInAsset(std::string path, std::function<Asset<DataAsset>()> make);

}  // namespace Engine
