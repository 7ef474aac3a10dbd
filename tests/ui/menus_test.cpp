// Page menus, page selectors, overlays and opening panels.

#include "bindings/detection/trigger_detection.h"
#include "bindings/messages/event_messages.h"
#include "engine/core/types/type_info.h"
#include "foundation/data/variables.h"
#include "foundation/tags/tags.h"
#include "ui/layout/layout_systems.h"
#include "ui/menus/page_menus.h"
#include "support/engine_test.h"

namespace Testing {
namespace {

using namespace Engine;
using namespace Morvane;

// Builds small UI scenes from JSON, drives their components through public calls, and checks what
// is shown, reported or logged. The fixtures make the scene in their constructors; a test then
// acts, advances simulated time with RunFor or RunUntil, and reads active flags, alpha and page
// ids. Time matters because fades are gradual: ids are compared straight after a call, while
// visibility is mostly read after a wait. Callbacks append to a vector, so the tests can check
// order and repeats as well as the final value. The last test needs no scene and reads type
// information.
class Menus : public EngineTest {
protected:
    Menus() {
        // Written before the menu is made, because the menu names this asset by path in
        // currentPageSyncVariable.
        WriteContent("data/Page.json", R"({"type": "StringVariable"})");
        // A page id is its position in pageList: Plans is 0, Media 1, Viewer 2. Viewer is also on
        // the exclude list, so showing it should take Back away.
        Make(R"({"name": "Menu", "components": [{"type": "MorvaneUiMenu", "backgroundCanvas": "./Back:CanvasGroup",
                  "pageList": ["./Plans:CanvasGroup", "./Media:CanvasGroup", "./Viewer:CanvasGroup"],
                  "excludeBackgroundList": ["./Viewer:CanvasGroup"], "currentPageSyncVariable": "data/Page"}],
                 "children": [{"name": "Back", "components": [{"type": "CanvasGroup"}]},
                              {"name": "Plans", "components": [{"type": "CanvasGroup"}]},
                              {"name": "Media", "components": [{"type": "CanvasGroup"}]},
                              {"name": "Viewer", "components": [{"type": "CanvasGroup"}]}]})");
        backgrounds = At<MorvaneUiMenu>("/Menu").onWidgetsVisibilityChange.Subscribe(
            [this](bool shown) { backgroundChanges.push_back(shown); });
    }
    MorvaneUiMenu& Menu() { return At<MorvaneUiMenu>("/Menu"); }
    // The tests rely on this being the same variable the menu is bound to: a Set here has to move
    // the menu, and a page shown by the menu has to appear here.
    DataType::StringVariable& Page() { return *LoadAsset<DataType::StringVariable>("data/Page"); }

    std::vector<bool> backgroundChanges;
    // Declared after the vector that its callback writes to, so it is destroyed first.
    Subscription backgrounds;
};

TEST_F(Menus, OnePageShowsItsNameIsMirroredAndExcludedPagesGoWithoutBackgrounds) {
    Menu().ShowPage("Plans");
    // Lets the fade finish; the background's alpha is compared with exactly 1 below.
    RunFor(0.3);
    EXPECT_TRUE(ObjectAt("/Menu/Plans").IsActive());
    EXPECT_FLOAT_EQ(At<CanvasGroup>("/Menu/Back").Alpha(), 1);
    EXPECT_EQ(Page().Value(), "Plans");

    // The binding works the other way too: writing the variable changes the page without a call to
    // the menu.
    Page().Set("Viewer");
    RunFor(0.3);
    EXPECT_EQ(Menu().CurrentPage(), "Viewer");
    EXPECT_FALSE(ObjectAt("/Menu/Plans").IsActive());
    EXPECT_FALSE(ObjectAt("/Menu/Back").IsActive());
    // One true when Plans brought the background in and one false when Viewer sent it away; a
    // repeated notification would make the vector longer.
    EXPECT_EQ(backgroundChanges, (std::vector<bool>{true, false}));

    // Asking again for the current page and asking for a name missing from pageList log one error
    // between them, and neither moves the menu.
    Menu().ShowPage("Viewer");
    Menu().ShowPage("Nowhere");
    EXPECT_EQ(TakeErrors().size(), 1u);
    EXPECT_EQ(Menu().CurrentPage(), "Viewer");

    Page().Set("");
    // No page has the id -1. It is expected at once, before any frame runs, whereas the page
    // object gets 0.3 seconds to go inactive.
    EXPECT_EQ(Menu().CurrentPageId(), -1);
    RunFor(0.3);
    EXPECT_FALSE(ObjectAt("/Menu/Viewer").IsActive());
}

// The steps form one sequence on one menu: each starts from the page the previous one left, so
// inserting or reordering a step changes the expected ids after it.
TEST_F(Menus, StepsThroughThePagesWithAndWithoutLooping) {
    struct Step {
        std::function<void(MorvaneUiMenu&)> act;
        int expected;
    };
    // With ids 0 to 2: next from a fresh menu gives 0, previous with looping wraps to 2, next
    // without looping stays at 2, next with looping wraps to 0, previous without looping stays at
    // 0, 99 is clamped to 2, and toggling the page already shown closes it, giving -1.
    const std::vector<Step> steps{
        {[](MorvaneUiMenu& m) { m.ShowNext(false); }, 0},     {[](MorvaneUiMenu& m) { m.ShowPrevious(true); }, 2},
        {[](MorvaneUiMenu& m) { m.ShowNext(false); }, 2},     {[](MorvaneUiMenu& m) { m.ShowNext(true); }, 0},
        {[](MorvaneUiMenu& m) { m.ShowPrevious(false); }, 0}, {[](MorvaneUiMenu& m) { m.SetCurrentPageId(99); }, 2},
        {[](MorvaneUiMenu& m) { m.ToggleCurrentPage("Viewer"); }, -1},
    };
    // No frames run between the steps, so the id has to change inside the call and not when a fade
    // ends.
    for (std::size_t index = 0; index < steps.size(); ++index) {
        steps[index].act(Menu());
        EXPECT_EQ(Menu().CurrentPageId(), steps[index].expected) << "step " << index;
    }
}

// Cover is made before Pages, which refers to it by absolute path. One is the page active at the
// start. The panel and overlay tests reuse this fixture and add their own objects beside these.
class Selectors : public EngineTest {
protected:
    Selectors() {
        Make(R"({"name": "Cover", "components": [{"type": "CanvasGroup"}]})");
        Make(R"({"name": "Pages", "components": [{"type": "PageSelector", "m_Canvas": "/Cover:CanvasGroup"}],
                 "children": [{"name": "One"}, {"name": "Two", "active": false}, {"name": "Three", "active": false}]})");
    }
    PageSelector& Selector() { return At<PageSelector>("/Pages"); }
};

TEST_F(Selectors, ASwitchHappensUnderTheCoverAndTheLatestRequestWins) {
    EXPECT_FALSE(ObjectAt("/Cover").IsActive()) << "hidden at start";
    Selector().SetPageByName("Two");
    // Stops as soon as Two becomes active, which is the moment to check that the cover is fully
    // opaque and hides the swap. A fixed wait could end after the cover had begun to lift.
    ASSERT_TRUE(RunUntil([&] { return ObjectAt("/Pages/Two").IsActive(); }));
    EXPECT_FALSE(ObjectAt("/Pages/One").IsActive());
    EXPECT_FLOAT_EQ(At<CanvasGroup>("/Cover").Alpha(), 1);

    // Asked during the three frames before the cover lifts: the new page must not be lost.
    Selector().SetPageByName("Three");
    // Leaves time for the second switch and for the cover to go away again.
    RunFor(0.6);
    EXPECT_TRUE(ObjectAt("/Pages/Three").IsActive());
    EXPECT_FALSE(ObjectAt("/Pages/Two").IsActive());
    EXPECT_FALSE(ObjectAt("/Cover").IsActive());

    // Three requests that can't be met: a negative position, an unknown name and an object that is
    // not one of the pages. Together they give three warnings, and Three stays shown.
    Selector().SetPageByPosition(-1);
    Selector().SetPageByName("Four");
    Selector().SetPage(&ObjectAt("/Cover"));
    const auto warnings = TakeWarnings();
    ASSERT_EQ(warnings.size(), 3u);
    EXPECT_THAT(warnings[0], testing::HasSubstr("Pages page out of range : -1"));
    EXPECT_TRUE(ObjectAt("/Pages/Three").IsActive());

    // The immediate variant is checked without running a frame, so it can't wait for the cover.
    Selector().SetPageByPositionNow(0);
    EXPECT_TRUE(ObjectAt("/Pages/One").IsActive());
}

// The panel starts with no height and opens by raising the LayoutElement's minHeight to the 240
// set on the opener, while its canvas group becomes opaque.
TEST_F(Selectors, APanelOpensAndClosesWithTheLastCallWinning) {
    Make(R"({"name": "Panel", "rect": {"size": [300, 0]},
             "components": [{"type": "LayoutElement"}, {"type": "CanvasGroup"}]})");
    Make(R"({"name": "Opener", "components": [{"type": "AnimationPanel", "target": "/Panel:LayoutElement",
             "canvasGroup": "/Panel:CanvasGroup", "minHeight": 240}]})");
    auto& panel = At<AnimationPanel>("/Opener");
    auto& element = At<LayoutElement>("/Panel");
    panel.Open();
    RunFor(0.6);
    EXPECT_FLOAT_EQ(element.minHeight, 240);
    EXPECT_FLOAT_EQ(At<CanvasGroup>("/Panel").Alpha(), 1);

    panel.Close();
    RunFor(0.1);
    // If the close were not cancelled, its ending could still hide or shrink the panel after this
    // call, which the two checks below would catch.
    panel.Open();  // during the close
    RunFor(0.8);
    EXPECT_TRUE(ObjectAt("/Panel").IsActive());
    EXPECT_FLOAT_EQ(element.minHeight, 240);
}

// The two notifications are not symmetrical: true comes at once when showing starts, false comes
// when hiding has finished, so a listener hearing false can count on the overlay being gone.
TEST_F(Selectors, AnOverlayTellsWhenItStartsShowingAndWhenItHasHidden) {
    Make(R"({"name": "Overlay", "components": [{"type": "CanvasGroup"}]})");
    Make(R"({"name": "Info", "components": [{"type": "InfoOverlay", "targetCanvasOverlay": "/Overlay:CanvasGroup"}]})");
    auto& overlay = At<InfoOverlay>("/Info");
    std::vector<bool> changes;
    const Subscription heard = overlay.onChange.Subscribe([&](bool shown) { changes.push_back(shown); });
    overlay.SetVisibilityProperty(true);
    EXPECT_EQ(changes, (std::vector<bool>{true}));
    RunFor(0.2);
    overlay.SetVisibilityProperty(false);
    // Still just the first entry, because the overlay is fading out and has not hidden yet.
    EXPECT_EQ(changes, (std::vector<bool>{true}));
    RunFor(0.2);
    EXPECT_EQ(changes, (std::vector<bool>{true, false}));
    EXPECT_FALSE(ObjectAt("/Overlay").IsActive());
}

TEST(AuthoringMarkers, StandOnTheListsAndIdsThatTheToolsPresent) {
    struct Case {
        const TypeInfo& type;
        const char* field;
        const char* marker;
    };
    for (const Case& c : {Case{TypeOf<MorvaneUiMenu>(), "pageList", "arrayTools"},
                          Case{TypeOf<MorvaneUiMenu>(), "excludeBackgroundList", "arrayTools"},
                          Case{TypeOf<VornUiLayoutSystem>(), "layoutNames", "arrayTools"},
                          Case{TypeOf<AnimatedUiLayoutSystem>(), "layoutNames", "arrayTools"},
                          Case{TypeOf<Bindings::TriggerDetection>(), "tagList", "arrayTools"},
                          Case{TypeOf<Bindings::Collision2dDetection>(), "tagList", "arrayTools"},
                          Case{TypeOf<VornTools::MorvaneFilterDataAsset>(), "tagsDescriptionList", "arrayTools"},
                          Case{TypeOf<VornTools::FilterTagList>(), "tagsList", "arrayTools"},
                          Case{TypeOf<Bindings::SimpleEventMessage::SimpleEventMessageItem>(), "uniqueId", "uniqueId"}}) {
        const Field* field = c.type.FindField(c.field);
        // Ends the whole test when a field is missing, since the next line dereferences the
        // pointer. A missing marker is merely recorded, so the remaining cases still run.
        ASSERT_NE(field, nullptr) << c.type.name << "." << c.field;
        EXPECT_TRUE(field->markers.contains(c.marker)) << c.type.name << "." << c.field;
    }
}

}  // namespace
}  // namespace Testing
