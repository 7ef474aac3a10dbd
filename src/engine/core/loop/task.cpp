#include "engine/core/loop/task.h"

#include "engine/core/loop/scheduler.h"

namespace Engine::Detail {

TaskStatus::~TaskStatus() {
    if (failure && !failureSeen) LogFailure("A task failed and nobody looked", failure);
}

void TaskStatus::Fail(std::exception_ptr reason) {
    if (done) return;
    failure = std::move(reason);
    done = true;
}

void TaskStatus::Cancel() {
    if (done) return;
    failure = std::make_exception_ptr(Cancelled());
    done = true;
    // A coroutine unwinds; if it is the one that cancels itself, it does so at its next wait.
    if (const auto running = strand.lock(); running && !running->ended) {
        if (Scheduler* scheduler = Scheduler::Find()) scheduler->End(running);
    }
}

void TaskStatus::RethrowUnlessSucceeded() {
    if (!done) throw Error("The result was asked for while the task was still running.");
    if (failure) {
        failureSeen = true;
        std::rethrow_exception(failure);
    }
}

std::shared_ptr<Strand> BeginTask(std::coroutine_handle<> frame, const Object* owner) {
    if (Scheduler* scheduler = Scheduler::Find()) return scheduler->BeginTask(frame, owner);
    // Without a run the task still runs its first step; a wait then fails it.
    auto strand = std::make_shared<Strand>();
    strand->kind = StrandKind::Task;
    strand->taskFrame = frame;
    strand->running = true;
    return strand;
}

void EndTask(Strand& strand) {
    if (Scheduler* scheduler = Scheduler::Find()) {
        scheduler->EndTask(strand);
    } else {
        strand.taskFrame = {};
        strand.ended = true;
    }
}

}  // namespace Engine::Detail
