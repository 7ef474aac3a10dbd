/*
 * Follows a worker thread from a coroutine, polling it once a frame, and turns its ending into
 * notices, log lines, dialogs and a JobEnd. Run first cancels the job the object already follows,
 * then starts the new one and loops until it ends or is given up. Cancel and Leave give a job up
 * through a flag that the object shares with the suspended Run. That Run can thus notice it was
 * dropped even when the members already belong to a newer job.
 */
#include "spaceplanner/planning/planning_job.h"

#include <cmath>

#include <fmt/core.h>

#include "engine/core/log.h"
#include "engine/core/loop/time.h"
#include "engine/core/scene/world.h"
#include "engine/text/localisation.h"
#include "engine/text/numbers.h"
#include "engine/text/strings.h"
#include "ui/notices/info_dialog.h"

namespace Morvane::SpacePlanning {

std::optional<InfoNotifHandle> PlannerNotice(const std::string& text, InfoNotificationSingleton::NotificationType kind,
                                             bool autoHide, float hideAfter) {
    const auto services = Engine::FindAllInScenes<InfoNotificationSingleton>();
    // The empty result lets callers skip later updates and hiding, since no notice is on screen.
    if (services.empty() || !services.front()->parentLayoutGroup) {
        Engine::Log::Info(text);
        return std::nullopt;
    }
    return InfoNotificationSingleton::ShowNotication(text, kind, autoHide, hideAfter);
}

void PlanningJobRun::HideNotices() {
    for (std::optional<InfoNotifHandle>* notice : {&startNotice, &waitNotice}) {
        if (*notice) (*notice)->Hide();
        notice->reset();
    }
}

void PlanningJobRun::Cancel() {
    // The abort must come before Leave, which drops the pointer to the job.
    if (job) job->Abort();
    Leave();
}

void PlanningJobRun::Leave() {
    job.reset();
    // Raises the flag that the suspended Run still holds through its own share; resetting the
    // member afterwards does not take it from that Run.
    if (cancelled) *cancelled = true;
    cancelled.reset();
    HideNotices();
}

// `end` is a reference written after suspensions, so the caller's variable must outlive the
// routine.
Engine::Routine PlanningJobRun::Run(std::shared_ptr<VornTools::Thread> started, double timeoutSeconds,
                                    bool showNotification, JobEnd& end) {
    Cancel();
    using Kind = InfoNotificationSingleton::NotificationType;
    const Engine::Localisation& texts = Engine::Service<Engine::Localisation>();
    Engine::Log::Info("Starting thread...");
    if (showNotification) {
        startNotice = PlannerNotice(texts.TranslateOr("Planning/JOB_STARTING", "Starting Thread ..."),
                                    Kind::TextNotification, true, 5);
        waitNotice =
            PlannerNotice(texts.TranslateOr("Planning/JOB_RUNNING", "Running ... "), Kind::WaitNotification, false);
    }
    job = started;
    // A fresh flag per run keeps cancelling an older job from ending this one.
    auto gone = std::make_shared<bool>(false);
    cancelled = gone;
    const double start = Engine::Time::Unscaled();
    job->Start();
    // The end is heard from the next frame on however fast the thread is, so that a caller who stops the routine
    // at once never hears it.
    co_await Engine::NextFrame();
    // The flag must be tested first: after Leave the job pointer is null or belongs to a newer
    // run.
    while (!*gone && !job->Update()) {
        const double elapsed = Engine::Time::Unscaled() - start;
        if (waitNotice) {
            waitNotice->SetText(texts.TranslateOr("Planning/JOB_RUNNING", "Running ... ") +
                                std::to_string(std::lround(elapsed)));
        }
        // The loop does not leave at the time-out. It repeats the abort each frame until Update
        // reports the end, and the ending is sorted out below.
        if (elapsed > timeoutSeconds) {
            Engine::Log::Info("Aborting thread");
            job->Abort();
        }
        co_await Engine::NextFrame();
    }
    // Returns without touching the members, because Leave has already cleared them and a newer Run
    // may have filled them again.
    if (*gone) {
        end = JobEnd::Cancelled;
        co_return;
    }
    // The dialog of an ending that went wrong, from the terms JOB_<kind>_TITLE and JOB_<kind>_TEXT.
    const auto tell = [&](std::string_view kind, std::string_view title, std::string_view text) {
        InfoDialogSingleton::ShowDialog(texts.TranslateOr(fmt::format("Planning/JOB_{}_TITLE", kind), title),
                                        texts.TranslateOr(fmt::format("Planning/JOB_{}_TEXT", kind), text), {},
                                        {texts.TranslateOr("Planning/JOB_OK", "OK")});
    };
    // Failure is tested before abortion, so a job that both failed and was aborted is reported as
    // Failed.
    if (job->HasFailed()) {
        end = JobEnd::Failed;
        Engine::Log::Info("Process failed");
        tell("FAILED", "Erreur", "Impossible de terminer la requete, le calcul a échoué.");
    } else if (job->HasBeenAborted()) {
        end = JobEnd::TimedOut;
        Engine::Log::Info("Process has been aborting thread");
        tell("TIMEOUT", "Timeout", "Impossible de terminer la requete, temps écoulé.");
    } else {
        end = JobEnd::Finished;
        Engine::Log::Info("Process succeed");
    }
    // Letting go of job and flag makes IsRunning false and leaves a later Cancel or destructor
    // nothing to abort.
    job.reset();
    cancelled.reset();
    HideNotices();
}

}  // namespace Morvane::SpacePlanning
