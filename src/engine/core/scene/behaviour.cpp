/*
 * Implements the enabled state of behaviours and the routines and delayed calls they own.
 * SetEnabled stores the flag and lets World run the enabling or disabling. Routines and calls both
 * go to the Scheduler with the behaviour as owner, but under different strand kinds, so
 * StopAllRoutines and CancelCalls end one kind without touching the other.
 */
#include "engine/core/behaviour.h"

#include "engine/core/log.h"
#include "engine/core/loop/scheduler.h"
#include "engine/core/scene/world.h"

namespace Engine {

void Component::Describe(TypeBuilder<Component>& /*type*/) {}

void Component::WhileAlive(Subscription subscription) {
    // Once destruction has begun, the subscription is not kept and goes away with the parameter.
    if (!destroyBegun) heldWhileAlive.push_back(std::move(subscription));
}

void Behaviour::Describe(TypeBuilder<Behaviour>& type) {
    type.Field("enabled", &Behaviour::enabledFlag, &Behaviour::SetEnabled)
        .Operation("SetEnabled", &Behaviour::SetEnabled)
        .Operation("StopAllRoutines", &Behaviour::StopAllRoutines)
        .Operation("CancelCalls", &Behaviour::CancelCalls);
}

void Behaviour::SetEnabled(bool value) {
    if (enabledFlag == value) return;
    enabledFlag = value;
    // The flag is kept even when the component is not in a scene yet; just the callbacks are left
    // out.
    if (!World::IsAttached(*this) || World::IsDying(*this)) return;
    // enableCalled pairs the two: no second enabling without a disabling between, and no disabling
    // without an enabling.
    if (value && WasCreated() && Owner().IsActiveInHierarchy() && !enableCalled) {
        World::Enable(*this);
    } else if (!value && enableCalled) {
        World::Disable(*this);
    }
}

void Behaviour::WhileEnabled(Subscription subscription) {
    if (enableCalled) heldWhileEnabled.push_back(std::move(subscription));
}

RoutineHandle Behaviour::StartRoutine(Routine routine) {
    if (!Owner().IsActiveInHierarchy() || World::IsDying(*this)) {
        Log::Warning("{}: a routine cannot start on an object that is not active.", Owner().Path());
        return {};
    }
    return Scheduler::Current().Start(std::move(routine), this);
}

void Behaviour::RestartRoutine(RoutineHandle& running, Routine routine) {
    running.Stop();
    running = StartRoutine(std::move(routine));
}

void Behaviour::StopAllRoutines() {
    Scheduler::Current().End(*this, Detail::StrandKind::Routine);
}

RoutineHandle Behaviour::CallAfter(float seconds, std::function<void()> call) {
    if (World::IsDying(*this)) return {};
    auto body = [seconds, call = std::move(call)]() -> Routine {
        co_await Seconds(seconds);
        call();
    };
    // The lambda is handed over whole, because a coroutine made from it reads `seconds` and `call`
    // from the lambda object after each wait.
    return Scheduler::Current().Start(RoutineOf(std::move(body)), this, Detail::StrandKind::Call);
}

RoutineHandle Behaviour::CallRepeatedly(float firstDelay, float interval, std::function<void()> call) {
    if (World::IsDying(*this)) return {};
    auto body = [firstDelay, interval, call = std::move(call)]() -> Routine {
        co_await Seconds(firstDelay);
        for (;;) {
            call();
            // The wait starts after the call returns. With a first delay of 2 and an interval of
            // 0.5, calls come at about 2, 2.5 and 3 seconds.
            co_await Seconds(interval);
        }
    };
    return Scheduler::Current().Start(RoutineOf(std::move(body)), this, Detail::StrandKind::Call);
}

void Behaviour::CancelCalls() {
    Scheduler::Current().End(*this, Detail::StrandKind::Call);
}

// The defaults only say that a class has none of its own, so that the frame can leave it out.
void Behaviour::OnFixedStep() {
    // One bit for each callback. An override that does not call this default leaves its bit clear.
    unusedPasses |= 1u << 0;
}
void Behaviour::OnUpdate() {
    unusedPasses |= 1u << 1;
}
void Behaviour::OnAfterUpdate() {
    unusedPasses |= 1u << 2;
}

ENGINE_REGISTER(Component, Behaviour);

}  // namespace Engine
