#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/cache/download_cache.h"
#include "app/products/product_data.h"
#include "app/shell/scene_loader.h"
#include "app/shell/server_paths.h"
#include "app/shell/user_messages.h"
#include "engine/core/assets/content.h"
#include "engine/core/json.h"
#include "foundation/services/singleton.h"

namespace Morvane {

class MorvanProductApplicationBehaviour;

/// One download or update of one product: checks which files are stale, fetches them one after another under a
/// progress notification, and collects the errors by status code. Made and tracked by the product manager.
class MorvanProductDownloader {
public:
    using OnProductDownloadFinishedDelegate = std::function<void(MorvanProductDownloader& productId, bool status)>;

    explicit MorvanProductDownloader(int id) : id(id) {}

    int ID() const { return id; }
    bool IsDone() const { return isDone; }
    bool HasError() const { return hasError; }
    /// From 0 to 1; 0 while the total is unknown.
    float Progress() const;

    /// Routines started and not yet ended, for the whole run.
    static int CurrentDownloadNumber();
    static bool HasDownloadInProgress() { return CurrentDownloadNumber() != 0; }

    /// Calls `onFinished` exactly once, unless the routine is stopped first.
    Engine::Routine DownloadProjectItemRoutine(MorvanProductApplicationBehaviour& manager,
                                               OnProductDownloadFinishedDelegate onFinished);

    /// Stops the download at once, as the visitor asks: the file being fetched is abandoned, those fetched before
    /// stay in the cache, and the download ends as a failure that the manager does not report.
    void Cancel() { cancelled = true; }
    bool IsCancelled() const { return cancelled; }

    /// The first message of each code stays.
    void AddErrorMessage(int code, const std::string& msg);
    /// "code - message" lines, in the order the codes came.
    std::string CompileErrors() const;

    std::int64_t dlInProgress = 0;
    std::int64_t currentDL = 0;
    std::int64_t totalDL = 0;
    std::vector<std::pair<int, std::string>> errorDict;

private:
    int id;
    bool isDone = false;
    bool hasError = false;
    bool cancelled = false;
};

/// The registry of the asset packs that a launch opened, by the path of their cache file.
class MorvanProductAssetPacks {
public:
    static bool Exists(const std::string& assetPath);
    static bool Add(const std::string& assetPath, std::shared_ptr<Engine::ContentSource> pack);
    static std::shared_ptr<Engine::ContentSource> GetBundle(const std::string& assetPath);
    static bool Unload(const std::string& assetPath, bool unloadAllLoadedObjects);
    /// Opens the pack on a worker and registers it; a file that is no pack is logged and left out.
    static Engine::Routine LoadBundle(std::string assetPath);
    static std::vector<std::string> GetLoadedAssetsPack();
};

/// Finds a launched product's files by file name, and hands their paths to what the designer wires to it.
class MorvaneProductAssetLoader : public Engine::Behaviour {
public:
    static void Describe(Engine::TypeBuilder<MorvaneProductAssetLoader>& type);

    std::string mAssetName;
    Engine::DesignerEvent<std::string> onAssetPathFound;

    /// File name to the path of its copy in the temporary folder, filled at each launch.
    static std::map<std::string, std::string>& CurrentAssetDict();
    static std::optional<std::string> GetAssetPath(const std::string& aname);
    std::optional<std::string> GetAssetPath() const { return GetAssetPath(mAssetName); }
    void LoadAsset(const std::string& aname);
    void LoadAsset() { LoadAsset(mAssetName); }
};

/// The product manager of the catalogue screen. At the start of a user session it loads the saved product list,
/// fetches the catalogue through a download cache, decides for each visible product whether it must be
/// downloaded, can be updated or is up to date, measures what each pending download needs, and keeps the product
/// cache free of files that the catalogue no longer names; the settings dialog opens by itself at the start of a
/// session while any product waits to be fetched or updated. It also downloads, launches and deletes products and
/// ends the session at logout. Its lists live for the run and outlive the catalogue scene.
class MorvanProductApplicationBehaviour : public VornTools::SingletonTemplate<MorvanProductApplicationBehaviour> {
public:
    static void Describe(Engine::TypeBuilder<MorvanProductApplicationBehaviour>& type);

    static constexpr std::string_view ASSET_TEMP_PRODUCT_PATH = "/MorvanProduct/Data/";
    static constexpr std::string_view ASSET_AR_PRODUCT_PATH = "/ArData/";

    std::string savedProductDataListPath = "MorvanProduct/SavedProductList.xml";
    ServerPathObject applicationInfoServer;
    Engine::Handle<VornTools::WebTools::DownloadCacheFactory> applicationInfoCache;
    ServerPathObject applicationDataServer;
    Engine::Handle<VornTools::WebTools::DownloadCacheFactory> applicationProductCache;
    Engine::Handle<SceneLoader> sceneLoader;

    std::optional<DataType::MorvanProductApplication> mApplicationXml;
    std::vector<std::shared_ptr<MorvanProductDownloader>> downloadingList;

    // The run's state, shared by every manager.
    static std::vector<DataType::CategoryPtr>& availableMorvanCategoryAndProductList();
    static DataType::SavedProductList& savedProductList();
    static std::optional<Engine::Json>& USER_INFO();

    void LoadSavedProductList();
    void WriteSavedProductList();
    void DownloadApplicationInfo();
    void ParseApplicationXml();
    /// Every file of the product holds stored data in the product cache.
    bool IsAllAssetInCacheForProduct(const DataType::MorvanProductDataProduct& p);
    Engine::Routine GetProductDownloadSize(DataType::ProductPtr p, std::function<void(std::int64_t)> onSizeReady);
    std::vector<DataType::ProductPtr> GetAvailableProductList() const;
    static DataType::CategoryPtr GetParentProduct(const DataType::CategoryPtr& p);
    /// From the topmost listed ancestor down to `p`; a cycle stops at the first repeated id.
    static std::vector<DataType::CategoryPtr> GetProductHierarchie(const DataType::CategoryPtr& p);
    void DeleteMorvanProduct(DataType::ProductPtr item);
    void CleanSavedProductList();
    void CleanCacheForCategoryOrProduct();
    void CleanCacheForCategoryOrProduct(int pId);
    void CleanTempProductFolder();
    void RefreshItem(int itemID);
    void PreloadCacheImage();
    void Logout();

    /// A running downloader of that id, or a new one.
    std::shared_ptr<MorvanProductDownloader> UpdateMorvanProduct(int id);
    bool IsUpdating(int id) const;
    /// Stops the running download of that product, if any; its state stays as it was before the download.
    void CancelDownload(int id);
    void OnProductDlFinished(MorvanProductDownloader& pDl, bool s);

    /// Ignored while another launch runs.
    void LaunchProduct(int id);
    bool IsLaunching() const { return launching.IsRunning(); }
    bool CopyProductAsset(const DataType::MorvanProductDataProduct& product, int assetIndex);

    std::string DataServerPath() const { return applicationDataServer.GetPath(); }
    VornTools::WebTools::DownloadCacheFactory* ProductCache() const { return applicationProductCache.Get(); }
    std::filesystem::path SavedListPath() const;

private:
    void OnEnable() override;
    void OnDisable() override;
    void OnCatalogue(VornTools::WebTools::DownloadCacheItem& request, int session);
    /// Lists the catalogue that was read; `clean` also clears the temporary folders and the caches on its strength.
    void ListCatalogue(bool clean);
    void StartSizeRoutine(const DataType::ProductPtr& measured, const DataType::ProductPtr& holder);
    DataType::ProductPtr ListedProduct(int id) const;
    void ReplaceByNewer(DataType::ProductPtr& item);
    Engine::Routine LaunchProductRoutine(int id);

    std::unique_ptr<VornTools::WebTools::DownloadCacheItem> catalogueRequest;
    MessageId catalogueWait = 0;
    std::vector<std::unique_ptr<VornTools::WebTools::DownloadCacheItem>> preloads;
    Engine::RoutineHandle launching;
    /// What a person is told when a launch could not write a copy of a product's file (the disk is full, the folder
    /// cannot be written); empty when the copies failed for another reason or did not fail.
    std::string copyWriteFailure;
    std::map<int, Engine::RoutineHandle> sizeRoutines;
};

}  // namespace Morvane
