// Where light probes go: box grids, cylinders and rings.

#include "scene/lighting/light_probe_grids.h"
#include "support/engine_test.h"

namespace Testing {
namespace {

using namespace Engine;
using Morvane::LightProbesBoxGrid;
using Morvane::LightProbesTetrahedralGrid;

TEST(LightProbeGrids, ABoxGridSpreadsItsCountsOverTheBoxAndASingleProbeSitsAtTheLowerSide) {
    LightProbesBoxGrid grid;
    // Validate drops the signs of the size and raises counts below 1 to 1. Three probes over a
    // width of 2, centred on the origin, lie 1 apart at -1, 0 and 1; an axis with one probe puts
    // it at -1, not in the middle.
    grid.m_Size = {-2, 2, -2};
    grid.m_nb = {3, -1, 1};
    grid.Validate();
    EXPECT_EQ(grid.m_Size, Vec3(2, 2, 2));
    EXPECT_EQ(grid.m_nb, IVec3(3, 1, 1));
    EXPECT_THAT(grid.Generate(), testing::ElementsAre(Vec3(-1, -1, -1), Vec3(0, -1, -1), Vec3(1, -1, -1)));

    grid.m_nb = {2, 2, 2};
    const auto corners = grid.Generate();
    ASSERT_EQ(corners.size(), 8u);
    EXPECT_EQ(corners[1], Vec3(-1, -1, 1)) << "z innermost";
    EXPECT_EQ(corners[7], Vec3(1, 1, 1));
}

TEST(LightProbeGrids, TheDefaultTetrahedralGridIsARingOnThreeLevels) {
    LightProbesTetrahedralGrid grid;
    grid.Validate();
    const auto points = grid.Generate();
    ASSERT_FALSE(points.empty());
    std::set<float> heights;
    for (const Vec3& point : points) {
        // Heights are rounded to a thousandth, so that float noise does not split one level into
        // several entries of the set.
        heights.insert(std::round(point.y * 1000) / 1000);
        const float r = std::hypot(point.x, point.z);
        EXPECT_GE(r, 0.1f - 1e-4f);
        EXPECT_LE(r, 5 + 1e-4f);
    }
    EXPECT_THAT(heights, testing::ElementsAre(0, 1, 2));

    grid.m_Radius = 0.4f;  // smaller than half the side: no step fits
    grid.m_InnerRadius = 0.2f;
    EXPECT_TRUE(grid.Generate().empty());
}

TEST(LightProbeGrids, ACylinderStaysInsideItsRadiusAndHoldsEachOddCentreThreeTimes) {
    LightProbesTetrahedralGrid grid;
    grid.m_InnerRadius = 0;
    grid.m_Radius = 2;
    grid.m_Levels = 2;
    grid.m_Height = 1;
    grid.Validate();
    const auto points = grid.Generate();
    // Generate does not merge points that coincide. Levels count from 0, so the one at y = 0 is
    // even and the one at y = 1 is odd, where the centre turns up three times.
    int lowerCentre = 0, upperCentre = 0;
    for (const Vec3& point : points) {
        EXPECT_LT(point.x * point.x + point.z * point.z, 4.0f);
        if (glm::length(point - Vec3(0, 0, 0)) < 1e-5f) ++lowerCentre;
        if (glm::length(point - Vec3(0, 1, 0)) < 1e-5f) ++upperCentre;
    }
    EXPECT_EQ(lowerCentre, 0) << "even levels start from a whole triangle around the centre";
    EXPECT_EQ(upperCentre, 3);

    // Both values are too small. The radius is compared with the side as Validate has left it,
    // since a side raised to the minimum needs a larger circle around its triangle.
    grid.m_Radius = 0.1f;
    grid.m_Side = 0.01f;
    grid.Validate();
    EXPECT_EQ(grid.m_Side, LightProbesTetrahedralGrid::kMinSide);
    EXPECT_GT(grid.m_Radius, LightProbesTetrahedralGrid::TriangleProps(grid.m_Side).circumscribedCircleRadius);
    // Set after Validate, so Generate itself has to cope with zero levels.
    grid.m_Levels = 0;
    EXPECT_TRUE(grid.Generate().empty());
}

}  // namespace
}  // namespace Testing
