#include "app/shell/splash_screen.h"

#include <algorithm>

#include "app/shell/server_paths.h"
#include "engine/core/log.h"
#include "engine/core/loop/time.h"
#include "engine/core/scene/scenes.h"

namespace Morvane {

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
    if (here == order.end() || here + 1 == order.end()) return {};
    return *(here + 1);
}

void MorvaneSplashScreenManager::Show(const Engine::HandleBase& part, bool shown) {
    if (auto* component = dynamic_cast<Engine::Component*>(part.AsObject())) component->Owner().SetActive(shown);
}

void MorvaneSplashScreenManager::SetCurtainAlpha(float alpha) {
    if (Engine::Image* curtain = foregroundImage.Get()) {
        Engine::Color color = curtain->GetColor();
        color.a = alpha;
        curtain->SetColor(color);
    }
}

void MorvaneSplashScreenManager::OnEnable() {
    // Enabled again while it runs, it goes on with the routine it has.
    if (running) return;
    running = true;
    StartRoutine(SplashRoutine());
}

Engine::Routine MorvaneSplashScreenManager::FadeCurtain(float to, float seconds) {
    Engine::Image* curtain = foregroundImage.Get();
    if (!curtain) co_return;
    const float from = curtain->GetColor().a;
    const double start = Engine::Time::Unscaled();
    for (;;) {
        const double elapsed = Engine::Time::Unscaled() - start;
        const float t = seconds > 0 ? static_cast<float>(std::min(1.0, elapsed / seconds)) : 1.0f;
        SetCurtainAlpha(from + (to - from) * t);
        if (t >= 1) break;
        co_await Engine::NextFrame();
    }
    // Each fade is followed by a wait of its own length, in game time.
    co_await Engine::Seconds(seconds);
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
        animator->Play(animator->CurrentState(0).shortNameHash, 0, 0);
        while (animator && animator->CurrentState(0).normalizedTime < 1) co_await Engine::NextFrame();
        co_await Engine::Seconds(waitDelay);
    }

    SetCurtainAlpha(0);
    Show(foregroundImage, true);
    co_await Engine::NextFrame();
    co_await FadeCurtain(1, fadeInDelay);

    Show(animator, false);
    Show(page, true);
    if (progress) progress->SetValue(0);
    co_await Engine::NextFrame();

    co_await FadeCurtain(0, fadeOutDelay);
    Show(foregroundImage, false);

    const double loadStart = Engine::Time::Now();
    const std::string next = NextSceneName();
    if (next.empty()) {
        Engine::Log::Error("[MorvaneSplashScreenManager] No scene follows \"{}\" in the build order.",
                           Engine::Service<Engine::Scenes>().Active().Name());
    } else {
        const auto loading = Engine::Service<Engine::Scenes>().LoadAsync(next, Engine::LoadMode::Single);
        while (loading.IsRunning()) {
            if (progress) progress->SetValue(loading.Progress());
            co_await Engine::NextFrame();
        }
    }
    if (progress) progress->SetValue(1);
    while (Engine::Time::Now() - loadStart < minDisplayTime) co_await Engine::NextFrame();

    SetCurtainAlpha(0);
    Show(foregroundImage, true);
    co_await FadeCurtain(1, fadeInDelay);

    Show(animator, false);
    Show(page, false);
    Show(backgroundImage, false);
    co_await FadeCurtain(0, fadeOutDelay);

    Show(foregroundImage, false);
    running = false;
    if (autodestroy) Engine::Destroy(Owner(), 0.2f);
}

ENGINE_REGISTER(MorvaneSplashScreenManager);

}  // namespace Morvane
