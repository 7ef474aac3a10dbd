#pragma once

#include <memory>
#include <vector>

#include "engine/core/data_asset.h"

namespace Engine {

/// A sound decoded whole into the mixer's format: interleaved stereo floats at AudioClip::kRate. Loaded from any
/// file that FFmpeg reads ("sounds/bell.wav", ".ogg", ".mp3", ".flac", ".m4a", ".opus"), or made by code. The
/// samples are shared with the sound thread and never change once made.
class AudioClip : public DataAsset {
public:
    static void Describe(TypeBuilder<AudioClip>& type);

    static constexpr int kRate = 48000;
    static constexpr int kChannels = 2;

    /// Decodes a file's bytes; throws Error, naming `label`, for anything that is not a sound.
    static std::vector<float> Decode(std::shared_ptr<const std::string> bytes, const std::string& label);

    const std::shared_ptr<const std::vector<float>>& Samples() const { return samples; }
    void SetSamples(std::vector<float> interleaved);
    /// Frames: one sample for each channel.
    std::int64_t FrameCount() const { return samples ? static_cast<std::int64_t>(samples->size()) / kChannels : 0; }
    /// Seconds.
    float Length() const { return static_cast<float>(FrameCount()) / kRate; }

private:
    std::shared_ptr<const std::vector<float>> samples = std::make_shared<std::vector<float>>();
};

}  // namespace Engine
