#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/behaviour.h"
#include "foundation/helpers/platform_filter.h"

namespace Morvane::Bindings {

/// One designer-made action on a scene object: a message by name, switching the object, its direct children or
/// its siblings, or switching one behaviour. A plain record inside its owner, which runs it with Process; tweens
/// and camera sequences hold lists of them.
struct ActionsObject {
    enum class ActionObjectType : std::int32_t {
        SendMessage = 0,
        EnableObject = 1,
        DisableObject = 2,
        ToggleObject = 3,
        EnableChild = 4,
        DisableChild = 5,
        ToggleChild = 6,
        EnableSibilings = 7,
        DisableSibilings = 8,
        ToggleSibilings = 9,
        EnableObjectAndDisableSibilings = 10,
        EnableComponent = 11,
        DisableComponent = 12,
        ToggleComponent = 13,
    };

    static void Describe(Engine::TypeBuilder<ActionsObject>& type);

    ActionObjectType actionType = ActionObjectType::SendMessage;
    Engine::Handle<Engine::SceneObject> targetTransform;
    Engine::Handle<Engine::Behaviour> targetComponent;  ///< For the three component actions only.
    std::string functionName;                           ///< The operation that SendMessage calls.
    std::string paramString;
    bool useParamString = false;  ///< SendMessage passes paramString; otherwise it passes nothing.

    /// Logs a warning, and changes nothing, when what the action needs is missing.
    void Process() const;
};

/// Runs its actions in order: on request, and when enabled or disabled if asked to.
class ActionsBehaviour : public Engine::Behaviour {
public:
    static void Describe(Engine::TypeBuilder<ActionsBehaviour>& type);

    bool processOnEnable = false;
    bool processOnDisable = false;
    std::vector<ActionsObject> actions;

    void Process();

private:
    void OnEnable() override;
    void OnDisable() override;
};

/// Switches one list of objects on and another off, or the other way round, on request.
class ActiveSceneObjects : public Engine::Behaviour {
public:
    static void Describe(Engine::TypeBuilder<ActiveSceneObjects>& type);

    std::vector<Engine::Handle<Engine::SceneObject>> activeList;
    std::vector<Engine::Handle<Engine::SceneObject>> inactiveList;

    void SetActive() { ProcessActiveList(true); }
    void SetInactive() { ProcessActiveList(false); }
    /// `activeList` takes `s`, then `inactiveList` its opposite.
    void ProcessActiveList(bool s);
};

/// Shows or hides its targets together. The start state is applied at the first frame, whatever the state was.
class SceneObjectsToggle : public Engine::Behaviour {
public:
    static void Describe(Engine::TypeBuilder<SceneObjectsToggle>& type);

    bool startState = true;
    std::vector<Engine::Handle<Engine::SceneObject>> targets;

    bool State() const { return m_State; }
    /// Only when it differs from State.
    void SetState(bool s);
    /// Apply again, even when the state is that already.
    void SetOn() { Apply(true); }
    void SetOff() { Apply(false); }
    void Toggle() { Apply(!m_State); }

private:
    void OnStart() override { Apply(startState); }
    void Apply(bool s);

    bool m_State = false;
};

/// Switches its lists by whether the platform filter passes, each time it is enabled.
class PlaformFilterActiveSceneObjects : public Engine::Behaviour {
public:
    static void Describe(Engine::TypeBuilder<PlaformFilterActiveSceneObjects>& type);

    VornTools::PlatformFilter filter;
    std::vector<Engine::Handle<Engine::SceneObject>> activeList;
    std::vector<Engine::Handle<Engine::SceneObject>> inactiveList;

    void SetActive() { ProcessActiveList(true); }
    void SetInactive() { ProcessActiveList(false); }
    void ProcessActiveList(bool s);

private:
    void OnEnable() override { ProcessActiveList(filter.CheckPlatform()); }
};

/// Raises events by whether the platform filter passes, each time it is enabled. Without graphics (a batch run),
/// it fails whatever the filter says, unless told not to.
class PlaformFilterActions : public Engine::Behaviour {
public:
    static void Describe(Engine::TypeBuilder<PlaformFilterActions>& type);

    VornTools::PlatformFilter filter;
    bool ignoreInBatchMode = true;
    Engine::DesignerEvent<bool> filterAction;
    Engine::DesignerEvent<> filterSucces;
    Engine::DesignerEvent<> filterFail;

    void ProcessActiveList(bool s);

private:
    void OnEnable() override;
};

}  // namespace Morvane::Bindings
