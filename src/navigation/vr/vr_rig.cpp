/*
 * Turns the device's attitude into the position, rotation and projection of two eye cameras, all
 * written afresh after each frame's update, so a changed field shows on the next one. Enabling
 * takes the gyroscope and stores the device's heading, which the rotation step then turns the view
 * back by. A camera that is not set is skipped.
 */
#include "navigation/vr/vr_rig.h"

#include <glm/ext/matrix_clip_space.hpp>

#include "engine/core/loop/time.h"
#include "engine/core/maths/rotation.h"
#include "engine/core/runtime.h"
#include "engine/platform/gyroscope.h"
#include "navigation/cameras/look_cameras.h"

namespace Morvane {

using namespace Engine;

float HeadingOf(Quat rotation) {
    return ToEuler(rotation).y;
}

void VrCamsController::Describe(TypeBuilder<VrCamsController>& type) {
    type.Field("scale3d", &VrCamsController::scale3d)
        .Field("eyeDistance", &VrCamsController::eyeDistance)
        .Field("neckToEyeHorizontal", &VrCamsController::neckToEyeHorizontal)
        .Field("neckToEyeVertical", &VrCamsController::neckToEyeVertical)
        .Field("useGyro", &VrCamsController::useGyro)
        .Field("orientationMode", &VrCamsController::orientationMode)
        .Field("offsetYawAtEnable", &VrCamsController::offsetYawAtEnable)
        .Field("focalDistance", &VrCamsController::focalDistance)
        .Field("fov", &VrCamsController::fov)
        .Field("near", &VrCamsController::near)
        .Field("far", &VrCamsController::far)
        .Field("leftCam", &VrCamsController::leftCam)
        .Field("rightCam", &VrCamsController::rightCam)
        .Property("GyroYawRotationOffset", &VrCamsController::GyroYawRotationOffset)
        .Operation("ResetGyroYawOffset", &VrCamsController::ResetGyroYawOffset)
        .Operation("UpdateCamerasPosition", &VrCamsController::UpdateCamerasPosition)
        .Operation("UpdateCamerasRotation", &VrCamsController::UpdateCamerasRotation)
        .Operation("UpdateCamerasProjection", &VrCamsController::UpdateCamerasProjection);
}

Quat VrCamsController::GyroAttitude() const {
    return DeviceAttitudeInScene();
}

void VrCamsController::ResetGyroYawOffset() {
    gyroYawRotationOffset = HeadingOf(GyroAttitude());
}

void VrCamsController::OnEnable() {
    Service<Gyroscope>().Acquire();
    ResetGyroYawOffset();
    // Once more when the sensor has delivered its first readings.
    secondReset.Stop();
    secondReset = CallAfter(2 * Time::Delta(), [this] { ResetGyroYawOffset(); });
}

void VrCamsController::OnDisable() {
    // The pending call captures this and would otherwise still reset the offset of a disabled rig.
    secondReset.Stop();
    Service<Gyroscope>().Release();
}

void VrCamsController::OnAfterUpdate() {
    UpdateCamerasPosition();
    UpdateCamerasRotation();
    UpdateCamerasProjection();
}

void VrCamsController::UpdateCamerasPosition() {
    if (leftCam) leftCam->Owner().SetLocalPosition(NeckToLeftEyeDistanceVector() * scale3d);
    if (rightCam) rightCam->Owner().SetLocalPosition(NeckToRightEyeDistanceVector() * scale3d);
}

void VrCamsController::UpdateCamerasRotation() {
    Quat rotation = Owner().Rotation();
    if (useGyro) {
        // The offset stands left of the attitude, so it turns about the scene's up axis after the
        // device's own tilt. With 90 stored and the device still heading 90, the view heads 0.
        const Quat offset = offsetYawAtEnable ? AngleAxis(-gyroYawRotationOffset, Axes::Up) : Quat(1, 0, 0, 0);
        switch (orientationMode) {
            case OrientationMode::Global:
                rotation = offset * GyroAttitude();
                break;
            case OrientationMode::Local:
                rotation = Owner().Rotation() * offset * GyroAttitude();
                break;
            case OrientationMode::OnlyLocalYaw:
                // Only the rig's heading is taken, so a rig that leans does not tip the horizon.
                rotation = AngleAxis(HeadingOf(Owner().Rotation()), Axes::Up) * offset * GyroAttitude();
                break;
            default:
                rotation = Quat(1, 0, 0, 0);
        }
    }
    // Set as a scene rotation, since the product already holds the rig's part where the mode wants
    // it; as a local one it would count twice.
    if (leftCam) leftCam->Owner().SetRotation(rotation);
    if (rightCam) rightCam->Owner().SetRotation(rotation);
}

Vec4 VrCamsController::EyeBounds(bool left, IVec2 screen) const {
    const float t = std::tan(fov * glm::pi<float>() / 180 / 2);
    const float top = near * t;
    // Each eye has half the width. For 2000 by 1000 pixels, fov 60 and near 0.3, top and h are
    // both 0.173. The max keeps a height of 0 from dividing by zero.
    const float h = (screen.x / 2.f) / static_cast<float>(std::max(screen.y, 1)) * top;
    // Half the eye separation, brought from the focal distance down to the near plane: 0.3 / 1 *
    // 0.0325 is 0.00975. The left eye then spans -0.163 to 0.183 and the right one mirrors it.
    const float s = near / focalDistance * (eyeDistance / 2 * scale3d);
    return left ? Vec4(s - h, s + h, -top, top) : Vec4(-h - s, h - s, -top, top);
}

void VrCamsController::UpdateCamerasProjection() {
    for (Camera* camera : {leftCam.Get(), rightCam.Get()}) {
        if (!camera) continue;
        const Vec4 b = EyeBounds(camera == leftCam.Get(), camera->TargetSize());
        camera->SetProjectionMatrix(glm::frustum(b.x, b.y, b.z, b.w, near, far));
    }
}

}  // namespace Morvane

ENGINE_REGISTER(Morvane::VrCamsController);
