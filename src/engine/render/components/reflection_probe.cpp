/*
 * Draws the scene around an object into a cube texture through RenderSystem, for nearby surfaces
 * to reflect. Enabling puts the probe on the system's list, where Collect looks for the smallest
 * box around a renderer; disabling takes it off. Without a render system, drawing does nothing.
 */
#include "engine/render/components/reflection_probe.h"

#include "engine/render/components/render_system.h"

namespace Engine {

void ReflectionProbe::Describe(TypeBuilder<ReflectionProbe>& type) {
    type.Field("size", &ReflectionProbe::size)
        .Field("resolution", &ReflectionProbe::resolution)
        .Field("nearPlane", &ReflectionProbe::nearPlane)
        .Field("farPlane", &ReflectionProbe::farPlane)
        .Field("cullingMask", &ReflectionProbe::cullingMask)
        .Field("renderOnEnable", &ReflectionProbe::renderOnEnable)
        .Operation("RenderProbe", &ReflectionProbe::RenderProbe);
}

const GpuTexture* ReflectionProbe::Cube() const {
    return cube && rendered > 0 ? cube->Target().Color().get() : nullptr;
}

void ReflectionProbe::RenderProbe() {
    RenderSystem* system = RenderSystem::Find();
    if (!system) return;
    // A resolution of 5000 draws at 2048 and one of 4 at 8. The texture is kept until this clamped
    // side changes.
    const int side = std::clamp(resolution, 8, 2048);
    if (!cube || cube->size.x != side) {
        cube = MakeAsset<RenderTexture>(Name() + " reflection", [side](RenderTexture& texture) {
            texture.size = IVec2(side);
            texture.cube = true;
        });
    }
    system->RenderCube(Owner().Position(), nearPlane, farPlane, cullingMask, *cube);
    // Counted after the draw, so Cube stays null during the first one, or if it throws.
    ++rendered;
}

void ReflectionProbe::OnEnable() {
    if (RenderSystem* system = RenderSystem::Find()) system->probes.push_back(this);
    if (renderOnEnable) RenderProbe();
}

void ReflectionProbe::OnDisable() {
    if (RenderSystem* system = RenderSystem::Find()) std::erase(system->probes, this);
}

ENGINE_REGISTER(ReflectionProbe);

}  // namespace Engine
