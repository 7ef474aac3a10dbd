#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <stop_token>
#include <string>
#include <vector>

#include "engine/io/picture.h"

namespace Engine {

/// What a film holds, as read when it opens.
struct VideoInfo {
    int width = 0;
    int height = 0;
    double length = 0;     ///< Seconds; 0 when the container does not say.
    double frameRate = 0;  ///< Frames a second; 0 when unknown.
    bool hasSound = false;
};

namespace Detail {
struct DecodedPicture;
}

/// One picture of a film, with its time in seconds from the film's start. It holds the picture as decoded, which is
/// cheap to keep and move; ToPicture converts it, on whichever thread shows it, so that decoding never waits for
/// conversion.
class VideoFrame {
public:
    double time = 0;

    /// RGBA, row 0 at the bottom. Throws Error if the picture cannot be converted.
    Picture ToPicture() const;
    /// Converts into `into`, which keeps its memory when it has the size already.
    void ToPicture(Picture& into) const;

private:
    friend class VideoDecoder;
    std::shared_ptr<const Detail::DecodedPicture> decoded;
};

/// Decodes a film with FFmpeg: pictures in order, and the sound beside them. A plain object that one thread uses at
/// a time, and that knows nothing of frames or scenes.
class VideoDecoder {
public:
    /// Opens a local file (a path, or "file://" and a path) or an http or https address. Throws Error for any other
    /// kind of address, and for what is not a film with pictures.
    /// Opening and reading give up with an Error once `stop` is asked to.
    explicit VideoDecoder(const std::string& url, int threads = 0, std::stop_token stop = {});
    ~VideoDecoder();
    VideoDecoder(const VideoDecoder&) = delete;
    VideoDecoder& operator=(const VideoDecoder&) = delete;

    const VideoInfo& Info() const;

    /// The next picture; nothing at the end. Throws Error when the film is damaged.
    std::optional<VideoFrame> Next();
    /// Makes the next picture the first one whose time is at or after `seconds`, and the sound start there too.
    void Seek(double seconds);

    /// Receives the sound decoded along the way: interleaved stereo at the mixer's rate, and the time of its first
    /// sample. Without it the sound is not decoded.
    std::function<void(std::vector<float>&& samples, double time)> onSound;

private:
    struct Impl;
    std::unique_ptr<Impl> impl;
};

/// Throws Error unless `url` names a local file or an http(s) address; returns what FFmpeg should open.
std::string CheckedFilmAddress(const std::string& url);

}  // namespace Engine
