#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/animation/clip.h"
#include "engine/core/behaviour.h"

namespace Engine {

class Animator;
class NodeAnimation;

enum class ParameterKind { Float, Int, Bool, Trigger };

/// A named input of a state machine. Triggers are flags that the transition which reads them clears.
struct AnimatorParameter {
    static void Describe(TypeBuilder<AnimatorParameter>& type);

    std::string name;
    ParameterKind kind = ParameterKind::Float;
    float defaultValue = 0;  ///< For a flag, anything but 0 is true.
};

enum class ConditionMode { If, IfNot, Greater, Less, Equals, NotEqual };

struct TransitionCondition {
    static void Describe(TypeBuilder<TransitionCondition>& type);

    std::string parameter;
    ConditionMode mode = ConditionMode::If;  ///< If and IfNot test flags and triggers; the others numbers.
    float threshold = 0;
};

/// A way from one state to another. It is taken when all its conditions hold, and, when it has an exit time, once
/// the state's normalised time has reached it. Without conditions it needs an exit time.
struct StateTransition {
    static void Describe(TypeBuilder<StateTransition>& type);

    std::string to;
    std::vector<TransitionCondition> conditions;
    std::optional<float> exitTime;  ///< Normalised time of the state it leaves.
    float duration = 0;             ///< Seconds of cross-fade.
};

/// Code run by the animator as a state is entered and left: attached to a state in the controller. Each animator
/// works with its own copies, so a script may keep state of its own.
class StateScript {
public:
    static void Describe(TypeBuilder<StateScript>& type);
    virtual ~StateScript() = default;

    virtual void OnStateEnter(Animator& /*animator*/, int /*layer*/) {}
    virtual void OnStateUpdate(Animator& /*animator*/, int /*layer*/) {}
    virtual void OnStateExit(Animator& /*animator*/, int /*layer*/) {}
};

struct AnimatorState {
    static void Describe(TypeBuilder<AnimatorState>& type);

    std::string name;
    Asset<AnimationClip> clip;       ///< May be empty: a state that only waits.
    Asset<NodeAnimation> modelClip;  ///< A model's node animation, played when there is no clip.
    float speed = 1;
    std::string speedParameter;  ///< A float parameter that multiplies the speed; none when empty.
    std::optional<bool> loop;    ///< The clip's own setting when unset.
    std::vector<StateTransition> transitions;
    std::vector<std::shared_ptr<StateScript>> scripts;
};

struct AnimatorLayer {
    static void Describe(TypeBuilder<AnimatorLayer>& type);

    std::string name = "Base Layer";
    float weight = 1;          ///< The first layer always counts whole.
    std::string defaultState;  ///< The first state when empty.
    std::vector<AnimatorState> states;
    std::vector<StateTransition> anyState;  ///< Taken from whichever state plays, unless it already goes there.
};

/// The state machines of an animator: its parameters and layers of states. A DataAsset that many animators share.
///
///   {"type": "AnimatorController", "parameters": [{"name": "Open", "kind": "Bool"}],
///    "layers": [{"states": [
///        {"name": "Closed", "clip": "anims/DoorClosed", "transitions": [
///            {"to": "Opening", "conditions": [{"parameter": "Open"}]}]},
///        {"name": "Opening", "clip": "anims/DoorOpening"}]}]}
class AnimatorController : public DataAsset {
public:
    static void Describe(TypeBuilder<AnimatorController>& type);

    std::vector<AnimatorParameter> parameters;
    std::vector<AnimatorLayer> layers;

private:
    void OnEnable() override;
    void OnFieldsChanged() override { OnEnable(); }
};

/// What an animator tells of the state that a layer plays.
struct AnimatorStateInfo {
    std::string name;
    std::int32_t shortNameHash = 0;
    std::int32_t fullPathHash = 0;  ///< Of "Layer.State".
    float normalizedTime = 0;       ///< Whole loops plus the fraction of the current one; grows past 1.
    float length = 0;               ///< Seconds of its clip.
    float speed = 1;
    float speedMultiplier = 1;
    bool loop = false;

    /// Its name or its full path.
    bool IsName(std::string_view nameOrPath) const;
};

/// Plays a controller's state machines on its object: each frame it advances the states, takes the transitions
/// whose conditions hold and poses the object from the layers' clips, each layer over the ones before by its weight.
///
/// Deactivating its object resets it, parameters and states to the controller's defaults; the reset comes after
/// every disable callback of the deactivation, so a component may save the state from its own OnDisable.
class Animator : public Behaviour {
public:
    static void Describe(TypeBuilder<Animator>& type);

    /// A 32-bit hash of a parameter or state name, as the by-hash calls take it.
    static std::int32_t Hash(std::string_view name);

    Asset<AnimatorController> controller;
    float speed = 1;

    // Parameters, by name or by hash. Unknown ones are ignored with a warning, and read as 0.

    struct ParameterInfo {
        std::string name;
        std::int32_t hash = 0;
        ParameterKind kind = ParameterKind::Float;
    };
    const std::vector<ParameterInfo>& Parameters();

    float GetFloat(std::int32_t hash);
    float GetFloat(std::string_view name) { return GetFloat(Hash(name)); }
    void SetFloat(std::int32_t hash, float value);
    void SetFloat(std::string_view name, float value) { SetFloat(Hash(name), value); }
    int GetInteger(std::int32_t hash);
    int GetInteger(std::string_view name) { return GetInteger(Hash(name)); }
    void SetInteger(std::int32_t hash, int value);
    void SetInteger(std::string_view name, int value) { SetInteger(Hash(name), value); }
    bool GetBool(std::int32_t hash);
    bool GetBool(std::string_view name) { return GetBool(Hash(name)); }
    void SetBool(std::int32_t hash, bool value);
    void SetBool(std::string_view name, bool value) { SetBool(Hash(name), value); }
    void SetTrigger(std::int32_t hash);
    void SetTrigger(std::string_view name) { SetTrigger(Hash(name)); }
    void ResetTrigger(std::int32_t hash);
    void ResetTrigger(std::string_view name) { ResetTrigger(Hash(name)); }

    // Layers and states

    int LayerCount();
    float GetLayerWeight(int layer);
    void SetLayerWeight(int layer, float weight);
    AnimatorStateInfo CurrentState(int layer);
    bool IsInTransition(int layer);

    /// Plays a state of a layer from a normalised time, at once: the pose follows inside the call, also at speed 0.
    /// A state that the layer lacks is ignored with a warning.
    void Play(std::string_view state, int layer = 0, float normalizedTime = 0);
    void Play(std::int32_t stateHash, int layer = 0, float normalizedTime = 0);

    float Speed() const { return speed; }
    void SetSpeed(float value) { speed = value; }

    /// Advances by `seconds` of its own time (times speed) and poses the object. The frame calls it.
    void Advance(float seconds);

private:
    struct Layer {
        int state = -1;
        double time = 0;  ///< Seconds into the state, speed applied.
        int next = -1;    ///< The state faded to, or -1.
        double nextTime = 0;
        float fade = 0;
        float fadeElapsed = 0;
        float weight = 1;
        bool entered = false;  ///< The current state's enter scripts have run.
        std::vector<std::vector<std::shared_ptr<StateScript>>> scripts;  ///< This animator's copies, by state.
    };

    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnFieldsChanged() override;

    void Build();
    void ResetIfPending();
    void Reset();
    const AnimatorLayer* LayerData(int layer) const;
    int FindState(int layer, std::int32_t hash) const;
    float* Value(std::int32_t hash, ParameterKind kind, bool write);
    float StateSpeed(const AnimatorState& state);
    float Length(const AnimatorState& state) const;
    bool Loops(const AnimatorState& state) const;
    bool Holds(const StateTransition& transition, float normalizedTime);
    void Consume(const StateTransition& transition);
    void Enter(int layer, int state, double time, float fade);
    void Finish(int layerIndex);
    void RunScripts(int layer, int state, void (StateScript::*call)(Animator&, int));
    void Pose();

    Asset<AnimatorController> builtController;
    std::vector<ParameterInfo> parameterInfos;
    std::vector<float> values;
    std::vector<Layer> layers;
    Subscription step;
    bool built = false;
    bool resetPending = false;
};

}  // namespace Engine
