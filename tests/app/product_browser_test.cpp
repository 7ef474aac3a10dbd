/*
 * Drives the catalogue screens, the product dialog and the settings line in a scene built from
 * JSON. The fixture fills the shared product list and keeps the display and one product at hand;
 * tests then navigate or change the product, run frames where the screens need them, and read
 * labels and active flags back by path. The product is shared with the list, so a change to its
 * fields is seen by whatever reads it next. The list and the current item are reached through
 * static functions, so they are reset around each test.
 */
#include <gtest/gtest.h>

#include "app/products/product_browser.h"
#include "engine/text/localisation.h"
#include "support/engine_test.h"

namespace Morvane {
namespace {

using DataType::CategoryPtr;
using DataType::ProductPtr;

/// The catalogue screens over a small tree: two folders at the root, a product in the first, nothing in the second.
class ProductBrowserTest : public Testing::EngineTest {
protected:
    ProductBrowserTest() {
        // References give a path relative to the tile and, after the colon, a component on that
        // object; ./New has no colon and means the object itself. The adapter on Grid names this
        // template, so it is written before the scene is made.
        WriteContent("templates/tile.json", R"({"name": "Tile", "rect": {"size": [100, 100]},
            "components": [{"type": "CanvasGroup"},
                           {"type": "MorvanProductItemBehaviour", "canvas": ".:CanvasGroup", "title": "./Title:Label",
                            "dlProgress": "./Veil:Image", "newFlagNode": "./New"}],
            "children": [{"name": "Title", "rect": {}, "components": [{"type": "Label"}]},
                         {"name": "Veil", "rect": {}, "components": [{"type": "Image"}]},
                         {"name": "New", "rect": {}}]})");
        // The adapter places its tiles under Grid/Content, which is where Tiles() looks for them.
        Make(R"({"name": "Screens", "components": [{"type": "Canvas"},
            {"type": "MorvanProductDisplayBehaviour", "listAdapter": "./Grid:UiListAdapter", "emptyListNode": "./Empty",
             "timelineBehaviour": "./Path:MorvaneProductHistoryTimeline"}],
            "children": [
              {"name": "Grid", "rect": {}, "components": [{"type": "UiListAdapter", "parentLayout": "./Content",
                  "templates": "templates/tile", "useRoutine": false}], "children": [{"name": "Content", "rect": {}}]},
              {"name": "Empty", "rect": {}},
              {"name": "Path", "rect": {}, "components": [{"type": "MorvaneProductHistoryTimeline",
                  "uiText": "./Trail:Label"}], "children": [{"name": "Trail", "rect": {}, "components": [{"type": "Label"}]}]}]})");
        auto& listed = MorvanProductApplicationBehaviour::availableMorvanCategoryAndProductList();
        // Order matters from here: the tests reach Projects at index 0 and expect the first free
        // index to be 3.
        listed.clear();
        listed.push_back(Category(1, 0, "Projects"));
        listed.push_back(Category(2, 0, "Retail"));
        residence = std::make_shared<DataType::MorvanProductDataProduct>();
        residence->id = 10;
        // Parent 1 puts the product inside Projects; a parent of 0 means the root.
        residence->parentId = 1;
        residence->title.entries = {{"en", "Orchard Residence"}};
        residence->downloadRequired = true;
        listed.push_back(residence);
        view = &At<MorvanProductDisplayBehaviour>("/Screens");
    }
    // The list and the current item do not belong to the fixture. Left as they are, they would
    // carry this test's folders and position into the next one.
    ~ProductBrowserTest() override {
        MorvanProductApplicationBehaviour::availableMorvanCategoryAndProductList().clear();
        MorvanProductDisplayBehaviour::currentItem().reset();
    }

    // Makes a folder with an English title. It is not added to the list; the caller does that.
    static CategoryPtr Category(int id, int parent, const std::string& title) {
        auto made = std::make_shared<DataType::MorvanProductDataCategory>();
        made->id = id;
        made->parentId = parent;
        made->title.entries = {{"en", title}};
        return made;
    }

    // Collects the tiles in the order of the children and skips a child without the tile
    // component. The scene is read on each call, so call it again after navigating instead of
    // keeping the result.
    std::vector<MorvanProductItemBehaviour*> Tiles() const {
        std::vector<MorvanProductItemBehaviour*> tiles;
        for (Engine::SceneObject* child : At<Engine::UiRect>("/Screens/Grid/Content").Owner().Children())
            if (auto* tile = child->Get<MorvanProductItemBehaviour>()) tiles.push_back(tile);
        return tiles;
    }
    bool EmptyShown() const { return At<Engine::UiRect>("/Screens/Empty").Owner().IsActive(); }
    std::string Trail() const { return At<Engine::Label>("/Screens/Path/Trail").Text(); }

    // Points at the component on /Screens and does not own it.
    MorvanProductDisplayBehaviour* view = nullptr;
    ProductPtr residence;
};

TEST_F(ProductBrowserTest, FoldersOpenByTapAndTheScreensAreWhatTheManagerTalksTo) {
    // The display registers itself as the screens, so calls through Screens() and through view
    // reach the same object.
    EXPECT_EQ(&Screens(), static_cast<ProductScreens*>(view));
    // A null product stands for the root.
    Screens().DisplayProduct(nullptr);
    RunFrames();
    // An assertion that stops the test, because the lines below index into the tiles.
    ASSERT_EQ(Tiles().size(), 2u);
    EXPECT_FALSE(EmptyShown());
    // Both tiles are called Tile, and the path leads to the first of them, which is Projects.
    EXPECT_EQ(At<Engine::Label>("/Screens/Grid/Content/Tile/Title").Text(), "Projects");

    Tiles()[0]->OnUserClicked();
    RunFrames();
    ASSERT_EQ(Tiles().size(), 1u);
    EXPECT_EQ(Tiles()[0]->productItem, residence);
    EXPECT_EQ(Trail(), "PROJECTS");
    // A product still to download shows the whole veil and no update badge.
    EXPECT_TRUE(At<Engine::Image>("/Screens/Grid/Content/Tile/Veil").Owner().IsActive());
    EXPECT_FLOAT_EQ(At<Engine::Image>("/Screens/Grid/Content/Tile/Veil").FillAmount(), 1);
    EXPECT_FALSE(At<Engine::UiRect>("/Screens/Grid/Content/Tile/New").Owner().IsActive());

    // Up from a first-level folder is the root; up at the root changes nothing.
    view->DisplayCurrentProductParent();
    RunFrames();
    EXPECT_EQ(Tiles().size(), 2u);
    EXPECT_EQ(MorvanProductDisplayBehaviour::currentItem(), nullptr);
    view->DisplayCurrentProductParent();
    EXPECT_EQ(Tiles().size(), 2u);
}

TEST_F(ProductBrowserTest, AnEmptyFolderShowsTheEmptyNodeAndItsPath) {
    auto& listed = MorvanProductApplicationBehaviour::availableMorvanCategoryAndProductList();
    listed.push_back(Category(3, 2, "Shops"));
    // The fixture fills indices 0 to 2, so the folder just added is at 3. The list is held by
    // reference, so the display sees the addition.
    view->DisplayProduct(listed[3]);
    RunFrames();
    EXPECT_TRUE(Tiles().empty());
    EXPECT_TRUE(EmptyShown());
    // The trail goes from the root down in capitals: Shops has parent 2, Retail, whose parent 0
    // ends the path.
    EXPECT_EQ(Trail(), "RETAIL / SHOPS");
}

TEST_F(ProductBrowserTest, AnUpdatableProductShowsItsBadgeAndARefreshReachesItsTile) {
    // Changed before the folder is opened, so the tile is made without a download pending and its
    // badge starts hidden.
    residence->downloadRequired = false;
    view->DisplayProduct(MorvanProductApplicationBehaviour::availableMorvanCategoryAndProductList()[0]);
    RunFrames();
    EXPECT_FALSE(At<Engine::UiRect>("/Screens/Grid/Content/Tile/New").Owner().IsActive());
    residence->updateAvailable = true;
    residence->title.entries = {{"en", "Orchard Residence II"}};
    // Changing the product does not redraw its tile; the refresh does, found by the product's id
    // of 10. No frame runs before the checks, so it has to take effect at once.
    Screens().RefreshItem(10);
    EXPECT_TRUE(At<Engine::UiRect>("/Screens/Grid/Content/Tile/New").Owner().IsActive());
    EXPECT_EQ(At<Engine::Label>("/Screens/Grid/Content/Tile/Title").Text(), "Orchard Residence II");
    EXPECT_FALSE(At<Engine::Image>("/Screens/Grid/Content/Tile/Veil").Owner().IsActive());
}

TEST_F(ProductBrowserTest, TheProductDialogOffersWhatTheProductsStateAllowsAndWaitsForItsSize) {
    // The size texts come from this table, so it is loaded before the dialog is shown.
    Engine::Service<Engine::Localisation>().LoadTable("Products", R"({"languages": [{"code": "en", "name": "English"}],
        "terms": {"DOWNLOAD_SIZE_PROCESSING": {"en": "Measuring"}, "DOWNLOAD_SIZE_UNAVAILABLE": {"en": "Unavailable"}}})",
                                                      "test");
    auto& dialog = Make(R"({"name": "Dialog", "components": [
        {"type": "MorvaneProductDialogPopup", "dialogCanvas": "./Canvas:CanvasGroup", "title": "./Title:Label",
         "contentText": "./Text:Label", "sizeText": "./Size:Label", "btnUpdate": "./Update", "btnDownload": "./Download",
         "btnLaunch": "./Launch"}],
        "children": [{"name": "Canvas", "rect": {}, "components": [{"type": "CanvasGroup"}]},
                     {"name": "Title", "rect": {}, "components": [{"type": "Label"}]},
                     {"name": "Text", "rect": {}, "components": [{"type": "Label"}]},
                     {"name": "Size", "rect": {}, "components": [{"type": "Label"}]},
                     {"name": "Update", "rect": {}}, {"name": "Download", "rect": {}}, {"name": "Launch", "rect": {}}]})")
                       .Require<MorvaneProductDialogPopup>();
    const auto shown = [&](const char* name) {
        return At<Engine::UiRect>(std::string("/Dialog/") + name).Owner().IsActive();
    };
    // The first three fields set the product's state; the others are what the dialog must then
    // show.
    struct Case {
        bool required, update;
        std::int64_t size;
        bool download, updateShown, launch, sizeShown;
        std::string sizeText;
    };
    // 3 * 1024 * 1024 bytes divided twice by 1024 gives 3 Mo, while 138 is below 1024 and stays in
    // bytes. A size of 0 counts as unavailable. A pending download hides Launch, but an update
    // leaves it on offer, and with neither there is no size line.
    const Case cases[] = {
        {true, false, 3 * 1024 * 1024, true, false, false, true, "3 Mo"},
        {false, true, 138, false, true, true, true, "138 o"},
        {false, true, 0, false, true, true, true, "Unavailable"},
        {false, false, -1, false, false, true, false, ""},
    };
    for (const Case& test : cases) {
        // The cases share one product, so all four fields are set again. The last case may have
        // left the size marked as ready, which would skip the waiting text.
        residence->downloadRequired = test.required;
        residence->updateAvailable = test.update;
        residence->runtimeInfoReady = false;
        residence->downloadSize = test.size;
        // Declared inside the loop, so an answer from an earlier case cannot satisfy this one.
        std::optional<MorvaneProductDialogPopup::DialogUserResponse> answer;
        dialog.ShowDialog(residence, [&](MorvaneProductDialogPopup::DialogUserResponse given) { answer = given; });
        EXPECT_EQ(shown("Download"), test.download);
        EXPECT_EQ(shown("Update"), test.updateShown);
        EXPECT_EQ(shown("Launch"), test.launch);
        EXPECT_EQ(shown("Size"), test.sizeShown);
        if (test.sizeShown) {
            // The size is already stored, but the dialog shows it once runtimeInfoReady is set and
            // frames have run.
            EXPECT_EQ(At<Engine::Label>("/Dialog/Size").Text(), "Measuring");
            residence->runtimeInfoReady = true;
            RunFrames(2);
            EXPECT_EQ(At<Engine::Label>("/Dialog/Size").Text(), test.sizeText);
        }
        // Calls the handler directly, so it also answers in the first case, where the Launch
        // button is hidden.
        dialog.OnBtnLaunchClicked();
        EXPECT_EQ(answer, MorvaneProductDialogPopup::DialogUserResponse::Launch);
        // Answering lets go of the product, which leaves the dialog ready for the next case.
        EXPECT_EQ(dialog.displayedProduct, nullptr);
    }
}

TEST_F(ProductBrowserTest, ASettingsLineSaysWhatAnUpdateCostsOnceItIsMeasured) {
    auto& line = Make(R"({"name": "Line", "components": [
        {"type": "MorvanProductSettingsDialogItem", "titleText": "./Title:Label", "sizeText": "./Size:Label"}],
        "children": [{"name": "Title", "rect": {}, "components": [{"type": "Label"}]},
                     {"name": "Size", "rect": {}, "components": [{"type": "Label"}]}]})")
                     .Require<MorvanProductSettingsDialogItem>();
    const auto size = [&] { return At<Engine::Label>("/Line/Size").Text(); };
    // A size of -1 reads NA even when the information is ready. Zero is shown as 0 o here, whereas
    // the dialog calls it unavailable.
    for (const auto& [bytes, text] :
         std::vector<std::pair<std::int64_t, std::string>>{{-1, "NA"}, {0, "0 o"}, {138, "138 o"}}) {
        residence->runtimeInfoReady = false;
        residence->downloadSize = bytes;
        // The same line is used again for each size, so Init has to replace the previous text with
        // the dots.
        line.Init(residence);
        EXPECT_EQ(size(), "...");
        residence->runtimeInfoReady = true;
        RunFrames(2);
        EXPECT_EQ(size(), text) << bytes;
    }
    EXPECT_EQ(At<Engine::Label>("/Line/Title").Text(), "Orchard Residence");
}

}  // namespace
}  // namespace Morvane
