#pragma once

#include <memory>
#include <string>

#include "app/cache/download_cache.h"
#include "bindings/input/input_filters.h"
#include "engine/ui/layout.h"
#include "engine/ui/controls.h"
#include "engine/ui/graphic.h"
#include "engine/ui/pointer_events.h"
#include "foundation/data/references.h"
#include "foundation/localisation/localized_string.h"

namespace Morvane {

/// A button whose document lives on a web server: it keeps a copy in a download cache, refreshes it when told to,
/// and on a tap hands a local copy to the action wired in the scene. Without a copy it hands over a default path,
/// or tells the user that the document is not available.
class UiAssetWebAction : public Engine::Behaviour, public Engine::PointerClickHandler, public Engine::SubmitHandler {
public:
    enum class DownloadEventAllowed { NONE = 1, ON_ENABLE = 2, APP_START = 3, SCRIPTING = 4, ON_APP_PAUSE_RESUME = 5 };
    static constexpr std::string_view DL_TAG = "WEBASSET";

    static void Describe(Engine::TypeBuilder<UiAssetWebAction>& type);

    Engine::Handle<VornTools::WebTools::DownloadCacheFactory> cacheFactory;
    DataType::StringReference url;
    DownloadEventAllowed downloadEventAllowed{};  ///< A new component has none, which starts nothing by itself.
    Engine::DesignerEvent<bool> dowloadState;
    Engine::DesignerEvent<std::string> linkAction;
    std::string defaultLocalPath;
    Engine::DesignerEvent<std::string> linkDefaultAction;
    Loc::LocalizedString title;
    Loc::LocalizedString description;
    Engine::Handle<Engine::SceneObject> loadingNode;
    Engine::Handle<Engine::Image> imageLoading;
    Engine::Handle<Engine::Circle> circleLoading;
    Engine::Handle<Engine::Slider> sliderLoading;

    /// Starts a refresh; one that runs already stays alone.
    void Download();
    void NewDownload();
    void Init();
    bool IsDownloading() const { return currentDlItem != nullptr; }

    void OnPointerClick(Engine::PointerEventData&) override { Open(); }
    void OnSubmit() override { Open(); }
    void Open();

private:
    void OnEnable() override;
    void OnStart() override;
    void OnPause(bool paused) override;
    void SetProgress(float progress);
    Engine::Routine OpeningRoutine();

    std::unique_ptr<VornTools::WebTools::DownloadCacheItem> currentDlItem;
    std::unique_ptr<VornTools::WebTools::DownloadCacheItem> finishedDlItem;
    Engine::Handle<Engine::Selectable> mySelectable;
    bool isInit = false;
};

/// Refreshes every document button loaded in memory when enabled and when the application comes back.
class UiAssetWebActionPreloader : public Engine::Behaviour {
public:
    static void Describe(Engine::TypeBuilder<UiAssetWebActionPreloader>&) {}

private:
    void OnEnable() override { Preload(); }
    void OnPause(bool paused) override {
        if (!paused) Preload();
    }
    static void Preload();
};

/// A button that hands a fixed path to its action after a number of taps in a row, or at once on submit.
class UiAssetPathAction : public Bindings::AUiClickCountActionBehaviour, public Engine::SubmitHandler {
public:
    static void Describe(Engine::TypeBuilder<UiAssetPathAction>& type);

    int clickCount = 1;  ///< The taps in a row that trigger it.
    Engine::DesignerEvent<std::string> linkAction;
    std::string mPath;

    void Process() { linkAction.Raise(mPath); }
    void OnSubmit() override;

protected:
    void ProcessClickCount(int click) override;

private:
    void Init();
    bool Usable() const { return !mySelectable || mySelectable->IsInteractable(); }
    Engine::Handle<Engine::Selectable> mySelectable;
    bool isInit = false;
};

/// Fetches one picture through a download cache and shows it, with its progress on a slider: for trying a cache
/// and a server by hand.
class TestDownload : public Engine::Behaviour {
public:
    static void Describe(Engine::TypeBuilder<TestDownload>& type);

    Engine::Handle<VornTools::WebTools::DownloadCacheFactory> mDlFactory;
    std::string url;
    Engine::Handle<Engine::Slider> progress;      ///< Optional.
    Engine::Handle<Engine::RawImage> rawImage;    ///< Optional.
    Engine::Handle<Engine::AspectFitter> ratio;  ///< Optional.

    void StartDownload();

private:
    std::unique_ptr<VornTools::WebTools::DownloadCacheItem> running;
    std::unique_ptr<VornTools::WebTools::DownloadCacheItem> finished;
};

}  // namespace Morvane
