#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/animation/timeline.h"
#include "engine/core/behaviour.h"
#include "engine/ui/controls.h"
#include "engine/ui/label.h"
#include "media/video/time_controls.h"

namespace Morvane::Video {

/// The play toggle, seek slider and time labels of a timeline, as a film's controls drive a film. Holding the
/// slider pauses the timeline and moves it with the thumb; letting go resumes it as it was, even at the very end.
/// It keeps no timeline state of its own: it reads the player every frame. Designers wire it; nothing calls it.
class TimelineUiController : public Engine::Behaviour {
public:
    static void Describe(Engine::TypeBuilder<TimelineUiController>& type);

    Engine::Handle<Engine::TimelinePlayer> timelineDirector;
    Engine::Handle<Engine::Toggle> playToggle;  ///< Optional; on while playing.
    Engine::Handle<Engine::Slider> slider;      ///< Optional; progress from 0 to 1.
    Engine::Handle<Engine::Label> currentTimeText, totalTimeText, richCurrentTimeText, richTotalTimeText;
    std::string timeFormat = "mm\\:ss";
    /// The labels show times divided by the playback speed, as a viewer lives them. A speed of 0 divides by 1.
    bool scaleWithSpeed = false;
    /// Hears the slider's presses; the slider's own trigger, added when it has none, if left empty.
    Engine::Handle<Engine::PointerTrigger> sliderTrigger;

    bool Pause() const;
    void SetPause(bool paused) { SetPlay(!paused); }
    bool Play() const;
    void SetPlay(bool playing);
    /// Seconds.
    double CurrentTimeD() const;
    /// Seeks only when it differs from the timeline's time; while paused the scene shows the new moment at once.
    void SetCurrentTimeD(double seconds);
    float CurrentTime() const { return static_cast<float>(CurrentTimeD()); }
    void SetCurrentTime(float seconds) { SetCurrentTimeD(seconds); }
    double TotalTimeD() const;
    float TotalTime() const { return static_cast<float>(TotalTimeD()); }
    /// 0 to 1; 0 for a timeline of no length.
    float CurrentProgress() const;
    void SetCurrentProgress(float progress) { SetCurrentTimeD(TotalTimeD() * static_cast<double>(progress)); }
    /// Ticks of 100 ns: where the thumb stands while the slider is held, else the timeline's time.
    std::int64_t CurrentTimeTS() const;
    std::int64_t TotalTimeTS() const;
    /// The speed of the timeline; 1 without a player.
    double SpeedD() const;
    void SetSpeedD(double speed);
    float Speed() const { return static_cast<float>(SpeedD()); }
    void SetSpeed(float speed) { SetSpeedD(speed); }
    /// Ticks times factor, to the nearest whole tick (halves to even).
    static std::int64_t ScaleTime(std::int64_t ticks, double factor);
    /// Seeks by that many seconds, held within the timeline.
    void StepD(double stepTime);
    void Step(float stepTime) { StepD(stepTime); }
    void SetProgress(float progress) { SetCurrentProgress(progress); }
    void OnPlayToggleValueChanged(bool playMode);

    bool IsSliderPressed() const { return controls.IsSliderPressed(); }
    bool PreviousPlayerState() const { return controls.previousPlayerState; }
    void OnSliderPointerDown() { controls.OnSliderPointerDown(); }
    void OnSliderPointerUp() { controls.OnSliderPointerUp(); }

private:
    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;
    Engine::Routine RefreshUiRoutine();
    double LabelFactor() const;

    ProgressControls controls;
    Engine::RoutineHandle currentUiRoutine;
};

}  // namespace Morvane::Video

/// Lights one button for each phase of a timeline while its time lies in the phase, and sends the timeline to a
/// phase's start when its button is clicked. Phases whose spans overlap light together; between phases none is lit.
class TimelineUiPhaseBtnController : public Engine::Behaviour {
public:
    /// A phase and its button, as the designer lists them.
    struct APhaseBtn {
        static void Describe(Engine::TypeBuilder<APhaseBtn>& type);
        virtual ~APhaseBtn() = default;

        Engine::Handle<Engine::SceneObject> uiTarget;  ///< The button's object; its button and toggle are below it.
        float startTime = 0;                           ///< Seconds.
        Engine::Button* button = nullptr;              ///< Found by Register.
        Engine::Toggle* toggle = nullptr;              ///< Found by Register; lit while the time is in the phase.
        std::function<void(APhaseBtn&)> clickAction;

        /// Whether the time, in seconds, lies in the phase.
        virtual bool InRange(float /*frame*/) const { return false; }
        void Register(std::function<void(APhaseBtn&)> action);
        void Unregister();
        void OnButtonClick();
        bool State() const { return toggle && toggle->IsOn(); }
        void SetState(bool on);

    private:
        /// A copy of a phase is not registered.
        struct Hook {
            Hook() = default;
            Hook(const Hook&) {}
            Hook& operator=(const Hook&) { return *this; }
            Engine::Subscription subscription;
        };
        Hook clicked;
    };

    /// From startTime up to endTime, which is not part of it.
    struct RangePhaseBtn : APhaseBtn {
        static void Describe(Engine::TypeBuilder<RangePhaseBtn>& type);
        float endTime = 0;  ///< Seconds.
        bool InRange(float t) const override { return startTime <= t && t < endTime; }
    };

    /// For duration seconds from startTime.
    struct DurationPhaseBtn : APhaseBtn {
        static void Describe(Engine::TypeBuilder<DurationPhaseBtn>& type);
        float duration = 0;  ///< Seconds.
        bool InRange(float t) const override { return startTime <= t && t < startTime + duration; }
    };

    static void Describe(Engine::TypeBuilder<TimelineUiPhaseBtnController>& type);

    Engine::Handle<Engine::TimelinePlayer> timelineDirector;
    std::vector<RangePhaseBtn> rangePhaseBtns;
    std::vector<DurationPhaseBtn> durationPhaseBtns;

    double CurrentTimeD() const;
    /// Seeks as the timeline controls do: only to another time, showing it at once while paused.
    void SetCurrentTimeD(double seconds);
    float CurrentTime() const { return static_cast<float>(CurrentTimeD()); }
    void SetCurrentTime(float seconds) { SetCurrentTimeD(seconds); }
    bool Pause() const;
    void SetPause(bool paused) { SetPlay(!paused); }
    bool Play() const;
    void SetPlay(bool playing);
    void OnItemClick(APhaseBtn& phase) { SetCurrentTimeD(phase.startTime); }

private:
    void OnEnable() override;
    void OnDisable() override;
    Engine::Routine RefreshUiRoutine();

    Engine::RoutineHandle currentUiRoutine;
};
