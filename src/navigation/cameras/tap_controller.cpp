/*
 * Turns gesture events on a scene object into effects elsewhere. A tap passes a filter, then a ray
 * through the camera collects hits, and the nearest object that carries a handler gets the call. A
 * transform gesture's start, movement and completion update one shared output value, which a
 * single send step scales and writes into the bound variables. Both behaviours subscribe on
 * enabling, so the gesture component must already sit on the same object.
 */
#include "navigation/cameras/tap_controller.h"

#include "engine/core/log.h"
#include "engine/physics/physics.h"
#include "engine/render/components/camera.h"

namespace Morvane {

using namespace Engine;

void TapControllerItemEvent::Describe(TypeBuilder<TapControllerItemEvent>& type) {
    type.Field("actions", &TapControllerItemEvent::actions);
}

void TapController::Describe(TypeBuilder<TapController>& type) {
    type.Field("filter", &TapController::filter)
        .Field("mCamera", &TapController::mCamera)
        .Field("mask", &TapController::mask);
}

void TapController::OnEnable() {
    // Looked up on the first enabling only; a camera already assigned wins over the one on this
    // object.
    if (!isInit) {
        tapGesture = Get<TapGesture>();
        if (!tapGesture) Log::Error("[TapController] No tap gesture component found on {}", Owner().Path());
        if (!mCamera) {
            mCamera = Get<Camera>();
            if (!mCamera) Log::Error("Error Camera component not found");
        }
        isInit = true;
    }
    if (!tapGesture) return;
    // The filter decides whether and with which position Dispatch runs, so Dispatch uses the
    // position handed back, not the raw one.
    WhileEnabled(tapGesture->onTapped.Subscribe(
        [this](Vec2 position) { filter.FilterTap(*this, [this](Vec2 last) { Dispatch(last); }, position, tapGesture->TapTime()); }));
}

void TapController::OnDisable() {
    // Keeps a tap still held by the filter from being dispatched after disabling.
    filter.DisableFilter(*this);
}

void TapController::Dispatch(Vec2 screenPosition) {
    if (!mCamera) return;
    auto hits = Physics::RaycastAll(mCamera->ScreenPointToRay(screenPosition), mCamera->farPlane * 2, mask);
    // The walk below stops at the first handler, so the hits must run from near to far.
    std::ranges::stable_sort(hits, {}, &RaycastHit::distance);
    for (const RaycastHit& hit : hits) {
        // A collider that belongs to a body counts as the body's object, so the handler has to sit
        // there and not on the collider's child object.
        SceneObject& object = hit.Body() ? hit.Body()->Owner() : hit.Object();
        for (Component* component : object.Components()) {
            if (auto* handler = dynamic_cast<TapControllerItemInterface*>(component)) {
                handler->HandleTapped(screenPosition);
                return;
            }
        }
    }
}

void MorvaneScreenTransformGesture::Describe(TypeBuilder<MorvaneScreenTransformGesture>& type) {
    type.Field("gestureFilter", &MorvaneScreenTransformGesture::gestureFilter)
        .Field("scaleX", &MorvaneScreenTransformGesture::scaleX)
        .Field("scaleY", &MorvaneScreenTransformGesture::scaleY)
        .Field("scaleRotation", &MorvaneScreenTransformGesture::scaleRotation)
        .Field("scaleScale", &MorvaneScreenTransformGesture::scaleScale)
        .Field("inputType", &MorvaneScreenTransformGesture::inputType)
        .Field("inputX", &MorvaneScreenTransformGesture::inputX)
        .Field("inputY", &MorvaneScreenTransformGesture::inputY)
        .Field("inputRotation", &MorvaneScreenTransformGesture::inputRotation)
        .Field("inputScale", &MorvaneScreenTransformGesture::inputScale);
}

void MorvaneScreenTransformGesture::OnEnable() {
    gesture = Get<TransformGesture>();
    if (gesture) {
        // Clearing at the start makes the cumulated modes count from zero for each gesture.
        WhileEnabled(gesture->onTransformStarted.Subscribe([this] {
            outputValue = Vec2(0);
            Send();
        }));
        WhileEnabled(gesture->onTransformed.Subscribe([this] { Transformed(); }));
        WhileEnabled(gesture->onTransformCompleted.Subscribe([this] {
            outputValue = Vec2(0);
            Send();
        }));
    }
    outputValue = Vec2(0);
    Send();
}

void MorvaneScreenTransformGesture::OnDisable() {
    outputValue = Vec2(0);
}

void MorvaneScreenTransformGesture::Transformed() {
    // A rejected update leaves before anything changes, so its movement is lost to the cumulated
    // modes: steps of 5, 3 (rejected) and 4 pixels add up to 9.
    if (!gestureFilter.IsValid(*gesture)) return;
    deltaPixel = gesture->ScreenPosition() - gesture->PreviousScreenPosition();
    deltaNormalized = gesture->NormalizedScreenPosition() - gesture->PreviousNormalizedScreenPosition();
    // After steps of 4 and 6 pixels a cumulated mode holds 10, a delta mode 6.
    switch (inputType) {
        case InputType::CumulatedPixelScreenPosition:
            outputValue += deltaPixel;
            break;
        case InputType::CumulatedNormalizedScreenPosition:
            outputValue += deltaNormalized;
            break;
        case InputType::DeltaPixelScreenPosition:
            outputValue = deltaPixel;
            break;
        case InputType::DeltaNormalizedScreenPosition:
            outputValue = deltaNormalized;
            break;
    }
    deltaRotation = gesture->DeltaRotation();
    // Turns the scale ratio into a signed change: 1.1 gives 0.1, and an unchanged 1 gives 0.
    deltaScale = gesture->DeltaScale() - 1;
    Send();
}

// Unbound variables are skipped one by one. The scale references are read on every call, so a
// changed scale shows with the next send.
void MorvaneScreenTransformGesture::Send() {
    if (inputX) inputX->Set(scaleX.Value() * outputValue.x);
    if (inputY) inputY->Set(scaleY.Value() * outputValue.y);
    if (inputRotation) inputRotation->Set(scaleRotation.Value() * deltaRotation);
    if (inputScale) inputScale->Set(scaleScale.Value() * deltaScale);
}

}  // namespace Morvane

ENGINE_REGISTER(Morvane::TapControllerItemEvent, Morvane::TapController, Morvane::MorvaneScreenTransformGesture);
