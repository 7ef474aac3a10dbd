// The mixer and its sources: what comes out of the mixer is checked for the tones that went in.

#include <atomic>
#include <chrono>
#include <thread>

#include "engine/media/audio_source.h"
#include "media_fixture.h"

namespace Testing {
namespace {

using namespace Engine;

/// ffmpeg's sine has an amplitude of 1/8.
constexpr double kAmplitude = 0.125;

// Fixture for listening to the mixer: the constructor makes two clips of different pitch, Source()
// makes a speaker that waits for Play(), and Record() captures the mixed output while frames run.
// The tests then measure that output with Tone(), so a frequency tells which clip is heard and an
// amplitude how loudly.
class Sound : public MediaTest {
protected:
    Sound() {
        // A driver that does not exist: the mixer works without a device, one frame's time at a time.
        setenv("SDL_AUDIODRIVER", "none", 1);
        Ffmpeg("-f lavfi -i sine=frequency=440:duration=1 " + ContentFile("sounds/tone.wav"));
        // Mono at 22050 Hz on purpose, so loading it has to convert both the rate and the
        // channels. At 1000 Hz it can be told from the 440 Hz tone within one mix.
        Ffmpeg("-f lavfi -i sine=frequency=1000:duration=0.25 -ac 1 -ar 22050 " + ContentFile("sounds/ping.ogg"));
    }

    // `extra` follows the last property of the component, so it must be empty or begin with a
    // comma.
    AudioSource& Source(std::string_view extra = "") {
        return Make(fmt::format(R"({{"name": "Speaker", "components": [
            {{"type": "AudioSource", "clip": "sounds/tone.wav", "playOnAwake": false{}}}]}})",
                                extra))
            .Require<AudioSource>();
    }

    /// What the mixer gives out over `seconds` of frames.
    std::vector<float> Record(double seconds) {
        Service<AudioMixer>().StartRecording();
        RunFor(seconds);
        return Service<AudioMixer>().TakeRecording();
    }
};

TEST_F(Sound, ClipsDecodeIntoTheMixersFormat) {
    const auto tone = LoadAsset<AudioClip>("sounds/tone.wav");
    const auto ping = LoadAsset<AudioClip>("sounds/ping.ogg");
    EXPECT_NEAR(tone->Length(), 1, 0.01);
    EXPECT_NEAR(ping->Length(), 0.25, 0.02) << "Resampled from 22050 Hz, mono made stereo.";
    const auto& samples = *tone->Samples();
    // 48000 floats are 24000 stereo frames, half a second, which holds 220 whole cycles of 440 Hz;
    // a cut cycle would blur the measured amplitude.
    EXPECT_NEAR(Tone({samples.data(), 48000}, 440), kAmplitude, 0.005);

    WriteContent("sounds/broken.wav", "RIFF and nothing more");
    EXPECT_THROW(LoadAsset<AudioClip>("sounds/broken.wav"), Error);
    TakeErrors();
}

TEST_F(Sound, VolumePitchAndMuteShapeTheMixersOutput) {
    struct Case {
        float volume;
        float pitch;
        bool mute;
        double frequency;
        double amplitude;
    };
    // Pitch 2 runs the clip twice as fast, so 440 Hz becomes 880 Hz at the same strength. Volume
    // 0.5 halves the amplitude to 0.0625.
    for (const Case& c : {Case{1, 1, false, 440, kAmplitude}, Case{0.5f, 1, false, 440, kAmplitude / 2},
                          Case{1, 2, false, 880, kAmplitude}, Case{1, 1, true, 440, 0}}) {
        AudioSource& source = Source();
        source.SetVolume(c.volume);
        source.SetPitch(c.pitch);
        source.SetMute(c.mute);
        source.Play();
        RunFrames();
        const auto out = Record(0.25);
        EXPECT_NEAR(Tone(out, c.frequency), c.amplitude, 0.01) << c.volume << " " << c.pitch << " " << c.mute;
        EXPECT_NEAR(Tone(out, 660), 0, 0.01);
        // The clip outlasts the recording, so a source left alive would sound on into the next
        // case.
        DestroyNow(source.Owner());
    }
}

TEST_F(Sound, SeekingMovesTheTimeAndTheClipEndsFromThere) {
    AudioSource& source = Source();
    source.Play();
    source.SetTime(0.75f);
    EXPECT_FLOAT_EQ(source.Time(), 0.75f);
    RunFor(0.125);
    EXPECT_NEAR(source.Time(), 0.875f, 0.02f);
    EXPECT_TRUE(source.IsPlaying());
    // From about 0.875 another 0.25 s passes the clip's end at 1 s, so the source must have
    // stopped by itself.
    RunFor(0.25);
    EXPECT_FALSE(source.IsPlaying());

    source.SetTime(0.5f);
    source.Play();
    EXPECT_NEAR(source.Time(), 0.5f, 0.001f) << "A stopped source starts where it was sent.";
}

TEST_F(Sound, OneShotsOverlapEachOtherAndTheClip) {
    AudioSource& source = Source();
    const auto ping = LoadAsset<AudioClip>("sounds/ping.ogg");
    source.PlayOneShot(ping);
    source.PlayOneShot(ping, 0.5f);
    source.Play();
    const auto out = Record(0.125);
    // Both pings start before any frame is mixed and so run in step: their amplitudes add up to
    // 0.125 * (1 + 0.5) = 0.1875.
    EXPECT_NEAR(Tone(out, 1000), kAmplitude * 1.5, 0.01);
    EXPECT_NEAR(Tone(out, 440), kAmplitude, 0.01);
    source.Stop();
    EXPECT_FALSE(source.IsPlaying());
}

TEST_F(Sound, TheFilterChangesTheSourcesSoundAndEndsWithIt) {
    AudioSource& source = Source();
    // Shared ownership lets the use count show whether anything still holds the filter; it falls
    // to 1 when only the test's own pointer is left.
    auto calls = std::make_shared<std::atomic<int>>(0);
    source.SetFilter([calls](std::span<float> samples, int channels) {
        ++*calls;
        // Samples are interleaved, so stepping by the channel count doubles only the first
        // channel, which is the one Tone() measures.
        for (std::size_t i = 0; i < samples.size(); i += static_cast<std::size_t>(channels)) samples[i] *= 2;
    });
    source.Play();
    RunFrames();
    const auto out = Record(0.125);
    EXPECT_NEAR(Tone(out, 440), kAmplitude * 2, 0.01);
    EXPECT_GT(calls->load(), 0);

    DestroyNow(source.Owner());
    const int before = calls->load();
    RunFor(0.125);
    EXPECT_EQ(calls->load(), before);
    EXPECT_EQ(calls.use_count(), 1) << "The mixer let go of the filter.";
}

TEST_F(Sound, SnapshotsMoveGroupVolumesOverTheirTime) {
    WriteContent("audio/Quiet.json", R"({"type": "MixerSnapshot", "groups": {"Music": 0.2}})");
    // Looping, because the test listens beyond the clip's single second.
    AudioSource& source = Source(R"(, "group": "Music", "loop": true)");
    source.Play();
    LoadAsset<MixerSnapshot>("audio/Quiet")->TransitionTo(1);
    RunFor(0.5);
    // Halfway from 1 to 0.2 the volume is 1 - 0.8 * 0.5 = 0.6.
    EXPECT_NEAR(Service<AudioMixer>().GroupVolume("Music"), 0.6f, 0.02f);
    RunFor(0.6);
    EXPECT_FLOAT_EQ(Service<AudioMixer>().GroupVolume("Music"), 0.2f);
    EXPECT_NEAR(Tone(Record(0.25), 440), kAmplitude * 0.2, 0.005);
    // The snapshot doesn't name this group, so its volume must stay as it was.
    EXPECT_FLOAT_EQ(Service<AudioMixer>().GroupVolume("Effects"), 1);

    WriteContent("audio/Loud.json", R"({"type": "MixerSnapshot", "groups": {"Music": 1}})");
    LoadAsset<MixerSnapshot>("audio/Loud")->TransitionTo(0);
    // No frame has run since the call, so a transition over 0 seconds has to take effect inside
    // it.
    EXPECT_FLOAT_EQ(Service<AudioMixer>().GroupVolume("Music"), 1) << "At once.";
}

TEST_F(Sound, TheSoundDeviceReceivesTheMixedTone) {
    const std::string written = (folder / "device.raw").string();
    // Replaces the fixture's driver with SDL's disk driver, which writes the sound to a file. This
    // must happen before Play(), which opens the device.
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", written.c_str(), 1);
    setenv("SDL_DISKAUDIODELAY", "1", 1);
    AudioSource& source = Source(R"(, "loop": true)");
    EXPECT_FALSE(Service<AudioMixer>().HasDevice()) << "Opened only when something plays.";
    source.Play();
    ASSERT_TRUE(Service<AudioMixer>().HasDevice());

    // The device takes sound at its own pace; wait for a second of it.
    constexpr std::uintmax_t kWanted = 48000 * 2 * sizeof(float);
    // Waits on the real clock, as the device doesn't follow the test's frames. The limit keeps a
    // silent device from hanging the run; the read below then fails the test.
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    // Existence is checked first because file_size() throws for a missing file.
    while ((!std::filesystem::exists(written) || std::filesystem::file_size(written) < kWanted) &&
           std::chrono::steady_clock::now() < giveUp) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    source.Stop();
    std::ifstream file(written, std::ios::binary);
    std::vector<float> out(kWanted / sizeof(float));
    ASSERT_TRUE(file.read(reinterpret_cast<char*>(out.data()), static_cast<std::streamsize>(kWanted)));
    EXPECT_NEAR(Tone(out, 440), kAmplitude, 0.01);
    EXPECT_NEAR(Tone(out, 880), 0, 0.005);
}

}  // namespace
}  // namespace Testing
