#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "engine/core/behaviour.h"
#include "engine/ui/controls.h"
#include "engine/ui/label.h"

namespace MediaTime {

/// Writes a span of seconds in a time-span pattern: "h", "hh", "m", "mm", "s", "ss" are the hours, minutes and
/// seconds within their larger unit, "d" whole days, "f" to "fffffff" the fraction; "\x" and 'text' stand as
/// written. "mm\:ss" shows 1 h 5 min 3 s as "05:03": the hours are not shown unless asked for.
std::string FormatSpan(double seconds, std::string_view pattern);

}  // namespace MediaTime

/// The slider and time labels of a player: what a film's controls and a timeline's controls share. While the
/// slider is held the player follows the thumb; when it is let go the player goes on as it was. Its owner calls
/// Attach when enabled and Detach when disabled, and Refresh once a frame.
class ProgressControls {
public:
    struct Player {
        std::function<bool()> isPlaying;
        std::function<void(bool)> setPlaying;
        std::function<double()> currentSeconds;
        std::function<double()> totalSeconds;
        std::function<void(double)> seek;  ///< To a time in seconds.
    };

    Player player;
    Engine::Handle<Engine::Slider> slider;
    Engine::Handle<Engine::Label> currentTimeText, totalTimeText, richCurrentTimeText, richTotalTimeText;
    std::string timeFormat = "mm\\:ss";
    /// Hears the slider's presses; when empty, the trigger on the slider's object, added when there is none.
    Engine::Handle<Engine::PointerTrigger> trigger;
    /// The thumb follows a paused player too, not only a playing one.
    bool followWhilePaused = false;
    /// Turns a time in seconds into the time that the labels show; they show it as it is when empty.
    std::function<double(double)> shownTime;

    /// Hears the slider's presses.
    void Attach();
    /// Lets go of the slider and forgets that it was held.
    void Detach();
    bool IsSliderPressed() const { return isSliderPressed; }
    /// The thumb moves with the player unless it is held or `holdSlider`.
    void Refresh(bool holdSlider);

    void OnSliderPointerDown();
    void OnSliderPointerUp();

    /// Asked with the slider's value when it is let go: true resumes the player as it was.
    std::function<bool(float)> onRelease;
    bool previousPlayerState = false;

private:
    Engine::Subscription pressed, released, following;
    bool isSliderPressed = false;
};
