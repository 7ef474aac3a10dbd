/*
 * Lists the enabled camera items process-wide and flies a separate camera from the first usable
 * one to a target. DoLerp starts a routine that copies the source camera's settings onto the
 * flying camera, switches the source object off and moves the flying camera once a frame. At the
 * end the source comes back on, the flying camera goes off and the done actions are raised; the
 * target is only read.
 */
#include "navigation/transitions/camera_lerp.h"

#include "engine/core/log.h"
#include "engine/core/loop/time.h"
#include "engine/core/maths/rotation.h"
#include "engine/core/maths/scalars.h"

namespace Morvane {

using namespace Engine;

namespace {

std::vector<CameraItem*>& Listed() {
    static std::vector<CameraItem*> list;
    return list;
}

}  // namespace

void CameraItem::Describe(TypeBuilder<CameraItem>&) {}

const std::vector<CameraItem*>& CameraItem::cameraList() {
    return Listed();
}

CameraItem* CameraItem::currentActive() {
    for (CameraItem* item : Listed()) {
        const Camera* camera = item->Get<Camera>();
        if (item->Owner().IsActiveInHierarchy() && camera && camera->IsEnabled()) return item;
    }
    return nullptr;
}

void CameraItem::OnEnable() {
    Listed().push_back(this);
}

void CameraItem::OnDisable() {
    // Keeps the order of the remaining items, on which the choice in currentActive depends.
    std::erase(Listed(), this);
}

void CameraLerpBehaviour::Describe(TypeBuilder<CameraLerpBehaviour>& type) {
    type.Field("cameraTarget", &CameraLerpBehaviour::cameraTarget)
        .Field("lerpTime", &CameraLerpBehaviour::lerpTime)
        .Field("lerpCamera", &CameraLerpBehaviour::lerpCamera)
        .Field("cameraMask", &CameraLerpBehaviour::cameraMask)
        .Field("actionsWhenDone", &CameraLerpBehaviour::actionsWhenDone)
        .Operation("DoLerp", &CameraLerpBehaviour::DoLerp);
}

void CameraLerpBehaviour::DoLerp() {
    StartRoutine(Lerp());
}

Routine CameraLerpBehaviour::Lerp() {
    CameraItem* source = CameraItem::currentActive();
    Camera* sourceCamera = source ? source->Get<Camera>() : nullptr;
    Camera* targetCamera = cameraTarget ? cameraTarget->Get<Camera>() : nullptr;
    // The done actions are raised here too, so whatever waits for the end of the flight still goes
    // ahead without one.
    if (!sourceCamera || !lerpCamera || !targetCamera) {
        Log::Info("No camera to lerp from");
        actionsWhenDone.Raise();
        co_return;
    }
    Handle<SceneObject> sourceObject = &source->Owner();
    CopyFields(InstanceOf(*sourceCamera), InstanceOf(*lerpCamera));
    lerpCamera->cullingMask = cameraMask;
    // The start pose is fixed here, while the target's is read anew each frame, so a moving target
    // is followed.
    const Vec3 fromPosition = sourceObject->Position();
    const Quat fromRotation = sourceObject->Rotation();
    const float fromFieldOfView = sourceCamera->fieldOfView;
    lerpCamera->Owner().SetActive(true);
    sourceObject->SetActive(false);

    for (float elapsed = 0; elapsed < lerpTime; elapsed += Time::Delta()) {
        // Stays below 1: a lerpTime of 1 with frames of 0.25 gives 0, 0.25, 0.5 and 0.75. A
        // lerpTime of 0 skips the loop, so nothing is divided by zero.
        const float t = elapsed / lerpTime;
        if (cameraTarget && lerpCamera) {
            const SceneObject& to = cameraTarget->Owner();
            const Vec3 toPosition = to.Position();
            // A point at the origin has no direction to turn from, so such a path is a straight
            // line.
            lerpCamera->Owner().SetPosition(fromPosition == Vec3(0) || toPosition == Vec3(0)
                                                ? glm::mix(fromPosition, toPosition, t)
                                                : Slerp(fromPosition, toPosition, t));
            lerpCamera->Owner().SetRotation(Slerp(fromRotation, to.Rotation(), t));
            lerpCamera->fieldOfView = SmoothStep(fromFieldOfView, targetCamera->fieldOfView, t);
        }
        co_await EndOfFrame();
    }
    if (sourceObject) sourceObject->SetActive(true);
    if (lerpCamera) lerpCamera->Owner().SetActive(false);
    actionsWhenDone.Raise();
}

}  // namespace Morvane

ENGINE_REGISTER(Morvane::CameraItem, Morvane::CameraLerpBehaviour);
