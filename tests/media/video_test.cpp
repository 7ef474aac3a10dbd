/*
 * Plays a real one-second film, made with ffmpeg by the fixture, through the video panel, its
 * controls and the full-screen player. Showing a film activates the panel and its curtain over the
 * scene; once the film runs the scene is switched off, and the end of the film, a failure or Hide
 * leaves it shown again. Opening, playing and seeking take time, so tests wait with RunUntil for a
 * state before they read what follows from it.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include "media/video/time_controls.h"
#include "media/video/video_player.h"
#include "media_test.h"

namespace {

using Morvane::Video::MorvaneVideoPlayer;
using Morvane::Video::MorvaneVideoPlayerUiController;

// The player starts inactive, and overrideMobilePlayer keeps films in this panel; the full-screen
// test clears it. Fading takes 0.1 s, a fraction of the one-second film.
constexpr std::string_view kPlayer = R"([
  {"name": "Scene3D"},
  {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
    {"name": "Player", "active": false, "rect": {},
     "components": [{"type": "VideoPlayer"},
                    {"type": "MorvaneVideoPlayer", "player": ".", "fadePanel": "./Curtain", "videoNode": "./Panel",
                     "videoPlane": "./Panel/Plane", "videoRatio": "./Panel/Plane", "overrideMobilePlayer": true,
                     "fadeTime": 0.1, "deactivateWhilePlaying": ["/Scene3D"]}],
     "children": [{"name": "Curtain", "rect": {}, "components": [{"type": "CanvasGroup"}, {"type": "Image", "color": "#000000"}]},
                  {"name": "Panel", "rect": {}, "children": [
                    {"name": "Plane", "rect": {}, "components": [{"type": "RawImage"}, {"type": "AspectFitter"}]},
                    {"name": "Controls", "rect": {}, "components": [{"type": "MorvaneVideoPlayerUiController",
                        "morvaneVideoPlayer": "/Canvas/Player", "player": "/Canvas/Player", "playToggle": "./Toggle",
                        "slider": "./Slider", "currentTimeText": "./Now", "totalTimeText": "./Total"}],
                     "children": [{"name": "Toggle", "rect": {}, "components": [{"type": "Toggle"}]},
                                  {"name": "Slider", "rect": {}, "components": [{"type": "Slider"}]},
                                  {"name": "Now", "rect": {}, "components": [{"type": "Label"}]},
                                  {"name": "Total", "rect": {}, "components": [{"type": "Label"}]}]}]}]}]}])";

class VideoTest : public Testing::MediaTest {
protected:
    VideoTest() {
        // SDL reads this variable when its audio starts, so it is set before a film can open a
        // sound device.
        setenv("SDL_AUDIODRIVER", "none", 1);
        std::filesystem::create_directories(folder / "packaged/Films");
        const std::string command = fmt::format(
            "ffmpeg -hide_banner -loglevel error -nostdin -y -f lavfi -i testsrc2=size=160x90:rate=25:duration=1 "
            "-f lavfi -i sine=frequency=440:duration=1 -c:v libx264 -pix_fmt yuv420p -c:a aac -shortest {}",
            (folder / "packaged/Films/Tour.mp4").string());
        // An assertion that returns can't be used in a constructor, so a failure is recorded here
        // and the test goes on. The command needs ffmpeg on the path, with the libx264 and aac
        // encoders.
        EXPECT_EQ(std::system(command.c_str()), 0) << command;
        // The file exists and has a film's extension, so the failure comes from its contents.
        folder.Write("packaged/Films/Damaged.mp4", "not a film at all");
        LoadScene(kPlayer);
    }

    MorvaneVideoPlayer& Player() const { return At<MorvaneVideoPlayer>("/Canvas/Player"); }
    MorvaneVideoPlayerUiController& Controls() const { return At<MorvaneVideoPlayerUiController>("/Canvas/Player/Panel/Controls"); }
    bool SceneShown() const { return ObjectAt("/Scene3D").IsActiveInHierarchy(); }
    bool PlayerShown() const { return ObjectAt("/Canvas/Player").IsActiveInHierarchy(); }
};

TEST(MediaTime, SpansAreWrittenInTheirPattern) {
    struct Case {
        double seconds;
        std::string pattern, text;
    };
    // 3903 s are 1 h 5 min 3 s; mm is the minutes within the hour, so without hh the hour is lost.
    // A negative span is written as zero. 90061 = 86400 + 3600 + 60 + 1 gives one day, one hour
    // and one minute.
    for (const Case& c : {Case{3903, "mm\\:ss", "05:03"}, Case{3903, "hh\\:mm\\:ss", "01:05:03"},
                          Case{0, "mm\\:ss", "00:00"}, Case{62.25, "m\\:ss\\.ff", "1:02.25"},
                          Case{-4, "mm\\:ss", "00:00"}, Case{90061, "d'd 'h\\:mm", "1d 1:01"}}) {
        EXPECT_EQ(MediaTime::FormatSpan(c.seconds, c.pattern), c.text) << c.seconds << " " << c.pattern;
    }
}

TEST_F(VideoTest, AFilmFadesInOverTheSceneAndItsEndBringsTheSceneBack) {
    MorvaneVideoPlayer& player = Player();
    EXPECT_FALSE(ObjectAt("/Canvas/Player/Curtain").IsActiveInHierarchy());
    player.ShowFromPackagedData("Films/Tour.mp4");
    EXPECT_TRUE(PlayerShown());
    EXPECT_TRUE(ObjectAt("/Canvas/Player/Curtain").IsActiveInHierarchy());
    // Still shown: the scene goes only after the curtain has come up, or the cut would be visible.
    EXPECT_TRUE(SceneShown());
    const auto& film = *player.player;
    ASSERT_TRUE(RunUntil([&] { return film.IsPlaying(); }));
    RunFrames();
    EXPECT_TRUE(At<Engine::Toggle>("/Canvas/Player/Panel/Controls/Toggle").IsOn());
    EXPECT_FALSE(SceneShown());
    EXPECT_FALSE(ObjectAt("/Canvas/Player/Curtain").IsActiveInHierarchy());
    // IsPlaying doesn't yet promise a picture on the plane, so the plane is awaited separately.
    ASSERT_TRUE(RunUntil([&] { return player.videoPlane->IsEnabled(); }));
    EXPECT_EQ(player.videoPlane->texture, film.OutputTexture());
    EXPECT_FLOAT_EQ(player.videoRatio->aspectRatio, 160.0f / 90.0f);
    // The labels: before preparation 0 of one second, now the film's length.
    EXPECT_EQ(At<Engine::Label>("/Canvas/Player/Panel/Controls/Total").Text(), "00:01");

    // Nothing here calls Hide: the film's end closes the panel.
    ASSERT_TRUE(RunUntil([&] { return !PlayerShown(); }));
    EXPECT_TRUE(SceneShown());
}

TEST_F(VideoTest, AFilmThatCannotBePlayedClosesItsPanel) {
    Player().ShowFromPackagedData("Films/Damaged.mp4");
    ASSERT_TRUE(RunUntil([&] { return !PlayerShown(); }));
    EXPECT_TRUE(SceneShown());
    EXPECT_FALSE(ObjectAt("/Canvas/Player/Curtain").IsActiveInHierarchy());
    // Contains lets other warnings accompany this one.
    EXPECT_THAT(TakeWarnings(), testing::Contains(testing::HasSubstr("cannot be played")));
}

TEST_F(VideoTest, WithoutAFadeTheSceneAndThePanelSwapAtOnce) {
    MorvaneVideoPlayer& player = Player();
    player.fadeTime = 0;
    player.ShowFromPackagedData("Films/Tour.mp4");
    // No frame has run since the call, so with fadeTime 0 the swap must happen inside
    // ShowFromPackagedData, and later inside Hide.
    EXPECT_FALSE(SceneShown());
    EXPECT_TRUE(ObjectAt("/Canvas/Player/Panel").IsActiveInHierarchy());
    player.Hide();
    EXPECT_TRUE(SceneShown());
    EXPECT_FALSE(PlayerShown());
}

TEST_F(VideoTest, TheSliderPausesWhileHeldAndLettingGoAtTheEndCloses) {
    MorvaneVideoPlayer& player = Player();
    player.ShowFromPackagedData("Films/Tour.mp4");
    const auto& film = *player.player;
    ASSERT_TRUE(RunUntil([&] { return film.IsPlaying(); }));
    MorvaneVideoPlayerUiController& controls = Controls();
    auto& slider = At<Engine::Slider>("/Canvas/Player/Panel/Controls/Slider");
    EXPECT_EQ(controls.sliderTrigger.Get(), slider.Owner().Get<Engine::PointerTrigger>()) << "found on the slider";
    EXPECT_FLOAT_EQ(controls.TotalTime(), static_cast<float>(film.Length()));
    EXPECT_EQ(controls.TotalTimeTS(), std::chrono::milliseconds(std::llround(film.Length() * 1000)));
    EXPECT_LE(controls.CurrentTimeTS(), controls.TotalTimeTS());

    // The press pauses the film; the release below resumes it, since it was playing before.
    controls.OnSliderPointerDown();
    EXPECT_FALSE(film.IsPlaying());
    slider.SetValue(0.5f);
    EXPECT_TRUE(controls.IsSeeking());
    RunFrames();
    EXPECT_EQ(At<Engine::Label>("/Canvas/Player/Panel/Controls/Now").Text(), "00:00");  // half of one second
    controls.OnSliderPointerUp();
    EXPECT_TRUE(film.IsPlaying());

    // Writing the present time seeks nothing.
    ASSERT_TRUE(RunUntil([&] { return !controls.IsSeeking(); }));
    controls.SetCurrentTimeD(film.Time());
    EXPECT_FALSE(controls.IsSeeking());

    // Disabled while held, the controls let go; enabled again they follow the film and the slider no longer seeks.
    controls.OnSliderPointerDown();
    controls.SetEnabled(false);
    EXPECT_FALSE(controls.IsSliderPressed());
    EXPECT_FALSE(controls.IsSeeking());
    controls.SetEnabled(true);
    // The press had paused the film, so it is started again; a thumb that then moves by itself
    // shows that the controls follow the film.
    controls.SetPlay(true);
    const float before = slider.Value();
    ASSERT_TRUE(RunUntil([&] { return slider.Value() != before; }));
    slider.SetValue(0.1f);
    EXPECT_FALSE(controls.IsSeeking());

    // Released at 1, the film isn't resumed: the player closes as it does when a film ends.
    controls.OnSliderPointerDown();
    slider.SetValue(1);
    controls.OnSliderPointerUp();
    EXPECT_FALSE(film.IsPlaying());
    ASSERT_TRUE(RunUntil([&] { return !PlayerShown(); }));
    EXPECT_TRUE(SceneShown());
}

TEST_F(VideoTest, FilmsGoToTheFullScreenPlayerByDefault) {
    MorvaneVideoPlayer& player = Player();
    player.overrideMobilePlayer = false;
    player.ShowFromPackagedData("Films/Tour.mp4");
    EXPECT_FALSE(PlayerShown());
    Engine::FullScreenVideo& full = MorvaneVideoPlayer::FullScreenPlayer();
    EXPECT_TRUE(full.IsShowing());
    EXPECT_EQ(full.controlMode, Engine::FullScreenControls::Minimal);
    // The packaged name has been resolved to its full path on disk.
    EXPECT_EQ(full.Player()->url, (folder / "packaged/Films/Tour.mp4").string());
    ASSERT_TRUE(RunUntil([&] { return !full.IsShowing(); }));
}

}  // namespace
