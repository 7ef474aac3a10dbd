/*
 * Shows a film behind a fading panel, offers controls for it, and hands films to a full-screen
 * player. Inside the application the clip is prepared while the panel fades in, and PlayRoutine
 * waits until it is ready or has failed. The end of the film, an error or letting go of the slider
 * at its far end leads to Hide, which fades out and switches the object off. The controls build on
 * ProgressControls and use isSeeking to hold thumb and toggle until a seek lands. The full-screen
 * player is one shared object, so its settings are written before each use.
 */
#include "media/video/video_player.h"

#include "engine/core/log.h"
#include "engine/core/loop/time.h"
#include "engine/core/types/value_io.h"
#include "engine/io/folders.h"
#include "engine/io/http_client.h"
#include "foundation/helpers/helpers.h"
#include "media/files/media_files.h"

namespace Morvane::Video {

void MorvaneVideoPlayer::Describe(Engine::TypeBuilder<MorvaneVideoPlayer>& type) {
    type.Field("player", &MorvaneVideoPlayer::player)
        .Field("fadePanel", &MorvaneVideoPlayer::fadePanel)
        .Field("videoNode", &MorvaneVideoPlayer::videoNode)
        .Field("videoPlane", &MorvaneVideoPlayer::videoPlane)
        .Field("videoRatio", &MorvaneVideoPlayer::videoRatio)
        .Field("overrideMobilePlayer", &MorvaneVideoPlayer::overrideMobilePlayer)
        .Field("fadeTime", &MorvaneVideoPlayer::fadeTime)
        .Field("deactivateWhilePlaying", &MorvaneVideoPlayer::deactivateWhilePlaying)
        .Field("movieControl", &MorvaneVideoPlayer::movieControl)
        .Field("movieScaling", &MorvaneVideoPlayer::movieScaling)
        .Operation("ShowFromPackagedData",
                   Engine::Overload<const std::string&>(&MorvaneVideoPlayer::ShowFromPackagedData))
        .Operation("ShowFromPackagedDataWithEnginePlayer", &MorvaneVideoPlayer::ShowFromPackagedDataWithEnginePlayer)
        .Operation("ShowFromPackagedDataWithMobilePlayer", &MorvaneVideoPlayer::ShowFromPackagedDataWithMobilePlayer)
        .Operation("SetClip", &MorvaneVideoPlayer::SetClip)
        .Operation("Play", &MorvaneVideoPlayer::Play)
        .Operation("Stop", &MorvaneVideoPlayer::Stop)
        .Operation("Hide", &MorvaneVideoPlayer::Hide);
}

void MorvaneVideoPlayer::OnCreate() {
    if (fadePanel) {
        fadePanel->SetAlpha(0);
        fadePanel->Owner().SetActive(false);
    }
    if (videoNode) videoNode->SetActive(false);
    // The plane stays off until SetTexture has a picture for it.
    if (videoPlane) videoPlane->SetEnabled(false);
}

void MorvaneVideoPlayer::OnEnable() {
    failed = false;
    if (!player) return;
    WhileEnabled(player->onPrepared.Subscribe([this] { OnPrepareComplete(); }));
    WhileEnabled(player->onEndReached.Subscribe([this] { Hide(); }));
    WhileEnabled(player->onError.Subscribe([this](const std::string& message) { OnPlayerError(message); }));
}

void MorvaneVideoPlayer::OnDisable() {
    showing = false;
    if (player) {
        player->Stop();
        player->SetUrl("");
    }
    if (videoPlane) {
        videoPlane->texture = {};
        videoPlane->SetMaterialDirty();
        videoPlane->SetEnabled(false);
    }
}

void MorvaneVideoPlayer::ShowFromPackagedData(const std::string& clipUrl, bool inApplication) {
    const std::string packaged = Engine::Service<Engine::Folders>().packaged.string();
    if (inApplication) {
        // Preparing starts before the fade, so the film can load while the panel covers the scene;
        // Play then waits for whatever is left.
        SetClip(packaged + "/" + clipUrl);
        Owner().SetActive(true);
        fading = StartRoutine(FadeRoutine(true, [this] { Play(); }));
        return;
    }
    Engine::Log::Info("Playing full-screen video : {}", clipUrl);
    Engine::FullScreenVideo& full = FullScreenPlayer();
    full.backgroundColor = Engine::Colors::Black;
    full.controlMode = movieControl;
    full.scalingMode = movieScaling;
    // A name with "://" is taken as a full address and passed on as it is; a plain "intro.mp4" is
    // looked for in the packaged folder.
    full.Play(clipUrl.find("://") == std::string::npos ? MediaFiles::Join(packaged, clipUrl) : clipUrl);
}

// Looks for the object by its name, inactive ones included, and makes it only when none with the
// component is found, so later calls get the same player.
Engine::FullScreenVideo& MorvaneVideoPlayer::FullScreenPlayer() {
    constexpr std::string_view kName = "Full-screen film";
    if (Engine::SceneObject* found = Engine::FindObject(fmt::format("/{}", kName), Engine::Inactive::Include)) {
        if (auto* full = found->Get<Engine::FullScreenVideo>()) return *full;
    }
    // Doubled braces stand for single ones. kName goes in unescaped, so it must hold no quotes or
    // backslashes.
    Engine::SceneObject& made = Engine::Instantiate(Engine::ValueReader::Parse(
        fmt::format(R"({{"name": "{}", "components": [{{"type": "FullScreenVideo"}}]}})", kName), "the film player"));
    return made.Require<Engine::FullScreenVideo>();
}

void MorvaneVideoPlayer::SetClip(const std::string& clipUrl) {
    const std::string url = Engine::AsUrl(clipUrl);
    Engine::Log::Info("Video Path : {}", url);
    // An earlier film's failure must not make PlayRoutine close this one.
    failed = false;
    if (!player) return;
    player->SetUrl(url);
    player->Prepare();
}

void MorvaneVideoPlayer::Play() {
    StartRoutine(PlayRoutine());
}

// Waits frame by frame, since preparing takes an unknown time; failed is the way out for a film
// that will not become ready. A player that disappears ends the wait too.
Engine::Routine MorvaneVideoPlayer::PlayRoutine() {
    while (player && !player->IsPrepared() && !failed) co_await Engine::NextFrame();
    if (failed) {
        // The curtain has come and gone: without this the scene would stay hidden behind an empty panel.
        Hide();
        co_return;
    }
    if (player) player->Play();
}

void MorvaneVideoPlayer::OnPlayerError(const std::string& message) {
    Engine::Log::Warning("The film cannot be played, so its panel closes: {}", message);
    // Ends the wait in PlayRoutine. It stays set until the next SetClip or OnEnable.
    failed = true;
    // A show fade that is still running hands over to PlayRoutine, which closes the panel when it ends.
    if (showing) Hide();
}

void MorvaneVideoPlayer::Stop() {
    if (player && player->IsPlaying()) player->Stop();
}

// An object already switched off has nothing to fade. Clearing showing keeps further errors from
// starting the closing fade again, and stopping a fade in progress also drops what it would have
// called at its end, such as Play.
void MorvaneVideoPlayer::Hide() {
    if (!Owner().IsActiveInHierarchy()) return;
    showing = false;
    fading.Stop();
    fading = StartRoutine(FadeRoutine(false, [this] { HideDone(); }));
}

void MorvaneVideoPlayer::HideDone() {
    Owner().SetActive(false);
}

void MorvaneVideoPlayer::OnPrepareComplete() {
    Engine::Log::Info("OnPrepareComplete");
    // The closing fade turns the volume down towards 0, so without this the next film on the same
    // player would start almost silent.
    if (player) player->SetVolume(1);
    StartRoutine(VornTools::Helpers::InvokeWaitEndFrame([this] { SetTexture(); }, 3));
}

void MorvaneVideoPlayer::SetTexture() {
    if (!player || !videoPlane) return;
    const Engine::Asset<Engine::Texture> texture = player->OutputTexture();
    if (videoRatio && texture && texture->Height() > 0) {
        // Both sizes are cast, as whole numbers would turn 1920 by 1080 into 1 instead of about
        // 1.78.
        videoRatio->aspectRatio = static_cast<float>(texture->Width()) / static_cast<float>(texture->Height());
        videoRatio->Fit();
    }
    videoPlane->texture = texture;
    videoPlane->SetMaterialDirty();
    videoPlane->SetEnabled(true);
}

// Opening: the panel fades in, the film's node is switched on, and the panel goes at once.
// Closing: the panel covers the film while the sound fades, the scene comes back, and the panel
// clears again, so closing takes two fadeTimes, 1 s for a fadeTime of 0.5. With a fadeTime of 0
// the loops do not run and nothing is divided by it.
Engine::Routine MorvaneVideoPlayer::FadeRoutine(bool show, std::function<void()> onFinished) {
    if (fadePanel) {
        fadePanel->SetAlpha(0);
        fadePanel->Owner().SetActive(true);
    }
    // Unscaled time keeps the fade going when the game's time scale is 0.
    for (float t = 0; t < fadeTime; t += Engine::Time::UnscaledDelta()) {
        if (fadePanel) fadePanel->SetAlpha(t / fadeTime);
        if (!show && player) player->SetVolume(1 - t / fadeTime);
        co_await Engine::NextFrame();
    }
    // The loop ends below full cover, so this line closes the gap before the objects change behind
    // the panel.
    if (fadePanel) fadePanel->SetAlpha(1);
    if (videoNode) videoNode->SetActive(show);
    for (const auto& hidden : deactivateWhilePlaying) {
        if (hidden) hidden->SetActive(!show);
    }
    if (!show) {
        if (player) player->Stop();
        for (float t = 0; t < fadeTime; t += Engine::Time::UnscaledDelta()) {
            if (fadePanel) fadePanel->SetAlpha(1 - t / fadeTime);
            co_await Engine::NextFrame();
        }
    }
    if (fadePanel) {
        fadePanel->SetAlpha(0);
        fadePanel->Owner().SetActive(false);
    }
    // Set before the callback, which may change it: Play can lead to Hide, which clears showing.
    // The callback comes last because HideDone switches this object off.
    showing = show;
    if (onFinished) onFinished();
}

// ----------------------------------------------------------------------------------------------------------------

void MorvaneVideoPlayerUiController::Describe(Engine::TypeBuilder<MorvaneVideoPlayerUiController>& type) {
    type.Field("morvaneVideoPlayer", &MorvaneVideoPlayerUiController::morvaneVideoPlayer)
        .Field("player", &MorvaneVideoPlayerUiController::player)
        .Field("playToggle", &MorvaneVideoPlayerUiController::playToggle)
        .Field("slider", &MorvaneVideoPlayerUiController::slider)
        .Field("currentTimeText", &MorvaneVideoPlayerUiController::currentTimeText)
        .Field("totalTimeText", &MorvaneVideoPlayerUiController::totalTimeText)
        .Field("richCurrentTimeText", &MorvaneVideoPlayerUiController::richCurrentTimeText)
        .Field("richTotalTimeText", &MorvaneVideoPlayerUiController::richTotalTimeText)
        .Field("timeFormat", &MorvaneVideoPlayerUiController::timeFormat)
        .Field("sliderTrigger", &MorvaneVideoPlayerUiController::sliderTrigger)
        .Property("CurrentTime", &MorvaneVideoPlayerUiController::CurrentTime, &MorvaneVideoPlayerUiController::SetCurrentTime)
        .Property("TotalTime", &MorvaneVideoPlayerUiController::TotalTime)
        .Property("Pause", &MorvaneVideoPlayerUiController::Pause, &MorvaneVideoPlayerUiController::SetPause)
        .Property("Play", &MorvaneVideoPlayerUiController::Play, &MorvaneVideoPlayerUiController::SetPlay)
        .Property("CurrentProgress", &MorvaneVideoPlayerUiController::CurrentProgress,
                  &MorvaneVideoPlayerUiController::SetCurrentProgress)
        .Operation("SetProgress", &MorvaneVideoPlayerUiController::SetProgress)
        .Operation("OnPlayToggleValueChanged", &MorvaneVideoPlayerUiController::OnPlayToggleValueChanged);
}

bool MorvaneVideoPlayerUiController::Pause() const {
    return player && player->IsPaused();
}

bool MorvaneVideoPlayerUiController::Play() const {
    return player && player->IsPlaying();
}

void MorvaneVideoPlayerUiController::SetPlay(bool playing) {
    if (!player) return;
    if (playing) {
        player->Play();
    } else {
        player->Pause();
    }
}

double MorvaneVideoPlayerUiController::CurrentTimeD() const {
    return player && player->IsPrepared() ? player->Time() : 0;
}

// The result is above 0 in each case, so a caller may divide by it. While the film is not prepared
// it is 1, which is not a real length, and with CurrentTimeD at 0 the thumb rests at the start.
double MorvaneVideoPlayerUiController::TotalTimeD() const {
    return player && player->IsPrepared() && player->Length() > 0 ? player->Length() : 1;
}

void MorvaneVideoPlayerUiController::SetCurrentTimeD(double seconds) {
    if (!player || seconds == player->Time()) return;
    // Raised before SetTime, so that a completion reported during that call still clears it. Until
    // then the refresh leaves thumb and toggle alone.
    isSeeking = true;
    player->SetTime(seconds);
}

void MorvaneVideoPlayerUiController::OnPlayToggleValueChanged(bool playMode) {
    if (playMode != Play()) SetPlay(playMode);
}

void MorvaneVideoPlayerUiController::OnCreate() {
    controls.player = {
        .isPlaying = [this] { return Play(); },
        .setPlaying = [this](bool playing) { SetPlay(playing); },
        .currentSeconds = [this] { return CurrentTimeD(); },
        .totalSeconds = [this] { return TotalTimeD(); },
        .seek = [this](double seconds) { SetCurrentTimeD(seconds); },
    };
    // Runs before ProgressControls resumes the player. At exactly 1 the film closes, and false
    // leaves it paused during the fade instead of playing on at its end.
    controls.onRelease = [this](float value) {
        if (morvaneVideoPlayer && value == 1) {
            morvaneVideoPlayer->Hide();
            return false;
        }
        // A second way to end isSeeking: if no completed seek is reported, thumb and toggle would
        // otherwise stay frozen.
        clearSeek = StartRoutine(VornTools::Helpers::InvokeWaitEndFrame([this] { isSeeking = false; }, 5));
        return true;
    };
}

void MorvaneVideoPlayerUiController::OnEnable() {
    if (player) {
        WhileEnabled(player->onSeekCompleted.Subscribe([this] {
            Engine::Log::Info("Seek Completed");
            isSeeking = false;
        }));
    }
    controls.slider = slider;
    controls.currentTimeText = currentTimeText;
    controls.totalTimeText = totalTimeText;
    controls.richCurrentTimeText = richCurrentTimeText;
    controls.richTotalTimeText = richTotalTimeText;
    controls.timeFormat = timeFormat;
    controls.trigger = sliderTrigger;
    controls.Attach();
    sliderTrigger = controls.trigger;
    if (playToggle)
        WhileEnabled(playToggle->onValueChanged.Subscribe([this](bool on) { OnPlayToggleValueChanged(on); }));
    RestartRoutine(currentUiRoutine, RefreshUiRoutine());
}

void MorvaneVideoPlayerUiController::OnDisable() {
    controls.Detach();
    // A seek cut off by disabling would otherwise hold the thumb after the next enable, and a
    // leftover clearSeek could end a newer seek too early.
    isSeeking = false;
    clearSeek.Stop();
    currentUiRoutine.Stop();
    currentUiRoutine = {};
}

Engine::Routine MorvaneVideoPlayerUiController::RefreshUiRoutine() {
    while (IsActiveAndEnabled()) {
        // A held slider has paused the film and a seek may still be running, so the toggle waits
        // for both to end. It is then set silently, and OnPlayToggleValueChanged does not hear of
        // it.
        if (playToggle && !controls.IsSliderPressed() && !isSeeking && playToggle->IsOn() != Play()) {
            playToggle->SetIsOnSilently(Play());
        }
        // Until the seek lands the player may still report the old time, and the thumb would jump
        // back to it.
        controls.Refresh(isSeeking);
        co_await Engine::NextFrame();
    }
}

}  // namespace Morvane::Video

void MobileVideoPlayer::Describe(Engine::TypeBuilder<MobileVideoPlayer>& type) {
    type.Field("backgroundColor", &MobileVideoPlayer::backgroundColor)
        .Field("controlMode", &MobileVideoPlayer::controlMode)
        .Field("scalingMode", &MobileVideoPlayer::scalingMode)
        .Operation("Play", &MobileVideoPlayer::Play);
}

// Writes all three settings each time, because ShowFromPackagedData puts its own on the same
// player. The path is passed on unchanged; it is not joined to the packaged folder.
void MobileVideoPlayer::Play(const std::string& filepath) {
    Engine::FullScreenVideo& full = Morvane::Video::MorvaneVideoPlayer::FullScreenPlayer();
    full.backgroundColor = backgroundColor;
    full.controlMode = controlMode;
    full.scalingMode = scalingMode;
    full.Play(filepath);
}

ENGINE_REGISTER(Morvane::Video::MorvaneVideoPlayer, Morvane::Video::MorvaneVideoPlayerUiController, MobileVideoPlayer);
