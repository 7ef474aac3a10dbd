/*
 * Keeps the product catalogue, the saved list and the cached files in step, and takes a product
 * from download to launch. OnEnable starts a session: the saved list is read, then the catalogue
 * fetched, and ListCatalogue merges the two into the visible list that the screens and downloads
 * work from. A finished download puts its record in the saved list; a launch mounts or copies the
 * cached files and opens the scene. The lists, file map and packs live in ProductSession, which
 * outlasts the scene's manager. Cleaning deletes what the visible list does not name, so that list
 * must be filled first.
 */
#include "app/products/product_manager.h"

#include <fmt/format.h>

#include <nlohmann/json.hpp>
#include <set>
#include <system_error>

#include "app/products/product_screens.h"
#include "engine/core/assets/content.h"
#include "engine/core/files.h"
#include "engine/io/device.h"
#include "engine/io/folders.h"
#include "engine/io/settings_store.h"
#include "engine/text/localisation.h"
#include "foundation/localisation/languages.h"
#include "foundation/xml/xml_tools.h"

namespace Morvane {
namespace {

namespace fs = std::filesystem;
using namespace DataType;
using VornTools::WebTools::DownloadCacheFactory;
using VornTools::WebTools::DownloadCacheItem;

/// What the product delivery keeps for the whole run.
struct ProductSession {
    // Categories first, then products, as ListCatalogue fills it. A product is here as its saved
    // record while its files are in the cache, otherwise as the published one; a pending update
    // hangs on the saved record.
    std::vector<CategoryPtr> visible;
    DataType::SavedProductList saved;
    std::optional<Engine::Json> user;
    // True while no session runs: before the first OnEnable and after a Logout. The next OnEnable
    // then starts one.
    bool firstApplicationSession = true;
    int session = 0;    ///< Counts session starts, so that a late answer knows it belongs to an ended one.
    int downloads = 0;  ///< Download routines started and not ended.
    // File name to the full path of its temporary copy, for the product launched last.
    std::map<std::string, std::string> files;
    std::map<std::string, std::shared_ptr<Engine::ContentSource>> packs;
};

ProductSession& Session() {
    return Engine::Service<ProductSession>();
}

std::string Language() {
    return Loc::LocalizationHelper::CurrentLanguageCodeWithoutRegion();
}

/// A text value of the user object, or nothing when it is missing or not a text.
std::string TextOf(const Engine::Json& user, const char* key) {
    const auto found = user.find(key);
    return found != user.end() && found->is_string() ? found->get<std::string>() : "";
}

fs::path Temporary() {
    return Engine::Service<Engine::Folders>().temporary;
}

/// Writes beside the destination and renames, file to file. The failure, if any.
std::error_code CopyWhole(const fs::path& from, const fs::path& to) {
    // The file steps report through an error code instead of throwing. The copy grows under
    // another name and takes the real one only when complete, so a full disk leaves no half file
    // at the destination; the part that was written is removed.
    std::error_code failure;
    const fs::path beside = Engine::UnfinishedNameOf(to);
    fs::copy_file(from, beside, fs::copy_options::overwrite_existing, failure);
    if (!failure) fs::rename(beside, to, failure);
    if (failure) {
        std::error_code ignored;
        fs::remove(beside, ignored);
    }
    return failure;
}

/// What a person is told about a copy that the storage refused; empty for other failures.
std::string StorageRefusal(const std::error_code& failure, const fs::path& file) {
    if (!failure || Engine::WriteTroubleOf(failure.value()) == Engine::WriteTrouble::Other) return {};
    return Engine::WriteFailureText(failure.value(), file);
}

}  // namespace

// ----------------------------------------------------------------------------------------------------------------
// Downloads

float MorvanProductDownloader::Progress() const {
    // Finished files plus the part of the current one, over the sum of the stale files: 400 done
    // and 100 arriving out of 1000 give 0.5. Before the sizes are known the sum is 0 and so is the
    // progress.
    return totalDL > 0 ? static_cast<float>(static_cast<double>(dlInProgress + currentDL) / totalDL) : 0.0f;
}

int MorvanProductDownloader::CurrentDownloadNumber() {
    return Session().downloads;
}

void MorvanProductDownloader::AddErrorMessage(int code, const std::string& msg) {
    // One line per code, the first message kept: three files that fail with 404 give a single line
    // in CompileErrors.
    if (std::ranges::find(errorDict, code, &std::pair<int, std::string>::first) == errorDict.end()) {
        errorDict.emplace_back(code, msg);
    }
}

std::string MorvanProductDownloader::CompileErrors() const {
    std::string text;
    for (const auto& [code, message] : errorDict) {
        if (!text.empty()) text += "\n";
        text += fmt::format("{} - {}", code, message);
    }
    return text;
}

Engine::Routine MorvanProductDownloader::DownloadProjectItemRoutine(MorvanProductApplicationBehaviour& manager,
                                                                    OnProductDownloadFinishedDelegate onFinished) {
    // A download cut short, because the manager went with its scene, still gives back its count and notification.
    struct Counted {
        MessageId note = 0;
        bool counting = true;
        // Runs also when the coroutine is destroyed at one of its waits. End has cleared counting
        // on the normal ways out, so the count does not go down twice.
        ~Counted() {
            if (!counting) return;
            --Session().downloads;
            if (note) Messages().HideNotification(note);
        }
        void End() {
            counting = false;
            --Session().downloads;
            if (note) Messages().HideNotification(note);
            note = 0;
        }
    } counted;
    ++Session().downloads;

    const auto products = manager.GetAvailableProductList();
    const auto listed = std::ranges::find(products, id, &MorvanProductDataProduct::id);
    if (listed == products.end()) {
        counted.End();
        AddErrorMessage(1000, fmt::format("Product not found {}", id));
        hasError = true;
        onFinished(*this, false);
        co_await Engine::NextFrame();
        isDone = true;
        co_return;
    }
    ProductPtr record = *listed;
    // With an update pending, the files of the newer record are fetched; the listed record stays
    // the installed one until the manager swaps them on success.
    if (record->updateAvailable && record->updateProductVersion) record = record->updateProductVersion;
    const std::string tag = record->GetIdString();

    // First pass: each file is only checked, not fetched, so that totalDL is complete before the
    // first byte counts. With files of 100 and 300 stale and one of 500 still valid, totalDL is
    // 400 and two addresses are queued.
    std::vector<std::string> stale;
    for (const std::string& path : record->GetAllAssetsPath()) {
        DownloadCacheFactory* cache = manager.ProductCache();
        if (!cache) break;
        const std::string url = manager.DataServerPath() + path;
        auto check = cache->Download(url, tag);
        check->onlyCheckCacheValidity = true;
        check->Process();
        while (!check->IsDone() && !cancelled) co_await Engine::NextFrame();
        if (cancelled) break;
        if (!check->CheckCacheValidityResult()) {
            totalDL += check->ServerFileSize();
            stale.push_back(url);
        }
    }
    // Nothing to fetch is a success too: the manager still has to clear the flags and save the
    // record, as when the files were in the cache but the saved list was lost. No notification is
    // shown.
    if (stale.empty() && !cancelled) {
        counted.End();
        hasError = false;
        onFinished(*this, true);
        co_await Engine::NextFrame();
        isDone = true;
        co_return;
    }

    // A cancel during the checks shows no progress notification, skips the downloads below and
    // ends as a failure that IsCancelled explains.
    bool success = !cancelled;
    if (success) {
        counted.note = Messages().ShowNotification(UserMessages::NoteKind::Progress,
                                                   Tr("DOWNLOADING") + " " + record->title.GetText(Language()));
    }
    currentDL = 0;
    for (const std::string& url : stale) {
        if (cancelled) break;
        dlInProgress = 0;
        DownloadCacheFactory* cache = manager.ProductCache();
        if (!cache) {
            AddErrorMessage(-1, "The product cache is gone.");
            success = false;
            break;
        }
        auto item = cache->Download(url, tag);
        // The received figure is the file's total so far, so it replaces dlInProgress and is added
        // to currentDL once, when the file ends.
        item->onProgressChangedDelegate
            .Subscribe([this](std::int64_t received, std::int64_t) { dlInProgress = received; })
            .Detach();
        item->Process();
        while (!item->IsDone() && !cancelled) {
            Messages().SetProgress(counted.note, Progress());
            co_await Engine::NextFrame();
        }
        // A later attempt checks the cache afresh, so files that were completed before the cancel
        // and are still valid are not fetched again.
        if (cancelled) {
            Engine::Log::Info("The download of product {} was cancelled.", id);
            success = false;
            break;
        }
        currentDL += dlInProgress;
        dlInProgress = 0;
        // A stale copy that stood in for a failed fetch is no new version.
        if (item->HasError() || item->GetFailed()) {
            AddErrorMessage(item->StatusCode(), item->ErrorMessage());
            success = false;
        }
    }
    counted.End();
    // The progress of a quick download is gone in a blink: the visitor is told that it came.
    if (success) {
        Messages().ShowNotification(UserMessages::NoteKind::Text,
                                    record->title.GetText(Language()) + " " + Tr("HAS_BEEN_DOWNLOADED"));
    }
    hasError = !success;
    // The manager updates its lists in this call, a frame before isDone turns true, so whoever
    // polls isDone finds the lists settled.
    onFinished(*this, success);
    co_await Engine::NextFrame();
    isDone = true;
}

// ----------------------------------------------------------------------------------------------------------------
// Packs and the file map

bool MorvanProductAssetPacks::Exists(const std::string& assetPath) {
    return Session().packs.contains(assetPath);
}

bool MorvanProductAssetPacks::Add(const std::string& assetPath, std::shared_ptr<Engine::ContentSource> pack) {
    return Session().packs.try_emplace(assetPath, std::move(pack)).second;
}

std::shared_ptr<Engine::ContentSource> MorvanProductAssetPacks::GetBundle(const std::string& assetPath) {
    const auto found = Session().packs.find(assetPath);
    return found == Session().packs.end() ? nullptr : found->second;
}

bool MorvanProductAssetPacks::Unload(const std::string& assetPath, bool unloadAllLoadedObjects) {
    auto& packs = Session().packs;
    const auto found = packs.find(assetPath);
    if (found == packs.end()) return false;
    Engine::Service<Engine::Content>().Unmount(*found->second, unloadAllLoadedObjects
                                                                   ? Engine::Content::LoadedAssets::Destroy
                                                                   : Engine::Content::LoadedAssets::Keep);
    packs.erase(found);
    return true;
}

// The path is taken by value because the coroutine outlives the call's arguments. A failure is
// only logged; the caller learns of it by asking Exists afterwards, as LaunchProductRoutine does.
Engine::Routine MorvanProductAssetPacks::LoadBundle(std::string assetPath) {
    if (Exists(assetPath)) co_return;
    const auto opening = Engine::Service<Engine::Content>().MountPackAsync(assetPath);
    co_await opening.Finished();
    if (opening.Succeeded() && opening.Result()) {
        Add(assetPath, opening.Result());
    } else {
        Engine::Log::Error("The asset pack {} could not be opened: {}", assetPath, opening.Failure());
    }
}

// Returns copies of the keys, so a caller can unload packs while it walks the list.
std::vector<std::string> MorvanProductAssetPacks::GetLoadedAssetsPack() {
    std::vector<std::string> keys;
    for (const auto& [key, pack] : Session().packs) keys.push_back(key);
    return keys;
}

void MorvaneProductAssetLoader::Describe(Engine::TypeBuilder<MorvaneProductAssetLoader>& type) {
    type.Field("mAssetName", &MorvaneProductAssetLoader::mAssetName)
        .Field("onAssetPathFound", &MorvaneProductAssetLoader::onAssetPathFound)
        .Operation("LoadAsset", Engine::Overload<>(&MorvaneProductAssetLoader::LoadAsset))
        .Operation("LoadAssetNamed", Engine::Overload<const std::string&>(&MorvaneProductAssetLoader::LoadAsset));
}

std::map<std::string, std::string>& MorvaneProductAssetLoader::CurrentAssetDict() {
    return Session().files;
}

std::optional<std::string> MorvaneProductAssetLoader::GetAssetPath(const std::string& aname) {
    const auto found = CurrentAssetDict().find(aname);
    if (found == CurrentAssetDict().end()) return std::nullopt;
    return found->second;
}

void MorvaneProductAssetLoader::LoadAsset(const std::string& aname) {
    const auto path = GetAssetPath(aname);
    if (path && !path->empty()) onAssetPathFound.Raise(*path);
}

// ----------------------------------------------------------------------------------------------------------------
// The manager

void MorvanProductApplicationBehaviour::Describe(Engine::TypeBuilder<MorvanProductApplicationBehaviour>& type) {
    type.Base<VornTools::SingletonTemplate<MorvanProductApplicationBehaviour>>()
        .Field("savedProductDataListPath", &MorvanProductApplicationBehaviour::savedProductDataListPath)
        .Field("applicationInfoServer", &MorvanProductApplicationBehaviour::applicationInfoServer)
        .Field("applicationInfoCache", &MorvanProductApplicationBehaviour::applicationInfoCache)
        .Field("applicationDataServer", &MorvanProductApplicationBehaviour::applicationDataServer)
        .Field("applicationProductCache", &MorvanProductApplicationBehaviour::applicationProductCache)
        .Field("sceneLoader", &MorvanProductApplicationBehaviour::sceneLoader)
        .Operation("Logout", &MorvanProductApplicationBehaviour::Logout)
        .Operation("LaunchProduct", &MorvanProductApplicationBehaviour::LaunchProduct)
        .Operation("CleanCacheForCategoryOrProduct",
                   Engine::Overload<>(&MorvanProductApplicationBehaviour::CleanCacheForCategoryOrProduct));
}

std::vector<CategoryPtr>& MorvanProductApplicationBehaviour::availableMorvanCategoryAndProductList() {
    return Session().visible;
}

DataType::SavedProductList& MorvanProductApplicationBehaviour::savedProductList() {
    return Session().saved;
}

std::optional<Engine::Json>& MorvanProductApplicationBehaviour::USER_INFO() {
    return Session().user;
}

fs::path MorvanProductApplicationBehaviour::SavedListPath() const {
    return Engine::Service<Engine::Folders>().persistent / savedProductDataListPath;
}

void MorvanProductApplicationBehaviour::OnEnable() {
    ProductSession& session = Session();
    // The session is still running, as after a return from a presentation: the lists are kept, and
    // neither the saved list nor the catalogue is read again.
    if (!session.firstApplicationSession) {
        Screens().DisplayCurrent();
        // Sizes that a scene change cut short are measured again.
        for (const ProductPtr& product : GetAvailableProductList()) {
            if (product->runtimeInfoReady) continue;
            if (product->downloadRequired) StartSizeRoutine(product, product);
            if (product->updateAvailable && product->updateProductVersion) {
                StartSizeRoutine(product->updateProductVersion, product);
            }
        }
        return;
    }
    // The order matters. OnCatalogue drops an answer while the flag is true or when the number
    // differs from the one the request took, and ListCatalogue compares with the saved list, so
    // all three are set before the catalogue is asked for.
    session.firstApplicationSession = false;
    ++session.session;
    LoadSavedProductList();
    DownloadApplicationInfo();
    if (session.user && session.user->is_object()) {
        const std::string name = TextOf(*session.user, "name");
        const std::string firstName = TextOf(*session.user, "firstName");
        if (!name.empty() && !firstName.empty()) {
            std::string text = Tr("WELCOME_MSG");
            // The counts 8 and 5 are the lengths of the placeholders and must follow them if they
            // change. Only the first of each is replaced, and a text without one is shown as it
            // is.
            if (const auto at = text.find("%%PRENOM"); at != std::string::npos) text.replace(at, 8, firstName);
            if (const auto at = text.find("%%NOM"); at != std::string::npos) text.replace(at, 5, name);
            Messages().ShowNotification(UserMessages::NoteKind::Text, text);
        }
    }
}

void MorvanProductApplicationBehaviour::OnDisable() {
    // Measures dropped here leave runtimeInfoReady false, by which the next OnEnable knows to
    // start them again.
    sizeRoutines.clear();
}

void MorvanProductApplicationBehaviour::LoadSavedProductList() {
    const fs::path path = SavedListPath();
    Engine::Log::Info("loading product list : {}", path.string());
    std::error_code ignored;
    std::optional<DataType::SavedProductList> loaded;
    if (fs::exists(path, ignored)) {
        try {
            loaded = VornTools::XmlTools::DeserializeFile<DataType::SavedProductList>(path);
        } catch (const Engine::Error& unreadable) {
            Engine::Log::Error(unreadable.what());
        }
    }
    // A missing or unreadable file gives an empty list. Products with files then show as to be
    // downloaded, yet files that are still valid in the cache are not fetched again.
    Session().saved = loaded ? std::move(*loaded) : DataType::SavedProductList();
}

void MorvanProductApplicationBehaviour::WriteSavedProductList() {
    const fs::path path = SavedListPath();
    Engine::Log::Info("Saving product list : {}", path.string());
    DataType::SavedProductList stored;
    for (const ProductPtr& product : Session().saved.products) stored.products.push_back(product->StoredCopy());
    try {
        VornTools::XmlTools::Serialize(stored, path);
    } catch (const Engine::Error& refused) {
        Engine::Log::Error("The saved product list could not be written: {}", refused.what());
    }
}

void MorvanProductApplicationBehaviour::DownloadApplicationInfo() {
    DownloadCacheFactory* cache = applicationInfoCache.Get();
    if (!cache) {
        Engine::Log::Error("[MorvanProductApplicationBehaviour] No catalogue cache is set.");
        return;
    }
    catalogueRequest = cache->Download(applicationInfoServer.GetPath(), "ApplicationXML");
    const int session = Session().session;
    // Subscribed, and its notification shown, before Process, so that an answer that came at once
    // would still be heard and find the notification to hide. The session number is copied into
    // the handler to compare on arrival.
    catalogueRequest->onFinishedDelegate
        .Subscribe([this, session](DownloadCacheItem& request) { OnCatalogue(request, session); })
        .Detach();
    if (catalogueWait) Messages().HideNotification(catalogueWait);
    catalogueWait = Messages().ShowNotification(UserMessages::NoteKind::Wait, Tr("LOADING_APP_CONFIG"));
    catalogueRequest->Process();
}

void MorvanProductApplicationBehaviour::OnCatalogue(DownloadCacheItem& request, int session) {
    if (catalogueWait) Messages().HideNotification(catalogueWait);
    catalogueWait = 0;
    // Both tests are needed: after a logout alone the number is unchanged but the flag is true,
    // and after a logout followed by a new start the flag is false but the number has moved on,
    // say from 1 to 2.
    if (session != Session().session || Session().firstApplicationSession) return;  // the session ended meanwhile

    const auto lastGood = Engine::Service<Engine::Folders>().persistent / "MorvanProduct/LastCatalogue.xml";
    // The last catalogue that did read is listed again, so that downloaded products still launch, and nothing is
    // cleaned on the strength of what was received.
    const auto listLastGood = [&] {
        std::error_code ignored;
        if (!mApplicationXml && fs::exists(lastGood, ignored)) {
            try {
                mApplicationXml = VornTools::XmlTools::DeserializeFile<MorvanProductApplication>(lastGood);
            } catch (const Engine::Error&) {
            }
        }
        if (mApplicationXml) ListCatalogue(false);
    };
    if (!request.HasError() && request.IsSuccess()) {
        const std::string text = request.DataAsText();
        auto parsed = VornTools::XmlTools::DeserializeString<MorvanProductApplication>(text);
        if (!parsed) {
            // Something answered that is no catalogue, such as a network's sign-in page. It is not kept as the
            // catalogue, so the next start asks for the real one again.
            Engine::Log::Error("Resource Error : the catalogue at {} could not be read.", request.Url());
            if (DownloadCacheFactory* cache = applicationInfoCache.Get())
                cache->DeleteCacheEntry(request.Url(), "ApplicationXML");
            Messages().ShowDialog(Tr("ERROR"), Tr("RESOURCES_ERROR"), {}, {Tr("OK")});
            listLastGood();
            return;
        }
        if (parsed->products.empty() && !Session().saved.products.empty()) {
            // A catalogue without a single product, while products are installed, is almost surely a publishing
            // error: deleting them all on its strength would empty the device for nothing.
            Engine::Log::Warning("The catalogue at {} lists no product; the {} installed product(s) are kept.",
                                 request.Url(), Session().saved.products.size());
            Messages().ShowNotification(UserMessages::NoteKind::Text, Tr("CATALOGUE_EMPTY"));
            listLastGood();
            return;
        }
        mApplicationXml = std::move(*parsed);
        try {
            // Written only now that the text has been read and has passed the test for an empty
            // catalogue, so this file stays one worth falling back on. If the write is refused,
            // the session goes on with the catalogue in memory.
            Engine::WriteFileAtomically(lastGood, text);
        } catch (const Engine::Error& refused) {
            Engine::Log::Warning(refused.what());
        }
        if (request.IsFromCache() && request.GetFailed()) {
            Engine::Log::Warning("The catalogue could not be fetched ({}); the stored one is listed.",
                                 request.ErrorMessage());
            Messages().ShowNotification(UserMessages::NoteKind::Text, Tr("CATALOGUE_MAY_BE_OLD"));
        }
        ParseApplicationXml();
        return;
    }
    const std::string message =
        fmt::format("{}\n{}\n({})", Tr("RESOURCES_ERROR"), request.ErrorMessage(), request.StatusCode());
    Messages().ShowDialog(Tr("ERROR"), message, {}, {Tr("OK")});
    Engine::Log::Error("Resource Error{}\n({})", request.ErrorMessage(), request.StatusCode());
}

void MorvanProductApplicationBehaviour::ParseApplicationXml() {
    ListCatalogue(true);
}

// Rebuilds the visible list from the catalogue. With clean false it stops after the screens are
// refreshed, so no saved record and no cached file is deleted because of a catalogue that was not
// just received.
void MorvanProductApplicationBehaviour::ListCatalogue(bool clean) {
    if (!mApplicationXml) return;
    auto& visible = Session().visible;
    auto& saved = Session().saved.products;
    visible.clear();
    for (const CategoryPtr& category : mApplicationXml->categories) {
        if (category->visible) visible.push_back(category);
    }
    bool settingsWanted = false;
    for (const ProductPtr& published : mApplicationXml->products) {
        // Only the product's own flag counts: one below a hidden folder is still listed. A hidden
        // product that was installed is not, so the cleaning below removes its saved record and
        // files.
        if (!published->visible) continue;
        const auto savedRecord = std::ranges::find(saved, published->id, &MorvanProductDataProduct::id);
        // A saved record whose files are not complete in the cache is passed over, and the
        // published one is offered for download instead.
        if (savedRecord != saved.end() && IsAllAssetInCacheForProduct(**savedRecord)) {
            const ProductPtr& record = *savedRecord;
            record->downloadRequired = false;
            // Any difference counts, also a lower number: saved 3 against published 2 is an
            // update, which lets the server take a version back.
            record->updateAvailable = record->version != published->version;
            // The installed record is listed, not the published one, so the product can be
            // launched with its present files while the update waits.
            visible.push_back(record);
            if (record->updateAvailable) {
                record->updateProductVersion = published;
                record->runtimeInfoReady = false;
                record->downloadSize = -1;
                StartSizeRoutine(published, record);
                settingsWanted = true;
            } else {
                record->updateProductVersion.reset();
            }
        } else {
            published->updateAvailable = false;
            published->downloadRequired = true;
            StartSizeRoutine(published, published);
            visible.push_back(published);
            settingsWanted = true;
        }
    }
    Screens().DisplayProduct(nullptr);
    if (settingsWanted) Screens().ShowSettingsDialog();
    if (!clean) return;
    // The cleaning reads the visible list that was just built. The pictures are fetched by a call
    // that is put off until after it, so the sweep is over when they arrive.
    CleanTempProductFolder();
    CleanCacheForCategoryOrProduct();
    CallAfter(1, [this] { PreloadCacheImage(); });
}

bool MorvanProductApplicationBehaviour::IsAllAssetInCacheForProduct(const MorvanProductDataProduct& p) {
    DownloadCacheFactory* cache = ProductCache();
    const std::vector<std::string> paths = p.GetAllAssetsPath();
    // A product without files is complete even when no cache is set.
    if (paths.empty()) return true;
    if (!cache) return false;
    const std::string server = DataServerPath();
    const std::string tag = p.GetIdString();
    // A record that only a size check made holds no data, and does not count.
    return std::ranges::all_of(paths,
                               [&](const std::string& path) { return cache->HasStoredData(server + path, tag); });
}

void MorvanProductApplicationBehaviour::StartSizeRoutine(const ProductPtr& measured, const ProductPtr& holder) {
    // RestartRoutine under the id of the holder keeps one measure per product. The callback holds
    // the record weakly, so a size that comes after the record is gone is dropped.
    std::weak_ptr<MorvanProductDataProduct> weakHolder = holder;
    RestartRoutine(sizeRoutines[holder->id], GetProductDownloadSize(measured, [weakHolder](std::int64_t size) {
                       if (const auto record = weakHolder.lock()) {
                           record->downloadSize = size;
                           record->runtimeInfoReady = true;
                       }
                   }));
}

Engine::Routine MorvanProductApplicationBehaviour::GetProductDownloadSize(
    ProductPtr p, std::function<void(std::int64_t)> onSizeReady) {
    std::int64_t total = 0;
    std::vector<std::string> stale;
    bool measured = true;
    for (const std::string& path : p->GetAllAssetsPath()) {
        DownloadCacheFactory* cache = ProductCache();
        // Without the cache there is no answer: the callback is not called and runtimeInfoReady
        // stays false.
        if (!cache) co_return;
        const std::string url = DataServerPath() + path;
        auto check = cache->Download(url, p->GetIdString());
        check->onlyCheckCacheValidity = true;
        check->Process();
        while (!check->IsDone()) co_await Engine::NextFrame();
        if (!check->CheckCacheValidityResult()) {
            total += check->ServerFileSize();
            stale.push_back(url);
            // Offline, a file that nobody could measure is of unknown size, not of none.
            if (!check->CheckAnswered()) measured = false;
        }
    }
    // The sum counts only if each stale file was measured: 200 and 300 give 500, but with the
    // second unanswered the result is -1, not 200. It is also -1 when nothing is stale.
    if (onSizeReady) onSizeReady(stale.empty() || !measured ? -1 : total);
}

std::vector<ProductPtr> MorvanProductApplicationBehaviour::GetAvailableProductList() const {
    std::vector<ProductPtr> products;
    for (const CategoryPtr& item : Session().visible) {
        // The cast relies on IsProduct being true for product records alone. The list is a copy,
        // so callers may wait or change the visible list while they walk it.
        if (item->IsProduct()) products.push_back(std::static_pointer_cast<MorvanProductDataProduct>(item));
    }
    return products;
}

ProductPtr MorvanProductApplicationBehaviour::ListedProduct(int id) const {
    for (const ProductPtr& product : GetAvailableProductList()) {
        if (product->id == id) return product;
    }
    return nullptr;
}

CategoryPtr MorvanProductApplicationBehaviour::GetParentProduct(const CategoryPtr& p) {
    if (!p) return nullptr;
    for (const CategoryPtr& item : Session().visible) {
        if (item->id == p->parentId) return item;
    }
    return nullptr;
}

std::vector<CategoryPtr> MorvanProductApplicationBehaviour::GetProductHierarchie(const CategoryPtr& p) {
    std::vector<CategoryPtr> chain;
    std::set<int> seen;
    // Walks up and inserts at the front, so the outermost folder comes first. The set ends the
    // walk if the parents form a ring: 5 below 6 below 5 gives 6, 5 and stops.
    for (CategoryPtr item = p; item && seen.insert(item->id).second; item = GetParentProduct(item)) {
        chain.insert(chain.begin(), item);
    }
    return chain;
}

// Takes the record by reference so that the caller goes on with the newer one. The old one leaves
// the visible list and the new one joins at its end.
void MorvanProductApplicationBehaviour::ReplaceByNewer(ProductPtr& item) {
    if (!item->updateProductVersion) return;
    ProductPtr newer = item->updateProductVersion;
    auto& visible = Session().visible;
    std::erase(visible, std::static_pointer_cast<MorvanProductDataCategory>(item));
    visible.push_back(newer);
    item = newer;
}

// The pointer is taken by value, because the erase below may drop the saved list's own, which a
// reference could have been bound to.
void MorvanProductApplicationBehaviour::DeleteMorvanProduct(ProductPtr item) {
    if (!item) return;
    const int id = item->id;
    std::erase_if(Session().saved.products, [&](const ProductPtr& saved) { return saved->id == id; });
    // Written before the files go: cut off in between, the device is left with files that no
    // record claims, not with a record whose files are gone.
    WriteSavedProductList();
    if (DownloadCacheFactory* cache = ProductCache()) cache->DeleteCacheEntriesForTag(item->GetIdString(), nullptr);
    ProductPtr record = item;
    // With an update pending, the newer record takes the deleted one's place, so the next download
    // fetches the published version.
    ReplaceByNewer(record);
    record->downloadRequired = true;
    record->updateAvailable = false;
    record->updateProductVersion.reset();
    record->runtimeInfoReady = false;
    StartSizeRoutine(record, record);
    RefreshItem(id);
    Messages().ShowNotification(UserMessages::NoteKind::Text,
                                record->title.GetText(Language()) + " " + Tr("HAS_BEEN_DELETED"));
}

void MorvanProductApplicationBehaviour::CleanSavedProductList() {
    std::set<int> listed;
    for (const CategoryPtr& item : Session().visible) listed.insert(item->id);
    std::erase_if(Session().saved.products, [&](const ProductPtr& saved) { return !listed.contains(saved->id); });
    WriteSavedProductList();
}

void MorvanProductApplicationBehaviour::CleanCacheForCategoryOrProduct() {
    CleanSavedProductList();
    DownloadCacheFactory* cache = ProductCache();
    if (!cache) return;
    // Held to the end of the method, so it spans the deletions below, those in the called overload
    // included.
    const auto once = cache->DeferSaves();
    std::set<std::string> listed;
    for (const CategoryPtr& item : Session().visible) listed.insert(item->GetIdString());
    for (const std::string& tag : cache->GetTagsList()) {
        if (!listed.contains(tag)) cache->DeleteCacheEntriesForTag(tag, nullptr);
    }
    std::set<int> done;
    for (const CategoryPtr& item : Session().visible) {
        // An id that a folder and a product share is trimmed once, as the called method gathers
        // each item with that id.
        if (done.insert(item->id).second) CleanCacheForCategoryOrProduct(item->id);
    }
}

void MorvanProductApplicationBehaviour::CleanCacheForCategoryOrProduct(int pId) {
    DownloadCacheFactory* cache = ProductCache();
    if (!cache) return;
    // Items with the same id share one tag, so their files are kept together; trimming for one
    // alone would delete the other's.
    std::vector<CategoryPtr> items;
    for (const CategoryPtr& item : Session().visible) {
        if (item->id == pId) items.push_back(item);
    }
    if (items.empty()) return;
    const std::string server = DataServerPath();
    std::vector<std::string> keep;
    const auto keepUrl = [&](std::string url) {
        if (std::ranges::find(keep, url) == keep.end()) keep.push_back(std::move(url));
    };
    for (const CategoryPtr& item : items) {
        keepUrl(server + item->GetImagePath());
        if (!item->IsProduct()) continue;
        const auto& product = static_cast<const MorvanProductDataProduct&>(*item);
        for (const std::string& path : product.GetAllAssetsPath()) keepUrl(server + path);
        // While an update waits, both versions keep their files: the installed one to launch, the
        // newer one for what has already come. Once the manager has swapped the records, the next
        // trim removes what only the old version named.
        if (product.updateProductVersion) {
            for (const std::string& path : product.updateProductVersion->GetAllAssetsPath()) keepUrl(server + path);
        }
    }
    cache->DeleteCacheEntriesForTag(items.front()->GetIdString(), &keep);
}

void MorvanProductApplicationBehaviour::CleanTempProductFolder() {
    std::error_code ignored;
    for (std::string_view folder : {ASSET_AR_PRODUCT_PATH, ASSET_TEMP_PRODUCT_PATH}) {
        // Joined as text, because the path's own / operator drops the left side when the right one
        // is absolute, and the removal would then miss the temporary folder.
        fs::remove_all(Temporary().string() + std::string(folder), ignored);
    }
}

void MorvanProductApplicationBehaviour::RefreshItem(int itemID) {
    Screens().RefreshItem(itemID);
    Screens().RefreshSettingsDialog();
}

void MorvanProductApplicationBehaviour::PreloadCacheImage() {
    if (!Engine::Service<Engine::Device>().IsNetworkReachable()) return;
    DownloadCacheFactory* cache = ProductCache();
    if (!cache) return;
    std::erase_if(preloads, [](const auto& request) { return request->IsDone(); });
    for (const CategoryPtr& item : Session().visible) {
        // An item without a picture has nothing to fetch: the request would fail at every start.
        if (item->imagePath.empty()) continue;
        auto request = cache->Download(DataServerPath() + item->GetImagePath(), item->GetIdString());
        request->Process();
        preloads.push_back(std::move(request));
    }
}

void MorvanProductApplicationBehaviour::Logout() {
    ProductSession& session = Session();
    // Read before the flag is set below, which marks the session as ended and makes OnCatalogue
    // drop an answer that is still on its way.
    const bool running = !session.firstApplicationSession;
    session.user.reset();
    session.firstApplicationSession = true;
    // Without a session the list in memory is not the user's, and writing it would empty the file.
    if (running) WriteSavedProductList();
    session.visible.clear();
    session.saved.products.clear();
    Screens().ForgetCurrent();
}

std::shared_ptr<MorvanProductDownloader> MorvanProductApplicationBehaviour::UpdateMorvanProduct(int id) {
    for (const auto& running : downloadingList) {
        if (running->ID() == id) return running;
    }
    auto downloader = std::make_shared<MorvanProductDownloader>(id);
    // Listed before the routine starts, so that OnProductDlFinished has it to remove even if the
    // routine ended during the start.
    downloadingList.push_back(downloader);
    StartRoutine([this, downloader]() -> Engine::Routine {
        co_await downloader->DownloadProjectItemRoutine(
            *this, [this](MorvanProductDownloader& done, bool status) { OnProductDlFinished(done, status); });
    });
    RefreshItem(id);
    return downloader;
}

bool MorvanProductApplicationBehaviour::IsUpdating(int id) const {
    return std::ranges::any_of(downloadingList, [id](const auto& running) { return running->ID() == id; });
}

void MorvanProductApplicationBehaviour::CancelDownload(int id) {
    for (const auto& running : downloadingList) {
        if (running->ID() == id) running->Cancel();
    }
}

void MorvanProductApplicationBehaviour::OnProductDlFinished(MorvanProductDownloader& pDl, bool s) {
    const int id = pDl.ID();
    // Null when the product has left the visible list meanwhile, as after a logout; a success is
    // then not recorded.
    ProductPtr record = ListedProduct(id);
    if (record && s) {
        if (record->updateAvailable && record->updateProductVersion) ReplaceByNewer(record);
        record->downloadRequired = false;
        record->updateAvailable = false;
        record->updateProductVersion.reset();
        auto& saved = Session().saved.products;
        std::erase_if(saved, [id](const ProductPtr& other) { return other->id == id; });
        saved.push_back(record);
        WriteSavedProductList();
        // After the swap and the save, so the files that only the former version named are the
        // ones to go.
        CleanCacheForCategoryOrProduct(id);
    } else if (!s && pDl.IsCancelled()) {
        Messages().ShowNotification(UserMessages::NoteKind::Text, Tr("DOWNLOAD_CANCELLED"));
    } else if (!s) {
        std::string text = Tr("ERROR_DOWNLOAD") + "\n";
        if (Engine::Service<Engine::Device>().IsNetworkReachable()) {
            text += Tr("TRY_LATER") + "\n" + pDl.CompileErrors();
        } else {
            text += Tr("NO_INTERNET") + "\n" + Tr("TRY_LATER");
        }
        Messages().ShowDialog(record ? record->title.GetText(Language()) : Tr("ERROR"), text, {}, {Tr("OK")});
    }
    // Removed before the refresh, so that IsUpdating answers false by then. The id was copied at
    // the start, because the list may have been what kept pDl alive.
    std::erase_if(downloadingList, [&](const auto& running) { return running.get() == &pDl; });
    RefreshItem(id);
}

// ----------------------------------------------------------------------------------------------------------------
// Launch

void MorvanProductApplicationBehaviour::LaunchProduct(int id) {
    // One launch at a time, since the temporary folder, the file map and the mounted packs are
    // shared.
    if (launching.IsRunning()) {
        Engine::Log::Info("[MorvanProductApplicationBehaviour] A launch is running: the new one is ignored.");
        return;
    }
    launching = StartRoutine(LaunchProductRoutine(id));
}

bool MorvanProductApplicationBehaviour::CopyProductAsset(const MorvanProductDataProduct& product, int assetIndex) {
    DownloadCacheFactory* cache = ProductCache();
    const auto relative = product.GetAssetPath(assetIndex);
    if (!cache || !relative) return false;
    const std::string url = DataServerPath() + *relative;
    const std::string tag = product.GetIdString();
    if (!cache->HasCacheEntry(url, tag)) return false;
    const auto name = VornTools::WebTools::FileNameOfUrl(url);
    if (!name) {
        Engine::Log::Error("[MorvanProductApplicationBehaviour] The file name of {} is refused.", url);
        return false;
    }
    const bool ar = product.GetAssetType(assetIndex) == AssetType::AR_Bundle;
    const fs::path folder = Temporary().string() + std::string(ar ? ASSET_AR_PRODUCT_PATH : ASSET_TEMP_PRODUCT_PATH);
    std::error_code failure;
    fs::create_directories(folder, failure);
    const fs::path destination = folder / *name;
    if (failure) {
        // Stays empty for a failure that is not the storage's refusal; LaunchProductRoutine picks
        // its message by that.
        copyWriteFailure = StorageRefusal(failure, destination);
        Engine::Log::Error("[MorvanProductApplicationBehaviour] {} could not be made: {}", folder.string(),
                           failure.message());
        return false;
    }
    Engine::Log::Info("Copying cache from {} ## TO ## {} ## {}", url, destination.string(), *name);
    // An entry alone is not enough: a size check can leave one without data.
    if (!cache->HasStoredData(url, tag)) {
        Engine::Log::Error("[MorvanProductApplicationBehaviour] {} has no stored data.", url);
        return false;
    }
    if (const std::error_code copyFailure = CopyWhole(cache->GetCacheEntryFilePath(url, tag), destination)) {
        copyWriteFailure = StorageRefusal(copyFailure, destination);
        Engine::Log::Error("[MorvanProductApplicationBehaviour] {} could not be copied to {}: {}", url,
                           destination.string(), copyFailure.message());
        return false;
    }
    auto& files = MorvaneProductAssetLoader::CurrentAssetDict();
    if (files.contains(*name))
        Engine::Log::Warning("[MorvanProductApplicationBehaviour] {} is named twice: the later one is kept.", *name);
    // The key is the bare file name, so a/x.txt and b/x.txt of one product meet here and the later
    // path wins.
    files[*name] = destination.string();
    return true;
}

Engine::Routine MorvanProductApplicationBehaviour::LaunchProductRoutine(int id) {
    UserMessages& messages = Messages();
    const MessageId wait = messages.ShowDialog(Tr("INFO_TITLE"), Tr("LOADING_WAIT"), {}, {});
    // Gives the wait message a frame to appear before the file work starts.
    co_await Engine::NextFrame();
    CleanTempProductFolder();
    co_await Engine::NextFrame();
    // The paths in the map point into the folders just emptied.
    MorvaneProductAssetLoader::CurrentAssetDict().clear();
    const ProductPtr product = ListedProduct(id);
    if (!product) {
        messages.CloseDialog(wait);
        messages.ShowDialog(Tr("ERROR"), "project not found", {}, {Tr("OK")});
        co_return;
    }
    // The former launch's packs go, with the objects loaded from them, before the new ones are
    // mounted.
    for (const std::string& key : MorvanProductAssetPacks::GetLoadedAssetsPack()) {
        MorvanProductAssetPacks::Unload(key, true);
        co_await Engine::NextFrame();
    }
    bool copied = true;
    bool packFailed = false;
    copyWriteFailure.clear();
    // Walked by index, because path and type of the same file are needed together. A failure is
    // noted and the loop goes on; the verdict comes after it.
    for (int index = 0; index < product->GetAssetCount(); ++index) {
        if (product->GetAssetType(index) == AssetType::Bundle) {
            DownloadCacheFactory* cache = ProductCache();
            const std::string url = DataServerPath() + product->GetAssetPath(index).value_or("");
            // Packs are mounted straight from the cache, not copied, so they do not enter the file
            // map and GetAssetPath of the asset loader does not find them.
            const std::string path = cache ? cache->GetCacheEntryFilePath(url, product->GetIdString()) : "";
            co_await MorvanProductAssetPacks::LoadBundle(path);
            packFailed = packFailed || !MorvanProductAssetPacks::Exists(path);
        } else if (!CopyProductAsset(*product, index)) {
            copied = false;
        }
        co_await Engine::NextFrame();
    }
    // A pack that failed does not stop a launch whose scene is there; without the scene it is a failed copy.
    if (packFailed && !Engine::Service<Engine::Scenes>().Exists(product->sceneName)) copied = false;
    messages.CloseDialog(wait);
    if (!copied) {
        // Files that are there but cannot be copied are not missing: the visitor is told what the storage refused.
        const std::string text =
            copyWriteFailure.empty() ? Tr("ERROR_PRODUCT_FILES") : Tr("PRODUCT_FILES_NOT_COPIED") + "\n" + copyWriteFailure;
        messages.ShowDialog(Tr("ERROR"), text, {}, {Tr("OK")});
        co_return;
    }
    co_await Engine::NextFrame();
    // Texts of the presentation, such as the heading of its printed notes, name it as "{[PRESENTATION]}".
    Engine::Service<Engine::Localisation>().SetParameter(Engine::kPresentationParameter, product->title.GetText(Language()));
    // The file map, the packs and the presentation's title are in place before the scene opens:
    // MorvanProductUiTextDocument, for one, looks up its file as soon as it is enabled.
    if (SceneLoader* loader = sceneLoader.Get()) {
        loader->LoadSceneFromName(product->sceneName);
    } else {
        Engine::Log::Error("[MorvanProductApplicationBehaviour] No scene loader is set to open {}.",
                           product->sceneName);
    }
}

ENGINE_REGISTER(MorvanProductApplicationBehaviour, MorvaneProductAssetLoader);

}  // namespace Morvane
