#pragma once

#include <coroutine>
#include <exception>
#include <functional>
#include <memory>
#include <utility>

namespace Engine {

namespace Detail {

/// A routine or task together with the routines that it is waiting inside of.
struct Strand;

enum class WaitKind { Frame, EndOfFrame, FixedStep, ScaledTime, RealTime, Condition, Operation };

struct Wait {
    WaitKind kind = WaitKind::Frame;
    double seconds = 0;
    std::function<bool()> isOver;

    bool await_ready() const { return isOver && isOver(); }
    template <class Promise>
    void await_suspend(std::coroutine_handle<Promise> waiter) {
        Suspend(*waiter.promise().strand, waiter);
    }
    void await_resume() const {}

    void Suspend(Strand& strand, std::coroutine_handle<> waiter);
};

}  // namespace Detail

// What a routine or task can `co_await`, besides a Routine, a RoutineHandle and a Task. Waits end after the
// frame's updates, in the order that the routines were started.

inline Detail::Wait NextFrame() {
    return {Detail::WaitKind::Frame};
}
/// After the frame is drawn.
inline Detail::Wait EndOfFrame() {
    return {Detail::WaitKind::EndOfFrame};
}
inline Detail::Wait NextFixedStep() {
    return {Detail::WaitKind::FixedStep};
}
/// Scaled time, and one frame at least.
inline Detail::Wait Seconds(double seconds) {
    return {Detail::WaitKind::ScaledTime, seconds};
}
inline Detail::Wait RealSeconds(double seconds) {
    return {Detail::WaitKind::RealTime, seconds};
}
/// Tests at once and then every frame.
inline Detail::Wait Until(std::function<bool()> condition) {
    return {Detail::WaitKind::Condition, 0, std::move(condition)};
}

/// Work spread over frames: a coroutine that does nothing until it is started or awaited.
///
/// Awaiting a Routine runs it as a part of the waiter, with no frame lost on either side, and passes on what it
/// throws. A routine that is stopped unwinds, so its scope guards run. Take parameters by value.
class [[nodiscard]] Routine {
public:
    struct promise_type {
        struct ReturnToCaller : std::suspend_always {
            std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> self) noexcept {
                return self.promise().caller;
            }
        };

        Routine get_return_object() { return Routine(Frame::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        ReturnToCaller final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { failure = std::current_exception(); }

        Detail::Strand* strand = nullptr;
        std::coroutine_handle<> caller = std::noop_coroutine();
        std::exception_ptr failure;
    };

    /// An empty routine ends at once.
    Routine() = default;
    Routine(Routine&& other) noexcept : frame(std::exchange(other.frame, {})) {}
    Routine& operator=(Routine other) noexcept {
        std::swap(frame, other.frame);
        return *this;
    }
    ~Routine() {
        if (frame) frame.destroy();
    }

    bool await_ready() const { return !frame || frame.done(); }
    template <class Promise>
    std::coroutine_handle<> await_suspend(std::coroutine_handle<Promise> waiter) {
        frame.promise().strand = &*waiter.promise().strand;
        frame.promise().caller = waiter;
        return frame;
    }
    void await_resume() const {
        if (frame && frame.promise().failure) std::rethrow_exception(frame.promise().failure);
    }

private:
    friend class Scheduler;
    using Frame = std::coroutine_handle<promise_type>;

    explicit Routine(Frame made) : frame(made) {}

    Frame frame;
};

/// Refers to a started routine. Dropping it leaves the routine running; awaiting it waits for the routine's end.
class RoutineHandle {
public:
    RoutineHandle() = default;
    explicit RoutineHandle(std::weak_ptr<Detail::Strand> started) : strand(std::move(started)) {}

    bool IsRunning() const;
    /// From inside the routine itself, it takes effect at the next wait.
    void Stop();

    Detail::Wait operator co_await() const;

private:
    std::weak_ptr<Detail::Strand> strand;
};

/// Starts a routine that belongs to no object and ends with the run at the latest. Its first step runs now.
RoutineHandle StartGlobalRoutine(Routine routine);

/// The routine of a lambda. The lambda is kept, so its captures stay valid across waits.
Routine RoutineOf(std::function<Routine()> body);

enum class TimeBase { Scaled, Unscaled };

/// Calls `apply` once a frame with a value on its way from `from` to `to`, and last with exactly `to`.
Routine Tween(float from, float to, float seconds, std::function<void(float)> apply, TimeBase time = TimeBase::Scaled);

}  // namespace Engine
