/*
 * Checks triangulation, the point-in-polygon test and splines through shapes whose results can be
 * worked out by hand. CoveredArea adds up the triangles and demands the same winding of each, so a
 * gap or an overlap shows as a wrong sum. The triangulation tests go from single outlines in every
 * rotation to holes, islands and outlines that touch or cross themselves. The spline tests
 * separate the parameter, which counts segments evenly, from the distance travelled.
 */
#include <gtest/gtest.h>

#include "engine/core/maths.h"
#include "engine/geometry/spline.h"
#include "engine/geometry/triangulation.h"

namespace Engine {
namespace {

/// Fails the test for a triangle that is not clockwise.
double CoveredArea(std::span<const Vec2> points, const std::vector<std::uint32_t>& indices) {
    double area = 0;
    for (std::size_t i = 0; i < indices.size(); i += 3) {
        // Orientation is twice the signed area and negative for clockwise points, so the sign is
        // turned. A triangle without area gives 0 and fails the next check as well.
        const double twice = -Orientation(points[indices[i]], points[indices[i + 1]], points[indices[i + 2]]);
        EXPECT_GT(twice, 0);
        area += twice / 2;
    }
    return area;
}

Outline Square(float x, float y, float size) {
    const auto corners = Rect{x, y, size, size}.Corners();
    return {corners.begin(), corners.end()};
}

TEST(Triangulation, CoversAwkwardOutlinesExactlyInEitherWinding) {
    // The line and the two points enclose nothing, so they must yield no triangles: even a flat
    // one would fail in CoveredArea.
    const std::pair<const char*, Outline> cases[] = {
        {"comb", {{0, 0}, {5, 0}, {5, 3}, {4, 3}, {4, 1}, {3, 1}, {3, 3}, {2, 3}, {2, 1}, {1, 1}, {1, 3}, {0, 3}}},
        {"repeated and collinear", {{0, 0}, {0, 0}, {1, 0}, {2, 0}, {2, 1}, {2, 2}, {2, 2}, {0, 2}, {0, 0}}},
        {"spike", {{0, 0}, {2, 0}, {2, 1}, {1, 1}, {2, 1}, {2, 2}, {0, 2}}},
        {"pinched", {{0, 0}, {1, 0}, {1, 1}, {2, 1}, {2, 2}, {1, 2}, {1, 1}, {0, 1}}},
        {"line", {{0, 0}, {1, 1}, {2, 2}}},
        {"two points", {{0, 0}, {1, 1}}}};
    // The outline is taken by copy because the loop rotates and reverses it.
    for (auto [name, outline] : cases) {
        // Runs through each starting point twice. For the comb with 12 points, turns 0 to 11 use
        // the given winding, the reversal follows turn 11, and turns 12 to 23 use the other.
        for (std::size_t turn = 0; turn < 2 * outline.size(); ++turn) {
            // Exact equality is possible because small whole coordinates give areas that a double
            // holds exactly. The absolute value is needed since reversing flips the sign.
            EXPECT_EQ(CoveredArea(outline, Triangulate(outline)), std::abs(SignedArea(outline))) << name;
            std::ranges::rotate(outline, outline.begin() + 1);
            if (turn + 1 == outline.size()) std::ranges::reverse(outline);
        }
    }
}

TEST(Triangulation, EndsOnOutlinesThatCrossThemselves) {
    // A fixed seed repeats the same tangles on each run.
    Random random(1);
    for (int round = 0; round < 100; ++round) {
        Outline tangle(20);
        for (Vec2& point : tangle) point = Vec2(random.Range(0, 5), random.Range(0, 5));
        // Crossing outlines have no agreed area here, so the test asks only for an end and a
        // bound: 20 points give at most 18 triangles, or 54 indices.
        EXPECT_LE(Triangulate(tangle).size(), 3 * (tangle.size() - 2));
    }
}

TEST(Triangulation, LeavesHolesOpenAndFillsIslands) {
    // The island comes first, then the hole around it, then the room, so the result cannot depend
    // on outer shapes being listed before inner ones. The empty outline must add nothing.
    const Outline shapes[] = {Square(2, 2, 1), Square(1, 1, 3), Square(0, 0, 10), Square(6, 1, 3),
                              Square(1, 6, 3), Square(6, 6, 3), Square(20, 0, 2), {}};
    const FlatMesh mesh = TriangulateShapes(shapes);
    // The room has 100, four holes take 9 each, the island gives back 1 and the separate square
    // adds 4, which makes 69.
    EXPECT_EQ(CoveredArea(mesh.points, mesh.indices), 100 - 4 * 9 + 1 + 4);
}

TEST(Triangulation, CutsHolesThatTouchTheOutlineOrEachOther) {
    const Outline room = Square(0, 0, 10);
    struct Case {
        const char* name;
        std::vector<Outline> holes;
        double area;
    };
    // The areas are the room's 100 less the holes. In the first case the triangle has a base of 2
    // and a height of 4, so 96 remains; the hole that retraces itself encloses nothing and leaves
    // 100.
    const Case cases[] = {
        {"its rightmost point on the outline", {{{6, 4}, {10, 5}, {6, 6}}}, 96},
        {"its rightmost point on a corner", {{{7, 7}, {10, 10}, {7, 9}}}, 97},
        {"its leftmost point on the outline", {{{0, 5}, {4, 4}, {4, 6}}}, 96},
        {"a side along the outline", {Square(8, 2, 2)}, 96},
        {"two sharing a side", {Square(2, 2, 2), Square(4, 2, 2)}, 92},
        {"two sharing a corner", {Square(2, 2, 2), Square(4, 4, 2)}, 92},
        {"one touching the next at its rightmost point", {{{2, 2}, {5, 3}, {2, 4}}, Square(5, 2, 2)}, 93},
        {"one that retraces itself", {{{2, 2}, {4, 2}, {4, 4}, {4, 2}}}, 100},
    };
    for (const Case& c : cases) {
        std::vector<Outline> outlines = {room};
        outlines.insert(outlines.end(), c.holes.begin(), c.holes.end());
        const FlatMesh mesh = TriangulateShapes(outlines);
        EXPECT_NEAR(CoveredArea(mesh.points, mesh.indices), c.area, 1e-9) << c.name;
    }
}

TEST(Triangulation, FillsWhatDegenerateOutlinesEncloseAndNoMore) {
    // The bow tie crosses at (1, 1) and encloses two triangles of area 1. Their signed areas would
    // cancel to 0, so the expected 2 is what is really enclosed.
    const std::pair<const char*, std::pair<Outline, double>> cases[] = {
        {"a bow tie", {{{0, 0}, {2, 2}, {2, 0}, {0, 2}}, 2}},
        {"a line there and back", {{{0, 0}, {3, 0}, {5, 0}, {3, 0}}, 0}},
        {"a square with a spike", {{{0, 0}, {2, 0}, {2, 1}, {4, 1}, {2, 1}, {2, 2}, {0, 2}}, 4}},
    };
    for (const auto& [name, shape] : cases) {
        const Outline outlines[] = {shape.first};
        const FlatMesh mesh = TriangulateShapes(outlines);
        EXPECT_NEAR(CoveredArea(mesh.points, mesh.indices), shape.second, 1e-9) << name;
    }
}

TEST(Polygon, GivesAPointOnASharedSideToOneNeighbour) {
    // The point lies on the side x = 1 that both squares share. Exactly one may claim it, or
    // neighbouring shapes would both react or leave a gap.
    EXPECT_NE(IsInPolygon({1, 0.5f}, Square(0, 0, 1)), IsInPolygon({1, 0.5f}, Square(1, 0, 1)));
    const Outline diamond{{0, -1}, {1, 0}, {0, 1}, {-1, 0}};
    EXPECT_TRUE(IsInPolygon({0, 0}, diamond));
    // The point is level with two corners of the diamond, where a count of crossed sides can
    // easily go wrong.
    EXPECT_FALSE(IsInPolygon({-2, 0}, diamond));
}

TEST(Spline, TravelsByLengthWhileItsParameterCountsSegments) {
    const Spline path(Spline::Kind::Linear, {{0, 0}, {1, 0}, {1, 3}}, 2);
    EXPECT_EQ(path.Length(), 4);
    // The parameter 0.5 is the end of the first of two segments, although only 1 of the 4 units of
    // length lies behind it.
    EXPECT_EQ(path.PointAt(0.5), DVec2(1, 0));
    EXPECT_DOUBLE_EQ(path.PointAt(path.Travel(2)).y, 1);
    // Going back 3.5 from the end leaves 0.5 from the start, the middle of the first segment, so a
    // quarter of the parameter range.
    EXPECT_DOUBLE_EQ(path.Travel(-3.5, 1), 0.25);
    // Travelling past the end stops at 1, and an empty spline, which has no length to divide by,
    // stays at 0.
    EXPECT_EQ(path.Travel(9), 1);
    EXPECT_EQ(Spline().Travel(0), 0);
}

TEST(Spline, CatmullRomRoundsTheCornerThroughEveryPoint) {
    const std::vector<DVec2> points{{0, 0}, {1, 1}, {2, 0}};
    const Spline path(Spline::Kind::CatmullRom, points);
    EXPECT_EQ(path.Sample(3), points);
    // Just before the middle point a straight path would be at 0.998 and miss the tolerance; the
    // rounded one is already almost level there.
    EXPECT_NEAR(path.PointAt(0.499).y, 1, 1e-4);
}

}  // namespace
}  // namespace Engine
