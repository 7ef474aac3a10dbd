#pragma once

#include <variant>

#include "engine/animation/animator.h"
#include "engine/core/behaviour.h"
#include "foundation/data/references.h"

namespace Morvane::Bindings {

/// Drives boolean parameters of the animator on its object from boolean references, and writes them again when
/// the object comes back, since deactivating resets an animator.
class AnimatorBooleanHelper : public Engine::Behaviour {
public:
    struct AnimatorBooleanHelperItem {
        static void Describe(Engine::TypeBuilder<AnimatorBooleanHelperItem>& type);
        std::string parameterName;
        bool invert = false;  ///< The parameter shows the opposite of the state.
        DataType::BooleanReference state;
        Engine::Handle<Engine::Animator> mAnimator;

        void Init(Engine::Animator& animator);
        void Write() const;
        void Take(bool b);
    };

    static void Describe(Engine::TypeBuilder<AnimatorBooleanHelper>& type);

    std::vector<AnimatorBooleanHelperItem> parameterList;
    bool restoreAnimeStateOnEnable = true;

    void SetAnimatorParameters(bool v);
    void ToggleAnimatorParameters();
    /// Straight to the animator's parameter, past the items and their inversion.
    void SetAnimeParam(const std::string& paramName, bool s);
    void SetAnimeParamOn(const std::string& paramName) { SetAnimeParam(paramName, true); }
    void SetAnimeParamOff(const std::string& paramName) { SetAnimeParam(paramName, false); }
    void ToggleAnimeParam(const std::string& paramName);
    bool GetAnimeParam(const std::string& paramName);

private:
    void OnEnable() override;
    void Init();
    void Restore();

    Engine::Handle<Engine::Animator> myAnimator;
    bool isInit = false;
};

/// Keeps the parameters, layer states and speed of animators across the deactivation of their objects, and puts
/// the objects below them back in the pose they had when first enabled.
class SaveAnimatorsState : public Engine::Behaviour {
public:
    struct AnimParam {
        Engine::ParameterKind type = Engine::ParameterKind::Float;
        std::int32_t paramNameHash = 0;
        std::variant<std::monostate, float, int, bool> data;  ///< Empty for triggers.
        const auto& getData() const { return data; }
    };
    struct AnimLayer {
        int layerIndex = 0;
        float weight = 1;
        std::int32_t stateNameHash = 0;
        float stateNormalizedTime = 0;
    };
    struct SaveAnimatorStateItem {
        static void Describe(Engine::TypeBuilder<SaveAnimatorStateItem>& type);
        Engine::Handle<Engine::Animator> anim;
        std::vector<AnimParam> parms;
        std::vector<AnimLayer> layers;
        float savedSpeed = 1;
        bool canRestore = false;
    };
    struct AnimTransform {
        struct TransformInfo {
            Engine::Handle<Engine::SceneObject> tr;
            bool active = true;
            Engine::Vec3 position{0};
            Engine::Quat rotation{1, 0, 0, 0};
            Engine::Vec3 scale{1};
        };
        std::vector<TransformInfo> animeHierachie;
    };

    static void Describe(Engine::TypeBuilder<SaveAnimatorsState>& type);

    std::vector<SaveAnimatorStateItem> mTargetAnimatorList;

private:
    void OnEnable() override;
    void OnDisable() override;

    std::vector<AnimTransform> mSavedOriginalAnimeTransform;
    bool isInit = false;
};

/// Tells when a named state of an animator starts or stops playing on its first layer.
class CheckAnimationState : public Engine::Behaviour {
public:
    static void Describe(Engine::TypeBuilder<CheckAnimationState>& type);

    Engine::Handle<Engine::Animator> myAnimator;
    std::string stateName;  ///< Its name or its full path.
    Engine::DesignerEvent<bool> onAnimationStateChange;

    bool State() const { return _state; }
    /// Whether the state is the current one, playing or not.
    bool IsStateActive();

private:
    void OnEnable() override;
    void OnUpdate() override;
    bool IsPlaying();

    bool _state = false;
    bool isInit = false;
};

/// Named designer events for the state scripts of its animator.
class MessageEventStateMachineBehaviour : public Engine::Behaviour {
public:
    struct MessageEventItem {
        static void Describe(Engine::TypeBuilder<MessageEventItem>& type);
        std::string name;
        Engine::DesignerEvent<> message;
    };

    static void Describe(Engine::TypeBuilder<MessageEventStateMachineBehaviour>& type);
    std::vector<MessageEventItem> itemList;

    /// Raises the first item of that name.
    void ProcessMessage(const std::string& messageName);
};

/// A state script that raises named events of the companion on the animator's object as its state is entered
/// and left.
class MessageEventStateMachine : public Engine::StateScript {
public:
    static void Describe(Engine::TypeBuilder<MessageEventStateMachine>& type);
    std::vector<std::string> onStateEnterMessageList;
    std::vector<std::string> onStateExitMessageList;

    void OnStateEnter(Engine::Animator& animator, int layer) override;
    void OnStateExit(Engine::Animator& animator, int layer) override;

private:
    void Send(Engine::Animator& animator, const std::vector<std::string>& names);
    Engine::Handle<MessageEventStateMachineBehaviour> msgBehaviour;
};

/// Sets triggers of the animator on its object after a delay.
class WaitStateMachineBehaviour : public Engine::Behaviour {
public:
    static void Describe(Engine::TypeBuilder<WaitStateMachineBehaviour>& type);

    void DelayAction(float delay, std::vector<std::string> triggerFlagList, bool resetTriggers = true);
    void SendTriggers(const std::vector<std::string>& triggerFlagList);

private:
    Engine::Routine DelayActionRoutine(float delay, std::vector<std::string> triggerFlagList);
    Engine::Handle<Engine::Animator> myAnimator;
};

/// A state script that, at each entry of its state, sets triggers after a wait of scaled time. An earlier wait
/// goes on after the state is left.
class WaitStateMachine : public Engine::StateScript {
public:
    static void Describe(Engine::TypeBuilder<WaitStateMachine>& type);
    float waitDelay = 0;  ///< Seconds.
    std::vector<std::string> triggerFlagList;

    void OnStateEnter(Engine::Animator& animator, int layer) override;

private:
    float currentTime = 0;
    bool done = false;
    Engine::Handle<WaitStateMachineBehaviour> waitBehaviour;
};

}  // namespace Morvane::Bindings
