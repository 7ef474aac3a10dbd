#pragma once

#include "engine/core/behaviour.h"
#include "engine/render/components/camera.h"

namespace Engine {

/// What the surfaces inside its box reflect: the scene drawn into a cube from the probe's place. It is drawn when
/// enabled (unless told otherwise) and again whenever RenderProbe is called.
class ReflectionProbe : public Behaviour {
public:
    static void Describe(TypeBuilder<ReflectionProbe>& type);

    Vec3 size{10, 10, 10};  ///< Of the box, centred on the object, in metres.
    int resolution = 128;   ///< A side of each face, in pixels.
    float nearPlane = 0.3f;
    float farPlane = 500;
    LayerMask cullingMask = LayerMask::All();
    bool renderOnEnable = true;

    /// Draws the cube again now.
    void RenderProbe();
    Bounds WorldBox() const { return {Owner().Position(), size}; }
    /// Null until it has been drawn.
    const GpuTexture* Cube() const;
    int TimesRendered() const { return rendered; }

private:
    void OnEnable() override;
    void OnDisable() override;

    Asset<RenderTexture> cube;
    int rendered = 0;
};

}  // namespace Engine
