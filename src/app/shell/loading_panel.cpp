/*
 * Shows, hides and fills the loading panel, and offers it to the rest of the program as the
 * LoadingPanel service. The service is a small forwarder that holds a handle to the component, so
 * callers can keep using it after the component has gone. Showing activates the panel object
 * before its alpha is raised; hiding with a fade deactivates it only when the fade ends. Progress
 * goes to a slider or a fillable image, looked up on first need and then cached.
 */
#include "app/shell/loading_panel.h"

#include "ui/motion/tweens.h"

namespace Morvane {
namespace {

/// The run's loading panel while its component lives.
class PanelOfManager : public LoadingPanel {
public:
    // Each call tests the handle first: once the manager is destroyed, calls do nothing and
    // IsShown answers false.
    explicit PanelOfManager(LoadingPanelManager& manager) : manager(&manager) {}
    void ShowPanel(LoadingType loadType, bool showImmediate) override {
        if (manager) manager->ShowPanel(loadType, showImmediate);
    }
    void HidePanel(bool hideImmediate) override {
        if (manager) manager->HidePanel(hideImmediate);
    }
    void SetInfo(const std::string& text) override {
        if (manager) manager->SetInfo(text);
    }
    void SetProgress(float progress) override {
        if (manager) manager->SetProgress(progress);
    }
    bool IsShown() const override { return manager && manager->IsShown(); }

private:
    Engine::Handle<LoadingPanelManager> manager;
};

}  // namespace

void LoadingPanelManager::Describe(Engine::TypeBuilder<LoadingPanelManager>& type) {
    type.Base<VornTools::SingletonTemplate<LoadingPanelManager>>()
        .Field("panel", &LoadingPanelManager::panel)
        .Field("infoLabel", &LoadingPanelManager::infoLabel)
        .Field("richTextInfoLabel", &LoadingPanelManager::richTextInfoLabel)
        .Field("progressUi", &LoadingPanelManager::progressUi)
        .Field("animatedWaitUi", &LoadingPanelManager::animatedWaitUi)
        .Field("fadeInTime", &LoadingPanelManager::fadeInTime)
        .Field("fadeOutTime", &LoadingPanelManager::fadeOutTime)
        .Operation("ShowPanelWithLoading", &LoadingPanelManager::ShowPanelWithLoading)
        .Operation("ShowPanelWithLoadingNow", &LoadingPanelManager::ShowPanelWithLoadingNow)
        .Operation("ShowPanelWithUndetermined", &LoadingPanelManager::ShowPanelWithUndetermined)
        .Operation("ShowPanelWithUndeterminedNow", &LoadingPanelManager::ShowPanelWithUndeterminedNow)
        .Operation("HidePanelNow", &LoadingPanelManager::HidePanelNow)
        .Operation("HidePanelWithFade", &LoadingPanelManager::HidePanelWithFade);
}

void LoadingPanelManager::OnCreate() {
    SingletonTemplate::OnCreate();
    // Registers a forwarder rather than the component itself, so the service's shared ownership
    // does not extend to a scene component.
    Engine::ProvideService<LoadingPanel>(std::make_shared<PanelOfManager>(*this));
}

void LoadingPanelManager::ShowPanel(LoadingType loadType, bool showImmediate) {
    if (!panel) return;
    // Comes first because IsShown goes by the object's activity, not by its alpha.
    panel->Owner().SetActive(true);
    if (showImmediate) {
        panel->SetAlpha(1);
    } else {
        UiAlphaFade::FadeCanvas(*panel, 1, fadeInTime);
    }
    const bool determined = loadType == LoadingType::determined;
    // One indicator replaces the other: the bar for determined loads, the animation for
    // undetermined ones.
    if (progressUi) progressUi->SetActive(determined);
    if (animatedWaitUi) animatedWaitUi->SetActive(!determined);
    // Clears what the last load left in the bar. Skipped for undetermined loads, which need no bar
    // and would otherwise log an error where none is set up.
    if (determined) SetProgress(0);
}

void LoadingPanelManager::HidePanel(bool hideImmediate) {
    // A scene that hides the panel when it arrives may also come by another way than a scene loader.
    if (!panel || !panel->Owner().IsActive()) return;
    if (hideImmediate) {
        panel->SetAlpha(0);
        panel->Owner().SetActive(false);
        return;
    }
    // The callback gets its own handle instead of this, and tests it, because the panel may be
    // destroyed before the fade ends. Until then the object stays active, so IsShown remains true
    // during the fade.
    Engine::Handle<Engine::CanvasGroup> fading = panel;
    UiAlphaFade::FadeCanvas(*panel, 0, fadeOutTime, [fading] {
        if (fading) fading->Owner().SetActive(false);
    });
}

bool LoadingPanelManager::IsShown() const {
    return panel && panel->Owner().IsActiveInHierarchy();
}

void LoadingPanelManager::SetInfo(const std::string& text) {
    // Whichever of the two labels is set gets the same text; the casts give the list one common
    // pointer type.
    for (Engine::Label* label :
         {static_cast<Engine::Label*>(infoLabel.Get()), static_cast<Engine::Label*>(richTextInfoLabel.Get())}) {
        if (!label) continue;
        // Empty text hides the label and leaves its old text in place, so Info can still return
        // it.
        if (text.empty()) {
            label->Owner().SetActive(false);
            continue;
        }
        if (!label->Owner().IsActiveInHierarchy()) label->Owner().SetActive(true);
        label->SetText(text);
    }
}

std::string LoadingPanelManager::Info() const {
    // The rich label wins when both are set.
    if (richTextInfoLabel) return richTextInfoLabel->Text();
    if (infoLabel) return infoLabel->Text();
    return "";
}

bool LoadingPanelManager::FindProgressUi() {
    if (m_CachedProgressSlider || m_CachedProgressImage) return true;
    if (progressUi) {
        // A slider is preferred, and an image is looked for only without one. When neither is
        // found nothing is cached, so the next call searches and logs again.
        m_CachedProgressSlider = progressUi->Get<Engine::Slider>();
        if (!m_CachedProgressSlider) m_CachedProgressImage = progressUi->Get<Engine::Image>();
    }
    if (m_CachedProgressSlider || m_CachedProgressImage) return true;
    Engine::Log::Error("No Progress UI found, please Set UI to Slider or to Image");
    return false;
}

void LoadingPanelManager::SetProgress(float value) {
    if (!FindProgressUi()) return;
    if (m_CachedProgressSlider) {
        m_CachedProgressSlider->SetValue(value);
    } else {
        m_CachedProgressImage->SetFillAmount(value);
    }
}

// Not const, because the first call may fill the cache. Without a slider or image the answer is 0.
float LoadingPanelManager::Progress() {
    if (!FindProgressUi()) return 0;
    return m_CachedProgressSlider ? m_CachedProgressSlider->Value() : m_CachedProgressImage->FillAmount();
}

ENGINE_REGISTER(LoadingPanelManager);

}  // namespace Morvane
