#pragma once

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/solver/big_integer.h"
#include "engine/text/culture.h"
#include "foundation/services/thread_job.h"
#include "spaceplanner/planning/space_items.h"
#include "ui/notices/info_dialog.h"
#include "ui/notices/info_notification.h"

namespace Morvane::SpacePlanning {

/// Counts every room-to-item configuration of a plan, on a worker: each room takes one of the items that fit it or
/// nothing, and a configuration passes when no item goes to more rooms than its limit. The job works on index
/// lists made on the main thread; its three counts may be read at any time.
class SpacePlannerDataBaseBuilderThread : public VornTools::Thread {
public:
    /// A limit: at most `maxNumber` rooms take the item, or the empty choice when `item` is -1.
    struct Limit {
        int item = -1;
        int maxNumber = 0;
    };

    /// `candidates` holds, for each room, -1 for the empty choice and then the indexes of the items that fit it.
    SpacePlannerDataBaseBuilderThread(std::vector<std::vector<int>> candidates, std::vector<Limit> tests);

    Engine::BigInteger NegativePath() const;
    Engine::BigInteger PositivePath() const;
    const Engine::BigInteger& TotalPath() const { return total; }
    std::string GetStatus() const;

protected:
    void ThreadFunction() override;
    void OnFinished() override;

private:
    void Flush(std::uint64_t& positive, Engine::BigInteger& negative);

    std::vector<std::vector<int>> mCompatibilityDict;
    std::vector<Limit> testList;
    std::vector<Engine::BigInteger> below;  ///< Configurations under a choice at each room.
    Engine::BigInteger total = 1;
    mutable std::mutex counting;
    Engine::BigInteger positivePaths = 0;
    Engine::BigInteger negativePaths = 0;
};

/// A duration in whole seconds as "1d 1H 1min 1s". Given a culture, the days are written for reading in it, grouped
/// or, past a trillion, rounded (FormatWholeNumber); without one, in plain digits.
std::string ConvertToTime(const Engine::BigInteger& seconds, const Engine::Culture* culture = nullptr);

/// Measures how many room-to-item configurations the current plan has, under per-item limits, with the counts, the
/// time left and a progress bar on screen and a dialog that cancels. A component builds once.
class SpacePlannerDataBaseBuilder : public Engine::Behaviour {
public:
    struct SpacePlannerDataBaseBuilderTest {
        static void Describe(Engine::TypeBuilder<SpacePlannerDataBaseBuilderTest>& type);
        Engine::Asset<SpacePlannerItemVariable> target;  ///< None counts the rooms left empty.
        int maxNumber = 0;
    };

    static void Describe(Engine::TypeBuilder<SpacePlannerDataBaseBuilder>& type);

    std::vector<SpacePlannerDataBaseBuilderTest> testConfig;

    void BuildDatabase();
    Engine::Routine BuildDatabaseRoutine();
    /// The job of the build, once started.
    const std::shared_ptr<SpacePlannerDataBaseBuilderThread>& Job() const { return plannerDataBaseBuilderThread; }

private:
    void OnDisable() override;
    void CleanUp();
    /// Aborts a job that has not finished, and logs the time taken and the counts reached.
    void EndJob(bool abort);

    std::shared_ptr<SpacePlannerDataBaseBuilderThread> plannerDataBaseBuilderThread;
    Engine::RoutineHandle currentRoutine;
    bool started = false;
    bool cleaned = true;
    double jobStart = 0;  ///< Real time at which the job started.
    bool jobEnded = true;
    std::shared_ptr<bool> stopThread = std::make_shared<bool>(false);
    std::vector<InfoNotifHandle> notices;
    InfoDialogWindow dialog;
    /// The platform's run-in-background setting from before the job, while the job has it on.
    std::optional<bool> ranInBackground;
};

}  // namespace Morvane::SpacePlanning
