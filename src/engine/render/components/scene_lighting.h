#pragma once

#include <optional>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/render/components/renderers.h"
#include "engine/render/components/texture.h"
#include "engine/render/frame_data.h"

namespace Engine {

/// A scene's light besides its lights: ambient light, fog, sky, shadow distance, exposure and the global lightmap
/// set. While enabled it is what the renderer draws with; the one enabled last wins. Its lightmaps, when it has any,
/// are installed when it is enabled and taken out when it is disabled, unless a lighting scenario has put in
/// another set since; one without lightmaps leaves the set alone.
class SceneLighting : public Behaviour {
public:
    static void Describe(TypeBuilder<SceneLighting>& type);

    Color ambient{0.35f, 0.38f, 0.42f};
    float ambientIntensity = 1;
    bool fog = false;
    FogMode fogMode = FogMode::ExponentialSquared;
    Color fogColor{0.6f, 0.65f, 0.72f};
    float fogDensity = 0.01f;
    float fogStart = 0;
    float fogEnd = 300;
    bool sky = true;
    Color skyTop{0.28f, 0.47f, 0.78f};
    Color skyHorizon{0.78f, 0.84f, 0.9f};
    Color skyGround{0.36f, 0.34f, 0.32f};
    float sunSize = 0.04f;
    float shadowDistance = 60;
    float exposure = 1;
    float reflectionIntensity = 1;
    std::vector<Asset<Texture>> lightmaps;

    /// Writes these settings, the lightmaps aside, into the renderer's environment; done each frame while enabled.
    /// The fog switch and the shadow distance are defaults, which a component holding them overrides.
    void Apply() const;
    /// Makes `lightmaps`, when there are any, the global lightmap set.
    void InstallLightmaps() const;

private:
    void OnEnable() override;
    void OnDisable() override;
    void OnAfterUpdate() override { Apply(); }
};

/// Harmonics measured at points of the scene. Renderers take the blend of the nearest ones at their centre.
/// Any set of points works: duplicates and points all in one plane included.
class LightProbes : public Behaviour {
public:
    static void Describe(TypeBuilder<LightProbes>& type);

    std::vector<Vec3> positions;
    /// 27 numbers for each position, channel after channel (red, green, blue), nine coefficients each.
    std::vector<float> coefficients;

    /// Puts in another set, as a lighting scenario does. Throws Error when the counts disagree.
    void Replace(std::vector<Vec3> newPositions, std::vector<float> newCoefficients);
    /// The light at a point; none without probes.
    std::optional<Harmonics> Sample(Vec3 point) const;

private:
    void OnEnable() override;
    void OnAfterUpdate() override;
};

/// Blends the nearest probes by inverse distance: one probe at the point itself gives exactly its own light.
std::optional<Harmonics> SampleProbes(std::span<const Vec3> positions, std::span<const float> coefficients, Vec3 point);

/// Flashes renderers between two colours: what draws attention to an object just placed. It flashes its own
/// object's renderers and those below it. A colour's alpha scales the strength, so that a flash can pulse between a
/// clear tint and a faint one and leave the object itself in sight.
class Highlighter : public Behaviour {
public:
    static void Describe(TypeBuilder<Highlighter>& type);

    Color from = Colors::White;
    Color to = Colors::White;
    float frequency = 1;  ///< Flashes per second.
    float strength = 0.6f;
    /// The highlight also shows through what stands in front.
    bool seeThrough = false;

    void StartFlashing(Color start, Color end, float perSecond);
    void StopFlashing();
    bool IsFlashing() const { return flashing; }

private:
    void OnDisable() override;
    void OnUpdate() override;
    void Paint(Color color, float amount);

    bool flashing = false;
    float clock = 0;
};

}  // namespace Engine
