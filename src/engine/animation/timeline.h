#pragma once

#include <vector>

#include "engine/animation/clip.h"
#include "engine/core/behaviour.h"

namespace Engine {

/// A stretch of a track: from `start` for `duration` seconds of the timeline.
struct TimelineClip {
    static void Describe(TypeBuilder<TimelineClip>& type);

    float start = 0;
    float duration = 0;         ///< 0 takes the length of the animation clip, divided by the speed.
    Asset<AnimationClip> clip;  ///< For an animation track.
    float clipIn = 0;           ///< Seconds into the animation clip at which the stretch begins.
    float speed = 1;
};

enum class TrackKind { Animation, Activation };

/// What a track does to its target: an animation track poses it from the clip under the time (and holds the last
/// pose after a stretch); an activation track keeps it active exactly while the time lies in one of its stretches.
struct TimelineTrack {
    static void Describe(TypeBuilder<TimelineTrack>& type);

    TrackKind kind = TrackKind::Animation;
    Handle<SceneObject> target;
    std::vector<TimelineClip> clips;
};

/// What a timeline does at its end.
enum class TimelineWrap { Hold, Loop, None };
enum class TimelineState { Paused, Playing };

/// Plays a timeline of tracks on the objects it names, in the Animation phase. Time runs at `speed` times scaled
/// time; setting it moves the timeline there, which shows at the next evaluation (the next frame while playing, or
/// at once through Evaluate).
///
///   {"type": "TimelinePlayer", "tracks": [
///       {"kind": "Activation", "target": "./Title", "clips": [{"start": 0, "duration": 3}]},
///       {"target": "./Camera", "clips": [{"start": 3, "clip": "anims/Flight"}]}]}
class TimelinePlayer : public Behaviour {
public:
    static void Describe(TypeBuilder<TimelinePlayer>& type);

    std::vector<TimelineTrack> tracks;
    bool playOnAwake = true;
    TimelineWrap wrap = TimelineWrap::Hold;
    /// Seconds; 0 takes the end of the last stretch.
    float fixedDuration = 0;

    void Play();
    void Pause();
    /// Pauses and goes back to the start.
    void Stop();
    /// Poses the targets for the current time now.
    void Evaluate();

    TimelineState State() const { return state; }
    double Time() const { return time; }
    void SetTime(double seconds) { time = seconds; }
    double Duration() const;
    float Speed() const { return speed; }
    void SetSpeed(float value) { speed = value; }

    /// When a timeline that does not loop reaches its end.
    DesignerEvent<> onStopped;

private:
    void OnEnable() override;
    void OnDisable() override;
    void Step();

    TimelineState state = TimelineState::Paused;
    double time = 0;
    float speed = 1;
    Subscription step;
};

}  // namespace Engine
