#pragma once

#include "engine/core/behaviour.h"
#include "engine/input/gestures.h"
#include "foundation/data/references.h"

namespace Engine {
class RigidBody;
class Slider;
}  // namespace Engine

// Small tools that move, turn and scale objects of a scene: by gestures on the object, by sliders and joysticks
// bound to their operations, or on their own. Each acts on its own object or on a target that it names.

namespace Morvane {

/// In which frame a turn is made.
enum class RotationSpace { World, Self };

/// Spins its target about an axis at a steady speed.
class RotateBehaviour : public Engine::Behaviour {
public:
    static void Describe(Engine::TypeBuilder<RotateBehaviour>& type);
    Engine::Handle<Engine::SceneObject> target;  ///< Its own object when empty.
    Engine::Vec3 axis{0, 1, 0};
    RotationSpace space = RotationSpace::World;
    DataType::FloatReference speed;  ///< Degrees a second.
    DataType::BooleanReference invertSpeed;

    float Speed() const { return speed.Value(); }
    void SetSpeed(float value) { speed.SetValue(value); }
    bool InvertSpeed() const { return invertSpeed.Value(); }
    void SetInvertSpeed(bool value) { invertSpeed.SetValue(value); }

private:
    void OnEnable() override;
    void OnUpdate() override;
};

/// Sets its target's turn about an axis, for a slider.
class RotateObject : public Engine::Behaviour {
public:
    static void Describe(Engine::TypeBuilder<RotateObject>& type);
    Engine::Handle<Engine::SceneObject> target;
    Engine::Vec3 axis{0, 1, 0};
    void SetRotation(float degrees);
};

/// Sets its target's even scale, for a slider.
class ScaleObject : public Engine::Behaviour {
public:
    static void Describe(Engine::TypeBuilder<ScaleObject>& type);
    Engine::Handle<Engine::SceneObject> target;
    void SetScale(float scale);
};

/// Pushes the body of its object across the ground, for a joystick called every frame.
class MoveObject : public Engine::Behaviour {
public:
    static void Describe(Engine::TypeBuilder<MoveObject>& type);
    /// x and y of the stick push along world x and z.
    void Move(Engine::Vec2 axis);
};

/// Puts its target between two poses as the slider on its object says.
class SliderMoveObject : public Engine::Behaviour {
public:
    static void Describe(Engine::TypeBuilder<SliderMoveObject>& type);
    Engine::Handle<Engine::SceneObject> target;
    bool setRotation = true;
    bool useLocalRotation = true;
    Engine::Vec3 fromRotation{0};  ///< Euler angles, degrees.
    Engine::Vec3 toRotation{0};
    bool setPosition = true;
    bool useLocalPosition = true;
    Engine::Vec3 fromPosition{0};
    Engine::Vec3 toPosition{0};

private:
    void OnEnable() override;
    void OnUpdate() override;
    Engine::Handle<Engine::Slider> slider;
    bool isInit = false;
};

/// Turns its object about the viewer's axes as the fingers drag.
class RotateObjectCamLayerSpace : public Engine::Behaviour {
public:
    static void Describe(Engine::TypeBuilder<RotateObjectCamLayerSpace>& type);
    Engine::Vec2 rotateSpeed{180, 180};  ///< Degrees per full-screen drag.
    int touchNumberRequired = 1;

private:
    void OnEnable() override;
    Engine::Handle<Engine::TransformGesture> gesture;
    Engine::Handle<Engine::SceneObject> projectionLayer;
};

/// Turns its object by the twist of a 3D gesture.
class RotateObjectsTouch : public Engine::Behaviour {
public:
    static void Describe(Engine::TypeBuilder<RotateObjectsTouch>& type);

private:
    void OnEnable() override;
    Engine::Handle<Engine::Transform3DGesture> gesture;
    bool isInit = false;
};

/// Slides its object in its own x-y plane with a 3D gesture.
class MoveObjectLocalSpace : public Engine::Behaviour {
public:
    static void Describe(Engine::TypeBuilder<MoveObjectLocalSpace>& type);
    Engine::Vec3 speed{1, 1, 1};
    int touchNumberRequired = 1;

private:
    void OnEnable() override;
    Engine::Handle<Engine::Transform3DGesture> gesture;
};

/// Drags a physical body with a 3D gesture by giving it velocity, so that it still collides; released, it falls.
class MoveObjectsTouch : public Engine::Behaviour {
public:
    static void Describe(Engine::TypeBuilder<MoveObjectsTouch>& type);
    float dampFactor = 5;

    bool IsDragging() const { return isDragging; }

private:
    void OnEnable() override;
    void OnDisable() override;
    void OnFixedStep() override;
    void Completed();

    Engine::Handle<Engine::Transform3DGesture> gesture;
    Engine::Handle<Engine::RigidBody> body;
    bool isInit = false;
    bool isDragging = false;
    Engine::Vec3 newPosition{0};
};

}  // namespace Morvane
