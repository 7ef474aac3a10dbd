#pragma once

#include "engine/core/behaviour.h"
#include "engine/media/audio_clip.h"
#include "engine/media/audio_mixer.h"

namespace Engine {

/// Plays a clip on the mixer, and any number of one-shots over it. Volume, pitch and mute act on both at once,
/// and so does the filter. Disabling it stops it.
///
///   {"type": "AudioSource", "clip": "sounds/fountain.ogg", "loop": true, "volume": 0.6, "group": "Ambience"}
class AudioSource : public Behaviour {
public:
    static void Describe(TypeBuilder<AudioSource>& type);

    Asset<AudioClip> clip;
    float volume = 1;  ///< 0 to 1.
    float pitch = 1;   ///< Speed of playing: 2 is an octave up and twice as fast.
    bool mute = false;
    bool loop = false;
    bool playOnAwake = true;
    std::string group;  ///< A mixer group, whose volume snapshots set; none when empty.

    void SetVolume(float value);
    void SetPitch(float value);
    void SetMute(bool value);
    void SetLoop(bool value);

    /// Plays the clip from the current time, or from the start once it has ended.
    void Play();
    void Pause();
    void UnPause();
    void Stop();
    /// Plays another clip once over whatever plays, at `volumeScale` times the volume.
    void PlayOneShot(Asset<AudioClip> oneShot, float volumeScale = 1);

    bool IsPlaying() const;
    /// Seconds into the clip.
    float Time() const;
    /// Seeks; the clip plays on from there if it was playing.
    void SetTime(float seconds);

    /// Runs `filter` on the sound thread over this source's sound before its volume is applied. Replacing or
    /// clearing it, as destroying the source does, waits for a running call to end.
    void SetFilter(SoundFilter filter);
    void ClearFilter() { SetFilter(nullptr); }

private:
    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void OnFieldsChanged() override { Push(); }
    void Push();

    std::shared_ptr<MixerChannel> channel;
    double stoppedAt = 0;  ///< Frames, where Play starts while nothing plays.
};

}  // namespace Engine
