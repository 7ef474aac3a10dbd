/*
 * Tests how closed walls become rooms in a floor plan. A small sketch type builds a plan from
 * points and index lists, runs the loop search and returns the sorted areas, or applies the loops
 * so that the plan holds room blocks. The cases go from simple shapes through outlines that touch
 * themselves to generated floors, which are compared with a reference polygonizer. The others
 * cover which rooms survive a repeated detection, the measures of a loop, the wall matrices, and
 * the shell formed by fixed walls, which UpdateFixLoop computes before it is queried.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/core/log.h"
#include "generated_plans.h"
#include "spaceplanner/model/half_adjacency_matrix.h"
#include "spaceplanner/model/plan_scene.h"

namespace Morvane::SpacePlanner {
namespace {

using Engine::Vec2;

// Walls and rings name points by their index in `v`, which keeps the order of the constructor's
// list. Both builders return the sketch, so calls can be chained on one plan.
struct Sketch {
    std::shared_ptr<SpacePlannerScene> plan = SpacePlannerScene::Create();
    std::vector<std::shared_ptr<SpacePlannerVertice>> v;

    explicit Sketch(std::vector<Vec2> points) {
        for (Vec2 p : points) v.push_back(plan->CreateVertice(p));
    }
    Sketch& Walls(std::vector<std::pair<int, int>> pairs) {
        for (auto [a, b] : pairs) plan->CreateEdge(v[a], v[b]);
        return *this;
    }
    Sketch& Ring(std::vector<int> ids) {
        // The modulo joins the last point to the first. Neighbouring rings ask for their common
        // wall twice: {0, 1, 2, 3} makes 1-2, and {1, 4, 5, 2} closes with 2-1.
        for (std::size_t i = 0; i < ids.size(); ++i) plan->CreateEdge(v[ids[i]], v[ids[(i + 1) % ids.size()]]);
        return *this;
    }
    std::vector<float> Areas() const {
        std::vector<float> areas;
        for (const auto& loop : SpacePlannerScene::ComputeFindEdgeLoop2023v1(*plan)) areas.push_back(loop.Area());
        // Sorting makes the result independent of the order in which loops are found, so the
        // expected lists have to be ascending too.
        std::sort(areas.begin(), areas.end());
        return areas;
    }
    /// Applies detection with a view factory installed, so rooms are made.
    void Detect() {
        plan->elementRenderFactory = [](const auto&) {};
        plan->ProcessNewLoops(SpacePlannerScene::ComputeFindEdgeLoop2023v1(*plan));
    }
};

TEST(RoomDetection, FindsTheRoomsThatTheWallsClose) {
    Engine::Log::Capture quiet(Engine::Log::Capture::Printing::Stops);
    // Points 0-3 a 2 x 1 rectangle, 4-5 a second one beside it, 6-9 a square inside, 10 a stub end.
    const std::vector<Vec2> points{{0, 0},        {2, 0},     {2, 1},     {0, 1},        {4, 0},   {4, 1},
                                   {0.5f, 0.25f}, {1, 0.25f}, {1, 0.75f}, {0.5f, 0.75f}, {1, 0.5f}};
    struct Case {
        const char* name;
        std::function<void(Sketch&)> draw;
        std::vector<float> areas;
    };
    // Two adjoining rooms give 2 and 2, without the 4 of the outline around them. When one ring
    // lies unjoined inside another, only the inner 0.5 * 0.5 = 0.25 is found and the outer ring
    // gives no room.
    const std::vector<Case> cases{
        {"no walls", [](Sketch&) {}, {}},
        {"a rectangle", [](Sketch& s) { s.Ring({0, 1, 2, 3}); }, {2}},
        {"two rooms sharing a wall, no outline", [](Sketch& s) { s.Ring({0, 1, 2, 3}).Ring({1, 4, 5, 2}); }, {2, 2}},
        {"a room inside another, unjoined: the inner one",
         [](Sketch& s) { s.Ring({0, 1, 2, 3}).Ring({6, 7, 8, 9}); },
         {0.25f}},
        {"a lone wall", [](Sketch& s) { s.Walls({{0, 1}}); }, {}},
        {"a stub inside keeps the room", [](Sketch& s) { s.Ring({0, 1, 2, 3}).Walls({{1, 10}}); }, {2}},
        {"a wall from a vertex to itself changes nothing",
         [](Sketch& s) { s.Ring({0, 1, 2, 3}).Walls({{2, 2}}); },
         {2}},
        {"a doubled wall changes nothing", [](Sketch& s) { s.Ring({0, 1, 2, 3}).Walls({{2, 1}, {0, 3}}); }, {2}},
    };
    for (const Case& c : cases) {
        Sketch sketch(points);
        c.draw(sketch);
        // The areas can be compared exactly because the coordinates and the expected values are
        // all exact in binary floating point.
        EXPECT_EQ(sketch.Areas(), c.areas) << c.name;
    }
}

TEST(RoomDetection, ARoomWhoseOutlineTouchesItselfIsFound) {
    Engine::Log::Capture quiet(Engine::Log::Capture::Printing::Stops);
    // A 10 x 10 m office, its south wall split at (5, 0); a 2 x 2 m pod with a corner at (5, 4) on its south side;
    // a column turned 45 degrees whose south corner is the office's vertex (5, 0).
    const std::vector<Vec2> points{{0, 0}, {10, 0}, {10, 10}, {0, 10}, {5, 0}, {4, 4}, {5, 4},
                                   {6, 4}, {6, 6}, {4, 6},  {6, 1},   {5, 2}, {4, 1}};
    struct Case {
        const char* name;
        std::function<void(Sketch&)> draw;
        std::vector<float> areas;
    };
    // The single wall to the pod is passed on both of its sides, and the column shares one vertex
    // with the office, so the large room's outline meets itself. The office measures 100, the pod
    // 4, and the column, with diagonals of 2, measures 2 * 2 / 2 = 2; that leaves 96, 98 or 94.
    const std::vector<Case> cases{
        {"a pod joined to the outer wall by one wall",
         [](Sketch& s) { s.Ring({0, 4, 1, 2, 3}).Ring({5, 6, 7, 8, 9}).Walls({{4, 6}}); },
         {4, 96}},
        {"a column that touches the wall at one corner",
         [](Sketch& s) { s.Ring({0, 4, 1, 2, 3}).Ring({4, 10, 11, 12}); },
         {2, 98}},
        {"both", [](Sketch& s) { s.Ring({0, 4, 1, 2, 3}).Ring({4, 10, 11, 12}).Ring({5, 6, 7, 8, 9}).Walls({{11, 6}}); },
         {2, 4, 94}},
    };
    for (const Case& c : cases) {
        Sketch sketch(points);
        c.draw(sketch);
        const auto areas = sketch.Areas();
        ASSERT_EQ(areas.size(), c.areas.size()) << c.name;
        for (std::size_t i = 0; i < areas.size(); ++i) EXPECT_NEAR(areas[i], c.areas[i], 1e-4) << c.name;
        sketch.Detect();
        EXPECT_EQ(sketch.plan->GetElementList<SpacePlannerBlock>().size(), c.areas.size()) << c.name;
        sketch.Detect();
        EXPECT_EQ(sketch.plan->GetElementList<SpacePlannerBlock>().size(), c.areas.size())
            << c.name << ": detected again, the rooms stay";
    }
}

TEST(RoomDetection, ThinShapesGiveOneRoomAndNoOutline) {
    Engine::Log::Capture quiet(Engine::Log::Capture::Printing::Stops);
    // A U whose centroid lies outside it, alone and cut in two across its bottom.
    Sketch u(
        {{0, 0}, {3, 0}, {3, 3}, {2.8f, 3}, {2.8f, 0.2f}, {0.2f, 0.2f}, {0.2f, 3}, {0, 3}, {1.5f, 0}, {1.5f, 0.2f}});
    // The ring already runs through points 8 and 9, so the later cut only joins two existing
    // vertices. The area is 3 * 3 - 2.6 * 2.8 = 1.72, and the two halves have to add up to it.
    u.Ring({0, 8, 1, 2, 3, 4, 9, 5, 6, 7});
    const float whole = u.Areas().at(0);
    EXPECT_EQ(u.Areas().size(), 1u);
    u.Walls({{8, 9}});
    const auto halves = u.Areas();
    ASSERT_EQ(halves.size(), 2u);
    EXPECT_NEAR(halves[0] + halves[1], whole, 1e-4);
}

TEST(RoomDetection, KeepsRoomsWhoseOutlineStaysAndReplacesCutOnes) {
    Engine::Log::Capture quiet(Engine::Log::Capture::Printing::Stops);
    // Points 4 and 5 halve the long walls from the start, so the later wall 4-5 divides the room
    // without splitting another wall.
    Sketch s({{0, 0}, {2, 0}, {2, 1}, {0, 1}, {1, 0}, {1, 1}});
    s.Walls({{0, 4}, {4, 1}, {1, 2}, {2, 5}, {5, 3}, {3, 0}});
    s.Detect();
    auto rooms = s.plan->GetElementList<SpacePlannerBlock>();
    ASSERT_EQ(rooms.size(), 1u);
    rooms[0]->pathName = "Reception";
    s.Detect();
    ASSERT_EQ(s.plan->GetElementList<SpacePlannerBlock>().size(), 1u);
    EXPECT_EQ(s.plan->GetElementList<SpacePlannerBlock>()[0], rooms[0]) << "the same room, name and all";

    s.plan->CreateEdge(s.v[4], s.v[5]);
    s.Detect();
    const auto split = s.plan->GetElementList<SpacePlannerBlock>();
    ASSERT_EQ(split.size(), 2u);
    // Both halves are new rooms, although each keeps part of the old outline, and neither inherits
    // the name.
    for (const auto& room : split) {
        EXPECT_NE(room, rooms[0]);
        EXPECT_EQ(room->pathName, "");
        EXPECT_FLOAT_EQ(room->Area(), 1);
    }

    s.plan->elementRenderFactory = nullptr;
    s.plan->ProcessNewLoops({});
    EXPECT_TRUE(s.plan->GetElementList<SpacePlannerBlock>().empty()) << "without a view factory none is made";
}

TEST(RoomDetection, AgreesWithTheReferencePolygonizerOnGeneratedFloors) {
    Engine::Log::Capture quiet(Engine::Log::Capture::Printing::Stops);
    const std::vector<Testing::PlanShape> shapes{
        {},
        {.columns = 5, .rows = 9, .jitter = 0.3f, .removedWalls = 0.5f, .lShape = true, .slanted = false},
        {.columns = 12, .rows = 4, .jitter = 0.1f, .removedWalls = 0.15f, .lShape = false, .slanted = true},
        {.columns = 3, .rows = 3, .jitter = 0, .removedWalls = 0.6f, .lShape = true, .slanted = true},
    };
    int selfTouching = 0;
    for (std::uint64_t seed = 1; seed <= 60; ++seed) {
        const auto& shape = shapes[seed % shapes.size()];
        const auto plan = Testing::GeneratePlan(seed, shape);
        std::vector<double> expected;
        for (const auto& room : Testing::ReferenceRooms(*plan)) {
            if (room.touchesItself) ++selfTouching;
            // These areas are not sorted here while the found ones are, so ReferenceRooms has to
            // deliver them in ascending order.
            expected.push_back(room.area);
        }
        std::vector<double> found;
        for (const auto& loop : SpacePlannerScene::ComputeFindEdgeLoop2023v1(*plan)) found.push_back(loop.Area());
        std::sort(found.begin(), found.end());
        ASSERT_EQ(found.size(), expected.size()) << "seed " << seed;
        for (std::size_t i = 0; i < found.size(); ++i) EXPECT_NEAR(found[i], expected[i], 1e-3) << "seed " << seed;
    }
    EXPECT_GT(selfTouching, 0) << "some rooms should touch themselves, or hold a column";
    EXPECT_LT(selfTouching, 10) << "the floors should mostly hold plain rooms";
}

TEST(RoomDetection, LoopMeasuresAndTheCrossingTest) {
    Sketch s({{0, 0}, {2, 0}, {2, 1}, {0, 1}});
    s.Ring({0, 1, 2, 3});
    const SpacePlannerLoopData loop(s.v, false);
    ASSERT_TRUE(loop.isLooping);
    EXPECT_FLOAT_EQ(loop.RawArea(), 2);
    // The sign follows the winding: the same ring walked backwards has the same size with a minus.
    EXPECT_FLOAT_EQ(SpacePlannerLoopData({s.v[3], s.v[2], s.v[1], s.v[0]}, false).RawArea(), -2);
    EXPECT_EQ(loop.Centroid(), Vec2(1, 0.5f));
    EXPECT_FLOAT_EQ(loop.Lenght(), 6);
    // The right and top edges belong to the loop, the left and bottom ones do not. With rooms side
    // by side, a point on the wall between them thus counts for the left room only, not for both.
    for (Vec2 inside : {Vec2(1, 0.5f), Vec2(2, 0.5f), Vec2(1, 1), Vec2(2, 1)}) EXPECT_TRUE(loop.IsInside(inside));
    for (Vec2 outside : {Vec2(0, 0.5f), Vec2(1, 0), Vec2(0, 0), Vec2(3, 0.5f)}) EXPECT_FALSE(loop.IsInside(outside));
    // The starting vertex and the direction make no difference to IsEqual, but the neighbours do:
    // the second ring has the same four vertices and runs along both diagonals.
    EXPECT_TRUE(loop.IsEqual(SpacePlannerLoopData({s.v[2], s.v[1], s.v[0], s.v[3]}, false)));
    EXPECT_FALSE(loop.IsEqual(SpacePlannerLoopData({s.v[0], s.v[2], s.v[1], s.v[3]}, false)));
    EXPECT_FALSE(SpacePlannerLoopData({s.v[0], s.v[1], s.v[2]}, false).isLooping)
        << "no wall from the last to the first";
}

TEST(RoomDetection, TheWallsOfOneLoopAndNotTheOtherFormAChain) {
    // Two rooms sharing the wall 1-2: what either has alone is the outline around both.
    Sketch s({{0, 0}, {1, 0}, {1, 1}, {0, 1}, {2, 0}, {2, 1}});
    s.Ring({0, 1, 2, 3}).Ring({1, 4, 5, 2});
    // The two matrices cover different vertices, 4 and 5 being only on the right, so the operators
    // have to work on both sets together.
    const SpHalfAdjacencyMatrix left({s.v[0], s.v[1], s.v[2], s.v[3]}, true);
    const SpHalfAdjacencyMatrix right({s.v[1], s.v[4], s.v[5], s.v[2]}, true);
    EXPECT_TRUE((left & right).Get(s.v[1].get(), s.v[2].get()));
    EXPECT_FALSE((left ^ right).Get(s.v[1].get(), s.v[2].get()));
    EXPECT_TRUE((left | right).Get(s.v[4].get(), s.v[5].get()));
    // Without the shared wall 1-2 six walls are left, which close into the single ring 0-1-4-5-2-3
    // of 2 x 1.
    const auto trees = (left ^ right).GetPathTrees();
    ASSERT_EQ(trees.size(), 1u);
    EXPECT_TRUE(trees[0].isLooping);
    EXPECT_FLOAT_EQ(trees[0].Area(), 2);
    // An X marks neighbours in the ring, the last and the first included; the dots are the
    // diagonals 0-2 and 1-3.
    EXPECT_EQ(left.ToString(), "###  0  1  2  3\n  0### X  .  X \n  1 X ### X  . \n  2 .  X ### X \n  3 X  .  X ###\n");
}

TEST(RoomDetection, FixedShellHoldsTheFixedRooms) {
    Engine::Log::Capture quiet(Engine::Log::Capture::Printing::Stops);
    Sketch s({{0, 0}, {2, 0}, {2, 1}, {0, 1}, {4, 0}, {4, 1}});
    s.Ring({0, 1, 2, 3}).Ring({1, 4, 5, 2});
    s.plan->UpdateFixLoop();
    EXPECT_TRUE(s.plan->fixLoop->empty());
    EXPECT_TRUE(s.plan->IsInsideFixLoop({10, 10})) << "no shell: everywhere is inside";

    s.plan->SetElementsConstraintState(AbstractSpacePlannerBaseSceneElement::ElementConstraintState::Fix);
    s.plan->UpdateFixLoop();
    ASSERT_EQ(s.plan->fixLoop->size(), 2u) << "the two rooms, not their outline";
    for (const auto& loop : *s.plan->fixLoop) EXPECT_FLOAT_EQ(loop.Area(), 2);
    // The second room spans x from 2 to 4, so 3 is inside and 5 is beyond both rooms. Once there
    // is a shell, points outside it are refused.
    EXPECT_TRUE(s.plan->IsInsideFixLoop({3, 0.5f}));
    EXPECT_FALSE(s.plan->IsInsideFixLoop({5, 0.5f}));
}

TEST(RoomDetection, AFixedLoopStandingAloneInsideTheShellIsLeftOutOfIt) {
    Engine::Log::Capture quiet(Engine::Log::Capture::Printing::Stops);
    Sketch s({{0, 0}, {10, 0}, {10, 10}, {0, 10}, {4, 4}, {6, 4}, {6, 6}, {4, 6}});
    // The two rings share no vertex. Plain detection reports just the inner one of such a pair;
    // here the outer 10 x 10 ring forms the shell, and the inner 2 x 2 goes to fixExcludeLoop,
    // whose points count as outside.
    s.Ring({0, 1, 2, 3}).Ring({4, 5, 6, 7});
    s.plan->SetElementsConstraintState(AbstractSpacePlannerBaseSceneElement::ElementConstraintState::Fix);
    s.plan->UpdateFixLoop();
    ASSERT_EQ(s.plan->fixLoop->size(), 1u);
    ASSERT_EQ(s.plan->fixExcludeLoop->size(), 1u);
    EXPECT_FLOAT_EQ(s.plan->fixExcludeLoop->front().Area(), 4);
    EXPECT_TRUE(s.plan->IsInsideFixLoop({2, 2}));
    EXPECT_FALSE(s.plan->IsInsideFixLoop({5, 5})) << "inside the core";
    EXPECT_FALSE(s.plan->IsInsideFixLoop({12, 5}));
}

TEST(RoomDetection, FixedShellOfAGeneratedFloorIsItsRooms) {
    Engine::Log::Capture quiet(Engine::Log::Capture::Printing::Stops);
    const auto plan = Testing::GeneratePlan(7, {.columns = 4, .rows = 4, .removedWalls = 0.2f});
    plan->SetElementsConstraintState(AbstractSpacePlannerBaseSceneElement::ElementConstraintState::Fix);
    plan->UpdateFixLoop();
    std::vector<double> shell;
    for (const auto& loop : *plan->fixLoop) shell.push_back(loop.Area());
    std::sort(shell.begin(), shell.end());
    // With the elements fixed, the shell has to match the full set of rooms. The reference has to
    // come in ascending order of area, as only the shell is sorted here.
    const auto reference = Testing::ReferenceRooms(*plan);
    ASSERT_EQ(shell.size(), reference.size());
    for (std::size_t i = 0; i < shell.size(); ++i) EXPECT_NEAR(shell[i], reference[i].area, 1e-3);
}

}  // namespace
}  // namespace Morvane::SpacePlanner
