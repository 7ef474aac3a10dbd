#pragma once

#include <deque>
#include <memory>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/runtime.h"
#include "engine/core/scene/linker.h"

// The life of scene objects and components, kept in one place so that every way into a scene (adding, loading,
// instantiating, re-parenting, activating) follows the same rules. Not part of the engine's public face.
namespace Engine {

namespace Detail {
/// Scene objects and components in memory, templates included.
inline int liveObjects = 0;
inline int liveComponents = 0;
}  // namespace Detail

/// The run's scene graph: its scenes, the frame passes of behaviours, and what waits to be destroyed.
class World {
public:
    World();
    ~World();

    static World& Get() { return Service<World>(); }
    static World* Find() { return FindService<World>(); }

    // Making and freeing

    static SceneObject* NewObject(std::string name);
    static Component& NewComponent(SceneObject& owner, const TypeInfo& type);
    /// A dormant copy of a tree, with the references into it moved into the copy.
    static SceneObject* Copy(const SceneObject& original);
    /// Frees a tree that never joined a scene: no callback runs.
    static void FreeDormant(SceneObject* root);

    // Joining a scene

    /// Puts a dormant tree under `parent`, or at the top of `scene`, and brings it to life: OnAttached for all,
    /// then OnCreate and OnEnable for the active, parents first.
    static void Join(SceneObject& root, SceneObject* parent, Scene& scene) { Join({&root}, parent, scene); }
    /// The same for several trees at once: OnAttached runs for all of them before any OnCreate.
    static void Join(const std::vector<SceneObject*>& roots, SceneObject* parent, Scene& scene);
    /// OnAttached, and life if active, for one component that was just added to a live object.
    static void Arrive(Component& component);

    static bool IsAttached(const Component& component) { return component.attachCalled; }
    static bool IsDying(const Component& component) { return component.destroyBegun; }

    /// OnParentChanged for every component of the tree, and OnChildrenChanged for a parent.
    static void TellParentChanged(SceneObject& root);
    static void TellChildrenChanged(SceneObject& parent);

    static void Activate(SceneObject& object);
    static void Deactivate(SceneObject& object);
    static void Enable(Behaviour& behaviour);
    static void Disable(Behaviour& behaviour);

    /// Gives every object of the tree this scene, without callbacks.
    static void SetSceneOf(SceneObject& root, Scene* scene);

    // Destruction

    void DestroyLater(Object& object, float delay);
    static void DestroyNow(Object& object);
    static void DestroyObjectNow(SceneObject& object);
    static void DestroyComponentNow(Component& component);

    // Scenes

    Scene& Active() const { return *active; }
    void SetActive(Scene& scene);
    Scene& Kept() { return *kept; }
    const std::vector<Scene*>& Loaded() const { return loaded; }
    Scene& AddScene(std::string name);
    /// Makes `incoming` the active scene and tears every other loaded scene down.
    void ReplaceAll(Scene& incoming);
    static void Hold(Scene& scene, std::vector<Asset<DataAsset>> assets);
    static void SetSource(SceneObject& object, Asset<DataAsset> source);
    /// Makes a root of its scene a root of another, without callbacks.
    static void MoveRoot(SceneObject& root, Scene& scene);
    /// Destroys the objects of the scene now and forgets it; it stays in memory until the end of the frame. If it
    /// was the active one, another takes its place unless `replaceActive` is false.
    void RemoveScene(Scene& scene, bool replaceActive = true);
    bool InFrame() const { return inFrame; }

    /// Lets go of unused assets once what was destroyed has been freed, at the end of the frame.
    void ReleaseUnusedAssetsSoon() { releaseUnused = true; }

    /// Work that must wait for the end of the frame: scene changes.
    void AtEndOfFrame(std::function<void()> work) { endOfFrame.push_back(std::move(work)); }

    /// Handles that wait for a scene that brings their "@id".
    void Defer(std::vector<WaitingLink> links);
    void RetryDeferred();

    /// Runs a callback, logging what it throws.
    template <class F>
    static void Guarded(const char* where, const F& call) {
        try {
            call();
        } catch (...) {
            LogFailure(where);
        }
    }

    /// Frees the memory of what was destroyed. Only where no callback of it can still be running.
    void FreeDestroyed();
    /// Destroys every object of the run.
    void DestroyAll();

private:
    enum Pass { FixedStepPass, UpdatePass, AfterUpdatePass };
    static constexpr std::uint8_t Bit(Pass pass) { return static_cast<std::uint8_t>(1u << pass); }

    void List(Behaviour& behaviour);
    void Unlist(Behaviour& behaviour);
    void RunPass(Pass pass);
    void RunStarts();
    void RunEndOfFrame();
    void CompactPass(Pass pass);
    void AddSteps();
    void DestroyRootsOf(Scene& scene);

    friend class Behaviour;

    Scene* active = nullptr;
    Scene* kept = nullptr;
    std::vector<Scene*> loaded;
    std::vector<Object*> destroyed;  ///< Dead, and freed when no callback can be inside them.

    std::array<std::vector<Behaviour*>, 3> passes;
    std::array<bool, 3> passHasGaps{};
    std::vector<Handle<Behaviour>> starting;

    struct Delayed {
        Handle<Object> object;
        double due = 0;
    };
    std::vector<Handle<Object>> destroyAtEnd;
    std::vector<Delayed> destroyAfter;
    std::vector<std::function<void()>> endOfFrame;
    std::vector<WaitingLink> deferred;

    std::vector<Subscription> steps;
    /// A scene whose roots all go at once, so that each need not be taken out of the list.
    Scene* tearingDown = nullptr;
    bool inFrame = false;
    bool releaseUnused = false;
};

}  // namespace Engine
