// Pop-up panels over a blocker, separators between neighbouring tiles, and rectangles that follow another.

#include "foundation/data/variables.h"
#include "support/engine_test.h"
#include "ui/layout/blocker_overlay.h"

namespace Testing {
namespace {

using namespace Engine;
using namespace Morvane;

// The opener uses the sibling Menu as its template and is bound to the variable data/Open. A test
// can therefore ask for the panel through Show() or through the variable, and reads the outcome
// from the children of Hud and from the variable's value.
class Blocker : public EngineTest {
protected:
    Blocker() {
        WriteContent("data/Open.json", R"({"type": "BooleanVariable"})");
        Make(R"({"name": "Hud", "components": [{"type": "Canvas"}], "children": [
            {"name": "Menu", "rect": {"size": [200, 300]}, "components": [{"type": "Image"}]},
            {"name": "Opener", "components": [{"type": "BlockerLayout", "template": "../Menu:UiRect",
                                               "bindedValue": "data/Open"}]}]})");
    }
    BlockerLayout& Layout() { return At<BlockerLayout>("/Hud/Opener"); }
    DataType::BooleanVariable& Open() { return *LoadAsset<DataType::BooleanVariable>("data/Open"); }
    // Adds one for each direct child that is alive and bears exactly this name. Deeper descendants
    // are not visited.
    int Count(std::string_view name) {
        int count = 0;
        for (SceneObject* child : ObjectAt("/Hud").Children()) count += child->IsAlive() && child->Name() == name;
        return count;
    }
};

TEST_F(Blocker, ThePanelShowsOnceAndAClickOnTheBlockerHidesItAndTheVariable) {
    // The variable and the direct call both ask for the panel before a frame has run, and the two
    // requests together must give one copy and one blocker.
    Open().Set(true);
    Layout().Show();
    RunFrames(1);
    EXPECT_EQ(Count("Instanciated Template - Menu"), 1);
    EXPECT_EQ(Count("Blocker"), 1);
    EXPECT_FALSE(ObjectAt("/Hud/Menu").IsActive()) << "the template stays hidden";

    // The press sets the variable to false inside the call, while the panel and the blocker take
    // some time to fade out.
    Layout().Blocker()->Require<Button>().Press();
    EXPECT_FALSE(Open().Value());
    RunFor(0.1);
    // At 0.1 s the old copy is still fading. The new request has to bring its own copy and turn
    // the variable back on, and the end of the old fade must not take either away.
    Layout().Show();  // during the fade-out
    RunFor(0.5);
    EXPECT_EQ(Count("Instanciated Template - Menu"), 1) << "the old copy went, and the new one stayed";
    EXPECT_EQ(Count("Blocker"), 1);
    EXPECT_TRUE(Open().Value());

    // Disabling the component skips the wait of a fade: one frame later both objects are gone and
    // the variable is false.
    Layout().SetEnabled(false);
    RunFrames(1);
    EXPECT_EQ(Count("Instanciated Template - Menu"), 0);
    EXPECT_EQ(Count("Blocker"), 0);
    EXPECT_FALSE(Open().Value());
}

TEST_F(Blocker, EachShowHoldsOneSubscriptionThatGoesWithItsBlocker) {
    auto showAndHide = [&] {
        Open().Set(true);
        RunFrames(1);
        Layout().Blocker()->Require<Button>().Press();
        RunFor(0.5);
    };
    // One round runs before the count is taken, so that whatever the first use sets up for good
    // belongs to the baseline. A subscription left behind by each of the three later rounds would
    // give settled + 3.
    showAndHide();
    const int settled = Subscription::LiveCount();
    for (int round = 0; round < 3; ++round) showAndHide();
    EXPECT_EQ(Subscription::LiveCount(), settled);
}

TEST_F(Blocker, WithoutATemplateShowingLogsAndLeavesTheStateOff) {
    Make(R"({"name": "Lone", "components": [{"type": "BlockerLayout"}]})", &ObjectAt("/Hud"));
    // Empties the error list first, because ElementsAre below demands exactly one entry, the one
    // from Show().
    TakeErrors();
    At<BlockerLayout>("/Hud/Lone").Show();
    EXPECT_THAT(TakeErrors(), testing::ElementsAre(testing::HasSubstr("The panel template is not assigned.")));
    EXPECT_FALSE(At<BlockerLayout>("/Hud/Lone").State());
}

TEST_F(Blocker, TilesShowSeparatorsOnlyTowardsTheirNeighbours) {
    // Each tile hangs from the row's top left corner and names its four children as the separators
    // of its sides.
    const std::string tile = R"({"name": "T", "rect": {"anchorMin": [0, 1], "anchorMax": [0, 1], "size": [100, 50]},
        "components": [{"type": "UiBorderSeparator", "leftBorder": "./L", "rightBorder": "./R", "topBorder": "./U",
                        "bottomBorder": "./D"}],
        "children": [{"name": "L"}, {"name": "R"}, {"name": "U"}, {"name": "D"}]})";
    SceneObject& row = Make(R"({"name": "Row", "rect": {"size": [300, 50]}})");
    // The step of 100 equals the tile width, so tiles at x = 50, 150 and 250 touch edge to edge.
    // The outer sides of the first and last tile, and all upper and lower sides, have no
    // neighbour.
    for (int index = 0; index < 3; ++index) {
        Make(tile, &row).Require<UiRect>().SetAnchoredPosition({50 + 100.0f * index, -25});
    }
    RunFrames(1);
    auto shown = [&](int index, const char* side) { return row.Child(index).Find(side)->IsActive(); };
    EXPECT_FALSE(shown(0, "L"));
    EXPECT_TRUE(shown(0, "R"));
    EXPECT_TRUE(shown(1, "L"));
    EXPECT_TRUE(shown(1, "R"));
    EXPECT_TRUE(shown(2, "L"));
    EXPECT_FALSE(shown(2, "R"));
    EXPECT_FALSE(shown(1, "U"));
    EXPECT_FALSE(shown(1, "D"));

    // Shrunk to nothing, the middle tile drops its cells: its separators stay as they are, whoever moves.
    row.Child(1).Require<UiRect>().SetSizeDelta({0, 50});
    // The shrinking gets a frame of its own before the neighbour goes. If both happened in one
    // frame, the middle tile might still answer to the change beside it.
    RunFrames(1);
    row.Child(0).SetActive(false);
    RunFrames(1);
    EXPECT_TRUE(shown(1, "L"));
}

TEST_F(Blocker, AFollowerTakesTheTargetsPlaceAndApparentSize) {
    Make(R"({"name": "Target", "rect": {"size": [80, 40], "position": [100, 50]}})");
    Make(R"({"name": "Parent", "scale": 2, "children": [{"name": "Follower", "rect": {},
             "components": [{"type": "FitToTargetUi", "target": "/Target:UiRect"}]}]})");
    RunFrames(1);
    SceneObject& follower = ObjectAt("/Parent/Follower");
    // The parent doubles its children and the target is not scaled, so the follower needs 0.5 to
    // look the same: 2 * 0.5 = 1. Its size can then be the target's 80 by 40 unchanged.
    EXPECT_FLOAT_EQ(follower.LocalScale().x, 0.5f);
    EXPECT_EQ(follower.Require<UiRect>().SizeDelta(), Vec2(80, 40));
    EXPECT_NEAR(follower.Position().x, ObjectAt("/Target").Position().x, 1e-4f);
}

}  // namespace
}  // namespace Testing
