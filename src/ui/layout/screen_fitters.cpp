#include "ui/layout/screen_fitters.h"

#include "engine/platform/screen.h"
#include "foundation/helpers/helpers.h"

namespace Morvane {

using namespace Engine;

// The screen's proportions

void AspectRatioFitterBasedOnScreenSize::Describe(TypeBuilder<AspectRatioFitterBasedOnScreenSize>&) {}

void AspectRatioFitterBasedOnScreenSize::OnEnable() {
    const Screen* screen = FindService<Screen>();
    if (!aspectRatioFitter || !screen || screen->Height() <= 0) return;
    aspectRatioFitter->aspectRatio = static_cast<float>(screen->Width()) / static_cast<float>(screen->Height());
    aspectRatioFitter->Fit();
}

// The camera of a canvas in the scene

void SetCanvasWorldCam::Describe(TypeBuilder<SetCanvasWorldCam>& type) {
    type.Property("camera", [](const SetCanvasWorldCam& self) -> std::string {
        return self.previousCamera ? self.previousCamera->Owner().Name() : std::string();
    });
}

Camera* SetCanvasWorldCam::GetTargetCamera() const {
    for (Camera* camera : Camera::AllCameras()) {
        if (camera->cullingMask.Contains(Owner().Layer())) return camera;
    }
    return nullptr;
}

Camera* SetCanvasWorldCam::TargetCamera() {
    if (cachedCamera && cachedCamera->Owner().IsActiveInHierarchy()) return cachedCamera.Get();
    cachedCamera = GetTargetCamera();
    return cachedCamera.Get();
}

void SetCanvasWorldCam::OnUpdate() {
    Camera* camera = TargetCamera();
    if (!camera || camera == previousCamera.Get() || !canvas) return;
    canvas->camera = camera;
    previousCamera = camera;
}

// A camera inside a UI element

void UiRectCamSize::Describe(TypeBuilder<UiRectCamSize>& type) {
    type.Field("targetCamera", &UiRectCamSize::targetCamera).Operation("UpdateCamera", &UiRectCamSize::UpdateCamera);
}

void UiRectCamSize::OnCreate() {
    rTransform = Get<UiRect>();
    if (targetCamera) targetCamera->viewport = {0, 0, 1, 1};
}

void UiRectCamSize::OnEnable() {
    if (!targetCamera) return;
    UpdateCamera();
    // A canvas made in this frame is laid out to the screen only when it is first drawn: look again once it is.
    UpdateAtEndOfFrame();
    if (rTransform) {
        WhileEnabled(rTransform->onResized.Subscribe([this] {
            if (targetCamera && IsActiveAndEnabled()) UpdateAtEndOfFrame();
        }));
    }
}

void UiRectCamSize::UpdateAtEndOfFrame() {
    StartRoutine(VornTools::Helpers::InvokeWaitEndFrame([this] { UpdateCamera(); }, 1));
}

Rect UiRectCamSize::GetScreenCoordinates(const UiRect& uiElement) {
    return uiElement.ScreenRect();
}

void UiRectCamSize::UpdateCamera() {
    if (!targetCamera || !rTransform) return;
    if (!rootCanvas) {
        if (auto* nearest = FindInParents<Canvas>()) rootCanvas = &nearest->DrawingRoot();
    }
    const Vec2 target(targetCamera->TargetSize());
    if (rootCanvas && rootCanvas->mode == CanvasMode::Overlay && target.x > 0 && target.y > 0) {
        // An overlay canvas's world is the screen in pixels; the camera keeps its viewport as a fraction of it.
        const Rect pixels = GetScreenCoordinates(*rTransform);
        targetCamera->viewport = {pixels.x / target.x, pixels.y / target.y, pixels.width / target.x,
                                  pixels.height / target.y};
    } else {
        targetCamera->viewport = {0, 0, 1, 1};
    }
}

ENGINE_REGISTER(AspectRatioFitterBasedOnScreenSize, SetCanvasWorldCam, UiRectCamSize);

}  // namespace Morvane
