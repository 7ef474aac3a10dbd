#pragma once

#include <memory>
#include <string>

#include "engine/core/behaviour.h"
#include "engine/media/video_decoder.h"
#include "engine/render/components/material.h"
#include "engine/render/components/texture.h"

namespace Engine {

/// Plays a film into a texture, with its sound on the mixer. Decoding runs on a thread of its own; the frame picks
/// the picture that is due and puts it in the texture. The clock follows the sound while there is some, so picture
/// and sound stay in step.
///
/// Prepared, seek-completed, end and error events come on the main thread, in a frame after the call that caused
/// them. Preparing works on an inactive object too; playing stops while the object is inactive.
///
///   {"type": "VideoPlayer", "url": "https://example.org/site.mp4", "loop": true,
///    "targetMaterial": "materials/Screen", "onEndReached": {"target": "/Hud/Replay", "call": "SetActive", "with":
///    true}}
class VideoPlayer : public Behaviour {
public:
    static void Describe(TypeBuilder<VideoPlayer>& type);
    /// A film prepared on an object that never came to life is let go here.
    ~VideoPlayer() override;

    /// A local file, "file://" and a path, or an http or https address.
    std::string url;
    bool playOnAwake = false;
    bool loop = false;
    float volume = 1;   ///< Of its sound, 0 to 1.
    bool sound = true;  ///< False plays the pictures alone.
    /// Where the pictures go: this texture, or one the player makes. A material given here shows it as
    /// `targetProperty`.
    Asset<Texture> targetTexture;
    Asset<Material> targetMaterial;
    std::string targetProperty = "_MainTex";
    /// Decoding threads; 0 lets the decoder choose.
    int threads = 0;

    DesignerEvent<> onPrepared;
    DesignerEvent<> onSeekCompleted;
    DesignerEvent<> onEndReached;
    DesignerEvent<std::string> onError;  ///< With a message that names the film.

    void SetUrl(std::string address);
    void SetVolume(float value);

    /// Opens the film and decodes its first picture. Nothing when it is prepared or preparing already.
    void Prepare();
    bool IsPrepared() const;
    /// Prepares first when needed.
    void Play();
    void Pause();
    /// Stops and lets the film go; the next Play prepares it again from the start.
    void Stop();
    bool IsPlaying() const { return playing; }
    bool IsPaused() const { return !playing && IsPrepared(); }

    /// Seconds from the film's start.
    double Time() const { return time; }
    /// Seeks to the first picture at or after `seconds`, which shows also while paused. Seeks made before the last
    /// one has landed are merged: only the last lands, with one seek-completed event.
    void SetTime(double seconds);
    bool IsSeeking() const;
    /// Seconds; 0 until prepared.
    double Length() const;
    int Width() const;
    int Height() const;
    bool HasSound() const;
    /// The texture the pictures go to; empty until prepared.
    Asset<Texture> OutputTexture() const { return texture; }

private:
    struct Session;

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    void Step();
    void Prepared();
    void SeekLandedNow();
    void FailNow();
    void Fail(const std::string& message);
    /// Puts the picture in the texture, and gives the texture's old one to the decoder. The session is locked.
    void Show(Picture& picture);
    void RequestSeek(double seconds);

    std::shared_ptr<Session> session;
    Asset<Texture> texture;
    Subscription step;
    double time = 0;
    bool playing = false;
    bool playWhenPrepared = false;
};

}  // namespace Engine
