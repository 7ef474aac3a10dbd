#pragma once

#include <array>

// All that a component is usually written with.
#include "engine/core/data_asset.h"
#include "engine/core/scene/scenes.h"
#include "engine/core/scene/template.h"

namespace Engine {

/// A component that can be switched on and off and takes part in the frame. In JSON it has the field "enabled".
///
/// Its life: OnAttached; OnCreate; then OnEnable and OnDisable in turn, with OnStart once before the first update;
/// OnDestroy. An exception that leaves a callback is logged and the frame goes on.
class Behaviour : public Component {
public:
    static void Describe(TypeBuilder<Behaviour>& type);

    /// The behaviour's own flag.
    bool IsEnabled() const { return enabledFlag; }
    void SetEnabled(bool value);
    /// True from the start of OnEnable to the start of OnDisable.
    bool IsActiveAndEnabled() const { return enableCalled; }

    /// Holds a subscription until the behaviour is disabled: `WhileEnabled(event.Subscribe([this] { ... }));`
    void WhileEnabled(Subscription subscription);

    /// Runs the routine's first step now. It survives disabling the behaviour, and ends when the object is
    /// deactivated or the behaviour destroyed. On an inactive object nothing starts, and a warning is logged.
    RoutineHandle StartRoutine(Routine routine);
    /// For a lambda, whose captures are kept.
    RoutineHandle StartRoutine(std::function<Routine()> body) { return StartRoutine(RoutineOf(std::move(body))); }
    /// Stops what `running` refers to, and starts `routine` in its place.
    void RestartRoutine(RoutineHandle& running, Routine routine);
    void StopAllRoutines();

    /// In scaled time. Unlike routines these go on while the object is inactive; they end with the behaviour.
    RoutineHandle CallAfter(float seconds, std::function<void()> call);
    RoutineHandle CallRepeatedly(float firstDelay, float interval, std::function<void()> call);
    void CancelCalls();

protected:
    virtual void OnEnable() {}
    virtual void OnStart() {}
    virtual void OnDisable() {}

    /// The application went to the background or came back.
    virtual void OnPause(bool /*paused*/) {}
    /// The run is ending; every object is still there.
    virtual void OnQuit() {}

private:
    friend class World;

    // A behaviour that does not override one of these drops out of that pass, and costs nothing from then on.
    virtual void OnFixedStep();
    virtual void OnUpdate();
    virtual void OnAfterUpdate();

    std::vector<Subscription> heldWhileEnabled;
    std::array<int, 3> passSlots{-1, -1, -1};
    bool enabledFlag = true;
    bool enableCalled = false;
    bool startCalled = false;
    std::uint8_t unusedPasses = 0;
};

}  // namespace Engine
