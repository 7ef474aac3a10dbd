// Rectangles and layout sizes that grow and shrink between two states.

#include "support/engine_test.h"
#include "ui/layout/size_animations.h"

namespace Testing {
namespace {

using namespace Engine;
using namespace Morvane;

class SizeAnimations : public EngineTest {
protected:
    RectTransformSizeAnimation& Drawer() {
        Make(R"({"name": "Drawer", "rect": {"size": [40, 100]}, "components": [{"type": "RectTransformSizeAnimation",
                 "factor": 2, "layoutAnimations": [{"type": "WIDTH", "min": 40, "max": 320},
                                                   {"type": "HEIGHT", "min": 100, "max": 150}]}]})");
        return At<RectTransformSizeAnimation>("/Drawer");
    }
};

TEST_F(SizeAnimations, ARunTakesOneOverFactorSecondsAndDropsRequestsMeanwhile) {
    auto& drawer = Drawer();
    auto& rect = At<UiRect>("/Drawer");
    drawer.Toggle(true);
    RunFor(0.25);
    EXPECT_GT(rect.SizeDelta().x, 40);
    EXPECT_LT(rect.SizeDelta().x, 320);
    drawer.Toggle(false);  // dropped
    RunFor(0.35);
    EXPECT_EQ(rect.SizeDelta(), Vec2(320, 150));
    EXPECT_TRUE(drawer.CurrentState());
}

TEST_F(SizeAnimations, CutOffByDeactivationItEndsAtItsTargetAndHearsTheNextRequest) {
    auto& drawer = Drawer();
    drawer.Toggle(true);
    RunFor(0.1);
    ObjectAt("/Drawer").SetActive(false);
    EXPECT_EQ(At<UiRect>("/Drawer").SizeDelta(), Vec2(320, 150));
    EXPECT_FALSE(drawer.IsPlaying());
    ObjectAt("/Drawer").SetActive(true);
    drawer.Toggle(false);
    RunFor(0.6);
    EXPECT_EQ(At<UiRect>("/Drawer").SizeDelta(), Vec2(40, 100));
}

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
