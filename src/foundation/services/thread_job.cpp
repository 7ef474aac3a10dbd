#include "foundation/services/thread_job.h"

#include "engine/core/error.h"
#include "engine/core/log.h"
#include "engine/core/loop/workers.h"

namespace VornTools {

bool Thread::IsDone() const {
    const std::scoped_lock lock(m_HandleIsDone);
    return m_IsDone;
}

void Thread::SetIsDone(bool done) {
    const std::scoped_lock lock(m_HandleIsDone);
    m_IsDone = done;
}

bool Thread::HasBeenAborted() const {
    const std::scoped_lock lock(m_HandleHasBeenAborted);
    return m_HasBeenAborted;
}

void Thread::SetHasBeenAborted(bool aborted) {
    const std::scoped_lock lock(m_HandleHasBeenAborted);
    m_HasBeenAborted = aborted;
}

bool Thread::HasFailed() const {
    const std::scoped_lock lock(m_HandleIsDone);
    return failure.has_value();
}

std::string Thread::FailureMessage() const {
    const std::scoped_lock lock(m_HandleIsDone);
    return failure.value_or(std::string());
}

void Thread::Start() {
    // Reported, not thrown: the job that runs goes on as it was.
    if (started) {
        Engine::Log::Error("[Thread] A job runs once: this one has started already; make a new one for every run.");
        return;
    }
    std::shared_ptr<Thread> self = weak_from_this().lock();
    if (!self) {
        Engine::Log::Error("[Thread] A job is made with std::make_shared, so that its worker can share it; it does not start.");
        return;
    }
    started = true;
    m_Thread = Engine::RunOnWorker([self = std::move(self)](std::stop_token stop) { self->Run(stop); });
}

void Thread::Run(const std::stop_token& stop) {
    // The end of the run asks every worker to stop; the work hears of it as of an Abort.
    const std::stop_callback stopped(stop, [this] {
        SetHasBeenAborted(true);
        stopping.request_stop();
    });
    try {
        ThreadFunction();
        SetIsDone(true);
    } catch (...) {
        if (HasBeenAborted()) {
            // A stop that the work heard as an exception is still a stop.
            SetIsDone(true);
            return;
        }
        Engine::LogFailure("A worker job failed");
        const std::scoped_lock lock(m_HandleIsDone);
        failure = Engine::MessageOf(std::current_exception());
        m_IsDone = true;
    }
}

void Thread::Abort() {
    SetHasBeenAborted(true);
    SetIsDone(true);
    stopping.request_stop();
}

bool Thread::Update() {
    if (!IsDone()) return false;
    if (!HasBeenAborted() && !HasFailed()) OnFinished();
    return true;
}

Engine::Routine Thread::WaitFor() {
    const std::shared_ptr<Thread> keep = shared_from_this();
    while (!Update()) co_await Engine::NextFrame();
}

}  // namespace VornTools
