/*
 * Formats spans of seconds for time labels and runs a seek slider against a player given as
 * callbacks. A press remembers whether the player was playing, pauses it and subscribes to the
 * slider; a release ends that and may resume it. Refresh moves the thumb silently and writes the
 * labels, so its own changes do not come back as seeks. The player callbacks must be set before a
 * press or a Refresh.
 */
#include "media/video/time_controls.h"

#include <cmath>

#include <fmt/format.h>

namespace MediaTime {

std::string FormatSpan(double seconds, std::string_view pattern) {
    const double whole = std::max(0.0, seconds);
    // The small allowance undoes binary error: 1.005 * 1000 comes out just below 1005, and a plain
    // floor would lose a millisecond. 90,061 s split into day 1, hour 1, minute 1 and second 1.
    const auto totalMilli = static_cast<long long>(std::floor(whole * 1000 + 1e-6));
    const long long days = totalMilli / 86'400'000;
    const long long hours = totalMilli / 3'600'000 % 24;
    const long long minutes = totalMilli / 60'000 % 60;
    const long long secs = totalMilli / 1000 % 60;
    const double fraction = whole - std::floor(whole);
    std::string out;
    for (std::size_t i = 0; i < pattern.size();) {
        const char c = pattern[i];
        std::size_t run = 1;
        while (i + run < pattern.size() && pattern[i + run] == c) ++run;
        switch (c) {
            case 'd':
                out += fmt::format("{:0{}}", days, run);
                break;
            case 'h':
                out += fmt::format("{:0{}}", hours, std::min<std::size_t>(run, 2));
                break;
            case 'm':
                out += fmt::format("{:0{}}", minutes, std::min<std::size_t>(run, 2));
                break;
            case 's':
                out += fmt::format("{:0{}}", secs, std::min<std::size_t>(run, 2));
                break;
            case 'f':
            case 'F': {
                const std::size_t digits = std::min<std::size_t>(run, 7);
                // Cuts off rather than rounds: 0.99 under "f" gives 9. Zeros are kept, so 0.25
                // under "fff" gives 250.
                const auto scaled = static_cast<long long>(std::floor(fraction * std::pow(10.0, digits) + 1e-6));
                out += fmt::format("{:0{}}", scaled, digits);
                break;
            }
            case '\\':
                if (i + 1 < pattern.size()) out += pattern[i + 1];
                // Skips the backslash and the character after it, whatever the run; a lone one at
                // the end writes nothing.
                i += 2;
                continue;
            case '\'': {
                const std::size_t end = pattern.find('\'', i + 1);
                // An unclosed quote takes the rest of the pattern as text.
                out += pattern.substr(i + 1, end == std::string_view::npos ? std::string_view::npos : end - i - 1);
                i = end == std::string_view::npos ? pattern.size() : end + 1;
                continue;
            }
            default:
                out.append(run, c);
        }
        i += run;
    }
    return out;
}

}  // namespace MediaTime

void ProgressControls::Attach() {
    if (!trigger && slider) trigger = slider->Owner().GetOrAdd<Engine::PointerTrigger>();
    if (!trigger) return;
    pressed = trigger->onDown.Subscribe([this](Engine::Vec2) { OnSliderPointerDown(); });
    released = trigger->onUp.Subscribe([this](Engine::Vec2) { OnSliderPointerUp(); });
}

void ProgressControls::Detach() {
    pressed = {};
    released = {};
    // Disabled while held, the slider would otherwise keep seeking and never follow the player again.
    following = {};
    isSliderPressed = false;
}

void ProgressControls::OnSliderPointerDown() {
    // Must be read before the pause, or the release would find the player paused and leave it so.
    previousPlayerState = player.isPlaying();
    player.setPlaying(false);
    isSliderPressed = true;
    if (slider) {
        // Subscribed only while held, so slider changes at other times do not seek.
        following = slider->onValueChanged.Subscribe(
            [this](float value) { player.seek(player.totalSeconds() * static_cast<double>(value)); });
    }
}

void ProgressControls::OnSliderPointerUp() {
    following = {};
    const float value = slider ? slider->Value() : 0;
    // A refusal by onRelease leaves the player paused, as the press left it.
    if (!onRelease || onRelease(value)) player.setPlaying(previousPlayerState);
    isSliderPressed = false;
}

void ProgressControls::Refresh(bool holdSlider) {
    const double total = player.totalSeconds();
    if (slider && !isSliderPressed && !holdSlider && (followWhilePaused || player.isPlaying())) {
        slider->SetValueSilently(total > 0 ? static_cast<float>(player.currentSeconds() / total) : 0.0f);
    }
    const double current = isSliderPressed && slider ? total * static_cast<double>(slider->Value()) : player.currentSeconds();
    const auto shown = [this](double seconds) { return shownTime ? shownTime(seconds) : seconds; };
    const std::string currentText = MediaTime::FormatSpan(shown(current), timeFormat);
    const std::string totalText = MediaTime::FormatSpan(shown(total), timeFormat);
    // Labels are written only when their text changes, though this runs every frame.
    for (const auto& label : {currentTimeText, richCurrentTimeText}) {
        if (label && label->Text() != currentText) label->SetText(currentText);
    }
    for (const auto& label : {totalTimeText, richTotalTimeText}) {
        if (label && label->Text() != totalText) label->SetText(totalText);
    }
}
