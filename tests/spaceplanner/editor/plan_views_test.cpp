/*
 * Checks what the plan's views show for given corners, walls, rooms and zones. Most tests build an
 * element in the plan, create its view from a JSON object and tie the two with SetRenderer; the
 * mesh tests use a view alone. The element is then changed or its display switched, and the view's
 * texts, angles, boxes or mesh data are read back. Where a change needs a redraw, the test asks
 * for it or runs a frame before it reads.
 */
#include <gtest/gtest.h>

#include "engine/render/components/renderers.h"
#include "engine/ui/label.h"
#include "spaceplanner/editor/plan_views.h"
#include "spaceplanner/model/plan_scene.h"
#include "spaceplanner/model/shape_creator.h"
#include "support/engine_test.h"

namespace Morvane::SpacePlanner {
namespace {

using Engine::Vec2;
using Engine::Vec3;

class PlanViews : public Testing::EngineTest {
protected:
    std::shared_ptr<SpacePlannerScene> plan = SpacePlannerScene::Create();

    template <class View>
    View& ViewOn(std::string_view json) {
        return Make(json).Require<View>();
    }
};

TEST_F(PlanViews, AStretchedStripKeepsItsBorders) {
    auto& strip = ViewOn<SpriteSlice>(R"({"name": "Strip", "components": [{"type": "SpriteSlice", "width": 1,
        "height": 0.2, "boarder": {"left": 0.1, "right": 0.1, "top": 0.05, "bottom": 0.05}}]})");
    strip.width = 10;
    strip.Resize();
    const auto& positions = strip.MeshAsset()->Data().positions;
    ASSERT_EQ(positions.size(), 16u);
    // Measured from the middle of the strip: half of 10 is 5, and a border of 0.1 puts the inner
    // column at 4.9. Borders stretched along with the strip would be ten times as wide, 1 instead
    // of 0.1.
    const float columns[4] = {-5, -4.9f, 4.9f, 5};
    const float rows[4] = {0.1f, 0.05f, -0.05f, -0.1f};
    for (int i = 0; i < 16; ++i) {
        EXPECT_FLOAT_EQ(positions[i].x, columns[i % 4]) << "corner " << i;
        EXPECT_FLOAT_EQ(positions[i].y, rows[i / 4]) << "corner " << i;
    }
    // Four by four corners bound nine cells of two triangles: 9 * 2 * 3 = 54.
    EXPECT_EQ(strip.MeshAsset()->Data().indices.size(), 54u);
    strip.SetColor({0, 1, 0, 1});
    EXPECT_EQ(strip.MeshAsset()->Data().colors.back(), Engine::Color(0, 1, 0, 1));
}

TEST_F(PlanViews, ACornerShowsTheAnglesBetweenItsWalls) {
    WriteContent("templates/angle.json", R"({"name": "Angle", "components": [{"type": "SpacePlannerVerticeInfoCanvas"}]})");
    struct Case {
        std::vector<Vec2> leaving;
        std::vector<std::pair<float, float>> sizeAndHeading;
    };
    // With three walls each gap between neighbours has a label, but a lone wall has no angle and
    // two walls show one label instead of two. The headings point away from the gap: for walls
    // along x and y the bisector is at 45 degrees, and 45 + 180 + 360 = 585. They are compared as
    // plain numbers, so 225 would fail there although it is the same direction.
    const Case cases[] = {
        {{{1, 0}}, {}},
        {{{1, 0}, {-1, 0}}, {{180, 270}}},
        {{{1, 0}, {0, 1}}, {{90, 585}}},
        {{{1, 0}, {0, 1}, {-1, 0}}, {{90, 315}, {180, 90}, {90, 225}}},
    };
    for (const Case& c : cases) {
        // Each case gets its own corner at the same place, so the walls of earlier cases do not
        // count with it.
        auto corner = plan->CreateVertice({0, 0});
        for (Vec2 direction : c.leaving) plan->CreateEdge(corner, plan->CreateVertice(direction * 3.0f));
        auto& view = ViewOn<SpacePlanner2dVerticeRenderBehaviour>(R"({"name": "Corner",
            "components": [{"type": "SpacePlanner2dVerticeRenderBehaviour", "infoNode": "./Info",
                            "infoCanvasTemplate": "templates/angle"}], "children": [{"name": "Info"}]})");
        corner->SetRenderer(&view);
        view.UpdateInfoList();
        ASSERT_EQ(view.infoCanvasList.size(), c.sizeAndHeading.size()) << c.leaving.size() << " walls";
        for (std::size_t i = 0; i < c.sizeAndHeading.size(); ++i) {
            EXPECT_FLOAT_EQ(view.infoCanvasList[i]->AngleSize(), c.sizeAndHeading[i].first) << "label " << i;
            EXPECT_FLOAT_EQ(view.infoCanvasList[i]->AngleHeading(), c.sizeAndHeading[i].second) << "label " << i;
        }
    }
}

TEST_F(PlanViews, WallsReadUprightAndShowTheirTags) {
    auto a = plan->CreateVertice({0, 0});
    struct Case {
        Vec2 end;
        float turn;
    };
    // A wall that runs down or to the left is turned by half a circle, so its text is not upside
    // down: (0, -2) heads for 270 degrees and is shown at 90, (-2, 0) for 180 and is shown at 0.
    for (const Case& c : {Case{{0, 2}, 90}, Case{{0, -2}, 90}, Case{{-2, 0}, 0}, Case{{2, 2}, 45}}) {
        auto wall = plan->CreateEdge(a, plan->CreateVertice(c.end));
        wall->tags = {"Door", "Window"};
        auto& view = ViewOn<SpacePlanner2dEdgeRenderBehaviour>(R"({"name": "Wall",
            "components": [{"type": "SpacePlanner2dEdgeRenderBehaviour", "mainNode": "./Strip:SpriteSlice",
                            "tagNode": "./Tags", "sizeText": "./Tags:Label"}],
            "children": [{"name": "Strip", "components": [{"type": "SpriteSlice"}]},
                         {"name": "Tags", "active": false, "components": [{"type": "Label"}]}]})");
        wall->SetRenderer(&view);
        EXPECT_NEAR(view.Owner().LocalEuler().z, c.turn, 1e-3) << "towards " << c.end.x << ", " << c.end.y;
        // Comes down to the wall's length: the strip is as long as the wall, about 2.83 for (2,
        // 2).
        EXPECT_FLOAT_EQ(view.mainNode->width, 2 * glm::length(c.end) / 2);
        EXPECT_EQ(view.sizeText->Text(), "Door - Window");
        EXPECT_TRUE(view.tagNode->IsActive());
    }
}

/// A wall from (0, 0) to (4, 0) that shows its length on a dimension line, as the office plan's walls do: the line's
/// canvas is a hundredth of a metre to the unit, its figure 60 by 20 units.
class WallLength : public PlanViews {
protected:
    WallLength() {
        wall->SetRenderer(&ViewOn<SpacePlanner2dEdgeRenderBehaviour>(R"({"name": "Wall",
            "components": [{"type": "SpacePlanner2dEdgeRenderBehaviour", "infoNode": "./Dimension"}],
            "children": [{"name": "Dimension", "active": false, "scale": 0.01, "rect": {"size": [100, 40]},
                "components": [{"type": "Canvas", "mode": "World"},
                    {"type": "SpacePlannerEdgeInfoCanvas", "mCanvasRect": ".:UiRect", "edgeRender": "..",
                     "sizeText": "./Text:Label", "mLeftLineRect": "./Left:UiRect", "mRightLineRect": "./Right:UiRect"}],
                "children": [
                    {"name": "Left", "rect": {"anchorMin": [0, 0.5], "anchorMax": [0.5, 0.5], "size": [0, 4]}},
                    {"name": "Right", "rect": {"anchorMin": [0.5, 0.5], "anchorMax": [1, 0.5], "size": [0, 4]}},
                    {"name": "Text", "rect": {"size": [60, 20]}, "components": [{"type": "Label"}]}]}]})"));
    }
    // The cast is unchecked and relies on the renderer that the constructor attached. The tests
    // switch the display on before they ask for the figure.
    SpacePlannerEdgeInfoCanvas& Figure() {
        return *static_cast<SpacePlanner2dEdgeRenderBehaviour*>(wall->BaseRenderer())->InfoCanvas();
    }

    // Members are initialised in the order of declaration, after the base class: plan first, then
    // both corners, then the wall that needs them. The constructor's body, which uses the wall,
    // runs last.
    std::shared_ptr<SpacePlannerVertice> start = plan->CreateVertice({0, 0}), end = plan->CreateVertice({4, 0});
    std::shared_ptr<SpacePlannerEdge> wall = plan->CreateEdge(start, end);
};

TEST_F(WallLength, ShowsThePresentLengthFromTheFirstPictureOn) {
    wall->DisplayInfo(true);
    EXPECT_EQ(Figure().sizeText->Text(), "4m");
    // Edited while hidden, as a wall that another one splits: shown again, it tells the new length at once.
    wall->DisplayInfo(false);
    end->SetPosition({7, 0});
    wall->Render();
    // No frame runs between this call and the check, so the text has to be up to date when the
    // call returns.
    wall->DisplayInfo(true);
    EXPECT_EQ(Figure().sizeText->Text(), "7m");
    end->SetPosition({2.5f, 0});
    // Here neither Render nor DisplayInfo is called; the passing frame alone updates the figure.
    RunFrames(1);
    EXPECT_EQ(Figure().sizeText->Text(), "2.5m") << "While shown, it follows the wall.";
    // The figure stands just beside the wall: half its height and a gap of 0.3 of it, 20 units of a centimetre.
    const Engine::Rect box = Figure().FigureBox();
    EXPECT_NEAR(box.Center().x, 1.25f, 1e-4);
    EXPECT_NEAR(box.Center().y, (10 + 6) / 100.0f, 1e-4);
}

TEST_F(WallLength, AroundASelectedCornerTheFigureKeepsOffOtherLabels) {
    wall->DisplayInfo(true);
    const Engine::Rect usual = Figure().FigureBox();
    // The same box mirrored across the wall: the usual centre is at y = 0.16, so it moves down by
    // 0.32 to -0.16.
    const Engine::Rect below = usual.Moved({0, -2 * usual.Center().y});
    const Vec3 corner(0, 0, 0);
    const struct {
        const char* what;
        std::vector<Engine::Rect> labels;
        bool clear;
    } cases[] = {
        {"a label where the figure usually stands sends it to the other side", {usual}, true},
        {"labels on both sides of the middle send it along the wall, away from the corner", {usual, below}, true},
        {"a label over the whole wall leaves it where it covers least", {{-1, -1, 6, 2}}, false},
    };
    // All cases work on the same figure with no reset between them, so the labels of each call
    // have to take the place of the earlier ones.
    for (const auto& c : cases) {
        Figure().Avoid(corner, c.labels);
        Figure().Refresh();
        const Engine::Rect now = Figure().FigureBox();
        const bool overlaps =
            std::ranges::any_of(c.labels, [&](const Engine::Rect& label) { return now.Overlaps(label); });
        EXPECT_EQ(overlaps, !c.clear) << c.what;
        EXPECT_GE(now.x, 0) << c.what << ": the figure stays along the wall.";
        EXPECT_LE(now.XMax(), 4.0001f) << c.what;
    }
    Figure().Avoid(corner, {usual, below});
    Figure().Refresh();
    // The wall's middle is at x = 2, so the figure has to lie in the half farther from the corner.
    EXPECT_GT(Figure().FigureBox().Center().x, 2) << "Away from the corner at the wall's start.";
    Figure().Avoid(Vec3(4, 0, 0), {usual, below});
    Figure().Refresh();
    EXPECT_LT(Figure().FigureBox().Center().x, 2) << "Away from the corner at the wall's end.";
    // Shown anew, as when the wall itself is selected, it is back in its usual place.
    wall->DisplayInfo(false);
    wall->DisplayInfo(true);
    EXPECT_EQ(Figure().FigureBox(), usual);
}

TEST_F(PlanViews, RoomsShowTheirAreaAtTheirLabelPoint) {
    auto a = plan->CreateVertice({0, 0}), b = plan->CreateVertice({3, 0}), c = plan->CreateVertice({3, 2.5f});
    auto d = plan->CreateVertice({0, 2.5f});
    plan->CreateEdge(a, b);
    plan->CreateEdge(b, c);
    plan->CreateEdge(c, d);
    plan->CreateEdge(d, a);
    auto room = plan->CreateBlock({a, b, c, d});
    room->tags = {"Circulation", "NoDoor"};
    auto& view = ViewOn<SpacePlanner2dPathRenderBehaviour>(R"({"name": "Room",
        "components": [{"type": "SpacePlanner2dPathRenderBehaviour", "infoNode": "./Label", "infoText": "./Label/Area:Label",
                        "infoTags": "./Label/Tags:Label"}],
        "children": [{"name": "Label", "children": [{"name": "Area", "components": [{"type": "Label"}]},
                                                    {"name": "Tags", "components": [{"type": "Label"}]}]}]})");
    room->SetRenderer(&view);
    EXPECT_EQ(view.infoText->Text(), "7.5m²");
    EXPECT_EQ(view.infoTags->Text(), "Circulation\nNoDoor");
    // The label point has to be near the middle of the 3 by 2.5 m room; 0.3 m of play leaves the
    // exact spot open.
    EXPECT_NEAR(glm::distance(Vec2(view.infoNode->LocalPosition()), Vec2(1.5f, 1.25f)), 0, 0.3f);
    const auto outline = view.FillOutline();
    ASSERT_EQ(outline.size(), 4u);
    // Each corner moves a centimetre inwards along its bisector, so the fill keeps off the walls.
    EXPECT_NEAR(outline[0].x, 0.01f / std::sqrt(2.0f), 1e-5);
    EXPECT_NEAR(outline[0].y, 0.01f / std::sqrt(2.0f), 1e-5);

    view.SplitBlock(3);
    EXPECT_EQ(plan->GetElementList<SpacePlannerBlock>().size(), 1u) << "Only modes 1 and 2 split.";
    // The room gives way to its two halves, 3.75 m² each, so the list grows from one to two.
    view.SplitBlock(1);
    const auto halves = plan->GetElementList<SpacePlannerBlock>();
    ASSERT_EQ(halves.size(), 2u);
    EXPECT_FLOAT_EQ(halves[0]->Area() + halves[1]->Area(), 7.5f);
    EXPECT_NEAR(halves[0]->Area(), halves[1]->Area(), 1e-4);
    // The split used up the first room, so a new one over the same corners serves the remaining
    // checks. Its view has no area text, which it must do without.
    room = SpacePlannerBlock::Create(plan, {a, b, c, d});
    room->tags = {"Circulation", "NoDoor"};
    room->SetRenderer(&ViewOn<SpacePlanner2dPathRenderBehaviour>(R"({"name": "Room",
        "components": [{"type": "SpacePlanner2dPathRenderBehaviour", "infoNode": "./Label", "infoTags": "./Label/Tags:Label"}],
        "children": [{"name": "Label", "children": [{"name": "Tags", "components": [{"type": "Label"}]}]}]})"));
    auto& again = static_cast<SpacePlanner2dPathRenderBehaviour&>(*room->BaseRenderer());
    again.ToggleTags("NoDoor");
    EXPECT_EQ(again.infoTags->Text(), "Circulation");
    room->constraintState = AbstractSpacePlannerBaseSceneElement::ElementConstraintState::Fix;
    // The constraint is a plain field; the label goes away with this Render.
    room->Render();
    EXPECT_FALSE(again.infoNode->IsActive());
}

TEST_F(PlanViews, ATagZoneShowsAsOneMeshWithItsHoles) {
    auto& zone = ViewOn<ShapeCreator>(R"({"name": "Zone", "components": [{"type": "MeshFilter"},
        {"type": "ShapeCreator", "meshFilter": ".:MeshFilter", "shapes": [
            {"points": [[0, 0, 0], [10, 0, 0], [10, 10, 0], [0, 10, 0]]},
            {"points": [[4, 4, 0], [6, 4, 0], [6, 6, 0], [4, 6, 0]]},
            {"points": [[20, 0, 0], [21, 0, 0]]}]}]})");
    zone.UpdateMeshDisplay();
    const auto& mesh = zone.Owner().Require<Engine::MeshFilter>().mesh->Data();
    float area = 0;
    for (std::size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
        const Vec3 a = mesh.positions[mesh.indices[i]], b = mesh.positions[mesh.indices[i + 1]];
        const Vec3 c = mesh.positions[mesh.indices[i + 2]];
        // Taken without sign, so the order of a triangle's corners does not matter and overlapping
        // triangles add up.
        area += std::abs(glm::cross(b - a, c - a).z) / 2;
    }
    // 100 for the outer square less 4 for the inner one. With the hole filled the sum would be
    // 100, or 104 if both squares were drawn in full.
    EXPECT_NEAR(area, 96, 1e-3) << "The inner square is a hole; a shape of two points covers nothing.";
}

}  // namespace
}  // namespace Morvane::SpacePlanner
