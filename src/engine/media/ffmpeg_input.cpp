/*
 * Opens media containers with FFmpeg, from an address or from memory, and converts decoded sound
 * to interleaved stereo floats. Both ways of opening end in FindStreams, which gathers the stream
 * parameters that OpenDecoder copies into a decoder. A SoundConverter is set up from such a
 * decoder's context and then takes its frames. FFmpeg holds raw pointers to the stop token and the
 * memory reader, so MediaInput owns them beside the container.
 */
#include "engine/media/ffmpeg_input.h"

#include <cstring>

extern "C" {
#include <libavutil/opt.h>
}

#include "engine/core/error.h"

namespace Engine::Detail {

namespace {

// Presents a shared byte string to FFmpeg as a seekable input. The I/O context keeps this object's
// address, so it must not move while the container is open.
struct MemoryReader {
    std::shared_ptr<const std::string> bytes;
    std::int64_t offset = 0;
    AVIOContext* io = nullptr;

    ~MemoryReader() {
        if (io) {
            // FFmpeg may have replaced the buffer it was given, so the context's current one is
            // freed; avio_context_free does not free it.
            av_freep(&io->buffer);
            avio_context_free(&io);
        }
    }

    static int Read(void* opaque, std::uint8_t* buffer, int size) {
        auto& self = *static_cast<MemoryReader*>(opaque);
        const auto left = static_cast<std::int64_t>(self.bytes->size()) - self.offset;
        // The end must be reported as AVERROR_EOF, not 0. With 100 bytes, offset 90 and a size of
        // 64, one call copies 10 bytes and the next ends here.
        if (left <= 0) return AVERROR_EOF;
        const int count = static_cast<int>(std::min<std::int64_t>(left, size));
        std::memcpy(buffer, self.bytes->data() + self.offset, static_cast<std::size_t>(count));
        self.offset += count;
        return count;
    }

    static std::int64_t Seek(void* opaque, std::int64_t offset, int whence) {
        auto& self = *static_cast<MemoryReader*>(opaque);
        const auto size = static_cast<std::int64_t>(self.bytes->size());
        // AVSEEK_FORCE is a flag that may be combined with the mode, so it is masked off first.
        // AVSEEK_SIZE asks for the length and must not move the offset.
        switch (whence & ~AVSEEK_FORCE) {
            case AVSEEK_SIZE:
                return size;
            case SEEK_SET:
                self.offset = offset;
                break;
            case SEEK_CUR:
                self.offset += offset;
                break;
            case SEEK_END:
                self.offset = size + offset;
                break;
            default:
                return -1;
        }
        // Keeps Read's offset within the bytes: in 100 bytes, a seek to 130 lands on 100 and one
        // to 120 before the end lands on 0.
        self.offset = std::clamp<std::int64_t>(self.offset, 0, size);
        return self.offset;
    }
};

void FindStreams(AVFormatContext* format, const std::string& label) {
    if (const int status = avformat_find_stream_info(format, nullptr); status < 0)
        throw Error("{}: the streams cannot be read ({}).", label, AvError(status));
}

}  // namespace

std::string AvError(int code) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return text;
}

MediaInput MediaInput::OpenUrl(const std::string& url, std::stop_token stop) {
    av_log_set_level(AV_LOG_QUIET);
    AVDictionary* options = nullptr;
    // Only files and the web: no device, pipe or command that an address could otherwise reach.
    av_dict_set(&options, "protocol_whitelist", "file,http,https,tcp,tls,crypto", 0);
    // In microseconds, so this is 30 seconds.
    av_dict_set(&options, "rw_timeout", "30000000", 0);
    // On the heap, the token keeps its address when the MediaInput is moved, and the callback's
    // opaque pointer stays valid.
    auto token = std::make_unique<std::stop_token>(std::move(stop));
    AVFormatContext* opened = avformat_alloc_context();
    // FFmpeg polls this during blocking calls; a result of 1 aborts them.
    opened->interrupt_callback.callback = [](void* asked) {
        return static_cast<const std::stop_token*>(asked)->stop_requested() ? 1 : 0;
    };
    opened->interrupt_callback.opaque = token.get();
    const int status = avformat_open_input(&opened, url.c_str(), nullptr, &options);
    av_dict_free(&options);
    // A failed avformat_open_input has already freed the context, so there is nothing to close
    // before throwing.
    if (status < 0) throw Error("\"{}\" cannot be opened as a film or a sound: {}.", url, AvError(status));
    // The container is owned from here on, so an error in FindStreams closes it.
    MediaInput input{.stop = std::move(token), .format = FormatPointer(opened)};
    FindStreams(opened, '"' + url + '"');
    return input;
}

MediaInput MediaInput::OpenBytes(std::shared_ptr<const std::string> bytes, const std::string& label) {
    av_log_set_level(AV_LOG_QUIET);
    auto reader = std::make_shared<MemoryReader>();
    reader->bytes = std::move(bytes);
    constexpr int kBufferSize = 64 * 1024;
    auto* buffer = static_cast<std::uint8_t*>(av_malloc(kBufferSize));
    reader->io =
        avio_alloc_context(buffer, kBufferSize, 0, reader.get(), &MemoryReader::Read, nullptr, &MemoryReader::Seek);
    AVFormatContext* opened = avformat_alloc_context();
    opened->pb = reader->io;
    // Keeps avformat_close_input from closing the I/O context, which MemoryReader's destructor
    // frees.
    opened->flags |= AVFMT_FLAG_CUSTOM_IO;
    if (const int status = avformat_open_input(&opened, nullptr, nullptr, nullptr); status < 0)
        throw Error("{} is no sound or film that can be decoded: {}.", label, AvError(status));
    MediaInput input{.memory = reader, .format = FormatPointer(opened)};
    FindStreams(opened, label);
    return input;
}

CodecPointer OpenDecoder(AVStream& stream, int threads, const std::string& label) {
    const AVCodec* codec = avcodec_find_decoder(stream.codecpar->codec_id);
    if (!codec)
        throw Error("{}: there is no decoder for its {} stream.", label, avcodec_get_name(stream.codecpar->codec_id));
    CodecPointer context(avcodec_alloc_context3(codec));
    avcodec_parameters_to_context(context.get(), stream.codecpar);
    context->thread_count = threads;
    // Packet timestamps count in the stream's time base; the decoder needs it to interpret them.
    context->pkt_timebase = stream.time_base;
    if (const int status = avcodec_open2(context.get(), codec, nullptr); status < 0)
        throw Error("{}: its decoder does not open ({}).", label, AvError(status));
    return context;
}

SoundConverter::SoundConverter(const AVCodecContext& codec, int rate) {
    // Copying into a layout first releases what it held, so it must start empty.
    AVChannelLayout source{};
    // A stream that names no channels is taken as mono.
    if (codec.ch_layout.nb_channels <= 0) {
        av_channel_layout_default(&source, 1);
    } else if (av_channel_layout_copy(&source, &codec.ch_layout) < 0) {
        throw Error("The sound's channel layout cannot be read.");
    }
    // A mono sound is converted as it is and then goes to both sides at its full level, where mixing it down
    // would lower it by 3 dB.
    mono = source.nb_channels == 1;
    AVChannelLayout target = mono ? AVChannelLayout(AV_CHANNEL_LAYOUT_MONO) : AVChannelLayout(AV_CHANNEL_LAYOUT_STEREO);
    SwrContext* made = nullptr;
    const int status = swr_alloc_set_opts2(&made, &target, AV_SAMPLE_FMT_FLT, rate, &source, codec.sample_fmt,
                                           codec.sample_rate, 0, nullptr);
    av_channel_layout_uninit(&source);
    // After a failed allocation the pointer is null, which swr_free accepts.
    if (status < 0 || swr_init(made) < 0) {
        swr_free(&made);
        throw Error("The sound cannot be converted to the mixer's format.");
    }
    resampler.reset(made);
}

void SoundConverter::Convert(const AVFrame* frame, std::vector<float>& out) {
    const int incoming = frame ? frame->nb_samples : 0;
    // Flushing may take more than one call.
    for (int made = 1; made > 0;) {
        // The resampler's estimate is an upper bound; the extra 256 frames leave room even when it
        // is 0.
        const int room = swr_get_out_samples(resampler.get(), incoming) + 256;
        const std::size_t start = out.size();
        // Two floats per frame are reserved for mono as well, so that it can be spread to stereo
        // in place.
        out.resize(start + static_cast<std::size_t>(room) * 2);
        auto* target = reinterpret_cast<std::uint8_t*>(out.data() + start);
        made = swr_convert(resampler.get(), &target, room,
                           frame ? const_cast<const std::uint8_t**>(frame->extended_data) : nullptr, incoming);
        const auto frames = static_cast<std::size_t>(std::max(made, 0));
        if (mono) {
            // Goes backwards so that no sample is overwritten before it is read: a b c becomes a a
            // b b c c from the right, while going forwards would replace b with a at once.
            for (std::size_t i = frames; i-- > 0;) out[start + i * 2] = out[start + i * 2 + 1] = out[start + i];
        }
        // Cuts the unused room; a failed conversion counts as 0 frames and appends nothing.
        out.resize(start + frames * 2);
        // One call takes a whole frame, as the output has room for it. Flushing repeats until
        // nothing comes out.
        if (frame) break;
    }
}

}  // namespace Engine::Detail
