#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/event.h"
#include "engine/core/maths.h"
#include "engine/core/scene/layers.h"
#include "engine/core/types/type_builder.h"

namespace Engine {

class Component;
class Scene;

/// Whether a search looks at objects that are not active in the hierarchy.
enum class Inactive { Skip, Include };

/// Which pose stays as it is when an object changes parent.
enum class Keep { WorldPose, LocalPose };

/// A node of a scene: a name, a pose, ordered children and components. Its parent, or its scene, owns it.
///
/// Space is left-handed: x right, y up, z forward, in metres. Angles are in degrees.
class SceneObject final : public Object {
public:
    static void Describe(TypeBuilder<SceneObject>& type);

    /// A new, empty, active object: last under `parent`, or at the top of the active scene.
    static SceneObject& Create(std::string name, SceneObject* parent = nullptr);
    SceneObject& AddChild(std::string childName) { return Create(std::move(childName), this); }

    const std::string& Name() const { return name; }
    void SetName(std::string newName) { name = std::move(newName); }
    /// "/Root/Child"
    std::string Path() const;
    /// What "#id" references and FindById go by; usually empty.
    const std::string& Id() const { return id; }
    const std::string& Tag() const { return tag; }
    void SetTag(std::string newTag) { tag = std::move(newTag); }
    int Layer() const { return layer; }
    void SetLayer(int newLayer);

    /// Null inside a template.
    Scene* GetScene() const { return scene; }
    /// True inside a template and while a scene is being read: no callback runs, and nothing is active.
    bool IsDormant() const { return scene == nullptr; }

    // Activity

    /// The object's own flag.
    bool IsActive() const { return active; }
    bool IsActiveInHierarchy() const { return activeInHierarchy; }
    /// Runs the callbacks that follow from it inside the call, parents first.
    void SetActive(bool value);

    // Hierarchy

    SceneObject* Parent() const { return parent; }
    SceneObject& Root();
    /// A view that any change of the children spoils. Loop over ChildHandles when the body may cause one.
    std::span<SceneObject* const> Children() const { return children; }
    std::vector<Handle<SceneObject>> ChildHandles() const { return {children.begin(), children.end()}; }
    int ChildCount() const { return static_cast<int>(children.size()); }
    /// Throws Error when out of range.
    SceneObject& Child(int index) const;
    /// By a path of names from here, where ".." goes up. Inactive objects are found too.
    SceneObject* Find(std::string_view path);
    /// Also true for the object itself.
    bool IsWithin(const SceneObject& ancestor) const;

    /// Makes it the last child of `newParent`, or a root of its scene. Throws Error if that would make a loop.
    void SetParent(SceneObject* newParent, Keep keep = Keep::WorldPose);
    int SiblingIndex() const;
    /// Clamped to the siblings there are.
    void SetSiblingIndex(int index);
    void MoveToFirst() { SetSiblingIndex(0); }
    void MoveToLast() { SetSiblingIndex(std::numeric_limits<int>::max()); }

    /// Visits this object and those below it, depth first. `visit` must leave the hierarchy as it is.
    template <class F>
    void ForEachInTree(Inactive inactive, const F& visit) {
        if (inactive == Inactive::Skip && !active) return;
        visit(*this);
        for (SceneObject* child : children) child->ForEachInTree(inactive, visit);
    }

    // Pose, relative to the parent

    Vec3 LocalPosition() const { return localPosition; }
    Quat LocalRotation() const { return localRotation; }
    Vec3 LocalEuler() const;
    Vec3 LocalScale() const { return localScale; }
    void SetLocalPosition(Vec3 position);
    void SetLocalRotation(Quat rotation);
    void SetLocalEuler(Vec3 degrees);
    void SetLocalScale(Vec3 scale);
    Mat4 LocalMatrix() const;

    // Pose in the world

    Vec3 Position() const { return Vec3(WorldMatrix()[3]); }
    Quat Rotation() const;
    Vec3 Euler() const;
    /// Exact unless a rotated child stands under an unevenly scaled parent.
    Vec3 WorldScale() const;
    void SetPosition(Vec3 position);
    void SetRotation(Quat rotation);
    void SetEuler(Vec3 degrees);

    Vec3 Forward() const { return Rotation() * Vec3(0, 0, 1); }
    Vec3 Right() const { return Rotation() * Vec3(1, 0, 0); }
    Vec3 Up() const { return Rotation() * Vec3(0, 1, 0); }

    const Mat4& WorldMatrix() const;
    /// Differs from its earlier values whenever the world pose may have changed.
    std::uint32_t PoseStamp() const;

    Vec3 PointToWorld(Vec3 local) const;
    Vec3 PointToLocal(Vec3 world) const;
    /// Rotated only.
    Vec3 DirectionToWorld(Vec3 local) const { return Rotation() * local; }
    Vec3 DirectionToLocal(Vec3 world) const { return glm::inverse(Rotation()) * world; }
    /// Rotated and scaled.
    Vec3 VectorToWorld(Vec3 local) const;
    Vec3 VectorToLocal(Vec3 world) const;

    void Move(Vec3 worldOffset) { SetPosition(Position() + worldOffset); }
    /// About the object's own axes.
    void Turn(Quat rotation) { SetLocalRotation(localRotation * rotation); }
    void TurnInWorld(Quat rotation) { SetRotation(rotation * Rotation()); }
    void RotateAround(Vec3 point, Vec3 axis, float degrees);
    void LookAt(Vec3 point, Vec3 up = Vec3(0, 1, 0));

    /// After its own local position, rotation or scale was changed.
    Event<> onLocalPoseChanged;
    /// When the world pose goes out of date, also through an ancestor; not again until it has been read. Listeners
    /// only take note: they neither read poses nor change the hierarchy.
    Event<> onWorldPoseStale;

    // Components. T may be a class, one of its bases or an interface.

    /// On an active object, OnCreate and OnEnable run inside the call; `setUp` fills in the fields before that.
    template <class T>
    T& Add(const std::type_identity_t<std::function<void(T&)>>& setUp = {}) {
        auto prepare = [&setUp](Component& component) { setUp(static_cast<T&>(component)); };
        return static_cast<T&>(setUp ? Add(TypeOf<T>(), prepare) : Add(TypeOf<T>()));
    }
    Component& Add(const TypeInfo& type, const std::function<void(Component&)>& setUp = {});

    /// In the order they were added; a view, like Children.
    std::span<Component* const> Components() const { return components; }
    Component* Get(const TypeInfo& type) const;

    template <class T>
    T* Get() const {
        for (Component* component : components) {
            if (T* found = dynamic_cast<T*>(component)) return found;
        }
        return nullptr;
    }

    /// Throws Error if there is none.
    template <class T>
    T& Require() const {
        T* found = Get<T>();
        if (!found) ThrowNoComponent(typeid(T));
        return *found;
    }

    template <class T>
    T& GetOrAdd() {
        T* found = Get<T>();
        return found ? *found : Add<T>();
    }

    template <class T>
    std::vector<T*> GetAll() const {
        std::vector<T*> all;
        CollectInto(all);
        return all;
    }

    /// Looks at this object, whether active or not, and then depth first below it.
    template <class T>
    T* FindInChildren(Inactive inactive = Inactive::Skip) const {
        if (T* found = Get<T>()) return found;
        for (const SceneObject* child : children) {
            if (inactive == Inactive::Skip && !child->active) continue;
            if (T* found = child->FindInChildren<T>(inactive)) return found;
        }
        return nullptr;
    }

    template <class T>
    std::vector<T*> FindAllInChildren(Inactive inactive = Inactive::Skip) const {
        std::vector<T*> all;
        CollectInto(all);
        for (SceneObject* child : children) {
            child->ForEachInTree(inactive, [&all](SceneObject& object) { object.CollectInto(all); });
        }
        return all;
    }

    /// Looks at this object and then upwards, at inactive objects too.
    template <class T>
    T* FindInParents() const {
        T* found = Get<T>();
        return found || !parent ? found : parent->FindInParents<T>();
    }

    /// Calls the operation of that name on every component that has one. False if none has.
    bool Send(std::string_view operation) { return SendValue(operation, nullptr, nullptr); }
    template <class A>
    bool Send(std::string_view operation, A&& argument) {
        const auto stored = Detail::Store(std::forward<A>(argument));
        return SendValue(operation, &ValueTypeOf<Detail::Stored<A>>(), &stored);
    }

private:
    friend class World;
    friend class SceneReader;

    SceneObject() = default;
    ~SceneObject() override;

    template <class T>
    void CollectInto(std::vector<T*>& all) const {
        for (Component* component : components) {
            if (T* found = dynamic_cast<T*>(component)) all.push_back(found);
        }
    }

    [[noreturn]] void ThrowNoComponent(const std::type_info& type) const;
    bool SendValue(std::string_view operation, const ValueType* type, const void* argument);
    std::vector<SceneObject*>* Siblings() const;
    void LocalPoseChanged();
    void MarkWorldPoseStale();
    void RefreshWorldPose() const;

    std::string name;
    std::string id;
    std::string tag;
    int layer = kDefaultLayer;
    bool active = true;
    bool activeInHierarchy = false;
    bool dying = false;

    Scene* scene = nullptr;
    SceneObject* parent = nullptr;
    std::vector<SceneObject*> children;  ///< Owned.
    std::vector<Component*> components;  ///< Owned.
    Asset<DataAsset> source;             ///< The template it was made from, which stays loaded with it.

    Vec3 localPosition{0};
    Quat localRotation{1, 0, 0, 0};
    Vec3 localScale{1};
    mutable Mat4 worldMatrix{1};
    mutable Quat worldRotation{1, 0, 0, 0};
    mutable std::uint32_t poseStamp = 0;
    mutable bool worldPoseStale = true;
};

/// Destroys an object with all below it, a component or an asset: at the end of the frame, or of the first frame
/// after `delay` seconds of scaled time. Null is ignored.
void Destroy(Object* object, float delay = 0);
inline void Destroy(Object& object, float delay = 0) {
    Destroy(&object, delay);
}
inline void Destroy(const HandleBase& handle, float delay = 0) {
    Destroy(handle.AsObject(), delay);
}

/// The same inside the call: OnDisable, then OnDestroy, then its handles turn false.
void DestroyNow(Object* object);
inline void DestroyNow(Object& object) {
    DestroyNow(&object);
}
inline void DestroyNow(const HandleBase& handle) {
    DestroyNow(handle.AsObject());
}

}  // namespace Engine
