// Scroll bars that hide, end indicators, swipes over pages and drag surfaces.

#include "ui/widgets/scroll_behaviours.h"
#include "engine/core/runtime.h"
#include "engine/input/input.h"
#include "support/engine_test.h"

namespace Testing {
namespace {

using namespace Engine;
using namespace Morvane;

/// Three pages of 1000 x 400 on an overlay canvas that covers the screen from (0, 0) to (1000, 400).
constexpr const char* kPages = R"({"name": "Hud", "rect": {"position": [500, 200], "size": [1000, 400]},
    "components": [{"type": "Canvas"}], "children": [{"name": "Pages",
      "rect": {"anchorMin": [0, 0], "anchorMax": [1, 1], "size": [0, 0]},
      "components": [{"type": "Image"}, {"type": "ScrollView", "content": "./Content:UiRect", "vertical": false},
                     {"type": "SnapPages", "itemsVisibleAtOnce": ITEMS}, {"type": "ScrollSnapSwipe"}],
      "children": [{"name": "Content", "rect": {"anchorMin": [0, 0], "anchorMax": [0, 1], "pivot": [0, 0.5],
                                                "size": [3000, 0]},
                    "children": [{"name": "A", "rect": {"size": [1000, 400]}},
                                 {"name": "B", "rect": {"size": [1000, 400]}},
                                 {"name": "C", "rect": {"size": [1000, 400]}}]}]}]})";

// Builds scroll views from scene text and checks the components that sit beside them: bars that
// hide, swipes over pages, drag surfaces, pivots and end indicators. Pages and List make the two
// scenes used more than once, and other tests write their own. Most events are handed straight to
// a component's handler, while one test sends touches through the input service so that components
// on the same object hear the same drag. Layout and fading need frames, so the tests run some
// before reading sizes or activity.
class ScrollBehaviours : public EngineTest {
protected:
    SceneObject& Pages(int itemsVisibleAtOnce = 1) {
        std::string json = kPages;
        // The scene text is not valid until this placeholder, five letters long, has been replaced
        // by a number. The search heeds case, so it passes over the key itemsVisibleAtOnce just
        // before it.
        json.replace(json.find("ITEMS"), 5, std::to_string(itemsVisibleAtOnce));
        return Make(json);
    }

    /// A list 300 high of which the view shows 200.
    SceneObject& List(std::string_view extra) {
        // The text in extra follows a comma in the component list, so it must hold at least one
        // whole component object.
        return Make(std::string(R"({"name": "List", "rect": {"size": [200, 200]},
            "components": [{"type": "ScrollView", "content": "./Content:UiRect", "verticalScrollbar": "./Bar:ScrollBar",
                            "horizontal": false}, )") +
                    std::string(extra) + R"(],
            "children": [{"name": "Content", "rect": {"anchorMin": [0, 1], "anchorMax": [1, 1], "pivot": [0, 1],
                                                      "size": [0, 300]}},
                         {"name": "Bar", "rect": {"size": [8, 200]}, "components": [{"type": "CanvasGroup"},
                                                                                     {"type": "ScrollBar"}]}]})");
    }
};

TEST_F(ScrollBehaviours, ANeededBarFadesOutTwoSecondsAfterActivityAndAFittingOneIsHiddenWithItsScrolling) {
    List(R"({"type": "AutoHideUIScrollbar"})");
    RunFrames(2);
    auto& bar = At<ScrollBar>("/List/Bar");
    // The bar's size is the share of the content in view, here 200 / 300, about 0.67. The test
    // stops here if that fails, as the hiding below would then have another cause.
    ASSERT_LT(bar.Size(), 0.99f) << "the content is larger than the view";
    EXPECT_TRUE(ObjectAt("/List/Bar").IsActive());
    PointerEventData data;
    At<AutoHideUIScrollbar>("/List").OnScroll(data);
    // 1.5 s is still inside the two seconds of waiting; the next 1.2 s bring the total to 2.7 s,
    // which leaves time for the fade as well.
    RunFor(1.5);
    EXPECT_TRUE(ObjectAt("/List/Bar").IsActive());
    RunFor(1.2);
    EXPECT_FALSE(ObjectAt("/List/Bar").IsActive()) << "hidden 2 s after the activity, once faded";

    // The bar is hidden at this point, so the drag must bring it back, and three seconds, longer
    // than the usual wait, must not fade it.
    At<AutoHideUIScrollbar>("/List").OnBeginDrag(data);
    RunFor(3);
    EXPECT_FLOAT_EQ(At<CanvasGroup>("/List/Bar").Alpha(), 1) << "shown for as long as the drag lasts";
    At<AutoHideUIScrollbar>("/List").OnEndDrag(data);

    At<UiRect>("/List/Content").SetSizeDelta({0, 100});
    // One second is less than the wait after activity, so the bar has to go because the content of
    // 100 fits into the view of 200, not because time ran out.
    RunFor(1);
    EXPECT_FALSE(At<ScrollView>("/List").vertical) << "no scrolling where everything fits";
    EXPECT_FALSE(ObjectAt("/List/Bar").IsActive());
}

TEST_F(ScrollBehaviours, SwipesStepOnePageOnlyWhenShortAndQuick) {
    // dx is the finger's way in pixels: a negative one moves left and leads to the next page, a
    // positive one to the page before.
    struct Case {
        int itemsVisibleAtOnce;
        float dx;
        int step;
    };
    // At the fallback density, 2 cm are about 76 pixels; half of what one item takes is 500, or 250 with two.
    for (const Case& c : {Case{1, -50, 0}, Case{1, -200, 1}, Case{1, -600, 0}, Case{1, 200, -1}, Case{2, -300, 0},
                         Case{2, -200, 1}}) {
        SceneObject& made = Pages(c.itemsVisibleAtOnce);
        RunFrames(1);
        auto& swipe = At<ScrollSnapSwipe>("/Hud/Pages");
        auto& pages = At<SnapPages>("/Hud/Pages");
        // Starting on the middle page of three leaves room for a step either way.
        const int start = c.itemsVisibleAtOnce == 1 ? 1 : 0;  // with two in view, page 1 is the last
        pages.GoToPage(start, true);
        PointerEventData data;
        data.position = {500, 200};
        swipe.OnBeginDrag(data);
        data.position.x += c.dx;
        // No frame runs between the start and the end of the drag, so the swipe counts as quick
        // and only its length decides. With one item in view, 50 is below the 76 pixels needed,
        // 200 is a swipe and 600 is beyond the 500 allowed; with two in view, 300 is already
        // beyond 250.
        swipe.OnEndDrag(data);
        EXPECT_EQ(pages.CurrentPage() - start, c.step) << c.itemsVisibleAtOnce << " " << c.dx;
        DestroyNow(made);
    }
}

TEST_F(ScrollBehaviours, ARealSwipeHeardByThePagesAndTheSwipeFilterStepsOnePage) {
    Pages();
    RunFrames(1);
    auto& pages = At<SnapPages>("/Hud/Pages");
    Input& input = Service<Input>();
    for (int swipe = 1; swipe <= 2; ++swipe) {
        // A frame follows each touch so that the drag arrives in pieces, as from a real finger.
        // Four moves of 50 go from 600 to 400, a length that counts as a swipe with one page in
        // view.
        input.Touch(1, {600, 200}, true);
        RunFrames(1);
        for (int step = 1; step <= 4; ++step) {
            input.Touch(1, {600 - 50.0f * static_cast<float>(step), 200}, true);
            RunFrames(1);
        }
        input.Touch(1, {400, 200}, false);
        // The pages get time to settle before the next swipe starts. Both the pages and the swipe
        // filter hear this drag, and if each took its own step the first swipe would already end
        // on page 2.
        RunFor(0.5);
        EXPECT_EQ(pages.CurrentPage(), swipe) << "200 pixels are one page, not two";
    }
    // Pages count from 0, so the last of three is 2, the page on which the second swipe ended.
    EXPECT_EQ(pages.LastPage(), 2);
}

TEST_F(ScrollBehaviours, ADragSurfaceReportsSharesOfItsSizeOrPixels) {
    Make(
        R"({"name": "Pad", "rect": {"size": [200, 100]}, "components": [{"type": "Image"}, {"type": "UiDragControl"}]})");
    auto& pad = At<UiDragControl>("/Pad");
    std::vector<Vec2> seen;
    const Subscription heard = pad.onDragChanged.Subscribe([&](Vec2 v) { seen.push_back(v); });
    PointerEventData data;
    // As shares of the 200 x 100 pad this is 20 / 200 and 10 / 100, so 0.1 both ways; in pixel
    // mode the same movement is reported unchanged.
    data.delta = {20, 10};
    pad.OnDrag(data);
    pad.SetScaleTypeSetting(UiDragControl::ScaleType::Pixel);
    pad.OnDrag(data);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_NEAR(seen[0].x, 0.1f, 1e-6f);
    EXPECT_NEAR(seen[0].y, 0.1f, 1e-6f);
    EXPECT_EQ(seen[1], Vec2(20, 10));
}

TEST_F(ScrollBehaviours, ContentThatFitsIsCentredAndContentThatOverflowsStartsAtItsTop) {
    List(R"({"type": "AutoAlignScrollContentPivot", "autoAlignHorizontal": false})");
    RunFrames(2);
    auto& content = At<UiRect>("/List/Content");
    const Vec2 designed = content.Pivot();
    EXPECT_EQ(designed, Vec2(0, 1)) << "nothing changes while the content stays larger than the view";
    // 120 now fits into the view of 200, so the vertical pivot moves to the middle. The horizontal
    // one stays at 0, as its alignment is switched off in the scene.
    content.SetSizeDelta({0, 120});
    RunFrames(2);
    EXPECT_EQ(content.Pivot(), Vec2(0, 0.5f)) << "fits: the fit pivot";
    // The pivot does not return to the designed (0, 1) but goes to the fill pivot. Changing a
    // pivot can shift what is seen, so the scroll position is checked too, where 1 is the top.
    content.SetSizeDelta({0, 500});
    RunFrames(2);
    EXPECT_EQ(content.Pivot(), Vec2(0, 0)) << "overflows again: the fill pivot";
    EXPECT_NEAR(At<ScrollView>("/List").NormalizedPosition().y, 1, 1e-3f) << "and the view at its top";

    Make(R"({"name": "Bare", "components": [{"type": "ScrollView"}, {"type": "AutoAlignScrollContentPivot"}]})");
    EXPECT_FALSE(At<AutoAlignScrollContentPivot>("/Bare").IsEnabled()) << "nothing to follow without a bar";
    EXPECT_EQ(TakeWarnings().size(), 1u);
}

TEST_F(ScrollBehaviours, AForcedPositionCountsRowsAddedInTheSameFrame) {
    Make(R"({"name": "Rows", "rect": {"size": [200, 200]},
        "components": [{"type": "ScrollView", "content": "./Content:UiRect", "horizontal": false},
                       {"type": "ForceScrollrectPosition"}],
        "children": [{"name": "Content", "rect": {"anchorMin": [0, 1], "anchorMax": [1, 1], "pivot": [0, 1], "size": [0, 0]},
                      "components": [{"type": "VerticalLayout", "childControlHeight": false, "childForceExpandHeight": false},
                                     {"type": "SizeFitter", "verticalFit": "PreferredSize"}]}]})");
    SceneObject& content = ObjectAt("/Rows/Content");
    for (int row = 0; row < 3; ++row) Make(R"({"name": "Row", "rect": {"size": [200, 100]}})", &content);
    RunFrames(1);
    // The fourth row is added after the last frame, so the content's height is still that of three
    // rows when the button is raised.
    Make(R"({"name": "Row", "rect": {"size": [200, 100]}})", &content);
    // Scenes write the position as a property, from a designer event.
    Make(R"({"name": "ToEnd", "components": [{"type": "Button",
             "onClick": {"target": "/Rows:ForceScrollrectPosition", "set": "verticalNormalizedPosition", "with": 0}}]})");
    // 0 is the bottom. The layout must be brought up to date within this call: four rows make 400,
    // less the view of 200 gives an offset of 200, while the old height of 300 would give only
    // 100.
    At<Button>("/ToEnd").onClick.Raise();
    EXPECT_NEAR(content.Require<UiRect>().AnchoredPosition().y, 200, 0.5f) << "four rows of 100, two of them seen";

    Make(R"({"name": "Pages", "rect": {"size": [100, 100]},
             "components": [{"type": "ScrollView", "content": "./Content:UiRect", "vertical": false}, {"type": "SnapPages"}],
             "children": [{"name": "Content", "rect": {"anchorMin": [0, 0], "anchorMax": [0, 1], "pivot": [0, 0.5], "size": [300, 0]},
                           "children": [{"name": "A", "rect": {"size": [100, 100]}, "components": [{"type": "ScrollSnapItemCenter"}]},
                                        {"name": "B", "rect": {"size": [100, 100]}, "components": [{"type": "ScrollSnapItemCenter"}]},
                                        {"name": "C", "rect": {"size": [100, 100]}, "components": [{"type": "ScrollSnapItemCenter"}]}]}]})");
    RunFrames(1);
    PointerEventData click;
    // C is the third item and so page 2. The page is read straight after the tap, without waiting
    // for the view to scroll there.
    At<ScrollSnapItemCenter>("/Pages/Content/C").OnPointerClick(click);
    EXPECT_EQ(At<SnapPages>("/Pages").CurrentPage(), 2) << "a tap on an item goes to it";
}

TEST_F(ScrollBehaviours, EndIndicatorsShowWhereThereIsMoreToSee) {
    Make(R"({"name": "Left"})");
    Make(R"({"name": "Right"})");
    Make(R"({"name": "Strip", "rect": {"size": [300, 80]},
             "components": [{"type": "ScrollView", "content": "./Content:UiRect", "vertical": false},
                            {"type": "ScrollRectLimits", "limitLeft": "/Left", "limitRight": "/Right"}],
             "children": [{"name": "Content", "rect": {"anchorMin": [0, 0], "anchorMax": [0, 1], "pivot": [0, 0.5],
                                                       "size": [900, 0]}}]})");
    auto& limits = At<ScrollRectLimits>("/Strip");
    // The ends have some tolerance: 0.03 already counts as the left end and 0.97 as the right one,
    // so a view that rests slightly short of an end does not show its indicator. In the middle
    // both are shown.
    const std::tuple<float, bool, bool> cases[] = {{0.03f, false, true}, {0.5f, true, true}, {0.97f, true, false}};
    for (auto [x, left, right] : cases) {
        limits.UpdateLimits({x, 0.5f});
        EXPECT_EQ(ObjectAt("/Left").IsActive(), left) << x;
        EXPECT_EQ(ObjectAt("/Right").IsActive(), right) << x;
    }
}

}  // namespace
}  // namespace Testing
