/*
 * Runs the frames of the engine and owns what lasts for one run: clock, scheduler, workers, steps
 * and services. Hooks are registered once and serve later runs too, while the rest sits in
 * RuntimeState, reached through two globals. The constructor sets these before it runs the start
 * hooks, and the destructor clears them after the services are gone. RunFrame goes through the
 * phases in order, and RunPhase calls the steps that are still subscribed.
 */
#include "engine/core/runtime.h"

#include <algorithm>
#include <array>
#include <atomic>

#include "engine/core/error.h"
#include "engine/core/loop/scheduler.h"
#include "engine/core/loop/time_state.h"
#include "engine/core/loop/worker_pool.h"
#include "engine/core/types/value_type.h"

namespace Engine {

namespace {

// Taken from the last phase, so EndOfFrame must stay last in the enum: it is 9, which makes 10
// phases.
constexpr int kPhaseCount = static_cast<int>(Phase::EndOfFrame) + 1;
constexpr int kFixedStepRoutinesOrder = 1000;

Runtime* current = nullptr;

// Hooks are registered while statics are initialised, so they live in function statics.
std::vector<void (*)()>& StartHooks() {
    static std::vector<void (*)()> hooks;
    return hooks;
}

std::vector<void (*)()>& EndHooks(Detail::EndStage stage) {
    static std::array<std::vector<void (*)()>, 2> hooks;
    return hooks[static_cast<int>(stage)];
}

std::vector<void (*)(LiveCounts&)>& CountHooks() {
    static std::vector<void (*)(LiveCounts&)> hooks;
    return hooks;
}

void RunHooks(const std::vector<void (*)()>& hooks, std::string_view what) {
    for (auto* hook : hooks) {
        // One failing hook must not keep the others from running, and an exception that left the
        // destructor of Runtime would terminate the process.
        try {
            hook();
        } catch (...) {
            LogFailure(what);
        }
    }
}

struct StepEntry : Detail::Listener {
    std::function<void()> step;
};

struct Step {
    int order = 0;
    // Weak, because the Subscription that AddStep returns owns the entry: once that is dropped,
    // the step counts as dead.
    std::weak_ptr<StepEntry> entry;
};

}  // namespace

struct RuntimeState {
    explicit RuntimeState(std::shared_ptr<Clock> source) : clock(std::move(source)), time(clock) {}

    void Insert(Phase phase, Step step) {
        auto& steps = phases[static_cast<int>(phase)];
        // The upper bound places a step behind those of equal order. With orders 0, 0, 1000
        // present, a new 0 goes to index 2, ahead of the 1000.
        steps.insert(std::ranges::upper_bound(steps, step.order, {}, &Step::order), std::move(step));
    }

    void RunPhase(Phase phase) {
        const int index = static_cast<int>(phase);
        auto& steps = phases[index];
        runningPhase = index;
        bool sawDead = false;
        for (std::size_t i = 0; i < steps.size(); ++i) {
            // The lock keeps the function alive while it runs, even if the step drops its own
            // subscription.
            const auto entry = steps[i].entry.lock();
            if (!entry || !entry->listening) {
                sawDead = true;
                continue;
            }
            try {
                entry->step();
            } catch (...) {
                LogFailure("A step of the frame failed");
            }
        }
        runningPhase = -1;
        if (sawDead) {
            // Dead steps are erased after the loop, since erasing during it would shift the
            // indices and skip a step.
            std::erase_if(steps, [](const Step& step) {
                const auto entry = step.entry.lock();
                return !entry || !entry->listening;
            });
        }
        // Steps added meanwhile join their phases now, so that a later phase of this frame runs them.
        for (auto& [addedPhase, step] : std::exchange(added, {})) Insert(addedPhase, std::move(step));
    }

    std::shared_ptr<Clock> clock;
    Detail::TimeState time;
    std::unique_ptr<Scheduler> scheduler = std::make_unique<Scheduler>();
    std::unique_ptr<Workers> workers = std::make_unique<Workers>();

    std::array<std::vector<Step>, kPhaseCount> phases;
    std::vector<std::pair<Phase, Step>> added;  ///< While a phase runs.
    int runningPhase = -1;
    bool inFrame = false;
    std::vector<Subscription> ownSteps;

    std::vector<std::shared_ptr<void>> services;                          ///< By slot.
    std::vector<std::pair<std::size_t, std::shared_ptr<void>>> provided;  ///< In the order provided.

    bool quitRequested = false;
    int exitStatus = 0;
    bool paused = false;
    bool ending = false;
};

namespace {
RuntimeState* currentState = nullptr;
}

Runtime::Runtime(std::shared_ptr<Clock> clock) {
    if (current) throw Error("A run of the engine is already going on; end it before starting another.");
    if (!clock) throw Error("A run of the engine needs a clock.");
    state = std::make_unique<RuntimeState>(std::move(clock));
    current = this;
    currentState = state.get();
    // The time, like the globals, must be in place before the start hooks run, as these may
    // already create services and routines.
    Detail::SetCurrentTime(&state->time);

    Scheduler& scheduler = *state->scheduler;
    Workers& workers = *state->workers;
    state->ownSteps.push_back(AddStep(Phase::Begin, [&workers] { workers.RunPosted(); }));
    // The high order puts waiting routines behind the fixed steps that were added with the default
    // order 0.
    state->ownSteps.push_back(
        AddStep(Phase::FixedStep, [&scheduler] { scheduler.ResumeAfterFixedStep(); }, kFixedStepRoutinesOrder));
    state->ownSteps.push_back(AddStep(Phase::Routines, [&scheduler] { scheduler.ResumeAfterUpdates(); }));
    state->ownSteps.push_back(AddStep(Phase::EndOfFrame, [&scheduler] { scheduler.ResumeAtEndOfFrame(); }));

    RunHooks(StartHooks(), "Starting the run");
}

Runtime::~Runtime() {
    // From here on RunFrame returns at once, so a quit handler cannot start another frame.
    state->ending = true;
    try {
        onQuit.Raise();
    } catch (...) {
        LogFailure("Quitting");
    }
    Scheduler& scheduler = *state->scheduler;
    scheduler.EndUnowned();
    RunHooks(EndHooks(Detail::EndStage::Objects), "Destroying the objects");
    // Once more, for routines that were started while the objects were being destroyed.
    scheduler.EndUnowned();
    state->workers->StopAll();
    RunHooks(EndHooks(Detail::EndStage::Assets), "Destroying the assets");

    // Latest first; while one is destroyed, it is no longer found.
    while (!state->provided.empty()) {
        auto [slot, service] = std::move(state->provided.back());
        state->provided.pop_back();
        // The slot is cleared only if it still holds this service. If A was replaced by B, B goes
        // first and empties the slot; when A's turn comes, the slot is null and stays so.
        if (state->services[slot] == service) state->services[slot].reset();
        service.reset();
    }
    // reset() empties the pointer before it deletes, so Scheduler::Find already returns null to
    // code that runs during the destruction.
    state->scheduler.reset();
    state->workers.reset();
    Detail::SetCurrentTime(nullptr);
    current = nullptr;
    currentState = nullptr;
}

Runtime& Runtime::Current() {
    if (!current) throw Error("The engine is not running: make a Runtime first.");
    return *current;
}

bool Runtime::Exists() {
    return current != nullptr;
}

void Runtime::RunFrame() {
    if (state->inFrame) throw Error("A frame cannot be run from inside another.");
    if (state->ending) return;
    state->inFrame = true;
    // A guard, so that the flag also falls when the frame is left by an exception; otherwise later
    // frames would be refused.
    const ScopeGuard leave([this] { state->inFrame = false; });

    state->time.BeginFrame();
    state->RunPhase(Phase::Begin);
    // Runs as often as the time says a step is due: with none due, FixedStep is left out of this
    // frame; with three, it runs three times before Input.
    while (state->time.BeginFixedStep()) {
        state->RunPhase(Phase::FixedStep);
        state->time.EndFixedStep();
    }
    // Begin and FixedStep have had their turn above, so the loop relies on Input following them in
    // the enum.
    for (int phase = static_cast<int>(Phase::Input); phase < kPhaseCount; ++phase) {
        state->RunPhase(static_cast<Phase>(phase));
    }
}

Subscription Runtime::AddStep(Phase phase, std::function<void()> step, int order) {
    auto entry = std::make_shared<StepEntry>();
    entry->step = std::move(step);
    Step added{order, entry};
    // RunPhase is walking a vector of steps by index, and an insertion could move the running step
    // and make it run twice. The new step waits in `added` until the phase is over.
    if (state->runningPhase >= 0) {
        state->added.emplace_back(phase, std::move(added));
    } else {
        state->Insert(phase, std::move(added));
    }
    return Subscription(std::move(entry));
}

void Runtime::RequestQuit(int exitStatus) {
    state->quitRequested = true;
    state->exitStatus = exitStatus;
}

bool Runtime::QuitRequested() const {
    return state->quitRequested;
}

int Runtime::ExitStatus() const {
    return state->exitStatus;
}

void Runtime::SetPaused(bool paused) {
    if (paused == state->paused) return;
    state->paused = paused;
    onPaused.Raise(paused);
}

LiveCounts Runtime::Counts() const {
    LiveCounts counts;
    counts.subscriptions = Subscription::LiveCount();
    // The scheduler is null once the destructor has released it, and the count is then 0.
    counts.routines = state->scheduler ? state->scheduler->LiveCount() : 0;
    for (auto* hook : CountHooks()) hook(counts);
    return counts;
}

Scheduler& Scheduler::Current() {
    Scheduler* scheduler = Find();
    if (!scheduler) throw Error("Routines and tasks need the engine to be running: make a Runtime first.");
    return *scheduler;
}

Scheduler* Scheduler::Find() {
    return currentState ? currentState->scheduler.get() : nullptr;
}

Workers* Workers::Find() {
    return currentState ? currentState->workers.get() : nullptr;
}

bool AtStartOfRun(void (*hook)()) {
    StartHooks().push_back(hook);
    return true;
}

namespace Detail {

bool AtEndOfRun(EndStage stage, void (*hook)()) {
    EndHooks(stage).push_back(hook);
    return true;
}

bool AddCountHook(void (*hook)(LiveCounts&)) {
    CountHooks().push_back(hook);
    return true;
}

std::size_t NewServiceSlot() {
    static std::atomic<std::size_t> slots = 0;
    // Slots are numbered for the whole process, one for each service type that asks, and are not
    // reused between runs.
    return slots++;
}

void* FindService(std::size_t slot) {
    if (!currentState) return nullptr;
    const auto& services = currentState->services;
    // A new run starts with an empty vector although slots were given out earlier, so a slot
    // beyond its end means that the service is not there yet.
    return slot < services.size() ? services[slot].get() : nullptr;
}

void AddService(std::size_t slot, std::shared_ptr<void> service) {
    if (!currentState) throw Error("A service was provided while the engine is not running: make a Runtime first.");
    auto& state = *currentState;
    // Slot 4 in an empty vector makes it 5 long; slots 0 to 3 stay null and are reported as not
    // found.
    if (slot >= state.services.size()) state.services.resize(slot + 1);
    // One that is replaced stays until the end of the run: others may still hold it.
    state.services[slot] = service;
    state.provided.emplace_back(slot, std::move(service));
}

void ThrowNoService(const std::type_info& type) {
    throw Error("The run has no {}: it must be provided with ProvideService before it is used.", ShortNameOf(type));
}

}  // namespace Detail

}  // namespace Engine
