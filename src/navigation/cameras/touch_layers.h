#pragma once

#include <vector>

#include "engine/core/behaviour.h"
#include "engine/input/gestures.h"
#include "foundation/data/references.h"
#include "foundation/data/sets.h"

// Who gets which pointer: the order of the touch layers, the layer that keeps UI touches away from the 3D cameras,
// and the camera modes and masks that go with them.

namespace Morvane {

/// Lists the touch layers of its camera object while it is enabled, at the end of the order.
class RegisterCameraTouchLayer : public Engine::Behaviour {
public:
    static void Describe(Engine::TypeBuilder<RegisterCameraTouchLayer>& type);

private:
    void OnEnable() override;
    void OnDisable() override;
    std::vector<Engine::Handle<Engine::TouchLayer>> layers;
    bool isInit = false;
};

/// Claims every pointer that starts over a UI element, so that a drag on a menu moves no camera. It lists itself
/// once, at the end of the frame of its creation, first in the order unless told otherwise.
class uiCameraLayer : public Engine::TouchLayer {
public:
    static void Describe(Engine::TypeBuilder<uiCameraLayer>& type);
    bool forceLayerAtTop = true;

    Engine::LayerHit HitTest(const Engine::Pointer& pointer, Engine::Handle<Engine::SceneObject>& target) override;

private:
    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override {}
};

/// Moves the camera-raycast and full-screen layers of its object and children to fixed places in the order.
class MorvaneChangeLayerOrder : public Engine::Behaviour {
public:
    static void Describe(Engine::TypeBuilder<MorvaneChangeLayerOrder>& type);
    int frameDelay = 1;
    int defaultStandardOrder = 2;
    int defaultFullscreenOrder = -1;  ///< The end.
    bool forceOnEnable = false;

private:
    void OnEnable() override;
    Engine::Routine Reorder();
    bool isInit = false;
};

/// Shows the buttons of the camera modes on offer and sets their switches.
class InitCameraMode : public Engine::Behaviour {
public:
    static void Describe(Engine::TypeBuilder<InitCameraMode>& type);
    struct CameraMode {
        static void Describe(Engine::TypeBuilder<CameraMode>& type);
        int modeIndex = 0;
        bool modeState = false;  ///< The mode is offered.
        Engine::Asset<DataType::BooleanVariable> booleanVariable;
        bool modeIsOn = false;
        std::vector<Engine::Handle<Engine::SceneObject>> buttonObjects;
    };
    std::vector<CameraMode> modesAvailable;
    Engine::Asset<DataType::EnumVariable> data;

private:
    void OnEnable() override;
};

/// Switches the camera on its object between two culling masks.
class ChangeCameraCullingMask : public Engine::Behaviour {
public:
    static void Describe(Engine::TypeBuilder<ChangeCameraCullingMask>& type);
    bool copyCurrentCameraLayerForOnState = true;
    Engine::LayerMask onCameraLayer = Engine::LayerMask::All();
    bool copyCurrentCameraLayerForOffState = false;
    Engine::LayerMask offCameraLayer{};
    DataType::BooleanReference mVisibility;

    bool Visibility() const { return mVisibility.Value(); }
    void SetVisibility(bool value);

private:
    void OnEnable() override;
    void Apply();
    Engine::Handle<Engine::Camera> camera;
    bool isInit = false;
};

/// Pan settings that a scene may carry; nothing reads them.
class TouchPanNavAbstractBehaviour : public Engine::Behaviour {
public:
    static void Describe(Engine::TypeBuilder<TouchPanNavAbstractBehaviour>& type);
    Engine::Vec2 panSpeed{0};
    bool invertXAxis = false;
    bool invertYAxis = false;
    float velocityFactor = 0.9f;
};

}  // namespace Morvane
