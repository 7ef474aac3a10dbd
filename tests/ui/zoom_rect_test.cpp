// Zooming a plan by wheel, pinch and gesture, with markers that keep their size.

#include "support/engine_test.h"
#include "ui/widgets/zoom_rect.h"

namespace Testing {
namespace {

using namespace Engine;
using namespace Morvane;

class Zoom : public EngineTest {
protected:
    // View and Plan name each other by sibling paths, so both have to be built in one template
    // under Hud.
    Zoom() {
        Make(R"({"name": "Hud", "rect": {"anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0], "size": [800, 600]},
                 "children": [
                   {"name": "View", "components": [{"type": "ScrollView", "content": "../Plan:UiRect"}]},
                   {"name": "Plan", "rect": {"size": [400, 300], "position": [400, 300]},
                    "components": [{"type": "Image"}, {"type": "UiZoomRect", "scrollrect": "../View:ScrollView"}],
                    "children": [{"name": "Pin", "components": [{"type": "UiInverseZoomRectItem"}]}]}]})");
    }
    UiZoomRect& Rect() { return At<UiZoomRect>("/Hud/Plan"); }
};

TEST_F(Zoom, APinchKeepsThePointBetweenTheFingersWhereItIsAndStopsAtTheLimits) {
    const Vec2 fingers(500, 350);
    auto& rect = At<UiRect>("/Hud/Plan");
    const auto before = rect.ScreenToLocal(fingers);
    // The test stops here when the point has no local position, because the next line dereferences
    // it.
    ASSERT_TRUE(before);
    // The same point of the plan, as a share of its rectangle, whatever the pivot.
    const Vec2 share = (*before + rect.Pivot() * rect.Size()) / rect.Size();
    PinchEventData pinch{.delta = 0.8f, .position = fingers};
    Rect().OnPinch(pinch);
    EXPECT_FLOAT_EQ(Rect().Zoom(), 0.8f);
    // The share is turned back into a local point with the size and pivot read after the pinch, so
    // the check holds whether zooming changes the rectangle or its scale. The pin's scale is the
    // inverse of the zoom: 1 / 0.8 = 1.25.
    const Vec3 world = ObjectAt("/Hud/Plan").PointToWorld(Vec3(share * rect.Size() - rect.Pivot() * rect.Size(), 0));
    EXPECT_NEAR(world.x, fingers.x, 0.01f);
    EXPECT_NEAR(world.y, fingers.y, 0.01f);
    EXPECT_FLOAT_EQ(ObjectAt("/Hud/Plan/Pin").LocalScale().x, 1.25f) << "the pin keeps its size on screen";

    // Pinch deltas multiply the current zoom: 0.8 * 0.5 would be 0.4, which the lower limit raises
    // to 0.5. The second pinch starts at that limit and still announces 0.5.
    pinch.delta = 0.5f;
    std::vector<float> announced;
    const Subscription heard = Rect().onZoomChanged.Subscribe([&](float zoom) { announced.push_back(zoom); });
    Rect().OnPinch(pinch);
    Rect().OnPinch(pinch);
    EXPECT_EQ(announced, (std::vector<float>{0.5f, 0.5f})) << "announced even where the clamp holds it";
}

TEST_F(Zoom, PercentsMapOntoTheRangeAndTheWheelShrinksAwayFromTheUser) {
    // The range runs from 0.5 to 1, so 0.75 gives (0.75 - 0.5) / 0.5 = 0.5.
    const std::pair<float, float> cases[] = {{0.5f, 0}, {1, 1}, {0.75f, 0.5f}};
    for (auto [zoom, percent] : cases) {
        Rect().SetZoom(zoom);
        EXPECT_FLOAT_EQ(Rect().ZoomPercent(), percent) << zoom;
    }
    // A share above 1 is held at the upper limit.
    Rect().SetZoomPercent(2);
    EXPECT_FLOAT_EQ(Rect().Zoom(), 1);

    RunFrames(1);
    // Ten steps are enough to reach the lower limit. A positive step shrinks the plan and a
    // negative one enlarges it.
    for (int step = 0; step < 10; ++step) Rect().ChangeZoom({400, 300}, 1, nullptr);
    EXPECT_FLOAT_EQ(Rect().Zoom(), 0.5f);
    Rect().ChangeZoom({400, 300}, -1, nullptr);
    EXPECT_GT(Rect().Zoom(), 0.5f);

    ObjectAt("/Hud/Plan").SetActive(false);
    ObjectAt("/Hud/Plan").SetActive(true);
    EXPECT_FLOAT_EQ(Rect().Zoom(), 1) << "enabling restores the start size";
}

TEST_F(Zoom, SwitchedOffDuringAGestureItGivesTheScrollViewBack) {
    auto& view = At<ScrollView>("/Hud/View");
    // The gesture takes the scroll view out of action while it runs. No end of the gesture is sent
    // here, so disabling the component has to hand the view back by itself.
    Rect().Gesture_TransformStarted();
    EXPECT_FALSE(view.IsEnabled());
    Rect().SetEnabled(false);
    EXPECT_TRUE(view.IsEnabled());
}

}  // namespace
}  // namespace Testing
