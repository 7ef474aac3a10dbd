#include <gmock/gmock.h>

#include "engine/render/components/scene_lighting.h"

namespace Engine {
namespace {

std::vector<float> Flat(std::initializer_list<float> levels) {
    std::vector<float> coefficients;
    for (float level : levels) {
        for (int k = 0; k < 27; ++k) coefficients.push_back(k % 9 == 0 ? level : 0);
    }
    return coefficients;
}

TEST(LightProbes, BlendTheNearestEvenWhenTheyRepeatOrLieInOnePlane) {
    // Four probes in the plane y = 0, two of them at the same place.
    const std::vector<Vec3> positions{{0, 0, 0}, {0, 0, 0}, {10, 0, 0}, {0, 0, 10}};
    const std::vector<float> coefficients = Flat({1, 3, 5, 7});
    const auto at = [&](Vec3 point) { return SampleProbes(positions, coefficients, point)->at(0); };

    EXPECT_EQ(at({10, 0, 0}), 5) << "a probe at the point gives its own light";
    const float between = at({5, 0, 0});
    EXPECT_GT(between, 1);
    EXPECT_LT(between, 5);
    EXPECT_TRUE(std::isfinite(at({3, 4, 3}))) << "off the plane";
    EXPECT_FALSE(SampleProbes({}, {}, Vec3(0)).has_value());
}

}  // namespace
}  // namespace Engine
