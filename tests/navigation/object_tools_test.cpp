// Tools that turn, scale and drag objects of a scene.

#include "navigation/cameras/object_tools.h"
#include "engine/core/maths/rotation.h"
#include "engine/input/gestures.h"
#include "engine/physics/colliders.h"
#include "support/engine_test.h"

namespace Testing {
namespace {

using namespace Engine;
using namespace Morvane;

class ObjectToolsTest : public EngineTest {};

TEST_F(ObjectToolsTest, ASpinTurnsItsTargetAtItsSpeedAndSlidersSetTurnAndScale) {
    auto& fan = Make(R"({"name": "Fan", "components": [
        {"type": "RotateBehaviour", "speed": 90, "invertSpeed": true},
        {"type": "RotateObject", "axis": [1, 0, 0]}, {"type": "ScaleObject"}]})");
    RunFor(1);
    EXPECT_NEAR(Dot(fan.Forward(), Vec3(-1, 0, 0)), 1, 1e-2f) << "a quarter turn the negative way";

    fan.Require<RotateBehaviour>().SetEnabled(false);
    fan.Require<RotateObject>().SetRotation(90);
    EXPECT_TRUE(NearlyEqual(fan.Rotation(), AngleAxis(90, Axes::Right)));
    fan.Require<ScaleObject>().SetScale(2);
    EXPECT_EQ(fan.LocalScale(), Vec3(2));
}

TEST_F(ObjectToolsTest, ADragSwitchedOffMidwayGivesTheBodyItsGravityBack) {
    auto& chair = Make(R"({"name": "Chair", "position": [0, 1, 0], "components": [
        {"type": "BoxCollider"}, {"type": "RigidBody"}, {"type": "Transform3DGesture"},
        {"type": "MoveObjectsTouch"}]})");
    auto& gesture = chair.Require<Transform3DGesture>();
    auto& drag = chair.Require<MoveObjectsTouch>();
    gesture.onTransformStarted.Raise();
    EXPECT_TRUE(drag.IsDragging());
    EXPECT_FALSE(chair.Require<RigidBody>().UsesGravity());

    drag.SetEnabled(false);
    EXPECT_FALSE(drag.IsDragging());
    EXPECT_TRUE(chair.Require<RigidBody>().UsesGravity());
}

}  // namespace
}  // namespace Testing
