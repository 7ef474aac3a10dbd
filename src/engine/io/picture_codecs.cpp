/*
 * Turns the bytes of JPEG, PNG and TIFF files into pictures and pictures into JPEG or PNG bytes,
 * all in memory. DecodePicture picks a decoder by the first bytes; each decoder reads the size,
 * passes it through Allocate, and then lets its library write straight into the picture's
 * four-byte pixels. Files run from the top row down while row 0 of a picture is the bottom one, so
 * each path turns the order round. The C libraries report errors by callback; small wrapper types
 * turn those into exceptions and free the library's state, and DecodePicture turns the exceptions
 * into text.
 */
#include "engine/io/picture_codecs.h"

#include <fmt/core.h>
#include <png.h>
#include <tiffio.h>

#include <algorithm>
#include <array>
#include <csetjmp>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <memory>
#include <span>
#include <stdexcept>
#include <vector>

// These two need <cstdio> first, and this order.
#include <jpeglib.h>
//
#include <jerror.h>

namespace Engine {
namespace {

using namespace std::string_view_literals;

// Runs before any pixel memory is taken, on sizes that come from the file. Two 32-bit sizes
// multiplied in 64 bits cannot overflow. The messages are written to follow "The picture cannot be
// decoded: ".
Picture Allocate(std::uint32_t width, std::uint32_t height, bool hasAlpha, std::int64_t pixelLimit) {
    const std::uint64_t count = std::uint64_t{width} * height;
    if (count == 0) throw std::runtime_error("it has no pixels");
    if (count > static_cast<std::uint64_t>(pixelLimit)) {
        throw std::runtime_error(fmt::format("{}x{} pixels are more than the limit of {}", width, height, pixelLimit));
    }
    return {static_cast<int>(width), static_cast<int>(height), hasAlpha ? Channels::Rgba : Channels::Rgb};
}

// JPEG

[[noreturn]] void ThrowJpegError(j_common_ptr codec) {
    // libjpeg requires that its error_exit does not return. The exception leaves the library call,
    // and the JpegCodec destructor then releases what the codec holds.
    std::array<char, JMSG_LENGTH_MAX> message{};
    codec->err->format_message(codec, message.data());
    throw std::runtime_error(message.data());
}

/// The library pads a cut file with grey and merely warns.
void RefuseCutJpeg(j_common_ptr codec, int /*level*/) {
    // Warnings and trace messages both arrive here. Those with another code are passed over, and
    // decoding goes on.
    if (codec->err->msg_code == JWRN_JPEG_EOF) ThrowJpegError(codec);
}

/// A compressor or decompressor whose errors are exceptions.
template <typename Codec>
struct JpegCodec : Codec {
    // The error manager has to be in place before jpeg_create_compress or jpeg_create_decompress,
    // which already report through it. The codec starts zeroed, so destroying one whose creation
    // failed early finds no memory manager and does nothing.
    JpegCodec() : Codec{} {
        this->err = jpeg_std_error(&errors);
        errors.error_exit = ThrowJpegError;
        errors.emit_message = RefuseCutJpeg;
    }
    ~JpegCodec() { jpeg_destroy(reinterpret_cast<j_common_ptr>(static_cast<Codec*>(this))); }
    // `err` points into this very object, so a copy would report through the original's manager.
    JpegCodec(const JpegCodec&) = delete;
    JpegCodec& operator=(const JpegCodec&) = delete;

    jpeg_error_mgr errors{};
};

/// Print files hold their four inks inverted.
void InksToRgb(Picture& picture) {
    // The four bytes of a pixel hold cyan, magenta, yellow and black here, with 255 for no ink.
    // Inverted cyan is then already a red level, which the black share darkens: 200 with black at
    // 128 gives 200 * 128 / 255 = 100. The new pixel takes the default alpha of 255.
    for (Pixel& pixel : picture.Pixels()) {
        const auto darkened = [&](int ink) { return static_cast<std::uint8_t>(ink * pixel.a / 255); };
        pixel = {darkened(pixel.r), darkened(pixel.g), darkened(pixel.b)};
    }
}

Picture DecodeJpeg(std::string_view bytes, std::int64_t pixelLimit) {
    JpegCodec<jpeg_decompress_struct> codec;
    jpeg_create_decompress(&codec);
    // The library reads from `bytes` in place, so the view must stay valid until the last
    // scanline.
    jpeg_mem_src(&codec, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
    jpeg_read_header(&codec, TRUE);
    Picture picture = Allocate(codec.image_width, codec.image_height, false, pixelLimit);

    // jpeg_read_header proposes CMYK for files with four inks, and the library has no conversion
    // from that to RGB, so InksToRgb does it afterwards. For other files RGBA output fills alpha
    // with 255 and matches Pixel byte for byte. The choice counts only if made before
    // jpeg_start_decompress.
    const bool hasInks = codec.out_color_space == JCS_CMYK;
    if (!hasInks) codec.out_color_space = JCS_EXT_RGBA;
    jpeg_start_decompress(&codec);
    // Scanlines come top first, so the first goes into the highest row.
    for (int y = picture.Height() - 1; y >= 0; --y) {
        auto* row = reinterpret_cast<JSAMPROW>(picture.Row(y).data());
        jpeg_read_scanlines(&codec, &row, 1);
    }
    if (hasInks) InksToRgb(picture);
    return picture;
}

/// Collects a compressor's output in a string.
struct JpegOutput : jpeg_destination_mgr {
    // The library sees just the base part and calls these three functions through it; Of casts
    // back to the whole object. `firstSize` must be above zero, since doubling an empty buffer
    // would give no room.
    explicit JpegOutput(std::size_t firstSize) : jpeg_destination_mgr{}, bytes(firstSize, '\0') {
        init_destination = [](j_compress_ptr codec) { Of(codec).OfferFrom(0); };
        // Called when the buffer is full, so its whole size counts as used: 1024 bytes become 2048
        // and writing resumes at 1024. The pointers are set anew because resizing may move the
        // string.
        empty_output_buffer = [](j_compress_ptr codec) -> boolean {
            const std::size_t used = Of(codec).bytes.size();
            Of(codec).bytes.resize(2 * used);
            Of(codec).OfferFrom(used);
            return TRUE;
        };
        // Runs from jpeg_finish_compress and cuts off the room that was not written; before that,
        // `bytes` has a tail of zeros.
        term_destination = [](j_compress_ptr codec) {
            Of(codec).bytes.resize(Of(codec).bytes.size() - codec->dest->free_in_buffer);
        };
    }

    static JpegOutput& Of(j_compress_ptr codec) { return *static_cast<JpegOutput*>(codec->dest); }

    void OfferFrom(std::size_t offset) {
        next_output_byte = reinterpret_cast<JOCTET*>(bytes.data() + offset);
        free_in_buffer = bytes.size() - offset;
    }

    std::string bytes;
};

// PNG

struct PngImage : png_image {
    // libpng's simplified interface wants the version set and the other fields zero before its
    // first call.
    PngImage() : png_image{.version = PNG_IMAGE_VERSION} {}
    ~PngImage() { png_image_free(this); }
    PngImage(const PngImage&) = delete;
    PngImage& operator=(const PngImage&) = delete;

    // Those functions return 0 on failure and leave the reason in `message`.
    void Check(int succeeded) const {
        if (!succeeded) throw std::runtime_error(message);
    }

    /// A negative stride tells the library that the bottom row comes first.
    int BottomUpStride() const { return -static_cast<int>(PNG_IMAGE_ROW_STRIDE(*this)); }
};

/// A PNG file read from memory through libpng's full interface, whose transformations handle interlaced and
/// 16-bit files alike. Errors leave libpng by a long jump: the functions that set the jump hold nothing that needs
/// destroying, and the message is kept here.
class PngReader {
public:
    explicit PngReader(std::string_view file) : bytes(file) {
        // libpng keeps `this` for the error and read callbacks, which is why the reader cannot be
        // copied.
        png = png_create_read_struct(PNG_LIBPNG_VER_STRING, this, &Failed, &Warned);
        if (png) info = png_create_info_struct(png);
        if (!png || !info) throw std::runtime_error("there is no memory to read it");
        png_set_read_fn(png, this, &ReadBytes);
    }
    ~PngReader() { png_destroy_read_struct(&png, &info, nullptr); }
    PngReader(const PngReader&) = delete;
    PngReader& operator=(const PngReader&) = delete;

    struct Header {
        png_uint_32 width = 0;
        png_uint_32 height = 0;
        bool hasAlpha = false;
    };

    // Must come before ReadRows, which relies on the header already parsed into `info`.
    Header ReadHeader() {
        Header header;
        if (!ReadHeaderInto(header)) throw std::runtime_error(error);
        return header;
    }

    /// Eight-bit RGBA rows, the first of them the top of the picture.
    void ReadRows(std::span<png_bytep> rows) {
        if (!ReadRowsInto(rows.data())) throw std::runtime_error(error);
    }

private:
    static void Failed(png_structp png, png_const_charp message) {
        // libpng does not expect an error handler to return. The message is copied first, cut to
        // fit, and the jump then lands in whichever setjmp was made last.
        auto& reader = *static_cast<PngReader*>(png_get_error_ptr(png));
        std::snprintf(reader.error, sizeof reader.error, "%s", message);
        png_longjmp(png, 1);
    }
    static void Warned(png_structp, png_const_charp) {}
    static void ReadBytes(png_structp png, png_bytep out, png_size_t size) {
        auto& reader = *static_cast<PngReader*>(png_get_io_ptr(png));
        // `position` never passes the size, so the subtraction cannot wrap. png_error does not
        // return, so the copy runs only when enough bytes are left.
        if (size > reader.bytes.size() - reader.position) png_error(png, "the file is cut short");
        std::memcpy(out, reader.bytes.data() + reader.position, size);
        reader.position += size;
    }

    bool ReadHeaderInto(Header& header) {
        // setjmp gives 0 when first called; an error in the calls below comes back to this line
        // with 1.
        if (setjmp(png_jmpbuf(png))) return false;
        png_read_info(png, info);
        header.width = png_get_image_width(png, info);
        header.height = png_get_image_height(png, info);
        // A transparent colour or palette alpha in a tRNS chunk counts as alpha too, since
        // png_set_expand later makes a real channel of it.
        header.hasAlpha =
            (png_get_color_type(png, info) & PNG_COLOR_MASK_ALPHA) || png_get_valid(png, info, PNG_INFO_tRNS);
        return true;
    }

    bool ReadRowsInto(png_bytepp rows) {
        // The jump has to be set again: the one made in ReadHeaderInto points into a call that has
        // returned.
        if (setjmp(png_jmpbuf(png))) return false;
        const int colorType = png_get_color_type(png, info);
        png_set_expand(png);  // palettes and narrow greys to eight bits, a transparent colour to alpha
        // Scales 65535 to 255 with rounding, where stripping the low byte would just truncate.
        if (png_get_bit_depth(png, info) == 16) png_set_scale_16(png);
        if (!(colorType & PNG_COLOR_MASK_COLOR)) png_set_gray_to_rgb(png);
        // Opaque files have three samples at this point; the filler adds a fourth of 255 so that
        // rows match Pixel. With a tRNS chunk the expansion already supplies it.
        if (!(colorType & PNG_COLOR_MASK_ALPHA) && !png_get_valid(png, info, PNG_INFO_tRNS))
            png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
        // A file that says how its samples stand to light is shown as a screen shows sRGB.
        double fileGamma = 0;
        // An sRGB chunk takes precedence over a gAMA value, so gamma is corrected only without
        // one.
        if (!png_get_valid(png, info, PNG_INFO_sRGB) && png_get_gAMA(png, info, &fileGamma))
            png_set_gamma(png, PNG_DEFAULT_sRGB, fileGamma);
        png_set_interlace_handling(png);
        // Brings `info` up to date with the transformations; until then the row size below would
        // be that of the file.
        png_read_update_info(png, info);
        // png_read_image writes this many bytes through each row pointer, so a larger row would
        // run past the picture's memory.
        if (png_get_rowbytes(png, info) != std::size_t{png_get_image_width(png, info)} * 4)
            png_error(png, "its pixels do not come out as four eight-bit samples");
        png_read_image(png, rows);
        return true;
    }

    // A view: the file's bytes must outlive the reader.
    std::string_view bytes;
    std::size_t position = 0;
    png_structp png = nullptr;
    png_infop info = nullptr;
    // A plain array, so the long jump in Failed passes over no destructor.
    char error[200] = "it cannot be read";
};

Picture DecodePng(std::string_view bytes, std::int64_t pixelLimit) {
    PngReader reader(bytes);
    const PngReader::Header header = reader.ReadHeader();
    Picture picture = Allocate(header.width, header.height, header.hasAlpha, pixelLimit);
    std::vector<png_bytep> rows(static_cast<std::size_t>(picture.Height()));
    for (int y = 0; y < picture.Height(); ++y)
        rows[static_cast<std::size_t>(y)] = reinterpret_cast<png_bytep>(picture.Row(picture.Height() - 1 - y).data());
    reader.ReadRows(rows);
    return picture;
}

std::vector<std::uint8_t> WithoutAlpha(std::span<const Pixel> pixels) {
    std::vector<std::uint8_t> samples(pixels.size() * 3);
    // Red, green and blue are the first three bytes of a Pixel, so three are copied and alpha is
    // left behind.
    for (std::size_t i = 0; i < pixels.size(); ++i) std::memcpy(&samples[i * 3], &pixels[i], 3);
    return samples;
}

// TIFF

/// Lets the library read from memory, and keeps its first complaint.
struct TiffSource {
    std::string_view bytes;
    // May lie beyond the end after a Seek; Read then reports that nothing is left.
    toff_t position = 0;
    std::string error;

    static TiffSource& Of(void* handle) { return *static_cast<TiffSource*>(handle); }

    static tmsize_t Read(thandle_t handle, void* into, tmsize_t size) {
        TiffSource& source = Of(handle);
        // string_view::copy throws for a position past the end, and that must not happen inside a
        // library callback.
        if (source.position >= source.bytes.size()) return 0;
        const std::size_t count = source.bytes.copy(static_cast<char*>(into), size, source.position);
        source.position += count;
        return static_cast<tmsize_t>(count);
    }

    static toff_t Seek(thandle_t handle, toff_t offset, int whence) {
        TiffSource& source = Of(handle);
        // toff_t is unsigned, but a negative offset wraps round to the right sum: -8 from the end
        // gives size - 8.
        const toff_t origin = whence == SEEK_CUR ? source.position : whence == SEEK_END ? source.bytes.size() : 0;
        return source.position = origin + offset;
    }

    static int NoteError(TIFF*, void* handle, const char* /*module*/, const char* format, va_list arguments) {
        std::array<char, 256> message{};
        std::vsnprintf(message.data(), message.size(), format, arguments);
        // Later complaints often just follow from the first, so the first is kept. Returning 1
        // tells the library that the message is dealt with and needs no global handler.
        if (Of(handle).error.empty()) Of(handle).error = message.data();
        return 1;
    }

    // The library holds `this` as its handle and error target, so the source must neither move nor
    // die before the file is closed.
    std::unique_ptr<TIFF, void (*)(TIFF*)> Open() {
        const std::unique_ptr<TIFFOpenOptions, void (*)(TIFFOpenOptions*)> options(TIFFOpenOptionsAlloc(),
                                                                                   TIFFOpenOptionsFree);
        TIFFOpenOptionsSetErrorHandlerExtR(options.get(), NoteError, this);
        TIFFOpenOptionsSetWarningHandlerExtR(
            options.get(), [](TIFF*, void*, const char*, const char*, va_list) { return 1; }, nullptr);
        // Caps one allocation by the library at 16384 * 8192 * 4 bytes, or 512 MiB, whatever pixel
        // limit the caller passes.
        TIFFOpenOptionsSetMaxSingleMemAlloc(options.get(), defaultPixelLimit * sizeof(Pixel));
        const auto write = [](thandle_t, void*, tmsize_t) -> tmsize_t { return -1; };
        const auto close = [](thandle_t) { return 0; };
        const auto size = [](thandle_t handle) -> toff_t { return Of(handle).bytes.size(); };
        return {
            TIFFClientOpenExt("picture", "rm", this, Read, write, Seek, close, size, nullptr, nullptr, options.get()),
            TIFFClose};
    }

    [[noreturn]] void Fail() const { throw std::runtime_error(error.empty() ? "it is damaged" : error); }
};

void Unpremultiply(Picture& picture) {
    for (Pixel& pixel : picture.Pixels()) {
        // Alpha 0 would divide by zero, and at 255 the colours are already straight.
        if (pixel.a == 0 || pixel.a == 255) continue;
        const auto restored = [&](int value) {
            // Adding half of alpha rounds to nearest: 64 at alpha 128 gives (16320 + 64) / 128 =
            // 128. A colour above its alpha would exceed 255, hence the cap.
            return static_cast<std::uint8_t>(std::min(255, (value * 255 + pixel.a / 2) / pixel.a));
        };
        pixel = {restored(pixel.r), restored(pixel.g), restored(pixel.b), pixel.a};
    }
}

Picture DecodeTiff(std::string_view bytes, std::int64_t pixelLimit) {
    // Declared before `file` so that it is destroyed after it: TIFFClose still calls back into the
    // source.
    TiffSource source{bytes};
    const auto file = source.Open();
    if (!file) source.Fail();

    // A tag that the file lacks leaves its zero here, and Allocate then refuses the picture.
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::uint16_t extraSamples = 0;
    std::uint16_t* extraKinds = nullptr;
    TIFFGetField(file.get(), TIFFTAG_IMAGEWIDTH, &width);
    TIFFGetField(file.get(), TIFFTAG_IMAGELENGTH, &height);
    TIFFGetField(file.get(), TIFFTAG_EXTRASAMPLES, &extraSamples, &extraKinds);

    Picture picture = Allocate(width, height, extraSamples > 0, pixelLimit);
    auto* raster = reinterpret_cast<std::uint32_t*>(picture.Pixels().data());
    // The bottom-left orientation matches the picture's row order. The final 1 stops at the first
    // error, so a damaged file fails instead of giving a part of the picture.
    if (!TIFFReadRGBAImageOriented(file.get(), width, height, raster, ORIENTATION_BOTLEFT, 1)) source.Fail();
    // The RGBA interface hands out colours multiplied by alpha, while Pixel holds them straight.
    if (picture.HasAlpha()) Unpremultiply(picture);
    return picture;
}

}  // namespace

std::optional<PictureFormat> DetectPictureFormat(std::string_view bytes) {
    if (bytes.starts_with("\xFF\xD8\xFF")) return PictureFormat::Jpeg;
    if (bytes.starts_with("\x89PNG\r\n\x1A\n")) return PictureFormat::Png;
    // The signatures contain a zero byte, at which a plain literal would end: "MM\0*" would match
    // anything that starts with "MM". The sv suffix keeps all four bytes.
    if (bytes.starts_with("II*\0"sv) || bytes.starts_with("MM\0*"sv)) return PictureFormat::Tiff;
    return std::nullopt;
}

DecodedPicture DecodePicture(std::string_view bytes, std::int64_t pixelLimit) {
    const std::optional<PictureFormat> format = DetectPictureFormat(bytes);
    if (!format) return {.error = "The data is not a JPEG, PNG or TIFF picture"};
    const auto decode = format == PictureFormat::Jpeg  ? DecodeJpeg
                        : format == PictureFormat::Png ? DecodePng
                                                       : DecodeTiff;
    try {
        return {.picture = decode(bytes, pixelLimit)};
    } catch (const std::exception& error) {
        // Running out of memory ends here as well, as an error text. The fixed beginning keeps
        // `error` from being empty, which would read as success.
        return {.error = fmt::format("The picture cannot be decoded: {}", error.what())};
    }
}

std::string EncodeJpeg(const Picture& picture, int quality) {
    // A first guess of a quarter byte a pixel: 1000x1000 starts with 251024 bytes, and the buffer
    // doubles when that is too little.
    JpegOutput output(picture.Pixels().size() / 4 + 1024);
    JpegCodec<jpeg_compress_struct> codec;
    jpeg_create_compress(&codec);
    // Set after jpeg_create_compress, which clears the structure.
    codec.dest = &output;
    codec.image_width = picture.Width();
    codec.image_height = picture.Height();
    codec.input_components = sizeof(Pixel);
    // The fourth byte is skipped, so alpha is dropped without blending. jpeg_set_defaults picks
    // the file's colour space from this value and so must follow it.
    codec.in_color_space = JCS_EXT_RGBX;
    jpeg_set_defaults(&codec);
    jpeg_set_quality(&codec, std::clamp(quality, 1, 100), TRUE);

    // A picture without pixels is refused by the library here, which throws through
    // ThrowJpegError.
    jpeg_start_compress(&codec, TRUE);
    for (int y = picture.Height() - 1; y >= 0; --y) {
        // The library's signature lacks const; it only reads the row.
        auto* row = reinterpret_cast<JSAMPROW>(const_cast<Pixel*>(picture.Row(y).data()));
        jpeg_write_scanlines(&codec, &row, 1);
    }
    jpeg_finish_compress(&codec);
    return std::move(output.bytes);
}

std::string EncodePng(const Picture& picture) {
    if (picture.IsEmpty()) throw std::runtime_error("An empty picture cannot be encoded");
    PngImage image;
    image.width = picture.Width();
    image.height = picture.Height();
    image.format = picture.HasAlpha() ? PNG_FORMAT_RGBA : PNG_FORMAT_RGB;

    // Kept in a variable because `samples` may point into it until the write is done. With alpha
    // the picture's own memory is used and this stays empty.
    const auto packed = picture.HasAlpha() ? std::vector<std::uint8_t>() : WithoutAlpha(picture.Pixels());
    const void* samples = picture.HasAlpha() ? static_cast<const void*>(picture.Pixels().data()) : packed.data();
    // An upper bound for the file. The write call takes it as the room available and replaces it
    // with the size used.
    png_alloc_size_t size = PNG_IMAGE_PNG_SIZE_MAX(image);
    std::string bytes(size, '\0');
    image.Check(png_image_write_to_memory(&image, bytes.data(), &size, 0, samples, image.BottomUpStride(), nullptr));
    bytes.resize(size);
    bytes.shrink_to_fit();
    return bytes;
}

}  // namespace Engine
