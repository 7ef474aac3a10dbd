/*
 * Answers questions about the packaged data folder from a JSON index instead of the disk, and
 * fills a scene from the catalogue in that folder. The static queries go through Find, which gets
 * the shared index asset from Data, has Root parse it once and walks down the tree one path
 * segment at a time. LoadCatalog is independent of the index: it registers the catalogue file,
 * looks up its keys and then starts one routine for each entry found.
 */
#include "app/assets/packaged_data_map.h"

#include <fmt/ranges.h>
#include <algorithm>
#include <nlohmann/json.hpp>

#include "engine/core/json.h"
#include "engine/core/log.h"
#include "engine/core/scene/template.h"
#include "engine/core/types/value_io.h"
#include "engine/io/folders.h"
#include "engine/text/strings.h"

namespace {

// Empty pieces are dropped, so "a//b\c/" gives a, b and c, and the empty path gives no segments,
// which Find takes as the root.
std::vector<std::string> Segments(std::string_view path) {
    return Engine::Split(path, "/\\:", Engine::EmptyPieces::Drop);
}

struct Loaded {
    Engine::Asset<MorvanePackagedDataMap> data;
};

}  // namespace

void MorvanePackagedDataMap::FolderData::Describe(Engine::TypeBuilder<FolderData>& type) {
    type.Field("name", &FolderData::name).Field("folders", &FolderData::folders).Field("files", &FolderData::files);
}

void MorvanePackagedDataMap::Describe(Engine::TypeBuilder<MorvanePackagedDataMap>& type) {
    type.Field("jsonFolder", &MorvanePackagedDataMap::jsonFolder);
}

// Once found, the asset is held for later calls. While it is missing, each call searches again.
Engine::Asset<MorvanePackagedDataMap> MorvanePackagedDataMap::Data() {
    auto& loaded = Engine::Service<Loaded>().data;
    if (!loaded) loaded = Engine::FindAsset<MorvanePackagedDataMap>("PackagedDataMapData");
    return loaded;
}

// Loads the index if none is held yet; one already held stays as it is.
void MorvanePackagedDataMap::Refresh() {
    Data();
}

const MorvanePackagedDataMap::FolderData* MorvanePackagedDataMap::Root() {
    if (!parsed) {
        // Set before the attempt, so a faulty text is logged once and not parsed again at each
        // query.
        parsed = true;
        if (!jsonFolder.empty()) {
            try {
                FolderData root;
                Engine::ValueTypeOf<FolderData>().Read(
                    Engine::ValueReader::Of(Engine::ParseJson(jsonFolder, Path()), Path()), &root);
                // Moved in only after the whole text was read, so a failure halfway leaves no
                // partial tree.
                folderdata = std::move(root);
            } catch (const Engine::Error& faulty) {
                Engine::Log::Error(faulty.what());
            }
        }
    }
    return folderdata ? &*folderdata : nullptr;
}

// Names must match exactly, case included, and "." or ".." get no special treatment here. Without
// a readable index the result is null even for the empty path. The pointer leads into the tree of
// the asset that Loaded keeps.
const MorvanePackagedDataMap::FolderData* MorvanePackagedDataMap::Find(std::string_view path) {
    const auto data = Data();
    const FolderData* folder = data ? data->Root() : nullptr;
    for (const std::string& segment : Segments(path)) {
        if (!folder) return nullptr;
        const auto child = std::ranges::find(folder->folders, segment, &FolderData::name);
        folder = child == folder->folders.end() ? nullptr : &*child;
    }
    return folder;
}

// An unknown folder gives the same empty list as a folder without files. A file appears once even
// if several filters fit; ".png" also accepts "Plan.PNG".
std::vector<std::string> MorvanePackagedDataMap::GetFiles(std::string_view path,
                                                          const std::vector<std::string>& filters) {
    const FolderData* folder = Find(path);
    if (!folder) return {};
    if (filters.empty()) return folder->files;
    std::vector<std::string> found;
    for (const std::string& file : folder->files) {
        if (std::ranges::any_of(
                filters, [&](const std::string& filter) { return Engine::EndsWithIgnoringCase(file, filter); })) {
            found.push_back(file);
        }
    }
    return found;
}

std::vector<std::string> MorvanePackagedDataMap::GetFolders(std::string_view path) {
    const FolderData* folder = Find(path);
    if (!folder) return {};
    std::vector<std::string> names;
    for (const FolderData& child : folder->folders) names.push_back(child.name);
    return names;
}

bool MorvanePackagedDataMap::FolderExits(std::string_view path) {
    return Find(path) != nullptr;
}

// Resolves the dots before the lookup: "a/../b/./plan.png" is reduced to b and plan.png, so folder
// "b/" is searched and "a" need not exist. The file name must match exactly, case included.
bool MorvanePackagedDataMap::FileExits(std::string_view filePath) {
    // Lexically, from the root of the index: "." and ".." are resolved and nothing climbs above the root.
    std::vector<std::string> kept;
    for (const std::string& segment : Segments(filePath)) {
        if (segment == ".") continue;
        if (segment == "..") {
            if (!kept.empty()) kept.pop_back();
            continue;
        }
        kept.push_back(segment);
    }
    if (kept.empty()) return false;
    const std::string name = kept.back();
    kept.pop_back();
    std::string folder;
    for (const std::string& segment : kept) folder += segment + "/";
    const FolderData* found = Find(folder);
    return found && std::ranges::find(found->files, name) != found->files.end();
}

PackagedDataAttribute::PackagedDataAttribute(bool folderOnly_, std::string filter_, std::string ignoreFile_)
    : folderOnly(folderOnly_), filter(std::move(filter_)), ignoreFile(std::move(ignoreFile_)) {}

PackagedDataAttribute::PackagedDataAttribute(std::string filter_)
    : PackagedDataAttribute(false, std::move(filter_), ".DS_Store") {}

// The filter ".png" alone gives "files;.png;.DS_Store". Since ignoreFile may itself hold
// semicolons, it comes last.
std::string PackagedDataAttribute::Marker() const {
    return fmt::format("{};{};{}", folderOnly ? "folders" : "files", filter, ignoreFile);
}

void LoadCatalog::Describe(Engine::TypeBuilder<LoadCatalog>& type) {
    type.Field("keysCatalog", &LoadCatalog::keysCatalog).Field("keysMerge", &LoadCatalog::keysMerge);
}

void LoadCatalog::OnStart() {
    StartRoutine(Spawn());
}

// A catalogue file that fails to load is logged, but the lookup still runs. A failed lookup and an
// empty one each end the routine with their own message.
Engine::Routine LoadCatalog::Spawn() {
    const auto file = Engine::Service<Engine::Folders>().packaged / "catalog.json";
    try {
        Engine::Catalog::AddCatalogFile(file);
        Engine::Log::Info("[LoadCatalog] catalogue {}: Succeeded", file.string());
    } catch (const Engine::Error& failed) {
        Engine::Log::Info("[LoadCatalog] catalogue {}: Failed", file.string());
        Engine::Log::Error(failed.what());
    }
    const std::string keys = fmt::format("{}", fmt::join(keysCatalog, ", "));
    const auto lookup = Engine::Catalog::LocateAsync(keysCatalog, keysMerge);
    co_await lookup.Finished();
    if (!lookup.Succeeded()) {
        Engine::Log::Error("[ Spawn Failed ] KEYS invalid! ({}: {})", keys, lookup.Failure());
        co_return;
    }
    const std::vector<Engine::Catalog::Entry>& found = lookup.Result();
    if (found.empty()) {
        Engine::Log::Error("[ Spawn Failed ] address KEYS results.Count == 0! ({})", keys);
        co_return;
    }
    Engine::Log::Info("[LoadCatalog] lookup Succeeded: {} locations", found.size());
    // Each entry loads in a routine of its own, so one failure does not stop the others, and
    // instances appear in the order in which loads finish.
    for (const Engine::Catalog::Entry& entry : found) StartRoutine(SpawnOne(entry));
}

// Takes the entry by value, because Spawn and its lookup result may be gone before the load ends.
// A load can succeed and still give no template, hence the second test.
Engine::Routine LoadCatalog::SpawnOne(Engine::Catalog::Entry entry) {
    const auto load = Engine::LoadAssetAsync<Engine::Template>(entry.asset);
    co_await load.Finished();
    if (load.Succeeded() && load.Result()) {
        Engine::Instantiate(*load.Result(), &Owner());
    } else {
        Engine::Log::Error("[LoadCatalog] {} ({}): {}", entry.address, entry.asset,
                           load.Succeeded() ? "not a template" : load.Failure());
    }
}

ENGINE_REGISTER(MorvanePackagedDataMap, LoadCatalog);
