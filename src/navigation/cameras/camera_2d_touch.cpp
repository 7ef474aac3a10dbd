/*
 * Steers an orthographic camera from gesture and mouse wheel events, with a per-frame update that
 * adds inertia and spring-back. The handlers move the camera at once, even past the allowed
 * rectangle. While pointers are active, the update measures the camera's speed; after release it
 * either glides on with that speed or, if the view lies outside, pulls it back. The rectangle and
 * the spring use local positions, the speed and the glide world ones.
 */
#include "navigation/cameras/camera_2d_touch.h"

#include "engine/core/log.h"
#include "engine/core/loop/time.h"
#include "engine/core/maths/rotation.h"
#include "engine/render/components/camera.h"
#include "navigation/cameras/touch_input.h"

namespace Morvane {

using namespace Engine;

namespace {

/// A critically damped step toward `target` that never overshoots it.
float SmoothStepToward(float current, float target, float& speed, float smoothTime, float dt) {
    smoothTime = std::max(0.0001f, smoothTime);
    const float omega = 2 / smoothTime;
    const float x = omega * dt;
    // A rational approximation of exp(-x), accurate for small steps: a smooth time of 0.1 and a dt
    // of 0.02 give x = 0.4 and a decay of about 0.670.
    const float decay = 1 / (1 + x + 0.48f * x * x + 0.235f * x * x * x);
    const float change = current - target;
    const float temp = (speed + omega * change) * dt;
    speed = (speed - omega * temp) * decay;
    float result = target + (change + temp) * decay;
    // True when the step has passed the target from either side. The result then lands on the
    // target and the speed becomes 0; the test of dt avoids dividing by zero.
    if ((target - current > 0) == (result > target)) {
        result = target;
        speed = dt > 0 ? (result - target) / dt : 0;
    }
    return result;
}

}  // namespace

void Camera2dTouch::Describe(TypeBuilder<Camera2dTouch>& type) {
    type.Field("enableRotate", &Camera2dTouch::enableRotate)
        .Field("minTouchNumber", &Camera2dTouch::minTouchNumber)
        .Field("orthographicSizeRange", &Camera2dTouch::orthographicSizeRange)
        .Field("velocityPanFactor", &Camera2dTouch::velocityPanFactor)
        .Field("allowMouseWheel", &Camera2dTouch::allowMouseWheel)
        .Field("mouseWheelSpeed", &Camera2dTouch::mouseWheelSpeed)
        .Field("invertMouseWheel", &Camera2dTouch::invertMouseWheel)
        .Field("clampedPosition", &Camera2dTouch::clampedPosition)
        .Field("clampedExtend", &Camera2dTouch::clampedExtend)
        .Field("bouncePositionElasticity", &Camera2dTouch::bouncePositionElasticity)
        .Operation("UpdatePosition", &Camera2dTouch::UpdatePosition)
        .Operation("UpdateRotation", &Camera2dTouch::UpdateRotation)
        .Operation("CentreBounds", &Camera2dTouch::CentreBounds);
}

void Camera2dTouch::OnEnable() {
    // Runs at the first enable only, so disabling and enabling again keeps the rectangle where it
    // was.
    if (!isInit) {
        if (!gesture || gesture->kinds.size() < 3) {
            Log::Error("[CameraFlyTouch] The gesture of {} is not set to transform, scale or rotate", Owner().Path());
        }
        CentreBounds();
        isInit = true;
    }
    if (gesture) WhileEnabled(gesture->onTransformed.Subscribe([this] { HandleTransformed(); }));
    // Forgets the old position and speed, so a move made while disabled is not taken for a drag.
    previousPosition = Owner().Position();
    velocity = Vec3(0);
    // The flag is read here alone; changing it later takes effect at the next enable.
    if (allowMouseWheel) WhileEnabled(Service<Gestures>().onPointersUpdated.Subscribe([this] { PointersUpdated(); }));
}

// `clampedExtend` is read only here, so a new size needs another call. A camera at (2, 3) with an
// extent of 10 by 10 is allowed from (-3, -2) to (7, 8).
void Camera2dTouch::CentreBounds() {
    const Vec2 centre(Owner().LocalPosition());
    rectMin = centre - clampedExtend / 2.0f;
    rectMax = centre + clampedExtend / 2.0f;
    velocity = Vec3(0);
    bouncePositionOffset = bouncePositionVelocity = Vec2(0);
    previousPosition = Owner().Position();
}

Vec2 Camera2dTouch::ViewExtent() const {
    // Without a camera the extent is zero, so pans have no effect and the rectangle limits the
    // bare position.
    if (!camera) return Vec2(0);
    return {2 * camera->orthographicSize * camera->Aspect(), 2 * camera->orthographicSize};
}

void Camera2dTouch::UpdatePosition(Vec2 delta) {
    const Vec2 extent = ViewExtent();
    if (clampedPosition) ComputeBounceOffset();
    // The camera moves against the finger. In a view 16 wide, a drag of 0.1 to the right shifts it
    // 1.6 to the left.
    Owner().SetLocalPosition(Owner().LocalPosition() - Vec3(delta * extent, 0));
}

void Camera2dTouch::ProcessMouseWheel(float wheel, Vec2 position, Vec2 screenSize) {
    if (invertMouseWheel) wheel = -wheel;
    if (wheel == 0) return;
    // The wheel amount becomes a factor around 1: 0.1 at speed 1 gives 1.1, a tenth more view.
    // Pixels become an offset from the screen's centre.
    UpdateZoom(wheel * mouseWheelSpeed + 1, position / screenSize - Vec2(0.5f));
}

void Camera2dTouch::UpdateZoom(float deltaZoom, Vec2 zoomPoint) {
    if (!camera) return;
    // Must be taken before the size changes, as it measures the zoom point in the old view.
    const Vec3 offset = Owner().DirectionToWorld(Vec3(zoomPoint * ViewExtent(), 0));
    Owner().Move(offset);
    camera->orthographicSize = orthographicSizeRange.Clamp(camera->orthographicSize * deltaZoom);
    // Keeps the zoom point in place while the size is within its range: an offset of 4 and a
    // factor of 1.1 shift the camera by -0.4, and the point, now 4.4 from the centre, is still at
    // 4.
    Owner().Move(-offset * deltaZoom);
}

void Camera2dTouch::UpdateRotation(float deltaRotation) {
    // Multiplying on the right turns the camera about its own forward axis, not the world's.
    Owner().SetRotation(Owner().Rotation() * AngleAxis(-deltaRotation, Axes::Forward));
}

void Camera2dTouch::HandleTransformed() {
    if (TouchInput::OnlySecondButtonHeld() || static_cast<int>(gesture->ActivePointers().size()) >= minTouchNumber) {
        UpdatePosition(gesture->NormalizedScreenPosition() - gesture->PreviousNormalizedScreenPosition());
    }
    if (enableRotate) UpdateRotation(gesture->DeltaRotation());
    // Spreading the fingers must shrink the view: a scale change of 1.1 gives the factor 0.9, and
    // 1 leaves the size as it is.
    UpdateZoom(2 - gesture->DeltaScale(), gesture->NormalizedScreenPosition() - Vec2(0.5f));
}

void Camera2dTouch::PointersUpdated() {
    if (const Pointer* mouse = TouchInput::MouseOver(Owner())) {
        ProcessMouseWheel(mouse->scroll.y * 0.1f, mouse->position, TouchInput::ScreenSize());
    }
}

void Camera2dTouch::ComputeBounceOffset() {
    const Vec2 half = ViewExtent() / 2.0f;
    const Vec2 centre = (rectMin + rectMax) / 2.0f;
    const Vec2 at(Owner().LocalPosition());
    for (int axis = 0; axis < 2; ++axis) {
        // The camera may go no nearer to an edge than half its view. With a rectangle from -5 to 5
        // and a half view of 2, the range is -3 to 3, so 4 yields an offset of -1. A view larger
        // than the rectangle collapses both limits to its centre, which also keeps them in order
        // for the clamp.
        const float low = std::min(rectMin[axis] + half[axis], centre[axis]);
        const float high = std::max(rectMax[axis] - half[axis], centre[axis]);
        bouncePositionOffset[axis] = std::clamp(at[axis], low, high) - at[axis];
        // Tiny remainders become exactly zero, because OnUpdate compares with zero to end the
        // spring and allow gliding.
        if (std::abs(bouncePositionOffset[axis]) < 0.001f) {
            bouncePositionOffset[axis] = 0;
            bouncePositionVelocity[axis] = 0;
        }
    }
}

void Camera2dTouch::OnUpdate() {
    const float dt = Time::Delta();
    if (gesture && !gesture->ActivePointers().empty()) {
        velocity = TouchInput::SpeedOver(Owner().Position() - previousPosition, dt, velocity);
    } else {
        ComputeBounceOffset();
        if (bouncePositionOffset == Vec2(0)) {
            // The decay counts frames, not seconds: at 0.9, about 35 percent of the speed is left
            // after ten frames.
            velocity *= velocityPanFactor;
            Owner().Move(velocity * dt);
        } else {
            Vec3 local = Owner().LocalPosition();
            for (int axis = 0; axis < 2; ++axis) {
                local[axis] = SmoothStepToward(local[axis], local[axis] + bouncePositionOffset[axis],
                                               bouncePositionVelocity[axis], bouncePositionElasticity, dt);
            }
            Owner().SetLocalPosition(local);
            // Drops the remaining glide, so the camera does not drift off again once it is back
            // inside.
            velocity = Vec3(0);
        }
    }
    // Comes last so that the next measurement leaves out the glide or spring movement made in this
    // frame.
    previousPosition = Owner().Position();
}

}  // namespace Morvane

ENGINE_REGISTER(Morvane::Camera2dTouch);
