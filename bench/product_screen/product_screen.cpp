/*
 * Builds a small content folder on disk, with one server path file and two scenes, and runs the
 * product catalogue from it. The constructor writes the files before mounting them. Open then
 * switches between the two scenes and refreshes the manager pointer, and RunUntil drives the
 * frames in which loading proceeds. Open has to come before Manager, which dereferences that
 * pointer.
 */
#include "product_screen/product_screen.h"

#include <thread>

#include "engine/core/assets/content.h"
#include "engine/core/files.h"
#include "engine/core/log.h"
#include "engine/core/loop/workers.h"
#include "engine/io/device.h"
#include "engine/io/folders.h"
#include "engine/io/http_client.h"

namespace Bench {

namespace fs = std::filesystem;

ProductScreen::ProductScreen(const fs::path& where, const std::string& dataServer) : folder(where) {
    Engine::Log::SetPrintedLevel(Engine::Log::Level::Warning);
    runtime = std::make_unique<Engine::Runtime>();
    Engine::Service<Engine::Folders>().KeepDataIn(folder);
    Engine::Service<Engine::Device>().PretendReachability(false);  // no tile preloading
    const fs::path content = folder / "content";
    // The address is pasted into the JSON unescaped, so it must hold no quote or backslash.
    Engine::WriteFileAtomically(content / "data/paths/Bench.json", R"({"type": "ServerPathSO", "serverDbName": "Bench",
        "baseServerList": [{"name": "web", "pathType": "CustomWebPath", "postPathRelease": ")" +
                                                                       dataServer + R"("}],
        "serverPathList": [{"name": "Catalogue", "basePathName": "web", "postPath": "catalogue.xml"},
                           {"name": "Data", "basePathName": "web", "postPath": ""}]})");
    // The serverKeyName values must match names in serverPathList above, and the slash paths must
    // match objects of this scene.
    Engine::WriteFileAtomically(content / "scenes/Catalogue.json", R"({"objects": [
        {"name": "CatalogueCache", "components": [{"type": "DownloadCacheFactory", "cacheFolderSource": "Catalogue"}]},
        {"name": "ProductCache", "components": [{"type": "DownloadCacheFactory", "cacheFolderSource": "Products",
            "checkDays": false, "checkCacheSize": false, "checkCacheEntryCount": false}]},
        {"name": "Loader", "components": [{"type": "SceneLoader"}]},
        {"name": "Products", "components": [{"type": "MorvanProductApplicationBehaviour",
            "applicationInfoServer": {"serverKeyName": "Catalogue"}, "applicationInfoCache": "/CatalogueCache",
            "applicationDataServer": {"serverKeyName": "Data"}, "applicationProductCache": "/ProductCache",
            "sceneLoader": "/Loader"}]}]})");
    Engine::WriteFileAtomically(content / "scenes/Empty.json", R"({"objects": []})");
    Engine::Service<Engine::Content>().MountFolder(content);
    Engine::ProvideService<Engine::HttpClient>(std::make_shared<Engine::HttpClient>());
}

ProductScreen::~ProductScreen() {
    runtime.reset();
}

fs::path ProductScreen::Persistent() const {
    return Engine::Service<Engine::Folders>().persistent;
}

void ProductScreen::Open(bool freshData, const std::function<void()>& fill) {
    // The manager is null on the first call, so there is nothing to log out of yet.
    if (manager) manager->Logout();
    auto& scenes = Engine::Service<Engine::Scenes>();
    if (freshData) {
        // With every cache closed, so that no index is saved over the emptied folder.
        scenes.Load("Empty");
        runtime->RunFrame();
        // This removes the folder itself as well, so `fill` must create the directories it writes
        // to. Without `freshData`, `fill` is not called.
        fs::remove_all(Persistent());
        if (fill) fill();
    }
    scenes.Load("Catalogue");
    runtime->RunFrame();
    // Looked up after each load, so a reference taken from Manager() before Open should not be
    // kept.
    manager = Engine::FindInScenes<Morvane::MorvanProductApplicationBehaviour>();
}

void ProductScreen::RunUntil(const std::function<bool()>& condition) {
    // Tested before the first frame, so a condition that already holds runs none; there is no time
    // limit.
    while (!condition()) {
        runtime->RunFrame();
        if (Engine::PendingWork::Any()) std::this_thread::yield();
    }
}

}  // namespace Bench
