#pragma once

#include "engine/ui/canvas.h"

namespace Morvane {

/// Shows and hides a canvas group with fades: in over `fadeOnTime`, out over `fadeOffTime` and then deactivated.
/// Its only state is whether the group's object is active.
class UiTweenCanvas : public Engine::Behaviour {
public:
    static void Describe(Engine::TypeBuilder<UiTweenCanvas>& type);

    Engine::Handle<Engine::CanvasGroup> targetCanvas;
    float fadeOnTime = 0.5f;   ///< Seconds.
    float fadeOffTime = 0.1f;  ///< Seconds.

    bool State() const;
    /// Acts only on a change.
    void SetStateProperty(bool state);
    /// Acts even when already in that state.
    void SetState(bool state);
    void Toggle() { SetStateProperty(!State()); }
    void SetOn();
    void SetOff();
};

}  // namespace Morvane
