#pragma once

#include "engine/core/behaviour.h"
#include "engine/input/input.h"
#include "engine/ui/controls.h"

namespace Morvane::Bindings {

/// Makes a UI element an auto-repeat button: an event on the press, repeats while held, sooner and sooner up to
/// an end rate, and an event on the release. A control on the object that is not interactable stops it.
class PushButtonRepeat : public Engine::Behaviour, public Engine::PointerDownHandler, public Engine::PointerUpHandler {
public:
    static void Describe(Engine::TypeBuilder<PushButtonRepeat>& type);

    float m_RepeatDelay = 1;           ///< Seconds from the press to the first repeat.
    float m_StartRepeatFrequency = 2;  ///< Repeats per second at the first repeat.
    float m_EndRepeatFrequency = 10;   ///< Repeats per second at the end of the ramp.
    float m_FrequencyRamp = 5;         ///< Seconds from the first repeat to the end rate; 0 for the end rate at once.
    Engine::DesignerEvent<> onPressEvent;
    Engine::DesignerEvent<> onRepeatEvent;
    Engine::DesignerEvent<> onReleaseEvent;

    bool State() const { return mState; }
    void SetState(bool pressed);

    void OnPointerDown(Engine::PointerEventData& data) override;
    void OnPointerUp(Engine::PointerEventData& data) override;

private:
    void OnEnable() override { mySelectable = Get<Engine::Selectable>(); }
    void OnDisable() override { SetState(false); }
    Engine::Routine ProcessRoutine();
    bool Usable() const { return !mySelectable || mySelectable->IsInteractable(); }

    bool mState = false;
    Engine::RoutineHandle currentRoutine;
    Engine::Handle<Engine::Selectable> mySelectable;
};

/// Watches keyboard chords and tells when each goes down and up.
class KeyboadPressBehaviour : public Engine::Behaviour {
public:
    struct KeyboadPressItem {
        static void Describe(Engine::TypeBuilder<KeyboadPressItem>& type);
        std::vector<Engine::Key> keys;
        /// The chord counts only in the frame that its last key goes down.
        bool checkFramePress = true;
        Engine::DesignerEvent<bool> onKeysPressed;
        Engine::DesignerEvent<> onKeysPressEvent;
        Engine::DesignerEvent<> onKeysReleaseEvent;

        bool State() const { return _state; }
        void UpdateState();

    private:
        bool _state = false;
    };

    static void Describe(Engine::TypeBuilder<KeyboadPressBehaviour>& type);
    std::vector<KeyboadPressItem> keyItems;

private:
    void OnUpdate() override {
        for (auto& item : keyItems) item.UpdateState();
    }
};

}  // namespace Morvane::Bindings
