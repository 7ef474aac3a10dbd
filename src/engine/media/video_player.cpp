/*
 * Runs a VideoDecoder on a thread of its own and shows its pictures in a texture, in step with the
 * sound. Prepare makes a Session and starts its worker, which queues converted pictures, feeds the
 * mixer channel and posts Prepared, SeekLandedNow or FailNow to the main thread. While playing,
 * Step moves the clock and takes the pictures that are due. Both threads share the Session under
 * its mutex, and a seek counter tells current results from outdated ones. That mutex may be held
 * during a call to the mixer's Change, so no callback given to Change may take it.
 */
#include "engine/media/video_player.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

#include "engine/core/loop/workers.h"
#include "engine/media/audio_clip.h"
#include "engine/media/audio_mixer.h"

namespace Engine {

namespace {

/// Pictures decoded ahead of the clock; more, up to the most, while the sound runs short, as a film may store its
/// sound a while after the pictures that go with it.
constexpr std::size_t kAhead = 6;
constexpr std::size_t kMostAhead = 60;
/// Sound that the mixer should have waiting, in frames of sound.
constexpr std::size_t kSoundAhead = AudioClip::kRate / 4;

}  // namespace

/// One opened film: the decoding thread and what it shares with the main thread, behind `mutex`. The main thread
/// owns it; the thread ends and is joined when it goes.
struct VideoPlayer::Session {
    struct Decoded {
        double time = 0;
        Picture picture;
        std::uint64_t generation = 0;  ///< Of the seek it follows.
        bool seekResult = false;
    };

    // The fields from here to `queue` are filled before the worker starts and not changed later,
    // so it reads them without the lock.
    std::string url;
    int threads = 0;
    bool wantSound = true;
    AudioMixer* mixer = nullptr;
    std::shared_ptr<MixerChannel> channel;
    MainThreadQueue queue;
    VideoPlayer* player = nullptr;  ///< Read on the main thread only; null once the player has gone.

    std::mutex mutex;
    std::condition_variable_any wake;
    VideoInfo info;
    bool prepared = false;
    bool ended = false;
    bool failed = false;
    std::deque<Decoded> frames;
    std::vector<Picture> spare;  ///< Given back by the texture, to be filled again.
    std::optional<double> seekTo;
    std::uint64_t seekGeneration = 0;    ///< The last one asked for.
    std::uint64_t servedGeneration = 0;  ///< The last one landed.
    double soundOrigin = -1;             ///< Film time of the first sample in the stream since the last seek.
    bool soundStreaming = false;         ///< The film's sound goes to the mixer.
    double lastShown = 0;
    std::int64_t lastPlayed = 0;
    std::optional<PendingWork> preparing;
    std::optional<PendingWork> seeking;
    std::optional<PendingWork> starving;
    std::string failureMessage;

    std::jthread worker;  ///< Last, so that it ends first.

    ~Session() {
        worker.request_stop();
        wake.notify_all();
    }

    // The call does nothing once the session has been destroyed or Stop has cleared `player`, so
    // late news from a film already let go does not reach the player.
    void Post(void (VideoPlayer::*call)(), std::weak_ptr<Session> self) const {
        queue.Post([self, call] {
            if (const auto session = self.lock(); session && session->player) (session->player->*call)();
        });
    }

    /// How many pictures to keep decoded. The session is locked.
    std::size_t WantedAhead() const {
        if (!soundStreaming) return kAhead;
        // The stream holds single samples, so its size is divided by the channels to get frames.
        // With less than a quarter of a second waiting, up to 60 pictures are kept instead of 6,
        // because more sound comes only as the decoder reads on.
        const std::size_t waiting = mixer->Change([&] { return channel->stream.size() / AudioClip::kChannels; });
        return waiting < kSoundAhead ? kMostAhead : kAhead;
    }

    /// Converts on this thread into a picture whose memory the texture gave back, when there is one.
    Decoded Convert(const VideoFrame& frame) {
        Decoded made{.time = frame.time};
        {
            // The lock covers just the taking of a spare; the slow conversion runs outside it, so
            // that the main thread does not wait. With no spare, ToPicture gives the empty picture
            // its memory.
            std::scoped_lock lock(mutex);
            if (!spare.empty()) {
                made.picture = std::move(spare.back());
                spare.pop_back();
            }
        }
        frame.ToPicture(made.picture);
        return made;
    }

    void Run(std::stop_token stop, std::weak_ptr<Session> self) {
        std::uint64_t decodedGeneration = 0;
        try {
            VideoDecoder decoder(url, threads, stop);
            if (wantSound && decoder.Info().hasSound) {
                {
                    std::scoped_lock lock(mutex);
                    soundStreaming = true;
                }
                // Runs inside decoder.Next on the worker and takes the mutex itself, so Next must
                // not be called with the lock held. Sound from before a newer seek is dropped, as
                // RequestSeek has already cleared the stream for the new place.
                decoder.onSound = [&](std::vector<float>&& samples, double at) {
                    std::scoped_lock lock(mutex);
                    if (decodedGeneration != seekGeneration) return;
                    if (soundOrigin < 0) soundOrigin = at;
                    mixer->Change(
                        [&] { channel->stream.insert(channel->stream.end(), samples.begin(), samples.end()); });
                };
            }
            std::optional<VideoFrame> first = decoder.Next();
            if (!first) throw Error("\"{}\" holds no picture that can be decoded.", url);
            Decoded firstShown = Convert(*first);
            {
                std::scoped_lock lock(mutex);
                info = decoder.Info();
                prepared = true;
                frames.push_back(std::move(firstShown));
                preparing.reset();
            }
            Post(&VideoPlayer::Prepared, self);

            while (!stop.stop_requested()) {
                std::unique_lock lock(mutex);
                // Once the film has ended, just a seek or a stop wakes the thread. It stays alive
                // so that a loop or SetTime can go on with the same decoder.
                wake.wait(lock, stop, [&] { return seekTo || (!ended && frames.size() < WantedAhead()); });
                if (stop.stop_requested()) return;
                if (seekTo) {
                    const double target = *std::exchange(seekTo, std::nullopt);
                    // If seek 2 is asked for while seek 1 is being served, the counter reads 2 and
                    // this stays 1: the result is thrown away, and the next round finds the new
                    // target in `seekTo`.
                    decodedGeneration = seekGeneration;
                    lock.unlock();
                    decoder.Seek(target);
                    std::optional<VideoFrame> landed = decoder.Next();
                    std::optional<Decoded> shown;
                    if (landed) shown = Convert(*landed);
                    lock.lock();
                    if (decodedGeneration != seekGeneration) continue;  // Another seek came meanwhile.
                    frames.clear();
                    ended = !landed;
                    if (shown) {
                        shown->generation = decodedGeneration;
                        shown->seekResult = true;
                        frames.push_back(std::move(*shown));
                    }
                    servedGeneration = decodedGeneration;
                    seeking.reset();
                    lock.unlock();
                    Post(&VideoPlayer::SeekLandedNow, self);
                    continue;
                }
                lock.unlock();
                std::optional<VideoFrame> next = decoder.Next();
                std::optional<Decoded> converted;
                if (next) converted = Convert(*next);
                lock.lock();
                if (decodedGeneration != seekGeneration) continue;
                if (converted) {
                    converted->generation = decodedGeneration;
                    frames.push_back(std::move(*converted));
                } else {
                    ended = true;
                }
                starving.reset();
            }
        } catch (const std::exception& failure) {
            {
                std::scoped_lock lock(mutex);
                failed = true;
                failureMessage = failure.what();
                // The thread ends here and could not let go of these later.
                preparing.reset();
                seeking.reset();
                starving.reset();
            }
            Post(&VideoPlayer::FailNow, self);
        }
    }
};

// `url` and `volume` are written through setters, as a new address must let the open film go and a
// new volume must reach the channel. The targets and `threads` are read while a film is prepared,
// so later changes act on the next one.
void VideoPlayer::Describe(TypeBuilder<VideoPlayer>& type) {
    type.Field("url", &VideoPlayer::url, &VideoPlayer::SetUrl)
        .Field("playOnAwake", &VideoPlayer::playOnAwake)
        .Field("loop", &VideoPlayer::loop)
        .Field("volume", &VideoPlayer::volume, &VideoPlayer::SetVolume)
        .Field("sound", &VideoPlayer::sound)
        .Field("targetTexture", &VideoPlayer::targetTexture)
        .Field("targetMaterial", &VideoPlayer::targetMaterial)
        .Field("targetProperty", &VideoPlayer::targetProperty)
        .Field("threads", &VideoPlayer::threads)
        .Field("onPrepared", &VideoPlayer::onPrepared)
        .Field("onSeekCompleted", &VideoPlayer::onSeekCompleted)
        .Field("onEndReached", &VideoPlayer::onEndReached)
        .Field("onError", &VideoPlayer::onError)
        .Property("time", &VideoPlayer::Time, &VideoPlayer::SetTime)
        .Property("length", &VideoPlayer::Length)
        .Property("isPlaying", &VideoPlayer::IsPlaying)
        .Property("isPrepared", &VideoPlayer::IsPrepared)
        .Operation("Prepare", &VideoPlayer::Prepare)
        .Operation("Play", &VideoPlayer::Play)
        .Operation("Pause", &VideoPlayer::Pause)
        .Operation("Stop", &VideoPlayer::Stop);
}

VideoPlayer::~VideoPlayer() {
    Stop();
}

void VideoPlayer::SetUrl(std::string address) {
    if (address == url) return;
    Stop();
    url = std::move(address);
}

void VideoPlayer::SetVolume(float value) {
    volume = std::clamp(value, 0.0f, 1.0f);
    if (session) Service<AudioMixer>().Change([&] { session->channel->volume = volume; });
}

void VideoPlayer::OnEnable() {
    if (playOnAwake || playWhenPrepared) Play();
}

void VideoPlayer::OnDisable() {
    // Read before Pause, which clears both flags. Setting `playWhenPrepared` again lets OnEnable
    // resume the film; one still being prepared does not keep the wish.
    const bool wasPlaying = playing || playWhenPrepared;
    Pause();
    playWhenPrepared = wasPlaying && IsPrepared();
}

void VideoPlayer::OnDestroy() {
    Stop();
}

void VideoPlayer::Prepare() {
    if (session) return;
    if (url.empty()) {
        // Told in a later frame, as every other failure.
        MainThreadQueue().Post([self = Handle<VideoPlayer>(this),
                                message = "The film player on \"" + Owner().Path() + "\" has no address to play."] {
            if (self) self->Fail(message);
        });
        return;
    }
    auto made = std::make_shared<Session>();
    made->url = url;
    made->threads = threads;
    made->wantSound = sound;
    made->mixer = &Service<AudioMixer>();
    made->channel = made->mixer->AddChannel();
    made->mixer->Change([&] { made->channel->volume = volume; });
    made->player = this;
    made->preparing.emplace();
    // The thread gets a raw pointer and a weak one. If it owned the session, the last release
    // could fall on the thread itself, which cannot join itself.
    made->worker =
        std::jthread([raw = made.get(), weak = std::weak_ptr(made)](std::stop_token stop) { raw->Run(stop, weak); });
    session = std::move(made);
    step = Runtime::Current().AddStep(Phase::Animation, [this] { Step(); }, 50);
}

bool VideoPlayer::IsPrepared() const {
    if (!session) return false;
    std::scoped_lock lock(session->mutex);
    return session->prepared && !session->failed;
}

void VideoPlayer::Play() {
    playWhenPrepared = true;
    if (!session) Prepare();
    // Before the film is open, or on an inactive object, the wish stays in `playWhenPrepared` for
    // Prepared or OnEnable to carry out.
    if (!session || !IsPrepared() || !IsActiveAndEnabled()) return;
    playing = true;
    if (sound && HasSound()) session->mixer->OpenDevice();
    session->mixer->Change([&] { session->channel->streamPlaying = true; });
}

void VideoPlayer::Pause() {
    playWhenPrepared = false;
    playing = false;
    if (session) session->mixer->Change([&] { session->channel->streamPlaying = false; });
}

void VideoPlayer::Stop() {
    playing = false;
    playWhenPrepared = false;
    time = 0;
    step.Reset();
    if (!session) return;
    // Cleared first, so that calls already posted do nothing. The worker may add sound until the
    // session's end joins it, and the session's share keeps the channel alive that long. A posted
    // call that led here holds the session until it returns.
    session->player = nullptr;
    session->mixer->RemoveChannel(session->channel);
    session.reset();
}

double VideoPlayer::Length() const {
    // IsPrepared locks the mutex itself, so it must come before the lock here: one thread cannot
    // lock a std::mutex twice.
    if (!IsPrepared()) return 0;
    std::scoped_lock lock(session->mutex);
    return session->info.length;
}

int VideoPlayer::Width() const {
    if (!IsPrepared()) return 0;
    std::scoped_lock lock(session->mutex);
    return session->info.width;
}

int VideoPlayer::Height() const {
    if (!IsPrepared()) return 0;
    std::scoped_lock lock(session->mutex);
    return session->info.height;
}

bool VideoPlayer::HasSound() const {
    if (!IsPrepared()) return false;
    std::scoped_lock lock(session->mutex);
    return session->info.hasSound;
}

bool VideoPlayer::IsSeeking() const {
    if (!session) return false;
    std::scoped_lock lock(session->mutex);
    // RequestSeek raises one counter and the worker brings the other up to it: with three seeks
    // asked for and none landed, they stand at 0 and 3.
    return session->servedGeneration != session->seekGeneration;
}

void VideoPlayer::SetTime(double seconds) {
    seconds = std::max(seconds, 0.0);
    // Without a session the time is just kept here, and Prepared seeks to it once the film is
    // open.
    time = seconds;
    if (!session) return;
    RequestSeek(seconds);
}

void VideoPlayer::RequestSeek(double seconds) {
    Session& s = *session;
    std::scoped_lock lock(s.mutex);
    ++s.seekGeneration;
    s.seekTo = seconds;
    if (!s.seeking) s.seeking.emplace();
    s.frames.clear();
    s.ended = false;
    s.soundOrigin = -1;
    s.lastPlayed = 0;
    // The count starts again from 0 to match the unset `soundOrigin`; otherwise the clock would
    // add sound played before the seek to the new origin.
    s.mixer->Change([&] {
        s.channel->stream.clear();
        s.channel->streamPlayed = 0;
    });
    s.wake.notify_all();
}

void VideoPlayer::Show(Picture& picture) {
    if (!texture) return;
    texture->SwapPixels(picture);
    session->spare.push_back(std::move(picture));
}

void VideoPlayer::Prepared() {
    Session& s = *session;
    {
        std::unique_lock lock(s.mutex);
        texture = targetTexture;
        if (!texture) {
            texture = MakeAsset<Texture>(Owner().Name() + " film", [](Texture& made) {
                made.wrap = TextureWrap::Clamp;
                made.filter = TextureFilter::Bilinear;
                made.mipmaps = false;
            });
        }
        if (targetMaterial) targetMaterial->SetTexture(targetProperty, texture);
        // A seek asked for while the film was opening makes the first picture, of generation 0,
        // outdated, so it is not shown.
        if (!s.frames.empty() && s.frames.front().generation == s.seekGeneration) {
            s.lastShown = s.frames.front().time;
            Show(s.frames.front().picture);
            s.frames.pop_front();
            s.wake.notify_all();
        }
    }
    // A time set before the film was open is sought now.
    if (time > 0 && s.seekGeneration == 0) RequestSeek(time);
    if (playWhenPrepared) Play();
    onPrepared.Raise();
}

void VideoPlayer::SeekLandedNow() {
    Session& s = *session;
    {
        std::scoped_lock lock(s.mutex);
        if (s.servedGeneration != s.seekGeneration) return;  // A later seek is on its way; it brings the event.
        if (s.frames.empty() || !s.frames.front().seekResult) {
            // A seek past the last picture lands with an empty queue and `ended` set: the event
            // still comes, and the texture keeps what it shows.
            if (!s.ended) return;
        } else {
            s.lastShown = s.frames.front().time;
            Show(s.frames.front().picture);
            s.frames.front().seekResult = false;
            s.frames.pop_front();
            s.wake.notify_all();
        }
    }
    onSeekCompleted.Raise();
}

void VideoPlayer::FailNow() {
    std::string message;
    {
        std::scoped_lock lock(session->mutex);
        // Copied before Stop, which empties `session`. Stop comes before the error event so that a
        // handler can call Prepare, which does nothing while a session exists.
        message = session->failureMessage;
    }
    Stop();
    Fail(message);
}

void VideoPlayer::Fail(const std::string& message) {
    Log::Warning("{}", message);
    onError.Raise(message);
}

void VideoPlayer::Step() {
    if (!session || !playing) return;
    Session& s = *session;
    bool end = false;
    {
        std::unique_lock lock(s.mutex);
        // The clock stands still while a seek is on its way, so it goes on from the target.
        if (!s.prepared || s.servedGeneration != s.seekGeneration) return;
        // The clock follows the sound that has been heard, while it goes on; else the frame's time.
        const std::int64_t played = s.mixer->Change([&] { return s.channel->streamPlayed; });
        // With an origin of 10 and half of kRate frames played, the time is 10.5. When the count
        // has not moved, the frame's own time is added, and the next movement sets the clock by
        // the sound again.
        if (s.soundOrigin >= 0 && played > s.lastPlayed) {
            time = s.soundOrigin + static_cast<double>(played) / AudioClip::kRate;
        } else {
            time += Time::UnscaledDelta();
        }
        s.lastPlayed = played;
        // The decoder looks again whether the sound runs short.
        if (s.soundStreaming) s.wake.notify_all();

        std::optional<Picture> due;
        // At 0.50 with pictures for 0.40, 0.44, 0.48 and 0.52 waiting, 0.48 is shown, the two
        // before it give their memory to `spare`, and 0.52 stays. A slow frame thus skips pictures
        // instead of falling behind.
        while (!s.frames.empty() && s.frames.front().time <= time + 1e-6) {
            s.lastShown = s.frames.front().time;
            if (due) s.spare.push_back(std::move(*due));
            due = std::move(s.frames.front().picture);
            s.frames.pop_front();
        }
        if (due) {
            Show(*due);
            s.wake.notify_all();
        }
        const double frameLength = s.info.frameRate > 0 ? 1 / s.info.frameRate : 0;
        if (s.frames.empty() && s.ended) {
            // The last picture keeps its full time: at 25 a second and due at 9.96, the end comes
            // at 10.0. With no known frame rate it comes as soon as that picture is due.
            end = time >= s.lastShown + frameLength - 1e-6;
        } else if (s.frames.empty()) {
            // The decoder is behind the clock: tests and journeys wait for it.
            if (!s.starving) s.starving.emplace();
        }
    }
    if (!end) return;
    if (loop) {
        // The lock has been left by now, as RequestSeek takes it again and a handler of the event
        // below may seek or stop. RequestSeek does not touch `time`, so it is set back separately.
        RequestSeek(0);
        time = 0;
    } else {
        Pause();
        playWhenPrepared = false;
    }
    onEndReached.Raise();
}

ENGINE_REGISTER(VideoPlayer);

}  // namespace Engine
