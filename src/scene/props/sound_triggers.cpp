/*
 * Turns trigger contacts and enable or disable events into sound: each behaviour compares its
 * condition with the event that arrived, then plays a source or moves the mixer to a snapshot. The
 * two collider triggers share the helpers OnEnter and OnExit, while SnapshotActivator tests its
 * own condition type. UXHandle stands apart and keeps a flag that raises events when it changes.
 */
#include "scene/props/sound_triggers.h"

#include "engine/physics/colliders.h"

namespace Morvane {

namespace {

// OnEnterAndExit passes both this test and the one below, so with it one visit to the collider
// acts twice, on the way in and on the way out.
bool OnEnter(VornTools::ColliderTriggerCondition condition) {
    return condition == VornTools::ColliderTriggerCondition::OnEnter ||
           condition == VornTools::ColliderTriggerCondition::OnEnterAndExit;
}

bool OnExit(VornTools::ColliderTriggerCondition condition) {
    return condition == VornTools::ColliderTriggerCondition::OnExit ||
           condition == VornTools::ColliderTriggerCondition::OnEnterAndExit;
}

}  // namespace

void AudioSoundPlayTrigger::Describe(Engine::TypeBuilder<AudioSoundPlayTrigger>& type) {
    type.Field("source", &AudioSoundPlayTrigger::source).Field("condition", &AudioSoundPlayTrigger::condition);
}

// The collider that entered is not examined, so whichever one is reported here starts the source.
void AudioSoundPlayTrigger::OnTriggerEnter(Engine::Collider&) {
    if (OnEnter(condition) && source) source->Play();
}

void AudioSoundPlayTrigger::OnTriggerExit(Engine::Collider&) {
    if (OnExit(condition) && source) source->Play();
}

void SnapshotTrigger::Describe(Engine::TypeBuilder<SnapshotTrigger>& type) {
    type.Field("snapshot", &SnapshotTrigger::snapshot)
        .Field("transitionTime", &SnapshotTrigger::transitionTime)
        .Field("condition", &SnapshotTrigger::condition);
}

void SnapshotTrigger::OnTriggerEnter(Engine::Collider&) {
    if (OnEnter(condition) && snapshot) snapshot->TransitionTo(transitionTime);
}

void SnapshotTrigger::OnTriggerExit(Engine::Collider&) {
    if (OnExit(condition) && snapshot) snapshot->TransitionTo(transitionTime);
}

void SnapshotActivator::Describe(Engine::TypeBuilder<SnapshotActivator>& type) {
    type.Field("snapshot", &SnapshotActivator::snapshot)
        .Field("transitionTime", &SnapshotActivator::transitionTime)
        .Field("condition", &SnapshotActivator::condition);
}

void SnapshotActivator::OnEnable() {
    if (snapshot && (condition == VornTools::ActiveCondition::OnEnable ||
                     condition == VornTools::ActiveCondition::OnEnableAndDisable))
        snapshot->TransitionTo(transitionTime);
}

// With OnEnableAndDisable this heads for the same snapshot as OnEnable, not back to an earlier
// one.
void SnapshotActivator::OnDisable() {
    if (snapshot && (condition == VornTools::ActiveCondition::OnDisable ||
                     condition == VornTools::ActiveCondition::OnEnableAndDisable))
        snapshot->TransitionTo(transitionTime);
}

void UXHandle::Describe(Engine::TypeBuilder<UXHandle>& type) {
    type.Field("InstructionalUI", &UXHandle::InstructionalUI)
        .Field("Goal", &UXHandle::Goal)
        .Field("_state", &UXHandle::_state);
    Events::DescribeStateEvents(type);
}

void UXHandle::SetState(bool value) {
    if (value == _state) return;
    // Stored before the dispatch, so that a listener reading State() gets the new value, and one
    // that sets the same value again stops at the check above.
    _state = value;
    Dispatch(value);
}

}  // namespace Morvane

ENGINE_REGISTER(Morvane::AudioSoundPlayTrigger, Morvane::SnapshotTrigger, Morvane::SnapshotActivator);
