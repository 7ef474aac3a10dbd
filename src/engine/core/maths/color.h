#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/maths/vectors.h"

namespace Engine {

/// An sRGB colour with straight alpha, as a designer would pick it. Channels are usually in 0..1, and
/// the arithmetic treats all four alike. The default is opaque black.
struct Color {
    float r = 0;
    float g = 0;
    float b = 0;
    float a = 1;

    constexpr Color WithAlpha(float alpha) const { return {r, g, b, alpha}; }

    /// The perceived brightness.
    constexpr float Gray() const { return 0.299f * r + 0.587f * g + 0.114f * b; }

    friend constexpr bool operator==(Color, Color) = default;
    friend constexpr Color operator+(Color x, Color y) { return {x.r + y.r, x.g + y.g, x.b + y.b, x.a + y.a}; }
    friend constexpr Color operator-(Color x, Color y) { return {x.r - y.r, x.g - y.g, x.b - y.b, x.a - y.a}; }
    friend constexpr Color operator*(Color x, Color y) { return {x.r * y.r, x.g * y.g, x.b * y.b, x.a * y.a}; }
    friend constexpr Color operator*(Color x, float k) { return {x.r * k, x.g * k, x.b * k, x.a * k}; }
    friend constexpr Color operator*(float k, Color x) { return x * k; }
    friend constexpr Color operator/(Color x, float k) { return {x.r / k, x.g / k, x.b / k, x.a / k}; }
};

namespace Colors {
inline constexpr Color Clear{0, 0, 0, 0};
inline constexpr Color Black{0, 0, 0};
inline constexpr Color Gray{0.5f, 0.5f, 0.5f};
inline constexpr Color White{1, 1, 1};
inline constexpr Color Red{1, 0, 0};
inline constexpr Color Green{0, 1, 0};
inline constexpr Color Blue{0, 0, 1};
inline constexpr Color Yellow{1, 1, 0};
inline constexpr Color Cyan{0, 1, 1};
inline constexpr Color Magenta{1, 0, 1};
}  // namespace Colors

/// A colour of one byte a channel, laid out as pixels and vertices store it.
struct Color32 {
    std::uint8_t r = 0;
    std::uint8_t g = 0;
    std::uint8_t b = 0;
    std::uint8_t a = 255;

    friend constexpr bool operator==(Color32, Color32) = default;
};

/// Clamps and rounds to the nearest byte.
constexpr Color32 ToColor32(Color color) {
    const auto byte = [](float channel) {
        return static_cast<std::uint8_t>(channel > 0 ? Clamp01(channel) * 255 + 0.5f : 0);
    };
    return {byte(color.r), byte(color.g), byte(color.b), byte(color.a)};
}

constexpr Color ToColor(Color32 color) {
    return {color.r / 255.0f, color.g / 255.0f, color.b / 255.0f, color.a / 255.0f};
}

constexpr Color ToColor(Vec4 channels) {
    return {channels.x, channels.y, channels.z, channels.w};
}

constexpr Vec4 ToVec4(Color color) {
    return {color.r, color.g, color.b, color.a};
}

constexpr Color LerpUnclamped(Color a, Color b, float t) {
    return a + (b - a) * t;
}

constexpr Color Lerp(Color a, Color b, float t) {
    return LerpUnclamped(a, b, Clamp01(t));
}

inline bool NearlyEqual(Color a, Color b, float tolerance = TinyLength) {
    return NearlyEqual(ToVec4(a), ToVec4(b), tolerance);
}

/// Between sRGB and linear light. Alpha is left alone.
float ToLinear(float channel);
float ToSrgb(float channel);
Color ToLinear(Color color);
Color ToSrgb(Color color);

/// Hue, saturation and value, each in 0..1. Greys have hue 0.
struct Hsv {
    float h = 0;
    float s = 0;
    float v = 0;
};

Hsv ToHsv(Color color);
Color FromHsv(Hsv hsv, float alpha = 1);

/// Reads "#RGB", "#RGBA", "#RRGGBB", "#RRGGBBAA" or a basic colour name such as "teal", in either case.
std::optional<Color> ParseHtmlColor(std::string_view text);

/// "RRGGBB" and "RRGGBBAA", in capitals and without the "#".
std::string ToHexRgb(Color color);
std::string ToHexRgba(Color color);

}  // namespace Engine
