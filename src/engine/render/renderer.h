#pragma once

#include <array>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "engine/render/frame_data.h"
#include "engine/render/material_data.h"
#include "engine/render/render_target.h"
#include "engine/render/shader.h"
#include "engine/render/shader_variant.h"

namespace Engine {

class GpuMesh;
struct ShaderVariant;

/// The forward renderer: it draws a view of plain draw items into a render target or the window. Opaque queues
/// go front to back in bands of distance, grouped by program, material and mesh within a band, so that what is
/// hidden fails the depth test before it is shaded; then the sky, then the transparent queues back to front; draw items outside the view or its culling mask are skipped, and state that is already set is not set
/// again. Lighting is linear, with tone mapping, soft or hard sun shadows, fog, lightmaps and probes.
///
/// One per OpenGL context: made after it, ended before it. Main thread only; a steady frame allocates nothing.
class Renderer {
public:
    Renderer();
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    ShaderLibrary& Shaders() { return Engine::Shaders(); }
    const std::shared_ptr<GpuTexture>& FallbackTexture(DefaultTexture kind) const;

    /// 0 (very low) to 5 (ultra); values out of range are clamped.
    void SetQualityLevel(int level);
    int QualityLevelIndex() const { return qualityIndex; }
    const QualityLevel& Quality() const { return QualityLevels()[static_cast<std::size_t>(qualityIndex)]; }
    /// While on, shadow maps have half the level's resolution, soft shadows are drawn hard and textures are sampled
    /// without anisotropy: for a view that moves faster than the machine can draw it in full.
    void SetReducedShadows(bool on) { reducedShadows = on; }
    bool ReducedShadows() const { return reducedShadows; }

    /// Draws `items` as seen by `view` into `target`, or into the window's framebuffer of `windowSize` when the
    /// target is null. Cube targets take the face as well. Re-entrant: a draw item's material may be a texture
    /// that an earlier render of the same frame made.
    void Render(const ViewInfo& view, std::span<const DrawItem> items, std::span<const LightInfo> lights,
                const Environment& environment, RenderTarget* target, IVec2 windowSize = {}, int face = 0);

    /// Draws `source` over `viewport`, a fraction of `target` (or the window) as a camera's is, through `material`,
    /// which reads it as "_MainTex"; a plain copy without one. What lies outside the viewport stays as it was.
    void Blit(const std::shared_ptr<GpuTexture>& source, RenderTarget* target, const MaterialData* material = nullptr,
              Rect viewport = {0, 0, 1, 1}, IVec2 windowSize = {});

    /// Makes, ahead of their first draw, the programs that `items` can need under `lights` at this quality level,
    /// wherever a camera turns: as a full picture draws them, and as a moving view does with its hard shadows. The
    /// driver may take a tenth of a second for one, so at most `most` are made in a call; returns how many were.
    int PreparePrograms(std::span<const DrawItem> items, std::span<const LightInfo> lights,
                        const Environment& environment, int most);

    const RenderStats& Stats() const { return stats; }

    /// Values that every material reads where it sets none of its own, such as a cube map "published to all
    /// shaders". A material's own value wins, then the global one, then the shader's default.
    MaterialData& Globals() { return globals; }

    /// Forgets what state it believes OpenGL to be in, after other code drew.
    void ResetState();

private:
    struct Visible {
        const DrawItem* item;
        const Shader* shader;
        std::uint64_t keywords;
        float distance;  ///< Squared, from the eye to the centre of the bounds.
        int band;        ///< Of distance: about a ninth farther for each band.
        int queue;
    };
    struct FrameBlock;

    void Cull(const ViewInfo& view, std::span<const DrawItem> items, const Mat4& worldToClip);
    /// A depth map that one light casts into, with its framebuffer.
    struct ShadowTarget {
        std::shared_ptr<GpuTexture> map;
        std::uint32_t framebuffer = 0;
        int unit = 0;
    };
    void RenderShadows(const ViewInfo& view, std::span<const DrawItem> items, const LightInfo& sun,
                       const Environment& environment, FrameBlock& frame);
    void RenderSpotShadows(const ViewInfo& view, std::span<const DrawItem> items, const LightInfo& spot,
                           FrameBlock& frame);
    void RenderPointShadows(const ViewInfo& view, std::span<const DrawItem> items, const LightInfo& point,
                            FrameBlock& frame);
    /// Makes the map of the quality's size, sampled for the kind of shadow.
    void PrepareShadowTarget(ShadowTarget& target, ShadowKind kind);
    /// Draws what casts shadows into the map, or into a tile of it (x, y, width, height), as the light's clip space
    /// sees it. The map is cleared with its whole or its first tile.
    void DrawCasters(ShadowTarget& target, const ViewInfo& view, std::span<const DrawItem> items, const Mat4& lightClip,
                     std::optional<glm::ivec4> tile = std::nullopt);
    void DrawList(std::span<const Visible> list, const Environment& environment);
    void DrawSky(const ViewInfo& view, const Environment& environment);
    void DrawThrough(const Environment& environment);
    void UseProgram(const ShaderVariant& variant);
    void ApplyMaterial(const MaterialData& material, const ShaderVariant& variant);
    void ApplyBlend(const BlendState& blend, bool depthTest);
    void BindTexture(int unit, std::uint32_t target, std::uint32_t texture);
    /// What the lit shaders need of the shadow maps that `lights` cast at this quality, and of its reflections;
    /// `reduced` as SetReducedShadows.
    std::uint32_t ViewFeatures(std::span<const LightInfo> lights, const Environment& environment, bool reduced) const;
    /// The view's features with what one draw adds: its lightmap and the cut of its material.
    std::uint32_t DrawFeatures(const DrawItem& item, const Environment& environment, std::uint32_t view) const;
    /// The frame's lights that reach a draw, packed as the lit shaders read them.
    int DrawLights(const DrawItem& item, bool lightmapped) const;

    std::array<std::shared_ptr<GpuTexture>, 4> fallbacks;
    ShadowTarget sunShadow{.unit = Units::ShadowMap};
    ShadowTarget spotShadow{.unit = Units::SpotShadowMap};
    ShadowTarget pointShadow{.unit = Units::PointShadowMap};
    std::uint32_t frameBuffer = 0;  ///< The uniform buffer of FrameBlock.
    std::uint32_t emptyVertexArray = 0;
    int qualityIndex = 3;
    bool reducedShadows = false;
    int ShadowResolution() const;
    ShadowKind MostShadows() const;
    RenderStats stats;
    /// What the lit shaders of the view being drawn need, of the frame's shadow maps and the quality level.
    std::uint32_t viewFeatures = LightingFeatures::All;

    /// Where each of the frame's lights reaches: a sphere, or everywhere for the sun.
    struct LightReach {
        Vec3 position{0};
        float range = 0;
        bool everywhere = false;
        bool baked = false;
    };
    std::array<LightReach, 8> lightReach{};
    int lightCount = 0;

    std::vector<Visible> opaque;
    std::vector<Visible> transparent;
    std::vector<Visible> highlighted;
    std::vector<const DrawItem*> casters;

    // What OpenGL is believed to hold.
    std::uint32_t currentProgram = 0;
    const MaterialData* currentMaterial = nullptr;
    std::uint64_t currentMaterialVersion = 0;
    const GpuMesh* currentMesh = nullptr;
    std::optional<BlendState> currentBlend;
    bool currentDepthTest = true;
    std::array<std::uint32_t, 16> boundTextures{};
    int activeUnit = -1;
    const Harmonics* currentProbe = nullptr;
    int currentLightmap = -2;
    const GpuTexture* currentReflection = nullptr;
    int currentDrawLights = -1;
    Harmonics ambientHarmonics{};
    MaterialData throughMaterial;
    MaterialData globals;
    std::uint64_t currentGlobalsVersion = 0;
    MaterialData blitMaterial;
};

}  // namespace Engine
