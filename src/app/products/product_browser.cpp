#include "app/products/product_browser.h"

#include "app/shell/user_messages.h"
#include "engine/core/log.h"
#include "engine/render/components/texture.h"
#include "engine/text/localisation.h"
#include "engine/text/numbers.h"
#include "engine/text/strings.h"
#include "engine/ui/layout.h"
#include "foundation/helpers/helpers.h"
#include "ui/motion/tweens.h"

namespace Morvane {
namespace {

using Manager = MorvanProductApplicationBehaviour;

/// The catalogue scene's manager; none is made on demand, as one without its caches could list nothing.
Manager* FindManager() {
    const auto found = Engine::FindAllInScenes<Manager>();
    return found.empty() ? nullptr : found.front();
}

std::string Language() {
    return Loc::LocalizationHelper::CurrentLanguageCodeWithoutRegion();
}

DataType::CategoryPtr FindListed(int id) {
    for (const auto& item : Manager::availableMorvanCategoryAndProductList())
        if (item->id == id) return item;
    return nullptr;
}

void Show(const Engine::Handle<Engine::SceneObject>& node, bool shown) {
    if (node) node->SetActive(shown);
}

void ShowCover(const Engine::Handle<Engine::Image>& cover, bool shown, float fill = 1) {
    if (!cover) return;
    cover->Owner().SetActive(shown);
    cover->SetFillAmount(fill);
}

void InfoDialog(std::string_view title, std::string text) {
    Messages().ShowDialog(Tr(title), std::move(text), {}, {Tr("OK")});
}

std::vector<MorvanProductItemBehaviour*>& Tiles() {
    static std::vector<MorvanProductItemBehaviour*> tiles;
    return tiles;
}

}  // namespace

// The folder view

void MorvanProductDisplayBehaviour::Describe(Engine::TypeBuilder<MorvanProductDisplayBehaviour>& type) {
    type.Base<VornTools::SingletonTemplate<MorvanProductDisplayBehaviour>>()
        .Field("listAdapter", &MorvanProductDisplayBehaviour::listAdapter)
        .Field("emptyListNode", &MorvanProductDisplayBehaviour::emptyListNode)
        .Field("timelineBehaviour", &MorvanProductDisplayBehaviour::timelineBehaviour)
        .Operation("DisplayCurrentProductParent", &MorvanProductDisplayBehaviour::DisplayCurrentProductParent)
        .Operation("DisplayRoot", [](MorvanProductDisplayBehaviour& view) { view.DisplayProduct(nullptr); });
}

DataType::CategoryPtr& MorvanProductDisplayBehaviour::currentItem() {
    static DataType::CategoryPtr current;
    return current;
}

void MorvanProductDisplayBehaviour::OnCreate() {
    SingletonTemplate::OnCreate();
    // The manager finds the screens as a service; this view is them while it lives.
    Engine::ProvideService<ProductScreens>(std::shared_ptr<ProductScreens>(this, [](ProductScreens*) {}));
}

void MorvanProductDisplayBehaviour::OnDestroy() {
    if (Engine::FindService<ProductScreens>() == this)
        Engine::ProvideService<ProductScreens>(std::make_shared<MissingProductScreens>());
    SingletonTemplate::OnDestroy();
}

void MorvanProductDisplayBehaviour::OnEnable() {
    if (listAdapter) listAdapter->ClearList();
    Show(emptyListNode, true);
}

void MorvanProductDisplayBehaviour::DisplayProduct(const DataType::CategoryPtr& item) {
    currentItem() = item;
    std::vector<DataType::CategoryPtr> children;
    for (const auto& listed : Manager::availableMorvanCategoryAndProductList()) {
        if (item ? listed->parentId == item->id : listed->parentId <= 0) children.push_back(listed);
    }
    Show(emptyListNode, children.empty());
    if (!listAdapter) return;
    if (children.empty()) {
        listAdapter->ClearList();
        RefreshTimeline();
        return;
    }
    listAdapter->PopulateItems<DataType::CategoryPtr>(
        std::move(children),
        [](const DataType::CategoryPtr& child, Engine::SceneObject& tile) {
            if (auto* shown = tile.Get<MorvanProductItemBehaviour>()) shown->Init(child);
        },
        [this] { RefreshTimeline(); });
}

void MorvanProductDisplayBehaviour::DisplayCurrentProductParent() {
    if (!currentItem()) return;
    DisplayProduct(Manager::GetParentProduct(currentItem()));
}

void MorvanProductDisplayBehaviour::RefreshItem(int itemID) {
    MorvanProductItemBehaviour::RefreshItem(itemID);
}

void MorvanProductDisplayBehaviour::ShowSettingsDialog() {
    if (auto* dialog = MorvanProductSettingsDialog::Instance()) dialog->ShowDialog();
}

void MorvanProductDisplayBehaviour::RefreshSettingsDialog() {
    if (auto* dialog = MorvanProductSettingsDialog::Instance()) dialog->Refresh();
}

void MorvanProductDisplayBehaviour::RefreshTimeline() {
    if (timelineBehaviour) timelineBehaviour->Refresh();
}

// The tile

void MorvanProductItemBehaviour::Describe(Engine::TypeBuilder<MorvanProductItemBehaviour>& type) {
    type.Field("canvas", &MorvanProductItemBehaviour::canvas)
        .Field("fadeTime", &MorvanProductItemBehaviour::fadeTime)
        .Field("rawImage", &MorvanProductItemBehaviour::rawImage)
        .Field("title", &MorvanProductItemBehaviour::title)
        .Field("dlProgress", &MorvanProductItemBehaviour::dlProgress)
        .Field("newFlagNode", &MorvanProductItemBehaviour::newFlagNode)
        .Operation("OnUserClicked", &MorvanProductItemBehaviour::OnUserClicked)
        .Operation("DownloadProduct", &MorvanProductItemBehaviour::DownloadProduct)
        .Operation("LaunchProduct", &MorvanProductItemBehaviour::LaunchProduct);
}

void MorvanProductItemBehaviour::OnEnable() {
    if (canvas) {
        canvas->SetAlpha(0);
        canvas->Owner().SetActive(true);
        UiAlphaFade::FadeCanvas(*canvas, 1, fadeTime);
    }
    WhileEnabled(Engine::Service<Engine::Localisation>().onLanguageChanged.Subscribe([this] { SetTitle(); }));
    Tiles().push_back(this);
}

void MorvanProductItemBehaviour::OnDisable() {
    std::erase(Tiles(), this);
}

void MorvanProductItemBehaviour::Init(int id) {
    // An item that has left the list (a logout) leaves the tile as it was.
    if (auto listed = FindListed(id)) Init(listed);
}

void MorvanProductItemBehaviour::Init(const DataType::CategoryPtr& p) {
    dataItem = p;
    productItem = std::dynamic_pointer_cast<DataType::MorvanProductDataProduct>(p);
    if (productItem) {
        if (productItem->downloadRequired) {
            Show(newFlagNode, false);
            ShowCover(dlProgress, true, 1);
        } else {
            Show(newFlagNode, productItem->updateAvailable);
            ShowCover(dlProgress, false);
        }
    } else {
        Show(newFlagNode, false);
        ShowCover(dlProgress, false);
    }
    LoadImage();
    SetTitle();
    Manager* manager = FindManager();
    if (productItem && manager && manager->IsUpdating(productItem->id)) DownloadProduct();
}

void MorvanProductItemBehaviour::LoadImage() {
    Manager* manager = FindManager();
    if (!rawImage || dataItem->imagePath.empty() || !manager || !manager->ProductCache()) return;
    imageDone = {};
    imageRequest = manager->ProductCache()->Download(manager->DataServerPath() + dataItem->GetImagePath(),
                                                     dataItem->GetIdString());
    imageDone = imageRequest->onFinishedDelegate.Subscribe(
        [this](VornTools::WebTools::DownloadCacheItem& request) { OnImage(request); });
    imageRequest->Process();
}

void MorvanProductItemBehaviour::OnImage(VornTools::WebTools::DownloadCacheItem& request) {
    if (request.HasError() || !request.IsSuccess()) {
        Messages().ShowNotification(UserMessages::NoteKind::Text,
                                    "Download image error for " + std::to_string(dataItem->id));
        Engine::Log::Error("Download image error Error {}\n({})\n URL : {}", request.ErrorMessage(),
                           request.StatusCode(), request.Url());
        return;
    }
    const auto picture = request.DataAsTexture();
    if (!picture || !rawImage) return;
    rawImage->texture =
        Engine::MakeAsset<Engine::Texture>({}, [&](Engine::Texture& made) { made.SetPixels(*picture); });
    rawImage->SetMaterialDirty();
    // The picture keeps its own proportions: a server picture of another shape is cropped, not stretched.
    if (auto* fitter = rawImage->Owner().Get<Engine::AspectFitter>(); fitter && picture->Height() > 0) {
        fitter->aspectRatio = static_cast<float>(picture->Width()) / static_cast<float>(picture->Height());
        fitter->Fit();
    }
    rawImage->Owner().SetActive(true);
}

void MorvanProductItemBehaviour::SetTitle() {
    if (title && dataItem) title->SetText(dataItem->title.GetText(Language()));
}

void MorvanProductItemBehaviour::RefreshItem(int id) {
    for (MorvanProductItemBehaviour* tile : Tiles()) {
        if (tile->dataItem && tile->dataItem->id == id) {
            tile->Init(id);
            return;
        }
    }
}

void MorvanProductItemBehaviour::OnUserClicked() {
    if (!dataItem) return;
    if (!productItem) {
        if (auto* view = MorvanProductDisplayBehaviour::Instance()) view->DisplayProduct(dataItem);
        return;
    }
    Manager* manager = FindManager();
    if (manager && manager->IsUpdating(productItem->id)) {
        // A download that does not move on can be given up; what was installed before stays and can be opened.
        const std::string cancel = Tr("CANCEL_DOWNLOAD");
        const int id = productItem->id;
        Messages().ShowDialog(Tr("INFO_TITLE"), Tr("UPDATE_WAIT"),
                              [id, cancel](const std::string& pressed) {
                                  if (pressed != cancel) return;
                                  if (Manager* running = FindManager()) running->CancelDownload(id);
                              },
                              {Tr("OK"), cancel});
        return;
    }
    auto* dialog = MorvaneProductDialogPopup::Instance();
    if (!dialog) return;
    Engine::Handle<MorvanProductItemBehaviour> self(this);
    dialog->ShowDialog(productItem, [self](MorvaneProductDialogPopup::DialogUserResponse answer) {
        MorvanProductItemBehaviour* tile = self.Get();
        if (!tile) return;
        using Answer = MorvaneProductDialogPopup::DialogUserResponse;
        if (answer == Answer::Update || answer == Answer::Download) tile->DownloadProduct();
        if (answer == Answer::Launch) tile->LaunchProduct();
    });
}

void MorvanProductItemBehaviour::DownloadProduct() {
    if (isUpdating || !productItem) return;
    isUpdating = true;
    StartRoutine(DownloadProductRoutine());
}

Engine::Routine MorvanProductItemBehaviour::DownloadProductRoutine() {
    Manager* manager = FindManager();
    if (!manager) {
        isUpdating = false;
        co_return;
    }
    const int id = productItem->id;
    std::shared_ptr<MorvanProductDownloader> downloader = manager->UpdateMorvanProduct(id);
    Show(newFlagNode, false);
    // A product without files is done inside that call; its tile has been refreshed already.
    if (manager->IsUpdating(id)) ShowCover(dlProgress, true, 1);
    co_await Engine::NextFrame();
    while (downloader && !downloader->IsDone()) {
        // The manager's completion gives the tile its final look, a frame before the downloader counts as done.
        if (manager->IsUpdating(id)) ShowCover(dlProgress, true, 1 - downloader->Progress());
        co_await Engine::NextFrame();
    }
    co_await Engine::NextFrame();
    isUpdating = false;
}

void MorvanProductItemBehaviour::LaunchProduct() {
    if (!productItem) return;
    if (isUpdating) {
        InfoDialog("ERROR", Tr("UPDATE_WAIT"));
        return;
    }
    if (productItem->sceneName.empty()) {
        InfoDialog("ERROR", Tr("NO_SCENE") + " " + productItem->GetIdString());
        return;
    }
    if (Manager* manager = FindManager()) manager->LaunchProduct(productItem->id);
}

// The breadcrumb

void MorvaneProductHistoryTimeline::Describe(Engine::TypeBuilder<MorvaneProductHistoryTimeline>& type) {
    type.Field("canvas", &MorvaneProductHistoryTimeline::canvas)
        .Field("fadeTime", &MorvaneProductHistoryTimeline::fadeTime)
        .Field("uiText", &MorvaneProductHistoryTimeline::uiText)
        .Field("uiTextLastNode", &MorvaneProductHistoryTimeline::uiTextLastNode)
        .Field("showFullHistory", &MorvaneProductHistoryTimeline::showFullHistory)
        .Field("textSeparator", &MorvaneProductHistoryTimeline::textSeparator)
        .Operation("Refresh", &MorvaneProductHistoryTimeline::Refresh);
}

void MorvaneProductHistoryTimeline::OnEnable() {
    Refresh();
    WhileEnabled(Engine::Service<Engine::Localisation>().onLanguageChanged.Subscribe([this] { Refresh(); }));
}

void MorvaneProductHistoryTimeline::Refresh() {
    const DataType::CategoryPtr& current = MorvanProductDisplayBehaviour::currentItem();
    if (!current) {
        if (canvas && canvas->Owner().IsActiveInHierarchy()) {
            Engine::Handle<Engine::CanvasGroup> faded = canvas;
            UiAlphaFade::FadeCanvas(*canvas, 0, fadeTime, [faded] {
                if (faded) faded->Owner().SetActive(false);
            });
        }
        return;
    }
    const std::vector<DataType::CategoryPtr> path = Manager::GetProductHierarchie(current);
    lastProduct = path.back();
    if (uiText) {
        const std::string language = Language();
        std::string head, tail;
        if (showFullHistory) {
            for (std::size_t i = 0; i + 1 < path.size(); ++i) head += path[i]->title.GetText(language) + textSeparator;
            tail = lastProduct->title.GetText(language);
        } else {
            head = lastProduct->title.GetText(language);
        }
        if (uiTextLastNode) {
            uiText->SetText(Engine::ToUpper(head));
            uiTextLastNode->SetText(Engine::ToUpper(tail));
        } else {
            uiText->SetText(Engine::ToUpper(head + tail));
        }
    }
    if (canvas) {
        canvas->Owner().SetActive(true);
        canvas->SetAlpha(0);
        UiAlphaFade::FadeCanvas(*canvas, 1, fadeTime);
    }
}

// The product dialog

void MorvaneProductDialogPopup::Describe(Engine::TypeBuilder<MorvaneProductDialogPopup>& type) {
    type.Base<VornTools::SingletonTemplate<MorvaneProductDialogPopup>>()
        .Field("dialogCanvas", &MorvaneProductDialogPopup::dialogCanvas)
        .Field("dialogFadeTime", &MorvaneProductDialogPopup::dialogFadeTime)
        .Field("title", &MorvaneProductDialogPopup::title)
        .Field("contentText", &MorvaneProductDialogPopup::contentText)
        .Field("scrollContent", &MorvaneProductDialogPopup::scrollContent)
        .Field("sizeText", &MorvaneProductDialogPopup::sizeText)
        .Field("btnUpdate", &MorvaneProductDialogPopup::btnUpdate)
        .Field("btnDownload", &MorvaneProductDialogPopup::btnDownload)
        .Field("btnLaunch", &MorvaneProductDialogPopup::btnLaunch)
        .Operation("OnBtnUpdateDownloadClicked", &MorvaneProductDialogPopup::OnBtnUpdateDownloadClicked)
        .Operation("OnBtnLaunchClicked", &MorvaneProductDialogPopup::OnBtnLaunchClicked)
        .Operation("OnBtnDeleteClicked", &MorvaneProductDialogPopup::OnBtnDeleteClicked)
        .Operation("OnBtnCancelClicked", &MorvaneProductDialogPopup::OnBtnCancelClicked)
        .Operation("CloseDialog", &MorvaneProductDialogPopup::CloseDialog);
}

void MorvaneProductDialogPopup::OnEnable() {
    if (!dialogCanvas) return;
    dialogCanvas->SetAlpha(0);
    dialogCanvas->Owner().SetActive(false);
}

void MorvaneProductDialogPopup::ShowDialog(const DataType::ProductPtr& product,
                                           std::function<void(DialogUserResponse)> response) {
    if (!product) return;
    displayedProduct = product;
    const std::string language = Language();
    if (title) title->SetText(product->title.GetText(language));
    if (contentText) contentText->SetText(product->descriptions.GetText(language));
    const bool required = product->downloadRequired;
    const bool update = !required && product->updateAvailable;
    Show(btnDownload, required);
    Show(btnUpdate, update);
    Show(btnLaunch, !required);
    if (sizeText) sizeText->Owner().SetActive(required || update);
    updateShowSize = false;
    if (required || update) ShowSize();
    if (scrollContent) scrollContent->SetNormalizedPositionAlong(1, 1);
    userResponse = std::move(response);
    if (dialogCanvas) {
        dialogCanvas->Owner().SetActive(true);
        UiAlphaFade::FadeAlpha(dialogCanvas->Owner(), dialogCanvas->Alpha(), 1, dialogFadeTime);
    }
}

void MorvaneProductDialogPopup::ShowSize() {
    if (!sizeText || !displayedProduct) return;
    if (!displayedProduct->runtimeInfoReady) {
        updateShowSize = true;
        sizeText->SetText(Tr("DOWNLOAD_SIZE_PROCESSING"));
        return;
    }
    updateShowSize = false;
    const std::int64_t size = displayedProduct->downloadSize;
    sizeText->SetText(size <= 0 ? Tr("DOWNLOAD_SIZE_UNAVAILABLE") : VornTools::Helpers::FormattedDataSize(size, "G3"));
}

void MorvaneProductDialogPopup::OnUpdate() {
    if (updateShowSize && displayedProduct && displayedProduct->runtimeInfoReady) ShowSize();
}

void MorvaneProductDialogPopup::OnBtnUpdateDownloadClicked(bool update) {
    Answer(update ? DialogUserResponse::Update : DialogUserResponse::Download);
}

void MorvaneProductDialogPopup::Answer(DialogUserResponse response) {
    auto answer = std::move(userResponse);
    userResponse = nullptr;
    CloseDialog();
    if (answer) answer(response);
}

void MorvaneProductDialogPopup::CloseDialog() {
    displayedProduct.reset();
    updateShowSize = false;
    if (!dialogCanvas) return;
    Engine::Handle<Engine::CanvasGroup> closing = dialogCanvas;
    UiAlphaFade::FadeAlpha(dialogCanvas->Owner(), dialogCanvas->Alpha(), 0, dialogFadeTime, [closing] {
        if (closing) closing->Owner().SetActive(false);
    });
}

// The settings dialog

void MorvanProductSettingsDialog::Describe(Engine::TypeBuilder<MorvanProductSettingsDialog>& type) {
    type.Base<VornTools::SingletonTemplate<MorvanProductSettingsDialog>>()
        .Field("currentMode", &MorvanProductSettingsDialog::currentMode)
        .Field("dialogCanvas", &MorvanProductSettingsDialog::dialogCanvas)
        .Field("dialogFadeTime", &MorvanProductSettingsDialog::dialogFadeTime)
        .Field("btnLabelUpdate", &MorvanProductSettingsDialog::btnLabelUpdate)
        .Field("btnLabelAvailable", &MorvanProductSettingsDialog::btnLabelAvailable)
        .Field("scrollContent", &MorvanProductSettingsDialog::scrollContent)
        .Field("parameterList", &MorvanProductSettingsDialog::parameterList)
        .Field("noDataText", &MorvanProductSettingsDialog::noDataText)
        .Field("btnDelete", &MorvanProductSettingsDialog::btnDelete)
        .Field("btnUpdate", &MorvanProductSettingsDialog::btnUpdate)
        .Field("onDeleteDone", &MorvanProductSettingsDialog::onDeleteDone)
        .Field("onDisplayUpdate", &MorvanProductSettingsDialog::onDisplayUpdate)
        .Field("onDisplayAvailable", &MorvanProductSettingsDialog::onDisplayAvailable)
        .Property("isVisible", [](const MorvanProductSettingsDialog& dialog) { return dialog.isVisible; })
        .Operation("ShowDialog", &MorvanProductSettingsDialog::ShowDialog)
        .Operation("Refresh", &MorvanProductSettingsDialog::Refresh)
        .Operation("SetDisplay", &MorvanProductSettingsDialog::SetDisplay)
        .Operation("SetDisplayUpdate", &MorvanProductSettingsDialog::SetDisplayUpdate)
        .Operation("SetDisplayAvailable", &MorvanProductSettingsDialog::SetDisplayAvailable)
        .Operation("OnBtnItemToggled", &MorvanProductSettingsDialog::OnBtnItemToggled)
        .Operation("OnBtnUpdateClicked", &MorvanProductSettingsDialog::OnBtnUpdateClicked)
        .Operation("OnBtnDeleteClicked", &MorvanProductSettingsDialog::OnBtnDeleteClicked)
        .Operation("OnBtnCancelClicked", &MorvanProductSettingsDialog::OnBtnCancelClicked)
        .Operation("CloseDialog", &MorvanProductSettingsDialog::CloseDialog);
}

void MorvanProductSettingsDialog::OnEnable() {
    if (dialogCanvas) {
        dialogCanvas->SetAlpha(0);
        dialogCanvas->Owner().SetActive(false);
    }
    WhileEnabled(Engine::Service<Engine::Localisation>().onLanguageChanged.Subscribe([this] { Refresh(); }));
}

void MorvanProductSettingsDialog::ShowDialog() {
    if (scrollContent) scrollContent->SetNormalizedPositionAlong(1, 1);
    isVisible = true;
    Refresh();
}

void MorvanProductSettingsDialog::Refresh() {
    if (!isVisible || disableRefresh) return;
    if (dialogCanvas) {
        dialogCanvas->Owner().SetActive(true);
        UiAlphaFade::FadeAlpha(dialogCanvas->Owner(), dialogCanvas->Alpha(), 1, dialogFadeTime);
    }
    Populate();
}

void MorvanProductSettingsDialog::SetDisplay(bool showUpdate) {
    currentMode = showUpdate ? DisplayModeState::Update : DisplayModeState::Available;
    Refresh();
}

void MorvanProductSettingsDialog::SetDisplayUpdate() {
    SetDisplay(true);
}

void MorvanProductSettingsDialog::SetDisplayAvailable() {
    SetDisplay(false);
}

void MorvanProductSettingsDialog::Populate() {
    const bool updating = currentMode == DisplayModeState::Update;
    onDisplayUpdate.Raise(updating);
    onDisplayAvailable.Raise(!updating);
    if (btnDelete) {
        btnDelete->SetInteractable(false);
        btnDelete->Owner().SetActive(!updating);
    }
    if (btnUpdate) {
        btnUpdate->SetInteractable(false);
        btnUpdate->Owner().SetActive(updating);
    }
    paramItems.clear();
    if (parameterList) parameterList->ClearList();

    std::vector<DataType::ProductPtr> toUpdate, available;
    if (Manager* manager = FindManager()) {
        for (const DataType::ProductPtr& product : manager->GetAvailableProductList()) {
            if (manager->IsUpdating(product->id)) continue;
            (product->downloadRequired || product->updateAvailable ? toUpdate : available).push_back(product);
        }
    }
    if (btnLabelUpdate)
        btnLabelUpdate->SetText(
            Engine::ReplaceAll(Tr("SETTING_UPDATE_LABEL_BTN"), "%%NUMBER",
                               Engine::FormatNumber(toUpdate.size(), "N0", Engine::ReadersCulture())));
    if (btnLabelAvailable)
        btnLabelAvailable->SetText(
            Engine::ReplaceAll(Tr("SETTING_PRODUCT_LABEL_BTN"), "%%NUMBER",
                               Engine::FormatNumber(available.size(), "N0", Engine::ReadersCulture())));
    std::vector<DataType::ProductPtr>& shown = updating ? toUpdate : available;
    Show(noDataText, shown.empty());
    if (shown.empty() || !parameterList) return;
    parameterList->PopulateItems<DataType::ProductPtr>(
        std::move(shown), [this](const DataType::ProductPtr& product, Engine::SceneObject& line) {
            if (auto* item = line.Get<MorvanProductSettingsDialogItem>()) {
                item->Init(product);
                paramItems.emplace_back(item);
            }
        });
}

void MorvanProductSettingsDialog::OnBtnItemToggled() {
    const bool ticked = std::ranges::any_of(paramItems, [](const auto& item) { return item && item->IsChecked(); });
    if (btnDelete) btnDelete->SetInteractable(ticked);
    if (btnUpdate) btnUpdate->SetInteractable(ticked);
}

void MorvanProductSettingsDialog::BulkAction(bool remove) {
    disableRefresh = true;
    const auto lines = paramItems;
    for (const auto& line : lines) {
        if (!line || !line->IsChecked()) continue;
        if (remove) {
            line->DeleteProduct();
        } else {
            line->UpdateProduct();
        }
    }
    onDeleteDone.Raise();
    disableRefresh = false;
}

void MorvanProductSettingsDialog::OnBtnUpdateClicked() {
    BulkAction(false);
    CloseDialog();
}

void MorvanProductSettingsDialog::OnBtnDeleteClicked() {
    BulkAction(true);
    CloseDialog();
}

void MorvanProductSettingsDialog::CloseDialog() {
    isVisible = false;
    if (!dialogCanvas) {
        paramItems.clear();
        return;
    }
    Engine::Handle<MorvanProductSettingsDialog> self(this);
    UiAlphaFade::FadeAlpha(dialogCanvas->Owner(), dialogCanvas->Alpha(), 0, dialogFadeTime, [self] {
        MorvanProductSettingsDialog* dialog = self.Get();
        // Opened again during the fade: the new opening holds.
        if (!dialog || dialog->isVisible) return;
        if (dialog->dialogCanvas) dialog->dialogCanvas->Owner().SetActive(false);
        dialog->paramItems.clear();
    });
}

// A line of the settings dialog

void MorvanProductSettingsDialogItem::Describe(Engine::TypeBuilder<MorvanProductSettingsDialogItem>& type) {
    type.Field("toggle", &MorvanProductSettingsDialogItem::toggle)
        .Field("titleText", &MorvanProductSettingsDialogItem::titleText)
        .Field("sizeText", &MorvanProductSettingsDialogItem::sizeText)
        .Property("IsChecked", &MorvanProductSettingsDialogItem::IsChecked)
        .Operation("DeleteProduct", &MorvanProductSettingsDialogItem::DeleteProduct)
        .Operation("UpdateProduct", &MorvanProductSettingsDialogItem::UpdateProduct)
        .Operation("OnToggleChanged", &MorvanProductSettingsDialogItem::OnToggleChanged);
}

void MorvanProductSettingsDialogItem::OnEnable() {
    WhileEnabled(Engine::Service<Engine::Localisation>().onLanguageChanged.Subscribe([this] { SetTitle(); }));
}

void MorvanProductSettingsDialogItem::Init(const DataType::ProductPtr& i) {
    myItem = i;
    updateShowSize = false;
    SetTitle();
    if (!sizeText || !myItem) return;
    const auto* dialog = MorvanProductSettingsDialog::Instance();
    if (dialog && dialog->currentMode == MorvanProductSettingsDialog::DisplayModeState::Available) {
        Manager* manager = FindManager();
        auto* cache = manager ? manager->ProductCache() : nullptr;
        const std::int64_t stored = cache ? cache->CacheEntriesSizeForTag(myItem->GetIdString()) : 0;
        sizeText->SetText(VornTools::Helpers::FormattedDataSize(stored, "G3"));
        return;
    }
    if (myItem->runtimeInfoReady) {
        ShowDownloadSize();
    } else {
        sizeText->SetText("...");
        updateShowSize = true;
    }
}

void MorvanProductSettingsDialogItem::ShowDownloadSize() {
    updateShowSize = false;
    if (!sizeText) return;
    // -1 is a size that the manager could not tell; 0 bytes is said as such.
    const std::int64_t size = myItem->downloadSize;
    sizeText->SetText(size < 0 ? "NA" : VornTools::Helpers::FormattedDataSize(size, "G3"));
}

void MorvanProductSettingsDialogItem::OnUpdate() {
    if (updateShowSize && myItem && myItem->runtimeInfoReady) ShowDownloadSize();
}

void MorvanProductSettingsDialogItem::SetTitle() {
    if (titleText && myItem) titleText->SetText(myItem->title.GetText(Language()));
}

void MorvanProductSettingsDialogItem::DeleteProduct() {
    if (Manager* manager = FindManager(); manager && myItem) manager->DeleteMorvanProduct(myItem);
}

void MorvanProductSettingsDialogItem::UpdateProduct() {
    if (Manager* manager = FindManager(); manager && myItem) manager->UpdateMorvanProduct(myItem->id);
}

void MorvanProductSettingsDialogItem::OnToggleChanged() {
    if (auto* dialog = MorvanProductSettingsDialog::Instance()) dialog->OnBtnItemToggled();
}

ENGINE_REGISTER(MorvanProductDisplayBehaviour, MorvanProductItemBehaviour, MorvaneProductHistoryTimeline,
                MorvaneProductDialogPopup, MorvanProductSettingsDialog, MorvanProductSettingsDialogItem);

}  // namespace Morvane
