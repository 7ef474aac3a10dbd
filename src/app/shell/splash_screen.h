#pragma once

#include "engine/animation/animator.h"
#include "engine/core/scene/component.h"
#include "engine/ui/controls.h"
#include "engine/ui/graphic.h"
#include "engine/ui/label.h"
#include "engine/ui/rect.h"

namespace Morvane {

/// The first scene's start: plays the start animation over a background, writes the application's version, and
/// behind a curtain that fades in and out swaps the animation for a loading page, loads the next scene of the
/// build order with its progress on a slider, then fades itself away. It outlives the load it started and, unless
/// told otherwise, destroys its own object at the end.
///
/// Waits are in scaled time; the curtain fades in real time, so a paused game does not freeze them.
class MorvaneSplashScreenManager : public Engine::Behaviour {
public:
    static void Describe(Engine::TypeBuilder<MorvaneSplashScreenManager>& type);

    Engine::Handle<Engine::Image> backgroundImage;
    Engine::Handle<Engine::Image> foregroundImage;  ///< The curtain, over everything.
    bool playStartAnimation = true;
    Engine::Handle<Engine::Animator> animator;  ///< Its object shows while it plays.
    float waitDelay = 0.5f;                     ///< Seconds after the animation has ended.
    float fadeInDelay = 0.25f;                  ///< Seconds of each fade of the curtain to opaque.
    float fadeOutDelay = 0.25f;                 ///< Seconds of each fade of the curtain to transparent.
    Engine::Handle<Engine::UiRect> page;        ///< The loading page.
    Engine::Handle<Engine::Slider> progress;    ///< Optional: the load's progress, 0 to 1.
    float minDisplayTime = 0;                   ///< Seconds the loading page stays at least, from the load's start.
    bool autodestroy = true;
    bool displayVersion = true;
    Engine::Handle<Engine::Label> uiVersion;  ///< Optional.
    Engine::RoutineHandle currentRoutine;     ///< The splash routine while it runs.

    /// The name of the scene after the active one in the build order; empty at the end of it.
    static std::string NextSceneName();

private:
    void OnEnable() override;
    Engine::Routine SplashRoutine();
};

/// A splash that only shows: plays one animation over a background, then fades a curtain over it and away, and
/// switches its own object off. It loads nothing; the scene that holds it goes on beneath.
class SplashscreenController : public Engine::Behaviour {
public:
    static void Describe(Engine::TypeBuilder<SplashscreenController>& type);

    std::string animeName;  ///< The animation state to play.
    Engine::Handle<Engine::Animator> animator;
    Engine::Handle<Engine::Image> backgroundImage;
    Engine::Handle<Engine::Image> foregroundImage;  ///< The curtain.
    float waitDelay = 0.5f;                         ///< Seconds of game time after the animation has ended.
    float fadeInDelay = 0.25f;
    float fadeOutDelay = 0.25f;
    Engine::RoutineHandle currentRoutine;

private:
    void OnEnable() override;
    Engine::Routine SplashRoutine();
};

}  // namespace Morvane
