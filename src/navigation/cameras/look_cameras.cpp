/*
 * Turns or zooms a camera on the spot, from touch, the mouse wheel or the gyroscope. The look
 * behaviour gathers drags into currentRotation and writes it to the owner once a frame, while the
 * zoom changes the field of view directly in its events. Both gyroscope behaviours rebuild the
 * rotation each frame from DeviceAttitudeInScene and hold the sensor only while enabled. The look
 * and gyroscope behaviours all overwrite the owner's local rotation in their update, so on one
 * object the last to run decides the view.
 */
#include "navigation/cameras/look_cameras.h"

#include "engine/core/log.h"
#include "engine/core/loop/time.h"
#include "engine/core/maths/rotation.h"
#include "engine/platform/gyroscope.h"
#include "engine/render/components/camera.h"
#include "foundation/helpers/helpers.h"
#include "navigation/cameras/touch_input.h"

namespace Morvane {

using namespace Engine;

namespace {

bool Translates(const TransformGesture& gesture) {
    return std::ranges::find(gesture.kinds, TransformKind::Translation) != gesture.kinds.end();
}

bool Scales(const TransformGesture& gesture) {
    return std::ranges::find(gesture.kinds, TransformKind::Scaling) != gesture.kinds.end();
}

}  // namespace

// Read from right to left: a half turn about the device's own z axis, then the measured attitude,
// then a quarter turn about x into the scene's axes. With an identity attitude the forward axis
// therefore ends up vertical.
Quat DeviceAttitudeInScene() {
    return FromEuler({90, 0, 0}) * Service<Gyroscope>().Attitude() * FromEuler({0, 0, 180});
}

// Look

void CameraLookBehaviour::Describe(TypeBuilder<CameraLookBehaviour>& type) {
    type.Field("autoCamSpeed", &CameraLookBehaviour::autoCamSpeed)
        .Field("panSpeed", &CameraLookBehaviour::panSpeed)
        .Field("invertXAxis", &CameraLookBehaviour::invertXAxis)
        .Field("invertYAxis", &CameraLookBehaviour::invertYAxis)
        .Field("velocityPanFactor", &CameraLookBehaviour::velocityPanFactor)
        .Field("continusXAxisRotation", &CameraLookBehaviour::continusXAxisRotation)
        .Field("currentRotation", &CameraLookBehaviour::currentRotation)
        .Field("restorePositionOnEnable", &CameraLookBehaviour::restorePositionOnEnable)
        .Field("horizontalLimit", &CameraLookBehaviour::horizontalLimit)
        .Field("verticalLimit", &CameraLookBehaviour::verticalLimit)
        .Operation("setStartPositionToCurrentPosition", &CameraLookBehaviour::setStartPositionToCurrentPosition)
        .Operation("RestoreStartPosition", &CameraLookBehaviour::RestoreStartPosition);
}

void CameraLookBehaviour::OnCreate() {
    // Despite its name this is a rotation, yaw in x and pitch in y. It is taken at creation so
    // that the restore in the first OnEnable already has a value.
    startPosition = currentRotation;
}

void CameraLookBehaviour::OnEnable() {
    if (!isInit) {
        if (!gesture || !Translates(*gesture)) {
            Log::Error("[CameraFlyTouch] The gesture of {} is not set to transform", Owner().Path());
        }
        isInit = true;
    }
    if (gesture) {
        WhileEnabled(gesture->onTransformStarted.Subscribe([this] { currentPanSpeed = Vec2(0); }));
        WhileEnabled(gesture->onTransformed.Subscribe([this] {
            // Converts the screen delta to degrees. The handler only adds it up; limits and the
            // write to the owner wait for UpdateCamera.
            const Vec2 d = (gesture->NormalizedScreenPosition() - gesture->PreviousNormalizedScreenPosition()) *
                           panSpeed * Vec2(invertXAxis ? -1 : 1, invertYAxis ? -1 : 1);
            currentPanSpeed = TouchInput::SpeedOver(d, Time::Delta(), currentPanSpeed);
            currentRotation += d;
        }));
    }
    if (restorePositionOnEnable) RestoreStartPosition();
}

void CameraLookBehaviour::OnDisable() {
    // The flag acts on the way out as well, so the camera is already back at its start while
    // switched off.
    if (restorePositionOnEnable) RestoreStartPosition();
}

void CameraLookBehaviour::RestoreStartPosition() {
    currentRotation = startPosition;
    UpdateCamera();
}

void CameraLookBehaviour::UpdateCamera() {
    if (const Camera* camera = Get<Camera>(); camera && autoCamSpeed) {
        // Ties the drag to what is visible: a full-width drag turns by one screen's worth of view,
        // and zooming from 60 to 30 degrees halves the speed. The invert flags are applied in the
        // gesture handler, because this overwrites panSpeed on each update.
        panSpeed = {camera->fieldOfView * camera->Aspect(), camera->fieldOfView};
    }
    // An empty yaw range (a panorama that allows no turn) wraps to its minimum.
    currentRotation.x =
        continusXAxisRotation ? horizontalLimit.Repeat(currentRotation.x) : horizontalLimit.Clamp(currentRotation.x);
    currentRotation.y = verticalLimit.Clamp(currentRotation.y);
    // currentRotation is in screen order, yaw first, while the Euler angles take pitch first,
    // hence the swap. Roll is forced to 0.
    Owner().SetLocalRotation(FromEuler({currentRotation.y, currentRotation.x, 0}));
}

void CameraLookBehaviour::OnUpdate() {
    // Comes first, so inertia added below is limited and shown in the next frame.
    UpdateCamera();
    if (gesture && !gesture->ActivePointers().empty()) return;
    if (Length(currentPanSpeed) < 0.01f) {
        currentPanSpeed = Vec2(0);
        return;
    }
    // The speed is in degrees a second and is scaled by the frame time, but its decay is applied
    // once a frame, so the glide lasts a number of frames and not a fixed time.
    currentRotation += currentPanSpeed * Time::Delta();
    currentPanSpeed *= velocityPanFactor;
}

// Zoom

void CameraZoomBehaviour::Describe(TypeBuilder<CameraZoomBehaviour>& type) {
    // RestoreStartPosition has two overloads, so a plain member pointer would be ambiguous; the
    // lambda picks the one without an argument.
    type.Field("zoomSpeed", &CameraZoomBehaviour::zoomSpeed)
        .Field("invertZoom", &CameraZoomBehaviour::invertZoom)
        .Field("velocityZoomFactor", &CameraZoomBehaviour::velocityZoomFactor)
        .Field("allowMouseWheel", &CameraZoomBehaviour::allowMouseWheel)
        .Field("mouseSpeed", &CameraZoomBehaviour::mouseSpeed)
        .Field("invertMouseWheel", &CameraZoomBehaviour::invertMouseWheel)
        .Field("restoreZoomOnEnable", &CameraZoomBehaviour::restoreZoomOnEnable)
        .Field("zoomRange", &CameraZoomBehaviour::zoomRange)
        .Operation("setStartPositionToCurrentPosition", &CameraZoomBehaviour::setStartPositionToCurrentPosition)
        .Operation("RestoreStartPosition", [](CameraZoomBehaviour& zoom) { zoom.RestoreStartPosition(); });
}

void CameraZoomBehaviour::OnCreate() {
    if (camera) startZoom = camera->fieldOfView;
}

void CameraZoomBehaviour::OnEnable() {
    if (!isInit) {
        if (!gesture || !Scales(*gesture)) {
            Log::Error("[CameraFlyTouch] The gesture of {} is not set to scale", Owner().Path());
        }
        isInit = true;
    }
    if (gesture) {
        WhileEnabled(gesture->onTransformStarted.Subscribe([this] { currentZoomSpeed = 0; }));
        WhileEnabled(gesture->onTransformed.Subscribe([this] { Transformed(); }));
    }
    if (restoreZoomOnEnable) RestoreStartPosition();
    if (allowMouseWheel) WhileEnabled(Service<Gestures>().onPointersUpdated.Subscribe([this] { PointersUpdated(); }));
}

void CameraZoomBehaviour::OnDisable() {
    // As with the look, the start value is put back on disabling as well as on enabling.
    if (restoreZoomOnEnable) RestoreStartPosition();
}

void CameraZoomBehaviour::setStartPositionToCurrentPosition() {
    if (camera) startZoom = camera->fieldOfView;
}

void CameraZoomBehaviour::RestoreStartPosition() {
    // The start zoom is stored as found and limited only here, so a later change of zoomRange is
    // respected.
    if (camera) camera->fieldOfView = zoomRange.Clamp(startZoom);
}

void CameraZoomBehaviour::RestoreStartPosition(float newFieldOfView) {
    // Sets the value as given, even outside zoomRange; the next pinch, wheel step or plain restore
    // brings it back into the range.
    if (camera) camera->fieldOfView = newFieldOfView;
}

void CameraZoomBehaviour::Transformed() {
    if (!camera) return;
    // Inverting mirrors the scale about 1, so 1.1 becomes 0.9. At zoomSpeed 1 a field of view of
    // 60 then goes to 54, and without inversion to 66.
    const float r = invertZoom ? 2 - gesture->DeltaScale() : gesture->DeltaScale();
    camera->fieldOfView = zoomRange.Clamp(camera->fieldOfView * r * zoomSpeed);
    currentZoomSpeed = TouchInput::SpeedOver(r * zoomSpeed, Time::Delta(), currentZoomSpeed);
}

void CameraZoomBehaviour::PointersUpdated() {
    const Pointer* mouse = TouchInput::MouseOver(Owner());
    if (!mouse || !camera) return;
    float wheel = mouse->scroll.y * 0.1f;
    if (invertMouseWheel) wheel = -wheel;
    // The wheel adds degrees where the pinch multiplies, so a notch weighs the same at any zoom: a
    // scroll of 1 with mouseSpeed 10 changes the field of view by 1 degree.
    if (wheel != 0) camera->fieldOfView = zoomRange.Clamp(camera->fieldOfView + wheel * mouseSpeed);
}

// Gyroscope

void GyroscopeBehaviour::Describe(TypeBuilder<GyroscopeBehaviour>&) {}

void GyroscopeBehaviour::OnEnable() {
    // Each Acquire is matched by the Release in OnDisable; keep the two paired when adding an
    // early return.
    Service<Gyroscope>().Acquire();
}

void GyroscopeBehaviour::OnDisable() {
    Service<Gyroscope>().Release();
}

void GyroscopeBehaviour::OnUpdate() {
    Owner().SetLocalRotation(DeviceAttitudeInScene());
}

void GyroscopeTouchBehaviour::Describe(TypeBuilder<GyroscopeTouchBehaviour>& type) {
    type.Field("touchOffset", &GyroscopeTouchBehaviour::touchOffset)
        .Field("yAngleBackSpeed", &GyroscopeTouchBehaviour::yAngleBackSpeed)
        .Field("resetVerticalPanAfterTime", &GyroscopeTouchBehaviour::resetVerticalPanAfterTime);
}

Quat GyroscopeTouchBehaviour::GyroAttitude() const {
    // Multiplied from the left, the offset turns the finished attitude about the scene's vertical,
    // so it changes the heading and leaves the tilt of the device as it is.
    return yawGyroOffset * DeviceAttitudeInScene();
}

void GyroscopeTouchBehaviour::OnEnable() {
    Service<Gyroscope>().Acquire();
    // Each enable measures the heading again, so whichever way the device faces at that moment
    // becomes the scene's forward.
    RestartRoutine(calibration, Calibrate());
    if (!gesture) {
        if (!gesture || !Translates(*gesture)) {
            Log::Error("[CameraFlyTouch] The gesture of {} is not set to transform", Owner().Path());
        }
    }
    if (gesture) {
        WhileEnabled(gesture->onTransformStarted.Subscribe([this] { lastTouchTime = Time::Now(); }));
        WhileEnabled(gesture->onTransformCompleted.Subscribe([this] { lastTouchTime = Time::Now(); }));
        WhileEnabled(gesture->onTransformed.Subscribe([this] {
            touchOffset +=
                (gesture->NormalizedScreenPosition() - gesture->PreviousNormalizedScreenPosition()) * panSpeed;
        }));
    }
    touchOffset = Vec2(0);
}

void GyroscopeTouchBehaviour::OnDisable() {
    Service<Gyroscope>().Release();
}

Routine GyroscopeTouchBehaviour::Calibrate() {
    // Lets a frame pass after Acquire, so the heading is not read in the same call that requests
    // the sensor.
    co_await NextFrame();
    // GyroAttitude includes the offset, so it has to be cleared before measuring. Otherwise a
    // second calibration at an unchanged heading would measure about 0 and throw the correction
    // away.
    yawGyroOffset = Quat(1, 0, 0, 0);
    const Vec3 forward = GyroAttitude() * Axes::Forward;
    const float yaw = VornTools::Helpers::SignedAngle(Normalized(Vec2(forward.x, forward.z)), Vec2(0, 1));
    // Turning back by the heading, not on by it, is what brings that heading to the scene's forward.
    yawGyroOffset = FromEuler({0, -yaw, 0});
}

void GyroscopeTouchBehaviour::OnUpdate() {
    if (const Camera* camera = Get<Camera>()) {
        // The horizontal speed is negative, so a drag to the right turns the view to the left and
        // the scene follows the finger.
        panSpeed = {-camera->fieldOfView * camera->Aspect(), camera->fieldOfView};
    }
    if ((!gesture || gesture->ActivePointers().empty()) && Time::Now() - lastTouchTime > resetVerticalPanAfterTime) {
        // After the waiting time the vertical offset shrinks by 2.8 percent a frame, halving in
        // about 25 frames, until the device's own tilt rules again. The horizontal offset stays.
        touchOffset.y *= 1 - 0.028f;
    }
    touchOffset.x = horizontalLimit.Clamp180(touchOffset.x);
    const Vec3 e = ToEuler(FromEuler({0, touchOffset.x, 0}) * GyroAttitude());
    // The limit applies to device tilt and touch together: with a maximum of 85, a tilt of 60 plus
    // an offset of 40 shows 85. The roll of the device is kept, unlike in the look behaviour.
    Owner().SetLocalRotation(FromEuler({verticalLimit.Clamp180(e.x + touchOffset.y), e.y, e.z}));
}

}  // namespace Morvane

ENGINE_REGISTER(Morvane::CameraLookBehaviour, Morvane::CameraZoomBehaviour, Morvane::GyroscopeBehaviour,
                Morvane::GyroscopeTouchBehaviour);
