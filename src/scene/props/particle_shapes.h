#pragma once

#include <vector>

#include "engine/animation/particles.h"
#include "engine/core/behaviour.h"

namespace Morvane {

/// The path of a particle over its life, t from 0 at birth to 1 at death.
class IParticleShapeModule {
public:
    virtual ~IParticleShapeModule() = default;
    virtual void Init() = 0;
    virtual Engine::Vec3 GetPoint(float t) const = 0;
    virtual Engine::Vec3 GetVelocity(float t) const = 0;
};

/// A spiral about the local z axis: the radius goes from `startRadius` to `endRadius` over `loopCount` turns while
/// the particle climbs `height`.
struct SpiralParticleShapeModule : IParticleShapeModule {
    static void Describe(Engine::TypeBuilder<SpiralParticleShapeModule>& type);

    Engine::Vec3 center{0};
    float startRadius = 1;
    float endRadius = 1;
    float height = 1;
    int loopCount = 1;

    void Init() override {}
    Engine::Vec3 GetPoint(float t) const override;
    Engine::Vec3 GetVelocity(float t) const override;
};

/// Moves the particles of the system beside it along a shape, by giving the system the shape's velocity over each
/// particle's life.
///
///   {"type": "ParticleShape", "spiralModule": {"startRadius": 0.2, "endRadius": 1, "height": 2, "loopCount": 2}}
class ParticleShape : public Engine::Behaviour {
public:
    static void Describe(Engine::TypeBuilder<ParticleShape>& type);

    SpiralParticleShapeModule spiralModule;

    /// Rebuilds the velocity curves from the shape, and clears what was emitted.
    void Refresh();
    /// Samples the shape's velocity `sampleCount` + 1 times into the system's velocity over lifetime.
    void CalculateVelocity(const IParticleShapeModule& shape, int sampleCount);

private:
    void OnEnable() override { Refresh(); }

    Engine::Handle<Engine::ParticleSystem> mParticleSystem;
    bool isInit = false;
};

/// Plays a group of particle systems, with their children, while it is enabled; disabling stops their emission and
/// lets the living particles finish.
class ParticlesHelper : public Engine::Behaviour {
public:
    static void Describe(Engine::TypeBuilder<ParticlesHelper>& type);

    std::vector<Engine::Handle<Engine::ParticleSystem>> particlesList;

private:
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace Morvane
