#pragma once

#include <map>

#include "app/shell/user_messages.h"
#include "engine/core/behaviour.h"
#include "ui/notices/info_dialog.h"
#include "ui/notices/info_notification.h"

namespace Morvane {

/// The application's dialog and notification services behind the product delivery's messages.
class UiUserMessages : public UserMessages {
public:
    MessageId ShowDialog(const std::string& title, const std::string& text,
                         std::function<void(const std::string&)> onClicked,
                         const std::vector<std::string>& buttonNames) override;
    void CloseDialog(MessageId dialog) override;
    MessageId ShowNotification(NoteKind kind, const std::string& text) override;
    void SetProgress(MessageId note, float progress) override;
    void HideNotification(MessageId note) override;

private:
    std::map<MessageId, InfoDialogWindow> dialogs;
    std::map<MessageId, InfoNotifHandle> notes;
    MessageId last = 0;
};

/// Placed in the first scene, beside the dialog and notification services: from its creation on, what the product
/// delivery tells the user goes through them.
class UserMessagesFromUi : public Engine::Behaviour {
public:
    static void Describe(Engine::TypeBuilder<UserMessagesFromUi>& type);

private:
    void OnCreate() override;
};

}  // namespace Morvane
