#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/core/loop/routine.h"
#include "engine/core/object.h"

namespace Engine {

namespace Detail {

/// Why a strand was started, which decides what ends it besides its own end, a stop by handle and the
/// destruction of its owner.
enum class StrandKind : std::uint8_t {
    Routine,  ///< Also ends when its owner is deactivated.
    Call,     ///< A delayed or repeated call: goes on while its owner is inactive.
    Task,     ///< Goes on while its owner is inactive; ending it early counts as a cancellation.
};

/// The routines behind delayed and repeated calls, in scaled time and one frame at the least. A call that throws
/// is logged, and a repeated one goes on.
Routine CallLater(double seconds, std::function<void()> call);
Routine CallRepeatedly(double firstDelay, double interval, std::function<void()> call);

struct Strand {
    std::uint64_t order = 0;  ///< Start order, which is the order that waits end in.
    StrandKind kind = StrandKind::Routine;
    const Object* owner = nullptr;

    Routine routine;                     ///< The outermost frame of a routine; a task's frame owns itself.
    std::coroutine_handle<> taskFrame;   ///< The outermost frame of a task while it lives.
    std::coroutine_handle<> resumeNext;  ///< The innermost frame, which resumes when the wait is over.

    Wait wait;
    double deadline = 0;
    std::int64_t waitFrame = 0;  ///< The frame in which the wait began.
    std::uint64_t waitPass = 0;  ///< The number of passes of its kind that had begun by then.
    bool waiting = false;
    bool running = false;
    bool stopRequested = false;  ///< Ended while running: it unwinds as soon as it is suspended.
    bool ended = false;
};

}  // namespace Detail

/// The routines and tasks of the current run: `Scheduler::Current()`. It belongs to the Runtime and outlives
/// every object and service of the run.
///
/// Each routine or task runs on a strand: the routine with the routines it awaits inside it. Strands resume in
/// the order they were started, in the pass that their wait belongs to: after the frame's updates, at the end of
/// the frame, or after each fixed step. Ending a strand destroys its frames, so their scope guards run; one that
/// is running at the time unwinds at its next wait instead.
///
/// What the scene world builds on it:
/// - `Start(routine, &behaviour)` for a behaviour's routine, after checking that its object is active;
///   `Start(Detail::CallLater(...), &behaviour, StrandKind::Call)` for delayed and repeated calls.
/// - `End(behaviour, StrandKind::Routine)` when its object stops being active in the hierarchy, and to stop all
///   of its routines; `End(behaviour, StrandKind::Call)` to cancel its calls.
/// - Object::EndLife ends every strand of the object, tasks included.
/// - `mayStart`, for routines that operations return when called by name.
/// None of these cost more than a test when the object has never had a strand.
class Scheduler {
public:
    Scheduler();
    ~Scheduler();
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    /// The run's scheduler. Throws Error when there is no run.
    static Scheduler& Current();
    /// Null when there is no run.
    static Scheduler* Find();

    /// Runs the routine's first step now, on behalf of `owner` (null for none). An empty routine, or one whose
    /// first step is its last, gives a handle that is not running. What the routine throws is logged.
    RoutineHandle Start(Routine routine, const Object* owner, Detail::StrandKind kind = Detail::StrandKind::Routine);

    /// Ends the strands of one kind that `owner` started.
    void End(const Object& owner, Detail::StrandKind kind) {
        if (owner.strandCount > 0) EndOwned(owner, kind, false);
    }
    /// Ends every strand of `owner`.
    void EndAll(const Object& owner) {
        if (owner.strandCount > 0) EndOwned(owner, Detail::StrandKind::Routine, true);
    }
    /// Ends every strand that belongs to no object.
    void EndUnowned();

    /// The passes, which the runtime runs as steps of its phases.
    void ResumeAfterUpdates();
    void ResumeAtEndOfFrame();
    void ResumeAfterFixedStep();

    /// Whether `owner` may start a routine that an operation called by name returned (Detail::StartOn). The scene
    /// world sets it, so that none starts on an inactive object; it logs why it refuses. Unset, all may.
    static inline bool (*mayStart)(const Object& owner) = nullptr;

    /// Strands that have not ended.
    int LiveCount() const { return live; }

    // For the awaitables and tasks.
    void Suspend(Detail::Strand& strand, std::coroutine_handle<> waiter, Detail::Wait wait);
    std::shared_ptr<Detail::Strand> BeginTask(std::coroutine_handle<> frame, const Object* owner);
    void EndTask(Detail::Strand& strand);
    void End(const std::shared_ptr<Detail::Strand>& strand);

private:
    enum class Pass { AfterUpdates, EndOfFrame, FixedStep };

    std::shared_ptr<Detail::Strand> Add(Detail::StrandKind kind, const Object* owner);
    void Resume(const std::shared_ptr<Detail::Strand>& strand);
    void Finish(Detail::Strand& strand);
    void Disown(Detail::Strand& strand);
    void EndOwned(const Object& owner, Detail::StrandKind kind, bool all);
    void RunPass(Pass pass);
    bool IsOver(Detail::Strand& strand, Pass pass);
    void FinishStopped();
    void Sweep();

    std::vector<std::shared_ptr<Detail::Strand>> strands;  ///< In start order; ended ones until swept.
    std::unordered_multimap<const Object*, std::shared_ptr<Detail::Strand>> byOwner;
    std::vector<std::shared_ptr<Detail::Strand>> stopped;  ///< Ended while running, not yet unwound.
    std::uint64_t lastOrder = 0;
    std::uint64_t endings = 0;  ///< Strands ended so far.
    std::uint64_t passes[3] = {};
    int iterating = 0;
    int live = 0;
};

}  // namespace Engine
