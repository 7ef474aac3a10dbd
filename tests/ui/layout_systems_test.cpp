// Stored and animated layouts, and what moves rectangles between placements: toggles, the burger, the animated
// group, the oriented layout elements.

#include "ui/layout/layout_systems.h"
#include "engine/core/loop/time.h"
#include "hand_screen.h"
#include "support/engine_test.h"
#include "ui/layout/animated_layout_group.h"
#include "ui/layout/oriented_layouts.h"
#include "ui/layout/toggle_placements.h"
#include "ui/menus/animated_burger.h"

namespace Testing {
namespace {

using namespace Engine;
using namespace Morvane;

/// A panel of 1000 x 1000 with three children, and two layouts of them.
class StoredLayouts : public EngineTest {
protected:
    // Builds the panel and a system of the given type. The type string has to name the same
    // component as System, because the scene is made from the string and fetched by the class.
    // Entries run through Portrait and then Landscape, so entries = 5 leaves out Landscape/C. The
    // extra text goes inside the component after the list and has to begin with a comma.
    template <class System>
    System& MakeSystem(std::string_view type, std::string_view extra = "", int entries = 6) {
        Make(R"({"name": "Panel", "rect": {"size": [1000, 1000]}, "children": [
                  {"name": "A", "rect": {"size": [10, 10]}}, {"name": "B", "rect": {"size": [10, 10]}},
                  {"name": "C", "rect": {"size": [10, 10]}}]})");
        std::string list;
        const char* names[] = {"Portrait", "Landscape"};
        const char* targets[] = {"A", "B", "C"};
        int made = 0;
        for (int layout = 0; layout < 2; ++layout) {
            for (int target = 0; target < 3 && made < entries; ++target, ++made) {
                // The number tells layout and target apart: Portrait gives A, B and C 100, 101 and
                // 102, Landscape 200, 201 and 202. It serves as both width and x position.
                const int x = (layout + 1) * 100 + target;
                std::string placement =
                    "\"anchorMin\": [0.5, 0.5], \"anchorMax\": [0.5, 0.5], \"pivot\": [0.5, 0.5], "
                    "\"localScale\": [1, 1, 1], \"sizeDelta\": [" +
                    std::to_string(x) +
                    ", 50], "
                    "\"anchoredPosition3D\": [" +
                    std::to_string(x) + ", 0, 0]";
                const bool active = !(layout == 1 && target == 2);
                std::string entry = std::string(R"({"layoutName": ")") + names[layout] + R"(", "rTarget": "/Panel/)" +
                                    targets[target] + R"(", "isActive": )" + (active ? "true" : "false");
                // The animated system keeps the placement in a nested data object, hence the
                // second closing brace; the plain one has it beside the name.
                entry += type == "AnimatedUiLayoutSystem" ? ", \"data\": {" + placement + "}}" : ", " + placement + "}";
                list += (list.empty() ? "" : ",") + entry;
            }
        }
        Make(std::string(R"({"name": "Layouts", "components": [{"type": ")") + std::string(type) +
             R"(", "layoutNames": ["Portrait", "Landscape"], "rectTargetsList": ["/Panel/A", "/Panel/B", "/Panel/C"],
                 "layoutEntry": [)" +
             list + "]" + std::string(extra) + "}]}");
        return At<System>("/Layouts");
    }
    float X(std::string_view name) {
        return At<UiRect>(std::string("/Panel/") + std::string(name)).AnchoredPosition().x;
    }
};

TEST_F(StoredLayouts, ByNameOrIndexTheyApplyEverySnapshotAndWarnOfWhatDoesNotFit) {
    auto& system = MakeSystem<VornUiLayoutSystem>("VornUiLayoutSystem");
    EXPECT_EQ(X("A"), 0) << "nothing is applied at start";
    system.SetCurrentLayerName("Landscape");
    EXPECT_EQ(system.CurrentLayer(), 1);
    EXPECT_EQ(X("A"), 200);
    EXPECT_EQ(X("B"), 201);
    EXPECT_EQ(At<UiRect>("/Panel/B").SizeDelta(), Vec2(201, 50));
    EXPECT_FALSE(ObjectAt("/Panel/C").IsActive());

    // Moved by hand, so that a snapshot applied again can be told from one that was skipped.
    At<UiRect>("/Panel/A").SetAnchoredPosition({7, 7});
    system.SetCurrentLayer(1);
    EXPECT_EQ(X("A"), 7) << "the current index again does nothing";
    system.SetCurrentLayerName("Landscape");
    EXPECT_EQ(X("A"), 200) << "the name again applies it again";

    system.SetCurrentLayer(0);
    EXPECT_TRUE(ObjectAt("/Panel/C").IsActive());
    EXPECT_EQ(X("C"), 102);

    // Two layouts have the indices 0 and 1, so 2 is just out of range. Neither this call nor the
    // unknown name changes the layout, which stays Portrait.
    system.SetLayout(2);
    system.SetCurrentLayerName("Square");
    EXPECT_THAT(TakeWarnings(),
                testing::ElementsAre("[LayerSystem] Layouts : Layer id out of range -> 2",
                                     "[VornUiLayoutSystem] Layouts : canont find layout with name -> Square"));
    EXPECT_EQ(system.CurrentLayerName(), "Portrait");
}

// Two layouts of three targets need 6 entries and there are 5. The missing one is Landscape/C, so
// Portrait is complete and applies as usual, without a second warning.
TEST_F(StoredLayouts, AShortListIsReportedOnceAndStillApplies) {
    auto& system = MakeSystem<VornUiLayoutSystem>("VornUiLayoutSystem", "", 5);
    EXPECT_THAT(TakeWarnings(), testing::ElementsAre(testing::HasSubstr("Total EntryCount not matching")));
    system.SetCurrentLayerName("Portrait");
    EXPECT_EQ(X("C"), 102);
    EXPECT_TRUE(TakeWarnings().empty());
}

TEST_F(StoredLayouts, MendingTheEntriesLeavesOnePerLayoutAndTarget) {
    auto& system = MakeSystem<VornUiLayoutSystem>("VornUiLayoutSystem", "", 5);
    TakeWarnings();
    system.layoutEntry.push_back(system.layoutEntry.front());  // a double of Portrait/A
    system.layoutEntry.push_back({});                          // belongs to nothing
    system.layoutEntry.back().layoutName = "Square";
    // Five entries plus a double and a stranger make 7. Mending removes those two and adds the
    // missing Landscape/C, which gives 2 x 3 = 6.
    system.FixUiLayoutSystemEntries();
    ASSERT_EQ(system.layoutEntry.size(), 6u);
    EXPECT_EQ(system.GetEntries("Portrait").size(), 3u);
    const auto* blank = system.GetEntry("Landscape", ObjectAt("/Panel/C"));
    ASSERT_TRUE(blank);
    // An added entry is blank: inactive and of no size, so until it is filled in, Landscape would
    // hide C.
    EXPECT_FALSE(blank->isActive);
    EXPECT_EQ(blank->sizeDelta, Vec2(0));
}

// A target to be hidden goes out of view when the glide ends, one to be shown appears when it
// starts. A new choice midway starts from the present position and takes the full time.
TEST_F(StoredLayouts, AGlideIsLinearKeepsHiddenTargetsInViewAndRestartsFromWhereItIs) {
    auto& system = MakeSystem<AnimatedUiLayoutSystem>("AnimatedUiLayoutSystem",
                                                      R"(, "animateTransition": true, "transitionTime": 0.5)");
    system.SetCurrentLayerName("Landscape");
    RunFor(0.25);
    // 200 in 0.5 seconds is 400 a second, so a margin of 8 allows for 0.02 seconds of frame
    // timing.
    EXPECT_NEAR(X("A"), 100, 8) << "about half way after half the time";
    EXPECT_TRUE(ObjectAt("/Panel/C").IsActive()) << "hidden only at the end";
    RunFor(0.27);
    EXPECT_EQ(X("A"), 200);
    EXPECT_FALSE(ObjectAt("/Panel/C").IsActive());
    EXPECT_FALSE(system.IsGliding());

    system.SetCurrentLayerName("Portrait");
    EXPECT_TRUE(ObjectAt("/Panel/C").IsActive()) << "shown as the glide starts";
    RunFor(0.2);
    const float between = X("A");
    // After 0.2 of 0.5 seconds on the way from 200 to 100, A is near 160. Going back to 200 takes
    // a full 0.5 again, so 0.4 later it is still short of it and 0.15 more brings it there.
    system.SetCurrentLayerName("Landscape");
    RunFrames(1);
    EXPECT_NEAR(X("A"), between, 5) << "no jump back";
    RunFor(0.4);
    EXPECT_GT(X("A"), between);
    EXPECT_LT(X("A"), 200) << "a full glide from the new start";
    RunFor(0.15);
    EXPECT_EQ(X("A"), 200);
}

// With a time of zero the placement is there on return from the call; whether C is hidden is
// looked at after one more frame.
TEST_F(StoredLayouts, WithoutADurationTheFirstFrameShowsTheEnd) {
    auto& system = MakeSystem<AnimatedUiLayoutSystem>("AnimatedUiLayoutSystem",
                                                      R"(, "animateTransition": true, "transitionTime": 0)");
    system.SetCurrentLayerName("Landscape");
    EXPECT_EQ(X("B"), 201);
    RunFrames(1);
    EXPECT_FALSE(ObjectAt("/Panel/C").IsActive());
}

class TogglePlacements : public EngineTest {};

// The mark's first placement is a jump and its later ones are glides. With no toggle on, it is
// hidden; shown again, it sets off from the place where it vanished.
TEST_F(TogglePlacements, AHighlightFollowsTheChosenToggleAndHidesWhenNoneIsOn) {
    Make(
        R"({"name": "Tabs", "rect": {"size": [600, 100]}, "components": [{"type": "ToggleGroup", "allowSwitchOff": true}],
             "children": [
        {"name": "Mark", "rect": {"size": [10, 10]}},
        {"name": "One", "rect": {"position": [-200, 0], "size": [150, 80]},
         "components": [{"type": "Toggle", "group": "/Tabs", "isOn": true}]},
        {"name": "Two", "rect": {"position": [200, 0], "size": [180, 80]},
         "components": [{"type": "Toggle", "group": "/Tabs"}]}]})");
    ObjectAt("/Tabs").Add<RadioToggleRectTransform>(
        [this](RadioToggleRectTransform& radio) { radio.target = &At<UiRect>("/Tabs/Mark"); });
    auto& mark = At<UiRect>("/Tabs/Mark");
    EXPECT_EQ(mark.AnchoredPosition().x, 0) << "placed only after the end of the frame";
    RunFrames(1);
    EXPECT_EQ(mark.AnchoredPosition(), Vec2(-200, 0)) << "placed at once, without a glide";
    EXPECT_EQ(mark.SizeDelta(), Vec2(150, 80));

    At<Toggle>("/Tabs/Two").SetIsOn(true);
    RunFor(0.1);
    EXPECT_GT(mark.AnchoredPosition().x, -200);
    EXPECT_LT(mark.AnchoredPosition().x, 200);
    RunFor(0.2);
    EXPECT_EQ(mark.AnchoredPosition(), Vec2(200, 0));

    At<Toggle>("/Tabs/Two").SetIsOn(false);
    RunFrames(2);
    EXPECT_FALSE(ObjectAt("/Tabs/Mark").IsActive());
    At<Toggle>("/Tabs/One").SetIsOn(true);
    RunFrames(2);
    EXPECT_TRUE(ObjectAt("/Tabs/Mark").IsActive());
    EXPECT_LT(mark.AnchoredPosition().x, 200) << "it glides from where it was hidden";
    EXPECT_GT(mark.AnchoredPosition().x, -200);
}

// When the layout moves the chosen toggle, the mark jumps with it in the same frame; when another
// toggle is chosen it glides, even if the row changes at the same moment.
TEST_F(TogglePlacements, AHighlightKeepsToItsToggleWhenTheRowIsLaidOutAgain) {
    // ignoreLayout keeps Mark out of the flow, so that the highlight can place it. The two tabs
    // need 150 + 10 + 180 = 340, which fits in 600 but not in 200.
    Make(R"({"name": "Tabs", "rect": {"size": [600, 60]}, "components": [{"type": "ToggleGroup"},
             {"type": "FlowLayout", "spacing": [10, 10]}],
             "children": [
        {"name": "Mark", "rect": {"size": [10, 10]}, "components": [{"type": "LayoutElement", "ignoreLayout": true}]},
        {"name": "One", "rect": {}, "components": [{"type": "Toggle", "group": "/Tabs", "isOn": true},
            {"type": "LayoutElement", "preferredWidth": 150, "preferredHeight": 50}]},
        {"name": "Two", "rect": {}, "components": [{"type": "Toggle", "group": "/Tabs"},
            {"type": "LayoutElement", "preferredWidth": 180, "preferredHeight": 50}]}]})");
    ObjectAt("/Tabs").Add<RadioToggleRectTransform>(
        [this](RadioToggleRectTransform& radio) { radio.target = &At<UiRect>("/Tabs/Mark"); });
    At<Toggle>("/Tabs/Two").SetIsOn(true);
    RunFor(0.5);
    auto& mark = At<UiRect>("/Tabs/Mark");
    auto& two = At<UiRect>("/Tabs/Two");
    const Vec2 inRow = two.AnchoredPosition();
    EXPECT_EQ(mark.AnchoredPosition(), inRow);

    // Narrower, as on a phone held upright or after a turn: the second tab wraps under the first, and the
    // highlight is under it in the frame that lays the row out.
    At<UiRect>("/Tabs").SetSizeDelta({200, 120});
    RunFrames(1);
    // First makes sure that the tab did move; otherwise the next check would hold for a mark that
    // never followed.
    EXPECT_NE(two.AnchoredPosition(), inRow);
    EXPECT_EQ(mark.AnchoredPosition(), two.AnchoredPosition());
    EXPECT_EQ(mark.SizeDelta(), Vec2(180, 50));

    // A choice made as the row changes still glides, from the old place to the new toggle.
    At<Toggle>("/Tabs/One").SetIsOn(true);
    At<UiRect>("/Tabs").SetSizeDelta({600, 60});
    RunFor(0.1);
    EXPECT_NE(mark.AnchoredPosition(), At<UiRect>("/Tabs/One").AnchoredPosition()) << "still on its way";
    RunFor(0.3);
    EXPECT_EQ(mark.AnchoredPosition(), At<UiRect>("/Tabs/One").AnchoredPosition());
}

// The knob takes both place and size from the slot. At the start it jumps, before a frame has run;
// the change takes 0.2 seconds, so 0.1 is midway and 0.1 + 0.15 is past the end.
TEST_F(TogglePlacements, TargetsTakeTheOnOrOffPlaceholder) {
    Make(R"({"name": "Row", "rect": {"size": [600, 100]}, "children": [
        {"name": "Knob", "rect": {"size": [10, 10]}},
        {"name": "OnSlot", "rect": {"position": [100, 0], "size": [40, 40]}},
        {"name": "OffSlot", "rect": {"position": [-100, 0], "size": [30, 30]}},
        {"name": "Switch", "rect": {}, "components": [{"type": "Toggle"}, {"type": "ToggleRectTransform", "tweenTime": 0.2,
            "targetList": [{"target": "/Row/Knob", "On": "/Row/OnSlot", "Off": "/Row/OffSlot"}]}]}]})");
    auto& knob = At<UiRect>("/Row/Knob");
    EXPECT_EQ(knob.AnchoredPosition(), Vec2(-100, 0));
    At<Toggle>("/Row/Switch").SetIsOn(true);
    RunFor(0.1);
    EXPECT_GT(knob.AnchoredPosition().x, -100);
    RunFor(0.15);
    EXPECT_EQ(knob.AnchoredPosition(), Vec2(100, 0));
    EXPECT_EQ(knob.SizeDelta(), Vec2(40, 40));
}

class Burger : public EngineTest {
protected:
    // The burger sits on an object of its own, so a test can switch it off without touching the
    // bar, and is made after the bar that its fields name. A duration of 0 asks for a jump.
    AnimatedBurger& MakeBurger(float duration = 0.3f) {
        Make(R"({"name": "Bar", "rect": {"size": [600, 60]}, "children": [
            {"name": "Menu", "rect": {"anchorMin": [0, 0.5], "anchorMax": [0, 0.5], "position": [30, 0], "size": [60, 60]},
             "components": [{"type": "Toggle", "isOn": true}]},
            {"name": "Row", "rect": {"anchorMin": [0, 0], "anchorMax": [1, 1], "size": [0, 0]}, "components": [{"type": "CanvasGroup"},
                {"type": "HorizontalLayout", "childForceExpandWidth": false}], "children": [
                {"name": "Plans", "rect": {}, "components": [{"type": "LayoutElement", "preferredWidth": 100}]},
                {"name": "Views", "rect": {}, "components": [{"type": "LayoutElement", "preferredWidth": 120}]},
                {"name": "Hidden", "active": false, "rect": {}, "components": [{"type": "LayoutElement", "preferredWidth": 50}]}]}]})");
        Make(R"({"name": "Burger", "components": [{"type": "AnimatedBurger", "burgerToggle": "/Bar/Menu",
                 "offRectTransform": "/Bar/Menu", "parentUi": "/Bar/Row", "parentCanvasGroup": "/Bar/Row",
                 "duration": )" +
             std::to_string(duration) + "}]}");
        return At<AnimatedBurger>("/Burger");
    }
    // World positions are needed because items and placeholders end up under different parents,
    // ItemsBurger and Row, where their local positions do not compare.
    Vec3 WorldOf(std::string_view path) { return ObjectAt(path).Position(); }
};

// Setting up moves the active children from Row to ItemsBurger and leaves in Row a placeholder
// named Fake_ plus the child's name. The layout goes on arranging the placeholders, while the
// items glide between them and the button.
TEST_F(Burger, TheRowStaysHiddenUntilSetUpThenItemsLeavePlaceholdersAndGlideToTheButton) {
    auto& burger = MakeBurger();
    EXPECT_FLOAT_EQ(At<CanvasGroup>("/Bar/Row").Alpha(), 0);
    RunFor(0.2);
    ASSERT_TRUE(burger.IsReady());
    EXPECT_FLOAT_EQ(At<CanvasGroup>("/Bar/Row").Alpha(), 1);
    EXPECT_EQ(burger.Items().size(), 2u) << "the inactive child is left alone";
    EXPECT_TRUE(ObjectAt("/Bar/Row/Hidden").Parent() == &ObjectAt("/Bar/Row"));
    const Vec3 slot = WorldOf("/Bar/Row/Fake_Views");
    EXPECT_NEAR(glm::distance(WorldOf("/Bar/ItemsBurger/Views"), slot), 0, 0.01f) << "open: on its placeholder";
    // The placeholder takes over the preferred width, or the row would close up once the item has
    // left.
    EXPECT_FLOAT_EQ(At<LayoutElement>("/Bar/Row/Fake_Views").preferredWidth, 120);

    At<Toggle>("/Bar/Menu").SetIsOn(false);
    RunFor(0.15);
    const float halfway = glm::distance(WorldOf("/Bar/ItemsBurger/Views"), WorldOf("/Bar/Menu"));
    EXPECT_GT(halfway, 1);
    RunFor(0.2);
    EXPECT_NEAR(glm::distance(WorldOf("/Bar/ItemsBurger/Views"), WorldOf("/Bar/Menu")), 0, 0.01f);
    EXPECT_NEAR(glm::distance(WorldOf("/Bar/ItemsBurger/Plans"), WorldOf("/Bar/Menu")), 0, 0.01f);

    At<Toggle>("/Bar/Menu").SetIsOn(true);
    RunFor(0.35);
    EXPECT_NEAR(glm::distance(WorldOf("/Bar/ItemsBurger/Plans"), WorldOf("/Bar/Row/Fake_Plans")), 0, 0.01f);
}

// Two frames are too few for the setting up, so switching the object off interrupts it. The broken
// wait must not count as done: the next enable begins again, or the row would stay at alpha 0.
TEST_F(Burger, CutOffInItsFirstWaitItSetsUpAtTheNextEnable) {
    auto& burger = MakeBurger(0);
    RunFrames(2);
    ObjectAt("/Burger").SetActive(false);
    RunFor(0.3);
    EXPECT_FALSE(burger.IsReady());
    ObjectAt("/Burger").SetActive(true);
    RunFor(0.2);
    EXPECT_TRUE(burger.IsReady());
    EXPECT_FLOAT_EQ(At<CanvasGroup>("/Bar/Row").Alpha(), 1);
    At<Toggle>("/Bar/Menu").SetIsOn(false);
    EXPECT_NEAR(glm::distance(WorldOf("/Bar/ItemsBurger/Views"), WorldOf("/Bar/Menu")), 0, 0.01f)
        << "no duration: a jump";
}

class AnimatedGroup : public EngineTest {
protected:
    // childForceExpandHeight is off, so the children keep their preferred 50 and the top of B is
    // simply the height of A. The tests move B by changing A.
    SceneObject& MakeGroup() {
        return Make(
            R"({"name": "List", "rect": {"anchorMin": [0, 1], "anchorMax": [0, 1], "pivot": [0, 1], "size": [200, 300]},
            "components": [{"type": "AnimatedVerticalLayoutGroup", "animationTime": 1, "childForceExpandHeight": false}],
            "children": [
              {"name": "A", "rect": {}, "components": [{"type": "LayoutElement", "preferredHeight": 50}]},
              {"name": "B", "rect": {}, "components": [{"type": "LayoutElement", "preferredHeight": 50}]}]})");
    }
    void SetHeight(std::string_view child, float height) {
        auto& element = At<LayoutElement>(std::string("/List/") + std::string(child));
        element.preferredHeight = height;
        // Setting the field is followed by OnFieldsChanged, called through the base class Object,
        // so that the layout learns of the new height.
        static_cast<Object&>(element).OnFieldsChanged();
    }
    /// How far below the group's top the child's top stands.
    float Top(std::string_view child) { return -At<UiRect>(std::string("/List/") + std::string(child)).OffsetMax().y; }
};

TEST_F(AnimatedGroup, ChildrenGlideToNewSlotsWithoutRestartingOrJumpingBack) {
    MakeGroup();
    // Longer than the animation time of 1, so that glides from the first layout are over before
    // anything is measured.
    RunFor(1.1);
    EXPECT_FLOAT_EQ(Top("B"), 50);
    EXPECT_TRUE(At<AnimatedVerticalLayoutGroup>("/List").Glides().empty());

    SetHeight("A", 150);
    RunFrames(1);
    RunFor(0.5);
    const float halfway = Top("B");
    EXPECT_GT(halfway, 50);
    EXPECT_LT(halfway, 150);
    // The same target again, from an unrelated rebuild, neither restarts nor slows it.
    At<AnimatedVerticalLayoutGroup>("/List").SetDirty();
    // 0.5 + 0.55 is just past 1. A glide restarted by the rebuild would have run for 0.55 and
    // fallen short of 150.
    RunFor(0.55);
    EXPECT_FLOAT_EQ(Top("B"), 150);

    SetHeight("A", 0);
    RunFrames(1);
    RunFor(0.3);
    const float turning = Top("B");
    // B was on its way from 150 to 0 and now has to go to 100. The margin of 3 below covers the
    // movement of a single frame.
    SetHeight("A", 100);
    RunFrames(1);
    EXPECT_NEAR(Top("B"), turning, 3) << "a new target starts from where it is";
    RunFor(1.05);
    EXPECT_FLOAT_EQ(Top("B"), 100);
}

// Three frames are a small part of the 1 second glide. An inactive group does not go on gliding,
// so switching it off has to put B at 120 at once and drop the glides.
TEST_F(AnimatedGroup, DeactivatedItPlacesMovingChildrenAtTheirTargets) {
    MakeGroup();
    RunFor(1.1);
    SetHeight("A", 120);
    RunFrames(3);
    ObjectAt("/List").SetActive(false);
    EXPECT_FLOAT_EQ(Top("B"), 120);
    EXPECT_TRUE(At<AnimatedVerticalLayoutGroup>("/List").Glides().empty());
}

class OrientedLayouts : public EngineTest {
protected:
    // The screen is provided before a scene is made. size and shown are set together, since plain
    // fields do not keep each other in step.
    OrientedLayouts() {
        screen->size = {1920, 1080};
        screen->shown = Engine::ScreenOrientation::LandscapeLeft;
        ProvideService<Screen>(screen);
    }
    std::shared_ptr<HandScreen> screen = std::make_shared<HandScreen>();
};

TEST_F(OrientedLayouts, AnElementAnswersWithTheSettingOfTheScreensShape) {
    Make(R"({"name": "Row", "rect": {"size": [1000, 100]},
             "components": [{"type": "HorizontalLayout", "childForceExpandWidth": false}], "children": [
        {"name": "Side", "rect": {}, "components": [{"type": "OrientedLayoutElement",
            "landscapeSetting": {"m_PreferredWidth": 300}, "portraitSetting": {"m_PreferredWidth": -1}}]},
        {"name": "Copy", "rect": {}, "components": [{"type": "CopyLayoutProperty", "m_TargetLayout": "/Row/Side"}]}]})");
    RunFrames(1);
    EXPECT_FLOAT_EQ(At<UiRect>("/Row/Side").Size().x, 300);
    EXPECT_FLOAT_EQ(At<UiRect>("/Row/Copy").Size().x, 300) << "the copy takes the other's size";

    auto& element = At<OrientedLayoutElement>("/Row/Side");
    element.SetMinWidth(20);
    EXPECT_FLOAT_EQ(element.portraitSetting.m_MinWidth, -1) << "only the current setting is written";
    // Counted before the frame in which the first SetMinWidth(20) causes a rebuild; the second
    // call with 20 adds none, hence plus 1.
    const int rebuilds = LayoutRebuildCount();
    RunFrames(1);
    element.SetMinWidth(20);
    RunFrames(1);
    EXPECT_EQ(LayoutRebuildCount(), rebuilds + 1) << "the same value marks nothing";

    // shown is still LandscapeLeft, so the shape is judged by size and not by orientation. Writing
    // the field tells the row nothing, which is why it is marked dirty by hand.
    screen->size = {1080, 1080};  // square counts as portrait
    At<HorizontalLayout>("/Row").SetDirty();
    RunFrames(1);
    // The portrait setting has -1 for both the minimum and the preferred width, which counts as
    // not set and leaves no width.
    EXPECT_FLOAT_EQ(At<UiRect>("/Row/Side").Size().x, 0);
}

TEST_F(OrientedLayouts, ASwitcherLeavesOneGroupOfTheModelsKindAndSettings) {
    Make(R"({"name": "Models", "active": false, "children": [
        {"name": "Wide", "rect": {}, "components": [{"type": "VerticalLayout", "spacing": 12}]},
        {"name": "Tall", "rect": {}, "components": [{"type": "HorizontalLayout", "spacing": 4, "padding": {"left": 9}}]}]})");
    // Starts with a kind of group that neither model has, so the switcher has to replace the
    // component and not just copy settings into it.
    Make(R"({"name": "Target", "rect": {}, "components": [{"type": "GridLayout"}]})");
    Make(R"({"name": "Switch", "components": [{"type": "LayoutGroupSwitcher", "target": "/Target",
             "landscapeModel": "/Models/Wide", "portraitModel": "/Models/Tall"}]})");
    RunFrames(1);
    // Asks again at each call, since switching replaces the component and an earlier pointer would
    // be stale.
    auto groups = [&] { return ObjectAt("/Target").GetAll<LayoutGroup>(); };
    ASSERT_EQ(groups().size(), 1u);
    ASSERT_TRUE(ObjectAt("/Target").Get<VerticalLayout>());
    EXPECT_FLOAT_EQ(ObjectAt("/Target").Get<VerticalLayout>()->spacing, 12);

    screen->Turn(Engine::ScreenOrientation::Portrait);
    RunFrames(2);
    ASSERT_EQ(groups().size(), 1u);
    ASSERT_TRUE(ObjectAt("/Target").Get<HorizontalLayout>());
    EXPECT_FLOAT_EQ(ObjectAt("/Target").Get<HorizontalLayout>()->padding.left, 9);
}

}  // namespace
}  // namespace Testing
