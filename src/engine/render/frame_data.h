#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/maths/color.h"
#include "engine/core/maths/shapes.h"
#include "engine/core/maths/vectors.h"
#include "engine/render/gpu_texture.h"

namespace Engine {

class GpuMesh;
class MaterialData;

enum class LightKind { Directional, Point, Spot };
enum class ShadowKind { None, Hard, Soft };

/// A light as the renderer sees it for one frame. Colours are as seen (sRGB); intensity multiplies them.
struct LightInfo {
    LightKind kind = LightKind::Directional;
    Vec3 position{0};
    Vec3 direction{0, 0, 1};  ///< Where the light travels, of length 1.
    Color color = Colors::White;
    float intensity = 1;
    float range = 10;                       ///< Metres, for point and spot lights.
    float spotAngle = 30;                   ///< The whole cone, in degrees.
    ShadowKind shadows = ShadowKind::None;  ///< The first sun, spot and point light that cast them have a map.
    float shadowStrength = 1;               ///< 0 to 1.
    float shadowBias = 0.05f;               ///< Metres.
    /// Its light is in the lightmaps already: it lights only what no lightmap lights.
    bool baked = false;
};

/// Third-order spherical harmonics: nine coefficients for each of red, green and blue, channel after channel.
using Harmonics = std::array<float, 27>;

/// The harmonics of light that comes equally from everywhere, of a colour as seen.
Harmonics UniformHarmonics(Color ambient, float intensity = 1);

enum class FogMode { Linear, Exponential, ExponentialSquared };

struct FogSettings {
    bool enabled = false;
    FogMode mode = FogMode::ExponentialSquared;
    Color color{0.6f, 0.65f, 0.72f};
    float density = 0.01f;
    float start = 0;  ///< Metres, for Linear.
    float end = 300;
};

/// The sky behind everything: a gradient with the sun in it, or a cube.
struct SkySettings {
    bool enabled = true;
    Color top{0.28f, 0.47f, 0.78f};
    Color horizon{0.78f, 0.84f, 0.9f};
    Color ground{0.36f, 0.34f, 0.32f};
    float sunSize = 0.04f;             ///< Radians across the disc; 0 for none.
    std::shared_ptr<GpuTexture> cube;  ///< Instead of the gradient.
    float exposure = 1;
};

/// One of the renderer's quality levels. The six levels of QualityLevels() differ visibly.
struct QualityLevel {
    const char* name = "High";
    ShadowKind maxShadows = ShadowKind::Soft;
    int shadowResolution = 2048;
    int samples = 4;
    int anisotropy = 8;
    int maxLights = 8;
    bool reflections = true;
    bool effects = true;           ///< Bloom and colour grading.
    float shadowSoftness = 0.06f;  ///< How wide a soft shadow's edge spreads, in metres; at least a texel or two.
};

/// Very low, low, medium, high, very high, ultra.
const std::array<QualityLevel, 6>& QualityLevels();

/// One entry of the global lightmap set: the pictures that draw the baked light of the renderers that name it.
struct LightmapTextures {
    std::shared_ptr<GpuTexture> color;  ///< The baked light as seen.
    /// Where the baked light comes from, for surfaces whose normal turns away from the one it was baked for: in rgb
    /// the main direction, as long as the share of the light that comes from it (each 0 at 0.5); in alpha the facing
    /// term, dot(normal, direction) / 2 + 1/2, of the normal it was baked for. A surface that faces as baked takes the
    /// light unchanged. Read in directional mode only; may be null.
    std::shared_ptr<GpuTexture> direction;
    /// In red, how much of the sun reaches each texel past what stands still in the scene, 1 lit and 0 in shadow.
    /// The sun then still lights these surfaces as it moves, with the baked shadows of the building. May be null.
    std::shared_ptr<GpuTexture> shadowMask;
};

/// What lights a frame besides its lights. Shared by every view of the frame.
struct Environment {
    Color ambient{0.35f, 0.38f, 0.42f};
    float ambientIntensity = 1;
    FogSettings fog;
    SkySettings sky;
    float shadowDistance = 60;  ///< Metres from the camera up to which shadows are drawn.
    float exposure = 1;
    bool toneMapping = true;
    /// The global lightmap set, which draws name by index. Entries without a colour map count as missing.
    std::vector<LightmapTextures> lightmaps;
    /// The direction maps of the set are read: baked light then falls on a surface by how it faces.
    bool directionalLightmaps = false;
    /// The reflection that draws without a probe of their own; the sky when null.
    std::shared_ptr<GpuTexture> reflection;
    float reflectionIntensity = 1;
};

/// One sub-mesh to draw with one material.
struct DrawItem {
    const GpuMesh* mesh = nullptr;
    int subMesh = 0;
    const MaterialData* material = nullptr;
    Mat4 objectToWorld{1};
    Bounds worldBounds;  ///< For culling and sorting.
    int layer = 0;       ///< 0 to 31, against the camera's culling mask.
    bool castShadows = true;
    bool receiveShadows = true;
    int lightmapIndex = -1;  ///< Into Environment::lightmaps; anything else means none.
    Vec4 lightmapScaleOffset{1, 1, 0, 0};
    const Harmonics* probe = nullptr;        ///< Ambient light for this draw; the environment's when null.
    const GpuTexture* reflection = nullptr;  ///< A reflection probe's cube; the environment's when null.
    Vec4 highlight{0};                       ///< Added on top, its alpha the amount.
    bool drawThrough = false;  ///< Draws over what stands in front, as a highlight that shows through walls.
    int order = 0;             ///< Breaks ties within a queue.
};

/// How a view clears before drawing.
enum class ClearFlags { Sky, Color, Depth, Nothing };

/// A camera's view for one render, in the left-handed world.
struct ViewInfo {
    Mat4 worldToView{1};  ///< Includes the turn to OpenGL's right-handed eye space.
    Mat4 projection{1};   ///< OpenGL form.
    Vec3 position{0};
    /// In pixels of the target, origin at the bottom left.
    IVec2 viewportOrigin{0};
    IVec2 viewportSize{0};  ///< 0 for the whole target.
    ClearFlags clear = ClearFlags::Sky;
    Color background = Colors::Black;  ///< Its alpha is kept, so that a clear of 0 stays transparent.
    std::uint32_t cullingMask = ~0u;
    float nearPlane = 0.1f;
    float farPlane = 1000;
    bool orthographic = false;
    /// The view matrix does not turn the world round (as for cube faces): fronts are counter-clockwise.
    bool mirrored = false;
};

/// The world-to-view matrix of a camera at `cameraToWorld`, with the turn from the left-handed world to OpenGL's
/// right-handed eye space.
Mat4 ViewMatrixOf(const Mat4& cameraToWorld);

/// What the last render did, for tests and benchmarks.
struct RenderStats {
    int considered = 0;
    int culled = 0;
    int drawn = 0;
    int programChanges = 0;
    int materialChanges = 0;
    int meshChanges = 0;
    int stateChanges = 0;
    int shadowCasters = 0;
};

}  // namespace Engine
