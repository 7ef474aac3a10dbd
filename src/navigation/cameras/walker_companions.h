#pragma once

#include <vector>

#include "bindings/input/input_filters.h"
#include "engine/core/behaviour.h"
#include "engine/core/maths/random.h"

namespace Engine {
class AudioClip;
class Camera;
class NavAgent;
}  // namespace Engine

namespace Morvane {

/// Bobs and sways a head transform with the body's walking speed, springs it on landings, and plays footsteps with
/// the bob cycle. It sits on the walker's body and writes the head's local pose.
class WalkerHeadBob : public Engine::Behaviour {
public:
    static void Describe(Engine::TypeBuilder<WalkerHeadBob>& type);

    Engine::Handle<Engine::SceneObject> head;
    float headBobFrequency = 1.5f;
    float headBobHeight = 0.3f;
    float headBobSwayAngle = 0.5f;  ///< Degrees.
    float headBobSideMovement = 0.05f;
    float bobHeightSpeedMultiplier = 0.3f;
    float bobStrideSpeedLengthen = 0.3f;
    float jumpLandMove = 3;
    float jumpLandTilt = 60;
    std::vector<Engine::Asset<Engine::AudioClip>> footstepSounds;
    Engine::Asset<Engine::AudioClip> jumpSound;
    Engine::Asset<Engine::AudioClip> landSound;

private:
    void OnCreate() override;
    void OnFixedStep() override;

    Engine::Vec3 restPosition{0};
    float bobCycle = 0;
    float bobFade = 0;
    float springPosition = 0;
    float springVelocity = 0;
    Engine::Vec3 previousPosition{0};
    Engine::Vec3 previousVelocity{0};
    float nextStepTime = 0.5f;
    Engine::Random random = Engine::Random::Unpredictable();
};

class CameraTouchWalker;

/// Walks the body to a tapped point along the walkable surface, within a time limit, with the walker's own
/// controls switched off meanwhile. It sits on the walker's body beside a TapGesture and a NavAgent.
class MorvaneNavWalkerTap : public Engine::Behaviour {
public:
    static void Describe(Engine::TypeBuilder<MorvaneNavWalkerTap>& type);
    Bindings::TapPointerFilter filter;
    Engine::Handle<Engine::Camera> mCamera;  ///< The camera of its own object when empty.
    Engine::Handle<CameraTouchWalker> walker;
    float maxDistance = 15;  ///< Metres of the tap ray.
    Engine::LayerMask mask{};
    Engine::Handle<Engine::NavAgent> mAgent;
    Engine::Asset<Engine::Template> navDstIndicator;
    float moveTime = 10;  ///< Seconds of one walk at most.

    Engine::Routine MoveRoutine(Engine::Vec3 destination);
    bool IsWalking() const { return walk.IsRunning(); }

private:
    void OnEnable() override;
    void OnDisable() override;
    void Accepted(Engine::Vec2 screenPosition);
    void Finish();

    Engine::Handle<Engine::TapGesture> tapGesture;
    Engine::Handle<Engine::SceneObject> marker;
    Engine::RoutineHandle walk;
    bool isInit = false;
};

/// Puts the walker of the loaded scenes at its target, facing the target's way.
class TeleportWalkerHelper : public Engine::Behaviour {
public:
    static void Describe(Engine::TypeBuilder<TeleportWalkerHelper>& type);
    Engine::Handle<Engine::SceneObject> target;
    bool lookAtTargetDirection = true;
    void Teleport();
};

}  // namespace Morvane
