/*
 * Runs each piece of work on a thread of its own and brings its outcome back to the main thread.
 * Start launches the thread, which sets a done flag as its last act; RunPosted, called once a
 * frame, first runs posted work, then joins the finished workers and calls their finish callbacks.
 * Posts from other threads travel through a locked inbox that queues share with the run. StopAll
 * closes that inbox for good, then stops and joins what is left.
 */
#include "engine/core/loop/workers.h"

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "engine/core/error.h"
#include "engine/core/loop/worker_pool.h"

namespace Engine {

namespace {
std::atomic<int> pendingCount = 0;
}

PendingWork::PendingWork() {
    ++pendingCount;
    static const int anchor = 0;
    // The pointer frees nothing; its deleter does the counting down. Copies share the token, so
    // three copies count as one piece of work, which ends when the last copy goes.
    token = std::shared_ptr<const void>(&anchor, [](const void*) { --pendingCount; });
}

bool PendingWork::Any() {
    return pendingCount.load() > 0;
}

/// One for each run, shared by all of its queues, so that posts from several threads keep one order.
struct MainThreadQueue::Inbox {
    std::mutex mutex;
    std::vector<std::function<void()>> posted;
    bool closed = false;
};

MainThreadQueue::MainThreadQueue() {
    if (Workers* workers = Workers::Find()) {
        inbox = workers->inbox;
    } else {
        // An inbox closed from the start lets Post drop work without having to check for a run.
        inbox = std::make_shared<Inbox>();
        inbox->closed = true;
    }
}

void MainThreadQueue::Post(std::function<void()> work) const {
    // What the work captured may post again as it is destroyed, which would deadlock if this
    // thread still held the mutex.
    std::function<void()> dropped;  // destroyed outside the lock
    std::lock_guard lock(inbox->mutex);
    if (inbox->closed) {
        dropped = std::move(work);
        return;
    }
    inbox->posted.push_back(std::move(work));
}

struct Workers::Worker {
    std::function<void(std::stop_token)> work;
    std::function<void(std::exception_ptr)> finish;
    std::function<bool()> isAbandoned;
    std::exception_ptr failure;
    std::atomic<bool> done = false;
    // Lives as long as the worker, so the work stays pending until its finish callback has run.
    PendingWork pending;
    std::jthread thread;  // last, so that it is joined before the rest goes
};

struct Workers::Gate {
    std::mutex mutex;
    std::condition_variable_any opened;
    bool held = false;
};

Workers::Workers() : gate(std::make_shared<Gate>()), inbox(std::make_shared<MainThreadQueue::Inbox>()) {}

void Workers::Hold() {
    std::lock_guard lock(gate->mutex);
    gate->held = true;
}

void Workers::Release() {
    {
        std::lock_guard lock(gate->mutex);
        gate->held = false;
    }
    gate->opened.notify_all();
}

Workers::~Workers() {
    StopAll();
}

void Workers::Start(std::function<void(std::stop_token)> work, std::function<void(std::exception_ptr)> finish,
                    std::function<bool()> isAbandoned) {
    auto worker = std::make_unique<Worker>();
    worker->work = std::move(work);
    worker->finish = std::move(finish);
    worker->isAbandoned = std::move(isAbandoned);
    // The worker stays at this address while its unique_ptr moves between vectors, so the thread
    // can keep a plain pointer to it.
    Worker* running = worker.get();
    worker->thread = std::jthread([running, gate = gate](std::stop_token stop) {
        {
            std::unique_lock lock(gate->mutex);
            // A stop request also ends the wait; the work is then still called, with a token that
            // is already stopped.
            gate->opened.wait(lock, stop, [&] { return !gate->held; });
        }
        try {
            running->work(std::move(stop));
        } catch (...) {
            // An exception that left the thread function would end the program, so it is kept for
            // finish.
            running->failure = std::current_exception();
        }
        // Pairs with the acquire load in RunPosted: once the main thread sees the flag, it also
        // sees the failure and whatever the work wrote.
        running->done.store(true, std::memory_order_release);
    });
    workers.push_back(std::move(worker));
}

void Workers::RunPosted() {
    std::vector<std::function<void()>> posted;
    {
        std::lock_guard lock(inbox->mutex);
        // Taking the whole batch lets work run without the lock. Anything it posts waits for the
        // next call.
        posted.swap(inbox->posted);
    }
    for (auto& work : posted) {
        try {
            work();
        } catch (...) {
            LogFailure("Work posted to the main thread failed");
        }
    }
    posted.clear();

    // Finished workers are moved out before any finish runs, because a Start from there would add
    // to the vector while it is being walked.
    std::vector<std::unique_ptr<Worker>> finished;
    std::erase_if(workers, [&](std::unique_ptr<Worker>& worker) {
        if (!worker->done.load(std::memory_order_acquire)) {
            try {
                if (!worker->thread.get_stop_token().stop_requested() && worker->isAbandoned()) {
                    // This only asks. The worker stays in the list, and counts as pending, until
                    // its work returns.
                    worker->thread.request_stop();
                }
            } catch (...) {
                LogFailure("A worker's owner failed");
            }
            return false;
        }
        finished.push_back(std::move(worker));
        return true;
    });
    // Finishing may start further workers.
    for (auto& worker : finished) {
        worker->thread.join();
        try {
            worker->finish(worker->failure);
        } catch (...) {
            LogFailure("Finishing a worker's task failed");
        }
    }
}

void Workers::StopAll() {
    {
        std::lock_guard lock(inbox->mutex);
        // Closing comes first, so nothing can arrive after the swap below. The dropped work is
        // destroyed outside the lock, as in Post.
        inbox->closed = true;
    }
    std::vector<std::function<void()>> dropped;
    {
        std::lock_guard lock(inbox->mutex);
        dropped.swap(inbox->posted);
    }
    dropped.clear();

    // A finish callback may start another worker, so this repeats until a pass leaves none behind.
    while (!workers.empty()) {
        auto stopping = std::move(workers);
        workers.clear();
        // All are asked before any is joined, so they wind down side by side: three that need a
        // second each take about one second, not three.
        for (auto& worker : stopping) worker->thread.request_stop();
        for (auto& worker : stopping) {
            worker->thread.join();
            try {
                // Work that completed but was not yet collected by RunPosted is reported as
                // cancelled too, and its result is not used.
                worker->finish(std::make_exception_ptr(Cancelled()));
            } catch (...) {
                LogFailure("Finishing a worker's task failed");
            }
        }
    }
}

namespace Detail {

void StartWorker(std::function<void(std::stop_token)> work, std::function<void(std::exception_ptr)> finish,
                 std::function<bool()> isAbandoned) {
    Workers* workers = Workers::Find();
    if (!workers) throw Error("Work can only be started on a worker while the engine runs.");
    workers->Start(std::move(work), std::move(finish), std::move(isAbandoned));
}

}  // namespace Detail

}  // namespace Engine
