#pragma once

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <span>

#include "support/engine_test.h"

namespace Testing {

/// A run whose films and sounds are made by the ffmpeg command into the test's own folder.
class MediaTest : public EngineTest {
protected:
    /// Runs ffmpeg with `arguments` (inputs, options and an output path), quietly. Fails the test if it fails.
    void Ffmpeg(const std::string& arguments) const {
        const std::string command = "ffmpeg -hide_banner -loglevel error -nostdin -y " + arguments;
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
    }

    /// The path of `name` in the content folder, where a made file can be loaded as an asset.
    std::string ContentFile(const std::string& name) const {
        const auto path = folder / "content" / name;
        std::filesystem::create_directories(path.parent_path());
        return path.string();
    }

    /// The strength of `frequency` in the left channel of interleaved stereo at `rate`: the amplitude of a sine of
    /// that frequency, about 0 for any other.
    static double Tone(std::span<const float> stereo, double frequency, int rate = 48000) {
        double re = 0, im = 0;
        const std::size_t frames = stereo.size() / 2;
        for (std::size_t i = 0; i < frames; ++i) {
            const double phase = 2 * 3.14159265358979 * frequency * static_cast<double>(i) / rate;
            re += stereo[i * 2] * std::cos(phase);
            im += stereo[i * 2] * std::sin(phase);
        }
        return frames ? 2 * std::hypot(re, im) / static_cast<double>(frames) : 0;
    }
};

}  // namespace Testing
