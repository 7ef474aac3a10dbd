// A popup list of designer entries that closes after a choice and when the button loses the selection.

#include "support/engine_test.h"
#include "ui/menus/popup_menu.h"

namespace Testing {
namespace {

using namespace Engine;
using namespace Morvane;

// Drives a popup menu with two designer entries through opening, choosing and losing the
// selection. The constructor makes the entry template, the object the first entry acts on and the
// list before the menu that names them by path, then records the open and close reports in heard.
// The tests call the menu and its entries directly and run time on so that the list can follow.
class PopupMenu : public EngineTest {
protected:
    PopupMenu() {
        Make(R"({"name": "Entry", "active": false, "components": [{"type": "Image"}, {"type": "uiPopupMenuItem"}]})");
        Make(R"({"name": "Chosen"})");
        Make(R"({"name": "List", "components": [{"type": "CanvasGroup"}]})");
        Make(R"({"name": "Menu", "components": [{"type": "Image"}, {"type": "uiPopupMenu", "itemTemplate": "/Entry",
                 "itemsCanvasParent": "/List:CanvasGroup", "infos": [
                    {"btnText": "Plan", "action": {"target": "/Chosen", "call": "SetActive", "with": false}},
                    {"btnText": "Section"}]}]})");
        changes = At<uiPopupMenu>("/Menu").onChange.Subscribe([this](bool open) { heard.push_back(open); });
    }
    uiPopupMenu& Menu() { return At<uiPopupMenu>("/Menu"); }
    std::vector<bool> heard;
    Subscription changes;
};

TEST_F(PopupMenu, EntriesAreBuiltOncePerOpeningAndAChoiceActsThenCloses) {
    Menu().SetOpen(true);
    Menu().SetOpen(false);
    Menu().SetOpen(true);
    RunFor(0.2);
    // Two openings of a menu with two infos must still give two entries, not four.
    EXPECT_EQ(Menu().Items().size(), 2u);
    EXPECT_EQ(ObjectAt("/List").ChildCount(), 2);
    PointerEventData click;
    Menu().Items()[0]->OnPointerClick(click);
    EXPECT_FALSE(ObjectAt("/Chosen").IsActive());
    RunFor(0.2);
    EXPECT_FALSE(ObjectAt("/List").IsActive());
    EXPECT_TRUE(Menu().Items().empty());
    EXPECT_EQ(heard.back(), false);
    EXPECT_EQ(heard.front(), true);
}

TEST_F(PopupMenu, LosingTheSelectionClosesItButNotUnderAHeldEntry) {
    Menu().SetOpen(true);
    RunFor(0.2);
    PointerEventData press;
    // The press has to come before the deselect: a held entry keeps the menu open for the twenty
    // frames below, and closing waits for OnPointerUp.
    press.button = 0;
    Menu().Items()[0]->OnPointerDown(press);
    Menu().OnDeselect();
    RunFrames(20);
    EXPECT_TRUE(Menu().Open()) << "still open while the entry is held";
    Menu().Items()[0]->OnPointerUp(press);
    RunFor(0.3);
    EXPECT_FALSE(Menu().Open());
}

}  // namespace
}  // namespace Testing
