/*
 * Shows dialogs one at a time from a queue and reports the pressed button to whoever asked.
 * ShowDialog queues a window and Refresh raises the background and the first dialog; a button, a
 * key or the handle starts the fade-out, and OnDialogWindowClosed then shows the next window or
 * lets the background fade. The handle given to the caller shares its state with the service, so
 * title and text can be changed while the window waits or is shown. `closing` marks the fade-out,
 * during which the window is still the current one but takes no more answers. While notifications
 * are visible, OnUpdate also keeps the dialog and their stack apart.
 */
#include "ui/notices/info_dialog.h"

#include <algorithm>

#include "engine/core/scene/scenes.h"
#include "ui/motion/tweens.h"
#include "ui/notices/info_notification.h"
#include "ui/notices/text_slot.h"

namespace Morvane {

using namespace Engine;

namespace {
// Empty handles return references to these, which therefore have to outlive each call.
const std::string kNothing;
const std::vector<std::string> kNoButtons;
constexpr float kBesideGap = 24;     ///< Between the panel and the notifications, in canvas units.
constexpr float kBesideMargin = 24;  ///< Kept free at both sides of the pair.
}  // namespace

// The handle

const std::string& InfoDialogWindow::Title() const {
    return state ? state->m_title : kNothing;
}

const std::string& InfoDialogWindow::Text() const {
    return state ? state->m_text : kNothing;
}

const std::vector<std::string>& InfoDialogWindow::ButtonNames() const {
    return state ? state->buttonsName : kNoButtons;
}

void InfoDialogWindow::SetTitle(std::string value) {
    if (!state || state->m_title == value) return;
    state->m_title = std::move(value);
    // Only the current window may write to the visible fields. A waiting one just keeps the new
    // title, which ShowNext reads when its turn comes.
    if (InfoDialogSingleton* manager = state->managerInstance.Get(); manager && manager->IsCurrentWindow(*this)) {
        manager->SetTitle(state->m_title);
    }
}

void InfoDialogWindow::SetText(std::string value) {
    if (!state || state->m_text == value) return;
    state->m_text = std::move(value);
    if (InfoDialogSingleton* manager = state->managerInstance.Get(); manager && manager->IsCurrentWindow(*this)) {
        manager->SetText(state->m_text);
    }
}

void InfoDialogWindow::Close() {
    if (!state) return;
    // The handle may outlive the service, in which case there is nothing to close.
    if (InfoDialogSingleton* manager = state->managerInstance.Get()) manager->CloseWindow(*this);
}

// The service

void InfoDialogSingleton::Describe(TypeBuilder<InfoDialogSingleton>& type) {
    type.Base<SingletonTemplate<InfoDialogSingleton>>()
        .Field("canvasSceneObject", &InfoDialogSingleton::canvasSceneObject)
        .Field("backgroundCanvas", &InfoDialogSingleton::backgroundCanvas)
        .Field("dialogCanvas", &InfoDialogSingleton::dialogCanvas)
        .Field("backgroundFadeTime", &InfoDialogSingleton::backgroundFadeTime)
        .Field("dialogFadeTime", &InfoDialogSingleton::dialogFadeTime)
        .Field("title", &InfoDialogSingleton::title)
        .Field("richTitle", &InfoDialogSingleton::richTitle)
        .Field("contentText", &InfoDialogSingleton::contentText)
        .Field("richContentText", &InfoDialogSingleton::richContentText)
        .Field("scrollContent", &InfoDialogSingleton::scrollContent)
        .Field("buttonLayout", &InfoDialogSingleton::buttonLayout)
        .Field("buttonTemplates", &InfoDialogSingleton::buttonTemplates)
        .Property("Title", &InfoDialogSingleton::Title, &InfoDialogSingleton::SetTitle)
        .Property("Text", &InfoDialogSingleton::Text, &InfoDialogSingleton::SetText)
        .Operation("CloseWindow", Overload<>(&InfoDialogSingleton::CloseWindow));
}

bool InfoDialogSingleton::CanShow() {
    const InfoDialogSingleton* service = Instance();
    return service && service->dialogCanvas && service->backgroundCanvas;
}

InfoDialogWindow InfoDialogSingleton::ShowDialog(const std::string& dialogTitle, const std::string& dialogText,
                                                 InfoDialogButtonDelegate onClicked,
                                                 std::vector<std::string> buttonNames) {
    InfoDialogSingleton* service = Instance();
    // CanShow also covers a missing service, so `service` can be used below. The empty handle
    // returned here accepts every call and does nothing.
    if (!CanShow()) {
        Log::Error("No dialog service to show \"{}\": the UI root is missing", dialogTitle);
        return {};
    }
    return service->ShowDialogFunction(dialogTitle, dialogText, std::move(onClicked), std::move(buttonNames));
}

InfoDialogWindow InfoDialogSingleton::ShowDialogFunction(const std::string& dialogTitle, const std::string& dialogText,
                                                         InfoDialogButtonDelegate onClicked,
                                                         std::vector<std::string> buttonNames) {
    // A dialog may be asked for before OnEnable has run, and the groups must be hidden before the
    // first fade reads their alpha.
    Init();
    InfoDialogWindow window;
    // The state is shared by the queue's entry and the caller's handle, which is how a later
    // SetText or Close finds the same window.
    window.state = std::make_shared<InfoDialogWindow::State>(InfoDialogWindow::State{
        .managerInstance = this,
        .m_title = dialogTitle,
        .m_text = dialogText,
        .buttonsName = std::move(buttonNames),
        .onBtnClicked = std::move(onClicked),
    });
    // Has to precede Refresh, which looks only at the queue.
    dialogWindowQueue.push_back(window);
    Refresh();
    return window;
}

void InfoDialogSingleton::OnEnable() {
    Init();
    Refresh();
}

void InfoDialogSingleton::Init() {
    // Once only: hiding the groups again when the service is enabled anew would blank a dialog
    // that is being shown.
    if (isInit) return;
    isInit = true;
    for (CanvasGroup* group : {backgroundCanvas.Get(), dialogCanvas.Get()}) {
        if (!group) continue;
        group->SetAlpha(0);
        group->Owner().SetActive(false);
    }
}

void InfoDialogSingleton::Refresh() {
    // A window that is shown or still fading out holds the place; OnDialogWindowClosed takes the
    // next from the queue.
    if (currentDisplayedWindow) return;
    if (dialogWindowQueue.empty()) {
        if (canvasSceneObject) canvasSceneObject->SetActive(false);
        return;
    }
    if (backgroundCanvas) {
        backgroundCanvas->Owner().SetActive(true);
        // If the background is still fading out after an earlier dialog, this fade takes over from
        // its present alpha and drops OnBackgroundFaded, which would otherwise deactivate it under
        // the new dialog.
        UiAlphaFade::FadeAlpha(backgroundCanvas->Owner(), backgroundCanvas->Alpha(), 1, backgroundFadeTime);
    }
    ShowNext();
}

// Needs a queue that is not empty, which both callers check first.
void InfoDialogSingleton::ShowNext() {
    // The objects are activated before the fade at the end, which runs on the dialog group's own
    // object.
    if (canvasSceneObject && !canvasSceneObject->IsActiveInHierarchy()) canvasSceneObject->SetActive(true);
    if (dialogCanvas) dialogCanvas->Owner().SetActive(true);

    currentDisplayedWindow = dialogWindowQueue.front();
    dialogWindowQueue.pop_front();
    closing = false;
    Service<PointerEvents>().ListenForKeys(*this);
    SetTitle(currentDisplayedWindow.Title());
    SetText(currentDisplayedWindow.Text());
    if (scrollContent) scrollContent->SetNormalizedPosition({0, 1});

    if (buttonLayout) {
        // Runs from the last child to the first, so that removing one does not shift the indices
        // still to come. The old buttons stay until here, and since fades end in a later frame,
        // none is destroyed from within its own click.
        for (int index = buttonLayout->ChildCount() - 1; index >= 0; --index) DestroyNow(buttonLayout->Child(index));
        const auto& names = currentDisplayedWindow.ButtonNames();
        // Without names the button row disappears, and the dialog is closed by Escape or through
        // its handle.
        buttonLayout->SetActive(!names.empty());
        for (const std::string& name : names) {
            if (!buttonTemplates) break;
            SceneObject& made = Instantiate(*buttonTemplates, buttonLayout.Get());
            made.SetLocalScale(Vec3(1));
            // A copy of an inactive template would stay hidden without this.
            made.SetActive(true);
            if (auto* button = made.Get<InfoDialogButton>()) {
                button->SetText(name);
                // The button holds a handle and not a bare pointer, so a click after the service
                // is gone does nothing.
                button->onBtnClicked = [self = Handle<InfoDialogSingleton>(this)](const std::string& label) {
                    if (self) self->OnCurrentDialogBtnClicked(label);
                };
            }
        }
    }

    currentDisplayedWindow.state->visible = true;
    // Starts from the present alpha, which is 0 after Init and after a finished fade-out.
    if (dialogCanvas) UiAlphaFade::FadeAlpha(dialogCanvas->Owner(), dialogCanvas->Alpha(), 1, dialogFadeTime);
}

void InfoDialogSingleton::OnUpdate() {
    // Notifications come and go under a shown dialog, and the canvases are laid out a frame after they appear.
    if (currentDisplayedWindow && !closing) {
        StandBesideNotices(
            std::ranges::any_of(InfoNotifItem::ItemList(), [](const InfoNotifItem* item) { return item->Visible(); }));
    }
}

void InfoDialogSingleton::StandBesideNotices(bool notices) {
    // Nothing to do when there are no notifications and nothing was moved. When they have just
    // gone, the code goes on to put things back.
    if (!notices && !besideNotices) return;
    // Searched for until found and then kept, since this runs in every frame with visible
    // notifications.
    if (!noticeStack) {
        const auto services = FindAllInScenes<InfoNotificationSingleton>();
        if (!services.empty() && services.front()->parentLayoutGroup) {
            noticeStack = services.front()->parentLayoutGroup->Get<UiRect>();
            if (services.front()->canvasSceneObject) noticeCanvas = services.front()->canvasSceneObject->Get<Canvas>();
        }
    }
    UiRect* panel = dialogCanvas ? dialogCanvas->Owner().Get<UiRect>() : nullptr;
    UiRect* stack = noticeStack.Get();
    UiRect* screen = panel ? panel->ParentRect() : nullptr;
    const Canvas* own = canvasSceneObject ? canvasSceneObject->Get<Canvas>() : nullptr;
    // Everything is checked before anything moves, so the saved positions and the saved order
    // belong together.
    if (!panel || !stack || !screen || !noticeCanvas || !own) return;
    if (!notices) {
        panel->SetAnchoredPosition(panelHome);
        stack->SetAnchoredPosition(stackHome);
        noticeCanvas->sortingOrder = noticeOrder;
        besideNotices = false;
        return;
    }
    // The home positions are taken once, at the start. Taken again in a later frame they would
    // include the shift, and the pair would drift further apart each time.
    if (!besideNotices) {
        panelHome = panel->AnchoredPosition();
        stackHome = stack->AnchoredPosition();
        noticeOrder = noticeCanvas->sortingOrder;
        // Over the dimmed background, now that the panel keeps clear of them.
        noticeCanvas->sortingOrder = std::max(noticeOrder, own->sortingOrder + 1);
        // From now on the saved values are the ones to return to, until the notifications or the
        // dialog go.
        besideNotices = true;
    }
    const float panelWidth = panel->Size().x, stackWidth = stack->Size().x;
    // A panel of 800 and a stack of 400 need 800 + 24 + 400 + 48 = 1272 units. On a screen of 1920
    // the panel moves 212 to the left and the stack 412 to the right, which, from a common centre,
    // leaves the gap of 24 between them and keeps the pair centred.
    if (panelWidth + kBesideGap + stackWidth + 2 * kBesideMargin <= screen->Size().x) {
        panel->SetAnchoredPosition(panelHome - Vec2((kBesideGap + stackWidth) / 2, 0));
        stack->SetAnchoredPosition(stackHome + Vec2((kBesideGap + panelWidth) / 2, 0));
        return;
    }
    // Too narrow for both side by side: the panel rises above the stack, as far as the screen lets it.
    stack->SetAnchoredPosition(stackHome);
    // The highest corner is searched for, so the order in which the corners come does not matter.
    const auto top = [](const UiRect& rect) {
        return std::ranges::max(rect.WorldCorners(), {}, [](const Vec3& corner) { return corner.y; }).y;
    };
    const auto bottom = [](const UiRect& rect) {
        return std::ranges::min(rect.WorldCorners(), {}, [](const Vec3& corner) { return corner.y; }).y;
    };
    // The measured height over the height in units gives the scale. The lower bound of 1 avoids a
    // division by zero for a panel not laid out yet; its scale comes out as 0 and the next check
    // leaves.
    const float unit =
        (top(*panel) - bottom(*panel)) / std::max(panel->Size().y, 1.0f);  // screen pixels per canvas unit
    // Written as a negation so that a value that is not a number leaves as well.
    if (!(unit > 0)) return;
    // The panel is measured where it stands, perhaps already raised in an earlier frame. Adding
    // this back makes both figures below count from its home, so the result stays the same from
    // frame to frame.
    const float raised = panel->AnchoredPosition().y - panelHome.y;
    // With 2 pixels per unit, a stack top at 500 and a panel bottom at 448, it is (500 + 48 - 448)
    // / 2 = 50 units. In the next frame the bottom is at 548, which gives 0 + 50 again.
    const float need = (top(*stack) + kBesideGap * unit - bottom(*panel)) / unit + raised;
    // With the same scale, a screen top at 1080 and a panel top at 900, there are 90 - 24 = 66
    // units to rise.
    const float room = (top(*screen) - top(*panel)) / unit + raised - kBesideMargin;
    // Negative room counts as 0, because std::clamp needs its bounds in order; the panel never
    // sinks below its home.
    panel->SetAnchoredPosition(panelHome + Vec2(0, std::clamp(need, 0.0f, std::max(room, 0.0f))));
}

// Returns whether the key was used. During the fade-out no key is.
bool InfoDialogSingleton::OnKeyCommand(Key key) {
    if (!currentDisplayedWindow || closing || (key != Key::Escape && key != Key::Return)) return false;
    const auto& names = currentDisplayedWindow.ButtonNames();
    if (names.empty()) {
        if (key == Key::Escape) CloseWindow();
        // Return has no button to press here and is left to others.
        return key == Key::Escape;
    }
    // Escape answers with the last button and Return with the first: with "Yes" and "No", Escape
    // gives "No". A single button gets both keys.
    OnCurrentDialogBtnClicked(key == Key::Escape ? names.back() : names.front());
    return true;
}

void InfoDialogSingleton::OnCurrentDialogBtnClicked(const std::string& btnName) {
    // A second tap during the fade-out would run the callback twice.
    if (!currentDisplayedWindow || closing) return;
    // Runs while the window is still the current one, so a dialog shown from inside the callback
    // waits in the queue until this one has faded out.
    if (auto callback = currentDisplayedWindow.state->onBtnClicked) callback(btnName);
    CloseWindow();
}

void InfoDialogSingleton::CloseWindow() {
    if (!dialogCanvas) return;
    // Set before the fade, so that clicks and keys are refused from this moment on.
    if (currentDisplayedWindow) closing = true;
    // Closing during the fade-in turns back from the alpha reached, and the fade-in is replaced.
    UiAlphaFade::FadeAlpha(dialogCanvas->Owner(), dialogCanvas->Alpha(), 0, dialogFadeTime,
                           [self = Handle<InfoDialogSingleton>(this)] {
                               if (self) self->OnDialogWindowClosed();
                           });
}

void InfoDialogSingleton::OnDialogWindowClosed() {
    if (currentDisplayedWindow) {
        // Handles kept by callers share this state, so they see that the window has been shown and
        // is gone.
        currentDisplayedWindow.state->visible = false;
        currentDisplayedWindow.state->displayed = true;
        // The callback may hold what made the dialog; it has had its say.
        currentDisplayedWindow.state->onBtnClicked = {};
    }
    // Cleared before the queue is looked at, since a current window would keep Refresh from
    // showing another.
    currentDisplayedWindow = {};
    closing = false;
    // Puts both back before a next dialog opens, which then takes its home positions from
    // unshifted places.
    StandBesideNotices(false);
    Service<PointerEvents>().StopListeningForKeys(*this);
    if (dialogCanvas) dialogCanvas->Owner().SetActive(false);
    // Between two dialogs the background stays up; it fades only after the last one.
    if (!dialogWindowQueue.empty()) {
        ShowNext();
        return;
    }
    if (backgroundCanvas) {
        UiAlphaFade::FadeAlpha(backgroundCanvas->Owner(), backgroundCanvas->Alpha(), 0, backgroundFadeTime,
                               [self = Handle<InfoDialogSingleton>(this)] {
                                   if (self) self->OnBackgroundFaded();
                               });
    }
}

void InfoDialogSingleton::OnBackgroundFaded() {
    // Not reached when a new dialog came during the fade, because Refresh has then replaced it.
    if (backgroundCanvas) backgroundCanvas->Owner().SetActive(false);
}

void InfoDialogSingleton::CloseWindow(const InfoDialogWindow& window) {
    if (!window) return;
    // The shown window fades out, a waiting one is simply taken from the queue, and one that was
    // closed before is found in neither place and is left alone.
    if (IsCurrentWindow(window)) {
        CloseWindow();
        return;
    }
    const auto place = std::ranges::find(dialogWindowQueue, window);
    if (place != dialogWindowQueue.end()) {
        // Done before the erase, which makes `place` invalid. The caller's handle may keep the
        // state alive, so this frees what the callback holds; the callback is not called.
        place->state->onBtnClicked = {};
        dialogWindowQueue.erase(place);
    }
}

bool InfoDialogSingleton::IsCurrentWindow(const InfoDialogWindow& window) const {
    // An empty handle is not the current window, even while nothing is shown.
    return window && currentDisplayedWindow == window;
}

std::string InfoDialogSingleton::Title() const {
    return ReadSlot(title.Get(), richTitle.Get());
}

void InfoDialogSingleton::SetTitle(const std::string& value) {
    WriteSlot(title.Get(), richTitle.Get(), value);
}

std::string InfoDialogSingleton::Text() const {
    return ReadSlot(contentText.Get(), richContentText.Get());
}

void InfoDialogSingleton::SetText(const std::string& value) {
    WriteSlot(contentText.Get(), richContentText.Get(), value);
}

// The button

void InfoDialogButton::Describe(TypeBuilder<InfoDialogButton>& type) {
    type.Field("btnText", &InfoDialogButton::btnText)
        .Field("btnRichText", &InfoDialogButton::btnRichText)
        .Property("Text", &InfoDialogButton::Text, &InfoDialogButton::SetText)
        .Operation("Click", &InfoDialogButton::Click);
}

void InfoDialogButton::OnEnable() {
    if (auto* button = Get<Button>()) WhileEnabled(button->onClick.Subscribe([this] { Click(); }));
}

void InfoDialogButton::SetText(const std::string& value) {
    WriteSlot(btnText.Get(), btnRichText.Get(), value);
}

std::string InfoDialogButton::ReadText() const {
    return ReadSlot(btnText.Get(), btnRichText.Get());
}

void InfoDialogButton::Click() {
    // Passes on the text read back from the label, so the callback receives what the button holds
    // at that time.
    if (onBtnClicked) onBtnClicked(ReadText());
}

// Designer messages

void InfoDialogMessage::InfoDialogMessageButtonItem::Describe(TypeBuilder<InfoDialogMessageButtonItem>& type) {
    type.Field("btnName", &InfoDialogMessageButtonItem::btnName)
        .Field("actionEvent", &InfoDialogMessageButtonItem::actionEvent);
}

void InfoDialogMessage::InfoDialogMessageItem::Describe(TypeBuilder<InfoDialogMessageItem>& type) {
    type.Field("title", &InfoDialogMessageItem::title)
        .Field("message", &InfoDialogMessageItem::message)
        .Field("buttonList", &InfoDialogMessageItem::buttonList);
}

std::vector<std::string> InfoDialogMessage::InfoDialogMessageItem::GetButtonNames() const {
    std::vector<std::string> names;
    for (const auto& button : buttonList) names.push_back(button.btnName);
    return names;
}

void InfoDialogMessage::InfoDialogMessageItem::ProcessUserInput(const std::string& name) const {
    // The first button of that name answers, so a second one with an equal name would never raise
    // its event.
    const auto found = std::ranges::find(buttonList, name, &InfoDialogMessageButtonItem::btnName);
    if (found != buttonList.end()) found->actionEvent.Raise();
}

void InfoDialogMessage::Describe(TypeBuilder<InfoDialogMessage>& type) {
    type.Field("messages", &InfoDialogMessage::messages)
        .Operation("ShowMessage", &InfoDialogMessage::ShowMessage)
        .Operation("HideCurrent", &InfoDialogMessage::HideCurrent);
}

void InfoDialogMessage::ShowMessage(int id) {
    // An unknown id shows nothing and leaves the handle of the earlier message in place.
    if (id < 0 || id >= static_cast<int>(messages.size())) return;
    const InfoDialogMessageItem& item = messages[static_cast<std::size_t>(id)];
    currentDialogWindow = InfoDialogSingleton::ShowDialog(
        item.title, item.message,
        [self = Handle<InfoDialogMessage>(this), id](const std::string& name) {
            // The answer comes later, when this object may be gone or the list shorter. The
            // callback keeps the index and not a reference to the item, which a change of the list
            // could leave dangling.
            if (self && id < static_cast<int>(self->messages.size())) {
                self->messages[static_cast<std::size_t>(id)].ProcessUserInput(name);
            }
        },
        item.GetButtonNames());
}

void InfoDialogMessage::HideCurrent() {
    // Only clearing the flag would leave a dialog without buttons in the way for good.
    currentDialogWindow.Close();
}

ENGINE_REGISTER(InfoDialogSingleton, InfoDialogButton, InfoDialogMessage);

}  // namespace Morvane
