// The JSON forms of the plain values.

#include "engine/core/types/value_io.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/error.h"

namespace Engine {

namespace {

// Turns the plain values into JSON and back, with one ReadValue and one WriteValue overload for
// each type, over shared helpers for number lists, colour alphas and curve slopes. Readers check
// the shape and report trouble through Fail on the item at fault, so the message carries its
// place. Where a value has a short and a full form, as rotations, colours and curve keys do, the
// writer tests whether the short one gives the value back and otherwise writes the full one. The
// pointer below is the only shared state: until SetColorSourceReader sets it, a text that
// ParseHtmlColor does not know cannot be read as a colour.
Detail::ColorSourceReader colorSourceReader = nullptr;

/// Reads a float and refuses a number that a float cannot hold.
float ReadFloat(const ValueReader& in) {
    const double number = in.Number();
    // Halfway between the largest float and the next power of two, where rounding reaches infinity.
    constexpr double kBeyondFloat = 3.4028235677973366e38;
    // Infinities and NaN skip the check and are passed on, since a float can hold them. A finite
    // 3.5e38 fails here instead of silently becoming infinity in the cast.
    if (std::isfinite(number) && std::abs(number) >= kBeyondFloat) {
        in.Fail(fmt::format("{} is too large for this value.", number));
    }
    return static_cast<float>(number);
}

/// Reads [x, y, ...] of exactly `count` numbers, or one number for all of them.
template <class V, class Read>
V ReadVector(const ValueReader& in, Read read) {
    constexpr int count = V::length();
    V value{};
    if (!in.IsList()) {
        // A lone number is read once and spread, so 2 gives (2, 2, 2) for a Vec3. A value of the
        // wrong kind fails inside `read`.
        const auto single = read(in);
        for (int i = 0; i < count; ++i) value[i] = single;
        return value;
    }
    const auto items = in.Items();
    if (static_cast<int>(items.size()) != count) {
        in.Fail(fmt::format("expected a list of {} numbers, not {}.", count, items.size()));
    }
    for (int i = 0; i < count; ++i) value[i] = read(items[static_cast<std::size_t>(i)]);
    return value;
}

template <class V>
void WriteVector(const ValueWriter& out, const V& value) {
    out.BeginList();
    for (int i = 0; i < V::length(); ++i) WriteValue(out.Append(), value[i]);
}

// The array holds four, so `most` must not be above 4. Entries that the list does not fill stay 0
// and the count is not returned: a caller that accepts several lengths has to look at the item
// count itself.
std::array<float, 4> ReadFloats(const ValueReader& in, std::size_t least, std::size_t most, std::string_view what) {
    const auto items = in.Items();
    if (items.size() < least || items.size() > most) {
        in.Fail(least == most ? fmt::format("expected {} numbers, {}.", least, what)
                              : fmt::format("expected {} to {} numbers, {}.", least, most, what));
    }
    std::array<float, 4> numbers{};
    for (std::size_t i = 0; i < items.size(); ++i) numbers[i] = ReadFloat(items[i]);
    return numbers;
}

/// The part of a colour text before "@alpha", and the alpha, if there is one.
std::pair<std::string_view, std::optional<float>> SplitAlpha(const ValueReader& in, std::string_view text) {
    // The last "@" counts, so a path may contain one itself, but then needs an alpha after it:
    // "icons@2x/red" fails on "2x/red", while "icons@2x/red@1" gives the path "icons@2x/red" and
    // alpha 1.
    const auto at = text.rfind('@');
    if (at == std::string_view::npos) return {text, std::nullopt};
    const std::string alpha(text.substr(at + 1));
    char* end = nullptr;
    const float value = std::strtof(alpha.c_str(), &end);
    // strtof stops at the first character it cannot use, so `end` must have reached the end of the
    // text, or "0.5x" would pass as 0.5. The number is not limited to 0..1.
    if (alpha.empty() || end != alpha.c_str() + alpha.size() || !std::isfinite(value)) {
        in.Fail(fmt::format("\"{}\" after \"@\" is no alpha: write a number such as \"@0.5\".", alpha));
    }
    return {text.substr(0, at), value};
}

/// Whether each channel is a whole number of 255ths, so that "#RRGGBBAA" holds it exactly.
bool FitsInBytes(Color color) {
    return ToColor(ToColor32(color)) == color;
}

/// The slopes that a key has when the curve runs straight through it.
std::pair<float, float> StraightSlopes(const std::vector<Curve::Key>& keys, std::size_t i) {
    const auto slope = [&](std::size_t from, std::size_t to) {
        return keys[to].time == keys[from].time
                   ? 0.0f
                   : (keys[to].value - keys[from].value) / (keys[to].time - keys[from].time);
    };
    // A missing neighbour counts as slope 0, and so do two keys at one time, which would divide by
    // zero. For the keys (0, 0), (2, 4), (3, 4) the middle one gets 2 on the way in and 0 on the
    // way out.
    return {i == 0 ? 0.0f : slope(i - 1, i), i + 1 == keys.size() ? 0.0f : slope(i, i + 1)};
}

}  // namespace

namespace Detail {
// Replaces any earlier reader; null takes it away again. The result is true whatever is passed, so
// a call can initialise a variable.
bool SetColorSourceReader(ColorSourceReader reader) {
    colorSourceReader = reader;
    return true;
}
}  // namespace Detail

void ReadValue(const ValueReader& in, bool& value) {
    value = in.Bool();
}

void ReadValue(const ValueReader& in, float& value) {
    value = ReadFloat(in);
}

void ReadValue(const ValueReader& in, double& value) {
    value = in.Number();
}

void ReadValue(const ValueReader& in, char& value) {
    if (in.IsNumber()) {
        // Where char is signed, a number above 127 wraps: 233 is stored as -23. WriteValue goes
        // through unsigned char and so writes 233 again.
        value = static_cast<char>(in.Integer(0, 255));
        return;
    }
    const std::string& text = in.Text();
    // The size is in bytes, so a character that takes two in UTF-8, such as "é", is refused.
    if (text.size() != 1) in.Fail(fmt::format("expected one character, not \"{}\".", text));
    value = text.front();
}

void ReadValue(const ValueReader& in, std::string& value) {
    value = in.Text();
}

void ReadValue(const ValueReader& in, Vec2& value) {
    value = ReadVector<Vec2>(in, ReadFloat);
}

void ReadValue(const ValueReader& in, Vec3& value) {
    value = ReadVector<Vec3>(in, ReadFloat);
}

void ReadValue(const ValueReader& in, Vec4& value) {
    value = ReadVector<Vec4>(in, ReadFloat);
}

void ReadValue(const ValueReader& in, IVec2& value) {
    value = ReadVector<IVec2>(
        in, [](const ValueReader& item) { return static_cast<int>(item.Integer(INT32_MIN, INT32_MAX)); });
}

void ReadValue(const ValueReader& in, Quat& value) {
    const auto items = in.Items();
    const auto numbers = ReadFloats(in, 3, 4, "the angles [x, y, z] in degrees or a quaternion [x, y, z, w]");
    // The Quat constructor takes w first, while the JSON has it last. Four numbers are used as
    // they stand, without being normalised.
    value = items.size() == 3 ? FromEuler({numbers[0], numbers[1], numbers[2]})
                              : Quat(numbers[3], numbers[0], numbers[1], numbers[2]);
}

void ReadValue(const ValueReader& in, Color& value) {
    if (in.IsList()) {
        const auto numbers = ReadFloats(in, 3, 4, "[r, g, b] or [r, g, b, a] from 0 to 1");
        // ReadFloats leaves a missing fourth number at 0, which would make [r, g, b] fully
        // transparent, hence the 1 here.
        value = {numbers[0], numbers[1], numbers[2], in.Items().size() == 4 ? numbers[3] : 1.0f};
        return;
    }
    const auto [text, alpha] = SplitAlpha(in, in.Text());
    // Colour names are tried before asset paths, so an asset whose path is also a colour name
    // cannot be reached. A text with "#" never goes to the asset reader, so a mistyped hex code is
    // reported as such.
    if (const auto parsed = ParseHtmlColor(text)) {
        value = *parsed;
    } else if (text.starts_with('#') || !colorSourceReader) {
        in.Fail(
            fmt::format("\"{}\" is no colour: write \"#RRGGBB\", \"#RRGGBBAA\", a colour name or the path of a "
                        "colour asset.",
                        text));
    } else {
        // The error is raised again through Fail, so that it also names the place in the JSON that
        // asked for the asset.
        try {
            value = colorSourceReader(text);
        } catch (const Error& error) {
            in.Fail(error.what());
        }
    }
    if (alpha) value.a = *alpha;
}

void ReadValue(const ValueReader& in, Color32& value) {
    // Goes through Color, so a list is in 0..1 here too, not in 0..255.
    Color color;
    ReadValue(in, color);
    value = ToColor32(color);
}

void ReadValue(const ValueReader& in, Rect& value) {
    const auto numbers = ReadFloats(in, 4, 4, "[x, y, width, height]");
    value = {numbers[0], numbers[1], numbers[2], numbers[3]};
}

void ReadValue(const ValueReader& in, Bounds& value) {
    in.AllowOnly({"center", "size"});
    // A member that is not named falls back to its default instead of keeping what `value` held
    // before.
    value = {};
    if (const auto center = in.Find("center")) ReadValue(*center, value.center);
    if (const auto size = in.Find("size")) ReadValue(*size, value.size);
}

void ReadValue(const ValueReader& in, Curve& value) {
    value.keys.clear();
    // Marks the keys that brought their own slopes. The others must wait for the second loop, as a
    // slope needs the key that follows.
    std::vector<bool> sloped;
    for (const ValueReader& item : in.Items()) {
        const auto numbers = ReadFloats(item, 2, 4, "[time, value] or [time, value, inSlope, outSlope]");
        // ReadFloats lets 2 to 4 numbers through, so three have to be refused here.
        if (item.Items().size() == 3) item.Fail("expected both slopes, or neither.");
        const Curve::Key key{numbers[0], numbers[1], numbers[2], numbers[3]};
        // Written as a negated ">" so that a NaN time is refused along with an equal or earlier
        // one.
        if (!value.keys.empty() && !(key.time > value.keys.back().time)) {
            item.Fail(fmt::format("the key at {} must come after the one at {}: keys rise in time.", key.time,
                                  value.keys.back().time));
        }
        value.keys.push_back(key);
        sloped.push_back(item.Items().size() == 4);
    }
    for (std::size_t i = 0; i < value.keys.size(); ++i) {
        if (!sloped[i]) std::tie(value.keys[i].inSlope, value.keys[i].outSlope) = StraightSlopes(value.keys, i);
    }
}

void ReadValue(const ValueReader& in, Gradient& value) {
    value.stops.clear();
    for (const ValueReader& item : in.Items()) {
        const auto parts = item.Items();
        if (parts.size() != 2) item.Fail("expected [time, colour].");
        Gradient::Stop stop{ReadFloat(parts[0]), {}};
        ReadValue(parts[1], stop.color);
        // Unlike the keys of a curve, two stops may share a time.
        if (!value.stops.empty() && stop.time < value.stops.back().time) {
            item.Fail(
                fmt::format("the stop at {} must not come before the one at {}.", stop.time, value.stops.back().time));
        }
        value.stops.push_back(stop);
    }
}

void WriteValue(const ValueWriter& out, bool value) {
    out.Bool(value);
}

void WriteValue(const ValueWriter& out, float value) {
    // Must stay a float to reach the overload that writes the fewest digits; as a double, 0.1f is
    // 0.10000000149.
    out.Number(value);
}

void WriteValue(const ValueWriter& out, double value) {
    out.Number(value);
}

void WriteValue(const ValueWriter& out, char value) {
    // A byte that is no character of its own in UTF-8 is written as its number.
    if (static_cast<unsigned char>(value) < 0x80) {
        out.Text(std::string_view(&value, 1));
    } else {
        out.Integer(static_cast<unsigned char>(value));
    }
}

void WriteValue(const ValueWriter& out, const std::string& value) {
    out.Text(value);
}

void WriteValue(const ValueWriter& out, const Vec2& value) {
    WriteVector(out, value);
}

void WriteValue(const ValueWriter& out, const Vec3& value) {
    WriteVector(out, value);
}

void WriteValue(const ValueWriter& out, const Vec4& value) {
    WriteVector(out, value);
}

void WriteValue(const ValueWriter& out, const IVec2& value) {
    out.BeginList();
    out.Append().Integer(value.x);
    out.Append().Integer(value.y);
}

void WriteValue(const ValueWriter& out, const Quat& value) {
    // Angles are what a person reads, but only where they give the rotation back. Slightly rounded angles are
    // preferred, so that 90 is not written as 89.99999.
    const auto fits = [&](Vec3 degrees) {
        const Quat back = FromEuler(degrees);
        const float tolerance = 1e-6f;
        const auto close = [&](Quat q) {
            return std::abs(q.x - value.x) <= tolerance && std::abs(q.y - value.y) <= tolerance &&
                   std::abs(q.z - value.z) <= tolerance && std::abs(q.w - value.w) <= tolerance;
        };
        // A quaternion and its negative are the same rotation, and FromEuler may return either.
        return close(back) || close(-back);
    };
    // Angles can only describe a unit quaternion, so one of another length is written as four
    // numbers. So is one with a NaN, which fails every comparison.
    const bool isUnit = std::abs(glm::dot(value, value) - 1) <= 1e-6f;
    const Vec3 degrees = ToEuler(value);
    // Rounds to four decimals: 89.99999 becomes 899999.9, then 900000, then 90.
    const Vec3 rounded = glm::round(degrees * 1e4f) / 1e4f;
    if (isUnit && fits(rounded)) return WriteVector(out, rounded);
    if (isUnit && fits(degrees)) return WriteVector(out, degrees);
    WriteVector(out, Vec4(value.x, value.y, value.z, value.w));
}

void WriteValue(const ValueWriter& out, const Color& value) {
    // An opaque colour needs no alpha digits. A channel of 0.5 lies between 127 and 128 255ths, so
    // that colour is written as a list. The asset path that a colour may have been read from is
    // not kept.
    if (FitsInBytes(value)) return out.Text("#" + (value.a == 1 ? ToHexRgb(value) : ToHexRgba(value)));
    WriteVector(out, ToVec4(value));
}

void WriteValue(const ValueWriter& out, const Color32& value) {
    WriteValue(out, ToColor(value));
}

void WriteValue(const ValueWriter& out, const Rect& value) {
    WriteVector(out, Vec4(value.x, value.y, value.width, value.height));
}

void WriteValue(const ValueWriter& out, const Bounds& value) {
    out.BeginRecord();
    WriteValue(out.Member("center"), value.center);
    WriteValue(out.Member("size"), value.size);
}

void WriteValue(const ValueWriter& out, const Curve& value) {
    out.BeginList();
    for (std::size_t i = 0; i < value.keys.size(); ++i) {
        const Curve::Key& key = value.keys[i];
        const ValueWriter item = out.Append();
        item.BeginList();
        WriteValue(item.Append(), key.time);
        WriteValue(item.Append(), key.value);
        // Slopes are left out only if they equal exactly what ReadValue will work out from the
        // neighbours. A first key with an inSlope other than 0, or a last one with such an
        // outSlope, therefore gets all four numbers. Both are written or neither, as the reader
        // demands.
        if (StraightSlopes(value.keys, i) != std::pair(key.inSlope, key.outSlope)) {
            WriteValue(item.Append(), key.inSlope);
            WriteValue(item.Append(), key.outSlope);
        }
    }
}

void WriteValue(const ValueWriter& out, const Gradient& value) {
    out.BeginList();
    for (const Gradient::Stop& stop : value.stops) {
        const ValueWriter item = out.Append();
        item.BeginList();
        WriteValue(item.Append(), stop.time);
        // Uses the colour forms above, so a stop looks like [0.5, "#FF0000"], or holds a nested
        // list if the colour does not fit in bytes.
        WriteValue(item.Append(), stop.color);
    }
}

}  // namespace Engine
