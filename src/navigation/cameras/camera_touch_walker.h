#pragma once

#include "engine/core/behaviour.h"
#include "engine/input/gestures.h"
#include "engine/physics/character_controller.h"
#include "engine/physics/physics.h"
#include "foundation/ranges/range.h"
#include "foundation/services/singleton.h"

namespace Morvane {

/// The first-person camera for walking through a building at eye height. One finger is a joystick: how far it has
/// been dragged sets the walking speed and the turning rate. Two fingers or the right button look around, three
/// fingers step sideways. Gravity pulls the body down while it is off the ground, and it pushes loose bodies.
///
/// It sits on the body object beside a CharacterController and a TransformGesture; the body only turns about the
/// vertical and its child camera (`cameraWalker`) only tilts.
class CameraTouchWalker : public Engine::Behaviour, public Engine::ContactListener {
public:
    static void Describe(Engine::TypeBuilder<CameraTouchWalker>& type);

    bool autoCamSpeed = true;
    Engine::Vec2 panRotateSpeed{180, 120};  ///< Degrees per full-screen look drag.
    float velocityPanFactor = 0.9f;         ///< Decay of the look inertia, applied twice a frame.
    Engine::Vec2 panMoveSpeed{10, 30};      ///< Degrees a second and metres a second per unit of drag.
    float sideMoveSpeed = 5;                ///< Metres a second per unit of drag.
    VornTools::RangeFloat verticalLimit{-85, 85};
    VornTools::RangeFloat verticalMovingLimit{-30, 30};  ///< Pitch it eases back into while walking.
    float rotationDampedFactor = 0.15f;
    Engine::Handle<Engine::Camera> cameraWalker;
    float gravity = -9.81f;  ///< Metres a second squared.
    float pushPower = 2;     ///< Speed given to pushed bodies.

    /// Puts the walker on the ground below `target`, facing its direction. Ignored before the first enable unless
    /// forced.
    void SpawnAtPosition(Engine::SceneObject& target, bool lookAtForward, bool raycastGround, bool force);
    void SpawnAt(Engine::Handle<Engine::SceneObject> target);
    void setStartPositionToCurrentPosition();
    void setStartPosition(Engine::SceneObject& target, bool lookAtForward);
    void RestoreStartPosition();
    void SetGravity(float value) { gravity = value; }
    void SetPanMoveSpeedX(float value) { panMoveSpeed.x = value; }
    void SetPanMoveSpeedY(float value) { panMoveSpeed.y = value; }
    bool IsGrounded() const { return controller && controller->IsGrounded(); }
    void UpdateRotation(Engine::Vec2 deltaPan);

    int TouchNumber() const { return touchNumber; }

private:
    void OnEnable() override;
    void OnDisable() override;
    void OnUpdate() override;
    void OnControllerHit(const Engine::ControllerHit& hit) override;

    void Walk(Engine::Vec2 drag, bool sideways);
    void Completed();
    void Transformed();
    float CameraPitch() const;
    void SetCameraPitch(float degrees);

    bool isInit = false;
    bool isStartPositionInit = false;
    Engine::Vec3 startPosition{0};
    Engine::Vec2 startRotation{0};
    VornTools::EngineCachedComponent<Engine::CharacterController> controller{*this};
    VornTools::EngineCachedComponent<Engine::TransformGesture> gesture{*this};
    int touchNumber = 0;
    bool isRightClick = false;
    Engine::Vec2 panDragVector{0};
    Engine::Vec2 currentPanSpeed{0};
    float gravitySpeed = 0;
    Engine::Vec3 gravityVector{0};
};

}  // namespace Morvane
