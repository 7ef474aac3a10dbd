// Rectangles and layout sizes that grow and shrink between two states.

#include "ui/layout/size_animations.h"
#include "engine/ui/controls.h"
#include "foundation/data/variables.h"
#include "support/engine_test.h"

namespace Testing {
namespace {

using namespace Engine;
using namespace Morvane;

// Toggles size animations and checks the rectangle and layout sizes they leave behind. Each test
// builds its objects from JSON, requests a state with Toggle, lets time pass and reads the sizes
// back by path. The steps inside a test build on each other, because the state reached by one
// request decides what the next request does.
class SizeAnimations : public EngineTest {
protected:
    RectTransformSizeAnimation& Drawer() {
        Make(R"({"name": "Drawer", "rect": {"size": [40, 100]}, "components": [{"type": "RectTransformSizeAnimation",
                 "factor": 2, "layoutAnimations": [{"type": "WIDTH", "min": 40, "max": 320},
                                                   {"type": "HEIGHT", "min": 100, "max": 150}]}]})");
        return At<RectTransformSizeAnimation>("/Drawer");
    }
};

// Factor 2 makes a run last 1 / 2 = 0.5 s. The first check at 0.25 s therefore falls inside the
// run, with the width strictly between 40 and 320.
TEST_F(SizeAnimations, ARunTakesOneOverFactorSecondsAndDropsRequestsMeanwhile) {
    auto& drawer = Drawer();
    auto& rect = At<UiRect>("/Drawer");
    drawer.Toggle(true);
    RunFor(0.25);
    EXPECT_GT(rect.SizeDelta().x, 40);
    EXPECT_LT(rect.SizeDelta().x, 320);
    drawer.Toggle(false);  // dropped
    // 0.25 + 0.35 = 0.6 s is past the end of the 0.5 s run. Had the request to close been queued
    // or obeyed, the drawer would be shrinking by now.
    RunFor(0.35);
    EXPECT_EQ(rect.SizeDelta(), Vec2(320, 150));
    EXPECT_TRUE(drawer.CurrentState());
}

TEST_F(SizeAnimations, CutOffByDeactivationItEndsAtItsTargetAndHearsTheNextRequest) {
    auto& drawer = Drawer();
    drawer.Toggle(true);
    RunFor(0.1);
    // No frame runs between the deactivation and the checks, so the jump to 320 x 150 has to
    // happen inside SetActive itself.
    ObjectAt("/Drawer").SetActive(false);
    EXPECT_EQ(At<UiRect>("/Drawer").SizeDelta(), Vec2(320, 150));
    EXPECT_FALSE(drawer.IsPlaying());
    ObjectAt("/Drawer").SetActive(true);
    drawer.Toggle(false);
    RunFor(0.6);
    EXPECT_EQ(At<UiRect>("/Drawer").SizeDelta(), Vec2(40, 100));
}

TEST_F(SizeAnimations, UnderAHiddenParentARequestTakesItsEndValuesAndTheToggleWithoutArgumentFlipsTheState) {
    Make(R"({"name": "Panel", "children": [{"name": "Drawer", "rect": {"size": [40, 100]},
             "components": [{"type": "RectTransformSizeAnimation",
                             "layoutAnimations": [{"type": "WIDTH", "min": 40, "max": 320}]}]}]})");
    auto& drawer = At<RectTransformSizeAnimation>("/Panel/Drawer");
    RunFrames(1);
    // The drawer's own active flag stays set; it is hidden through its parent. With no frames to
    // animate in, Toggle must write the end width before it returns.
    ObjectAt("/Panel").SetActive(false);
    drawer.Toggle(true);
    EXPECT_EQ(At<UiRect>("/Panel/Drawer").SizeDelta().x, 320);
    EXPECT_TRUE(drawer.CurrentState());
    EXPECT_FALSE(drawer.IsPlaying());

    // A button wires the toggle by its own name, with no argument.
    ObjectAt("/Panel").SetActive(true);
    Make(R"({"name": "Handle", "components": [{"type": "Button",
             "onClick": [{"target": "/Panel/Drawer:RectTransformSizeAnimation", "call": "Toggle"}]}]})");
    // The state is true at this point, so the call without an argument asks for false and the
    // width runs back to 40.
    At<Button>("/Handle").onClick.Raise();
    RunFor(1.1);
    EXPECT_FALSE(drawer.CurrentState());
    EXPECT_EQ(At<UiRect>("/Panel/Drawer").SizeDelta().x, 40);
}

// Factor 0.5 gives a run of 1 / 0.5 = 2 s. After one second at scale 1 the height is 20 of 40 and
// the width is 100 + 100 / 2 = 150.
TEST_F(SizeAnimations, LayoutSizesRunLinearlyAndFollowTheScaleToTheirEnd) {
    WriteContent("data/Scale.json", R"({"type": "FloatVariable", "defaultValue": 1})");
    Make(R"({"name": "Panel", "components": [{"type": "LayoutElement"}, {"type": "LayoutElementSizeAnimation",
             "scale": "data/Scale", "factor": 0.5, "layoutAnimations": [{"type": "MIN_H", "min": 0, "max": 40},
                                                                      {"type": "PREFERRED_W", "min": 100, "max": 200}]}]})");
    auto& animation = At<LayoutElementSizeAnimation>("/Panel");
    auto& element = At<LayoutElement>("/Panel");
    animation.Toggle(true);
    RunFor(1);
    EXPECT_NEAR(element.minHeight, 20, 1.5) << "half way after one second of two";
    EXPECT_NEAR(element.preferredWidth, 150, 4);
    // Doubling the scale in mid-run turns a width of about 150 into about 300. The ends double
    // too: 40 becomes 80 and 200 becomes 400, and on the way back the minimum of 100 becomes 200.
    LoadAsset<DataType::FloatVariable>("data/Scale")->Set(2);
    RunFrames(1);
    EXPECT_GT(element.preferredWidth, 250) << "the rest of the run uses the new scale at once";
    RunFor(1.1);
    EXPECT_EQ(element.minHeight, 80);
    EXPECT_EQ(element.preferredWidth, 400);
    // A run restarted from the minimum would show a width near 200 after 0.1 s instead of 400.
    animation.Toggle(true);
    RunFor(0.1);
    EXPECT_EQ(element.preferredWidth, 400) << "the state it is in asks for nothing";
    animation.Toggle(false);
    RunFor(2.1);
    EXPECT_EQ(element.minHeight, 0);
    EXPECT_EQ(element.preferredWidth, 200);
}

// The padding's maximum of 15.2 ends at 16, so it is rounded up; rounding to nearest would give
// 15.
TEST_F(SizeAnimations, GroupPaddingsGrowInWholeUnits) {
    Make(R"({"name": "List", "components": [{"type": "VerticalLayout"}, {"type": "VerticalLayoutElementSizeAnimation",
             "layoutAnimations": [{"type": "PADDING_T", "min": 0, "max": 15.2}, {"type": "SPACING", "min": 2, "max": 9}]}]})");
    At<VerticalLayoutElementSizeAnimation>("/List").Toggle(true);
    RunFor(1.2);
    EXPECT_FLOAT_EQ(At<VerticalLayout>("/List").padding.top, 16);
    EXPECT_FLOAT_EQ(At<VerticalLayout>("/List").spacing, 9);
}

}  // namespace
}  // namespace Testing
