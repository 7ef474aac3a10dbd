#include "export/pdf/text_format.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>

namespace Vellumix {

std::u16string FromUtf8(std::string_view text) {
    std::u16string units;
    units.reserve(text.size());
    const auto byte = [&](std::size_t at) { return static_cast<std::uint8_t>(text[at]); };
    for (std::size_t at = 0; at < text.size();) {
        const std::uint8_t lead = byte(at);
        int length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 0;
        char32_t code = length == 1 ? lead : length == 2 ? lead & 0x1F : length == 3 ? lead & 0x0F : lead & 0x07;
        bool valid = length > 0 && at + length <= text.size();
        for (int i = 1; valid && i < length; ++i) {
            valid = (byte(at + i) & 0xC0) == 0x80;
            code = (code << 6) | (byte(at + i) & 0x3F);
        }
        static constexpr char32_t kShortest[] = {0, 0, 0x80, 0x800, 0x10000};
        valid = valid && code >= kShortest[length] && code <= 0x10FFFF && (code < 0xD800 || code > 0xDFFF);
        if (!valid) {
            units.push_back(u'\uFFFD');
            ++at;
            continue;
        }
        units += Utf16Of(code);
        at += length;
    }
    return units;
}

std::u16string Utf16Of(char32_t character) {
    if (character < 0x10000) return std::u16string(1, static_cast<char16_t>(character));
    return {static_cast<char16_t>(0xD800 + ((character - 0x10000) >> 10)),
            static_cast<char16_t>(0xDC00 + ((character - 0x10000) & 0x3FF))};
}

char32_t NextCharacter(std::u16string_view text, std::size_t& at) {
    const char32_t unit = text[at++];
    if (unit >= 0xD800 && unit <= 0xDBFF && at < text.size() && text[at] >= 0xDC00 && text[at] <= 0xDFFF)
        return 0x10000 + ((unit - 0xD800) << 10) + (text[at++] - 0xDC00);
    return unit;
}

std::string ToUtf8(std::u16string_view text) {
    std::string bytes;
    bytes.reserve(text.size());
    for (std::size_t at = 0; at < text.size();) {
        char32_t unit = NextCharacter(text, at);
        if (unit >= 0xD800 && unit <= 0xDFFF) unit = 0xFFFD;
        if (unit >= 0x10000) {
            bytes.push_back(static_cast<char>(0xF0 | (unit >> 18)));
            bytes.push_back(static_cast<char>(0x80 | ((unit >> 12) & 0x3F)));
            bytes.push_back(static_cast<char>(0x80 | ((unit >> 6) & 0x3F)));
            bytes.push_back(static_cast<char>(0x80 | (unit & 0x3F)));
        } else if (unit < 0x80) {
            bytes.push_back(static_cast<char>(unit));
        } else if (unit < 0x800) {
            bytes.push_back(static_cast<char>(0xC0 | (unit >> 6)));
            bytes.push_back(static_cast<char>(0x80 | (unit & 0x3F)));
        } else {
            bytes.push_back(static_cast<char>(0xE0 | (unit >> 12)));
            bytes.push_back(static_cast<char>(0x80 | ((unit >> 6) & 0x3F)));
            bytes.push_back(static_cast<char>(0x80 | (unit & 0x3F)));
        }
    }
    return bytes;
}

std::string ToAscii(std::u16string_view text) {
    std::string bytes(text.size(), '?');
    for (std::size_t i = 0; i < text.size(); ++i)
        if (text[i] < 0x80) bytes[i] = static_cast<char>(text[i]);
    return bytes;
}

std::string TextString(std::u16string_view text) {
    if (std::ranges::all_of(text, [](char16_t unit) { return unit >= 0x20 && unit < 0x7F; })) {
        std::string literal = "(";
        for (const char16_t unit : text) {
            if (unit == u'(' || unit == u')' || unit == u'\\') literal += '\\';
            literal += static_cast<char>(unit);
        }
        return literal + ")";
    }
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string hex = "<FEFF";
    for (const char16_t unit : text) {
        for (int shift = 12; shift >= 0; shift -= 4) hex += kDigits[(unit >> shift) & 0xF];
    }
    return hex + ">";
}

std::string FormatCoordinate(double value) {
    const long long hundredths = std::llround(value * 100.0);
    const unsigned long long magnitude = hundredths < 0 ? -static_cast<unsigned long long>(hundredths) : hundredths;
    std::string text = hundredths < 0 ? "-" : "";
    text += std::to_string(magnitude / 100);
    text += '.';
    text += static_cast<char>('0' + magnitude % 100 / 10);
    text += static_cast<char>('0' + magnitude % 10);
    return text;
}

namespace {

// Rounds to that many significant digits, then writes the result in plain decimals, without exponent.
std::string Significant(double value, int digits) {
    char buffer[64];
    auto end = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, digits).ptr;
    double rounded = 0;
    std::from_chars(buffer, end, rounded);
    if (rounded == 0) return "0";
    end = std::to_chars(buffer, buffer + sizeof buffer, rounded, std::chars_format::fixed).ptr;
    return {buffer, end};
}

}  // namespace

std::string FormatColorComponent(double value) {
    return Significant(value, 3);
}

std::string FormatLineWidth(double value) {
    return Significant(value, 7);
}

int RoundHalfEven(double value) {
    constexpr double kLargest = std::numeric_limits<int>::max();
    if (!(std::abs(value) < kLargest))
        return value < 0 ? -std::numeric_limits<int>::max() : std::numeric_limits<int>::max();
    const double floor = std::floor(value);
    const double fraction = value - floor;
    double result = fraction > 0.5               ? floor + 1
                    : fraction < 0.5             ? floor
                    : std::fmod(floor, 2.0) == 0 ? floor
                                                 : floor + 1;
    return static_cast<int>(result);
}

}  // namespace Vellumix
