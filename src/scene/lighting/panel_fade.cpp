/*
 * Runs the tween as a routine on the owner; each step writes the alpha only while the panel's
 * handle still resolves.
 */
#include "scene/lighting/panel_fade.h"

namespace Morvane {

void FadePanel(Engine::Behaviour& owner, Engine::RoutineHandle& running, Engine::CanvasGroup& panel, float to,
               float seconds) {
    panel.Owner().SetActive(true);
    Engine::Handle<Engine::CanvasGroup> faded(&panel);
    owner.RestartRoutine(running, Engine::Tween(panel.Alpha(), to, seconds, [faded](float alpha) {
        if (faded) faded->SetAlpha(alpha);
    }));
}

}  // namespace Morvane
