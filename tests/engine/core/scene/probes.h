#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/core/behaviour.h"

namespace Testing {

/// What the probes have heard, in order: "Door.OnCreate".
std::vector<std::string>& Journal();
/// The journal's entries that end in `what`, in order.
std::vector<std::string> Heard(std::string_view what);

/// A behaviour that notes its callbacks in the journal and lets a test act inside them.
class Probe : public Engine::Behaviour {
public:
    static void Describe(Engine::TypeBuilder<Probe>& type);

    /// Runs inside every callback of every probe, after the note.
    static inline std::function<void(Probe&, std::string_view callback)> react;

    int count = 0;
    float speed = 1;
    std::string label;
    Engine::Handle<Engine::SceneObject> target;
    Engine::Handle<Probe> partner;
    std::vector<Engine::Handle<Engine::SceneObject>> targets;
    Engine::DesignerEvent<int> onFired;
    Engine::DesignerEvent<> onPlain;

    int updates = 0;
    int fixedSteps = 0;
    int lateUpdates = 0;

    void Add(int amount) { count += amount; }
    void Reset() { count = 0; }
    void Fire(int value) { onFired.Raise(value); }

    using Behaviour::StartRoutine;

private:
    void Note(std::string_view callback);
    void OnAttached() override { Note("OnAttached"); }
    void OnCreate() override { Note("OnCreate"); }
    void OnEnable() override { Note("OnEnable"); }
    void OnStart() override { Note("OnStart"); }
    void OnDisable() override { Note("OnDisable"); }
    void OnDestroy() override { Note("OnDestroy"); }
    void OnParentChanged() override { Note("OnParentChanged"); }
    void OnPause(bool paused) override { Note(paused ? "OnPause" : "OnResume"); }
    void OnQuit() override { Note("OnQuit"); }
    void OnChildrenChanged() override { Note("OnChildrenChanged"); }
    void OnUpdate() override { ++updates; }
    void OnFixedStep() override { ++fixedSteps; }
    void OnAfterUpdate() override { ++lateUpdates; }
};

/// Needs a Marker beside it.
class Labelled : public Engine::Component {
public:
    static void Describe(Engine::TypeBuilder<Labelled>& type);
};

/// Overrides no frame callback, so it never takes part in a pass.
class Quiet : public Engine::Behaviour {
public:
    static void Describe(Engine::TypeBuilder<Quiet>& type);
    int level = 0;
};

/// A data asset that adds up what it is given.
class Tally : public Engine::DataAsset {
public:
    static void Describe(Engine::TypeBuilder<Tally>& type);
    int total = 0;
    void Add(int amount) { total += amount; }
};

/// A plain component with a text, which an object may also give as "mark": {...}.
class Marker : public Engine::Component {
public:
    static void Describe(Engine::TypeBuilder<Marker>& type);
    std::string text;
    Engine::Handle<Marker> other;
};

}  // namespace Testing
