#pragma once

#include <string>

#include "engine/core/behaviour.h"

namespace Morvane {

/// Floats its object gently about where it was enabled: it heads for a random point of a box around that place,
/// and for another every `lerpTime` seconds. Disabling puts it back where it started.
class FloatingTransform : public Engine::Behaviour {
public:
    static void Describe(Engine::TypeBuilder<FloatingTransform>& type);

    Engine::Vec3 extendSize{1};  ///< Half-size of the box of targets, metres.
    float lerpTime = 1;          ///< Seconds that one target holds.
    Engine::Vec3 startPosition{0};
    Engine::Vec3 targetPosition{0};
    float currentTime = 0;

private:
    void OnEnable() override;
    void OnDisable() override;
    void OnUpdate() override;
    void ChooseTarget();
};

/// One channel of TransformNoise.
struct Noise {
    static void Describe(Engine::TypeBuilder<Noise>& type);
    float amplitude = 0;  ///< Metres for a position, degrees for a rotation.
    float frequency = 0;  ///< Features a second.
};

/// Shakes its object's position and rotation with smooth noise about the pose it had when enabled.
class TransformNoise : public Engine::Behaviour {
public:
    static void Describe(Engine::TypeBuilder<TransformNoise>& type);

    bool useLocal = true;  ///< The local pose, else the world pose.
    Noise positionX, positionY, positionZ;
    Noise rotationX, rotationY, rotationZ;
    Engine::Vec3 defautPosition{0};
    Engine::Quat defaultRotation{1, 0, 0, 0};
    bool restoreOnDisable = false;
    float seed = 0;

private:
    void OnEnable() override;
    void OnDisable() override;
    void OnUpdate() override;
    float noiseClock = 0;  ///< Seconds of prop time since it was made.
    float Channel(const Noise& noise, float t) const;
};

/// Where ClampTransformPosition measures its object: its local position (in its parent's space) or its world one.
enum class ClampSpace { localSpace = 0, worldSpace = 1 };

/// An axis-aligned box by its centre and half-size.
struct ClampBox {
    static void Describe(Engine::TypeBuilder<ClampBox>& type);
    Engine::Vec3 center{0};
    Engine::Vec3 extents{0.5f};  ///< Half the size on each axis.

    bool Contains(Engine::Vec3 point) const;
    Engine::Vec3 ClosestPoint(Engine::Vec3 point) const;
};

/// Keeps its object inside a box, after each frame's updates. In localSpace the box is written in the object's own
/// frame as it stands when created, and kept in its parent's space from then on.
class ClampTransformPosition : public Engine::Behaviour {
public:
    static void Describe(Engine::TypeBuilder<ClampTransformPosition>& type);

    ClampSpace space = ClampSpace::worldSpace;
    ClampBox boxSize;
    ClampBox clampedBox;  ///< The box in use.

    /// The local position in localSpace, the world one in worldSpace.
    Engine::Vec3 Position() const;
    void SetPosition(Engine::Vec3 value);
    void ResetToBoxCenter() { SetPosition(boxSize.center); }

private:
    void OnCreate() override;
    void OnAfterUpdate() override;
};

enum class OffsetSpace { world = 0, self = 1 };
enum class RefreshCopy { START = 0, LATE_UPDATE = 1 };

/// Copies another object's pose onto its own (or its own onto the others), with offsets, once at start or after
/// each frame's updates.
class CopyTransformFull : public Engine::Behaviour {
public:
    static void Describe(Engine::TypeBuilder<CopyTransformFull>& type);

    Engine::Handle<Engine::SceneObject> target;
    std::string crossSceneReference;  ///< The id of an object in any loaded scene.
    bool copyPosition = true;
    bool copyRotation = true;
    bool copyScale = false;
    Engine::Vec3 offsetPosition{0};
    OffsetSpace offsetPositionSpace = OffsetSpace::self;
    Engine::Vec3 offsetRotation{0};  ///< Euler degrees.
    OffsetSpace offsetRotationtionSpace = OffsetSpace::self;
    Engine::Vec3 scaleMultiplier{1};
    RefreshCopy refreshCopy = RefreshCopy::LATE_UPDATE;
    bool invertCopy = false;  ///< Copy this object onto the others.

    void Refresh();
    void ChangeTarget(Engine::SceneObject* newTarget) { target = newTarget; }
    void ProcessWithTargetOnce(Engine::SceneObject* other);
    void Process(const Engine::SceneObject& source, Engine::SceneObject& destination) const;

private:
    void OnStart() override;
    void OnAfterUpdate() override;
};

/// Hangs a target under its object while it is enabled, at a given local pose, and gives it back to its parent at
/// its old local pose when disabled.
class SetParentBehaviour : public Engine::Behaviour {
public:
    static void Describe(Engine::TypeBuilder<SetParentBehaviour>& type);

    Engine::Handle<Engine::SceneObject> target;
    Engine::Handle<Engine::SceneObject> previousParent;
    Engine::Vec3 previousLocalPosition{0};
    Engine::Quat previousLocalRotation{1, 0, 0, 0};
    Engine::Vec3 localPosition{0};
    Engine::Quat localRotation{1, 0, 0, 0};

private:
    void OnEnable() override;
    void OnDisable() override;
    bool attached = false;
};

}  // namespace Morvane
