/*
 * Sums the voices and streams of the channels into one stereo buffer, applying each channel's
 * filter and gain before adding it. Mix has two callers: SDL's callback once a device is open, and
 * until then Step, which mixes the time of the frame. One mutex guards the channels, group volumes
 * and recording. A running transition stays outside it and reaches the volumes through GroupVolume
 * and SetGroupVolume, which lock for themselves.
 */
#include "engine/media/audio_mixer.h"

#include <SDL.h>

#include <cmath>

#include "engine/media/audio_clip.h"

namespace Engine {

namespace {

constexpr int kChannels = AudioClip::kChannels;

/// Adds a voice into `out` at `step` frames of the voice for each frame of output. False once it has ended.
bool MixVoice(MixerChannel::Voice& voice, std::span<float> out, double step) {
    const std::vector<float>& samples = *voice.samples;
    const auto frames = static_cast<std::int64_t>(samples.size() / kChannels);
    // An empty clip ends at once even when it loops, since the wrap below would divide by a length
    // of 0.
    if (frames == 0) return false;
    for (std::size_t i = 0; i < out.size(); i += kChannels) {
        if (voice.position >= static_cast<double>(frames)) {
            if (!voice.loop) return false;
            // Keeps the overshoot, so a loop stays in time at any step: in 100 frames, position
            // 101.5 becomes 1.5.
            voice.position = std::fmod(voice.position, static_cast<double>(frames));
        }
        // The position falls between two frames, which are blended: at 2.25, with 0.4 in frame 2
        // and 0.8 in frame 3, the result is 0.5.
        const auto index = static_cast<std::int64_t>(voice.position);
        const auto fraction = static_cast<float>(voice.position - static_cast<double>(index));
        // After the last frame a loop blends towards frame 0, while other voices hold the last
        // frame.
        const std::int64_t next = index + 1 < frames ? index + 1 : (voice.loop ? 0 : index);
        for (int c = 0; c < kChannels; ++c) {
            const float a = samples[static_cast<std::size_t>(index * kChannels + c)];
            const float b = samples[static_cast<std::size_t>(next * kChannels + c)];
            out[i + static_cast<std::size_t>(c)] += (a + (b - a) * fraction) * voice.scale;
        }
        voice.position += step;
    }
    // A voice that used up its last frame in this very block is reported as ended now, not one
    // block later.
    return voice.loop || voice.position < static_cast<double>(frames);
}

void DeviceCallback(void* mixer, Uint8* stream, int length) {
    // SDL gives the length in bytes: 8192 of them are 2048 floats, or 1024 stereo frames.
    static_cast<AudioMixer*>(mixer)->Mix(
        {reinterpret_cast<float*>(stream), static_cast<std::size_t>(length) / sizeof(float)});
}

}  // namespace

void MixerSnapshot::Describe(TypeBuilder<MixerSnapshot>& type) {
    type.Field("groups", &MixerSnapshot::groups).Operation("TransitionTo", &MixerSnapshot::TransitionTo);
}

void MixerSnapshot::TransitionTo(float seconds) {
    Service<AudioMixer>().TransitionTo(*this, seconds);
}

AudioMixer::AudioMixer() {
    step = Runtime::Current().AddStep(Phase::Begin, [this] { Step(); }, 10);
}

void AudioMixer::OpenDevice() {
    // Marked as tried before the attempt, so a failed opening is not repeated.
    if (std::exchange(deviceTried, true)) return;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        Log::Info("There is no sound device ({}): sound is mixed silently.", SDL_GetError());
        return;
    }
    SDL_AudioSpec wanted{};
    wanted.freq = AudioClip::kRate;
    wanted.format = AUDIO_F32SYS;
    wanted.channels = kChannels;
    wanted.samples = 1024;
    wanted.callback = &DeviceCallback;
    wanted.userdata = this;
    SDL_AudioSpec given{};
    // The last 0 allows SDL no change of format; it converts for the hardware itself, so the
    // callback can count on stereo floats at kRate.
    const SDL_AudioDeviceID opened = SDL_OpenAudioDevice(nullptr, 0, &wanted, &given, 0);
    if (opened == 0) {
        Log::Info("The sound device does not open ({}): sound is mixed silently.", SDL_GetError());
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return;
    }
    {
        // From here the sound thread mixes, and the frame no longer does.
        std::scoped_lock lock(mutex);
        device = opened;
    }
    SDL_PauseAudioDevice(device, 0);
}

AudioMixer::~AudioMixer() {
    // Closing ends the callback while the members it uses still exist. Without a device there is
    // nothing to undo, as a failed opening has already quit the subsystem.
    if (device != 0) {
        SDL_CloseAudioDevice(device);
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
}

std::shared_ptr<MixerChannel> AudioMixer::AddChannel() {
    auto channel = std::make_shared<MixerChannel>();
    std::scoped_lock lock(mutex);
    channels.push_back(channel);
    return channel;
}

void AudioMixer::RemoveChannel(const std::shared_ptr<MixerChannel>& channel) {
    // Mix holds this lock for its whole pass, so taking it waits for a running filter to finish.
    std::scoped_lock lock(mutex);
    std::erase(channels, channel);
    if (channel) channel->filter = nullptr;
}

// For callers that already hold the mutex, as Mix does: it is not recursive, so GroupVolume would
// deadlock there. Unknown groups and the empty name give 1.
float AudioMixer::GroupVolumeLocked(const std::string& group) const {
    if (group.empty()) return 1;
    const auto found = groupVolumes.find(group);
    return found != groupVolumes.end() ? found->second : 1;
}

float AudioMixer::GroupVolume(std::string_view group) const {
    std::scoped_lock lock(mutex);
    return GroupVolumeLocked(std::string(group));
}

void AudioMixer::SetGroupVolume(std::string group, float volume) {
    std::scoped_lock lock(mutex);
    groupVolumes[std::move(group)] = std::clamp(volume, 0.0f, 1.0f);
}

void AudioMixer::TransitionTo(const MixerSnapshot& snapshot, float seconds) {
    Transition made{.seconds = std::max(seconds, 0.0f)};
    for (const auto& [group, volume] : snapshot.groups) {
        // Starts from the volume of this moment, so a transition that replaces an unfinished one
        // does not jump.
        made.groups[group] = {GroupVolume(group), std::clamp(volume, 0.0f, 1.0f)};
    }
    transition = std::move(made);
    // With no time to spread over, the volumes are set now instead of at the next Step.
    if (transition->seconds == 0) MoveGroups(0);
}

void AudioMixer::MoveGroups(float seconds) {
    if (!transition) return;
    transition->elapsed += seconds;
    // From 0.2 to 1 over 2 seconds, t is 0.25 after half a second and the volume 0.4. The limit of
    // 1 keeps a long frame from overshooting, and a duration of 0 is never divided by.
    const float t = transition->seconds > 0 ? std::min(transition->elapsed / transition->seconds, 1.0f) : 1;
    for (const auto& [group, ends] : transition->groups) {
        SetGroupVolume(group, ends.first + (ends.second - ends.first) * t);
    }
    if (t >= 1) transition.reset();
}

void AudioMixer::Step() {
    MoveGroups(Time::UnscaledDelta());
    if (device == 0) {
        // The part of a frame that cannot be mixed yet is carried over: 484.8 owed frames mix 484
        // and leave 0.8, so silent playback does not drift from the clock.
        owedFrames += static_cast<double>(Time::UnscaledDelta()) * AudioClip::kRate;
        const auto frames = static_cast<std::size_t>(owedFrames);
        owedFrames -= static_cast<double>(frames);
        idle.resize(frames * kChannels);
        Mix(idle);
    }
}

void AudioMixer::Mix(std::span<float> out) {
    std::scoped_lock lock(mutex);
    std::fill(out.begin(), out.end(), 0.0f);
    for (const auto& channel : channels) {
        MixerChannel& c = *channel;
        const bool hasStream = c.streamPlaying && !c.stream.empty();
        if (!c.main && c.oneShots.empty() && !hasStream) continue;
        // Each channel is mixed on its own first, so its filter and gain touch no other channel.
        scratch.assign(out.size(), 0.0f);
        const double rate = std::max(c.pitch, 0.0f);
        // Pausing holds back the main voice alone; one-shots and the stream go on.
        if (c.main && !c.paused && !MixVoice(*c.main, scratch, rate)) {
            c.main.reset();
            c.mainEnded = true;
        }
        std::erase_if(c.oneShots, [&](MixerChannel::Voice& voice) { return !MixVoice(voice, scratch, rate); });
        if (hasStream) {
            // Takes whole frames only, so 5 waiting samples give 4. When the stream runs short,
            // the rest of the block gets nothing from it.
            const std::size_t count = std::min(scratch.size(), c.stream.size() - c.stream.size() % kChannels);
            for (std::size_t i = 0; i < count; ++i) scratch[i] += c.stream[i];
            c.stream.erase(c.stream.begin(), c.stream.begin() + static_cast<std::ptrdiff_t>(count));
            c.streamPlayed += static_cast<std::int64_t>(count / kChannels);
        }
        if (c.filter) {
            try {
                c.filter(scratch, kChannels);
            } catch (...) {
                // A filter that throws is dropped rather than let the sound thread end.
                c.filter = nullptr;
            }
        }
        // Mute acts on the gain alone: voices have already advanced, so unmuting resumes further
        // on, not where the sound was muted.
        const float gain = c.mute ? 0.0f : c.volume * GroupVolumeLocked(c.group);
        for (std::size_t i = 0; i < out.size(); ++i) out[i] += scratch[i] * gain;
    }
    // Limited after all channels are added, so 0.8 and 0.7 together give 1. The recording receives
    // the limited samples.
    for (float& sample : out) sample = std::clamp(sample, -1.0f, 1.0f);
    if (recording) recording->insert(recording->end(), out.begin(), out.end());
}

void AudioMixer::StartRecording() {
    std::scoped_lock lock(mutex);
    // Begins empty, dropping a recording that was not taken.
    recording.emplace();
}

std::vector<float> AudioMixer::TakeRecording() {
    std::scoped_lock lock(mutex);
    std::vector<float> taken = recording ? std::move(*recording) : std::vector<float>();
    recording.reset();
    return taken;
}

ENGINE_REGISTER(MixerSnapshot);

}  // namespace Engine
