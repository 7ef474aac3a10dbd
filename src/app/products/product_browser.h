#pragma once

#include "app/products/product_manager.h"
#include "app/products/product_screens.h"
#include "engine/ui/canvas.h"
#include "engine/ui/controls.h"
#include "engine/ui/graphic.h"
#include "engine/ui/label.h"
#include "ui/widgets/list_adapter.h"

namespace Morvane {

class MorvaneProductHistoryTimeline;

/// The catalogue's folder view: lists the items of the open folder as tiles, and is the screens that the product
/// manager talks to while it lives. The open folder outlives the scene, so a return from a presentation shows it
/// again; a logout forgets it.
class MorvanProductDisplayBehaviour : public VornTools::SingletonTemplate<MorvanProductDisplayBehaviour>,
                                      public ProductScreens {
public:
    static void Describe(Engine::TypeBuilder<MorvanProductDisplayBehaviour>& type);

    Engine::Handle<UiListAdapter> listAdapter;
    Engine::Handle<Engine::SceneObject> emptyListNode;  ///< Optional: shown when the folder is empty.
    Engine::Handle<MorvaneProductHistoryTimeline> timelineBehaviour;

    /// The open folder; null is the root.
    static DataType::CategoryPtr& currentItem();

    void DisplayProduct(const DataType::CategoryPtr& item) override;
    void DisplayCurrent() override { DisplayProduct(currentItem()); }
    void DisplayCurrentProductParent();
    void ForgetCurrent() override { currentItem().reset(); }
    void RefreshItem(int itemID) override;
    void ShowSettingsDialog() override;
    void RefreshSettingsDialog() override;

private:
    void OnCreate() override;
    void OnEnable() override;
    void OnDestroy() override;
    void RefreshTimeline();
};

/// One tile of the folder view: the item's title and, for a product, whether it is new, updatable or downloading,
/// the last with a cover that shrinks as the files arrive. A tap opens a folder or the product dialog.
class MorvanProductItemBehaviour : public Engine::Behaviour {
public:
    static void Describe(Engine::TypeBuilder<MorvanProductItemBehaviour>& type);

    DataType::CategoryPtr dataItem;
    DataType::ProductPtr productItem;  ///< The same record when the item is a product.
    Engine::Handle<Engine::CanvasGroup> canvas;
    float fadeTime = 0.2f;                      ///< Seconds of the fade-in.
    Engine::Handle<Engine::RawImage> rawImage;  ///< Optional: the item's picture, fetched through the product cache.
    Engine::Handle<Engine::Label> title;        ///< Optional.
    Engine::Handle<Engine::Image> dlProgress;   ///< Filled by what is still to download.
    Engine::Handle<Engine::SceneObject> newFlagNode;
    bool isUpdating = false;

    void Init(const DataType::CategoryPtr& p);
    void Init(int id);
    /// The first enabled tile that shows that id, shown again.
    static void RefreshItem(int id);
    void OnUserClicked();
    void DownloadProduct();
    void LaunchProduct();

private:
    void OnEnable() override;
    void OnDisable() override;
    void SetTitle();
    void LoadImage();
    void OnImage(VornTools::WebTools::DownloadCacheItem& request);
    Engine::Routine DownloadProductRoutine();

    std::unique_ptr<VornTools::WebTools::DownloadCacheItem> imageRequest;
    Engine::Subscription imageDone;
};

/// The breadcrumb of the folder view: the path of the open folder, upper-cased, faded out at the root.
class MorvaneProductHistoryTimeline : public Engine::Behaviour {
public:
    static void Describe(Engine::TypeBuilder<MorvaneProductHistoryTimeline>& type);

    Engine::Handle<Engine::CanvasGroup> canvas;    ///< Optional.
    float fadeTime = 0.25f;                        ///< Seconds.
    Engine::Handle<Engine::Label> uiText;          ///< Optional.
    Engine::Handle<Engine::Label> uiTextLastNode;  ///< Optional: the open folder itself.
    bool showFullHistory = true;
    std::string textSeparator = " / ";
    DataType::CategoryPtr lastProduct;

    void Refresh();

private:
    void OnEnable() override;
};

/// The dialog of one product: its title, description and download size, with Download, Update and Launch shown as
/// its state allows. The answer goes to the one who opened it.
class MorvaneProductDialogPopup : public VornTools::SingletonTemplate<MorvaneProductDialogPopup> {
public:
    static void Describe(Engine::TypeBuilder<MorvaneProductDialogPopup>& type);

    enum class DialogUserResponse { Update = 0, Download = 1, Launch = 2, Delete = 3, Cancel = 4 };

    Engine::Handle<Engine::CanvasGroup> dialogCanvas;
    float dialogFadeTime = 0.25f;  ///< Seconds.
    Engine::Handle<Engine::Label> title;
    Engine::Handle<Engine::Label> contentText;
    Engine::Handle<Engine::ScrollView> scrollContent;  ///< Optional.
    Engine::Handle<Engine::Label> sizeText;
    Engine::Handle<Engine::SceneObject> btnUpdate;
    Engine::Handle<Engine::SceneObject> btnDownload;
    Engine::Handle<Engine::SceneObject> btnLaunch;
    bool updateShowSize = false;
    DataType::ProductPtr displayedProduct;
    std::function<void(DialogUserResponse)> userResponse;

    void ShowDialog(const DataType::ProductPtr& product, std::function<void(DialogUserResponse)> response);
    void OnBtnUpdateDownloadClicked(bool update);
    void OnBtnLaunchClicked() { Answer(DialogUserResponse::Launch); }
    void OnBtnDeleteClicked() { Answer(DialogUserResponse::Delete); }
    void OnBtnCancelClicked() { Answer(DialogUserResponse::Cancel); }
    void CloseDialog();

private:
    void OnEnable() override;
    void OnUpdate() override;
    void Answer(DialogUserResponse response);
    void ShowSize();
};

class MorvanProductSettingsDialogItem;

/// The dialog that acts on many products at once: one list of the products to download or update, one of those
/// that are ready, each line with a tick, and Update or Delete for the ticked lines. It shows the manager's state
/// each time it opens, changes list, hears another language or hears of a product's change.
class MorvanProductSettingsDialog : public VornTools::SingletonTemplate<MorvanProductSettingsDialog> {
public:
    static void Describe(Engine::TypeBuilder<MorvanProductSettingsDialog>& type);

    enum class DisplayModeState { Update = 0, Available = 1 };

    DisplayModeState currentMode = DisplayModeState::Update;
    Engine::Handle<Engine::CanvasGroup> dialogCanvas;
    float dialogFadeTime = 0.25f;  ///< Seconds.
    Engine::Handle<Engine::Label> btnLabelUpdate;
    Engine::Handle<Engine::Label> btnLabelAvailable;
    Engine::Handle<Engine::ScrollView> scrollContent;  ///< Optional.
    Engine::Handle<UiListAdapter> parameterList;
    Engine::Handle<Engine::SceneObject> noDataText;
    Engine::Handle<Engine::Button> btnDelete;
    Engine::Handle<Engine::Button> btnUpdate;
    Engine::DesignerEvent<> onDeleteDone;
    /// Raised at each refresh with whether the list to fetch is the one on display, so that its button can say so.
    Engine::DesignerEvent<bool> onDisplayUpdate;
    Engine::DesignerEvent<bool> onDisplayAvailable;  ///< The same for the list of what is on this device.
    std::vector<Engine::Handle<MorvanProductSettingsDialogItem>> paramItems;
    bool isVisible = false;
    bool disableRefresh = false;

    void ShowDialog();
    void Refresh();
    void SetDisplay(bool showUpdate);
    void SetDisplayUpdate();
    void SetDisplayAvailable();
    void OnBtnItemToggled();
    void OnBtnUpdateClicked();
    void OnBtnDeleteClicked();
    void OnBtnCancelClicked() { CloseDialog(); }
    void CloseDialog();

private:
    void OnEnable() override;
    void Populate();
    void BulkAction(bool remove);
};

/// One line of the settings dialog: a tick, the product's title and its size, which is what the cache holds for a
/// ready product and what a download would fetch for the others.
class MorvanProductSettingsDialogItem : public Engine::Behaviour {
public:
    static void Describe(Engine::TypeBuilder<MorvanProductSettingsDialogItem>& type);

    Engine::Handle<Engine::Toggle> toggle;
    Engine::Handle<Engine::Label> titleText;
    Engine::Handle<Engine::Label> sizeText;
    DataType::ProductPtr myItem;
    bool updateShowSize = false;

    void Init(const DataType::ProductPtr& i);
    bool IsChecked() const { return toggle && toggle->IsOn(); }
    void DeleteProduct();
    void UpdateProduct();
    void OnToggleChanged();

private:
    void OnEnable() override;
    void OnUpdate() override;
    void SetTitle();
    void ShowDownloadSize();
};

}  // namespace Morvane
