/*
 * Tests the search for closed loops in a plan of vertices and walls, from its bit matrix of
 * connected pairs up to the rooms of generated grids. The matrix tests cover indexing, set
 * operations and walking a cycle; the angle tests cover turning direction and outlines that meet
 * themselves. The plan tests compare several searches on the same walls, since rooms, the fixed
 * shell and fundamental cycles give different loops. Loops are mostly compared by their sorted
 * areas, so the order in which a search finds them does not matter.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <stdexcept>

#include "generated_plans.h"
#include "spaceplanner/model/alternative_loops.h"

namespace Morvane::SpacePlanner {
namespace {

using Engine::Vec2;
using State = AbstractSpacePlannerBaseSceneElement::ElementConstraintState;
using Vertex = std::shared_ptr<SpacePlannerVertice>;

// Holds one plan and adds vertices and walls to it. Points returns the vertices in the order
// given, so a test can use its own index p[i] for each of them.
struct Floor {
    std::shared_ptr<SpacePlannerScene> plan = SpacePlannerScene::Create();
    std::vector<Vertex> Points(std::vector<Vec2> points) {
        std::vector<Vertex> made;
        for (Vec2 p : points) made.push_back(plan->CreateVertice(p));
        return made;
    }
    /// Walls round the vertices, the last back to the first.
    void Ring(const std::vector<Vertex>& ring, State state = State::Free) {
        // The remainder closes the ring: with six vertices, i = 5 joins vertex 5 to vertex 0.
        for (std::size_t i = 0; i < ring.size(); ++i) Wall(ring[i], ring[(i + 1) % ring.size()], state);
    }
    void Wall(const Vertex& a, const Vertex& b, State state = State::Free) {
        plan->GetOrCreateEdge(a, b)->constraintState = state;
    }
};

std::vector<float> Areas(const std::vector<SpacePlannerLoopData>& loops) {
    std::vector<float> areas;
    for (const auto& loop : loops) areas.push_back(loop.Area());
    std::sort(areas.begin(), areas.end());
    return areas;
}

TEST(HalfAdjacencyMatrix, PairsLiveAtTheirBitsAndCountOnce) {
    HalfAdjacencyMatrixV2 m(4);
    // Each unordered pair has one bit and the diagonal has none: 4 * 3 / 2 = 6.
    EXPECT_EQ(m.m_aBits.size(), 6u);
    const std::vector<std::pair<int, int>> pairs{{0, 1}, {0, 2}, {0, 3}, {1, 2}, {1, 3}, {2, 3}};
    // Bits run row by row through the upper half. Row 0 takes bits 0 to 2 for its three pairs, so
    // (1, 2) is bit 3 and (2, 3) is bit 5, whichever index comes first.
    for (std::size_t bit = 0; bit < pairs.size(); ++bit) {
        EXPECT_EQ(m.GetIndex(pairs[bit].first, pairs[bit].second), bit);
        EXPECT_EQ(m.GetIndex(pairs[bit].second, pairs[bit].first), bit);
    }
    // Connecting a pair twice, even the other way round, must count one edge, and the double
    // Disconnect below must not take the count under zero.
    m.Connect(1, 2);
    m.Connect(2, 1);
    EXPECT_EQ(m.Edges(), 1u);
    EXPECT_TRUE(m.IsConnected(2, 1));
    // Reading the diagonal gives false, but writing to it throws, as does an index outside 0 to 3.
    EXPECT_FALSE(m.IsConnected(2, 2));
    EXPECT_THROW(m.Connect(2, 2), std::out_of_range);
    EXPECT_THROW(m.Connect(1, 4), std::out_of_range);
    m.Disconnect(1, 2);
    m.Disconnect(1, 2);
    EXPECT_EQ(m.Edges(), 0u);

    HalfAdjacencyMatrixV2 a(3), b(3);
    a.Connect(0, 1);
    a.Connect(1, 2);
    b.Connect(1, 2);
    b.Connect(0, 2);
    // The pair (1, 2) is in both matrices, (0, 1) just in a and (0, 2) just in b. That leaves two
    // pairs for exclusive or, three for or and one for and.
    EXPECT_EQ((a ^ b).Edges(), 2u);
    EXPECT_EQ((a | b).Edges(), 3u);
    EXPECT_EQ((a & b).Edges(), 1u);
    EXPECT_EQ((a | b).ToString(), "###  0  1  2\n### X  X \n X ### X \n X  X ###\n");
    try {
        // The message is compared too, hence the try block; ADD_FAILURE reports the case where
        // nothing is thrown. The cast drops the result on purpose.
        static_cast<void>(a ^ HalfAdjacencyMatrixV2(4));
        ADD_FAILURE() << "matrices of different sizes combined";
    } catch (const std::invalid_argument& failure) {
        EXPECT_STREQ(failure.what(), "HalfAdjacencyMatrix::operator^(): The two matrices MUST be of the same size!");
    }
    EXPECT_THROW(static_cast<void>(a & HalfAdjacencyMatrixV2(2)), std::invalid_argument);
}

TEST(HalfAdjacencyMatrix, PathsWalkTheSetPairsOnce) {
    HalfAdjacencyMatrixV2 ring(5);
    for (auto [i, j] : {std::pair{3, 1}, {1, 4}, {4, 0}, {0, 2}, {2, 3}}) ring.Connect(i, j);
    // The walk starts at 0, takes the lower neighbour 2 before 4 and then follows 3, 1 and 4. The
    // step back to 0 closes the ring and is not listed again.
    EXPECT_EQ(ring.GetPath(), (std::vector<std::uint64_t>{0, 2, 3, 1, 4}));
    // A matrix without pairs gives an empty path and no error.
    EXPECT_TRUE(HalfAdjacencyMatrixV2(3).GetPath().empty());

    HalfAdjacencyMatrixV2 star(4);  // every walk from the centre runs into a dead end
    for (int leaf : {1, 2, 3}) star.Connect(0, leaf);
    try {
        static_cast<void>(star.GetPath());
        ADD_FAILURE() << "a star gave a path";
    } catch (const std::runtime_error& failure) {
        EXPECT_STREQ(failure.what(), "error unable to create path");
    }
    // The first triangle closes after three of the six pairs. The remaining three cause the
    // mismatch, a different error from the dead end above.
    HalfAdjacencyMatrixV2 two(6);  // two triangles: the walk closes before it has used every pair
    for (auto [i, j] : {std::pair{0, 1}, {1, 2}, {2, 0}, {3, 4}, {4, 5}, {5, 3}}) two.Connect(i, j);
    try {
        static_cast<void>(two.GetPath());
        ADD_FAILURE() << "two triangles gave one path";
    } catch (const std::runtime_error& failure) {
        EXPECT_STREQ(failure.what(), "error unable to create path link number mismatch");
    }
}

TEST(LoopAngles, RevolutionsAndCornerSumsEitherWayRound) {
    Floor f;
    const auto rectangle = f.Points({{0, 0}, {3, 0}, {3, 1}, {0, 1}});
    const auto ell = f.Points({{10, 0}, {14, 0}, {14, 1}, {11, 1}, {11, 3}, {10, 3}});
    for (const auto& outline : {rectangle, ell}) {
        for (bool reversed : {false, true}) {
            SpacePlannerLoopData loop(outline, false);
            // Reversing the list must flip the sign of the direction and nothing else; the
            // revolution count and both angle sums stay the same.
            if (reversed) std::reverse(loop.verticeList.begin(), loop.verticeList.end());
            EXPECT_EQ(loop.NbRevolution(), 1);
            EXPECT_EQ(loop.IsCounterClockWise(), reversed ? -1 : 1);
            // Four corners give 360 degrees and the six of the L give 720, its inward corner
            // counting as 270.
            EXPECT_NEAR(loop.InteriorAngleSum(), (loop.Count() - 2) * 180.0f, 1e-3);
            EXPECT_NEAR(loop.ExteriorAngleSum(), 360.0f, 1e-3);
            EXPECT_TRUE(loop.IsInteriorLoopValid());
            EXPECT_EQ(loop.FindInteriorLoop(), "");
        }
    }
    EXPECT_NEAR(SpacePlannerLoopData(ell, false).InteriorAngleSum(), 720.0f, 1e-3);
    // The angle is measured counter-clockwise from the first vector to the second, so swapping
    // them turns 90 into 270.
    EXPECT_NEAR(SpacePlannerLoopData::Vector3Angle360({1, 0}, {0, 1}), 90.0f, 1e-4);
    EXPECT_NEAR(SpacePlannerLoopData::Vector3Angle360({0, 1}, {1, 0}), 270.0f, 1e-4);
    // Two vertices enclose nothing, so there is no direction to report.
    EXPECT_EQ(SpacePlannerLoopData(std::vector<Vertex>(rectangle.begin(), rectangle.begin() + 2), false).IsCounterClockWise(), 0);
}

TEST(LoopAngles, AnOutlineThatPassesACornerTwice) {
    Floor f;
    // Two squares that meet at one corner, both walked counter-clockwise as one outline: the corner comes at
    // positions 2 and 6.
    const auto p = f.Points({{0, 0}, {1, 0}, {1, 1}, {0, 1}, {2, 1}, {2, 2}, {1, 2}});
    SpacePlannerLoopData loop({p[0], p[1], p[2], p[4], p[5], p[6], p[2], p[3]}, false);
    EXPECT_EQ(loop.IsCounterClockWise(), 1);
    // Positions 2 to 5 hold (1, 1), (2, 1), (2, 2) and (1, 2), a counter-clockwise square, hence
    // CCW 1. It matches the direction of the whole outline, which makes the outline invalid.
    EXPECT_EQ(loop.FindInteriorLoop(), "LOOP : 2 - 6 -  # CCW 1 #\n");
    EXPECT_FALSE(loop.IsInteriorLoopValid()) << "the part between the two passages turns as the whole does";
    SpacePlannerLoopData thrice({p[0], p[1], p[2], p[3], p[2], p[4], p[2], p[5]}, false);
    // With three passages through the corner the positions are listed, but no direction is given.
    EXPECT_EQ(thrice.FindInteriorLoop(), "LOOP : 2 - 4 - 6 -  #\n");
}

TEST(AlternativeLoops, FindTheRoomsOfSmallPlans) {
    {
        Floor f;
        const auto triangle = f.Points({{0, 0}, {2, 0}, {1, 1}});
        f.Ring(triangle);
        const auto cycles = SpacePlannerScene::ComputeFundamentalCycles2023(*f.plan);
        ASSERT_EQ(cycles.size(), 1u);
        EXPECT_TRUE(cycles[0].IsEqual(SpacePlannerLoopData(triangle, false)));
        EXPECT_THAT(Areas(SpacePlannerScene::CalculateLoops2(*f.plan, false)), testing::ElementsAre(1.0f));
        // The search records how far it has got with each vertex in this map, so every search here
        // starts with an empty one.
        SpacePlannerScene::DfsStates states;
        const auto found = SpacePlannerScene::dfsCycle(triangle[0], {}, states);
        ASSERT_FALSE(found.empty());
        EXPECT_TRUE(found[0].IsEqual(SpacePlannerLoopData(triangle, false)));
    }
    {
        // Two rooms side by side, the middle wall free and the shell fixed; a wall sticks out of the shell.
        Floor f;
        const auto p = f.Points({{0, 0}, {1, 0}, {2, 0}, {2, 1}, {1, 1}, {0, 1}, {3, 0}});
        f.Ring({p[0], p[1], p[2], p[3], p[4], p[5]}, State::Fix);
        f.Wall(p[1], p[4]);
        f.Wall(p[2], p[6]);
        // The middle wall divides the 2 by 1 shell into two rooms of area 1. The wall out to (3,
        // 0) belongs to no closed loop and must not spoil the result.
        EXPECT_THAT(Areas(SpacePlannerScene::CalculateLoops2(*f.plan, false)), testing::ElementsAre(1.0f, 1.0f));
        // With true, the free middle wall is left out and the fixed shell remains as one loop of
        // area 2.
        const auto shell = SpacePlannerScene::CalculateLoops2(*f.plan, true);
        EXPECT_THAT(Areas(shell), testing::ElementsAre(2.0f));
        EXPECT_EQ(shell[0].constraintState, State::Fix);
        // Eight walls over seven vertices, one part: two cycles more than a tree.
        EXPECT_THAT(Areas(SpacePlannerScene::ComputeFundamentalCycles2023(*f.plan)), testing::ElementsAre(1.0f, 2.0f));
        SpacePlannerScene::DfsStates states;
        EXPECT_FALSE(SpacePlannerScene::dfsCycle(p[0], {}, states).empty());
        EXPECT_EQ(states[p[6].get()], SpacePlannerScene::dfsEnumState::COMPLETE) << "the search reaches the loose end";
        const auto matrix = f.plan->ToHalfAdjacencyMatrixV2(true);
        EXPECT_EQ(matrix.Edges(), 8u);
        // The matrix numbers the vertices in the order they were created, so 2 and 6 are the ends
        // of the loose wall.
        EXPECT_TRUE(matrix.IsConnected(2, 6));
    }
}

TEST(AlternativeLoops, OutermostPathsFindTheRoomsOfAGrid) {
    // Straight grids, jittered: each cell is a room, and no loop around several cells is kept.
    for (std::uint64_t seed : {1u, 2u, 3u}) {
        const auto plan = Testing::GeneratePlan(seed, {.columns = 3, .rows = 2, .removedWalls = 0, .lShape = false});
        std::vector<double> expected;
        for (const auto& room : Testing::ReferenceRooms(*plan)) expected.push_back(room.area);
        const auto loops = SpacePlannerScene::CalculateLoops2(*plan, false);
        // Stops at a wrong count, since the loop below reads both lists by the same index. Areas
        // sorts its result, so the reference areas have to come in ascending order as well.
        ASSERT_EQ(loops.size(), expected.size()) << "seed " << seed;
        const auto areas = Areas(loops);
        for (std::size_t i = 0; i < areas.size(); ++i) EXPECT_NEAR(areas[i], expected[i], 1e-3) << "seed " << seed;
        const auto cycles = SpacePlannerScene::ComputeFundamentalCycles2023(*plan, false);
        const auto walls = plan->GetElementList<SpacePlannerEdge>().size();
        const auto vertices = plan->GetElementList<SpacePlannerVertice>().size();
        // In a plain grid of 3 by 2 cells with 12 vertices and 17 walls this gives 17 - 12 + 1 =
        // 6, one cycle for each cell. The formula holds for a plan whose walls are all connected.
        EXPECT_EQ(cycles.size(), walls - vertices + 1) << "one cycle for each wall beyond a spanning tree";
    }
}

}  // namespace
}  // namespace Morvane::SpacePlanner
