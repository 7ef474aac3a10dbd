#pragma once

#include <string>

#include "engine/core/behaviour.h"
#include "ui/notices/info_notification.h"

namespace Morvane {

/// The wait notification while the main thread is held for longer than the render system allows
/// (`RenderSystem::IsBusy`): after a frame that took that long, and before a full picture of the 3D view that took
/// that long the last time, which waits for a frame that shows the notification. It shows at once, with no fade,
/// since the frames that would fade it in are the ones that do not come; it fades out when the thread is free again.
/// It sits on the UI root beside the notification service and shows nothing without one.
class BusyNotice : public Engine::Behaviour {
public:
    static void Describe(Engine::TypeBuilder<BusyNotice>& type);

    /// The term of the notification's text, and the text when no table has it.
    std::string term = "Interface/BUSY";

    /// The notification shown now, or fading out; it tests false once it is gone.
    const InfoNotifHandle& Shown() const { return shown; }

private:
    void OnEnable() override;
    void OnDisable() override;
    void Show(bool busy);

    InfoNotifHandle shown;
};

}  // namespace Morvane
