/*
 * Builds views for the items of the current controller and keeps them in step with it.
 * RefreshController clears the list, populates it anew and redraws the header, while a mere change
 * of index goes through RefreshItems, which updates selection marks and currentItem. Clicks travel
 * the other way: a view passes its index to OnItemClick, which hands it to the controller, whose
 * onValueChanged event brings the result back. Populating waits on tasks, so a newer run can
 * overtake an older one; the population counter tells the older run to stop.
 */
#include "scene/customizer/customizer_list.h"

#include "engine/text/localisation.h"

namespace Morvane::Customizer {

// An item view

void ACustomizerCommandItemUI::Describe(Engine::TypeBuilder<ACustomizerCommandItemUI>& type) {
    type.Field("mItemIdx", &ACustomizerCommandItemUI::mItemIdx);
}

// Also moves an existing view to another item: currentItem gets its new index through this call
// when the choice changes.
void ACustomizerCommandItemUI::Init(int idx, ACustomizerCommandUI* mainCommand) {
    mItemIdx = idx;
    mCommand = mainCommand;
    Register();
}

// Runs from both OnEnable and Init, as either may come first. A view enabled before Init has no
// list and is connected by Init; one enabled again later reconnects through the mCommand it kept.
void ACustomizerCommandItemUI::Register() {
    if (!mCommand) return;
    // Repeated Init calls, such as currentItem gets, keep the existing pair of subscriptions and
    // only redraw.
    if (!itemsChanged) {
        itemsChanged = mCommand->onItemsChanged.Subscribe([this] { OnItemsChanged(); });
        languageChanged = Engine::Service<Engine::Localisation>().onLanguageChanged.Subscribe([this] { RefreshUiAsync(); });
    }
    RefreshUiAsync();
}

void ACustomizerCommandItemUI::OnDisable() {
    itemsChanged.Reset();
    languageChanged.Reset();
}

void ACustomizerCommandItemUI::OnPointerClick(Engine::PointerEventData& data) {
    if (data.dragging) return;  // the list was scrolled, not an item chosen
    if (ACustomizerCommandUI* list = mCommand.Get()) list->OnItemClick(mItemIdx);
}

// The list

void ACustomizerCommandUI::Describe(Engine::TypeBuilder<ACustomizerCommandUI>& type) {
    type.Field("templateModel", &ACustomizerCommandUI::templateModel)
        .Field("parentTransform", &ACustomizerCommandUI::parentTransform)
        .Field("currentItem", &ACustomizerCommandUI::currentItem)
        .Field("onNewList", &ACustomizerCommandUI::onNewList)
        .Field("mController", &ACustomizerCommandUI::mController)
        .Operation("RefreshController", &ACustomizerCommandUI::RefreshController);
}

void ACustomizerCommandUI::Subscribe() {
    // Dropped before the early return, so that a replaced controller's events no longer reach this
    // list even when no new subscription follows.
    valueChanged.Reset();
    controllerChanged.Reset();
    ABaseMorvaneCustomItemController* controller = currentController.Get();
    if (!controller || !IsActiveAndEnabled()) return;
    valueChanged = controller->onValueChanged.Subscribe([this] { RefreshItems(); });
    controllerChanged = controller->onControllerChanged.Subscribe([this] { RefreshController(); });
}

void ACustomizerCommandUI::SetController(ABaseMorvaneCustomItemController* controller) {
    if (controller == currentController.Get()) return;
    // Set before the two calls below, since both read it. Null is allowed: it ends the
    // subscriptions, clears the views and lets RefreshUI empty the header.
    currentController = controller;
    Subscribe();
    RefreshController();
}

Engine::Task<int> ACustomizerCommandUI::Count() {
    ABaseMorvaneCustomItemController* controller = currentController.Get();
    co_return controller ? co_await controller->Count() : 0;
}

int ACustomizerCommandUI::CurrentSelected() const {
    const ABaseMorvaneCustomItemController* controller = currentController.Get();
    return controller ? controller->Value() : 0;
}

Engine::Task<ItemInfo> ACustomizerCommandUI::GetItemInfoAsync(int idx) {
    ABaseMorvaneCustomItemController* controller = currentController.Get();
    co_return controller ? co_await controller->GetItemInfoAsync(idx, Token()) : nullptr;
}

Engine::Task<bool> ACustomizerCommandUI::GetItemStateAsync(int idx) {
    ABaseMorvaneCustomItemController* controller = currentController.Get();
    co_return controller ? co_await controller->GetItemStateAsync(idx, Token()) : false;
}

void ACustomizerCommandUI::RefreshController() {
    Clear();
    // Not awaited, so the header and the views fill in independently and Views() may still be
    // incomplete when this returns.
    PopulateAsync();
    RefreshUI();
}

void ACustomizerCommandUI::RefreshItems() {
    onItemsChanged.Raise();
    // The views in the list keep their index and only update their mark, but currentItem has to
    // move to the newly chosen item.
    if (ACustomizerCommandItemUI* current = currentItem.Get()) current->Init(CurrentSelected(), this);
}

void ACustomizerCommandUI::Clear() {
    for (const auto& view : mInstanciatedList)
        if (view) Engine::Destroy(view->Owner());
    mInstanciatedList.clear();
}

Engine::Task<> ACustomizerCommandUI::PopulateAsync() {
    // A newer population supersedes this one, so that every item has exactly one view.
    const std::uint64_t mine = ++population;
    Clear();
    const int count = co_await Count();
    for (int i = 0; i < count && mine == population; ++i) {
        ACustomizerCommandItemUI* view = co_await CreateItem(i);
        // Suppose run 1 is waiting for view 2 when run 2 starts. Run 2 clears views 0 and 1, but
        // view 2 is not in the list yet, so run 1 must destroy it itself once it sees that
        // population is 2.
        if (mine != population) {
            if (view) Engine::Destroy(view->Owner());
            co_return;
        }
        // An item without a view leaves no gap, so a position in this vector can differ from the
        // item's index; mItemIdx of the view is the reliable one.
        if (view) mInstanciatedList.emplace_back(view);
    }
    if (mine != population) co_return;
    // An empty result raises no onNewList and leaves currentItem as it was.
    if (!mInstanciatedList.empty()) {
        onNewList.Raise();
        if (ACustomizerCommandItemUI* current = currentItem.Get()) current->Init(CurrentSelected(), this);
    }
}

Engine::Task<ACustomizerCommandItemUI*> ACustomizerCommandUI::CreateItem(int i) {
    const ItemInfo info = co_await GetItemInfoAsync(i);
    Engine::Asset<Engine::Template> chosen = info ? co_await info->GetUiTemplateAsync() : nullptr;
    // The item's own template wins over templateModel. A null item still gets the default view,
    // and with neither template there is no view.
    if (!chosen) chosen = templateModel;
    if (!chosen) co_return nullptr;
    Engine::SceneObject& made = Engine::Instantiate(*chosen, parentTransform.Get());
    made.SetLocalPosition(Engine::Vec3(0));
    made.SetLocalRotation(Engine::Quat(1, 0, 0, 0));
    auto* view = made.Get<ACustomizerCommandItemUI>();
    // Gives the view its list and index, without which it cannot fetch anything, and starts its
    // first drawing.
    if (view) view->Init(i, this);
    co_return view;
}

void ACustomizerCommandUI::OnEnable() {
    // A stopped source cannot be used again, so each enable needs a new one for the requests that
    // pass Token().
    source = std::stop_source();
    if (!isInit) {
        isInit = true;
        if (mController) SetController(mController.Get());
        return;
    }
    if (currentController) {
        // Changes announced while the list was disabled went unheard, so the views are built anew
        // instead of being trusted.
        RefreshController();
        Subscribe();
    }
}

void ACustomizerCommandUI::OnDisable() {
    source.request_stop();
    valueChanged.Reset();
    controllerChanged.Reset();
}

// The concrete views

void GenericCustomizerCommandUI::Describe(Engine::TypeBuilder<GenericCustomizerCommandUI>& type) {
    type.Base<ACustomizerCommandUI>()
        .Field("controllerImage", &GenericCustomizerCommandUI::controllerImage)
        .Field("controllerTitle", &GenericCustomizerCommandUI::controllerTitle)
        .Field("controllerDescription", &GenericCustomizerCommandUI::controllerDescription);
}

Engine::Task<> GenericCustomizerCommandUI::OnItemClick(int idx) {
    ABaseMorvaneCustomItemController* controller = Controller();
    if (!controller) co_return;
    const bool selected = co_await controller->GetItemStateAsync(idx, Token());
    // The controller may have been replaced during the wait, and the index would then mean another
    // list's item. With item 2 chosen, a click on 2 passes select false, which the set-based
    // controllers ignore, while a click on 0 passes true and stores 0.
    if (Controller() == controller) controller->SetItemAsync(idx, !selected, Token());
}

Engine::Task<> GenericCustomizerCommandUI::RefreshUI() {
    ABaseMorvaneCustomItemController* controller = Controller();
    if (!controller) {
        if (controllerImage) controllerImage->Owner().SetActive(false);
        if (controllerTitle) controllerTitle->SetText({});
        if (controllerDescription) controllerDescription->SetText({});
        co_return;
    }
    if (controllerImage) {
        const Engine::Asset<Engine::Sprite> sprite = co_await controller->Image();
        if (sprite) controllerImage->SetSprite(sprite);
        // Set both ways: an empty sprite hides the image, and a present one brings back an image
        // hidden while there was no controller.
        controllerImage->Owner().SetActive(static_cast<bool>(sprite));
        controllerImage->SetColor(co_await controller->Tint());
    }
    if (controllerTitle) controllerTitle->SetText(co_await controller->Title());
    if (controllerDescription) controllerDescription->SetText(co_await controller->Description());
}

void GenericCustomizerCommandItemUI::Describe(Engine::TypeBuilder<GenericCustomizerCommandItemUI>& type) {
    type.Base<ACustomizerCommandItemUI>()
        .Field("previewImage", &GenericCustomizerCommandItemUI::previewImage)
        .Field("itemName", &GenericCustomizerCommandItemUI::itemName)
        .Field("itemDescription", &GenericCustomizerCommandItemUI::itemDescription)
        .Field("selectionState", &GenericCustomizerCommandItemUI::selectionState);
}

Engine::Task<> GenericCustomizerCommandItemUI::RefreshUiAsync() {
    ACustomizerCommandUI* list = mCommand.Get();
    if (!list) co_return;
    // Held across the waits below: a change of labels may build the customizer's items anew meanwhile.
    const ItemInfo info = co_await list->GetItemInfoAsync(mItemIdx);
    // Without an item the view keeps what it last showed, selection mark included.
    if (!info) co_return;
    if (previewImage) {
        // Unlike the header, a view whose item has no preview keeps its present sprite and stays
        // visible; the tint is applied either way.
        if (const auto sprite = co_await info->GetItemPreviewAsync()) previewImage->SetSprite(sprite);
        previewImage->SetColor(co_await info->GetItemPreviewTintAsync());
    }
    if (itemName) itemName->SetText(co_await info->GetItemNameAsync());
    if (itemDescription) itemDescription->SetText(co_await info->GetItemDescriptionAsync());
    // Ends with the selection mark, so that this one call from Register brings the whole view up
    // to date.
    co_await OnItemsChanged();
}

Engine::Task<> GenericCustomizerCommandItemUI::OnItemsChanged() {
    ACustomizerCommandUI* list = mCommand.Get();
    // The toggle is optional; a view without one has nothing to update when the choice changes.
    if (!list || !selectionState) co_return;
    selectionState->SetIsOn(co_await list->GetItemStateAsync(mItemIdx));
}

void BuildCustomizerList::Describe(Engine::TypeBuilder<BuildCustomizerList>& type) {
    type.Field("model", &BuildCustomizerList::model)
        .Field("parent", &BuildCustomizerList::parent)
        .Field("spritePath", &BuildCustomizerList::spritePath);
}

}  // namespace Morvane::Customizer

// Lists the concrete classes alone: the two bases have pure virtual methods and cannot be
// instantiated.
ENGINE_REGISTER(Morvane::Customizer::GenericCustomizerCommandUI, Morvane::Customizer::GenericCustomizerCommandItemUI,
                Morvane::Customizer::BuildCustomizerList);
