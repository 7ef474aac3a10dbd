/*
 * Keeps a tree of named nodes, each with a pose and a list of components, and carries out the
 * edits on it. A node without a scene is only data; for one in a scene, the same edits hand over
 * to World, which does the joining and activating and passes the news on. Pose setters write local
 * values and mark the world pose stale down the tree, and a getter rebuilds it from the nearest
 * fresh ancestor when it is next read. Callbacks may destroy what is being worked on, so SetParent
 * and SendValue hold handles across them.
 */
#include "engine/core/scene/scene_object.h"

#include <algorithm>

#include "engine/core/error.h"
#include "engine/core/log.h"
#include "engine/core/scene/world.h"

namespace Engine {

namespace {

std::uint32_t lastPoseStamp = 0;

/// The next segment of a path of names, and the rest after its "/".
std::string_view NextSegment(std::string_view& path) {
    const auto slash = path.find('/');
    const std::string_view segment = path.substr(0, slash);
    path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
    return segment;
}

}  // namespace

void SceneObject::Describe(TypeBuilder<SceneObject>& type) {
    type.Property("name", &SceneObject::Name, &SceneObject::SetName)
        .Property("active", &SceneObject::IsActive, &SceneObject::SetActive)
        .Property("activeInHierarchy", &SceneObject::IsActiveInHierarchy)
        .Property("tag", &SceneObject::Tag, &SceneObject::SetTag)
        .Property("layer", &SceneObject::Layer, &SceneObject::SetLayer)
        .Property("position", &SceneObject::Position, &SceneObject::SetPosition)
        .Property("localPosition", &SceneObject::LocalPosition, &SceneObject::SetLocalPosition)
        .Property("euler", &SceneObject::Euler, &SceneObject::SetEuler)
        .Property("localEuler", &SceneObject::LocalEuler, &SceneObject::SetLocalEuler)
        .Property("localScale", &SceneObject::LocalScale, &SceneObject::SetLocalScale)
        .Operation("SetActive", &SceneObject::SetActive)
        .Operation("Toggle", [](SceneObject& object) { object.SetActive(!object.IsActive()); })
        .Operation("MoveToFirst", &SceneObject::MoveToFirst)
        .Operation("MoveToLast", &SceneObject::MoveToLast)
        .Operation("SetSiblingIndex", &SceneObject::SetSiblingIndex)
        .Operation("Destroy", [](SceneObject& object) { Engine::Destroy(object); });
}

SceneObject& SceneObject::Create(std::string name, SceneObject* parent) {
    SceneObject* made = World::NewObject(std::move(name));
    // Under a dormant parent the object is only linked in; its own scene stays null, so it is
    // dormant too. Past this test parent->scene cannot be null, which the dereference below relies
    // on.
    if (parent && parent->IsDormant()) {
        made->parent = parent;
        parent->children.push_back(made);
    } else {
        World::Join(*made, parent, parent ? *parent->scene : World::Get().Active());
    }
    return *made;
}

// Frees the whole subtree by recursion. The object does not take itself out of its parent's list
// or its scene's roots, so whoever deletes it has to do that.
SceneObject::~SceneObject() {
    for (Component* component : components) {
        delete component;
        --Detail::liveComponents;
    }
    for (SceneObject* child : children) delete child;
    --Detail::liveObjects;
}

std::string SceneObject::Path() const {
    std::vector<const SceneObject*> line;
    for (const SceneObject* at = this; at; at = at->parent) line.push_back(at);
    std::string path;
    for (auto at = line.rbegin(); at != line.rend(); ++at) (path += '/') += (*at)->name;
    return path;
}

void SceneObject::SetLayer(int newLayer) {
    if (newLayer < 0 || newLayer >= kLayerCount) {
        throw Error("{}: layer {} does not exist; layers are numbered from 0 to {}.", Path(), newLayer,
                    kLayerCount - 1);
    }
    layer = newLayer;
}

void SceneObject::SetActive(bool value) {
    if (active == value) return;
    // The flag is kept even when nothing can follow from it yet. Under an inactive parent, true is
    // stored and activeInHierarchy stays false.
    active = value;
    if (IsDormant() || dying) return;
    const bool above = parent ? parent->activeInHierarchy : true;
    if (value && above) {
        World::Activate(*this);
    } else if (!value && activeInHierarchy) {
        World::Deactivate(*this);
    }
}

SceneObject& SceneObject::Root() {
    SceneObject* top = this;
    while (top->parent) top = top->parent;
    return *top;
}

SceneObject& SceneObject::Child(int index) const {
    if (index < 0 || index >= ChildCount()) {
        throw Error("{} has {} children and so none at {}.", Path(), ChildCount(), index);
    }
    return *children[static_cast<std::size_t>(index)];
}

// From A, "../B/C" goes up to the parent, down to B and on to C. An empty path gives the object
// itself, and ".." above a root gives null. Among children of the same name the first one wins.
SceneObject* SceneObject::Find(std::string_view path) {
    SceneObject* at = this;
    while (at && !path.empty()) {
        const std::string_view segment = NextSegment(path);
        // Empty segments are skipped, so "/B" and "B/" mean the same as "B": a leading slash does
        // not start from the root.
        if (segment.empty() || segment == ".") continue;
        if (segment == "..") {
            at = at->parent;
            continue;
        }
        const auto found =
            std::ranges::find_if(at->children, [&](SceneObject* child) { return child->name == segment; });
        at = found == at->children.end() ? nullptr : *found;
    }
    return at;
}

bool SceneObject::IsWithin(const SceneObject& ancestor) const {
    for (const SceneObject* at = this; at; at = at->parent) {
        if (at == &ancestor) return true;
    }
    return false;
}

std::vector<SceneObject*>* SceneObject::Siblings() const {
    if (parent) return &parent->children;
    return scene ? &scene->roots : nullptr;
}

void SceneObject::SetParent(SceneObject* newParent, Keep keep) {
    if (newParent && newParent->IsWithin(*this)) {
        throw Error("{} cannot be put under {}, which stands below it.", Path(), newParent->Path());
    }
    // Nothing is moved that is being destroyed, or put under something that is, and no error is
    // raised.
    if (dying || (newParent && newParent->dying)) return;
    Scene* newScene = newParent ? newParent->scene : scene;
    if (IsDormant() && newScene) {
        // A dormant tree that is put into a scene comes to life there.
        if (auto* siblings = Siblings()) std::erase(*siblings, this);
        parent = nullptr;
        World::Join(*this, newParent, *newScene);
        return;
    }
    if (!IsDormant() && !newScene) throw Error("{} cannot be put into a template.", Path());

    // Read while the old parent is still in place. Reading also makes the pose fresh, so that the
    // marking further down is not cut short and does reach the listeners and the children.
    const Mat4 world = WorldMatrix();
    SceneObject* oldParent = parent;
    if (auto* siblings = Siblings()) std::erase(*siblings, this);
    parent = newParent;
    if (newScene != scene) World::SetSceneOf(*this, newScene);
    if (auto* siblings = Siblings()) siblings->push_back(this);

    if (keep == Keep::WorldPose) {
        // Since world = parent * local, the parent's inverse gives the local pose that keeps the
        // object in place: under an unturned, unscaled parent at x = 10, world x = 12 becomes
        // local x = 2.
        const Mat4 local = parent ? glm::inverse(parent->WorldMatrix()) * world : world;
        DecomposeMatrix(local, localPosition, localRotation, localScale);
        LocalPoseChanged();
    } else {
        MarkWorldPoseStale();
    }
    if (IsDormant()) return;

    // Callbacks run from here on and may destroy any of the three; a handle then turns false,
    // where a plain pointer would dangle.
    Handle<SceneObject> self(this);
    Handle<SceneObject> oldOne(oldParent);
    Handle<SceneObject> newOne(newParent);
    const bool shouldBeActive = active && (parent ? parent->activeInHierarchy : true);
    if (shouldBeActive && !activeInHierarchy) {
        World::Activate(*this);
    } else if (!shouldBeActive && activeInHierarchy) {
        World::Deactivate(*this);
    }
    if (!self) return;
    World::TellParentChanged(*this);
    // The test against the new parent keeps one that is both old and new from being told twice.
    if (oldOne && oldOne != newOne) World::TellChildrenChanged(*oldParent);
    if (newOne) World::TellChildrenChanged(*newParent);
}

int SceneObject::SiblingIndex() const {
    const auto* siblings = Siblings();
    if (!siblings) return 0;
    return static_cast<int>(std::ranges::find(*siblings, this) - siblings->begin());
}

void SceneObject::SetSiblingIndex(int index) {
    auto* siblings = Siblings();
    if (!siblings) return;
    // Taken out first, so the index counts the others only: in A, B, C, moving A to 1 leaves B, C
    // and then gives B, A, C. The largest int is clamped to 2 and puts A last.
    std::erase(*siblings, this);
    const auto place = static_cast<std::size_t>(std::clamp(index, 0, static_cast<int>(siblings->size())));
    siblings->insert(siblings->begin() + static_cast<std::ptrdiff_t>(place), this);
    if (parent) World::TellChildrenChanged(*parent);
}

// Pose

Vec3 SceneObject::LocalEuler() const {
    return ToEuler(localRotation);
}

void SceneObject::SetLocalPosition(Vec3 position) {
    localPosition = position;
    LocalPoseChanged();
}

void SceneObject::SetLocalRotation(Quat rotation) {
    localRotation = Normalized(rotation);
    LocalPoseChanged();
}

void SceneObject::SetLocalEuler(Vec3 degrees) {
    SetLocalRotation(FromEuler(degrees));
}

void SceneObject::SetLocalScale(Vec3 scale) {
    localScale = scale;
    LocalPoseChanged();
}

Mat4 SceneObject::LocalMatrix() const {
    return ComposeMatrix(localPosition, localRotation, localScale);
}

Quat SceneObject::Rotation() const {
    RefreshWorldPose();
    return worldRotation;
}

Vec3 SceneObject::Euler() const {
    return ToEuler(Rotation());
}

Vec3 SceneObject::WorldScale() const {
    return parent ? parent->WorldScale() * localScale : localScale;
}

void SceneObject::SetPosition(Vec3 position) {
    SetLocalPosition(parent ? parent->PointToLocal(position) : position);
}

void SceneObject::SetRotation(Quat rotation) {
    // Solves parent * local = rotation: under a parent turned 90 degrees about y, a world turn of
    // 120 about y is stored as 30.
    SetLocalRotation(parent ? Inverse(parent->Rotation()) * rotation : rotation);
}

void SceneObject::SetEuler(Vec3 degrees) {
    SetRotation(FromEuler(degrees));
}

const Mat4& SceneObject::WorldMatrix() const {
    RefreshWorldPose();
    return worldMatrix;
}

std::uint32_t SceneObject::PoseStamp() const {
    // A pose that has been read goes stale again on the next change, which then gives a new stamp.
    RefreshWorldPose();
    return poseStamp;
}

Vec3 SceneObject::PointToWorld(Vec3 local) const {
    return TransformPoint(WorldMatrix(), local);
}

Vec3 SceneObject::PointToLocal(Vec3 world) const {
    return TransformPoint(glm::inverse(WorldMatrix()), world);
}

Vec3 SceneObject::VectorToWorld(Vec3 local) const {
    return TransformVector(WorldMatrix(), local);
}

Vec3 SceneObject::VectorToLocal(Vec3 world) const {
    return TransformVector(glm::inverse(WorldMatrix()), world);
}

void SceneObject::RotateAround(Vec3 point, Vec3 axis, float degrees) {
    const Quat turn = AngleAxis(degrees, axis);
    // On the left, the turn acts about the world's axes, so the object's facing turns along as it
    // swings round the point.
    const Quat rotation = turn * Rotation();
    SetPosition(Engine::RotateAround(Position(), point, turn));
    SetRotation(rotation);
}

void SceneObject::LookAt(Vec3 point, Vec3 up) {
    SetRotation(LookRotation(point - Position(), up));
}

void SceneObject::LocalPoseChanged() {
    // Marked before the event, so a listener that reads the world pose gets the new one.
    MarkWorldPoseStale();
    onLocalPoseChanged.Raise();
}

void SceneObject::MarkWorldPoseStale() {
    // Below a stale pose every pose is stale, so the walk can stop there.
    if (worldPoseStale) return;
    worldPoseStale = true;
    // Given only on the step from fresh to stale, so several changes with no read between them
    // share one stamp.
    poseStamp = ++lastPoseStamp;
    // The children are not marked yet, so a listener that read a child's pose here could get the
    // old one.
    onWorldPoseStale.Raise();
    for (SceneObject* child : children) child->MarkWorldPoseStale();
}

void SceneObject::RefreshWorldPose() const {
    if (!worldPoseStale) return;
    if (parent) {
        parent->RefreshWorldPose();
        worldMatrix = parent->worldMatrix * LocalMatrix();
        // Kept beside the matrix, whose axes also carry scale and so do not give the rotation
        // directly.
        worldRotation = Normalized(parent->worldRotation * localRotation);
    } else {
        worldMatrix = LocalMatrix();
        worldRotation = localRotation;
    }
    // A new object starts out stale, so MarkWorldPoseStale returns before it can give a stamp; the
    // first read does it here, and 0 means that there has been none.
    if (poseStamp == 0) poseStamp = ++lastPoseStamp;
    worldPoseStale = false;
}

// Components

Component& SceneObject::Add(const TypeInfo& type, const std::function<void(Component&)>& setUp) {
    if (!type.IsA(TypeOf<Component>()))
        throw Error("{} is no component, so it cannot be added to {}.", type.name, Path());
    if (!type.create) throw Error("{} cannot be added to {}: it is abstract.", type.name, Path());
    if (dying) throw Error("{} is being destroyed, so {} cannot be added to it.", Path(), type.name);
    for (const auto requirement : type.requirements) {
        const TypeInfo& required = requirement();
        if (!Get(required)) Add(required);
    }
    Component& added = World::NewComponent(*this, type);
    if (setUp) {
        try {
            setUp(added);
        } catch (...) {
            // The new component is already in the list, so it is taken out before it is deleted.
            // Components added for its requirements stay.
            std::erase(components, &added);
            delete &added;
            --Detail::liveComponents;
            throw;
        }
    }
    // Only after setUp, so the callbacks that World runs find the fields filled in.
    if (!IsDormant()) World::Arrive(added);
    return added;
}

Component* SceneObject::Get(const TypeInfo& type) const {
    for (Component* component : components) {
        if (component->Type().IsA(type)) return component;
    }
    return nullptr;
}

void SceneObject::ThrowNoComponent(const std::type_info& type) const {
    throw Error("{} has no {}.", Path(), ShortNameOf(type));
}

bool SceneObject::SendValue(std::string_view operation, const ValueType* type, const void* argument) {
    bool sent = false;
    // A copy made of handles, because an operation may add, remove or destroy components: a
    // destroyed one is skipped, and one added meanwhile is not called.
    for (const Handle<Component>& component : std::vector<Handle<Component>>(components.begin(), components.end())) {
        if (!component || !component->Type().HasOperation(operation)) continue;
        // Set before the call, so true means that a component has the operation, not that it
        // succeeded.
        sent = true;
        World::Guarded("Send", [&] { CallByName(*component, operation, type, argument); });
    }
    return sent;
}

void Destroy(Object* object, float delay) {
    if (object) World::Get().DestroyLater(*object, delay);
}

void DestroyNow(Object* object) {
    if (object) World::DestroyNow(*object);
}

ENGINE_REGISTER(SceneObject);

}  // namespace Engine
