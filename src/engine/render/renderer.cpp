/*
 * Draws a list of items as one camera sees them, with lights, shadow maps, fog and sky, into a
 * render target or the window. Render culls and sorts the items, picks the lights, draws up to
 * three shadow maps, uploads one FrameBlock for the shaders, and then draws opaque surfaces, sky,
 * transparent surfaces and highlights. Cached program, material, mesh, blend and texture state
 * spares repeated GL calls, so code that changes GL directly must update or reset the matching
 * cache. Blit runs a full-screen pass through the same caches, and PreparePrograms makes shader
 * variants ahead of drawing.
 */
#include "engine/render/renderer.h"

#include <algorithm>
#include <numbers>

#include "engine/core/error.h"
#include "engine/render/gl.h"
#include "engine/render/gpu_counts.h"
#include "engine/render/gpu_mesh.h"
#include "engine/render/shader_variant.h"

namespace Engine {

// Copied byte for byte into the uniform buffer, so the order and size of the fields must match the
// block that the shaders declare. Vec4 and Mat4 fill whole 16-byte slots, so no padding comes
// between them. The light arrays hold 8, the cap that Render puts on lights. Spare w components
// carry flags and counts, and the shadow parameters keep their zeros when no light fills them.
struct Renderer::FrameBlock {
    Mat4 worldToClip{1};
    Mat4 worldToView{1};
    Mat4 shadowMatrix{1};
    Vec4 cameraPosition{0};
    Vec4 ambient{0};
    Vec4 fogColor{0};
    Vec4 fogParams{0};
    Vec4 skyTop{0};
    Vec4 skyHorizon{0};
    Vec4 skyGround{0};
    Vec4 sun{0};
    Vec4 sunColor{0};
    Vec4 shadowParams{0};
    Vec4 render{0};
    Vec4 lightPosition[8];
    Vec4 lightColor[8];
    Vec4 lightDirection[8];
    Vec4 lightSpot[8];
    Mat4 spotShadowMatrix{1};
    Vec4 spotShadowParams{0};
    Mat4 pointShadowMatrix[6];
    Vec4 pointShadowParams{0};
    Vec4 pointShadowLight{0};
};

namespace {

// Undoes the sRGB curve, because light is added up in linear values: a seen 0.5 becomes ((0.5 +
// 0.055) / 1.055) ^ 2.4 = 0.214. Negative channels become 0, while values above 1 go on growing,
// so bright colours keep their strength. Alpha is dropped; callers that need it pass it on
// unchanged.
Vec3 Linear(Color seen) {
    const auto decode = [](float c) {
        c = std::max(c, 0.0f);
        return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f);
    };
    return {decode(seen.r), decode(seen.g), decode(seen.b)};
}

GLenum Factor(BlendFactor factor) {
    switch (factor) {
        case BlendFactor::Zero:
            return GL_ZERO;
        case BlendFactor::One:
            return GL_ONE;
        case BlendFactor::DstColor:
            return GL_DST_COLOR;
        case BlendFactor::SrcColor:
            return GL_SRC_COLOR;
        case BlendFactor::OneMinusDstColor:
            return GL_ONE_MINUS_DST_COLOR;
        case BlendFactor::SrcAlpha:
            return GL_SRC_ALPHA;
        case BlendFactor::OneMinusSrcColor:
            return GL_ONE_MINUS_SRC_COLOR;
        case BlendFactor::DstAlpha:
            return GL_DST_ALPHA;
        case BlendFactor::OneMinusDstAlpha:
            return GL_ONE_MINUS_DST_ALPHA;
        case BlendFactor::SrcAlphaSaturate:
            return GL_SRC_ALPHA_SATURATE;
        case BlendFactor::OneMinusSrcAlpha:
            return GL_ONE_MINUS_SRC_ALPHA;
    }
    return GL_ONE;
}

/// The six planes of a clip matrix, each as (normal, offset) with the inside positive.
std::array<Vec4, 6> FrustumPlanes(const Mat4& m) {
    // glm stores columns, so m[column][row] has to be gathered to get rows. A point is inside when
    // -w <= x <= w, and likewise for y and z; w + x >= 0 is row3 + row0, and w - x >= 0 is row3 -
    // row0. The planes are not of unit length, which Outside allows for, as it looks only at the
    // sign.
    const Vec4 row0{m[0][0], m[1][0], m[2][0], m[3][0]};
    const Vec4 row1{m[0][1], m[1][1], m[2][1], m[3][1]};
    const Vec4 row2{m[0][2], m[1][2], m[2][2], m[3][2]};
    const Vec4 row3{m[0][3], m[1][3], m[2][3], m[3][3]};
    return {row3 + row0, row3 - row0, row3 + row1, row3 - row1, row3 + row2, row3 - row2};
}

// Tests the box corner that lies farthest along each plane's normal; if even that one is behind a
// plane, the whole box is. With the plane x >= 0, a box centred at x = -2 with half size 1 gives
// -2 + 1 = -1 and is outside, while half size 3 gives 1 and stays. A box near a corner of the
// frustum can be kept although it is not in view, which costs a draw but loses nothing.
bool Outside(const std::array<Vec4, 6>& planes, const Bounds& bounds) {
    const Vec3 half = bounds.HalfSize();
    for (const Vec4& plane : planes) {
        const Vec3 normal(plane);
        const float reach = std::abs(normal.x) * half.x + std::abs(normal.y) * half.y + std::abs(normal.z) * half.z;
        if (Dot(normal, bounds.center) + plane.w + reach < 0) return true;
    }
    return false;
}

}  // namespace

Harmonics UniformHarmonics(Color ambient, float intensity) {
    // Only the constant band. The shaders turn it into 0.886227 c0 / pi, which is the colour for this c0.
    Harmonics harmonics{};
    // The coefficients lie as nine for red, nine for green and nine for blue, so the constant ones
    // stand at 0, 9 and 18. A linear value of 0.5 is stored as 0.5 * 3.14159 / 0.886227 = 1.772.
    const Vec3 linear = Linear(ambient) * intensity;
    for (int channel = 0; channel < 3; ++channel)
        harmonics[static_cast<std::size_t>(channel * 9)] = linear[channel] * std::numbers::pi_v<float> / 0.886227f;
    return harmonics;
}

// The position in this table is the level that SetQualityLevel takes, so a row put in the middle
// renumbers those after it.
const std::array<QualityLevel, 6>& QualityLevels() {
    static const std::array<QualityLevel, 6> levels{{
        {"Very Low", ShadowKind::None, 512, 1, 1, 2, false, false, 0},
        {"Low", ShadowKind::Hard, 1024, 1, 2, 4, false, false, 0},
        {"Medium", ShadowKind::Hard, 2048, 2, 4, 4, true, false, 0},
        {"High", ShadowKind::Soft, 2048, 4, 8, 8, true, true, 0.06f},
        {"Very High", ShadowKind::Soft, 4096, 4, 16, 8, true, true, 0.1f},
        // The widest penumbra, at the finest resolution, and all the multisamples the device has.
        {"Ultra", ShadowKind::Soft, 4096, 8, 16, 8, true, true, 0.18f},
    }};
    return levels;
}

Mat4 ViewMatrixOf(const Mat4& cameraToWorld) {
    // The left-handed world looks along +z; OpenGL's eye looks along -z.
    const Mat4 flip = glm::scale(Mat4(1), Vec3(1, 1, -1));
    // The inverse brings a point into the camera's own space first, and only then is z turned
    // round: a point 5 ahead of the camera has z = 5 there and leaves with z = -5.
    return flip * glm::inverse(cameraToWorld);
}

Renderer::Renderer() {
    fallbacks[static_cast<int>(DefaultTexture::White)] = GpuTexture::Solid({255, 255, 255, 255});
    fallbacks[static_cast<int>(DefaultTexture::Black)] = GpuTexture::Solid({0, 0, 0, 255});
    fallbacks[static_cast<int>(DefaultTexture::Gray)] = GpuTexture::Solid({128, 128, 128, 255});
    // The usual encoding of a normal that points straight out of the surface, so a material
    // without a normal map is lit as flat.
    fallbacks[static_cast<int>(DefaultTexture::Bump)] = GpuTexture::Solid({128, 128, 255, 255});
    glGenBuffers(1, &frameBuffer);
    glBindBuffer(GL_UNIFORM_BUFFER, frameBuffer);
    glBufferData(GL_UNIFORM_BUFFER, sizeof(FrameBlock), nullptr, GL_DYNAMIC_DRAW);
    // A core GL context refuses to draw without a bound vertex array, even when no vertex is read
    // from a buffer. DrawSky and Blit bind this one.
    glGenVertexArrays(1, &emptyVertexArray);
    Detail::CountGpuResource(2);
    opaque.reserve(1024);
    transparent.reserve(256);
    highlighted.reserve(64);
    casters.reserve(1024);
    SetQualityLevel(qualityIndex);
}

Renderer::~Renderer() {
    // Programs belong to this context; a later renderer compiles them again.
    Shaders().ReleasePrograms();
    glDeleteBuffers(1, &frameBuffer);
    glDeleteVertexArrays(1, &emptyVertexArray);
    Detail::CountGpuResource(-2);
    // A shadow framebuffer is made when a light first needs it, so one that was never used is
    // still 0 and was never counted.
    for (ShadowTarget* target : {&sunShadow, &spotShadow, &pointShadow}) {
        if (!target->framebuffer) continue;
        glDeleteFramebuffers(1, &target->framebuffer);
        Detail::CountGpuResource(-1);
    }
}

const std::shared_ptr<GpuTexture>& Renderer::FallbackTexture(DefaultTexture kind) const {
    return fallbacks[static_cast<std::size_t>(kind)];
}

void Renderer::SetQualityLevel(int level) {
    qualityIndex = std::clamp(level, 0, static_cast<int>(QualityLevels().size()) - 1);
    GpuTexture::SetAnisotropyLimit(Quality().anisotropy);
}

// Halves the map's side while shadows are reduced, but not below 256: 4096 becomes 2048, and 512
// becomes 256. PrepareShadowTarget compares its map with this value, so a switch makes the map
// anew.
int Renderer::ShadowResolution() const {
    return reducedShadows ? std::max(Quality().shadowResolution / 2, 256) : Quality().shadowResolution;
}

// The shadow passes join this with the light's own kind and the quality's by std::min, which needs
// ShadowKind to run from None through Hard to Soft.
ShadowKind Renderer::MostShadows() const {
    return reducedShadows ? ShadowKind::Hard : ShadowKind::Soft;
}

// Forgets what GL is believed to hold, for use after code that may have bound things past these
// caches. The lightmap goes to -2 because -1 already means a surface without one, and the light
// list to -1 because DrawLights gives no negative number; the next draw therefore differs from
// both and sends its values.
void Renderer::ResetState() {
    currentProgram = 0;
    currentMaterial = nullptr;
    currentMesh = nullptr;
    currentBlend.reset();
    boundTextures.fill(0);
    activeUnit = -1;
    currentProbe = nullptr;
    currentLightmap = -2;
    currentReflection = nullptr;
    currentDrawLights = -1;
    glBindVertexArray(0);
}

// Texture ids are unique across 2D and cube textures, so comparing the id alone is enough to tell
// that a unit already holds the texture. The active unit is tracked apart, since glBindTexture
// works on whichever unit was selected last.
void Renderer::BindTexture(int unit, std::uint32_t target, std::uint32_t texture) {
    if (boundTextures[static_cast<std::size_t>(unit)] == texture) return;
    if (activeUnit != unit) {
        glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(unit));
        activeUnit = unit;
    }
    glBindTexture(target, texture);
    boundTextures[static_cast<std::size_t>(unit)] = texture;
    ++stats.stateChanges;
}

void Renderer::UseProgram(const ShaderVariant& variant) {
    if (currentProgram == variant.program) return;
    glUseProgram(variant.program);
    currentProgram = variant.program;
    // Uniform values belong to a program, so what was sent to the last one says nothing about this
    // one. Clearing the caches makes the next draw send its material, probe, lightmap and lights
    // again.
    currentMaterial = nullptr;
    currentProbe = nullptr;
    currentLightmap = -2;
    currentReflection = nullptr;
    currentDrawLights = -1;
    ++stats.programChanges;
}

// Packs the lights that touch an item into one int: three bits for each light number, lowest bits
// first, and the count from bit 24 up. Lights 0, 2 and 5 give 0 | 2 << 3 | 5 << 6 = 336, with 3 <<
// 24 on top. Eight lights of three bits fill exactly the 24 bits below the count, so lightCount
// must not pass 8.
int Renderer::DrawLights(const DrawItem& item, bool lightmapped) const {
    int packed = 0, count = 0;
    for (int i = 0; i < lightCount; ++i) {
        const LightReach& light = lightReach[static_cast<std::size_t>(i)];
        // The lightmap already holds the light of a baked lamp, so adding it again would light the
        // surface twice.
        if (lightmapped && light.baked) continue;
        // Past its range a light adds nothing: its falloff reaches zero there.
        if (!light.everywhere) {
            // The nearest point of the box decides, so a large item is lit even when its centre is
            // out of range. A light inside the box has distance 0 and counts.
            const Vec3 closest = item.worldBounds.ClosestPoint(light.position);
            if (DistanceSquared(closest, light.position) > light.range * light.range) continue;
        }
        packed |= i << (3 * count++);
    }
    return packed | count << 24;
}

void Renderer::ApplyMaterial(const MaterialData& material, const ShaderVariant& variant) {
    // The same material needs no work while neither its values nor the globals have changed. Both
    // versions are compared, because a changed global can alter what an untouched material shows.
    if (currentMaterial == &material && currentMaterialVersion == material.Version() &&
        currentGlobalsVersion == globals.Version())
        return;
    currentMaterial = &material;
    currentMaterialVersion = material.Version();
    currentGlobalsVersion = globals.Version();
    ++stats.materialChanges;
    const Shader& shader = *material.GetShader();
    const auto properties = shader.Properties();
    for (std::size_t index = 0; index < properties.size(); ++index) {
        const int location = variant.locations[index];
        // The program has no active uniform for this property, so there is nothing to send.
        if (location < 0) continue;
        const ShaderProperty& property = properties[index];
        // A global value stands in only where the material has not set its own. When neither is
        // set, the material is asked and gives its default.
        const MaterialData& source = !material.IsSet(property.id) && globals.IsSet(property.id) ? globals : material;
        switch (property.kind) {
            case PropertyKind::Float:
                glUniform1f(location, source.GetFloat(property.id));
                break;
            case PropertyKind::Color: {
                const Color seen = source.GetColor(property.id);
                // Only the colour channels are decoded; alpha is coverage, not light, and goes
                // over as it is.
                const Vec3 linear = Linear(seen);
                glUniform4f(location, linear.r, linear.g, linear.b, seen.a);
                break;
            }
            case PropertyKind::Vector: {
                const Vec4 value = source.GetVector(property.id);
                glUniform4f(location, value.x, value.y, value.z, value.w);
                break;
            }
            case PropertyKind::Texture:
            case PropertyKind::Cube: {
                const TextureSlot slot = source.GetTexture(property.id);
                const int unit = variant.units[index];
                if (unit >= 0) {
                    const bool cube = property.kind == PropertyKind::Cube;
                    const GpuTexture* texture = slot.texture ? slot.texture.get()
                                                : cube       ? nullptr
                                                             : FallbackTexture(property.defaultTexture).get();
                    BindTexture(unit, cube ? GL_TEXTURE_CUBE_MAP : GL_TEXTURE_2D, texture ? texture->Id() : 0);
                }
                if (variant.scaleOffsetLocations[index] >= 0) {
                    const Vec4 st = slot.scaleOffset;
                    glUniform4f(variant.scaleOffsetLocations[index], st.x, st.y, st.z, st.w);
                }
                break;
            }
        }
    }
}

// Compares the wanted state with the last one applied and sends only what differs. An empty
// currentBlend means that GL's state is unknown, and then each part that applies is sent. Code
// that sets blending, masks, culling or depth by hand must reset currentBlend afterwards, or a
// later call may skip a change that is needed.
void Renderer::ApplyBlend(const BlendState& blend, bool depthTest) {
    if (!currentBlend || currentBlend->Blends() != blend.Blends()) {
        blend.Blends() ? glEnable(GL_BLEND) : glDisable(GL_BLEND);
        ++stats.stateChanges;
    }
    // The factors matter only while blending is on, so they are left alone otherwise. For alpha,
    // drawing 0.5 over 0.5 gives 0.5 + 0.5 * (1 - 0.5) = 0.75.
    if (blend.Blends() &&
        (!currentBlend || currentBlend->source != blend.source || currentBlend->destination != blend.destination)) {
        // Alpha gathers as coverage, so that a transparent target keeps what was drawn over it.
        glBlendFuncSeparate(Factor(blend.source), Factor(blend.destination), GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        ++stats.stateChanges;
    }
    if (!currentBlend || currentBlend->depthWrite != blend.depthWrite) {
        glDepthMask(blend.depthWrite ? GL_TRUE : GL_FALSE);
        ++stats.stateChanges;
    }
    if (!currentBlend || currentBlend->cull != blend.cull) {
        if (blend.cull == CullFaces::None) {
            glDisable(GL_CULL_FACE);
        } else {
            glEnable(GL_CULL_FACE);
            glCullFace(blend.cull == CullFaces::Front ? GL_FRONT : GL_BACK);
        }
        ++stats.stateChanges;
    }
    // The stencil test has to be on for writing as well as for testing, since GL changes no
    // stencil value while it is off.
    const bool stencils = blend.stencilTest != StencilTest::Off || blend.stencilWrite != StencilWrite::Keep;
    const bool stencilled = currentBlend && (currentBlend->stencilTest != StencilTest::Off ||
                                             currentBlend->stencilWrite != StencilWrite::Keep);
    if (!currentBlend || stencilled != stencils) {
        stencils ? glEnable(GL_STENCIL_TEST) : glDisable(GL_STENCIL_TEST);
        ++stats.stateChanges;
    }
    if (stencils && (!stencilled || currentBlend->stencilTest != blend.stencilTest ||
                     currentBlend->stencilReference != blend.stencilReference ||
                     currentBlend->stencilWrite != blend.stencilWrite)) {
        glStencilFunc(blend.stencilTest == StencilTest::Equal ? GL_EQUAL : GL_ALWAYS, blend.stencilReference, 0xFF);
        const GLenum change = blend.stencilWrite == StencilWrite::Increment   ? GL_INCR
                              : blend.stencilWrite == StencilWrite::Decrement ? GL_DECR
                                                                              : GL_KEEP;
        // The stencil changes only where a pixel passes both the stencil and the depth test.
        glStencilOp(GL_KEEP, GL_KEEP, change);
        ++stats.stateChanges;
    }
    if (!currentBlend || currentBlend->colorWrite != blend.colorWrite) {
        const GLboolean on = blend.colorWrite ? GL_TRUE : GL_FALSE;
        glColorMask(on, on, on, on);
        ++stats.stateChanges;
    }
    // Depth testing is left enabled and made to pass with GL_ALWAYS, because GL writes no depth at
    // all while GL_DEPTH_TEST is disabled.
    if (!currentBlend || currentDepthTest != depthTest) {
        glDepthFunc(depthTest ? GL_LEQUAL : GL_ALWAYS);
        currentDepthTest = depthTest;
        ++stats.stateChanges;
    }
    currentBlend = blend;
}

namespace {

/// Bands of squared distance, each a quarter of a doubling of it: near surfaces go first, and surfaces at much the
/// same distance still share their state.
int DistanceBand(float distanceSquared) {
    // A distance of 10 gives 100, log2 of it is 6.64, and times 4 that falls in band 26; 10.3
    // lands there too, while 11 falls in band 27. The lower limit keeps log2 away from 0, whose
    // minus infinity cannot be turned into an int.
    return static_cast<int>(std::floor(std::log2(std::max(distanceSquared, 1e-6f)) * 4));
}

}  // namespace

// Fills the three lists for this view. They hold pointers into `items`, so the span must stay in
// place until drawing ends. Items that cannot be drawn at all are counted as considered but not as
// culled.
void Renderer::Cull(const ViewInfo& view, std::span<const DrawItem> items, const Mat4& worldToClip) {
    opaque.clear();
    transparent.clear();
    highlighted.clear();
    const auto planes = FrustumPlanes(worldToClip);
    for (const DrawItem& item : items) {
        ++stats.considered;
        if (!item.mesh || !item.material || !item.material->GetShader() || item.mesh->IsEmpty()) continue;
        // Masking the layer to 0 to 31 keeps the shift within the 32 bits of the mask.
        if ((view.cullingMask & (1u << (item.layer & 31))) == 0 || Outside(planes, item.worldBounds)) {
            ++stats.culled;
            continue;
        }
        const MaterialData& material = *item.material;
        const float distance = DistanceSquared(item.worldBounds.center, view.position);
        const Visible visible{&item, material.GetShader(), material.KeywordMask(), distance, DistanceBand(distance),
                              material.RenderQueue()};
        (material.IsTransparent() ? transparent : opaque).push_back(visible);
        // A highlighted item is listed here in addition to its normal list: it is drawn as usual
        // first, and once more by DrawThrough.
        if (item.drawThrough && item.highlight.a > 0) highlighted.push_back(visible);
    }
    // Queue and order come first because they are asked for explicitly. Nearer bands follow, so
    // that hidden pixels fail the depth test early. Within a band, items with the same shader,
    // keywords, material and mesh come together, which lets DrawList skip state changes. Sorting
    // by exact distance before these would break up such runs.
    std::sort(opaque.begin(), opaque.end(), [](const Visible& a, const Visible& b) {
        if (a.queue != b.queue) return a.queue < b.queue;
        if (a.item->order != b.item->order) return a.item->order < b.item->order;
        if (a.band != b.band) return a.band < b.band;
        if (a.shader != b.shader) return a.shader < b.shader;
        if (a.keywords != b.keywords) return a.keywords < b.keywords;
        if (a.item->material != b.item->material) return a.item->material < b.item->material;
        if (a.item->mesh != b.item->mesh) return a.item->mesh < b.item->mesh;
        return a.distance < b.distance;
    });
    // Blending depends on what is already there, so the farthest surface goes first and state is
    // not considered.
    std::sort(transparent.begin(), transparent.end(), [](const Visible& a, const Visible& b) {
        if (a.queue != b.queue) return a.queue < b.queue;
        if (a.item->order != b.item->order) return a.item->order < b.item->order;
        return a.distance > b.distance;
    });
}

void Renderer::PrepareShadowTarget(ShadowTarget& target, ShadowKind kind) {
    const int resolution = ShadowResolution();
    // The map is made on first use and again when the resolution changes. The framebuffer is kept,
    // and the new map takes the old one's place in it.
    if (!target.map || target.map->Size().x != resolution) {
        target.map = GpuTexture::Storage({resolution, resolution}, GpuTexture::Format::Depth);
        if (!target.framebuffer) {
            glGenFramebuffers(1, &target.framebuffer);
            Detail::CountGpuResource(1);
        }
        glBindFramebuffer(GL_FRAMEBUFFER, target.framebuffer);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, target.map->Id(), 0);
        // There is no colour attachment, so colour drawing and reading are switched off for this
        // framebuffer.
        const GLenum none = GL_NONE;
        glDrawBuffers(1, &none);
        glReadBuffer(GL_NONE);
        // A freed texture's id can be given out again, so remembered ids may no longer mean the
        // same texture.
        boundTextures.fill(0);
    }
    target.map->SetSampling({.wrap = TextureWrap::Clamp,
                             .filter = kind == ShadowKind::Soft ? TextureFilter::Bilinear : TextureFilter::Point,
                             .anisotropy = 1});
    // This matches no id that a draw would ask for, so the next BindTexture on the unit reaches
    // GL.
    boundTextures[static_cast<std::size_t>(target.unit)] = ~0u;
}

void Renderer::RenderShadows(const ViewInfo& view, std::span<const DrawItem> items, const LightInfo& sun,
                             const Environment& environment, FrameBlock& frame) {
    const QualityLevel& quality = Quality();
    const int resolution = ShadowResolution();
    // The weakest of the light's wish, the quality level and the current reduction wins: a Soft
    // light at a level with Hard shadows gets Hard ones.
    const ShadowKind kind = std::min({sun.shadows, quality.maxShadows, MostShadows()});
    PrepareShadowTarget(sunShadow, kind);

    // The part of the view that shadows reach, in a sphere, so that the map does not swim as the camera turns.
    const Mat4 clipToWorld = glm::inverse(view.projection * view.worldToView);
    // The share of the way from the near to the far plane at which shadows end. With near 0.3, far
    // 1000 and a shadow distance of 50 it is 49.7 / 999.7 = 0.05. Depth grows evenly along the
    // frustum's edges, so the same share cuts all four at the same depth.
    const float reach = std::clamp(
        (environment.shadowDistance - view.nearPlane) / std::max(view.farPlane - view.nearPlane, 0.001f), 0.0f, 1.0f);
    std::array<Vec3, 8> corners;
    Vec3 centre{0};
    // The two low bits of the index choose the left or right and the bottom or top edge. Each edge
    // is followed from the near plane (z = -1 in clip space) to the far plane (z = 1), and the
    // division by w undoes the perspective.
    for (int index = 0; index < 4; ++index) {
        const Vec2 xy{index & 1 ? 1.0f : -1.0f, index & 2 ? 1.0f : -1.0f};
        const Vec4 nearPoint = clipToWorld * Vec4(xy, -1, 1);
        const Vec4 farPoint = clipToWorld * Vec4(xy, 1, 1);
        const Vec3 a = Vec3(nearPoint) / nearPoint.w, b = Vec3(farPoint) / farPoint.w;
        corners[static_cast<std::size_t>(index)] = a;
        corners[static_cast<std::size_t>(index + 4)] = a + (b - a) * reach;
    }
    for (const Vec3& corner : corners) centre += corner / 8.0f;
    float radius = 0;
    for (const Vec3& corner : corners) radius = std::max(radius, Distance(corner, centre));
    // Keeps the map from shrinking to nothing, since the radius is divided by further down.
    radius = std::max(radius, 1.0f);

    const Vec3 direction = Normalized(sun.direction);
    // lookAt needs an up vector that is not parallel to the view, so a nearly vertical light takes
    // Forward instead.
    const Vec3 up = std::abs(direction.y) > 0.99f ? Axes::Forward : Axes::Up;
    const float behind = radius + 200.0f;  // Casters up to that far towards the sun still cast.
    Mat4 lightView = glm::lookAt(centre - direction * behind, centre, up);
    // Whole texels only, so that edges stand still while the camera moves.
    const float texel = 2 * radius / resolution;
    Vec4 origin = lightView * Vec4(centre, 1);
    const Vec2 snapped = glm::floor(Vec2(origin) / texel) * texel;
    lightView = glm::translate(Mat4(1), Vec3(snapped - Vec2(origin), 0)) * lightView;
    // The eye stands `behind` before the centre, so the far side of the sphere lies at behind +
    // radius. With a radius of 30 the eye is 230 away, the sphere fills depths 200 to 260, and the
    // first 200 are left for casters outside it.
    const Mat4 lightProjection = glm::ortho(-radius, radius, -radius, radius, 0.0f, behind + radius);
    const Mat4 lightClip = lightProjection * lightView;
    // Clip space runs from -1 to 1 and texture space from 0 to 1: halving and adding 0.5 takes -1
    // to 0 and 1 to 1, for depth as well.
    const Mat4 toTexture = glm::translate(Mat4(1), Vec3(0.5f)) * glm::scale(Mat4(1), Vec3(0.5f));
    frame.shadowMatrix = toTexture * lightClip;
    // The map spans 2 radius metres; a soft edge spreads over the quality's width, and never less than 2 texels.
    const float softness = std::max(quality.shadowSoftness / (2 * radius), 2.0f / resolution);
    // A surface is looked up a little off itself, along its normal: at least the light's own bias, and enough to
    // clear the texels that a lookup spans, so that a lit face does not shadow itself in stripes.
    const float spread = kind == ShadowKind::Soft ? softness * 2 * radius : 0.0f;
    // With a radius of 30 and a map of 2048, a texel is 60 / 2048 = 0.029. A softness of 0.06 is
    // 0.001 of the map, just above the floor of 2 / 2048, and gives a spread of 0.06 again. The
    // offset is then at least 1.5 * 0.029 + 0.06 = 0.104.
    const float offset = std::max(sun.shadowBias, 1.5f * texel + spread);
    // The last component is 2 for soft and 1 for hard edges; it keeps the 0 from FrameBlock when
    // no sun casts.
    frame.shadowParams = Vec4(sun.shadowStrength, offset, softness, kind == ShadowKind::Soft ? 2.0f : 1.0f);
    DrawCasters(sunShadow, view, items, lightClip);
}

void Renderer::RenderSpotShadows(const ViewInfo& view, std::span<const DrawItem> items, const LightInfo& spot,
                                 FrameBlock& frame) {
    const QualityLevel& quality = Quality();
    const int resolution = ShadowResolution();
    const ShadowKind kind = std::min({spot.shadows, quality.maxShadows, MostShadows()});
    PrepareShadowTarget(spotShadow, kind);

    // The cone seen from the light, a little wider so that its edge is not the map's.
    const float angle = std::clamp(spot.spotAngle * 1.1f, 2.0f, 170.0f);
    const float range = std::max(spot.range, 0.1f);
    // The near plane follows the range, as depth precision depends on the ratio of the two: a
    // range of 20 gives 0.04. The limits keep it from 0 and from cutting off casters close to the
    // light.
    const float nearPlane = std::clamp(range / 500.0f, 0.01f, 0.1f);
    const Vec3 direction = Normalized(spot.direction);
    const Vec3 up = std::abs(direction.y) > 0.99f ? Axes::Forward : Axes::Up;
    const Mat4 lightView = glm::lookAt(spot.position, spot.position + direction, up);
    const Mat4 lightClip = glm::perspective(glm::radians(angle), 1.0f, nearPlane, range) * lightView;
    const Mat4 toTexture = glm::translate(Mat4(1), Vec3(0.5f)) * glm::scale(Mat4(1), Vec3(0.5f));
    frame.spotShadowMatrix = toTexture * lightClip;
    // Texels grow with the distance from the light; half its range stands for where the lit things are.
    const float across = 2 * (range / 2) * std::tan(glm::radians(angle) / 2);
    // For a spot angle of 60 the map sees 66 degrees, so at range 10 it is 10 * tan(33) = 6.49
    // across at half the range, and a texel of a 2048 map covers 0.0032.
    const float texel = across / resolution;
    const float softness = std::max(quality.shadowSoftness / across, 2.0f / resolution);
    const float spread = kind == ShadowKind::Soft ? softness * across : 0.0f;
    // The same rule as for the sun, but in sizes at half the range: with that map and a softness
    // of 0.06 the least offset is 1.5 * 0.0032 + 0.06 = 0.065.
    const float offset = std::max(spot.shadowBias, 1.5f * texel + spread);
    frame.spotShadowParams = Vec4(spot.shadowStrength, offset, softness, kind == ShadowKind::Soft ? 2.0f : 1.0f);
    DrawCasters(spotShadow, view, items, lightClip);
}

void Renderer::RenderPointShadows(const ViewInfo& view, std::span<const DrawItem> items, const LightInfo& point,
                                  FrameBlock& frame) {
    const QualityLevel& quality = Quality();
    const int resolution = ShadowResolution();
    const ShadowKind kind = std::min({point.shadows, quality.maxShadows, MostShadows()});
    PrepareShadowTarget(pointShadow, kind);

    // Six faces of a cube around the light, in tiles of three columns and two rows: +x, -x, +y; -y, +z, -z.
    const float range = std::max(point.range, 0.1f);
    const float nearPlane = std::clamp(range / 500.0f, 0.01f, 0.1f);
    const Mat4 projection = glm::perspective(glm::radians(90.0f), 1.0f, nearPlane, range);
    const Mat4 toTexture = glm::translate(Mat4(1), Vec3(0.5f)) * glm::scale(Mat4(1), Vec3(0.5f));
    // Each pair is a viewing direction and its up vector. The faces along y cannot use Up, as it
    // would be parallel to the view. The order sets both the tile and the index in
    // pointShadowMatrix, so the shader's choice of face has to agree with it.
    const std::array<std::pair<Vec3, Vec3>, 6> faces{{{Axes::Right, Axes::Up},
                                                      {Axes::Left, Axes::Up},
                                                      {Axes::Up, Axes::Forward},
                                                      {Axes::Down, Axes::Back},
                                                      {Axes::Forward, Axes::Up},
                                                      {Axes::Back, Axes::Up}}};
    // The division drops remainders: 2048 / 3 is 682. The scale is worked out from the tile, 682 /
    // 2048 = 0.333, and not taken as a third, so that lookups match the viewport that was drawn
    // to.
    const IVec2 tile(resolution / 3, resolution / 2);
    const Vec2 scale = Vec2(tile) / static_cast<float>(resolution);
    for (std::size_t face = 0; face < faces.size(); ++face) {
        const auto [forward, up] = faces[face];
        const Mat4 lightClip = projection * glm::lookAt(point.position, point.position + forward, up);
        const IVec2 corner(static_cast<int>(face % 3) * tile.x, static_cast<int>(face / 3) * tile.y);
        const Vec2 offset = Vec2(corner) / static_cast<float>(resolution);
        // Read from right to left, a point goes to clip space, to 0 to 1 within its face, and then
        // into the face's tile. Face 4 has column 1 and row 1, so with a 2048 map its tile starts
        // at pixel (682, 1024).
        const Mat4 toTile = glm::translate(Mat4(1), Vec3(offset, 0)) * glm::scale(Mat4(1), Vec3(scale, 1));
        frame.pointShadowMatrix[face] = toTile * toTexture * lightClip;
        // Every face is culled against its own frustum, so an item that reaches into two faces is
        // drawn and counted twice.
        DrawCasters(pointShadow, view, items, lightClip, glm::ivec4(corner, tile));
    }
    // Texels grow with the distance; half the range stands for where the lit things are.
    const float across = range;
    // A face of 90 degrees is as wide as twice the distance, so at half the range it is exactly
    // `range` across, spread over one tile and not over the whole map.
    const float texel = across / static_cast<float>(tile.x);
    // Softness is stored as a share of the whole map, hence the factor of the tile's width; the
    // spread divides it out again to get back to world units.
    const float softness = std::max(quality.shadowSoftness / across * scale.x, 2.0f / resolution);
    const float spread = kind == ShadowKind::Soft ? softness / scale.x * across : 0.0f;
    const float bias = std::max(point.shadowBias, 1.5f * texel + spread);
    frame.pointShadowParams = Vec4(point.shadowStrength, bias, softness, kind == ShadowKind::Soft ? 2.0f : 1.0f);
    frame.pointShadowLight = Vec4(point.position, 0);
}

// Draws the depth of the items that cast into the whole map or into one tile of it.
// PrepareShadowTarget must have run first, as the map's size and the framebuffer come from it.
void Renderer::DrawCasters(ShadowTarget& target, const ViewInfo& view, std::span<const DrawItem> items,
                           const Mat4& lightClip, std::optional<glm::ivec4> tile) {
    const int resolution = target.map->Size().x;
    glBindFramebuffer(GL_FRAMEBUFFER, target.framebuffer);
    const glm::ivec4 area = tile.value_or(glm::ivec4(0, 0, resolution, resolution));
    glViewport(area.x, area.y, area.z, area.w);
    // glClear obeys the depth mask, so writing has to be on before the map is cleared.
    glDepthMask(GL_TRUE);
    // A map of tiles is cleared with its first tile.
    if (!tile || (tile->x == 0 && tile->y == 0)) {
        // glClear ignores the viewport and is limited only by the scissor. Clearing for a later
        // tile would wipe those already drawn, so the tile at (0, 0) must come first.
        glDisable(GL_SCISSOR_TEST);
        glClear(GL_DEPTH_BUFFER_BIT);
    }
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDisable(GL_BLEND);
    // Both sides of a surface cast, whatever its material culls.
    glDisable(GL_CULL_FACE);
    glEnable(GL_POLYGON_OFFSET_FILL);
    // Moves the stored depth a little away from the light, more so on steep surfaces, against
    // surfaces shadowing themselves.
    glPolygonOffset(1.5f, 3.0f);
    // The calls above went past ApplyBlend, so its record no longer holds.
    currentBlend.reset();

    const ShaderVariant& depth = Shaders().Get("Hidden/Depth").Variant(0);
    UseProgram(depth);
    glUniformMatrix4fv(glGetUniformLocation(depth.program, "uLightClip"), 1, GL_FALSE, &lightClip[0][0]);
    const auto planes = FrustumPlanes(lightClip);
    for (const DrawItem& item : items) {
        if (!item.castShadows || !item.mesh || item.mesh->IsEmpty() || !item.material) continue;
        // The camera's layers decide here too: what this view does not show casts no shadow in it.
        // The frustum tested next is the light's, so casters outside the camera's view still
        // count.
        if ((view.cullingMask & (1u << (item.layer & 31))) == 0 || item.material->IsTransparent()) continue;
        if (Outside(planes, item.worldBounds)) continue;
        ++stats.shadowCasters;
        if (currentMesh != item.mesh) {
            item.mesh->Bind();
            currentMesh = item.mesh;
            ++stats.meshChanges;
        }
        glUniformMatrix4fv(depth.objectToWorld, 1, GL_FALSE, &item.objectToWorld[0][0]);
        item.mesh->DrawSubMesh(item.subMesh);
    }
    glDisable(GL_POLYGON_OFFSET_FILL);
}

namespace {

// Gives null for an item without a lightmap and for an index beyond the list, so callers need one
// check. The pointer goes into `environment` and lasts no longer than its list.
const LightmapTextures* LightmapsOf(const DrawItem& item, const Environment& environment) {
    return item.lightmapIndex >= 0 && item.lightmapIndex < static_cast<int>(environment.lightmaps.size())
               ? &environment.lightmaps[static_cast<std::size_t>(item.lightmapIndex)]
               : nullptr;
}

}  // namespace

// Works out the shader features that all draws of a view share. It has to walk the lights with the
// same limit and conditions as Render, or the shaders would be built for other maps than those
// that are drawn. `reduced` is passed in so that PreparePrograms can ask for both cases.
std::uint32_t Renderer::ViewFeatures(std::span<const LightInfo> lights, const Environment& environment,
                                     bool reduced) const {
    const QualityLevel& quality = Quality();
    std::uint32_t features = quality.reflections ? LightingFeatures::ReflectionCubes : 0;
    // As Render gives maps: to the first sun, the first spot and the first point light that cast shadows.
    const int most = std::min(quality.maxLights, 8);
    int count = 0;
    for (const LightInfo& light : lights) {
        if (count++ >= most) break;
        if (light.shadows == ShadowKind::None || quality.maxShadows == ShadowKind::None) continue;
        std::uint32_t map = 0;
        if (light.kind == LightKind::Directional && environment.shadowDistance > 0)
            map = LightingFeatures::SunShadowMap;
        if (light.kind == LightKind::Spot) map = LightingFeatures::SpotShadowMap;
        if (light.kind == LightKind::Point) map = LightingFeatures::PointShadowMap;
        // Only the first casting light of each kind has a map, so later ones add nothing, not even
        // SoftShadows.
        if (!map || (features & map)) continue;
        features |= map;
        const ShadowKind kind =
            std::min({light.shadows, quality.maxShadows, reduced ? ShadowKind::Hard : ShadowKind::Soft});
        if (kind == ShadowKind::Soft) features |= LightingFeatures::SoftShadows;
    }
    return features;
}

// Adds to the view's features what depends on the item: its lightmaps and the section plane. The
// item must have a material. Direction and shadow mask count only together with a colour lightmap.
std::uint32_t Renderer::DrawFeatures(const DrawItem& item, const Environment& environment, std::uint32_t view) const {
    std::uint32_t features = view;
    if (const LightmapTextures* maps = LightmapsOf(item, environment); maps && maps->color) {
        features |= LightingFeatures::Lightmapped;
        if (environment.directionalLightmaps && maps->direction) features |= LightingFeatures::LightmapDirection;
        if (maps->shadowMask) features |= LightingFeatures::ShadowMask;
    }
    static const PropertyId crossSection = PropertyToId("_CrossSection");
    // The same choice between material and globals as in ApplyMaterial, so that the feature and
    // the uniform agree. A plane of all zeros means no cut.
    const MaterialData& planeSource =
        !item.material->IsSet(crossSection) && globals.IsSet(crossSection) ? globals : *item.material;
    if (planeSource.GetVector(crossSection) != Vec4(0)) features |= LightingFeatures::SectionCut;
    return features;
}

// Compiles variants that drawing these items would need, at most `most` in a call, so that the
// work can be spread over several frames. The return value counts the attempts, including those
// that failed.
int Renderer::PreparePrograms(std::span<const DrawItem> items, std::span<const LightInfo> lights,
                              const Environment& environment, int most) {
    int made = 0;
    // Both cases are prepared, so that a switch to reduced shadows, which turns soft edges into
    // hard ones, need not wait for a compile.
    for (const bool reduced : {false, true}) {
        const std::uint32_t view = ViewFeatures(lights, environment, reduced);
        for (const DrawItem& item : items) {
            if (!item.mesh || !item.material || item.mesh->IsEmpty()) continue;
            const Shader* shader = item.material->GetShader();
            if (!shader) continue;
            const std::uint64_t keywords = item.material->KeywordMask();
            const std::uint32_t features = DrawFeatures(item, environment, view);
            // Variants that exist do not use up the allowance.
            if (shader->HasVariant(keywords, features)) continue;
            if (made >= most) break;
            ++made;
            try {
                shader->Variant(keywords, features);
            } catch (const Error&) {
                // Reported when it is first drawn.
            }
        }
    }
    // Making a program binds it.
    if (made) ResetState();
    return made;
}

// Draws the list in its given order and sends only the state that differs from the previous item.
// Render must have filled the frame block, viewFeatures and the light reaches before.
void Renderer::DrawList(std::span<const Visible> list, const Environment& environment) {
    for (const Visible& visible : list) {
        const DrawItem& item = *visible.item;
        const std::uint32_t features = DrawFeatures(item, environment, viewFeatures);
        const LightmapTextures* maps = LightmapsOf(item, environment);
        const bool lightmapped = features & LightingFeatures::Lightmapped;
        // The flags come from the same lookup as `maps`, so when one is set, `maps` and the
        // texture it stands for are not null.
        const GpuTexture* direction =
            features & LightingFeatures::LightmapDirection ? maps->direction.get() : nullptr;
        const GpuTexture* mask = features & LightingFeatures::ShadowMask ? maps->shadowMask.get() : nullptr;
        const ShaderVariant* found;
        try {
            found = &visible.shader->Variant(visible.keywords, features);
        } catch (const Error&) {
            // A faulty shader was reported when it was first compiled; its surfaces are not drawn.
            continue;
        }
        const ShaderVariant& variant = *found;
        UseProgram(variant);
        ApplyMaterial(*item.material, variant);
        ApplyBlend(item.material->Blend(), true);
        if (currentMesh != item.mesh) {
            item.mesh->Bind();
            currentMesh = item.mesh;
            ++stats.meshChanges;
        }
        if (variant.objectToWorld >= 0)
            glUniformMatrix4fv(variant.objectToWorld, 1, GL_FALSE, &item.objectToWorld[0][0]);
        if (variant.normalToWorld >= 0) {
            // Normals need the inverse transpose to stay at right angles to a stretched surface: a
            // scale of 2 along x multiplies a normal's x by 0.5.
            const Mat3 normal = glm::transpose(glm::inverse(Mat3(item.objectToWorld)));
            glUniformMatrix3fv(variant.normalToWorld, 1, GL_FALSE, &normal[0][0]);
        }
        const int lightmap = lightmapped ? item.lightmapIndex : -1;
        if (variant.lightmapOn >= 0) {
            // The index stands for the whole set of lightmap textures and switches, as the
            // environment is the same for the entire list. The scale and offset differ between
            // items that share a map, so they are sent each time.
            if (lightmap != currentLightmap) {
                glUniform1i(variant.lightmapOn, lightmapped ? 1 : 0);
                if (variant.lightmapDirectionOn >= 0) glUniform1i(variant.lightmapDirectionOn, direction ? 1 : 0);
                if (variant.shadowMaskOn >= 0) glUniform1i(variant.shadowMaskOn, mask ? 1 : 0);
                if (lightmapped) BindTexture(Units::Lightmap, GL_TEXTURE_2D, maps->color->Id());
                if (direction) BindTexture(Units::LightmapDirection, GL_TEXTURE_2D, direction->Id());
                if (mask) BindTexture(Units::ShadowMask, GL_TEXTURE_2D, mask->Id());
                currentLightmap = lightmap;
            }
            if (lightmapped) {
                const Vec4 st = item.lightmapScaleOffset;
                glUniform4f(variant.lightmapScaleOffset, st.x, st.y, st.z, st.w);
            }
        }
        if (variant.probe >= 0) {
            const Harmonics* probe = item.probe ? item.probe : &ambientHarmonics;
            // ambientHarmonics keeps its address while Render refills it, so an equal pointer does
            // not prove equal values, and it is always sent.
            if (probe != currentProbe || probe == &ambientHarmonics) {
                Vec3 coefficients[9];
                // Turns the three runs of nine into nine colours: coefficient k takes red from k,
                // green from 9 + k and blue from 18 + k.
                for (int k = 0; k < 9; ++k) coefficients[k] = {(*probe)[k], (*probe)[9 + k], (*probe)[18 + k]};
                glUniform3fv(variant.probe, 9, &coefficients[0].x);
                currentProbe = probe;
            }
        }
        if (variant.reflectionOn >= 0) {
            // The item's own cube goes before the environment's, and a quality level without
            // reflections overrules both.
            const GpuTexture* reflection = item.reflection ? item.reflection : environment.reflection.get();
            if (!Quality().reflections) reflection = nullptr;
            if (reflection != currentReflection) {
                glUniform1i(variant.reflectionOn, reflection ? 1 : 0);
                if (reflection) BindTexture(Units::Reflection, GL_TEXTURE_CUBE_MAP, reflection->Id());
                currentReflection = reflection;
            }
        }
        if (variant.drawLights >= 0) {
            const int drawLights = DrawLights(item, lightmapped);
            if (drawLights != currentDrawLights) {
                glUniform1i(variant.drawLights, drawLights);
                currentDrawLights = drawLights;
            }
        }
        if (variant.receiveShadows >= 0) glUniform1i(variant.receiveShadows, item.receiveShadows ? 1 : 0);
        if (variant.highlight >= 0)
            glUniform4f(variant.highlight, item.highlight.x, item.highlight.y, item.highlight.z, item.highlight.w);
        item.mesh->DrawSubMesh(item.subMesh);
        ++stats.drawn;
    }
}

// Fills the background after the opaque surfaces, and writes no depth, so that it cannot hide the
// transparent ones drawn next.
void Renderer::DrawSky(const ViewInfo& view, const Environment& environment) {
    const ShaderVariant& sky = Shaders().Get("Hidden/Sky").Variant(0);
    UseProgram(sky);
    ApplyBlend({.depthWrite = false, .cull = CullFaces::None}, true);
    Mat4 rotation = view.worldToView;
    // Drops the camera's position and keeps its turning, so the sky stays equally far away however
    // the camera moves.
    rotation[3] = Vec4(0, 0, 0, 1);
    const Mat4 clipToDirection = glm::inverse(view.projection * rotation);
    glUniformMatrix4fv(glGetUniformLocation(sky.program, "uClipToDirection"), 1, GL_FALSE, &clipToDirection[0][0]);
    const GpuTexture* cube = environment.sky.cube.get();
    glUniform1i(sky.reflectionOn, cube ? 1 : 0);
    if (cube) BindTexture(Units::Reflection, GL_TEXTURE_CUBE_MAP, cube->Id());
    currentReflection = nullptr;
    glBindVertexArray(emptyVertexArray);
    currentMesh = nullptr;
    // Three vertices without buffers: the vertex shader has to place them by their number alone.
    glDrawArrays(GL_TRIANGLES, 0, 3);
    ++stats.drawn;
}

// Draws one complete view. The steps depend on each other: culling fills the lists, the light loop
// chooses the casters, the shadow passes write their matrices into the frame block, and only then
// is the block uploaded and the real target bound, since the shadow passes bind framebuffers of
// their own.
void Renderer::Render(const ViewInfo& view, std::span<const DrawItem> items, std::span<const LightInfo> lights,
                      const Environment& environment, RenderTarget* target, IVec2 windowSize, int face) {
    stats = {};
    // A render inside another (a camera drawn for a material of this frame) leaves nothing to trust, and the outer
    // one goes on with its own features.
    ResetState();
    // The destructor puts the features back on every way out, an exception included.
    struct KeepFeatures {
        std::uint32_t& features;
        std::uint32_t kept;
        ~KeepFeatures() { features = kept; }
    } keepFeatures{viewFeatures, viewFeatures};
    const QualityLevel& quality = Quality();
    // A moving view samples its textures without anisotropy: a software rasteriser takes a tap for each step of
    // it, and surfaces seen at a grazing angle from up close ask for every step there is.
    const int anisotropy = reducedShadows ? 1 : quality.anisotropy;
    if (GpuTexture::AnisotropyLimit() != anisotropy) {
        GpuTexture::SetAnisotropyLimit(anisotropy);
        // Forgetting the bindings makes textures go through glBindTexture again after the limit
        // has changed.
        boundTextures.fill(0);
    }
    const Mat4 worldToClip = view.projection * view.worldToView;
    Cull(view, items, worldToClip);
    ambientHarmonics = UniformHarmonics(environment.ambient, environment.ambientIntensity);

    FrameBlock frame;
    frame.worldToClip = worldToClip;
    frame.worldToView = view.worldToView;
    frame.cameraPosition = Vec4(view.position, view.orthographic ? 1.0f : 0.0f);
    frame.ambient = Vec4(Linear(environment.ambient) * environment.ambientIntensity, 1);
    const FogSettings& fog = environment.fog;
    // The w component is 0 without fog, and otherwise 1 plus the mode, so that the first mode is
    // not taken for none.
    frame.fogColor = Vec4(Linear(fog.color), fog.enabled ? 1.0f + static_cast<float>(fog.mode) : 0.0f);
    frame.fogParams = Vec4(fog.density, fog.start, fog.end, 0);
    const SkySettings& sky = environment.sky;
    frame.skyTop = Vec4(Linear(sky.top), sky.exposure);
    frame.skyHorizon = Vec4(Linear(sky.horizon), 0);
    frame.skyGround = Vec4(Linear(sky.ground), 0);
    frame.render =
        Vec4(environment.exposure, environment.toneMapping ? 1.0f : 0.0f, environment.reflectionIntensity, 0);

    const LightInfo* shadowed = nullptr;
    const LightInfo* spotShadowed = nullptr;
    const LightInfo* pointShadowed = nullptr;
    int count = 0;
    // 8 is the size of the light arrays and the most that DrawLights can pack. Lights beyond the
    // limit are ignored, so the caller's order decides which count.
    const int most = std::min(quality.maxLights, 8);
    for (const LightInfo& light : lights) {
        if (count >= most) break;
        const auto slot = static_cast<std::size_t>(count++);
        const Vec3 color = Linear(light.color) * light.intensity;
        // Cosines spare the shader an inverse cosine when it compares angles. The full brightness
        // ends at 0.8 of the half angle: for a spot angle of 60, outer is cos(30) = 0.866 and
        // inner is cos(24) = 0.914. The clamp keeps the half angle under 90 degrees.
        const float outer = std::cos(glm::radians(std::clamp(light.spotAngle, 1.0f, 179.0f) / 2));
        const float inner = std::cos(glm::radians(std::clamp(light.spotAngle, 1.0f, 179.0f) / 2 * 0.8f));
        frame.lightPosition[slot] = Vec4(light.position, static_cast<float>(light.kind));
        frame.lightColor[slot] = Vec4(color, std::max(light.range, 0.01f));
        frame.lightDirection[slot] = Vec4(Normalized(light.direction), outer);
        // The first sun, the first spot light and the first point light that cast shadows each have a map.
        const bool casts = light.shadows != ShadowKind::None && quality.maxShadows != ShadowKind::None;
        const bool castsMap =
            casts && !shadowed && light.kind == LightKind::Directional && environment.shadowDistance > 0;
        const bool castsSpotMap = casts && !spotShadowed && light.kind == LightKind::Spot;
        const bool castsPointMap = casts && !pointShadowed && light.kind == LightKind::Point;
        if (castsMap) shadowed = &light;
        if (castsSpotMap) spotShadowed = &light;
        if (castsPointMap) pointShadowed = &light;
        // Tells the shader which map this light reads: 1 the sun's, 2 the spot light's, 3 the
        // point light's, 0 none.
        const float map = castsMap ? 1.0f : castsSpotMap ? 2.0f : castsPointMap ? 3.0f : 0.0f;
        frame.lightSpot[slot] = Vec4(inner, map, light.baked ? 1.0f : 0.0f, 0);
        lightReach[slot] = {light.position, std::max(light.range, 0.01f), light.kind == LightKind::Directional,
                            light.baked};
        if (light.kind == LightKind::Directional && frame.sun.w == 0) {
            frame.sun = Vec4(-Normalized(light.direction), sky.sunSize);
            frame.sunColor = Vec4(color, 0);
        }
    }
    frame.render.w = static_cast<float>(count);
    // DrawLights walks lightReach up to this count, and its numbers are the slots used in the
    // frame block.
    lightCount = count;
    if (shadowed) RenderShadows(view, items, *shadowed, environment, frame);
    if (spotShadowed) RenderSpotShadows(view, items, *spotShadowed, frame);
    if (pointShadowed) RenderPointShadows(view, items, *pointShadowed, frame);
    viewFeatures = ViewFeatures(lights, environment, reducedShadows);

    glBindBuffer(GL_UNIFORM_BUFFER, frameBuffer);
    glBufferSubData(GL_UNIFORM_BUFFER, 0, sizeof(FrameBlock), &frame);
    glBindBufferBase(GL_UNIFORM_BUFFER, 0, frameBuffer);
    // Maps left from an earlier render are bound as well; whether a shader reads one is settled by
    // the view's features.
    for (const ShadowTarget* shadows : {&sunShadow, &spotShadow, &pointShadow}) {
        if (shadows->map) BindTexture(shadows->unit, GL_TEXTURE_2D, shadows->map->Id());
    }

    IVec2 size = windowSize;
    if (target) {
        target->Bind(face);
        size = target->Size();
    } else {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
    }
    const IVec2 origin = view.viewportOrigin;
    // A view without a size takes all that lies beyond its origin: in a window of 1280 x 720, an
    // origin of (640, 0) gives 640 x 720.
    const IVec2 extent = view.viewportSize.x > 0 && view.viewportSize.y > 0 ? view.viewportSize : size - origin;
    glViewport(origin.x, origin.y, extent.x, extent.y);
    // glClear does not stop at the viewport, so a view on part of the target needs the scissor to
    // spare its neighbours.
    const bool partial = origin != IVec2(0) || extent != size;
    if (partial) {
        glEnable(GL_SCISSOR_TEST);
        glScissor(origin.x, origin.y, extent.x, extent.y);
    }
    GLbitfield clear = 0;
    if (view.clear == ClearFlags::Sky || view.clear == ClearFlags::Color) {
        const Color background = view.background;
        glClearColor(background.r, background.g, background.b, background.a);
        clear |= GL_COLOR_BUFFER_BIT;
    }
    // The stencil goes with the depth: what one view's shapes clipped is nothing to the next.
    if (view.clear != ClearFlags::Nothing) clear |= GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT;
    // glClear obeys the write masks, and an earlier material may have left them off.
    glDepthMask(GL_TRUE);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glStencilMask(0xFF);
    if (clear) glClear(clear);
    if (partial) glDisable(GL_SCISSOR_TEST);

    glEnable(GL_DEPTH_TEST);
    // Front faces run clockwise on the screen; a mirrored view turns the winding round, so the
    // rule turns with it.
    glFrontFace(view.mirrored ? GL_CCW : GL_CW);
    // The masks were set by hand above, so the first draw has to send its full blend state.
    currentBlend.reset();
    DrawList(opaque, environment);
    if (view.clear == ClearFlags::Sky && sky.enabled) DrawSky(view, environment);
    DrawList(transparent, environment);
    if (!highlighted.empty()) DrawThrough(environment);
    glBindVertexArray(0);
    currentMesh = nullptr;
    // What comes after the pass (effects, the copy to the window) draws colour and knows no stencil.
    glDisable(GL_STENCIL_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    currentBlend.reset();
}

void Renderer::DrawThrough(const Environment& environment) {
    // What a wall hides shows as a veil of the highlight colour: drawn only where something stands in front.
    const Shader& unlit = Shaders().Get("Unlit");
    const std::uint64_t blend = unlit.KeywordBit("_ALPHABLEND_ON");
    for (const Visible& visible : highlighted) {
        const DrawItem& item = *visible.item;
        throughMaterial.SetShader(&unlit);
        // One material serves all highlights and its address stays the same, so ApplyMaterial can
        // notice the new colour only by the version.
        throughMaterial.SetColor(Properties::Color(), {item.highlight.x, item.highlight.y, item.highlight.z, 0.5f});
        const ShaderVariant& variant = unlit.Variant(blend);
        UseProgram(variant);
        ApplyMaterial(throughMaterial, variant);
        ApplyBlend({BlendFactor::SrcAlpha, BlendFactor::OneMinusSrcAlpha, false, CullFaces::Back}, true);
        // Must follow ApplyBlend, which sets GL_LEQUAL. With GL_GREATER a pixel passes only where
        // something nearer has already written depth. Marking the depth test as off makes
        // ApplyBlend set its own function again for the next item.
        glDepthFunc(GL_GREATER);
        currentDepthTest = false;
        if (currentMesh != item.mesh) {
            item.mesh->Bind();
            currentMesh = item.mesh;
        }
        glUniformMatrix4fv(variant.objectToWorld, 1, GL_FALSE, &item.objectToWorld[0][0]);
        // The colour already comes from the material, so the shader's own highlight is switched
        // off.
        if (variant.highlight >= 0) glUniform4f(variant.highlight, 0, 0, 0, 0);
        item.mesh->DrawSubMesh(item.subMesh);
        ++stats.drawn;
    }
    // The function and its record are put back together, so that later calls find them in step.
    glDepthFunc(GL_LEQUAL);
    currentDepthTest = true;
    static_cast<void>(environment);
}

// Draws `source` over a part of the target or window through a material's shader, or through
// Hidden/Blit when there is no material. `viewport` is given in shares of the full size. The
// source must not be the colour texture of the target itself, as GL leaves reading and writing one
// image at once undefined.
void Renderer::Blit(const std::shared_ptr<GpuTexture>& source, RenderTarget* target, const MaterialData* material,
                    Rect viewport, IVec2 windowSize) {
    ResetState();
    if (target) {
        target->Bind();
    } else {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
    }
    // Rounded as a camera's viewport is, so that a copy into a camera's viewport meets what it drew there.
    const Vec2 full(target ? target->Size() : windowSize);
    // The corner is rounded to the nearest pixel: 0.3 of a width of 1001 is 300.3 and becomes 300.
    // The extent is at least 1 x 1, so a very small viewport still draws something.
    const IVec2 origin(glm::round(viewport.Min() * full));
    const IVec2 extent = glm::max(IVec2(glm::round(viewport.Size() * full)), IVec2(1));
    glViewport(origin.x, origin.y, extent.x, extent.y);
    const Shader& shader = material && material->GetShader() ? *material->GetShader() : Shaders().Get("Hidden/Blit");
    const ShaderVariant& variant = shader.Variant(material ? material->KeywordMask() : 0);
    UseProgram(variant);
    blitMaterial.SetShader(&shader);
    ApplyMaterial(material ? *material : blitMaterial, variant);
    BlendState blend = material ? material->Blend() : BlendState{};
    // The material keeps its blending, but a full-screen copy must neither leave depth behind nor
    // be culled for its winding.
    blend.depthWrite = false;
    blend.cull = CullFaces::None;
    ApplyBlend(blend, false);
    // ApplyBlend follows only the depth function and not this switch, so it is turned on again by
    // hand at the end.
    glDisable(GL_DEPTH_TEST);
    // The source takes the place of the material's main texture.
    const auto properties = shader.Properties();
    const GLenum kind = source && source->GetKind() == GpuTexture::Kind::Cube ? GL_TEXTURE_CUBE_MAP : GL_TEXTURE_2D;
    // Runs after ApplyMaterial, which has just bound the material's own main texture to the same
    // unit and would otherwise win.
    for (std::size_t index = 0; index < properties.size(); ++index) {
        if (properties[index].id == Properties::MainTex() && variant.units[index] >= 0 && source)
            BindTexture(variant.units[index], kind, source->Id());
    }
    if (source && kind == GL_TEXTURE_2D) BindTexture(Units::Source, GL_TEXTURE_2D, source->Id());
    glBindVertexArray(emptyVertexArray);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glBindVertexArray(0);
    glEnable(GL_DEPTH_TEST);
    // The vertex array was unbound past the cache, so the next draw must bind its mesh again.
    currentMesh = nullptr;
}

}  // namespace Engine
