#pragma once

#include <vector>

#include "engine/core/loop/time.h"
#include "engine/media/audio_source.h"
#include "engine/ui/controls.h"
#include "foundation/data/references.h"
#include "ui/skins/skin_bindings.h"

namespace Morvane {

/// A timed animation of a component of its object, driven by a data asset and started by a click or a submit.
/// A click during a run restarts it only with allowRetrigger.
template <class T, class U>
class AGraphicClickAnimation : public Engine::Behaviour, public Engine::PointerClickHandler, public Engine::SubmitHandler {
public:
    static void Describe(Engine::TypeBuilder<AGraphicClickAnimation>& type) {
        type.Field("mBindingData", &AGraphicClickAnimation::mBindingData)
            .Field("duration", &AGraphicClickAnimation::duration)
            .Field("allowRetrigger", &AGraphicClickAnimation::allowRetrigger)
            .Field("onStateChange", &AGraphicClickAnimation::onStateChange)
            .Field("onStart", &AGraphicClickAnimation::onStart)
            .Field("onRetrigger", &AGraphicClickAnimation::onRetrigger)
            .Field("onEnd", &AGraphicClickAnimation::onEnd)
            .Property("State", &AGraphicClickAnimation::State);
    }

    Engine::Asset<T> mBindingData;
    DataType::FloatReference duration{0.3f};  ///< Seconds of game time.
    bool allowRetrigger = false;
    Engine::DesignerEvent<bool> onStateChange;
    Engine::DesignerEvent<> onStart;
    Engine::DesignerEvent<> onRetrigger;
    Engine::DesignerEvent<> onEnd;

    bool State() const { return currentRoutine.IsRunning(); }

    void Init() {
        if (isInit) return;
        isInit = true;
        mySelectable = Get<Engine::Selectable>();
        mBindingTarget = Get<U>();
    }
    void RefreshSkin() {
        Init();
        if (mBindingData && !State()) DoAnimation(0);
    }

    void OnPointerClick(Engine::PointerEventData&) override { OnSubmit(); }
    void OnSubmit() override {
        Init();
        if (mySelectable && !mySelectable->IsInteractable()) return;
        if (!State()) {
            currentRoutine = StartRoutine(ProcessRoutine());
        } else if (allowRetrigger) {
            _startTime = static_cast<float>(Engine::Time::Now());
            onRetrigger.Raise();
        }
    }

    virtual void DoAnimation(float percent) = 0;

protected:
    void OnEnable() override {
        RefreshSkin();
        if (mBindingData) WhileEnabled(mBindingData->onChanged.Subscribe([this](DataType::AMorvaneData&) { RefreshSkin(); }));
    }
    void OnDisable() override {
        if (!State()) return;
        currentRoutine.Stop();
        DoAnimation(1);
        onStateChange.Raise(false);
        onEnd.Raise();
    }

    Engine::Handle<U> mBindingTarget;
    Engine::Handle<Engine::Selectable> mySelectable;

private:
    Engine::Routine ProcessRoutine() {
        _startTime = static_cast<float>(Engine::Time::Now());
        onStateChange.Raise(true);
        onStart.Raise();
        // A run of no length (or a negative one) has no frames: it shows its end state at once.
        while (duration.Value() > 0) {
            const float p = (static_cast<float>(Engine::Time::Now()) - _startTime) / duration.Value();
            DoAnimation(p);
            co_await Engine::NextFrame();
            if (p >= 1) break;
        }
        DoAnimation(1);
        // Ended here, not stopped: the handle must read as idle to the listeners.
        currentRoutine = {};
        onStateChange.Raise(false);
        onEnd.Raise();
    }

    Engine::RoutineHandle currentRoutine;
    float _startTime = 0;
    bool isInit = false;
};

/// The graphic's colour runs through a gradient on each click.
class GradientGraphicClickAnimation : public AGraphicClickAnimation<DataType::GradientVariable, Engine::Graphic> {
public:
    static void Describe(Engine::TypeBuilder<GradientGraphicClickAnimation>& type);
    void DoAnimation(float percent) override;
};

/// Several graphics flash to a colour and back on each click, their colour skins paused meanwhile.
class ColorGraphicClickAnimation : public Engine::Behaviour, public Engine::PointerClickHandler, public Engine::SubmitHandler {
public:
    struct ColorGraphicClickAnimationItem {
        static void Describe(Engine::TypeBuilder<ColorGraphicClickAnimationItem>& type);
        Engine::Handle<Engine::Graphic> mBindingTarget;
        Engine::Asset<DataType::ColorVariable> mBindingData;
        Engine::Handle<Skin::SkinUiGraphics> mSkinTarget;
        Engine::Color defaultGraphicsColor;
        bool defaultSkinState = false;
        Engine::Color c1, c2;

        bool Usable() const { return mBindingTarget && mBindingData; }
        void Init();
        void PrepareProcess();
        void Lerp(float p);
        void StopProcess();
        void RestoreGraphics();
    };

    static void Describe(Engine::TypeBuilder<ColorGraphicClickAnimation>& type);

    std::vector<ColorGraphicClickAnimationItem> items;
    DataType::FloatReference duration{0.3f};
    bool allowRetrigger = false;
    Engine::DesignerEvent<bool> onStateChange;
    Engine::DesignerEvent<> onStart;
    Engine::DesignerEvent<> onRetrigger;
    Engine::DesignerEvent<> onEnd;

    void Init();
    bool State() const { return currentRoutine.IsRunning(); }
    void SetState(bool value);
    void StopProcess();
    void RestoreGraphics();

    void OnPointerClick(Engine::PointerEventData&) override { OnSubmit(); }
    void OnSubmit() override;

private:
    void OnEnable() override { Init(); }
    void OnDisable() override;
    Engine::Routine ProcessRoutine();

    Engine::Handle<Engine::Selectable> mySelectable;
    Engine::RoutineHandle currentRoutine;
    float _startTime = 0;
    bool isInit = false;
};

/// Plays a sound on each click of an interactable control.
class PlaySoundOnClick : public Engine::Behaviour, public Engine::PointerClickHandler, public Engine::SubmitHandler {
public:
    static void Describe(Engine::TypeBuilder<PlaySoundOnClick>& type);

    Engine::Asset<Engine::AudioClip> sound;
    bool searchAudioSourceInParent = true;

    void Init();
    void OnPointerClick(Engine::PointerEventData&) override { OnSubmit(); }
    void OnSubmit() override;

private:
    Engine::Handle<Engine::AudioSource> source;
    Engine::Handle<Engine::Selectable> mySelectable;
    bool isInit = false;
};

/// The look of a control's state, as scenes store it.
enum class SelectableState { Normal = 0, Highlighted = 1, Pressed = 2, Disabled = 3, Selected = 4 };

/// A button that tells when its look changes state.
class ButtonExtension : public Engine::Button {
public:
    static void Describe(Engine::TypeBuilder<ButtonExtension>& type);

    Engine::DesignerEvent<SelectableState, bool> m_OnStateChanged;  ///< (state, instant)
    SelectableState CurrentSelectionState() const { return current; }

protected:
    void DoStateTransition(Engine::SelectionState next, bool instant) override;

private:
    SelectableState current = SelectableState::Normal;
};

/// Crossfades one more graphic to the colour of its button's state.
class ButtonExtensionColor : public Engine::Behaviour {
public:
    static void Describe(Engine::TypeBuilder<ButtonExtensionColor>& type);

    Engine::Handle<Engine::Graphic> m_TargetGraphic;

    void OnStateChange(SelectableState selectionState, bool instant);

private:
    void OnCreate() override;
    void OnEnable() override;
    Engine::Handle<ButtonExtension> m_Button;
};

}  // namespace Morvane
