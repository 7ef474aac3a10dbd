#pragma once

#include <concepts>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/behaviour.h"

namespace Morvane::Events {

/// A listener of a MorvaneEvent. Listeners are told apart by identity, so keep the pointer to unregister it.
using MorvaneEventDelegate = std::shared_ptr<const std::function<void()>>;

inline MorvaneEventDelegate MakeListener(std::function<void()> call) {
    return std::make_shared<const std::function<void()>>(std::move(call));
}

/// A named signal that any component may raise and any may listen to. Raising calls the listeners from the last
/// registered to the first; one registered during a raise waits for the next. It keeps its listeners for the run.
class MorvaneEvent : public Engine::DataAsset {
public:
    static void Describe(Engine::TypeBuilder<MorvaneEvent>& type);

    void RegisterListener(const MorvaneEventDelegate& listener);
    void UnregisterListener(const MorvaneEventDelegate& listener);
    void Raise();

    const std::vector<MorvaneEventDelegate>& eventListeners() const { return listeners; }

protected:
    void OnEnable() override { KeepLoaded(); }

private:
    std::vector<MorvaneEventDelegate> listeners;
};

}  // namespace Morvane::Events

namespace Morvane::DataType {

/// A signal asset with one event, whose subscribers run in the order they subscribed.
class MorvaneDataEvent : public Engine::DataAsset {
public:
    static void Describe(Engine::TypeBuilder<MorvaneDataEvent>& type);

    std::string DeveloperDescription;
    Engine::Event<> OnEventRaised;

    void Raise() { OnEventRaised.Raise(); }
};

}  // namespace Morvane::DataType

namespace Morvane::Events {

/// Passes a MorvaneDataEvent on to what a designer wired, while enabled. With debounceDelay, any number of raises in
/// one frame come out as one, in the next frame's update.
class MorvaneEventListener : public Engine::Behaviour {
public:
    static void Describe(Engine::TypeBuilder<MorvaneEventListener>& type);

    Engine::Asset<DataType::MorvaneDataEvent> dataEvent;  ///< Optional: without one, nothing is passed on.
    bool debounceDelay = false;
    Engine::DesignerEvent<> Response;

    /// A relay waits for the next frame.
    bool needToSend = false;

private:
    void OnEnable() override;
    void OnUpdate() override;
    void OnRaised();
};

/// Tells a yes-or-no state the four ways that designers wire it: the state, its negation, and then `whenTrue` or
/// `whenFalse`.
void RaiseFourWays(bool state, const Engine::DesignerEvent<bool>& changed, const Engine::DesignerEvent<bool>& inverted,
                   const Engine::DesignerEvent<>& whenTrue, const Engine::DesignerEvent<>& whenFalse);

/// The four events of a class that tells a yes-or-no state. The class derives from it and calls DescribeStateEvents
/// where the events stand among its fields.
struct StateEvents {
    Engine::DesignerEvent<bool> onEventChange;
    Engine::DesignerEvent<bool> onEventChangeInverted;
    Engine::DesignerEvent<> onEventChangeTrue;
    Engine::DesignerEvent<> onEventChangeFalse;

    /// Raises all four, whether the state changed or not.
    void Dispatch(bool s) const {
        RaiseFourWays(s, onEventChange, onEventChangeInverted, onEventChangeTrue, onEventChangeFalse);
    }
};

template <std::derived_from<StateEvents> T>
Engine::TypeBuilder<T>& DescribeStateEvents(Engine::TypeBuilder<T>& type) {
    return type.Field("onEventChange", &T::onEventChange)
        .Field("onEventChangeInverted", &T::onEventChangeInverted)
        .Field("onEventChangeTrue", &T::onEventChangeTrue)
        .Field("onEventChangeFalse", &T::onEventChangeFalse);
}

}  // namespace Morvane::Events

/// Designer event lists with the argument types that code raises them with.
namespace VornTools::Events {
using IntEvent = Engine::DesignerEvent<int>;
using IntIntEvent = Engine::DesignerEvent<int, int>;
using IntBoolEvent = Engine::DesignerEvent<int, bool>;
using IntFloatEvent = Engine::DesignerEvent<int, float>;
using IntStringEvent = Engine::DesignerEvent<int, std::string>;
using IntVector2Event = Engine::DesignerEvent<int, Engine::Vec2>;
using IntVector3Event = Engine::DesignerEvent<int, Engine::Vec3>;
using IntVector4Event = Engine::DesignerEvent<int, Engine::Vec4>;
using StringEvent = Engine::DesignerEvent<std::string>;
using BoolEvent = Engine::DesignerEvent<bool>;
using FloatEvent = Engine::DesignerEvent<float>;
using Vector2Event = Engine::DesignerEvent<Engine::Vec2>;
using Vector3Event = Engine::DesignerEvent<Engine::Vec3>;
using Vector4Event = Engine::DesignerEvent<Engine::Vec4>;
}  // namespace VornTools::Events
