#pragma once

#include <filesystem>

#include "engine/core/assets/assets.h"

/// Assets by address or label instead of by path. Each mounted source may list some in its "catalog.json":
///
///   {"entries": [{"address": "floors/oak", "asset": "finishes/Oak", "labels": ["floor", "wood"]}]}
///
/// A load is a Task, so it can be dropped or cancelled at any time.
namespace Engine::Catalog {

struct Entry {
    std::string address;
    std::string asset;  ///< The asset's path; the address if left out.
    std::vector<std::string> labels;
};

/// How the entries of several keys are combined.
enum class Merge { First, Union, Intersection };

/// The entries whose address or label is among `keys`, in the order of the catalogues. Throws Error if one of the
/// catalogues is faulty.
std::vector<Entry> Locate(const std::vector<std::string>& keys, Merge merge = Merge::Union);

/// The located entries that are a T. Packs that are still being mounted are waited for.
template <class T>
Task<std::vector<Asset<T>>> LoadAll(std::vector<std::string> keys, Merge merge = Merge::Union);

/// The first T of an address or label. The task fails if there is none.
template <class T>
Task<Asset<T>> Load(std::string key) {
    const std::vector<std::string> keys{key};
    const auto all = co_await LoadAll<T>(keys);
    if (all.empty()) throw Error("The content catalogue has no {} under \"{}\".", ShortNameOf(typeid(T)), key);
    co_return all.front();
}

/// Reads a catalogue file that lies outside the mounted content, such as one among the loose files that ship with
/// the application, and adds its entries to every later lookup, after those of the mounted sources. Its asset paths
/// name assets of the mounted content. Reading the same file again replaces its entries. Throws Error for a missing
/// or faulty file, and then leaves the entries as they were.
void AddCatalogFile(const std::filesystem::path& file);

/// Like Locate, after the packs that are being mounted.
Task<std::vector<Entry>> LocateAsync(std::vector<std::string> keys, Merge merge = Merge::Union);

/// For tests: how many frames a load waits before it reads the asset at a path, so that a slow load can be made to
/// finish after a later one. Null, the default, delays nothing.
void SetLoadDelay(std::function<int(const std::string& asset)> frames);

namespace Detail {
/// The longest delay that SetLoadDelay gives any of the entries.
int LoadDelayFrames(const std::vector<Entry>& entries);
}  // namespace Detail

template <class T>
Task<std::vector<Asset<T>>> LoadAll(std::vector<std::string> keys, Merge merge) {
    const std::vector<Entry> entries = co_await LocateAsync(std::move(keys), merge);
    for (int delay = Detail::LoadDelayFrames(entries); delay > 0; --delay) co_await NextFrame();
    std::vector<Task<Asset<DataAsset>>> loads;
    for (const Entry& entry : entries) loads.push_back(LoadAssetAsync(entry.asset));

    std::vector<Asset<T>> all;
    for (const auto& load : loads) {
        const Asset<DataAsset> asset = co_await load;
        if (!asset) continue;
        auto typed = asset.As<T>();
        if (!typed) typed = asset->Convert(typeid(T)).template As<T>();
        if (typed) all.push_back(std::move(typed));
    }
    co_return all;
}

}  // namespace Engine::Catalog
