// The master switch of the map's analysis toggles.

#include "engine/ui/controls.h"
#include "maps/analyses/localize_toggle.h"
#include "support/engine_test.h"

using namespace Engine;

namespace {

// Three members, the first listed by the designer and inside a closed panel, each showing an object of its own.
const char* kGroup = R"({"name": "Hud", "children": [
  {"name": "Master", "components": [{"type": "Button"}, {"type": "LocalizeToggle", "iconBtn": "./Icon:Image",
     "items": ["/Hud/Panel/A:LocalizeToggleItem"], "spriteAllChecked": "data/Icons#All", "spriteNone": "data/Icons#None",
     "spriteSomeChecked": "data/Icons#Some"}],
   "children": [{"name": "Icon", "components": [{"type": "Image"}]}]},
  {"name": "Panel", "active": false, "children": [
    {"name": "A", "components": [{"type": "Toggle", "onValueChanged": [{"target": "/Hud/ShownA", "call": "SetActive"}]},
                                 {"type": "LocalizeToggleItem"}]}]},
  {"name": "B", "components": [{"type": "Toggle", "isOn": true, "onValueChanged": [{"target": "/Hud/ShownB", "call": "SetActive"}]},
                               {"type": "LocalizeToggleItem"}]},
  {"name": "C", "components": [{"type": "Toggle"}, {"type": "LocalizeToggleItem"}]},
  {"name": "ShownA", "active": false}, {"name": "ShownB"}]})";

class AnalysisToggles : public Testing::EngineTest {
protected:
    // The sprite file is written before Make() builds the scene, because the master's three sprite
    // references point into it. The frame that follows lets the components start before a test
    // reads the icon.
    AnalysisToggles() {
        WriteContent("data/Icons.json", R"({"type": "Sprite", "assets": {"All": {}, "None": {}, "Some": {}}})");
        Make(kGroup);
        RunFrames(1);
    }
    LocalizeToggle& Master() { return At<LocalizeToggle>("/Hud/Master"); }
    std::string Icon() { return At<Image>("/Hud/Master/Icon").sprite->Name(); }
    void Press() { At<Button>("/Hud/Master").onClick.Raise(); }
};

TEST_F(AnalysisToggles, APressTurnsEveryMemberOnUnlessAllWereOnAndTheIconFollows) {
    // A comes from the scene's own list, while B and C are not named there and have to join by
    // themselves. Only B starts on, so 1 of 3 is checked and the icon is "Some".
    EXPECT_EQ(Master().items.size(), 3u);
    EXPECT_EQ(Icon(), "Some");

    // With 1 of 3 on, a press completes the set instead of inverting each member: B stays on, A
    // and C join it.
    Press();
    EXPECT_EQ(Master().CheckedCount(), 3);
    EXPECT_EQ(Icon(), "All");
    EXPECT_TRUE(ObjectAt("/Hud/ShownA").IsActive()) << "a member that was never enabled still runs its wiring";

    // All three are on now, the one state from which a press clears the group.
    Press();
    EXPECT_EQ(Master().CheckedCount(), 0);
    EXPECT_EQ(Icon(), "None");
    EXPECT_FALSE(ObjectAt("/Hud/ShownA").IsActive());
    EXPECT_FALSE(ObjectAt("/Hud/ShownB").IsActive());

    At<Toggle>("/Hud/C").SetIsOn(true);
    EXPECT_EQ(Icon(), "Some") << "a member's own change refreshes the icon";
}

TEST_F(AnalysisToggles, AMemberEnabledAgainIsListedOnceAndLateMembersRefreshTheIcon) {
    // Opening the panel enables A, which is already listed, and B goes through a second enable.
    // Neither may add an entry, or the count would pass 3 and the icon could not reach "All"
    // correctly.
    ObjectAt("/Hud/Panel").SetActive(true);
    ObjectAt("/Hud/B").SetActive(false);
    ObjectAt("/Hud/B").SetActive(true);
    EXPECT_EQ(Master().items.size(), 3u);

    SceneObject& late =
        Make(R"({"name": "D", "components": [{"type": "Toggle", "isOn": true}, {"type": "LocalizeToggleItem"}]})",
             &ObjectAt("/Hud"));
    EXPECT_EQ(Master().items.size(), 4u);
    // B and D are the two that are on. Switching B off leaves 1 of 4, still "Some"; only when D,
    // the late member, goes off too does the icon reach "None".
    At<Toggle>("/Hud/B").SetIsOn(false);
    EXPECT_EQ(Icon(), "Some");
    late.Require<Toggle>().SetIsOn(false);
    EXPECT_EQ(Icon(), "None");
}

TEST_F(AnalysisToggles, WithoutMembersAPressChangesNothing) {
    SceneObject& lone = Make(R"({"name": "Lone", "components": [{"type": "Button"}, {"type": "LocalizeToggle",
        "iconBtn": "./Icon:Image", "spriteAllChecked": "data/Icons#All", "spriteNone": "data/Icons#None",
        "spriteSomeChecked": "data/Icons#Some"}], "children": [{"name": "Icon", "components": [{"type": "Image"}]}]})");
    // With no members, zero checked is also "all checked", so the empty group has to be settled
    // explicitly: the icon shows "None", not "All".
    lone.Require<Button>().onClick.Raise();
    EXPECT_EQ(lone.Require<LocalizeToggle>().CheckedCount(), 0);
    EXPECT_EQ(ObjectAt("/Lone/Icon").Require<Image>().sprite->Name(), "None");
}

}  // namespace
