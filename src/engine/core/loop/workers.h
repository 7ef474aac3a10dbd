#pragma once

#include "engine/core/loop/task.h"

namespace Engine {

/// While one of these lives, the run is waiting for something outside the frame loop: a transfer, a load, a
/// worker. Journeys and tests hold their clock still meanwhile. It is made on the main thread and may end on any.
class PendingWork {
public:
    PendingWork();

    static bool Any();

private:
    std::shared_ptr<const void> token;
};

/// Hands work from any thread to the main thread, which runs it at the start of its next frame. Make it on the
/// main thread and give the other thread a copy; what is posted after the run has ended is dropped.
class MainThreadQueue {
public:
    MainThreadQueue();

    void Post(std::function<void()> work) const;

private:
    friend class Workers;
    struct Inbox;
    std::shared_ptr<Inbox> inbox;
};

namespace Detail {
/// `work` runs on a new thread, then `finish` on the main one, where both are destroyed.
void StartWorker(std::function<void(std::stop_token)> work, std::function<void(std::exception_ptr)> finish,
                 std::function<bool()> isAbandoned);
}  // namespace Detail

/// Runs `work` on a thread of its own, as pending work. Give it copies of plain data and let it return plain data.
/// It may take a std::stop_token, which is set when the task is cancelled or the run ends; the run joins it.
template <class F>
auto RunOnWorker(F work) {
    auto run = [shared = std::make_shared<F>(std::move(work))]([[maybe_unused]] std::stop_token stop) {
        if constexpr (std::is_invocable_v<F&, std::stop_token>) {
            return (*shared)(std::move(stop));
        } else {
            return (*shared)();
        }
    };
    using Result = decltype(run({}));

    TaskSource<Result> source;
    auto isAbandoned = [source] { return source.IsDone(); };
    if constexpr (std::is_void_v<Result>) {
        auto finish = [source](std::exception_ptr failure) { failure ? source.Fail(failure) : source.Complete(); };
        Detail::StartWorker(std::move(run), finish, isAbandoned);
    } else {
        auto result = std::make_shared<std::optional<Result>>();
        auto finish = [source, result](std::exception_ptr failure) {
            failure ? source.Fail(failure) : source.Complete(std::move(**result));
        };
        Detail::StartWorker([run = std::move(run), result](std::stop_token stop) { result->emplace(run(stop)); },
                            finish, isAbandoned);
    }
    return source.GetTask();
}

}  // namespace Engine
