#pragma once

#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "engine/core/loop/routine.h"
#include "foundation/services/thread_job.h"
#include "ui/notices/info_notification.h"

namespace Morvane::SpacePlanning {

/// A notification through the application's service when the UI root holds one, else a line in the log.
std::optional<InfoNotifHandle> PlannerNotice(const std::string& text, InfoNotificationSingleton::NotificationType kind,
                                             bool autoHide = true, float hideAfter = 5);

/// How one run of a planning job ended.
enum class JobEnd { Finished, TimedOut, Failed, Cancelled };

/// One planning job under the planner's messages: "Starting thread...", a passing "Starting Thread ..." notice and
/// a wait notice "Running ... " with the whole seconds elapsed; past its time-out "Aborting thread", the log line
/// "Process has been aborting thread" and the "Timeout" dialog; a job whose work threw logs "Process failed" and shows
/// the "Erreur" dialog, never the time-out; otherwise "Process succeed". The notices and the
/// dialog are shown in the visitor's language from the terms "Planning/JOB_*" when a table has them, and both
/// notices go when the job ends, so none stays over its result.
///
/// The owner keeps one per kind of job. Cancel stops the running job silently and takes its notices down, for a
/// disable or a newer request of the same kind; Leave takes the notices down and lets the job finish unheard, for an
/// owner whose jobs run to their end whatever becomes of it. Main thread only; the job itself holds no component.
class PlanningJobRun {
public:
    PlanningJobRun() = default;
    PlanningJobRun(const PlanningJobRun&) = delete;
    PlanningJobRun& operator=(const PlanningJobRun&) = delete;
    ~PlanningJobRun() { abortWhenDropped ? Cancel() : Leave(); }

    /// Whether dropping the run aborts the job it follows; without, the job runs on to its end, unheard.
    bool abortWhenDropped = true;

    /// Starts the job and follows it until it ends, heard no sooner than the next frame; `end` receives how. Time is
    /// unscaled run time.
    Engine::Routine Run(std::shared_ptr<VornTools::Thread> job, double timeoutSeconds, bool showNotification,
                        JobEnd& end);
    /// Aborts the running job, if any, without a dialog, and hides its notices.
    void Cancel();
    /// Stops following the running job, if any, and hides its notices; the job itself runs on to its end, unheard.
    void Leave();
    bool IsRunning() const { return job != nullptr; }

private:
    void HideNotices();

    std::shared_ptr<VornTools::Thread> job;
    std::optional<InfoNotifHandle> startNotice;
    std::optional<InfoNotifHandle> waitNotice;
    std::shared_ptr<bool> cancelled;
};

}  // namespace Morvane::SpacePlanning
