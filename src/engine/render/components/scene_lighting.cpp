/*
 * Carries the lighting that scene components describe to the places the renderer reads it from.
 * Scene-wide settings and lightmaps go into the Environment of the RenderSystem when the lighting
 * component is enabled; on disabling, only the lightmaps are taken back and the other values stay.
 * Probe light and highlights go to single MeshRenderers instead, through their `probe` and
 * `highlight` fields. The scene-wide and probe parts do nothing while RenderSystem::Find returns
 * null.
 */
#include "engine/render/components/scene_lighting.h"

#include <numbers>

#include "engine/core/loop/time.h"
#include "engine/render/components/render_system.h"

namespace Engine {

void SceneLighting::Describe(TypeBuilder<SceneLighting>& type) {
    type.Field("ambient", &SceneLighting::ambient)
        .Field("ambientIntensity", &SceneLighting::ambientIntensity)
        .Field("fog", &SceneLighting::fog)
        .Field("fogMode", &SceneLighting::fogMode)
        .Field("fogColor", &SceneLighting::fogColor)
        .Field("fogDensity", &SceneLighting::fogDensity)
        .Field("fogStart", &SceneLighting::fogStart)
        .Field("fogEnd", &SceneLighting::fogEnd)
        .Field("sky", &SceneLighting::sky)
        .Field("skyTop", &SceneLighting::skyTop)
        .Field("skyHorizon", &SceneLighting::skyHorizon)
        .Field("skyGround", &SceneLighting::skyGround)
        .Field("sunSize", &SceneLighting::sunSize)
        .Field("shadowDistance", &SceneLighting::shadowDistance)
        .Field("exposure", &SceneLighting::exposure)
        .Field("reflectionIntensity", &SceneLighting::reflectionIntensity)
        .Field("lightmaps", &SceneLighting::lightmaps);
}

void SceneLighting::Apply() const {
    RenderSystem* system = RenderSystem::Find();
    if (!system) return;
    Environment& environment = system->environment;
    environment.ambient = ambient;
    environment.ambientIntensity = ambientIntensity;
    // The whole fog struct is replaced, so its current `enabled` flag is passed back in: that flag
    // belongs to the held setting, and writing `fog` here would override a component that holds
    // it.
    environment.fog = {environment.fog.enabled, fogMode, fogColor, fogDensity, fogStart, fogEnd};
    // Defaults only: a component that holds one of these wins while it is enabled.
    system->fogEnabled.SetDefault(fog);
    system->shadowDistance.SetDefault(shadowDistance);
    environment.sky.enabled = sky;
    environment.sky.top = skyTop;
    environment.sky.horizon = skyHorizon;
    environment.sky.ground = skyGround;
    environment.sky.sunSize = sunSize;
    environment.exposure = exposure;
    environment.reflectionIntensity = reflectionIntensity;
}

void SceneLighting::InstallLightmaps() const {
    RenderSystem* system = RenderSystem::Find();
    // An empty list leaves whatever set is installed in place instead of clearing it.
    if (!system || lightmaps.empty()) return;
    Environment& environment = system->environment;
    // Every slot starts empty and keeps its position, so a missing map leaves a gap and the
    // renderers' `lightmapIndex` values still point at the right entries.
    environment.lightmaps.assign(lightmaps.size(), {});
    for (std::size_t index = 0; index < lightmaps.size(); ++index)
        if (lightmaps[index]) environment.lightmaps[index].color = lightmaps[index]->Gpu();
}

void SceneLighting::OnEnable() {
    Apply();
    InstallLightmaps();
}

void SceneLighting::OnDisable() {
    RenderSystem* system = RenderSystem::Find();
    if (!system || lightmaps.empty()) return;
    // Only its own set goes with it: a lighting scenario may have put in another since.
    auto& drawn = system->environment.lightmaps;
    // The set counts as its own when the sizes match and each slot holds the same GPU texture, a
    // missing map matching a null colour. If {A, none} was installed and {B, none} is there now,
    // nothing is cleared.
    const bool own = drawn.size() == lightmaps.size() &&
                     std::ranges::equal(drawn, lightmaps, [](const LightmapTextures& gpu, const Asset<Texture>& map) {
                         return map ? gpu.color == map->Gpu() : gpu.color == nullptr;
                     });
    if (own) drawn.clear();
}

// Light probes

void LightProbes::Describe(TypeBuilder<LightProbes>& type) {
    type.Field("positions", &LightProbes::positions).Field("coefficients", &LightProbes::coefficients);
}

std::optional<Harmonics> SampleProbes(std::span<const Vec3> positions, std::span<const float> coefficients,
                                      Vec3 point) {
    // Each probe has 27 coefficients, and only probes with both a position and a full set count: 5
    // positions with 108 floats give min(5, 4) = 4. With none, the result is empty.
    const std::size_t count = std::min(positions.size(), coefficients.size() / 27);
    if (count == 0) return std::nullopt;
    // The four nearest, weighted by inverse squared distance; a probe at the point wins outright.
    constexpr std::size_t kNearest = 4;
    std::array<std::pair<float, std::size_t>, kNearest> nearest;
    // Infinity marks a free place; with fewer than four probes the leftover places stay infinite
    // and are skipped in the blend.
    nearest.fill({std::numeric_limits<float>::infinity(), 0});
    for (std::size_t index = 0; index < count; ++index) {
        const float distance = DistanceSquared(positions[index], point);
        // The array stays sorted by distance, so the last entry is the farthest one kept and the
        // one to replace.
        if (distance < nearest.back().first) {
            nearest.back() = {distance, index};
            std::sort(nearest.begin(), nearest.end());
        }
    }
    Harmonics blended{};
    // Distances here are squared, so this means closer than 0.00001 units. Returning early also
    // keeps the weight below from dividing by zero.
    if (nearest[0].first < 1e-10f) {
        std::copy_n(coefficients.begin() + static_cast<std::ptrdiff_t>(nearest[0].second * 27), 27, blended.begin());
        return blended;
    }
    float total = 0;
    for (const auto& [distance, index] : nearest) {
        if (!std::isfinite(distance)) continue;
        // Already squared, so no second squaring. Probes 1 and 2 units away have distances 1 and
        // 4, weights 1 and 0.25, and after dividing by the total of 1.25, shares of 0.8 and 0.2.
        const float weight = 1 / distance;
        total += weight;
        for (std::size_t k = 0; k < 27; ++k) blended[k] += coefficients[index * 27 + k] * weight;
    }
    for (float& value : blended) value /= total;
    return blended;
}

void LightProbes::Replace(std::vector<Vec3> newPositions, std::vector<float> newCoefficients) {
    // Checked before either list is moved, so a throw leaves the old probes intact.
    if (newCoefficients.size() != newPositions.size() * 27)
        throw Error("Light probes need 27 coefficients for each of their {} positions, not {}.", newPositions.size(),
                    newCoefficients.size());
    positions = std::move(newPositions);
    coefficients = std::move(newCoefficients);
}

std::optional<Harmonics> LightProbes::Sample(Vec3 point) const {
    return SampleProbes(positions, coefficients, point);
}

void LightProbes::OnEnable() {
    OnAfterUpdate();
}

void LightProbes::OnAfterUpdate() {
    RenderSystem* system = RenderSystem::Find();
    if (!system) return;
    // Lightmapped renderers take their light from the map instead.
    for (MeshRenderer* renderer : system->renderers) {
        if (renderer->lightmapIndex >= 0) continue;
        // Without usable probes this resets the field to empty, which puts the renderer back on
        // the scene's ambient light.
        renderer->probe = Sample(renderer->WorldBounds().center);
    }
}

// Highlighter

void Highlighter::Describe(TypeBuilder<Highlighter>& type) {
    type.Field("from", &Highlighter::from)
        .Field("to", &Highlighter::to)
        .Field("frequency", &Highlighter::frequency)
        .Field("strength", &Highlighter::strength)
        .Field("seeThrough", &Highlighter::seeThrough)
        .Operation("StopFlashing", &Highlighter::StopFlashing);
}

void Highlighter::StartFlashing(Color start, Color end, float perSecond) {
    from = start;
    to = end;
    frequency = perSecond;
    flashing = true;
    // Restarting the clock makes each flash begin at `start`.
    clock = 0;
}

void Highlighter::StopFlashing() {
    flashing = false;
    // An amount of 0 also turns off drawing through what stands in front.
    Paint(Colors::Clear, 0);
}

void Highlighter::OnDisable() {
    StopFlashing();
}

void Highlighter::OnUpdate() {
    if (!flashing) return;
    clock += Time::UnscaledDelta();
    // From one colour to the other and back, once a period.
    const float phase = 0.5f - 0.5f * std::cos(clock * frequency * 2 * std::numbers::pi_v<float>);
    const Color now = from + (to - from) * phase;
    // The blended colour's own alpha scales the strength: alpha 0.5 with strength 0.8 paints an
    // amount of 0.4.
    Paint(now, strength * now.a);
}

void Highlighter::Paint(Color color, float amount) {
    // The renderers are looked up anew at each call, so children added during a flash join it at
    // the next update.
    for (MeshRenderer* renderer : FindAllInChildren<MeshRenderer>()) {
        renderer->highlight = color.WithAlpha(amount);
        renderer->highlightThrough = seeThrough && amount > 0;
    }
}

ENGINE_REGISTER(SceneLighting, LightProbes, Highlighter);

}  // namespace Engine
