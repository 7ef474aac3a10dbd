#pragma once

// The FFmpeg side of decoding, shared by sounds and films. Not a public header: FFmpeg stays inside this folder.

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#include <memory>
#include <span>
#include <stop_token>
#include <string>
#include <vector>

namespace Engine::Detail {

struct FormatCloser {
    void operator()(AVFormatContext* context) const { avformat_close_input(&context); }
};
struct CodecCloser {
    void operator()(AVCodecContext* context) const { avcodec_free_context(&context); }
};
struct FrameFreer {
    void operator()(AVFrame* frame) const { av_frame_free(&frame); }
};
struct PacketFreer {
    void operator()(AVPacket* packet) const { av_packet_free(&packet); }
};
struct ResamplerFreer {
    void operator()(SwrContext* context) const { swr_free(&context); }
};
struct ScalerFreer {
    void operator()(SwsContext* context) const { sws_freeContext(context); }
};

using FormatPointer = std::unique_ptr<AVFormatContext, FormatCloser>;
using CodecPointer = std::unique_ptr<AVCodecContext, CodecCloser>;
using FramePointer = std::unique_ptr<AVFrame, FrameFreer>;
using PacketPointer = std::unique_ptr<AVPacket, PacketFreer>;
using ResamplerPointer = std::unique_ptr<SwrContext, ResamplerFreer>;
using ScalerPointer = std::unique_ptr<SwsContext, ScalerFreer>;

/// FFmpeg's message for an error code.
std::string AvError(int code);

/// An opened container: from a local file or an http(s) address, or from bytes in memory. Throws Error, naming
/// `label`, when it cannot be opened or read.
struct MediaInput {
    // The container goes first, while what it reads from and what it asks are still there.
    std::unique_ptr<std::stop_token> stop;  ///< What the interrupt callback asks.
    std::shared_ptr<void> memory;           ///< What reads the bytes, for an input from memory.
    FormatPointer format;

    /// Reading gives up when `stop` is asked to, and after half a minute without data from the network.
    static MediaInput OpenUrl(const std::string& url, std::stop_token stop = {});
    static MediaInput OpenBytes(std::shared_ptr<const std::string> bytes, const std::string& label);
};

/// A decoder for one stream of an input, with `threads` threads (0: as many as FFmpeg likes).
CodecPointer OpenDecoder(AVStream& stream, int threads, const std::string& label);

/// Turns decoded sound into interleaved stereo floats at the mixer's rate.
class SoundConverter {
public:
    SoundConverter(const AVCodecContext& codec, int rate);
    /// Appends the converted samples of `frame`; null flushes what the converter holds back.
    void Convert(const AVFrame* frame, std::vector<float>& out);

private:
    ResamplerPointer resampler;
    bool mono = false;
};

}  // namespace Engine::Detail
