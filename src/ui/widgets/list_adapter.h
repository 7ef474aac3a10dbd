#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/ui/controls.h"
#include "engine/ui/layout.h"
#include "foundation/localisation/localized_string.h"
#include "ui/notices/info_notification.h"

namespace Morvane {

/// Fills a scrolling list from data: one instance of an item template per element, in order, under a layout
/// parent, with a callback that binds each instance to its element. By default it makes one item every
/// `delayInstanciate` seconds under a progress notification, so that long lists appear item by item; with
/// `useRoutine` off it builds the whole list inside the call.
///
/// Each fill works on its own copy of the list. ClearList, and so every PopulateItems, stops the fills still
/// running, whose completion actions then never run; AddItems stops nothing. A fill that ends early hides its
/// notification.
class UiListAdapter : public Engine::Behaviour {
public:
    static void Describe(Engine::TypeBuilder<UiListAdapter>& type);

    template <class T>
    using OnNewItemDelegate = std::function<void(const T& item, Engine::SceneObject& go)>;

    Engine::Handle<Engine::ScrollView> scroll;
    Engine::Handle<Engine::SceneObject> parentLayout;    ///< Parent of the items; its layout group places them.
    Engine::Handle<Engine::SceneObject> spawnTransform;  ///< May be none: where new items first appear.
    Engine::Handle<Engine::SceneObject> templates;       ///< The item template.
    Engine::Alignment defaultAlignment = Engine::Alignment::UpperLeft;
    bool restoreAlignmentOnEnable = false;
    bool useRoutine = true;
    float delayInstanciate = 0.1f;  ///< Seconds of scaled time between two items.
    bool showNotification = true;
    /// A literal, or a term that is looked up in the current language each time a fill starts.
    Loc::LocalizedString notificationMessage = "Chargement...";
    Engine::DesignerEvent<> onPopulatefinished;  ///< After each completed fill, after its own completion action.

    /// Clears the list, then fills it.
    template <class T>
    void PopulateItems(std::vector<T> objectList, OnNewItemDelegate<T> onNewItem,
                       std::function<void()> onFinished = {}) {
        PopulateItems(std::move(objectList), templates.Get(), std::move(onNewItem), std::move(onFinished));
    }
    template <class T>
    void PopulateItems(std::vector<T> objectList, Engine::SceneObject* goTemplate, OnNewItemDelegate<T> onNewItem,
                       std::function<void()> onFinished = {}) {
        ClearList();
        AddItems(std::move(objectList), goTemplate, std::move(onNewItem), std::move(onFinished));
    }
    /// Appends to what is there.
    template <class T>
    void AddItems(std::vector<T> objectList, Engine::SceneObject* goTemplate, OnNewItemDelegate<T> onNewItem,
                  std::function<void()> onFinished = {}) {
        if (!useRoutine) {
            SetDefaultAlignment();
            for (const T& element : objectList)
                CreateItem(goTemplate, [&](Engine::SceneObject& go) {
                    if (onNewItem) onNewItem(element, go);
                });
            SetDefaultAlignment();
            Finish(onFinished);
            return;
        }
        std::erase_if(fills, [](const Engine::RoutineHandle& fill) { return !fill.IsRunning(); });
        fills.push_back(StartRoutine(
            AddItemsRoutine<T>(std::move(objectList), goTemplate, std::move(onNewItem), std::move(onFinished))));
    }

    /// Destroys the items that the adapter made, and stops the fills that are running.
    void ClearList();
    void SetAlignment(Engine::Alignment alignment);
    void SetDefaultAlignment() { SetAlignment(defaultAlignment); }

    /// Every item made since the last ClearList.
    const std::vector<Engine::Handle<Engine::SceneObject>>& Items() const { return instanciatedGo; }
    /// The fills still running.
    int RunningFills() const;

private:
    void OnEnable() override;

    /// Hides a fill's notification when the fill ends, however it ends.
    struct NotificationGuard {
        InfoNotifHandle note;
        ~NotificationGuard() { note.Hide(); }
    };

    template <class T>
    Engine::Routine AddItemsRoutine(std::vector<T> objectList, Engine::Handle<Engine::SceneObject> goTemplate,
                                    OnNewItemDelegate<T> onNewItem, std::function<void()> onFinished) {
        NotificationGuard guard;
        if (showNotification) {
            guard.note = InfoNotificationSingleton::ShowNotication(
                notificationMessage.ToString(), InfoNotificationSingleton::NotificationType::ProgressbarNotification);
            guard.note.SetProgress(0);
        }
        co_await Engine::NextFrame();
        SetDefaultAlignment();
        int made = 0;
        for (const T& element : objectList) {
            CreateItem(goTemplate.Get(), [&](Engine::SceneObject& go) {
                if (onNewItem) onNewItem(element, go);
            });
            ++made;
            guard.note.SetProgress(static_cast<float>(made) / static_cast<float>(objectList.size()));
            if (delayInstanciate > 0) {
                co_await Engine::Seconds(delayInstanciate);
            } else {
                co_await Engine::NextFrame();
            }
        }
        guard.note.Hide();
        co_await Engine::NextFrame();
        Finish(onFinished);
    }

    void CreateItem(const Engine::SceneObject* goTemplate, const std::function<void(Engine::SceneObject&)>& bind);
    void Finish(const std::function<void()>& onFinished);

    std::vector<Engine::Handle<Engine::SceneObject>> instanciatedGo;
    std::vector<Engine::RoutineHandle> fills;
};

}  // namespace Morvane
