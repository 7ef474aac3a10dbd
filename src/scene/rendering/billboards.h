#pragma once

#include "engine/core/behaviour.h"
#include "engine/render/components/camera.h"
#include "foundation/helpers/int_vectors.h"
#include "foundation/ranges/range.h"

namespace Morvane {

/// The camera that draws an object: the first enabled camera whose culling mask holds the object's layer. Kept
/// while its object stays active and, with `keepOnLayer`, while its mask still holds the layer.
class TargetCamera {
public:
    Engine::Camera* Find(const Engine::SceneObject& object, bool keepOnLayer);

private:
    Engine::Handle<Engine::Camera> cached;
};

/// Turns its object to face the camera, around the vertical only when asked, after each frame's updates.
class BillboardRendererBehaviour : public Engine::Behaviour {
public:
    static void Describe(Engine::TypeBuilder<BillboardRendererBehaviour>& type);

    Engine::Vec3 rotationOffset{0};  ///< Euler degrees, applied in the object's frame after facing.
    bool yawRotationOnly = false;

    void Face();

private:
    void OnAfterUpdate() override { Face(); }
    TargetCamera camera;
};

/// Tells whether the camera sees the front of its object, so that a sign can hide when seen from behind. The
/// events fire once when enabled and then at each change.
class CameraHidingBillboard : public Engine::Behaviour {
public:
    static void Describe(Engine::TypeBuilder<CameraHidingBillboard>& type);

    VornTools::AxisVector3 frontAxis;
    Engine::DesignerEvent<bool> onEventChange;
    Engine::DesignerEvent<bool> onEventChangeInverted;
    Engine::DesignerEvent<> onEventChangeTrue;
    Engine::DesignerEvent<> onEventChangeFalse;

    bool State() const { return _state; }
    void SetState(bool value);
    void UpdateFunction(bool force);
    void Dispatch(bool s);

private:
    void OnEnable() override { UpdateFunction(true); }
    void OnUpdate() override { UpdateFunction(false); }
    bool _state = false;
    TargetCamera camera;
};

/// Keeps its object a constant size on the physical screen under an orthographic camera, as labels of a plan
/// view, whatever the zoom. Disabled, it puts back the scale it found at once.
class ConstantObjectSizeScale : public Engine::Behaviour {
public:
    static void Describe(Engine::TypeBuilder<ConstantObjectSizeScale>& type);

    float sizeInCentimeter = 2;  ///< An object one unit tall shows this tall.
    Engine::Vec3 scaleMultiplier{1};
    VornTools::RangeFloat mLimit{0, std::numeric_limits<float>::infinity()};  ///< Bounds of the factor.

    void Init();
    /// The factor for an orthographic size on a screen of that height and density.
    float Factor(float orthographicSize, float screenHeight, float dpi) const;

private:
    void OnEnable() override { Init(); }
    void OnDisable() override;
    void OnAfterUpdate() override;
    Engine::Vec3 initialScale{1};
    bool isInit = false;
    TargetCamera camera;
};

/// The same in screen pixels.
class ConstantObjectPixelSizeScale : public Engine::Behaviour {
public:
    static void Describe(Engine::TypeBuilder<ConstantObjectPixelSizeScale>& type);

    float pixelSize = 2;
    Engine::Vec3 scaleMultiplier{1};  ///< Only x is used: the scale stays uniform.
    VornTools::RangeFloat mLimit{0, std::numeric_limits<float>::infinity()};

    void Init();
    float Factor(float orthographicSize, float screenHeight) const;

private:
    void OnEnable() override { Init(); }
    void OnDisable() override;
    void OnAfterUpdate() override;
    Engine::Vec3 initialScale{1};
    bool isInit = false;
    TargetCamera camera;
};

}  // namespace Morvane
