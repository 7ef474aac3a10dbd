/*
 * Puts dialogs and notifications on screen through the services of the UI root and gives callers
 * plain numbers to refer to them by. Dialogs and notes sit in separate maps but draw from one
 * counter, so no number names both. Showing a message first drops finished entries, and a later
 * call with a dropped number does nothing.
 */
#include "app/shell/screen_messages.h"

#include "engine/core/runtime.h"
#include "engine/core/scene/scenes.h"

namespace Morvane {

using namespace Engine;

// A dialog service that has its canvas marks a root already in place: its root is returned before
// anything is made or provided again.
SceneObject& ScreenMessages::Install() {
    for (auto* service : FindAllInScenes<InfoDialogSingleton>()) {
        if (service->dialogCanvas) return service->Owner().Root();
        // Made on demand before the root was there: it has nothing to show with.
        DestroyNow(service->Owner());
    }
    for (auto* service : FindAllInScenes<InfoNotificationSingleton>()) {
        if (!service->parentLayoutGroup) DestroyNow(service->Owner());
    }
    const auto root = LoadAsset<Template>("ui/root");
    SceneObject& made = Instantiate(*root);
    KeepAcrossScenes(made);
    ProvideService<UserMessages>(std::make_shared<ScreenMessages>());
    return made;
}

MessageId ScreenMessages::ShowDialog(const std::string& title, const std::string& text,
                                     std::function<void(const std::string&)> onClicked,
                                     const std::vector<std::string>& buttonNames) {
    Prune();
    InfoDialogWindow window = InfoDialogSingleton::ShowDialog(title, text, std::move(onClicked), buttonNames);
    if (!window) return 0;
    // The counter rises before use, so the first number is 1 and 0 stays free to mean that nothing
    // was shown.
    dialogs.emplace(++last, std::move(window));
    return last;
}

void ScreenMessages::CloseDialog(MessageId dialog) {
    const auto found = dialogs.find(dialog);
    if (found == dialogs.end()) return;
    // A window still visible after Close keeps its entry until Prune. Prune goes by
    // HasBeenDisplayed, so one closed before its turn is dropped here.
    found->second.Close();
    // One that was still waiting has left the queue for good.
    if (!found->second.IsVisible()) dialogs.erase(found);
}

MessageId ScreenMessages::ShowNotification(NoteKind kind, const std::string& text) {
    Prune();
    using Type = InfoNotificationSingleton::NotificationType;
    // Kinds other than Progress and Wait show as plain text.
    const Type type = kind == NoteKind::Progress ? Type::ProgressbarNotification
                      : kind == NoteKind::Wait   ? Type::WaitNotification
                                                 : Type::TextNotification;
    InfoNotifHandle note = InfoNotificationSingleton::ShowNotication(text, type);
    if (!note) return 0;
    notes.emplace(++last, note);
    return last;
}

void ScreenMessages::SetProgress(MessageId note, float progress) {
    if (const auto found = notes.find(note); found != notes.end()) found->second.SetProgress(progress);
}

void ScreenMessages::HideNotification(MessageId note) {
    if (const auto found = notes.find(note); found != notes.end()) found->second.Hide();
}

void ScreenMessages::Prune() {
    std::erase_if(dialogs, [](const auto& entry) { return entry.second.HasBeenDisplayed(); });
    std::erase_if(notes, [](const auto& entry) { return !entry.second; });
}

}  // namespace Morvane
