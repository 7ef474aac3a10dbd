// Interlocking grids and circles of children.

#include "ui/layout/grids.h"
#include "engine/ui/controls.h"
#include "support/desktop_screen.h"
#include "support/engine_test.h"

namespace Testing {
namespace {

using namespace Engine;
using namespace Morvane;

// Checks where children end up in hexagonal, circular and column layouts, and how helper
// components fill in a GridLayout. The first tests build a group, lay it out at once without a
// frame and measure from its upper left corner. The later ones watch components that write cell
// size, spacing and constraint into a grid, when they are made or in a later frame.
class Grids : public EngineTest {
protected:
    // The children go in before the rebuild, which lays the group out without waiting for a frame.
    // Zero children is a valid count.
    SceneObject& Group(const std::string& component, int children) {
        SceneObject& made = Make(R"({"name": "G", "rect": {"anchorMin": [0, 1], "anchorMax": [0, 1], "pivot": [0, 1],
                                    "size": [300, 300]}, "components": [)" +
                                 component + "]}");
        for (int index = 0; index < children; ++index) Make(R"({"name": "C", "rect": {}})", &made);
        RebuildLayoutNow(made.Require<UiRect>());
        return made;
    }
    /// The child's left and top edges, from the group's upper left corner.
    static Vec2 Place(SceneObject& group, int index) {
        const auto& rect = group.Child(index).Require<UiRect>();
        // Offsets grow upwards, so the top edge is negated: -100 becomes 100 below the group's
        // top.
        return {rect.OffsetMin().x, -rect.OffsetMax().y};
    }
};

TEST_F(Grids, AlternateRowsShiftByHalfACellAwayFromTheAlignment) {
    SceneObject& left = Group(R"({"type": "HexagonalGrid"})", 7);
    EXPECT_FLOAT_EQ(left.Require<HexagonalGrid>().PreferredSize(0), 300);
    EXPECT_EQ(Place(left, 0), Vec2(0, 0));
    // The 300 wide group holds three cells of 100, so child 3 opens the second row and moves half
    // a cell, 50, to the right.
    EXPECT_EQ(Place(left, 3), Vec2(50, 100));
    EXPECT_EQ(Place(left, 6), Vec2(0, 200));
    DestroyNow(left);

    SceneObject& right = Group(R"({"type": "HexagonalGrid", "childAlignment": "UpperRight"})", 7);
    // Aligned right, it is the first row that moves, to the left: child 0 stands at -50, outside
    // the group, and the second row starts at 0.
    EXPECT_EQ(Place(right, 0), Vec2(-50, 0));
    EXPECT_EQ(Place(right, 3), Vec2(0, 100));
    DestroyNow(right);

    // No children, or cells that take no room, must not divide by zero.
    SceneObject& empty = Group(R"({"type": "HexagonalGrid"})", 0);
    DestroyNow(empty);
    SceneObject& flat = Group(R"({"type": "HexagonalGrid", "cellSize": [0, 0]})", 3);
    EXPECT_EQ(Place(flat, 2), Vec2(0, 0)) << "all in one row";
}

TEST_F(Grids, ACircleSharesItsRangeAmongItsChildren) {
    // A cell's left or top edge is its centre less half of its 20: 150 + 100 - 10 = 240 on the
    // right or below, 150 - 100 - 10 = 40 on the left or above.
    SceneObject& circle = Group(R"({"type": "CircleLayout", "cellSize": [20, 20], "circleRadius": 100})", 4);
    // Centres to the right, below, to the left and above the middle (150, 150).
    EXPECT_NEAR(Place(circle, 0).x, 240, 1e-3f);
    EXPECT_NEAR(Place(circle, 1).y, 240, 1e-3f);
    EXPECT_NEAR(Place(circle, 2).x, 40, 1e-3f);
    EXPECT_NEAR(Place(circle, 3).y, 40, 1e-3f);
}

TEST_F(Grids, ColumnsFlowFromTheTopAndStartAgainWhenFull) {
    const std::string child = R"({"name": "C", "rect": {},
        "components": [{"type": "LayoutElement", "preferredWidth": 100, "preferredHeight": 100}]})";
    struct Case {
        float height;
        std::string alignment;
        std::vector<Vec2> places;
        float width;
    };
    // Three children need 3 x 100 + 2 x 10 = 320: they fit in 330, while 319 takes two per column.
    // Two columns are 100 + 20 + 100 = 220 wide, three are 340. Aligned right, the columns begin
    // at 400 - 220 = 180 and the short one comes first, so children 0 and 1 stand on the left.
    const std::vector<Case> cases{
        {330, "UpperLeft", {{0, 0}, {0, 110}, {0, 220}, {120, 0}, {120, 110}}, 220},
        {319, "UpperLeft", {{0, 0}, {0, 110}, {120, 0}, {120, 110}, {240, 0}}, 340},
        {330, "UpperRight", {{180, 0}, {180, 110}, {300, 0}, {300, 110}, {300, 220}}, 220},
    };
    for (const Case& c : cases) {
        SceneObject& group = Make(R"({"name": "F", "rect": {"anchorMin": [0, 1], "anchorMax": [0, 1], "pivot": [0, 1],
            "size": [400, )" + std::to_string(c.height) +
                                  R"(]}, "components": [{"type": "VFlowLayoutGroup",
            "SpacingX": 20, "SpacingY": 10, "childAlignment": ")" +
                                  c.alignment + R"("}]})");
        for (int index = 0; index < 5; ++index) Make(child, &group);
        RebuildLayoutNow(group.Require<UiRect>());
        for (int index = 0; index < 5; ++index)
            EXPECT_EQ(Place(group, index), c.places[index]) << c.height << c.alignment << index;
        EXPECT_FLOAT_EQ(group.Require<VFlowLayoutGroup>().MinSize(0), c.width);
        DestroyNow(group);
    }
}

}  // namespace
TEST_F(Grids, CellsFollowAReferenceAndChosenOverridesLayTheGridOutAfresh) {
    Make(R"({"name": "Reference", "rect": {"size": [80, 60]}})");
    Make(R"({"name": "Tiles", "rect": {"size": [300, 300]},
             "components": [{"type": "GridLayout"}, {"type": "GridItemSize", "rectTarget": "/Reference"}]})");
    RunFrames(1);
    EXPECT_EQ(At<GridLayout>("/Tiles").cellSize, Vec2(80, 60));
    At<UiRect>("/Reference").SetSizeDelta({90, 45});
    RunFrames(1);
    EXPECT_EQ(At<GridLayout>("/Tiles").cellSize, Vec2(90, 45));

    Make(R"({"name": "Scroll", "rect": {"size": [300, 300]}, "components": [{"type": "ScrollView"}], "children": [
        {"name": "Grid", "rect": {"size": [300, 300]}, "components": [{"type": "GridLayout", "cellSize": [50, 50]},
            {"type": "CustomGridLayoutSetting", "overrideSpacing": true, "spacing": [6, 4], "cellSize": [10, 10],
             "overrideConstraint": true, "constraint": "FixedColumnCount", "overrideConstraintCount": true,
             "constraintCount": 3}]}]})");
    auto& grid = At<GridLayout>("/Scroll/Grid");
    // The values are in the grid as soon as it is made; the grid and the scroll view around it
    // stay off until the next frame.
    EXPECT_EQ(grid.spacing, Vec2(6, 4));
    EXPECT_EQ(grid.constraint, GridLayout::Constraint::FixedColumnCount);
    EXPECT_EQ(grid.constraintCount, 3);
    EXPECT_EQ(grid.cellSize, Vec2(50, 50)) << "a value without its flag stays the grid's own";
    EXPECT_FALSE(grid.IsEnabled()) << "off for a frame, so that it lays out from scratch";
    EXPECT_FALSE(At<ScrollView>("/Scroll").IsEnabled());
    RunFrames(1);
    EXPECT_TRUE(grid.IsEnabled());
    EXPECT_TRUE(At<ScrollView>("/Scroll").IsEnabled());
}

TEST_F(Grids, ARelativeGridTakesTheRecordOfTheScreensShapeAndSizesCellsFromItsModel) {
    auto screen = std::make_shared<Testing::DesktopScreen>();
    // The screen has to be in place before the scene, whose grid picks its record while it is
    // made.
    ProvideService<Screen>(screen);
    Make(R"({"name": "Hud", "components": [{"type": "Canvas"}], "children": [
        {"name": "Model", "rect": {"size": [400, 1000]}},
        {"name": "Grid", "rect": {"size": [600, 600]}, "components": [{"type": "GridLayout"},
            {"type": "RelativeGridLayoutCellSetting", "rectModel": "/Hud/Model",
             "portraitScreenSettings": {"relativeCellSize": [0.5, 0.1], "constantCellSize": [10, 0], "spacing": [4, 4],
                                        "constraint": "FixedColumnCount", "constraintCount": 1, "padding": {"left": 8}},
             "landscapeScreenSettings": {"relativeCellSize": [0.25, 0.25], "constraint": "FixedRowCount", "constraintCount": 3}}]}]})");
    // A quarter of the 400 x 1000 model is the 100 x 250 expected here.
    auto& grid = At<GridLayout>("/Hud/Grid");
    // Sideways: the landscape record.
    EXPECT_EQ(grid.cellSize, Vec2(100, 250));
    EXPECT_EQ(grid.constraint, GridLayout::Constraint::FixedRowCount);
    EXPECT_EQ(grid.constraintCount, 3);

    // Upright, applied again when its rectangle changes size: the portrait record, cell 210 x 100.
    screen->size = {700, 1000};
    At<UiRect>("/Hud/Grid").SetSizeDelta({500, 600});
    RunFrames(1);
    // 0.5 x 400 + 10 = 210 and 0.1 x 1000 + 0 = 100.
    EXPECT_EQ(grid.cellSize, Vec2(210, 100));
    EXPECT_EQ(grid.spacing, Vec2(4, 4));
    EXPECT_EQ(grid.padding.left, 8);
    EXPECT_EQ(grid.constraintCount, 1);

    // A portrait cell more than twice as tall as wide gives way to the landscape record.
    auto& setting = At<RelativeGridLayoutCellSetting>("/Hud/Grid");
    // Half of the 400 x 1000 model gives 200 x 500, a ratio of 2.5, so the landscape record is
    // used. Its own cell, 100 x 250, has the same ratio and is taken all the same.
    setting.portraitScreenSettings.relativeCellSize = {0.5f, 0.5f};
    setting.portraitScreenSettings.constantCellSize = {0, 0};
    setting.ApplySettings();
    EXPECT_EQ(grid.cellSize, Vec2(100, 250));
}

}  // namespace Testing
