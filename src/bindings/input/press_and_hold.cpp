/*
 * Turns held input into designer events: a pointer held on an element gives a press, repeats at a
 * changing rate and a release, and a set of held keys gives a press and a release. The pointer
 * side passes its state changes through SetState, which starts and stops the repeat routine. The
 * keyboard side polls the input on update and raises events only when the polled state differs
 * from the stored one.
 */
#include "bindings/input/press_and_hold.h"

#include "engine/core/loop/time.h"

namespace Morvane::Bindings {

void PushButtonRepeat::Describe(Engine::TypeBuilder<PushButtonRepeat>& type) {
    type.Field("m_RepeatDelay", &PushButtonRepeat::m_RepeatDelay)
        .Field("m_StartRepeatFrequency", &PushButtonRepeat::m_StartRepeatFrequency)
        .Field("m_EndRepeatFrequency", &PushButtonRepeat::m_EndRepeatFrequency)
        .Field("m_FrequencyRamp", &PushButtonRepeat::m_FrequencyRamp)
        .Field("onPressEvent", &PushButtonRepeat::onPressEvent)
        .Field("onRepeatEvent", &PushButtonRepeat::onRepeatEvent)
        .Field("onReleaseEvent", &PushButtonRepeat::onReleaseEvent)
        .Property("State", &PushButtonRepeat::State);
}

void PushButtonRepeat::OnPointerDown(Engine::PointerEventData&) {
    SetState(Usable());
}

void PushButtonRepeat::OnPointerUp(Engine::PointerEventData&) {
    SetState(false);
}

void PushButtonRepeat::SetState(bool pressed) {
    // A second call with the same state does nothing, so a pointer released after the object was
    // disabled raises no second release event.
    if (pressed == mState) return;
    mState = pressed;
    currentRoutine.Stop();
    currentRoutine = {};
    if (pressed) {
        // Stored before the event is raised, so that a press handler calling SetState(false) finds
        // the routine to stop.
        currentRoutine = StartRoutine(ProcessRoutine());
        onPressEvent.Raise();
    } else {
        onReleaseEvent.Raise();
    }
}

Engine::Routine PushButtonRepeat::ProcessRoutine() {
    co_await Engine::Seconds(m_RepeatDelay);
    float t = 0;
    while (true) {
        // Tested only when a repeat is due: a control that stops being interactable during the
        // first delay gets its release when that delay ends, unless the pointer goes up earlier.
        if (!Usable()) {
            SetState(false);
            co_return;
        }
        onRepeatEvent.Raise();
        // With the defaults, t = 0 gives 2 repeats per second and the next is due 0.5 s later; t =
        // 2.5 gives a ramp of 0.5 and a rate of 6.
        const float ramp = m_FrequencyRamp > 0 ? std::clamp(t / m_FrequencyRamp, 0.0f, 1.0f) : 1.0f;
        const float frequency = m_StartRepeatFrequency + (m_EndRepeatFrequency - m_StartRepeatFrequency) * ramp;
        const float due = t + 1 / frequency;
        // At least one frame passes between repeats, so a rate above the frame rate gives one
        // repeat per frame.
        do {
            co_await Engine::NextFrame();
            t += Engine::Time::Delta();
        } while (t < due);
    }
}

void KeyboadPressBehaviour::KeyboadPressItem::Describe(Engine::TypeBuilder<KeyboadPressItem>& type) {
    type.Field("keys", &KeyboadPressItem::keys)
        .Field("checkFramePress", &KeyboadPressItem::checkFramePress)
        .Field("onKeysPressed", &KeyboadPressItem::onKeysPressed)
        .Field("onKeysPressEvent", &KeyboadPressItem::onKeysPressEvent)
        .Field("onKeysReleaseEvent", &KeyboadPressItem::onKeysReleaseEvent)
        .Property("State", &KeyboadPressItem::State);
}

void KeyboadPressBehaviour::KeyboadPressItem::UpdateState() {
    const Engine::Input& input = Engine::Service<Engine::Input>();
    bool down = std::ranges::all_of(keys, [&](Engine::Key key) { return input.IsHeld(key); });
    if (down && checkFramePress) {
        // With this test the state lasts only while some key of the held chord is newly pressed,
        // so the release event normally comes on the next update, even with the keys still down.
        down = std::ranges::any_of(keys, [&](Engine::Key key) { return input.WasPressed(key); });
    }
    if (down == _state) return;
    _state = down;
    if (down) {
        onKeysPressEvent.Raise();
    } else {
        onKeysReleaseEvent.Raise();
    }
    onKeysPressed.Raise(down);
}

void KeyboadPressBehaviour::Describe(Engine::TypeBuilder<KeyboadPressBehaviour>& type) {
    type.Field("keyItems", &KeyboadPressBehaviour::keyItems);
}

ENGINE_REGISTER(PushButtonRepeat, KeyboadPressBehaviour);

}  // namespace Morvane::Bindings
