#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/io/picture.h"

namespace Engine {
class ChildProcess;
}

/// Records what the application shows into an H.264 film, for making demonstrations on a desktop machine: every
/// frame goes as raw RGB to an ffmpeg encoder, while the whole application runs at the fixed capture rate, so that
/// each frame moves time on by exactly 1 / frameRate however long it takes. Enabling starts a recording, named
/// by its start time, in "__Builds/FfmpegVideo" beside the application's data folder (Folders::application);
/// disabling ends it. An encoder that cannot be started or stops reading ends the recording with an error, and the
/// rate goes back to what it was.
class VideoScreenCaptureFfmpeg : public Engine::Behaviour {
public:
    static void Describe(Engine::TypeBuilder<VideoScreenCaptureFfmpeg>& type);

    int frameRate = 25;        ///< Frames a second, of the capture and of the film.
    int captureScale = 1;      ///< The film's size is the screen's times this; other than 1, the screen is scaled.
    int averageBitrate = 12000;  ///< kbit/s.
    int minBitrate = 12000;
    int maxBitrate = 20000;

    /// Where a development checkout keeps its encoder, below the parent of the application's data folder; without
    /// one there, `ffmpeg` is looked for on the PATH.
    static constexpr std::string_view localFFmpegPath = "/VideoCaptureFfmpeg/MacOS/ffmpeg";

    /// The words that start the encoder for a film of that size, the program first; the path is one word.
    std::vector<std::string> EncoderArguments(const std::string& program, int width, int height,
                                              const std::filesystem::path& file) const;
    /// Frames written to the encoder in this recording.
    std::int64_t FrameCount() const { return frameCount; }
    /// The film of the current or last recording; empty before the first.
    const std::filesystem::path& CurrentFile() const { return currentFile; }
    bool IsRecording() const { return recording; }
    /// True while the encoder of an ended recording is still writing the file. Never blocks.
    bool IsEncoderFinishing();
    /// The size of the frames: the screen's times captureScale, each rounded down to an even number.
    int FrameWidth() const { return cX; }
    int FrameHeight() const { return cY; }

private:
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    Engine::Routine UpdateRoutine();
    void WriteFrame(const Engine::Picture& screen);
    /// Ends the recording after a failure: the error is logged, the rate restored.
    void Fail(const std::string& error);
    void StopRecording();

    int oldFrameRate = 0;
    std::filesystem::path currentCaptureDirectory;
    std::filesystem::path ffmpegPath;
    std::filesystem::path currentFile;
    std::int64_t frameCount = 0;
    std::string startRecordDate;  ///< "yyyyMMdd_HHmmss", local time.
    std::vector<std::uint8_t> captureTexture;  ///< One frame as the encoder takes it: RGB, the bottom row first.
    std::unique_ptr<Engine::ChildProcess> ffmpegProcess;
    std::unique_ptr<Engine::ChildProcess> finishing;  ///< The encoder of the last recording, until it ends.
    int oldX = 0, oldY = 0, cX = 0, cY = 0;
    bool recording = false;
    Engine::RoutineHandle updating;
};

/// Records what the application shows as numbered PNG files, one for each frame, while the whole application runs
/// at the fixed capture rate. Enabling starts a folder "__Builds/VideoScreenShotCapture_<name>_<time>" beside
/// the application's data folder (or beside `capturePath`); disabling ends it.
class VideoScreenShotCapture : public Engine::Behaviour {
public:
    static void Describe(Engine::TypeBuilder<VideoScreenShotCapture>& type);

    std::string capturePath;  ///< A folder beside which "__Builds" goes; the application's data folder when empty.
    std::string captureName;
    int frameRate = 25;
    int captureScale = 1;  ///< The pictures are the screen enlarged by this.

    std::int64_t FrameCount() const { return frameCount; }
    const std::string& StartRecordDate() const { return startRecordDate; }
    const std::filesystem::path& CurrentCaptureDirectory() const { return currentCaptureDirectory; }
    /// "frame_00000012.png": eight digits at least.
    static std::string FrameName(std::int64_t frame);

private:
    void OnEnable() override;
    void OnDisable() override;
    void OnUpdate() override;

    int oldFrameRate = 0;
    std::filesystem::path currentCaptureDirectory;
    std::int64_t frameCount = 0;
    std::string startRecordDate;
    bool recording = false;
};
