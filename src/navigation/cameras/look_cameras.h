#pragma once

#include "engine/core/behaviour.h"
#include "engine/input/gestures.h"
#include "foundation/ranges/range.h"
#include "foundation/services/singleton.h"

// Cameras that stay in one place and turn: by dragging, by pinching the field of view, or with the device. The
// panorama viewer puts a look, a zoom and a gyroscope-with-touch camera together and resets their limits for each
// picture.

namespace Morvane {

/// Turns the camera by dragging, with inertia after release: the picture follows the finger.
class CameraLookBehaviour : public Engine::Behaviour {
public:
    static void Describe(Engine::TypeBuilder<CameraLookBehaviour>& type);

    bool autoCamSpeed = true;
    Engine::Vec2 panSpeed{180, 90};  ///< Degrees per full-screen drag.
    bool invertXAxis = true;
    bool invertYAxis = true;
    float velocityPanFactor = 0.9f;
    bool continusXAxisRotation = true;  ///< The yaw wraps within its limit instead of stopping.
    Engine::Vec2 currentRotation{0};    ///< Yaw and pitch, degrees: the view applied every frame.
    bool restorePositionOnEnable = true;
    VornTools::RangeFloat horizontalLimit{-180, 180};
    VornTools::RangeFloat verticalLimit{-85, 85};

    void setStartPositionToCurrentPosition() { startPosition = currentRotation; }
    void RestoreStartPosition();

private:
    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnUpdate() override;
    void UpdateCamera();

    Engine::Vec2 startPosition{0};
    Engine::Vec2 currentPanSpeed{0};  ///< Degrees a second.
    VornTools::EngineCachedComponent<Engine::TransformGesture> gesture{*this};
    bool isInit = false;
};

/// Narrows and widens the field of view by pinching or with the wheel.
class CameraZoomBehaviour : public Engine::Behaviour {
public:
    static void Describe(Engine::TypeBuilder<CameraZoomBehaviour>& type);

    float zoomSpeed = 0;  ///< Scales each pinch ratio; scenes set it, 1 keeps the ratio.
    bool invertZoom = true;
    float velocityZoomFactor = 0.9f;
    bool allowMouseWheel = true;
    float mouseSpeed = 1;  ///< Degrees per unit of wheel.
    bool invertMouseWheel = false;
    bool restoreZoomOnEnable = true;
    VornTools::RangeFloat zoomRange{45, 90};  ///< Degrees.

    void setStartPositionToCurrentPosition();
    void RestoreStartPosition();
    /// Unclamped: the next pinch brings it back into range.
    void RestoreStartPosition(float newFieldOfView);

private:
    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;
    void Transformed();
    void PointersUpdated();

    float startZoom = 60;
    float currentZoomSpeed = 0;
    VornTools::EngineCachedComponent<Engine::Camera> camera{*this};
    VornTools::EngineCachedComponent<Engine::TransformGesture> gesture{*this};
    bool isInit = false;
};

/// Follows the device's attitude.
class GyroscopeBehaviour : public Engine::Behaviour {
public:
    static void Describe(Engine::TypeBuilder<GyroscopeBehaviour>& type);

private:
    void OnEnable() override;
    void OnDisable() override;
    void OnUpdate() override;
};

/// Follows the device's attitude, calibrated so that the heading it had when enabled looks forward, with a touch
/// offset on top: the yaw offset stays, the pitch offset fades some seconds after the last touch.
class GyroscopeTouchBehaviour : public Engine::Behaviour {
public:
    static void Describe(Engine::TypeBuilder<GyroscopeTouchBehaviour>& type);

    Engine::Vec2 touchOffset{0};  ///< Yaw and pitch, degrees; zero when enabled.
    float yAngleBackSpeed = 0.1f;
    float resetVerticalPanAfterTime = 5;  ///< Seconds of scaled time.

    Engine::Quat GyroAttitude() const;

private:
    void OnEnable() override;
    void OnDisable() override;
    void OnUpdate() override;
    Engine::Routine Calibrate();

    const VornTools::RangeFloat verticalLimit{-90, 90};
    const VornTools::RangeFloat horizontalLimit{-180, 180};
    Engine::Vec2 panSpeed{0};
    VornTools::EngineCachedComponent<Engine::TransformGesture> gesture{*this};
    double lastTouchTime = 0;
    Engine::Quat yawGyroOffset{1, 0, 0, 0};
    Engine::RoutineHandle calibration;
};

/// The device's attitude in scene axes.
Engine::Quat DeviceAttitudeInScene();

}  // namespace Morvane
