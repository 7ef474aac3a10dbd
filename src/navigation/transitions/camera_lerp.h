#pragma once

#include <vector>

#include "engine/core/behaviour.h"
#include "engine/render/components/camera.h"

namespace Morvane {

/// A camera that others can fly from: enabled entries are listed process-wide, in the order they were enabled.
class CameraItem : public Engine::Behaviour {
public:
    static void Describe(Engine::TypeBuilder<CameraItem>& type);

    static const std::vector<CameraItem*>& cameraList();
    /// The first listed entry whose object is active and whose camera is enabled; null when none is.
    static CameraItem* currentActive();

private:
    void OnEnable() override;
    void OnDisable() override;
};

/// Flies a camera of its own from the active listed camera to a target camera, then runs its done actions.
class CameraLerpBehaviour : public Engine::Behaviour {
public:
    static void Describe(Engine::TypeBuilder<CameraLerpBehaviour>& type);
    Engine::Handle<CameraItem> cameraTarget;
    float lerpTime = 1;  ///< Seconds of scaled time.
    Engine::Handle<Engine::Camera> lerpCamera;
    Engine::LayerMask cameraMask = Engine::LayerMask::All();
    Engine::DesignerEvent<> actionsWhenDone;

    void DoLerp();

private:
    Engine::Routine Lerp();
};

}  // namespace Morvane
