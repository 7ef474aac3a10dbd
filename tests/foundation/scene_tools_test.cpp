/*
 * Scenes and objects written as JSON are built through the engine fixture, and the tag, curve,
 * routine, copy and axis helpers are then asked about them. The curve and axis tests compare
 * against positions and directions worked out by hand for a 90 degree turn. The routine test
 * depends on the order of its steps, because its counters are read between runs of frames.
 */
#include "engine/core/log.h"
#include "foundation/curves/curve_behaviours.h"
#include "foundation/helpers/helpers.h"
#include "foundation/helpers/int_vectors.h"
#include "foundation/tags/tags.h"
#include "support/engine_test.h"

namespace VornTools {
namespace {

using testing::ElementsAre;

using SceneTools = Testing::EngineTest;

// There is one result per matching component rather than per object, so Twice is listed two times.
// The match is case-sensitive, which leaves out B with its tag "Door", and the inactive Hidden
// needs the second argument.
TEST_F(SceneTools, TaggedObjectsAreFoundInSceneOrder) {
    LoadScene(R"([
        {"name": "A", "components": [{"type": "MorvaneTagComponent", "m_Tag": "door"}],
         "children": [{"name": "Hidden", "active": false, "components": [{"type": "MorvaneTagComponent", "m_Tag": "door"}]},
                      {"name": "Twice", "components": [{"type": "MorvaneTagComponent", "m_Tag": "door"},
                                                       {"type": "MorvaneTagComponent", "m_Tag": "door"}]}]},
        {"name": "B", "components": [{"type": "MorvaneTagComponent", "m_Tag": "Door"}]}])");
    const auto names = [](const std::vector<Engine::SceneObject*>& objects) {
        std::vector<std::string> all;
        for (const auto* object : objects) all.push_back(object->Name());
        return all;
    };
    EXPECT_THAT(names(Morvane::MorvaneTagComponent::GetTaggedObjects("door")), ElementsAre("A", "Twice", "Twice"));
    EXPECT_THAT(names(Morvane::MorvaneTagComponent::GetTaggedObjects("door", true)),
                ElementsAre("A", "Hidden", "Twice", "Twice"));
    EXPECT_TRUE(Morvane::MorvaneTagComponent::GetTaggedObjects("window").empty());
}

TEST_F(SceneTools, CurveComponentsPlaceTheirCurveInTheirObject) {
    // The local end point (0, 0, 1) is scaled to (0, 0, 2), turned to (2, 0, 0) and moved to (12,
    // 0, 0). The velocity goes through the turn alone and keeps its length of 1.
    auto& object = Make(R"({"name": "Path", "position": [10, 0, 0], "rotation": [0, 90, 0], "scale": 2,
        "components": [{"type": "Vector3LinearCurveBehaviour", "line": {"curvePointList": [[0, 0, 0], [0, 0, 1]]}}]})");
    const auto& path = object.Require<Vector3LinearCurveBehaviour>();
    EXPECT_TRUE(Engine::NearlyEqual(path.GetPoint(1), Engine::Vec3(12, 0, 0), 1e-4f));
    EXPECT_TRUE(Engine::NearlyEqual(path.GetVelocity(0.5f), Engine::Vec3(1, 0, 0), 1e-4f)) << "Turned, not scaled.";
    EXPECT_TRUE(Engine::NearlyEqual(path.GetDirection(0.5f), Engine::Vec3(1, 0, 0), 1e-4f));

    auto& bezier = Make(R"({"name": "Arc", "components": [{"type": "BezierCurveBehaviour", "line": {"curvePointList": [
        {"point": [0, 0, 0]}, {"point": [3, 0, 0]}]}}]})")
                       .Require<BezierCurveBehaviour>();
    Engine::CallByName(bezier, "CalculateDistance");
    EXPECT_EQ(bezier.line.distanceCurve.keys.size(), 501u);
    EXPECT_EQ(log.Take(Engine::Log::Level::Info).size(), 500u);
}

TEST_F(SceneTools, DelayedCallsWaitTheirFramesOrSeconds) {
    auto& owner = Make(R"({"name": "Owner", "components": [{"type": "Vector3LinearCurveBehaviour"}]})")
                      .Require<Vector3LinearCurveBehaviour>();
    int now = 0, later = 0, timed = 0;
    // The counter is read with no frame run in between, so StartRoutine itself must carry out the
    // first step.
    owner.StartRoutine(Helpers::InvokeWaitEndFrame([&] { ++now; }, 0));
    EXPECT_EQ(now, 1) << "No frames to wait: the call is at the routine's first step.";
    owner.StartRoutine(Helpers::InvokeWaitEndFrame([&] { ++later; }, 2));
    owner.StartRoutine(Helpers::InvokeWaitForSecond([&] { ++timed; }, 0.5f));
    RunFrames();
    EXPECT_EQ(later, 0);
    RunFrames();
    EXPECT_EQ(later, 1);
    // The half second is bracketed: nothing after 0.4 s, the call after 0.1 s more.
    RunFor(0.4);
    EXPECT_EQ(timed, 0);
    RunFor(0.1);
    EXPECT_EQ(timed, 1);
    // With no frames to wait, the empty callback is reached inside this very call, which must get
    // past it.
    owner.StartRoutine(Helpers::InvokeWaitEndFrame(nullptr, 0));
}

TEST_F(SceneTools, ComponentsAreCopiedWithTheirFields) {
    auto& source = Make(R"({"name": "Source", "components": [{"type": "MorvaneTagComponent", "m_Tag": "lamp"}]})");
    auto& target = Engine::SceneObject::Create("Target");
    auto* copy =
        Helpers::CopyComponent<Morvane::MorvaneTagComponent>(source.Require<Morvane::MorvaneTagComponent>(), target);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->Tag(), "lamp");
    // The copy belongs to the target, although its field values come from the source.
    EXPECT_EQ(&copy->Owner(), &target);
}

TEST_F(SceneTools, AxesFollowTheirObject) {
    auto& object = Make(R"({"name": "Turned", "rotation": [0, 90, 0]})");
    // A turn of 90 degrees about Y takes +Z to +X, so the inverted Z axis ends up at -X.
    const AxisVector3 back(AxisVector3::AxisEnum::InvertAxisZ);
    EXPECT_TRUE(Engine::NearlyEqual(back.ToVector3(object), Engine::Vec3(-1, 0, 0), 1e-5f));
}

}  // namespace
}  // namespace VornTools
