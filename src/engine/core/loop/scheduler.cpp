/*
 * Keeps the strands of a run and resumes each in the pass that its wait belongs to. A strand
 * enters through Start or BeginTask; a co_await inside it reaches Suspend, which records the wait
 * and the innermost frame, and RunPass later asks IsOver and calls Resume. Strands end in Finish,
 * or in EndTask when a task's frame goes by itself, while End puts off one that is still running
 * through the stopped list. Ended strands stay listed until the outermost pass is done, so that
 * positions hold while resumed code starts and ends others.
 */
#include "engine/core/loop/scheduler.h"

#include <algorithm>

#include "engine/core/error.h"
#include "engine/core/loop/time_state.h"
#include "engine/core/types/value_type.h"

namespace Engine {

using Detail::Strand;
using Detail::StrandKind;
using Detail::WaitKind;

Scheduler::Scheduler() = default;

Scheduler::~Scheduler() {
    // Whatever is left belongs to objects that outlive the run, or to nobody.
    while (!strands.empty()) {
        // Unwinding runs scope guards, which may start new strands. Those land in the emptied
        // list, and the loop takes them in its next round.
        auto left = std::move(strands);
        strands.clear();
        for (const auto& strand : left) End(strand);
        FinishStopped();
    }
}

RoutineHandle Scheduler::Start(Routine routine, const Object* owner, StrandKind kind) {
    if (!routine.frame) return {};
    auto strand = Add(kind, owner);
    strand->routine = std::move(routine);
    // Must be set before the first step: a Wait reads the strand from its waiter's promise, and an
    // awaited Routine copies it from there into its own.
    strand->routine.frame.promise().strand = strand.get();
    strand->resumeNext = strand->routine.frame;
    Resume(strand);
    return RoutineHandle(strand);
}

std::shared_ptr<Strand> Scheduler::Add(StrandKind kind, const Object* owner) {
    auto strand = std::make_shared<Strand>();
    strand->order = ++lastOrder;
    strand->kind = kind;
    strand->owner = owner;
    if (owner) {
        // Matches the owner's number of entries in byOwner; Disown takes both back together. End
        // and EndAll rely on it to skip objects without strands.
        ++const_cast<Object*>(owner)->strandCount;
        byOwner.emplace(owner, strand);
    }
    strands.push_back(strand);
    ++live;
    return strand;
}

std::shared_ptr<Strand> Scheduler::BeginTask(std::coroutine_handle<> frame, const Object* owner) {
    auto strand = Add(StrandKind::Task, owner);
    strand->taskFrame = frame;
    strand->running = true;  // a task's first step follows at once, inside the call that made it
    return strand;
}

void Scheduler::EndTask(Strand& strand) {
    // The frame is being destroyed: by its own end, or by Finish.
    strand.taskFrame = {};
    // Finish marks the strand ended before it destroys a task's frame, so the call that this
    // destruction causes stops here and the strand is counted once.
    if (strand.ended) return;
    strand.ended = true;
    strand.running = strand.waiting = false;
    Disown(strand);
    --live;
    ++endings;
}

void Scheduler::Suspend(Strand& strand, std::coroutine_handle<> waiter, Detail::Wait wait) {
    strand.running = false;
    if (strand.stopRequested || strand.ended) return;  // it unwinds once control is back with the scheduler
    const Detail::TimeState* time = Detail::CurrentTime();
    const double frameNow = time ? time->now : 0;
    switch (wait.kind) {
        case WaitKind::ScaledTime:
            strand.deadline = frameNow + wait.seconds;
            break;
        case WaitKind::RealTime:
            strand.deadline = Time::Real() + wait.seconds;
            break;
        default:
            break;
    }
    const Pass pass = wait.kind == WaitKind::EndOfFrame  ? Pass::EndOfFrame
                      : wait.kind == WaitKind::FixedStep ? Pass::FixedStep
                                                         : Pass::AfterUpdates;
    strand.waitFrame = Time::Frame();
    // RunPass raises the count before it resumes anything, so a wait begun inside a pass carries
    // that pass's own number.
    strand.waitPass = passes[static_cast<int>(pass)];
    strand.wait = std::move(wait);
    strand.resumeNext = waiter;
    strand.waiting = true;
}

void Scheduler::Resume(const std::shared_ptr<Strand>& strand) {
    if (strand->ended || strand->stopRequested || !strand->resumeNext) return;
    strand->waiting = false;
    strand->running = true;
    // Cleared before control enters the coroutine, because its next wait stores a new handle
    // during this very call.
    std::exchange(strand->resumeNext, {}).resume();
    strand->running = false;
    // Only a routine's frame is tested for completion. A task's strand holds an empty routine and
    // reports its end through EndTask.
    if (!strand->ended && (strand->stopRequested || (strand->routine.frame && strand->routine.frame.done()))) {
        Finish(*strand);
    }
    FinishStopped();
}

void Scheduler::End(const std::shared_ptr<Strand>& strand) {
    if (strand->ended) return;
    // Ownership goes at once, even if the unwinding has to wait, so the strand keeps no pointer to
    // an object that may be gone by then.
    Disown(*strand);
    if (strand->running) {
        // A second End on a running strand must not list it twice.
        if (!strand->stopRequested) {
            strand->stopRequested = true;
            stopped.push_back(strand);
        }
        return;
    }
    Finish(*strand);
}

void Scheduler::Finish(Strand& strand) {
    if (strand.ended) return;
    strand.ended = true;
    strand.waiting = false;
    // Drops the condition along with whatever it captured.
    strand.wait = {};
    const Object* owner = strand.owner;
    Disown(strand);
    --live;
    ++endings;
    if (strand.routine.frame) {
        // Read before the move below, which leaves the strand without a frame. Only a completed
        // routine can have a failure to report; one stopped midway is just unwound.
        const bool completed = strand.routine.frame.done();
        const Routine dying = std::move(strand.routine);  // destroying the frames runs their scope guards
        if (const auto& failure = dying.frame.promise().failure; completed && failure) {
            LogFailure(owner ? fmt::format("A routine of {} failed", ShortNameOf(typeid(*owner))) : "A routine failed",
                       failure);
        }
    } else if (strand.taskFrame) {
        std::exchange(strand.taskFrame, {}).destroy();
    }
}

void Scheduler::Disown(Strand& strand) {
    if (!strand.owner) return;
    const Object* owner = std::exchange(strand.owner, nullptr);
    --const_cast<Object*>(owner)->strandCount;
    auto [first, last] = byOwner.equal_range(owner);
    for (auto it = first; it != last; ++it) {
        // An owner may have several strands under the same key, so the entry is picked by address.
        if (it->second.get() == &strand) {
            byOwner.erase(it);
            break;
        }
    }
}

void Scheduler::EndOwned(const Object& owner, StrandKind kind, bool all) {
    // Collected first, because End erases from byOwner and would invalidate the iterators. The
    // copies also keep the strands alive meanwhile.
    std::vector<std::shared_ptr<Strand>> ending;
    auto [first, last] = byOwner.equal_range(&owner);
    for (auto it = first; it != last; ++it) {
        if (all || it->second->kind == kind) ending.push_back(it->second);
    }
    // Start order, so that routines unwind as they would have ended.
    std::ranges::sort(ending, {}, &Strand::order);
    for (const auto& strand : ending) End(strand);
}

void Scheduler::EndUnowned() {
    // A copy, since scope guards that run in End may add to the list being walked.
    std::vector<std::shared_ptr<Strand>> ending;
    for (const auto& strand : strands) {
        if (!strand->owner && !strand->ended) ending.push_back(strand);
    }
    for (const auto& strand : ending) End(strand);
    FinishStopped();
}

void Scheduler::FinishStopped() {
    // A strand that was ended while running is finished once it is no longer running.
    for (std::size_t i = 0; i < stopped.size();) {
        if (stopped[i]->running) {
            ++i;
            continue;
        }
        // Taken off the list before it unwinds, as its scope guards may end other strands and
        // change the list. The search then restarts from the front for the same reason.
        auto strand = std::move(stopped[i]);
        stopped.erase(stopped.begin() + static_cast<std::ptrdiff_t>(i));
        Finish(*strand);
        i = 0;
    }
}

void Scheduler::ResumeAfterUpdates() {
    RunPass(Pass::AfterUpdates);
}

void Scheduler::ResumeAtEndOfFrame() {
    RunPass(Pass::EndOfFrame);
}

void Scheduler::ResumeAfterFixedStep() {
    RunPass(Pass::FixedStep);
}

bool Scheduler::IsOver(Strand& strand, Pass pass) {
    const Detail::Wait& wait = strand.wait;
    const bool laterFrame = Time::Frame() > strand.waitFrame;
    // Passes are counted rather than frames, so that two fixed steps in one frame count as two: a
    // wait begun in fixed pass 7 is over in pass 8, even within the same frame.
    const bool earlierPass = strand.waitPass < passes[static_cast<int>(pass)];
    switch (wait.kind) {
        case WaitKind::Frame:
            return pass == Pass::AfterUpdates && laterFrame;
        case WaitKind::EndOfFrame:
            return pass == Pass::EndOfFrame && earlierPass;
        case WaitKind::FixedStep:
            return pass == Pass::FixedStep && earlierPass;
        case WaitKind::ScaledTime: {
            const Detail::TimeState* time = Detail::CurrentTime();
            return pass == Pass::AfterUpdates && laterFrame && time && time->now >= strand.deadline;
        }
        case WaitKind::RealTime:
            return pass == Pass::AfterUpdates && laterFrame && Time::Real() >= strand.deadline;
        case WaitKind::Condition:
            return pass == Pass::AfterUpdates && laterFrame && (!wait.isOver || wait.isOver());
        case WaitKind::Operation:
            // Tests for an earlier pass, not an earlier frame, so something awaited during the
            // frame's updates can end in that frame's pass. A Condition wait has to see a later
            // frame.
            return pass == Pass::AfterUpdates && earlierPass && (!wait.isOver || wait.isOver());
    }
    return false;
}

void Scheduler::RunPass(Pass pass) {
    FinishStopped();
    ++passes[static_cast<int>(pass)];
    ++iterating;
    // Strands that wait for another one to end look again when one has ended in this pass, so that awaiting a
    // routine or task loses no frame, whichever was started first.
    bool firstRound = true;
    // If strand 1 awaits strand 2, which ends in the first round, endings goes from 4 to 5 and a
    // second round resumes strand 1. A round without endings is the last.
    for (std::uint64_t endedBefore = endings; firstRound || endings != endedBefore; firstRound = false) {
        endedBefore = endings;
        // Strands started during this round lie beyond the count; Start has already run their
        // first step.
        const std::size_t count = strands.size();
        for (std::size_t i = 0; i < count && i < strands.size(); ++i) {
            // A copy of the pointer, because resumed code may start strands and make the vector
            // reallocate.
            const std::shared_ptr<Strand> strand = strands[i];
            if (!strand->waiting || strand->ended || strand->stopRequested) continue;
            if (!firstRound && strand->wait.kind != WaitKind::Operation) continue;
            bool over = false;
            try {
                over = IsOver(*strand, pass);
            } catch (...) {
                // A condition that throws ends its own strand, and the pass goes on with the
                // others.
                LogFailure("A routine's wait failed");
                End(strand);
                continue;
            }
            if (over) Resume(strand);
        }
        // Operation waits end only after updates, so the other passes need no further round.
        if (pass != Pass::AfterUpdates) break;
    }
    // A pass may run inside another one. Only the outermost sweeps, since erasing would shift the
    // positions that an outer loop still uses.
    if (--iterating == 0) Sweep();
}

void Scheduler::Sweep() {
    // The remaining strands keep their relative order, which RunPass needs to resume them in start
    // order.
    std::erase_if(strands, [](const std::shared_ptr<Strand>& strand) { return strand->ended; });
}

}  // namespace Engine
