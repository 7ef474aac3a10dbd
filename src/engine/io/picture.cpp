/*
 * Cuts, pastes, flips and resamples pictures on the CPU. Both resampling methods run through
 * Rescale and differ just in the function that makes the Taps for each axis. Rescale blends source
 * rows into one float row, then blends that row's columns into each new pixel, so rounding to
 * bytes happens once, at the end. Block is a SetBlock into a new picture with the offsets negated,
 * which leaves the clipping arithmetic in one place.
 */
#include "engine/io/picture.h"

#include <fmt/core.h>

#include <algorithm>
#include <cmath>
#include <glm/glm.hpp>
#include <stdexcept>

namespace Engine {
namespace {

/// The run of source pixels that make one new pixel along an axis, and the share of each.
struct Taps {
    int first = 0;
    std::vector<float> weights;
};

using TapMaker = Taps (*)(int index, double step, int sourceSize);

// Weights are each source pixel's overlap with the new pixel's span, divided by the span, so they
// add up to 1. From 5 pixels to 2 the step is 2.5: index 1 covers 2.5 to 5, starts at pixel 2 and
// gets 0.2, 0.4 and 0.4.
Taps AreaTaps(int index, double step, int sourceSize) {
    const double from = index * step;
    const double to = std::min<double>(from + step, sourceSize);
    Taps taps{.first = static_cast<int>(from)};
    for (int i = taps.first; i < to; ++i) {
        taps.weights.push_back(static_cast<float>((std::min(i + 1.0, to) - std::max<double>(i, from)) / (to - from)));
    }
    return taps;
}

// Pixel centres lie at half steps, hence the two shifts by 0.5. From 2 pixels to 4, index 1 lands
// on 0.25 and takes 0.75 of pixel 0 and 0.25 of pixel 1; index 0 would land on -0.25 and is
// clamped to the edge.
Taps LinearTaps(int index, double step, int sourceSize) {
    const double centre = std::clamp((index + 0.5) * step - 0.5, 0.0, sourceSize - 1.0);
    const int first = static_cast<int>(centre);
    const auto share = static_cast<float>(centre - first);
    // A clamped centre on the last pixel has no right neighbour, so a second tap, even of weight
    // 0, would read past the row.
    if (share == 0) return {first, {1}};
    return {first, {1 - share, share}};
}

std::vector<Taps> AxisTaps(int sourceSize, int size, TapMaker make) {
    std::vector<Taps> taps;
    taps.reserve(size);
    for (int i = 0; i < size; ++i) taps.push_back(make(i, static_cast<double>(sourceSize) / size, sourceSize));
    return taps;
}

// The conversion to bytes truncates, so adding a half first rounds to nearest; the cap keeps 255
// from becoming 255.5 or more.
Pixel Rounded(glm::vec4 value) {
    const glm::u8vec4 bytes(glm::min(value + 0.5f, 255.0f));
    return {bytes.r, bytes.g, bytes.b, bytes.a};
}

Picture Rescale(const Picture& source, int columns, int rows, TapMaker make) {
    Picture result(columns, rows, source.HasAlpha() ? Channels::Rgba : Channels::Rgb);
    // An empty source has nothing to sample: the result keeps the constructor's opaque black fill.
    if (source.IsEmpty()) return result;

    const std::vector<Taps> across = AxisTaps(source.Width(), columns, make);
    const std::vector<Taps> upwards = AxisTaps(source.Height(), rows, make);
    std::vector<glm::vec4> blendedRow(source.Width());
    for (int y = 0; y < rows; ++y) {
        std::ranges::fill(blendedRow, glm::vec4(0));
        for (int row = upwards[y].first; const float weight : upwards[y].weights) {
            for (int x = 0; const Pixel p : source.Row(row++))
                blendedRow[x++] += weight * glm::vec4(p.r, p.g, p.b, p.a);
        }
        for (int x = 0; x < columns; ++x) {
            glm::vec4 sum(0);
            for (int column = across[x].first; const float weight : across[x].weights) {
                sum += weight * blendedRow[column++];
            }
            result.At(x, y) = Rounded(sum);
        }
    }
    return result;
}

}  // namespace

Picture::Picture(int columns, int rows, Channels kind, Pixel fill) : width(columns), height(rows), channels(kind) {
    if (columns < 0 || rows < 0) throw std::invalid_argument(fmt::format("A picture cannot be {}x{}", columns, rows));
    pixels.assign(Index(0, rows), fill);
}

void Picture::SetChannels(Channels kind) {
    channels = kind;
    if (kind == Channels::Rgba) return;
    for (Pixel& pixel : pixels) pixel.a = 255;
}

Picture Picture::Block(int x, int y, int columns, int rows) const {
    // Comparing with `width - x` rather than adding to x cannot overflow, as x is not negative
    // here. A negative size passes this test and is refused by the constructor below.
    if (x < 0 || y < 0 || columns > width - x || rows > height - y) {
        throw std::out_of_range(
            fmt::format("A {}x{} block at ({}, {}) leaves the {}x{} picture", columns, rows, x, y, width, height));
    }
    Picture block(columns, rows, channels);
    block.SetBlock(-x, -y, *this);
    return block;
}

void Picture::SetBlock(int x, int y, const Picture& block) {
    // `left` is in this picture's columns and `left - x` in the block's. With x = -2, a block 5
    // wide and a picture 3 wide, left is 0 and columns 2 to 4 of the block are copied.
    const int left = std::max(x, 0);
    const int columns = std::min(x + block.width, width) - left;
    if (columns <= 0) return;
    for (int row = std::max(y, 0); row < std::min(y + block.height, height); ++row) {
        std::ranges::copy(block.Row(row - y).subspan(left - x, columns), Row(row).begin() + left);
    }
}

void Picture::FlipVertically() {
    // Half the height, rounded down, leaves the middle row of an odd picture where it is.
    for (int y = 0; y < height / 2; ++y) std::ranges::swap_ranges(Row(y), Row(height - 1 - y));
}

Picture Picture::RescaledByAveraging(int columns, int rows) const {
    return Rescale(*this, columns, rows, AreaTaps);
}

Picture Picture::RescaledBilinear(int columns, int rows) const {
    return Rescale(*this, columns, rows, LinearTaps);
}

}  // namespace Engine
