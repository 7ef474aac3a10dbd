#pragma once

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <stop_token>

#include "engine/core/loop/routine.h"
#include "engine/core/loop/task.h"

namespace VornTools {

/// A job that runs its work on a worker thread and hands its results over on the main thread.
///
/// A job carries copies of its inputs and its results as fields of its own class, and is made with
/// std::make_shared: the worker holds it too, so an owner may drop a job at any time without waiting. The owner
/// calls Start, then Update once a frame (or awaits WaitFor) until it answers true, and tells a stopped job from a
/// finished one by HasBeenAborted and a failed one by HasFailed. OnFinished runs on the main thread at each Update
/// after the work is done, unless the job was stopped or failed; owners stop polling at the first true.
///
/// ThreadFunction runs on the worker. It checks HasBeenAborted in its long loops, or hands StopToken to work that
/// takes one, and returns once a stop is asked for, writing nothing further: that is also how the end of the run
/// stops it. An exception that escapes it is logged and ends the job as failed, which is not a stop: its owner tells
/// the visitor that the work went wrong, not that time ran out. A job is started once.
class Thread : public std::enable_shared_from_this<Thread> {
public:
    Thread() = default;
    virtual ~Thread() = default;
    Thread(const Thread&) = delete;
    Thread& operator=(const Thread&) = delete;

    /// Over: finished or stopped.
    bool IsDone() const;
    void SetIsDone(bool done);
    /// A stop was asked for, by Abort or by the end of the run.
    bool HasBeenAborted() const;
    void SetHasBeenAborted(bool aborted);
    /// The work ended with an exception; FailureMessage says what it was. Never true of a stopped job.
    bool HasFailed() const;
    /// What the failure said; empty while the job has not failed.
    std::string FailureMessage() const;

    /// Starts the work on a worker and returns at once. Throws Engine::Error for a job that was started before or
    /// is not held by a std::shared_ptr.
    virtual void Start();
    /// Asks the work to stop, and from now on treats the job as over: OnFinished will not run. It neither interrupts
    /// nor waits for the worker.
    virtual void Abort();
    /// The poll: false while the work runs; then true, after running OnFinished when the job was not stopped.
    virtual bool Update();

    /// Polls once a frame, the first time at once, until Update answers true.
    Engine::Routine WaitFor();

protected:
    /// Stopped by Abort and by the end of the run, as HasBeenAborted is.
    std::stop_token StopToken() const { return stopping.get_token(); }
    /// The work, on the worker thread.
    virtual void ThreadFunction() = 0;
    /// Takes the results over, on the main thread.
    virtual void OnFinished() = 0;

private:
    void Run(const std::stop_token& stop);

    mutable std::mutex m_HandleIsDone;
    mutable std::mutex m_HandleHasBeenAborted;
    bool m_IsDone = false;
    bool m_HasBeenAborted = false;
    std::optional<std::string> failure;  ///< Behind m_HandleIsDone.
    bool started = false;
    std::stop_source stopping;
    Engine::Task<> m_Thread;
};

}  // namespace VornTools
