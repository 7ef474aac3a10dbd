/*
 * Keeps an in-memory record of each dialog and notification, and gives the application its access
 * to messages and translated terms. Closing or hiding only marks a record as no longer open, so
 * the history stays whole. Messages() installs the logging version when no service is found, and
 * later calls then find that one.
 */
#include "app/shell/user_messages.h"

#include <algorithm>

#include "app/shell/stand_in.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/text/localisation.h"

namespace Morvane {

MessageId LoggedMessages::ShowDialog(const std::string& title, const std::string& text,
                                     std::function<void(const std::string&)> onClicked,
                                     const std::vector<std::string>& buttonNames) {
    Engine::Log::Info("[Dialog] {} : {}", title, text);
    // Designated initialisers must follow the order of the fields in Shown. The kind keeps its
    // default, Text, which is why Open() tests the dialog flag first.
    shown.push_back({.id = ++last,
                     .dialog = true,
                     .title = title,
                     .text = text,
                     .buttons = buttonNames,
                     .onClicked = std::move(onClicked)});
    return last;
}

void LoggedMessages::CloseDialog(MessageId dialog) {
    if (Shown* found = Find(dialog)) found->open = false;
}

MessageId LoggedMessages::ShowNotification(NoteKind kind, const std::string& text) {
    Engine::Log::Info("[Notification] {}", text);
    shown.push_back({.id = ++last, .kind = kind, .text = text});
    return last;
}

void LoggedMessages::SetProgress(MessageId note, float progress) {
    if (Shown* found = Find(note)) found->progress = progress;
}

void LoggedMessages::HideNotification(MessageId note) {
    if (Shown* found = Find(note)) found->open = false;
}

// The pointers lead into the shown vector and hold only until the next ShowDialog or
// ShowNotification, which may move its elements.
std::vector<const LoggedMessages::Shown*> LoggedMessages::Open() const {
    std::vector<const Shown*> open;
    for (const Shown& item : shown) {
        // Text notifications close by themselves.
        if (item.open && (item.dialog || item.kind != NoteKind::Text)) open.push_back(&item);
    }
    return open;
}

void LoggedMessages::Press(MessageId dialog, const std::string& button) {
    Shown* found = Find(dialog);
    if (!found || !found->open) return;
    // The callback may show another message, which can reallocate the vector. So a copy of the
    // function runs, and the record is looked up again afterwards instead of using the old
    // pointer.
    auto onClicked = found->onClicked;
    if (onClicked) onClicked(button);
    if ((found = Find(dialog))) found->open = false;
}

LoggedMessages::Shown* LoggedMessages::Find(MessageId id) {
    const auto place = std::ranges::find(shown, id, &Shown::id);
    return place == shown.end() ? nullptr : &*place;
}

LoggedMessages& LoggedMessages::Install() {
    auto installed = std::make_shared<LoggedMessages>();
    Engine::ProvideService<UserMessages>(installed);
    return *installed;
}

UserMessages& Messages() {
    return ServiceOrStandIn<UserMessages, LoggedMessages>(
        "[UserMessages] No dialog and notification service is placed in the first scene: dialogs and notifications "
        "only go to the log.");
}

// A missing term comes back as itself, so the user sees the key and not a blank.
std::string Tr(std::string_view term) {
    return Engine::Service<Engine::Localisation>().Find(term).value_or(std::string(term));
}

}  // namespace Morvane
