#pragma once

#include "engine/core/behaviour.h"
#include "engine/media/audio_source.h"
#include "engine/physics/physics.h"
#include "foundation/data/events.h"
#include "foundation/helpers/helpers.h"

namespace Morvane {

/// Plays its source when something enters or leaves the trigger collider of its object.
class AudioSoundPlayTrigger : public Engine::Behaviour, public Engine::ContactListener {
public:
    static void Describe(Engine::TypeBuilder<AudioSoundPlayTrigger>& type);

    Engine::Handle<Engine::AudioSource> source;
    VornTools::ColliderTriggerCondition condition = VornTools::ColliderTriggerCondition::OnEnterAndExit;

private:
    void OnTriggerEnter(Engine::Collider& other) override;
    void OnTriggerExit(Engine::Collider& other) override;
};

/// Moves the mixer to its snapshot when something enters or leaves the trigger collider of its object.
class SnapshotTrigger : public Engine::Behaviour, public Engine::ContactListener {
public:
    static void Describe(Engine::TypeBuilder<SnapshotTrigger>& type);

    Engine::Asset<Engine::MixerSnapshot> snapshot;
    float transitionTime = 0.5f;  ///< Seconds.
    VornTools::ColliderTriggerCondition condition = VornTools::ColliderTriggerCondition::OnEnterAndExit;

private:
    void OnTriggerEnter(Engine::Collider& other) override;
    void OnTriggerExit(Engine::Collider& other) override;
};

/// Moves the mixer to its snapshot when it is enabled, disabled, or both.
class SnapshotActivator : public Engine::Behaviour {
public:
    static void Describe(Engine::TypeBuilder<SnapshotActivator>& type);

    Engine::Asset<Engine::MixerSnapshot> snapshot;
    float transitionTime = 0.5f;
    VornTools::ActiveCondition condition = VornTools::ActiveCondition::OnEnableAndDisable;

private:
    void OnEnable() override;
    void OnDisable() override;
};

/// The steps of the AR placement instructions, and what each waits for. Only the two lists are declared here.
struct UIManager {
    enum class InstructionUI {
        CrossPlatformFindAPlane = 0,
        FindAFace = 1,
        FindABody = 2,
        FindAnImage = 3,
        FindAnObject = 4,
        PlatformCoachingOverlay = 5,
        TapToPlace = 6,
        None = 7
    };
    enum class InstructionGoals {
        FoundAPlane = 0,
        FoundMultiplePlanes = 1,
        FoundAFace = 2,
        FoundABody = 3,
        FoundAnImage = 4,
        FoundAnObject = 5,
        PlacedAnObject = 6,
        None = 7
    };
};

/// The state of one step of the AR placement instructions, with the events that a change raises.
struct UXHandle : Events::StateEvents {
    static void Describe(Engine::TypeBuilder<UXHandle>& type);

    UXHandle() = default;
    UXHandle(UIManager::InstructionUI ui, UIManager::InstructionGoals goal) : InstructionalUI(ui), Goal(goal) {}

    UIManager::InstructionUI InstructionalUI = UIManager::InstructionUI::None;
    UIManager::InstructionGoals Goal = UIManager::InstructionGoals::None;
    bool _state = false;

    bool State() const { return _state; }
    /// Raises the events only when the value changes.
    void SetState(bool value);
};

}  // namespace Morvane
