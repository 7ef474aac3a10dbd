/*
 * Serves read-only files from folders and ZIP packs by relative path, and writes a folder out as a
 * pack. A folder source resolves a path each time it is used, while a pack source checks all its
 * entries once, on opening. Content keeps the mounted sources in mount order and asks them in that
 * order. Mounting reads the manifest, adds the source, names the layers, loads the preloads and
 * only then tells the listeners; if a step fails, the source is taken out again.
 */
#include "engine/core/assets/content.h"

#include <sys/stat.h>
#include <zip.h>

#include <algorithm>
#include <fstream>
#include <mutex>
#include <set>

#include "engine/core/ascii.h"
#include "engine/core/assets/asset_store.h"
#include "engine/core/files.h"
#include "engine/core/loop/workers.h"
#include "engine/core/runtime.h"
#include "engine/core/scene/layers.h"
#include "engine/core/types/value_io.h"

namespace Engine {
namespace {

namespace fs = std::filesystem;

// "floors//" becomes "floors", and "/" becomes "", which stands for the top. The result points
// into the caller's characters.
std::string_view WithoutTrailingSlashes(std::string_view folder) {
    while (folder.ends_with('/')) folder.remove_suffix(1);
    return folder;
}

// The slash after the folder name must match too, so "floors2/oak" is not below "floors". A folder
// is not below itself.
bool IsBelow(std::string_view path, std::string_view folder) {
    return folder.empty() || (path.size() > folder.size() && path.starts_with(folder) && path[folder.size()] == '/');
}

class FolderSource final : public ContentSource {
public:
    // Initialises resolvedRoot from the member root, since `folder` has been moved from by then;
    // root must therefore stay declared first.
    explicit FolderSource(fs::path folder) : root(std::move(folder)), resolvedRoot(fs::canonical(root)) {}

    const fs::path& Location() const override { return root; }

    bool Has(std::string_view path) const override {
        std::error_code error;
        const auto file = Resolve(path);
        return file && fs::is_regular_file(*file, error);
    }

    std::string Read(std::string_view path) const override {
        const auto file = Resolve(path);
        if (!file) throw Error("There is no file \"{}\" in the content folder {}.", path, root.string());
        return ReadFile(*file);
    }

    std::vector<std::string> List(std::string_view folder) const override {
        folder = WithoutTrailingSlashes(folder);
        std::vector<std::string> files;
        if (!folder.empty() && !StaysInside(folder)) return files;
        std::error_code error;
        const fs::path start = root / fs::path(folder);
        if (!fs::is_directory(start, error)) return files;
        // Each step reports through `error` instead of throwing. A failing step ends the walk, and
        // the files found so far are returned.
        for (auto it = fs::recursive_directory_iterator(start, fs::directory_options::skip_permission_denied, error);
             !error && it != fs::recursive_directory_iterator(); it.increment(error)) {
            if (!it->is_regular_file(error)) continue;
            // Relative to the root, not to `start`, so that a listed path can be passed straight
            // to Read: listing "floors" gives "floors/oak.json".
            std::string path = it->path().lexically_relative(root).generic_string();
            // Leaves out links that point outside the folder, so the list agrees with Has and
            // Read.
            if (Resolve(path)) files.push_back(std::move(path));
        }
        // A directory walk comes in no defined order, but List promises a sorted one.
        std::sort(files.begin(), files.end());
        return files;
    }

private:
    /// The file, unless the path or a link in the folder would lead out of it.
    std::optional<fs::path> Resolve(std::string_view path) const {
        // StaysInside judges the text of the path alone. Links show up only once the file system
        // has resolved them below.
        if (!StaysInside(path)) return std::nullopt;
        fs::path file = root / fs::path(path);
        std::error_code error;
        // Fails for a path that does not exist, so a missing file also ends up as no result.
        const fs::path resolved = fs::canonical(file, error);
        if (error) return std::nullopt;
        // Compares whole path components, not characters: with the root /data/content, a file in
        // /data/content2 differs at the third component and is refused. The file is inside if the
        // root's components run out first.
        const auto [rootEnd, unused] =
            std::mismatch(resolvedRoot.begin(), resolvedRoot.end(), resolved.begin(), resolved.end());
        if (rootEnd != resolvedRoot.end()) return std::nullopt;
        return file;
    }

    fs::path root;
    // The root with its links resolved, to compare with resolved files. `root` stays as it was
    // given, for Location and messages.
    fs::path resolvedRoot;
};

/// An archive opened by libzip, which is not safe to share between threads.
class PackSource final : public ContentSource {
public:
    // Opens, lists and test-reads the whole pack, so the cost grows with its size. Any failure
    // throws, and no half-checked source comes into being.
    explicit PackSource(fs::path file) : location(std::move(file)) {
        CheckSignature();
        int code = 0;
        archive = zip_open(location.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &code);
        if (!archive) {
            zip_error_t error;
            zip_error_init_with_code(&error, code);
            // Copied into a string because zip_error_fini frees the text that libzip returns.
            const std::string reason = zip_error_strerror(&error);
            zip_error_fini(&error);
            throw Error("{} is a damaged asset pack: {}.", location.string(), reason);
        }
        try {
            ReadDirectory();
            // Reading every entry once checks every checksum, so that a mounted pack is known to be whole.
            for (const auto& [path, index] : entries) ReadEntry(path, index, nullptr);
        } catch (...) {
            // The destructor does not run for an object whose constructor throws, so the archive
            // has to be released here.
            zip_discard(archive);
            throw;
        }
    }

    // Closes without writing anything back.
    ~PackSource() override { zip_discard(archive); }

    const fs::path& Location() const override { return location; }

    // Needs no lock: `entries` is filled during construction and not changed afterwards.
    bool Has(std::string_view path) const override { return entries.find(path) != entries.end(); }

    std::string Read(std::string_view path) const override {
        const auto found = entries.find(path);
        if (found == entries.end()) throw Error("There is no file \"{}\" in the asset pack {}.", path, Name());
        std::string bytes;
        ReadEntry(found->first, found->second, &bytes);
        return bytes;
    }

    std::vector<std::string> List(std::string_view folder) const override {
        folder = WithoutTrailingSlashes(folder);
        std::vector<std::string> files;
        // The map is ordered by path, so the result is sorted already.
        for (const auto& [path, index] : entries) {
            if (IsBelow(path, folder)) files.push_back(path);
        }
        return files;
    }

private:
    std::string Name() const { return location.string(); }

    void CheckSignature() const {
        std::error_code error;
        if (!fs::is_regular_file(location, error)) throw Error("There is no asset pack {}.", Name());
        // A pack is recognised by what it holds, not by its name: a ZIP file starts with a local header, or is
        // empty and holds only the end of its directory.
        std::ifstream file(location, std::ios::binary);
        // A file shorter than four bytes makes the read fail, and is refused by the `!file` test
        // below.
        std::string start(4, '\0');
        file.read(start.data(), 4);
        if (!file || (start != std::string_view("PK\3\4", 4) && start != std::string_view("PK\5\6", 4))) {
            throw Error("{} is no asset pack: it is not a ZIP file.", Name());
        }
    }

    // Fills `entries` with path and index. One unacceptable entry rejects the whole pack, rather
    // than being skipped.
    void ReadDirectory() {
        const zip_int64_t count = zip_get_num_entries(archive, 0);
        for (zip_int64_t index = 0; index < count; ++index) {
            const char* raw = zip_get_name(archive, index, ZIP_FL_ENC_GUESS);
            if (!raw) throw Error("{} is a damaged asset pack: entry {} has no name.", Name(), index);
            const std::string path = raw;
            if (path.ends_with('/')) continue;  // A folder.
            if (!IsSafeEntry(path)) throw Error("{} holds \"{}\", which would lead out of the pack.", Name(), path);

            zip_uint8_t system = 0;
            zip_uint32_t attributes = 0;
            // For entries made on Unix, the upper 16 bits of the attributes hold the file mode,
            // which tells a link from a regular file.
            if (zip_file_get_external_attributes(archive, index, 0, &system, &attributes) == 0 &&
                system == ZIP_OPSYS_UNIX && S_ISLNK(attributes >> 16)) {
                throw Error("{} holds \"{}\", a link, which could lead out of the pack.", Name(), path);
            }
            // A ZIP directory may name a path twice. Refusing that keeps it certain which bytes a
            // path stands for.
            if (!entries.emplace(path, index).second) {
                throw Error("{} is a damaged asset pack: it holds \"{}\" twice.", Name(), path);
            }
        }
    }

    static bool IsSafeEntry(std::string_view path) {
        if (!StaysInside(path) || path.find('\\') != std::string_view::npos || path.find('\0') != path.npos) {
            return false;
        }
        // Looks at each segment between slashes. For "a/b" these are "a" and "b", then start is 4,
        // past the size of 3, and the loop ends. The `<=` lets an empty path, or one ending in a
        // slash, produce an empty last segment, which is refused.
        for (std::size_t start = 0; start <= path.size();) {
            const std::size_t end = std::min(path.find('/', start), path.size());
            const std::string_view segment = path.substr(start, end - start);
            if (segment.empty() || segment == "." || segment == "..") return false;
            start = end + 1;
        }
        return true;
    }

    /// Reads into `bytes`, or only checks the entry if that is null.
    void ReadEntry(const std::string& path, zip_uint64_t index, std::string* bytes) const {
        // Held for the whole read, since the open entry and the error texts belong to the shared
        // archive. Reads of one pack therefore run one after another.
        const std::lock_guard lock(mutex);
        auto damaged = [&](const char* reason) {
            return Error("{} is a damaged asset pack: \"{}\" cannot be read ({}).", Name(), path, reason);
        };
        zip_stat_t stat;
        if (zip_stat_index(archive, index, 0, &stat) != 0) throw damaged(zip_strerror(archive));
        zip_file_t* entry = zip_fopen_index(archive, index, 0);
        if (!entry) throw damaged(zip_strerror(archive));

        // Reading in pieces of 64 KiB keeps memory small when an entry is only being checked.
        std::string chunk(std::size_t{64} << 10, '\0');
        zip_uint64_t total = 0;
        if (bytes) bytes->reserve(stat.size);
        while (true) {
            const zip_int64_t read = zip_fread(entry, chunk.data(), chunk.size());
            if (read < 0) {
                // The error belongs to the open entry, so its text is copied before the entry is
                // closed.
                const std::string reason = zip_error_strerror(zip_file_get_error(entry));
                zip_fclose(entry);
                throw damaged(reason.c_str());
            }
            if (read == 0) break;
            total += static_cast<zip_uint64_t>(read);
            if (bytes) bytes->append(chunk.data(), static_cast<std::size_t>(read));
        }
        // The close stands first in the condition, so the entry is closed even if the size turns
        // out wrong.
        const bool whole = zip_fclose(entry) == 0 && total == stat.size;
        if (!whole) throw damaged("its size or checksum is wrong");
    }

    fs::path location;
    zip_t* archive = nullptr;
    // Path to index in the archive. std::less<> lets find take a string_view without building a
    // string.
    std::map<std::string, zip_uint64_t, std::less<>> entries;
    // Guards `archive`; mutable because the const reading methods lock it.
    mutable std::mutex mutex;
};

/// Kinds of file that are compressed already, and gain nothing from deflating.
bool IsCompressed(std::string_view path) {
    static constexpr std::string_view kinds[] = {".png",  ".jpg", ".jpeg", ".glb", ".ktx2", ".mp4",
                                                 ".webm", ".ogg", ".mp3",  ".zip", ".woff2"};
    // Lower case first, so that "Oak.PNG" counts as ".png".
    const std::string lower = AsciiLower(path);
    return std::any_of(std::begin(kinds), std::end(kinds),
                       [&](std::string_view kind) { return lower.ends_with(kind); });
}

// A source without a manifest gives an empty one. Scenes are checked here, while preloads are only
// collected, to be loaded by Preload after mounting.
Manifest ReadManifest(const ContentSource& source) {
    Manifest manifest;
    if (!source.Has("manifest.json")) return manifest;
    const ValueReader in = ValueReader::Parse(source.Read("manifest.json"), "manifest.json");
    if (!in.IsRecord()) in.Fail("A manifest is a JSON object with \"scenes\", \"preload\" and \"layers\".");
    in.AllowOnly({"scenes", "preload", "layers", "note"});

    if (const auto scenes = in.Find("scenes")) {
        for (const ValueReader& scene : scenes->Items()) {
            const std::string& name = scene.Text();
            // The scene must be in this very source; one in another mounted source does not count.
            // "levels/One" needs "scenes/levels/One.json".
            if (!StaysInside(name) || !source.Has("scenes/" + name + ".json")) {
                scene.Fail(fmt::format("There is no scene \"{}\": scenes/{}.json is missing.", name, name));
            }
            manifest.scenes.push_back(name);
        }
    }
    if (const auto preload = in.Find("preload")) {
        for (const ValueReader& path : preload->Items()) manifest.preload.push_back(path.Text());
    }
    if (const auto layers = in.Find("layers")) {
        if (!layers->IsRecord()) layers->Fail("Layers are named in an object: {\"Walls\": 8}.");
        for (const auto& [name, number] : layers->Members()) {
            if (name.empty()) number.Fail("A layer needs a name.");
            manifest.layers.emplace(std::string(name), static_cast<int>(number.Integer(0, kLayerCount - 1)));
        }
    }
    return manifest;
}

/// Reading the preloads of a manifest happens once the source is mounted, since they may refer to its files.
void Preload(const Content::Mounted& mounted) {
    // Parsed again, because the Manifest keeps plain strings and only a reader can report a
    // failure at the item that caused it.
    const ValueReader place = ValueReader::Parse(mounted.source->Read("manifest.json"), "manifest.json");
    const std::vector<ValueReader> items = place["preload"].Items();
    for (std::size_t index = 0; index < items.size(); ++index) {
        try {
            // The asset is looked up like any other, so it may also come from a source mounted
            // earlier.
            LoadAsset(items[index].Text())->KeepLoaded();
        } catch (const Error& error) {
            items[index].Fail(error.what());
        }
    }
}

/// Layer names are those of the mounted manifests, in the order they were mounted.
void NameLayers(const std::vector<Content::Mounted>& mounted) {
    // Starts from nothing each time, so names of a source that has gone disappear too. If a
    // conflict throws, the names set so far remain, and Mount runs this again without the new
    // source.
    ForgetLayerNames();
    for (const Content::Mounted& entry : mounted) {
        for (const auto& [name, layer] : entry.manifest.layers) {
            const std::string earlier = LayerName(layer);
            // Two manifests may give a layer the same name. If one calls layer 8 "Walls" and a
            // later one calls it "Floor", the later one fails.
            if (earlier == name) continue;
            try {
                if (!earlier.empty()) throw Error("Layer {} is called \"{}\" already.", layer, earlier);
                NameLayer(layer, name);
            } catch (const Error& error) {
                throw Error("manifest.json: layers > {}: {}", name, error.what());
            }
        }
    }
}

}  // namespace

std::shared_ptr<ContentSource> OpenFolder(const fs::path& folder) {
    std::error_code error;
    if (!fs::is_directory(folder, error)) throw Error("There is no content folder {}.", folder.string());
    return std::make_shared<FolderSource>(folder);
}

std::shared_ptr<ContentSource> OpenPack(const fs::path& file) {
    return std::make_shared<PackSource>(file);
}

void WritePack(const fs::path& folder, const fs::path& file) {
    const auto source = OpenFolder(folder);
    std::error_code error;
    const fs::path target = fs::weakly_canonical(file, error);
    std::vector<std::string> files = source->List("");
    // The pack may be written into the folder being packed. A file left there by an earlier run
    // must not become part of the new pack.
    std::erase_if(files, [&](const std::string& path) { return fs::weakly_canonical(folder / path, error) == target; });
    if (!file.parent_path().empty()) fs::create_directories(file.parent_path(), error);

    if (files.empty()) {
        // libzip writes no file for an archive without entries; this is the directory of an empty one.
        WriteFileAtomically(file, std::string_view("PK\5\6\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0", 22));
        return;
    }

    int code = 0;
    // ZIP_TRUNCATE drops the entries of an existing file instead of adding to them.
    zip_t* archive = zip_open(file.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    if (!archive) {
        zip_error_t zipError;
        zip_error_init_with_code(&zipError, code);
        const std::string reason = zip_error_strerror(&zipError);
        zip_error_fini(&zipError);
        throw Error("Cannot write the asset pack {}: {}.", file.string(), reason);
    }
    // Takes the reason before discarding, as the text belongs to the archive. The archive is gone
    // afterwards, so the result must be thrown at once.
    auto fail = [&](const std::string& path) {
        const std::string reason = zip_strerror(archive);
        zip_discard(archive);
        return Error("Cannot pack \"{}\" into {}: {}.", path, file.string(), reason);
    };

    // The same files give the same bytes: sorted entries, a fixed time and fixed attributes, nothing of the machine.
    constexpr time_t kPackTime = 315532800;  // 1980-01-01, the earliest time that a ZIP file can hold.
    for (const std::string& path : files) {
        // Only names the file; libzip reads it during zip_close, so the folder must stay unchanged
        // until then.
        zip_source_t* bytes = zip_source_file(archive, (folder / path).c_str(), 0, -1);
        if (!bytes) throw fail(path);
        const zip_int64_t index = zip_file_add(archive, path.c_str(), bytes, ZIP_FL_ENC_UTF_8);
        if (index < 0) {
            // The archive takes over the source only if adding succeeds; until then it has to be
            // freed here.
            zip_source_free(bytes);
            throw fail(path);
        }
        const auto entry = static_cast<zip_uint64_t>(index);
        const bool stored = IsCompressed(path);
        // Level 9 is the strongest deflate. The mode, a regular file with 0644, goes into the
        // upper 16 bits, where ReadDirectory looks for links.
        if (zip_set_file_compression(archive, entry, stored ? ZIP_CM_STORE : ZIP_CM_DEFLATE, stored ? 0 : 9) != 0 ||
            zip_file_set_mtime(archive, entry, kPackTime, 0) != 0 ||
            zip_file_set_external_attributes(archive, entry, 0, ZIP_OPSYS_UNIX, (S_IFREG | 0644u) << 16) != 0) {
            throw fail(path);
        }
    }
    // Compression and writing happen here. A failed close leaves the archive open, so `fail` can
    // still discard it.
    if (zip_close(archive) != 0) throw fail(file.filename().string());
}

void Content::Mount(std::shared_ptr<ContentSource> source) {
    if (!source) throw Error("There is no content to mount.");
    for (const Mounted& existing : mounted) {
        // Mounting a source again changes nothing, neither its place in the order nor the
        // listeners.
        if (existing.source == source) return;
    }
    // Throws on a faulty manifest before anything has been changed.
    Mounted entry{source, ReadManifest(*source)};
    // Added before the preloads, which are found through the mounted sources.
    mounted.push_back(entry);
    try {
        NameLayers(mounted);
        if (!entry.manifest.preload.empty()) Preload(entry);
    } catch (...) {
        // Undoes the steps in turn: the source goes, the layer names are rebuilt without it, and
        // assets already loaded from it are destroyed. The failure then goes on to the caller.
        mounted.pop_back();
        NameLayers(mounted);
        AssetStore::Unmounted(*source, LoadedAssets::Destroy);
        throw;
    }
    onMounted.Raise(*source);
}

std::shared_ptr<ContentSource> Content::MountFolder(const fs::path& folder) {
    auto source = OpenFolder(folder);
    Mount(source);
    return source;
}

std::shared_ptr<ContentSource> Content::MountPack(const fs::path& file) {
    auto source = OpenPack(file);
    Mount(source);
    return source;
}

Task<std::shared_ptr<ContentSource>> Content::MountPackAsync(fs::path file) {
    // Falls again when the coroutine ends, by success or failure. While Mount raises onMounted,
    // this pack is thus still counted.
    ++mountsInProgress;
    // The run may end while the pack is being opened, and this with it.
    const ScopeGuard done([] {
        if (Content* content = FindService<Content>()) --content->mountsInProgress;
    });
    auto source = co_await RunOnWorker([file] { return OpenPack(file); });
    // Looks the service up after the wait instead of relying on `this`, which may not have lived
    // that long.
    Service<Content>().Mount(source);
    co_return source;
}

void Content::Unmount(const ContentSource& source, LoadedAssets assets) {
    const auto found = std::find_if(mounted.begin(), mounted.end(),
                                    [&](const Mounted& entry) { return entry.source.get() == &source; });
    // A source that is not mounted is ignored, and no event is raised.
    if (found == mounted.end()) return;
    // `source` may be the last reference's own: it must outlive the listeners.
    const std::shared_ptr<ContentSource> keep = found->source;
    // Removed before the listeners run, so their lookups no longer reach it. Files it had covered
    // in later sources become visible.
    mounted.erase(found);
    NameLayers(mounted);
    AssetStore::Unmounted(source, assets);
    onUnmounted.Raise(source);
}

std::shared_ptr<ContentSource> Content::SourceOf(std::string_view path) const {
    // If two sources have "scenes/Start.json", the one mounted first is returned.
    for (const Mounted& entry : mounted) {
        if (entry.source->Has(path)) return entry.source;
    }
    return nullptr;
}

std::string Content::Read(std::string_view path) const {
    if (const auto source = SourceOf(path)) return source->Read(path);
    throw Error("There is no file \"{}\" in the content.", path);
}

std::vector<std::string> Content::List(std::string_view folder) const {
    // The set both sorts the paths and merges those that several sources share.
    std::set<std::string> all;
    for (const Mounted& entry : mounted) {
        for (std::string& path : entry.source->List(folder)) all.insert(std::move(path));
    }
    return {all.begin(), all.end()};
}

}  // namespace Engine
