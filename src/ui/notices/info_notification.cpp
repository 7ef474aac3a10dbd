/*
 * Shows short notices in a stack on the UI canvas and keeps a list of the enabled ones. A request
 * picks a template by kind, switches the canvas on, instantiates the template under the layout
 * group and calls Init on its item, which starts the fade-in. SetVisible drives both fades, and
 * the end of a fade-out destroys the object. Items enter and leave the shared list as they are
 * enabled and disabled; the service polls that list each update and switches the canvas off once
 * it is empty.
 */
#include "ui/notices/info_notification.h"

#include <algorithm>

#include "engine/text/localisation.h"
#include "engine/text/numbers.h"
#include "engine/ui/layout.h"
#include "ui/motion/tweens.h"
#include "ui/notices/text_slot.h"

namespace Morvane {

using namespace Engine;

namespace {
// The list behind ItemList(), created on first use. It holds plain pointers and owns none of the
// items; OnEnable and OnDisable keep it current.
std::vector<InfoNotifItem*>& LiveItems() {
    static std::vector<InfoNotifItem*> items;
    return items;
}
}  // namespace

void InfoNotifItem::Describe(TypeBuilder<InfoNotifItem>& type) {
    type.Field("fadeTime", &InfoNotifItem::fadeTime)
        .Field("m_Text", &InfoNotifItem::m_Text)
        .Field("m_RichText", &InfoNotifItem::m_RichText)
        .Field("m_Progressbar", &InfoNotifItem::m_Progressbar)
        .Field("m_ProgressbarText", &InfoNotifItem::m_ProgressbarText)
        .Field("m_RichProgressbarText", &InfoNotifItem::m_RichProgressbarText)
        .Field("m_Canvas", &InfoNotifItem::m_Canvas)
        .Property("Text", &InfoNotifItem::Text, &InfoNotifItem::SetText)
        .Property("Progress", &InfoNotifItem::Progress, &InfoNotifItem::SetProgress)
        .Property("Visible", &InfoNotifItem::Visible, &InfoNotifItem::SetVisible)
        .Operation("Hide", &InfoNotifItem::Hide)
        .Operation("HideNow", &InfoNotifItem::HideNow);
}

const std::vector<InfoNotifItem*>& InfoNotifItem::ItemList() {
    return LiveItems();
}

void InfoNotifItem::OnEnable() {
    auto& items = LiveItems();
    // An item is listed at most once. One that is disabled and enabled again goes to the end, so
    // the order is that of the latest enabling.
    if (std::ranges::find(items, this) == items.end()) items.push_back(this);
}

void InfoNotifItem::OnDisable() {
    std::erase(LiveItems(), this);
}

// Takes effect only once; a later call changes neither the text nor the hide timer.
void InfoNotifItem::Init(const std::string& text, bool autoTextNoticationHide, float autoTextNoticationHideDelay) {
    if (isInit) return;
    isInit = true;
    SetText(text);
    SetProgress(0);
    // The fade starts from the current alpha, so this must come before SetVisible for the notice
    // to appear gradually.
    if (m_Canvas) m_Canvas->SetAlpha(0);
    if (autoTextNoticationHide) CallAfter(autoTextNoticationHideDelay, [this] { Hide(); });
    SetVisible(true);
}

std::string InfoNotifItem::Text() const {
    return ReadSlot(m_Text.Get(), m_RichText.Get());
}

void InfoNotifItem::SetText(const std::string& value) {
    WriteSlot(m_Text.Get(), m_RichText.Get(), value);
}

float InfoNotifItem::Progress() const {
    return m_Progressbar ? m_Progressbar->Value() : 0;
}

void InfoNotifItem::SetProgress(float value) {
    // An unchanged value returns here, which spares the number formatting when a caller reports
    // the same progress repeatedly.
    if (!m_Progressbar || m_Progressbar->Value() == value) return;
    m_Progressbar->SetValue(value);
    // The label is built from the slider's own value after the write, so the two agree: 0.42 reads
    // as 42 percent.
    WriteSlot(m_ProgressbarText.Get(), m_RichProgressbarText.Get(),
              FormatNumber(static_cast<double>(m_Progressbar->Value()), "P0", ReadersCulture()));
}

void InfoNotifItem::SetVisible(bool value) {
    // A repeated Hide() ends here and does not restart the fade. m_Visible starts false, so the
    // call from Init gets through.
    if (value == m_Visible) return;
    m_Visible = value;
    // On its way out a notification gives up its place in the stack at once: the one that follows takes that place
    // and the two cross-fade there, rather than the stack rising for a moment over what lies above it.
    if (auto* place = Get<LayoutElement>()) {
        place->ignoreLayout = !value;
        if (UiRect* rect = Get<UiRect>(); rect && rect->ParentRect()) MarkLayoutForRebuild(*rect->ParentRect());
    }
    if (!m_Canvas) return;
    // Starting from the present alpha avoids a jump when the direction changes midway: hidden at
    // 0.4, the notice goes from 0.4 to 0.
    UiAlphaFade::FadeAlpha(m_Canvas->Owner(), m_Canvas->Alpha(), value ? 1.0f : 0.0f, fadeTime,
                           [self = Handle<InfoNotifItem>(this)] {
                               // The item can be destroyed before the fade ends, by HideNow() for
                               // one, so the callback holds a handle and tests it.
                               if (self) self->OnFadeFinish();
                           });
}

// Runs after fades in both directions; m_Visible tells them apart, and only a hidden item is
// destroyed.
void InfoNotifItem::OnFadeFinish() {
    if (!m_Visible) Destroy(Owner());
}

void InfoNotifItem::HideNow() {
    DestroyNow(Owner());
}

void InfoNotificationSingleton::Describe(TypeBuilder<InfoNotificationSingleton>& type) {
    type.Base<SingletonTemplate<InfoNotificationSingleton>>()
        .Field("canvasSceneObject", &InfoNotificationSingleton::canvasSceneObject)
        .Field("parentLayoutGroup", &InfoNotificationSingleton::parentLayoutGroup)
        .Field("spawnTransform", &InfoNotificationSingleton::spawnTransform)
        .Field("TextNotification", &InfoNotificationSingleton::TextNotification)
        .Field("ProgressbarNotification", &InfoNotificationSingleton::ProgressbarNotification)
        .Field("WaitNotification", &InfoNotificationSingleton::WaitNotification)
        .Operation("ShowNotication",
                   [](InfoNotificationSingleton& self, std::string text) { self.ShowNoticationFunction(text); });
}

InfoNotifHandle InfoNotificationSingleton::ShowNotication(const std::string& text, NotificationType nType,
                                                          bool autoTextNoticationHide,
                                                          float autoTextNoticationHideDelay) {
    InfoNotificationSingleton* service = Instance();
    if (!service || !service->parentLayoutGroup) {
        Log::Error("No notification service to show \"{}\": the UI root is missing", text);
        return {};
    }
    return service->ShowNoticationFunction(text, nType, autoTextNoticationHide, autoTextNoticationHideDelay);
}

InfoNotifHandle InfoNotificationSingleton::ShowNoticationFunction(const std::string& text, NotificationType nType,
                                                                  bool autoTextNoticationHide,
                                                                  float autoTextNoticationHideDelay) {
    const SceneObject* chosen = nullptr;
    switch (nType) {
        case NotificationType::WaitNotification:
            chosen = WaitNotification.Get();
            break;
        case NotificationType::ProgressbarNotification:
            chosen = ProgressbarNotification.Get();
            break;
        case NotificationType::TextNotification:
            chosen = TextNotification.Get();
            break;
        // Reached by a number cast to the enum from outside its range, such as 3.
        default:
            Log::Error("Notification kind {} is unknown; \"{}\" is not shown", static_cast<int>(nType), text);
            return {};
    }
    if (!chosen || !parentLayoutGroup) {
        Log::Error("The notification template for \"{}\" is missing", text);
        return {};
    }
    // OnUpdate switches the canvas off while no notice is listed, so it may have to be woken here.
    if (canvasSceneObject && !canvasSceneObject->IsActiveInHierarchy()) canvasSceneObject->SetActive(true);
    parentLayoutGroup->SetActive(true);

    SceneObject& made = Instantiate(*chosen, parentLayoutGroup.Get());
    made.SetActive(true);
    if (spawnTransform) {
        made.SetPosition(spawnTransform->Owner().Position());
        if (auto* rect = made.Get<UiRect>()) {
            // Axis 0 is the width and axis 1 the height.
            rect->SetSizeAlong(0, spawnTransform->Size().x);
            rect->SetSizeAlong(1, spawnTransform->Size().y);
        }
    }
    made.SetLocalScale(Vec3(1));
    auto* item = made.Get<InfoNotifItem>();
    // The copy already exists at this point, so it is removed again rather than left in the stack
    // with nothing to hide it.
    if (!item) {
        Log::Error("The notification template for \"{}\" has no InfoNotifItem on its root", text);
        DestroyNow(made);
        return {};
    }
    // The hide flag counts for text notices only. A progress or wait notice stays until its caller
    // hides it, even though the flag defaults to true.
    item->Init(text, autoTextNoticationHide && nType == NotificationType::TextNotification,
               autoTextNoticationHideDelay);
    return InfoNotifHandle(item);
}

void InfoNotificationSingleton::OnUpdate() {
    if (canvasSceneObject && canvasSceneObject->IsActiveInHierarchy() && InfoNotifItem::ItemList().empty()) {
        canvasSceneObject->SetActive(false);
    }
}

ENGINE_REGISTER(InfoNotificationSingleton, InfoNotifItem);

}  // namespace Morvane
