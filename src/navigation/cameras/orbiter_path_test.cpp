/*
 * Keeps an orbit as three numbers, azimuth, elevation and depth between two shells, and turns them
 * into a camera pose. Drags, pinches, the wheel, the glide and linked cameras change these numbers
 * without moving the camera; Place then limits them and sets the pose, once per update and also on
 * enabling and restoring. Moving the target is the exception, as it writes the target's position
 * at once and the camera follows at the next Place. Linked cameras share a static event and a
 * static handle to the one handled last, which is the only one that sends its state.
 */
#include "navigation/cameras/orbiter_path_test.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>

#include "engine/core/log.h"
#include "engine/core/loop/time.h"
#include "engine/core/maths/shapes.h"
#include "engine/physics/physics.h"
#include "engine/render/components/camera.h"
#include "navigation/cameras/touch_input.h"

namespace Morvane {

using namespace Engine;

namespace {

/// How long fingers that are down may hold still before the turn counts as stopped.
constexpr float kRestBeforeStill = 0.05f;
/// The frame rate at which the glide's decay is a factor per frame.
constexpr float kGlideFrames = 60;

}  // namespace

// Shared by all instances, so linked cameras form a single group, whatever their targets are.
Event<Vec3> OrbiterPathTest::OnOrbiterMove;
Handle<OrbiterPathTest> OrbiterPathTest::currentOrbiter;

// Only the proportions of the vector survive: (1, 1, 1) becomes about 0.577 on each axis.
NomalizedVector3::NomalizedVector3(Vec3 v) {
    const Vec3 n = Normalized(v);
    x = n.x;
    y = n.y;
    z = n.z;
}

void NomalizedVector3::Describe(TypeBuilder<NomalizedVector3>& type) {
    type.Field("x", &NomalizedVector3::x).Field("y", &NomalizedVector3::y).Field("z", &NomalizedVector3::z);
}

void OrbiterLimitShape::Describe(TypeBuilder<OrbiterLimitShape>& type) {
    type.Field("sizeMin", &OrbiterLimitShape::sizeMin)
        .Field("sizeMax", &OrbiterLimitShape::sizeMax)
        .Field("horizontalLimit", &OrbiterLimitShape::horizontalLimit)
        .Field("verticalLimit", &OrbiterLimitShape::verticalLimit)
        .Field("distanceLimit", &OrbiterLimitShape::distanceLimit);
}

void OrbiterPathTest::Describe(TypeBuilder<OrbiterPathTest>& type) {
    type.Field("inverseRotateAndMove", &OrbiterPathTest::inverseRotateAndMove)
        .Field("panSpeed", &OrbiterPathTest::panSpeed)
        .Field("invertXAxis", &OrbiterPathTest::invertXAxis)
        .Field("invertYAxis", &OrbiterPathTest::invertYAxis)
        .Field("velocityPanFactor", &OrbiterPathTest::velocityPanFactor)
        .Field("velocityScaleFactor", &OrbiterPathTest::velocityScaleFactor)
        .Field("allowMouseWheel", &OrbiterPathTest::allowMouseWheel)
        .Field("mouseSpeed", &OrbiterPathTest::mouseSpeed)
        .Field("invertMouseWheel", &OrbiterPathTest::invertMouseWheel)
        .Field("target", &OrbiterPathTest::target)
        .Field("allowCenterMove", &OrbiterPathTest::allowCenterMove)
        .Field("moveTargetProjectPlane", &OrbiterPathTest::moveTargetProjectPlane)
        .Field("clampTargetMove", &OrbiterPathTest::clampTargetMove)
        .Field("moveTargetExtend", &OrbiterPathTest::moveTargetExtend)
        .Field("continusXAxis", &OrbiterPathTest::continusXAxis)
        .Field("shape", &OrbiterPathTest::shape)
        .Field("currentPosition", &OrbiterPathTest::currentPosition)
        .Field("restorePositionOnEnable", &OrbiterPathTest::restorePositionOnEnable)
        .Field("linkOrbiters", &OrbiterPathTest::linkOrbiters)
        .Field("obstacleLayers", &OrbiterPathTest::obstacleLayers)
        .Field("obstacleClearance", &OrbiterPathTest::obstacleClearance)
        .Operation("setStartPositionToCurrentPosition", &OrbiterPathTest::setStartPositionToCurrentPosition)
        .Operation("RestoreStartPosition", &OrbiterPathTest::RestoreStartPosition)
        .Operation("SetLinkOrbiters", &OrbiterPathTest::SetLinkOrbiters);
}

void OrbiterPathTest::OnEnable() {
    if (!isInit) {
        // Recorded once and before the restore below, which would otherwise put the view and the
        // target back to zeros.
        startPosition = currentPosition;
        if (target) startTargetPosition = target->Position();
        if (!gesture) Log::Error("[OrbiterPathTest] {} has no transform gesture", Owner().Path());
        isInit = true;
    }
    if (gesture) {
        WhileEnabled(gesture->onTransformStarted.Subscribe([this] { Started(); }));
        WhileEnabled(gesture->onTransformed.Subscribe([this] { Transformed(); }));
    }
    // The flag is read only on enabling; changing it later takes effect at the next enable.
    if (allowMouseWheel) WhileEnabled(Service<Gestures>().onPointersUpdated.Subscribe([this] { PointersUpdated(); }));
    if (restorePositionOnEnable) RestoreStartPosition();
    if (linkOrbiters) Follow();
    // On its shell from the first picture it is seen in, not only after its first update.
    Place();
}

void OrbiterPathTest::OnDisable() {
    followLink = {};
}

void OrbiterPathTest::Follow() {
    // Kept in a member instead of WhileEnabled, because SetLinkOrbiters must be able to drop the
    // link while the camera stays enabled. The camera being handled skips its own message. The
    // others store the state, and their next Place applies their own limits to it.
    followLink = OnOrbiterMove.Subscribe([this](Vec3 state) {
        if (currentOrbiter.Get() != this) currentPosition = state;
    });
}

void OrbiterPathTest::SetLinkOrbiters(bool value) {
    if (value == linkOrbiters) return;
    linkOrbiters = value;
    // While disabled only the flag changes; OnEnable makes the subscription later. Subscribing
    // here as well would link a camera that is switched off.
    if (!IsActiveAndEnabled()) return;
    if (value) {
        Follow();
    } else {
        followLink = {};
    }
}

void OrbiterPathTest::RestoreStartPosition() {
    // Before the first enable no start has been recorded, so there is nothing to go back to.
    if (!isInit) return;
    currentPosition = startPosition;
    if (target) target->SetPosition(startTargetPosition);
    // Placed at once, so that a flight to this view heads for the pose it will have.
    Place();
}

void OrbiterPathTest::Moved() {
    // Sends the state as it stands, before Place has limited it.
    if (linkOrbiters && currentOrbiter.Get() == this) OnOrbiterMove.Raise(currentPosition);
}

void OrbiterPathTest::Place() {
    Vec3& s = currentPosition;
    // Limits are applied to the stored state itself, so a drag beyond the end of a range leaves no
    // excess to be dragged back first.
    s.x = continusXAxis ? shape.horizontalLimit.Repeat(s.x) : shape.horizontalLimit.Clamp(s.x);
    s.y = shape.verticalLimit.Clamp(s.y);
    s.z = std::clamp(s.z, 0.0f, 1.0f);
    if (!target) return;
    constexpr float pi = std::numbers::pi_v<float>;
    // Angles are in half turns, so pi converts them to radians. (0, 0) points along x, an azimuth
    // of 0.5 along z, and (0.5, 0.25) gives (0, 0.707, 0.707). The default elevation limit of
    // 0.495 is 89.1 degrees, which keeps the view just off the vertical, where LookAt has no clear
    // up direction.
    const Vec3 d(std::cos(pi * s.y) * std::cos(pi * s.x), std::sin(pi * s.y), std::cos(pi * s.y) * std::sin(pi * s.x));
    const Vec3 centre = target->Position();
    // The sizes scale each axis, so a shell can be flattened or stretched. The default size is
    // normalised to 0.577 per axis, which with limits of 1 and 10 gives radii of about 0.58 and
    // 5.8.
    const Vec3 inner = centre + d * Vec3(shape.sizeMin) * shape.distanceLimit.min;
    const Vec3 outer = centre + d * Vec3(shape.sizeMax) * shape.distanceLimit.max;
    // Only the placed position gives way to obstacles. The stored depth is left alone, so the
    // camera returns to it by itself when the line is clear again.
    Owner().SetPosition(ClearOfObstacles(centre, inner + (outer - inner) * s.z));
    Owner().LookAt(centre);
}

Vec3 OrbiterPathTest::ClearOfObstacles(Vec3 centre, Vec3 wanted) const {
    if (obstacleLayers == LayerMask{}) return wanted;
    const Vec3 line = wanted - centre;
    const float length = Length(line);
    // With target and wanted place together there is no direction to cast along, and the division
    // below would be by zero.
    if (length < 1e-4f) return wanted;
    // A ball of the clearance's size sent from the target stops where the camera would come too close to something:
    // a wall in the way, a roof passed over, a building that the wanted place lies in.
    const Vec3 direction = line / length;
    // The radius has a floor of 0.01, so a clearance of zero still casts a ball.
    const auto hit = Physics::SphereCast({centre, direction}, std::max(obstacleClearance, 0.01f), length,
                                         obstacleLayers, Triggers::Ignore);
    return hit ? centre + direction * hit->distance : wanted;
}

// A new touch stops any glide that is left and makes this camera the one that linked cameras
// follow.
void OrbiterPathTest::Started() {
    currentScaleSpeed = 0;
    currentPanSpeed = Vec2(0);
    isRightClick = false;
    if (linkOrbiters) currentOrbiter = this;
}

void OrbiterPathTest::Transformed() {
    const auto& pointers = gesture->ActivePointers();
    isRightClick = TouchInput::OnlySecondButtonHeld(pointers);
    if (pointers.size() > 2) return;
    const float dt = Time::Delta();
    const Vec2 delta = gesture->NormalizedScreenPosition() - gesture->PreviousNormalizedScreenPosition();
    // By default one finger turns and two fingers or the right button move the target;
    // inverseRotateAndMove swaps the two.
    const bool moveMode = pointers.size() == 2 || isRightClick;
    if (moveMode == inverseRotateAndMove) {
        // Already a distance and not a speed, so it isn't multiplied by the frame time. A drag
        // over a quarter of the screen at a speed of 1 is 0.25 half turns, or 45 degrees.
        const Vec2 o = delta * panSpeed * Vec2(invertXAxis ? -1 : 1, invertYAxis ? -1 : 1);
        currentPanSpeed = TouchInput::SpeedOver(o, dt, currentPanSpeed);
        if (o != Vec2(0)) {
            movedThisFrame = true;
            restingSeconds = 0;
        }
        currentPosition.x += o.x;
        currentPosition.y += o.y;
        Moved();
    } else if (allowCenterMove) {
        MoveTarget(delta);
    }

    const float s = gesture->DeltaScale();
    // The pinch acts on the distance, not on the 0..1 depth, so that it changes by a proportion.
    // With limits of 1 and 10, a depth of 0.5 is 5.5; a ratio of 1.1 makes it 4.95, which is a
    // depth of about 0.44. A ratio of 1 changes nothing.
    const float r = shape.distanceLimit.Lerp(currentPosition.z) * (2 - s);
    currentPosition.z = shape.distanceLimit.InverseLerp(r);
    currentScaleSpeed = TouchInput::SpeedOver(s - 1, dt, currentScaleSpeed);
    Moved();
}

// Slides the target across a plane through itself. Since the camera looks at the target, the
// middle of the view marks its present place, and the point found where the drag has shifted that
// middle becomes the new one.
void OrbiterPathTest::MoveTarget(Vec2 delta) {
    if (!target || !camera) return;
    Vec3 normal;
    switch (moveTargetProjectPlane) {
        case ProjectionPlane::CameraPlane:
            normal = -Owner().Forward();
            break;
        case ProjectionPlane::WorldXZ:
            normal = Axes::Up;
            break;
        case ProjectionPlane::CameraForwardWorldUp: {
            Vec3 forward = Owner().Forward();
            forward.y = 0;
            normal = -Normalized(forward);
            // A view straight up or down has no level direction, so no upright plane can face it.
            if (normal == Vec3(0)) return;
            break;
        }
    }
    // The drag is subtracted so that the scene follows the finger: a drag of 0.1 to the right aims
    // at 0.4, and what lay left of the middle moves into it.
    const Ray ray = camera->ViewportPointToRay(Vec2(0.5f) - delta);
    const float facing = Dot(ray.direction, normal);
    // A ray almost parallel to the plane would meet it extremely far away or not at all.
    if (std::abs(facing) < 1e-6f) return;
    // The normal appears above and below the line, so its sign cancels out; a distance of zero or
    // less means that the plane isn't ahead of the camera.
    const float distance = Dot(target->Position() - ray.origin, normal) / facing;
    if (distance <= 0) return;
    Vec3 point = ray.PointAt(distance);
    if (clampTargetMove)
        point = glm::clamp(point, startTargetPosition - moveTargetExtend, startTargetPosition + moveTargetExtend);
    target->SetPosition(point);
}

void OrbiterPathTest::PointersUpdated() {
    const Pointer* mouse = TouchInput::MouseOver(Owner());
    if (!mouse) return;
    float wheel = mouse->scroll.y * 0.1f;
    if (invertMouseWheel) wheel = -wheel;
    if (wheel == 0) return;
    // With a mouseSpeed of 1, one unit of scroll moves a tenth of the way between the shells;
    // Place keeps the result within 0..1.
    currentPosition.z += wheel * mouseSpeed;
    Moved();
}

void OrbiterPathTest::OnUpdate() {
    // Placed before the glide is worked out, so a glide step shows in the next frame.
    Place();
    const float dt = Time::Delta();
    const bool moved = std::exchange(movedThisFrame, false);
    if (gesture && !gesture->ActivePointers().empty()) {
        // Fingers that hold still have stopped the turn: lifting them then leaves no glide.
        if (!moved) restingSeconds += dt;
        // In frames of 0.02 s the third still frame reaches 0.06 s and clears the speed.
        if (restingSeconds > kRestBeforeStill) currentPanSpeed = Vec2(0);
        return;
    }
    restingSeconds = 0;
    // Decay alone never reaches zero, so a glide ends below 0.01 half turns, or 1.8 degrees, a
    // second.
    if (Length(currentPanSpeed) < 0.01f) {
        currentPanSpeed = Vec2(0);
        return;
    }
    // The speed decays by the factor in each sixtieth of a second, and a longer frame glides as far as the frames it
    // stands for would: the glide covers one angle whether frames come quickly or slowly.
    const float factor = std::clamp(velocityPanFactor, 0.0f, 1.0f);
    const float frames = dt * kGlideFrames;
    const float decay = std::pow(factor, frames);
    // Sums the shrinking steps of the sixtieths in this frame. With a factor of 0.9, a frame of
    // 1/60 s counts as 1 and one of 1/30 s as 1.9, that is 1 + 0.9. A factor of 1 would divide by
    // zero, so the plain frame count is used, and the glide then goes on until the next touch.
    const float glided = factor < 1 ? (1 - decay) / (1 - factor) : frames;
    currentPosition.x += currentPanSpeed.x * glided / kGlideFrames;
    currentPosition.y += currentPanSpeed.y * glided / kGlideFrames;
    currentPanSpeed *= decay;
    Moved();
}

}  // namespace Morvane

ENGINE_REGISTER(Morvane::NomalizedVector3, Morvane::OrbiterLimitShape, Morvane::OrbiterPathTest);
