/*
 * Lets interface elements download a document into a cache and open it later, and holds two
 * smaller actions for paths and test pictures. In UiAssetWebAction the chosen event decides when
 * Download runs; currentDlItem marks the download in progress, and its callbacks drive the
 * progress displays. Open works separately from the cache: it passes on a copy of the stored file,
 * or else the default path, or else shows a dialog. Callbacks are subscribed before Process starts
 * a request.
 */
#include "app/assets/web_asset_action.h"

#include "engine/render/components/texture.h"

#include "app/shell/user_messages.h"
#include "engine/core/files.h"
#include "engine/io/folders.h"

namespace Morvane {

void UiAssetWebAction::Describe(Engine::TypeBuilder<UiAssetWebAction>& type) {
    type.Field("cacheFactory", &UiAssetWebAction::cacheFactory)
        .Field("url", &UiAssetWebAction::url)
        .Field("downloadEventAllowed", &UiAssetWebAction::downloadEventAllowed)
        .Field("dowloadState", &UiAssetWebAction::dowloadState)
        .Field("linkAction", &UiAssetWebAction::linkAction)
        .Field("defaultLocalPath", &UiAssetWebAction::defaultLocalPath)
        .Field("linkDefaultAction", &UiAssetWebAction::linkDefaultAction)
        .Field("title", &UiAssetWebAction::title)
        .Field("description", &UiAssetWebAction::description)
        .Field("loadingNode", &UiAssetWebAction::loadingNode)
        .Field("imageLoading", &UiAssetWebAction::imageLoading)
        .Field("circleLoading", &UiAssetWebAction::circleLoading)
        .Field("sliderLoading", &UiAssetWebAction::sliderLoading)
        .Operation("Download", &UiAssetWebAction::Download)
        .Operation("NewDownload", &UiAssetWebAction::NewDownload)
        .Operation("Open", &UiAssetWebAction::Open);
}

// Looks up the Selectable once. Open calls this as well, so it does not depend on OnEnable having
// run.
void UiAssetWebAction::Init() {
    if (isInit) return;
    mySelectable = Get<Engine::Selectable>();
    isInit = true;
}

// The pause and resume mode also downloads at enabling, so the first download does not wait for a
// pause.
void UiAssetWebAction::OnEnable() {
    Init();
    if (downloadEventAllowed == DownloadEventAllowed::ON_ENABLE ||
        downloadEventAllowed == DownloadEventAllowed::ON_APP_PAUSE_RESUME) {
        Download();
    }
}

void UiAssetWebAction::OnStart() {
    if (downloadEventAllowed == DownloadEventAllowed::APP_START) Download();
}

void UiAssetWebAction::OnPause(bool paused) {
    if (!paused && downloadEventAllowed == DownloadEventAllowed::ON_APP_PAUSE_RESUME) Download();
}

// Acts only in SCRIPTING mode, whereas Download, which is offered as an operation too, ignores the
// mode.
void UiAssetWebAction::NewDownload() {
    if (downloadEventAllowed == DownloadEventAllowed::SCRIPTING) Download();
}

// Takes a fraction from 0 to 1 and feeds whichever displays are set. The circle counts in whole
// percent and cuts the rest off: 0.375 becomes 37.
void UiAssetWebAction::SetProgress(float progress) {
    if (imageLoading) imageLoading->SetFillAmount(progress);
    if (circleLoading) circleLoading->fillPercent = static_cast<int>(progress * 100);
    if (sliderLoading) sliderLoading->SetValue(progress);
}

// Only one download runs at a time: a request made while currentDlItem is set is dropped with a
// warning, not queued. Without a cache nothing happens and no event is raised.
void UiAssetWebAction::Download() {
    if (currentDlItem) {
        Engine::Log::Warning("DL already in progress, discarding the request");
        return;
    }
    auto* cache = cacheFactory.Get();
    if (!cache) return;
    currentDlItem = cache->Download(url.Value(), std::string(DL_TAG));
    // The cast to double avoids an integer division, which would give 0 until the end; 300 of 1200
    // bytes gives 0.25.
    currentDlItem->onProgressChangedDelegate
        .Subscribe([this](std::int64_t received, std::int64_t total) {
            // A server that sends no length gives no total to divide by.
            SetProgress(total > 0 ? static_cast<float>(static_cast<double>(received) / total) : 0.0f);
        })
        .Detach();
    currentDlItem->onFinishedDelegate
        .Subscribe([this](VornTools::WebTools::DownloadCacheItem& done) {
            const bool success = done.IsSuccess();
            // The request is inside its own callback: it is kept until the next one ends.
            finishedDlItem = std::move(currentDlItem);
            // By now currentDlItem is empty, so listeners are told of the end only after the
            // download no longer counts as in progress.
            dowloadState.Raise(false);
            if (loadingNode) loadingNode->SetActive(false);
            if (!success) Engine::Log::Info("DL error");
        })
        .Detach();
    dowloadState.Raise(true);
    currentDlItem->Process();
    if (loadingNode) loadingNode->SetActive(true);
    SetProgress(0);
}

// An element without a Selectable can always be opened; one that has it must be interactable.
void UiAssetWebAction::Open() {
    Init();
    if (mySelectable && !mySelectable->IsInteractable()) return;
    StartRoutine(OpeningRoutine());
}

// Prefers the cached document and needs both a cache entry and stored data for it. The data is
// written to the temporary folder under the file name from the address, and linkAction receives
// that copy's path, not the cache's own. If there is no usable name, no data or the write fails,
// control falls through to the default path and then to the dialog.
Engine::Routine UiAssetWebAction::OpeningRoutine() {
    auto* cache = cacheFactory.Get();
    const std::string address = url.Value();
    const std::string tag(DL_TAG);
    if (cache && cache->HasCacheEntry(address, tag) && cache->HasStoredData(address, tag)) {
        const std::string stored = cache->GetCacheEntryFilePath(address, tag);
        Engine::Log::Info("Cache path : {}", stored);
        // A name that could lead out of the temporary folder is no copy.
        if (const auto name = VornTools::WebTools::FileNameOfUrl(address)) {
            const auto data = cache->GetCacheEntryData(address, tag);
            const auto copy = Engine::Service<Engine::Folders>().temporary / *name;
            bool written = false;
            try {
                if (data) Engine::WriteFileAtomically(copy, *data), written = true;
            } catch (const Engine::Error& refused) {
                Engine::Log::Error(refused.what());
            }
            if (written) {
                co_await Engine::NextFrame();
                linkAction.Raise(copy.string());
                co_return;
            }
        }
    }
    if (defaultLocalPath.empty()) {
        Messages().ShowDialog(title.mData, description.mData, {}, {Tr("OK")});
        co_return;
    }
    Engine::Log::Info("Default path : {}", defaultLocalPath);
    linkDefaultAction.Raise(defaultLocalPath);
}

// Starts the download of every action in the scenes, inactive ones included and whatever their
// mode. Download does not need Init, so actions that were never enabled work too; those already
// downloading only log a warning.
void UiAssetWebActionPreloader::Preload() {
    for (UiAssetWebAction* action : Engine::FindAllInScenes<UiAssetWebAction>(Engine::Inactive::Include)) {
        Engine::Log::Info("Document preload : {} => {}", action->Name(), action->url.Value());
        action->Download();
    }
}

void UiAssetPathAction::Describe(Engine::TypeBuilder<UiAssetPathAction>& type) {
    type.Base<Bindings::AUiClickCountActionBehaviour>()
        .Field("clickCount", &UiAssetPathAction::clickCount)
        .Field("linkAction", &UiAssetPathAction::linkAction)
        .Field("mPath", &UiAssetPathAction::mPath)
        .Operation("Process", &UiAssetPathAction::Process);
}

void UiAssetPathAction::Init() {
    if (isInit) return;
    isInit = true;
    mySelectable = Owner().Get<Engine::Selectable>();
}

// Reacts to the exact count only: with clickCount 2, neither a first nor a third click calls
// Process.
void UiAssetPathAction::ProcessClickCount(int click) {
    Init();
    if (Usable() && click == clickCount) Process();
}

// A submit has no click count, so only usability is checked.
void UiAssetPathAction::OnSubmit() {
    Init();
    if (Usable()) Process();
}

void TestDownload::Describe(Engine::TypeBuilder<TestDownload>& type) {
    type.Field("mDlFactory", &TestDownload::mDlFactory)
        .Field("url", &TestDownload::url)
        .Field("progress", &TestDownload::progress)
        .Field("rawImage", &TestDownload::rawImage)
        .Field("ratio", &TestDownload::ratio)
        .Operation("StartDownload", &TestDownload::StartDownload);
}

// Fetches one picture and shows it in rawImage, with progress on the way. Both handlers are in
// place before Process starts the request.
void TestDownload::StartDownload() {
    auto* cache = mDlFactory.Get();
    if (!cache) return;
    running = cache->Download(url, "");
    running->onProgressChangedDelegate
        .Subscribe([this](std::int64_t received, std::int64_t total) {
            if (!progress) return;
            Engine::Log::Info("Downloading  : {} / {}", received, total);
            progress->SetValue(total > 0 ? static_cast<float>(static_cast<double>(received) / total) : 0.0f);
        })
        .Detach();
    running->onFinishedDelegate
        .Subscribe([this](VornTools::WebTools::DownloadCacheItem& done) {
            // The bar returns to 0 on success as well as on failure. Data that is no picture
            // leaves the image as it was.
            if (progress) progress->SetValue(0);
            if (done.HasError()) {
                Engine::Log::Info("Error on download : {}", done.ErrorMessage());
            } else if (const auto picture = done.DataAsTexture(); picture && rawImage) {
                rawImage->texture = Engine::MakeAsset<Engine::Texture>(
                    {}, [&](Engine::Texture& made) { made.SetPixels(*picture); });
                rawImage->SetMaterialDirty();
                // The height test prevents a division by zero; a picture of 1600 by 800 gives a
                // ratio of 2, which is set before Fit applies it.
                if (ratio && picture->Height() > 0)
                    ratio->aspectRatio = static_cast<float>(picture->Width()) / static_cast<float>(picture->Height());
                if (ratio) ratio->Fit();
            }
            // The request is inside its own callback: it is kept until the next one ends.
            finished = std::move(running);
        })
        .Detach();
    running->Process();
}

ENGINE_REGISTER(UiAssetWebAction, UiAssetWebActionPreloader, UiAssetPathAction, TestDownload);

}  // namespace Morvane
