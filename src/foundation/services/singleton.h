#pragma once

#include <atomic>
#include <mutex>
#include <string>

#include "engine/core/behaviour.h"
#include "engine/core/log.h"

namespace VornTools {

namespace Detail {
/// The one logging step of Instance, kept out of the template.
void LogCreated(const std::string& typeName, const Engine::SceneObject& created);
void LogTooMany(const std::string& typeName);
void LogDestroyed(const std::string& typeName);
}  // namespace Detail

/// The base of a service that has one instance, reached through Instance: the dialog and notification services, the
/// orientation watcher, the managers of the shell. Derive it with the class itself: `class Dialogs : public
/// SingletonTemplate<Dialogs>`.
///
/// Instance returns the known instance, else the first active one in the loaded scenes, else a new one on an object
/// of its own that outlives scene loads. A scene's own instance outlives its scene only when
/// dontDestroyOnSceneChange is set. Once any instance of the class has been destroyed, Instance answers null with a
/// warning until a new one is created: callers accept null. Main thread only; the state belongs to the run.
template <class T>
class SingletonTemplate : public Engine::Behaviour {
public:
    static void Describe(Engine::TypeBuilder<SingletonTemplate>& type) {
        type.Field("dontDestroyOnSceneChange", &SingletonTemplate::dontDestroyOnSceneChange);
    }

    bool dontDestroyOnSceneChange = false;

    static T* Instance() {
        State& state = Engine::Service<State>();
        if (state.applicationIsQuitting) {
            Detail::LogDestroyed(TypeName());
            return nullptr;
        }
        const std::scoped_lock guard(Lock());
        if (!state.instance) {
            const std::vector<T*> found = Engine::FindAllInScenes<T>();
            state.instance = found.empty() ? nullptr : found.front();
            if (found.size() > 1) {
                Detail::LogTooMany(TypeName());
            } else if (!state.instance) {
                Engine::SceneObject& holder = Engine::SceneObject::Create("(singleton) " + TypeName());
                state.instance = &holder.Add<T>();
                Engine::KeepAcrossScenes(holder);
                Detail::LogCreated(TypeName(), holder);
            }
        }
        return state.instance.Get();
    }

protected:
    /// A service with a creation step of its own calls this one first.
    void OnCreate() override {
        if (dontDestroyOnSceneChange) Engine::KeepAcrossScenes(Owner());
        Engine::Service<State>().applicationIsQuitting = false;
    }

    void OnDestroy() override {
        if (State* state = Engine::FindService<State>()) state->applicationIsQuitting = true;
    }

private:
    struct State {
        Engine::Handle<T> instance;
        std::atomic<bool> applicationIsQuitting = false;
    };

    static std::mutex& Lock() {
        static std::mutex lock;
        return lock;
    }

    static std::string TypeName() { return Engine::FullNameOf(typeid(T)); }
};

/// A handle to the T on one object, looked up when first needed and, with autoAdd, added when missing. Given a
/// component, it looks on that component's object: a behaviour can hold one for its own object as a member,
/// `EngineCachedComponent<Camera> camera{*this};`, since the object is only asked for at the first look-up.
template <class T>
class EngineCachedComponent {
public:
    // A look-up fills these in, so that a const holder can look too.
    mutable Engine::Handle<Engine::SceneObject> targetSceneObject;
    bool autoAdd = false;
    mutable Engine::Handle<T> cachedComp;

    EngineCachedComponent(Engine::SceneObject& target, bool automaticAdd = false)
        : targetSceneObject(&target), autoAdd(automaticAdd) {}
    EngineCachedComponent(Engine::Component& component, bool automaticAdd = false)
        : autoAdd(automaticAdd), carrier(&component) {}

    /// Null when there is none and autoAdd is off; the next call looks again.
    T* Cached() const {
        if (cachedComp) return cachedComp.Get();
        if (!targetSceneObject && carrier && carrier->WasCreated()) targetSceneObject = &carrier->Owner();
        if (!targetSceneObject) return nullptr;
        cachedComp = targetSceneObject->Get<T>();
        if (cachedComp || !autoAdd) return cachedComp.Get();
        cachedComp = &targetSceneObject->Add<T>();
        return cachedComp.Get();
    }
    operator T*() const { return Cached(); }
    T* operator->() const { return Cached(); }

private:
    Engine::Handle<Engine::Component> carrier;
};

}  // namespace VornTools
