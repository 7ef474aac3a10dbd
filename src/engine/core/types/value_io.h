#pragma once

#include <concepts>
#include <cstdint>
#include <initializer_list>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/json.h"
#include "engine/core/maths.h"

namespace Engine {

class SceneObject;

/// A place in a JSON document. Every accessor throws Error, naming the file and the place, when the value there
/// is of another kind. It shares the document, so it may be copied and kept.
class ValueReader {
public:
    /// Parses `text`. `source` names it in messages.
    static ValueReader Parse(std::string_view text, std::string source);
    /// Keeps a copy of `value`, or takes it over when it is moved in.
    static ValueReader Of(const Json& value, std::string source);
    static ValueReader Of(Json&& value, std::string source);

    bool IsNull() const;
    bool IsBool() const;
    bool IsNumber() const;
    bool IsInteger() const;
    bool IsText() const;
    bool IsList() const;
    bool IsRecord() const;

    bool Bool() const;
    double Number() const;
    std::int64_t Integer(std::int64_t least = INT64_MIN, std::int64_t most = INT64_MAX) const;
    std::uint64_t Unsigned() const;
    const std::string& Text() const;

    std::vector<ValueReader> Items() const;
    std::vector<std::pair<std::string_view, ValueReader>> Members() const;
    std::optional<ValueReader> Find(std::string_view key) const;
    /// A member that must be there.
    ValueReader operator[](std::string_view key) const;
    /// Fails on any other member, so that a misspelt key is never ignored.
    void AllowOnly(std::initializer_list<std::string_view> keys) const;

    /// Reads any value that a described field could hold. Defined in value_types.h.
    template <class V>
    void Into(V& value) const;
    template <class V>
    V As() const {
        V value{};
        Into(value);
        return value;
    }
    template <class V>
    V Get(std::string_view key, V fallback) const {
        if (const auto member = Find(key)) member->Into(fallback);
        return fallback;
    }

    const Json& Raw() const { return *node; }
    /// The file and the way to this value: "scenes/Main.json: objects > Hud > components > Label > text".
    std::string Place() const;
    [[noreturn]] void Fail(std::string_view problem) const;

    /// The object that relative references in this value start from; null outside scenes and templates.
    SceneObject* Origin() const { return origin; }
    ValueReader From(SceneObject* newOrigin) const;

private:
    struct Document;
    ValueReader(std::shared_ptr<const Document> shared, const Json& value, SceneObject* from);
    [[noreturn]] void FailExpecting(std::string_view kind) const;

    std::shared_ptr<const Document> document;
    const Json* node;
    SceneObject* origin;
};

/// Fills one JSON value. A writer of an item or member is good until the next one is added to the same parent.
class ValueWriter {
public:
    explicit ValueWriter(Json& value, const SceneObject* from = nullptr) : node(&value), origin(from) {}

    void Null() const;
    void Bool(bool value) const;
    void Integer(std::int64_t value) const;
    void Unsigned(std::uint64_t value) const;
    void Number(double value) const;
    /// With the fewest digits that read back as the same float.
    void Number(float value) const;
    void Text(std::string_view value) const;

    void BeginList() const;
    ValueWriter Append() const;
    void BeginRecord() const;
    ValueWriter Member(std::string_view key) const;

    /// Writes any value that a described field could hold. Defined in value_types.h.
    template <class V>
    void Put(const V& value) const;

    Json& Raw() const { return *node; }
    const SceneObject* Origin() const { return origin; }

private:
    Json* node;
    const SceneObject* origin;
};

namespace Detail {
/// Finds the colour of the ColorSource asset at `path`, or throws Error. The asset store provides it.
using ColorSourceReader = Color (*)(std::string_view path);
bool SetColorSourceReader(ColorSourceReader reader);
}  // namespace Detail

/// " Did you mean "x"?" for the candidate that `word` is most likely a slip for, or nothing.
std::string Suggest(std::string_view word, const std::vector<std::string_view>& candidates);

// The plain values. A copyable type of your own becomes one by a ReadValue and a WriteValue beside it.
//
//   float, double             a number, or "Infinity", "-Infinity" or "NaN"
//   char                      a text of one character, or its number
//   Vec2, Vec3, Vec4, IVec2   [x, y, ...], or one number for all
//   Quat                      Euler degrees [x, y, z], or [x, y, z, w]
//   Color, Color32            "#RRGGBB[AA]", a colour name, [r, g, b(, a)] in 0..1, or the path of a ColorSource
//                             asset, with "@0.4" after it for another alpha
//   Rect                      [x, y, width, height]
//   Bounds                    {"center": ..., "size": ...}
//   Curve                     [[time, value(, inSlope, outSlope)], ...]; without slopes the keys join straight
//   Gradient                  [[time, colour], ...]

void ReadValue(const ValueReader& in, bool& value);
void ReadValue(const ValueReader& in, float& value);
void ReadValue(const ValueReader& in, double& value);
void ReadValue(const ValueReader& in, char& value);
void ReadValue(const ValueReader& in, std::string& value);
void ReadValue(const ValueReader& in, Vec2& value);
void ReadValue(const ValueReader& in, Vec3& value);
void ReadValue(const ValueReader& in, Vec4& value);
void ReadValue(const ValueReader& in, IVec2& value);
void ReadValue(const ValueReader& in, Quat& value);
void ReadValue(const ValueReader& in, Color& value);
void ReadValue(const ValueReader& in, Color32& value);
void ReadValue(const ValueReader& in, Rect& value);
void ReadValue(const ValueReader& in, Bounds& value);
void ReadValue(const ValueReader& in, Curve& value);
void ReadValue(const ValueReader& in, Gradient& value);

void WriteValue(const ValueWriter& out, bool value);
void WriteValue(const ValueWriter& out, float value);
void WriteValue(const ValueWriter& out, double value);
void WriteValue(const ValueWriter& out, char value);
void WriteValue(const ValueWriter& out, const std::string& value);
void WriteValue(const ValueWriter& out, const Vec2& value);
void WriteValue(const ValueWriter& out, const Vec3& value);
void WriteValue(const ValueWriter& out, const Vec4& value);
void WriteValue(const ValueWriter& out, const IVec2& value);
void WriteValue(const ValueWriter& out, const Quat& value);
void WriteValue(const ValueWriter& out, const Color& value);
void WriteValue(const ValueWriter& out, const Color32& value);
void WriteValue(const ValueWriter& out, const Rect& value);
void WriteValue(const ValueWriter& out, const Bounds& value);
void WriteValue(const ValueWriter& out, const Curve& value);
void WriteValue(const ValueWriter& out, const Gradient& value);

template <std::integral I>
void ReadValue(const ValueReader& in, I& value) {
    if constexpr (std::is_unsigned_v<I> && sizeof(I) == sizeof(std::uint64_t)) {
        value = in.Unsigned();
    } else {
        value = static_cast<I>(in.Integer(std::numeric_limits<I>::min(), std::numeric_limits<I>::max()));
    }
}

template <std::integral I>
void WriteValue(const ValueWriter& out, I value) {
    if constexpr (std::is_unsigned_v<I>) {
        out.Unsigned(value);
    } else {
        out.Integer(value);
    }
}

}  // namespace Engine
