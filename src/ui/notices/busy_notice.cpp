#include "ui/notices/busy_notice.h"

#include "engine/render/components/render_system.h"
#include "engine/text/localisation.h"
#include "ui/motion/tweens.h"

namespace Morvane {

using namespace Engine;

void BusyNotice::Describe(TypeBuilder<BusyNotice>& type) {
    type.Field("term", &BusyNotice::term);
}

void BusyNotice::OnEnable() {
    RenderSystem* system = RenderSystem::Find();
    if (!system) return;
    WhileEnabled(system->onBusyChanged.Subscribe([this](bool busy) { Show(busy); }));
    if (system->IsBusy()) Show(true);
}

void BusyNotice::OnDisable() {
    Show(false);
}

void BusyNotice::Show(bool busy) {
    if (!busy) return shown.Hide();
    // One that still fades out comes back rather than a second one beside it.
    using Kind = InfoNotificationSingleton::NotificationType;
    if (!shown)
        shown = InfoNotificationSingleton::ShowNotication(Service<Localisation>().TranslateOr(term, "One moment…"),
                                                          Kind::WaitNotification);
    InfoNotifItem* item = shown.Get();
    if (!item) return;
    item->SetVisible(true);
    if (!item->m_Canvas) return;
    // Whole at once: this fade takes over the notification's own.
    item->m_Canvas->SetAlpha(1);
    UiAlphaFade::FadeAlpha(item->m_Canvas->Owner(), 1, 1, 0);
}

ENGINE_REGISTER(BusyNotice);

}  // namespace Morvane
