#pragma once

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "engine/core/data_asset.h"

namespace Engine {

/// Changes a source's sound on the sound thread, just before it is mixed: interleaved samples of `channels`
/// channels, changed in place. It must not call into the mixer, and should return quickly.
using SoundFilter = std::function<void(std::span<float> samples, int channels)>;

/// What the mixer plays for one source: the clip it plays, its one-shots, a stream fed by a film decoder, and the
/// settings they share. The main thread changes it inside AudioMixer::Change; the sound thread reads it.
struct MixerChannel {
    struct Voice {
        std::shared_ptr<const std::vector<float>> samples;
        double position = 0;  ///< In frames.
        float scale = 1;
        bool loop = false;
    };

    std::optional<Voice> main;
    bool paused = false;
    bool mainEnded = false;  ///< Set by the sound thread when a main voice that does not loop reached its end.
    std::vector<Voice> oneShots;

    float volume = 1;
    float pitch = 1;
    bool mute = false;
    std::string group;  ///< The mixer group whose volume it follows; none when empty.
    SoundFilter filter;

    std::deque<float> stream;  ///< Interleaved samples waiting to be played at pitch 1.
    bool streamPlaying = false;
    std::int64_t streamPlayed = 0;  ///< Frames of the stream played so far.
};

/// One named set of group volumes, which the mixer moves to over a time.
///
///   {"type": "MixerSnapshot", "groups": {"Music": 0.2, "Voices": 1}}
class MixerSnapshot : public DataAsset {
public:
    static void Describe(TypeBuilder<MixerSnapshot>& type);

    std::map<std::string, float> groups;  ///< 0 to 1; the groups it leaves out keep their volume.

    /// Has the mixer move to it over `seconds` of unscaled time.
    void TransitionTo(float seconds);
};

/// The run's mixer: `Service<AudioMixer>()`. It opens the sound device when something first plays, stereo floats at
/// AudioClip::kRate, and mixes every channel into it on SDL's sound thread. Without a device it goes on silently: the
/// frame then mixes the time that passed, into nothing, so sources still advance and end as they would.
class AudioMixer {
public:
    AudioMixer();
    ~AudioMixer();
    AudioMixer(const AudioMixer&) = delete;
    AudioMixer& operator=(const AudioMixer&) = delete;

    /// Opens the sound device, once: the first time something plays, so that a run that plays nothing never
    /// touches it.
    void OpenDevice();
    bool HasDevice() const { return device != 0; }

    std::shared_ptr<MixerChannel> AddChannel();
    /// Once it returns, no filter of the channel is running or will run again.
    void RemoveChannel(const std::shared_ptr<MixerChannel>& channel);

    /// Runs `change` while the sound thread waits.
    template <class F>
    decltype(auto) Change(F&& change) {
        std::scoped_lock lock(mutex);
        return change();
    }

    float GroupVolume(std::string_view group) const;
    void SetGroupVolume(std::string group, float volume);
    /// Moves the groups that the snapshot names to its volumes, in a straight line over `seconds`.
    void TransitionTo(const MixerSnapshot& snapshot, float seconds);

    /// Mixes the next stretch of sound into `out`, interleaved stereo. The sound thread calls it, or the frame
    /// without a device.
    void Mix(std::span<float> out);

    /// Keeps a copy of everything mixed from now on, until TakeRecording.
    void StartRecording();
    std::vector<float> TakeRecording();

private:
    struct Transition {
        std::map<std::string, std::pair<float, float>> groups;  ///< From, to.
        float seconds = 0;
        float elapsed = 0;
    };

    void Step();
    void MoveGroups(float seconds);
    float GroupVolumeLocked(const std::string& group) const;

    mutable std::mutex mutex;
    std::vector<std::shared_ptr<MixerChannel>> channels;
    std::map<std::string, float, std::less<>> groupVolumes;
    std::vector<float> scratch;
    std::vector<float> idle;  ///< Where the frame mixes without a device.
    std::optional<std::vector<float>> recording;
    std::optional<Transition> transition;
    std::uint32_t device = 0;
    bool deviceTried = false;
    double owedFrames = 0;
    Subscription step;
};

}  // namespace Engine
