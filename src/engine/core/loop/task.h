#pragma once

#include <optional>
#include <stop_token>
#include <variant>

#include "engine/core/error.h"
#include "engine/core/loop/routine.h"
#include "engine/core/object.h"

namespace Engine {

template <class T = void>
class Task;

namespace Detail {

struct TaskStatus {
    /// Logs a failure that nobody has looked at.
    ~TaskStatus();

    bool done = false;
    bool failureSeen = false;
    float progress = 0;
    std::exception_ptr failure;
    std::weak_ptr<Strand> strand;

    void Fail(std::exception_ptr reason);
    void Cancel();
    void RethrowUnlessSucceeded();
};

template <class T>
struct TaskState : TaskStatus {
    std::optional<std::conditional_t<std::is_void_v<T>, std::monostate, T>> result;
};

std::shared_ptr<Strand> BeginTask(std::coroutine_handle<> frame, const Object* owner);
void EndTask(Strand& strand);

}  // namespace Detail

/// The giving end of a Task, for results that arrive through a callback. Copies share the task; the first outcome
/// counts. Main thread only.
template <class T = void>
class TaskSource {
public:
    Task<T> GetTask() const { return Task<T>(state); }
    bool IsDone() const { return state->done; }

    template <class... Result>
    void Complete(Result&&... result) const {
        if (state->done) return;
        state->result.emplace(std::forward<Result>(result)...);
        state->progress = 1;
        state->done = true;
    }
    void Fail(std::exception_ptr failure) const { state->Fail(std::move(failure)); }
    void Fail(const std::string& message) const { Fail(std::make_exception_ptr(Error(message))); }
    void Cancel() const { state->Cancel(); }
    void SetProgress(float progress) const { state->progress = progress; }

protected:
    std::shared_ptr<Detail::TaskState<T>> state = std::make_shared<Detail::TaskState<T>>();
};

namespace Detail {

template <class T>
struct TaskResult : TaskSource<T> {
    void return_value(T value) { this->Complete(std::move(value)); }
};

template <>
struct TaskResult<void> : TaskSource<void> {
    void return_void() { Complete(); }
};

template <class T>
struct TaskPromise : TaskResult<T> {
    TaskPromise() = default;
    template <class First, class... Rest>
        requires std::is_base_of_v<Object, First>
    explicit TaskPromise(First& first, Rest&...) : owner(&first) {}
    ~TaskPromise() {
        EndTask(*strand);
        this->Cancel();
    }

    Task<T> get_return_object() {
        strand = BeginTask(std::coroutine_handle<TaskPromise>::from_promise(*this), owner);
        this->state->strand = strand;
        return this->GetTask();
    }
    std::suspend_never initial_suspend() noexcept { return {}; }
    std::suspend_never final_suspend() noexcept { return {}; }
    void unhandled_exception() { this->Fail(std::current_exception()); }

    const Object* owner = nullptr;
    std::shared_ptr<Strand> strand;
};

}  // namespace Detail

/// A result, or a failure, that may not be there yet. Copies share it; it goes on if all are dropped.
///
/// A coroutine that returns a Task starts at once and can wait for all that a Routine can. If it is a member of an
/// Object, or takes a reference to one first, that object owns it: when the owner is destroyed the task unwinds
/// and counts as cancelled. Deactivation does not stop it. Awaiting a finished task does not suspend; awaiting a
/// failed one throws. Cancellation tokens are std::stop_token.
template <class T>
class Task {
public:
    using promise_type = Detail::TaskPromise<T>;

    /// No task: neither running nor done.
    Task() = default;
    explicit Task(std::shared_ptr<Detail::TaskState<T>> shared) : state(std::move(shared)) {}

    explicit operator bool() const { return state != nullptr; }
    bool IsRunning() const { return state && !state->done; }
    bool IsDone() const { return state && state->done; }
    bool Succeeded() const { return state && state->result.has_value(); }
    /// From 0 to 1, for tasks that report it.
    float Progress() const { return state ? state->progress : 0; }

    /// Why it failed; empty if it has not.
    std::string Failure() const {
        if (!state || !state->failure) return {};
        state->failureSeen = true;
        return MessageOf(state->failure);
    }

    /// Throws the failure, or Error while the task is running.
    std::add_lvalue_reference_t<T> Result() const {
        if (!state) throw Cancelled();
        state->RethrowUnlessSucceeded();
        if constexpr (!std::is_void_v<T>) return *state->result;
    }

    /// Ends it now as cancelled; a coroutine unwinds.
    void Cancel() const {
        if (state) state->Cancel();
    }

    /// Waits for the end without throwing: `co_await task.Finished(); if (task.Succeeded()) ...`
    Detail::Wait Finished() const {
        return {Detail::WaitKind::Operation, 0, [task = *this] { return !task.IsRunning(); }};
    }

    /// A result that cannot be copied is moved to the waiter.
    auto operator co_await() const {
        struct Awaiter : Detail::Wait {
            Task task;
            T await_resume() const {
                if constexpr (std::is_void_v<T> || std::is_copy_constructible_v<T>) {
                    return task.Result();
                } else {
                    return std::move(task.Result());
                }
            }
        };
        return Awaiter{Finished(), *this};
    }

private:
    std::shared_ptr<Detail::TaskState<T>> state;
};

inline void ThrowIfCancelled(const std::stop_token& token) {
    if (token.stop_requested()) throw Cancelled();
}

}  // namespace Engine
