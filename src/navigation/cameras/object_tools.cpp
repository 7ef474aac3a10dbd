/*
 * Moves, turns, scales and pushes scene objects, in three ways: on every update, when an operation
 * is called with a value, or in answer to a gesture on the component's own object. The gesture
 * tools find their gesture in OnEnable and subscribe anew at each enable; without a gesture they
 * stay idle, while one that lacks the needed kind is only reported and still used. Poses are
 * written directly except where a physical body is pushed or dragged. The body drag splits its
 * work: gesture events set a wanted position, and the fixed step turns it into velocity as long as
 * the dragging flag is set.
 */
#include "navigation/cameras/object_tools.h"

#include "engine/core/log.h"
#include "engine/core/loop/time.h"
#include "engine/core/maths/rotation.h"
#include "engine/physics/colliders.h"
#include "engine/ui/controls.h"

namespace Morvane {

using namespace Engine;

namespace {

bool Allows(const TransformGesture& gesture, TransformKind kind) {
    return std::ranges::find(gesture.kinds, kind) != gesture.kinds.end();
}

// The choice is made at each call, so a target handle that is empty by then makes the tool act on
// its own object.
SceneObject& TargetOr(const Handle<SceneObject>& target, SceneObject& own) {
    return target ? *target : own;
}

}  // namespace

void RotateBehaviour::Describe(TypeBuilder<RotateBehaviour>& type) {
    type.Field("target", &RotateBehaviour::target)
        .Field("axis", &RotateBehaviour::axis)
        .Field("space", &RotateBehaviour::space)
        .Field("speed", &RotateBehaviour::speed)
        .Field("invertSpeed", &RotateBehaviour::invertSpeed)
        .Property("Speed", &RotateBehaviour::Speed, &RotateBehaviour::SetSpeed)
        .Property("InvertSpeed", &RotateBehaviour::InvertSpeed, &RotateBehaviour::SetInvertSpeed)
        .Operation("SetSpeed", &RotateBehaviour::SetSpeed)
        .Operation("SetInvertSpeed", &RotateBehaviour::SetInvertSpeed);
}

void RotateBehaviour::OnEnable() {
    // A reference whose variable is null has nothing to read, so it falls back to its constant
    // before OnUpdate asks for a value.
    if (!speed.IsValid()) {
        Log::Warning("[{}] Warning, speed.Variable is null, changing to constant", Owner().Name());
        speed.UseConstant = true;
    }
    if (!invertSpeed.IsValid()) {
        Log::Warning("[{}] Warning, invertSpeed.Variable is null, changing to constant", Owner().Name());
        invertSpeed.UseConstant = true;
    }
    if (!target) target = &Owner();
}

void RotateBehaviour::OnUpdate() {
    // Scaled by the frame time, so the spin keeps its pace at any frame rate: 90 degrees a second
    // in a 0.02 s frame turns 1.8 degrees, or -1.8 when inverted.
    const float degrees = (invertSpeed.Value() ? -1.0f : 1.0f) * speed.Value() * Time::Delta();
    SceneObject& object = TargetOr(target, Owner());
    if (space == RotationSpace::World) {
        object.TurnInWorld(AngleAxis(degrees, axis));
    } else {
        object.Turn(AngleAxis(degrees, axis));
    }
}

void RotateObject::Describe(TypeBuilder<RotateObject>& type) {
    type.Field("target", &RotateObject::target)
        .Field("axis", &RotateObject::axis)
        .Operation("SetRotation", &RotateObject::SetRotation);
}

void RotateObject::SetRotation(float degrees) {
    // Sets the whole rotation rather than adding to it: calling it with 30 twice leaves the target
    // at 30 degrees, and any turn it had about another axis is lost.
    TargetOr(target, Owner()).SetRotation(AngleAxis(degrees, axis));
}

void ScaleObject::Describe(TypeBuilder<ScaleObject>& type) {
    type.Field("target", &ScaleObject::target).Operation("SetScale", &ScaleObject::SetScale);
}

void ScaleObject::SetScale(float scale) {
    // The scale is relative to the parent, with the same factor on all three axes.
    TargetOr(target, Owner()).SetLocalScale(Vec3(scale));
}

void MoveObject::Describe(TypeBuilder<MoveObject>& type) {
    type.Operation("Move", &MoveObject::Move);
}

void MoveObject::Move(Vec2 axis) {
    // The stick's y goes to world z, and nothing is pushed upwards. A full push along x in a 0.02
    // s frame gives a force of 20. Without a rigid body the call does nothing.
    if (auto* body = Get<RigidBody>()) body->AddForce(Vec3(axis.x, 0, axis.y) * Time::Delta() * 1000.0f);
}

void SliderMoveObject::Describe(TypeBuilder<SliderMoveObject>& type) {
    type.Field("target", &SliderMoveObject::target)
        .Field("setRotation", &SliderMoveObject::setRotation)
        .Field("useLocalRotation", &SliderMoveObject::useLocalRotation)
        .Field("fromRotation", &SliderMoveObject::fromRotation)
        .Field("toRotation", &SliderMoveObject::toRotation)
        .Field("setPosition", &SliderMoveObject::setPosition)
        .Field("useLocalPosition", &SliderMoveObject::useLocalPosition)
        .Field("fromPosition", &SliderMoveObject::fromPosition)
        .Field("toPosition", &SliderMoveObject::toPosition);
}

void SliderMoveObject::OnEnable() {
    // The slider is looked up at the first enable only, whether or not one is found.
    if (isInit) return;
    slider = Get<Slider>();
    isInit = true;
}

void SliderMoveObject::OnUpdate() {
    // There is no fallback to the own object here: an empty target means that nothing moves.
    if (!slider || !target) return;
    // The value is used directly as the blend factor, so a slider that runs from 0 to 10 already
    // reaches the end pose at 1.
    const float t = std::clamp(slider->Value(), 0.0f, 1.0f);
    if (setRotation) {
        // Blended as quaternions, so the poses on the way need not match the Euler angles that lie
        // between the two ends.
        const Quat q = Lerp(FromEuler(fromRotation), FromEuler(toRotation), t);
        useLocalRotation ? target->SetLocalRotation(q) : target->SetRotation(q);
    }
    if (setPosition) {
        const Vec3 p = fromPosition + (toPosition - fromPosition) * t;
        useLocalPosition ? target->SetLocalPosition(p) : target->SetPosition(p);
    }
}

void RotateObjectCamLayerSpace::Describe(TypeBuilder<RotateObjectCamLayerSpace>& type) {
    type.Field("rotateSpeed", &RotateObjectCamLayerSpace::rotateSpeed)
        .Field("touchNumberRequired", &RotateObjectCamLayerSpace::touchNumberRequired);
}

void RotateObjectCamLayerSpace::OnEnable() {
    // As long as no gesture has been found, each enable looks again and logs again.
    if (!gesture) {
        gesture = Get<TransformGesture>();
        if (!gesture || !Allows(*gesture, TransformKind::Translation)) {
            Log::Error("[RotateObjectCamLayerSpace] Touch gesture is not Translation");
        }
    }
    if (!gesture) return;
    WhileEnabled(gesture->onTransformStarted.Subscribe([this] {
        // Cleared first, so that a drag whose layer can't be found uses the world axes below and
        // not the viewer of the drag before.
        projectionLayer = {};
        const auto& pointers = gesture->ActivePointers();
        if (pointers.empty()) return;
        if (const auto* owned = Service<Gestures>().OwnerOf(pointers.front().id); owned && owned->layer) {
            projectionLayer = &owned->layer->Owner();
        }
    }));
    WhileEnabled(gesture->onTransformed.Subscribe([this] {
        // The count must match exactly: with one finger required, a second finger pauses the turn
        // until it is lifted.
        if (static_cast<int>(gesture->ActivePointers().size()) != touchNumberRequired) return;
        // A drag across a quarter of the screen at a speed of 180 gives 45 degrees.
        const Vec2 d =
            (gesture->NormalizedScreenPosition() - gesture->PreviousNormalizedScreenPosition()) * rotateSpeed;
        const SceneObject* viewer = projectionLayer.Get();
        const Vec3 up = viewer ? viewer->Up() : Axes::Up;
        const Vec3 right = viewer ? viewer->Right() : Axes::Right;
        // The new turns stand to the left of the present rotation, so they are made about the
        // viewer's axes however the object is already turned. On the right they would follow the
        // object's own axes.
        Owner().SetRotation(AngleAxis(-d.x, up) * AngleAxis(d.y, right) * Owner().Rotation());
    }));
}

void RotateObjectsTouch::Describe(TypeBuilder<RotateObjectsTouch>&) {}

void RotateObjectsTouch::OnEnable() {
    // The lookup and its error messages happen once; later enables only subscribe again.
    if (!isInit) {
        gesture = Get<Transform3DGesture>();
        if (!gesture) {
            Log::Error("Error Gesture not found");
        } else if (!Allows(*gesture, TransformKind::Rotation)) {
            Log::Error("[CameraFlyTouch] The gesture of {} is not set to rotate", Owner().Path());
        }
        isInit = true;
    }
    if (!gesture) return;
    WhileEnabled(gesture->onTransformed.Subscribe(
        [this] { Owner().Turn(AngleAxis(gesture->DeltaRotation(), gesture->PlaneNormal())); }));
}

void MoveObjectLocalSpace::Describe(TypeBuilder<MoveObjectLocalSpace>& type) {
    type.Field("speed", &MoveObjectLocalSpace::speed)
        .Field("touchNumberRequired", &MoveObjectLocalSpace::touchNumberRequired);
}

void MoveObjectLocalSpace::OnEnable() {
    if (!gesture) {
        gesture = Get<Transform3DGesture>();
        if (!gesture || !Allows(*gesture, TransformKind::Translation)) {
            Log::Error("[CameraFlyTouch] The gesture of {} is not set to transform, scale or rotate", Owner().Path());
        }
    }
    if (!gesture) return;
    WhileEnabled(gesture->onTransformed.Subscribe([this] {
        if (static_cast<int>(gesture->ActivePointers().size()) != touchNumberRequired) return;
        // The drag is taken into the object's frame to scale x and y apart and drop the depth,
        // then back to world axes. With speeds of 2 and 1, a local drag of (0.1, 0.3, 0.2) becomes
        // (0.2, 0.3, 0).
        const Vec3 local = Owner().DirectionToLocal(gesture->WorldDeltaPosition());
        Owner().Move(Owner().DirectionToWorld(Vec3(local.x * speed.x, local.y * speed.y, 0)));
    }));
}

void MoveObjectsTouch::Describe(TypeBuilder<MoveObjectsTouch>& type) {
    type.Field("dampFactor", &MoveObjectsTouch::dampFactor);
}

void MoveObjectsTouch::OnEnable() {
    if (!isInit) {
        gesture = Get<Transform3DGesture>();
        if (!gesture) {
            Log::Error("[MoveObjectsTouch] Pan gesture not found on {}", Owner().Path());
        } else if (!Allows(*gesture, TransformKind::Translation)) {
            Log::Error("[CameraFlyTouch] The gesture of {} is not set to transform", Owner().Path());
        }
        body = Get<RigidBody>();
        if (!body) Log::Error("[MoveObjectsTouch] No rigid body found on {}", Owner().Path());
        isInit = true;
    }
    if (!gesture) return;
    WhileEnabled(gesture->onTransformStarted.Subscribe([this] {
        // Gravity would pull against the velocity that each fixed step sets, so it stays off until
        // Completed turns it on again.
        if (body) body->SetUseGravity(false);
        isDragging = true;
        // Starts at the present position, so a fixed step that comes before the first movement
        // sets a velocity of zero.
        newPosition = Owner().Position();
    }));
    WhileEnabled(gesture->onTransformed.Subscribe([this] {
        // Counted from where the body is now, not from the last wanted position, so a body held
        // back by a wall builds up no backlog that would make it leap once free.
        newPosition = Owner().Position() + gesture->WorldDeltaPosition();
        if (body) body->SetAngularVelocity(Vec3(0));
    }));
    WhileEnabled(gesture->onTransformCompleted.Subscribe([this] { Completed(); }));
}

void MoveObjectsTouch::OnDisable() {
    // Switched off mid-drag, the body would float on with its gravity off.
    if (isDragging) Completed();
}

// Ends a drag, whether the gesture finished or the component was disabled. It cuts the body's
// velocity to a tenth, which is why OnDisable calls it only during a drag: a body let go at 5
// metres a second keeps 0.5.
void MoveObjectsTouch::Completed() {
    if (body) {
        body->SetUseGravity(true);
        body->SetVelocity(body->Velocity() * 0.1f);
        body->SetAngularVelocity(Vec3(0));
    }
    isDragging = false;
    newPosition = Owner().Position();
}

void MoveObjectsTouch::OnFixedStep() {
    if (!isDragging || !body || Time::FixedDelta() <= 0) return;
    // The speed that covers the remaining way in one step: 0.1 metres in a 0.02 s step needs 5
    // metres a second. Once the body has arrived the difference is zero and it stands still, even
    // if the fingers stay down.
    body->SetVelocity((newPosition - Owner().Position()) / Time::FixedDelta());
}

}  // namespace Morvane

ENGINE_REGISTER(Morvane::RotateBehaviour, Morvane::RotateObject, Morvane::ScaleObject, Morvane::MoveObject,
                Morvane::SliderMoveObject, Morvane::RotateObjectCamLayerSpace, Morvane::RotateObjectsTouch,
                Morvane::MoveObjectLocalSpace, Morvane::MoveObjectsTouch);
