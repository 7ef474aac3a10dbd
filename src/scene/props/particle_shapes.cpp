/*
 * Steers a particle system along a spiral by turning the shape's velocity into three curves over
 * particle life. Enabling ParticleShape runs Refresh, which looks up the system once and has
 * CalculateVelocity sample the shape. The system then moves the particles from those curves, so a
 * later edit of the shape takes effect at the next Refresh. ParticlesHelper works apart from this
 * and starts and stops a list of systems.
 */
#include "scene/props/particle_shapes.h"

#include "engine/core/maths/scalars.h"

namespace Morvane {

void SpiralParticleShapeModule::Describe(Engine::TypeBuilder<SpiralParticleShapeModule>& type) {
    type.Field("center", &SpiralParticleShapeModule::center)
        .Field("startRadius", &SpiralParticleShapeModule::startRadius)
        .Field("endRadius", &SpiralParticleShapeModule::endRadius)
        .Field("height", &SpiralParticleShapeModule::height)
        .Field("loopCount", &SpiralParticleShapeModule::loopCount);
}

Engine::Vec3 SpiralParticleShapeModule::GetPoint(float t) const {
    const float theta = static_cast<float>(loopCount) * 2 * Engine::Pi * t;
    const float r = (1 - t) * startRadius + t * endRadius;
    return {r * std::cos(theta), r * std::sin(theta), height * t};
}

// The derivative of GetPoint by t, so a change to one formula needs the matching change in the
// other. It is per whole life, not per second.
Engine::Vec3 SpiralParticleShapeModule::GetVelocity(float t) const {
    const float omega = static_cast<float>(loopCount) * 2 * Engine::Pi;
    const float theta = omega * t;
    const float r = (1 - t) * startRadius + t * endRadius;
    const float dr = endRadius - startRadius;
    return {dr * std::cos(theta) - omega * r * std::sin(theta), dr * std::sin(theta) + omega * r * std::cos(theta),
            height};
}

void ParticleShape::Describe(Engine::TypeBuilder<ParticleShape>& type) {
    type.Requires<Engine::ParticleSystem>()
        .Field("spiralModule", &ParticleShape::spiralModule)
        .Operation("Refresh", &ParticleShape::Refresh);
}

void ParticleShape::Refresh() {
    if (!isInit) {
        mParticleSystem = Get<Engine::ParticleSystem>();
        isInit = true;
    }
    CalculateVelocity(spiralModule, 100);
}

void ParticleShape::CalculateVelocity(const IParticleShapeModule& shape, int sampleCount) {
    if (!mParticleSystem || sampleCount <= 0) return;
    Engine::VelocityOverLifetime& velocity = mParticleSystem->velocityOverLifetime;
    velocity.enabled = true;
    velocity.space = Engine::ParticleSpace::Local;
    velocity.multiplier = 1;
    // The loop below appends, so without this a second call would leave two sets of keys in each
    // curve.
    velocity.x.keys.clear();
    velocity.y.keys.clear();
    velocity.z.keys.clear();
    const float step = 1 / static_cast<float>(sampleCount);
    for (int i = 0; i <= sampleCount; ++i) {
        const float t = static_cast<float>(i) * step;
        // At either end one neighbour is clamped to the key itself, so the slope there spans one
        // step instead of two: with 100 samples, 0.01 instead of 0.02.
        const Engine::Vec3 v = shape.GetVelocity(t);
        // Slopes from the neighbouring samples, so that the curves run smoothly between keys.
        const Engine::Vec3 slope = (shape.GetVelocity(std::min(t + step, 1.0f)) - shape.GetVelocity(std::max(t - step, 0.0f))) /
                                   (std::min(t + step, 1.0f) - std::max(t - step, 0.0f));
        velocity.x.keys.push_back({t, v.x, slope.x, slope.x});
        velocity.y.keys.push_back({t, v.y, slope.y, slope.y});
        velocity.z.keys.push_back({t, v.z, slope.z, slope.z});
    }
    mParticleSystem->Clear(false);
}

void ParticlesHelper::Describe(Engine::TypeBuilder<ParticlesHelper>& type) {
    type.Field("particlesList", &ParticlesHelper::particlesList);
}

void ParticlesHelper::OnEnable() {
    for (const auto& system : particlesList) {
        if (system) system->Play(true);
    }
}

void ParticlesHelper::OnDisable() {
    for (const auto& system : particlesList) {
        if (system) system->Stop(true);
    }
}

}  // namespace Morvane

// The spiral module is no behaviour; it is reached as a field of ParticleShape.
ENGINE_REGISTER(Morvane::ParticleShape, Morvane::ParticlesHelper);
