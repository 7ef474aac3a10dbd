// Rectangles and layout, measured without drawing.

#include "engine/ui/layout.h"
#include "support/engine_test.h"

namespace Testing {
namespace {

using namespace Engine;

using Rectangles = EngineTest;

// The panel has no parent and is centred on the origin with y pointing up, so it spans -200 to 200
// across and -100 to 100 in height. The expected numbers below are measured from those edges.
TEST_F(Rectangles, AnchorsPivotAndSizeDeltaGiveTheLocalPositionAndTheCorners) {
    Make(R"({"name": "Panel", "rect": {"size": [400, 200]}, "children": [
        {"name": "Bar", "rect": {"anchorMin": [0, 1], "anchorMax": [1, 1], "pivot": [0.5, 1], "position": [0, -10],
                                 "size": [-40, 30]}}]})");
    auto& bar = At<UiRect>("/Panel/Bar");
    // The size is the span between the anchors plus the size delta. The anchors span the panel's
    // full width and none of its height: 400 - 40 = 360 wide, 0 + 30 = 30 high.
    EXPECT_EQ(bar.Size(), Vec2(360, 30));
    // The local position is where the pivot lies. The anchors put it at the middle of the panel's
    // top edge, (0, 100), and the stored position of -10 brings it down to 90.
    EXPECT_EQ(bar.LocalPosition(), Vec2(0, 90));
    EXPECT_EQ(Vec2(bar.Owner().LocalPosition()), Vec2(0, 90));
    // The corners run clockwise from the lower left: lower left, upper left, upper right, lower
    // right. The tests below index them by this order. With its pivot on its top edge, the bar
    // hangs from 90 down to 60.
    const auto corners = bar.WorldCorners();
    EXPECT_EQ(corners[0], Vec3(-180, 60, 0));
    EXPECT_EQ(corners[1], Vec3(-180, 90, 0));
    EXPECT_EQ(corners[2], Vec3(180, 90, 0));
    EXPECT_EQ(corners[3], Vec3(180, 60, 0));

    // Writing the pivot or anchors keeps the anchored position and the size delta: the bar moves.
    bar.SetPivot({0.5f, 0});
    EXPECT_EQ(bar.AnchoredPosition(), Vec2(0, -10));
    // The pivot stays at y = 90 but is now on the bar's bottom edge, so the bar covers 90 to 120.
    EXPECT_EQ(bar.WorldCorners()[0], Vec3(-180, 90, 0));
    bar.SetAnchors({0, 0}, {1, 0});
    EXPECT_EQ(bar.SizeDelta(), Vec2(-40, 30));
    // The anchors now lie on the panel's bottom edge at -100. The kept position of -10 puts the
    // pivot, and with it the bar's lower edge, at -110.
    EXPECT_EQ(bar.WorldCorners()[0], Vec3(-180, -110, 0));

    // The parent's new size reaches the child, which hears that it was resized; moving alone is no resize.
    int resized = 0;
    auto watch = bar.onResized.Subscribe([&] { ++resized; });
    At<UiRect>("/Panel").SetSizeDelta({500, 200});
    EXPECT_EQ(bar.Size(), Vec2(460, 30));
    bar.SetAnchoredPosition({5, 5});
    EXPECT_EQ(resized, 1);
}

TEST_F(Rectangles, OffsetsAndTheObjectsOwnPositionWriteBackIntoTheStoredValues) {
    Make(R"({"name": "Panel", "rect": {"size": [200, 100]}, "children": [
        {"name": "Fill", "rect": {"anchorMin": [0, 0], "anchorMax": [1, 1], "size": [0, 0]}}]})");
    auto& fill = At<UiRect>("/Panel/Fill");
    // An offset is the distance of a corner from its anchor, and here the anchors are the panel's
    // own corners. The lower left lands at (-100 + 10, -50 + 20) and the upper right at (100 - 30,
    // 50 - 5), which leaves 160 by 75.
    fill.SetOffsetMin({10, 20});
    fill.SetOffsetMax({-30, -5});
    EXPECT_EQ(fill.Size(), Vec2(160, 75));
    EXPECT_EQ(fill.WorldCorners()[0], Vec3(-90, -30, 0));
    EXPECT_EQ(fill.WorldCorners()[2], Vec3(70, 45, 0));

    // The fill's centre was at (-10, 7.5). The move has to go into the stored position alone: if
    // the size delta took part of it, the size below would change.
    fill.Owner().SetLocalPosition({0, 0, 0});
    EXPECT_EQ(fill.LocalPosition(), Vec2(0, 0));
    EXPECT_EQ(fill.Size(), Vec2(160, 75));
}

TEST_F(Rectangles, ScreenPointsMapIntoTheElementAndEdgeInsetsPlaceIt) {
    // The scale of 2 makes the panel 200 by 100 on the screen, centred on (640, 360), while its
    // children still see a rectangle of 100 by 50.
    auto& panel = Make(R"({"name": "Panel", "scale": 2, "rect": {"size": [100, 50], "position": [640, 360]}})");
    auto& rect = panel.Require<UiRect>();
    // The point lies (20, 10) from the pivot on the screen, which the scale halves to (10, 5).
    EXPECT_EQ(rect.ScreenToLocal({660, 370}), Vec2(10, 5));
    // The right edge is at 640 + 50 * 2 = 740, so the two points lie one unit to either side of
    // it.
    EXPECT_TRUE(rect.ContainsScreenPoint({739, 400}));
    EXPECT_FALSE(rect.ContainsScreenPoint({741, 400}));

    auto& child = Make(R"({"name": "Child", "rect": {"pivot": [0, 0]}})", &panel);
    auto& placed = child.Require<UiRect>();
    // Each call settles one axis and leaves the other alone. The inset is measured inwards from
    // the named edge to the child's nearest side, whatever the child's pivot: the top is at 25 -
    // 10 = 15 and the right side at 50 - 5 = 45.
    placed.SetInsetAndSizeFromParentEdge(RectEdge::Top, 10, 20);
    placed.SetInsetAndSizeFromParentEdge(RectEdge::Right, 5, 30);
    EXPECT_EQ(placed.WorldCorners()[2], panel.PointToWorld({45, 15, 0}));
    EXPECT_EQ(placed.Size(), Vec2(30, 20));
}

using Layout = EngineTest;

TEST_F(Layout, AVerticalGroupStacksItsChildrenAndSharesTheRoomByFlexibleSize) {
    Make(R"({"name": "List", "rect": {"size": [200, 300]}, "components": [
        {"type": "VerticalLayout", "padding": {"left": 10, "right": 10, "top": 20, "bottom": 20}, "spacing": 10,
         "childForceExpandHeight": false}],
        "children": [
            {"name": "A", "rect": {}, "components": [{"type": "LayoutElement", "preferredHeight": 40}]},
            {"name": "B", "rect": {}, "components": [{"type": "LayoutElement", "preferredHeight": 60, "flexibleHeight": 1}]},
            {"name": "Hidden", "active": false, "rect": {}},
            {"name": "Aside", "rect": {}, "components": [{"type": "LayoutElement", "ignoreLayout": true}]},
            {"name": "C", "rect": {}, "components": [{"type": "LayoutElement", "minHeight": 30}]}]})");
    // The groups do their work during a frame, so the sizes are read only after one has run.
    RunFrames(1);
    auto top = [&](const char* path) { return At<UiRect>(path).WorldCorners()[1].y; };
    auto height = [&](const char* path) { return At<UiRect>(path).Size().y; };
    EXPECT_EQ(At<UiRect>("/List/A").Size(), Vec2(180, 40));
    // The list's top is at 150, and the padding of 20 brings A to 130. B follows after A's height
    // of 40 and the spacing of 10, at 80.
    EXPECT_EQ(top("/List/A"), 130);
    EXPECT_EQ(top("/List/B"), 80);
    // 300 - 40 padding - 20 spacing - 40 - 60 - 30 = 110 left, all for B.
    EXPECT_EQ(height("/List/B"), 170);
    EXPECT_EQ(height("/List/C"), 30);
    // B's 170 and one more spacing take C from 80 to -100. C ends at -130, which is the bottom
    // padding above the list's edge at -150.
    EXPECT_EQ(top("/List/C"), -100);
    // An element that ignores the layout keeps the default size. Neither it nor the inactive child
    // takes a spacing, which is why three children have only two gaps.
    EXPECT_EQ(At<UiRect>("/List/Aside").Size(), Vec2(100));

    const auto& list = At<VerticalLayout>("/List");
    // Axis 0 is the width and axis 1 the height. Only C sets a minimum, so A and B add nothing
    // here; in the preferred size, C counts with its minimum of 30.
    EXPECT_EQ(list.MinSize(1), 40 + 20 + 30);
    EXPECT_EQ(list.PreferredSize(1), 40 + 20 + 40 + 60 + 30);
    // No child asks for a width, so the padding of 10 on each side is all that is left.
    EXPECT_EQ(list.PreferredSize(0), 20);
}

TEST_F(Layout, ARebuildRunsOnlyWhenSomethingChangedAndSettlesWithinTheFrame) {
    Make(R"({"name": "Row", "rect": {"size": [300, 50]}, "components": [{"type": "HorizontalLayout"}],
        "children": [{"name": "A", "rect": {}}, {"name": "B", "rect": {}}]})");
    RunFrames(1);
    // The counter is compared with its value after the first frame, so rebuilds caused by making
    // the row do not matter.
    const int after = LayoutRebuildCount();
    RunFrames(3);
    EXPECT_EQ(LayoutRebuildCount(), after);
    EXPECT_EQ(At<UiRect>("/Row/B").Size(), Vec2(150, 50));

    Make(R"({"name": "C", "rect": {}})", &ObjectAt("/Row"));
    RunFrames(1);
    // Adding a child costs exactly one rebuild, and its result is complete in the same frame:
    // three children share 300, so C is 100 wide and starts at -150 + 200 = 50.
    EXPECT_EQ(LayoutRebuildCount(), after + 1);
    EXPECT_EQ(At<UiRect>("/Row/C").Size(), Vec2(100, 50));
    EXPECT_EQ(At<UiRect>("/Row/C").WorldCorners()[0].x, 50);
}

TEST_F(Layout, AGridFillsRowsFromItsStartCornerAndAFitterTakesItsPreferredSize) {
    // The pivot at the upper left puts that corner of the grid at the origin, so the children's
    // corners read directly as distances from it, with y going down as negative.
    Make(R"({"name": "Grid", "rect": {"size": [0, 0], "pivot": [0, 1]}, "components": [
        {"type": "GridLayout", "cellSize": [40, 20], "spacing": [5, 5], "constraint": "FixedColumnCount",
         "constraintCount": 3, "padding": {"left": 2, "top": 3}},
        {"type": "SizeFitter", "horizontalFit": "PreferredSize", "verticalFit": "PreferredSize"}],
        "children": [{"name": "0", "rect": {}}, {"name": "1", "rect": {}}, {"name": "2", "rect": {}},
                     {"name": "3", "rect": {}}]})");
    RunFrames(1);
    EXPECT_EQ(At<UiRect>("/Grid").Size(), Vec2(2 + 3 * 40 + 2 * 5, 3 + 2 * 20 + 5));
    // Child 1 is in the second column: 2 + 40 + 5 = 47. Child 3 opens the second row, at -3 - 20 -
    // 5 = -28.
    EXPECT_EQ(At<UiRect>("/Grid/1").WorldCorners()[1], Vec3(47, -3, 0));
    EXPECT_EQ(At<UiRect>("/Grid/3").WorldCorners()[1], Vec3(2, -28, 0));
}

TEST_F(Layout, AGridThatFillsItsWidthTakesFewerLargerCellsWhenNarrowAndNeverShrinksThemBelowTheirSize) {
    struct Case {
        float width;
        Vec2 cell;
        Vec3 second;  ///< The upper left corner of the second child.
    };
    // As many columns are used as fit at the smallest width with their spacing, but at least one,
    // and the rest of the width goes into the cells in proportion. At 620, two columns need 420
    // and three need 640, so there are two of (620 - 20) / 2 = 300, and the height grows from 100
    // to 150.
    const Case cases[] = {
        {1180, {220, 110}, {240, 0, 0}},    // five columns fit: two children keep the width of a full row
        {620, {300, 150}, {320, 0, 0}},     // two
        {380, {380, 190}, {0, -210, 0}},    // one, as wide as the grid: the second child goes below
        {150, {200, 100}, {0, -120, 0}},    // narrower than a cell: the cell keeps its size
    };
    // Widened cells are either resized, or scaled from the smallest cell about the child's own pivot: both fill the
    // same place on the screen.
    for (const bool scaled : {false, true}) {
        const std::string grid = scaled ? "/Scaled" : "/Resized";
        Make(R"({"name": ")" + grid.substr(1) + R"(", "rect": {"size": [1180, 0], "pivot": [0, 1]}, "components": [
            {"type": "GridLayout", "cellSize": [200, 100], "spacing": [20, 20], "fillWidth": true,
             "scaleCells": )" + (scaled ? "true" : "false") + R"(},
            {"type": "SizeFitter", "verticalFit": "PreferredSize"}],
            "children": [{"name": "0", "rect": {}}, {"name": "1", "rect": {"pivot": [0.25, 0.75]}}]})");
        // The same grid goes through all widths, so the last case also shows that the widening and
        // the scale of the earlier ones are undone.
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << c.width << (scaled ? " scaled" : " resized"));
            At<UiRect>(grid).SetSizeDelta({c.width, 0});
            RunFrames(1);
            EXPECT_EQ(At<GridLayout>(grid).CellSizeNow(), c.cell);
            auto& second = At<UiRect>(grid + "/1");
            // A scaled child keeps its size of 200 by 100 and gets its width from the object's
            // scale, 220 / 200 = 1.1 in the first case. The corners include that scale, so they
            // must match in both modes.
            EXPECT_EQ(second.Size(), scaled ? Vec2(200, 100) : c.cell);
            EXPECT_FLOAT_EQ(second.Owner().LocalScale().x, scaled ? c.cell.x / 200 : 1);
            const auto corners = second.WorldCorners();
            for (int axis = 0; axis < 2; ++axis) {
                // The second child's pivot is off its centre, so a scaled cell placed as if the
                // pivot were central would miss this corner. Scaling does not give exact floats,
                // hence the tolerance.
                EXPECT_NEAR(corners[1][axis], c.second[axis], 1e-3f);
                EXPECT_NEAR(corners[3][axis] - corners[1][axis], axis == 0 ? c.cell.x : -c.cell.y, 1e-3f);
            }
            // A second child at y = 0 means a single row; otherwise there are two rows with a
            // spacing of 20 between them.
            EXPECT_EQ(At<UiRect>(grid).Size().y, c.second.y == 0 ? c.cell.y : 2 * c.cell.y + 20);
        }
    }
}

TEST_F(Layout, AFlowWrapsItsChildrenAndItsHeightFollowsTheWidthInTheSameRebuild) {
    Make(R"({"name": "Column", "rect": {"size": [100, 400]}, "components": [
        {"type": "VerticalLayout", "childForceExpandHeight": false}],
        "children": [{"name": "Flow", "rect": {}, "components": [{"type": "FlowLayout", "spacing": [10, 4]}],
            "children": [
                {"name": "A", "rect": {}, "components": [{"type": "LayoutElement", "preferredWidth": 50, "preferredHeight": 10}]},
                {"name": "B", "rect": {}, "components": [{"type": "LayoutElement", "preferredWidth": 30, "preferredHeight": 10}]},
                {"name": "C", "rect": {}, "components": [{"type": "LayoutElement", "preferredWidth": 60, "preferredHeight": 20}]}]}]})");
    RunFrames(1);
    // A and B share the first row; C starts the second. The column gave the flow its width before its height.
    EXPECT_EQ(At<UiRect>("/Column/Flow").Size(), Vec2(100, 10 + 4 + 20));
    EXPECT_EQ(At<UiRect>("/Column/Flow/C").WorldCorners()[1].x, -50);

    At<UiRect>("/Column").SetSizeDelta({200, 400});
    RunFrames(1);
    // All three need 50 + 10 + 30 + 10 + 60 = 160, which fits in 200, so there is one row as high
    // as its tallest child.
    EXPECT_EQ(At<UiRect>("/Column/Flow").Size(), Vec2(200, 20));
}

TEST_F(Layout, AFlowOfColumnsFitsAsManyAsTheWidestChildAllowsAndWidensThemToFillTheRow) {
    Make(R"({"name": "Column", "rect": {"size": [460, 400]}, "components": [
        {"type": "VerticalLayout", "childForceExpandHeight": false}],
        "children": [{"name": "Flow", "rect": {},
            "components": [{"type": "FlowLayout", "spacing": [20, 4], "fillColumns": true}],
            "children": [
                {"name": "A", "rect": {}, "components": [{"type": "LayoutElement", "preferredWidth": 100, "preferredHeight": 10}]},
                {"name": "B", "rect": {}, "components": [{"type": "LayoutElement", "preferredWidth": 80, "preferredHeight": 10}]},
                {"name": "C", "rect": {}, "components": [{"type": "LayoutElement", "preferredWidth": 60, "preferredHeight": 10}]},
                {"name": "D", "rect": {}, "components": [{"type": "LayoutElement", "preferredWidth": 90, "preferredHeight": 10}]}]}]})");
    struct Case {
        float width;
        float column;  ///< The width of every child.
        float cLeft;   ///< Where the third child starts, from the flow's left.
        float height;  ///< Of the flow.
    };
    // The widest child asks for 100: four columns of 100 fit in 460, two of 115 in 250, and one of 90 in 90.
    for (const Case& c : {Case{460, 100, 240, 10}, Case{250, 115, 0, 10 + 4 + 10}, Case{90, 90, 0, 4 * 10 + 3 * 4}}) {
        At<UiRect>("/Column").SetSizeDelta({c.width, 400});
        RunFrames(1);
        for (const char* child : {"/Column/Flow/A", "/Column/Flow/B", "/Column/Flow/C", "/Column/Flow/D"}) {
            EXPECT_EQ(At<UiRect>(child).Size().x, c.column) << child << " at " << c.width;
        }
        // Corners are measured from the column's centre, so half the width is added to get the
        // distance from the left side.
        EXPECT_EQ(At<UiRect>("/Column/Flow/C").WorldCorners()[1].x + c.width / 2, c.cLeft) << c.width;
        EXPECT_EQ(At<UiRect>("/Column/Flow").Size().y, c.height) << c.width;
    }
}

TEST_F(Layout, AnAspectFitterResizesAtOnce) {
    Make(R"({"name": "Frame", "rect": {"size": [400, 100]}, "children": [
        {"name": "Picture", "rect": {}, "components": [{"type": "AspectFitter", "aspectMode": "FitInParent", "aspectRatio": 2}]},
        {"name": "Strip", "rect": {"size": [90, 10]}, "components": [{"type": "AspectFitter", "aspectMode": "WidthControlsHeight", "aspectRatio": 3}]}]})");
    // No frame is run in this test: the fitter has to act when it is made and when its parent
    // changes. At a ratio of 2, the height of 100 is the limit in a frame of 400 by 100; in the
    // square frame further down it is the width.
    EXPECT_EQ(At<UiRect>("/Frame/Picture").Size(), Vec2(200, 100));
    EXPECT_EQ(At<UiRect>("/Frame/Strip").Size(), Vec2(90, 30));
    At<UiRect>("/Frame").SetSizeDelta({100, 100});
    EXPECT_EQ(At<UiRect>("/Frame/Picture").Size(), Vec2(100, 50));
}

}  // namespace
}  // namespace Testing
