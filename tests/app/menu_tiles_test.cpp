/*
 * Tests the main menu's parts: tiles that turn over and open a page, a strip that follows the
 * screen's orientation, and records that carry text and style to widgets and back. The fixture
 * builds one menu and two tiles from a shared template, and its helpers tap a tile and read its
 * angle, its faces and the current page. The name of the open tile is static, which lets it
 * survive a scene load.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "app/shell/menu_tiles.h"
#include "support/engine_test.h"

namespace Morvane {
namespace {

/// Two tiles over a page menu with a page for each.
class MenuTilesTest : public Testing::EngineTest {
protected:
    MenuTilesTest() {
        // A name left by an earlier test would make a tile of this one open by itself.
        MenuTileItem::lastActiveItemName().clear();
        // The page parameter fills pageWidgetName, so one template serves both tiles and each
        // names its own page through "with".
        WriteContent("templates/tile.json", R"({"name": "Tile", "rect": {}, "parameters": {"page": "MenuTileItem.pageWidgetName"},
            "components": [{"type": "MenuTileItem", "target": "./Card", "frontFace": "./Card/Front",
                            "backFace": "./Card/Back", "widgetMenu": "/Menu"}],
            "children": [{"name": "Card", "children": [{"name": "Front"}, {"name": "Back"}]}]})");
        Make(MenuJson());
        Make(R"({"name": "Plans", "template": "templates/tile", "with": {"page": "PlansPage"}})");
        Make(R"({"name": "Views", "template": "templates/tile", "with": {"page": "ViewsPage"}})");
    }

    // Shared by the constructor and the scene-load test, so that the reloaded scene has the same
    // menu and page names.
    static std::string MenuJson() {
        return R"({"name": "Menu", "rect": {}, "components": [{"type": "Canvas"},
            {"type": "MorvaneUiMenu", "pageList": ["./PlansPage:CanvasGroup", "./ViewsPage:CanvasGroup"]}],
            "children": [{"name": "PlansPage", "rect": {}, "components": [{"type": "CanvasGroup"}]},
                         {"name": "ViewsPage", "rect": {}, "components": [{"type": "CanvasGroup"}]}]})";
    }

    MenuTileItem& Tile(std::string_view name) const { return At<MenuTileItem>(std::string("/") + std::string(name)); }
    std::string Page() const { return At<MorvaneUiMenu>("/Menu").CurrentPage(); }
    // The card's turn about its vertical axis in degrees: 0 shows the front and 180 the back.
    float Angle(std::string_view name) const {
        return ObjectAt(std::string("/") + std::string(name) + "/Card").LocalEuler().y;
    }
    bool BackShown(std::string_view name) const {
        return ObjectAt(std::string("/") + std::string(name) + "/Card/Back").IsActive();
    }
    // The event data lives until the end of this statement, so a click handler must not keep a
    // reference to it.
    void Tap(std::string_view name) { Tile(name).OnPointerClick(*std::make_unique<Engine::PointerEventData>()); }
};

TEST_F(MenuTilesTest, OneTileIsOpenAtATimeAndItsPageShows) {
    std::vector<bool> changes;
    Tile("Plans").onEventChange.Subscribe([&](bool open) { changes.push_back(open); }).Detach();
    Tap("Plans");
    EXPECT_TRUE(Tile("Plans").State());
    EXPECT_EQ(Page(), "PlansPage");
    // After 0.05 s the turn is not yet half done and the back is still hidden. After 0.35 s in
    // all, the card rests at 180 degrees with its faces swapped.
    RunFor(0.05);
    EXPECT_FALSE(BackShown("Plans")) << "the faces swap half-way through the turn";
    RunFor(0.3);
    EXPECT_NEAR(Angle("Plans"), 180, 0.01);
    EXPECT_TRUE(BackShown("Plans"));
    EXPECT_FALSE(ObjectAt("/Plans/Card/Front").IsActive());

    // Opening the second turns the first back and leaves the menu to the second.
    Tap("Views");
    // State and page change with the tap itself, while the card needs the time run below to turn
    // back.
    EXPECT_FALSE(Tile("Plans").State());
    EXPECT_EQ(Page(), "ViewsPage");
    EXPECT_EQ(MenuTileItem::lastActiveItemName(), "Views");
    RunFor(0.3);
    EXPECT_NEAR(Angle("Plans"), 0, 0.01);
    EXPECT_FALSE(BackShown("Plans"));

    // Tapping the open tile closes it, which leaves the menu with no page and clears the
    // remembered name.
    Tap("Views");
    EXPECT_EQ(Page(), "");
    EXPECT_TRUE(MenuTileItem::lastActiveItemName().empty());
    // Plans hears of its own opening and of being closed by Views. The later closing of Views adds
    // nothing to its list.
    EXPECT_THAT(changes, testing::ElementsAre(true, false));
}

TEST_F(MenuTilesTest, TheOpenTileOpensAgainAfterASceneLoad) {
    Tap("Views");
    RunFor(0.3);
    LoadScene("[" + MenuJson() + R"(, {"name": "Plans", "template": "templates/tile", "with": {"page": "PlansPage"}},
                                      {"name": "Views", "template": "templates/tile", "with": {"page": "ViewsPage"}}])");
    // Lets the new tiles start. Views then finds its own name in the static field and opens
    // without a tap.
    RunFrames();
    EXPECT_TRUE(Tile("Views").State());
    EXPECT_FALSE(Tile("Plans").State());
    EXPECT_EQ(Page(), "ViewsPage");
}

TEST_F(MenuTilesTest, TheStripLiesAlongTheLongSideAndSizesItsCommandAreaAcross) {
    // The strip is wider than high but starts with a vertical layout, so OnChange has to replace
    // that component.
    auto& strip = Make(R"({"name": "Strip", "rect": {"size": [900, 300]}, "components": [
        {"type": "VerticalLayout"}, {"type": "MainMenuSquaredLayout", "commandTransform": "./Command:LayoutElement"}],
        "children": [{"name": "Command", "rect": {}, "components": [{"type": "LayoutElement"}]}]})");
    auto& layout = strip.Require<MainMenuSquaredLayout>();
    auto& command = At<Engine::LayoutElement>("/Strip/Command");
    layout.OnChange(true);
    RunFrames();
    EXPECT_NE(dynamic_cast<Engine::HorizontalLayout*>(layout.LayoutInstance()), nullptr);
    // A second layout on the same object would compete for the children, so the old one must be
    // gone and not just switched off.
    EXPECT_EQ(strip.GetAll<Engine::LinearLayout>().size(), 1u);
    // The command area takes half of the strip's short side, 300 / 2 = 150, and -1 leaves the
    // other direction without a preference.
    EXPECT_FLOAT_EQ(command.preferredWidth, 150);
    EXPECT_FLOAT_EQ(command.preferredHeight, -1);

    // The test does not resize the strip, so the vertical layout follows from the orientation
    // passed in. The side across it is now 900, which gives a height of 900 / 2 = 450.
    layout.OnOrientationChange(ScreenOrientation::Portrait, ScreenOrientation::LandscapeLeft);
    RunFrames();
    EXPECT_NE(dynamic_cast<Engine::VerticalLayout*>(layout.LayoutInstance()), nullptr);
    EXPECT_EQ(strip.GetAll<Engine::LinearLayout>().size(), 1u);
    EXPECT_FLOAT_EQ(command.preferredWidth, -1);
    EXPECT_FLOAT_EQ(command.preferredHeight, 450);
}

TEST_F(MenuTilesTest, MenuRecordsApplyWhatTheirMaskNamesAndReadBack) {
    using namespace MorvaneApplicationMenu;
    auto& label = Make(R"({"name": "Text", "rect": {}, "components": [{"type": "Label", "text": "Plans", "fontSize": 14}]})")
                      .Require<Engine::Label>();
    auto& image = Make(R"({"name": "Back", "rect": {}, "components": [{"type": "Image"}]})").Require<Engine::Image>();
    MenuHeader header{.menuText = {.text = "Vues", .fontSize = 20, .fontName = "fonts/Roboto-Medium.ttf",
                                   .fontColor = Engine::Color(1, 0, 0, 1)},
                      .background = {.spriteName = "", .spriteColor = Engine::Color(0, 0, 1, 1)}};
    // Theme takes over font, size and colours but not the wording. The text changes further down,
    // when All is applied.
    header.Apply(label, image, changeMode::Theme);
    EXPECT_EQ(label.Text(), "Plans") << "a theme keeps the text";
    EXPECT_EQ(label.fontSize, 20);
    EXPECT_EQ(label.GetColor(), Engine::Color(1, 0, 0, 1));
    ASSERT_TRUE(label.font);
    EXPECT_EQ(label.font->Path(), "fonts/Roboto-Medium.ttf");
    EXPECT_EQ(image.GetColor(), Engine::Color(0, 0, 1, 1));
    EXPECT_FALSE(image.sprite) << "an empty sprite name keeps the image's";

    // An empty font name keeps the label's font, just as an empty sprite name keeps the image's
    // sprite.
    header.menuText.fontName.clear();
    header.Apply(label, image, changeMode::All);
    EXPECT_EQ(label.Text(), "Vues");
    EXPECT_EQ(label.font->Path(), "fonts/Roboto-Medium.ttf");

    MenuHeader read;
    // Fills a blank record from the widgets. The font name comes from the label's own font, since
    // the record applied last had none.
    read.Copy(label, image);
    EXPECT_EQ(read.menuText.text, "Vues");
    EXPECT_EQ(read.menuText.fontSize, 20);
    EXPECT_EQ(read.menuText.fontName, "fonts/Roboto-Medium.ttf");
    EXPECT_EQ(read.background.spriteColor, Engine::Color(0, 0, 1, 1));
}

}  // namespace
}  // namespace Morvane
