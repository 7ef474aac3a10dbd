/*
 * Carries signals from whoever raises them to code listeners and to responses wired by designers.
 * A MorvaneEventListener subscribes to its data event on enabling, then either answers at once or
 * leaves a flag for OnUpdate to spend.
 */
#include "foundation/data/events.h"

#include <algorithm>

#include "foundation/markers/field_markers.h"

namespace Morvane::Events {

void RaiseFourWays(bool state, const Engine::DesignerEvent<bool>& changed, const Engine::DesignerEvent<bool>& inverted,
                   const Engine::DesignerEvent<>& whenTrue, const Engine::DesignerEvent<>& whenFalse) {
    changed.Raise(state);
    inverted.Raise(!state);
    if (state) {
        whenTrue.Raise();
    } else {
        whenFalse.Raise();
    }
}

void MorvaneEvent::Describe(Engine::TypeBuilder<MorvaneEvent>& type) {
    type.Operation("Raise", &MorvaneEvent::Raise);
}

void MorvaneEvent::RegisterListener(const MorvaneEventDelegate& listener) {
    // Null is turned away because Raise dereferences every entry unchecked, and a repeated pointer
    // because it would run twice per raise.
    if (listener && std::ranges::find(listeners, listener) == listeners.end()) listeners.push_back(listener);
}

void MorvaneEvent::UnregisterListener(const MorvaneEventDelegate& listener) {
    std::erase(listeners, listener);
}

void MorvaneEvent::Raise() {
    // A copy, so that listeners may come and go during the pass without one being skipped or called twice.
    const std::vector<MorvaneEventDelegate> pass = listeners;
    // The copy shares ownership, so a listener that unregisters itself stays alive while it runs.
    // One unregistered by another during the pass is still called in it.
    for (auto listener = pass.rbegin(); listener != pass.rend(); ++listener) (**listener)();
}

void MorvaneEventListener::Describe(Engine::TypeBuilder<MorvaneEventListener>& type) {
    type.Field("dataEvent", &MorvaneEventListener::dataEvent)
        .Marked("hint", "Event to register with.")
        .Field("debounceDelay", &MorvaneEventListener::debounceDelay)
        .Field("Response", &MorvaneEventListener::Response)
        .Marked("hint", "Response to invoke when Event is raised.");
}

void MorvaneEventListener::OnEnable() {
    // The asset is read only here, so one assigned while enabled is not heard until the next
    // enabling.
    if (dataEvent) WhileEnabled(dataEvent->OnEventRaised.Subscribe([this] { OnRaised(); }));
}

void MorvaneEventListener::OnRaised() {
    if (debounceDelay) {
        // Three raises before the update set the same flag and give one Response.
        needToSend = true;
    } else {
        Response.Raise();
    }
}

void MorvaneEventListener::OnUpdate() {
    if (!needToSend) return;
    // Cleared before raising, so that a raise set off by the Response itself is kept for the next
    // update.
    needToSend = false;
    Response.Raise();
}

ENGINE_REGISTER(MorvaneEvent, MorvaneEventListener);

}  // namespace Morvane::Events

namespace Morvane::DataType {

void MorvaneDataEvent::Describe(Engine::TypeBuilder<MorvaneDataEvent>& type) {
    Mark(type.Field("DeveloperDescription", &MorvaneDataEvent::DeveloperDescription),
         VornTools::MorvaneTextAreaAttribute{});
    type.Operation("Raise", &MorvaneDataEvent::Raise);
}

ENGINE_REGISTER(MorvaneDataEvent);

}  // namespace Morvane::DataType
