/*
 * Advances a value between 0 and 1 frame by frame and, in UiAlphaFade, turns it into the alpha of
 * a UI object. The play methods translate the present value into seconds already run, store the
 * completion action and enable the component; OnUpdate then writes values until the duration is
 * reached and disables it again. The enabled flag is thus also the mark of a running tween.
 * UiAlphaFade's static methods set the two alphas on an object's fader before playing it, since
 * the starting point is measured between them.
 */
#include "ui/motion/tweens.h"

#include <algorithm>

#include "engine/core/loop/time.h"

namespace Morvane {

using namespace Engine;

void TweenBase::Describe(TypeBuilder<TweenBase>& type) {
    type.Field("duration", &TweenBase::duration)
        .Field("playForwardDirection", &TweenBase::playForwardDirection)
        .Field("doActionOnForwardFinished", &TweenBase::doActionOnForwardFinished)
        .Field("onForwardFinished", &TweenBase::onForwardFinished)
        .Field("doActionOnReverseFinished", &TweenBase::doActionOnReverseFinished)
        .Field("onReverseFinished", &TweenBase::onReverseFinished)
        .Field("autoStartOnEnable", &TweenBase::autoStartOnEnable)
        .Field("loop", &TweenBase::loop)
        .Property("mValue", &TweenBase::GetValue, &TweenBase::SetValue)
        .Operation("PlayForward", [](TweenBase& self) { self.PlayForward(); })
        .Operation("PlayReverse", [](TweenBase& self) { self.PlayReverse(); })
        .Operation("PlayForwardFor", [](TweenBase& self, float time) { self.PlayForward(time); })
        .Operation("PlayReverseFor", [](TweenBase& self, float time) { self.PlayReverse(time); })
        .Operation("Toggle", &TweenBase::Toggle)
        .Operation("SampleBegin", &TweenBase::SampleBegin)
        .Operation("SampleEnd", &TweenBase::SampleEnd);
}

void TweenBase::InitBase() {
    currentDuration = duration;
    Init();
    // Set whatever Init found, so InitIfNeeded does not search again; a direct call of InitBase
    // does.
    isInit = true;
}

void TweenBase::OnEnable() {
    InitIfNeeded();
    if (!autoStartOnEnable) return;
    if (playForwardDirection) {
        PlayForward(duration);
    } else {
        PlayReverse(duration);
    }
}

void TweenBase::PlayForward(float time, std::function<void()> doOnceWhenFinish) {
    InitIfNeeded();
    currentDuration = time;
    playForwardDirection = true;
    // The present value becomes time already spent, which keeps the speed even: at 0.25 a run of 2
    // seconds starts at 0.5 and has 1.5 seconds left.
    deltaTime = GetValue() * time;
    // Replaces the action of a run that was cut short, which is then dropped without being called.
    onFinish = std::move(doOnceWhenFinish);
    SetEnabled(true);
}

void TweenBase::PlayReverse(float time, std::function<void()> doOnceWhenFinish) {
    InitIfNeeded();
    currentDuration = time;
    playForwardDirection = false;
    // Counted from the other end: at 0.25 a reverse run of 2 seconds starts at 1.5 and has half a
    // second left.
    deltaTime = (1 - GetValue()) * time;
    onFinish = std::move(doOnceWhenFinish);
    SetEnabled(true);
}

void TweenBase::Toggle() {
    if (playForwardDirection) {
        PlayReverse(duration);
    } else {
        PlayForward(duration);
    }
}

void TweenBase::SampleBegin() {
    // The value below is written straight away, so what the tween drives must have been found by
    // now.
    InitIfNeeded();
    playForwardDirection = true;
    SetValue(0);
    onFinish = {};
    SetEnabled(false);
}

void TweenBase::SampleEnd() {
    InitIfNeeded();
    playForwardDirection = false;
    SetValue(1);
    onFinish = {};
    SetEnabled(false);
}

void TweenBase::OnUpdate() {
    // Tested before the division below, so a duration of 0 ends on its first update and never
    // divides by zero.
    if (currentDuration <= deltaTime) {
        // Comes before the value and the actions, so that a play started from one of them enables
        // the tween again and stays enabled.
        SetEnabled(false);
        SetValue(playForwardDirection ? 1.0f : 0.0f);
        if (playForwardDirection && doActionOnForwardFinished && onForwardFinished) onForwardFinished->Process();
        if (!playForwardDirection && doActionOnReverseFinished && onReverseFinished) onReverseFinished->Process();
        // Taken before the call, so that a fade started from inside it keeps its own completion action.
        if (auto done = std::exchange(onFinish, {})) done();
        // The turned run carries no completion action, so with a loop the action given to the play
        // runs at the first end only.
        if (loop) Toggle();
        return;
    }
    const float share = deltaTime / currentDuration;
    // Written before the time is added, so a run of 1 second from 0 with frames of 0.25 writes 0,
    // 0.25, 0.5, 0.75 and then 1.
    SetValue(playForwardDirection ? share : 1 - share);
    deltaTime += Time::Delta();
}

void UiAlphaFade::Describe(TypeBuilder<UiAlphaFade>& type) {
    type.Base<TweenBase>()
        .Field("target", &UiAlphaFade::target)
        .Field("canvasGroup", &UiAlphaFade::canvasGroup)
        .Field("graphicItem", &UiAlphaFade::graphicItem)
        .Field("fromAlpha", &UiAlphaFade::fromAlpha)
        .Field("toAlpha", &UiAlphaFade::toAlpha)
        .Property("mValueAlpha", &UiAlphaFade::ValueAlpha, &UiAlphaFade::SetValueAlpha)
        .Operation("Init", &UiAlphaFade::Init);
}

void UiAlphaFade::Init() {
    if (!target) target = &Owner();
    if (!canvasGroup) canvasGroup = target->Get<CanvasGroup>();
    // With a group at hand no graphic is looked up.
    if (canvasGroup) return;
    if (!graphicItem) graphicItem = target->Get<Graphic>();
    if (!graphicItem) canvasGroup = &target->Add<CanvasGroup>();
}

float UiAlphaFade::ValueAlpha() const {
    if (graphicItem) return graphicItem->GetColor().a;
    if (canvasGroup) return canvasGroup->Alpha();
    return 0.5f;
}

void UiAlphaFade::SetValueAlpha(float alpha) {
    if (canvasGroup) {
        canvasGroup->SetAlpha(alpha);
    } else if (graphicItem) {
        // The colour is read anew at each step, so a change of its other channels during the fade
        // is kept.
        Color color = graphicItem->GetColor();
        color.a = alpha;
        graphicItem->SetColor(color);
    }
}

float UiAlphaFade::GetValue() const {
    // Equal ends would divide by zero. BusyNotice fades from 1 to 1 in 0 seconds: the value is 0,
    // and the next update writes an alpha of 1.
    if (fromAlpha == toAlpha) return 0;
    // Works for falling fades too: from 1 to 0, an alpha of 0.3 gives 0.7, so a fade of 0.1
    // seconds has 0.03 left.
    return std::clamp((ValueAlpha() - fromAlpha) / (toAlpha - fromAlpha), 0.0f, 1.0f);
}

void UiAlphaFade::SetValue(float value) {
    SetValueAlpha(fromAlpha + (toAlpha - fromAlpha) * std::clamp(value, 0.0f, 1.0f));
}

void UiAlphaFade::FadeAlpha(SceneObject& go, float from, float to, float seconds,
                            std::function<void()> doOnceWhenFinish) {
    UiAlphaFade& fade = go.GetOrAdd<UiAlphaFade>();
    fade.fromAlpha = from;
    fade.toAlpha = to;
    fade.duration = seconds;
    fade.PlayForward(seconds, std::move(doOnceWhenFinish));
}

void UiAlphaFade::FadeCanvas(CanvasGroup& canvas, float to, float seconds, std::function<void()> doOnceWhenFinish) {
    canvas.Owner().SetActive(true);
    // Starting from the present alpha makes GetValue 0, so the fade takes all of `seconds`; fixed
    // ends, as UiTweenCanvas passes them, shorten it by the part already covered.
    FadeAlpha(canvas.Owner(), canvas.Alpha(), to, seconds, std::move(doOnceWhenFinish));
}

float UiAlphaFade::AlphaOf(const SceneObject& go) {
    if (const auto* group = go.Get<CanvasGroup>()) return group->Alpha();
    if (const auto* graphic = go.Get<Graphic>()) return graphic->GetColor().a;
    // An object with neither counts as fully opaque.
    return 1;
}

ENGINE_REGISTER(UiAlphaFade);

}  // namespace Morvane
