/*
 * Gives clicks their visible and audible response: colour flashes, a sound, and button states
 * passed on to other graphics. A flash starts in OnSubmit, runs as a routine that prepares the
 * items, blends them in each frame and restores them, and raises events at its start and end.
 * StopProcess closes a run whether it finishes or is cut short. Separately, ButtonExtension
 * announces each state transition, and ButtonExtensionColor on the same object turns it into a
 * colour fade.
 */
#include "ui/widgets/click_feedback.h"

#include <algorithm>

#include "engine/core/loop/time.h"
#include "engine/core/types/enums.h"

namespace Morvane {

using namespace Engine;

void GradientGraphicClickAnimation::Describe(TypeBuilder<GradientGraphicClickAnimation>& type) {
    type.Base<AGraphicClickAnimation<DataType::GradientVariable, Graphic>>();
}

void GradientGraphicClickAnimation::DoAnimation(float percent) {
    if (!mBindingData || !mBindingTarget || !mBindingData->Value()) return;
    mBindingTarget->SetColor(mBindingData->Value()->Evaluate(percent));
}

// Flashes

void ColorGraphicClickAnimation::ColorGraphicClickAnimationItem::Describe(TypeBuilder<ColorGraphicClickAnimationItem>& type) {
    type.Field("mBindingTarget", &ColorGraphicClickAnimationItem::mBindingTarget)
        .Field("mBindingData", &ColorGraphicClickAnimationItem::mBindingData);
}

// Remembers the colour the graphic has at first use, before any flash has touched it; StopProcess
// and RestoreGraphics return to this colour.
void ColorGraphicClickAnimation::ColorGraphicClickAnimationItem::Init() {
    if (!mBindingTarget) return;
    mSkinTarget = mBindingTarget->Get<Skin::SkinUiGraphics>();
    defaultGraphicsColor = mBindingTarget->GetColor();
}

// Switches the skin off for the run, so that a theme change cannot paint over the flash.
// defaultSkinState records that this run did so; a skin that was already disabled is therefore not
// enabled at the end.
void ColorGraphicClickAnimation::ColorGraphicClickAnimationItem::PrepareProcess() {
    defaultSkinState = false;
    if (mSkinTarget && mSkinTarget->IsEnabled() && mSkinTarget->BindingData()) {
        mSkinTarget->SetEnabled(false);
        defaultSkinState = true;
    }
    c1 = defaultSkinState ? mSkinTarget->BindingData()->Value() : defaultGraphicsColor;
    // Without flash data both ends are equal, so the item keeps its colour during the run.
    c2 = mBindingData ? mBindingData->Value() : c1;
}

void ColorGraphicClickAnimation::ColorGraphicClickAnimationItem::Lerp(float p) {
    if (!mBindingTarget) return;
    // The last step of a run usually overshoots: at a progress of 1.1 the caller passes 2 * (1 -
    // 1.1) = -0.2, which becomes 0 and gives c1.
    p = std::clamp(p, 0.0f, 1.0f);
    mBindingTarget->SetColor({c1.r + (c2.r - c1.r) * p, c1.g + (c2.g - c1.g) * p, c1.b + (c2.b - c1.b) * p,
                              c1.a + (c2.a - c1.a) * p});
}

void ColorGraphicClickAnimation::ColorGraphicClickAnimationItem::StopProcess() {
    if (mBindingTarget) mBindingTarget->SetColor(defaultGraphicsColor);
    // The skin comes back after the colour is restored, because enabling it repaints the graphic
    // from its asset; in the other order the remembered colour would cover the theme's.
    if (defaultSkinState && mSkinTarget) mSkinTarget->SetEnabled(true);
    defaultSkinState = false;
}

void ColorGraphicClickAnimation::ColorGraphicClickAnimationItem::RestoreGraphics() {
    if (mBindingTarget) mBindingTarget->SetColor(defaultGraphicsColor);
}

void ColorGraphicClickAnimation::Describe(TypeBuilder<ColorGraphicClickAnimation>& type) {
    type.Field("items", &ColorGraphicClickAnimation::items)
        .Field("duration", &ColorGraphicClickAnimation::duration)
        .Field("allowRetrigger", &ColorGraphicClickAnimation::allowRetrigger)
        .Field("onStateChange", &ColorGraphicClickAnimation::onStateChange)
        .Field("onStart", &ColorGraphicClickAnimation::onStart)
        .Field("onRetrigger", &ColorGraphicClickAnimation::onRetrigger)
        .Field("onEnd", &ColorGraphicClickAnimation::onEnd)
        .Property("State", &ColorGraphicClickAnimation::State, &ColorGraphicClickAnimation::SetState);
}

void ColorGraphicClickAnimation::Init() {
    if (isInit) return;
    isInit = true;
    mySelectable = Get<Selectable>();
    for (auto& item : items) item.Init();
}

void ColorGraphicClickAnimation::SetState(bool value) {
    if (value == State()) return;
    Init();
    if (value) {
        currentRoutine = StartRoutine(ProcessRoutine());
    } else {
        // A stopped routine does not reach the StopProcess call at its own end, so the items are
        // restored and the end events raised from here.
        currentRoutine.Stop();
        StopProcess();
    }
}

void ColorGraphicClickAnimation::StopProcess() {
    currentRoutine = {};
    for (auto& item : items) {
        if (item.Usable()) item.StopProcess();
    }
    onStateChange.Raise(false);
    onEnd.Raise();
}

void ColorGraphicClickAnimation::RestoreGraphics() {
    for (auto& item : items) item.RestoreGraphics();
}

// A selectable that is not interactable swallows the click, while an object without a selectable
// always reacts.
void ColorGraphicClickAnimation::OnSubmit() {
    Init();
    if (mySelectable && !mySelectable->IsInteractable()) return;
    if (!State()) {
        SetState(true);
    } else if (allowRetrigger) {
        // Moving the start time is enough to replay the flash: the running routine computes its
        // progress from it, so a flash at 0.8 drops back to about 0. The items are not prepared
        // again, which keeps their stored colours and skin state.
        _startTime = static_cast<float>(Time::Now());
        onRetrigger.Raise();
    }
}

void ColorGraphicClickAnimation::OnDisable() {
    SetState(false);
    RestoreGraphics();
}

Routine ColorGraphicClickAnimation::ProcessRoutine() {
    _startTime = static_cast<float>(Time::Now());
    // The items are prepared before the events are raised, so listeners run when the start colours
    // are already stored and the skins are off.
    for (auto& item : items) {
        if (item.Usable()) item.PrepareProcess();
    }
    onStateChange.Raise(true);
    onStart.Raise();
    // As for the single-graphic animations, a run of no length flashes nothing and ends at once.
    while (duration.Value() > 0) {
        // The duration is read again in each pass, so a change applies to the flash under way, and
        // a change to zero ends it.
        const float p = (static_cast<float>(Time::Now()) - _startTime) / duration.Value();
        for (auto& item : items) {
            // Progress becomes a rise and a fall of equal length. With a duration of 0.4 seconds,
            // 0.1 gives a blend of 0.5, 0.2 the full flash colour, and 0.3 again 0.5.
            if (item.Usable()) item.Lerp(p < 0.5f ? 2 * p : 2 * (1 - p));
        }
        co_await NextFrame();
        if (p >= 1) break;
    }
    StopProcess();
}

// Sound

void PlaySoundOnClick::Describe(TypeBuilder<PlaySoundOnClick>& type) {
    type.Field("sound", &PlaySoundOnClick::sound).Field("searchAudioSourceInParent", &PlaySoundOnClick::searchAudioSourceInParent);
}

// Runs at the first click and keeps what it finds, so later changes of searchAudioSourceInParent
// have no effect. The search through the parents may find no source, and then OnSubmit stays
// silent.
void PlaySoundOnClick::Init() {
    if (isInit) return;
    isInit = true;
    mySelectable = Get<Selectable>();
    if (searchAudioSourceInParent) {
        source = FindInParents<AudioSource>();
    } else {
        // Added here, it plays as plain sound, without a place in the scene.
        source = &Owner().GetOrAdd<AudioSource>();
    }
}

void PlaySoundOnClick::OnSubmit() {
    Init();
    if (!source || !sound || (mySelectable && !mySelectable->IsInteractable())) return;
    source->PlayOneShot(sound);
}

// Button states

void ButtonExtension::Describe(TypeBuilder<ButtonExtension>& type) {
    type.Base<Button>()
        .Field("onStateChanged", &ButtonExtension::m_OnStateChanged)
        .Property("CurrentSelectionState", &ButtonExtension::CurrentSelectionState);
}

// Translates the engine's state into the public SelectableState. The new value is stored before
// the event is raised, so a listener that asks for CurrentSelectionState already gets the new one.
void ButtonExtension::DoStateTransition(SelectionState next, bool instant) {
    switch (next) {
        case SelectionState::Normal: current = SelectableState::Normal; break;
        case SelectionState::Highlighted: current = SelectableState::Highlighted; break;
        case SelectionState::Pressed: current = SelectableState::Pressed; break;
        case SelectionState::Selected: current = SelectableState::Selected; break;
        case SelectionState::Disabled: current = SelectableState::Disabled; break;
    }
    Button::DoStateTransition(next, instant);
    Log::Info("DoStateTransition{}", EnumName(next));
    m_OnStateChanged.Raise(current, instant);
}

void ButtonExtensionColor::Describe(TypeBuilder<ButtonExtensionColor>& type) {
    type.Field("m_TargetGraphic", &ButtonExtensionColor::m_TargetGraphic);
}

// The button is looked up once, here, so it must already be on the object. The subscription lasts
// for the component's whole life.
void ButtonExtensionColor::OnCreate() {
    m_Button = Get<ButtonExtension>();
    if (m_Button) {
        WhileAlive(m_Button->m_OnStateChanged.Subscribe(
            [this](SelectableState state, bool instant) { OnStateChange(state, instant); }));
    }
}

void ButtonExtensionColor::OnEnable() {
    // Catches up with the button's present state without a fade.
    if (m_Button) OnStateChange(m_Button->CurrentSelectionState(), true);
}

void ButtonExtensionColor::OnStateChange(SelectableState selectionState, bool instant) {
    if (!m_Button) return;
    const StateColors& colors = m_Button->colors;
    // Black remains only for a value outside the five states.
    Color color = Colors::Black;
    switch (selectionState) {
        case SelectableState::Normal: color = colors.normal; break;
        case SelectableState::Highlighted: color = colors.highlighted; break;
        case SelectableState::Pressed: color = colors.pressed; break;
        case SelectableState::Disabled: color = colors.disabled; break;
        case SelectableState::Selected: color = colors.selected; break;
    }
    if (!m_TargetGraphic) return;
    m_TargetGraphic->CrossFadeColor(color, instant ? 0 : colors.fadeDuration, true);
}

ENGINE_REGISTER(GradientGraphicClickAnimation, ColorGraphicClickAnimation, PlaySoundOnClick, ButtonExtension,
                ButtonExtensionColor);

}  // namespace Morvane
