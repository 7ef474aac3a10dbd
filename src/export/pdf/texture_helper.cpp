/*
 * Converts a caller's pixels into tightly packed colour and alpha bytes, tinted and, on request,
 * mirrored on either axis. The buffer builders share one path: Check refuses a view that is too
 * short, Remap walks the source in output order, and a callback writes each output pixel, using
 * Scale where a tint applies. No state is kept between calls.
 */
#include "export/pdf/texture_helper.h"

#include <algorithm>
#include <stdexcept>

namespace Vellumix {
namespace {

// Remap reads through raw pointers without bounds tests, so each buffer builder calls this first.
// The sign is tested before the casts, since a negative int would turn into a huge size_t. A 2×2
// Rgb8 picture needs 12 bytes; more are accepted.
void Check(const PixelView& texture) {
    if (texture.width < 0 || texture.height < 0) throw std::invalid_argument("A picture's size cannot be negative");
    const std::size_t needed = static_cast<std::size_t>(texture.width) * static_cast<std::size_t>(texture.height) *
                               PdfTextureHelper::BytesPerPixel(texture.format);
    if (texture.bytes.size() < needed)
        throw std::invalid_argument("The pixels are fewer than the picture's size needs");
}

// Calls `visit(sourcePixelBytes, outputIndex)` for every output pixel in order.
template <class Visit>
void Remap(const PixelView& texture, bool invX, bool invY, Visit&& visit) {
    const std::size_t w = texture.width, h = texture.height;
    const std::size_t size = PdfTextureHelper::BytesPerPixel(texture.format);
    std::size_t out = 0;
    for (std::size_t y = 0; y < h; ++y) {
        // With both axes inverted on a 2×2 Rgb8 picture, output 0 reads row 1, column 1, at byte
        // 1×2×3 + 1×3 = 9. With a height of 0 the loop body never runs, so h - 1 is not evaluated.
        const std::size_t row = invY ? h - 1 - y : y;
        const std::uint8_t* source = texture.bytes.data() + row * w * size;
        for (std::size_t x = 0; x < w; ++x) visit(source + (invX ? w - 1 - x : x) * size, out++);
    }
}

/// A tint outside 0..1 would leave the byte's range: the product is kept within it, and what is no number is 0.
std::uint8_t Scale(float factor, std::uint8_t channel) {
    const float product = factor * static_cast<float>(channel);
    // Written as a negation so that NaN, which fails the comparison, ends here too. Casting it to
    // a byte would be undefined.
    if (!(product > 0)) return 0;
    return static_cast<std::uint8_t>(std::min(product, 255.0f));
}

}  // namespace

bool PdfTextureHelper::HasAlphaFormat(const PixelView& texture) {
    return texture.format == PixelFormat::Rgba8;
}

int PdfTextureHelper::BytesPerPixel(PixelFormat format) {
    return format == PixelFormat::Rgb8 ? 3 : 4;
}

std::vector<std::uint8_t> PdfTextureHelper::RawRgbBuffer(const PixelView& texture2D, RgbaColor tint, bool invX,
                                                         bool invY) {
    Check(texture2D);
    std::vector<std::uint8_t> rgb(static_cast<std::size_t>(texture2D.width) * texture2D.height * 3);
    // Multiplying by 1 gives the channel back unchanged, so copying yields the same bytes as
    // Scale. The tint's alpha plays no part here.
    const bool plain = tint.r == 1 && tint.g == 1 && tint.b == 1;
    Remap(texture2D, invX, invY, [&](const std::uint8_t* pixel, std::size_t at) {
        std::uint8_t* target = rgb.data() + at * 3;
        if (plain) {
            target[0] = pixel[0], target[1] = pixel[1], target[2] = pixel[2];
        } else {
            target[0] = Scale(tint.r, pixel[0]), target[1] = Scale(tint.g, pixel[1]),
            target[2] = Scale(tint.b, pixel[2]);
        }
    });
    return rgb;
}

void PdfTextureHelper::RawRgbAndAlphaBuffer(const PixelView& texture2D, RgbaColor tint,
                                            std::vector<std::uint8_t>& bufferRgb,
                                            std::vector<std::uint8_t>& bufferAlpha, bool invX, bool invY) {
    Check(texture2D);
    const std::size_t count = static_cast<std::size_t>(texture2D.width) * texture2D.height;
    // Both buffers lose their former contents before a pixel is read, so the view must not point
    // into either of them.
    bufferRgb.assign(count * 3, 0);
    bufferAlpha.assign(count, 0);
    const bool alpha = HasAlphaFormat(texture2D);
    Remap(texture2D, invX, invY, [&](const std::uint8_t* pixel, std::size_t at) {
        std::uint8_t* target = bufferRgb.data() + at * 3;
        target[0] = Scale(tint.r, pixel[0]), target[1] = Scale(tint.g, pixel[1]), target[2] = Scale(tint.b, pixel[2]);
        bufferAlpha[at] = Scale(tint.a, alpha ? pixel[3] : 255);
    });
}

std::vector<std::uint8_t> PdfTextureHelper::RawAlphaBuffer(const PixelView& texture2D, float alpha, bool invX,
                                                           bool invY) {
    Check(texture2D);
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(texture2D.width) * texture2D.height);
    const bool hasAlpha = HasAlphaFormat(texture2D);
    Remap(texture2D, invX, invY,
          [&](const std::uint8_t* pixel, std::size_t at) { bytes[at] = Scale(alpha, hasAlpha ? pixel[3] : 255); });
    return bytes;
}

}  // namespace Vellumix
