/*
 * Plays two kinds of opening sequence as coroutines: one also loads the next scene behind a
 * progress page, the other only plays an animation. Both hide their changes of picture behind the
 * foreground image, which fades to opaque, lets the parts beneath be swapped, and fades away
 * again. The first keeps its object across scenes, because its routine has to outlive the scene
 * that the load replaces. Each stores its routine in currentRoutine, which stops a second enable
 * from starting another run, and clears it at the end.
 */
#include "app/shell/splash_screen.h"

#include <algorithm>

#include "app/shell/server_paths.h"
#include "engine/core/log.h"
#include "engine/core/loop/time.h"
#include "engine/core/scene/scenes.h"

namespace Morvane {
namespace {

// Switches the whole object that carries the component, with whatever else sits on it. A handle
// with no component behind it is passed over, so optional parts need no check by the caller.
void Show(const Engine::HandleBase& part, bool shown) {
    if (auto* component = dynamic_cast<Engine::Component*>(part.AsObject())) component->Owner().SetActive(shown);
}

void SetCurtainAlpha(const Engine::Handle<Engine::Image>& curtain, float alpha) {
    if (!curtain) return;
    Engine::Color color = curtain->GetColor();
    color.a = alpha;
    curtain->SetColor(color);
}

/// The curtain fades in real time, so that a paused game does not hold it half way; the wait of its own length
/// that follows is in game time.
Engine::Routine FadeCurtain(Engine::Handle<Engine::Image> curtain, float to, float seconds) {
    // Without a curtain both the fade and the wait after it are skipped.
    if (!curtain) co_return;
    // The fade starts from the present alpha, which is why callers set it to 0 before fading in.
    // From 0 to 1 over 2 seconds, the alpha is 0.25 after half a second.
    const float from = curtain->GetColor().a;
    const double start = Engine::Time::Unscaled();
    for (;;) {
        const double elapsed = Engine::Time::Unscaled() - start;
        // Capping at 1 makes the last step land exactly on the target. A length of zero or less
        // jumps there at once and avoids the division.
        const float t = seconds > 0 ? static_cast<float>(std::min(1.0, elapsed / seconds)) : 1.0f;
        SetCurtainAlpha(curtain, from + (to - from) * t);
        if (t >= 1) break;
        co_await Engine::NextFrame();
    }
    // A length of 0.5 therefore takes about a second in all at normal game speed: half fading,
    // half holding.
    co_await Engine::Seconds(seconds);
}

/// Until the current state of the first layer has played to its end.
Engine::Routine AnimationEnd(Engine::Handle<Engine::Animator> animator) {
    while (animator && animator->CurrentState(0).normalizedTime < 1) co_await Engine::NextFrame();
}

}  // namespace

void MorvaneSplashScreenManager::Describe(Engine::TypeBuilder<MorvaneSplashScreenManager>& type) {
    type.Field("backgroundImage", &MorvaneSplashScreenManager::backgroundImage)
        .Field("foregroundImage", &MorvaneSplashScreenManager::foregroundImage)
        .Field("playStartAnimation", &MorvaneSplashScreenManager::playStartAnimation)
        .Field("animator", &MorvaneSplashScreenManager::animator)
        .Field("waitDelay", &MorvaneSplashScreenManager::waitDelay)
        .Field("fadeInDelay", &MorvaneSplashScreenManager::fadeInDelay)
        .Field("fadeOutDelay", &MorvaneSplashScreenManager::fadeOutDelay)
        .Field("page", &MorvaneSplashScreenManager::page)
        .Field("progress", &MorvaneSplashScreenManager::progress)
        .Field("minDisplayTime", &MorvaneSplashScreenManager::minDisplayTime)
        .Field("autodestroy", &MorvaneSplashScreenManager::autodestroy)
        .Field("displayVersion", &MorvaneSplashScreenManager::displayVersion)
        .Field("uiVersion", &MorvaneSplashScreenManager::uiVersion);
}

std::string MorvaneSplashScreenManager::NextSceneName() {
    auto& scenes = Engine::Service<Engine::Scenes>();
    const std::vector<std::string> order = scenes.BuildOrder();
    const auto here = std::find(order.begin(), order.end(), scenes.Active().Name());
    // The end test comes first, since stepping past the end iterator is not allowed. An active
    // scene that is last in the order, or not in it, gives an empty name.
    if (here == order.end() || here + 1 == order.end()) return {};
    return *(here + 1);
}

void MorvaneSplashScreenManager::OnEnable() {
    // Enabled again while it runs, it goes on with the routine it has.
    if (currentRoutine.IsRunning()) return;
    currentRoutine = StartRoutine(SplashRoutine());
}

Engine::Routine MorvaneSplashScreenManager::SplashRoutine() {
    Engine::KeepAcrossScenes(Owner());
    if (displayVersion && uiVersion) {
        if (const auto info = AppInfoSO::Info()) uiVersion->SetText(info->Label(false, false));
    }
    Show(backgroundImage, true);
    Show(page, false);

    if (playStartAnimation && animator) {
        Show(animator, true);
        Show(foregroundImage, false);
        // Restarts the state the animator is in, so that AnimationEnd waits for a full pass even
        // if that state had already been playing.
        animator->Play(animator->CurrentState(0).shortNameHash, 0, 0);
        co_await AnimationEnd(animator);
        co_await Engine::Seconds(waitDelay);
    }

    // Made clear before it is switched on, so that the curtain does not flash up opaque for a
    // frame.
    SetCurtainAlpha(foregroundImage, 0);
    Show(foregroundImage, true);
    co_await Engine::NextFrame();
    co_await FadeCurtain(foregroundImage, 1, fadeInDelay);

    // The curtain is opaque here, so the change from animation to page goes unseen. The bar is
    // reset before the page is uncovered.
    Show(animator, false);
    Show(page, true);
    if (progress) progress->SetValue(0);
    co_await Engine::NextFrame();

    co_await FadeCurtain(foregroundImage, 0, fadeOutDelay);
    Show(foregroundImage, false);

    // Taken before the load, so loading time counts towards minDisplayTime: with a minimum of 3
    // seconds, a load of 1 leaves 2 to wait and a load of 5 leaves none.
    const double loadStart = Engine::Time::Now();
    // Has to be asked before the load, because the answer depends on which scene is active.
    const std::string next = NextSceneName();
    if (next.empty()) {
        // Not fatal: the page still stays for its minimum time, and the splash then fades away
        // over the scene that was already there.
        Engine::Log::Error("[MorvaneSplashScreenManager] No scene follows \"{}\" in the build order.",
                           Engine::Service<Engine::Scenes>().Active().Name());
    } else {
        const auto loading = Engine::Service<Engine::Scenes>().LoadAsync(next, Engine::LoadMode::Single);
        while (loading.IsRunning()) {
            if (progress) progress->SetValue(loading.Progress());
            co_await Engine::NextFrame();
        }
    }
    // The loop ends without a last reading, so the bar is filled here, also when nothing was
    // loaded.
    if (progress) progress->SetValue(1);
    while (Engine::Time::Now() - loadStart < minDisplayTime) co_await Engine::NextFrame();

    SetCurtainAlpha(foregroundImage, 0);
    Show(foregroundImage, true);
    co_await FadeCurtain(foregroundImage, 1, fadeInDelay);

    // The splash parts go while the curtain covers them, so the last fade opens onto the scene
    // itself.
    Show(animator, false);
    Show(page, false);
    Show(backgroundImage, false);
    co_await FadeCurtain(foregroundImage, 0, fadeOutDelay);

    Show(foregroundImage, false);
    currentRoutine = {};
    if (autodestroy) Engine::Destroy(Owner(), 0.2f);
}

void SplashscreenController::Describe(Engine::TypeBuilder<SplashscreenController>& type) {
    type.Field("animeName", &SplashscreenController::animeName)
        .Field("animator", &SplashscreenController::animator)
        .Field("backgroundImage", &SplashscreenController::backgroundImage)
        .Field("foregroundImage", &SplashscreenController::foregroundImage)
        .Field("waitDelay", &SplashscreenController::waitDelay)
        .Field("fadeInDelay", &SplashscreenController::fadeInDelay)
        .Field("fadeOutDelay", &SplashscreenController::fadeOutDelay);
}

void SplashscreenController::OnEnable() {
    if (currentRoutine.IsRunning()) return;
    currentRoutine = StartRoutine(SplashRoutine());
}

// Loads no scene: once the animation is over, the curtain closes, the splash parts go, and it
// opens on whatever lies behind.
Engine::Routine SplashscreenController::SplashRoutine() {
    Show(backgroundImage, true);
    Show(animator, true);
    Show(foregroundImage, false);
    if (animator) animator->Play(animeName);
    co_await AnimationEnd(animator);
    co_await Engine::Seconds(waitDelay);

    SetCurtainAlpha(foregroundImage, 0);
    Show(foregroundImage, true);
    co_await Engine::NextFrame();
    co_await Engine::NextFrame();
    co_await FadeCurtain(foregroundImage, 1, fadeInDelay);

    Show(backgroundImage, false);
    Show(animator, false);
    co_await Engine::NextFrame();
    co_await FadeCurtain(foregroundImage, 0, fadeOutDelay);

    Show(foregroundImage, false);
    // Comes after the last wait, since the routine belongs to this object. Clearing currentRoutine
    // in the same step lets a later enable play the sequence again.
    Owner().SetActive(false);
    currentRoutine = {};
}

ENGINE_REGISTER(MorvaneSplashScreenManager, SplashscreenController);

}  // namespace Morvane
