/*
 * Takes galleries from picture files on disk to what a tap on an item opens. Tests that show a
 * folder write the pictures, index the packaged data and then load a scene, in that order. A
 * generator makes one item per thumbnail below its parent object, with the galleries taking turns
 * by priority, and the items then pass through one shared queue to load their pictures. A filter
 * builds such generators and their toggles from its configuration, while the list generators work
 * from sprites and textures named in the scene. Filling and loading take several frames, so tests
 * wait with RunUntil before they look.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/core/assets/assets.h"
#include "engine/text/localisation.h"
#include "engine/ui/label.h"
#include "media/files/media_files.h"
#include "media/gallery/gallery_generator.h"
#include "media/gallery/gallery_lists.h"
#include "media/gallery/gallery_plugins.h"
#include "media/panorama/panorama_viewer.h"
#include "media/video/video_player.h"
#include "media_test.h"

namespace {

using testing::ElementsAre;
using testing::IsEmpty;

// The picture is named by a path relative to the item, so each copy of the template finds its own
// child and not that of a neighbour.
constexpr std::string_view kItem = R"({"name": "Item", "rect": {"size": [120, 80]},
    "components": [{"type": "GalerieItemImage", "rawImage": "./Picture", "drawName": true, "replaceUnderscoreWithSpace": true}],
    "children": [{"name": "Picture", "rect": {}, "components": [{"type": "RawImage"}]},
                 {"name": "Name", "rect": {}, "components": [{"type": "Label"}]}]})";

class GalleryGeneratorTest : public Testing::MediaTest {
protected:
    GalleryGeneratorTest() {
        WriteContent("templates/item.json", kItem);
        WriteContent("templates/film.json",
                     R"({"name": "Film", "rect": {}, "components": [{"type": "GalerieItemFilm"}]})");
        // "/Docs" is an absolute path, so a scene that uses this template needs an object of that
        // name with a document behaviour on it.
        WriteContent("templates/pdf.json",
                     R"({"name": "Pdf", "rect": {}, "components": [{"type": "GalerieItemPdf", "doc": "/Docs"}]})");
        // The two variables are how a panorama item passes on its choice: a test loads the same
        // assets and reads what a tap has written.
        WriteContent("data/View.json", R"({"type": "StringVariable"})");
        WriteContent("data/Legend.json", R"({"type": "StringVariable"})");
    }

    /// The names of the items below an object.
    std::vector<std::string> Items(std::string_view parent) const {
        std::vector<std::string> names;
        // Children come in the order they stand below the parent, so comparing the names also
        // checks the order in which a gallery sorted its files.
        for (const Engine::SceneObject* child : ObjectAt(parent).Children()) names.push_back(child->Name());
        return names;
    }
};

TEST_F(GalleryGeneratorTest, GalleriesFillInPriorityOrderAndThumbnailsLoadOneAtATime) {
    // The names test the sorting and the filter: a_b, B, c is an order without regard to case,
    // where plain character codes would put B first. notes.txt is not a picture and must get no
    // item.
    for (const std::string name : {"c.png", "B.jpg", "a_b.jpg", "notes.txt"}) WritePicture("packaged/Low/LD/" + name);
    WritePicture("packaged/High/LD/x.jpg");
    WritePicture("packaged/High/LD/y.jpg");
    IndexPackagedData();
    LoadScene(R"([{"name": "Low", "components": [{"type": "GalerieGenerator", "itemsLD": "Low/LD", "itemsHD": "Low/HD",
                    "itemTemplate": "templates/item", "itemParent": "/LowGrid", "priority": 5}]},
                  {"name": "High", "components": [{"type": "GalerieGenerator", "itemsLD": "High/LD", "itemsHD": "High/HD",
                    "itemTemplate": "templates/item", "itemParent": "/HighGrid", "priority": 10}]},
                  {"name": "LowGrid", "rect": {}}, {"name": "HighGrid", "rect": {}}])");
    auto& low = At<GalerieGenerator>("/Low");
    auto& high = At<GalerieGenerator>("/High");
    // Low stands first in the scene but High has the larger priority, so the order comes from the
    // priority and not from the loading.
    EXPECT_THAT(GalerieGenerator::PriorityGalleries(), ElementsAre(&high, &low));
    ASSERT_TRUE(RunUntil([&] { return high.IsInit(); }));
    EXPECT_THAT(Items("/HighGrid"), ElementsAre("Item_0_x.jpg", "Item_1_y.jpg"));
    // The lower gallery has no items at all when the higher one is done: galleries are filled one
    // after the other, not side by side.
    EXPECT_THAT(Items("/LowGrid"), IsEmpty());
    ASSERT_TRUE(RunUntil([&] { return low.IsInit(); }));
    // An item is named from its place after sorting and its full file name: a_b.jpg in place 0
    // becomes Item_0_a_b.jpg.
    EXPECT_THAT(Items("/LowGrid"), ElementsAre("Item_0_a_b.jpg", "Item_1_B.jpg", "Item_2_c.png"));
    // The label drops the extension and, as the template asks, turns the underscore into a space.
    EXPECT_EQ(At<Engine::Label>("/LowGrid/Item_0_a_b.jpg/Name").Text(), "a b");

    // Only the head of the queue loads: the first item has its picture before the last has one.
    const auto& first = At<GalerieItemImage>("/HighGrid/Item_0_x.jpg");
    const auto& last = At<GalerieItemImage>("/LowGrid/Item_2_c.png");
    ASSERT_TRUE(RunUntil([&] { return first.IsLoaded(); }));
    EXPECT_FALSE(last.IsLoaded());
    ASSERT_TRUE(RunUntil([&] { return last.IsLoaded(); }));
    EXPECT_TRUE(last.rawImage->texture);
    // The queue is shared by the items of both galleries, so when the last thumbnail is loaded
    // nothing may be left in it.
    EXPECT_THAT(AGalerieItem::Queue(), IsEmpty());

    // An empty folder marks a gallery filled and leaves what it shows.
    low.itemsLD = "Nowhere";
    low.clearOnDisable = false;
    EXPECT_TRUE(low.IsInit());
}

TEST_F(GalleryGeneratorTest, ANameTableNamesTheItemsInTheVisitorsLanguage) {
    WriteContent("templates/named.json", R"({"name": "Item", "rect": {},
        "components": [{"type": "GalerieItemImage", "drawName": true, "replaceUnderscoreWithSpace": true,
                        "nameTable": "Media"}],
        "children": [{"name": "Name", "rect": {}, "components": [{"type": "Label"}]}]})");
    auto& terms = Engine::Service<Engine::Localisation>();
    // The term is the file's name without its extension and with the underscore still in it, so
    // the lookup has to use the name before underscores become spaces. 2_Living has no term on
    // purpose.
    terms.LoadTable("Media", R"({"languages": [{"code": "en", "name": "English"}, {"code": "fr", "name": "Français"}],
        "terms": {"1_Facade": {"en": "Facade", "fr": "Façade"}}})", "a test");
    terms.SetLanguage("fr");
    for (const std::string name : {"1_Facade.jpg", "2_Living.jpg"}) WritePicture("packaged/Photos/LD/" + name);
    IndexPackagedData();
    LoadScene(R"([{"name": "Photos", "components": [{"type": "GalerieGenerator", "itemsLD": "Photos/LD",
                    "itemTemplate": "templates/named", "itemParent": "/Grid"}]}, {"name": "Grid", "rect": {}}])");
    ASSERT_TRUE(RunUntil([&] { return At<GalerieGenerator>("/Photos").IsInit(); }));
    // Reads the label afresh at each call, so the same helper serves before and after the change
    // of language.
    auto name = [&](std::string_view item) { return At<Engine::Label>(fmt::format("/Grid/{}/Name", item)).Text(); };
    EXPECT_EQ(name("Item_0_1_Facade.jpg"), "Façade");
    EXPECT_EQ(name("Item_1_2_Living.jpg"), "2 Living") << "a name without a term is written as it is";
    terms.SetLanguage("en");
    // No frame runs between the change of language and this check: a label that is already filled
    // follows the language at once.
    EXPECT_EQ(name("Item_0_1_Facade.jpg"), "Facade");
}

TEST_F(GalleryGeneratorTest, AnItemUnderAHiddenParentHoldsUpNoOtherThumbnail) {
    WritePicture("packaged/Hidden/LD/a.jpg");
    WritePicture("packaged/Shown/LD/b.jpg");
    IndexPackagedData();
    // The hidden gallery has the higher priority, so its item is made first and would stand at the
    // head of the queue. If the queue waited for it, the shown picture would never load.
    LoadScene(R"([{"name": "Hidden", "components": [{"type": "GalerieGenerator", "itemsLD": "Hidden/LD",
                    "itemTemplate": "templates/item", "itemParent": "/Tabs/HiddenGrid", "priority": 10}]},
                  {"name": "Shown", "components": [{"type": "GalerieGenerator", "itemsLD": "Shown/LD",
                    "itemTemplate": "templates/item", "itemParent": "/ShownGrid"}]},
                  {"name": "Tabs", "rect": {}, "children": [{"name": "HiddenGrid", "rect": {}, "active": false}]},
                  {"name": "ShownGrid", "rect": {}}])");
    // Galleries fill by priority, so once Shown is filled, the item of Hidden exists too and can
    // be looked up below.
    ASSERT_TRUE(RunUntil([&] { return At<GalerieGenerator>("/Shown").IsInit(); }));
    const auto& shown = At<GalerieItemImage>("/ShownGrid/Item_0_b.jpg");
    ASSERT_TRUE(RunUntil([&] { return shown.IsLoaded(); }));
    const auto& hidden = At<GalerieItemImage>("/Tabs/HiddenGrid/Item_0_a.jpg");
    EXPECT_FALSE(hidden.IsLoaded());
    // Showing the parent is all it takes for the item to load after all; it has not lost its turn
    // for good.
    ObjectAt("/Tabs/HiddenGrid").SetActive(true);
    ASSERT_TRUE(RunUntil([&] { return hidden.IsLoaded(); }));
}

TEST_F(GalleryGeneratorTest, ATapOpensTheFullItemOfItsKind) {
    // The thumbnail's name leads to the full file: LD gives way to HD and the extension to that of
    // the kind. Tour_1.jpg opens Films/HD/Tour_1.mp4, Brochure.jpg opens Docs/HD/Brochure.pdf, and
    // Hall.jpg gives Views/HD/Hall with no extension.
    WritePicture("packaged/Films/LD/Tour_1.jpg");
    WritePicture("packaged/Docs/LD/Brochure.jpg");
    WritePicture("packaged/Views/LD/Hall.jpg");
    // The only full file that has to exist, because a document is copied before it is opened. The
    // film and the view are checked by the path they hand on.
    folder.Write("packaged/Docs/HD/Brochure.pdf", "%PDF");
    IndexPackagedData();
    // The legend is found by the name of the item object, with its number and extension, not by
    // the bare name of the picture.
    WriteContent("templates/view.json", R"({"name": "View", "rect": {}, "components": [{"type": "GalerieItem360",
        "gallery360": "/Viewer", "legend360": "data/Legend",
        "info": [{"keyName": "Item_0_Hall.jpg", "displayName": "Le hall"}]}]})");
    struct Links : MorvanePlugins::IMorvaneWebLinkPlugin {
        void Open(const std::string& url) override { opened.push_back(url); }
        std::vector<std::string> opened;
    };
    auto links = std::make_shared<Links>();
    MorvanePlugins::MorvaneWebLinkPlugin::Register(links, 100);
    LoadScene(
        R"([{"name": "Films", "components": [{"type": "GalerieGenerator", "itemsLD": "Films/LD", "itemsHD": "Films/HD",
                    "itemTemplate": "templates/film", "itemParent": "/Grid"}]},
                  {"name": "Docs", "components": [{"type": "VornDocumentBehaviour"},
                    {"type": "GalerieGenerator", "itemsLD": "Docs/LD", "itemsHD": "Docs/HD",
                     "itemTemplate": "templates/pdf", "itemParent": "/Grid"}]},
                  {"name": "Views", "components": [{"type": "GalerieGenerator", "itemsLD": "Views/LD", "itemsHD": "Views/HD",
                    "itemTemplate": "templates/view", "itemParent": "/Grid"}]},
                  {"name": "Viewer", "active": false, "components": [{"type": "App360Loader", "cubeShader": "Unlit", "stringVariable": "data/View"}]},
                  {"name": "Player", "components": [{"type": "VideoPlayer"}, {"type": "MorvaneVideoPlayer", "player": "."}]},
                  {"name": "Grid", "rect": {}}])");
    // The three galleries share one grid and each numbers its items from 0, so all three are
    // Item_0 and only the file name tells them apart.
    ASSERT_TRUE(RunUntil([&] { return ObjectAt("/Grid").Children().size() == 3; }));
    // The film template names no player, so the item is given one before it is tapped.
    At<GalerieItemFilm>("/Grid/Item_0_Tour_1.jpg").player = At<Morvane::Video::MorvaneVideoPlayer>("/Player");
    At<GalerieItemFilm>("/Grid/Item_0_Tour_1.jpg").ItemClick();
    EXPECT_EQ(Morvane::Video::MorvaneVideoPlayer::FullScreenPlayer().Player()->url,
              (folder / "packaged/Films/HD/Tour_1.mp4").string());

    At<GalerieItemPdf>("/Grid/Item_0_Brochure.jpg").ItemClick();
    // Opening the document takes some frames because the packaged file is first copied to the
    // temporary folder; the link that opens names that copy.
    ASSERT_TRUE(RunUntil([&] { return !links->opened.empty(); }));
    EXPECT_THAT(links->opened, ElementsAre("file://" + (folder / "temporary/Docs/HD/Brochure.pdf").string()));

    // Works only because LoadAsset hands back the same object that the item and the viewer hold; a
    // separate copy would not show what the tap wrote.
    auto view = Engine::LoadAsset<Morvane::DataType::StringVariable>("data/View");
    auto legend = Engine::LoadAsset<Morvane::DataType::StringVariable>("data/Legend");
    At<GalerieItem360>("/Grid/Item_0_Hall.jpg").ItemClick();
    EXPECT_EQ(view->Value(), "Views/HD/Hall");
    EXPECT_EQ(legend->Value(), "Le hall");
    TakeWarnings();
}

TEST_F(GalleryGeneratorTest, CategoryTogglesShowAndHideTheirGalleries) {
    WritePicture("packaged/Inside/LD/a.jpg");
    WritePicture("packaged/Inside/LD/b.jpg");
    WritePicture("packaged/Outside/LD/c.jpg");
    IndexPackagedData();
    // The template has no folders of its own: the filter supplies them from the entries in its
    // "folders" list, and all the galleries made this way fill the same grid.
    WriteContent("templates/gallery.json", R"({"name": "Gallery", "components": [{"type": "GalerieGenerator",
        "itemTemplate": "templates/item", "itemParent": "/Grid"}]})");
    // The models sit under an inactive parent, so they stay out of sight themselves and serve only
    // to be copied below /Toggles.
    LoadScene(R"([{"name": "Models", "active": false, "children": [
                    {"name": "Category", "rect": {}, "components": [{"type": "Toggle"}], "children": [{"name": "Label", "rect": {}, "components": [{"type": "Label"}]}]},
                    {"name": "Folder", "rect": {}, "components": [{"type": "Toggle"}], "children": [{"name": "Label", "rect": {}, "components": [{"type": "Label"}]}]}]},
                  {"name": "Toggles", "rect": {}}, {"name": "Galleries"}, {"name": "Grid", "rect": {}},
                  {"name": "Filter", "components": [{"type": "Filter", "categoryToggleModel": "/Models/Category",
                    "subCategoryToggleModel": "/Models/Folder", "toggleParent": "/Toggles", "generatorsParent": "/Galleries",
                    "filters": [{"name": {"mData": "Photos"}, "galerieGeneratorTemplate": "templates/gallery",
                                 "folders": [{"folderHD": "Inside/HD", "folderLD": "Inside/LD"},
                                             {"folderHD": "Outside/HD", "folderLD": "Outside/LD",
                                              "overrideFolderName": {"mData": "Jardin"}}]},
                                {"name": {"mData": "Empty"}, "galerieGeneratorTemplate": "templates/gallery"}]}]}])");
    auto& filter = At<Filter>("/Filter");
    // One toggle for the category Photos and one for each of its two folders.
    ASSERT_EQ(filter.categories.size(), 3U);  // the empty category has none
    std::vector<std::string> labels;
    for (const auto& toggle : filter.categories)
        labels.push_back(toggle->Owner().FindInChildren<Engine::Label>()->Text());
    // The category comes first, then its folders in the order given. A folder is labelled with the
    // last part of its HD path, so "Inside/HD" gives "HD", unless overrideFolderName says
    // otherwise, as with Jardin.
    EXPECT_THAT(labels, ElementsAre("Photos", "HD", "Jardin"));
    // Two items come from Inside and one from Outside.
    ASSERT_TRUE(RunUntil([&] { return ObjectAt("/Grid").Children().size() == 3; }));

    filter.categories[0]->SetIsOn(false);
    // Switching off the category hides the items of both its folders, so none of the three is
    // left.
    filter.ChangeCategoryState(false, "Photos");
    for (const Engine::SceneObject* item : ObjectAt("/Grid").Children()) EXPECT_FALSE(item->IsActive()) << item->Name();
    // The third toggle is that of Jardin, whose folder holds the single picture c.jpg, so exactly
    // one item comes back while the category itself stays off.
    filter.categories[2]->SetIsOn(true);
    EXPECT_EQ(std::ranges::count_if(ObjectAt("/Grid").Children(), [](const auto* item) { return item->IsActive(); }),
              1);
}

TEST_F(GalleryGeneratorTest, ListsSortTheirPreviewsAndOpenWhatTheyShow) {
    for (const std::string name : {"Suite", "lobby", "Atrium"}) {
        // The path for WritePicture starts at the test's folder and the one for WriteContent
        // inside content, so the picture and the sprite that refers to it end up next to each
        // other.
        WritePicture("content/previews/" + name + ".png");
        WriteContent("previews/" + name + ".json",
                     fmt::format(R"({{"type": "Sprite", "texture": "previews/{}.png"}})", name));
    }
    // Has no sprite asset beside it: the panorama list below takes textures directly.
    WritePicture("content/previews/Pano_Roof_Terrace.png");
    // The "." points at the entry's own object, so the component finds the Image that stands next
    // to it.
    WriteContent(
        "templates/listitem.json",
        R"({"name": "Entry", "rect": {}, "components": [{"type": "GalerieListItem", "image": "."}, {"type": "Image"}]})");
    WriteContent(
        "templates/viewitem.json",
        R"({"name": "Entry", "rect": {}, "components": [{"type": "Galerie360ListItem", "image": "."}, {"type": "RawImage"}]})");
    LoadScene(R"([{"name": "List", "components": [{"type": "GalerieListGenerator", "model": "templates/listitem",
                    "parentNode": "/Grid", "galleryPath": "Photos",
                    "sprites": ["previews/Suite", "previews/lobby", "previews/Atrium"]}]},
                  {"name": "Views", "components": [{"type": "Galerie360ListGenerator", "model": "templates/viewitem",
                    "parentNode": "/ViewGrid", "gallery360Path": "360", "gallery360": "/Viewer", "gallery360Text": "/Legend",
                    "textures": ["previews/Pano_Roof_Terrace.png", "previews/Atrium.png"],
                    "info": [{"keyName": "Pano_Roof_Terrace", "displayName": "Roof Terrace"}]}]},
                  {"name": "Viewer", "active": false, "components": [{"type": "App360Loader", "cubeShader": "Unlit"}]},
                  {"name": "Legend", "rect": {}, "components": [{"type": "Label"}]},
                  {"name": "Grid", "rect": {}}, {"name": "ViewGrid", "rect": {}}])");
    auto& list = At<GalerieListGenerator>("/List");
    ASSERT_TRUE(RunUntil([&] { return list.IsInit(); }));
    std::vector<std::string> shown;
    for (const auto* item : ObjectAt("/Grid").Children())
        shown.push_back(item->Name() + " " + MediaFiles::AssetName(item->Get<GalerieListItem>()->mSprite->Name()));
    // The scene gives Suite, lobby, Atrium. The list sorts them without regard to case, since by
    // character codes lobby would come last, and numbers the entries after sorting.
    EXPECT_THAT(shown, ElementsAre("Item 0 Atrium", "Item 1 lobby", "Item 2 Suite"));

    auto& views = At<Galerie360ListGenerator>("/Views");
    ASSERT_TRUE(RunUntil([&] { return views.IsInit(); }));
    Engine::PointerEventData tap;
    // Unlike in the sprite list, the first entry here is the first texture given, although Atrium
    // would come before it by name. The handler is called directly, so the position of the tap
    // plays no part.
    ObjectAt("/ViewGrid").Children()[0]->Require<Galerie360ListItem>().OnPointerClick(tap);
    // The viewer gets the gallery360Path followed by the texture's name without folder or
    // extension.
    EXPECT_EQ(At<App360Loader>("/Viewer").Current360(), "360/Pano_Roof_Terrace");
    EXPECT_EQ(At<Engine::Label>("/Legend").Text(), "Roof Terrace");
    // The legend still reads "Roof Terrace" from the first tap, so an entry without a display name
    // has to hide it rather than leave the wrong text showing.
    ObjectAt("/ViewGrid").Children()[1]->Require<Galerie360ListItem>().OnPointerClick(tap);
    EXPECT_FALSE(ObjectAt("/Legend").IsActive());  // the atrium has no legend
    // Building the names again must leave the entry from the scene as it was, with its key and its
    // display name.
    views.BuildDisplayName();
    EXPECT_EQ(views.info[0].keyName, "Pano_Roof_Terrace");
    EXPECT_EQ(views.info[0].displayName, "Roof Terrace");
    TakeWarnings();
}

}  // namespace
