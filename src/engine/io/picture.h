#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace Engine {

/// Eight bits a channel, in memory order. Alpha is straight, not premultiplied.
struct Pixel {
    std::uint8_t r = 0;
    std::uint8_t g = 0;
    std::uint8_t b = 0;
    std::uint8_t a = 255;

    bool operator==(const Pixel&) const = default;
};

/// Whether a picture's alpha channel means anything. Opaque pictures are stored and encoded without one.
enum class Channels { Rgb, Rgba };

/// Pixels in main memory. **Row 0 is the bottom row**, as OpenGL has it. A plain value that any thread may own; it is
/// not a texture.
class Picture {
public:
    Picture() = default;
    /// Throws std::invalid_argument for a negative size.
    Picture(int columns, int rows, Channels kind = Channels::Rgba, Pixel fill = {});

    int Width() const { return width; }
    int Height() const { return height; }
    bool IsEmpty() const { return pixels.empty(); }

    /// Memory always holds four channels; this tells encoders whether to keep the fourth.
    bool HasAlpha() const { return channels == Channels::Rgba; }
    /// Going to Rgb makes every pixel opaque.
    void SetChannels(Channels kind);

    /// All pixels, row after row with no padding.
    std::span<Pixel> Pixels() { return pixels; }
    std::span<const Pixel> Pixels() const { return pixels; }
    std::span<Pixel> Row(int y) { return Pixels().subspan(Index(0, y), width); }
    std::span<const Pixel> Row(int y) const { return Pixels().subspan(Index(0, y), width); }

    /// Unchecked.
    Pixel& At(int x, int y) { return pixels[Index(x, y)]; }
    Pixel At(int x, int y) const { return pixels[Index(x, y)]; }

    /// A copy of the rectangle whose bottom left corner is (x, y). Throws std::out_of_range if it leaves the picture.
    Picture Block(int x, int y, int columns, int rows) const;
    /// Overwrites pixels with `block`, its bottom left corner at (x, y). What falls outside is dropped.
    void SetBlock(int x, int y, const Picture& block);

    void FlipVertically();

    /// Each new pixel is the mean of the area that it covers: the right choice for shrinking.
    Picture RescaledByAveraging(int columns, int rows) const;
    /// Each new pixel is interpolated between the four nearest ones: the right choice for enlarging.
    Picture RescaledBilinear(int columns, int rows) const;

    bool operator==(const Picture&) const = default;

private:
    std::size_t Index(int x, int y) const { return static_cast<std::size_t>(y) * width + x; }

    int width = 0;
    int height = 0;
    Channels channels = Channels::Rgba;
    std::vector<Pixel> pixels;
};

}  // namespace Engine
