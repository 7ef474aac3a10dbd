#pragma once

#include <bit>
#include <cstdint>

#include "engine/render/frame_data.h"

namespace Engine {

/// A running 64-bit digest of what goes into a frame's pictures, so that a frame can tell whether it would draw
/// what the last one drew. Values go in field by field, never as raw bytes, so that padding counts for nothing.
class FrameDigest {
public:
    std::uint64_t Value() const { return value; }

    void Add(std::uint64_t word) {
        // One round of a multiply-rotate mix: every bit of the word reaches every bit of the digest.
        value ^= word * 0x9E3779B97F4A7C15ull;
        value = std::rotl(value, 31) * 0xBF58476D1CE4E5B9ull;
    }
    void Add(std::int64_t word) { Add(static_cast<std::uint64_t>(word)); }
    void Add(std::uint32_t word) { Add(static_cast<std::uint64_t>(word)); }
    void Add(int word) { Add(static_cast<std::uint64_t>(static_cast<std::int64_t>(word))); }
    void Add(bool flag) { Add(static_cast<std::uint64_t>(flag ? 1 : 2)); }
    void Add(float number) { Add(static_cast<std::uint64_t>(std::bit_cast<std::uint32_t>(number))); }
    void Add(const void* pointer) { Add(static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(pointer))); }
    void Add(IVec2 v) { Add(v.x), Add(v.y); }
    void Add(Vec2 v) { Add(v.x), Add(v.y); }
    void Add(Vec3 v) { Add(v.x), Add(v.y), Add(v.z); }
    void Add(Vec4 v) { Add(v.x), Add(v.y), Add(v.z), Add(v.w); }
    void Add(Color c) { Add(c.r), Add(c.g), Add(c.b), Add(c.a); }
    void Add(const Mat4& m) {
        for (int column = 0; column < 4; ++column) Add(m[column]);
    }

    void Add(const ViewInfo& view) {
        Add(view.worldToView), Add(view.projection), Add(view.position), Add(view.viewportOrigin);
        Add(view.viewportSize), Add(static_cast<int>(view.clear)), Add(view.background), Add(view.cullingMask);
        Add(view.nearPlane), Add(view.farPlane), Add(view.orthographic), Add(view.mirrored);
    }
    void Add(const LightInfo& light) {
        Add(static_cast<int>(light.kind)), Add(light.position), Add(light.direction), Add(light.color);
        Add(light.intensity), Add(light.range), Add(light.spotAngle), Add(static_cast<int>(light.shadows));
        Add(light.shadowStrength), Add(light.shadowBias), Add(light.baked);
    }
    void Add(const Environment& environment) {
        Add(environment.ambient), Add(environment.ambientIntensity);
        const FogSettings& fog = environment.fog;
        Add(fog.enabled), Add(static_cast<int>(fog.mode)), Add(fog.color), Add(fog.density), Add(fog.start);
        Add(fog.end);
        const SkySettings& sky = environment.sky;
        Add(sky.enabled), Add(sky.top), Add(sky.horizon), Add(sky.ground), Add(sky.sunSize), Add(sky.cube.get());
        Add(sky.exposure);
        Add(environment.shadowDistance), Add(environment.exposure), Add(environment.toneMapping);
        for (const LightmapTextures& maps : environment.lightmaps) {
            Add(maps.color.get()), Add(maps.direction.get()), Add(maps.shadowMask.get());
        }
        Add(environment.directionalLightmaps), Add(environment.reflection.get()), Add(environment.reflectionIntensity);
    }
    /// The draw's own fields; what its mesh, material and probe hold is for the caller to add.
    void Add(const DrawItem& item) {
        Add(item.mesh), Add(item.subMesh), Add(item.material), Add(item.objectToWorld), Add(item.layer);
        Add(item.castShadows), Add(item.receiveShadows), Add(item.lightmapIndex), Add(item.lightmapScaleOffset);
        Add(item.probe), Add(item.reflection), Add(item.highlight), Add(item.drawThrough), Add(item.order);
    }

private:
    std::uint64_t value = 0x84222325CBF29CE4ull;
};

}  // namespace Engine
