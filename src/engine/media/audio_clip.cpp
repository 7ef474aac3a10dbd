/*
 * Decodes the bytes of a sound file into samples of the mixer's rate and registers this as the
 * loader for a list of sound extensions. Loading has two stages: DecodeSound decodes straight away
 * and returns a function that builds the clip, the samples passing between them through a shared
 * pointer.
 */
#include "engine/media/audio_clip.h"

#include "engine/media/ffmpeg_input.h"

namespace Engine {

void AudioClip::Describe(TypeBuilder<AudioClip>& type) {
    type.Property("length", &AudioClip::Length);
}

void AudioClip::SetSamples(std::vector<float> interleaved) {
    // Keeps frames whole: 5 samples are padded to 6, which makes 3 stereo frames.
    if (interleaved.size() % kChannels != 0) interleaved.push_back(0);
    samples = std::make_shared<const std::vector<float>>(std::move(interleaved));
}

std::vector<float> AudioClip::Decode(std::shared_ptr<const std::string> bytes, const std::string& label) {
    using namespace Detail;
    MediaInput input = MediaInput::OpenBytes(std::move(bytes), label);
    const int index = av_find_best_stream(input.format.get(), AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
    if (index < 0) throw Error("{} holds no sound.", label);
    AVStream& stream = *input.format->streams[index];
    CodecPointer codec = OpenDecoder(stream, 1, label);
    SoundConverter converter(*codec, kRate);

    std::vector<float> out;
    PacketPointer packet(av_packet_alloc());
    FramePointer frame(av_frame_alloc());
    const auto drain = [&] {
        while (avcodec_receive_frame(codec.get(), frame.get()) == 0) converter.Convert(frame.get(), out);
    };
    while (true) {
        const int status = av_read_frame(input.format.get(), packet.get());
        if (status == AVERROR_EOF) break;
        if (status < 0) throw Error("{} is damaged: {}.", label, AvError(status));
        // Packets of other streams, and those the decoder refuses, are passed over; only a failed
        // read ends the decoding.
        if (packet->stream_index == index && avcodec_send_packet(codec.get(), packet.get()) == 0) drain();
        av_packet_unref(packet.get());
    }
    // A null packet tells the decoder that no more input comes, so drain gets the frames it held
    // back. The converter is flushed last, since those frames still pass through it.
    avcodec_send_packet(codec.get(), nullptr);
    drain();
    converter.Convert(nullptr, out);
    return out;
}

namespace {

FinishAsset DecodeSound(AssetFile file) {
    auto samples = std::make_shared<std::vector<float>>(
        AudioClip::Decode(std::make_shared<const std::string>(std::move(file.bytes)), file.path));
    return [samples]() -> Asset<DataAsset> {
        return MakeAsset<AudioClip>({}, [&](AudioClip& clip) { clip.SetSamples(std::move(*samples)); });
    };
}

const bool added = AddAssetLoader<AudioClip>({".wav", ".ogg", ".oga", ".mp3", ".flac", ".m4a", ".opus", ".aac"}, &DecodeSound);

}  // namespace

ENGINE_REGISTER(AudioClip);

}  // namespace Engine
