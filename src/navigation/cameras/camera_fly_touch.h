#pragma once

#include "engine/core/behaviour.h"
#include "engine/input/gestures.h"
#include "engine/physics/character_controller.h"
#include "foundation/ranges/range.h"
#include "foundation/services/singleton.h"

namespace Morvane {

/// The touch controller that flies the camera over a building: one finger drags the ground point under it, two
/// fingers look around, or twist about the vertical through that point and pinch toward it; the right mouse button
/// orbits about it and the wheel moves toward the ground under the pointer. When the fingers lift, the last motion
/// carries on and dies out, per frame.
///
/// It sits on the camera object beside a Camera, a CharacterController (every move goes through it, so walls and
/// floors stop the camera) and a TransformGesture. The marker that shows the grabbed point belongs to it and lives
/// only during a gesture.
class CameraFlyTouch : public Engine::Behaviour {
public:
    static void Describe(Engine::TypeBuilder<CameraFlyTouch>& type);

    bool allow2fingerPan = true;  ///< Two fingers moving the same way look around instead of twisting and pinching.
    bool autoCamSpeed = true;     ///< Look speeds follow the camera's field of view.
    Engine::Vec2 panRotateSpeed{180, 120};               ///< Degrees of yaw and pitch per full-screen drag.
    Engine::Vec2 panRotateNormalizedSpeed{30, 20};       ///< Scale of PanAndRotateNormalized's axis.
    VornTools::RangeFloat verticalLimit{-85, 85};        ///< Pitch, degrees.
    float velocityPanFactor = 0.9f;                      ///< Decay of the inertia per frame.
    Engine::LayerMask groundLayer{};                     ///< What counts as ground; the plane y = 0 stands in for none.
    Engine::Asset<Engine::Template> spawnPointTemplate;  ///< The marker; empty gives a plain ball.
    bool allowMouseWheel = true;
    float mouseWheelSpeed = 1;
    bool invertMouseWheel = false;

    bool Allow2fingerPan() const { return allow2fingerPan; }
    void SetAllow2fingerPan(bool value) { allow2fingerPan = value; }
    bool AutoCamSpeed() const { return autoCamSpeed; }
    void SetAutoCamSpeed(bool value) { autoCamSpeed = value; }

    void setStartPositionToCurrentPosition();
    /// Puts the camera back at its start pose, directly; the inertia goes on.
    void RestoreStartPosition();
    /// One look step by a normalised screen delta.
    void UpdateRotation(Engine::Vec2 deltaPan);
    /// Orbits about the ground at the screen's centre by `speed` degrees a second: call it every frame.
    void PanAndRotate(Engine::Vec2 speed);
    void PanOnly(float speed) { PanAndRotate({0, speed}); }
    void RotateOnly(float speed) { PanAndRotate({speed, 0}); }
    void PanAndRotateNormalized(Engine::Vec2 axis) { PanAndRotate(axis * panRotateNormalizedSpeed); }

    /// The ground point of the running gesture.
    Engine::Vec3 StartPoint() const { return startPoint; }
    /// The fingers of the gesture when its start point was picked; 0 outside a gesture.
    int TouchNumber() const { return touchNumber; }
    Engine::SceneObject* Marker() const { return spawnStartPointObject.Get(); }

private:
    void OnEnable() override;
    void OnDisable() override;
    void OnUpdate() override;

    struct GroundPoint {
        Engine::Vec3 point;
        Engine::Vec3 normal;
    };
    GroundPoint GroundAt(Engine::Vec2 viewportPoint) const;
    void PickStartPoint();
    static Engine::SceneObject& PlainMarker();
    void Orbit(Engine::Vec3 pivot, float dx, float dy);
    void Move(Engine::Vec3 delta);
    float FingerDirectionDot() const;

    void TransformStarted();
    void Transformed();
    void TransformCompleted();
    void PointersUpdated();

    static constexpr float dotResLimit = -0.7f;

    VornTools::EngineCachedComponent<Engine::Camera> camera{*this};
    VornTools::EngineCachedComponent<Engine::CharacterController> controller{*this};
    VornTools::EngineCachedComponent<Engine::TransformGesture> gesture{*this};
    bool isInit = false;

    Engine::Vec3 startPoint{0};
    Engine::Vec3 startNormal{0, 1, 0};
    Engine::Vec3 spawnPointPosition{0};
    Engine::Vec3 spawnPointNormal{0, 1, 0};
    Engine::Handle<Engine::SceneObject> spawnStartPointObject;
    int touchNumber = 0;
    Engine::Vec2 currentRotatePanSpeed{0};
    Engine::Vec3 velocity{0};
    Engine::Vec3 previousPosition{0};
    Engine::Vec3 startPosition{0};
    Engine::Quat startRotation{1, 0, 0, 0};
    bool wasRightClicked = false;
};

}  // namespace Morvane
