/*
 * Connects the awaitables and handles to the run's scheduler, and builds delayed calls and tweens
 * as ordinary routines. A co_await on a Wait passes it to the scheduler, which resumes the
 * coroutine later. Handles hold the strand weakly, so they neither keep a routine alive nor need
 * it to exist.
 */
#include "engine/core/loop/routine.h"

#include <algorithm>

#include "engine/core/error.h"
#include "engine/core/loop/scheduler.h"
#include "engine/core/loop/time.h"
#include "engine/core/types/type_builder.h"

namespace Engine {

namespace Detail {

void Wait::Suspend(Strand& strand, std::coroutine_handle<> waiter) {
    Scheduler* scheduler = Scheduler::Find();
    // Thrown into the coroutine, as if by the co_await.
    if (!scheduler) throw Error("A routine or task can only wait while the engine runs.");
    scheduler->Suspend(strand, waiter, std::move(*this));
}

void StartOn(Object* owner, Routine routine) {
    if (!owner) {
        StartGlobalRoutine(std::move(routine));
        return;
    }
    // A refused routine is destroyed on return without having run a step, since a Routine is
    // created suspended.
    if (Scheduler::mayStart && !Scheduler::mayStart(*owner)) return;
    Scheduler::Current().Start(std::move(routine), owner);
}

namespace {

Routine WaitUntil(double time) {
    // Waiting comes before testing, so a delay of zero or less still takes one frame.
    do {
        co_await NextFrame();
    } while (Time::Now() < time);
}

void CallLogged(const std::function<void()>& call) {
    try {
        call();
    } catch (...) {
        LogFailure("A delayed call failed");
    }
}

}  // namespace

Routine CallLater(double seconds, std::function<void()> call) {
    co_await WaitUntil(Time::Now() + seconds);
    CallLogged(call);
}

Routine CallRepeatedly(double firstDelay, double interval, std::function<void()> call) {
    // Times are counted from the start, so that lateness does not add up.
    double next = Time::Now() + firstDelay;
    while (true) {
        co_await WaitUntil(next);
        CallLogged(call);
        // With interval 1 and a call due at 10 that runs at 10.3, the next is due at 11, not 11.3.
        // If it runs at 13.5, the next is due at 13.5: missed calls are dropped, not made up in a
        // burst.
        next = std::max(next + interval, Time::Now());
    }
}

}  // namespace Detail

bool RoutineHandle::IsRunning() const {
    const auto running = strand.lock();
    return running && !running->ended && !running->stopRequested;
}

void RoutineHandle::Stop() {
    const auto running = strand.lock();
    if (!running || running->ended) return;
    if (Scheduler* scheduler = Scheduler::Find()) scheduler->End(running);
}

Detail::Wait RoutineHandle::operator co_await() const {
    // The condition holds its own copy of the handle, so a temporary can be awaited. An empty
    // handle is not running, and the wait is over at once.
    return {Detail::WaitKind::Operation, 0, [handle = *this] { return !handle.IsRunning(); }};
}

RoutineHandle StartGlobalRoutine(Routine routine) {
    return Scheduler::Current().Start(std::move(routine), nullptr);
}

Routine RoutineOf(std::function<Routine()> body) {
    // The parameter lives in this frame, so the lambda's captures last as long as the routine.
    co_await body();
}

Routine Tween(float from, float to, float seconds, std::function<void(float)> apply, TimeBase time) {
    // Written as a negation so that NaN ends here too, instead of looping on a comparison that is
    // never true.
    if (!(seconds > 0)) {
        apply(to);
        co_return;
    }
    apply(from);
    double elapsed = 0;
    while (true) {
        co_await NextFrame();
        elapsed += time == TimeBase::Scaled ? Time::Delta() : Time::UnscaledDelta();
        // Leaves before applying, so no value overshoots. From 0 to 10 in 2 seconds, an elapsed
        // 0.5 applies 2.5, and an elapsed 2.1 goes straight to the final 10.
        if (elapsed >= seconds) break;
        const float progress = static_cast<float>(elapsed / seconds);
        apply(from + (to - from) * progress);
    }
    apply(to);
}

}  // namespace Engine
