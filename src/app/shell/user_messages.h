#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace Morvane {

/// A dialog or a notification that was shown, for closing it later; 0 stands for none.
using MessageId = int;

/// What the application tells its user: modal dialogs, queued and shown one at a time, and notifications that
/// do not block. The UI framework provides the real one as a service; until it does, and in tests that do not
/// draw, `LoggedMessages` stands in. Main thread only.
class UserMessages {
public:
    enum class NoteKind { Text, Progress, Wait };

    virtual ~UserMessages() = default;

    /// Returns at once. The pressed button's label goes to `onClicked` before the dialog closes. A dialog without
    /// buttons stays until CloseDialog.
    virtual MessageId ShowDialog(const std::string& title, const std::string& text,
                                 std::function<void(const std::string&)> onClicked,
                                 const std::vector<std::string>& buttonNames) = 0;
    virtual void CloseDialog(MessageId dialog) = 0;

    /// A text notification hides itself after 5 s; the others stay until hidden.
    virtual MessageId ShowNotification(NoteKind kind, const std::string& text) = 0;
    /// From 0 to 1, for a progress notification.
    virtual void SetProgress(MessageId note, float progress) = 0;
    virtual void HideNotification(MessageId note) = 0;
};

/// Writes what would be shown to the log and keeps it, so that windowless runs and tests can read it.
class LoggedMessages : public UserMessages {
public:
    struct Shown {
        MessageId id = 0;
        bool dialog = false;
        NoteKind kind = NoteKind::Text;
        std::string title;
        std::string text;
        std::vector<std::string> buttons;
        std::function<void(const std::string&)> onClicked;
        float progress = 0;
        bool open = true;
    };

    MessageId ShowDialog(const std::string& title, const std::string& text,
                         std::function<void(const std::string&)> onClicked,
                         const std::vector<std::string>& buttonNames) override;
    void CloseDialog(MessageId dialog) override;
    MessageId ShowNotification(NoteKind kind, const std::string& text) override;
    void SetProgress(MessageId note, float progress) override;
    void HideNotification(MessageId note) override;

    /// A new one, made the run's messages: for a test that reads what it was asked.
    static LoggedMessages& Install();

    /// Everything shown, oldest first.
    const std::vector<Shown>& All() const { return shown; }
    /// The dialogs and notifications still open.
    std::vector<const Shown*> Open() const;
    /// Presses a dialog's button, as a user would: the callback, then the dialog closes.
    void Press(MessageId dialog, const std::string& button);

private:
    Shown* Find(MessageId id);

    std::vector<Shown> shown;
    MessageId last = 0;
};

/// The run's service, or the logging stand-in when nobody provided one.
UserMessages& Messages();

/// The localisation's text for a term, or the term itself when no table has it.
std::string Tr(std::string_view term);

}  // namespace Morvane
