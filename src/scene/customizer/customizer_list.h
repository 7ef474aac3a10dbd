#pragma once

#include <vector>

#include "engine/ui/controls.h"
#include "engine/ui/graphic.h"
#include "engine/ui/label.h"
#include "engine/ui/pointer_events.h"
#include "scene/customizer/customizer_controller.h"

namespace Morvane::Customizer {

class ACustomizerCommandUI;

/// One item of a customizer's list on screen; a click on it chooses the item.
class ACustomizerCommandItemUI : public Engine::Behaviour, public Engine::PointerClickHandler {
public:
    static void Describe(Engine::TypeBuilder<ACustomizerCommandItemUI>& type);

    int mItemIdx = 0;

    void Init(int idx, ACustomizerCommandUI* mainCommand);
    void OnPointerClick(Engine::PointerEventData& data) override;
    virtual Engine::Task<> RefreshUiAsync() = 0;
    virtual Engine::Task<> OnItemsChanged() = 0;

protected:
    void OnEnable() override { Register(); }
    void OnDisable() override;
    void Register();

    Engine::Handle<ACustomizerCommandUI> mCommand;

private:
    Engine::Subscription itemsChanged, languageChanged;
};

/// The list of a customizer's items with a header of its own icon, title and description. Any customizer serves.
class ACustomizerCommandUI : public Engine::Behaviour {
public:
    static void Describe(Engine::TypeBuilder<ACustomizerCommandUI>& type);

    Engine::Asset<Engine::Template> templateModel;  ///< The default view of an item.
    Engine::Handle<Engine::SceneObject> parentTransform;
    Engine::Handle<ACustomizerCommandItemUI> currentItem;  ///< Optional: always shows the chosen item.
    Engine::DesignerEvent<> onNewList;
    Engine::Handle<ABaseMorvaneCustomItemController> mController;
    Engine::Event<> onItemsChanged;

    ABaseMorvaneCustomItemController* Controller() const { return currentController.Get(); }
    void SetController(ABaseMorvaneCustomItemController* controller);
    Engine::Task<int> Count();
    int CurrentSelected() const;
    Engine::Task<ItemInfo> GetItemInfoAsync(int idx);
    Engine::Task<bool> GetItemStateAsync(int idx);
    void RefreshController();
    void RefreshItems();
    void Clear();
    const std::vector<Engine::Handle<ACustomizerCommandItemUI>>& Views() const { return mInstanciatedList; }

    virtual Engine::Task<> OnItemClick(int idx) = 0;
    virtual Engine::Task<> RefreshUI() = 0;

protected:
    void OnEnable() override;
    void OnDisable() override;
    std::stop_token Token() const { return source.get_token(); }

private:
    void Subscribe();
    Engine::Task<> PopulateAsync();
    Engine::Task<ACustomizerCommandItemUI*> CreateItem(int i);

    std::vector<Engine::Handle<ACustomizerCommandItemUI>> mInstanciatedList;
    Engine::Handle<ABaseMorvaneCustomItemController> currentController;
    std::stop_source source;
    Engine::Subscription valueChanged, controllerChanged;
    std::uint64_t population = 0;
    bool isInit = false;
};

class GenericCustomizerCommandUI : public ACustomizerCommandUI {
public:
    static void Describe(Engine::TypeBuilder<GenericCustomizerCommandUI>& type);

    Engine::Handle<Engine::Image> controllerImage;
    Engine::Handle<Engine::Label> controllerTitle;
    Engine::Handle<Engine::Label> controllerDescription;

    Engine::Task<> OnItemClick(int idx) override;
    Engine::Task<> RefreshUI() override;
};

class GenericCustomizerCommandItemUI : public ACustomizerCommandItemUI {
public:
    static void Describe(Engine::TypeBuilder<GenericCustomizerCommandItemUI>& type);

    Engine::Handle<Engine::Image> previewImage;
    Engine::Handle<Engine::Label> itemName;
    Engine::Handle<Engine::Label> itemDescription;
    Engine::Handle<Engine::Toggle> selectionState;

    Engine::Task<> RefreshUiAsync() override;
    Engine::Task<> OnItemsChanged() override;
};

/// Holds what a list of finishes is built from in a scene: the view to repeat, where the views go and where their
/// icons lie. It does nothing itself; scenes keep it beside a list for whoever builds one.
class BuildCustomizerList : public Engine::Behaviour {
public:
    static void Describe(Engine::TypeBuilder<BuildCustomizerList>& type);

    Engine::Asset<Engine::Template> model;
    Engine::Handle<Engine::SceneObject> parent;
    std::string spritePath = "Textures/SpacePlanner/UI/CustomMaterialIcon/";
};

}  // namespace Morvane::Customizer
