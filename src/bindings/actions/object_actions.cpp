/*
 * Carries out switching actions that designers set up: on scene objects, their children or
 * siblings, on single behaviours, or by a named message. ActionsObject::Process does one action,
 * and ActionsBehaviour runs a list of them on request or when it is enabled or disabled. The other
 * components switch lists of objects or raise events, two of them by the outcome of a platform
 * filter. The list switching all goes through SetAll, which passes over empty handles, so a
 * destroyed target does not stop the rest.
 */
#include "bindings/actions/object_actions.h"

#include "engine/core/scene/linker.h"
#include "engine/core/types/value_types.h"
#include "engine/platform/screen.h"

namespace Morvane::Bindings {
namespace {

using Type = ActionsObject::ActionObjectType;

void Switch(Engine::SceneObject& object, int mode) {
    // mode: 1 on, 0 off, -1 the opposite of its own flag
    object.SetActive(mode < 0 ? !object.IsActive() : mode == 1);
}

// Reaches the direct children only. With mode -1 each child flips by its own flag, so a mixed
// group stays mixed: on, off, on becomes off, on, off.
void SwitchChildren(Engine::SceneObject& target, int mode) {
    for (const auto& child : target.ChildHandles()) {
        if (child) Switch(*child, mode);
    }
}

/// False when the target has no parent.
bool SwitchSiblings(Engine::SceneObject& target, int mode) {
    Engine::SceneObject* parent = target.Parent();
    if (!parent) {
        Engine::Log::Warning("Action Object : {} has no parent", target.Name());
        return false;
    }
    for (const auto& sibling : parent->ChildHandles()) {
        // The target is among its parent's children and has to be left out, or it would be
        // switched with its siblings.
        if (sibling && sibling.Get() != &target) Switch(*sibling, mode);
    }
    return true;
}

using ObjectList = std::vector<Engine::Handle<Engine::SceneObject>>;

void SetAll(const ObjectList& objects, bool active) {
    for (const auto& object : objects) {
        if (object) object->SetActive(active);
    }
}

}  // namespace

void ActionsObject::Describe(Engine::TypeBuilder<ActionsObject>& type) {
    type.Field("actionType", &ActionsObject::actionType)
        .Field("targetTransform", &ActionsObject::targetTransform)
        .Field("targetComponent", &ActionsObject::targetComponent)
        .Field("functionName", &ActionsObject::functionName)
        .Field("paramString", &ActionsObject::paramString)
        .Field("useParamString", &ActionsObject::useParamString)
        .Operation("Process", &ActionsObject::Process);
}

// Sorts the action by its number first, because the component actions, 11 to 13, read
// targetComponent while 0 to 10 read targetTransform. A new action must therefore fall in the
// right range as well as get its case in the switch. Each handle is checked before use: one that
// was set and has since gone ends the action quietly, one that was never set is logged.
void ActionsObject::Process() const {
    const int value = static_cast<int>(actionType);
    if (value >= static_cast<int>(Type::EnableComponent) && value <= static_cast<int>(Type::ToggleComponent)) {
        if (!targetComponent) {
            // A target that went with its scene, as a closing scene's objects go one by one, leaves nothing to do.
            if (!targetComponent.WasSet()) Engine::Log::Warning("Action Object target component not set");
            return;
        }
        Engine::Behaviour& behaviour = *targetComponent;
        // Toggling reads the behaviour's own enabled flag, not whether its object is active.
        behaviour.SetEnabled(actionType == Type::EnableComponent    ? true
                             : actionType == Type::DisableComponent ? false
                                                                    : !behaviour.IsEnabled());
        return;
    }
    // Numbers outside the enumeration, which stored data could hold, end here without a message.
    // The component actions have already returned above.
    if (value < 0 || value > static_cast<int>(Type::EnableObjectAndDisableSibilings)) return;
    if (!targetTransform) {
        if (targetTransform.WasSet()) return;  // gone with its scene, like a destroyed component above
        const auto& handles =
            static_cast<const Engine::HandleType&>(Engine::ValueTypeOf<Engine::Handle<Engine::SceneObject>>());
        // A handle that was not set may still have a link waiting to be resolved. A path that
        // starts with '@' gets an information line; any other unset target gets the warning.
        if (const Engine::Detail::Link* awaited = handles.PendingLink(&targetTransform);
            awaited && awaited->path.starts_with('@')) {
            // An object that another scene places, such as the loading panel that the application's start makes,
            // is absent when this scene is opened on its own: there is nothing to act on, and nothing is wrong.
            Engine::Log::Info("Action Object target {} is in no loaded scene", awaited->path);
        } else {
            Engine::Log::Warning("Action Object target not set");
        }
        return;
    }
    Engine::SceneObject& target = *targetTransform;
    switch (actionType) {
        case Type::SendMessage:
            if (functionName.empty()) {
                // Without this check an empty name would go to Send and be reported as an
                // operation that no component has.
                Engine::Log::Warning("Action Object function not set");
            } else if (!(useParamString ? target.Send(functionName, paramString) : target.Send(functionName))) {
                // A message that nothing takes is the designer's mistake, not a quiet no-op.
                Engine::Log::Error("[SceneObject] No component of {} has the operation \"{}\"", target.Path(),
                                   functionName);
            }
            break;
        case Type::EnableObject:
            Switch(target, 1);
            break;
        case Type::DisableObject:
            Switch(target, 0);
            break;
        case Type::ToggleObject:
            Switch(target, -1);
            break;
        case Type::EnableChild:
            SwitchChildren(target, 1);
            break;
        case Type::DisableChild:
            SwitchChildren(target, 0);
            break;
        case Type::ToggleChild:
            SwitchChildren(target, -1);
            break;
        case Type::EnableSibilings:
            SwitchSiblings(target, 1);
            break;
        case Type::DisableSibilings:
            SwitchSiblings(target, 0);
            break;
        case Type::ToggleSibilings:
            SwitchSiblings(target, -1);
            break;
        case Type::EnableObjectAndDisableSibilings:
            // The siblings go off before the target comes on, so that a group of alternatives,
            // such as pages, does not show two at once.
            SwitchSiblings(target, 0);
            Switch(target, 1);
            break;
        default:
            break;
    }
}

void ActionsBehaviour::Describe(Engine::TypeBuilder<ActionsBehaviour>& type) {
    type.Field("processOnEnable", &ActionsBehaviour::processOnEnable)
        .Field("processOnDisable", &ActionsBehaviour::processOnDisable)
        .Field("actions", &ActionsBehaviour::actions)
        .Operation("Process", &ActionsBehaviour::Process);
}

// Runs the actions in list order, so a later one acts on what the earlier ones left behind.
// Turning an object on and then toggling it leaves it off.
void ActionsBehaviour::Process() {
    // A copy: an action may switch this very component, and the list with it, off.
    const std::vector<ActionsObject> running = actions;
    for (const ActionsObject& action : running) action.Process();
}

void ActionsBehaviour::OnEnable() {
    if (processOnEnable) Process();
}

void ActionsBehaviour::OnDisable() {
    if (processOnDisable) Process();
}

void ActiveSceneObjects::Describe(Engine::TypeBuilder<ActiveSceneObjects>& type) {
    type.Field("activeList", &ActiveSceneObjects::activeList)
        .Field("inactiveList", &ActiveSceneObjects::inactiveList)
        .Operation("SetActive", &ActiveSceneObjects::SetActive)
        .Operation("SetInactive", &ActiveSceneObjects::SetInactive)
        .Operation("ProcessActiveList", &ActiveSceneObjects::ProcessActiveList);
}

// The inactive list goes second and so wins for an object that is in both: with s true it is
// switched on, then off again.
void ActiveSceneObjects::ProcessActiveList(bool s) {
    SetAll(activeList, s);
    SetAll(inactiveList, !s);
}

void SceneObjectsToggle::Describe(Engine::TypeBuilder<SceneObjectsToggle>& type) {
    type.Field("startState", &SceneObjectsToggle::startState)
        .Field("targets", &SceneObjectsToggle::targets)
        .Property("State", &SceneObjectsToggle::State, &SceneObjectsToggle::SetState)
        .Operation("SetState", &SceneObjectsToggle::SetState)
        .Operation("SetOn", &SceneObjectsToggle::SetOn)
        .Operation("SetOff", &SceneObjectsToggle::SetOff)
        .Operation("Toggle", &SceneObjectsToggle::Toggle);
}

// The recorded state is false until something is applied. A SetState(false) before the first frame
// therefore leaves the targets as the scene has them, while SetOff would switch them off.
void SceneObjectsToggle::SetState(bool s) {
    if (s != m_State) Apply(s);
}

// The state is recorded after the targets have been switched, so code that reads State during the
// switching still gets the former value. Targets changed from elsewhere do not alter it; SetOn and
// SetOff bring them back in line.
void SceneObjectsToggle::Apply(bool s) {
    SetAll(targets, s);
    m_State = s;
}

void PlaformFilterActiveSceneObjects::Describe(Engine::TypeBuilder<PlaformFilterActiveSceneObjects>& type) {
    type.Field("filter", &PlaformFilterActiveSceneObjects::filter)
        .Field("activeList", &PlaformFilterActiveSceneObjects::activeList)
        .Field("inactiveList", &PlaformFilterActiveSceneObjects::inactiveList)
        .Operation("SetActive", &PlaformFilterActiveSceneObjects::SetActive)
        .Operation("SetInactive", &PlaformFilterActiveSceneObjects::SetInactive)
        .Operation("ProcessActiveList", &PlaformFilterActiveSceneObjects::ProcessActiveList);
}

// The same order as in ActiveSceneObjects. Each enable runs this again with a fresh filter result,
// which overrides what SetActive or SetInactive did before.
void PlaformFilterActiveSceneObjects::ProcessActiveList(bool s) {
    SetAll(activeList, s);
    SetAll(inactiveList, !s);
}

void PlaformFilterActions::Describe(Engine::TypeBuilder<PlaformFilterActions>& type) {
    type.Field("filter", &PlaformFilterActions::filter)
        .Field("ignoreInBatchMode", &PlaformFilterActions::ignoreInBatchMode)
        .Field("filterAction", &PlaformFilterActions::filterAction)
        .Field("filterSucces", &PlaformFilterActions::filterSucces)
        .Field("filterFail", &PlaformFilterActions::filterFail)
        .Operation("ProcessActiveList", &PlaformFilterActions::ProcessActiveList);
}

// The event that carries the result is raised first, then the one for the outcome, so listeners of
// filterSucces or filterFail can count on filterAction having been raised already.
void PlaformFilterActions::ProcessActiveList(bool s) {
    filterAction.Raise(s);
    if (s) {
        filterSucces.Raise();
    } else {
        filterFail.Raise();
    }
}

void PlaformFilterActions::OnEnable() {
    // A run without a screen is one without graphics, as automated builds are.
    const bool batch = Engine::FindService<Engine::Screen>() == nullptr;
    // Without a screen and with ignoreInBatchMode set, the filter is not asked at all:
    // filterAction gets false and filterFail follows. With the flag off, the filter decides as it
    // does in a run with a screen.
    ProcessActiveList(batch && ignoreInBatchMode ? false : filter.CheckPlatform());
}

ENGINE_REGISTER(ActionsBehaviour, ActiveSceneObjects, SceneObjectsToggle, PlaformFilterActiveSceneObjects,
                PlaformFilterActions);

}  // namespace Morvane::Bindings
