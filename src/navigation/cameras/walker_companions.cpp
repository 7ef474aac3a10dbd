/*
 * Adds three helpers around a walking camera: head motion and footsteps, walking to a tapped
 * point, and teleporting. The head motion derives speed from the body's change of position in each
 * fixed step, so it does not matter what moved the body. The tap walk is a routine that hands the
 * body from the walker's controls to a navigation agent and back, and each way out of it must pass
 * through Finish, or the walker stays switched off. Teleporting hands over to the walker itself.
 */
#include "navigation/cameras/walker_companions.h"

#include <numbers>

#include "engine/core/log.h"
#include "engine/core/loop/time.h"
#include "engine/core/maths/rotation.h"
#include "engine/media/audio_source.h"
#include "engine/physics/navigation.h"
#include "engine/physics/physics.h"
#include "engine/render/components/camera.h"
#include "navigation/cameras/camera_touch_walker.h"

namespace Morvane {

using namespace Engine;

void WalkerHeadBob::Describe(TypeBuilder<WalkerHeadBob>& type) {
    type.Field("head", &WalkerHeadBob::head)
        .Field("headBobFrequency", &WalkerHeadBob::headBobFrequency)
        .Field("headBobHeight", &WalkerHeadBob::headBobHeight)
        .Field("headBobSwayAngle", &WalkerHeadBob::headBobSwayAngle)
        .Field("headBobSideMovement", &WalkerHeadBob::headBobSideMovement)
        .Field("bobHeightSpeedMultiplier", &WalkerHeadBob::bobHeightSpeedMultiplier)
        .Field("bobStrideSpeedLengthen", &WalkerHeadBob::bobStrideSpeedLengthen)
        .Field("jumpLandMove", &WalkerHeadBob::jumpLandMove)
        .Field("jumpLandTilt", &WalkerHeadBob::jumpLandTilt)
        .Field("footstepSounds", &WalkerHeadBob::footstepSounds)
        .Field("jumpSound", &WalkerHeadBob::jumpSound)
        .Field("landSound", &WalkerHeadBob::landSound);
}

void WalkerHeadBob::OnCreate() {
    if (head) restPosition = head->LocalPosition();
    if (!Get<AudioSource>()) Owner().Add<AudioSource>();
    // Without this the first fixed step would measure a leap from the origin as speed.
    previousPosition = Owner().Position();
}

void WalkerHeadBob::OnFixedStep() {
    const float dt = Time::FixedDelta();
    if (dt <= 0) return;
    const Vec3 position = Owner().Position();
    const Vec3 velocity = (position - previousPosition) / dt;
    const float dvy = velocity.y - previousVelocity.y;
    previousPosition = position;
    previousVelocity = velocity;

    // A change in vertical speed kicks a damped spring. Landing from -5 to 0 gives (0 - 5 - 0) *
    // 0.8 = -4, which at a step of 0.02 s moves the spring to -0.08; the default factors turn that
    // into a dip of 0.24 and a tilt of 4.8 degrees. The pull and damping apply per step, so the
    // feel depends on the fixed step length.
    springVelocity = (springVelocity - dvy - springPosition * 1.1f) * 0.8f;
    springPosition = std::clamp(springPosition + springVelocity * dt, -0.3f, 0.3f);
    // Snaps small leftovers to rest, so the head does not keep trembling.
    if (std::abs(springVelocity) < 0.05f && std::abs(springPosition) < 0.05f) springVelocity = springPosition = 0;

    const float v = Length(Vec3(velocity.x, 0, velocity.z));
    // Cycles grow more slowly than speed, as strides lengthen: with the defaults, speed 2 gives 2
    // / 1.6 / 1.5, about 0.83 cycles a second. Standing still stops the cycle.
    bobCycle += v / (1 + v * bobStrideSpeedLengthen) * dt / headBobFrequency;
    constexpr float pi = std::numbers::pi_v<float>;
    const float s = std::sin(2 * pi * bobCycle);
    // The square peaks twice per cycle, once for each footstep, while the sway below swings from
    // side to side once per cycle.
    const float bob = 0.25f * s * s;
    const float sway = std::sin(2 * pi * bobCycle + pi / 2);
    // Eases towards 1 while walking and 0 while standing, by a share of dt per step; the cap on dt
    // prevents overshooting.
    bobFade += ((v < 0.1f ? 0.0f : 1.0f) - bobFade) * std::min(dt, 1.0f);

    if (head) {
        head->SetLocalPosition(
            restPosition +
            Vec3(-sway * headBobSideMovement,
                 springPosition * jumpLandMove + bob * headBobHeight * bobFade * (1 + v * bobHeightSpeedMultiplier),
                 0));
        head->SetLocalRotation(FromEuler({-springPosition * jumpLandTilt, 0, sway * headBobSwayAngle * bobFade}));
    }

    if (bobCycle <= nextStepTime) return;
    // Half a cycle per step: at 0.83 cycles a second, a footstep falls about every 0.6 s.
    nextStepTime = bobCycle + 0.5f;
    // The draw starts at index 1, so fewer than two clips play nothing.
    if (footstepSounds.size() < 2) return;
    // The clip played moves to the front, so that the same step never sounds twice in a row.
    const auto i = static_cast<std::size_t>(random.Range(1, static_cast<int>(footstepSounds.size())));
    if (auto* source = Get<AudioSource>()) source->PlayOneShot(footstepSounds[i]);
    std::swap(footstepSounds[i], footstepSounds[0]);
}

void MorvaneNavWalkerTap::Describe(TypeBuilder<MorvaneNavWalkerTap>& type) {
    type.Field("filter", &MorvaneNavWalkerTap::filter)
        .Field("mCamera", &MorvaneNavWalkerTap::mCamera)
        .Field("walker", &MorvaneNavWalkerTap::walker)
        .Field("maxDistance", &MorvaneNavWalkerTap::maxDistance)
        .Field("mask", &MorvaneNavWalkerTap::mask)
        .Field("mAgent", &MorvaneNavWalkerTap::mAgent)
        .Field("navDstIndicator", &MorvaneNavWalkerTap::navDstIndicator)
        .Field("moveTime", &MorvaneNavWalkerTap::moveTime)
        .Property("walking", &MorvaneNavWalkerTap::IsWalking);
}

void MorvaneNavWalkerTap::OnEnable() {
    if (!isInit) {
        tapGesture = Get<TapGesture>();
        if (!tapGesture) Log::Error("[MorvaneNavWalkerTap] No tap gesture component found on {}", Owner().Path());
        if (!mCamera) {
            mCamera = Get<Camera>();
            if (!mCamera) Log::Error("Error Camera component not found");
        }
        isInit = true;
    }
    if (tapGesture) {
        WhileEnabled(tapGesture->onTapped.Subscribe(
            [this](Vec2 position) { filter.FilterTap(*this, [this](Vec2 last) { Accepted(last); }, position, tapGesture->TapTime()); }));
    }
    if (mAgent) {
        // The agent must leave the body alone until a walk starts, or it would compete with the
        // walker for the same transform.
        mAgent->SetUpdatePosition(false);
        mAgent->SetUpdateRotation(false);
    }
    if (walker) walker->SetEnabled(true);
}

void MorvaneNavWalkerTap::OnDisable() {
    // A tap just before would otherwise still start a walk, with this tool switched off.
    filter.DisableFilter(*this);
    // Stopping the routine skips its own ending, so the controls are handed back here.
    if (walk.IsRunning()) {
        walk.Stop();
        Finish();
    }
}

void MorvaneNavWalkerTap::Accepted(Vec2 screenPosition) {
    if (!mCamera) return;
    const auto hit = Physics::Raycast(mCamera->ScreenPointToRay(screenPosition), maxDistance, mask);
    // A tap that hits nothing within reach leaves a running walk as it is; a hit replaces it.
    if (!hit) return;
    walk.Stop();
    walk = StartRoutine(MoveRoutine(hit->point));
}

Routine MorvaneNavWalkerTap::MoveRoutine(Vec3 destination) {
    if (walker) walker->SetEnabled(false);
    if (!mAgent) {
        // The walker was switched off just above, so even this early exit has to give control
        // back.
        Finish();
        co_return;
    }
    // The agent stands its object at its offset above the surface, while the walker's controller holds the body at
    // the capsule's middle: walk at the height the body has now, so the eye stays at eye height.
    const Vec3 body = Owner().Position();
    NavigationMesh& surface = NavigationMesh::Get();
    surface.Bake();
    // With the body at 1.9 and the surface below it at 1.0, the offset becomes 0.9.
    if (const auto below = surface.Nearest(body)) mAgent->baseOffset = body.y - below->y;
    // The agent is moved to the body before it may write positions; otherwise the body would jump
    // to wherever the agent last stood.
    mAgent->Warp(body);
    mAgent->SetUpdatePosition(true);
    mAgent->SetUpdateRotation(true);
    mAgent->SetDestination(destination);
    float timeLeft = moveTime;
    // The path is asked about a frame after the request, then waited for. The handle is tested
    // again after each wait, since the agent may be gone by then.
    co_await NextFrame();
    while (mAgent && mAgent->PathPending()) co_await NextFrame();
    if (!mAgent || !mAgent->HasPath()) {
        Finish();
        co_return;
    }
    // One marker is created on first use and then shown and hidden for later walks.
    if (!marker && navDstIndicator) marker = &Instantiate(*navDstIndicator);
    if (marker) {
        marker->SetActive(true);
        marker->SetPosition(mAgent->Destination());
    }
    // Ends on arrival or when the time is used up. The time runs down only in this loop, so
    // waiting for the path costs none of it.
    while (timeLeft > 0 && mAgent && mAgent->RemainingDistance() >= mAgent->stoppingDistance) {
        co_await NextFrame();
        timeLeft -= Time::Delta();
    }
    if (marker) marker->SetActive(false);
    Finish();
}

// Shared ending of every walk: the agent lets go before the walker takes over, and clearing the
// handle makes IsWalking report false.
void MorvaneNavWalkerTap::Finish() {
    if (mAgent) {
        mAgent->SetUpdatePosition(false);
        mAgent->SetUpdateRotation(false);
    }
    if (walker) walker->SetEnabled(true);
    walk = {};
}

void TeleportWalkerHelper::Describe(TypeBuilder<TeleportWalkerHelper>& type) {
    type.Field("target", &TeleportWalkerHelper::target)
        .Field("lookAtTargetDirection", &TeleportWalkerHelper::lookAtTargetDirection)
        .Operation("Teleport", &TeleportWalkerHelper::Teleport);
}

void TeleportWalkerHelper::Teleport() {
    const auto walkers = FindAllInScenes<CameraTouchWalker>();
    // Does nothing without a walker or a target; with several walkers only the first one found
    // moves.
    if (walkers.empty() || !target) return;
    walkers.front()->SpawnAtPosition(*target, true, true, false);
}

}  // namespace Morvane

ENGINE_REGISTER(Morvane::WalkerHeadBob, Morvane::MorvaneNavWalkerTap, Morvane::TeleportWalkerHelper);
