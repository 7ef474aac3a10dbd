#pragma once

#include <chrono>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/media/full_screen_video.h"
#include "engine/media/video_player.h"
#include "engine/ui/canvas.h"
#include "engine/ui/controls.h"
#include "engine/ui/graphic.h"
#include "engine/ui/layout.h"
#include "media/video/time_controls.h"

namespace Morvane::Video {

/// Plays the films of the packaged data folder: in the application, in a panel that a black curtain fades over,
/// or in the full-screen player. Showing fades the curtain in, swaps the scene's objects for the panel and plays;
/// the film's end, or Hide, fades picture and sound out and brings the scene back. A film that cannot be played
/// closes the panel the same way.
class MorvaneVideoPlayer : public Engine::Behaviour {
public:
    static void Describe(Engine::TypeBuilder<MorvaneVideoPlayer>& type);

    Engine::Handle<Engine::VideoPlayer> player;
    Engine::Handle<Engine::CanvasGroup> fadePanel;  ///< The curtain; it should cover the screen.
    Engine::Handle<Engine::SceneObject> videoNode;  ///< Holds the panel.
    Engine::Handle<Engine::RawImage> videoPlane;
    Engine::Handle<Engine::AspectFitter> videoRatio;
    bool overrideMobilePlayer = false;  ///< True plays in the application; false in the full-screen player.
    float fadeTime = 0.3f;              ///< Seconds of real time for each curtain fade.
    std::vector<Engine::Handle<Engine::SceneObject>> deactivateWhilePlaying;
    Engine::FullScreenControls movieControl = Engine::FullScreenControls::Minimal;
    Engine::FullScreenScaling movieScaling = Engine::FullScreenScaling::AspectFit;

    /// `clipUrl` is relative to the packaged data folder.
    void ShowFromPackagedData(const std::string& clipUrl) { ShowFromPackagedData(clipUrl, overrideMobilePlayer); }
    void ShowFromPackagedData(const std::string& clipUrl, bool inApplication);
    void ShowFromPackagedDataWithEnginePlayer(const std::string& clipUrl) { ShowFromPackagedData(clipUrl, true); }
    void ShowFromPackagedDataWithMobilePlayer(const std::string& clipUrl) { ShowFromPackagedData(clipUrl, false); }
    void SetClip(const std::string& clipUrl);
    void Play();
    void Stop();
    void Hide();
    void HideDone();
    void OnPrepareComplete();
    void SetTexture();

    /// The full-screen player that films go to when they do not play in the application; made on first use.
    static Engine::FullScreenVideo& FullScreenPlayer();

private:
    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;
    Engine::Routine PlayRoutine();
    Engine::Routine FadeRoutine(bool show, std::function<void()> onFinished);
    void OnPlayerError(const std::string& message);

    Engine::RoutineHandle fading;
    bool showing = false;  ///< Between the end of the show fade and the start of the hide.
    bool failed = false;
};

/// The play toggle, seek slider and time labels of a MorvaneVideoPlayer's film. Holding the slider pauses the
/// film and moves it with the thumb; letting go at the very end closes the player, elsewhere the film goes on as
/// it was.
class MorvaneVideoPlayerUiController : public Engine::Behaviour {
public:
    static void Describe(Engine::TypeBuilder<MorvaneVideoPlayerUiController>& type);

    Engine::Handle<MorvaneVideoPlayer> morvaneVideoPlayer;  ///< Optional: hidden when let go at the end.
    Engine::Handle<Engine::VideoPlayer> player;
    Engine::Handle<Engine::Toggle> playToggle;  ///< Optional; on while playing.
    Engine::Handle<Engine::Slider> slider;      ///< Optional; progress from 0 to 1.
    Engine::Handle<Engine::Label> currentTimeText, totalTimeText, richCurrentTimeText, richTotalTimeText;
    std::string timeFormat = "mm\\:ss";
    /// Hears the slider's presses; when empty, the trigger on the slider's object, added when there is none.
    Engine::Handle<Engine::PointerTrigger> sliderTrigger;

    bool Pause() const;
    void SetPause(bool paused) { SetPlay(!paused); }
    bool Play() const;
    void SetPlay(bool playing);
    /// Seconds; 0 before the film is prepared.
    double CurrentTimeD() const;
    /// Writing seeks only when it differs from the film's time.
    void SetCurrentTimeD(double seconds);
    /// Seconds; 1 before the film is prepared.
    double TotalTimeD() const;
    float CurrentTime() const { return static_cast<float>(CurrentTimeD()); }
    void SetCurrentTime(float seconds) { SetCurrentTimeD(seconds); }
    float TotalTime() const { return static_cast<float>(TotalTimeD()); }
    /// The same times as spans, to the millisecond.
    std::chrono::milliseconds CurrentTimeTS() const { return Span(CurrentTimeD()); }
    std::chrono::milliseconds TotalTimeTS() const { return Span(TotalTimeD()); }
    float CurrentProgress() const { return static_cast<float>(CurrentTimeD() / TotalTimeD()); }
    void SetCurrentProgress(float progress) { SetProgress(progress); }
    void SetProgress(float progress) { SetCurrentTimeD(TotalTimeD() * static_cast<double>(progress)); }
    void OnPlayToggleValueChanged(bool playMode);

    bool IsSeeking() const { return isSeeking; }
    bool IsSliderPressed() const { return controls.IsSliderPressed(); }
    /// The slider's hold and release, as its pointer trigger reports them.
    void OnSliderPointerDown() { controls.OnSliderPointerDown(); }
    void OnSliderPointerUp() { controls.OnSliderPointerUp(); }

private:
    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;
    Engine::Routine RefreshUiRoutine();
    static std::chrono::milliseconds Span(double seconds) {
        return std::chrono::milliseconds(static_cast<std::int64_t>(std::llround(seconds * 1000)));
    }

    ProgressControls controls;
    Engine::RoutineHandle currentUiRoutine;
    Engine::RoutineHandle clearSeek;
    bool isSeeking = false;
};

}  // namespace Morvane::Video

/// Plays a file in the full-screen player in one call.
class MobileVideoPlayer : public Engine::Behaviour {
public:
    static void Describe(Engine::TypeBuilder<MobileVideoPlayer>& type);

    Engine::Color backgroundColor = Engine::Colors::Black;
    Engine::FullScreenControls controlMode = Engine::FullScreenControls::Full;
    Engine::FullScreenScaling scalingMode = Engine::FullScreenScaling::AspectFit;

    void Play(const std::string& filepath);
};
