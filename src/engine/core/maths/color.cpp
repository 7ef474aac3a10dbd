/*
 * Converts colours between sRGB, linear light, HSV and hex text, without keeping any state. Names
 * and "#" forms both end in the same digit reader, and text that fits neither gives an empty
 * optional. Writing goes through bytes, so it clamps and rounds.
 */
#include "engine/core/maths/color.h"

#include <fmt/core.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <utility>

namespace Engine {
namespace {

// Names must be lower-case letters, which IsNamed relies on. Six digits give an opaque colour;
// four carry their own alpha.
constexpr std::pair<std::string_view, std::string_view> NamedColors[] = {
    {"aqua", "00FFFF"},     {"black", "000000"},     {"blue", "0000FF"},    {"brown", "A52A2A"},  {"cyan", "00FFFF"},
    {"darkblue", "00008B"}, {"fuchsia", "FF00FF"},   {"gray", "808080"},    {"green", "008000"},  {"grey", "808080"},
    {"lime", "00FF00"},     {"lightblue", "ADD8E6"}, {"magenta", "FF00FF"}, {"maroon", "800000"}, {"navy", "000080"},
    {"olive", "808000"},    {"orange", "FFA500"},    {"purple", "800080"},  {"red", "FF0000"},    {"silver", "C0C0C0"},
    {"teal", "008080"},     {"transparent", "0000"}, {"white", "FFFFFF"},   {"yellow", "FFFF00"}};

std::optional<Color> ParseHexDigits(std::string_view digits) {
    const std::size_t size = digits.size();
    if (size != 3 && size != 4 && size != 6 && size != 8) return std::nullopt;

    const std::size_t width = size <= 4 ? 1 : 2;
    // Alpha starts at 255 for the forms that leave it out.
    std::array<std::uint8_t, 4> channels{0, 0, 0, 255};
    for (std::size_t i = 0; i * width < size; ++i) {
        const char* first = digits.data() + i * width;
        // Parsing stops at the first character that is not a hex digit, so "1G" ends one short and
        // is refused.
        if (std::from_chars(first, first + width, channels[i], 16).ptr != first + width) return std::nullopt;
        // Repeats the digit: "8" becomes 0x88, and "F" becomes 255 rather than 15.
        if (width == 1) channels[i] *= 0x11;
    }
    return ToColor(Color32{channels[0], channels[1], channels[2], channels[3]});
}

bool IsNamed(std::string_view text, std::string_view lowerCaseName) {
    return std::ranges::equal(text, lowerCaseName,
                              [](char given, char lower) { return given == lower || given == lower - 'a' + 'A'; });
}

}  // namespace

float ToLinear(float channel) {
    // Negative channels take the straight part, so the power never sees a negative base. 0.5 gives
    // about 0.214.
    return channel <= 0.04045f ? channel / 12.92f : static_cast<float>(std::pow((channel + 0.055) / 1.055, 2.4));
}

float ToSrgb(float channel) {
    return channel <= 0.0031308f ? channel * 12.92f : static_cast<float>(1.055 * std::pow(channel, 1 / 2.4) - 0.055);
}

Color ToLinear(Color color) {
    return {ToLinear(color.r), ToLinear(color.g), ToLinear(color.b), color.a};
}

Color ToSrgb(Color color) {
    return {ToSrgb(color.r), ToSrgb(color.g), ToSrgb(color.b), color.a};
}

Hsv ToHsv(Color color) {
    const auto [least, most] = std::minmax({color.r, color.g, color.b});
    const float chroma = most - least;
    // Greys have no hue and would divide by zero below.
    if (chroma == 0 || most == 0) return {0, 0, most};

    // Hue in sixths of a circle, counted from red at 0, green at 2 and blue at 4. Orange (1, 0.5,
    // 0) gives 0.5, so a hue of 0.083; (1, 0, 0.5) gives -0.5, which wraps to 0.917.
    const float sector = most == color.r   ? (color.g - color.b) / chroma
                         : most == color.g ? (color.b - color.r) / chroma + 2
                                           : (color.r - color.g) / chroma + 4;
    return {Wrap(sector / 6, 1), chroma / most, most};
}

Color FromHsv(Hsv hsv, float alpha) {
    const auto channel = [&](float offset) {
        // How far a channel drops below the value rises over sector 0 to 1, holds until 3, falls
        // to nothing at 4 and stays there. For hue 0 the offsets 5, 3 and 1 give drops of 0, 1 and
        // 1, which is red.
        const float sector = Wrap(offset + hsv.h * 6, 6);
        return hsv.v * (1 - hsv.s * Clamp01(std::min(sector, 4 - sector)));
    };
    return {channel(5), channel(3), channel(1), alpha};
}

std::optional<Color> ParseHtmlColor(std::string_view text) {
    if (text.starts_with('#')) return ParseHexDigits(text.substr(1));
    for (const auto& [name, digits] : NamedColors) {
        if (IsNamed(text, name)) return ParseHexDigits(digits);
    }
    return std::nullopt;
}

std::string ToHexRgb(Color color) {
    // Cuts off the two alpha digits; the text is always eight long.
    return ToHexRgba(color).substr(0, 6);
}

std::string ToHexRgba(Color color) {
    const Color32 bytes = ToColor32(color);
    // (1, 0.5, 0) becomes bytes 255, 128, 0 and 255, so "FF8000FF".
    return fmt::format("{:02X}{:02X}{:02X}{:02X}", bytes.r, bytes.g, bytes.b, bytes.a);
}

}  // namespace Engine
