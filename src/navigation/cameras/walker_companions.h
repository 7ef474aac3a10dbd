#pragma once

#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/maths/random.h"

namespace Engine {
class AudioClip;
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

/// Puts the walker of the loaded scenes at its target, facing the target's way.
class TeleportWalkerHelper : public Engine::Behaviour {
public:
    static void Describe(Engine::TypeBuilder<TeleportWalkerHelper>& type);
    Engine::Handle<Engine::SceneObject> target;
    bool lookAtTargetDirection = true;
    void Teleport();
};

}  // namespace Morvane
