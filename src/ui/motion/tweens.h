#pragma once

#include <functional>

#include "bindings/actions/object_actions.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"

namespace Morvane {

/// Moves one value between 0 and 1 over a duration, forward or back, from wherever it stands. Subclasses map the
/// value onto something visible. A run is driven by the frame: the first step after a play writes the starting
/// value, and the end value and the completion action always come from a later frame, never from the play call.
/// A finished tween disables itself, so an idle one costs nothing.
class TweenBase : public Engine::Behaviour {
public:
    static void Describe(Engine::TypeBuilder<TweenBase>& type);

    float duration = 5;  ///< Seconds of scaled time, for the plays without a time, Toggle and the auto start.
    bool playForwardDirection = true;  ///< The direction of the present or last run.
    bool doActionOnForwardFinished = false;
    Engine::Handle<Bindings::ActionsBehaviour> onForwardFinished;  ///< Its actions run at the end of a forward run.
    bool doActionOnReverseFinished = false;
    Engine::Handle<Bindings::ActionsBehaviour> onReverseFinished;
    bool autoStartOnEnable = false;  ///< Plays in the present direction whenever enabled.
    bool loop = false;               ///< Ping-pong: each end starts the other direction.

    void PlayForward(float time, std::function<void()> doOnceWhenFinish = {});
    void PlayReverse(float time, std::function<void()> doOnceWhenFinish = {});
    void PlayForward(std::function<void()> doOnceWhenFinish = {}) {
        PlayForward(duration, std::move(doOnceWhenFinish));
    }
    void PlayReverse(std::function<void()> doOnceWhenFinish = {}) {
        PlayReverse(duration, std::move(doOnceWhenFinish));
    }
    void Toggle();
    /// Put the value at an end at once and stop; a pending completion action is dropped.
    void SampleBegin();
    void SampleEnd();
    void InitBase();

    /// Where the driven value stands, 0 to 1.
    virtual float GetValue() const = 0;
    virtual void SetValue(float value) = 0;

protected:
    /// Finds what the tween drives.
    virtual void Init() = 0;

    void OnStart() override { InitIfNeeded(); }
    void OnEnable() override;
    void OnUpdate() override;

    void InitIfNeeded() {
        if (!isInit) InitBase();
    }

    std::function<void()> onFinish;  ///< The completion action of the present run.
    float currentDuration = 0;
    float deltaTime = 0;  ///< Seconds run so far, in the run's direction.
    bool isInit = false;
};

/// Fades the alpha of a UI object: of its canvas group, else of its graphic, else of a canvas group that it adds.
/// One fader per object serves every later fade of it: a newer fade takes over from the present alpha and drops
/// the older fade's completion action.
class UiAlphaFade : public TweenBase {
public:
    static void Describe(Engine::TypeBuilder<UiAlphaFade>& type);

    Engine::Handle<Engine::SceneObject> target;  ///< Its own object when none.
    Engine::Handle<Engine::CanvasGroup> canvasGroup;
    Engine::Handle<Engine::Graphic> graphicItem;
    float fromAlpha = 0;
    float toAlpha = 1;

    /// Fades `go` from `from` to `to`. Callers pass the present alpha, so that the fade starts where it stands.
    static void FadeAlpha(Engine::SceneObject& go, float from, float to, float seconds,
                          std::function<void()> doOnceWhenFinish = {});
    /// Activates the group's object and fades it from its present alpha. It never deactivates it.
    static void FadeCanvas(Engine::CanvasGroup& canvas, float to, float seconds,
                           std::function<void()> doOnceWhenFinish = {});
    /// The present alpha of an object as a fade sees it.
    static float AlphaOf(const Engine::SceneObject& go);

    float ValueAlpha() const;
    void SetValueAlpha(float alpha);

    float GetValue() const override;
    void SetValue(float value) override;
    void Init() override;
};

}  // namespace Morvane
