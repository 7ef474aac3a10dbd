/*
 * Runs a product catalogue end to end against a real nginx server: listing, measuring,
 * downloading, updating, launching, cancelling and logging out. The fixture wires caches, loader
 * and manager from scene JSON; a test then publishes files, opens the scene, waits for the listing
 * and acts through the manager. Stored data outlives the scene objects, so a test imitates a
 * restart with Logout, DestroyNow on the manager's object and a new OpenCatalogueScene, in that
 * order. Results are read from the product flags, the recorded messages, the saved list, the
 * caches and nginx's access log. The second fixture adds the tiles and the settings dialog to the
 * same scene.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>

#include "app/products/product_browser.h"
#include "app/products/product_manager.h"
#include "app/products/product_screens.h"
#include "engine/core/assets/content.h"
#include "engine/core/files.h"
#include "engine/io/device.h"
#include "engine/io/folders.h"
#include "engine/io/picture_codecs.h"
#include "engine/ui/layout.h"
#include "foundation/helpers/helpers.h"
#include "support/engine_test.h"
#include "support/servers.h"

namespace Morvane {
namespace {

namespace fs = std::filesystem;
using namespace DataType;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;

// Publish turns each of these into one Assets element of the catalogue and one file on the server.
// Only the type "Bundle" changes the folder it is served from.
struct PublishedFile {
    std::string path;  // below the product folder
    std::string type;  // Data, Bundle, AR_Bundle or Document
    std::string bytes;
};

/// A catalogue screen on a real server: the caches, the loader and the manager wired from scene JSON, and nginx
/// serving what the test publishes.
class ProductManagerTest : public Testing::EngineTest {
protected:
    // Everything the scene depends on is in place before any test opens it: folders, platform,
    // HTTP client, recorders, server paths and the scene itself. No scene is loaded here, so a
    // test can publish first.
    ProductManagerTest() {
        Engine::Service<Engine::Folders>().KeepDataIn(folder.Path());
        // Has to agree with the "Linux/" folder under which Publish serves bundles.
        Engine::Service<Engine::Device>().SetPlatform(Engine::PlatformKind::Linux);
        // Stays true even in the tests that stop nginx, so those see a server that does not answer
        // and not a device that reports itself offline.
        Engine::Service<Engine::Device>().PretendReachability(true);
        Engine::ProvideService<Engine::HttpClient>(std::make_shared<Engine::HttpClient>());
        messages = &LoggedMessages::Install();
        // The cast holds because the object handed over in this very call is a
        // RecordedProductScreens.
        screens = &static_cast<RecordedProductScreens&>(
            Engine::ProvideService<ProductScreens>(std::make_shared<RecordedProductScreens>()));
        // Both entries build on nginx's root. "Data" adds nothing to it, so a product file's
        // address is the root followed by the product folder and the file name, as in
        // ID_0001/data.json.
        WriteContent("data/paths/Sample.json", R"({"type": "ServerPathSO", "serverDbName": "Sample",
            "baseServerList": [{"name": "web", "pathType": "CustomWebPath", "postPathRelease": ")" +
                                                   nginx->Url("/") + R"("}],
            "serverPathList": [{"name": "Catalogue", "basePathName": "web", "postPath": "catalogue.xml"},
                               {"name": "Data", "basePathName": "web", "postPath": ""}]})");
        // The catalogue and the product files get separate caches. The product cache has its day,
        // size and entry count checks turned off; the catalogue cache keeps the defaults. The
        // object names matter, since the tests look them up by path.
        WriteContent("scenes/Catalogue.json", R"({"objects": [
            {"name": "CatalogueCache", "components": [{"type": "DownloadCacheFactory", "cacheFolderSource": "Catalogue"}]},
            {"name": "ProductCache", "components": [{"type": "DownloadCacheFactory", "cacheFolderSource": "Products",
                "checkDays": false, "checkCacheSize": false, "checkCacheEntryCount": false}]},
            {"name": "Loader", "components": [{"type": "SceneLoader"}]},
            {"name": "Products", "components": [{"type": "MorvanProductApplicationBehaviour",
                "applicationInfoServer": {"serverKeyName": "Catalogue"}, "applicationInfoCache": "/CatalogueCache",
                "applicationDataServer": {"serverKeyName": "Data"}, "applicationProductCache": "/ProductCache",
                "sceneLoader": "/Loader"}]}]})");
    }

    /// Writes the catalogue with one product, id 1, and its files.
    void Publish(int version, const std::vector<PublishedFile>& files, std::string_view extra = "") {
        // Collects the Assets elements while the files are written; the catalogue text takes them
        // in afterwards.
        std::string assets;
        for (const auto& file : files) {
            // A bundle "scene.pack" is served from ID_0001/Linux/scene.pack, yet the catalogue
            // still lists it as plain "scene.pack". The other types lie directly in ID_0001/.
            const std::string where = file.type == "Bundle" ? "ID_0001/Linux/" : "ID_0001/";
            const fs::path served = nginx->Root() / (where + file.path);
            fs::create_directories(served.parent_path());
            // Comes before the check for unchanged bytes, so that a file that need not be written
            // again is still listed.
            assets += R"(<Assets path=")" + file.path + R"(" type=")" + file.type + R"(" />)";
            if (fs::exists(served) && Engine::ReadFile(served) == file.bytes) continue;  // unchanged: same validators
            // The stream is a temporary that closes at the end of this statement. The time must be
            // set after that, or the write would replace it.
            std::ofstream(nginx->Root() / (where + file.path), std::ios::binary) << file.bytes;
            // nginx's validators come from the time and size: move the time on so that each change shows.
            fs::last_write_time(nginx->Root() / (where + file.path),
                                fs::file_time_type::clock::now() + std::chrono::seconds(10 * ++step));
        }
        // A file left out of a later call disappears from the catalogue only; it remains in the
        // server's folder. Further Products elements can follow product 1 through extra.
        const std::string catalogue = R"(<?xml version="1.0" encoding="utf-8"?>
<Application serializedVersion="1" isValide="true">
  <Categories id="2" parentId="0" name="Housing" visible="true">
    <Titles><entries><MorvaneTextEntry><language>en</language><text>Housing</text></MorvaneTextEntry></entries></Titles>
  </Categories>
  <Products id="1" parentId="2" name="residence" visible="true" version=")" +
                                      std::to_string(version) + R"(">
    <Titles><entries><MorvaneTextEntry><language>en</language><text>The residence</text></MorvaneTextEntry></entries></Titles>
    <SceneName>Residence</SceneName>)" +
                                      assets +
                                      R"(
  </Products>)" + std::string(extra) +
                                      R"(
</Application>)";
        // The catalogue is rewritten at each call, even if nothing in it differs, and takes the
        // next time step. On a first call with one file, the file is dated 10 seconds ahead and
        // the catalogue 20.
        std::ofstream(nginx->Root() / "catalogue.xml") << catalogue;
        fs::last_write_time(nginx->Root() / "catalogue.xml",
                            fs::file_time_type::clock::now() + std::chrono::seconds(10 * ++step));
    }

    /// A pack that holds the product's scene.
    std::string ScenePack(std::string_view label) {
        // The step counter gives each pack its own file name, so a second pack in one test does
        // not overwrite the first.
        const auto packed = folder / ("pack-" + std::to_string(++step));
        // Needed only until WritePack has read it; the folder goes when this function returns, and
        // the caller gets the pack as bytes.
        Testing::TempFolder source;
        // The label becomes the name of the scene's only object. A test that finds an object of
        // that name knows that this pack's scene was loaded.
        source.Write("scenes/Residence.json", R"({"objects": [{"name": ")" + std::string(label) + R"("}]})");
        Engine::WritePack(source.Path(), packed);
        return Engine::ReadFile(packed);
    }

    // Sets manager anew, because the object it pointed to before may have been destroyed. A failed
    // ASSERT leaves this helper only, not the test that called it.
    void OpenCatalogueScene() {
        ASSERT_TRUE(Engine::Service<Engine::Scenes>().Load("Catalogue"));
        RunFrames();
        manager = &At<MorvanProductApplicationBehaviour>("/Products");
    }

    /// Runs until the catalogue is listed and every size is known.
    void WaitForCatalogue() {
        // The check for an empty list is needed because all_of is true for no elements. A product
        // counts as settled once its runtime information is ready, or if it needs neither a
        // download nor an update and so has nothing to measure.
        ASSERT_TRUE(RunUntil([&] {
            const auto products = manager->GetAvailableProductList();
            return !products.empty() && std::ranges::all_of(products, [](const auto& p) {
                return p->runtimeInfoReady || (!p->downloadRequired && !p->updateAvailable);
            });
        }));
    }

    // The first product in the list, or null while there is none. Tests that read through the
    // result wait for the listing first.
    ProductPtr Listed() const {
        const auto products = manager->GetAvailableProductList();
        return products.empty() ? nullptr : products.front();
    }

    // Waits for the end of the download, not for its success: a download that fails is done too.
    // Callers check the product's flags or the messages afterwards.
    void Download() {
        auto downloader = manager->UpdateMorvanProduct(1);
        ASSERT_TRUE(RunUntil([&] { return downloader->IsDone(); }));
    }

    /// The GET lines that nginx logged for one product's files since the last call.
    std::vector<std::string> Fetched() {
        // Reads the log from its start each time and skips the lines counted before. With 4 seen
        // and 6 in the file, numbers 0 to 3 are skipped, 4 and 5 are examined, and the count ends
        // at 6.
        std::vector<std::string> lines;
        std::ifstream log(nginxLog);
        std::string line;
        for (int number = 0; std::getline(log, line); ++number) {
            if (number < logLinesSeen) continue;
            ++logLinesSeen;
            // Cuts the path out of the request line. For "GET /ID_0001/data.json HTTP/1.1" the
            // path starts at 4 and the next space is at 22, which leaves 18 characters. Requests
            // with another method count as seen but are not returned.
            if (line.starts_with("GET /ID_0001/")) lines.push_back(line.substr(4, line.find(' ', 4) - 4));
        }
        return lines;
    }

    // Covers only the messages still on display, unlike All(), which the tests also use for those
    // that have closed.
    std::vector<std::string> OpenTexts() const {
        std::vector<std::string> texts;
        for (const auto* shown : messages->Open()) texts.push_back(shown->text);
        return texts;
    }

    // The order of these three members matters: the log path is built from the folder, and nginx's
    // configuration from the log path. Destruction runs the other way, so the server goes before
    // the folder it logs to.
    Testing::TempFolder logs;
    fs::path nginxLog = logs / "access.log";
    // Optional so that a test can stop the server with reset(). The log format holds the bare
    // request line, which Fetched relies on, and broken.bin answers 500 whether or not the file
    // exists.
    std::optional<Testing::Nginx> nginx{std::in_place, R"(
        log_format plain '$request';
        server {
            listen 127.0.0.1:@PORT0@;
            access_log )" + nginxLog.string() + R"( plain;
            root @ROOT@;
            location = /ID_0001/broken.bin { return 500; }
        }
    )"};
    // Counts every line of the log, including those that Fetched does not return.
    int logLinesSeen = 0;
    // Only ever grows, so each published change gets a later time than the one before it, and each
    // pack a new name.
    int step = 0;
    LoggedMessages* messages = nullptr;
    RecordedProductScreens* screens = nullptr;
    // Set by OpenCatalogueScene. After DestroyNow on "/Products" it must not be used until the
    // scene is open again.
    MorvanProductApplicationBehaviour* manager = nullptr;
};

TEST_F(ProductManagerTest, DownloadsLaunchesIntoThePackedSceneAndUpdatesOnlyWhatChanged) {
    // Made once and published in both versions: the bytes stay identical, so the second Publish
    // leaves the served pack and its time alone.
    const std::string pack = ScenePack("Downloaded residence");
    Publish(1, {{"data.json", "Data", "{}"},
                {"scene.pack", "Bundle", pack},
                {"plan.pdf", "Document", "%PDF-1.4"},
                {"gone.txt", "Data", "old"}});
    OpenCatalogueScene();
    WaitForCatalogue();
    // The category Housing and the product inside it.
    ASSERT_EQ(manager->availableMorvanCategoryAndProductList().size(), 2u);
    EXPECT_TRUE(Listed()->downloadRequired);
    // The sum of the four files: 2 bytes for "{}", the pack, 8 for "%PDF-1.4" and 3 for "old".
    EXPECT_EQ(Listed()->downloadSize, static_cast<std::int64_t>(2 + pack.size() + 8 + 3));
    EXPECT_EQ(screens->settingsShown, 1);
    EXPECT_EQ(manager->GetProductHierarchie(Listed()).size(), 2u);

    Download();
    EXPECT_FALSE(Listed()->downloadRequired);
    EXPECT_EQ(MorvanProductDownloader::CurrentDownloadNumber(), 0);
    EXPECT_THAT(OpenTexts(), IsEmpty());
    EXPECT_THAT(Engine::ReadFile(manager->SavedListPath()), HasSubstr(R"(<Product id="1")"));
    // One GET for each file, counted from the start of the test, so measuring the sizes beforehand
    // fetched none of them with GET. The call also moves the log mark past these lines.
    EXPECT_EQ(Fetched().size(), 4u);

    // Version 2: one file changed, one added, one removed.
    Publish(2, {{"data.json", "Data", "{\"v\": 2}"},
                {"scene.pack", "Bundle", pack},
                {"plan.pdf", "Document", "%PDF-1.4"},
                {"added.txt", "Data", "new"}});
    // Ending the session is what makes the reopened scene list the catalogue again; destroying the
    // manager's object alone would not.
    manager->Logout();
    Engine::DestroyNow(ObjectAt("/Products"));
    OpenCatalogueScene();
    WaitForCatalogue();
    ASSERT_TRUE(Listed()->updateAvailable);
    ASSERT_TRUE(Listed()->updateProductVersion);
    // The result is dropped on purpose: the call moves the log mark, so the next one returns only
    // what the download itself requests.
    Fetched();
    Download();
    // The pack and the document kept their bytes and are not fetched again. The order of the two
    // requests is left open.
    EXPECT_THAT(Fetched(), testing::UnorderedElementsAre("/ID_0001/data.json", "/ID_0001/added.txt"));
    EXPECT_EQ(Listed()->version, 2);
    EXPECT_FALSE(Listed()->updateAvailable);
    auto* cache = &At<VornTools::WebTools::DownloadCacheFactory>("/ProductCache");
    // The server still has gone.txt, so its cache entry can only have gone because version 2 no
    // longer lists it.
    EXPECT_FALSE(cache->HasCacheEntry(nginx->Url("/ID_0001/gone.txt"), "ID_0001"));

    manager->LaunchProduct(1);
    manager->LaunchProduct(1);  // a second tap while the first launch runs changes nothing
    // The name comes from the scene inside the pack, so finding it shows that the downloaded
    // bundle supplied the scene.
    ASSERT_TRUE(RunUntil([&] { return Engine::FindObject("Downloaded residence") != nullptr; }));
    const auto data = MorvaneProductAssetLoader::GetAssetPath("data.json");
    ASSERT_TRUE(data);
    EXPECT_EQ(Engine::ReadFile(*data), "{\"v\": 2}");
    // Data and documents are handed to the product as files with a path. The bundle is not: it is
    // counted among the loaded asset packs instead.
    EXPECT_TRUE(MorvaneProductAssetLoader::GetAssetPath("plan.pdf"));
    EXPECT_FALSE(MorvaneProductAssetLoader::GetAssetPath("scene.pack"));
    EXPECT_EQ(MorvanProductAssetPacks::GetLoadedAssetsPack().size(), 1u);
    // The catalogue stays on the history, as the scene to go back to.
    EXPECT_EQ(SceneLoader::History().Peek(), "Catalogue");
}

TEST_F(ProductManagerTest, TheSettingsDialogOpensByItselfAtEachSessionWhileAProductWaits) {
    // Starts a new session on the same stored data. Without the Logout the catalogue would not be
    // listed again and the dialog would have no reason to open.
    const auto reopen = [&] {
        manager->Logout();
        Engine::DestroyNow(ObjectAt("/Products"));
        OpenCatalogueScene();
        WaitForCatalogue();
    };
    Publish(1, {{"data.json", "Data", "{}"}});
    OpenCatalogueScene();
    WaitForCatalogue();
    EXPECT_EQ(screens->settingsShown, 1);
    reopen();
    EXPECT_EQ(screens->settingsShown, 2) << "the product still waits to be fetched";
    EXPECT_TRUE(Listed()->downloadRequired);
    Download();
    // With nothing left to fetch, the new session leaves the count at 2.
    reopen();
    EXPECT_EQ(screens->settingsShown, 2) << "everything is up to date";

    Publish(2, {{"data.json", "Data", "{\"v\": 2}"}});
    reopen();
    EXPECT_TRUE(Listed()->updateAvailable);
    EXPECT_EQ(screens->settingsShown, 3) << "an update";
    // Back from a product in the same session, the catalogue is not listed again.
    Engine::DestroyNow(ObjectAt("/Products"));
    // There was no Logout this time, so the session goes on. The frames give a dialog the chance
    // to open, and the count must stay at 3.
    OpenCatalogueScene();
    RunFrames(3);
    EXPECT_EQ(screens->settingsShown, 3);
}

TEST_F(ProductManagerTest, AFailedFileFailsTheDownloadAndARetryOnceItIsFixedSucceeds) {
    // The file does exist on the server; the 500 comes from the rule for its name in nginx's
    // configuration. The file beside it can be fetched, and the product must still count as not
    // downloaded.
    Publish(1, {{"data.json", "Data", "{}"}, {"broken.bin", "Data", "x"}});
    OpenCatalogueScene();
    WaitForCatalogue();
    Download();
    EXPECT_TRUE(Listed()->downloadRequired);
    ASSERT_FALSE(messages->All().empty());
    // The most recent message, which has to be the failure dialog, titled with the product's own
    // title.
    const auto& dialog = messages->All().back();
    EXPECT_EQ(dialog.title, "The residence");
    EXPECT_THAT(dialog.text, HasSubstr("500 - Internal Server Error"));
    EXPECT_THAT(OpenTexts(), ElementsAre(dialog.text));  // the progress notification went
    // A failed download has to give back its place in the count just as a finished one does.
    EXPECT_EQ(MorvanProductDownloader::CurrentDownloadNumber(), 0);

    // The version stays 1; only the list of files differs. The product is still to download, so
    // the retry needs no higher version.
    Publish(1, {{"data.json", "Data", "{}"}, {"fixed.bin", "Data", "x"}});
    manager->Logout();
    Engine::DestroyNow(ObjectAt("/Products"));
    OpenCatalogueScene();
    WaitForCatalogue();
    Download();
    EXPECT_FALSE(Listed()->downloadRequired);
}

TEST_F(ProductManagerTest, AnUpdateMadeOfflineIsAFailureAndTheProductStillLaunches) {
    Publish(1, {{"data.json", "Data", "{}"}});
    OpenCatalogueScene();
    WaitForCatalogue();
    Download();
    // Replaces the bytes of data.json on the server, while the cache still holds the "{}" of
    // version 1.
    Publish(2, {{"data.json", "Data", "{\"v\": 2}"}});
    manager->Logout();
    Engine::DestroyNow(ObjectAt("/Products"));
    OpenCatalogueScene();
    WaitForCatalogue();
    ASSERT_TRUE(Listed()->updateAvailable);
    // Removed only after the catalogue has settled, so the update is known and measured and it is
    // the download that meets the 404.
    fs::remove(nginx->Root() / "ID_0001/data.json");  // as a server that answers 404
    Download();
    EXPECT_THAT(messages->All().back().text, HasSubstr("404 - Not Found"));
    EXPECT_TRUE(Listed()->updateAvailable);
    // The version moves on only with a successful update, both in the list and in the saved file.
    EXPECT_EQ(Listed()->version, 1);
    EXPECT_THAT(Engine::ReadFile(manager->SavedListPath()), HasSubstr(R"(version="1")"));

    // The product has no bundle, so its scene is taken from the application's own content.
    WriteContent("scenes/Residence.json", R"({"objects": [{"name": "Residence from the application"}]})");
    manager->LaunchProduct(1);
    ASSERT_TRUE(RunUntil([&] { return Engine::FindObject("Residence from the application") != nullptr; }));
    // The copy given to the product holds the bytes of version 1, so the failed update did not
    // damage what was installed.
    EXPECT_EQ(Engine::ReadFile(*MorvaneProductAssetLoader::GetAssetPath("data.json")), "{}");
}

TEST_F(ProductManagerTest, AMalformedCatalogueKeepsTheLastOneListedAndCleansNothing) {
    Publish(1, {{"data.json", "Data", "{}"}});
    OpenCatalogueScene();
    WaitForCatalogue();
    Download();

    // The server answers normally, but with a page that is no catalogue, as a network with a
    // sign-in page would.
    std::ofstream(nginx->Root() / "catalogue.xml") << "<html><body>Sign in to the hotel network</body></html>";
    // An hour ahead is well past the steps of 10 seconds that Publish has used, so the changed
    // file cannot be taken for the one already cached.
    fs::last_write_time(nginx->Root() / "catalogue.xml", fs::file_time_type::clock::now() + std::chrono::hours(1));
    manager->Logout();
    // As after a restart: the last catalogue that read comes from its file.
    Engine::DestroyNow(ObjectAt("/Products"));
    OpenCatalogueScene();
    // Waits for a dialog in particular, since progress notifications are recorded among the
    // messages too.
    ASSERT_TRUE(RunUntil([&] { return !messages->All().empty() && messages->All().back().dialog; }));
    TakeErrors();
    EXPECT_EQ(messages->All().back().text, "RESOURCES_ERROR");
    ASSERT_TRUE(Listed());
    EXPECT_FALSE(Listed()->downloadRequired);
    auto* cache = &At<VornTools::WebTools::DownloadCacheFactory>("/ProductCache");
    // A catalogue that cannot be read must not be taken as a reason to clean up: the product's
    // file is still stored.
    EXPECT_TRUE(cache->HasStoredData(nginx->Url("/ID_0001/data.json"), "ID_0001"));
    // What answered is not kept as the catalogue: the next start asks for the real one again.
    EXPECT_FALSE(At<VornTools::WebTools::DownloadCacheFactory>("/CatalogueCache")
                     .HasStoredData(nginx->Url("/catalogue.xml"), "ApplicationXML"));
}

TEST_F(ProductManagerTest, ACatalogueWithoutAnyProductKeepsTheInstalledOnesAndSaysSo) {
    Publish(1, {{"data.json", "Data", "{}"}});
    OpenCatalogueScene();
    WaitForCatalogue();
    Download();

    // Well formed and marked valid, but without a product. Unlike the malformed page it can be
    // read, so keeping the installed products is a separate rule.
    std::ofstream(nginx->Root() / "catalogue.xml") << R"(<?xml version="1.0" encoding="utf-8"?>
<Application serializedVersion="1" isValide="true"></Application>)";
    fs::last_write_time(nginx->Root() / "catalogue.xml", fs::file_time_type::clock::now() + std::chrono::hours(1));
    manager->Logout();
    Engine::DestroyNow(ObjectAt("/Products"));
    OpenCatalogueScene();
    ASSERT_TRUE(RunUntil([&] { return Listed() != nullptr; }));
    // The case is reported twice: as a warning in the log and as a message to the user.
    EXPECT_THAT(TakeWarnings(), testing::Contains(HasSubstr("lists no product")));
    EXPECT_EQ(messages->All().back().text, "CATALOGUE_EMPTY");
    EXPECT_FALSE(Listed()->downloadRequired);
    // The saved list is not overwritten with the empty one, so the product is still known at the
    // next start.
    EXPECT_THAT(Engine::ReadFile(manager->SavedListPath()), HasSubstr(R"(<Product id="1")"));
    EXPECT_TRUE(At<VornTools::WebTools::DownloadCacheFactory>("/ProductCache")
                    .HasStoredData(nginx->Url("/ID_0001/data.json"), "ID_0001"));
}

TEST_F(ProductManagerTest, AnItemWithoutAPictureSendsNoRequestForOne) {
    Publish(1, {{"data.json", "Data", "{}"}});
    OpenCatalogueScene();
    WaitForCatalogue();
    RunFor(2);  // the pictures are asked for a second after the listing
    // A request makes its record at once: neither the category nor the product, which have no picture, has one.
    auto& cache = At<VornTools::WebTools::DownloadCacheFactory>("/ProductCache");
    // An empty picture path added to an item's folder would give the address of the folder itself,
    // so these are the records that a needless request would leave. Housing has id 2 and the
    // product id 1.
    EXPECT_FALSE(cache.HasCacheEntry(nginx->Url("/ID_0002/"), "ID_0002"));
    EXPECT_FALSE(cache.HasCacheEntry(nginx->Url("/ID_0001/"), "ID_0001"));
}

TEST_F(ProductManagerTest, LogoutWritesTheListOnlyForARunningSessionAndLateAnswersAreDropped) {
    Publish(1, {{"data.json", "Data", "{}"}});
    OpenCatalogueScene();
    WaitForCatalogue();
    Download();
    manager->Logout();
    // Kept to compare against: neither the second Logout nor the interrupted session below may
    // change the file.
    const std::string written = Engine::ReadFile(manager->SavedListPath());
    EXPECT_THAT(written, HasSubstr(R"(<Product id="1")"));
    manager->Logout();
    EXPECT_EQ(Engine::ReadFile(manager->SavedListPath()), written);

    // A session that ends while its catalogue is on the way.
    Engine::DestroyNow(ObjectAt("/Products"));
    OpenCatalogueScene();
    // Follows the opening directly, without waiting for the listing, so the session ends before
    // its catalogue has been taken in.
    manager->Logout();
    ASSERT_TRUE(RunUntil([&] { return OpenTexts().empty(); }));
    // Leaves time for a late answer to arrive. It must neither fill the list nor lead to a new
    // saved file.
    RunFrames(5);
    EXPECT_TRUE(manager->availableMorvanCategoryAndProductList().empty());
    EXPECT_EQ(Engine::ReadFile(manager->SavedListPath()), written);
}

TEST_F(ProductManagerTest, AFileNameThatCouldLeadElsewhereIsNoCopy) {
    Publish(1, {{"data.json", "Data", "{}"}});
    OpenCatalogueScene();
    WaitForCatalogue();
    // A parent folder, the folder itself, a name with a backslash and a name that ends in a slash:
    // none of them is a plain file name to copy to.
    for (const std::string& path : {"..", ".", "a\\b.txt", "folder/"}) {
        // Built by hand, because the catalogue that Publish writes lists none of these paths. The
        // id 1 matches the tag ID_0001 under which the bytes are stored.
        MorvanProductDataProduct product;
        product.id = 1;
        product.assetsList = {{path, AssetType::Data}};
        auto* cache = &At<VornTools::WebTools::DownloadCacheFactory>("/ProductCache");
        auto item = cache->Download(manager->DataServerPath() + "ID_0001/" + path, "ID_0001");
        // Puts bytes in the cache under this very address, so that the refusal below comes from
        // the name and not from missing data.
        ASSERT_TRUE(item->Record()->WriteCache("bytes"));
        EXPECT_FALSE(manager->CopyProductAsset(product, 0)) << path;
        EXPECT_TRUE(MorvaneProductAssetLoader::CurrentAssetDict().empty()) << path;
    }
    TakeErrors();
}

TEST_F(ProductManagerTest, ADownloadCutShortByASceneChangeGivesBackItsNotificationAndCount) {
    // 32 << 20 is 33,554,432 bytes, enough for the download to be still running when the scene is
    // taken away.
    Publish(1, {{"data.json", "Data", "{}"}, {"large.bin", "Data", std::string(32 << 20, 'l')}});
    OpenCatalogueScene();
    WaitForCatalogue();
    manager->UpdateMorvanProduct(1);
    ASSERT_TRUE(RunUntil([&] { return !OpenTexts().empty(); }));  // fetching, under its progress notification
    EXPECT_EQ(MorvanProductDownloader::CurrentDownloadNumber(), 1);
    // Shares ownership of the product, which stays usable after the manager has been destroyed.
    const ProductPtr product = Listed();
    Engine::DestroyNow(ObjectAt("/Products"));
    // The object is gone, and a null pointer keeps the rest of the test from using it before the
    // scene is reopened.
    manager = nullptr;
    EXPECT_THAT(OpenTexts(), IsEmpty());
    EXPECT_EQ(MorvanProductDownloader::CurrentDownloadNumber(), 0);

    // Back in the same session: the product is still to download, and its size is measured again.
    product->runtimeInfoReady = false;
    // No Logout came before this, so the session's products are still listed. The flag cleared
    // just above makes the wait below depend on a new measurement.
    OpenCatalogueScene();
    EXPECT_TRUE(Listed()->downloadRequired);
    ASSERT_TRUE(RunUntil([&] { return Listed()->runtimeInfoReady; }));
    EXPECT_GT(Listed()->downloadSize, 0);
}

TEST_F(ProductManagerTest, WithTheServerGoneTheCatalogueAndDownloadedProductsStillWork) {
    Publish(1, {{"data.json", "Data", "{}"}, {"scene.pack", "Bundle", ScenePack("Offline residence")}});
    OpenCatalogueScene();
    WaitForCatalogue();
    Download();
    // Taken while the server still exists, since the address is asked of the nginx object that is
    // reset next.
    const std::string dataUrl = nginx->Url("/ID_0001/data.json");
    nginx.reset();
    manager->Logout();
    Engine::DestroyNow(ObjectAt("/Products"));
    OpenCatalogueScene();
    // Waits only for a product to be listed; the last known catalogue has to come from storage.
    ASSERT_TRUE(RunUntil([&] { return Listed() != nullptr; }));
    EXPECT_FALSE(Listed()->downloadRequired);
    EXPECT_FALSE(Listed()->updateAvailable);
    EXPECT_TRUE(At<VornTools::WebTools::DownloadCacheFactory>("/ProductCache").HasStoredData(dataUrl, "ID_0001"));
    EXPECT_TRUE(std::ranges::any_of(messages->All(), [](const auto& shown) {
        return shown.text == "CATALOGUE_MAY_BE_OLD";
    })) << "the list may be out of date";
    // The pack is read from the cache, so the launch needs no server at all.
    manager->LaunchProduct(1);
    ASSERT_TRUE(RunUntil([&] { return Engine::FindObject("Offline residence") != nullptr; }));
}

TEST_F(ProductManagerTest, FilesThatCannotBeCopiedForALaunchAreNotSaidToBeMissing) {
    Publish(1, {{"data.json", "Data", "{}"}});
    OpenCatalogueScene();
    WaitForCatalogue();
    Download();
    const Testing::RefusingFolder readOnly(Testing::RefusingFolder::Kind::ReadOnly);
    if (!readOnly.Available()) GTEST_SKIP() << "no read-only file system can be made here";
    // Changed only after the download, so that the launch, which copies the files to the temporary
    // folder, is the step that meets the refusal.
    Engine::Service<Engine::Folders>().temporary = readOnly.Path();
    manager->LaunchProduct(1);
    // No scene will appear, so the end of the launch is the thing to wait for.
    ASSERT_TRUE(RunUntil([&] { return !manager->IsLaunching(); }));
    TakeErrors();
    const auto& told = messages->All().back();
    // The message has to name the real cause, a folder that cannot be written, and not suggest
    // that the product's files are absent.
    EXPECT_THAT(told.text, HasSubstr("PRODUCT_FILES_NOT_COPIED"));
    EXPECT_THAT(told.text, HasSubstr("cannot be written"));
    EXPECT_THAT(told.text, testing::Not(HasSubstr("ERROR_PRODUCT_FILES")));
}

TEST_F(ProductManagerTest, AStoppedDownloadLeavesTheInstalledVersionToOpen) {
    Publish(1, {{"data.json", "Data", "{}"}});
    OpenCatalogueScene();
    WaitForCatalogue();
    Download();
    // The large file keeps the update running long enough to be cancelled.
    Publish(2, {{"data.json", "Data", "{\"v\": 2}"}, {"large.bin", "Data", std::string(32 << 20, 'l')}});
    manager->Logout();
    Engine::DestroyNow(ObjectAt("/Products"));
    OpenCatalogueScene();
    WaitForCatalogue();
    auto downloader = manager->UpdateMorvanProduct(1);
    // Cancelling before anything has started would test another case, so at least one file must be
    // under way or finished.
    ASSERT_TRUE(RunUntil([&] { return downloader->currentDL > 0 || downloader->dlInProgress > 0; }));
    manager->CancelDownload(1);
    ASSERT_TRUE(RunUntil([&] { return downloader->IsDone(); }));
    // A cancelled download ends as done and with an error; only the message tells it apart from a
    // failure. It is no dialog, and the product stays at version 1 with its update still on offer.
    EXPECT_TRUE(downloader->HasError());
    EXPECT_FALSE(manager->IsUpdating(1));
    EXPECT_EQ(messages->All().back().text, "DOWNLOAD_CANCELLED") << "a stop is no failure to report";
    EXPECT_FALSE(messages->All().back().dialog);
    EXPECT_TRUE(Listed()->updateAvailable);
    EXPECT_EQ(Listed()->version, 1);
    WriteContent("scenes/Residence.json", R"({"objects": [{"name": "Installed residence"}]})");
    manager->LaunchProduct(1);
    ASSERT_TRUE(RunUntil([&] { return Engine::FindObject("Installed residence") != nullptr; }));
}

/// The catalogue scene of the fixture with the folder view and the settings dialog, whose lines hold a tick, a title
/// and a size.
class ProductSettingsDialogTest : public ProductManagerTest {
protected:
    // Runs after the base constructor, whose scene file it extends. Templates, terms and the
    // second product are all written before a test opens the scene.
    ProductSettingsDialogTest() {
        // The dialog puts its counts in place of %%NUMBER, so two products to fetch read "Update
        // 2".
        WriteContent("terms/Products.json", R"({"languages": [{"code": "en", "name": "English"}], "terms": {
            "SETTING_UPDATE_LABEL_BTN": {"en": "Update %%NUMBER"},
            "SETTING_PRODUCT_LABEL_BTN": {"en": "Presentations %%NUMBER"},
            "DOWNLOAD_SIZE_UNAVAILABLE": {"en": "Size unavailable"}}})");
        // The toggle reports a change to the line's own component on the parent object. That call
        // is how a tick reaches the dialog item.
        WriteContent("templates/line.json", R"({"name": "Line", "rect": {},
            "components": [{"type": "MorvanProductSettingsDialogItem", "toggle": "./Tick:Toggle",
                            "titleText": "./Title:Label", "sizeText": "./Size:Label"}],
            "children": [{"name": "Tick", "rect": {}, "components": [{"type": "Toggle",
                              "onValueChanged": [{"target": "..:MorvanProductSettingsDialogItem", "call": "OnToggleChanged"}]}]},
                         {"name": "Title", "rect": {}, "components": [{"type": "Label"}]},
                         {"name": "Size", "rect": {}, "components": [{"type": "Label"}]}]})");
        WriteContent("templates/tile.json", R"({"name": "Tile", "rect": {},
            "components": [{"type": "MorvanProductItemBehaviour", "dlProgress": "./Veil:Image", "newFlagNode": "./New"}],
            "children": [{"name": "Veil", "rect": {}, "components": [{"type": "Image"}]}, {"name": "New", "rect": {}}]})");
        std::string scene = Engine::ReadFile(folder / "content/scenes/Catalogue.json");
        // The last "]}" closes the list of objects. It is replaced by a comma, the new objects and
        // a closing of their own, which keeps the JSON whole.
        scene.replace(scene.rfind("]}"), 2, R"(,
            {"name": "Screens", "components": [{"type": "Canvas"},
                {"type": "MorvanProductDisplayBehaviour", "listAdapter": "./Grid:UiListAdapter"}],
             "children": [{"name": "Grid", "rect": {}, "components": [{"type": "UiListAdapter",
                 "parentLayout": "./Content", "templates": "templates/tile", "useRoutine": false}],
                 "children": [{"name": "Content", "rect": {}}]},
               {"name": "Settings", "rect": {}, "active": false, "components": [{"type": "CanvasGroup"}], "children": [
                 {"name": "UpdateCount", "rect": {}, "components": [{"type": "Label"}]},
                 {"name": "ReadyCount", "rect": {}, "components": [{"type": "Label"}]},
                 {"name": "Lines", "rect": {}, "components": [{"type": "UiListAdapter", "parentLayout": ".",
                     "templates": "templates/line", "useRoutine": false}]},
                 {"name": "Nothing", "rect": {}},
                 {"name": "Delete", "rect": {}, "components": [{"type": "Button"}]},
                 {"name": "Update", "rect": {}, "components": [{"type": "Button"}]}]}]},
            {"name": "SettingsDialog", "components": [{"type": "MorvanProductSettingsDialog",
                "dialogCanvas": "/Screens/Settings:CanvasGroup", "btnLabelUpdate": "/Screens/Settings/UpdateCount:Label",
                "btnLabelAvailable": "/Screens/Settings/ReadyCount:Label", "parameterList": "/Screens/Settings/Lines:UiListAdapter",
                "noDataText": "/Screens/Settings/Nothing", "btnDelete": "/Screens/Settings/Delete:Button",
                "btnUpdate": "/Screens/Settings/Update:Button"}]}]})");
        WriteContent("scenes/Catalogue.json", scene);
        // A second product, in the same folder.
        fs::create_directories(nginx->Root() / "ID_0003");
        // Written directly, because Publish only writes files for product 1. The 5 bytes of
        // "notes" are the size expected for the showroom.
        std::ofstream(nginx->Root() / "ID_0003/notes.txt") << "notes";
        Publish(1, {{"data.json", "Data", "{}"}}, R"(
  <Products id="3" parentId="2" name="showroom" visible="true" version="1">
    <Titles><entries><MorvaneTextEntry><language>en</language><text>The showroom</text></MorvaneTextEntry></entries></Titles>
    <SceneName>Showroom</SceneName><Assets path="notes.txt" type="Data" />
  </Products>)");
    }

    // Looked up at each use, since reopening the scene replaces the object.
    MorvanProductSettingsDialog& Dialog() const { return At<MorvanProductSettingsDialog>("/SettingsDialog"); }

    /// Each line as "title size".
    std::vector<std::string> Lines() const {
        // Empty entries are left out, so the positions here can differ from the indexes that Tick
        // takes.
        std::vector<std::string> lines;
        for (const auto& line : Dialog().paramItems)
            if (line) lines.push_back(line->titleText->Text() + " " + line->sizeText->Text());
        return lines;
    }
    std::string Text(std::string_view path) const { return At<Engine::Label>(path).Text(); }
    bool Shown(std::string_view path) const { return ObjectAt(path).IsActive(); }
    bool Usable(std::string_view path) const { return At<Engine::Button>(path).IsInteractable(); }
    // Goes through the toggle as a user would, so the line hears of it from the scene's wiring. An
    // index out of range throws.
    void Tick(std::size_t line) { Dialog().paramItems.at(line)->toggle->SetIsOn(true); }
};

TEST_F(ProductSettingsDialogTest, UpdatesAndDeletesTheTickedProductsAndListsEachByItsState) {
    OpenCatalogueScene();
    WaitForCatalogue();
    RunFrames();
    // New products open the dialog at once, on the list of those to fetch, with what a download would cost.
    ASSERT_TRUE(Dialog().isVisible);
    EXPECT_TRUE(Shown("/Screens/Settings"));
    // 2 bytes for the "{}" of the residence and 5 for the "notes" of the showroom. The helper that
    // formats them here keeps the test free of the wording of sizes.
    const std::string residenceSize = VornTools::Helpers::FormattedDataSize(2, "G3");
    const std::string showroomSize = VornTools::Helpers::FormattedDataSize(5, "G3");
    EXPECT_THAT(Lines(), ElementsAre("The residence " + residenceSize, "The showroom " + showroomSize));
    EXPECT_EQ(Text("/Screens/Settings/UpdateCount"), "Update 2");
    EXPECT_EQ(Text("/Screens/Settings/ReadyCount"), "Presentations 0");
    EXPECT_FALSE(Shown("/Screens/Settings/Nothing"));
    // The list of products to fetch offers only the update button, and that cannot be used until a
    // line is ticked.
    EXPECT_FALSE(Shown("/Screens/Settings/Delete"));
    EXPECT_TRUE(Shown("/Screens/Settings/Update"));
    EXPECT_FALSE(Usable("/Screens/Settings/Update"));

    Tick(0);
    EXPECT_TRUE(Usable("/Screens/Settings/Update"));
    // Starts a download for the ticked product alone and closes the dialog.
    Dialog().OnBtnUpdateClicked();
    EXPECT_TRUE(manager->IsUpdating(1));
    EXPECT_FALSE(manager->IsUpdating(3));
    EXPECT_FALSE(Dialog().isVisible);
    // Opened while the residence downloads: it is in neither list.
    Dialog().ShowDialog();
    EXPECT_THAT(Lines(), ElementsAre("The showroom " + showroomSize));
    Dialog().SetDisplayAvailable();
    EXPECT_THAT(Lines(), IsEmpty());
    EXPECT_TRUE(Shown("/Screens/Settings/Nothing"));
    EXPECT_EQ(Text("/Screens/Settings/ReadyCount"), "Presentations 0");

    // Nothing reopens the dialog or changes its list after this wait, so the new lines must come
    // from the end of the download.
    ASSERT_TRUE(RunUntil([&] { return !manager->IsUpdating(1); }));
    // The end of the download refreshed the open dialog: the residence is ready, with what the cache holds.
    EXPECT_THAT(Lines(), ElementsAre("The residence " + residenceSize));
    EXPECT_EQ(Text("/Screens/Settings/UpdateCount"), "Update 1");
    EXPECT_TRUE(Shown("/Screens/Settings/Delete"));
    EXPECT_FALSE(Shown("/Screens/Settings/Update"));

    // Index 0 is now the residence in the list of ready products, where a tick enables Delete and
    // not Update.
    Tick(0);
    EXPECT_TRUE(Usable("/Screens/Settings/Delete"));
    Dialog().OnBtnDeleteClicked();
    // Time for the dialog to finish closing: its canvas is expected to be inactive only
    // afterwards.
    RunFor(0.5);
    EXPECT_FALSE(Shown("/Screens/Settings"));
    EXPECT_TRUE(Dialog().paramItems.empty());
    // Deleting empties the cache for the product's tag and makes the product one to download
    // again.
    EXPECT_TRUE(Listed()->downloadRequired);
    EXPECT_EQ(At<VornTools::WebTools::DownloadCacheFactory>("/ProductCache").CacheEntriesSizeForTag("ID_0001"), 0);
    // The residence has to be measured again after the deletion, or its line would have no size to
    // show.
    WaitForCatalogue();
    Dialog().ShowDialog();
    EXPECT_THAT(Lines(), IsEmpty());  // still on the list of ready products
    Dialog().SetDisplayUpdate();
    EXPECT_THAT(Lines(), ElementsAre("The residence " + residenceSize, "The showroom " + showroomSize));
}

TEST_F(ProductSettingsDialogTest, AFileThatTheServerCannotMeasureCountsForNothingInTheSettingsList) {
    // Done before the scene opens, so the measurement itself meets the 404. The size then counts
    // as 0, and the listing still settles.
    fs::remove(nginx->Root() / "ID_0003/notes.txt");  // as a server that answers 404 for it
    OpenCatalogueScene();
    WaitForCatalogue();
    RunFrames();
    ASSERT_TRUE(Dialog().isVisible);
    EXPECT_THAT(Lines(), ElementsAre("The residence " + VornTools::Helpers::FormattedDataSize(2, "G3"),
                                     "The showroom " + VornTools::Helpers::FormattedDataSize(0, "G3")));
}

TEST_F(ProductSettingsDialogTest, OfflineASizeThatNobodyCouldMeasureIsNotGivenAsNone) {
    OpenCatalogueScene();
    WaitForCatalogue();
    // Neither product was ever downloaded, so the new session can get their sizes neither from the
    // cache nor from the server. "NA" sets this apart from the 0 of a file that the server
    // answered for with 404.
    nginx.reset();
    manager->Logout();
    Engine::DestroyNow(ObjectAt("/Products"));
    OpenCatalogueScene();
    WaitForCatalogue();
    RunFrames();
    ASSERT_TRUE(Dialog().isVisible);
    EXPECT_THAT(Lines(), ElementsAre("The residence NA", "The showroom NA"));
}

TEST_F(ProductSettingsDialogTest, ATilesPictureKeepsItsOwnProportions) {
    // The template starts with a ratio of 1.6 and a hidden photo, so the values checked at the end
    // can only come from the picture that was loaded.
    WriteContent("templates/tile.json", R"({"name": "Tile", "rect": {},
        "components": [{"type": "MorvanProductItemBehaviour", "rawImage": "./Photo:RawImage", "dlProgress": "./Veil:Image",
                        "newFlagNode": "./New"}],
        "children": [{"name": "Photo", "rect": {}, "active": false,
                      "components": [{"type": "RawImage"}, {"type": "AspectFitter", "aspectMode": "EnvelopeParent",
                                                            "aspectRatio": 1.6}]},
                     {"name": "Veil", "rect": {}, "components": [{"type": "Image"}]}, {"name": "New", "rect": {}}]})");
    fs::create_directories(nginx->Root() / "ID_0004");
    // 2 wide and 4 high, which gives the ratio 2 / 4 = 0.5 expected below.
    std::ofstream(nginx->Root() / "ID_0004/tall.png", std::ios::binary) << Engine::EncodePng(Engine::Picture(2, 4));
    // Replaces the catalogue of the constructor: the showroom is no longer listed, and the tower
    // has a picture but no files of its own.
    Publish(1, {{"data.json", "Data", "{}"}}, R"(
  <Products id="4" parentId="2" name="tower" visible="true" version="1">
    <Titles><entries><MorvaneTextEntry><language>en</language><text>The tower</text></MorvaneTextEntry></entries></Titles>
    <ImagePath>tall.png</ImagePath><SceneName>Tower</SceneName>
  </Products>)");
    OpenCatalogueScene();
    WaitForCatalogue();
    // The first entry of the combined list is the category; displaying it fills the grid with its
    // products.
    Screens().DisplayProduct(manager->availableMorvanCategoryAndProductList().front());
    RunFrames();
    Engine::SceneObject* photo = nullptr;
    for (Engine::SceneObject* tile : ObjectAt("/Screens/Grid/Content").Children()) {
        const auto& shown = tile->Require<MorvanProductItemBehaviour>().productItem;
        // Tiles are told apart by the product they show, and one without a product is passed over.
        if (shown && shown->id == 4) photo = tile->Find("Photo");
    }
    ASSERT_NE(photo, nullptr);
    // The photo becomes active once its picture has arrived, and the ratio is read only after
    // that.
    ASSERT_TRUE(RunUntil([&] { return photo->IsActive(); }));
    EXPECT_FLOAT_EQ(photo->Require<Engine::AspectFitter>().aspectRatio, 0.5f);
}

TEST_F(ProductSettingsDialogTest, ATileShowsItsDownloadAndNothingOfItOnceDone) {
    OpenCatalogueScene();
    WaitForCatalogue();
    // The dialog opened by itself for the new products, so it is closed before the tiles are used.
    Dialog().CloseDialog();
    Screens().DisplayProduct(manager->availableMorvanCategoryAndProductList().front());
    RunFrames();
    // Both tiles carry the template's name, so the path alone does not say which one is found; the
    // check of the id makes sure it is the residence.
    auto& tile = At<MorvanProductItemBehaviour>("/Screens/Grid/Content/Tile");
    ASSERT_EQ(tile.productItem->id, 1);
    auto& veil = At<Engine::Image>("/Screens/Grid/Content/Tile/Veil");
    // The veil already covers a product that has not been downloaded, before any download has
    // begun.
    EXPECT_TRUE(veil.Owner().IsActive());
    tile.DownloadProduct();
    // Ends with the tile's own flag, so the veil is checked at the moment the tile considers its
    // download over.
    ASSERT_TRUE(RunUntil([&] { return !tile.isUpdating; }));
    EXPECT_FALSE(veil.Owner().IsActive());
    EXPECT_FALSE(Listed()->downloadRequired);
}

}  // namespace
}  // namespace Morvane
