#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "export/pdf/color.h"

namespace Vellumix {

/// How the bytes of a `PixelView` are laid out, one byte a channel.
enum class PixelFormat {
    Rgb8,   ///< Red, green, blue.
    Rgba8,  ///< Red, green, blue, straight alpha.
    Rgbx8,  ///< Four bytes a pixel whose fourth means nothing: an opaque picture stored with room for alpha.
};

/// Pixels that someone else owns. Row 0 is the bottom row: pixel (c, r) starts at byte (c + r × width) × stride.
struct PixelView {
    int width = 0;
    int height = 0;
    PixelFormat format = PixelFormat::Rgba8;
    std::span<const std::uint8_t> bytes;  ///< At least width × height × the format's size.
};

/// Turns pixels into the byte rows of image objects and their soft masks. Every colour channel is multiplied by the
/// tint's in floating point and cut toward zero, so a tint of 0.5 makes 255 into 127. With `invX` the columns run
/// right to left, with `invY` the rows run from the top down, which is the order that a PDF image expects. A view
/// with a negative size or fewer bytes than its size needs is refused with std::invalid_argument.
class PdfTextureHelper {
public:
    /// Whether the format has an alpha channel.
    static bool HasAlphaFormat(const PixelView& texture);
    /// Bytes a pixel.
    static int BytesPerPixel(PixelFormat format);

    /// Three bytes a pixel.
    static std::vector<std::uint8_t> RawRgbBuffer(const PixelView& texture2D, RgbaColor tint, bool invX, bool invY);
    /// Three bytes a pixel in `bufferRgb` and one in `bufferAlpha`, in one pass. A format without alpha counts as
    /// opaque.
    static void RawRgbAndAlphaBuffer(const PixelView& texture2D, RgbaColor tint, std::vector<std::uint8_t>& bufferRgb,
                                     std::vector<std::uint8_t>& bufferAlpha, bool invX, bool invY);
    /// One byte a pixel: its alpha times `alpha`.
    static std::vector<std::uint8_t> RawAlphaBuffer(const PixelView& texture2D, float alpha, bool invX, bool invY);
};

}  // namespace Vellumix
