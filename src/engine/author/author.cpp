/*
 * Loads content in a runtime of its own, either to list its faults or to call one operation on an
 * asset or scene object and write the result back as JSON; it also lists types, describes folder
 * trees and starts the packing. Run parses the command line and hands over to these functions.
 * Check gathers problems and carries on, whereas Apply throws at the first one and saves only
 * after the call and the work it started have ended without errors. Both use AuthorRun, where
 * errors are captured and must be taken after a step, and where time stands still unless a frame
 * loop advances the clock.
 */
#include "engine/author/author.h"

#include <fmt/format.h>
#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <iterator>
#include <iostream>
#include <thread>

#include "engine/core/assets/catalog.h"
#include "engine/core/assets/content.h"
#include "engine/core/behaviour.h"
#include "engine/core/files.h"
#include "engine/core/loop/workers.h"
#include "engine/io/folders.h"
#include "engine/text/localisation.h"

namespace Engine::Author {
namespace {

namespace fs = std::filesystem;

/// A folder of the run's own below the system's temporary one, removed with all it holds when it goes.
struct ScratchFolder {
    // The process id keeps runs that go on at the same time in separate folders.
    fs::path path = fs::temp_directory_path() / fmt::format("morvane-author-{}", ::getpid());
    ~ScratchFolder() {
        // With an error code, `remove_all` reports a failed removal instead of throwing, which a
        // destructor must not do.
        std::error_code ignored;
        fs::remove_all(path, ignored);
    }
};

/// A run of its own on a clock that moves only with its frames, and a log that is collected, not printed. What its
/// scenes write as they load, such as settings and caches, goes to a scratch folder and never to the user's; the
/// folder outlives the runtime, which may still write on its way out.
struct AuthorRun {
    // The order of these members matters. They are destroyed from last to first, so the runtime
    // goes while the log and the folder still stand, and it is constructed after the clock that it
    // is given.
    ScratchFolder scratch;
    std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>();
    Log::Capture log{Log::Capture::Printing::Stops};
    Runtime runtime{clock};

    AuthorRun() { Service<Folders>().KeepDataIn(scratch.path); }

    std::vector<std::string> TakeErrors() { return log.Take(Log::Level::Error); }
};

bool IsSceneFile(std::string_view file) {
    return file.starts_with("scenes/") && file.ends_with(".json");
}

std::string SceneName(std::string_view file) {
    // Expects a name that IsSceneFile accepts: 7 is the length of "scenes/" and 5 that of ".json",
    // so "scenes/town/square.json" gives "town/square". A shorter name would break the
    // subtraction.
    return std::string(file.substr(7, file.size() - 7 - 5));
}

std::string AssetPathOf(std::string_view file) {
    // Only ".json" is cut off: "data/colours.json" becomes "data/colours", while "art/wall.png"
    // stays as it is.
    return std::string(file.ends_with(".json") ? file.substr(0, file.size() - 5) : file);
}

void Collect(std::vector<std::string>& problems, AuthorRun& run) {
    for (std::string& error : run.TakeErrors()) problems.push_back(std::move(error));
}

// Runs one step so that its failure does not end the whole check. A step can fail by throwing or
// by merely logging errors, and both end up in `problems`, the exception first. The log is
// collected straight after the step, so its errors stay next to that step's exception.
template <class F>
void Try(std::vector<std::string>& problems, AuthorRun& run, const F& step) {
    try {
        step();
    } catch (const std::exception& error) {
        problems.emplace_back(error.what());
    }
    Collect(problems, run);
}

void CheckCatalog(std::vector<std::string>& problems, AuthorRun& run, const ContentSource& source) {
    Try(problems, run, [&] {
        // Every entry matches one of the keys that it has, so this reads the whole catalogue.
        std::vector<std::string> keys;
        const ValueReader in = ValueReader::Parse(source.Read("catalog.json"), "catalog.json");
        if (const auto entries = in.Find("entries"); entries && entries->IsList()) {
            for (const ValueReader& entry : entries->Items()) {
                // Entries without a textual address are passed over here and give no key.
                if (const auto address = entry.Find("address"); address && address->IsText()) {
                    keys.push_back(address->Text());
                }
            }
        }
        for (const Catalog::Entry& entry : Catalog::Locate(keys)) {
            // A Try for each entry lets the rest be checked after a bad one; the outer Try takes
            // the failures of reading the catalogue and locating its keys.
            Try(problems, run, [&] {
                try {
                    LoadAsset(entry.asset);
                } catch (const Error& error) {
                    // Thrown again with the address, so that the listed problem names the entry as
                    // well as the cause.
                    throw Error("catalog.json: the entry \"{}\": {}", entry.address, error.what());
                }
            });
        }
    });
}

/// What an operation is looked for on: the asset, or the object and then its components.
std::vector<Object*> Candidates(const Change& change, Asset<DataAsset>& asset) {
    if (!change.object) {
        // `asset` is filled on this path only. Apply tests it later to choose between saving an
        // asset and saving a scene.
        asset = LoadAsset(change.target);
        return {asset.Get()};
    }
    if (!change.target.starts_with("scenes/")) throw Error("An object is found in a scene: \"scenes/NAME\".");
    const std::string scene = change.target.substr(7);
    if (!Service<Scenes>().Load(scene)) throw Error("The scene \"{}\" could not be loaded.", scene);
    Scene* loaded = Service<Scenes>().FindLoaded(scene);
    SceneObject* object = loaded ? loaded->Find(*change.object) : nullptr;
    if (!object) throw Error("The scene \"{}\" has no object \"{}\".", scene, *change.object);
    // Call takes the first candidate that matches, so an operation of the object itself goes
    // before one of the same name on a component, and components follow in their own order.
    std::vector<Object*> candidates{object};
    for (Component* component : object->Components()) candidates.push_back(component);
    return candidates;
}

void Call(const Change& change, const std::vector<Object*>& candidates) {
    for (Object* candidate : candidates) {
        const TypeInfo& type = candidate->Type();
        // A field with the name makes a candidate match too, not just an operation. Only the first
        // match is called: a failure there throws and does not move on to the next candidate.
        if (!type.HasOperation(change.operation) && !type.FindField(change.operation)) continue;
        try {
            if (change.argument) {
                CallByName(*candidate, change.operation, ValueReader::Parse(*change.argument, "the argument"));
            } else if (!CallByName(*candidate, change.operation)) {
                // This is caught just below like the errors of the call itself, so both messages
                // begin with the type and the operation.
                throw Error("It needs an argument, given with --with.");
            }
        } catch (const Error& error) {
            throw Error("{}.{}: {}", type.name, change.operation, error.what());
        }
        return;
    }
    // Nothing matched, so the operations of all candidates are gathered for the suggestion in the
    // message. Fields are not among them.
    std::vector<std::string> names;
    for (Object* candidate : candidates) {
        for (const Operation& operation : candidate->Type().operations) names.push_back(operation.name);
    }
    // These views point into `names`, which must stay unchanged while they are in use.
    const std::vector<std::string_view> known(names.begin(), names.end());
    throw Error("\"{}\" has no operation {}.{}", change.object.value_or(change.target), change.operation,
                Suggest(change.operation, known));
}

/// Runs frames until the routines and the work started by the call are over.
void Wait(AuthorRun& run, int routinesBefore, double timeout) {
    // Time is limited on two clocks: the run's clock covers operations that take many frames, and
    // the real one covers pending work, during which the run's clock does not move.
    const auto realStart = std::chrono::steady_clock::now();
    const double start = run.clock->Seconds();
    // The content may keep routines of its own running without end, so only a count above the
    // earlier one is busy. With 3 before the call, 4 means waiting and 3 means done, unless work
    // is still pending.
    auto busy = [&] { return run.runtime.Counts().routines > routinesBefore || PendingWork::Any(); };
    while (busy()) {
        const double realSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - realStart).count();
        if (run.clock->Seconds() - start > timeout || realSeconds > timeout) {
            throw Error("The operation did not finish within {} seconds.", timeout);
        }
        // Pending work needs real time, so the loop sleeps briefly and leaves the clock alone;
        // otherwise a sixtieth of a second passes. A frame runs either way.
        if (PendingWork::Any()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        } else {
            run.clock->Advance(1.0 / 60);
        }
        run.runtime.RunFrame();
    }
}

/// Runs frames until what the loaded content started by itself has settled: no work pending and as many routines
/// for a while, so that a routine of the content that ends later is not taken for the operation's end.
void Settle(AuthorRun& run, double timeout) {
    // At a sixtieth of a second each, 30 frames are half a second on the run's clock.
    constexpr int kQuietFrames = 30;
    const double start = run.clock->Seconds();
    int quiet = 0;
    int routines = run.runtime.Counts().routines;
    // Reaching the timeout is no error here: the caller simply goes on with content that has not
    // become quiet.
    while (quiet < kQuietFrames && run.clock->Seconds() - start < timeout) {
        if (PendingWork::Any()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        } else {
            run.clock->Advance(1.0 / 60);
        }
        run.runtime.RunFrame();
        const int now = run.runtime.Counts().routines;
        // A routine count that differs from the last frame's, higher or lower, or any pending work
        // sets the quiet frames back to 0.
        quiet = now == routines && !PendingWork::Any() ? quiet + 1 : 0;
        routines = now;
    }
}

/// Saves an asset into the JSON file it came from: the first of `folders` that has that file.
void SaveAsset(std::span<const fs::path> folders, const DataAsset& asset) {
    const std::string& path = asset.Path();
    // A path with '#' names a part of a file: "data/set#red" lives in "data/set.json" under the
    // key "red" of its "assets". Without the sign the asset is the whole file.
    const std::size_t hash = path.find('#');
    const std::string file = (hash == std::string::npos ? path : path.substr(0, hash)) + ".json";
    const auto holder =
        std::ranges::find_if(folders, [&](const fs::path& folder) { return fs::is_regular_file(folder / file); });
    // The message reads the first folder, so `folders` must not be empty.
    if (holder == folders.end())
        throw Error("\"{}\" does not come from a JSON file of {}.", path, folders.front().string());
    const fs::path target = *holder / file;

    // The old document is still needed: it supplies the notes and, for a part, everything else in
    // the file.
    const Json original = ParseJson(ReadFile(target), file);
    Json written;
    const ValueWriter out(written);
    out.BeginRecord();
    const bool part = hash != std::string::npos;
    // A whole asset always states its type. A part leaves it out when the type at the top of the
    // document is the same one.
    if (!part || !original.contains("type") || original["type"] != asset.Type().name) {
        out.Member("type").Text(asset.Type().name);
    }
    // The default name is what follows the '#', or else the last '/': "red" for "data/set#red" and
    // "set" for "data/set". In a path without a slash, `npos` plus 1 wraps to 0 and the whole path
    // is the name. Only a name that differs is written.
    const std::string defaultName = part ? path.substr(hash + 1) : path.substr(path.rfind('/') + 1);
    if (asset.Name() != defaultName) out.Member("name").Text(asset.Name());
    WriteFields(InstanceOf(asset), out);

    Json document = written;
    // A part is put back into a copy of the original, so its neighbours keep their content. A
    // whole asset replaces the document, and only the top-level note is carried over.
    if (part) {
        document = original;
        const Json& before = original["assets"][path.substr(hash + 1)];
        // `written` began as an empty record, so the note has to be copied by hand before the part
        // is stored.
        if (before.contains("note")) written["note"] = before["note"];
        document["assets"][path.substr(hash + 1)] = written;
    } else if (original.contains("note")) {
        document["note"] = original["note"];
    }
    WriteFileAtomically(target, FormatJson(document) + "\n");
}

void SaveScene(const fs::path& folder, const std::string& name) {
    Scene* scene = Service<Scenes>().FindLoaded(name);
    // The file is written from the live objects, root by root, so the scene must still be loaded
    // once the operation has ended.
    if (!scene) throw Error("The scene \"{}\" is no longer loaded.", name);
    Json document;
    const ValueWriter out(document);
    out.BeginRecord();
    const ValueWriter objects = out.Member("objects");
    objects.BeginList();
    for (SceneObject* root : scene->Roots()) WriteObject(*root, objects.Append());
    WriteFileAtomically(folder / fs::path("scenes/" + name + ".json"), FormatJson(document) + "\n");
}

std::string FieldLine(const Field& field) {
    std::string line = fmt::format("    {}: {}", field.name, field.type ? field.type->Name() : "?");
    // Stored fields get no remark. Of the others, one with a setter counts as a property and one
    // without as read only.
    if (!field.IsStored()) line += field.set ? "  (property)" : "  (read only)";
    for (const auto& [key, value] : field.markers)
        line += value.empty() ? fmt::format("  [{}]", key) : fmt::format("  [{}: {}]", key, value);
    return line;
}

}  // namespace

std::vector<std::string> Check(const fs::path& folder, const std::vector<fs::path>& others) {
    AuthorRun run;
    std::vector<std::string> problems;
    Content& content = Service<Content>();
    std::shared_ptr<ContentSource> source;
    Try(problems, run,
        [&] { source = fs::is_regular_file(folder) ? content.MountPack(folder) : content.MountFolder(folder); });
    // A failed mount leaves `source` null. Its problem is already in the list, and there is
    // nothing to go through.
    if (!source) return problems;
    for (const fs::path& other : others) {
        // The others are mounted for the content to refer to. The loop below lists only `source`,
        // so their files are not checked for themselves.
        Try(problems, run, [&] { fs::is_directory(other) ? content.MountFolder(other) : content.MountPack(other); });
    }

    // The tables of terms, as the run's localisation reads them from every source.
    Try(problems, run, [&] { Service<Localisation>(); });
    for (const std::string& file : source->List("")) {
        if (file == "manifest.json") continue;
        if (file.starts_with("terms/")) continue;  // read by the localisation, above
        // Tested ahead of the ".json" branch, which would otherwise load the catalogue as an
        // asset.
        if (file == "catalog.json") {
            CheckCatalog(problems, run, *source);
        } else if (IsSceneFile(file)) {
            Try(problems, run, [&] { Service<Scenes>().Load(SceneName(file)); });
        } else if (file.ends_with(".json") || HasAssetLoader(file)) {
            // Other files would load as text, which cannot be faulty.
            Try(problems, run, [&] { LoadAsset(AssetPathOf(file)); });
        }
    }
    return problems;
}

void ListTypes(std::ostream& out) {
    for (const TypeInfo* type : AllTypes()) {
        std::string bases;
        // `bases` is still empty at the first base, which picks the colon; later ones follow a
        // comma.
        for (const TypeInfo::Base& base : type->bases) bases += (bases.empty() ? " : " : ", ") + base.type->name;
        out << type->name << "  (" << type->fullName << ")" << bases << "\n";
        for (const Field& field : type->fields) out << FieldLine(field) << "\n";
        for (const Operation& operation : type->operations) {
            out << "    " << operation.name << "(" << (operation.argument ? operation.argument->Name() : "") << ")\n";
        }
    }
}

void Apply(const Change& change) {
    AuthorRun run;
    Content& content = Service<Content>();
    content.MountFolder(change.folder);
    for (const fs::path& other : change.others)
        fs::is_directory(other) ? content.MountFolder(other) : content.MountPack(other);
    // Loading and calling can log errors without throwing. Checking the log after each of them
    // stops the change before a file is written.
    auto failIfLogged = [&] {
        const auto errors = run.TakeErrors();
        if (!errors.empty()) throw Error("{}", fmt::join(errors, "\n"));
    };

    Asset<DataAsset> asset;
    const std::vector<Object*> candidates = Candidates(change, asset);
    failIfLogged();
    Settle(run, change.timeout);
    // Counted after Settle, so routines that the content started while loading are not mistaken
    // for the operation's, and before Call, so the operation's own are not missed.
    const int routinesBefore = run.runtime.Counts().routines;
    Call(change, candidates);
    Wait(run, routinesBefore, change.timeout);
    failIfLogged();

    // All of these are loaded before the first save, so a wrong path fails while the files are
    // still untouched.
    std::vector<Asset<DataAsset>> also;
    for (const std::string& path : change.alsoSaved) {
        also.push_back(LoadAsset(path));
        if (!also.back()) throw Error("There is no asset \"{}\" to save.", path);
    }
    // The folders in the order they were mounted, which is the order in which they hold a file.
    std::vector<fs::path> folders{change.folder};
    // Packs are left out, because SaveAsset looks for a plain JSON file in a folder and writes it
    // there.
    std::ranges::copy_if(change.others, std::back_inserter(folders),
                         [](const fs::path& other) { return fs::is_directory(other); });
    for (const Asset<DataAsset>& other : also) SaveAsset(folders, *other);
    if (asset) {
        // The target must come from the changed folder itself, so the span holds just that one. An
        // asset whose file lies only in one of the others is refused, unlike those in `also`.
        SaveAsset(std::span(&change.folder, 1), *asset);
    } else {
        SaveScene(change.folder, change.target.substr(7));
    }
}

namespace {

Json FolderTree(const fs::path& folder) {
    Json tree = {{"name", folder.filename().string()}, {"folders", Json::array()}, {"files", Json::array()}};
    std::error_code missing;
    // A folder that is missing, or is no folder, gives a tree with its name and two empty lists.
    // The error code keeps this test from throwing.
    if (!fs::is_directory(folder, missing)) return tree;
    std::vector<fs::path> folders;
    std::vector<std::string> files;
    for (const auto& entry : fs::directory_iterator(folder)) {
        if (entry.is_directory()) {
            folders.push_back(entry.path());
        } else {
            files.push_back(entry.path().filename().string());
        }
    }
    // A directory iterator promises no order, so sorting is what makes the same tree give the same
    // index each time.
    std::ranges::sort(folders);
    std::ranges::sort(files);
    for (const fs::path& child : folders) tree["folders"].push_back(FolderTree(child));
    for (const std::string& file : files) tree["files"].push_back(file);
    return tree;
}

}  // namespace

std::string FolderIndex(const fs::path& folder) {
    return FolderTree(folder).dump();
}

int Run(std::span<const std::string> arguments, std::ostream& out, std::ostream& errors) {
    CLI::App app("Checks, lists, packs and changes Morvane content.", "morvane-author");
    // Exactly one subcommand is demanded, so one branch of the chain below runs.
    app.require_subcommand(1);

    std::string folder;
    std::vector<std::string> others;
    auto* check =
        app.add_subcommand("check", "Loads every scene and asset of a content folder and lists the problems.");
    check->add_option("folder", folder, "The content folder, or a pack")->required();
    check->add_option("--using", others, "Folders or packs that the content may refer to");

    auto* types = app.add_subcommand("types", "Lists every type with its fields and operations.");

    std::string packFile;
    auto* pack = app.add_subcommand("pack", "Makes an asset pack of a content folder.");
    pack->add_option("folder", folder, "The content folder")->required();
    pack->add_option("pack", packFile, "The pack to write")->required();

    std::string indexed;
    std::string indexFile;
    std::string assetType;
    std::string assetField;
    auto* index = app.add_subcommand("index", "Describes a folder's tree as JSON, with sorted names.");
    index->add_option("folder", indexed, "The folder to describe")->required();
    index->add_option("out", indexFile, "The JSON file to write")->required();
    index->add_option("--asset", assetType, "Write a data asset of this type, with the tree as text in --field");
    index->add_option("--field", assetField, "The asset's field that holds the tree")->default_val("tree");

    Change change;
    std::string changeFolder;
    auto* apply = app.add_subcommand("apply", "Calls an operation on an asset or a scene object and saves it.");
    apply->add_option("folder", changeFolder, "The content folder")->required();
    apply->add_option("target", change.target, "An asset path, or scenes/NAME with --object")->required();
    apply->add_option("operation", change.operation, "The operation to call")->required();
    apply->add_option("--object", change.object, "The path of an object in the scene: /Root/Child");
    apply->add_option("--with", change.argument, "The argument, in JSON");
    apply->add_option("--timeout", change.timeout, "Seconds that the operation may take");
    apply->add_option("--using", change.others, "Folders or packs that the content may refer to");
    apply->add_option("--also", change.alsoSaved, "Assets that the operation fills too, each saved into the folder that holds it");

    try {
        // This overload of CLI11's `parse` takes its arguments last one first.
        std::vector<std::string> reversed(arguments.rbegin(), arguments.rend());
        app.parse(reversed);
    } catch (const CLI::ParseError& error) {
        // A request for help arrives here as well, as CLI11 throws for it. `exit` prints to the
        // fitting stream and returns the exit code, which is 0 for help.
        return app.exit(error, out, errors);
    }

    try {
        // A subcommand tests true when the command line named it.
        if (*check) {
            const std::vector<fs::path> mounted(others.begin(), others.end());
            const std::vector<std::string> problems = Check(folder, mounted);
            for (const std::string& problem : problems) errors << problem << "\n";
            if (!problems.empty()) {
                errors << problems.size() << (problems.size() == 1 ? " problem" : " problems") << " in " << folder
                       << "\n";
                return 1;
            }
            out << folder << " is sound.\n";
        } else if (*types) {
            ListTypes(out);
        } else if (*pack) {
            WritePack(folder, packFile);
            out << "Packed " << folder << " into " << packFile << ".\n";
        } else if (*index) {
            const std::string tree = FolderIndex(indexed);
            // Without --asset the tree itself is the document. With it, the tree becomes one text
            // inside a record, such as {"type": "Index", "tree": "{...}"} for the type Index and
            // the default field.
            const Json written = assetType.empty() ? Json::parse(tree) : Json{{"type", assetType}, {assetField, tree}};
            WriteFileAtomically(indexFile, written.dump(2) + "\n");
            out << "Indexed " << indexed << " into " << indexFile << ".\n";
        } else if (*apply) {
            change.folder = changeFolder;
            Apply(change);
            out << "Called " << change.operation << " and saved " << change.target << ".\n";
        }
    } catch (const std::exception& error) {
        // Failures of a command end here as one message and the exit code 1, the same code that a
        // check with problems returns.
        errors << error.what() << "\n";
        return 1;
    }
    return 0;
}

}  // namespace Engine::Author
