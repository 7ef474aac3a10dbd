#pragma once

#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/maths/curve.h"
#include "engine/core/maths/random.h"

namespace Engine {

class Mesh;

/// Where particles live: moving with their emitter, or left behind in the world as it moves.
enum class ParticleSpace { Local, World };
enum class EmitterShape { Point, Sphere, Cone };

/// A velocity that each particle adds by its age, 0 at birth and 1 at death, on top of its own.
struct VelocityOverLifetime {
    static void Describe(TypeBuilder<VelocityOverLifetime>& type);

    bool enabled = false;
    Curve x, y, z;  ///< Metres a second, by the particle's normalised age.
    ParticleSpace space = ParticleSpace::Local;
    float multiplier = 1;
};

/// Emits and moves small camera-facing quads, and draws them through the MeshFilter and MeshRenderer beside it
/// (their material gives the look: an unlit, blended one usually). Simulation runs in the Animation phase.
///
///   {"type": "ParticleSystem", "emissionRate": 20, "startLifetime": 2, "startSpeed": 1, "shape": "Cone",
///    "velocityOverLifetime": {"enabled": true, "y": [[0, 0], [1, 2]]}}
class ParticleSystem : public Behaviour {
public:
    static void Describe(TypeBuilder<ParticleSystem>& type);

    struct Particle {
        Vec3 position{0};  ///< In the simulation space.
        Vec3 velocity{0};
        float age = 0;
        float lifetime = 1;
        float size = 1;
        Color color = Colors::White;
    };

    float duration = 5;  ///< Seconds of one cycle of emission.
    bool looping = true;
    bool playOnAwake = true;
    float startLifetime = 2;
    float startSpeed = 1;
    float startSize = 0.1f;
    Color startColor = Colors::White;
    float emissionRate = 10;  ///< Particles a second.
    int maxParticles = 1000;
    EmitterShape shape = EmitterShape::Cone;
    float radius = 0.5f;
    float angle = 25;   ///< Of the cone, degrees from its axis, which is the object's forward axis.
    float gravity = 0;  ///< Times 9.81 m/s² downwards.
    ParticleSpace simulationSpace = ParticleSpace::Local;
    VelocityOverLifetime velocityOverLifetime;
    std::uint64_t seed = 0;  ///< 0 for a seed that differs each run.

    /// Starts emitting; with children, every particle system below it too.
    void Play(bool withChildren = true);
    /// Stops emitting; the living particles finish their lives.
    void Stop(bool withChildren = true);
    /// Removes the living particles.
    void Clear(bool withChildren = true);
    bool IsPlaying() const { return playing; }
    bool IsAlive() const { return playing || !particles.empty(); }
    int ParticleCount() const { return static_cast<int>(particles.size()); }
    std::span<const Particle> Particles() const { return particles; }

    /// Runs the simulation on by `seconds`, without drawing.
    void Simulate(float seconds);

private:
    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;
    template <class F>
    void ForEachSystem(bool withChildren, const F& call);
    void Emit(int count);
    void Draw();

    std::vector<Particle> particles;
    Random random;
    Asset<Mesh> mesh;
    Subscription step;
    double cycleTime = 0;
    float owed = 0;  ///< The fraction of a particle that emission has not yet made.
    bool playing = false;
};

}  // namespace Engine
