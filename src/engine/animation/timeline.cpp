/*
 * Runs a timeline that poses objects from clips and switches them active or inactive. While
 * playing, Step advances the time, applies the wrap mode at the end and calls Evaluate, which
 * works out each target's state from the current time alone. Play and Stop also evaluate at once,
 * whereas SetTime and Pause touch no target.
 */
#include "engine/animation/timeline.h"

namespace Engine {

namespace {

// A set duration wins; otherwise a clip of length 6 with clipIn 2 and speed 2 lasts (6 - 2) / 2 =
// 2 seconds. Without a clip, or at a speed of 0 or less, the stretch is empty.
float Span(const TimelineClip& clip) {
    if (clip.duration > 0) return clip.duration;
    if (!clip.clip || clip.speed <= 0) return 0;
    return (clip.clip->Length() - clip.clipIn) / clip.speed;
}

}  // namespace

void TimelineClip::Describe(TypeBuilder<TimelineClip>& type) {
    type.Field("start", &TimelineClip::start)
        .Field("duration", &TimelineClip::duration)
        .Field("clip", &TimelineClip::clip)
        .Field("clipIn", &TimelineClip::clipIn)
        .Field("speed", &TimelineClip::speed);
}

void TimelineTrack::Describe(TypeBuilder<TimelineTrack>& type) {
    type.Field("kind", &TimelineTrack::kind)
        .Field("target", &TimelineTrack::target)
        .Field("clips", &TimelineTrack::clips);
}

void TimelinePlayer::Describe(TypeBuilder<TimelinePlayer>& type) {
    type.Field("tracks", &TimelinePlayer::tracks)
        .Field("playOnAwake", &TimelinePlayer::playOnAwake)
        .Field("wrap", &TimelinePlayer::wrap)
        .Field("duration", &TimelinePlayer::fixedDuration)
        .Field("speed", &TimelinePlayer::speed)
        .Field("onStopped", &TimelinePlayer::onStopped)
        .Property("time", &TimelinePlayer::Time, &TimelinePlayer::SetTime)
        .Property("playing", [](TimelinePlayer& player) { return player.State() == TimelineState::Playing; })
        .Operation("Play", &TimelinePlayer::Play)
        .Operation("Pause", &TimelinePlayer::Pause)
        .Operation("Stop", &TimelinePlayer::Stop)
        .Operation("Evaluate", &TimelinePlayer::Evaluate);
}

double TimelinePlayer::Duration() const {
    if (fixedDuration > 0) return fixedDuration;
    double end = 0;
    for (const TimelineTrack& track : tracks) {
        for (const TimelineClip& clip : track.clips) end = std::max(end, static_cast<double>(clip.start + Span(clip)));
    }
    return end;
}

void TimelinePlayer::OnEnable() {
    step = Runtime::Current().AddStep(Phase::Animation, [this] { Step(); });
    if (playOnAwake) Play();
}

void TimelinePlayer::OnDisable() {
    step.Reset();
    // The time is kept, so a later Play goes on from here.
    state = TimelineState::Paused;
}

void TimelinePlayer::Play() {
    state = TimelineState::Playing;
    Evaluate();
}

void TimelinePlayer::Pause() {
    state = TimelineState::Paused;
}

void TimelinePlayer::Stop() {
    state = TimelineState::Paused;
    time = 0;
    Evaluate();
}

void TimelinePlayer::Step() {
    if (state != TimelineState::Playing) return;
    time += static_cast<double>(Time::Delta()) * speed;
    const double duration = Duration();
    bool ended = false;
    if (time >= duration) {
        switch (wrap) {
            case TimelineWrap::Loop:
                // Keeps the overshoot, so 5.2 in a timeline of 5 becomes 0.2. The check matters
                // because fmod by zero gives NaN.
                time = duration > 0 ? std::fmod(time, duration) : 0;
                break;
            case TimelineWrap::Hold:
                time = duration;
                break;
            case TimelineWrap::None:
                time = duration;
                break;
        }
        ended = wrap != TimelineWrap::Loop;
    }
    Evaluate();
    if (ended) {
        state = TimelineState::Paused;
        // Comes after Evaluate, so the targets stay in their end pose although the time is back at
        // 0.
        if (wrap == TimelineWrap::None) time = 0;
        // Raised last, so a listener that calls Play is not overruled by the pause above.
        onStopped.Raise();
    }
}

void TimelinePlayer::Evaluate() {
    for (const TimelineTrack& track : tracks) {
        SceneObject* target = track.target.Get();
        if (!target) continue;
        if (track.kind == TrackKind::Activation) {
            const bool inside = std::ranges::any_of(track.clips, [&](const TimelineClip& clip) {
                // The end is exclusive: a stretch from 0 for 3 seconds is active at 0 but no
                // longer at 3.
                return time >= clip.start && time < clip.start + Span(clip);
            });
            if (target->IsActive() != inside) target->SetActive(inside);
            continue;
        }
        // The latest stretch that has begun holds the pose, also after it has ended.
        const TimelineClip* current = nullptr;
        for (const TimelineClip& clip : track.clips) {
            // With equal starts the one later in the list wins.
            if (clip.clip && time >= clip.start && (!current || clip.start >= current->start)) current = &clip;
        }
        // Before its first stretch begins, a track leaves the target as it is.
        if (!current) continue;
        // Capped at the span, so the clip time stands still once the stretch is over. With start
        // 3, span 2, clipIn 1 and speed 1.5, time 10 gives 2 seconds in and clip time 1 + 2 * 1.5
        // = 4.
        const double into = std::min(time - current->start, static_cast<double>(Span(*current)));
        current->clip->Sample(*target, current->clip->LocalTime(current->clipIn + into * current->speed));
    }
}

ENGINE_REGISTER(TimelinePlayer);

}  // namespace Engine
