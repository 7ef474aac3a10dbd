// The full-screen player: scaling of the picture on the screen, its controls, and the ways out of it.

#include "engine/input/input.h"
#include "engine/media/full_screen_video.h"
#include "engine/platform/screen.h"
#include "engine/platform/window.h"
#include "engine/ui/canvas.h"
#include "engine/ui/controls.h"
#include "engine/ui/rect.h"
#include "media_fixture.h"

namespace Testing {
namespace {

using namespace Engine;

// Fixture that renders a one-second film into the test's folder before each test. Showing() builds
// a player around it and waits until the film is open; PictureSize() and Shown() then read the
// outcome back from the scene objects under "Film overlay", and Tap() reaches the player only
// through the shared Input service.
class FullScreen : public MediaTest {
protected:
    FullScreen() {
        setenv("SDL_AUDIODRIVER", "none", 1);
        film = (folder / "film.mp4").string();
        // The picture is 4:3 and the overlay set up by Showing() is 8:3, so each scaling mode must
        // give a different size.
        Ffmpeg("-f lavfi -i testsrc2=size=160x120:rate=25:duration=1 -c:v libx264 -pix_fmt yuv420p " + film);
    }

    /// A player showing the film on a screen of 640 x 240, once the film is open.
    FullScreenVideo& Showing(std::string_view settings) {
        // Doubled braces are literal ones for fmt. The settings land straight after the last
        // property, so they must be empty or begin with a comma.
        SceneObject& object = Make(fmt::format(R"({{"name": "Cinema", "components": [
            {{"type": "FullScreenVideo", "backgroundColor": "#202830"{}}}]}})",
                                               settings));
        auto& video = object.Require<FullScreenVideo>();
        video.Play(film);
        // Find() is dereferenced unchecked, so this has to follow Play(), after which the overlay
        // is there to be found.
        object.Find("Film overlay")->Require<UiRect>().SetSizeDelta({640, 240});
        // EXPECT rather than ASSERT, because a gtest ASSERT returns without a value and this
        // function has to return a reference.
        EXPECT_TRUE(RunUntil([&] { return video.Player()->IsPrepared(); }));
        RunFrames();
        return video;
    }

    Vec2 PictureSize(FullScreenVideo& video) {
        return video.Owner().Find("Film overlay/Picture")->Require<UiRect>().SizeDelta();
    }

    static bool Shown(FullScreenVideo& video, std::string_view control) {
        const SceneObject* found = video.Owner().Find(fmt::format("Film overlay/{}", control));
        // A control that is absent and one that is switched off both count as not shown, so the
        // tests don't depend on how a mode withholds it.
        return found && found->IsActive();
    }

    void Tap() {
        // Frames run between press and release, so that the player sees the finger down before it
        // is lifted. The point is the centre of the 640 x 240 overlay.
        Service<Input>().Touch(1, {320, 120}, true);
        RunFrames();
        Service<Input>().Touch(1, {320, 120}, false);
        RunFrames();
    }

    std::string film;
};

TEST_F(FullScreen, ScalingModesPlaceThePictureOnTheScreen) {
    struct Case {
        const char* mode;
        Vec2 size;
    };
    // The width could grow 640 / 160 = 4 times and the height 240 / 120 = 2 times. AspectFit takes
    // the smaller factor for 320 x 240, AspectFill the larger for 640 x 480, which overflows the
    // height, and Fill uses each factor on its own axis.
    for (const Case& c : {Case{"None", {160, 120}}, Case{"AspectFit", {320, 240}}, Case{"AspectFill", {640, 480}},
                          Case{"Fill", {640, 240}}}) {
        FullScreenVideo& video = Showing(fmt::format(R"(, "scalingMode": "{}")", c.mode));
        EXPECT_EQ(PictureSize(video), c.size) << c.mode;
        EXPECT_EQ(ToHexRgb(video.Owner().Find("Film overlay/Background")->Require<Image>().GetColor()), "202830");
        DestroyNow(video.Owner());
    }
}

TEST_F(FullScreen, EachControlModeOffersItsControlsAndAWayOut) {
    struct Case {
        const char* mode;
        // `play` also decides whether the position control is expected.
        bool close, play, tapLeaves;
    };
    for (const Case& c : {Case{"Full", true, true, false}, Case{"Minimal", true, false, false},
                          Case{"CancelOnInput", false, false, true}, Case{"Hidden", false, false, false}}) {
        FullScreenVideo& video = Showing(fmt::format(R"(, "controlMode": "{}")", c.mode));
        SceneObject& overlay = *video.Owner().Find("Film overlay");
        EXPECT_EQ(Shown(video, "Close"), c.close) << c.mode;
        EXPECT_EQ(Shown(video, "Play"), c.play) << c.mode;
        EXPECT_EQ(Shown(video, "Position"), c.play) << c.mode;

        int closed = 0;
        const Subscription counting = video.onClosed.Subscribe([&] { ++closed; });
        if (c.close) overlay.Find("Close")->Require<Button>().Press();
        // Modes without a Close button get a tap instead: CancelOnInput must close exactly once,
        // while Hidden must stay open with a count of 0.
        if (!c.close) Tap();
        EXPECT_EQ(closed, c.close || c.tapLeaves ? 1 : 0) << c.mode;

        // Only Hidden is still showing here; the other modes have just closed and start again.
        // Nothing waits for the film to open, so Escape must also work while it is being prepared.
        if (!video.IsShowing()) video.Play(film);
        Service<Input>().SetKey(Key::Escape, true);
        RunFrames();
        Service<Input>().SetKey(Key::Escape, false);
        EXPECT_FALSE(video.IsShowing()) << "Escape leaves in every mode: " << c.mode;
        DestroyNow(video.Owner());
    }
}

TEST_F(FullScreen, EveryFilmShowsItsOwnCallersControlsAndBackground) {
    FullScreenVideo& video = Showing(R"(, "controlMode": "Full")");
    // The same player is used again after showing everything, so controls or a colour left over
    // from the first film would be noticed.
    video.Close();
    video.controlMode = FullScreenControls::Hidden;
    video.backgroundColor = Color{0, 0, 0, 1};
    video.Play(film);
    RunFrames();
    EXPECT_FALSE(Shown(video, "Close"));
    EXPECT_FALSE(Shown(video, "Play"));
    EXPECT_FALSE(Shown(video, "Position"));
    EXPECT_EQ(ToHexRgb(video.Owner().Find("Film overlay/Background")->Require<Image>().GetColor()), "000000");
    video.Close();
    video.controlMode = FullScreenControls::Minimal;
    video.Play(film);
    RunFrames();
    EXPECT_TRUE(Shown(video, "Close"));
    EXPECT_FALSE(Shown(video, "Play"));
}

TEST_F(FullScreen, OnAPhoneWithANotchTheControlsStayInsideTheSafeArea) {
    // Upright, 640 x 1280 pixels: the notch takes 90 at the top and the rounded corners 30 at the bottom.
    const auto window = OpenWindow({.title = "tests", .size = {640, 1280}, .headless = true});
    // The simulated screen takes over as the service before the player is made, so the player is
    // laid out with the notch from the start.
    ProvideService<Screen>(std::shared_ptr<Screen>(
        MakeSimulatedScreen(*window, {.size = {640, 1280}, .dpi = 458, .notch = 90}).release()));
    FullScreenVideo& video = Showing("");
    SceneObject& overlay = *video.Owner().Find("Film overlay");
    // Showing() leaves the overlay at 640 x 240; it gets the phone's size here, and the frames
    // after it let the controls be placed anew.
    overlay.Require<UiRect>().SetSizeDelta({640, 1280});
    RunFrames();
    EXPECT_EQ(overlay.Find("Close")->Require<UiRect>().AnchoredPosition(), Vec2(-24, -24 - 90));
    EXPECT_EQ(overlay.Find("Play")->Require<UiRect>().AnchoredPosition(), Vec2(24, 24 + 30));
    EXPECT_EQ(overlay.Find("Position")->Require<UiRect>().AnchoredPosition().y, 24 + 48 - 12 + 30);
    // The controls grow with the screen as the interface made for 1280 x 720 does.
    EXPECT_FLOAT_EQ(overlay.Require<Canvas>().scaleFactor, std::sqrt(640.0f / 1280 * 1280.0f / 720));
}

TEST_F(FullScreen, UntilTheFirstPictureIsDecodedATurningArcTakesThePicturesPlace) {
    SceneObject& object = Make(R"({"name": "Cinema", "components": [{"type": "FullScreenVideo"}]})");
    auto& video = object.Require<FullScreenVideo>();
    // The second round shows that closing puts the sign and the empty picture back for the next
    // film.
    for (int showing = 0; showing < 2; ++showing) {
        video.Play(film);
        SceneObject& sign = *object.Find("Film overlay/Waiting");
        EXPECT_TRUE(sign.IsActiveInHierarchy()) << "showing " << showing;
        EXPECT_EQ(PictureSize(video), Vec2(0)) << "nothing of the film is shown yet";
        ASSERT_TRUE(RunUntil([&] { return video.Player()->IsPrepared(); }));
        RunFrames();
        EXPECT_FALSE(sign.IsActive()) << "the first picture takes its place";
        EXPECT_NE(PictureSize(video), Vec2(0));
        video.Close();
    }
}

TEST_F(FullScreen, TheFilmsEndTakesThePlayerAway) {
    FullScreenVideo& video = Showing(R"(, "controlMode": "Hidden")");
    EXPECT_TRUE(video.IsShowing());
    // No input is sent, so only the end of the one-second film can close the player.
    ASSERT_TRUE(RunUntil([&] { return !video.IsShowing(); }));
    EXPECT_FALSE(video.Player()->IsPrepared()) << "The film is let go.";
}

}  // namespace
}  // namespace Testing
