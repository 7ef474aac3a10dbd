/*
 * Fits the tracked-space origin to the model, so a product seen through the device's camera seems
 * to stand on a real table. A tap is cast against the found planes and the origin is turned and
 * moved until the hit lies on the target; later finger gestures move, turn and scale the chosen
 * target against the finger, so the picture seems to follow it. A tap can also set a lock marker,
 * kept once for the whole process, and while it exists gestures turn and scale about it. Scale is
 * kept as the inverse of what is shown, and syncScale carries the shown value to and from other
 * code. Smaller parts check whether the device can track, remember the floor, set the origin's
 * first scale, aim the camera and hide trackables.
 */
#include "navigation/ar/ar_placement.h"

#include <cmath>

#include "engine/core/log.h"
#include "engine/core/loop/time.h"
#include "engine/core/maths/rotation.h"
#include "engine/core/runtime.h"
#include "engine/core/types/enums.h"
#include "engine/physics/physics.h"

namespace Morvane::ArTracking {

using namespace Engine;

namespace {

// Five significant digits are kept, so 1.234567 is written as 1.2346.
std::string Written(Vec3 v) {
    return fmt::format("({:.5g}, {:.5g}, {:.5g})", v.x, v.y, v.z);
}

/// Where the line of a ray meets a plane: at signed distance, and the ray's origin when it runs along the plane.
Vec3 OnPlane(const Ray& ray, Vec3 point, Vec3 normal) {
    // Solves dot(origin + t * direction - point, normal) = 0 for t. From height 2 looking straight
    // down at the plane y = 0, facing is -1 and the numerator -2, so t is 2. A negative t means
    // the plane lies behind the ray.
    const float facing = glm::dot(ray.direction, normal);
    const float distance = std::abs(facing) < 1e-6f ? 0 : glm::dot(point - ray.origin, normal) / facing;
    return ray.PointAt(distance);
}

// Goes from the pointer to the gesture that owns it, then to that gesture's layer and its camera.
// Null when no gesture owns the pointer or the gesture has no layer, so callers must test it.
Camera* LayerCameraOf(const Pointer& pointer) {
    const Gestures::Owned* owned = Service<Gestures>().OwnerOf(pointer.id);
    return owned && owned->layer ? owned->layer->LayerCamera() : nullptr;
}

/// The one lock marker of the process: a weak handle, so it goes with the object it hangs under.
Handle<SceneObject>& LockMarker() {
    static Handle<SceneObject> marker;
    return marker;
}

}  // namespace

std::optional<Vec3> HitUnder(Vec2 screen) {
    for (TouchLayer* layer : Service<Gestures>().Layers()) {
        const Camera* camera = layer->LayerCamera();
        if (!camera || !camera->IsActiveAndEnabled()) continue;
        // The first layer with a hit wins, even if a later layer would have a nearer one, so layer
        // order matters. Colliders beyond the camera's far plane are not found.
        if (auto hit = Physics::Raycast(camera->ScreenPointToRay(screen), camera->farPlane)) return hit->point;
    }
    return std::nullopt;
}

// Tap placement

void ArTapToPlace::Describe(TypeBuilder<ArTapToPlace>& type) {
    type.Field("filter", &ArTapToPlace::filter)
        .Field("actions", &ArTapToPlace::actions)
        .Field("m_SessionOrigin", &ArTapToPlace::m_SessionOrigin)
        .Field("mTarget", &ArTapToPlace::mTarget)
        .Field("mTargetReference", &ArTapToPlace::mTargetReference)
        .Field("keepTargetRotation", &ArTapToPlace::keepTargetRotation)
        .Property("LastHitPosition", &ArTapToPlace::LastHitPosition)
        .Property("LastHitRotation", &ArTapToPlace::LastHitRotation)
        .Operation("Process", &ArTapToPlace::Process);
}

void ArTapToPlace::OnCreate() {
    // Looked up once, at creation. An origin assigned afterwards leaves raycaster empty, and
    // Process then logs but places nothing.
    if (m_SessionOrigin) raycaster = m_SessionOrigin->Get<ArPlaneRaycaster>();
}

void ArTapToPlace::OnEnable() {
    tapGesture = Get<TapGesture>();
    if (!tapGesture) {
        Log::Warning("[ArTapToPlace] {} has no TapGesture to hear", Owner().Path());
        return;
    }
    // The tap goes through the filter first: Process runs when the filter calls the inner
    // function, with the position the filter hands back.
    WhileEnabled(tapGesture->onTapped.Subscribe([this](Vec2 position) {
        filter.FilterTap(
            *this,
            [this](Vec2 at) {
                Log::Info("HandleTappedFunc");
                Process(at);
            },
            position, tapGesture->TapTime());
    }));
}

void ArTapToPlace::OnDisable() {
    filter.DisableFilter(*this);
}

// Casts the screen point against the found planes and fits the origin to the first hit; the target
// keeps its place. On a miss the origin, the last hit and the target's active state stay as they
// were, and the collected poses are still logged.
void ArTapToPlace::Process(Vec2 screenPos) {
    SceneObject* target = mTarget ? mTarget.Get() : mTargetReference.Get();
    if (!target) {
        Log::Warning("[ArTapToPlace] no target defined");
        return;
    }
    if (!m_SessionOrigin) {
        Log::Warning("[ArTapToPlace] {} has no tracked-space origin", Owner().Path());
        return;
    }
    SceneObject& origin = m_SessionOrigin->Owner();
    Camera* camera = m_SessionOrigin->ArCamera();
    std::string text = "##############################################\n";
    auto pose = [&](std::string_view what, std::string_view space, Vec3 position, Vec3 euler) {
        text += fmt::format("{} {} Postion : {}\n{} {} Rotation {}\n", what, space, Written(position), what, space,
                            Written(euler));
    };
    pose("ArSession", "World", origin.Position(), origin.Euler());
    text += "--------------\n";
    if (camera) {
        pose("ArCamera", "World", camera->Owner().Position(), camera->Owner().Euler());
        text += "--------------\n";
        pose("ArCamera", "Local", camera->Owner().LocalPosition(), camera->Owner().LocalEuler());
        text += "--------------\n";
    }
    pose("mTarget", "World", target->Position(), target->Euler());
    text += "--------------\n";
    Log::Info("tapGesture : {}", tapGesture ? tapGesture->Owner().Name() : std::string());
    Log::Info("screenPos : ({:.5g}, {:.5g})", screenPos.x, screenPos.y);

    // One list for every placement of the run.
    static std::vector<ArRaycastHit> hits;
    // A true result is taken to mean at least one hit, since front() is read without a further
    // test.
    if (camera && raycaster &&
        raycaster->Raycast(camera->ScreenPointToRay(screenPos), hits, ArTrackableKinds::Planes)) {
        const Vec3 p = hits.front().pose.position;
        const Quat q = hits.front().pose.rotation;
        lastHitPosition = p;
        lastHitRotation = q;
        text += fmt::format("Ar HitPoint Postion : {}\nAr HitPoint Rotation {}\nTap Postion : {}\n", Written(p),
                            Written(ToEuler(q)), Written(p));
        // Turning by the inverse of the hit's rotation brings the plane's axes in line with the
        // world's: a plane yawed by 30 degrees turns the origin by -30. With keepTargetRotation
        // the origin is moved but not turned.
        if (!keepTargetRotation) {
            const AxisAndAngle turn = ToAxisAndAngle(Inverse(q));
            origin.RotateAround(p, turn.axis, turn.degrees);
        }
        // Has to follow the turn. The turn is about p, so p is still where the hit lies and this
        // move carries it exactly onto the target; moved first, the hit would be swung away from
        // it. A hit at (1, 0, 2) and a target at (0, 0, 0) move the origin by (-1, 0, -2).
        origin.Move(target->Position() - p);
        target->SetActive(true);
        // Raised after the last hit is stored and the origin is in place, so a listener such as
        // UpdateFloorWithLastArTap reads this placement's values.
        actions.Raise();
    }
    Log::Info(text);
}

// Gestures

void ArTouchControl::Describe(TypeBuilder<ArTouchControl>& type) {
    type.Field("autoFindArSession", &ArTouchControl::autoFindArSession)
        .Field("mTarget", &ArTouchControl::mTarget)
        .Field("mTargetReference", &ArTouchControl::mTargetReference)
        .Field("overidePivotPoint", &ArTouchControl::overidePivotPoint)
        .Field("allow3fingersYOffset", &ArTouchControl::allow3fingersYOffset)
        .Field("rotationAxis", &ArTouchControl::rotationAxis)
        .Field("scaleRange", &ArTouchControl::scaleRange)
        .Field("zoom_scale_factor", &ArTouchControl::zoom_scale_factor)
        .Field("syncWithVar", &ArTouchControl::syncWithVar)
        .Field("syncScale", &ArTouchControl::syncScale)
        .Field("resetEvent", &ArTouchControl::resetEvent)
        .Field("lockVariable", &ArTouchControl::lockVariable)
        .Field("limitMoveSpeed", &ArTouchControl::limitMoveSpeed)
        .Field("manualMaxMoveSpeed", &ArTouchControl::manualMaxMoveSpeed)
        .Field("maxMoveSpeed", &ArTouchControl::maxMoveSpeed)
        .Field("limitDistance", &ArTouchControl::limitDistance)
        .Field("manualMaxDistance", &ArTouchControl::manualMaxDistance)
        .Field("maxDistance", &ArTouchControl::maxDistance)
        .Field("LockTemplate", &ArTouchControl::LockTemplate)
        .Operation("RestoreTransform", &ArTouchControl::RestoreTransform);
}

SceneObject* ArTouchControl::CurrentLock() {
    return LockMarker().Get();
}

// With autoFindArSession the target is the session origin and both target fields are ignored. The
// scenes are searched on each call until an origin is found, then the handle is reused. May return
// null, which callers must handle.
SceneObject* ArTouchControl::Target() {
    if (autoFindArSession) {
        if (!foundSession) {
            if (auto* origin = FindInScenes<ArSessionOrigin>()) {
                foundSession = &origin->Owner();
                Log::Info("Find arsession : {}", foundSession->Name());
            }
        }
        return foundSession.Get();
    }
    return mTarget ? mTarget.Get() : mTargetReference.Get();
}

void ArTouchControl::OnCreate() {
    // The ends change places because a reciprocal reverses order: a shown range of 0.1 to 1 lets
    // the target's own scale run from 1 to 10. Both bounds must be above zero.
    inverseRange = {1 / scaleRange.max, 1 / scaleRange.min};
    if (SceneObject* target = Target()) {
        initialPosition = target->Position();
        initialRotation = target->Rotation();
    }
}

void ArTouchControl::OnEnable() {
    gesture = Get<TransformGesture>();
    tapGesture = Get<TapGesture>();
    if (gesture) {
        WhileEnabled(gesture->onTransformStarted.Subscribe([this] { Started(); }));
        WhileEnabled(gesture->onTransformed.Subscribe([this] { Transformed(); }));
    }
    if (tapGesture) {
        if (!lockVariable) Log::Warning("[ArTouchControl] {} has a tap gesture but no lockVariable", Owner().Path());
        WhileEnabled(tapGesture->onTapped.Subscribe([this](Vec2 at) { Tapped(at); }));
    }
    if (syncScale) {
        // Written before the listener below is added, so this first value does not come back
        // through SyncScaleChanged. A target scale of 5 publishes 0.2. With syncWithVar off, the
        // variable is written but not listened to.
        syncScale->Set(1 / Scale());
        if (syncWithVar) {
            WhileEnabled(syncScale->onChanged.Subscribe([this](DataType::AMorvaneData&) { SyncScaleChanged(); }));
        }
    }
    if (resetEvent) WhileEnabled(resetEvent->OnEventRaised.Subscribe([this] { RestoreTransform(); }));
    if (lockVariable) {
        // Lets other code undo the lock by setting the variable to false. Setting it to true
        // creates no marker; that takes a tap.
        WhileEnabled(lockVariable->onChanged.Subscribe([this](DataType::AMorvaneData&) {
            if (!lockVariable->Value()) ReleaseLock();
        }));
    }
}

void ArTouchControl::OnDisable() {}

// Puts back position and rotation as they were at creation; the scale is left as the gestures made
// it.
void ArTouchControl::RestoreTransform() {
    if (SceneObject* target = Target()) {
        target->SetPosition(initialPosition);
        target->SetRotation(initialRotation);
    }
}

// The x component stands for all three axes, as SetScale writes a uniform scale. Without a target
// the answer is 1, which keeps the reciprocal in OnEnable valid.
float ArTouchControl::Scale() {
    SceneObject* target = Target();
    return target ? target->LocalScale().x : 1;
}

// Takes the target's own scale, not the shown one, and clamps it to inverseRange. With a range of
// 1 to 10, asking for 12 sets 10 and publishes 0.1. Callers read Scale() again afterwards, because
// the result may differ from what they asked for.
void ArTouchControl::SetScale(float value) {
    SceneObject* target = Target();
    if (!target) return;
    const float clamped = inverseRange.Clamp(value);
    // Under an unscaled parent this also ends the echo: setting syncScale below can call
    // SyncScaleChanged, which asks for the same scale again and stops here. The tolerance allows
    // for rounding in the two reciprocals; it is relative above 1 and absolute below.
    if (std::abs(target->WorldScale().x - clamped) <= 1e-6f * std::max(1.f, clamped)) return;
    target->SetLocalScale(Vec3(clamped));
    if (syncScale) syncScale->Set(1 / clamped);
}

Camera* ArTouchControl::GestureCamera() const {
    return gesture && !gesture->ActivePointers().empty() ? LayerCameraOf(gesture->ActivePointers().front()) : nullptr;
}

Vec3 ArTouchControl::PivotOr(Vec3 fallback) const {
    return overidePivotPoint ? overidePivotPoint->Position() : fallback;
}

void ArTouchControl::TakeStartPoint() {
    // Without a hit the gesture keeps the start point it had.
    if (auto hit = HitUnder(gesture->ScreenPosition())) startPoint = *hit;
}

// Records what the rest of the gesture is measured from: the target's position for the distance
// limit, position and time for the speed limit, and the touched point for the drag.
void ArTouchControl::Started() {
    SceneObject* target = Target();
    if (!target) return;
    startPosition = previousPosition = target->Position();
    previousMoveTime = Time::Now();
    if (!gesture->ActivePointers().empty()) {
        const Pointer& first = gesture->ActivePointers().front();
        const Camera* camera = LayerCameraOf(first);
        const std::optional<Vec3> pressed = camera ? HitUnder(first.pressPosition) : std::nullopt;
        if (pressed) {
            // The limits grow with the distance at which the user works: a point pressed 1.5 m
            // from the camera allows 1.5 m of travel and 1.5 m a second. The manual flags keep the
            // set values, and a press that hits nothing keeps the previous ones.
            const float d = glm::length(*pressed - camera->Owner().Position());
            if (limitDistance && !manualMaxDistance) maxDistance = d;
            if (limitMoveSpeed && !manualMaxMoveSpeed) maxMoveSpeed = d;
        }
    }
    TakeStartPoint();
}

void ArTouchControl::Transformed() {
    SceneObject* target = Target();
    if (!target) return;
    const int count = static_cast<int>(gesture->ActivePointers().size());
    // The gesture's screen position can jump when a finger joins or leaves. A fresh start point
    // keeps that jump from being taken for a drag.
    if (count != touchNumber) {
        TakeStartPoint();
        touchNumber = count;
    }
    // The marker alone decides the mode, and it is shared, so a lock set through one instance also
    // puts the others in lock mode.
    if (CurrentLock()) {
        LockMode(*target);
    } else {
        NormalMode(*target);
    }
}

void ArTouchControl::NormalMode(SceneObject& target) {
    Camera* camera = GestureCamera();
    if (!camera) return;
    const int count = static_cast<int>(gesture->ActivePointers().size());
    if (count == 3 && allow3fingersYOffset) {
        const Vec3 pivot = PivotOr(target.Position());
        Vec3 forward = camera->Owner().Forward();
        // Without its vertical part the camera's forward gives an upright plane through the pivot,
        // on which finger travel up and down the screen can be read as height.
        forward.y = 0;
        const Vec3 normal = Normalized(-forward);
        const Vec3 now = OnPlane(camera->ScreenPointToRay(gesture->ScreenPosition()), pivot, normal);
        const Vec3 before = OnPlane(camera->ScreenPointToRay(gesture->PreviousScreenPosition()), pivot, normal);
        Vec3 local = target.LocalPosition();
        // Subtracted because the target goes against the finger: a finger rising 0.05 on the plane
        // lowers the target by 0.05. If the target carries the camera, the model then seems to
        // rise.
        local.y -= (now - before).y;
        target.SetLocalPosition(local);
    } else {
        const Vec3 axis = rotationAxis.ToVector3();
        const Vec3 x = OnPlane(camera->ViewportPointToRay(gesture->NormalizedScreenPosition()), startPoint, axis);
        // Moves the target by the finger's offset from the start point, reversed: a finger 0.2 to
        // the right moves it 0.2 to the left. When the camera hangs under the target, its ray then
        // meets startPoint again, which is why startPoint is not updated here and the next event
        // adds just the new travel.
        target.Move(startPoint - x);
        const Vec3 pivot = PivotOr(startPoint);
        target.RotateAround(pivot, axis, -gesture->DeltaRotation());
        const float s0 = Scale();
        // Mirrors the pinch around 1, since a smaller target shows a larger model: with a
        // zoom_scale_factor of 1, fingers spreading by 1.1 multiply the target's scale by 0.9.
        SetScale(s0 * (2 - zoom_scale_factor * gesture->DeltaScale()));
        const float s1 = Scale();
        // Keeps the pivot fixed while scaling, by stretching the target's offset from it by s1 /
        // s0. With the pivot at 0, the target at 2 and a scale going from 1 to 1.5, the target
        // lands at 3. As s1 is read back after clamping, a scale held at its limit causes no
        // shift.
        target.SetPosition(target.Position() - (pivot - target.Position()) * (s1 / s0 - 1));
    }
    ApplyLimits(target);
}

// Turns and scales the target about the lock from one finger's movement since the last frame: its
// angle around the lock gives the turn, its change in distance from the lock the scale.
// ApplyLimits is not part of this path.
void ArTouchControl::LockMode(SceneObject& target) {
    // Any other number of fingers ends the lock; the next transform event goes to NormalMode.
    if (gesture->ActivePointers().size() != 1) {
        ReleaseLock();
        return;
    }
    Camera* camera = GestureCamera();
    const std::optional<Vec3> hit = HitUnder(gesture->ScreenPosition());
    if (!camera || !hit) return;
    const Vec3 axis = rotationAxis.ToVector3();
    const Vec3 lock = CurrentLock()->Position();
    const Vec3 c3 = *hit;
    // Where the finger was a frame ago, on the same plane across the axis.
    const Vec3 b3 = OnPlane(camera->ScreenPointToRay(gesture->ScreenPosition() - gesture->DeltaPosition()), c3, axis);
    // The offsets from the lock within the plane across the axis: the part along the axis is taken away, whichever
    // way the axis points.
    const Vec3 b = ProjectOnPlane(b3 - lock, axis);
    const Vec3 c = ProjectOnPlane(c3 - lock, axis);
    const float lengthB = glm::length(b);
    // A finger that was exactly on the lock has no direction to measure an angle from, and its
    // length would be the divisor below.
    if (lengthB == 0) return;
    const float angle = SignedAngle(b, c, axis);
    target.RotateAround(lock, axis, -angle);
    const float s0 = Scale();
    // With a zoom_scale_factor of 1, a finger going from 0.20 to 0.22 away from the lock gives a
    // ratio of 1.1, so the target shrinks to 0.9 of its scale and the model looks larger.
    SetScale(s0 * (2 - glm::length(c) / lengthB * zoom_scale_factor));
    const float s1 = Scale();
    target.SetPosition(target.Position() - (lock - target.Position()) * (s1 / s0 - 1));
}

void ArTouchControl::Tapped(Vec2 screen) {
    if (!Target()) return;
    const std::optional<Vec3> hit = HitUnder(screen);
    if (!hit) return;
    Log::Info("Tap Position{}", Written(*hit));
    Handle<SceneObject>& marker = LockMarker();
    // A later tap moves the existing marker instead of adding another. A new one hangs under this
    // object, so destroying this object takes the lock away and leaves the handle empty.
    if (!marker) {
        marker = LockTemplate ? &Instantiate(*LockTemplate, &Owner()) : &Owner().AddChild("Lock");
    }
    marker->SetPosition(*hit);
    if (lockVariable) lockVariable->Set(true);
}

void ArTouchControl::ReleaseLock() {
    Handle<SceneObject>& marker = LockMarker();
    if (marker) Destroy(marker);
    // Emptied before the variable is set, because that set can lead back here through the
    // onChanged listener, which then finds no marker to destroy.
    marker = {};
    if (lockVariable) lockVariable->Set(false);
}

// Holds the target within maxDistance of the gesture's start, then within maxMoveSpeed since the
// last call. The second step cannot break the first: it picks a point between the previous
// position and the limited one, and both lie inside the same sphere.
void ArTouchControl::ApplyLimits(SceneObject& target) {
    const double now = Time::Now();
    if (limitDistance) {
        const Vec3 away = target.Position() - startPosition;
        if (glm::length(away) > maxDistance) target.SetPosition(startPosition + Normalized(away) * maxDistance);
    }
    if (limitMoveSpeed) {
        const float dt = static_cast<float>(now - previousMoveTime);
        const Vec3 moved = target.Position() - previousPosition;
        // At 0.5 m a second and 0.02 s since the last call, a step is cut to 0.01 m. Two calls at
        // the same time give a dt of 0, which would divide by zero, so the speed limit is passed
        // over.
        if (dt > 0 && glm::length(moved) / dt > maxMoveSpeed) {
            target.SetPosition(previousPosition + Normalized(moved) * maxMoveSpeed * dt);
        }
    }
    // Stored after limiting, so the next step is measured from where the target really is and not
    // from where the finger wanted it.
    previousPosition = target.Position();
    previousMoveTime = now;
}

void ArTouchControl::SyncScaleChanged() {
    SceneObject* target = Target();
    // Zero has no reciprocal, so it is ignored and the target keeps its scale. A value of 0.5 asks
    // for a target scale of 2.
    if (!target || !syncScale || syncScale->Value() == 0) return;
    const float s0 = Scale();
    SetScale(1 / syncScale->Value());
    const float s1 = Scale();
    // No finger is involved here, so the fallback pivot is this object's own position rather than
    // a touched point.
    const Vec3 pivot = PivotOr(Owner().Position());
    target->SetPosition(target->Position() - (pivot - target->Position()) * (s1 / s0 - 1));
}

// Floor

void ArFloorManager::Describe(TypeBuilder<ArFloorManager>& type) {
    type.Property("FloorPoint", &ArFloorManager::FloorPoint)
        .Property("FloorRotation", &ArFloorManager::FloorRotation)
        .Property("HasFoundFloor", &ArFloorManager::HasFoundFloor)
        .Operation("UpdateFloorWithLastArTap", &ArFloorManager::UpdateFloorWithLastArTap);
}

void ArFloorManager::UpdateFloorWithLastArTap() {
    // Set whether or not an ArTapToPlace is found; without one, the point and rotation keep their
    // earlier values.
    hasFoundFloor = true;
    if (const auto* tap = FindInScenes<ArTapToPlace>()) {
        floorPoint = tap->LastHitPosition();
        floorRotation = tap->LastHitRotation();
    }
}

// Availability

void CheckArTracking::Describe(TypeBuilder<CheckArTracking>& type) {
    type.Field("onlyCheckOnce", &CheckArTracking::onlyCheckOnce)
        .Field("autoDisableSceneObjectAfterCheck", &CheckArTracking::autoDisableSceneObjectAfterCheck)
        .Field("arSystemSupported", &CheckArTracking::arSystemSupported)
        .Field("checkResult", &CheckArTracking::checkResult)
        .Operation("CheckRoutine", &CheckArTracking::CheckRoutine);
}

void CheckArTracking::OnEnable() {
    // hasBeenCheck is static, so a check finished by one instance also spares the others. An
    // instance with onlyCheckOnce off checks on every enable unless its own check is still
    // running.
    if (hasBeenCheck && onlyCheckOnce) return;
    if (running.IsRunning()) return;
    running = StartRoutine(CheckRoutine());
}

void CheckArTracking::OnDisable() {
    // Deactivating the object ends the routine: a later enable checks again.
    if (!Owner().IsActiveInHierarchy()) running = {};
}

Routine CheckArTracking::CheckRoutine() {
    Engine::ArTracking& tracking = Service<Engine::ArTracking>();
    const ArSessionState before = tracking.State();
    // In the other states the answer is already known, so it is published without waiting.
    if (before == ArSessionState::None || before == ArSessionState::CheckingAvailability) {
        Log::Info("Checking AR Availability on mobile device");
        co_await tracking.CheckAvailability();
    }
    const ArSessionState state = tracking.State();
    Log::Info("AR state: {}", EnumName(state));
    if (state == ArSessionState::Unsupported) {
        Log::Info("AR unsupported");
        Publish(false);
    } else {
        Log::Info("AR supported");
        Publish(true);
    }
    running = {};
    co_await NextFrame();
    // Set before the object is deactivated, since deactivating ends the routine. If something else
    // deactivates the object during the frame's wait, the flag stays false and the next enable
    // checks again.
    hasBeenCheck = true;
    if (autoDisableSceneObjectAfterCheck) Owner().SetActive(false);
}

void CheckArTracking::Publish(bool supported) {
    // The event goes out before the variable is set, so a listener that runs at once and reads
    // arSystemSupported still finds the old value.
    checkResult.Raise(supported);
    if (arSystemSupported) arSystemSupported->Set(supported);
}

// Origin scale

void SetArSessionOrigin::Describe(TypeBuilder<SetArSessionOrigin>& type) {
    type.Field("scaleVariable", &SetArSessionOrigin::scaleVariable);
}

void SetArSessionOrigin::OnCreate() {
    // Read once: later changes of the variable do not reach the origin through this class. A value
    // of 0.5 scales the origin to 5, so the model shows at a fifth of its size.
    if (scaleVariable) Owner().SetLocalScale(Vec3(scaleVariable->Value() * fixScale));
}

// Camera placement

namespace MorvaneArExtensions {

void MakeCameraAppearAt(ArSessionOrigin& sessionOrigin, Vec3 worldPosition, float worldHeadingInDegrees, Vec3 worldUp) {
    const Camera* camera = sessionOrigin.ArCamera();
    if (!camera) return;
    SceneObject& origin = sessionOrigin.Owner();
    // The device drives the camera inside the origin, so the origin is moved by the camera's
    // error: a camera at (1, 1.5, 0) wanted at (0, 1.5, 0) moves it by (-1, 0, 0).
    origin.Move(worldPosition - camera->Owner().Position());
    // The camera's heading about the up axis: its forward flattened across that axis, whichever way it points.
    const Vec3 flat = ProjectOnPlane(camera->Owner().Forward(), worldUp);
    const float a = SignedAngle(Axes::Forward, flat, worldUp);
    // Turns by the difference alone: a heading of 30 degrees with 90 wanted gives 60. The camera
    // already stands at worldPosition, so turning about that point keeps it there, and the
    // device's tilt against worldUp is unchanged.
    origin.RotateAround(worldPosition, worldUp, worldHeadingInDegrees - a);
}

void MakeCameraHeadingAt(ArSessionOrigin& sessionOrigin, float worldHeadingInDegrees, Vec3 worldUp) {
    if (const Camera* camera = sessionOrigin.ArCamera()) {
        // Passing the camera's own position makes the move zero, which leaves just the turn.
        MakeCameraAppearAt(sessionOrigin, camera->Owner().Position(), worldHeadingInDegrees, worldUp);
    }
}

}  // namespace MorvaneArExtensions

// Found features

void ShowHideFeatures::Describe(TypeBuilder<ShowHideFeatures>& type) {
    type.Field("sessionOrigin", &ShowHideFeatures::sessionOrigin)
        .Field("_state", &ShowHideFeatures::_state)
        .Property("State", &ShowHideFeatures::State, &ShowHideFeatures::SetState)
        .Operation("ProcessState", &ShowHideFeatures::ProcessState);
}

void ShowHideFeatures::SetState(bool value) {
    // An unchanged value does nothing, so matching the trackables to the initial state takes a
    // direct call of ProcessState.
    if (value == _state) return;
    _state = value;
    ProcessState();
}

void ShowHideFeatures::ProcessState() {
    if (sessionOrigin) sessionOrigin->Trackables().SetActive(_state);
}

}  // namespace Morvane::ArTracking

ENGINE_REGISTER(Morvane::ArTracking::ArTapToPlace, Morvane::ArTracking::ArTouchControl,
                Morvane::ArTracking::ArFloorManager, Morvane::ArTracking::CheckArTracking,
                Morvane::ArTracking::SetArSessionOrigin, Morvane::ArTracking::ShowHideFeatures);
