/*
 * Decides which touch layer sees a pointer first and sets up camera modes and culling masks. The
 * gestures service keeps one ordered list of layers, and the layer behaviours here insert into it
 * at an index, where -1 means the end. Timing matters: some insert at once on enabling, others
 * wait for the end of the frame or a number of frames, so that they act on a list others have
 * already filled. The mode and mask behaviours work apart from that list, through shared
 * variables.
 */
#include "navigation/cameras/touch_layers.h"

#include "engine/core/loop/routine.h"
#include "engine/render/components/camera.h"

namespace Morvane {

using namespace Engine;

void RegisterCameraTouchLayer::Describe(TypeBuilder<RegisterCameraTouchLayer>&) {}

void RegisterCameraTouchLayer::OnEnable() {
    if (!isInit) {
        // The layers are collected once; a layer added to the object after the first enabling is
        // not listed by this behaviour.
        for (TouchLayer* layer : Owner().GetAll<TouchLayer>()) layers.emplace_back(layer);
        isInit = true;
    }
    for (const auto& layer : layers) {
        if (layer) Service<Gestures>().AddLayer(*layer, -1, true);
    }
}

void RegisterCameraTouchLayer::OnDisable() {
    auto* gestures = FindService<Gestures>();
    // Without the service there is no list to leave, and disabling must not depend on it being
    // there.
    if (!gestures) return;
    for (const auto& layer : layers) {
        if (layer) gestures->RemoveLayer(*layer);
    }
}

void uiCameraLayer::Describe(TypeBuilder<uiCameraLayer>& type) {
    type.Field("forceLayerAtTop", &uiCameraLayer::forceLayerAtTop);
}

void uiCameraLayer::OnCreate() {
    layerName = "UiCanvasLayer : " + Owner().Name();
    // The layer inserts itself through the routine below, so the usual listing on enabling is
    // switched off; the empty OnEnable goes with this.
    addOnEnable = false;
    StartRoutine([this]() -> Routine {
        // Waiting lets layers that list themselves during this frame go in first, so that index 0
        // then lands ahead of them.
        co_await EndOfFrame();
        Service<Gestures>().AddLayer(*this, forceLayerAtTop ? 0 : -1, true);
    });
}

void uiCameraLayer::OnEnable() {}

LayerHit uiCameraLayer::HitTest(const Pointer& pointer, Handle<SceneObject>& target) {
    // The base test can only rule a pointer out here. Its target is dropped, so a hit claims the
    // pointer without naming an object, and layers further down never get it.
    if (TouchLayer::HitTest(pointer, target) == LayerHit::Miss) return LayerHit::Miss;
    target = {};
    return pointer.over ? LayerHit::Hit : LayerHit::Miss;
}

void MorvaneChangeLayerOrder::Describe(TypeBuilder<MorvaneChangeLayerOrder>& type) {
    type.Field("frameDelay", &MorvaneChangeLayerOrder::frameDelay)
        .Field("defaultStandardOrder", &MorvaneChangeLayerOrder::defaultStandardOrder)
        .Field("defaultFullscreenOrder", &MorvaneChangeLayerOrder::defaultFullscreenOrder)
        .Field("forceOnEnable", &MorvaneChangeLayerOrder::forceOnEnable);
}

void MorvaneChangeLayerOrder::OnEnable() {
    // Runs on the first enabling only, unless forceOnEnable asks for a new ordering each time.
    if (isInit && !forceOnEnable) return;
    isInit = true;
    StartRoutine(Reorder());
}

Routine MorvaneChangeLayerOrder::Reorder() {
    for (int i = 0; i < frameDelay; ++i) co_await NextFrame();
    auto& gestures = Service<Gestures>();
    const auto layers = Owner().FindAllInChildren<TouchLayer>();
    // Camera layers go first and full-screen layers second, because each insertion shifts the
    // list: with the default -1 the full-screen layers end up behind the camera layers just
    // placed.
    for (TouchLayer* layer : layers) {
        if (dynamic_cast<CameraLayer*>(layer)) gestures.AddLayer(*layer, defaultStandardOrder, true);
    }
    for (TouchLayer* layer : layers) {
        if (dynamic_cast<FullscreenLayer*>(layer)) gestures.AddLayer(*layer, defaultFullscreenOrder, true);
    }
}

void InitCameraMode::CameraMode::Describe(TypeBuilder<CameraMode>& type) {
    type.Field("modeIndex", &CameraMode::modeIndex)
        .Field("modeState", &CameraMode::modeState)
        .Field("booleanVariable", &CameraMode::booleanVariable)
        .Field("modeIsOn", &CameraMode::modeIsOn)
        .Field("buttonObjects", &CameraMode::buttonObjects);
}

void InitCameraMode::Describe(TypeBuilder<InitCameraMode>& type) {
    type.Field("modesAvailable", &InitCameraMode::modesAvailable).Field("data", &InitCameraMode::data);
}

void InitCameraMode::OnEnable() {
    for (const CameraMode& mode : modesAvailable) {
        for (const auto& button : mode.buttonObjects) {
            // Buttons of modes not on offer are hidden here, but the variables of those modes stay
            // untouched.
            if (button) button->SetActive(mode.modeState);
        }
        if (mode.modeState && mode.booleanVariable) mode.booleanVariable->Set(mode.modeIsOn);
    }
}

void ChangeCameraCullingMask::Describe(TypeBuilder<ChangeCameraCullingMask>& type) {
    type.Field("copyCurrentCameraLayerForOnState", &ChangeCameraCullingMask::copyCurrentCameraLayerForOnState)
        .Field("onCameraLayer", &ChangeCameraCullingMask::onCameraLayer)
        .Field("copyCurrentCameraLayerForOffState", &ChangeCameraCullingMask::copyCurrentCameraLayerForOffState)
        .Field("offCameraLayer", &ChangeCameraCullingMask::offCameraLayer)
        .Field("mVisibility", &ChangeCameraCullingMask::mVisibility)
        .Operation("SetVisibility", &ChangeCameraCullingMask::SetVisibility);
}

void ChangeCameraCullingMask::OnEnable() {
    if (mVisibility.HasValidVariable()) {
        // A change made elsewhere to the shared variable reaches the camera through this
        // subscription; the call below covers the value it already has.
        WhileEnabled(mVisibility.Variable->onChanged.Subscribe([this](DataType::AMorvaneData&) { Apply(); }));
    }
    Apply();
}

void ChangeCameraCullingMask::SetVisibility(bool value) {
    if (value == mVisibility.Value()) return;
    mVisibility.SetValue(value);
    // With a variable behind the reference, its change event applies the mask, so only a constant
    // needs the direct call.
    if (mVisibility.UseConstant) Apply();
}

void ChangeCameraCullingMask::Apply() {
    // The camera's own mask must be copied before the first write below. Copying it later would
    // pick up a mask that this behaviour had set.
    if (!isInit) {
        camera = Get<Camera>();
        if (camera && copyCurrentCameraLayerForOnState) onCameraLayer = camera->cullingMask;
        if (camera && copyCurrentCameraLayerForOffState) offCameraLayer = camera->cullingMask;
        isInit = true;
    }
    if (camera) camera->cullingMask = mVisibility.Value() ? onCameraLayer : offCameraLayer;
}

void TouchPanNavAbstractBehaviour::Describe(TypeBuilder<TouchPanNavAbstractBehaviour>& type) {
    type.Field("panSpeed", &TouchPanNavAbstractBehaviour::panSpeed)
        .Field("invertXAxis", &TouchPanNavAbstractBehaviour::invertXAxis)
        .Field("invertYAxis", &TouchPanNavAbstractBehaviour::invertYAxis)
        .Field("velocityFactor", &TouchPanNavAbstractBehaviour::velocityFactor);
}

}  // namespace Morvane

ENGINE_REGISTER(Morvane::RegisterCameraTouchLayer, Morvane::uiCameraLayer, Morvane::MorvaneChangeLayerOrder,
                Morvane::InitCameraMode::CameraMode, Morvane::InitCameraMode, Morvane::ChangeCameraCullingMask,
                Morvane::TouchPanNavAbstractBehaviour);
