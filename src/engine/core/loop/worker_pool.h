#pragma once

#include <memory>
#include <vector>

#include "engine/core/loop/workers.h"

namespace Engine {

/// The worker threads of a run and its queue to the main thread. The Runtime owns it.
class Workers {
public:
    Workers();
    ~Workers();
    Workers(const Workers&) = delete;
    Workers& operator=(const Workers&) = delete;

    /// The run's, or null when there is no run.
    static Workers* Find();

    void Start(std::function<void(std::stop_token)> work, std::function<void(std::exception_ptr)> finish,
               std::function<bool()> isAbandoned);

    /// On the main thread, once a frame: what was posted, then the ends of finished workers. Asks workers whose
    /// task was dropped to stop.
    void RunPosted();

    /// Asks every worker to stop and joins it. Their tasks end as cancelled, and later posts are dropped.
    void StopAll();

    int Running() const { return static_cast<int>(workers.size()); }

    /// While held, a worker waits before its work until Release, or until it is asked to stop: how a test sees work
    /// outlast a time-out on its manual clock.
    void Hold();
    void Release();

private:
    friend class MainThreadQueue;
    struct Worker;
    struct Gate;

    std::shared_ptr<Gate> gate;

    std::shared_ptr<MainThreadQueue::Inbox> inbox;
    std::vector<std::unique_ptr<Worker>> workers;
};

}  // namespace Engine
