#pragma once

#include "engine/core/behaviour.h"
#include "engine/render/components/camera.h"

// Viewing a product with the phone in a headset: two eye cameras, each on its half of the screen.

namespace Morvane {

/// Drives the two eye cameras below it after every frame's work: a neck model places them, the device turns them,
/// and an off-centre projection makes their pictures meet at `focalDistance`, so that what stands there shows in
/// the same place in both halves and what stands nearer shifts inwards: to the right in the left half, to the left
/// in the right half. The rig is placed by others; it only reads its own rotation. The eye offsets do not turn
/// with the head.
class VrCamsController : public Engine::Behaviour {
public:
    enum class OrientationMode { Global = 0, Local = 1, OnlyLocalYaw = 2 };
    static void Describe(Engine::TypeBuilder<VrCamsController>& type);

    float scale3d = 1;  ///< The scene against the viewer; multiplies the eye separation and the neck.
    float eyeDistance = 0.065f;
    float neckToEyeHorizontal = 0.08f;
    float neckToEyeVertical = 0.12f;
    bool useGyro = true;
    OrientationMode orientationMode = OrientationMode::OnlyLocalYaw;
    bool offsetYawAtEnable = true;  ///< The device's heading at enable looks along the rig.
    float focalDistance = 1;        ///< Metres at which the two pictures coincide.
    float fov = 60;                 ///< Vertical, degrees.
    float near = 0.3f;
    float far = 1000;
    Engine::Handle<Engine::Camera> leftCam;
    Engine::Handle<Engine::Camera> rightCam;

    float GyroYawRotationOffset() const { return gyroYawRotationOffset; }
    void ResetGyroYawOffset();
    void UpdateCamerasPosition();
    void UpdateCamerasRotation();
    void UpdateCamerasProjection();

    Engine::Quat GyroAttitude() const;
    Engine::Vec3 NeckToEyeDistanceVector() const { return {0, neckToEyeVertical, neckToEyeHorizontal}; }
    Engine::Vec3 NeckToLeftEyeDistanceVector() const {
        return {-eyeDistance / 2, neckToEyeVertical, neckToEyeHorizontal};
    }
    Engine::Vec3 NeckToRightEyeDistanceVector() const {
        return {eyeDistance / 2, neckToEyeVertical, neckToEyeHorizontal};
    }

    /// Left, right, bottom and top at the near plane of one eye, for a screen of `screen` pixels.
    Engine::Vec4 EyeBounds(bool left, Engine::IVec2 screen) const;

private:
    void OnEnable() override;
    void OnDisable() override;
    void OnAfterUpdate() override;

    float gyroYawRotationOffset = 0;
    Engine::RoutineHandle secondReset;
};

/// The heading of a rotation: its y angle, 0 to 360.
float HeadingOf(Engine::Quat rotation);

}  // namespace Morvane
