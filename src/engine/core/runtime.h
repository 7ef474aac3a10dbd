#pragma once

#include <functional>
#include <memory>
#include <typeinfo>

#include "engine/core/event.h"
#include "engine/core/loop/time.h"

namespace Engine {

/// The steps of a frame, in order. The callbacks of behaviours run first in their phase.
enum class Phase {
    Begin,        ///< What other threads have posted; transfers; the window's events.
    FixedStep,    ///< Once for each fixed step that is due: OnFixedStep, then physics and contacts.
    Input,        ///< Pointers, gestures and controls.
    Update,       ///< OnStart of the newly enabled, then OnUpdate.
    Routines,     ///< Routines and tasks whose wait is over.
    Animation,    ///< Clips, timelines and particles.
    AfterUpdate,  ///< OnAfterUpdate.
    Layout,
    Render,
    EndOfFrame,  ///< Routines that waited for it; then destruction and scene changes.
};

/// The counts that return to their earlier values when nothing leaks.
struct LiveCounts {
    int objects = 0;
    int components = 0;
    int assets = 0;
    int subscriptions = 0;
    int routines = 0;

    bool operator==(const LiveCounts&) const = default;
};

struct RuntimeState;

/// One run of the engine: its scenes, assets, services and time. There is one at a time, made by main() or by a
/// test, on what is then the main thread. Ending it quits, destroys every object, joins the workers, destroys the
/// assets and last the services, latest first.
class Runtime {
public:
    explicit Runtime(std::shared_ptr<Clock> clock = std::make_shared<SystemClock>());
    ~Runtime();
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;

    /// Throws Error if there is none.
    static Runtime& Current();
    static bool Exists();

    void RunFrame();

    /// Adds a step to every frame. Steps of one phase run by rising `order`, then as they were added; one added
    /// during its own phase runs from the next frame. The engine's own steps have order 0: posted work and the ends
    /// of workers in Begin, and the routines of Routines and EndOfFrame. Routines that wait for a fixed step run
    /// at order 1000, after physics.
    Subscription AddStep(Phase phase, std::function<void()> step, int order = 0);

    /// The host leaves its loop after this frame.
    void RequestQuit(int exitStatus = 0);
    bool QuitRequested() const;
    int ExitStatus() const;

    /// The host reports that the application went to the background or came back.
    void SetPaused(bool paused);

    /// Subscriptions and routines are counted here, the rest by the hooks of Detail::AddCountHook.
    LiveCounts Counts() const;

    Event<bool> onPaused;
    Event<> onQuit;

private:
    friend struct RuntimeState;
    std::unique_ptr<RuntimeState> state;
};

namespace Detail {

/// The stages of ending a run. After onQuit: the Objects hooks destroy every object; then the routines that
/// belong to none end and the workers are stopped and joined; then the Assets hooks run; then the services go,
/// latest first.
enum class EndStage { Objects, Assets };
/// Has `hook` run at that stage of the end of every run. Call it while statics are initialised, like
/// AtStartOfRun.
bool AtEndOfRun(EndStage stage, void (*hook)());

/// Lets `hook` fill in the counts that Runtime::Counts does not know of: objects, components, assets.
bool AddCountHook(void (*hook)(LiveCounts&));

std::size_t NewServiceSlot();
void* FindService(std::size_t slot);
void AddService(std::size_t slot, std::shared_ptr<void> service);
[[noreturn]] void ThrowNoService(const std::type_info& type);

template <class T>
std::size_t ServiceSlot() {
    static const std::size_t slot = NewServiceSlot();
    return slot;
}
}  // namespace Detail

/// The run's T, or null if it has none yet, or no longer, or there is no run. Destructors use this one.
template <class T>
T* FindService() {
    return static_cast<T*>(Detail::FindService(Detail::ServiceSlot<T>()));
}

/// Makes `service` the run's T: the chosen form of an interface, or one that needs arguments.
template <class T>
T& ProvideService(std::type_identity_t<std::shared_ptr<T>> service) {
    T& provided = *service;
    Detail::AddService(Detail::ServiceSlot<T>(), std::move(service));
    return provided;
}

/// The run's one T, made on first use. This is where state lives that would otherwise be static.
template <class T>
T& Service() {
    if (T* service = FindService<T>()) return *service;
    if constexpr (std::is_default_constructible_v<T>) {
        return ProvideService<T>(std::make_shared<T>());
    } else {
        Detail::ThrowNoService(typeid(T));
    }
}

/// Has `hook` run at the start of every run, before anything is loaded. Call it while statics are initialised:
/// `static const bool added = AtStartOfRun([] { Service<Telemetry>(); });`
bool AtStartOfRun(void (*hook)());

}  // namespace Engine
