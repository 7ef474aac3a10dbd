/*
 * Plays a camera flight from an animator state with its sound, and lets a slider or a finger swipe
 * scrub it. CameraAnimation turns the animator's normalised time into seconds on each update,
 * picks the AnimSequence holding that time, shows its objects and sets the curtain's alpha from
 * its fades. ControlAnimation keeps one progress value: unpressed, the animator drives it and the
 * slider follows; pressed, the slider drives it and the animator and sound follow.
 * TouchControlAnimation pauses a ControlAnimation and then writes to it through ForceProgress.
 * CameraAnimation and ControlAnimation never call each other, so they can only affect one another
 * through an animator or sound source they share.
 */
#include "navigation/flight/camera_animation.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/platform/screen.h"
#include "ui/motion/scene_tweens.h"
#include "ui/motion/tweens.h"

namespace Morvane {

using namespace Engine;

namespace {

/// The share of a fade still to run after `a` seconds of `duration`; a fade of no length has none.
float Remaining(float a, float duration) {
    return duration == 0 ? 0 : 1 - a / duration;
}

void RunAll(const std::vector<Bindings::ActionsObject>& actions) {
    for (const Bindings::ActionsObject& action : actions) action.Process();
}

/// The whole text as an integer, as a person would write it.
std::optional<int> ParseInt(std::string_view text) {
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    // std::from_chars takes a minus sign but rejects a plus, so one leading plus is dropped here.
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Stopping short of the end means trailing characters, so "12a" is refused rather than read as
    // 12. Empty text and values outside int come back as errors.
    if (error != std::errc{} || end != text.data() + text.size()) return std::nullopt;
    return value;
}

}  // namespace

// Fades

void AnimTransition::Describe(TypeBuilder<AnimTransition>& type) {
    type.Field("transition", &AnimTransition::transition).Field("duration", &AnimTransition::duration);
}

// Both directions count up from the fully shown curtain. With startTime 10, a fade in at 10.25 and
// a fade out at 9.75 both give 0.25. For a fade out, startTime is therefore the moment the fade
// finishes.
float AnimTransition::Elapsed(float startTime, float currentTime) const {
    return transition == TransitionMode::FadeIn ? currentTime - startTime : startTime - currentTime;
}

// Both ends count, so a fade of 0 s is in transition only at the exact instant of startTime.
bool AnimTransition::isInTransition(float startTime, float currentTime) const {
    if (transition == TransitionMode::None) return false;
    const float a = Elapsed(startTime, currentTime);
    return a >= 0 && a <= duration;
}

// For a fade in of 2 s starting at 10, this gives 1 at 9, 0.5 at 11 and -0.5 at 13.
// AnimSequence::GetTransitionValue does its own range checks and so never returns such a negative
// value.
float AnimTransition::GetTransitionValue(float startTime, float currentTime) const {
    if (transition == TransitionMode::None) return 0;
    const float a = Elapsed(startTime, currentTime);
    return a < 0 ? 1 : Remaining(a, duration);
}

// Sequences

void AnimSequence::Describe(TypeBuilder<AnimSequence>& type) {
    type.Field("name", &AnimSequence::name)
        .Field("startTime", &AnimSequence::startTime)
        .Field("duration", &AnimSequence::duration)
        .Field("inTransition", &AnimSequence::inTransition)
        .Field("outTransition", &AnimSequence::outTransition)
        .Field("sceneObjectList", &AnimSequence::sceneObjectList)
        .Field("actionsOnSequenceEnable", &AnimSequence::actionsOnSequenceEnable)
        .Field("actionsOnSequenceDisable", &AnimSequence::actionsOnSequenceDisable)
        .Property("State", &AnimSequence::State, &AnimSequence::SetState);
}

void AnimSequence::SetState(bool value) {
    if (value != state) Process(value);
}

// Null handles in the list are skipped. The state is stored before the actions run, so an action
// that reads State or calls SetState already meets the new value.
void AnimSequence::Process(bool s) {
    for (const Handle<SceneObject>& object : sceneObjectList) {
        if (object) object->SetActive(s);
    }
    state = s;
    RunAll(s ? actionsOnSequenceEnable : actionsOnSequenceDisable);
}

// Both borders belong to the sequence, so two that touch both claim the shared instant;
// CameraAnimation::OnUpdate settles that by taking the first in the list.
bool AnimSequence::isInSequence(float currentTime) const {
    const float into = currentTime - startTime;
    return into >= 0 && into <= duration;
}

bool AnimSequence::isInTransition(float currentTime) const {
    // The fade out is anchored at the end of the sequence, because its Elapsed counts backward
    // from there.
    return inTransition.isInTransition(startTime, currentTime) ||
           outTransition.isInTransition(startTime + duration, currentTime);
}

// For a sequence from 4 s lasting 10 s with fades of 1 s, the result is 0.75 at 4.25, 0 at 9 and
// 0.75 again at 13.75.
float AnimSequence::GetTransitionValue(float currentTime) const {
    if (inTransition.transition != AnimTransition::TransitionMode::None) {
        const float a = inTransition.Elapsed(startTime, currentTime);
        // The fade in wins where the two overlap. In a sequence of 1.5 s with fades of 1 s, 0.75 s
        // in gives 0.25 from the fade in, although the fade out has already begun.
        if (a >= 0 && a <= inTransition.duration) return Remaining(a, inTransition.duration);
    }
    if (outTransition.transition == AnimTransition::TransitionMode::None) return 0;
    const float a = outTransition.Elapsed(startTime + duration, currentTime);
    if (a < 0 || a > outTransition.duration) return 0;
    return Remaining(a, outTransition.duration);
}

// The flight

void CameraAnimation::Describe(TypeBuilder<CameraAnimation>& type) {
    type.Field("animationName", &CameraAnimation::animationName)
        .Field("source", &CameraAnimation::source)
        .Field("volume", &CameraAnimation::volume)
        .Field("uiTransitionPage", &CameraAnimation::uiTransitionPage)
        .Field("seq", &CameraAnimation::seq)
        .Field("onAnimationStartEvent", &CameraAnimation::onAnimationStartEvent)
        .Field("onAnimationStopEvent", &CameraAnimation::onAnimationStopEvent)
        .Field("onAnimationStart", &CameraAnimation::onAnimationStart)
        .Field("onAnimationStop", &CameraAnimation::onAnimationStop)
        .Field("autoStopAnimation", &CameraAnimation::autoStopAnimation)
        .Property("AutoStopAnimation", &CameraAnimation::AutoStopAnimation, &CameraAnimation::SetAutoStopAnimation)
        .Operation("BuildSequenceFromHierachie", Overload<>(&CameraAnimation::BuildSequenceFromHierachie))
        .Operation("BuildSequenceFromHierachie", Overload<int>(&CameraAnimation::BuildSequenceFromHierachie))
        .Operation("BuildSequenceFromHierachie30", &CameraAnimation::BuildSequenceFromHierachie30);
}

// Gives null while the index is -1, which is its value from enabling until an update finds a
// sequence. The upper bound matters because rebuilding seq does not touch the index.
const AnimSequence* CameraAnimation::CurrentSequence() const {
    return currentSequence >= 0 && currentSequence < static_cast<int>(seq.size()) ? &seq[currentSequence] : nullptr;
}

// Runs at each enabling, so the animator and the page are looked up afresh. A missing animator is
// logged and the flight then stays on its first frame of logic, as OnUpdate returns at once.
void CameraAnimation::Init() {
    animator = Get<Animator>();
    if (!animator) Log::Error("[CameraAnimation] {} has no Animator to play", Owner().Path());
    if (uiTransitionPage) {
        auto* fade = uiTransitionPage->Get<UiAlphaFade>();
        // A fade component is added only when the page has none, so later enablings find the one
        // added earlier instead of stacking another.
        uiFade = fade ? fade : &uiTransitionPage->Add<UiAlphaFade>();
        uiFade->InitBase();
        // Only this flight sets the curtain's alpha.
        uiFade->SetEnabled(false);
    }
}

// Restarts the flight from the beginning. The sequences are hidden and the curtain's page is shown
// before the start event and actions run, so these meet the flight in its starting state. The
// first sequence appears only with the first OnUpdate that finds one.
void CameraAnimation::OnEnable() {
    Init();
    if (animator) {
        animator->SetEnabled(true);
        animator->Play(animationName, 0, 0);
    }
    if (source) {
        // Volume and time are reset before Play, so the track begins silent at its start and the
        // tween raises it to the configured volume.
        source->SetVolume(0);
        source->SetTime(0);
        TweenAudioSource::TweewAudio(source->Owner(), 0, volume, 0.5f);
        source->Play();
    }
    currentSequence = -1;
    // Process rather than SetState: the objects may be visible in the scene while the state
    // already says false, and SetState would then leave them shown. The disable actions of the
    // sequences therefore run at each start too.
    for (AnimSequence& sequence : seq) sequence.Process(false);
    if (uiTransitionPage) uiTransitionPage->SetActive(true);
    onAnimationStartEvent.Raise();
    RunAll(onAnimationStart);
    if (Screen* screen = FindService<Screen>()) screen->sleepTimeout = -1;
}

// Reads where the animator stands rather than keeping a clock of its own, so pausing or scrubbing
// the animator moves the sequences and the curtain with it.
void CameraAnimation::OnUpdate() {
    if (!animator) return;
    const AnimatorStateInfo state = animator->CurrentState(0);
    const float n = state.normalizedTime;
    int found = -1;
    if (n < 1) {
        if (state.length <= 0) {
            Log::Warning("[CameraAnimation] The state \"{}\" of {} plays no clip", state.name, Owner().Path());
        }
        // Normalised time becomes seconds, the unit of the sequences: 0.25 of a 40 s state is 10
        // s. A state of length 0 keeps this at 0 however far it has run.
        const float t = n * state.length;
        for (int i = 0; i < static_cast<int>(seq.size()) && found < 0; ++i) {
            if (seq[i].isInSequence(t)) found = i;
        }
        if (found >= 0) {
            if (found != currentSequence) {
                // The old sequence goes off before the new one comes on, so an object listed in
                // both ends up shown.
                if (currentSequence >= 0) seq[currentSequence].SetState(false);
                currentSequence = found;
                seq[found].SetState(true);
            }
            if (uiFade) uiFade->SetValueAlpha(seq[found].GetTransitionValue(t));
        }
    }
    // A gap between sequences stops the flight just as the end of the state does, and so does a
    // first sequence that starts after 0. Without autoStopAnimation, a gap leaves the last
    // sequence and the curtain's last alpha in place.
    if ((n >= 1 || found < 0) && autoStopAnimation) SetEnabled(false);
}

void CameraAnimation::OnDisable() {
    if (Screen* screen = FindService<Screen>()) screen->sleepTimeout = -2;
    if (animator) animator->SetEnabled(false);
    if (source && source->Owner().IsActiveInHierarchy()) {
        // The fade to silence starts from the source's own volume, not the configured one, so
        // stopping during the opening fade does not first jump to full volume.
        TweenAudioSource::TweewAudio(source->Owner(), source->volume, 0, 2);
    }
    for (AnimSequence& sequence : seq) sequence.Process(false);
    RunAll(onAnimationStop);
    onAnimationStopEvent.Raise();
    if (uiTransitionPage) uiTransitionPage->SetActive(false);
}

// At 25 frames a second, a child named "Bridge_50-125" starts at 2 s and lasts 125 / 25 - 2 = 3 s.
// Existing entries are discarded, together with any actions set on them. A child whose name does
// not fit still gets an entry, but it keeps the duration of -1 and is never active.
void CameraAnimation::BuildSequenceFromHierachie(int fpsRate) {
    seq.clear();
    for (SceneObject* child : Owner().Children()) {
        AnimSequence sequence;
        sequence.name = child->Name();
        sequence.sceneObjectList.emplace_back(child);
        std::vector<std::string_view> parts;
        std::string_view rest = child->Name();
        // Cuts at either separator alike, so a label that itself holds a dash or underscore yields
        // more than three parts and gets no times.
        for (std::size_t cut; (cut = rest.find_first_of("-_")) != std::string_view::npos; rest.remove_prefix(cut + 1)) {
            parts.push_back(rest.substr(0, cut));
        }
        parts.push_back(rest);
        if (parts.size() == 3 && fpsRate != 0) {
            if (auto start = ParseInt(parts[1])) sequence.startTime = static_cast<float>(*start) / fpsRate;
            // The start must be read first, since the duration is the end less the start. If the
            // start does not parse it stays 0, and if the end does not parse the duration stays
            // -1.
            if (auto end = ParseInt(parts[2]))
                sequence.duration = static_cast<float>(*end) / fpsRate - sequence.startTime;
            sequence.inTransition = {AnimTransition::TransitionMode::FadeIn, 1};
            sequence.outTransition = {AnimTransition::TransitionMode::FadeOut, 1};
        }
        seq.push_back(std::move(sequence));
    }
}

// The slider

void ControlAnimation::Describe(TypeBuilder<ControlAnimation>& type) {
    type.Field("myAnimator", &ControlAnimation::myAnimator)
        .Field("source", &ControlAnimation::source)
        .Field("slider", &ControlAnimation::slider)
        .Field("doOnEnable", &ControlAnimation::doOnEnable)
        .Field("onControllerActive", &ControlAnimation::onControllerActive)
        .Field("onControllerInactive", &ControlAnimation::onControllerInactive)
        .Property("Progress", &ControlAnimation::Progress, &ControlAnimation::SetProgress)
        .Property("Pause", &ControlAnimation::Pause, &ControlAnimation::SetPause)
        .Property("IsPressed", &ControlAnimation::IsPressed)
        .Operation("ForceProgress", &ControlAnimation::ForceProgress);
}

void ControlAnimation::OnEnable() {
    if (slider) {
        if (auto* trigger = slider->Get<PointerTrigger>()) {
            triggers.push_back(trigger->onDown.Subscribe([this](Vec2) { Press(); }));
            triggers.push_back(trigger->onUp.Subscribe([this](Vec2) { Release(); }));
        } else {
            Log::Warning("[ControlAnimation] The slider {} has no PointerTrigger: it cannot scrub",
                         slider->Owner().Path());
        }
    }
    switch (doOnEnable) {
        case EnabledAction::SetSliderToAnimeValue:
            // Written directly rather than through SetProgress, which would leave the slider
            // untouched if the stored progress already matched.
            progress = AnimatorProgress();
            if (slider) slider->SetValue(progress);
            break;
        case EnabledAction::SetAnimeToSliderValue:
            if (slider) {
                progress = slider->Value();
                // SetProgress would move only the slider here, as nothing is pressed, so the
                // animator is written directly.
                SetAnimatorProgress(progress);
            }
            break;
        case EnabledAction::Nothing:
            break;
    }
}

void ControlAnimation::OnDisable() {
    // A press that never sees its release would leave the flight paused and the slider's listener behind.
    if (isPressed) Release();
    triggers.clear();
    isPressed = false;
}

// While pressed, the slider leads and this following stops; otherwise the animator's time would
// pull against the user's drag.
void ControlAnimation::OnUpdate() {
    if (!isPressed) SetProgress(AnimatorProgress());
}

float ControlAnimation::AnimatorProgress() const {
    return myAnimator ? myAnimator->CurrentState(0).normalizedTime : 0;
}

void ControlAnimation::SetAnimatorProgress(float p) {
    if (!myAnimator) return;
    const AnimatorStateInfo state = myAnimator->CurrentState(0);
    // Replays the current state from p. The speed is not changed, so a paused animator holds the
    // new pose.
    myAnimator->Play(state.name, 0, p);
    if (source && source->clip) {
        // The sound is kept at least 0.1 s short of its end: halfway through a 60 s state asks for
        // 30 s, but a 20 s clip is put at 19.9. The inner max keeps the upper bound from falling
        // below 0 for very short clips, as std::clamp requires.
        source->SetTime(std::clamp(state.length * p, 0.f, std::max(0.f, source->clip->Length() - 0.1f)));
    }
}

// Direction depends on the press: pressed, the value goes to the animator and sound; otherwise it
// goes to the slider alone. Code that must move everything uses ForceProgress.
void ControlAnimation::SetProgress(float p) {
    // The tolerance is relative above 1 and absolute below it, so rounding noise does not trigger
    // another write.
    if (std::abs(p - progress) <= 1e-6f * std::max(1.f, std::abs(p))) return;
    progress = p;
    if (isPressed) {
        SetAnimatorProgress(p);
    } else if (slider) {
        slider->SetValue(p);
    }
}

void ControlAnimation::ForceProgress(float p) {
    // Stored before the slider is set, so if that change comes back through the press listener,
    // SetProgress sees no difference and stops there.
    progress = p;
    SetAnimatorProgress(p);
    if (slider) slider->SetValue(p);
}

// The flag is raised before the listener is attached, so values from the slider reach the
// animator. The pause status is saved before SetPause overwrites it, which lets Release leave a
// flight paused if it was paused before the press.
void ControlAnimation::Press() {
    isPressed = true;
    if (slider) sliderChanged = slider->onValueChanged.Subscribe([this](float value) { SetProgress(value); });
    pointerDownPauseStatus = pause;
    SetPause(true);
    onControllerActive.Raise();
}

void ControlAnimation::Release() {
    isPressed = false;
    sliderChanged = {};
    SetPause(pointerDownPauseStatus);
    onControllerInactive.Raise();
}

void ControlAnimation::SetPause(bool value) {
    // Pausing twice must do nothing: a second pass would save the speed of 0 as currentSpeed, and
    // resuming would then leave the animator still.
    if (value == pause) return;
    pause = value;
    if (value) {
        if (myAnimator) {
            currentSpeed = myAnimator->Speed();
            myAnimator->SetSpeed(0);
        }
        if (source) {
            source->SetMute(true);
            source->Pause();
        }
    } else {
        if (myAnimator) myAnimator->SetSpeed(currentSpeed);
        if (source) {
            if (!source->IsPlaying()) source->Play();
            source->SetMute(false);
            source->UnPause();
            // The sound takes the animator's restored speed as its pitch, so both run at the same
            // rate. With no animator, currentSpeed keeps its initial 1.
            source->SetPitch(currentSpeed);
        }
    }
}

// The swipe

void TouchControlAnimation::Describe(TypeBuilder<TouchControlAnimation>& type) {
    type.Field("controller", &TouchControlAnimation::controller)
        .Field("touchNumber", &TouchControlAnimation::touchNumber)
        .Field("speed", &TouchControlAnimation::speed);
}

void TouchControlAnimation::OnEnable() {
    // The gesture is looked up and checked only at the first enabling. One that lacks translation
    // is logged but still subscribed to below.
    if (!isInit) {
        gesture = Get<TransformGesture>();
        if (!gesture || std::ranges::find(gesture->kinds, TransformKind::Translation) == gesture->kinds.end()) {
            Log::Error("[TouchControlAnimation] The gesture of {} is not set to translate", Owner().Path());
        }
        isInit = true;
    }
    if (!gesture) return;
    WhileEnabled(gesture->onTransformed.Subscribe([this] { Transformed(); }));
    // All fingers lifting together ends the swipe too, so that the next one starts from the flight's progress.
    WhileEnabled(gesture->onTransformCompleted.Subscribe([this] { gestureActive = false; }));
}

// On the first event with the right finger count, the swipe takes its start from the controller's
// progress and pauses it. Later events add to currentProgress, and a different count ends the
// swipe, so the next one reads the progress again.
void TouchControlAnimation::Transformed() {
    if (static_cast<int>(gesture->ActivePointers().size()) != touchNumber) {
        gestureActive = false;
        return;
    }
    if (!controller) return;
    if (!gestureActive) {
        gestureActive = true;
        currentProgress = controller->Progress();
        controller->SetPause(true);
    }
    const Vec2 d = (gesture->NormalizedScreenPosition() - gesture->PreviousNormalizedScreenPosition()) * speed;
    // The whole length of the move counts, and only its sign comes from x: (0.03, 0.04) advances
    // by 0.05 and (-0.03, 0.04) goes back by 0.05. A purely vertical move counts as forward; a
    // speed with y of 0 leaves only the horizontal part.
    currentProgress = std::clamp(currentProgress + glm::length(d) * (d.x >= 0 ? 1.f : -1.f), 0.f, 1.f);
    // Repeated on each move in case something resumed the flight during the swipe; it does nothing
    // when already paused.
    controller->SetPause(true);
    // SetProgress would move only the slider, since a swipe does not press it.
    controller->ForceProgress(currentProgress);
}

}  // namespace Morvane

ENGINE_REGISTER(Morvane::AnimTransition, Morvane::AnimSequence, Morvane::CameraAnimation, Morvane::ControlAnimation,
                Morvane::TouchControlAnimation);
