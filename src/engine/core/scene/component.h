#pragma once

#include "engine/core/scene/scene_object.h"

namespace Engine {

/// A part of a scene object, which owns it. A plain Component has no enabled flag and no part in the frame;
/// most classes derive from Behaviour.
///
/// Constructors only set defaults: templates hold components that never come to life.
class Component : public Object {
public:
    static void Describe(TypeBuilder<Component>& type);

    SceneObject& Owner() const { return *ownerObject; }
    const std::string& Name() const { return ownerObject->Name(); }

    template <class T>
    T* Get() const {
        return ownerObject->Get<T>();
    }
    template <class T>
    T& Require() const {
        return ownerObject->Require<T>();
    }
    template <class T>
    T* FindInChildren(Inactive inactive = Inactive::Skip) const {
        return ownerObject->FindInChildren<T>(inactive);
    }
    template <class T>
    std::vector<T*> FindAllInChildren(Inactive inactive = Inactive::Skip) const {
        return ownerObject->FindAllInChildren<T>(inactive);
    }
    template <class T>
    T* FindInParents() const {
        return ownerObject->FindInParents<T>();
    }

    /// Whether OnCreate has begun.
    bool WasCreated() const { return createCalled; }

    /// Holds a subscription until the component is destroyed.
    void WhileAlive(Subscription subscription);

protected:
    /// Once the fields are set and the object stands in a scene, whether active or not. In a new tree it runs for
    /// all components, parents first, before any OnCreate.
    virtual void OnAttached() {}
    /// Once, when the object is first active in the hierarchy.
    virtual void OnCreate() {}
    /// Only after an OnCreate.
    virtual void OnDestroy() {}

    /// The object, or one of its ancestors, has another parent. Like the next, it reaches inactive objects too.
    virtual void OnParentChanged() {}
    /// A child of the object came, went or changed place.
    virtual void OnChildrenChanged() {}

private:
    friend class World;

    SceneObject* ownerObject = nullptr;
    Behaviour* asBehaviour = nullptr;
    std::vector<Subscription> heldWhileAlive;
    bool attachCalled = false;
    bool createCalled = false;
    bool destroyBegun = false;
};

}  // namespace Engine
