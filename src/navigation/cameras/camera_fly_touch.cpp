/*
 * Flies a camera from two sides: gesture and wheel events shift or turn the owner at once, and the
 * per-frame update measures the speed that results and plays it out after the fingers lift.
 * touchNumber switches between the two, since any value but 0 holds the inertia back. Dragging,
 * twisting, pinching and the right-button orbit share startPoint, the ground point picked when a
 * gesture starts and again when its finger count changes. Displacements pass through Move, while
 * rotations are written straight to the owner. Being disabled in the middle of a gesture runs the
 * same ending as lifting the fingers.
 */
#include "navigation/cameras/camera_fly_touch.h"

#include "engine/core/log.h"
#include "engine/core/loop/time.h"
#include "engine/core/maths/rotation.h"
#include "engine/physics/physics.h"
#include "engine/render/components/mesh.h"
#include "engine/render/components/renderers.h"
#include "navigation/cameras/touch_input.h"

namespace Morvane {

using namespace Engine;

void CameraFlyTouch::Describe(TypeBuilder<CameraFlyTouch>& type) {
    type.Field("allow2fingerPan", &CameraFlyTouch::allow2fingerPan)
        .Field("autoCamSpeed", &CameraFlyTouch::autoCamSpeed)
        .Field("panRotateSpeed", &CameraFlyTouch::panRotateSpeed)
        .Field("panRotateNormalizedSpeed", &CameraFlyTouch::panRotateNormalizedSpeed)
        .Field("verticalLimit", &CameraFlyTouch::verticalLimit)
        .Field("velocityPanFactor", &CameraFlyTouch::velocityPanFactor)
        .Field("groundLayer", &CameraFlyTouch::groundLayer)
        .Field("spawnPointTemplate", &CameraFlyTouch::spawnPointTemplate)
        .Field("allowMouseWheel", &CameraFlyTouch::allowMouseWheel)
        .Field("mouseWheelSpeed", &CameraFlyTouch::mouseWheelSpeed)
        .Field("invertMouseWheel", &CameraFlyTouch::invertMouseWheel)
        .Operation("setStartPositionToCurrentPosition", &CameraFlyTouch::setStartPositionToCurrentPosition)
        .Operation("RestoreStartPosition", &CameraFlyTouch::RestoreStartPosition)
        .Operation("UpdateRotation", &CameraFlyTouch::UpdateRotation)
        .Operation("PanAndRotate", &CameraFlyTouch::PanAndRotate)
        .Operation("PanOnly", &CameraFlyTouch::PanOnly)
        .Operation("RotateOnly", &CameraFlyTouch::RotateOnly)
        .Operation("PanAndRotateNormalized", &CameraFlyTouch::PanAndRotateNormalized)
        .Operation("SetAllow2fingerPan", &CameraFlyTouch::SetAllow2fingerPan)
        .Operation("SetAutoCamSpeed", &CameraFlyTouch::SetAutoCamSpeed);
}

void CameraFlyTouch::OnEnable() {
    // The checks and the start pose belong to the first enable only. A start pose stored before it
    // is overwritten here, and one stored later survives being switched off and on.
    if (!isInit) {
        if (!controller) {
            Log::Warning("[CameraFlyTouch] {} has no character controller: it moves through walls and floors",
                         Owner().Path());
        }
        if (!gesture) {
            Log::Error("[CameraFlyTouch] {} has no transform gesture", Owner().Path());
        } else if (gesture->kinds.size() < 3) {
            Log::Error("[CameraFlyTouch] The gesture of {} is not set to transform, scale or rotate", Owner().Path());
        }
        setStartPositionToCurrentPosition();
        isInit = true;
    }
    if (gesture) {
        WhileEnabled(gesture->onTransformStarted.Subscribe([this] { TransformStarted(); }));
        WhileEnabled(gesture->onTransformed.Subscribe([this] { Transformed(); }));
        WhileEnabled(gesture->onTransformCompleted.Subscribe([this] { TransformCompleted(); }));
    }
    if (allowMouseWheel) WhileEnabled(Service<Gestures>().onPointersUpdated.Subscribe([this] { PointersUpdated(); }));
    // Re-based on each enable, because the object may have been moved while this was off and the
    // next speed measurement would take that jump for motion.
    previousPosition = Owner().Position();
    velocity = Vec3(0);
}

void CameraFlyTouch::OnDisable() {
    // A transition may switch the camera off mid-gesture: end the gesture here, or the marker stays behind and the
    // next enable believes a finger is still down. A pending look inertia carries on.
    if (touchNumber != 0) TransformCompleted();
}

void CameraFlyTouch::setStartPositionToCurrentPosition() {
    startPosition = Owner().Position();
    startRotation = Owner().Rotation();
}

void CameraFlyTouch::RestoreStartPosition() {
    // Until the first enable the start pose still holds its defaults, so restoring it would send
    // the camera to the origin.
    if (!isInit) return;
    Owner().SetPosition(startPosition);
    Owner().SetRotation(startRotation);
}

void CameraFlyTouch::Move(Vec3 delta) {
    if (controller) {
        controller->Move(delta);
    } else {
        Owner().Move(delta);
    }
}

// Falls back in steps: the collider hit on groundLayer, then the level y = 0 along the same ray,
// and without a camera the owner's own position. In that last case a wheel step comes out as zero,
// because the target and the owner coincide.
CameraFlyTouch::GroundPoint CameraFlyTouch::GroundAt(Vec2 viewportPoint) const {
    if (!camera) return {Owner().Position(), Axes::Up};
    const Ray ray = camera->ViewportPointToRay(viewportPoint);
    if (auto hit = Physics::Raycast(ray, Infinity, groundLayer)) return {hit->point, hit->normal};
    return {TouchInput::OnLevel(ray, 0), Axes::Up};
}

void CameraFlyTouch::PickStartPoint() {
    const GroundPoint ground = GroundAt(gesture->NormalizedScreenPosition());
    startPoint = spawnPointPosition = ground.point;
    startNormal = spawnPointNormal = ground.normal;
    // A marker that already exists is not moved here. Only its target changes, and OnUpdate glides
    // it there, so adding a finger does not make it jump.
    if (!spawnStartPointObject) {
        SceneObject& marker = spawnPointTemplate ? Instantiate(*spawnPointTemplate) : PlainMarker();
        marker.SetPosition(startPoint);
        marker.SetRotation(RotationBetween(Axes::Up, startNormal));
        spawnStartPointObject = &marker;
    }
}

SceneObject& CameraFlyTouch::PlainMarker() {
    // A sphere a metre across, drawn only: with a collider it would stand in the way of the next ground ray.
    SceneObject& sphere = SceneObject::Create("Start point");
    sphere.Add<MeshFilter>().mesh = LoadAsset<Mesh>("shapes/Sphere");
    sphere.Add<MeshRenderer>();
    sphere.SetLocalScale(Vec3(0.5f));
    return sphere;
}

void CameraFlyTouch::TransformStarted() {
    touchNumber = static_cast<int>(gesture->ActivePointers().size());
    PickStartPoint();
}

void CameraFlyTouch::TransformCompleted() {
    touchNumber = 0;
    if (spawnStartPointObject) Destroy(spawnStartPointObject);
    spawnStartPointObject = {};
    // A right-button orbit ends without drift, whereas a finger drag keeps its velocity for
    // OnUpdate to play out.
    if (wasRightClicked) {
        wasRightClicked = false;
        velocity = Vec3(0);
    }
}

// The cosine of the angle between the movements of the first two fingers: 1 for the same
// direction, 0 for a right angle, -1 for opposite ways. With fewer than two fingers it gives 0.
float CameraFlyTouch::FingerDirectionDot() const {
    const auto& pointers = gesture->ActivePointers();
    if (pointers.size() < 2) return 0;
    return Dot(Normalized(pointers[0].Delta()), Normalized(pointers[1].Delta()));
}

void CameraFlyTouch::Transformed() {
    const int count = static_cast<int>(gesture->ActivePointers().size());
    const Vec2 delta = gesture->NormalizedScreenPosition() - gesture->PreviousNormalizedScreenPosition();
    const float dot = FingerDirectionDot();

    // Another finger count means another grip, so the ground point is picked afresh before
    // anything below uses it. Keeping the old one would pull the camera toward a point that is no
    // longer under the gesture.
    if (count != touchNumber) {
        PickStartPoint();
        touchNumber = count;
    }
    if (TouchInput::OnlySecondButtonHeld()) {
        wasRightClicked = true;
        Orbit(startPoint, delta.x * 180, delta.y * 90);
        return;
    }
    if (count >= 2) {
        // The limit of -0.7 lies at about 134 degrees, so even fingers moving at right angles look
        // around. Only nearly opposite movements count as a twist or pinch.
        if (allow2fingerPan && dot >= dotResLimit) UpdateRotation(delta);
    } else if (wasRightClicked) {
        // The first event after the right button is released clears the orbit state and moves
        // nothing; dragging resumes with the event after it.
        wasRightClicked = false;
        velocity = Vec3(0);
        return;
    } else if (camera) {
        // Finds what now lies under the finger at the height of the grabbed point, then shifts the
        // camera by the difference. If (2, 0, 5) was grabbed and (3, 0, 5) is under the finger,
        // the camera moves by (-1, 0, 0), which brings the grabbed point back under it.
        const Vec3 under =
            TouchInput::OnLevel(camera->ViewportPointToRay(gesture->NormalizedScreenPosition()), startPoint.y);
        Move(startPoint - under);
    }

    if (count < 2 || (allow2fingerPan && dot > dotResLimit)) return;
    const float twist = gesture->DeltaRotation();
    const Vec3 position = Owner().Position();
    // The position swings about the grabbed point and the view turns by the same angle, which
    // keeps that point at the same place on the screen unless the controller cuts the move short.
    const Vec3 turned = RotateAround(position, startPoint, AngleAxis(twist, Axes::Up));
    Move(turned - position);
    Owner().TurnInWorld(AngleAxis(twist, Axes::Up));
    // The position is read again because the twist has just changed it. At 10 metres a scale of
    // 1.1 moves 1 metre closer and 0.9 moves 1 metre back.
    Move((startPoint - Owner().Position()) * (gesture->DeltaScale() - 1));
}

void CameraFlyTouch::UpdateRotation(Vec2 deltaPan) {
    // While autoCamSpeed is on, this replaces any panRotateSpeed set by hand. A field of view of
    // 60 at aspect 1.5 gives {90, 60}, so dragging a tenth of the width turns 9 degrees.
    if (autoCamSpeed && camera) panRotateSpeed = {camera->fieldOfView * camera->Aspect(), camera->fieldOfView};
    // Remembered as the inertia: once the fingers are up, OnUpdate feeds this delta back in,
    // reduced a little each frame.
    currentRotatePanSpeed = deltaPan;
    const Vec3 euler = ToEuler(Owner().LocalRotation());
    const float pitch = verticalLimit.Clamp180(euler.x + deltaPan.y * panRotateSpeed.y);
    const float yaw = euler.y - deltaPan.x * panRotateSpeed.x;
    Owner().SetLocalRotation(FromEuler({pitch, yaw, 0}));
}

// Swings the camera about the pivot by dx and dy degrees and turns the view by the same amounts,
// so the pivot stays put on the screen. The offset from the pivot is worked out in the camera's
// own axes.
void CameraFlyTouch::Orbit(Vec3 pivot, float dx, float dy) {
    SceneObject& self = Owner();
    const Vec3 euler = ToEuler(self.LocalRotation());
    const float pitch = VornTools::RangeFloat::ClampAngle180(euler.x);
    // The swing uses the clamped pitch, not dy itself. At 80 degrees with a limit of 85, a dy of
    // 10 swings and tilts by 5; otherwise the camera would go on circling after its tilt had
    // stopped.
    const float newPitch = verticalLimit.Clamp180(euler.x + dy);
    const Vec3 v = -self.PointToLocal(pivot);
    const Vec3 upInCamera = self.DirectionToLocal(Axes::Up);
    const Vec3 rotated = AngleAxis(-dx, upInCamera) * (AngleAxis(pitch - newPitch, -Axes::Right) * v);
    // This has to come before the new rotation is set, as the offset is expressed in the axes of
    // the old one.
    Move(self.DirectionToWorld(rotated - v));
    velocity = Vec3(0);
    self.SetLocalRotation(FromEuler({newPitch, euler.y - dx, 0}));
}

void CameraFlyTouch::PanAndRotate(Vec2 speed) {
    Orbit(GroundAt({0.5f, 0.5f}).point, speed.x * Time::Delta(), speed.y * Time::Delta());
}

void CameraFlyTouch::PointersUpdated() {
    const Pointer* mouse = TouchInput::MouseOver(Owner());
    if (!mouse) return;
    float wheel = mouse->scroll.y * 0.1f;
    if (invertMouseWheel) wheel = -wheel;
    if (wheel == 0) return;
    const Vec3 ground = GroundAt(mouse->position / TouchInput::ScreenSize()).point;
    // The step is a share of the remaining distance, so it shrinks on approach. At speed 1, a
    // scroll of 1 from 20 metres away moves 2 metres and the next one 1.8.
    Move((ground - Owner().Position()) * wheel * mouseWheelSpeed);
}

void CameraFlyTouch::OnUpdate() {
    const float dt = Time::Delta();
    if (touchNumber != 0) {
        if (auto* marker = spawnStartPointObject.Get()) {
            marker->SetPosition(glm::mix(marker->Position(), spawnPointPosition, 0.3f));
            const Vec3 up = Normalized(glm::mix(marker->Up(), spawnPointNormal, 0.3f));
            marker->SetRotation(RotationBetween(Axes::Up, up));
        }
        // Orbit zeroes the velocity, and leaving here keeps the swing from being measured as speed
        // again.
        if (TouchInput::OnlySecondButtonHeld()) return;
        // Taken from where the camera really went, not from the finger, so a drag held up by a
        // wall does not build up speed for the release.
        velocity = TouchInput::SpeedOver(Owner().Position() - previousPosition, dt, velocity);
    } else {
        velocity *= velocityPanFactor;
        Move(velocity * dt);
        if (Length(currentRotatePanSpeed) < 0.01f) {
            currentRotatePanSpeed = Vec2(0);
        } else {
            // UpdateRotation stores the delta it receives, so passing the reduced one is what
            // makes the inertia decay. With a factor of 0.9, a last delta of 0.05 gives 16 more
            // steps before it falls under the threshold.
            UpdateRotation(currentRotatePanSpeed * velocityPanFactor);
        }
    }
    previousPosition = Owner().Position();
}

}  // namespace Morvane

ENGINE_REGISTER(Morvane::CameraFlyTouch);
