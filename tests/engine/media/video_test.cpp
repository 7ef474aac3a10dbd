// The film player against films that ffmpeg makes, and against the pictures that ffmpeg itself extracts.

#include <atomic>
#include <thread>
#include "engine/media/audio_mixer.h"
#include "engine/media/video_player.h"

#include "media_fixture.h"
#include "support/servers.h"

namespace Testing {
namespace {

using namespace Engine;

// Fixture that makes a short film with sound, opens it through Player() and counts the player's
// events. Extracted() asks ffmpeg for the picture at a given time, and Difference() compares it
// with the player's texture. Both Player() and Extracted() read `film` when called, so a test can
// point them elsewhere by changing it first.
class Video : public MediaTest {
protected:
    Video() {
        setenv("SDL_AUDIODRIVER", "none", 1);
        // 2 s at 25 frames a second, a picture that changes with every frame, a key frame every 12, and a tone.
        film = (folder / "film.mp4").string();
        // At 25 frames a second the film has 50 pictures 0.04 s apart, the last at 1.96 s. Most
        // lie between key frames, so a seek to one has to decode forward from an earlier key
        // frame.
        Ffmpeg(
            "-f lavfi -i testsrc2=size=160x120:rate=25:duration=2 -f lavfi -i sine=frequency=440:duration=2 "
            "-c:v libx264 -pix_fmt yuv420p -g 12 -c:a aac -b:a 128k -shortest " +
            film);
    }

    VideoPlayer& Player(std::string_view extra = "") {
        SceneObject& screen = Make(fmt::format(R"({{"name": "Screen", "components": [
            {{"type": "VideoPlayer", "url": "{}"{}}}]}})",
                                               film, extra));
        auto& player = screen.Require<VideoPlayer>();
        // The handlers count into the fixture, so the events of all players made in one test add
        // up in the same counters.
        subscriptions.push_back(player.onPrepared.Subscribe([this] { ++prepared; }));
        subscriptions.push_back(player.onSeekCompleted.Subscribe([this] { ++seeks; }));
        subscriptions.push_back(player.onEndReached.Subscribe([this] { ++ends; }));
        subscriptions.push_back(
            player.onError.Subscribe([this](const std::string& message) { errors.push_back(message); }));
        return player;
    }

    /// The picture that ffmpeg shows for `seconds`, turned to keep row 0 at the bottom.
    Picture Extracted(double seconds) const {
        // The time is part of the name, so pictures taken at different times don't overwrite each
        // other.
        const std::string raw = (folder / fmt::format("frame-{}.rgba", seconds)).string();
        Ffmpeg(fmt::format("-ss {} -i {} -frames:v 1 -f rawvideo -pix_fmt rgba {}", seconds, film, raw));
        Picture picture(160, 120);
        std::ifstream in(raw, std::ios::binary);
        in.read(reinterpret_cast<char*>(picture.Pixels().data()),
                static_cast<std::streamsize>(picture.Pixels().size_bytes()));
        picture.FlipVertically();
        return picture;
    }

    // Mean absolute difference per colour channel, leaving alpha out. Pictures of unequal size
    // give 255, so that every "less than" check on them fails.
    static double Difference(const Picture& a, const Picture& b) {
        if (a.Width() != b.Width() || a.Height() != b.Height()) return 255;
        double sum = 0;
        for (std::size_t i = 0; i < a.Pixels().size(); ++i) {
            const Pixel p = a.Pixels()[i], q = b.Pixels()[i];
            sum += std::abs(p.r - q.r) + std::abs(p.g - q.g) + std::abs(p.b - q.b);
        }
        return sum / (3.0 * static_cast<double>(a.Pixels().size()));
    }

    std::string film;
    int prepared = 0, seeks = 0, ends = 0;
    std::vector<std::string> errors;
    // Declared last and therefore destroyed first, while the counters and the error list its
    // handlers write to still exist.
    std::vector<Subscription> subscriptions;
};

TEST_F(Video, PreparesOnAnInactiveObjectAndTellsInALaterFrame) {
    VideoPlayer& player = Player();
    // Opening the film must go on although the object is switched off.
    player.Owner().SetActive(false);
    player.Prepare();
    EXPECT_EQ(prepared, 0) << "Never inside the call.";
    ASSERT_TRUE(RunUntil([&] { return prepared > 0; }));
    EXPECT_EQ(prepared, 1);
    EXPECT_TRUE(player.IsPrepared());
    EXPECT_FALSE(player.IsPlaying());
    EXPECT_EQ(player.Width(), 160);
    EXPECT_EQ(player.Height(), 120);
    EXPECT_NEAR(player.Length(), 2, 0.05);
    EXPECT_TRUE(player.HasSound());
    // ASSERT, because the next check dereferences the texture.
    ASSERT_TRUE(player.OutputTexture());
    EXPECT_LT(Difference(player.OutputTexture()->Pixels(), Extracted(0)), 2) << "The first picture shows at once.";
}

TEST_F(Video, ASeekLandsOnThePictureThatFfmpegExtractsForThatTimeAndRapidSeeksMerge) {
    VideoPlayer& player = Player();
    player.Prepare();
    ASSERT_TRUE(RunUntil([&] { return prepared > 0; }));
    // No frame runs between the three calls, so they have to merge into one seek to the last time
    // asked for.
    for (const double t : {0.5, 1.7, 1.3}) player.SetTime(t);
    ASSERT_TRUE(RunUntil([&] { return seeks > 0; }));
    // Extra frames give a surplus completion event the chance to arrive before the count is
    // checked.
    RunFrames(5);
    EXPECT_EQ(seeks, 1);
    // The time asked for is reported, not that of the picture shown.
    EXPECT_DOUBLE_EQ(player.Time(), 1.3);
    EXPECT_TRUE(player.IsPaused());

    const Picture& shown = player.OutputTexture()->Pixels();
    const double own = Difference(shown, Extracted(1.3));
    EXPECT_LT(own, 2);
    // Ffmpeg drops pictures before the time it is given, so 1.3 yields the one at 1.32. Those at
    // 1.28 and 1.36 are its direct neighbours and must differ clearly, which catches a seek that
    // is off by a single frame.
    for (const double neighbour : {1.28, 1.36}) {
        EXPECT_GT(Difference(shown, Extracted(neighbour)), own + 1) << "Frames either side differ: " << neighbour;
    }
}

TEST_F(Video, PlaysPictureAndSoundToTheEndOrLoops) {
    VideoPlayer& player = Player(R"(, "playOnAwake": true)");
    ASSERT_TRUE(RunUntil([&] { return player.IsPlaying(); }));
    Service<AudioMixer>().StartRecording();
    RunFor(0.5);
    const auto heard = Service<AudioMixer>().TakeRecording();
    // Skips the first 0.1 s (9600 floats are 4800 stereo frames) and measures the next 0.1 s,
    // which holds 44 whole cycles of 440 Hz.
    EXPECT_NEAR(Tone({heard.data() + 9600, 9600}, 440), 0.125, 0.02);
    EXPECT_NEAR(player.Time(), 0.5, 0.05);

    ASSERT_TRUE(RunUntil([&] { return ends > 0; }));
    EXPECT_FALSE(player.IsPlaying());
    EXPECT_NEAR(player.Time(), 2, 0.06);
    EXPECT_LT(Difference(player.OutputTexture()->Pixels(), Extracted(1.96)), 2) << "The last picture stays.";

    player.loop = true;
    // Only 0.2 s remain from here. The end event must come a second time although the film loops,
    // and 0.25 s later the time has begun again from the start.
    player.SetTime(1.8);
    player.Play();
    ASSERT_TRUE(RunUntil([&] { return ends > 1; }));
    RunFor(0.25);
    EXPECT_TRUE(player.IsPlaying());
    EXPECT_LT(player.Time(), 0.5);
}

TEST_F(Video, WhatIsNoPlayableFilmRaisesTheErrorEvent) {
    const std::string whole = [&] {
        std::ifstream in(film, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }();
    // Ffmpeg puts an MP4's index at the end unless told otherwise, so the first half lacks what is
    // needed to open the film.
    folder.Write("truncated.mp4", std::string_view(whole).substr(0, whole.size() / 2));
    folder.Write("notes.mp4", "These are the minutes of the site meeting, not a film.");
    // A sound container without any picture: it can be opened, yet it is no film.
    Ffmpeg("-f lavfi -i sine=frequency=440:duration=1 " + (folder / "sound.mp4").string());

    for (const std::string& url :
         {(folder / "truncated.mp4").string(), (folder / "notes.mp4").string(), (folder / "sound.mp4").string(),
          (folder / "missing.mp4").string(), std::string("ftp://example.org/film.mp4"), std::string()}) {
        // The list is shared by all players of the test, so the previous case's message has to go.
        // `prepared` is never reset and must stay 0 throughout.
        errors.clear();
        VideoPlayer& player = Player();
        player.SetUrl(url);
        player.Play();
        EXPECT_TRUE(errors.empty()) << "Never inside the call: " << url;
        ASSERT_TRUE(RunUntil([&] { return !errors.empty(); })) << url;
        EXPECT_FALSE(player.IsPrepared());
        EXPECT_FALSE(player.IsPlaying());
        EXPECT_EQ(prepared, 0) << url;
        DestroyNow(player.Owner());
    }
    TakeWarnings();
}

TEST_F(Video, FilmsPlayOverHttpAsFromAFile) {
    Nginx nginx{R"(
        server {
            listen 127.0.0.1:@PORT0@;
            root @ROOT@;
        }
    )"};
    std::filesystem::create_directories(nginx.Root());
    std::filesystem::copy_file(film, nginx.Root() / "site.mp4");
    // Changed only after the copy, which needs the local path. From here on both the player and
    // ffmpeg read from the server.
    film = nginx.Url("/site.mp4");
    VideoPlayer& player = Player();
    player.Prepare();
    // Waiting for an error as well ends the wait at once on failure, and the next line shows the
    // message.
    ASSERT_TRUE(RunUntil([&] { return prepared > 0 || !errors.empty(); }));
    ASSERT_TRUE(errors.empty()) << errors.front();
    player.SetTime(1.3);
    ASSERT_TRUE(RunUntil([&] { return seeks > 0; }));
    EXPECT_LT(Difference(player.OutputTexture()->Pixels(), Extracted(1.3)), 2);
}

TEST_F(Video, AFilmFromAServerThatFallsSilentCanStillBeLetGo) {
    // Set on the server's thread and read on the test's, hence atomic. It is declared before the
    // server so that it outlives the handler that refers to it.
    std::atomic<bool> asked = false;
    ScriptedServer silent([&](int socket, const std::atomic<bool>& stopping) {
        // The request is read but never answered, and the connection is held until the server
        // shuts down.
        ScriptedServer::ReadHeaders(socket);
        asked = true;
        while (!stopping) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    });
    film = silent.Url("/site.mp4");
    VideoPlayer& player = Player();
    player.Prepare();
    while (!asked) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    // The request has reached the server by now, so the player is waiting for an answer that won't
    // come, and Stop() has to break that off.
    player.Stop();
    EXPECT_FALSE(player.IsPrepared());
    EXPECT_TRUE(errors.empty()) << "Letting go is no failure.";
}

}  // namespace
}  // namespace Testing
