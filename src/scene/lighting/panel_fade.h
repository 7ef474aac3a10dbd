#pragma once

#include "engine/core/behaviour.h"
#include "engine/ui/canvas.h"

namespace Morvane {

/// Fades a panel's alpha from where it stands to `to` over `seconds` of scaled time, on `owner`, in place of the
/// fade that `running` refers to. The panel's object is switched on first and never off here.
void FadePanel(Engine::Behaviour& owner, Engine::RoutineHandle& running, Engine::CanvasGroup& panel, float to,
               float seconds);

}  // namespace Morvane
