/*
 * Checks keyframe animation from single channels up to a whole clip. One test samples channels
 * directly at chosen times, and the other lets a clip look up scene nodes by path and write the
 * sampled values into them.
 */
#include <gmock/gmock.h>

#include "engine/render/components/node_animation.h"
#include "support/engine_test.h"

namespace Testing {
namespace {

using namespace Engine;

TEST(NodeAnimation, ChannelsInterpolateAsTheyAreToldAndHoldAtTheEnds) {
    ModelAnimation::Channel channel{.times = {1, 3}, .values = {Vec4(0), Vec4(2, 4, 6, 0)}};
    struct Case {
        ModelAnimation::Interpolation interpolation;
        float time;
        Vec4 expected;
    };
    // The keys stand at times 1 and 3. Time 2 is halfway and gives half of (2, 4, 6, 0), while 0
    // and 9 lie outside the keys. A step keeps the earlier value right up to the next key, so 2.9
    // still reads zero.
    const Case cases[] = {
        {ModelAnimation::Interpolation::Linear, 0, Vec4(0)},
        {ModelAnimation::Interpolation::Linear, 2, Vec4(1, 2, 3, 0)},
        {ModelAnimation::Interpolation::Linear, 9, Vec4(2, 4, 6, 0)},
        {ModelAnimation::Interpolation::Step, 2.9f, Vec4(0)},
    };
    for (const Case& test : cases) {
        channel.interpolation = test.interpolation;
        EXPECT_EQ(SampleChannel(channel, test.time), test.expected) << test.time;
    }
    // Rotations take the short way round on the sphere, at constant speed.
    ModelAnimation::Channel turn{.path = ModelAnimation::Path::Rotation, .times = {0, 1}};
    const Quat quarter = glm::angleAxis(glm::radians(90.0f), Vec3(0, 1, 0));
    // Rotation keys hold x, y, z, w in that order, the first being no turn at all. Mixing them
    // without normalising would give y as 0.354 instead of 0.383.
    turn.values = {Vec4(0, 0, 0, 1), Vec4(quarter.x, quarter.y, quarter.z, quarter.w)};
    const Vec4 half = SampleChannel(turn, 0.5f);
    const Quat expected = glm::angleAxis(glm::radians(45.0f), Vec3(0, 1, 0));
    EXPECT_NEAR(half.y, expected.y, 1e-5f);
    EXPECT_NEAR(half.w, expected.w, 1e-5f);
}

class NodeAnimations : public EngineTest {};

TEST_F(NodeAnimations, SamplingPosesTheNodesByTheirPaths) {
    SceneObject& root = Make(R"({"name": "Door", "children": [{"name": "Frame", "children": [{"name": "Leaf"}]}]})");
    const Asset<NodeAnimation> clip = MakeAsset<NodeAnimation>("Open", [](NodeAnimation& animation) {
        animation.duration = 2;
        animation.tracks.push_back(
            {"Frame/Leaf",
             {.path = ModelAnimation::Path::Position, .times = {0, 2}, .values = {Vec4(0), Vec4(1, 0, 0, 0)}}});
        // No node has this path, so sampling must pass over the track and still pose the leaf.
        animation.tracks.push_back({"Frame/Missing", {.times = {0}, .values = {Vec4(5)}}});
    });
    clip->Sample(root, 1);
    EXPECT_EQ(root.Find("Frame/Leaf")->LocalPosition(), Vec3(0.5f, 0, 0));
}

}  // namespace
}  // namespace Testing
