/*
 * Connects animators with the rest of a scene: boolean parameters driven by values or shared
 * variables, animator state kept over a disable, notice of a state starting or ending, and
 * messages or delayed triggers sent from state scripts. The state scripts hold no scene logic
 * themselves; they find a companion component on the animator's object and pass their names or
 * delay to it. Several components do their set-up on the first enable only and treat later enables
 * differently, so the isInit flags decide which path runs.
 */
#include "bindings/animators/animator_relays.h"

namespace Morvane::Bindings {

// Boolean parameters

void AnimatorBooleanHelper::AnimatorBooleanHelperItem::Describe(Engine::TypeBuilder<AnimatorBooleanHelperItem>& type) {
    type.Field("parameterName", &AnimatorBooleanHelperItem::parameterName)
        .Field("invert", &AnimatorBooleanHelperItem::invert)
        .Field("state", &AnimatorBooleanHelperItem::state);
}

// Settles who leads at the start: a constant takes its value from the animator, a variable writes
// its value to it. The animator is kept as a plain pointer for later writes.
void AnimatorBooleanHelper::AnimatorBooleanHelperItem::Init(Engine::Animator& animator) {
    mAnimator = &animator;
    if (state.UseConstant) {
        // Read through the same inversion that writing applies, so that a restore keeps what the animator showed.
        state.ConstantValue = animator.GetBool(parameterName) != invert;
    } else {
        Write();
    }
}

void AnimatorBooleanHelper::AnimatorBooleanHelperItem::Write() const {
    // Comparing with invert flips the value only when invert is true: true with invert gives
    // false, false with invert gives true.
    if (mAnimator) mAnimator->SetBool(parameterName, state.Value() != invert);
}

void AnimatorBooleanHelper::AnimatorBooleanHelperItem::Take(bool b) {
    state.SetValue(b);
    // With a variable in use, the write is left to the change handler that OnEnable subscribes, so
    // a value taken while the component is disabled is not written here. A constant has no such
    // handler and is written at once.
    if (state.UseConstant || !state.Variable) Write();
}

void AnimatorBooleanHelper::Describe(Engine::TypeBuilder<AnimatorBooleanHelper>& type) {
    type.Field("parameterList", &AnimatorBooleanHelper::parameterList)
        .Field("restoreAnimeStateOnEnable", &AnimatorBooleanHelper::restoreAnimeStateOnEnable)
        .Operation("SetAnimatorParameters", &AnimatorBooleanHelper::SetAnimatorParameters)
        .Operation("ToggleAnimatorParameters", &AnimatorBooleanHelper::ToggleAnimatorParameters)
        .Operation("SetAnimeParamOn", &AnimatorBooleanHelper::SetAnimeParamOn)
        .Operation("SetAnimeParamOff", &AnimatorBooleanHelper::SetAnimeParamOff)
        .Operation("ToggleAnimeParam", &AnimatorBooleanHelper::ToggleAnimeParam);
}

// Runs once, from the first enable or from whichever setter is called earlier. The flag is set
// before the animator is looked up, so an object without one is not searched again and its items
// stay without effect.
void AnimatorBooleanHelper::Init() {
    if (isInit) return;
    isInit = true;
    myAnimator = Get<Engine::Animator>();
    if (!myAnimator) return;
    for (auto& item : parameterList) item.Init(*myAnimator);
}

void AnimatorBooleanHelper::Restore() {
    for (const auto& item : parameterList) item.Write();
}

void AnimatorBooleanHelper::OnEnable() {
    if (!isInit) {
        Init();
    } else if (restoreAnimeStateOnEnable) {
        // Writes each item's value again, constants included, in case the animator lost its
        // parameters while it was disabled.
        Restore();
    }
    for (auto& item : parameterList) {
        if (item.state.HasValidVariable()) {
            // The handler holds a reference to the item inside parameterList, so the list must not
            // be resized or reordered while the component is enabled.
            WhileEnabled(item.state.Variable->onChanged.Subscribe([&item] { item.Write(); }));
        }
    }
}

void AnimatorBooleanHelper::SetAnimatorParameters(bool v) {
    Init();
    for (auto& item : parameterList) item.Take(v);
}

void AnimatorBooleanHelper::ToggleAnimatorParameters() {
    Init();
    // Each item flips its own value, so items with separate values that differ go on differing.
    for (auto& item : parameterList) item.Take(!item.state.Value());
}

// Writes straight to the animator, without the list's inversion and without updating a listed
// item. If the name is also in parameterList, the next restore puts the item's own value back.
void AnimatorBooleanHelper::SetAnimeParam(const std::string& paramName, bool s) {
    Init();
    if (myAnimator) myAnimator->SetBool(paramName, s);
}

void AnimatorBooleanHelper::ToggleAnimeParam(const std::string& paramName) {
    Init();
    if (myAnimator) myAnimator->SetBool(paramName, !myAnimator->GetBool(paramName));
}

// Without an animator the answer is false, the same as for a parameter that is off.
bool AnimatorBooleanHelper::GetAnimeParam(const std::string& paramName) {
    Init();
    return myAnimator && myAnimator->GetBool(paramName);
}

// Saved animators

void SaveAnimatorsState::SaveAnimatorStateItem::Describe(Engine::TypeBuilder<SaveAnimatorStateItem>& type) {
    type.Field("anim", &SaveAnimatorStateItem::anim);
}

void SaveAnimatorsState::Describe(Engine::TypeBuilder<SaveAnimatorsState>& type) {
    type.Field("mTargetAnimatorList", &SaveAnimatorsState::mTargetAnimatorList);
}

// The first enable only records the objects under each animator. Later enables put them back to
// that first record, not to how they were at the last disable, and then give the animators the
// parameters, layers and speed that OnDisable saved.
void SaveAnimatorsState::OnEnable() {
    if (!isInit) {
        isInit = true;
        for (const auto& item : mTargetAnimatorList) {
            // The record is added before the animator is checked, so there is one for each list
            // entry, left empty where no animator is set.
            AnimTransform& record = mSavedOriginalAnimeTransform.emplace_back();
            if (!item.anim) continue;
            // Objects that are inactive at this moment are not recorded, and later enables leave
            // them alone.
            item.anim->Owner().ForEachInTree(Engine::Inactive::Skip, [&](Engine::SceneObject& object) {
                record.animeHierachie.push_back(
                    {&object, object.IsActive(), object.Position(), object.Rotation(), object.LocalScale()});
            });
        }
        return;
    }
    for (const auto& record : mSavedOriginalAnimeTransform) {
        for (const auto& info : record.animeHierachie) {
            if (!info.tr) continue;
            info.tr->SetActive(info.active);
            info.tr->SetPosition(info.position);
            info.tr->SetRotation(info.rotation);
            info.tr->SetLocalScale(info.scale);
        }
    }
    for (auto& item : mTargetAnimatorList) {
        // canRestore stays false until OnDisable has saved this entry; before that, savedSpeed
        // holds nothing taken from the animator.
        if (!item.canRestore || !item.anim) continue;
        Engine::Animator& animator = *item.anim;
        Engine::Log::Info("Restoring Animator parameters : {}", animator.Name());
        for (const AnimParam& parameter : item.parms) {
            // The variant holds one type at a time, so at most one of these three tests writes the
            // parameter.
            if (const auto* f = std::get_if<float>(&parameter.data)) animator.SetFloat(parameter.paramNameHash, *f);
            if (const auto* i = std::get_if<int>(&parameter.data)) animator.SetInteger(parameter.paramNameHash, *i);
            if (const auto* b = std::get_if<bool>(&parameter.data)) animator.SetBool(parameter.paramNameHash, *b);
        }
        // OnDisable appends to this list and to the layers, so both are emptied once used;
        // otherwise old values would be replayed along with the new.
        item.parms.clear();
        Engine::Log::Info("Restoring Animator Layers : {}", animator.Name());
        for (const AnimLayer& layer : item.layers) {
            animator.SetLayerWeight(layer.layerIndex, layer.weight);
            // Starts the saved state at its saved time, so the layer goes on from where it was and
            // not from the beginning.
            animator.Play(layer.stateNameHash, layer.layerIndex, layer.stateNormalizedTime);
        }
        item.layers.clear();
        animator.SetSpeed(item.savedSpeed);
    }
}

// Saves through the animator's own list of parameters, by hash, so nothing has to be named by the
// designer. An entry whose animator is gone is skipped and keeps what it had.
void SaveAnimatorsState::OnDisable() {
    for (auto& item : mTargetAnimatorList) {
        if (!item.anim) continue;
        Engine::Animator& animator = *item.anim;
        item.savedSpeed = animator.Speed();
        const auto& parameters = animator.Parameters();
        Engine::Log::Info("Saving Animator parameters: {} - {}", animator.Name(), parameters.size());
        for (const auto& parameter : parameters) {
            AnimParam saved{parameter.kind, parameter.hash, {}};
            switch (parameter.kind) {
                case Engine::ParameterKind::Float:
                    saved.data = animator.GetFloat(parameter.hash);
                    break;
                case Engine::ParameterKind::Int:
                    saved.data = animator.GetInteger(parameter.hash);
                    break;
                case Engine::ParameterKind::Bool:
                    saved.data = animator.GetBool(parameter.hash);
                    break;
                case Engine::ParameterKind::Trigger:
                    // No value is read for a trigger, so its record keeps the initial data.
                    break;
            }
            item.parms.push_back(saved);
        }
        const int layers = animator.LayerCount();
        Engine::Log::Info("Saving Animator Layers: {} - {}", animator.Name(), layers);
        for (int layer = 0; layer < layers; ++layer) {
            const Engine::AnimatorStateInfo state = animator.CurrentState(layer);
            item.layers.push_back({layer, animator.GetLayerWeight(layer), state.fullPathHash, state.normalizedTime});
        }
        item.canRestore = true;
    }
}

// Playing states

void CheckAnimationState::Describe(Engine::TypeBuilder<CheckAnimationState>& type) {
    type.Field("myAnimator", &CheckAnimationState::myAnimator)
        .Field("stateName", &CheckAnimationState::stateName)
        .Field("onAnimationStateChange", &CheckAnimationState::onAnimationStateChange)
        .Property("State", &CheckAnimationState::State);
}

bool CheckAnimationState::IsStateActive() {
    return myAnimator && myAnimator->CurrentState(0).IsName(stateName);
}

// Looks at layer 0 only. A looping state counts as playing as long as it is current, whatever the
// speeds. Any other must be moving and not yet at its end: at normalized time 0.4 with speeds of 1
// it plays, at 1.0 it has ended, and with any of the three speeds at 0 it does not play.
bool CheckAnimationState::IsPlaying() {
    if (!myAnimator) return false;
    const Engine::AnimatorStateInfo state = myAnimator->CurrentState(0);
    if (!state.IsName(stateName)) return false;
    return state.loop ||
           (myAnimator->Speed() != 0 && state.speed != 0 && state.speedMultiplier != 0 && state.normalizedTime < 1);
}

void CheckAnimationState::OnEnable() {
    if (isInit) return;
    isInit = true;
    _state = IsPlaying();
    // Raised once even when the state is not playing, so listeners start from a known value. Later
    // enables raise nothing themselves; OnUpdate reports a change if there was one meanwhile.
    onAnimationStateChange.Raise(_state);
}

void CheckAnimationState::OnUpdate() {
    const bool playing = IsPlaying();
    if (playing == _state) return;
    // Stored before the event is raised, so a listener that causes another check compares with the
    // new value.
    _state = playing;
    onAnimationStateChange.Raise(playing);
}

// State scripts and their companions

void MessageEventStateMachineBehaviour::MessageEventItem::Describe(Engine::TypeBuilder<MessageEventItem>& type) {
    type.Field("name", &MessageEventItem::name).Field("message", &MessageEventItem::message);
}

void MessageEventStateMachineBehaviour::Describe(Engine::TypeBuilder<MessageEventStateMachineBehaviour>& type) {
    type.Field("itemList", &MessageEventStateMachineBehaviour::itemList)
        .Operation("ProcessMessage", &MessageEventStateMachineBehaviour::ProcessMessage);
}

// Raises the first item with this name; further items of the same name are not reached, and an
// unknown name does nothing.
void MessageEventStateMachineBehaviour::ProcessMessage(const std::string& messageName) {
    const auto found = std::ranges::find(itemList, messageName, &MessageEventItem::name);
    if (found != itemList.end()) found->message.Raise();
}

void MessageEventStateMachine::Describe(Engine::TypeBuilder<MessageEventStateMachine>& type) {
    type.Base<Engine::StateScript>()
        .Field("onStateEnterMessageList", &MessageEventStateMachine::onStateEnterMessageList)
        .Field("onStateExitMessageList", &MessageEventStateMachine::onStateExitMessageList);
}

void MessageEventStateMachine::Send(Engine::Animator& animator, const std::vector<std::string>& names) {
    // The companion is looked up until one is found and then kept, so later messages go to that
    // same component.
    if (!msgBehaviour) msgBehaviour = animator.Get<MessageEventStateMachineBehaviour>();
    if (!msgBehaviour) return;
    for (const auto& name : names) msgBehaviour->ProcessMessage(name);
}

void MessageEventStateMachine::OnStateEnter(Engine::Animator& animator, int) {
    Send(animator, onStateEnterMessageList);
}

void MessageEventStateMachine::OnStateExit(Engine::Animator& animator, int) {
    Send(animator, onStateExitMessageList);
}

void WaitStateMachineBehaviour::Describe(Engine::TypeBuilder<WaitStateMachineBehaviour>&) {}

// Clears the triggers now and sets them after the delay, so that one left over from earlier does
// not fire a transition before the wait is over. The reset has to come before the list is moved
// into the routine, which leaves it without its names.
void WaitStateMachineBehaviour::DelayAction(float delay, std::vector<std::string> triggerFlagList, bool resetTriggers) {
    if (!myAnimator) myAnimator = Get<Engine::Animator>();
    if (resetTriggers && myAnimator) {
        for (const auto& trigger : triggerFlagList) myAnimator->ResetTrigger(trigger);
    }
    StartRoutine(DelayActionRoutine(delay, std::move(triggerFlagList)));
}

// The list is taken by value because the routine outlives the call that started it: a reference
// would point to a list already destroyed when the wait ends.
Engine::Routine WaitStateMachineBehaviour::DelayActionRoutine(float delay, std::vector<std::string> triggerFlagList) {
    co_await Engine::Seconds(delay);
    SendTriggers(triggerFlagList);
}

void WaitStateMachineBehaviour::SendTriggers(const std::vector<std::string>& triggerFlagList) {
    if (!myAnimator) return;
    for (const auto& trigger : triggerFlagList) myAnimator->SetTrigger(trigger);
}

void WaitStateMachine::Describe(Engine::TypeBuilder<WaitStateMachine>& type) {
    type.Base<Engine::StateScript>()
        .Field("waitDelay", &WaitStateMachine::waitDelay)
        .Field("triggerFlagList", &WaitStateMachine::triggerFlagList);
}

// Each entry into the state starts the wait anew. Without a companion component on the animator's
// object no trigger is ever set from here.
void WaitStateMachine::OnStateEnter(Engine::Animator& animator, int) {
    currentTime = 0;
    done = false;
    if (!waitBehaviour) waitBehaviour = animator.Get<WaitStateMachineBehaviour>();
    if (waitBehaviour) waitBehaviour->DelayAction(waitDelay, triggerFlagList, true);
}

ENGINE_REGISTER(AnimatorBooleanHelper, SaveAnimatorsState, CheckAnimationState, MessageEventStateMachineBehaviour,
                MessageEventStateMachine, WaitStateMachineBehaviour, WaitStateMachine);

}  // namespace Morvane::Bindings
