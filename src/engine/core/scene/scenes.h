#pragma once

#include <functional>
#include <string>

#include "engine/core/loop/task.h"
#include "engine/core/scene/component.h"

namespace Engine {

/// A loaded scene file, and the owner of its objects.
class Scene final : public Object {
public:
    /// "Residence" for scenes/Residence.json.
    const std::string& Name() const { return name; }
    /// The place in the build order, or -1.
    int BuildIndex() const;
    /// A view, like SceneObject::Children.
    std::span<SceneObject* const> Roots() const { return roots; }
    /// By "Root/Child" or "/Root/Child". Inactive objects are found too.
    SceneObject* Find(std::string_view path) const;

private:
    friend class SceneObject;
    friend class World;

    std::string name;
    std::vector<SceneObject*> roots;
    std::vector<Asset<DataAsset>> held;  ///< Assets that the scene's handles refer to.
};

enum class LoadMode {
    Single,    ///< Takes the place of all loaded scenes, and then releases the unused assets.
    Additive,  ///< Joins them.
};

/// The scenes of the run: `Service<Scenes>()`. A scene is named by its file in the scenes/ folder of any mounted
/// content. A scene that is unknown or faulty is logged, and the loaded ones stay as they are.
class Scenes {
public:
    /// Reads the scene now, and returns whether it is sound. An additive scene also comes to life now; a single
    /// one, when asked for during a frame, at the end of that frame.
    bool Load(std::string_view name, LoadMode mode = LoadMode::Single);

    /// Parses and decodes on workers, reporting progress. The scene comes to life at the end of a frame; if there
    /// is a `mayActivate`, progress rests at 0.9 until that answers true. The result is empty after a failure.
    Task<Handle<Scene>> LoadAsync(std::string name, LoadMode mode = LoadMode::Single,
                                  std::function<bool()> mayActivate = {});

    /// Destroys the scene's objects at the end of the frame. The result is false if it is not loaded.
    Task<bool> Unload(std::string name);

    bool Exists(std::string_view name) const;
    /// The "scenes" of the mounted manifests, in order.
    std::vector<std::string> BuildOrder() const;

    /// In the order they were loaded.
    std::vector<Scene*> Loaded() const;
    Scene* FindLoaded(std::string_view name) const;

    /// Where new objects without a parent go. Before any load it is an empty scene without a name.
    Scene& Active() const;
    void SetActive(Scene& scene);
    /// The scene that the latest single load brought, which the additive ones join: the first one loaded. A way
    /// back returns to it, whichever scene an additive one (a lighting scenario, a menu) made active since. Before
    /// any load, or once every scene is gone, it is the active one.
    Scene& Main() const;

    /// While set, an asynchronous load rests before it comes to life until this answers true for its scene: how
    /// tests make a load slow. Loads that are already resting answer again every frame.
    std::function<bool(const std::string& name)> mayFinishLoad;

    Event<Scene&, LoadMode> onLoaded;       ///< After OnCreate and OnEnable, before OnStart.
    Event<Scene&> onUnloaded;               ///< After its objects are gone.
    Event<Scene*, Scene&> onActiveChanged;  ///< The earlier one, if it is still loaded, and the new one.
};

/// Lets the object's root outlive every scene.
void KeepAcrossScenes(SceneObject& object);
/// Makes the object a root of `scene`, where it stands.
void MoveToScene(SceneObject& object, Scene& scene);

/// The roots of the loaded scenes, then those kept across scenes.
std::vector<SceneObject*> AllRoots();

/// By "/Root/Child", by "#id/Child", or by a name or path that starts anywhere; the first, depth first.
SceneObject* FindObject(std::string_view path, Inactive inactive = Inactive::Skip);
SceneObject* FindById(std::string_view id);
/// Active objects only.
std::vector<SceneObject*> FindAllWithTag(std::string_view tag);

/// Searches every object of the run: not for every frame.
template <class T>
std::vector<T*> FindAllInScenes(Inactive inactive = Inactive::Skip) {
    std::vector<T*> all;
    for (SceneObject* root : AllRoots()) {
        if (inactive == Inactive::Skip && !root->IsActive()) continue;
        const auto found = root->FindAllInChildren<T>(inactive);
        all.insert(all.end(), found.begin(), found.end());
    }
    return all;
}

template <class T>
T* FindInScenes(Inactive inactive = Inactive::Skip) {
    for (SceneObject* root : AllRoots()) {
        if (inactive == Inactive::Skip && !root->IsActive()) continue;
        if (T* found = root->FindInChildren<T>(inactive)) return found;
    }
    return nullptr;
}

}  // namespace Engine
