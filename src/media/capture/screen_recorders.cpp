#include "media/capture/screen_recorders.h"

#include <fmt/format.h>

#include "engine/core/files.h"
#include "engine/core/log.h"
#include "engine/core/loop/time.h"
#include "engine/io/child_process.h"
#include "engine/io/folders.h"
#include "engine/io/picture_codecs.h"
#include "engine/render/components/render_system.h"
#include "engine/text/date_time.h"

namespace fs = std::filesystem;

namespace {

std::string StartStamp() {
    return Engine::DateTime::Now().Format("yyyyMMdd_HHmmss", Engine::Culture::Invariant());
}

/// The folder that "__Builds" goes in: the parent of the application's data folder, or of another folder given.
fs::path BuildsParent(const fs::path& dataFolder) {
    return fs::absolute(dataFolder).parent_path();
}

Engine::IVec2 ScreenSize() {
    Engine::RenderSystem* system = Engine::RenderSystem::Find();
    return system ? system->ScreenSize() : Engine::IVec2(0);
}

}  // namespace

void VideoScreenCaptureFfmpeg::Describe(Engine::TypeBuilder<VideoScreenCaptureFfmpeg>& type) {
    type.Field("frameRate", &VideoScreenCaptureFfmpeg::frameRate)
        .Field("captureScale", &VideoScreenCaptureFfmpeg::captureScale)
        .Field("averageBitrate", &VideoScreenCaptureFfmpeg::averageBitrate)
        .Field("minBitrate", &VideoScreenCaptureFfmpeg::minBitrate)
        .Field("maxBitrate", &VideoScreenCaptureFfmpeg::maxBitrate)
        .Property("frameCount", [](const VideoScreenCaptureFfmpeg& self) { return self.FrameCount(); })
        .Property("recording", &VideoScreenCaptureFfmpeg::IsRecording)
        .Property("finishing", &VideoScreenCaptureFfmpeg::IsEncoderFinishing);
}

std::vector<std::string> VideoScreenCaptureFfmpeg::EncoderArguments(const std::string& program, int width, int height,
                                                                    const fs::path& file) const {
    return {program,      "-f",         "rawvideo",
            "-r",         std::to_string(frameRate),
            "-pix_fmt",   "rgb24",      "-s",
            fmt::format("{}x{}", width, height),
            "-i",         "-",          "-vf",
            "vflip",      "-preset",    "ultrafast",
            "-b:v",       fmt::format("{}k", averageBitrate),
            "-minrate",   fmt::format("{}k", minBitrate),
            "-maxrate",   fmt::format("{}k", maxBitrate),
            "-pix_fmt",   "yuv420p",    "-vcodec",
            "libx264",    "-y",         file.string()};
}

bool VideoScreenCaptureFfmpeg::IsEncoderFinishing() {
    if (finishing && finishing->ExitStatus()) finishing.reset();
    return finishing != nullptr;
}

void VideoScreenCaptureFfmpeg::OnEnable() {
    oldFrameRate = Engine::Time::CaptureRate();
    Engine::Time::SetCaptureRate(frameRate);
    recording = true;
    startRecordDate = StartStamp();

    const fs::path parent = BuildsParent(Engine::Service<Engine::Folders>().application);
    currentCaptureDirectory = parent / "__Builds" / "FfmpegVideo";
    std::error_code error;
    fs::create_directories(currentCaptureDirectory, error);
    if (error) {
        Fail(fmt::format("The folder {} cannot be made: {}", currentCaptureDirectory.string(), error.message()));
        return;
    }
    Engine::Log::Info("{}{}", parent.string(), localFFmpegPath);
    ffmpegPath = parent.string() + std::string(localFFmpegPath);

    frameCount = 0;
    const Engine::IVec2 screen = ScreenSize();
    Engine::Log::Info("Start Recording : {} @{} : {}x{}", currentCaptureDirectory.string(), frameRate, screen.x, screen.y);
    oldX = screen.x;
    oldY = screen.y;
    // The encoder refuses a 4:2:0 film of odd size.
    cX = oldX * captureScale / 2 * 2;
    cY = oldY * captureScale / 2 * 2;
    if (cX <= 0 || cY <= 0) {
        Fail(fmt::format("There is no screen to record ({}x{}).", cX, cY));
        return;
    }

    const std::string program = fs::exists(ffmpegPath, error) ? ffmpegPath.string() : std::string("ffmpeg");
    currentFile = currentCaptureDirectory / ("Video_" + startRecordDate + ".mp4");
    Engine::Log::Info("FF Process : {}", program);
    Engine::Log::Info("ARG : -f rawvideo -r  {} -pix_fmt rgb24 -s {}x{} -i - -vf vflip -preset ultrafast -b:v {}k -minrate "
                      "{}k -maxrate {}k -pix_fmt yuv420p -vcodec libx264 -y {}",
                      frameRate, cX, cY, averageBitrate, minBitrate, maxBitrate, currentFile.string());
    try {
        ffmpegProcess = std::make_unique<Engine::ChildProcess>(EncoderArguments(program, cX, cY, currentFile),
                                                               Engine::ChildPipes{.input = true});
    } catch (const std::exception& failure) {
        Fail(fmt::format("The encoder cannot be started: {}", failure.what()));
        return;
    }
    RestartRoutine(updating, UpdateRoutine());
}

Engine::Routine VideoScreenCaptureFfmpeg::UpdateRoutine() {
    captureTexture.assign(static_cast<std::size_t>(cX) * static_cast<std::size_t>(cY) * 3, 0);
    const Engine::Handle<VideoScreenCaptureFfmpeg> self(*this);
    while (recording && (IsEnabled() || Owner().IsActive())) {
        if (Engine::RenderSystem* system = Engine::RenderSystem::Find()) {
            system->CaptureScreen([self](const Engine::Picture& screen) {
                if (self && self->recording) self->WriteFrame(screen);
            });
        }
        co_await Engine::EndOfFrame();
    }
    captureTexture.clear();
}

void VideoScreenCaptureFfmpeg::WriteFrame(const Engine::Picture& screen) {
    if (!ffmpegProcess) return;
    Engine::Picture frame;
    if (captureScale != 1) {
        frame = screen.RescaledByAveraging(cX, cY);
    } else if (screen.Width() != cX || screen.Height() != cY) {
        frame = screen.Block(0, 0, std::min(cX, screen.Width()), std::min(cY, screen.Height()));
    }
    const Engine::Picture& source = frame.IsEmpty() ? screen : frame;
    captureTexture.assign(static_cast<std::size_t>(cX) * static_cast<std::size_t>(cY) * 3, 0);
    // Rows go bottom first, as the screen is read; the encoder's vertical flip puts them right.
    for (int y = 0; y < std::min(cY, source.Height()); ++y) {
        const auto row = source.Row(y);
        std::uint8_t* out = captureTexture.data() + static_cast<std::size_t>(y) * cX * 3;
        for (int x = 0; x < std::min(cX, source.Width()); ++x) {
            out[x * 3] = row[x].r;
            out[x * 3 + 1] = row[x].g;
            out[x * 3 + 2] = row[x].b;
        }
    }
    ++frameCount;
    try {
        ffmpegProcess->Write({reinterpret_cast<const char*>(captureTexture.data()), captureTexture.size()});
    } catch (const std::exception& failure) {
        Fail(fmt::format("The encoder stopped reading after {} frames: {}", frameCount - 1, failure.what()));
    }
}

void VideoScreenCaptureFfmpeg::Fail(const std::string& error) {
    Engine::Log::Error("{}", error);
    StopRecording();
}

void VideoScreenCaptureFfmpeg::StopRecording() {
    if (!recording) return;
    recording = false;
    updating.Stop();
    captureTexture.clear();
    Engine::Time::SetCaptureRate(oldFrameRate);
    if (ffmpegProcess) {
        // Closing its input lets the encoder finish the file; it is collected once it ends, never waited for.
        ffmpegProcess->CloseInput();
        finishing = std::move(ffmpegProcess);
    }
}

void VideoScreenCaptureFfmpeg::OnDisable() {
    if (!recording) return;
    const Engine::IVec2 screen = ScreenSize();
    StopRecording();
    Engine::Log::Info("Stop Recording : {}@{} : {}x{}", currentCaptureDirectory.string(), frameRate, screen.x, screen.y);
    Engine::Log::Info("Frame Recorded : {}", frameCount);
}

void VideoScreenCaptureFfmpeg::OnDestroy() {
    StopRecording();
}

// ----------------------------------------------------------------------------------------------------------------

void VideoScreenShotCapture::Describe(Engine::TypeBuilder<VideoScreenShotCapture>& type) {
    type.Field("capturePath", &VideoScreenShotCapture::capturePath)
        .Field("captureName", &VideoScreenShotCapture::captureName)
        .Field("frameRate", &VideoScreenShotCapture::frameRate)
        .Field("captureScale", &VideoScreenShotCapture::captureScale)
        .Property("FrameCount", [](const VideoScreenShotCapture& self) { return self.FrameCount(); })
        .Property("StartRecordDate", &VideoScreenShotCapture::StartRecordDate);
}

std::string VideoScreenShotCapture::FrameName(std::int64_t frame) {
    return fmt::format("frame_{:08d}.png", frame);
}

void VideoScreenShotCapture::OnEnable() {
    oldFrameRate = Engine::Time::CaptureRate();
    Engine::Time::SetCaptureRate(frameRate);
    recording = true;
    startRecordDate = StartStamp();
    const fs::path base = capturePath.empty() ? Engine::Service<Engine::Folders>().application : fs::path(capturePath);
    currentCaptureDirectory =
        BuildsParent(base) / "__Builds" / ("VideoScreenShotCapture_" + captureName + "_" + startRecordDate);
    std::error_code error;
    fs::create_directories(currentCaptureDirectory, error);
    if (error) Engine::Log::Error("The folder {} cannot be made: {}", currentCaptureDirectory.string(), error.message());
    frameCount = 0;
    const Engine::IVec2 screen = ScreenSize();
    Engine::Log::Info("Start Recording : {} @{} : {}x{}", currentCaptureDirectory.string(), frameRate, screen.x, screen.y);
}

void VideoScreenShotCapture::OnUpdate() {
    Engine::RenderSystem* system = Engine::RenderSystem::Find();
    if (!system || !recording) return;
    const fs::path file = currentCaptureDirectory / FrameName(frameCount);
    ++frameCount;
    const int scale = std::max(1, captureScale);
    system->CaptureScreen([file, scale](const Engine::Picture& screen) {
        try {
            const Engine::Picture& picture =
                scale == 1 ? screen : screen.RescaledBilinear(screen.Width() * scale, screen.Height() * scale);
            Engine::WriteFileAtomically(file, Engine::EncodePng(picture));
        } catch (const std::exception& error) {
            Engine::Log::Error("The frame {} cannot be written: {}", file.string(), error.what());
        }
    });
}

void VideoScreenShotCapture::OnDisable() {
    if (!recording) return;
    recording = false;
    Engine::Time::SetCaptureRate(oldFrameRate);
    const Engine::IVec2 screen = ScreenSize();
    Engine::Log::Info("Stop Recording : {}@{} : {}x{}", currentCaptureDirectory.string(), frameRate, screen.x, screen.y);
    Engine::Log::Info("Frame Recorded : {}", frameCount);
}

ENGINE_REGISTER(VideoScreenCaptureFfmpeg, VideoScreenShotCapture);
