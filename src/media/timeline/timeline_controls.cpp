/*
 * Connects UI widgets to an Engine::TimelinePlayer: one controller drives a play toggle, a seek
 * slider and time labels, the other a list of phase buttons. Both read the player afresh in a
 * routine that loops once a frame while enabled, and both write to it through the shared helpers
 * Seek and SetPlaying, which ignore a null player. Slider and label work goes to ProgressControls,
 * which gets its player as callbacks in OnCreate and its widgets in OnEnable. A phase click
 * travels from the button through the phase's stored action to OnItemClick, which seeks.
 */
#include "media/timeline/timeline_controls.h"

#include <cmath>

namespace {

constexpr double kTicksPerSecond = 10'000'000;

// Rounds instead of cutting off, so a product that binary arithmetic leaves just under a whole
// tick still lands on it. 1.5 s gives 15,000,000 ticks.
std::int64_t ToTicks(double seconds) {
    return static_cast<std::int64_t>(std::nearbyint(seconds * kTicksPerSecond));
}

/// Moves the timeline only to another time; a paused one shows the new moment at once, a playing one at its next
/// step.
void Seek(Engine::TimelinePlayer* player, double seconds) {
    // The comparison is exact, so any other time, however close, is a seek. A timeline that is
    // neither paused nor playing takes the new time but is not evaluated here.
    if (!player || seconds == player->Time()) return;
    player->SetTime(seconds);
    if (player->State() == Engine::TimelineState::Paused) player->Evaluate();
}

void SetPlaying(Engine::TimelinePlayer* player, bool playing) {
    if (!player) return;
    if (playing) {
        player->Play();
    } else {
        player->Pause();
    }
}

bool IsPlaying(const Engine::TimelinePlayer* player) {
    return player && player->State() == Engine::TimelineState::Playing;
}

// Not the opposite of IsPlaying: both are false without a player, and for a player whose state is
// neither of the two.
bool IsPaused(const Engine::TimelinePlayer* player) {
    return player && player->State() == Engine::TimelineState::Paused;
}

}  // namespace

namespace Morvane::Video {

void TimelineUiController::Describe(Engine::TypeBuilder<TimelineUiController>& type) {
    type.Field("timelineDirector", &TimelineUiController::timelineDirector)
        .Field("playToggle", &TimelineUiController::playToggle)
        .Field("slider", &TimelineUiController::slider)
        .Field("currentTimeText", &TimelineUiController::currentTimeText)
        .Field("totalTimeText", &TimelineUiController::totalTimeText)
        .Field("richCurrentTimeText", &TimelineUiController::richCurrentTimeText)
        .Field("richTotalTimeText", &TimelineUiController::richTotalTimeText)
        .Field("timeFormat", &TimelineUiController::timeFormat)
        .Field("scaleWithSpeed", &TimelineUiController::scaleWithSpeed)
        .Field("sliderTrigger", &TimelineUiController::sliderTrigger)
        .Property("Pause", &TimelineUiController::Pause, &TimelineUiController::SetPause)
        .Property("Play", &TimelineUiController::Play, &TimelineUiController::SetPlay)
        .Property("CurrentTime", &TimelineUiController::CurrentTime, &TimelineUiController::SetCurrentTime)
        .Property("TotalTime", &TimelineUiController::TotalTime)
        .Property("CurrentProgress", &TimelineUiController::CurrentProgress, &TimelineUiController::SetCurrentProgress)
        .Property("Speed", &TimelineUiController::Speed, &TimelineUiController::SetSpeed)
        .Property("isSliderPressed", &TimelineUiController::IsSliderPressed)
        .Operation("Step", &TimelineUiController::Step)
        .Operation("SetProgress", &TimelineUiController::SetProgress)
        .Operation("OnPlayToggleValueChanged", &TimelineUiController::OnPlayToggleValueChanged);
}

bool TimelineUiController::Pause() const {
    return IsPaused(timelineDirector.Get());
}

bool TimelineUiController::Play() const {
    return IsPlaying(timelineDirector.Get());
}

void TimelineUiController::SetPlay(bool playing) {
    SetPlaying(timelineDirector.Get(), playing);
}

double TimelineUiController::CurrentTimeD() const {
    return timelineDirector ? timelineDirector->Time() : 0;
}

void TimelineUiController::SetCurrentTimeD(double seconds) {
    Seek(timelineDirector.Get(), seconds);
}

double TimelineUiController::TotalTimeD() const {
    return timelineDirector ? timelineDirector->Duration() : 0;
}

float TimelineUiController::CurrentProgress() const {
    const double total = TotalTimeD();
    return total > 0 ? static_cast<float>(CurrentTimeD() / total) : 0.0f;
}

std::int64_t TimelineUiController::CurrentTimeTS() const {
    if (controls.IsSliderPressed() && slider) return ToTicks(TotalTimeD() * static_cast<double>(slider->Value()));
    return ToTicks(CurrentTimeD());
}

std::int64_t TimelineUiController::TotalTimeTS() const {
    return ToTicks(TotalTimeD());
}

double TimelineUiController::SpeedD() const {
    return timelineDirector ? static_cast<double>(timelineDirector->Speed()) : 1.0;
}

void TimelineUiController::SetSpeedD(double speed) {
    if (timelineDirector) timelineDirector->SetSpeed(static_cast<float>(speed));
}

// Ticks stay exact in a double up to 2^53, about 28 years. 5 ticks times 0.5 give 2, and 7 ticks
// times 0.5 give 4.
std::int64_t TimelineUiController::ScaleTime(std::int64_t ticks, double factor) {
    // The default rounding mode rounds halves to even.
    return static_cast<std::int64_t>(std::nearbyint(static_cast<double>(ticks) * factor));
}

void TimelineUiController::StepD(double stepTime) {
    const double total = TotalTimeD();
    const double wanted = CurrentTimeD() + stepTime;
    // From 58 s of 60 s, a step of 5 gives 63 and so 60, and a step of -70 gives 0. Already at the
    // end, a forward step asks for the same time and Seek drops it.
    SetCurrentTimeD(wanted <= 0 ? 0 : wanted >= total ? total : wanted);
}

void TimelineUiController::OnPlayToggleValueChanged(bool playMode) {
    // RefreshUiRoutine sets the toggle through its event, which comes back here with the value of
    // Play(). The comparison ends that loop; without it, a toggle that merely follows the timeline
    // would call Play or Pause on it again.
    if (playMode != Play()) SetPlay(playMode);
}

double TimelineUiController::LabelFactor() const {
    if (!scaleWithSpeed) return 1;
    const float speed = Speed();
    return speed != 0 ? 1.0 / static_cast<double>(speed) : 1.0;
}

void TimelineUiController::OnCreate() {
    // The callbacks read timelineDirector at each call, so another player put there is used from
    // then on. They must be set before the first Refresh, since calling an empty std::function
    // throws.
    controls.player = {
        .isPlaying = [this] { return Play(); },
        .setPlaying = [this](bool playing) { SetPlay(playing); },
        .currentSeconds = [this] { return CurrentTimeD(); },
        .totalSeconds = [this] { return TotalTimeD(); },
        .seek = [this](double seconds) { SetCurrentTimeD(seconds); },
    };
    // Lets the thumb follow a seek made while paused, such as one from StepD.
    controls.followWhilePaused = true;
    // Goes through ticks so that labels round as ScaleTime does: at speed 2, 65 s become
    // 650,000,000 ticks, then 325,000,000, and the label gets 32.5 s.
    controls.shownTime = [this](double seconds) {
        return static_cast<double>(ScaleTime(ToTicks(seconds), LabelFactor())) / kTicksPerSecond;
    };
}

void TimelineUiController::OnEnable() {
    // The fields are copied on each enable, so a change made while enabled reaches the controls
    // only at the next one. Slider and trigger must be in place before Attach reads them.
    controls.slider = slider;
    controls.trigger = sliderTrigger;
    controls.currentTimeText = currentTimeText;
    controls.totalTimeText = totalTimeText;
    controls.richCurrentTimeText = richCurrentTimeText;
    controls.richTotalTimeText = richTotalTimeText;
    controls.timeFormat = timeFormat;
    controls.Attach();
    // Keeps the trigger that Attach may have found or added, so the next enable starts with it.
    sliderTrigger = controls.trigger;
    if (playToggle) {
        WhileEnabled(playToggle->onValueChanged.Subscribe([this](bool on) { OnPlayToggleValueChanged(on); }));
    }
    RestartRoutine(currentUiRoutine, RefreshUiRoutine());
}

void TimelineUiController::OnDisable() {
    // Let go of a held slider, so that enabled again it follows the timeline instead of seeking it.
    controls.Detach();
    currentUiRoutine.Stop();
    currentUiRoutine = {};
}

// While the slider is held the toggle is left alone: the press has paused the timeline, and
// following that would flip the toggle off in mid-drag.
Engine::Routine TimelineUiController::RefreshUiRoutine() {
    while (IsActiveAndEnabled()) {
        // Through the toggle's own event, so that its skin follows; the controller hears that it changes nothing.
        if (playToggle && !controls.IsSliderPressed() && playToggle->IsOn() != Play()) playToggle->SetIsOn(Play());
        controls.Refresh(false);
        co_await Engine::NextFrame();
    }
}

}  // namespace Morvane::Video

// ----------------------------------------------------------------------------------------------------------------

void TimelineUiPhaseBtnController::APhaseBtn::Describe(Engine::TypeBuilder<APhaseBtn>& type) {
    type.Field("uiTarget", &APhaseBtn::uiTarget).Field("startTime", &APhaseBtn::startTime);
}

void TimelineUiPhaseBtnController::RangePhaseBtn::Describe(Engine::TypeBuilder<RangePhaseBtn>& type) {
    type.Base<APhaseBtn>().Field("endTime", &RangePhaseBtn::endTime);
}

void TimelineUiPhaseBtnController::DurationPhaseBtn::Describe(Engine::TypeBuilder<DurationPhaseBtn>& type) {
    type.Base<APhaseBtn>().Field("duration", &DurationPhaseBtn::duration);
}

// Inactive children count too, so a hidden button is still found. Without a button the phase can
// light but not be clicked. The handler belongs to this very object: if the list grows while
// enabled, the phases are copied, and a copy hears no clicks until its next Register.
void TimelineUiPhaseBtnController::APhaseBtn::Register(std::function<void(APhaseBtn&)> action) {
    Engine::SceneObject* target = uiTarget.Get();
    button = target ? target->FindInChildren<Engine::Button>(Engine::Inactive::Include) : nullptr;
    toggle = target ? target->FindInChildren<Engine::Toggle>(Engine::Inactive::Include) : nullptr;
    clickAction = std::move(action);
    if (button) clicked.subscription = button->onClick.Subscribe([this] { OnButtonClick(); });
}

void TimelineUiPhaseBtnController::APhaseBtn::Unregister() {
    clicked.subscription = {};
    clickAction = nullptr;
}

void TimelineUiPhaseBtnController::APhaseBtn::OnButtonClick() {
    if (clickAction) clickAction(*this);
}

void TimelineUiPhaseBtnController::APhaseBtn::SetState(bool on) {
    // Called each frame for each phase, so the toggle is touched only when its state really
    // changes.
    if (toggle && toggle->IsOn() != on) toggle->SetIsOn(on);
}

void TimelineUiPhaseBtnController::Describe(Engine::TypeBuilder<TimelineUiPhaseBtnController>& type) {
    type.Field("timelineDirector", &TimelineUiPhaseBtnController::timelineDirector)
        .Field("rangePhaseBtns", &TimelineUiPhaseBtnController::rangePhaseBtns)
        .Field("durationPhaseBtns", &TimelineUiPhaseBtnController::durationPhaseBtns)
        .Property("CurrentTime", &TimelineUiPhaseBtnController::CurrentTime,
                  &TimelineUiPhaseBtnController::SetCurrentTime)
        .Property("Pause", &TimelineUiPhaseBtnController::Pause, &TimelineUiPhaseBtnController::SetPause)
        .Property("Play", &TimelineUiPhaseBtnController::Play, &TimelineUiPhaseBtnController::SetPlay);
}

double TimelineUiPhaseBtnController::CurrentTimeD() const {
    return timelineDirector ? timelineDirector->Time() : 0;
}

void TimelineUiPhaseBtnController::SetCurrentTimeD(double seconds) {
    Seek(timelineDirector.Get(), seconds);
}

bool TimelineUiPhaseBtnController::Pause() const {
    return IsPaused(timelineDirector.Get());
}

bool TimelineUiPhaseBtnController::Play() const {
    return IsPlaying(timelineDirector.Get());
}

void TimelineUiPhaseBtnController::SetPlay(bool playing) {
    SetPlaying(timelineDirector.Get(), playing);
}

void TimelineUiPhaseBtnController::OnEnable() {
    const auto click = [this](APhaseBtn& phase) { OnItemClick(phase); };
    for (RangePhaseBtn& phase : rangePhaseBtns) phase.Register(click);
    for (DurationPhaseBtn& phase : durationPhaseBtns) phase.Register(click);
    RestartRoutine(currentUiRoutine, RefreshUiRoutine());
}

void TimelineUiPhaseBtnController::OnDisable() {
    for (RangePhaseBtn& phase : rangePhaseBtns) phase.Unregister();
    for (DurationPhaseBtn& phase : durationPhaseBtns) phase.Unregister();
    currentUiRoutine.Stop();
    currentUiRoutine = {};
}

Engine::Routine TimelineUiPhaseBtnController::RefreshUiRoutine() {
    while (IsActiveAndEnabled()) {
        // Read once, so that all phases are judged at the same moment. With ranges 0 to 5 and 5 to
        // 10, a time of 5 lights only the second; a duration of 2 from 3 ends at 5 in the same
        // way.
        const float t = CurrentTime();
        for (RangePhaseBtn& phase : rangePhaseBtns) phase.SetState(phase.InRange(t));
        for (DurationPhaseBtn& phase : durationPhaseBtns) phase.SetState(phase.InRange(t));
        co_await Engine::NextFrame();
    }
}

ENGINE_REGISTER(Morvane::Video::TimelineUiController, TimelineUiPhaseBtnController);
