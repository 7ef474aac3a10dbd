/*
 * Turns asset paths into shared live objects and decides when those objects end. A request is
 * answered from the table of loaded paths, then from a built-in maker, then from a mounted file. A
 * file is loaded in two steps: reading and decoding, which may run on a worker, and a returned
 * function that creates and enables the asset on the main thread. Blocking and asynchronous loads
 * share these steps and that table. The table holds bare pointers and counts nothing; the handles
 * count, and an asset without a path ends with its last handle.
 */
#include "engine/core/assets/asset_store.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <set>

#include "engine/core/ascii.h"
#include "engine/core/files.h"
#include "engine/core/log.h"
#include "engine/core/loop/workers.h"
#include "engine/core/runtime.h"
#include "engine/core/scene/template.h"

namespace Engine {

namespace {

/// The assets of a file that holds several: {"type": ..., "assets": {"Accent": {...}}}. Each is also loaded by
/// itself as "file#Accent", and stays the one instance of that path.
class AssetGroup : public DataAsset {
public:
    // An unknown name gives an empty handle instead of throwing, and PartOf turns that into an
    // error that names the file. The transparent comparator of the map lets the string view be
    // looked up without building a string.
    Asset<DataAsset> FindPart(std::string_view partName) override {
        const auto found = parts.find(partName);
        return found != parts.end() ? found->second : Asset<DataAsset>();
    }

    // These handles own the parts, so a part stays while its group does. A part does not hold its
    // group in return: the group can be released first while a part in use lives on under its own
    // path.
    std::map<std::string, Asset<DataAsset>, std::less<>> parts;
};

ENGINE_REGISTER(DataAsset, TextAsset, AssetGroup);

struct Loaded {
    // A bare pointer that adds no owner. Were it a counted handle, OwnersOf could never reach zero
    // for a loaded asset and ReleaseUnusedAssets would find nothing. Destroy takes the entry out
    // before it deletes the asset, so the pointer does not dangle.
    DataAsset* asset = nullptr;
    const ContentSource* origin = nullptr;  ///< Null for built-in assets and after a source was unmounted.
};

struct Waiter {
    TaskSource<Asset<DataAsset>> task;
    std::string part;
    // Only the address is kept until the load ends, so the ReferenceType handed to LoadAssetAsync
    // has to outlive the load.
    const ReferenceType* wanted = nullptr;
};

/// A file that is being read and decoded on a worker, for everyone who asked for it meanwhile.
struct PendingLoad {
    // Touched on the main thread only: the worker reports progress by posting to the main thread's
    // queue, and new waiters are added by LoadAssetAsync.
    std::vector<Waiter> waiters;
};

/// Assets belong to the main thread, so the store needs no lock.
struct State {
    std::map<std::uint64_t, DataAsset*> live;  ///< By serial, which is the order they were made in.
    std::map<std::string, Loaded, std::less<>> loaded;
    std::vector<std::string> finishing;  ///< The files whose assets are being made, innermost last.
    // Guards against a second Destroy of the same asset while the first is still running, for
    // instance when OnDisable makes and drops a handle to its own asset.
    std::set<const DataAsset*> destroying;
    // Keyed by the path without its "#part", so requests for "theme/colors#Accent" and
    // "theme/colors#Paper" share one read of the file.
    std::map<std::string, std::shared_ptr<PendingLoad>, std::less<>> pending;
};

State& StoreState() {
    static State state;
    return state;
}

struct Loader {
    AssetLoader decode = nullptr;
    const TypeInfo& (*makes)() = nullptr;  ///< Null when it may make anything.
};
using Loaders = std::map<std::string, Loader, std::less<>>;
// Built on the first call, so a loader can be registered from the initialiser of a global in any
// source file, whatever order those initialisers run in. The same holds for the built-ins and the
// store's state.
Loaders& AllLoaders() {
    static Loaders loaders;
    return loaders;
}

using BuiltIns = std::map<std::string, std::function<Asset<DataAsset>()>, std::less<>>;
BuiltIns& AllBuiltIns() {
    static BuiltIns builtIns;
    return builtIns;
}

// The limit counts the loads nested inside each other on the main thread: with 64 paths in
// `finishing`, the next nested one throws instead of using up the stack.
constexpr std::size_t kDeepestLoad = 64;

/// ".png" for "pictures/logo.png"; empty if the last segment has none.
std::string ExtensionOf(std::string_view path) {
    const std::size_t slash = path.rfind('/');
    const std::size_t dot = path.rfind('.');
    // A dot before the last slash belongs to a folder: "v1.2/readme" has no extension, although it
    // contains a dot.
    if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash)) return {};
    return AsciiLower(path.substr(dot));
}

// The default name of an asset: "Accent" for "theme/colors#Accent", "Floor" for "data/Floor" and
// "logo.png" for "pictures/logo.png", as the extension stays.
std::string LastSegment(std::string_view path) {
    if (const std::size_t hash = path.rfind('#'); hash != std::string_view::npos)
        return std::string(path.substr(hash + 1));
    const std::size_t slash = path.rfind('/');
    return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

// Derives from HandleBase to reach LifeOf, so that the owner count can be read without making an
// Asset, whose constructor would itself add an owner.
struct LifeOfObject : HandleBase {
    static const Detail::Life* Of(const Object& object) { return LifeOf(&object); }
};

Content& MountedContent() {
    return Service<Content>();
}

void CheckPath(std::string_view path) {
    if (!StaysInside(path)) throw Error("The asset path \"{}\" leads out of the content.", path);
}

/// "data/Floor" for the request "data/Floor#Part".
std::pair<std::string_view, std::string_view> SplitPart(std::string_view path) {
    const std::size_t hash = path.find('#');
    if (hash == std::string_view::npos) return {path, {}};
    return {path.substr(0, hash), path.substr(hash + 1)};
}

// Finding the file

enum class FileKind { Json, Loader, Text };

struct FoundFile {
    std::string file;  ///< The path with its extension.
    FileKind kind = FileKind::Text;
    std::shared_ptr<ContentSource> source;
    AssetLoader loader = nullptr;
};

// Decides which file a path means, and how it is read. "data/Floor" tries "data/Floor.json" first,
// then "data/Floor" with each registered extension, and last a file of exactly that name as text.
// A path that already ends in a registered extension tries that very file before all of these.
// Empty if no mounted source has a match.
std::optional<FoundFile> FindFile(std::string_view path) {
    const Content& content = MountedContent();
    auto found = [&](std::string file, FileKind kind) -> std::optional<FoundFile> {
        if (auto source = content.SourceOf(file)) {
            const auto loader = AllLoaders().find(ExtensionOf(file));
            return FoundFile{std::move(file), kind, std::move(source),
                             kind == FileKind::Loader ? loader->second.decode : nullptr};
        }
        return std::nullopt;
    };
    const std::string extension = ExtensionOf(path);
    if (AllLoaders().contains(extension)) {
        if (auto file = found(std::string(path), FileKind::Loader)) return file;
    }
    // Spelling out ".json" asks for the raw text: "data/Floor.json" gives a TextAsset, while
    // "data/Floor" gives the asset that the same file describes. The two are separate entries in
    // the loaded table.
    if (extension == ".json") return found(std::string(path), FileKind::Text);
    if (auto file = found(std::string(path) + ".json", FileKind::Json)) return file;
    // The map is sorted, so the choice is stable when several files match: with both extensions
    // registered, "logo.jpg" is taken before "logo.png".
    for (const auto& [known, loader] : AllLoaders()) {
        if (auto file = found(std::string(path) + known, FileKind::Loader)) return file;
    }
    return found(std::string(path), FileKind::Text);
}

/// The top-level keys of a JSON file that decide what it holds, without building the document.
struct JsonOutline {
    bool hasType = false;
    bool hasAssets = false;
    std::string typeName;
    /// For a group: how many parts its "assets" holds, and the "type" of each part that names one.
    std::size_t partCount = 0;
    std::vector<std::string> partTypes;
};

// Follows the nesting with a counter. In {"type": "A1", "assets": {"Accent": {"type": "B1"}}} the
// outer keys are met at depth 1, "Accent" at depth 2 and its own "type" at depth 3, which gives
// the type name "A1", one part, and "B1" as the only part type. Anything deeper is passed over. It
// touches no type registry, so a worker may run it.
JsonOutline OutlineOf(std::string_view text) {
    struct Reader : nlohmann::json_sax<Json> {
        bool null() override { return true; }
        bool boolean(bool) override { return true; }
        bool number_integer(number_integer_t) override { return true; }
        bool number_unsigned(number_unsigned_t) override { return true; }
        bool number_float(number_float_t, const string_t&) override { return true; }
        bool string(string_t& value) override {
            if (depth == 1 && inType) outline.typeName = value;
            if (depth == 3 && inPartType) outline.partTypes.push_back(value);
            inType = inPartType = false;
            return true;
        }
        bool binary(binary_t&) override { return true; }
        bool start_object(std::size_t) override { return Enter(); }
        bool end_object() override { return Leave(); }
        bool start_array(std::size_t) override { return Enter(); }
        bool end_array() override { return Leave(); }
        bool key(string_t& name) override {
            if (depth == 1) {
                outline.hasType = outline.hasType || name == "type";
                outline.hasAssets = outline.hasAssets || name == "assets";
                inType = name == "type";
                nextIsAssets = name == "assets";
            }
            if (depth == 2 && inAssets) ++outline.partCount;
            if (depth == 3 && inAssets) inPartType = name == "type";
            return true;
        }
        bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override { return false; }

        bool Enter() {
            // Only an object or array that directly follows the top-level "assets" key opens the
            // parts. The flags are cleared on entering, so that a "type" whose value is not a
            // string cannot lend its meaning to a string further in.
            if (depth == 1 && nextIsAssets) inAssets = true;
            inType = inPartType = nextIsAssets = false;
            ++depth;
            return true;
        }
        bool Leave() {
            --depth;
            if (depth == 1) inAssets = false;
            return true;
        }

        JsonOutline outline;
        int depth = 0;
        bool inType = false;
        bool nextIsAssets = false;
        bool inAssets = false;
        bool inPartType = false;
    } reader;
    // A faulty file reads as a template here, whose reader then names the fault.
    Json::sax_parse(text, &reader, nlohmann::detail::input_format_t::json, false);
    return reader.outline;
}

// Without a "type" a file with "assets" is a group. With one, the registered type decides: if it
// has no field called "assets", the name is the shared type of the parts. This looks types up, so
// it has to run on the main thread.
bool IsGroup(const JsonOutline& outline) {
    if (!outline.hasAssets) return false;
    if (!outline.hasType) return true;
    // A type of its own with a field called "assets" makes it one asset after all.
    const TypeInfo* type = FindType(outline.typeName);
    return !type || !type->FindField("assets");
}

// Making assets

DataAsset& Create(const TypeInfo& type, const ValueReader& place) {
    if (!type.create || !type.asObject) place.Fail(fmt::format("{} cannot be made from a file.", type.name));
    Object* object = type.asObject(type.create());
    if (auto* asset = dynamic_cast<DataAsset*>(object)) return *asset;
    type.destroy(object);
    place.Fail(fmt::format("{} is no data asset.", type.name));
}

/// Makes the asset now and enables it only once its fields are read, so that assets which refer to each other
/// find the one instance.
Asset<DataAsset> MakeDataAsset(const ValueReader& in, const std::string& path, const ContentSource* origin) {
    // The type must be a DataAsset or derive from it. Errors are raised at the "type" value, so
    // the message points to the place in the file.
    const TypeInfo& type = ReadTypeName(in["type"], TypeOf<DataAsset>());
    DataAsset& asset = Create(type, in["type"]);
    // Taken before anything else can touch the asset, so that handles which come and go while the
    // fields are read do not bring the owner count down to zero.
    Asset<DataAsset> held = &asset;
    // The path has to be registered before ReadFields. If A names B and B names A, reading B finds
    // the half-read A in the loaded table; without this, loading A would start again and fail as a
    // reference to itself.
    AssetStore::Adopt(asset, path, origin);
    try {
        ReadFields(InstanceOf(asset), in, {"type", "note"});
    } catch (...) {
        // Destroys by force although `held` still counts, which also removes the path from the
        // loaded table. A later request then reads the file afresh instead of getting an asset
        // with half its fields.
        AssetStore::Destroy(asset);
        throw;
    }
    AssetStore::Enable(asset);
    return held;
}

// Makes the parts in three passes: create and register all, read the fields of all, enable all.
// The "type" beside "assets" is a default for parts that name none, not the type of the group. If
// any part fails, the parts made here and the group are destroyed and the error goes on to the
// caller.
Asset<DataAsset> MakeGroup(const ValueReader& in, const std::string& path, const ContentSource* origin) {
    in.AllowOnly({"type", "assets", "note"});
    const auto shared = in.Find("type");
    const ValueReader assets = in["assets"];
    if (!assets.IsRecord()) assets.Fail("\"assets\" holds the assets by name: {\"Accent\": {...}}.");

    auto group = Asset<AssetGroup>(new AssetGroup());
    AssetStore::Adopt(*group, path, origin);
    std::vector<std::pair<DataAsset*, ValueReader>> made;
    try {
        // All are made before any is read, so that they may refer to each other in any order.
        for (const auto& [name, member] : assets.Members()) {
            const std::string partPath = path + "#" + std::string(name);
            // A part can outlive its group, because a handle to the part alone does not hold the
            // group. When the group is loaded again, that instance is taken over as it is. It
            // stays out of `made`, so its fields are not read again and a failure does not destroy
            // it.
            if (const auto existing = StoreState().loaded.find(partPath); existing != StoreState().loaded.end()) {
                group->parts.emplace(name, existing->second.asset);
                continue;
            }
            if (!member.IsRecord()) member.Fail("An asset is a JSON object of its fields.");
            const auto own = member.Find("type");
            if (!own && !shared) member.Fail("The asset needs a \"type\", of its own or beside \"assets\".");
            const TypeInfo& type = ReadTypeName(own ? *own : *shared, TypeOf<DataAsset>());
            DataAsset& asset = Create(type, own ? *own : *shared);
            group->parts.emplace(name, &asset);
            AssetStore::Adopt(asset, partPath, origin);
            made.emplace_back(&asset, member);
        }
        for (const auto& [asset, member] : made) ReadFields(InstanceOf(*asset), member, {"type", "note"});
    } catch (...) {
        for (const auto& [asset, member] : made) AssetStore::Destroy(*asset);
        AssetStore::Destroy(*group);
        throw;
    }
    // Enabling waits until all fields are read, so an OnEnable that looks at a sibling part does
    // not find it half-filled.
    for (const auto& [asset, member] : made) AssetStore::Enable(*asset);
    AssetStore::Enable(*group);
    return group;
}

/// Reads from the file's own source, which any thread may do.
std::function<std::string(std::string_view)> SiblingReader(const FoundFile& found) {
    // Captures the shared pointer to the source, so the source object stays alive for as long as
    // the reader does, even if it is unmounted meanwhile.
    return [source = found.source, file = found.file](std::string_view relative) {
        return source->Read(SiblingPath(file, relative));
    };
}

/// The step on any thread: read and decode. It returns the step on the main thread.
FinishAsset Decode(const FoundFile& found, const std::string& path, std::string bytes) {
    const ContentSource* origin = found.source.get();
    switch (found.kind) {
        case FileKind::Text:
            // The bytes are moved out when this step runs, so it can be run once only.
            return [bytes = std::move(bytes)]() mutable {
                Asset<TextAsset> text =
                    MakeAsset<TextAsset>({}, [&](TextAsset& made) { made.text = std::move(bytes); });
                return Asset<DataAsset>(text);
            };
        case FileKind::Loader:
            return found.loader(AssetFile{found.file, std::move(bytes), SiblingReader(found)});
        case FileKind::Json: {
            const JsonOutline outline = OutlineOf(bytes);
            if (!outline.hasType && !outline.hasAssets) {
                return Detail::ReadTemplateFile(AssetFile{found.file, std::move(bytes), SiblingReader(found)});
            }
            const ValueReader in = ValueReader::Parse(bytes, found.file);
            if (!in.IsRecord()) in.Fail("A data asset is a JSON object with a \"type\".");
            // Types are looked up on the main thread.
            return [in, path, origin, outline] {
                return IsGroup(outline) ? MakeGroup(in, path, origin) : MakeDataAsset(in, path, origin);
            };
        }
    }
    return {};
}

/// Runs the main-thread step of a file's load, and makes the result the asset of `path`.
Asset<DataAsset> Finish(const std::string& path, const ContentSource* origin, const FinishAsset& finish) {
    State& store = StoreState();
    if (std::find(store.finishing.begin(), store.finishing.end(), path) != store.finishing.end()) {
        throw Error("\"{}\" refers to itself while it is being loaded.", path);
    }
    if (store.finishing.size() >= kDeepestLoad) {
        throw Error("\"{}\" is one of more than {} assets that refer to each other in a chain.", path, kDeepestLoad);
    }
    store.finishing.push_back(path);
    const ScopeGuard done([] { StoreState().finishing.pop_back(); });

    Asset<DataAsset> asset = finish ? finish() : Asset<DataAsset>();
    if (!asset) throw Error("Loading \"{}\" gave nothing.", path);
    // MakeDataAsset and MakeGroup have registered their result already, under the same path; what
    // a loader or a built-in maker returns usually has no path yet. Enable does nothing the second
    // time, so calling it for both kinds does no harm.
    if (asset->Path().empty()) AssetStore::Adopt(*asset, path, origin);
    AssetStore::Enable(*asset);
    return asset;
}

Asset<DataAsset> LoadedAt(std::string_view path) {
    const auto found = StoreState().loaded.find(path);
    return found != StoreState().loaded.end() ? Asset<DataAsset>(found->second.asset) : Asset<DataAsset>();
}

/// The asset of a file, or of a built-in path; empty if there is none. Throws Error if it is faulty.
Asset<DataAsset> LoadWhole(std::string_view path) {
    // The order matters: an instance that is already loaded wins, so that a path keeps one
    // instance, and a built-in hides a file of the same path.
    if (auto asset = LoadedAt(path)) return asset;
    const std::string key(path);
    if (const auto builtIn = AllBuiltIns().find(path); builtIn != AllBuiltIns().end()) {
        return Finish(key, nullptr, builtIn->second);
    }
    const auto found = FindFile(path);
    if (!found) return {};
    return Finish(key, found->source.get(), Decode(*found, key, found->source->Read(found->file)));
}

/// The part of a loaded asset, which then stays the one instance of its full path.
Asset<DataAsset> PartOf(const Asset<DataAsset>& whole, std::string_view wholePath, std::string_view partName) {
    const std::string path = fmt::format("{}#{}", wholePath, partName);
    if (auto asset = LoadedAt(path)) return asset;
    Asset<DataAsset> part = whole->FindPart(partName);
    if (!part) throw Error("\"{}\" has no part \"{}\".", wholePath, partName);
    if (part->Path().empty()) {
        const auto origin = StoreState().loaded.find(wholePath);
        AssetStore::Adopt(*part, path, origin != StoreState().loaded.end() ? origin->second.origin : nullptr);
    }
    return part;
}

Asset<DataAsset> Load(std::string_view path) {
    if (path.empty()) throw Error("An asset path is empty.");
    // Looks for the full path first, "#part" included, so a part that is still loaded is found
    // even after the asset it came from was released.
    if (auto asset = LoadedAt(path)) return asset;
    const auto [whole, part] = SplitPart(path);
    CheckPath(whole);
    Asset<DataAsset> asset = LoadWhole(whole);
    if (!asset || part.empty()) return asset;
    return PartOf(asset, whole, part);
}

/// The asset as the field wants it, converted if needed; empty if it is none.
Asset<DataAsset> Fit(const Asset<DataAsset>& asset, const ReferenceType& wanted) {
    if (!asset || wanted.Accepts(*asset)) return asset;
    Asset<DataAsset> converted = asset->Convert(wanted.Target());
    return converted && wanted.Accepts(*converted) ? converted : Asset<DataAsset>();
}

[[noreturn]] void ThrowNotFitting(std::string_view path, const DataAsset& asset, const ReferenceType& wanted) {
    throw Error("\"{}\" is a {}, not a {}.", path, asset.Type().name, ShortNameOf(wanted.Target()));
}

// Offers the files of the same folder and all built-ins as likely meanings. The ".json" is cut off
// so that the suggestions are spelled the way a path is written.
[[noreturn]] void ThrowMissingAsset(std::string_view path) {
    std::vector<std::string> nearby;
    const std::string_view whole = SplitPart(path).first;
    const std::size_t slash = whole.rfind('/');
    for (const std::string& file : MountedContent().List(slash == whole.npos ? "" : whole.substr(0, slash))) {
        nearby.push_back(file.ends_with(".json") ? file.substr(0, file.size() - 5) : file);
    }
    for (const auto& [builtIn, make] : AllBuiltIns()) nearby.push_back(builtIn);
    const std::vector<std::string_view> candidates(nearby.begin(), nearby.end());
    throw Error("There is no asset \"{}\".{}", path, Suggest(whole, candidates));
}

// Says whether a search may find what it wants in something declared as `type`. Both directions
// count: a derived type fits a field of its base, and a loader declared to make a base type may
// return the derived one that is wanted. A target that is not registered, such as a plain
// interface, cannot be ruled out.
bool Wants(const ReferenceType& wanted, const TypeInfo& type) {
    const TypeInfo* target = FindType(wanted.Target());
    return !target || type.IsA(*target) || target->IsA(type);
}

// Finishes one waiter by itself: a missing part or a wrong type fails this task only, and the
// others waiting for the same file still get their asset. An empty `whole` completes the task with
// an empty handle.
void CompleteWaiter(const Waiter& waiter, const std::string& path, const Asset<DataAsset>& whole) {
    try {
        Asset<DataAsset> asset = whole;
        if (asset && !waiter.part.empty()) asset = PartOf(asset, path, waiter.part);
        const Asset<DataAsset> fitted = Fit(asset, *waiter.wanted);
        if (asset && !fitted) ThrowNotFitting(asset->Path(), *asset, *waiter.wanted);
        waiter.task.Complete(fitted);
    } catch (...) {
        waiter.task.Fail(std::current_exception());
    }
}

void StartPendingLoad(const std::string& path, FoundFile found, Waiter waiter) {
    auto load = std::make_shared<PendingLoad>();
    load->waiters.push_back(std::move(waiter));
    // Registered before the worker starts, so that a request made from now on joins this load
    // instead of reading the file a second time.
    StoreState().pending.emplace(path, load);

    auto decoded = std::make_shared<FinishAsset>();
    const MainThreadQueue queue;
    // Called on the worker, while the tasks belong to the main thread; hence the detour through
    // the queue. The captured `load` keeps the waiters alive until the posted call has run.
    auto progress = [queue, load](float value) {
        queue.Post([load, value] {
            for (const Waiter& each : load->waiters) each.task.SetProgress(value);
        });
    };
    auto work = [found, path, decoded, progress](std::stop_token stop) {
        std::string bytes = found.source->Read(found.file);
        progress(0.5f);
        ThrowIfCancelled(stop);
        *decoded = Decode(found, path, std::move(bytes));
        progress(0.9f);
    };
    auto finish = [path, origin = found.source, decoded, load](std::exception_ptr failure) {
        // Taken out before any task is completed. Code that a completed task sets off may ask for
        // the same path, and must then see the loaded table instead of adding itself to the list
        // that is being walked.
        StoreState().pending.erase(path);
        Asset<DataAsset> asset;
        try {
            if (failure) std::rethrow_exception(failure);
            // A blocking load of the same path may have finished while the worker was reading. Its
            // instance is used and the decoded result is dropped, which keeps the path to one
            // instance.
            asset = LoadedAt(path);
            if (!asset) {
                const auto& mounted = MountedContent().All();
                // Compares source objects, not paths. The captured shared pointer keeps the old
                // source alive, so a newly mounted one cannot have the same address and be taken
                // for it.
                const bool stillMounted = std::any_of(mounted.begin(), mounted.end(),
                                                      [&](const auto& entry) { return entry.source == origin; });
                if (!stillMounted) throw Error("\"{}\" was unmounted while it was being loaded.", path);
                asset = Finish(path, origin.get(), *decoded);
            }
        } catch (...) {
            for (const Waiter& each : load->waiters) each.task.Fail(std::current_exception());
            return;
        }
        for (const Waiter& each : load->waiters) CompleteWaiter(each, path, asset);
    };
    Detail::StartWorker(std::move(work), std::move(finish), [] { return false; });
}

// Serials stand in for pointers because destroying one asset may destroy others that it held. A
// serial can be looked up again in `live`, where a pointer might already dangle.
std::vector<std::uint64_t> SerialsOf(const std::vector<DataAsset*>& assets) {
    std::vector<std::uint64_t> serials;
    for (const DataAsset* asset : assets) serials.push_back(asset->Serial());
    return serials;
}

/// Destroys those of `serials` that still live and pass `test`; false if there were none.
template <class Test>
bool DestroyEach(const std::vector<std::uint64_t>& serials, const Test& test) {
    bool any = false;
    for (const std::uint64_t serial : serials) {
        const auto still = StoreState().live.find(serial);
        // The test runs again just before each destruction, since what was destroyed earlier in
        // the loop, or code in its OnDisable, may have changed who owns what.
        if (still == StoreState().live.end() || !test(*still->second)) continue;
        AssetStore::Destroy(*still->second);
        any = true;
    }
    return any;
}

// If A holds a loaded B, the first pass destroys A, whose owner count is 0, and B follows once its
// count has dropped. If a whole pass finds nothing without owners, the newest asset is destroyed
// by force to break the ring. Each pass thus shrinks `live`, until it is empty.
void DestroyAll() {
    State& store = StoreState();
    // Those that nothing holds go first, since they may still need what they hold; what is left holds itself.
    while (!store.live.empty()) {
        std::vector<DataAsset*> newestFirst;
        for (auto it = store.live.rbegin(); it != store.live.rend(); ++it) newestFirst.push_back(it->second);
        const bool any = DestroyEach(SerialsOf(newestFirst),
                                     [](const DataAsset& asset) { return AssetStore::OwnersOf(asset) == 0; });
        if (!any) AssetStore::Destroy(*store.live.rbegin()->second);
    }
    store.loaded.clear();
    store.pending.clear();
    store.finishing.clear();
}

// These constants exist for their initialisers, which hook the store into the end of the run and
// into the live counts before the engine starts.
const bool kAtEnd = Detail::AtEndOfRun(Detail::EndStage::Assets, &DestroyAll);
const bool kCounted =
    Detail::AddCountHook([](LiveCounts& counts) { counts.assets = static_cast<int>(StoreState().live.size()); });

}  // namespace

// The store

void AssetStore::Adopt(DataAsset& asset, std::string path, const ContentSource* origin) {
    if (asset.assetName.empty()) asset.assetName = LastSegment(path);
    StoreState().loaded[path] = Loaded{&asset, origin};
    asset.assetPath = std::move(path);
}

// Destroys the asset whatever its owner count; handles that remain test false afterwards. The
// order is fixed: OnDisable runs while the asset is complete and still found under its path, then
// the entry goes, then the object. A throwing OnDisable is logged and does not stop the rest.
void AssetStore::Destroy(DataAsset& asset) {
    State& store = StoreState();
    if (!store.destroying.insert(&asset).second) return;
    if (asset.wasEnabled) {
        asset.wasEnabled = false;
        try {
            asset.OnDisable();
        } catch (...) {
            LogFailure(fmt::format("Disabling the asset \"{}\"", asset.Name()));
        }
    }
    // The entry is removed only if it is this asset's own, since another instance may have taken
    // over the path.
    if (const auto found = store.loaded.find(asset.assetPath);
        found != store.loaded.end() && found->second.asset == &asset) {
        store.loaded.erase(found);
    }
    delete &asset;
    store.destroying.erase(&asset);
}

// Collects first and destroys afterwards, because Destroy erases from the very map that is walked
// here. Clearing the origin matters for assets that stay: a source created later at the same
// address would otherwise claim them.
void AssetStore::Unmounted(const ContentSource& source, Content::LoadedAssets assets) {
    std::vector<DataAsset*> from;
    for (auto& [path, entry] : StoreState().loaded) {
        if (entry.origin != &source) continue;
        entry.origin = nullptr;
        from.push_back(entry.asset);
    }
    if (assets == Content::LoadedAssets::Destroy) DestroyEach(SerialsOf(from), [](const DataAsset&) { return true; });
}

void AssetStore::Enable(DataAsset& asset) {
    if (asset.wasEnabled) return;
    // Set before the call, so an OnEnable that leads back here does not run twice. If it throws,
    // the failure is logged and the asset still counts as enabled, so its OnDisable runs later.
    asset.wasEnabled = true;
    try {
        asset.OnEnable();
    } catch (...) {
        LogFailure(fmt::format("Enabling the asset \"{}\"", asset.Path().empty() ? asset.Name() : asset.Path()));
    }
}

void AssetStore::Track(DataAsset& asset) {
    StoreState().live.emplace(asset.Serial(), &asset);
}

void AssetStore::Untrack(DataAsset& asset) {
    StoreState().live.erase(asset.Serial());
}

int AssetStore::OwnersOf(const DataAsset& asset) {
    const Detail::Life* life = LifeOfObject::Of(asset);
    return life ? static_cast<int>(life->owners) : 0;
}

// Joins by segments: for "models/house/house.obj" and "../wood.png" the folders "models" and
// "house" are kept, ".." drops "house", and the result is "models/wood.png". A ".." with no folder
// left to drop throws, so the result cannot climb above the content's root.
std::string SiblingPath(std::string_view file, std::string_view relativePath) {
    if (relativePath.empty() || relativePath.starts_with('/')) {
        throw Error("\"{}\", named in {}, is no path relative to it.", relativePath, file);
    }
    std::vector<std::string_view> segments;
    auto add = [&](std::string_view path, bool lastIsFile) {
        std::size_t start = 0;
        // The comparison includes the end of the text so that the last segment is handled too;
        // `start` then becomes one more than the size and ends the loop.
        while (start <= path.size()) {
            const std::size_t end = std::min(path.find('/', start), path.size());
            const std::string_view segment = path.substr(start, end - start);
            const bool isFile = end == path.size();
            start = end + 1;
            if (isFile && lastIsFile) break;
            if (segment.empty() || segment == ".") continue;
            if (segment == "..") {
                if (segments.empty()) throw Error("\"{}\", named in {}, leads out of the content.", relativePath, file);
                segments.pop_back();
            } else {
                segments.push_back(segment);
            }
        }
    };
    add(file, true);
    add(relativePath, false);
    std::string joined;
    for (const std::string_view segment : segments) {
        if (!joined.empty()) joined += '/';
        joined += segment;
    }
    return joined;
}

// What assets.h declares

namespace Detail {

// Called when the last handle goes. An asset without a path cannot be reached again and is
// destroyed at once; one with a path stays loaded for the next request.
void Disown(Life& life) {
    auto* asset = dynamic_cast<DataAsset*>(life.object);
    if (asset && asset->Path().empty()) AssetStore::Destroy(*asset);
}

void EnableAsset(DataAsset& asset) {
    AssetStore::Enable(asset);
}

Asset<DataAsset> LoadAsset(std::string_view path, const ReferenceType& wanted) {
    const Asset<DataAsset> asset = Load(path);
    if (!asset) ThrowMissingAsset(path);
    Asset<DataAsset> fitted = Fit(asset, wanted);
    if (!fitted) ThrowNotFitting(path, *asset, wanted);
    return fitted;
}

// The lenient counterpart of LoadAsset. A missing asset or one of the wrong type gives an empty
// handle without a word, while a faulty file is logged, and gives an empty handle too.
Asset<DataAsset> FindAsset(std::string_view path, const ReferenceType& wanted) {
    try {
        return Fit(Load(path), wanted);
    } catch (const Error&) {
        LogFailure();
        return {};
    }
}

Task<Asset<DataAsset>> LoadAssetAsync(std::string path, const ReferenceType& wanted) {
    Waiter waiter{{}, {}, &wanted};
    // Taken before the waiter is moved into a pending load, after which the local one is no longer
    // usable.
    const Task<Asset<DataAsset>> task = waiter.task.GetTask();
    try {
        if (const auto asset = LoadedAt(path)) {
            CompleteWaiter(waiter, path, asset);
            return task;
        }
        if (path.empty()) throw Error("An asset path is empty.");
        const auto [whole, part] = SplitPart(path);
        CheckPath(whole);
        waiter.part = part;
        const std::string key(whole);
        // A loaded asset or a built-in is finished within this call, so the returned task may
        // already be complete. Joining a pending load comes next, and only then is a new read
        // started.
        if (const auto loaded = LoadedAt(key); loaded || AllBuiltIns().contains(key)) {
            CompleteWaiter(waiter, key, loaded ? loaded : LoadWhole(key));
        } else if (const auto pending = StoreState().pending.find(key); pending != StoreState().pending.end()) {
            pending->second->waiters.push_back(std::move(waiter));
        } else if (auto found = FindFile(key)) {
            StartPendingLoad(key, std::move(*found), std::move(waiter));
        } else {
            // A path without a file is no error here: the task completes with an empty handle, as
            // FindAsset returns one.
            waiter.task.Complete();
        }
    } catch (...) {
        waiter.task.Fail(std::current_exception());
    }
    return task;
}

std::vector<Asset<DataAsset>> LoadAssetsIn(std::string_view folder, const ReferenceType& wanted) {
    while (folder.ends_with('/')) folder.remove_suffix(1);
    const Content& content = MountedContent();
    const TypeInfo* target = FindType(wanted.Target());
    const bool wantsText = !target || TypeOf<TextAsset>().IsA(*target);
    const bool wantsTemplates = !target || TypeOf<Template>().IsA(*target);

    std::set<std::string> paths;
    for (const std::string& file : content.List(folder)) {
        if (file.starts_with("scenes/") || file == "manifest.json" || file == "catalog.json") continue;
        const std::string extension = ExtensionOf(file);
        if (extension == ".json") {
            // Cuts off the five characters of ".json", so that "data/Floor.json" is loaded as the
            // asset it describes and not as text. The set also merges it with a built-in of the
            // same path.
            paths.insert(file.substr(0, file.size() - 5));
        } else if (wantsText) {
            paths.insert(file);
        } else if (const auto loader = AllLoaders().find(extension); loader != AllLoaders().end()) {
            // A picture, a model or a sound is opened only when the search may want what its loader makes.
            if (!loader->second.makes || Wants(wanted, loader->second.makes())) paths.insert(file);
        }
    }
    for (const auto& [path, make] : AllBuiltIns()) {
        // The character after the folder must be a slash: the folder "data" takes in "data/Plan"
        // but not "database/Plan". An empty folder takes in all built-ins.
        if (folder.empty() || (path.starts_with(folder) && path.size() > folder.size() && path[folder.size()] == '/')) {
            paths.insert(path);
        }
    }

    std::vector<Asset<DataAsset>> all;
    for (const std::string& path : paths) {
        try {
            // Only what may be wanted is made: the outline of a JSON file tells its type.
            if (!LoadedAt(path) && !AllBuiltIns().contains(path) && content.Has(path + ".json")) {
                const JsonOutline outline = OutlineOf(content.Read(path + ".json"));
                if (!outline.hasType && !outline.hasAssets && !wantsTemplates) continue;
                // A group with a type of its own holds assets of that type.
                if (outline.hasType) {
                    const TypeInfo* type = FindType(outline.typeName);
                    if (type && !Wants(wanted, *type)) continue;
                }
                // A group whose parts all name types, none of them wanted, is not read: a folder of other
                // kinds of assets, or of assets that only make sense inside a pack, costs nothing here.
                if (IsGroup(outline) && outline.partCount > 0 && outline.partTypes.size() == outline.partCount &&
                    std::ranges::none_of(outline.partTypes, [&](const std::string& name) {
                        const TypeInfo* type = FindType(name);
                        return !type || Wants(wanted, *type);
                    })) {
                    continue;
                }
            }
            // Only what is a T: a stand-in that Convert makes is no asset of the folder.
            const Asset<DataAsset> asset = Load(path);
            // A group is stood in for by its matching parts and never appears in the result
            // itself.
            if (auto* group = dynamic_cast<AssetGroup*>(asset.Get())) {
                for (const auto& [name, part] : group->parts) {
                    if (part && wanted.Accepts(*part)) all.push_back(part);
                }
            } else if (asset && wanted.Accepts(*asset)) {
                all.push_back(asset);
            }
        } catch (const Error&) {
            // One faulty file is logged and left out, so it does not cost the caller the rest of
            // the folder.
            LogFailure();
        }
    }
    // The paths were walked in the order of their files, but parts carry longer paths: a group "a"
    // comes before "a b", while its part "a#X" sorts after it. Sorting by the final path gives the
    // same order on each run.
    std::stable_sort(all.begin(), all.end(), [](const auto& a, const auto& b) { return a->Path() < b->Path(); });
    return all;
}

// The pointers are bare, oldest asset first, and hold nothing: each is valid only until its asset
// is destroyed.
std::vector<DataAsset*> LiveAssets() {
    std::vector<DataAsset*> all;
    all.reserve(StoreState().live.size());
    for (const auto& [serial, asset] : StoreState().live) all.push_back(asset);
    return all;
}

}  // namespace Detail

// Only assets loaded by path are looked at, as the others end with their last handle. A group that
// nothing refers to goes in one round, and its parts, now without an owner, in the next. Loaded
// assets that hold each other in a ring keep their counts above zero and stay until the end of the
// run.
void ReleaseUnusedAssets() {
    auto unused = [](const DataAsset& asset) { return !asset.IsKeptLoaded() && AssetStore::OwnersOf(asset) == 0; };
    // Letting go of one may leave others unused.
    for (bool released = true; released;) {
        std::vector<DataAsset*> candidates;
        for (const auto& [path, entry] : StoreState().loaded) {
            if (unused(*entry.asset)) candidates.push_back(entry.asset);
        }
        released = DestroyEach(SerialsOf(candidates), unused);
    }
}

bool AddAssetLoader(std::initializer_list<std::string_view> extensions, AssetLoader loader,
                    const TypeInfo& (*makes)()) {
    for (const std::string_view extension : extensions) {
        // Extensions are stored lowered and with their dot, "PNG" as ".png", because ExtensionOf
        // gives them in that form. Registering an extension again replaces its loader.
        AllLoaders()[AsciiLower(extension.starts_with('.') ? extension : fmt::format(".{}", extension))] = {loader,
                                                                                                            makes};
    }
    return true;
}

bool HasAssetLoader(std::string_view path) {
    return AllLoaders().contains(ExtensionOf(path));
}

bool AddBuiltInAsset(std::string path, std::function<Asset<DataAsset>()> make) {
    AllBuiltIns()[std::move(path)] = std::move(make);
    return true;
}

// DataAsset and TextAsset

void DataAsset::Describe(TypeBuilder<DataAsset>& type) {
    type.Property("name", &DataAsset::Name, &DataAsset::SetName)
        .Property("keepLoaded", &DataAsset::IsKeptLoaded, &DataAsset::KeepLoaded);
}

// Tracking in the constructor catches an asset however it was made, even one that never gets a
// path. The Object base is built before this and destroyed after the destructor below, so the
// serial can be read in both.
DataAsset::DataAsset() {
    AssetStore::Track(*this);
}

DataAsset::~DataAsset() {
    AssetStore::Untrack(*this);
}

void TextAsset::Describe(TypeBuilder<TextAsset>& type) {
    type.Field("text", &TextAsset::text);
}

}  // namespace Engine
