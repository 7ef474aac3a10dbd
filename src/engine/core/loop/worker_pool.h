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

private:
    friend class MainThreadQueue;
    struct Worker;

    std::shared_ptr<MainThreadQueue::Inbox> inbox;
    std::vector<std::unique_ptr<Worker>> workers;
};

}  // namespace Engine
