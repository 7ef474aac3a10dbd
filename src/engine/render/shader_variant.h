#pragma once

#include <cstdint>
#include <vector>

namespace Engine {

/// The texture units that the renderer keeps for itself; a material's textures take the ones below.
namespace Units {
inline constexpr int LightmapDirection = 8;
inline constexpr int ShadowMask = 9;
inline constexpr int PointShadowMap = 10;
inline constexpr int SpotShadowMap = 11;
inline constexpr int ShadowMap = 12;
inline constexpr int Lightmap = 13;
inline constexpr int Reflection = 14;
inline constexpr int Source = 15;  ///< The picture that an image effect reads.
inline constexpr int MaterialCount = 8;
}  // namespace Units

/// One compiled and linked keyword variant of a shader, with where its uniforms are. Owned by its Shader.
struct ShaderVariant {
    ShaderVariant() = default;
    ~ShaderVariant();
    ShaderVariant(const ShaderVariant&) = delete;
    ShaderVariant& operator=(const ShaderVariant&) = delete;

    std::uint32_t program = 0;
    /// In the order of the shader's properties: the uniform's location or -1. A texture's unit is in `units`.
    std::vector<int> locations;
    std::vector<int> scaleOffsetLocations;
    std::vector<int> units;

    // What every draw sets.
    int objectToWorld = -1;
    int normalToWorld = -1;
    int lightmapScaleOffset = -1;
    int lightmapOn = -1;
    int lightmapDirectionOn = -1;
    int shadowMaskOn = -1;
    int probe = -1;  ///< vec3[9]
    int highlight = -1;
    int receiveShadows = -1;
    int reflectionOn = -1;
    int drawLights = -1;
};

}  // namespace Engine
