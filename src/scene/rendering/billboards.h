#pragma once

#include "engine/core/behaviour.h"
#include "engine/render/components/camera.h"
#include "engine/ui/canvas.h"
#include "foundation/data/events.h"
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
class CameraHidingBillboard : public Engine::Behaviour, public Events::StateEvents {
public:
    static void Describe(Engine::TypeBuilder<CameraHidingBillboard>& type);

    VornTools::AxisVector3 frontAxis;

    bool State() const { return _state; }
    void SetState(bool value);
    void UpdateFunction(bool force);

private:
    void OnEnable() override { UpdateFunction(true); }
    void OnUpdate() override { UpdateFunction(false); }
    bool _state = false;
    TargetCamera camera;
};

/// What the two constant-size components share: they capture the object's scale when first enabled, rescale it
/// after each frame's updates under an orthographic camera, and put the captured scale back, at once, when
/// disabled. Under a perspective camera, unless `underPerspective`, or without one, the last scale stays.
class ConstantScreenScale : public Engine::Behaviour {
public:
    Engine::Vec3 scaleMultiplier{1};
    /// Also under a perspective camera, at the object's depth in front of it: a marker in a 3D view then keeps its
    /// size on screen however wide the view opens, as on an upright phone. Behind the camera the last scale stays.
    bool underPerspective = false;
    VornTools::RangeFloat mLimit{0, std::numeric_limits<float>::infinity()};  ///< Bounds of the factor.
    /// Optional: sizes then count in this canvas's units, a centimetre as on a screen of Screen::kFallbackDpi, so
    /// that the object grows with the interface and keeps its proportion to it on a dense screen.
    Engine::Handle<Engine::Canvas> interface;

    void Init();

protected:
    /// The scale for an orthographic size (half the height in view, in world units) on a screen of that height, in
    /// pixels, and density.
    virtual Engine::Vec3 ScaleFor(float orthographicSize, float screenHeight, float dpi) const = 0;
    Engine::Vec3 initialScale{1};

private:
    void OnEnable() override { Init(); }
    void OnDisable() override;
    void OnAfterUpdate() override;
    bool isInit = false;
    TargetCamera camera;
};

/// Keeps its object a constant size on the physical screen under an orthographic camera, as labels of a plan view,
/// whatever the zoom: an object one unit tall shows `sizeInCentimeter` tall.
class ConstantObjectSizeScale : public ConstantScreenScale {
public:
    static void Describe(Engine::TypeBuilder<ConstantObjectSizeScale>& type);

    float sizeInCentimeter = 2;

    float Factor(float orthographicSize, float screenHeight, float dpi) const;

private:
    Engine::Vec3 ScaleFor(float orthographicSize, float screenHeight, float dpi) const override {
        return initialScale * scaleMultiplier * Factor(orthographicSize, screenHeight, dpi);
    }
};

/// The same in screen pixels: an object one unit tall shows `pixelSize` pixels tall. Only the x of
/// scaleMultiplier counts, so the scale stays uniform.
class ConstantObjectPixelSizeScale : public ConstantScreenScale {
public:
    static void Describe(Engine::TypeBuilder<ConstantObjectPixelSizeScale>& type);

    float pixelSize = 2;

    float Factor(float orthographicSize, float screenHeight) const;

private:
    Engine::Vec3 ScaleFor(float orthographicSize, float screenHeight, float) const override {
        return initialScale * Factor(orthographicSize, screenHeight);
    }
};

}  // namespace Morvane
