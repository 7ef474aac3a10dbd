/*
 * Owns the scenes, the life of their objects and the lists of behaviours that the frame calls. A
 * tree is built dormant, joined to a scene and told OnAttached, then activated, which leads to
 * OnCreate, OnEnable and a place in the passes. Destruction disables it, tells OnDestroy and
 * queues the memory, which FreeDestroyed releases later. Steps registered with Runtime drive the
 * passes, the starts and the work at the end of the frame. Callbacks may destroy, disable or move
 * objects, so the walks around them go over copied handles and test flags again on the way.
 */
#include "engine/core/scene/world.h"

#include <algorithm>
#include <climits>

#include "engine/core/assets/asset_store.h"
#include "engine/core/log.h"
#include "engine/core/loop/scheduler.h"

namespace Engine {

namespace {

// Takes a snapshot that a walk can use while callbacks change the real list. An entry that dies in
// the meantime turns empty instead of dangling.
template <class T>
std::vector<Handle<T>> HandlesOf(const std::vector<T*>& items) {
    return {items.begin(), items.end()};
}

// Ends the routines of the behaviour only, and does nothing when there is no scheduler.
void StopRoutines(const Behaviour& behaviour) {
    if (Scheduler* scheduler = Scheduler::Find()) scheduler->End(behaviour, Detail::StrandKind::Routine);
}

// The constant is there for its initialiser, which registers the hook; its value is not read here.
const bool startsWithRuns = AtStartOfRun([] { World::Get(); });

const bool endsWithRuns = Detail::AtEndOfRun(Detail::EndStage::Objects, [] {
    if (World* world = World::Find()) {
        // Goes through the normal destruction, so OnDisable and OnDestroy still run. That only
        // queues the objects, which is why FreeDestroyed has to follow.
        world->DestroyAll();
        world->FreeDestroyed();
    }
});

const bool counted = Detail::AddCountHook([](LiveCounts& counts) {
    counts.objects += Detail::liveObjects;
    counts.components += Detail::liveComponents;
});

}  // namespace

World::World() {
    // Made without AddScene, so that it is not in `loaded` and is not replaced or listed with the
    // others.
    kept = new Scene();
    // An unnamed scene stands in until the first load, so that `active` points to a scene from the
    // start.
    active = &AddScene({});
    AddSteps();
}

World::~World() {
    // The objects go before the scenes, because their destruction still reads and changes the
    // scenes' root lists.
    DestroyAll();
    FreeDestroyed();
    // Scenes removed earlier were queued and freed by the line above; those still listed are left
    // to delete here, and the kept one separately.
    for (Scene* scene : loaded) delete scene;
    delete kept;
}

void World::AddSteps() {
    // Without a runtime the world can still hold objects, but nothing drives its passes.
    if (!Runtime::Exists()) return;
    Runtime& runtime = Runtime::Current();
    // The flag stays set until RunEndOfFrame clears it as its last act.
    steps.push_back(runtime.AddStep(Phase::Begin, [this] { inFrame = true; }, INT_MIN));
    steps.push_back(runtime.AddStep(Phase::FixedStep, [this] { RunPass(FixedStepPass); }, INT_MIN));
    steps.push_back(runtime.AddStep(
        Phase::Update,
        [this] {
            // Starts and updates share one step in this order, so a behaviour that is due gets
            // OnStart before its first OnUpdate, in the same frame.
            RunStarts();
            RunPass(UpdatePass);
        },
        INT_MIN));
    steps.push_back(runtime.AddStep(Phase::AfterUpdate, [this] { RunPass(AfterUpdatePass); }, INT_MIN));
    steps.push_back(runtime.AddStep(Phase::EndOfFrame, [this] { RunEndOfFrame(); }, INT_MAX));

    // Collects handles before the first callback. A behaviour destroyed by another's callback is
    // then skipped, while one merely disabled is still told, since activity is tested only here.
    auto everyBehaviour = [] {
        std::vector<Handle<Behaviour>> all;
        for (SceneObject* root : AllRoots()) {
            for (Behaviour* behaviour : root->FindAllInChildren<Behaviour>(Inactive::Skip)) {
                if (behaviour->IsActiveAndEnabled()) all.emplace_back(behaviour);
            }
        }
        return all;
    };
    steps.push_back(runtime.onPaused.Subscribe([everyBehaviour](bool paused) {
        for (const auto& behaviour : everyBehaviour()) {
            if (behaviour) Guarded("OnPause", [&] { behaviour->OnPause(paused); });
        }
    }));
    steps.push_back(runtime.onQuit.Subscribe([everyBehaviour] {
        for (const auto& behaviour : everyBehaviour()) {
            if (behaviour) Guarded("OnQuit", [&] { behaviour->OnQuit(); });
        }
    }));
}

// Making and freeing

SceneObject* World::NewObject(std::string name) {
    // The new object has no parent and no scene. It belongs to the caller until Join places it or
    // FreeDormant frees it.
    auto* made = new SceneObject();
    made->name = std::move(name);
    ++Detail::liveObjects;
    return made;
}

// Precondition: the type describes a Component. The new one is listed with its owner at once, but
// no callback runs here.
Component& World::NewComponent(SceneObject& owner, const TypeInfo& type) {
    Object* object = type.asObject(type.create());
    auto* component = dynamic_cast<Component*>(object);
    component->ownerObject = &owner;
    // Worked out once and kept, so that activation and destruction need no cast for each
    // component. It is null for a component that is not a Behaviour.
    component->asBehaviour = dynamic_cast<Behaviour*>(component);
    owner.components.push_back(component);
    ++Detail::liveComponents;
    return *component;
}

SceneObject* World::Copy(const SceneObject& original) {
    Linker linker(Linker::Reach::Template);
    SceneObject* copy = nullptr;
    try {
        // Walks the tree with a stack of its own instead of recursion, so the depth of the tree
        // does not use up the call stack.
        std::vector<std::pair<const SceneObject*, SceneObject*>> pending{{&original, nullptr}};
        while (!pending.empty()) {
            const auto [from, parent] = pending.back();
            pending.pop_back();
            SceneObject* made = NewObject(from->name);
            // The first object made is the root of the copy. It is noted before any field is
            // copied, so that the catch below can free what has been made.
            if (!copy) copy = made;
            made->id = from->id;
            made->tag = from->tag;
            made->layer = from->layer;
            // Only the object's own flag is copied. activeInHierarchy and the scene are not, so
            // the copy stays dormant until it is joined.
            made->active = from->active;
            made->localPosition = from->localPosition;
            made->localRotation = from->localRotation;
            made->localScale = from->localScale;
            made->source = from->source;
            if (parent) {
                made->parent = parent;
                // Attached to its parent straight away, so that a failure later on finds it below
                // the root that is freed.
                parent->children.push_back(made);
            }
            // LinkTree needs these pairs, for objects and components alike, to lead references
            // within the original tree into the copy.
            linker.copies.emplace(from, made);
            for (Component* component : from->components) {
                Component& twin = NewComponent(*made, component->Type());
                CopyFields(InstanceOf(*component), InstanceOf(twin));
                linker.copies.emplace(component, &twin);
            }
            // Pushed from last to first, because the stack returns the last one first: children A,
            // B, C are taken as A, B, C and keep that order under the new parent.
            for (auto child = from->children.rbegin(); child != from->children.rend(); ++child) {
                pending.emplace_back(*child, made);
            }
        }
        // Waits until the whole tree stands, since a field may refer to an object that is copied
        // later than its holder.
        linker.LinkTree(*copy);
    } catch (...) {
        FreeDormant(copy);
        throw;
    }
    return copy;
}

// Runs no OnDisable or OnDestroy, so it is meant for trees that never joined a scene. Null is
// allowed: Copy passes it when not even the first object was made.
void World::FreeDormant(SceneObject* root) {
    if (!root) return;
    if (root->parent) std::erase(root->parent->children, root);
    delete root;
}

// Joining a scene

void World::SetSceneOf(SceneObject& root, Scene* scene) {
    root.ForEachInTree(Inactive::Include, [scene](SceneObject& object) { object.scene = scene; });
}

// Works in three rounds: all the trees are put in place, then all components hear OnAttached, then
// the active roots are activated. An OnAttached can therefore already find the other roots that
// arrive with it.
void World::Join(const std::vector<SceneObject*>& roots, SceneObject* parent, Scene& scene) {
    std::vector<Handle<Component>> arriving;
    for (SceneObject* root : roots) {
        SetSceneOf(*root, &scene);
        root->parent = parent;
        (parent ? parent->children : scene.roots).push_back(root);
        // The pose in the world depends on the parent, which has just been set.
        root->MarkWorldPoseStale();
        root->ForEachInTree(Inactive::Include, [&arriving](SceneObject& object) {
            arriving.insert(arriving.end(), object.components.begin(), object.components.end());
        });
    }
    for (const auto& component : arriving) {
        if (!component || component->attachCalled || component->Owner().IsDormant()) continue;
        // Set before the call, so that an activation started from within OnAttached does not call
        // it a second time.
        component->attachCalled = true;
        Guarded("OnAttached", [&] { component->OnAttached(); });
    }

    const auto joined = HandlesOf(roots);
    if (parent) TellChildrenChanged(*parent);
    for (const auto& root : joined) {
        if (!root || root->dying || root->IsDormant()) continue;
        // A root without a parent counts as having an active one above it. Below an inactive
        // parent the tree stays asleep until Activate on that parent reaches it.
        const bool above = root->parent ? root->parent->activeInHierarchy : true;
        if (root->active && above && !root->activeInHierarchy) Activate(*root);
    }
}

void World::TellParentChanged(SceneObject& root) {
    std::vector<Handle<Component>> below;
    // Inactive objects are told as well, since a new parent above the root is a change for
    // everything below it.
    root.ForEachInTree(Inactive::Include, [&below](SceneObject& object) {
        below.insert(below.end(), object.components.begin(), object.components.end());
    });
    for (const auto& component : below) {
        if (component) Guarded("OnParentChanged", [&] { component->OnParentChanged(); });
    }
}

void World::TellChildrenChanged(SceneObject& parent) {
    if (parent.IsDormant() || parent.dying) return;
    for (const auto& component : HandlesOf(parent.components)) {
        if (component) Guarded("OnChildrenChanged", [&] { component->OnChildrenChanged(); });
    }
}

// Does for a single component what Join and Activate do for a tree.
void World::Arrive(Component& component) {
    Handle<Component> arrived(component);
    component.attachCalled = true;
    Guarded("OnAttached", [&] { component.OnAttached(); });
    // OnAttached may have destroyed the component, in which case nothing more of it may be
    // touched.
    if (!arrived) return;
    SceneObject& owner = component.Owner();
    // On an inactive owner the component stops here, and Activate makes up for OnCreate and
    // OnEnable later.
    if (!owner.activeInHierarchy || component.destroyBegun) return;
    if (!component.createCalled) {
        component.createCalled = true;
        Guarded("OnCreate", [&] { component.OnCreate(); });
    }
    Behaviour* behaviour = component.asBehaviour;
    if (arrived && behaviour && behaviour->enabledFlag && !behaviour->enableCalled && owner.activeInHierarchy) {
        Enable(*behaviour);
    }
}

void World::Activate(SceneObject& object) {
    if (object.dying || object.IsDormant()) return;
    // Set before the first callback, so that callbacks see the object as active. If one of them
    // deactivates it, the cleared flag ends the walk below.
    object.activeInHierarchy = true;
    Handle<SceneObject> self(object);
    for (const auto& component : HandlesOf(object.components)) {
        if (!self || !object.activeInHierarchy) return;
        if (!component || component->destroyBegun) continue;
        // Covers a component that Join did not reach, so that OnAttached precedes OnCreate in that
        // case too.
        if (!component->attachCalled) {
            component->attachCalled = true;
            Guarded("OnAttached", [&] { component->OnAttached(); });
            // Only this component's turn ends here. If the object itself is gone or inactive, the
            // test at the head of the loop ends the walk.
            if (!component || !self || !object.activeInHierarchy) continue;
        }
        if (!component->createCalled) {
            // Marked for the component's whole life: a later activation goes straight on to
            // OnEnable.
            component->createCalled = true;
            Guarded("OnCreate", [&] { component->OnCreate(); });
            if (!component || !self || !object.activeInHierarchy) continue;
        }
        Behaviour* behaviour = component->asBehaviour;
        if (behaviour && behaviour->enabledFlag && !behaviour->enableCalled) Enable(*behaviour);
    }
    for (const auto& child : object.ChildHandles()) {
        if (!self || !object.activeInHierarchy) return;
        // A callback may have moved the child elsewhere or activated it since the handles were
        // taken. Children come after all components of their parent.
        if (child && child->parent == &object && child->active && !child->activeInHierarchy) Activate(*child);
    }
}

void World::Deactivate(SceneObject& object) {
    if (!object.activeInHierarchy) return;
    object.activeInHierarchy = false;
    Handle<SceneObject> self(object);
    for (const auto& component : HandlesOf(object.components)) {
        // A callback has activated the object again, so this walk stops rather than undo the newer
        // state.
        if (!self || object.activeInHierarchy) return;
        Behaviour* behaviour = component ? component->asBehaviour : nullptr;
        if (!behaviour) continue;
        if (behaviour->enableCalled) Disable(*behaviour);
        // Routines end when the object goes inactive, also for a behaviour that was not enabled.
        // Disable alone leaves them running.
        if (component) StopRoutines(*behaviour);
    }
    for (const auto& child : object.ChildHandles()) {
        if (!self || object.activeInHierarchy) return;
        if (child && child->parent == &object && child->activeInHierarchy) Deactivate(*child);
    }
}

void World::Enable(Behaviour& behaviour) {
    Handle<Behaviour> self(behaviour);
    behaviour.enableCalled = true;
    // One disabled again before its start is dropped by RunStarts and queued anew by the next
    // Enable. One queued twice starts once, because startCalled is tested there.
    if (!behaviour.startCalled) Get().starting.emplace_back(behaviour);
    Guarded("OnEnable", [&] { behaviour.OnEnable(); });
    // Listed only if OnEnable has neither destroyed nor disabled the behaviour; otherwise the
    // passes would go on calling it.
    if (self && behaviour.enableCalled) Get().List(behaviour);
}

void World::Disable(Behaviour& behaviour) {
    Handle<Behaviour> self(behaviour);
    behaviour.enableCalled = false;
    Get().Unlist(behaviour);
    Guarded("OnDisable", [&] { behaviour.OnDisable(); });
    // If OnDisable has enabled the behaviour again, what it holds belongs to the new stretch and
    // must stay.
    if (self && !behaviour.enableCalled) behaviour.heldWhileEnabled.clear();
}

// The passes

void World::List(Behaviour& behaviour) {
    // passSlots keeps the behaviour's index in each pass list, negative when it is not there, so
    // that leaving needs no search. A slot already taken is not given twice.
    for (const Pass pass : {FixedStepPass, UpdatePass, AfterUpdatePass}) {
        auto& slot = behaviour.passSlots[pass];
        if ((behaviour.unusedPasses & Bit(pass)) || slot >= 0) continue;
        slot = static_cast<int>(passes[pass].size());
        passes[pass].push_back(&behaviour);
    }
}

void World::Unlist(Behaviour& behaviour) {
    for (const Pass pass : {FixedStepPass, UpdatePass, AfterUpdatePass}) {
        auto& slot = behaviour.passSlots[pass];
        if (slot < 0) continue;
        // The entry is only blanked. RunPass may be walking this list, and erasing would shift the
        // indexes that its loop and the other slots rely on.
        passes[pass][static_cast<std::size_t>(slot)] = nullptr;
        passHasGaps[pass] = true;
        slot = -1;
    }
}

void World::RunPass(Pass pass) {
    auto& list = passes[pass];
    // Those enabled during the pass take part from the next one.
    const std::size_t count = list.size();
    // Goes by index, because a callback that enables a behaviour may make the vector grow and move
    // its storage.
    for (std::size_t i = 0; i < count; ++i) {
        Behaviour* behaviour = list[i];
        // Skips the gaps that Unlist leaves, and in the update pass a behaviour enabled after this
        // frame's RunStarts, so that OnStart still comes first.
        if (!behaviour || (pass == UpdatePass && !behaviour->startCalled)) continue;
        Guarded(pass == UpdatePass      ? "OnUpdate"
                : pass == FixedStepPass ? "OnFixedStep"
                                        : "OnAfterUpdate",
                [&] {
                    if (pass == FixedStepPass) behaviour->OnFixedStep();
                    if (pass == UpdatePass) behaviour->OnUpdate();
                    if (pass == AfterUpdatePass) behaviour->OnAfterUpdate();
                });
        // The entry is compared before the behaviour is read: if the callback has destroyed or
        // disabled it, the place is already blank.
        if (list[i] == behaviour && (behaviour->unusedPasses & Bit(pass))) {
            // It does not override this callback: it leaves the pass for good.
            list[i] = nullptr;
            behaviour->passSlots[pass] = -1;
            passHasGaps[pass] = true;
        }
    }
    CompactPass(pass);
}

void World::CompactPass(Pass pass) {
    if (!passHasGaps[pass]) return;
    auto& list = passes[pass];
    std::erase(list, nullptr);
    // The slots must match the indexes again before anything is listed or unlisted: A, null, C
    // becomes A, C, and the slot of C goes from 2 to 1.
    for (std::size_t i = 0; i < list.size(); ++i) list[i]->passSlots[pass] = static_cast<int>(i);
    passHasGaps[pass] = false;
}

void World::RunStarts() {
    // Takes the queue over, so that a behaviour enabled by some OnStart goes into a fresh one and
    // starts in the next frame.
    const auto due = std::move(starting);
    starting.clear();
    for (const auto& behaviour : due) {
        if (!behaviour || !behaviour->enableCalled || behaviour->startCalled) continue;
        behaviour->startCalled = true;
        Guarded("OnStart", [&] { behaviour->OnStart(); });
    }
}

// The order matters: due objects are destroyed, scene changes run, the memory is freed, and only
// then are unused assets released, once the objects that held them are gone.
void World::RunEndOfFrame() {
    const auto now = Time::Now();
    // What an OnDestroy puts off in turn goes into the emptied list and waits for the end of the
    // next frame.
    auto dueNow = std::move(destroyAtEnd);
    destroyAtEnd.clear();
    std::erase_if(destroyAfter, [&](const Delayed& delayed) {
        // An entry that is not due stays only while its object lives: due at 5 with the time at 3,
        // a living object is kept and a dead one dropped.
        if (delayed.due > now) return !delayed.object;
        dueNow.push_back(delayed.object);
        return true;
    });
    for (const auto& object : dueNow) {
        if (object) DestroyNow(*object.AsObject());
    }
    // A scene change may queue another, which still runs in this frame. A step that queued itself
    // each time would keep the frame from ending.
    while (!endOfFrame.empty()) {
        auto work = std::move(endOfFrame);
        endOfFrame.clear();
        for (auto& step : work) Guarded("a scene change", step);
    }
    FreeDestroyed();
    if (std::exchange(releaseUnused, false)) ReleaseUnusedAssets();
    inFrame = false;
}

// Destruction

void World::DestroyLater(Object& object, float delay) {
    // A delay of zero or less means the end of the frame. Only handles are stored, so an object
    // destroyed sooner by other means is passed over.
    if (delay > 0) {
        destroyAfter.push_back({Handle<Object>(object), Time::Now() + delay});
    } else {
        destroyAtEnd.emplace_back(object);
    }
}

void World::DestroyNow(Object& object) {
    if (auto* sceneObject = dynamic_cast<SceneObject*>(&object)) {
        DestroyObjectNow(*sceneObject);
    } else if (auto* component = dynamic_cast<Component*>(&object)) {
        DestroyComponentNow(*component);
    } else if (auto* scene = dynamic_cast<Scene*>(&object)) {
        if (World* world = Find()) world->RemoveScene(*scene);
    } else if (auto* asset = dynamic_cast<DataAsset*>(&object)) {
        AssetStore::Destroy(*asset);
    } else {
        // Any other kind of object gets no callbacks from the world and is deleted on the spot,
        // not queued.
        delete &object;
    }
}

// Runs all callbacks first, then cuts the tree from its parent and ends the lives in it. With a
// world the memory stays until FreeDestroyed, so a method of the object that is still running can
// return.
void World::DestroyObjectNow(SceneObject& object) {
    if (object.dying) return;
    std::vector<SceneObject*> tree;
    object.ForEachInTree(Inactive::Include, [&tree](SceneObject& each) {
        // The whole tree is marked before any callback, so that destroying a part of it again does
        // nothing and Activate refuses it.
        each.dying = true;
        tree.push_back(&each);
    });
    // A dormant tree has not joined a scene, so no OnDisable or OnDestroy is owed to it.
    if (!object.IsDormant()) {
        // Disable runs for the whole tree before anything of it is destroyed.
        for (SceneObject* each : tree) {
            for (const auto& component : HandlesOf(each->components)) {
                Behaviour* behaviour = component ? component->asBehaviour : nullptr;
                if (behaviour && behaviour->enableCalled) Disable(*behaviour);
            }
            each->activeInHierarchy = false;
        }
        for (SceneObject* each : tree) {
            for (const auto& component : HandlesOf(each->components)) {
                if (!component || component->destroyBegun) continue;
                // Set before the call, so that OnDestroy cannot set off a second destruction of
                // the same component. One that never had OnCreate gets no OnDestroy.
                component->destroyBegun = true;
                if (component->createCalled) Guarded("OnDestroy", [&] { component->OnDestroy(); });
            }
        }
    }

    SceneObject* parent = object.parent;
    World* world = Find();
    // While DestroyRootsOf clears a scene, its roots stay listed and are swept out together at the
    // end, which spares a search of the list for each.
    const bool leavesWithItsScene = world && !parent && object.scene && object.scene == world->tearingDown;
    if (auto* siblings = object.Siblings(); siblings && !leavesWithItsScene) std::erase(*siblings, &object);
    object.parent = nullptr;
    for (SceneObject* each : tree) {
        for (Component* component : each->components) {
            component->destroyBegun = true;
            component->heldWhileAlive.clear();
            if (Behaviour* behaviour = component->asBehaviour) behaviour->heldWhileEnabled.clear();
            // Comes after all the callbacks, so that in OnDisable and OnDestroy the handles
            // between parts of the tree still work.
            component->EndLife();
        }
        each->EndLife();
    }
    if (parent) TellChildrenChanged(*parent);
    if (world) {
        // Only the root is queued, as deleting it takes the tree below with it.
        world->destroyed.push_back(&object);
    } else {
        delete &object;
    }
}

void World::DestroyRootsOf(Scene& scene) {
    // The earlier mark is remembered and put back, because an OnDestroy may have another scene
    // removed while this one is being cleared.
    Scene* outer = std::exchange(tearingDown, &scene);
    for (const auto& root : HandlesOf(scene.roots)) {
        // A callback may have moved a root to another scene or under a parent since the handles
        // were taken, and it is then spared.
        if (root && root->scene == &scene && !root->parent) DestroyObjectNow(*root);
    }
    tearingDown = outer;
    // Has to happen before FreeDestroyed, since `dying` is read from the objects themselves.
    std::erase_if(scene.roots, [](SceneObject* root) { return root->dying; });
}

void World::DestroyComponentNow(Component& component) {
    if (component.destroyBegun || !component.IsAlive()) return;
    component.destroyBegun = true;
    Handle<Component> self(component);
    Behaviour* behaviour = component.asBehaviour;
    if (behaviour && behaviour->enableCalled) Disable(*behaviour);
    if (component.createCalled) Guarded("OnDestroy", [&] { component.OnDestroy(); });
    // The component leaves its owner only after its callbacks, which can still find it there.
    std::erase(component.Owner().components, &component);
    component.heldWhileAlive.clear();
    if (behaviour) behaviour->heldWhileEnabled.clear();
    component.EndLife();
    if (World* world = Find()) {
        world->destroyed.push_back(&component);
    } else {
        delete &component;
        --Detail::liveComponents;
    }
}

void World::FreeDestroyed() {
    // A destructor may queue further objects. They land in the emptied list, and the loop goes on
    // until none are left.
    while (!destroyed.empty()) {
        auto freeing = std::move(destroyed);
        destroyed.clear();
        for (Object* object : freeing) {
            // Counted before the delete, because the cast needs an object that still exists.
            if (dynamic_cast<Component*>(object)) --Detail::liveComponents;
            delete object;
        }
    }
}

void World::DestroyAll() {
    // Works on a copy, since a callback may add or remove scenes meanwhile.
    std::vector<Scene*> all = loaded;
    all.push_back(kept);
    for (Scene* scene : all) {
        DestroyRootsOf(*scene);
        // The assets are let go only after the objects whose handles refer to them have been
        // destroyed.
        scene->held.clear();
    }
}

// Scenes

Scene& World::AddScene(std::string name) {
    auto* scene = new Scene();
    scene->name = std::move(name);
    // Listed last, but not made active and not announced; both are up to the caller.
    loaded.push_back(scene);
    return *scene;
}

void World::ReplaceAll(Scene& incoming) {
    // Set before the old scenes go, so that an OnDestroy that asks for the active scene gets the
    // incoming one.
    active = &incoming;
    // RemoveScene erases from `loaded`, so the loop needs a list of its own.
    const auto leaving = loaded;
    for (Scene* scene : leaving) {
        if (scene == &incoming) continue;
        RemoveScene(*scene, false);
        if (!scene->name.empty()) Service<Scenes>().onUnloaded.Raise(*scene);
    }
    Service<Scenes>().onActiveChanged.Raise(nullptr, incoming);
}

void World::Hold(Scene& scene, std::vector<Asset<DataAsset>> assets) {
    scene.held.insert(scene.held.end(), std::make_move_iterator(assets.begin()), std::make_move_iterator(assets.end()));
}

void World::SetSource(SceneObject& object, Asset<DataAsset> source) {
    object.source = std::move(source);
}

void World::MoveRoot(SceneObject& root, Scene& scene) {
    // Precondition: the root has no parent. No callback runs, and the object stays as active as it
    // was.
    if (root.scene == &scene) return;
    if (root.scene) std::erase(root.scene->roots, &root);
    SetSceneOf(root, &scene);
    scene.roots.push_back(&root);
}

void World::SetActive(Scene& scene) {
    if (active == &scene) return;
    // The active scene may have been taken off the list already, so it is passed on as the earlier
    // one only if it is still found there.
    Scene* earlier = std::ranges::find(loaded, active) != loaded.end() ? active : nullptr;
    active = &scene;
    Service<Scenes>().onActiveChanged.Raise(earlier, scene);
}

void World::RemoveScene(Scene& scene, bool replaceActive) {
    // A scene that is not listed, such as the kept one or one already removed, is left alone.
    if (std::ranges::find(loaded, &scene) == loaded.end()) return;
    DestroyRootsOf(scene);
    std::erase(loaded, &scene);
    scene.held.clear();
    scene.EndLife();
    destroyed.push_back(&scene);
    if (active == &scene && replaceActive) {
        // There has to be an active scene: the one loaded longest takes over, and if none is left
        // a new unnamed one is made, as at the start.
        active = loaded.empty() ? &AddScene({}) : loaded.front();
        Service<Scenes>().onActiveChanged.Raise(nullptr, *active);
    }
}

void World::Defer(std::vector<WaitingLink> links) {
    // Adds to the links that earlier scenes left waiting. Nothing is tried here, so the caller
    // follows up with RetryDeferred, as Bring does.
    deferred.insert(deferred.end(), std::make_move_iterator(links.begin()), std::make_move_iterator(links.end()));
}

}  // namespace Engine
