#pragma once

#include <string>
#include <vector>

#include "bindings/actions/object_actions.h"
#include "engine/animation/animator.h"
#include "engine/core/behaviour.h"
#include "engine/input/gestures.h"
#include "engine/media/audio_source.h"
#include "engine/ui/controls.h"

// Guided flights: a camera flown by an animator clip with a sound track, cut into named sequences that show their
// own objects and fade a curtain at their borders, with a slider and a swipe that scrub it.

namespace Morvane {

class UiAlphaFade;

/// A fade at one border of a sequence: how far its curtain (1 = shown) stands at a time.
struct AnimTransition {
    enum class TransitionMode { None = 0, FadeIn = 1, FadeOut = 2 };
    static void Describe(Engine::TypeBuilder<AnimTransition>& type);

    TransitionMode transition = TransitionMode::None;
    float duration = 0;  ///< Seconds. A fade of 0 s gives a curtain of 0 rather than a division by zero.

    /// Seconds into the fade, counted from `startTime` forward for a fade in and backward for a fade out.
    float Elapsed(float startTime, float currentTime) const;
    bool isInTransition(float startTime, float currentTime) const;
    /// 0 for None, 1 before the fade, then falling by 1 over its duration, unbounded below.
    float GetTransitionValue(float startTime, float currentTime) const;
};

/// A named stretch of a flight. While it is the current one, its objects are shown and the curtain follows its fades.
struct AnimSequence {
    static void Describe(Engine::TypeBuilder<AnimSequence>& type);

    std::string name;
    float startTime = 0;  ///< Seconds into the clip.
    float duration = -1;  ///< Seconds; a negative one is never active.
    AnimTransition inTransition;
    AnimTransition outTransition;
    std::vector<Engine::Handle<Engine::SceneObject>> sceneObjectList;
    std::vector<Bindings::ActionsObject> actionsOnSequenceEnable;
    std::vector<Bindings::ActionsObject> actionsOnSequenceDisable;

    bool State() const { return state; }
    /// Processes only a change.
    void SetState(bool value);
    /// Shows or hides the objects and runs the matching actions, whatever the state was.
    void Process(bool s);
    bool isInSequence(float currentTime) const;
    bool isInTransition(float currentTime) const;
    /// The curtain's alpha at a time: 1 at the start of a fade in, 0 once it has cleared, back to 1 at the end of a
    /// fade out. A fade of 0 s gives 0.
    float GetTransitionValue(float currentTime) const;

private:
    bool state = false;
};

/// Plays a camera flight from its start whenever enabled: the animator state `animationName` on its own object, the
/// sound track faded in, and the sequence of the moment shown with the curtain `uiTransitionPage` following its fades.
/// With AutoStopAnimation it disables itself when the time leaves every sequence or the clip ends.
class CameraAnimation : public Engine::Behaviour {
public:
    static void Describe(Engine::TypeBuilder<CameraAnimation>& type);

    std::string animationName;
    Engine::Handle<Engine::AudioSource> source;  ///< Optional.
    float volume = 1;
    Engine::Handle<Engine::SceneObject> uiTransitionPage;
    std::vector<AnimSequence> seq;
    Engine::DesignerEvent<> onAnimationStartEvent;
    Engine::DesignerEvent<> onAnimationStopEvent;
    std::vector<Bindings::ActionsObject> onAnimationStart;
    std::vector<Bindings::ActionsObject> onAnimationStop;

    bool AutoStopAnimation() const { return autoStopAnimation; }
    void SetAutoStopAnimation(bool value) { autoStopAnimation = value; }
    /// The sequence being played, or null.
    const AnimSequence* CurrentSequence() const;

    /// Rebuilds `seq` from the children, each named "Label_start-end" in frames: at 25, 30 or `fpsRate` frames a
    /// second.
    void BuildSequenceFromHierachie() { BuildSequenceFromHierachie(25); }
    void BuildSequenceFromHierachie30() { BuildSequenceFromHierachie(30); }
    void BuildSequenceFromHierachie(int fpsRate);

private:
    void Init();
    void OnEnable() override;
    void OnDisable() override;
    void OnUpdate() override;

    Engine::Handle<Engine::Animator> animator;
    Engine::Handle<UiAlphaFade> uiFade;
    int currentSequence = -1;
    int sleepTimeoutBefore = -2;
    bool autoStopAnimation = true;
};

/// Lets a slider follow a playing animation and its sound, and scrub them while it is pressed. The slider's object
/// carries a PointerTrigger, whose presses and releases it hears while enabled.
class ControlAnimation : public Engine::Behaviour {
public:
    enum class EnabledAction { Nothing = 0, SetAnimeToSliderValue = 1, SetSliderToAnimeValue = 2 };
    static void Describe(Engine::TypeBuilder<ControlAnimation>& type);

    Engine::Handle<Engine::Animator> myAnimator;
    Engine::Handle<Engine::AudioSource> source;  ///< Optional.
    Engine::Handle<Engine::Slider> slider;
    EnabledAction doOnEnable = EnabledAction::Nothing;
    Engine::DesignerEvent<> onControllerActive;
    Engine::DesignerEvent<> onControllerInactive;

    /// 0..1 of the animation.
    float Progress() const { return progress; }
    void SetProgress(float p);
    /// Puts the animation, its sound and the slider at `p` at once.
    void ForceProgress(float p);
    bool Pause() const { return pause; }
    void SetPause(bool value);
    bool IsPressed() const { return isPressed; }

    /// The animator's normalised time, and writing it: the state replayed from there, the sound moved along.
    float AnimatorProgress() const;
    void SetAnimatorProgress(float p);

    void Press();
    void Release();

private:
    void OnEnable() override;
    void OnDisable() override;
    void OnUpdate() override;

    std::vector<Engine::Subscription> triggers;
    Engine::Subscription sliderChanged;
    float progress = 0;
    float currentSpeed = 1;
    bool pointerDownPauseStatus = false;
    bool pause = false;
    bool isPressed = false;
};

/// Scrubs a ControlAnimation with a horizontal swipe of `touchNumber` fingers on the screen transform gesture of its
/// object. A swipe ends when the finger count changes or the fingers lift; the animation stays paused.
class TouchControlAnimation : public Engine::Behaviour {
public:
    static void Describe(Engine::TypeBuilder<TouchControlAnimation>& type);

    Engine::Handle<ControlAnimation> controller;
    int touchNumber = 3;
    Engine::Vec2 speed{1, 1};

    bool IsSwiping() const { return gestureActive; }

private:
    void OnEnable() override;
    void Transformed();

    Engine::Handle<Engine::TransformGesture> gesture;
    bool isInit = false;
    bool gestureActive = false;
    float currentProgress = 0;
};

}  // namespace Morvane
