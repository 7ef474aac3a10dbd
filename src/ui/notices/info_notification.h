#pragma once

#include <string>
#include <vector>

#include "engine/ui/canvas.h"
#include "engine/ui/controls.h"
#include "engine/ui/label.h"
#include "foundation/services/singleton.h"

namespace Morvane {

/// One notification on screen: the root of a notification template. It fades in when made and destroys itself
/// at the end of its fade-out. Every enabled one is in ItemList().
class InfoNotifItem : public Engine::Behaviour {
public:
    static void Describe(Engine::TypeBuilder<InfoNotifItem>& type);

    float fadeTime = 0.25f;                ///< Seconds, in and out.
    Engine::Handle<Engine::Label> m_Text;  ///< Any of the labels and the slider may be missing.
    Engine::Handle<Engine::RichLabel> m_RichText;
    Engine::Handle<Engine::Slider> m_Progressbar;
    Engine::Handle<Engine::Label> m_ProgressbarText;
    Engine::Handle<Engine::RichLabel> m_RichProgressbarText;
    Engine::Handle<Engine::CanvasGroup> m_Canvas;  ///< Required: the alpha of the whole notification.

    /// Called once by the service. With autoHide it hides itself after `delay` seconds of scaled time.
    void Init(const std::string& text, bool autoTextNoticationHide = true, float autoTextNoticationHideDelay = 5);

    std::string Text() const;
    void SetText(const std::string& value);
    /// 0 to 1; 0 without a slider. The percent labels show it in the current culture.
    float Progress() const;
    void SetProgress(float value);
    bool Visible() const { return m_Visible; }
    void SetVisible(bool value);

    /// Fades out, then destroys itself.
    void Hide() { SetVisible(false); }
    /// Destroys itself at once.
    void HideNow();
    void OnFadeFinish();

    /// The notifications alive now, oldest first.
    static const std::vector<InfoNotifItem*>& ItemList();

private:
    void OnEnable() override;
    void OnDisable() override;

    bool m_Visible = false;
    bool isInit = false;
};

/// What callers keep of a notification: it tests false once the notification is gone, or when none was made,
/// and does nothing then.
class InfoNotifHandle {
public:
    InfoNotifHandle() = default;
    explicit InfoNotifHandle(InfoNotifItem* item) : item(item) {}

    explicit operator bool() const { return static_cast<bool>(item); }
    InfoNotifItem* Get() const { return item.Get(); }

    std::string Text() const { return item ? item->Text() : std::string(); }
    void SetText(const std::string& value) {
        if (item) item->SetText(value);
    }
    float Progress() const { return item ? item->Progress() : 0; }
    void SetProgress(float value) {
        if (item) item->SetProgress(value);
    }
    bool Visible() const { return item && item->Visible(); }
    void Hide() {
        if (item) item->Hide();
    }
    void HideNow() {
        if (item) item->HideNow();
    }

private:
    Engine::Handle<InfoNotifItem> item;
};

/// The non-modal notifications of the application: a text, a progress bar or a wait indicator, stacked at one
/// place of the screen while the user goes on working. There is no queue and no limit. It sits on an object of
/// the UI root and takes its canvas and three templates from there.
class InfoNotificationSingleton : public VornTools::SingletonTemplate<InfoNotificationSingleton> {
public:
    enum class NotificationType : std::int32_t {
        TextNotification = 0,
        ProgressbarNotification = 1,
        WaitNotification = 2
    };

    static void Describe(Engine::TypeBuilder<InfoNotificationSingleton>& type);

    Engine::Handle<Engine::SceneObject> canvasSceneObject;
    Engine::Handle<Engine::SceneObject> parentLayoutGroup;  ///< Stacks the notifications.
    Engine::Handle<Engine::UiRect> spawnTransform;          ///< Where a new one appears, and its size.
    Engine::Handle<Engine::SceneObject> TextNotification;
    Engine::Handle<Engine::SceneObject> ProgressbarNotification;
    Engine::Handle<Engine::SceneObject> WaitNotification;

    /// Shows a notification through the application's service. Only text notifications hide themselves. Without
    /// a service, or with an unknown kind, it logs an error and returns a handle to none.
    static InfoNotifHandle ShowNotication(const std::string& text,
                                          NotificationType nType = NotificationType::TextNotification,
                                          bool autoTextNoticationHide = true, float autoTextNoticationHideDelay = 5);
    InfoNotifHandle ShowNoticationFunction(const std::string& text,
                                           NotificationType nType = NotificationType::TextNotification,
                                           bool autoTextNoticationHide = true, float autoTextNoticationHideDelay = 5);

private:
    void OnUpdate() override;
};

}  // namespace Morvane
