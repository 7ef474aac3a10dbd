#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/ui/controls.h"
#include "engine/ui/label.h"
#include "foundation/services/singleton.h"

namespace Morvane {

class InfoDialogSingleton;

/// Learns the label of the pressed button.
using InfoDialogButtonDelegate = std::function<void(const std::string& btnClickedName)>;

/// The caller's handle on one dialog, shown or waiting. It is a small shared value: copies name the same dialog,
/// and it stays usable after the dialog has gone. A default one names no dialog, tests false and does nothing.
class InfoDialogWindow {
public:
    InfoDialogWindow() = default;

    explicit operator bool() const { return static_cast<bool>(state); }
    friend bool operator==(const InfoDialogWindow& a, const InfoDialogWindow& b) { return a.state == b.state; }

    const std::string& Title() const;
    const std::string& Text() const;
    /// Shown at once when the dialog is on screen, else when it comes up.
    void SetTitle(std::string value);
    void SetText(std::string value);
    const std::vector<std::string>& ButtonNames() const;

    /// From the moment the dialog is put on screen until its fade-out has ended.
    bool IsVisible() const { return state && state->visible; }
    /// Once it was shown and its fade-out has ended.
    bool HasBeenDisplayed() const { return state && state->displayed; }

    /// Fades it out when shown, without calling back; takes it out of the queue when waiting.
    void Close();

private:
    friend class InfoDialogSingleton;

    struct State {
        Engine::Handle<InfoDialogSingleton> managerInstance;
        std::string m_title;
        std::string m_text;
        std::vector<std::string> buttonsName;
        InfoDialogButtonDelegate onBtnClicked;
        bool visible = false;
        bool displayed = false;
    };
    std::shared_ptr<State> state;
};

/// The one modal dialog service of the application: a title, a scrolling text and a row of buttons on a panel
/// over a dimmed background. One dialog is on screen at a time; further ones wait their turn, first in, first out.
/// Every request returns its handle at once, and the visuals follow in later frames through fades. While
/// notifications are shown, the dialog stands beside their stack where the screen is wide enough for both, else
/// above it, so that figures reported in notices stay readable next to it.
///
/// It sits on an object of the UI root, which is kept across scenes, and finds its panel, labels and button
/// template there. It does not own the dialogs' callbacks beyond the dialog's life.
///
/// While a dialog is shown, Escape presses its last button (the one that backs out, or the only one) and Return its
/// first, unless the keyboard's focus is on another of its buttons.
class InfoDialogSingleton : public VornTools::SingletonTemplate<InfoDialogSingleton>,
                            public Engine::KeyCommandHandler {
public:
    static void Describe(Engine::TypeBuilder<InfoDialogSingleton>& type);

    bool OnKeyCommand(Engine::Key key) override;

    Engine::Handle<Engine::SceneObject> canvasSceneObject;  ///< The root of the dialog canvas.
    Engine::Handle<Engine::CanvasGroup> backgroundCanvas;   ///< The dimming background.
    Engine::Handle<Engine::CanvasGroup> dialogCanvas;       ///< The panel.
    float backgroundFadeTime = 0.2f;                        ///< Seconds.
    float dialogFadeTime = 0.25f;                           ///< Seconds.
    Engine::Handle<Engine::Label> title;                    ///< The four labels may be missing.
    Engine::Handle<Engine::RichLabel> richTitle;
    Engine::Handle<Engine::Label> contentText;
    Engine::Handle<Engine::RichLabel> richContentText;
    Engine::Handle<Engine::ScrollView> scrollContent;     ///< May be missing.
    Engine::Handle<Engine::SceneObject> buttonLayout;     ///< The row of buttons; its children are the buttons.
    Engine::Handle<Engine::SceneObject> buttonTemplates;  ///< One button, with an InfoDialogButton on its root.

    /// Whether the application's dialog service is there to show a dialog.
    static bool CanShow();
    /// Queues a dialog on the application's service. Without one it logs an error and returns a handle to none.
    static InfoDialogWindow ShowDialog(const std::string& dialogTitle, const std::string& dialogText,
                                       InfoDialogButtonDelegate onClicked = {},
                                       std::vector<std::string> buttonNames = {});
    InfoDialogWindow ShowDialogFunction(const std::string& dialogTitle, const std::string& dialogText,
                                        InfoDialogButtonDelegate onClicked = {},
                                        std::vector<std::string> buttonNames = {});

    /// The panel's own labels, whichever dialog they show.
    std::string Title() const;
    void SetTitle(const std::string& value);
    std::string Text() const;
    void SetText(const std::string& value);

    /// Closes one dialog, shown or waiting.
    void CloseWindow(const InfoDialogWindow& window);
    /// Fades the shown panel out.
    void CloseWindow();
    bool IsCurrentWindow(const InfoDialogWindow& window) const;
    const InfoDialogWindow& CurrentWindow() const { return currentDisplayedWindow; }
    /// How many dialogs wait.
    int QueuedCount() const { return static_cast<int>(dialogWindowQueue.size()); }

    void Init();
    void Refresh();
    void ShowNext();
    void OnCurrentDialogBtnClicked(const std::string& btnName);
    void OnDialogWindowClosed();
    void OnBackgroundFaded();

protected:
    void OnEnable() override;
    void OnUpdate() override;

private:
    friend class InfoDialogWindow;

    /// With notifications shown, moves the panel and their stack apart, side by side or one above the other;
    /// without, puts both back where they were.
    void StandBesideNotices(bool notices);

    std::deque<InfoDialogWindow> dialogWindowQueue;
    InfoDialogWindow currentDisplayedWindow;
    Engine::Handle<Engine::UiRect> noticeStack;  ///< Found when a dialog first meets notifications.
    Engine::Handle<Engine::Canvas> noticeCanvas;
    int noticeOrder = 0;                      ///< The notifications' own place among the canvases, under the dialog's.
    bool besideNotices = false;               ///< The panel and the stack stand apart.
    Engine::Vec2 panelHome{0}, stackHome{0};  ///< Where the two stood before they were moved apart.
    bool closing = false;                     ///< The shown dialog is fading out: its buttons no longer answer.
    bool isInit = false;
};

/// A button of the dialog's row. A press passes the button's present label to the service.
class InfoDialogButton : public Engine::Behaviour {
public:
    static void Describe(Engine::TypeBuilder<InfoDialogButton>& type);

    Engine::Handle<Engine::Label> btnText;  ///< Either label may be missing.
    Engine::Handle<Engine::RichLabel> btnRichText;
    std::function<void(const std::string&)> onBtnClicked;  ///< Set by the service.

    std::string Text() const { return ReadText(); }
    void SetText(const std::string& value);
    /// What a click on the button does.
    void Click();

private:
    void OnEnable() override;
    std::string ReadText() const;
};

/// Dialogs written in the scene, each with its buttons tied to designer calls. Meant for UI events.
class InfoDialogMessage : public Engine::Behaviour {
public:
    struct InfoDialogMessageButtonItem {
        static void Describe(Engine::TypeBuilder<InfoDialogMessageButtonItem>& type);
        std::string btnName;
        Engine::DesignerEvent<> actionEvent;
    };

    struct InfoDialogMessageItem {
        static void Describe(Engine::TypeBuilder<InfoDialogMessageItem>& type);
        std::string title;
        std::string message;
        std::vector<InfoDialogMessageButtonItem> buttonList;

        std::vector<std::string> GetButtonNames() const;
        /// Runs the calls of the first button of that name, if any.
        void ProcessUserInput(const std::string& name) const;
    };

    static void Describe(Engine::TypeBuilder<InfoDialogMessage>& type);

    std::vector<InfoDialogMessageItem> messages;
    InfoDialogWindow currentDialogWindow;  ///< The last message shown.

    /// An id out of range is ignored.
    void ShowMessage(int id);
    /// Closes the last message shown, if it is still there.
    void HideCurrent();
};

}  // namespace Morvane
