/*
 * Walks a body through the scene from a drag that is stored, not applied: gesture events record
 * the finger count and the summed drag, and OnUpdate turns them into steps each frame, so a finger
 * held still keeps the walker going. Looking around is the exception and takes effect within the
 * event. Yaw goes to the body and pitch to the child camera, read and written through CameraPitch
 * and SetCameraPitch. The fall is computed at the end of a frame and spent by the controller move
 * of a later one.
 */
#include "navigation/cameras/camera_touch_walker.h"

#include "engine/core/log.h"
#include "engine/core/loop/time.h"
#include "engine/core/maths/rotation.h"
#include "engine/physics/colliders.h"
#include "engine/render/components/camera.h"
#include "navigation/cameras/touch_input.h"

namespace Morvane {

using namespace Engine;

void CameraTouchWalker::Describe(TypeBuilder<CameraTouchWalker>& type) {
    // The operation called SpawnAtPosition is bound to SpawnAt, which takes a handle, and not to
    // the four-argument method of the same name.
    type.Field("autoCamSpeed", &CameraTouchWalker::autoCamSpeed)
        .Field("panRotateSpeed", &CameraTouchWalker::panRotateSpeed)
        .Field("velocityPanFactor", &CameraTouchWalker::velocityPanFactor)
        .Field("panMoveSpeed", &CameraTouchWalker::panMoveSpeed)
        .Field("sideMoveSpeed", &CameraTouchWalker::sideMoveSpeed)
        .Field("verticalLimit", &CameraTouchWalker::verticalLimit)
        .Field("verticalMovingLimit", &CameraTouchWalker::verticalMovingLimit)
        .Field("rotationDampedFactor", &CameraTouchWalker::rotationDampedFactor)
        .Field("cameraWalker", &CameraTouchWalker::cameraWalker)
        .Field("gravity", &CameraTouchWalker::gravity)
        .Field("pushPower", &CameraTouchWalker::pushPower)
        .Operation("SpawnAtPosition", &CameraTouchWalker::SpawnAt)
        .Operation("setStartPositionToCurrentPosition", &CameraTouchWalker::setStartPositionToCurrentPosition)
        .Operation("RestoreStartPosition", &CameraTouchWalker::RestoreStartPosition)
        .Operation("SetGravity", &CameraTouchWalker::SetGravity)
        .Operation("SetPanMoveSpeedX", &CameraTouchWalker::SetPanMoveSpeedX)
        .Operation("SetPanMoveSpeedY", &CameraTouchWalker::SetPanMoveSpeedY);
}

void CameraTouchWalker::OnEnable() {
    if (!isInit) {
        // A start pose given before the first enable, for instance through setStartPosition, is
        // kept; only without one does the current pose count.
        if (!isStartPositionInit) setStartPositionToCurrentPosition();
        if (!controller) Log::Error("[CameraFlyTouch] No character controller found on {}", Owner().Path());
        if (!gesture) Log::Error("[CameraFlyTouch] The gesture of {} is not set to transform", Owner().Path());
        isInit = true;
    }
    if (gesture) {
        WhileEnabled(gesture->onTransformStarted.Subscribe([this] {
            panDragVector = Vec2(0);
            isRightClick = false;
        }));
        WhileEnabled(gesture->onTransformed.Subscribe([this] { Transformed(); }));
        WhileEnabled(gesture->onTransformCompleted.Subscribe([this] { Completed(); }));
    }
}

void CameraTouchWalker::OnDisable() {
    // Switched off mid-drag, the walker would otherwise walk on with no finger down once it is back.
    Completed();
}

// A finger count of 0 puts OnUpdate into its idle branch. The look speed is left alone, so a look
// still runs out after the fingers lift.
void CameraTouchWalker::Completed() {
    touchNumber = 0;
    isRightClick = false;
    panDragVector = Vec2(0);
}

// Without a camera the pitch reads as 0 and setting it does nothing, so the body can still walk
// and turn.
float CameraTouchWalker::CameraPitch() const {
    if (!cameraWalker) return 0;
    return VornTools::RangeFloat::ClampAngle180(ToEuler(cameraWalker->Owner().LocalRotation()).x);
}

void CameraTouchWalker::SetCameraPitch(float degrees) {
    if (cameraWalker) cameraWalker->Owner().SetLocalRotation(FromEuler({degrees, 0, 0}));
}

void CameraTouchWalker::Transformed() {
    touchNumber = static_cast<int>(gesture->ActivePointers().size());
    isRightClick = TouchInput::OnlySecondButtonHeld();
    // Any other finger count drops the drag, so that going from two fingers back to one starts
    // from near rest and not at the earlier walking speed.
    if (touchNumber != 1 && touchNumber != 3 && !isRightClick) panDragVector = Vec2(0);
    const Vec2 delta = gesture->NormalizedScreenPosition() - gesture->PreviousNormalizedScreenPosition();
    panDragVector += delta;
    if (touchNumber == 2 || isRightClick) UpdateRotation(delta);
}

void CameraTouchWalker::UpdateRotation(Vec2 deltaPan) {
    if (autoCamSpeed && cameraWalker) {
        panRotateSpeed = {cameraWalker->fieldOfView * cameraWalker->Aspect(), cameraWalker->fieldOfView};
    }
    currentPanSpeed = deltaPan;
    SetCameraPitch(verticalLimit.Clamp180(CameraPitch() + deltaPan.y * panRotateSpeed.y));
    // The sign is opposite to the one in Walk: here the scene follows the finger, while there the
    // body steers toward the side of the drag.
    Owner().Turn(AngleAxis(-deltaPan.x * panRotateSpeed.x, Axes::Up));
}

void CameraTouchWalker::Walk(Vec2 drag, bool sideways) {
    const float dt = Time::Delta();
    // With the default {10, 30}, a drag of (0.5, 0.1) turns at 5 degrees a second and walks at 3
    // metres a second.
    const Vec2 s = panMoveSpeed * drag;
    Vec3 displacement;
    if (sideways) {
        displacement = Owner().Right() * sideMoveSpeed * drag.x * dt;
    } else {
        Owner().Turn(AngleAxis(s.x * dt, Axes::Up));
        displacement = Owner().Forward() * s.y * dt;
    }
    // gravityVector is already a distance for one frame, so it is added without another factor of
    // dt.
    if (controller) controller->Move(displacement + gravityVector);

    const float p = CameraPitch();
    if (verticalMovingLimit.InRange(p)) return;
    float pitch = verticalMovingLimit.Clamp(p);
    // Covers a share of the excess each frame and lands on the limit once within 0.01 degrees.
    // From a pitch of 50 with a limit of 30 and a factor of 0.15 it goes to 47, then 44.45.
    if (std::abs(p - pitch) >= 0.01f) pitch = p + (pitch - p) * rotationDampedFactor;
    SetCameraPitch(pitch);
}

void CameraTouchWalker::OnUpdate() {
    if (touchNumber == 1 || touchNumber == 3) {
        if (!isRightClick) Walk(panDragVector, touchNumber == 3);
    } else if (touchNumber == 0) {
        if (controller) controller->Move(gravityVector);
        if (Length(currentPanSpeed) < 0.001f) {
            currentPanSpeed = Vec2(0);
        } else {
            // UpdateRotation stores the value it is given, so the reductions before and after it
            // add up: with 0.9, a speed of 0.1 turns the view by 0.09 and leaves 0.081 for the
            // next frame.
            currentPanSpeed *= velocityPanFactor;
            UpdateRotation(currentPanSpeed);
            currentPanSpeed *= velocityPanFactor;
        }
    }
    const float dt = Time::Delta();
    // Runs after the move so that the ground check sees its result. Landing, or having no
    // controller, resets the fall. Off the ground with steps of 0.02 seconds, the speed goes to
    // -0.196 and then -0.392 metres a second.
    gravitySpeed = controller && !controller->IsGrounded() ? gravitySpeed + gravity * dt : 0;
    gravityVector = Axes::Up * gravitySpeed * dt;
}

void CameraTouchWalker::OnControllerHit(const ControllerHit& hit) {
    RigidBody* body = hit.Body();
    // Bodies hit while moving clearly downward are left alone, so landing on one does not shove
    // it. The rest have their velocity replaced, not added to, and it is kept horizontal.
    if (!body || body->IsKinematic() || hit.moveDirection.y < -0.3f) return;
    body->SetVelocity(Vec3(hit.moveDirection.x, 0, hit.moveDirection.z) * pushPower);
}

void CameraTouchWalker::SpawnAt(Handle<SceneObject> target) {
    if (target) SpawnAtPosition(*target, true, true, false);
}

void CameraTouchWalker::SpawnAtPosition(SceneObject& target, bool lookAtForward, bool raycastGround, bool force) {
    if (!isInit && !force) return;
    Vec3 position = target.Position();
    if (raycastGround && controller) {
        if (auto hit = Physics::Raycast({position, -Axes::Up}, Infinity, kRaycastLayers)) {
            // Lifts the centre of the controller half its height plus 0.1 above the hit, then
            // takes off the centre's offset from the owner. With height 1.8 and a centre 0.9 up,
            // the owner lands 0.1 above the ground. If the ray hits nothing, the target's own
            // position is used.
            position = hit->point + Axes::Up * (controller->height * 0.5f + 0.1f) - controller->center;
        }
    }
    Owner().SetPosition(position);
    if (lookAtForward) {
        const Vec3 euler = ToEuler(target.Rotation());
        // The target's direction is split the way the walker is built, yaw to the body and pitch
        // to the camera. Its roll is dropped.
        Owner().SetRotation(AngleAxis(euler.y, Axes::Up));
        SetCameraPitch(euler.x);
    }
}

void CameraTouchWalker::setStartPositionToCurrentPosition() {
    startPosition = Owner().Position();
    startRotation = {CameraPitch(), ToEuler(Owner().Rotation()).y};
    isStartPositionInit = true;
}

void CameraTouchWalker::setStartPosition(SceneObject& target, bool lookAtForward) {
    startPosition = target.Position();
    // Without lookAtForward the rotation stored earlier stays in force. startRotation holds pitch
    // in x and yaw in y, in degrees.
    if (lookAtForward) {
        const Vec3 euler = ToEuler(target.Rotation());
        startRotation = {euler.x, euler.y};
    }
    isStartPositionInit = true;
}

void CameraTouchWalker::RestoreStartPosition() {
    if (!isInit) return;
    Owner().SetPosition(startPosition);
    Owner().SetRotation(AngleAxis(startRotation.y, Axes::Up));
    SetCameraPitch(startRotation.x);
}

}  // namespace Morvane

ENGINE_REGISTER(Morvane::CameraTouchWalker);
