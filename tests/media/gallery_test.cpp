/*
 * Checks the picture gallery, from the sorting of file names up to the platform plugins that open
 * it. The viewer tests write pictures to the test folder, load a scene whose viewer is inactive,
 * set its source and start index, then activate it and run frames until the loads are done. The
 * plugin tests work one level higher and let a plugin fill in those fields. The start index is a
 * static member of a plugin class, so it outlives the plugin object and must be back at zero after
 * use.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/core/assets/assets.h"
#include "engine/io/device.h"
#include "engine/platform/screen.h"
#include "engine/render/components/texture.h"
#include "engine/text/culture.h"
#include "engine/text/localisation.h"
#include "media/documents/document_plugins.h"
#include "media/files/media_files.h"
#include "media/gallery/gallery_plugins.h"
#include "media/gallery/scroll_gallery.h"
#include "media_test.h"
#include "recording_java_bridge.h"

namespace {

using testing::ElementsAre;
using testing::IsEmpty;

constexpr std::string_view kPage = R"({"name": "Page", "rect": {"size": [320, 200]},
    "components": [{"type": "LayoutElement", "preferredWidth": 320, "preferredHeight": 200},
                   {"type": "ScrollGalleryItem", "rImage": "./Picture", "extraRawImage": ["./Backdrop"],
                    "defaultNode": "./Default", "loadingNode": "./Loading", "errorNode": "./Error"}],
    "children": [{"name": "Picture", "rect": {}, "components": [{"type": "RawImage"}]},
                 {"name": "Backdrop", "rect": {}, "components": [{"type": "RawImage"}]},
                 {"name": "Default"}, {"name": "Loading"}, {"name": "Error"}]})";

// Viewer is inactive at first so that a test can set its source and start index before activation
// uses them. The page template it names is written by the fixture's constructor, and the Gallery
// object reaches the same viewer by its absolute path.
constexpr std::string_view kViewer = R"([{"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
    {"name": "Viewer", "active": false, "rect": {"size": [320, 200]},
     "components": [{"type": "ScrollView", "content": "./Content", "vertical": false},
                    {"type": "ScrollGallery", "scrollItemTemplates": "templates/page", "imgTitle": "../Title",
                     "previousButton": "../Previous", "nextButton": "../Next"}],
     "children": [{"name": "Content", "rect": {"anchorMin": [0, 0.5], "anchorMax": [0, 0.5], "pivot": [0, 0.5]},
                   "components": [{"type": "HorizontalLayout"}, {"type": "SizeFitter", "horizontalFit": "PreferredSize"}]}]},
    {"name": "Title", "rect": {}, "components": [{"type": "Label"}]},
    {"name": "Previous", "rect": {}, "components": [{"type": "Button"}]},
    {"name": "Next", "rect": {}, "components": [{"type": "Button"}]}]},
  {"name": "Gallery", "components": [{"type": "VornGalleryBehaviour", "standaloneGallery": "/Canvas/Viewer"}]}])";

// Loaded and LoadsDone read the viewer pointer without a check, so Open has to come before them.
class GalleryTest : public Testing::MediaTest {
protected:
    // The page template has to exist before Open loads the scene that refers to it. The table has
    // no terms and serves for its language codes: English is listed as en-GB, while the caption
    // test supplies en-US, so a match there cannot depend on the exact code.
    GalleryTest() {
        WriteContent("templates/page.json", kPage);
        Engine::Service<Engine::Localisation>().LoadTable(
            "Gallery", R"({"languages": [{"code": "en-GB", "name": "English"}, {"code": "de-DE", "name": "Deutsch"},
                                          {"code": "fr", "name": "Français"}], "terms": {}})",
            "a test");
    }

    void Open() {
        LoadScene(kViewer);
        viewer = &At<ScrollGallery>("/Canvas/Viewer");
    }

    /// The pages that hold a picture now.
    std::vector<int> Loaded() const {
        std::vector<int> loaded;
        for (const auto& item : viewer->itemsList) {
            if (item->rImage->texture) loaded.push_back(item->idx);
        }
        return loaded;
    }

    // Also true for an empty list or when no load has begun, so activate the viewer or let a page
    // turn run before waiting on it.
    bool LoadsDone() const {
        return std::ranges::none_of(viewer->itemsList, [](const auto& item) { return item->IsLoading(); });
    }

    ScrollGallery* viewer = nullptr;
};

// Sorting ignores case, as a.jpg, B.jpg, c.png shows, but compares digits one character at a time:
// Photo10 comes before Photo2 because 1 is less than 2. An ending counts in either case and needs
// its dot, so the bare name png is no picture.
TEST(PictureFiles, NamesSortAsPeopleReadThemAndOnlyPicturesCount) {
    Engine::Runtime runtime;
    std::vector<std::string> names = {"c.png", "B.jpg", "a.jpg", "Photo2.jpg", "Photo10.jpg"};
    MediaFiles::SortByName(names);
    EXPECT_THAT(names, ElementsAre("a.jpg", "B.jpg", "c.png", "Photo10.jpg", "Photo2.jpg"));
    for (const auto& [name, picture] : std::vector<std::pair<std::string, bool>>{
             {"a.PNG", true}, {"c.Jpeg", true}, {"d.tif", true}, {"e.TIFF", true}, {"b.txt", false}, {"png", false}}) {
        EXPECT_EQ(MediaFiles::IsPicture(name), picture) << name;
    }
}

TEST_F(GalleryTest, AFolderIsListedInNameOrderAndAMissingOneShowsNothing) {
    for (const std::string name : {"c.Jpeg", "a.PNG", "b.txt", "10.jpg", "2.jpg"}) {
        if (name.ends_with("txt")) {
            folder.Write("photos/" + name, "not a picture");
        } else {
            WritePicture("photos/" + name);
        }
    }
    const std::string photos = (folder / "photos").string();
    EXPECT_THAT(ScrollGallery::GetListFromPath(photos),
                ElementsAre(photos + "/10.jpg", photos + "/2.jpg", photos + "/a.PNG", photos + "/c.Jpeg"));

    Open();
    // With old text in place, the check below proves that an empty gallery clears the caption.
    At<Engine::Label>("/Canvas/Title").SetText("from before");
    viewer->galleryType = ScrollGallery::GalleryType::AbsoluteFolder;
    viewer->basePath = (folder / "nowhere").string();
    viewer->startIndex = 3;
    viewer->Owner().SetActive(true);
    RunFrames(3);
    EXPECT_THAT(viewer->itemsList, IsEmpty());
    EXPECT_EQ(At<Engine::Label>("/Canvas/Title").Text(), "");
    EXPECT_FALSE(At<Engine::Button>("/Canvas/Previous").IsInteractable());
    EXPECT_FALSE(At<Engine::Button>("/Canvas/Next").IsInteractable());
    viewer->Next();
    viewer->SnapToNearest();
    EXPECT_EQ(viewer->CurrentIndex(), 0);
    // Exactly one warning: neither the frames nor the calls above may repeat it.
    EXPECT_THAT(TakeWarnings(), ElementsAre(testing::HasSubstr("does not exist")));
}

TEST_F(GalleryTest, OnlyTheCurrentPageAndItsNeighboursHoldPictures) {
    for (int i = 0; i < 10; ++i) WritePicture(fmt::format("photos/p{}.png", i));
    // Sorts ahead of p0.png and takes page 0, so p0 to p9 are pages 1 to 10 and there are 11 in
    // total.
    WritePicture("photos/broken.png").clear();
    folder.Write("photos/p9.png", "a damaged file");
    Open();
    viewer->galleryType = ScrollGallery::GalleryType::AbsoluteFolder;
    viewer->basePath = (folder / "photos").string();
    viewer->startIndex = 4;
    viewer->Owner().SetActive(true);
    ASSERT_TRUE(RunUntil([&] { return LoadsDone(); }));
    ASSERT_EQ(viewer->itemsList.size(), 11U);
    EXPECT_THAT(Loaded(), ElementsAre(3, 4, 5));

    viewer->Next();
    // LoadsDone is true while nothing is loading, so the turn first gets time to start its loads.
    RunFor(0.3);
    ASSERT_TRUE(RunUntil([&] { return LoadsDone(); }));
    EXPECT_EQ(viewer->CurrentIndex(), 5);
    EXPECT_THAT(Loaded(), ElementsAre(4, 5, 6));
    // Page 3 was a neighbour of page 4 but is two away from page 5, so both its images must be
    // empty.
    const ScrollGalleryItem& left = *viewer->itemsList[3];
    EXPECT_FALSE(left.extraRawImage[0]->texture) << "A mirror picture keeps the page decoded.";
    EXPECT_TRUE(left.defaultNode->IsActiveInHierarchy());
    EXPECT_EQ(viewer->GetNearestChildIndex(), 5);

    // Past the end it stays on the last page, whose damaged file shows the error sign.
    viewer->SetCurrentIndex(40);
    RunFor(0.3);
    ASSERT_TRUE(RunUntil([&] { return LoadsDone(); }));
    EXPECT_EQ(viewer->CurrentIndex(), 10);
    const ScrollGalleryItem& last = *viewer->itemsList[10];
    // A failed load has to count as finished too, or the wait above would time out.
    EXPECT_TRUE(last.errorNode->IsActiveInHierarchy());
    EXPECT_FALSE(last.rImage->Owner().IsActiveInHierarchy());
    EXPECT_FALSE(At<Engine::Button>("/Canvas/Next").IsInteractable());
    EXPECT_TRUE(At<Engine::Button>("/Canvas/Previous").IsInteractable());
    TakeWarnings();
}

TEST_F(GalleryTest, PagingThroughAHundredPhotosKeepsThreeDecoded) {
    // The padding makes name order follow number order: 002 comes before 010, whereas 2 would come
    // after 10.
    for (int i = 0; i < 100; ++i) WritePicture(fmt::format("photos/{:03}.jpg", i), 320, 200);
    Open();
    viewer->galleryType = ScrollGallery::GalleryType::AbsoluteFolder;
    viewer->basePath = (folder / "photos").string();
    viewer->Owner().SetActive(true);
    ASSERT_TRUE(RunUntil([&] { return LoadsDone(); }));
    RunFrames(3);
    // The baseline is taken on page 0, when pages 0 and 1 hold pictures. The last page also has a
    // single neighbour, so the counts can be compared, and textures kept from the pages between
    // would push the final count above it.
    const std::size_t textures = Engine::LiveAssets<Engine::Texture>().size();
    for (int page = 1; page < 100; ++page) {
        viewer->Next();
        RunFor(0.3);
        ASSERT_TRUE(RunUntil([&] { return LoadsDone(); }));
        ASSERT_LE(Loaded().size(), 3U) << "at page " << page;
    }
    EXPECT_THAT(Loaded(), ElementsAre(98, 99));
    RunFrames(3);
    EXPECT_LE(Engine::LiveAssets<Engine::Texture>().size(), textures);
}

// A drag of 3 cm turns one page and one of 1.9 cm does not, so the threshold lies between them.
// Dragging left, with a negative x, goes forward.
TEST_F(GalleryTest, ASwipeTurnsOnePageAndAShortDragSnapsBack) {
    for (int i = 0; i < 6; ++i) WritePicture(fmt::format("photos/p{}.png", i));
    Open();
    viewer->galleryType = ScrollGallery::GalleryType::AbsoluteFolder;
    viewer->basePath = (folder / "photos").string();
    viewer->startIndex = 2;
    viewer->Owner().SetActive(true);
    RunFrames(3);
    const float cm = Engine::Screen::kFallbackDpi * 0.39370078f;  // the tests have no screen of their own
    struct Case {
        float centimetres;
        int page;
    };
    // The viewer is not reset between cases, so their order matters: from page 2, -1.5 stays, -3
    // goes to page 3, 3 returns to page 2 and 1.9 stays there.
    for (const Case& c : {Case{-1.5f, 2}, Case{-3, 3}, Case{3, 2}, Case{1.9f, 2}}) {
        Engine::PointerEventData drag;
        drag.position = {400, 300};
        viewer->OnBeginDrag(drag);
        drag.position.x += c.centimetres * cm;
        drag.position.y += 100;  // across the strip counts for nothing
        viewer->OnEndDrag(drag);
        RunFor(0.3);
        EXPECT_EQ(viewer->CurrentIndex(), c.page) << c.centimetres << " cm";
    }
}

TEST_F(GalleryTest, CaptionsComeFromSideCarsInTheCurrentLanguage) {
    // Neither de-DE nor en-GB is listed exactly, so de-DE must fall back to de and en-GB to en-US.
    // French has no entry and gets the picture's file name without its ending.
    constexpr std::string_view kTitles = R"({"title": {"en-US": "Entrance", "de": "Eingang"}})";
    struct Case {
        std::string language, text;
        bool json;
        std::string caption;
    };
    // A title given as a plain string is used as it is, and so is text from a side-car that is not
    // JSON. A missing title, broken JSON or blank text leads back to Lobby, taken from the
    // picture's path.
    for (const Case& c :
         {Case{"de-DE", std::string(kTitles), true, "Eingang"}, Case{"en-GB", std::string(kTitles), true, "Entrance"},
          Case{"fr", std::string(kTitles), true, "Lobby"},
          Case{"fr", R"({"title": "Hall d'entrée"})", true, "Hall d'entrée"},
          Case{"fr", R"({"legend": "x"})", true, "Lobby"}, Case{"fr", "{not json", true, "Lobby"},
          Case{"fr", "Le hall, côté jardin", false, "Le hall, côté jardin"}, Case{"fr", "  \n", false, "Lobby"}}) {
        // The last case leaves French set, and the captions expected from the viewer further down
        // rely on that.
        Engine::Service<Engine::Localisation>().SetLanguage(c.language);
        EXPECT_EQ(ScrollGallery::CaptionFrom("Photos/Lobby.jpg", c.text, c.json), c.caption) << c.text;
    }
    TakeWarnings();

    // In the viewer, a packaged folder's side-cars are found through the index.
    WritePicture("packaged/Photos/Lobby.jpg");
    folder.Write("packaged/Photos/Lobby.txt", "Le hall");
    WritePicture("packaged/Photos/Terrace.jpg");
    folder.Write("packaged/Photos/Terrace.json", R"({"title": {"fr": "La terrasse", "en": "The terrace"}})");
    // Has to follow the last file written, because the index lists the folder as it is at this
    // moment.
    IndexPackagedData();
    Open();
    viewer->galleryType = ScrollGallery::GalleryType::PackagedDataFolder;
    viewer->basePath = "Photos";
    viewer->Owner().SetActive(true);
    const Engine::Label& title = At<Engine::Label>("/Canvas/Title");
    ASSERT_TRUE(RunUntil([&] { return title.Text() == "Le hall"; }));
    viewer->Next();
    ASSERT_TRUE(RunUntil([&] { return title.Text() == "La terrasse"; }));
}

TEST_F(GalleryTest, TheDesktopOpensTheViewerAtTheIndexAskedOnceThenAtTheStart) {
    for (const std::string name : {"c.jpg", "a.png", "b.jpg"}) WritePicture("packaged/Photos/" + name);
    IndexPackagedData();
    Open();
    auto& gallery = At<VornGalleryBehaviour>("/Gallery");
    // The component chooses its own plugin, and the rest of the test holds only for the standalone
    // one, so stop here if it chose another.
    ASSERT_NE(dynamic_cast<VornPlugins::VornGalleryStandalone*>(gallery.gallery.get()), nullptr);
    gallery.SetStartGalleryIndex(2);
    gallery.ShowGalleryFromPackagedData("Photos");
    EXPECT_TRUE(viewer->Owner().IsActiveInHierarchy());
    // The packaged name Photos has been resolved to a full path, so the viewer reads it as an
    // ordinary folder.
    EXPECT_EQ(viewer->galleryType, ScrollGallery::GalleryType::AbsoluteFolder);
    EXPECT_EQ(viewer->basePath, (folder / "packaged/Photos").string());
    EXPECT_EQ(viewer->CurrentIndex(), 2);
    EXPECT_EQ(VornPlugins::VornGalleryStandalone::startGalleryIndex, 0);

    viewer->Owner().SetActive(false);
    gallery.ShowGalleryAndStartAtFileFromPackagedData("Photos/b.jpg");
    EXPECT_EQ(viewer->startIndex, 1);  // a.png, b.jpg, c.jpg
    viewer->Owner().SetActive(false);
    gallery.ShowGalleryAndStartAtFileFromPackagedData("Photos/unlisted.jpg");
    EXPECT_EQ(viewer->startIndex, 0);

    // Without a viewer the folder goes to the system, and the index is used up all the same.
    struct Links : MorvanePlugins::IMorvaneWebLinkPlugin {
        void Open(const std::string& url) override { opened.push_back(url); }
        std::vector<std::string> opened;
    };
    auto links = std::make_shared<Links>();
    MorvanePlugins::MorvaneWebLinkPlugin::Register(links, 100);
    // A separate object with no viewer assigned, yet its start index is the same static member
    // that the plugin above used.
    VornPlugins::VornGalleryStandalone bare;
    bare.StartGalleryAtIndex(3);
    bare.ShowGallery("/somewhere/My Photos");
    EXPECT_THAT(links->opened, ElementsAre("file:///somewhere/My%20Photos"));
    EXPECT_NO_THROW(Engine::DesktopUrlOpener("true").Open(links->opened.at(0))) << "an address the desktop opens";
    EXPECT_EQ(VornPlugins::VornGalleryStandalone::startGalleryIndex, 0);

    VornPlugins::VornGalleryPluginNotImplement none;
    EXPECT_THROW(none.ShowGallery("x"), VornPlugins::NotImplementedError);

    // The phone's photo browser is not in this build: it says no, and nothing opens.
    auto& browser = Make(R"({"name": "Browser", "components": [{"type": "IosPhotoBrowserPlugin"}]})").Require<IosPhotoBrowserPlugin>();
    links->opened.clear();
    EXPECT_FALSE(browser.ShowCollectionFromPackagedData("Photos"));
    EXPECT_THAT(links->opened, testing::IsEmpty());
}

TEST_F(GalleryTest, BrowsersListTheFolderFromTheIndexInNameOrder) {
    // Empty files are enough for a listing by name, though the viewer cannot decode them once it
    // opens.
    for (const std::string name : {"c.jpg", "a.png", "b.jpg", "notes.txt"}) folder.Write("packaged/Photos/" + name, "");
    IndexPackagedData();
    Open();
    VornPlugins::VornGalleryWebGL web;
    web.standaloneGallery = *viewer;
    viewer->itemsInfoList = {{ScrollGallery::GalleryType::PackagedDataList, "Earlier/x.jpg"}};
    web.ShowGridGallery("/elsewhere/Photos");  // a grid keeps the list it had
    ASSERT_EQ(viewer->itemsInfoList.size(), 1U);
    viewer->Owner().SetActive(false);
    web.StartGalleryAtIndex(1);
    // The full path is mapped back to the packaged folder, so the entries begin with Photos/ and
    // not with a disk path. The text file drops out, which makes index 1 b.jpg.
    web.ShowGallery((folder / "packaged/Photos").string());
    std::vector<std::string> paths;
    for (const auto& info : viewer->itemsInfoList) paths.push_back(info.imagePath);
    EXPECT_THAT(paths, ElementsAre("Photos/a.png", "Photos/b.jpg", "Photos/c.jpg"));
    EXPECT_EQ(viewer->CurrentIndex(), 1);
    EXPECT_EQ(VornPlugins::VornGalleryWebGL::startGalleryIndex, 0);
    TakeWarnings();
}

TEST_F(GalleryTest, AndroidStartsTheHostScreensAndAGridDropsTheStartIndex) {
    auto bridge = std::make_shared<Testing::RecordingJavaBridge>();
    Engine::Service<Engine::Device>().SetJavaBridge(bridge);
    VornPlugins::VornGalleryAndroid android;
    android.StartGalleryAtIndex(3);
    // The grid call passes no index but still uses up the 3, so the next full-screen call gets 0.
    // The 2 set after that reaches its own call.
    android.ShowGridGallery("/data/Photos");
    android.ShowGallery("/data/Photos");
    android.StartGalleryAtIndex(2);
    android.ShowGallery("/data/Photos");
    EXPECT_THAT(bridge->calls,
                ElementsAre("com.morvane.host.imagegallery.GridViewActivity.ShowGallery(\"/data/Photos\")",
                            "com.morvane.host.imagegallery.FullImageActivity.ShowGallery(\"/data/Photos\", 0)",
                            "com.morvane.host.imagegallery.FullImageActivity.ShowGallery(\"/data/Photos\", 2)"));
    EXPECT_EQ(VornPlugins::VornGalleryAndroid::startGalleryIndex, 0);
}

}  // namespace
