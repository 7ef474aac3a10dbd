#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/io/picture.h"

/// Pictures to and from the bytes of a file. Every function may be called from any thread.
namespace Engine {

enum class PictureFormat { Jpeg, Png, Tiff };

/// Tells the format from the first bytes; file names play no part.
std::optional<PictureFormat> DetectPictureFormat(std::string_view bytes);

/// A picture, or the reason why there is none.
struct DecodedPicture {
    Picture picture;
    std::string error;  ///< Empty on success.

    explicit operator bool() const { return error.empty(); }
};

/// Larger pictures are refused before memory is set aside for them.
inline constexpr std::int64_t defaultPixelLimit = std::int64_t{16384} * 8192;

/// Decodes JPEG, PNG or TIFF. A file without an alpha channel gives an Rgb picture. A cut file is a failure.
DecodedPicture DecodePicture(std::string_view bytes, std::int64_t pixelLimit = defaultPixelLimit);

/// Baseline JPEG; `quality` is kept within 1 to 100. Throws std::runtime_error for an empty picture.
std::string EncodeJpeg(const Picture& picture, int quality = 75);

/// PNG with or without alpha, as the picture says. Throws std::runtime_error for an empty picture.
std::string EncodePng(const Picture& picture);

}  // namespace Engine
