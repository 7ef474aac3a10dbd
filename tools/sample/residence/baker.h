#pragma once

#include <vector>

#include "engine/io/picture.h"
#include "engine/render/model_data.h"
#include "model_builder.h"

namespace Sample {

/// A light of the bake that stands at a point, as a ceiling lamp does.
struct PointSource {
    Vec3 position{0};
    Vec3 color{1};  ///< Linear, with its strength.
};

/// What lights one lighting scenario: a sun (none when its colour is black), the sky and lamps.
struct Scenario {
    Vec3 towardsSun{0, 1, 0};
    Vec3 sunColor{0};  ///< Linear, with its strength.
    float sunSpread = 0.01f;  ///< Radius of the sun's disc in radians: the softness of its shadows.
    Vec3 skyTop{0};    ///< Linear radiance straight up.
    Vec3 skyHorizon{0};
    std::vector<PointSource> lamps;
    int gatherRays = 64;  ///< Over the hemisphere of each texel.
};

/// One baked scenario: a lightmap for each atlas and harmonics for each probe.
struct BakedLighting {
    std::vector<Engine::Picture> lightmaps;  ///< Light as seen (sRGB), as the shaders read it.
    std::vector<float> probeCoefficients;   ///< 27 a probe: red, green, blue, nine coefficients each.
};

/// Lights a model by casting rays: the direct light of the sun and lamps with their shadows, then one gather over
/// each texel's hemisphere that takes the sky where a ray escapes and the directly lit surface where it lands. The
/// result is deterministic: every texel draws its rays from a seed of its own, whatever the threads.
class Baker {
public:
    /// Packs the charts of the baked nodes into atlases of `atlasSize` texels square and writes their second uv
    /// set into `model`. `albedo` is the mean linear colour of each material, for the light that surfaces pass on.
    Baker(Engine::ModelData& model, std::vector<NodeLighting>& lighting, std::vector<Vec3> albedo,
          int atlasSize = 1024);
    ~Baker();

    int AtlasCount() const { return static_cast<int>(atlases); }
    int TexelCount() const;

    BakedLighting Bake(const Scenario& scenario, const std::vector<Vec3>& probes, int threads) const;

    /// Whether a segment between two points is blocked; for tests.
    bool Blocked(Vec3 from, Vec3 to) const;

private:
    struct Triangle;
    struct BoxNode;
    struct Texel;
    struct Hit;

    void Pack(Engine::ModelData& model, std::vector<NodeLighting>& lighting);
    void BuildTree();
    int Build(int first, int count, int depth);
    bool Cast(Vec3 origin, Vec3 direction, float far, Hit* hit) const;
    Vec3 Sky(const Scenario& scenario, Vec3 direction) const;
    Vec3 Direct(const Scenario& scenario, const Texel& texel, std::uint64_t seed) const;
    /// The light leaving a surface that a ray landed on, from the given texel values.
    Vec3 Leaving(const Hit& hit, const std::vector<std::vector<Vec3>>& texels, const Scenario& scenario) const;

    int size;
    std::size_t atlases = 0;
    std::vector<Vec3> albedo;
    std::vector<Triangle> triangles;
    std::vector<BoxNode> tree;
    std::vector<Texel> samples;
    std::vector<std::vector<int>> sampleAt;  ///< For each atlas, the sample of each texel or -1.
};

}  // namespace Sample
