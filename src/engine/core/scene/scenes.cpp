/*
 * Brings scene files to life in the world, takes them out again, and finds objects among the roots
 * of the run. Both kinds of load take the same road: a SceneReader builds dormant trees and links
 * them, and only then does Bring hand them to World, so a faulty file leaves the loaded scenes
 * untouched. The direct load does this in one call, while the asynchronous one is a routine that
 * spreads it over workers and frames and gives up once it finds its task already done. The free
 * search functions start from AllRoots, so they see the loaded scenes in order and then the kept
 * objects.
 */
#include "engine/core/scene/scenes.h"

#include <nlohmann/json.hpp>

#include <set>

#include "engine/core/assets/assets.h"
#include "engine/core/assets/content.h"
#include "engine/core/files.h"
#include "engine/core/log.h"
#include "engine/core/loop/scheduler.h"
#include "engine/core/loop/workers.h"
#include "engine/core/scene/scene_reader.h"
#include "engine/core/scene/world.h"

namespace Engine {

namespace {

/// Objects read in one frame by an asynchronous load.
constexpr int kObjectsPerFrame = 500;
/// The share of an asynchronous load's progress that reading the file takes; building takes the rest up to 0.9.
constexpr float kParsedProgress = 0.2f;
// Progress stays at this value from the end of linking until the scene comes to life, however long
// mayActivate or mayFinishLoad holds it back.
constexpr float kBuiltProgress = 0.9f;

std::string PathOf(std::string_view name) {
    return fmt::format("scenes/{}.json", name);
}

Linker::Reach ReachOf(LoadMode mode) {
    // A single load replaces the loaded scenes, so it may only lead into what stays.
    return mode == LoadMode::Single ? Linker::Reach::File : Linker::Reach::Loaded;
}

// Cuts at the first slash only: "A/B/C" gives "A" and "B/C", while "A" gives "A" and an empty
// rest. Both views point into the caller's characters, which must outlive them.
std::pair<std::string_view, std::string_view> SplitFirst(std::string_view path) {
    const auto slash = path.find('/');
    if (slash == std::string_view::npos) return {path, {}};
    return {path.substr(0, slash), path.substr(slash + 1)};
}

bool IsVisible(const SceneObject& object, Inactive inactive) {
    return inactive == Inactive::Include || object.IsActiveInHierarchy();
}

/// The templates that a file names, so that they can be read ahead on workers.
void CollectTemplates(const Json& value, std::set<std::string>& found) {
    if (value.is_object()) {
        if (const auto named = value.find("template"); named != value.end() && named->is_string()) {
            found.insert(named->get<std::string>());
        }
        // The search goes on below an object that names a template, because its members may name
        // more. The set keeps each name once, so a template used by fifty objects is loaded ahead
        // once.
        for (const auto& [key, member] : value.items()) CollectTemplates(member, found);
    } else if (value.is_array()) {
        for (const Json& item : value) CollectTemplates(item, found);
    }
}

// What the worker hands back. Copies of it share one parsed document through the pointer.
struct ParsedScene {
    std::shared_ptr<const ValueReader> file;
    std::set<std::string> templates;
};

/// Brings a scene that has been read to life: now, the loaded scenes being replaced first for a single load.
Scene& Bring(const std::string& name, LoadMode mode, SceneReader& reader) {
    World& world = World::Get();
    // The new scene is listed before the old ones go, so the world is not left without one, and
    // ReplaceAll can make it active and pass it over.
    Scene& scene = world.AddScene(name);
    if (mode == LoadMode::Single) world.ReplaceAll(scene);
    // From here on the scene, not the reader, holds the assets that its handles refer to.
    World::Hold(scene, std::move(reader.linker.held));
    world.Defer(std::move(reader.linker.waiting));
    World::Join(reader.TakeRoots(), nullptr, scene);
    // Watches the scene through the steps below, which run listeners that may unload it. The
    // handle then turns empty, and the reference must not be returned.
    Handle<Scene> brought(scene);
    world.RetryDeferred();
    Service<Scenes>().onLoaded.Raise(scene, mode);
    if (mode == LoadMode::Single) {
        // What the old scenes' objects refer to goes once their memory is freed.
        ReleaseUnusedAssets();
        world.ReleaseUnusedAssetsSoon();
    }
    if (!brought) throw Error("The scene \"{}\" was unloaded while it was being loaded.", name);
    return scene;
}

// The parameters are taken by value because they must live in the coroutine across its waits; a
// reference could outlast what the caller passed.
Routine LoadInSteps(TaskSource<Handle<Scene>> done, std::string name, LoadMode mode,
                    std::function<bool()> mayActivate) {
    const std::string path = PathOf(name);
    // The source is looked up here and captured by value, so the worker does not have to ask the
    // Content service for it.
    auto source = Service<Content>().SourceOf(path);
    auto parsing = RunOnWorker([source, path] {
        ParsedScene parsed{std::make_shared<const ValueReader>(ValueReader::Parse(source->Read(path), path)), {}};
        CollectTemplates(parsed.file->Raw(), parsed.templates);
        return parsed;
    });
    co_await parsing.Finished();
    if (done.IsDone()) co_return;  // Cancelled by whoever asked for it.
    if (!parsing.Succeeded()) {
        Log::Error("The scene \"{}\" was not loaded: {}", name, parsing.Failure());
        // A failed load completes with an empty handle instead of throwing, so whoever awaits the
        // task has to test the result.
        done.Complete(Handle<Scene>());
        co_return;
    }
    const ParsedScene& parsed = parsing.Result();
    // Half of 0.2: progress stands at 0.1 once the file is parsed and at 0.2 once its templates
    // have been waited for.
    done.SetProgress(kParsedProgress / 2);

    // Templates are read ahead on workers too; one that fails is reported where the scene names it.
    std::vector<Task<Asset<Template>>> loading;
    // All loads are started before the first one is awaited, so they can overlap.
    for (const std::string& used : parsed.templates) loading.push_back(LoadAssetAsync<Template>(used));
    // Keeps the loaded templates in use until the routine ends, so that they are still there when
    // ReadRoot comes to the objects that name them.
    std::vector<Asset<Template>> templates;
    for (const auto& each : loading) {
        co_await each.Finished();
        if (each.Succeeded()) templates.push_back(each.Result());
        static_cast<void>(each.Failure());
    }
    done.SetProgress(kParsedProgress);

    const ValueReader file = *parsed.file;
    auto reader = std::make_shared<SceneReader>(ReachOf(mode));
    // Both try blocks leave their message here, so that one place below logs it and completes the
    // task. Empty means that nothing has failed.
    std::string failure;
    try {
        if (!file.IsRecord()) file.Fail("a scene is written as {\"objects\": [...]}.");
        file.AllowOnly({"objects", "note"});
        std::vector<ValueReader> objects;
        // The list may be left out: the file then makes a scene without objects.
        if (const auto list = file.Find("objects")) {
            if (!list->IsList()) list->Fail("\"objects\" is a list of objects.");
            objects = list->Items();
        }
        int readBefore = 0;
        for (std::size_t i = 0; i < objects.size(); ++i) {
            reader->ReadRoot(objects[i]);
            // The count is of objects, but the pause can only fall between roots. With roots of
            // 300 objects each it comes after the second, at 600, and a single root of 2000 is
            // read within one frame.
            if (reader->ObjectsRead() - readBefore >= kObjectsPerFrame) {
                readBefore = reader->ObjectsRead();
                const float built = static_cast<float>(i + 1) / static_cast<float>(objects.size());
                // After the fifth of ten roots this gives 0.2 + 0.7 * 0.5 = 0.55.
                done.SetProgress(kParsedProgress + (kBuiltProgress - kParsedProgress) * built);
                co_await NextFrame();
                // The load was cancelled during the pause. Leaving drops the reader, which frees
                // the trees that it still owns.
                if (done.IsDone()) co_return;
            }
        }
    } catch (const Error& error) {
        failure = error.what();
    }
    if (failure.empty()) {
        try {
            // Waits until all roots have been read, so that an object may refer to one further
            // down the file.
            reader->Link();
        } catch (const Error& error) {
            failure = error.what();
        }
    }
    if (!failure.empty()) {
        Log::Error("The scene \"{}\" was not loaded: {}", name, failure);
        done.Complete(Handle<Scene>());
        co_return;
    }
    done.SetProgress(kBuiltProgress);

    // A cancelled load has to end this wait as well, or a mayActivate that stays false would hold
    // the routine for good.
    if (mayActivate) co_await Until([&] { return done.IsDone() || mayActivate(); });
    co_await Until([&] {
        // The hook is looked up anew at each test, so clearing it lets a resting load go on.
        const auto& mayFinish = Service<Scenes>().mayFinishLoad;
        return done.IsDone() || !mayFinish || mayFinish(name);
    });
    // The exchange waits for the end of the frame, so that the scenes do not change halfway
    // through a pass. The task may be completed during this wait too, hence one more test.
    co_await EndOfFrame();
    if (done.IsDone()) co_return;
    Handle<Scene> scene;
    try {
        scene = &Bring(name, mode, *reader);
    } catch (...) {
        LogFailure(fmt::format("The scene \"{}\"", name));
    }
    // Reached after a failure as well, then with the empty handle, so that nobody is left waiting
    // for the task.
    done.Complete(scene);
}

}  // namespace

// Scene

int Scene::BuildIndex() const {
    // Counts from 0 through the merged order of all mounted manifests, so the number can shift
    // when other content is mounted.
    const auto order = Service<Scenes>().BuildOrder();
    const auto found = std::ranges::find(order, name);
    return found == order.end() ? -1 : static_cast<int>(found - order.begin());
}

SceneObject* Scene::Find(std::string_view path) const {
    if (path.starts_with('/')) path.remove_prefix(1);
    const auto [top, rest] = SplitFirst(path);
    for (SceneObject* root : roots) {
        // The first root of that name decides: if it has no such child, a second root of the same
        // name is not tried, unlike in FindObject.
        if (root->Name() == top) return root->Find(rest);
    }
    return nullptr;
}

// Scenes

bool Scenes::Load(std::string_view name, LoadMode mode) {
    if (!Exists(name)) {
        Log::Error("There is no scene \"{}\": no mounted content has {}.", name, PathOf(name));
        return false;
    }
    // Shared so that the step that brings the scene can keep the reader and its trees alive after
    // this function has returned.
    auto reader = std::make_shared<SceneReader>(ReachOf(mode));
    try {
        const std::string path = PathOf(name);
        reader->ReadScene(ValueReader::Parse(Service<Content>().Read(path), path));
        reader->Link();
    } catch (const Error& error) {
        Log::Error("The scene \"{}\" was not loaded: {}", name, error.what());
        return false;
    }
    World& world = World::Get();
    auto bring = [name = std::string(name), mode, reader] { Bring(name, mode, *reader); };
    // A single load destroys the old objects, one of which may be calling this function from its
    // own callback, so during a frame it is put off. An additive load destroys nothing and goes
    // ahead at once.
    if (mode == LoadMode::Single && world.InFrame()) {
        world.AtEndOfFrame(std::move(bring));
    } else {
        bring();
    }
    return true;
}

Task<Handle<Scene>> Scenes::LoadAsync(std::string name, LoadMode mode, std::function<bool()> mayActivate) {
    TaskSource<Handle<Scene>> done;
    if (!Exists(name)) {
        Log::Error("There is no scene \"{}\": no mounted content has {}.", name, PathOf(name));
        // The task is complete before it is handed out, so awaiting an unknown scene costs no
        // wait.
        done.Complete(Handle<Scene>());
        return done.GetTask();
    }
    // The routine gets its own copy of the source, and both copies stand for the same task.
    Scheduler::Current().Start(LoadInSteps(done, std::move(name), mode, std::move(mayActivate)), nullptr);
    return done.GetTask();
}

Task<bool> Scenes::Unload(std::string name) {
    TaskSource<bool> done;
    Scene* scene = FindLoaded(name);
    if (!scene) {
        done.Complete(false);
        return done.GetTask();
    }
    // Captures a handle and not the pointer: a single load or a second Unload may remove the scene
    // before this step runs, and the answer is then false.
    World::Get().AtEndOfFrame([done, unloading = Handle<Scene>(scene), this] {
        if (!unloading) {
            done.Complete(false);
            return;
        }
        Scene& leaving = *unloading;
        World::Get().RemoveScene(leaving);
        // The scene is off the list and its objects are destroyed, but its memory stands until
        // FreeDestroyed, so listeners can still read its name.
        onUnloaded.Raise(leaving);
        done.Complete(true);
    });
    return done.GetTask();
}

bool Scenes::Exists(std::string_view name) const {
    // An empty name is refused on its own, because it belongs to the scene that World makes before
    // any load and not to a file.
    return !name.empty() && StaysInside(PathOf(name)) && Service<Content>().Has(PathOf(name));
}

std::vector<std::string> Scenes::BuildOrder() const {
    std::vector<std::string> order;
    for (const auto& mounted : Service<Content>().All()) {
        for (const std::string& scene : mounted.manifest.scenes) {
            // The first mention decides the place: manifests with A, B and B, C give the order A,
            // B, C.
            if (std::ranges::find(order, scene) == order.end()) order.push_back(scene);
        }
    }
    return order;
}

std::vector<Scene*> Scenes::Loaded() const {
    return World::Get().Loaded();
}

Scene* Scenes::FindLoaded(std::string_view name) const {
    for (Scene* scene : World::Get().Loaded()) {
        // The same file can be loaded additively twice, which makes two scenes of one name. The
        // earlier one is found until it is gone.
        if (scene->Name() == name) return scene;
    }
    return nullptr;
}

Scene& Scenes::Active() const {
    return World::Get().Active();
}

void Scenes::SetActive(Scene& scene) {
    World::Get().SetActive(scene);
}

Scene& Scenes::Main() const {
    // The unnamed scene that stands before any load is nobody's main scene.
    for (Scene* scene : World::Get().Loaded()) {
        if (!scene->Name().empty()) return *scene;
    }
    return Active();
}

// Finding

void KeepAcrossScenes(SceneObject& object) {
    // The whole tree moves, not just the object. The kept scene is not in the list of loaded ones,
    // so ReplaceAll passes it by.
    MoveToScene(object.Root(), World::Get().Kept());
}

void MoveToScene(SceneObject& object, Scene& scene) {
    // MoveRoot deals with roots only, so a child has to leave its parent first.
    if (object.Parent()) object.SetParent(nullptr, Keep::WorldPose);
    World::MoveRoot(object, scene);
}

std::vector<SceneObject*> AllRoots() {
    World& world = World::Get();
    std::vector<SceneObject*> all;
    // The pointers are copied, so a caller may change the root lists while it walks the result.
    // The copy does not keep the objects alive.
    for (const Scene* scene : world.Loaded()) all.insert(all.end(), scene->Roots().begin(), scene->Roots().end());
    all.insert(all.end(), world.Kept().Roots().begin(), world.Kept().Roots().end());
    return all;
}

SceneObject* FindById(std::string_view id) {
    if (id.empty()) return nullptr;
    SceneObject* found = nullptr;
    for (SceneObject* root : AllRoots()) {
        root->ForEachInTree(Inactive::Include, [&](SceneObject& object) {
            // The callback cannot end the walk, so the test of `found` keeps the first match while
            // the rest of the tree goes by.
            if (!found && object.Id() == id) found = &object;
        });
        if (found) return found;
    }
    return nullptr;
}

SceneObject* FindObject(std::string_view path, Inactive inactive) {
    if (path.empty()) return nullptr;
    auto visible = [inactive](SceneObject* object) {
        return object && IsVisible(*object, inactive) ? object : nullptr;
    };
    if (path.starts_with('/') || path.starts_with('#')) {
        // Drops the leading mark before the cut: "#door/Handle" gives the id "door" and the rest
        // "Handle".
        const auto [first, rest] = SplitFirst(path.substr(1));
        if (path.starts_with('#')) {
            SceneObject* withId = FindById(first);
            return withId ? visible(withId->Find(rest)) : nullptr;
        }
        for (SceneObject* root : AllRoots()) {
            // Several roots may share a name, so the search goes on past one that has no visible
            // object at the rest of the path.
            if (root->Name() != first) continue;
            if (SceneObject* found = visible(root->Find(rest))) return found;
        }
        return nullptr;
    }
    const auto [first, rest] = SplitFirst(path);
    SceneObject* found = nullptr;
    for (SceneObject* root : AllRoots()) {
        root->ForEachInTree(inactive, [&](SceneObject& object) {
            // Each object walked may be the start of the path: "Door/Handle" tries one Door after
            // another until one has a visible Handle.
            if (!found && object.Name() == first) found = visible(object.Find(rest));
        });
        if (found) return found;
    }
    return nullptr;
}

std::vector<SceneObject*> FindAllWithTag(std::string_view tag) {
    std::vector<SceneObject*> all;
    for (SceneObject* root : AllRoots()) {
        root->ForEachInTree(Inactive::Skip, [&](SceneObject& object) {
            if (object.Tag() == tag) all.push_back(&object);
        });
    }
    return all;
}

}  // namespace Engine
