/*
 * Emits, ages and moves particles and rebuilds a mesh of quads from them. The Animation step runs
 * Simulate, which moves and removes the living particles before Emit adds new ones, and then Draw,
 * which fills the mesh that OnCreate gave to the MeshFilter. Positions and velocities are kept in
 * simulationSpace while the mesh is in the owner's local space, so Emit and Draw both convert for
 * world particles. Play and Stop only switch emission; living particles age on either way.
 */
#include "engine/animation/particles.h"

#include <glm/gtc/constants.hpp>

#include "engine/render/components/camera.h"
#include "engine/render/components/render_system.h"
#include "engine/render/components/renderers.h"

namespace Engine {

void VelocityOverLifetime::Describe(TypeBuilder<VelocityOverLifetime>& type) {
    type.Field("enabled", &VelocityOverLifetime::enabled)
        .Field("x", &VelocityOverLifetime::x)
        .Field("y", &VelocityOverLifetime::y)
        .Field("z", &VelocityOverLifetime::z)
        .Field("space", &VelocityOverLifetime::space)
        .Field("multiplier", &VelocityOverLifetime::multiplier);
}

void ParticleSystem::Describe(TypeBuilder<ParticleSystem>& type) {
    type.Requires<MeshFilter>()
        .Requires<MeshRenderer>()
        .Field("duration", &ParticleSystem::duration)
        .Field("looping", &ParticleSystem::looping)
        .Field("playOnAwake", &ParticleSystem::playOnAwake)
        .Field("startLifetime", &ParticleSystem::startLifetime)
        .Field("startSpeed", &ParticleSystem::startSpeed)
        .Field("startSize", &ParticleSystem::startSize)
        .Field("startColor", &ParticleSystem::startColor)
        .Field("emissionRate", &ParticleSystem::emissionRate)
        .Field("maxParticles", &ParticleSystem::maxParticles)
        .Field("shape", &ParticleSystem::shape)
        .Field("radius", &ParticleSystem::radius)
        .Field("angle", &ParticleSystem::angle)
        .Field("gravity", &ParticleSystem::gravity)
        .Field("simulationSpace", &ParticleSystem::simulationSpace)
        .Field("velocityOverLifetime", &ParticleSystem::velocityOverLifetime)
        .Field("seed", &ParticleSystem::seed)
        .Property("particleCount", &ParticleSystem::ParticleCount)
        .Property("playing", &ParticleSystem::IsPlaying)
        .Operation("Play", [](ParticleSystem& system) { system.Play(); })
        .Operation("Stop", [](ParticleSystem& system) { system.Stop(); })
        .Operation("Clear", [](ParticleSystem& system) { system.Clear(); });
}

void ParticleSystem::OnCreate() {
    random = seed != 0 ? Random(seed) : Random::Unpredictable();
    mesh = MakeAsset<Mesh>(Owner().Name() + " particles");
    Require<MeshFilter>().mesh = mesh;
}

void ParticleSystem::OnEnable() {
    step = Runtime::Current().AddStep(Phase::Animation, [this] {
        Simulate(Time::PropDelta());
        Draw();
    });
    // Starts this system alone, so that a child with playOnAwake off is not started by its parent.
    if (playOnAwake) Play(false);
}

void ParticleSystem::OnDisable() {
    step.Reset();
    playing = false;
    particles.clear();
    // Drawing the emptied list removes the quads from the mesh, as the step that would do so is
    // gone.
    Draw();
}

template <class F>
void ParticleSystem::ForEachSystem(bool withChildren, const F& call) {
    if (!withChildren) return call(*this);
    for (ParticleSystem* system : FindAllInChildren<ParticleSystem>(Inactive::Include)) call(*system);
}

void ParticleSystem::Play(bool withChildren) {
    ForEachSystem(withChildren, [](ParticleSystem& system) {
        // A system that is already playing keeps its place in the cycle; only a stopped one starts
        // a new cycle.
        if (!system.playing) system.cycleTime = 0;
        system.playing = true;
    });
}

void ParticleSystem::Stop(bool withChildren) {
    ForEachSystem(withChildren, [](ParticleSystem& system) {
        system.playing = false;
        // Drops the leftover fraction, so that a later Play does not inherit it.
        system.owed = 0;
    });
}

void ParticleSystem::Clear(bool withChildren) {
    ForEachSystem(withChildren, [](ParticleSystem& system) {
        system.particles.clear();
        system.Draw();
    });
}

void ParticleSystem::Emit(int count) {
    const SceneObject& owner = Owner();
    // Particles beyond maxParticles are lost, not postponed: Simulate has already taken them off
    // `owed`.
    for (int i = 0; i < count && static_cast<int>(particles.size()) < maxParticles; ++i) {
        Vec3 position(0);
        Vec3 direction(0, 0, 1);
        switch (shape) {
            case EmitterShape::Point:
                direction = random.OnSphere();
                break;
            case EmitterShape::Sphere:
                position = random.InBall() * radius;
                // A point at the exact centre has no direction, and normalizing it would divide by
                // zero.
                direction = glm::length(position) > 0 ? glm::normalize(position) : random.OnSphere();
                break;
            case EmitterShape::Cone: {
                // One disc point sets both place and tilt, so particles near the rim lean outwards
                // most. At angle 25 a rim point moves tan 25°, about 0.47, sideways for 1
                // forwards. The clamp to 89 keeps the tangent from growing without bound near 90.
                const Vec2 disc = random.InDisc();
                position = Vec3(disc * radius, 0);
                const float spread = std::tan(glm::radians(std::clamp(angle, 0.0f, 89.0f)));
                direction = glm::normalize(Vec3(disc * spread, 1));
                break;
            }
        }
        Particle particle{.position = position,
                          .velocity = direction * startSpeed,
                          .lifetime = startLifetime,
                          .size = startSize,
                          .color = startColor};
        // Converted once, at birth: later movement of the owner no longer carries the particle
        // along.
        if (simulationSpace == ParticleSpace::World) {
            particle.position = owner.PointToWorld(position);
            particle.velocity = owner.DirectionToWorld(particle.velocity);
        }
        particles.push_back(particle);
    }
}

void ParticleSystem::Simulate(float seconds) {
    if (seconds <= 0) return;
    const SceneObject& owner = Owner();
    Vec3 fall(0, -9.81f * gravity, 0);
    // Gravity points down in the world, so a tilted emitter needs it turned into its own axes.
    if (simulationSpace == ParticleSpace::Local) fall = owner.DirectionToLocal(fall);
    for (Particle& particle : particles) {
        particle.age += seconds;
        particle.velocity += fall * seconds;
        // Worked out afresh for each step and not added to the particle's velocity, so the curves
        // act as a speed, not as an acceleration.
        Vec3 extra(0);
        if (velocityOverLifetime.enabled) {
            // Age 0.5 of a lifetime of 2 gives t = 0.25; the lower bound on the lifetime avoids
            // dividing by zero.
            const float t = std::clamp(particle.age / std::max(particle.lifetime, 1e-6f), 0.0f, 1.0f);
            extra = Vec3(velocityOverLifetime.x.Evaluate(t), velocityOverLifetime.y.Evaluate(t),
                         velocityOverLifetime.z.Evaluate(t)) *
                    velocityOverLifetime.multiplier;
            const bool local = velocityOverLifetime.space == ParticleSpace::Local;
            if (local && simulationSpace == ParticleSpace::World) extra = owner.DirectionToWorld(extra);
            if (!local && simulationSpace == ParticleSpace::Local) extra = owner.DirectionToLocal(extra);
        }
        particle.position += (particle.velocity + extra) * seconds;
    }
    std::erase_if(particles, [](const Particle& particle) { return particle.age >= particle.lifetime; });

    if (!playing) return;
    cycleTime += seconds;
    if (!looping && cycleTime >= duration) {
        // Only the part of the step inside the cycle emits. With duration 5, a step of 0.05 that
        // reaches 5.02 emits for 0.03 seconds. The result can be negative if duration was
        // shortened while playing, hence the max below.
        seconds -= static_cast<float>(cycleTime - duration);
        playing = false;
    }
    // Carries fractions between steps: at 10 a second, a step of 0.25 owes 2.5, emits 2 and keeps
    // 0.5, so the next one emits 3. Without this, short steps owing less than one particle would
    // never emit.
    owed += emissionRate * std::max(seconds, 0.0f);
    const int count = static_cast<int>(owed);
    owed -= static_cast<float>(count);
    Emit(count);
}

void ParticleSystem::Draw() {
    // There is no mesh before OnCreate; Clear then just empties the list.
    if (!mesh) return;
    const SceneObject& owner = Owner();
    // Quads face the first camera that draws, or lie in the object's xy plane without one.
    Vec3 right(1, 0, 0);
    Vec3 up(0, 1, 0);
    if (RenderSystem* system = RenderSystem::Find(); system && !system->cameras.empty()) {
        const SceneObject& eye = system->cameras.front()->Owner();
        // The mesh is in the owner's space, so the camera's world axes are turned into it;
        // otherwise the owner's rotation would turn the quads away.
        right = owner.DirectionToLocal(eye.Right());
        up = owner.DirectionToLocal(eye.Up());
    }
    MeshData data;
    data.positions.reserve(particles.size() * 4);
    for (const Particle& particle : particles) {
        const Vec3 centre =
            simulationSpace == ParticleSpace::World ? owner.PointToLocal(particle.position) : particle.position;
        const Vec3 r = right * (particle.size / 2);
        const Vec3 u = up * (particle.size / 2);
        // Indices count from the particle's own first corner: the second particle starts at 4 and
        // gets triangles 4, 5, 6 and 4, 6, 7.
        const auto first = static_cast<std::uint32_t>(data.positions.size());
        data.positions.insert(data.positions.end(), {centre - r - u, centre - r + u, centre + r + u, centre + r - u});
        data.uv0.insert(data.uv0.end(), {{0, 0}, {0, 1}, {1, 1}, {1, 0}});
        // Up cross right, in this order: for the default axes it gives (0, 0, -1).
        const Vec3 normal = glm::normalize(glm::cross(up, right));
        data.normals.insert(data.normals.end(), 4, normal);
        data.colors.insert(data.colors.end(), 4, particle.color);
        data.indices.insert(data.indices.end(), {first, first + 1, first + 2, first, first + 2, first + 3});
    }
    data.RecalculateBounds();
    mesh->SetData(std::move(data));
}

ENGINE_REGISTER(ParticleSystem);

}  // namespace Engine
