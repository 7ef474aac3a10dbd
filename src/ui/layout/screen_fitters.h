#pragma once

#include "engine/render/components/camera.h"
#include "engine/ui/canvas.h"
#include "engine/ui/layout.h"

namespace Morvane {

/// Gives the aspect fitter on its object the screen's proportions each time it is enabled, so that a panel keeps
/// the shape of the screen. It does not follow later rotations until it is enabled again.
class AspectRatioFitterBasedOnScreenSize : public Engine::Behaviour {
public:
    static void Describe(Engine::TypeBuilder<AspectRatioFitterBasedOnScreenSize>& type);

private:
    void OnCreate() override { aspectRatioFitter = Get<Engine::AspectFitter>(); }
    void OnEnable() override;
    Engine::Handle<Engine::AspectFitter> aspectRatioFitter;
};

/// Keeps the camera of the canvas on its object pointed at whichever enabled camera draws the canvas's layer, so
/// a canvas standing in the scene keeps taking pointers when the scene switches cameras. With no such camera it
/// keeps the last one.
class SetCanvasWorldCam : public Engine::Behaviour {
public:
    static void Describe(Engine::TypeBuilder<SetCanvasWorldCam>& type);

    /// The first enabled camera whose culling mask holds the object's layer; none when no camera draws it.
    Engine::Camera* GetTargetCamera() const;
    /// The camera found last while it is still there and active; otherwise a new search.
    Engine::Camera* TargetCamera();

private:
    void OnStart() override { canvas = Get<Engine::Canvas>(); }
    void OnUpdate() override;

    Engine::Handle<Engine::Canvas> canvas;
    Engine::Handle<Engine::Camera> cachedCamera;
    Engine::Handle<Engine::Camera> previousCamera;
};

/// Makes a camera draw only inside the screen rectangle of a UI element: a 3D view embedded in a panel. Under a
/// canvas drawn by a camera, the camera draws the whole screen. It follows the element's changes of size at the end
/// of the frame, once the layout has settled.
class UiRectCamSize : public Engine::Behaviour {
public:
    static void Describe(Engine::TypeBuilder<UiRectCamSize>& type);

    Engine::Handle<Engine::Camera> targetCamera;

    void UpdateCamera();
    /// The element's screen rectangle, from its lower-left and upper-right world corners.
    static Engine::Rect GetScreenCoordinates(const Engine::UiRect& uiElement);

private:
    void OnCreate() override;
    void OnEnable() override;
    void UpdateAtEndOfFrame();

    Engine::Handle<Engine::UiRect> rTransform;
    Engine::Handle<Engine::Canvas> rootCanvas;
};

}  // namespace Morvane
