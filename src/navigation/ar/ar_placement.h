#pragma once

#include <optional>
#include <string>

#include "bindings/input/input_filters.h"
#include "engine/ar/ar_session.h"
#include "engine/core/behaviour.h"
#include "engine/input/gestures.h"
#include "foundation/data/events.h"
#include "foundation/data/variables.h"
#include "foundation/helpers/int_vectors.h"
#include "foundation/ranges/range.h"

// Putting the product's model on a real table. None of these moves the model into the tracked space: they move,
// turn and scale the tracked-space origin, so that the real world moves against the model, which keeps its scene
// coordinates.

namespace Morvane::ArTracking {

/// A tap on a found plane puts the model's target point where the finger was.
class ArTapToPlace : public Engine::Behaviour {
public:
    static void Describe(Engine::TypeBuilder<ArTapToPlace>& type);

    Bindings::TapPointerFilter filter;
    Engine::DesignerEvent<> actions;  ///< After each placement.
    Engine::Handle<Engine::ArSessionOrigin> m_SessionOrigin;
    Engine::Handle<Engine::SceneObject> mTarget;
    Engine::Handle<Engine::SceneObject> mTargetReference;  ///< Used when mTarget is empty; may live in another scene.
    bool keepTargetRotation = false;

    void Process(Engine::Vec2 screenPos);
    Engine::Vec3 LastHitPosition() const { return lastHitPosition; }
    Engine::Quat LastHitRotation() const { return lastHitRotation; }

private:
    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;

    Engine::Handle<Engine::ArPlaneRaycaster> raycaster;
    Engine::Handle<Engine::TapGesture> tapGesture;
    Engine::Vec3 lastHitPosition{0};
    Engine::Quat lastHitRotation{0, 0, 0, 0};
};

/// Moves, turns and scales the model (or the tracked-space origin) with one, two and three fingers, within speed and
/// distance limits; a tap sets a lock point about which one finger then turns and scales. The lock marker is shared
/// by every instance and outlives the one that made it.
class ArTouchControl : public Engine::Behaviour {
public:
    static void Describe(Engine::TypeBuilder<ArTouchControl>& type);

    bool autoFindArSession = false;
    Engine::Handle<Engine::SceneObject> mTarget;
    Engine::Handle<Engine::SceneObject> mTargetReference;
    Engine::Handle<Engine::SceneObject> overidePivotPoint;
    bool allow3fingersYOffset = false;
    VornTools::AxisVector3 rotationAxis{VornTools::AxisVector3::AxisEnum::AxisY};
    VornTools::RangeFloat scaleRange{0.1f, 1};  ///< Of the shown scale; the target's own stays in the inverse.
    float zoom_scale_factor = 1;
    bool syncWithVar = true;
    Engine::Asset<DataType::FloatVariable> syncScale;  ///< The shown scale: 1 / the target's.
    Engine::Asset<DataType::MorvaneDataEvent> resetEvent;
    Engine::Asset<DataType::BooleanVariable> lockVariable;
    bool limitMoveSpeed = true;
    bool manualMaxMoveSpeed = false;
    float maxMoveSpeed = 0.5f;  ///< Metres a second.
    bool limitDistance = true;
    bool manualMaxDistance = false;
    float maxDistance = 1;  ///< Metres from where the gesture started.
    Engine::Asset<Engine::Template> LockTemplate;

    void RestoreTransform();
    Engine::SceneObject* Target();
    /// The lock marker, shared by all instances; null when there is no lock.
    static Engine::SceneObject* CurrentLock();

private:
    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;

    float Scale();
    void SetScale(float value);
    void Started();
    void Transformed();
    void Tapped(Engine::Vec2 screen);
    void NormalMode(Engine::SceneObject& target);
    void LockMode(Engine::SceneObject& target);
    void ApplyLimits(Engine::SceneObject& target);
    void ReleaseLock();
    void SyncScaleChanged();
    void TakeStartPoint();
    Engine::Camera* GestureCamera() const;
    Engine::Vec3 PivotOr(Engine::Vec3 fallback) const;

    Engine::Handle<Engine::TransformGesture> gesture;
    Engine::Handle<Engine::TapGesture> tapGesture;
    Engine::Handle<Engine::SceneObject> foundSession;
    VornTools::RangeFloat inverseRange{1, 10};
    Engine::Vec3 initialPosition{0};
    Engine::Quat initialRotation{1, 0, 0, 0};
    Engine::Vec3 startPosition{0};
    Engine::Vec3 previousPosition{0};
    double previousMoveTime = 0;
    Engine::Vec3 startPoint{0};
    int touchNumber = 0;
};

/// Remembers where the last tap placement found the floor.
class ArFloorManager : public Engine::Behaviour {
public:
    static void Describe(Engine::TypeBuilder<ArFloorManager>& type);

    /// Scenes call it from the placement's `actions`; it does not test that a placement happened.
    void UpdateFloorWithLastArTap();
    Engine::Vec3 FloorPoint() const { return floorPoint; }
    Engine::Quat FloorRotation() const { return floorRotation; }
    bool HasFoundFloor() const { return hasFoundFloor; }

private:
    Engine::Vec3 floorPoint{0};
    Engine::Quat floorRotation{1, 0, 0, 0};
    bool hasFoundFloor = false;
};

/// Finds out once per run whether the device can track, and publishes the answer. Every state but unsupported counts
/// as supported.
class CheckArTracking : public Engine::Behaviour {
public:
    static void Describe(Engine::TypeBuilder<CheckArTracking>& type);

    bool onlyCheckOnce = true;
    bool autoDisableSceneObjectAfterCheck = true;
    Engine::Asset<DataType::BooleanVariable> arSystemSupported;
    Engine::DesignerEvent<bool> checkResult;

    Engine::Routine CheckRoutine();
    bool IsChecking() const { return running.IsRunning(); }
    static bool HasBeenChecked() { return hasBeenCheck; }
    /// For a new run in the same process, as tests make.
    static void ForgetCheck() { hasBeenCheck = false; }

private:
    void OnEnable() override;
    void OnDisable() override;
    void Publish(bool supported);

    static inline bool hasBeenCheck = false;
    Engine::RoutineHandle running;
};

/// Scales the tracked-space origin from a variable when created: the model shows at 1 / (10 × the value).
class SetArSessionOrigin : public Engine::Behaviour {
public:
    static void Describe(Engine::TypeBuilder<SetArSessionOrigin>& type);
    Engine::Asset<DataType::FloatVariable> scaleVariable;
    static constexpr float fixScale = 10;

private:
    void OnCreate() override;
};

/// Places and turns the device's camera at a chosen point and heading by moving its tracked-space origin.
namespace MorvaneArExtensions {
void MakeCameraAppearAt(Engine::ArSessionOrigin& sessionOrigin, Engine::Vec3 worldPosition, float worldHeadingInDegrees,
                        Engine::Vec3 worldUp = Engine::Axes::Up);
/// At the camera's present position.
void MakeCameraHeadingAt(Engine::ArSessionOrigin& sessionOrigin, float worldHeadingInDegrees,
                         Engine::Vec3 worldUp = Engine::Axes::Up);
}  // namespace MorvaneArExtensions

/// Shows or hides what the device has found: the origin's trackables. Applied on a change of State or on request,
/// not at start.
class ShowHideFeatures : public Engine::Behaviour {
public:
    static void Describe(Engine::TypeBuilder<ShowHideFeatures>& type);
    Engine::Handle<Engine::ArSessionOrigin> sessionOrigin;

    bool State() const { return _state; }
    void SetState(bool value);
    void ProcessState();

private:
    bool _state = false;
};

/// The point where a touch layer's camera sees a collider at a screen position, through the layers in order.
std::optional<Engine::Vec3> HitUnder(Engine::Vec2 screen);

}  // namespace Morvane::ArTracking
