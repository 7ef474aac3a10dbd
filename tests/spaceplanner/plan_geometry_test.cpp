/*
 * Checks the plane geometry behind the plan: cutting outlines by a line, oriented boxes, convex
 * hulls, label points and the space a label has, and then the room operations that build on such
 * shapes. The first three tests work on bare lists of points and need no plan. The last two draw a
 * rectangular room into a fresh plan, because splitting replaces rooms and tag zones change them.
 * Most cases sit in tables with a name or size that is printed on failure, so a new case is
 * usually one more row.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "spaceplanner/model/plan_geometry.h"
#include "spaceplanner/model/plan_scene.h"
#include "spaceplanner/model/shape_creator.h"

namespace Morvane::SpacePlanner {
namespace {

using Engine::Vec2;
using Outline = std::vector<Vec2>;

TEST(PlanGeometry, CutsOutlinesByALine) {
    const Outline square{{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    // The U has arms three wide, from x = 0 to 3 and from 7 to 10, over a foot three high. The
    // notch between them is what makes it concave.
    const Outline u{{0, 0}, {10, 0}, {10, 10}, {7, 10}, {7, 3}, {3, 3}, {3, 10}, {0, 10}};
    struct Case {
        const char* name;
        Outline polygon;
        Vec2 from, to;
        std::vector<Outline> pieces;
    };
    // Pieces are compared point by point, so their order and first corner are part of the result.
    // The piece holding the outline's first corner comes first, and turning the line round changes
    // nothing. A cut through corners, as on the diagonal, must not double them. Across the U the
    // line y = 5 meets the outline at x = 10, 7, 3 and 0, which gives the foot with two stumps and
    // the two arm ends.
    const std::vector<Case> cases{
        {"across",
         square,
         {5, -1},
         {5, 11},
         {{{0, 0}, {5, 0}, {5, 10}, {0, 10}}, {{5, 0}, {10, 0}, {10, 10}, {5, 10}}}},
        {"across, the other way",
         square,
         {5, 11},
         {5, -1},
         {{{0, 0}, {5, 0}, {5, 10}, {0, 10}}, {{5, 0}, {10, 0}, {10, 10}, {5, 10}}}},
        {"missing it", square, {20, 0}, {20, 10}, {square}},
        {"along the diagonal", square, {0, 0}, {10, 10}, {{{0, 0}, {10, 0}, {10, 10}}, {{10, 10}, {0, 10}, {0, 0}}}},
        {"a U across its arms",
         u,
         {0, 5},
         {10, 5},
         {{{0, 0}, {10, 0}, {10, 5}, {7, 5}, {7, 3}, {3, 3}, {3, 5}, {0, 5}},
          {{10, 5}, {10, 10}, {7, 10}, {7, 5}},
          {{3, 5}, {3, 10}, {0, 10}, {0, 5}}}},
    };
    for (const Case& c : cases) EXPECT_EQ(BlockSplitter::Split(c.polygon, c.from, c.to), c.pieces) << c.name;

    const BlockSplitter::PolyLine line{{0, 0}, {10, 0}};
    // A point 0.005 off the line still counts as on it, which absorbs rounding in drawn corners.
    // Left is meant as seen when walking from the first point to the second, so above a line that
    // runs towards positive x.
    EXPECT_EQ(BlockSplitter::GetSideOfLine(line, {5, 0.005f}), BlockSplitter::LineSide::On);
    EXPECT_EQ(BlockSplitter::GetSideOfLine(line, {5, 1}), BlockSplitter::LineSide::Left);
    // The two segments do not overlap, one ending at x = 10 and the other starting at 20. Callers
    // that need a real meeting point can't rely on this answer for lines in one direction.
    EXPECT_TRUE(line.IsBothLineCrossing({{20, 0}, {30, 0}})) << "on one line counts as crossing";
    EXPECT_TRUE(line.IsBothLineCrossing({{10, 0}, {10, 5}})) << "touching at an end";
    EXPECT_FALSE(line.IsBothLineCrossing({{0, 1}, {10, 2}}));
}

TEST(PlanGeometry, BoxesHullsAndLabelPoints) {
    const OBoundingBox box = BoundingBoxHelper::GetOrientedBoundingBox({{0, 0}, {4, 0}, {4, 2}, {0, 2}}, false);
    EXPECT_FLOAT_EQ(box.Angle(), 0);
    EXPECT_FLOAT_EQ(box.Width(), 4);
    EXPECT_FLOAT_EQ(box.Height(), 2);
    // The normalized angle depends on which side is longer: the box of 4 by 2 gives 90 although
    // its own angle is 0, and a square gives 0.
    EXPECT_FLOAT_EQ(box.NormalizedAngle(), 90);
    EXPECT_FLOAT_EQ(
        BoundingBoxHelper::GetOrientedBoundingBox({{0, 0}, {10, 0}, {10, 10}, {0, 10}}, false).NormalizedAngle(), 0);
    // The rectangle stands at 45 degrees with sides √18 and √2, so its area is 6. A box along the
    // axes would span 4 by 4 and give 16, so this fails if the box does not turn with the shape.
    const OBoundingBox tilted = BoundingBoxHelper::GetOrientedBoundingBox({{0, 0}, {3, 3}, {2, 4}, {-1, 1}}, false);
    EXPECT_NEAR(tilted.Area(), std::sqrt(18.0f) * std::sqrt(2.0f), 1e-4);

    // The inner point (5, 5) drops out, and the hull runs clockwise although the input ran the
    // other way. Two points have no hull to compute and come back in their given order.
    EXPECT_EQ(ConvexHull::GetConvexHull2d({{0, 0}, {10, 0}, {10, 10}, {0, 10}, {5, 5}}),
              (Outline{{0, 0}, {0, 10}, {10, 10}, {10, 0}}));
    EXPECT_EQ(ConvexHull::GetConvexHull2d({{1, 1}, {0, 0}}), (Outline{{1, 1}, {0, 0}}));

    const auto pole = Geometry::LabelPole::Find({{{0, 0}, {10, 0}, {10, 10}, {0, 10}}}, 1, false);
    EXPECT_EQ(pole.position, Vec2(5, 5));
    EXPECT_FLOAT_EQ(pole.distance, 5);
    // The triangle is 2 wide and 0.0002 high, so no point in it has a useful distance to the
    // walls. The search must give up with distance 0 instead of refining cells without gain.
    const auto flat = Geometry::LabelPole::Find({{{3, 1}, {1, 1}, {2, 1.0002f}}}, 1, false);
    EXPECT_EQ(flat.position, Vec2(1, 1)) << "a room dragged nearly flat ends at once";
    EXPECT_EQ(flat.distance, 0);
}

TEST(PlanGeometry, ALabelHasTheChordsThroughItsPointAsRoom) {
    const Outline narrow{{0, 0}, {2, 0}, {2, 8}, {0, 8}};
    const Outline u{{0, 0}, {10, 0}, {10, 10}, {7, 10}, {7, 3}, {3, 3}, {3, 10}, {0, 10}};
    const Outline slanted{{0, 0}, {4, 0}, {4, 4}, {0, 2}};
    struct Case {
        const char* name;
        const Outline& polygon;
        Vec2 point;
        Vec2 chords;
    };
    // The chords are the lengths of the horizontal and vertical line through the point, up to the
    // nearest walls. In the leg of the U the horizontal one stops at x = 3 and does not jump the
    // notch to 10. Under the slanted wall the top lies at y = 3 where x = 2, which gives a height
    // of 3. A point outside has no chords, so both are 0.
    for (const Case& c :
         {Case{"a narrow room", narrow, {1, 4}, {2, 8}},
          Case{"a leg of a U: only the leg's width", u, {1.5f, 6}, {3, 10}},
          Case{"the foot of a U: the whole width", u, {5, 1.5f}, {10, 3}},
          Case{"under a slanted wall", slanted, {2, 1}, {4, 3}}, Case{"outside", narrow, {5, 4}, {0, 0}}}) {
        const Vec2 chords = Geometry::ChordsThrough(c.polygon, c.point);
        EXPECT_NEAR(chords.x, c.chords.x, 1e-5f) << c.name;
        EXPECT_NEAR(chords.y, c.chords.y, 1e-5f) << c.name;
    }
}

TEST(PlanGeometry, RoomsSplitAlongTheirBoxUntilSmallEnough) {
    Engine::Log::Capture quiet(Engine::Log::Capture::Printing::Stops);
    struct Case {
        float width;
        float maxArea;
        std::size_t rooms;
    };
    // Rooms are 2 high, so widths of 6, 4 and 2 give areas of 12, 8 and 4. With a limit of 5 they
    // need three, two and one pieces; halving again and again would give four for the first. A
    // limit of zero or less can't be met by any piece and leaves the room whole.
    for (const Case c : {Case{6, 5, 3}, Case{4, 5, 2}, Case{2, 5, 1}, Case{6, 0, 1}, Case{6, -1, 1}}) {
        auto plan = SpacePlannerScene::Create();
        std::vector<std::shared_ptr<SpacePlannerVertice>> corners{
            plan->CreateVertice({0, 0}), plan->CreateVertice({c.width, 0}), plan->CreateVertice({c.width, 2}),
            plan->CreateVertice({0, 2})};
        for (std::size_t i = 0; i < 4; ++i) plan->CreateEdge(corners[i], corners[(i + 1) % 4]);
        auto room = plan->CreateBlock(corners);
        const auto rooms = room->SplitRecursive(c.maxArea);
        ASSERT_EQ(rooms.size(), c.rooms) << c.width;
        // The plan must hold exactly the returned rooms, so the room that was split may not stay
        // beside its pieces.
        EXPECT_EQ(plan->GetElementList<SpacePlannerBlock>(), rooms);
        // The pieces are equal: 12 split in three gives 4 each, without a narrow remainder at the
        // end.
        for (const auto& piece : rooms) EXPECT_NEAR(piece->Area(), 2 * c.width / c.rooms, 1e-4) << c.width;
    }

    // A line that misses the room still deletes it, and gives it back whole as a new room.
    auto plan = SpacePlannerScene::Create();
    auto a = plan->CreateVertice({0, 0}), b = plan->CreateVertice({2, 0}), d = plan->CreateVertice({0, 2});
    plan->CreateEdge(a, b);
    plan->CreateEdge(b, d);
    plan->CreateEdge(d, a);
    auto triangle = plan->CreateBlock({a, b, d});
    // The line x = 5 lies right of the triangle, which ends at x = 2. Callers must go on with the
    // returned room, as the one they called is no longer in the plan.
    const auto same = triangle->Split({5, 0}, {5, 1});
    EXPECT_FALSE(plan->Holds(triangle.get()));
    ASSERT_EQ(same.size(), 1u);
    EXPECT_FLOAT_EQ(same[0]->Area(), 2);
    // The segment passes the bottom wall at (1, 0). The other one lies wholly beyond the slanted
    // wall.
    EXPECT_TRUE(same[0]->IsCrossingEdge({1, -1}, {1, 1}));
    EXPECT_FALSE(same[0]->IsCrossingEdge({3, 3}, {4, 4}));
}

TEST(PlanGeometry, TagZonesTagTheRoomsTheyTouch) {
    auto plan = SpacePlannerScene::Create();
    std::vector<std::shared_ptr<SpacePlannerVertice>> corners{plan->CreateVertice({0, 0}), plan->CreateVertice({4, 0}),
                                                              plan->CreateVertice({4, 4}), plan->CreateVertice({0, 4})};
    for (std::size_t i = 0; i < 4; ++i) plan->CreateEdge(corners[i], corners[(i + 1) % 4]);
    auto room = plan->CreateBlock(corners);
    room->AddTag("Jour2");

    ShapeCreator zone;
    zone.addTagList = {"Jour1"};
    zone.removeTagList = {"Jour2"};
    struct Case {
        const char* name;
        std::vector<Engine::Vec3> points;
        bool touches;
    };
    // The last two cases have no walls that cross: the zone lies in the room, or the room in the
    // zone. A test for crossing walls alone would miss both, so containment has to be looked for
    // in either direction.
    const std::vector<Case> cases{
        {"far away", {{10, 10, 0}, {12, 10, 0}, {12, 12, 0}}, false},
        {"across a wall", {{3, 1, 0}, {6, 1, 0}, {6, 2, 0}}, true},
        {"inside the room", {{1, 1, 0}, {2, 1, 0}, {2, 2, 0}}, true},
        {"around the room", {{-1, -1, 0}, {5, -1, 0}, {5, 5, 0}, {-1, 5, 0}}, true},
    };
    for (const Case& c : cases) {
        zone.shapes = {{c.points}};
        EXPECT_EQ(room->IsCollidingShape(zone), c.touches) << c.name;
    }
    // The zone still has the shape of the last case, the one around the room, so it touches.
    // Applying it adds its one tag and takes away the other, which leaves exactly "Jour1".
    room->ProcessCollidingShape(zone);
    EXPECT_EQ(room->tags, std::vector<std::string>{"Jour1"});
}

}  // namespace
}  // namespace Morvane::SpacePlanner
