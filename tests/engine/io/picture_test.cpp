/*
 * Checks the picture codecs and the block and scaling operations of Picture against results worked
 * out independently. Some files come from the engine's own encoders, some from the ffmpeg command,
 * and others are written directly with libpng so that forms the encoder need not produce are
 * covered too. MakePng builds such a file together with the picture it must decode to, using
 * SampleAt for the raw samples and Eight for their eight-bit values. Throughout, row 0 of a
 * Picture is the bottom row while files store the top row first, so expected rows are flipped.
 */
#include <gmock/gmock.h>
#include <png.h>

#include <cmath>
#include <cstdlib>
#include <random>

#include "engine/io/picture_codecs.h"
#include "support/paths.h"

namespace Engine {
namespace {

constexpr Pixel red{255, 0, 0};
constexpr Pixel blue{0, 0, 255};

/// Red below, blue above.
Picture TwoBands() {
    // Two different halves make a picture that changes when turned upside down, which a single
    // colour would not reveal.
    Picture picture(32, 32, Channels::Rgb, red);
    picture.SetBlock(0, 16, Picture(32, 16, Channels::Rgb, blue));
    return picture;
}

/// Converts a PNG with an outside tool.
std::string Converted(const Picture& picture, const std::string& options, const std::string& name) {
    // The folder lives until the function returns, and the result is read into a string before
    // that. With empty options ffmpeg picks the format from the extension of `name`, as for
    // "out.tiff".
    const Testing::TempFolder folder;
    const auto source = folder.Write("in.png", EncodePng(picture));
    const auto result =
        Testing::RunCommand("ffmpeg -v error -i " + source.string() + " " + options + " " + (folder / name).string());
    // EXPECT and not ASSERT, because the fatal form needs a function that returns void.
    EXPECT_EQ(result.status, 0) << result.output;
    return folder.Read(name);
}

TEST(Pictures, RowZeroIsTheBottomRowInEveryFormat) {
    // The raw file begins with the top left pixel, which must be blue: 0, 0, 255. The length 3 is
    // spelled out because the text starts with zero bytes and would otherwise count as empty.
    EXPECT_TRUE(Converted(TwoBands(), "-f rawvideo -pix_fmt rgb24", "top-first").starts_with({"\0\0\xFF", 3}));
    EXPECT_EQ(DecodePicture(Converted(TwoBands(), "", "out.tiff")).picture, TwoBands());
    EXPECT_EQ(DecodePicture(EncodePng(TwoBands())).picture, TwoBands());

    // JPEG does not restore exact values, so the check only asks for nearly full red at the bottom
    // and nearly full blue at the top.
    const Picture lossy = DecodePicture(EncodeJpeg(TwoBands(), 95)).picture;
    EXPECT_FALSE(lossy.HasAlpha());
    EXPECT_GT(lossy.At(0, 0).r, 240);
    EXPECT_GT(lossy.At(0, 31).b, 240);
}

TEST(Pictures, PngKeepsStraightAlpha) {
    // A low alpha shows up premultiplied colours: 200 times 7/255 would be stored as 5 and come
    // back as about 182 instead of 200.
    const Picture glass(3, 2, Channels::Rgba, {200, 100, 50, 7});
    EXPECT_EQ(DecodePicture(EncodePng(glass)).picture, glass);
}

/// One of the forms that a PNG file may take, as libpng's writer lays it out.
struct PngForm {
    int colorType;
    int bitDepth;
    bool transparentColour = false;  ///< A tRNS chunk: one grey or colour, or some palette entries, see through.
};

// Samples per pixel in the file. Grey and palette pixels both have one; for a palette it is an
// index and not a brightness.
int SamplesOf(int colorType) {
    switch (colorType) {
        case PNG_COLOR_TYPE_GRAY_ALPHA:
            return 2;
        case PNG_COLOR_TYPE_RGB:
            return 3;
        case PNG_COLOR_TYPE_RGB_ALPHA:
            return 4;
        default:
            return 1;
    }
}

/// A sample for every place and channel, spread over the whole range of `bitDepth`.
unsigned SampleAt(int x, int y, int channel, int bitDepth) {
    // Wraps to 16 bits, then keeps the top `bitDepth` bits. For x = 2, y = 0, channel 0 the spread
    // is 7702, which gives 30 at 8 bits, 1 at 4 bits and 0 at 1 bit.
    const unsigned spread =
        (static_cast<unsigned>(x) * 3851u + static_cast<unsigned>(y) * 7919u + static_cast<unsigned>(channel) * 1237u) &
        0xFFFFu;
    return spread >> (16 - bitDepth);
}

/// The eight-bit value of a sample: narrow ones stretched, wide ones rounded.
std::uint8_t Eight(unsigned sample, int bitDepth) {
    // Adding half of `most` rounds to the nearest value. At 2 bits, sample 1 becomes (255 + 1) / 3
    // = 85; at 16 bits, 128 becomes 0 and 129 becomes 1. The largest product, 65535 * 255, still
    // fits in 32 bits.
    const unsigned most = (1u << bitDepth) - 1;
    return static_cast<std::uint8_t>((sample * 255 + most / 2) / most);
}

/// A PNG file of `form`, 17 by 11 pixels so that every interlacing pass is partly filled, with the picture that it
/// must decode to.
std::pair<std::string, Picture> MakePng(const PngForm& form, bool interlaced) {
    constexpr int width = 17, height = 11;
    const bool palette = form.colorType == PNG_COLOR_TYPE_PALETTE;
    const int samples = SamplesOf(form.colorType);
    // A transparent colour needs an alpha channel in the result even when the file's own pixels
    // carry none.
    const bool alpha = (form.colorType & PNG_COLOR_MASK_ALPHA) || form.transparentColour;
    Picture expected(width, height, alpha ? Channels::Rgba : Channels::Rgb);

    // A palette of as many colours as the depth allows; with a transparent colour, its first three see through.
    std::vector<png_color> colours(1u << form.bitDepth);
    std::vector<png_byte> opacity = {0, 90, 200};
    for (std::size_t k = 0; k < colours.size(); ++k)
        colours[k] = {static_cast<png_byte>(k * 37), static_cast<png_byte>(255 - k * 11), static_cast<png_byte>(k * 5)};
    // The fields are palette index, red, green, blue and grey. They repeat the samples at x = 2, y
    // = 0, so at least one pixel matches; the grey field therefore takes channel 0 for a grey
    // image.
    const png_color_16 seeThrough{
        0, static_cast<png_uint_16>(SampleAt(2, 0, 0, form.bitDepth)),
        static_cast<png_uint_16>(SampleAt(2, 0, 0, form.bitDepth)),
        static_cast<png_uint_16>(SampleAt(2, 0, 1, form.bitDepth)),
        static_cast<png_uint_16>(SampleAt(2, 0, form.colorType == PNG_COLOR_TYPE_GRAY ? 0 : 2, form.bitDepth))};

    // Rounds up to whole bytes and adds a spare one: 17 one-bit samples need 3 bytes and get 4.
    // The bytes must start at zero, since narrow samples are merged in with OR.
    std::vector<std::vector<png_byte>> rows(height,
                                            std::vector<png_byte>((width * samples * form.bitDepth + 7) / 8 + 1));
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            unsigned value[4];
            for (int c = 0; c < samples; ++c) value[c] = SampleAt(x, y, c, form.bitDepth);
            // Column 2 of the first row holds the transparent colour, and other pixels may too.
            if (x == 2 && y == 0 && form.colorType == PNG_COLOR_TYPE_GRAY) value[0] = seeThrough.gray;
            if (x == 2 && y == 0 && form.colorType == PNG_COLOR_TYPE_RGB)
                std::tie(value[0], value[1], value[2]) = std::tuple(seeThrough.red, seeThrough.green, seeThrough.blue);
            for (int c = 0; c < samples; ++c) {
                // Offset of the sample in bits from the start of the row, with the channels of a
                // pixel side by side.
                const std::size_t bit = static_cast<std::size_t>((x * samples + c) * form.bitDepth);
                auto& row = rows[static_cast<std::size_t>(y)];
                // PNG stores 16-bit samples with the high byte first, whatever the machine's own
                // order.
                if (form.bitDepth == 16) {
                    row[bit / 8] = static_cast<png_byte>(value[c] >> 8);
                    row[bit / 8 + 1] = static_cast<png_byte>(value[c]);
                } else {
                    // The leftmost pixel takes the highest bits. At 2 bits, the sample at x = 1
                    // starts at bit 2 and shifts by 8 - 2 - 2 = 4; at 8 bits the shift is always
                    // 0.
                    row[bit / 8] |= static_cast<png_byte>(value[c] << (8 - form.bitDepth - bit % 8));
                }
            }
            // File row 0 is the top, so it lands in picture row 10 of 11.
            Pixel& pixel = expected.At(x, height - 1 - y);
            if (palette) {
                const png_color colour = colours[value[0]];
                // The opacity list is shorter than the palette, and entries beyond its end are
                // opaque.
                pixel = {colour.red, colour.green, colour.blue,
                         form.transparentColour && value[0] < opacity.size() ? opacity[value[0]] : png_byte{255}};
            } else {
                // One or two samples mean grey, whose first sample fills all three colours; a
                // second one is alpha and must not be read as green.
                const bool grey = samples <= 2;
                pixel.r = Eight(value[0], form.bitDepth);
                pixel.g = Eight(value[grey ? 0 : 1], form.bitDepth);
                pixel.b = Eight(value[grey ? 0 : 2], form.bitDepth);
                pixel.a = samples == 2 || samples == 4 ? Eight(value[samples - 1], form.bitDepth) : 255;
                // Compares the raw samples and not the eight-bit ones: two 16-bit colours may
                // round to the same bytes while only one of them is the transparent colour. For
                // grey, only value[0] is read, as the other colour samples are not set.
                const bool seen =
                    grey ? value[0] == seeThrough.gray
                         : value[0] == seeThrough.red && value[1] == seeThrough.green && value[2] == seeThrough.blue;
                // Only alpha changes; the colour under a transparent pixel is expected to survive
                // decoding.
                if (form.transparentColour && seen) pixel.a = 0;
            }
        }
    }

    std::string file;
    // The error callback must not return to libpng, so it prints the message and aborts.
    png_structp png = png_create_write_struct(
        PNG_LIBPNG_VER_STRING, nullptr,
        [](png_structp, png_const_charp message) { std::fprintf(stderr, "%s\n", message), std::abort(); }, nullptr);
    png_infop info = png_create_info_struct(png);
    // Output goes to `file` through the pointer handed over here, so the string must outlive the
    // writer.
    png_set_write_fn(
        png, &file,
        [](png_structp writer, png_bytep data, png_size_t size) {
            static_cast<std::string*>(png_get_io_ptr(writer))->append(reinterpret_cast<char*>(data), size);
        },
        nullptr);
    png_set_IHDR(png, info, width, height, form.bitDepth, form.colorType,
                 interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    // The palette and transparency have to be set before png_write_info, which writes the chunks
    // that precede the pixels.
    if (palette) png_set_PLTE(png, info, colours.data(), static_cast<int>(colours.size()));
    if (form.transparentColour)
        png_set_tRNS(png, info, palette ? opacity.data() : nullptr, palette ? static_cast<int>(opacity.size()) : 0,
                     palette ? nullptr : &seeThrough);
    png_write_info(png, info);
    // png_write_image wants all rows at once, since interlacing goes over them in seven passes.
    std::vector<png_bytep> pointers;
    for (auto& row : rows) pointers.push_back(row.data());
    png_write_image(png, pointers.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return {file, expected};
}

TEST(Pictures, EveryStandardPngFormDecodesToItsReferenceInterlacedOrNot) {
    std::vector<PngForm> forms;
    // PNG allows only certain depths for each colour type: all five for grey, up to 8 for a
    // palette, and 8 or 16 for the rest. That makes 21 forms here, each written with and without
    // interlacing.
    for (int depth : {1, 2, 4, 8, 16}) forms.push_back({PNG_COLOR_TYPE_GRAY, depth});
    for (int depth : {1, 2, 4, 8}) forms.push_back({PNG_COLOR_TYPE_PALETTE, depth});
    for (int depth : {8, 16}) {
        forms.push_back({PNG_COLOR_TYPE_RGB, depth});
        forms.push_back({PNG_COLOR_TYPE_GRAY_ALPHA, depth});
        forms.push_back({PNG_COLOR_TYPE_RGB_ALPHA, depth});
        forms.push_back({PNG_COLOR_TYPE_GRAY, depth, true});
        forms.push_back({PNG_COLOR_TYPE_RGB, depth, true});
    }
    forms.push_back({PNG_COLOR_TYPE_PALETTE, 8, true});
    forms.push_back({PNG_COLOR_TYPE_GRAY, 4, true});
    for (const PngForm& form : forms) {
        for (const bool interlaced : {false, true}) {
            SCOPED_TRACE(testing::Message() << "colour type " << form.colorType << ", " << form.bitDepth << " bits"
                                            << (form.transparentColour ? ", a transparent colour" : "")
                                            << (interlaced ? ", interlaced" : ""));
            const auto [file, expected] = MakePng(form, interlaced);
            const DecodedPicture decoded = DecodePicture(file);
            ASSERT_TRUE(decoded) << decoded.error;
            EXPECT_EQ(decoded.picture.HasAlpha(), expected.HasAlpha());
            // The largest difference over all pixels and channels, so a wrong decoder gives one
            // failure per file instead of hundreds. It must be 0, which makes the rounding in
            // Eight part of what the decoder has to match.
            int worst = 0;
            for (int y = 0; y < expected.Height(); ++y) {
                for (int x = 0; x < expected.Width(); ++x) {
                    const Pixel a = decoded.picture.At(x, y), b = expected.At(x, y);
                    worst = std::max(
                        {worst, std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b), std::abs(a.a - b.a)});
                }
            }
            EXPECT_EQ(worst, 0);
        }
    }
}

TEST(Pictures, PngGammaIsTurnedToTheScreens) {
    // A linear grey ramp, marked as such: it shows as the screen would show its light.
    std::string file;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_set_write_fn(
        png, &file,
        [](png_structp writer, png_bytep data, png_size_t size) {
            static_cast<std::string*>(png_get_io_ptr(writer))->append(reinterpret_cast<char*>(data), size);
        },
        nullptr);
    png_set_IHDR(png, info, 5, 1, 8, PNG_COLOR_TYPE_GRAY, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    // Gamma 1.0 says that the samples are proportional to light.
    png_set_gAMA(png, info, 1.0);
    png_write_info(png, info);
    png_byte ramp[] = {0, 32, 64, 128, 255};
    png_write_row(png, ramp);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);

    const DecodedPicture decoded = DecodePicture(file);
    ASSERT_TRUE(decoded) << decoded.error;
    for (int x = 0; x < 5; ++x) {
        // With a screen gamma of 2.2, a sample of 64 shows as about 136. Left unconverted it would
        // miss by 72, far beyond the tolerance of 12, which leaves room for rounding and a
        // slightly different curve.
        const double seen = 255 * std::pow(ramp[x] / 255.0, 1 / 2.2);
        EXPECT_NEAR(decoded.picture.At(x, 0).r, seen, 12) << x;
    }
}

TEST(Pictures, DamagedAndOversizedFilesFailWithAReason) {
    // A fixed seed picks the same sequence of numbers on every run, so a failure can be repeated.
    std::mt19937 random(1);
    for (const std::string& whole :
         {EncodePng(TwoBands()), EncodeJpeg(TwoBands()), Converted(TwoBands(), "", "a.tiff")}) {
        // The picture has 32 * 32 = 1024 pixels, just over the limit of 1000, and the reason must
        // name its size.
        EXPECT_THAT(DecodePicture(whole, 1000).error, testing::HasSubstr("32x32"));
        // Nothing at all, a cut within the first bytes, and two cuts further in: a partly read
        // picture must count as a failure.
        for (const std::size_t length : {std::size_t{0}, std::size_t{9}, whole.size() / 2, whole.size() * 3 / 4}) {
            EXPECT_FALSE(DecodePicture(whole.substr(0, length))) << length;
        }
        for (int i = 0; i < 300; ++i) {
            std::string damaged = whole;
            damaged[random() % damaged.size()] = static_cast<char>(random());
            const DecodedPicture result = DecodePicture(damaged, 1 << 16);
            // A changed byte may be harmless, so success is allowed. What must hold is that a
            // picture comes back exactly when the result reports success.
            EXPECT_EQ(result.picture.IsEmpty(), !result);
        }
    }
    // An empty picture has nothing to encode; unlike decoding, which reports a reason, this
    // throws.
    EXPECT_THROW(EncodeJpeg({}), std::runtime_error);
}

TEST(Pictures, BlocksAreClippedAndRescalingBlends) {
    Picture picture(4, 1, Channels::Rgb, {0, 0, 0});
    // Of the 5 by 5 block at (3, -1) only one pixel falls inside, at (3, 0). The average over the
    // row is then 200 / 4 = 50.
    picture.SetBlock(3, -1, Picture(5, 5, Channels::Rgb, {200, 0, 0}));
    EXPECT_EQ(picture.RescaledByAveraging(1, 1).At(0, 0).r, 50);
    // Stretches 0, 200 to four pixels. Their centres fall at -0.25, 0.25, 0.75 and 1.25 in the
    // source; the outer two are held at the edge and the inner two blend to 50 and 150.
    EXPECT_THAT(picture.Block(2, 0, 2, 1).RescaledBilinear(4, 1).Row(0),
                testing::ElementsAre(Pixel{0}, Pixel{50}, Pixel{150}, Pixel{200}));
    // Reading, unlike writing, is not clipped: columns 2 to 4 pass the end of a row of four.
    EXPECT_THROW(picture.Block(2, 0, 3, 1), std::out_of_range);
}

}  // namespace
}  // namespace Engine
