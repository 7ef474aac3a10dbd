#include "app/shell/ui_messages.h"

#include "engine/core/runtime.h"

namespace Morvane {

MessageId UiUserMessages::ShowDialog(const std::string& title, const std::string& text,
                                     std::function<void(const std::string&)> onClicked,
                                     const std::vector<std::string>& buttonNames) {
    // Drops the handles that report they have been displayed, so that the map does not grow with
    // each dialog.
    std::erase_if(dialogs, [](const auto& entry) { return entry.second.HasBeenDisplayed(); });
    // Counting up before use makes the first id 1 and keeps 0 free for none.
    dialogs[++last] = InfoDialogSingleton::ShowDialog(title, text, std::move(onClicked), buttonNames);
    return last;
}

void UiUserMessages::CloseDialog(MessageId dialog) {
    const auto found = dialogs.find(dialog);
    if (found == dialogs.end()) return;
    found->second.Close();
    dialogs.erase(found);
}

MessageId UiUserMessages::ShowNotification(NoteKind kind, const std::string& text) {
    using Type = InfoNotificationSingleton::NotificationType;
    const Type type = kind == NoteKind::Text       ? Type::TextNotification
                      : kind == NoteKind::Progress ? Type::ProgressbarNotification
                                                   : Type::WaitNotification;
    InfoNotifHandle handle = InfoNotificationSingleton::ShowNotication(text, type);
    // The handle is dropped here, and 0 matches no entry, so a later SetProgress or
    // HideNotification with it does nothing.
    if (kind == NoteKind::Text) return 0;  // it hides itself
    notes[++last] = std::move(handle);
    return last;
}

void UiUserMessages::SetProgress(MessageId note, float progress) {
    if (const auto found = notes.find(note); found != notes.end()) found->second.SetProgress(progress);
}

void UiUserMessages::HideNotification(MessageId note) {
    const auto found = notes.find(note);
    if (found == notes.end()) return;
    found->second.Hide();
    notes.erase(found);
}

void UserMessagesFromUi::Describe(Engine::TypeBuilder<UserMessagesFromUi>&) {}

void UserMessagesFromUi::OnCreate() {
    Engine::ProvideService<UserMessages>(std::make_shared<UiUserMessages>());
}

ENGINE_REGISTER(UserMessagesFromUi);

}  // namespace Morvane
