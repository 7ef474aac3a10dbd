/*
 * Opens a film with FFmpeg, hands out its pictures one by one, and passes its sound to `onSound`
 * while it reads. Next drives the work: it asks the video decoder for a picture and, when there is
 * none yet, reads one more packet for the picture or the sound decoder. Seek moves the input,
 * empties both decoders and sets two targets, by which Next and DecodeSound drop what lies before
 * the wanted time. A picture keeps its decoded format until ToPicture converts it.
 */
#include "engine/media/video_decoder.h"

#include <filesystem>

#include "engine/core/ascii.h"
#include "engine/core/error.h"
#include "engine/media/audio_clip.h"
#include "engine/media/ffmpeg_input.h"

namespace Engine {

using namespace Detail;

std::string CheckedFilmAddress(const std::string& url) {
    const auto scheme = url.find("://");
    if (scheme == std::string::npos) {
        if (!std::filesystem::is_regular_file(url)) throw Error("There is no film at \"{}\".", url);
        return url;
    }
    const std::string name = AsciiLower(url.substr(0, scheme));
    if (name == "file") return CheckedFilmAddress(url.substr(scheme + 3));
    if (name == "http" || name == "https") return url;
    throw Error("\"{}\" is neither a local file nor an http or https address, which are all that films open from.",
                url);
}

namespace Detail {

/// A decoded picture, held by reference to the decoder's own buffers.
struct DecodedPicture {
    FramePointer frame{av_frame_alloc()};
};

}  // namespace Detail

namespace {

/// The converter of the calling thread, made again when the size or format of the pictures changes.
SwsContext& ScalerFor(const AVFrame& decoded) {
    struct Cached {
        ScalerPointer scaler;
        int width = 0, height = 0, format = -1;
    };
    thread_local Cached cached;
    if (!cached.scaler || cached.width != decoded.width || cached.height != decoded.height ||
        cached.format != decoded.format) {
        cached.scaler.reset(sws_getContext(decoded.width, decoded.height, static_cast<AVPixelFormat>(decoded.format),
                                           decoded.width, decoded.height, AV_PIX_FMT_RGBA, SWS_BICUBIC, nullptr,
                                           nullptr, nullptr));
        // The reset has already put null in the cache, so after this throw the next call tries
        // again instead of using a converter made for other pictures.
        if (!cached.scaler) throw Error("A film's pictures of format {} cannot be converted.", decoded.format);
        cached.width = decoded.width;
        cached.height = decoded.height;
        cached.format = decoded.format;
    }
    return *cached.scaler;
}

}  // namespace

Picture VideoFrame::ToPicture() const {
    Picture picture;
    ToPicture(picture);
    return picture;
}

void VideoFrame::ToPicture(Picture& into) const {
    if (!decoded) {
        into = Picture();
        return;
    }
    const AVFrame& frame = *decoded->frame;
    if (into.Width() != frame.width || into.Height() != frame.height) into = Picture(frame.width, frame.height);
    // Written from the last row up, as pictures keep row 0 at the bottom.
    std::uint8_t* rows[4] = {reinterpret_cast<std::uint8_t*>(into.Row(frame.height - 1).data())};
    // The stride is negative to walk upwards: at 1920 by 1080 the first decoded row goes to
    // Row(1079) and the next one 7680 bytes before it, down to Row(0). This needs rows that lie
    // together without padding.
    int strides[4] = {-frame.width * 4};
    sws_scale(&ScalerFor(frame), frame.data, frame.linesize, 0, frame.height, rows, strides);
}

struct VideoDecoder::Impl {
    MediaInput input;
    std::string label;
    VideoInfo info;
    int videoIndex = -1;
    int soundIndex = -1;
    CodecPointer video;
    CodecPointer sound;
    std::optional<SoundConverter> converter;
    // Shared by both decoders. This works because Next turns to sound only when the video decoder
    // has no picture to give, and moves a finished picture out before it returns.
    FramePointer frame{av_frame_alloc()};
    PacketPointer packet{av_packet_alloc()};
    double videoBase = 0;
    double videoStart = 0;
    double soundBase = 0;
    double soundStart = 0;
    double seekTarget = -1;       ///< Pictures before it are dropped.
    double soundSeekTarget = -1;  ///< And sound.
    bool inputEnded = false;

    // Turns a stamp into seconds from the stream's start: with a time base of 1/1000 and a start
    // of 0.5, stamp 2500 gives 2.0.
    double VideoTime(const AVFrame& decoded) const {
        const std::int64_t stamp =
            decoded.best_effort_timestamp != AV_NOPTS_VALUE ? decoded.best_effort_timestamp : decoded.pts;
        return static_cast<double>(stamp) * videoBase - videoStart;
    }

    void DecodeSound(const AVPacket* source, const std::function<void(std::vector<float>&&, double)>& deliver) {
        // A null `source` drains the decoder at the end of the input. A packet that the decoder
        // refuses is skipped, so damaged sound does not stop the pictures.
        if (avcodec_send_packet(sound.get(), source) < 0) return;
        while (avcodec_receive_frame(sound.get(), frame.get()) == 0) {
            const std::int64_t stamp =
                frame->best_effort_timestamp != AV_NOPTS_VALUE ? frame->best_effort_timestamp : frame->pts;
            double time = static_cast<double>(stamp) * soundBase - soundStart;
            std::vector<float> samples;
            converter->Convert(frame.get(), samples);
            av_frame_unref(frame.get());
            if (soundSeekTarget >= 0) {
                // Counts the values before the target, two to a stereo frame: a block at 1.75 s
                // and a target of 2 s give a quarter of kRate frames. A block no longer than that
                // is dropped whole and the target stays for the next; a longer one is cut and its
                // time moved up to the target.
                const auto skip =
                    static_cast<std::size_t>(std::max(0.0, (soundSeekTarget - time) * AudioClip::kRate)) * 2;
                if (skip >= samples.size()) continue;
                samples.erase(samples.begin(), samples.begin() + static_cast<std::ptrdiff_t>(skip));
                time = std::max(time, soundSeekTarget);
                soundSeekTarget = -1;
            }
            if (!samples.empty()) deliver(std::move(samples), time);
        }
    }
};

VideoDecoder::VideoDecoder(const std::string& url, int threads, std::stop_token stop) : impl(std::make_unique<Impl>()) {
    Impl& d = *impl;
    d.label = '"' + url + '"';
    d.input = MediaInput::OpenUrl(CheckedFilmAddress(url), std::move(stop));
    AVFormatContext* format = d.input.format.get();
    d.videoIndex = av_find_best_stream(format, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    if (d.videoIndex < 0) throw Error("{} holds no pictures.", d.label);
    AVStream& stream = *format->streams[d.videoIndex];
    d.video = OpenDecoder(stream, threads, d.label);
    d.videoBase = av_q2d(stream.time_base);
    d.videoStart = stream.start_time != AV_NOPTS_VALUE ? static_cast<double>(stream.start_time) * d.videoBase : 0;
    d.info.width = d.video->width;
    d.info.height = d.video->height;
    if (d.info.width <= 0 || d.info.height <= 0) throw Error("{} has pictures of no size.", d.label);
    const AVRational rate = stream.avg_frame_rate.num ? stream.avg_frame_rate : stream.r_frame_rate;
    d.info.frameRate = rate.num && rate.den ? av_q2d(rate) : 0;
    // The stream's duration counts in its time base, the container's in AV_TIME_BASE units: 250 at
    // 1/25 and 10000000 both give 10 s.
    if (stream.duration != AV_NOPTS_VALUE) {
        d.info.length = static_cast<double>(stream.duration) * d.videoBase;
    } else if (format->duration != AV_NOPTS_VALUE) {
        d.info.length = static_cast<double>(format->duration) / AV_TIME_BASE;
    }

    d.soundIndex = av_find_best_stream(format, AVMEDIA_TYPE_AUDIO, -1, d.videoIndex, nullptr, 0);
    if (d.soundIndex >= 0) {
        try {
            AVStream& soundStream = *format->streams[d.soundIndex];
            d.sound = OpenDecoder(soundStream, 1, d.label);
            d.converter.emplace(*d.sound, AudioClip::kRate);
            d.soundBase = av_q2d(soundStream.time_base);
            d.soundStart = soundStream.start_time != AV_NOPTS_VALUE
                               ? static_cast<double>(soundStream.start_time) * d.soundBase
                               : 0;
            d.info.hasSound = true;
        } catch (const Error&) {
            // A film whose sound cannot be decoded still shows its pictures.
            d.soundIndex = -1;
            // The decoder may have opened before the converter failed, and Seek goes by this
            // pointer. `hasSound` is set last above, so it is still false here.
            d.sound.reset();
        }
    }
    for (unsigned i = 0; i < format->nb_streams; ++i) {
        if (static_cast<int>(i) != d.videoIndex && static_cast<int>(i) != d.soundIndex)
            format->streams[i]->discard = AVDISCARD_ALL;
    }
}

VideoDecoder::~VideoDecoder() = default;

const VideoInfo& VideoDecoder::Info() const {
    return impl->info;
}

std::optional<VideoFrame> VideoDecoder::Next() {
    Impl& d = *impl;
    while (true) {
        const int received = avcodec_receive_frame(d.video.get(), d.frame.get());
        if (received == 0) {
            // A seek lands on a key picture that may lie well before the target, so the pictures
            // between are decoded and dropped. The 1e-6 keeps one that falls just short through
            // rounding.
            if (d.seekTarget >= 0 && d.VideoTime(*d.frame) < d.seekTarget - 1e-6) {
                av_frame_unref(d.frame.get());
                continue;
            }
            d.seekTarget = -1;
            VideoFrame out;
            out.time = d.VideoTime(*d.frame);
            auto kept = std::make_shared<DecodedPicture>();
            av_frame_move_ref(kept->frame.get(), d.frame.get());
            out.decoded = std::move(kept);
            return out;
        }
        if (received == AVERROR_EOF) return std::nullopt;
        if (received != AVERROR(EAGAIN)) throw Error("{} is damaged: {}.", d.label, AvError(received));
        // The decoder has been drained and there is no packet left to send, so reading on would
        // loop without end.
        if (d.inputEnded) return std::nullopt;

        const int status = av_read_frame(d.input.format.get(), d.packet.get());
        if (status == AVERROR_EOF) {
            d.inputEnded = true;
            // A null packet makes the decoder give out the pictures it still holds back, which the
            // next rounds collect.
            avcodec_send_packet(d.video.get(), nullptr);
            if (d.sound && onSound) d.DecodeSound(nullptr, onSound);
            continue;
        }
        if (status < 0) throw Error("{} cannot be read on: {}.", d.label, AvError(status));
        if (d.packet->stream_index == d.videoIndex) {
            const int sent = avcodec_send_packet(d.video.get(), d.packet.get());
            // An invalid packet is passed over and the film goes on with the next one.
            if (sent < 0 && sent != AVERROR(EAGAIN) && sent != AVERROR_INVALIDDATA)
                throw Error("{} is damaged: {}.", d.label, AvError(sent));
        } else if (d.packet->stream_index == d.soundIndex && onSound) {
            d.DecodeSound(d.packet.get(), onSound);
        }
        av_packet_unref(d.packet.get());
    }
}

void VideoDecoder::Seek(double seconds) {
    Impl& d = *impl;
    seconds = std::max(seconds, 0.0);
    // The reverse of VideoTime: 2.0 s with a start of 0.5 and a base of 1/1000 gives 2500. The
    // backward flag asks for a place at or before it, where decoding can begin.
    const auto stamp = static_cast<std::int64_t>((seconds + d.videoStart) / d.videoBase);
    if (const int status = av_seek_frame(d.input.format.get(), d.videoIndex, stamp, AVSEEK_FLAG_BACKWARD); status < 0) {
        // Some containers only seek by bytes or to the start: read from the start and drop what comes before.
        av_seek_frame(d.input.format.get(), -1, 0, AVSEEK_FLAG_BACKWARD | AVSEEK_FLAG_BYTE);
    }
    // Without the flush, pictures and sound from the old place would still come out, and a decoder
    // drained at the end would take no more packets.
    avcodec_flush_buffers(d.video.get());
    if (d.sound) avcodec_flush_buffers(d.sound.get());
    d.seekTarget = seconds;
    d.soundSeekTarget = seconds;
    d.inputEnded = false;
}

}  // namespace Engine
