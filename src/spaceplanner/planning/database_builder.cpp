/*
 * Counts, by a depth-first walk on a worker, how many ways the rooms of a plan can be given items
 * under per-item limits, while a routine on the main thread shows the progress. The routine turns
 * rooms and items into index lists, hands them to the job and polls its counts until the job ends
 * or the shared cancel flag is set. The worker adds to the counts in batches under a mutex, and
 * readers get copies. EndJob and CleanUp are reached both from the routine and from OnDisable, so
 * each is guarded by a flag that makes a second call do nothing.
 */
#include "spaceplanner/planning/database_builder.h"

#include <algorithm>

#include "engine/core/loop/time.h"
#include "engine/core/scene/scenes.h"
#include "engine/platform/screen.h"
#include "engine/text/localisation.h"
#include "engine/text/numbers.h"
#include "engine/text/strings.h"
#include "spaceplanner/model/plan_scene.h"
#include "spaceplanner/model/space_planner_scene_behaviour.h"
#include "spaceplanner/planning/office_sizing.h"
#include "spaceplanner/planning/planning_job.h"
#include "spaceplanner/planning/wizard_data.h"

namespace Morvane::SpacePlanning {

SpacePlannerDataBaseBuilderThread::SpacePlannerDataBaseBuilderThread(std::vector<std::vector<int>> candidates,
                                                                     std::vector<Limit> tests)
    : testList(std::move(tests)) {
    for (auto& list : candidates) {
        if (list.size() <= 1) continue;  // a room that no item fits
        // The total is the product of the list sizes: rooms with 3, 2 and 4 choices give 24. A
        // room left out above would have multiplied it by one.
        total *= Engine::BigInteger(static_cast<std::int64_t>(list.size()));
        Engine::Log::Info("Block {} - {}-- {}", mCompatibilityDict.size(), list.size(), total.ToString());
        mCompatibilityDict.push_back(std::move(list));
    }
    // Filled from the last room backwards, since each entry is the next one times the next room's
    // choices. Sizes 3, 2 and 4 give 8, 4 and 1.
    below.assign(mCompatibilityDict.size(), Engine::BigInteger(1));
    for (int room = static_cast<int>(mCompatibilityDict.size()) - 2; room >= 0; --room)
        below[room] = below[room + 1] * Engine::BigInteger(static_cast<std::int64_t>(mCompatibilityDict[room + 1].size()));
}

Engine::BigInteger SpacePlannerDataBaseBuilderThread::NegativePath() const {
    // The worker may be adding to the number, so the copy is made under the lock.
    const std::scoped_lock guard(counting);
    return negativePaths;
}

Engine::BigInteger SpacePlannerDataBaseBuilderThread::PositivePath() const {
    const std::scoped_lock guard(counting);
    return positivePaths;
}

std::string SpacePlannerDataBaseBuilderThread::GetStatus() const {
    return "########## SpacePlannerDataBaseBuilderThread ##########\n - TotalPath : " + total.ToString() +
           "\n - PositivePath : " + PositivePath().ToString() + "\n - NegativePath : " + NegativePath().ToString() + "\n";
}

// Moves the worker's local tallies into the shared counts and zeroes them, so that the next batch
// does not count them again.
void SpacePlannerDataBaseBuilderThread::Flush(std::uint64_t& positive, Engine::BigInteger& negative) {
    const std::scoped_lock guard(counting);
    positivePaths += Engine::BigInteger(static_cast<std::int64_t>(positive));
    negativePaths += negative;
    positive = 0;
    negative = 0;
}

// Enumerates the choices without recursion: `choice` holds the position tried at each room,
// `taken` the number of rooms on the current path that have each item. A room whose list is used
// up is reset and the walk steps back to the room before it; stepping back from the first room
// ends the walk.
void SpacePlannerDataBaseBuilderThread::ThreadFunction() {
    const int rooms = static_cast<int>(mCompatibilityDict.size());
    // The loop reads the first room's list at once, so a plan without any choice has to leave
    // here.
    if (rooms == 0) return;
    int itemCount = 0;
    for (const auto& list : mCompatibilityDict) {
        for (int item : list) itemCount = std::max(itemCount, item + 1);
    }
    // A limit may name an item that no room can take; valid() still reads its count, so it needs a
    // slot.
    for (const Limit& test : testList) itemCount = std::max(itemCount, test.item + 1);
    // Counts by item, the empty choice last.
    std::vector<int> taken(itemCount + 1, 0);
    auto slot = [&](int item) { return item < 0 ? itemCount : item; };
    auto valid = [&] {
        for (const Limit& test : testList) {
            if (taken[slot(test.item)] > test.maxNumber) return false;
        }
        return true;
    };
    std::vector<int> choice(rooms, -1);  // the candidate position tried at each room
    std::uint64_t positive = 0;
    Engine::BigInteger negative = 0;
    std::uint64_t steps = 0;
    int room = 0;
    const std::stop_token stop = StopToken();
    while (room >= 0) {
        if (stop.stop_requested()) break;
        // The previous choice is given back before the next is tried, also when the list turns out
        // to be used up, so that the counts describe the current path alone.
        if (choice[room] >= 0) --taken[slot(mCompatibilityDict[room][choice[room]])];
        if (++choice[room] >= static_cast<int>(mCompatibilityDict[room].size())) {
            choice[room] = -1;
            --room;
            continue;
        }
        ++taken[slot(mCompatibilityDict[room][choice[room]])];
        if (!valid()) {
            // Counts only grow further down, so a broken limit stays broken and the whole branch
            // is counted at once without being walked. Take two rooms that may each stay empty or
            // take item 0, with a limit of 0 on it: item 0 in the first room adds 2 here, item 0
            // in the second adds 1, and the one remaining path is positive, 4 in all.
            negative += below[room];
        } else if (room == rooms - 1) {
            ++positive;
        } else {
            ++room;
        }
        // Sharing the tallies once in 65536 tries keeps the worker from taking the lock at each
        // step.
        if (++steps % 65536 == 0) Flush(positive, negative);
    }
    // Also reached after a stop, so that the status shows all that was counted until then.
    Flush(positive, negative);
}

void SpacePlannerDataBaseBuilderThread::OnFinished() {
    Engine::Log::Info("Thread done");
    Engine::Log::Info(GetStatus());
}

std::string ConvertToTime(const Engine::BigInteger& seconds, const Engine::Culture* culture) {
    // Takes off the largest unit first and carries the rest down: 90061 seconds leave 3661 after
    // one day, 61 after one hour and 1 after one minute.
    Engine::BigInteger t = seconds;
    const Engine::BigInteger days = t / Engine::BigInteger(86400);
    t -= days * Engine::BigInteger(86400);
    const Engine::BigInteger hours = t / Engine::BigInteger(3600);
    t -= hours * Engine::BigInteger(3600);
    const Engine::BigInteger minutes = t / Engine::BigInteger(60);
    t -= minutes * Engine::BigInteger(60);
    const std::string dayCount = culture ? Engine::FormatWholeNumber(days.ToString(), *culture) : days.ToString();
    return dayCount + "d " + hours.ToString() + "H " + minutes.ToString() + "min " + t.ToString() + "s";
}

void SpacePlannerDataBaseBuilder::SpacePlannerDataBaseBuilderTest::Describe(Engine::TypeBuilder<SpacePlannerDataBaseBuilderTest>& type) {
    type.Field("target", &SpacePlannerDataBaseBuilderTest::target).Field("maxNumber", &SpacePlannerDataBaseBuilderTest::maxNumber);
}

void SpacePlannerDataBaseBuilder::Describe(Engine::TypeBuilder<SpacePlannerDataBaseBuilder>& type) {
    type.Base<Engine::Behaviour>()
        .Field("testConfig", &SpacePlannerDataBaseBuilder::testConfig)
        .Operation("BuildDatabase", &SpacePlannerDataBaseBuilder::BuildDatabase);
}

ENGINE_REGISTER(SpacePlannerDataBaseBuilder);

void SpacePlannerDataBaseBuilder::BuildDatabase() {
    if (started) return;
    started = true;
    currentRoutine = StartRoutine(BuildDatabaseRoutine());
}

void SpacePlannerDataBaseBuilder::OnDisable() {
    EndJob(true);
    // Stopped before the notices are emptied, because the routine addresses them by position when
    // it resumes.
    currentRoutine.Stop();
    CleanUp();
}

void SpacePlannerDataBaseBuilder::EndJob(bool abort) {
    // jobEnded turns false only once the job has been started, so a disable before that logs no
    // time or counts.
    if (jobEnded || !plannerDataBaseBuilderThread) return;
    jobEnded = true;
    SpacePlannerDataBaseBuilderThread& job = *plannerDataBaseBuilderThread;
    // A job that finished just before the cancel is logged as complete, not as aborted.
    if (abort && !job.IsDone()) {
        job.Abort();
        Engine::Log::Info("Aborted :");
    }
    Engine::Log::Info("Time  :" +
                      FormatDuration(std::chrono::duration<double>(std::max(0.0, Engine::Time::Real() - jobStart))));
    Engine::Log::Info(job.GetStatus());
}

void SpacePlannerDataBaseBuilder::CleanUp() {
    if (cleaned) return;
    cleaned = true;
    if (dialog) dialog.Close();
    for (auto& notice : notices) notice.Hide();
    notices.clear();
    // The setting has a stored value only if the routine changed it, so a build that stopped early
    // leaves the screen alone.
    if (Engine::Screen* screen = Engine::FindService<Engine::Screen>(); screen && ranInBackground)
        screen->SetRunInBackground(*ranInBackground);
    ranInBackground.reset();
}

Engine::Routine SpacePlannerDataBaseBuilder::BuildDatabaseRoutine() {
    using Kind = InfoNotificationSingleton::NotificationType;
    const Engine::Localisation& texts = Engine::Service<Engine::Localisation>();
    // Every digit of a count, as the log has it: the figures are the point of the count.
    const auto readable = [](const Engine::BigInteger& count) { return count.ToString(); };
    cleaned = false;
    // The order matters: the loop below addresses the notices as 0 negative, 1 positive, 2
    // remaining, 3 total and 4 progress. A notice that could not be shown still adds an empty
    // handle, which keeps the positions.
    for (const auto& [term, text] : {std::pair{"Planning/COUNT_NEGATIVE", "Negative path : "}, {"Planning/COUNT_POSITIVE", "Positive path : "},
                                     {"Planning/COUNT_REMAINING", "Remaining path : "}, {"Planning/COUNT_TOTAL", "Total path : "}})
        notices.push_back(PlannerNotice(texts.TranslateOr(term, text) + "0", Kind::WaitNotification, false)
                              .value_or(InfoNotifHandle{}));
    notices.push_back(PlannerNotice(texts.TranslateOr("Planning/COUNT_STARTING", "Compute : 0%"),
                                    Kind::ProgressbarNotification, false)
                          .value_or(InfoNotifHandle{}));
    notices.back().SetProgress(0);
    *stopThread = false;
    // The callback shares ownership of the flag rather than holding the component, so a late press
    // still writes to a live value.
    dialog = InfoDialogSingleton::ShowDialog(
        texts.TranslateOr("Planning/COUNT_TITLE", "Computing"),
        texts.TranslateOr("Planning/COUNT_TEXT", "Computing Database, this might take a while, please wait."),
        [stop = stopThread](const std::string&) { *stop = true; },
        {texts.TranslateOr("Planning/COUNT_CANCEL", "Cancel")});
    // Gives the dialog a frame to appear before the compatibility tests, which run on this thread.
    co_await Engine::NextFrame();

    const auto hosts = Engine::FindAllInScenes<SpacePlanner::SpacePlannerSceneBehaviour>();
    const auto wizards = Engine::FindAllInScenes<SpacePlannerWizardDataV2>();
    const auto* style = wizards.empty() ? nullptr : wizards.front()->CurrentItem();
    if (hosts.empty() || !hosts.front()->Scene() || !style || !style->collections) {
        Engine::Log::Warning("[SpacePlannerDataBaseBuilder] There is no plan or no space items to count.");
        CleanUp();
        co_return;
    }
    const auto& items = style->collections->items;
    std::vector<std::vector<int>> candidates;
    for (const auto& room : hosts.front()->Scene()->GetElementList<SpacePlannerBlock>()) {
        // The empty choice comes first and the others are positions in the collection, so a null
        // entry is skipped without shifting the rest.
        std::vector<int> list{-1};
        for (std::size_t i = 0; i < items.size(); ++i) {
            if (items[i] && items[i]->IsCompatibleWithBlock(*room)) list.push_back(static_cast<int>(i));
        }
        candidates.push_back(std::move(list));
    }
    std::vector<SpacePlannerDataBaseBuilderThread::Limit> limits;
    for (const auto& test : testConfig) {
        // A target outside the collection is given to no room: it counts as an item of its own that no room fits.
        const auto at = std::find(items.begin(), items.end(), test.target);
        limits.push_back({!test.target ? -1 : static_cast<int>(at - items.begin()), test.maxNumber});
    }
    plannerDataBaseBuilderThread = std::make_shared<SpacePlannerDataBaseBuilderThread>(std::move(candidates), std::move(limits));
    co_await Engine::NextFrame();

    auto& job = *plannerDataBaseBuilderThread;
    job.Start();
    jobEnded = false;
    jobStart = Engine::Time::Real();
    const Engine::BigInteger total = job.TotalPath();
    notices[3].SetText(texts.TranslateOr("Planning/COUNT_TOTAL_NOW", "total Path : ") + readable(total));
    // The count goes on while the visitor looks at another window.
    if (Engine::Screen* screen = Engine::FindService<Engine::Screen>()) {
        ranInBackground = screen->RunsInBackground();
        screen->SetRunInBackground(true);
    }
    const double start = jobStart;
    Engine::BigInteger speed = 0, last = 0;
    while (!job.Update() && !*stopThread) {
        // A flush may fall between the two reads. Both counts only grow and together never pass
        // the total, so the progress cannot exceed 100 percent.
        const Engine::BigInteger negative = job.NegativePath(), positive = job.PositivePath();
        notices[0].SetText(texts.TranslateOr("Planning/COUNT_NEGATIVE_NOW", "Negative Path : ") + readable(negative));
        notices[1].SetText(texts.TranslateOr("Planning/COUNT_POSITIVE_NOW", "Positive Path : ") + readable(positive));
        const Engine::BigInteger done = negative + positive;
        // Multiplied before the whole-number division: 1 of 3 gives 33, where dividing first would
        // give 0.
        const Engine::BigInteger percent = done * Engine::BigInteger(100) / total;
        // Averages the gain of this pass with the speed so far, to steady the estimate. A constant
        // gain of 1000 gives 500, 750, then 875. A pass lasts about a second, so what is left
        // divided by the speed reads as seconds.
        speed = (done - last + speed) / Engine::BigInteger(2);
        last = done;
        // A speed of zero cannot divide; the last estimate stays on screen.
        if (!speed.IsZero()) {
            notices[2].SetText(Engine::ReplaceAll(
                texts.TranslateOr("Planning/COUNT_ETA", "{LEFT}  -- ETA : {TIME}"),
                {{"{LEFT}", readable(total - done)}, {"{TIME}", ConvertToTime((total - done) / speed)}}));
        }
        notices[4].SetText(Engine::ReplaceAll(
            texts.TranslateOr("Planning/COUNT_ELAPSED", "{TIME}"),
            {{"{TIME}", FormatDuration(std::chrono::duration<double>(std::max(0.0, Engine::Time::Real() - start)))}}));
        notices[4].SetProgress(static_cast<float>(percent.ToInt64()) / 100.0f);
        // The figures once a second; the cancel request and the end of the job at every frame.
        const double next = Engine::Time::Now() + 1;
        while (Engine::Time::Now() < next && !*stopThread && !job.IsDone()) co_await Engine::NextFrame();
    }
    EndJob(*stopThread);
    CleanUp();
}

}  // namespace Morvane::SpacePlanning
