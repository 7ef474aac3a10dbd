/*
 * Connects a scene object's sound settings to a MixerChannel shared with the AudioMixer. The
 * public fields hold what was asked for, and Push copies them into the channel. The channel's
 * contents are read and written inside AudioMixer::Change. The channel lasts from OnCreate to
 * OnDestroy; outside that span, calls leave the mixer alone.
 */
#include "engine/media/audio_source.h"

namespace Engine {

void AudioSource::Describe(TypeBuilder<AudioSource>& type) {
    type.Field("clip", &AudioSource::clip)
        .Field("volume", &AudioSource::volume, &AudioSource::SetVolume)
        .Field("pitch", &AudioSource::pitch, &AudioSource::SetPitch)
        .Field("mute", &AudioSource::mute, &AudioSource::SetMute)
        .Field("loop", &AudioSource::loop, &AudioSource::SetLoop)
        .Field("playOnAwake", &AudioSource::playOnAwake)
        .Field("group", &AudioSource::group)
        .Property("time", &AudioSource::Time, &AudioSource::SetTime)
        .Property("isPlaying", &AudioSource::IsPlaying)
        .Operation("Play", &AudioSource::Play)
        .Operation("Pause", &AudioSource::Pause)
        .Operation("UnPause", &AudioSource::UnPause)
        .Operation("Stop", &AudioSource::Stop)
        .Operation("PlayOneShot", [](AudioSource& source, Asset<AudioClip> oneShot) { source.PlayOneShot(oneShot); });
}

void AudioSource::OnCreate() {
    channel = Service<AudioMixer>().AddChannel();
    Push();
}

void AudioSource::OnEnable() {
    if (playOnAwake && clip) Play();
}

void AudioSource::OnDisable() {
    Stop();
}

void AudioSource::OnDestroy() {
    // The lookup allows for a mixer that is already gone. Resetting the channel turns later calls
    // into no-ops.
    if (AudioMixer* mixer = FindService<AudioMixer>()) mixer->RemoveChannel(channel);
    channel.reset();
}

void AudioSource::Push() {
    if (!channel) return;
    Service<AudioMixer>().Change([&] {
        // Only the channel's copy is clamped: a volume of 1.5 stays 1.5 in the field and plays at
        // 1.
        channel->volume = std::clamp(volume, 0.0f, 1.0f);
        channel->pitch = pitch;
        channel->mute = mute;
        channel->group = group;
        // Looping belongs to the voice, so a change reaches a clip already playing; with no voice,
        // Play passes it on.
        if (channel->main) channel->main->loop = loop;
    });
}

void AudioSource::SetVolume(float value) {
    volume = value;
    Push();
}

void AudioSource::SetPitch(float value) {
    pitch = value;
    Push();
}

void AudioSource::SetMute(bool value) {
    mute = value;
    Push();
}

void AudioSource::SetLoop(bool value) {
    loop = value;
    Push();
}

void AudioSource::Play() {
    if (!channel || !clip) return;
    Service<AudioMixer>().OpenDevice();
    Service<AudioMixer>().Change([&] {
        // An unfinished voice resumes where it was instead of starting again. The return leaves
        // only the lambda.
        if (channel->main && !channel->mainEnded) {
            channel->paused = false;
            return;
        }
        const double frames = static_cast<double>(clip->FrameCount());
        // A start at or past the end falls back to 0: in a clip of 48000 frames, 20000 is kept and
        // 50000 becomes 0.
        channel->main = MixerChannel::Voice{
            .samples = clip->Samples(), .position = stoppedAt < frames ? stoppedAt : 0, .loop = loop};
        channel->mainEnded = false;
        channel->paused = false;
    });
    // The start position serves one Play; without a new seek, the next voice starts at 0.
    stoppedAt = 0;
}

void AudioSource::Pause() {
    if (channel) Service<AudioMixer>().Change([&] { channel->paused = true; });
}

void AudioSource::UnPause() {
    if (channel) Service<AudioMixer>().Change([&] { channel->paused = false; });
}

void AudioSource::Stop() {
    if (!channel) return;
    Service<AudioMixer>().Change([&] {
        // One-shots are cut off too, and the pause is lifted so that it does not carry over to
        // later sounds.
        channel->main.reset();
        channel->oneShots.clear();
        channel->paused = false;
    });
    stoppedAt = 0;
}

void AudioSource::PlayOneShot(Asset<AudioClip> oneShot, float volumeScale) {
    if (!channel || !oneShot) return;
    Service<AudioMixer>().Change(
        [&] { channel->oneShots.push_back({.samples = oneShot->Samples(), .scale = std::max(volumeScale, 0.0f)}); });
}

bool AudioSource::IsPlaying() const {
    if (!channel) return false;
    // One-shots count even while the channel is paused; the main voice does not.
    return Service<AudioMixer>().Change(
        [&] { return (channel->main && !channel->paused) || !channel->oneShots.empty(); });
}

float AudioSource::Time() const {
    if (!channel) return 0;
    const double frames =
        Service<AudioMixer>().Change([&] { return channel->main ? channel->main->position : stoppedAt; });
    return static_cast<float>(frames / AudioClip::kRate);
}

void AudioSource::SetTime(float seconds) {
    // Negative times become 0. Without a voice, the position waits in stoppedAt for Play.
    const double frames = std::max(static_cast<double>(seconds), 0.0) * AudioClip::kRate;
    if (!channel) return;
    Service<AudioMixer>().Change([&] {
        if (channel->main) {
            channel->main->position = frames;
        } else {
            stoppedAt = frames;
        }
    });
}

void AudioSource::SetFilter(SoundFilter filter) {
    if (channel) Service<AudioMixer>().Change([&] { channel->filter = std::move(filter); });
}

ENGINE_REGISTER(AudioSource);

}  // namespace Engine
