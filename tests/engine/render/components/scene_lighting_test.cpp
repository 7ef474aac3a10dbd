/*
 * Checks light blended from scattered probes, and a setting that several owners can hold at once.
 * Probe blending is tried on layouts that enclose no volume, the setting on holds that end in
 * various orders.
 */
#include <gmock/gmock.h>

#include "engine/render/components/held_setting.h"
#include "engine/render/components/scene_lighting.h"

namespace Engine {
namespace {

// A probe takes 27 floats, with its level at 0, 9 and 18 and zeros between. The floats of probe i
// therefore begin at 27 * i.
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
    // Halfway between the doubled probes of 1 and 3 and the probe of 5, any true blend stays
    // strictly inside 1 and 5.
    const float between = at({5, 0, 0});
    EXPECT_GT(between, 1);
    EXPECT_LT(between, 5);
    EXPECT_TRUE(std::isfinite(at({3, 4, 3}))) << "off the plane";
    EXPECT_FALSE(SampleProbes({}, {}, Vec3(0)).has_value());
}

TEST(HeldSetting, TheLatestHoldWinsOverTheDefaultAndLettingGoShowsWhatStoodBelow) {
    float drawn = 60;
    HeldSetting<float> distance(&drawn);
    HeldSetting<float>::Hold steps, camera;
    distance.Set(steps, 18);
    distance.SetDefault(80);  // the scene's own value changes at every frame, under the hold
    EXPECT_EQ(drawn, 18);
    distance.Set(camera, 35);
    distance.Set(steps, 20);
    EXPECT_EQ(drawn, 35) << "a hold already taken keeps its place below the later one";
    camera.Release();
    EXPECT_EQ(drawn, 20);
    steps.Release();
    EXPECT_EQ(drawn, 80) << "the scene's value, as it stands now";
    {
        HeldSetting<float>::Hold brief;
        distance.Set(brief, 5);
        EXPECT_TRUE(distance.IsHeld());
    }
    EXPECT_EQ(drawn, 80) << "a hold ends with its owner";

    HeldSetting<float>::Hold outliving;
    {
        float other = 1;
        HeldSetting<float> gone(&other);
        // The hold lives longer than the setting. The setting must detach it when it ends, or the
        // later Release would reach into a destroyed object.
        gone.Set(outliving, 2);
    }
    EXPECT_FALSE(outliving.IsHolding());
    outliving.Release();
}

}  // namespace
}  // namespace Engine
