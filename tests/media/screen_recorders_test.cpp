/*
 * Runs the two screen recorders against a small headless window and inspects what they leave on
 * disk. Activating a recorder's object starts it, running frames feeds it, and deactivating it
 * stops it. The film goes through the ffmpeg found on the PATH and is read back with ffprobe and
 * ffmpeg, so both programs must be installed. The encoder finishes in its own time, so a film may
 * be opened only after AwaitEncoder.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <thread>

#include "engine/core/files.h"
#include "engine/core/json.h"
#include "engine/core/loop/time.h"
#include "engine/io/child_process.h"
#include "engine/platform/window.h"
#include "engine/render/components/render_system.h"
#include "media/capture/screen_recorders.h"
#include "media_test.h"
#include "support/paths.h"

namespace {

using testing::ElementsAre;
using testing::HasSubstr;

// An odd-sized screen, red above and blue below.
constexpr std::string_view kScreen = R"([
  {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
    {"name": "Top", "rect": {"anchorMin": [0, 0.5], "anchorMax": [1, 1], "size": [0, 0]},
     "components": [{"type": "Image", "color": "#FF0000"}]},
    {"name": "Bottom", "rect": {"anchorMin": [0, 0], "anchorMax": [1, 0.5], "size": [0, 0]},
     "components": [{"type": "Image", "color": "#0000FF"}]}]},
  {"name": "Recorder", "active": false, "components": [{"type": "VideoScreenCaptureFfmpeg", "frameRate": 10}]},
  {"name": "Frames", "active": false, "components": [{"type": "VideoScreenShotCapture", "captureName": "Hall"}]}])";

/// What a command prints; the test fails when it fails.
std::string Output(const std::string& command) {
    // A failed command is reported but the output is still returned, so callers must check it
    // before they index into it.
    const Testing::CommandResult result = Testing::RunCommand(command);
    EXPECT_EQ(result.status, 0) << command << "\n" << result.output;
    return result.output;
}

// Both recorders are inactive in the loaded scene, so nothing is recorded until a test activates
// one. The PATH, which belongs to the whole process, is put back at the end.
class ScreenRecordersTest : public Testing::MediaTest {
protected:
    ScreenRecordersTest() {
        // One window for all the tests. Its odd size, 97 by 65, makes the rounding to 96 by 64
        // visible.
        static std::unique_ptr<Engine::Window> window =
            Engine::OpenWindow({.title = "tests", .size = {97, 65}, .headless = true});
        Engine::RenderSystem::Start(*window);
        // The application's data folder lies in a folder whose name has a space; the recordings go beside it, and
        // never beside the visitor's own data.
        Engine::Service<Engine::Folders>().application = folder / "Demo films" / "share";
        Engine::Service<Engine::Folders>().persistent = folder / "Visitor" / "data";
        LoadScene(kScreen);
    }

    // Also used after the object is deactivated, to read the file name and the frame count of the
    // finished recording.
    VideoScreenCaptureFfmpeg& Recorder() const { return At<VideoScreenCaptureFfmpeg>("/Recorder"); }

    /// Waits, in real time, for the encoder of the last recording to write its file.
    void AwaitEncoder() {
        // At most 600 waits of 50 ms, so about 30 seconds. Real time is needed because the encoder
        // is another process, which the engine's own clock does not move.
        for (int i = 0; i < 600 && Recorder().IsEncoderFinishing(); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        ASSERT_FALSE(Recorder().IsEncoderFinishing()) << "The encoder never finished.";
    }

    /// Puts a program of that script first on the PATH as "ffmpeg", for the rest of the test.
    void FakeEncoder(const std::string& script) {
        const auto program = folder.Write("bin/ffmpeg", "#!/bin/sh\n" + script + "\n");
        // A freshly written file is not executable, and without this the start would fail as if
        // the encoder were missing.
        chmod(program.c_str(), 0755);
        oldPath = std::getenv("PATH") ? std::getenv("PATH") : "";
        setenv("PATH", (folder / "bin").c_str(), 1);
    }
    ~ScreenRecordersTest() override {
        // Covers a test that an ASSERT ends early; otherwise the next tests would not find the
        // real ffmpeg.
        if (oldPath) setenv("PATH", oldPath->c_str(), 1);
    }

    std::optional<std::string> oldPath;
};

TEST_F(ScreenRecordersTest, AFilmOfEveryFrameIsWrittenBesideTheDataFolderAtTheFixedRate) {
    ObjectAt("/Recorder").SetActive(true);
    ASSERT_TRUE(Recorder().IsRecording());
    EXPECT_EQ(Engine::Time::CaptureRate(), 10);
    EXPECT_EQ(Recorder().FrameWidth(), 96) << "Rounded down to even sizes, which the encoder takes.";
    EXPECT_EQ(Recorder().FrameHeight(), 64);
    const double start = Engine::Time::Now();
    // At 10 frames a second each frame counts as 0.1 s however long it really takes, so 15 frames
    // make 1.5 s.
    RunFrames(15);
    EXPECT_NEAR(Engine::Time::Now() - start, 1.5, 1e-6) << "Each frame moves time on by a tenth of a second.";
    ObjectAt("/Recorder").SetActive(false);
    EXPECT_EQ(Engine::Time::CaptureRate(), 0);
    EXPECT_FALSE(Recorder().IsRecording());
    // Read after the stop, so it is final; the log line, the frames in the file and its length are
    // all compared with it.
    const std::int64_t frames = Recorder().FrameCount();
    EXPECT_GE(frames, 14);
    // Stopping the recording does not mean that the file is complete: the encoder still has to
    // write its end, and a probe before that could fail.
    AwaitEncoder();

    const std::filesystem::path film = Recorder().CurrentFile();
    EXPECT_EQ(film.parent_path(), folder / "Demo films" / "__Builds" / "FfmpegVideo");
    EXPECT_THAT(film.filename().string(), testing::MatchesRegex("Video_[0-9]{8}_[0-9]{6}\\.mp4"));
    EXPECT_TRUE(log.Contains("Start Recording : "));
    EXPECT_TRUE(log.Contains(fmt::format("Frame Recorded : {}", frames)));

    const Engine::Json probe =
        Engine::Json::parse(Output(fmt::format("ffprobe -v error -count_frames -select_streams v:0 -show_entries "
                                               "stream=width,height,nb_read_frames,codec_name "
                                               "-show_entries format=duration -of json '{}'",
                                               film.string())));
    const Engine::Json& stream = probe.at("streams").at(0);
    EXPECT_EQ(stream.at("codec_name"), "h264");
    EXPECT_EQ(stream.at("width"), 96);
    EXPECT_EQ(stream.at("height"), 64);
    // With -count_frames ffprobe decodes the stream and counts what it really holds; it prints the
    // number as a text, hence the conversion.
    EXPECT_EQ(std::stoll(stream.at("nb_read_frames").get<std::string>()), frames);
    // Half a frame of tolerance, so one frame too many or too few would be noticed: 15 frames must
    // last 1.5 s.
    EXPECT_NEAR(std::stod(probe.at("format").at("duration").get<std::string>()), frames / 10.0, 0.05);

    // The first frame stands upright: red above, blue below.
    const std::string rgb =
        Output(fmt::format("ffmpeg -v error -nostdin -i '{}' -frames:v 1 -f rawvideo -pix_fmt rgb24 -", film.string()));
    // Three bytes a pixel, 18432 in all. This has to stop the test, since the lambda below indexes
    // without a check.
    ASSERT_EQ(rgb.size(), 96U * 64 * 3);
    const auto pixel = [&](int x, int y) {
        // Rows run from the top: (48, 8) starts at byte (8 * 96 + 48) * 3 = 2448. The casts to
        // unsigned keep a channel of 255 from reading as -1 where char is signed.
        const std::size_t at = (static_cast<std::size_t>(y) * 96 + x) * 3;
        return std::array<int, 3>{static_cast<unsigned char>(rgb[at]), static_cast<unsigned char>(rgb[at + 1]),
                                  static_cast<unsigned char>(rgb[at + 2])};
    };
    // Limits instead of exact values, because the film is compressed with loss. Rows 8 and 56 lie
    // well away from the border between the colours at row 32.
    EXPECT_GT(pixel(48, 8)[0], 200);
    EXPECT_LT(pixel(48, 8)[2], 60);
    EXPECT_GT(pixel(48, 56)[2], 200);
    EXPECT_LT(pixel(48, 56)[0], 60);
}

// The order of the words has meaning to ffmpeg: those before -i describe the raw frames on
// standard input, "-", and those after it the film. The first -pix_fmt is therefore the input's
// and the second the output's. The path stays one element despite its space and needs no quotes.
// The vflip turns over frames that arrive bottom row first.
TEST_F(ScreenRecordersTest, ThePathGoesToTheEncoderAsOneWord) {
    const std::vector<std::string> words =
        Recorder().EncoderArguments("ffmpeg", 1920, 1080, "/films/Demo films/Video_1.mp4");
    EXPECT_THAT(words, ElementsAre("ffmpeg", "-f", "rawvideo", "-r", "10", "-pix_fmt", "rgb24", "-s", "1920x1080", "-i",
                                   "-", "-vf", "vflip", "-preset", "ultrafast", "-b:v", "12000k", "-minrate", "12000k",
                                   "-maxrate", "20000k", "-pix_fmt", "yuv420p", "-vcodec", "libx264", "-y",
                                   "/films/Demo films/Video_1.mp4"));
}

TEST_F(ScreenRecordersTest, AnEncoderThatIsMissingOrStopsReadingEndsTheRecordingAndTheRateComesBack) {
    struct Case {
        std::string script;  ///< Of the encoder; none for a missing one.
        std::string error;
    };
    // The first case never starts. The second starts, closes its input and exits, so the failure
    // appears only when a frame is written to it.
    for (const Case& c :
         {Case{"", "The encoder cannot be started"}, Case{"exec 0<&-; exit 1", "The encoder stopped reading"}}) {
        if (c.script.empty()) {
            oldPath = std::getenv("PATH");
            // A folder that does not exist, so no ffmpeg can be found.
            setenv("PATH", (folder / "nowhere").c_str(), 1);
        } else {
            FakeEncoder(c.script);
        }
        ObjectAt("/Recorder").SetActive(true);
        ASSERT_TRUE(RunUntil([&] { return !Recorder().IsRecording(); })) << c.error;
        EXPECT_THAT(TakeErrors(), ElementsAre(HasSubstr(c.error)));
        EXPECT_EQ(Engine::Time::CaptureRate(), 0);
        // The object is still active here. Frames after the failure must neither restart the
        // recording nor repeat the error, so the second check expects none.
        RunFrames(3);
        ObjectAt("/Recorder").SetActive(false);
        EXPECT_THAT(TakeErrors(), testing::IsEmpty());
        // Restored in each round, because the next one saves the current PATH as the old one and
        // would otherwise keep the broken value.
        setenv("PATH", oldPath->c_str(), 1);
    }
}

TEST_F(ScreenRecordersTest, EveryFrameBecomesANumberedPictureInAFolderOfItsOwn) {
    ObjectAt("/Frames").SetActive(true);
    auto& frames = At<VideoScreenShotCapture>("/Frames");
    // The scene sets no rate for this recorder, so 25 is its default.
    EXPECT_EQ(Engine::Time::CaptureRate(), 25);
    RunFrames(3);
    ObjectAt("/Frames").SetActive(false);
    EXPECT_EQ(Engine::Time::CaptureRate(), 0);
    // Frames after the stop must add no picture: the count below is still 3.
    RunFrames();
    const std::filesystem::path made = frames.CurrentCaptureDirectory();
    EXPECT_EQ(made.parent_path(), folder / "Demo films" / "__Builds");
    EXPECT_EQ(made.filename().string(), "VideoScreenShotCapture_Hall_" + frames.StartRecordDate());
    EXPECT_EQ(frames.FrameCount(), 3);
    for (int i = 0; i < 3; ++i) {
        const auto file = made / VideoScreenShotCapture::FrameName(i);
        EXPECT_TRUE(std::filesystem::exists(file)) << file;
    }
    // Numbers are padded to eight digits, which keeps the files in order by name. A ninth digit
    // makes the name longer instead of being cut off, so no earlier picture is overwritten.
    EXPECT_EQ(VideoScreenShotCapture::FrameName(12), "frame_00000012.png");
    EXPECT_EQ(VideoScreenShotCapture::FrameName(100'000'000), "frame_100000000.png");
}

}  // namespace
