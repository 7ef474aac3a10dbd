#pragma once

#include "app/shell/scene_loader.h"
#include "engine/ui/canvas.h"
#include "engine/ui/controls.h"
#include "engine/ui/graphic.h"
#include "engine/ui/label.h"
#include "foundation/services/singleton.h"

namespace Morvane {

/// The one full-screen panel that covers scene loads: a message, and a progress bar or a wait animation. It is
/// placed in the first scene and kept across loads; from its creation on it is the run's loading panel.
class LoadingPanelManager : public VornTools::SingletonTemplate<LoadingPanelManager>, public LoadingPanel {
public:
    static void Describe(Engine::TypeBuilder<LoadingPanelManager>& type);

    Engine::Handle<Engine::CanvasGroup> panel;
    Engine::Handle<Engine::Label> infoLabel;
    Engine::Handle<Engine::RichLabel> richTextInfoLabel;
    Engine::Handle<Engine::SceneObject> progressUi;  ///< Carries a slider, or a fillable image.
    Engine::Handle<Engine::SceneObject> animatedWaitUi;
    float fadeInTime = 0.1f;
    float fadeOutTime = 0.2f;

    void ShowPanel(LoadingType loadType, bool showImmediate) override;
    void HidePanel(bool hideImmediate) override;
    void SetInfo(const std::string& text) override;
    std::string Info() const;
    void SetProgress(float value) override;
    float Progress();
    bool IsShown() const override;

    void ShowPanelWithLoading() { ShowPanel(LoadingType::determined, false); }
    void ShowPanelWithLoadingNow() { ShowPanel(LoadingType::determined, true); }
    void ShowPanelWithUndetermined() { ShowPanel(LoadingType::undetermined, false); }
    void ShowPanelWithUndeterminedNow() { ShowPanel(LoadingType::undetermined, true); }
    void HidePanelNow() { HidePanel(true); }
    void HidePanelWithFade() { HidePanel(false); }

private:
    void OnCreate() override;
    /// False, with an error, when the progress bar has neither.
    bool FindProgressUi();

    Engine::Handle<Engine::Slider> m_CachedProgressSlider;
    Engine::Handle<Engine::Image> m_CachedProgressImage;
};

}  // namespace Morvane
