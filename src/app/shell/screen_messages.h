#pragma once

#include <map>

#include "app/shell/user_messages.h"
#include "ui/dialogs/info_dialog.h"
#include "ui/dialogs/info_notification.h"

namespace Morvane {

/// The application's messages on screen, through the dialog and notification services of the UI root.
class ScreenMessages : public UserMessages {
public:
    /// Makes the UI root from "ui/root", keeps it across scenes, and provides this as the run's messages. Returns
    /// the root; a second call returns the first root.
    static Engine::SceneObject& Install();

    MessageId ShowDialog(const std::string& title, const std::string& text,
                         std::function<void(const std::string&)> onClicked,
                         const std::vector<std::string>& buttonNames) override;
    void CloseDialog(MessageId dialog) override;
    MessageId ShowNotification(NoteKind kind, const std::string& text) override;
    void SetProgress(MessageId note, float progress) override;
    void HideNotification(MessageId note) override;

private:
    /// Forgets what has gone from the screen, so that the maps stay small.
    void Prune();

    std::map<MessageId, InfoDialogWindow> dialogs;
    std::map<MessageId, InfoNotifHandle> notes;
    MessageId last = 0;
};

}  // namespace Morvane
