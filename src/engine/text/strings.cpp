/*
 * Implements culture-independent work on UTF-8 text: trimming, cutting and joining, replacing,
 * comparing without case, and converting between encodings. Case mapping and conversion go through
 * ICU's UTF-16 strings, while splitting and replacing work directly on bytes. The comparisons
 * share one folding helper, and the UTF-16 branch of DecodeText ends in the same ToUtf8 that
 * callers use.
 */
#include "engine/text/strings.h"

#include <unicode/locid.h>
#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <algorithm>

#include "engine/text/icu_text.h"

namespace Engine {
namespace {

std::string Folded(std::string_view text) {
    // One byte above 127 sends the whole text to ICU; pure ASCII takes the short loop. Both agree
    // on ASCII letters, so the two sides of a comparison may take different paths: "STRASSE" and
    // "straße" both fold to "strasse".
    if (std::ranges::any_of(text, [](char c) { return c & 0x80; })) return FromIcu(ToIcu(text).foldCase());
    std::string folded(text);
    for (char& c : folded) {
        if (c >= 'A' && c <= 'Z') c += 'a' - 'A';
    }
    return folded;
}

std::string DecodeUtf16(std::string_view bytes, bool bigEndian) {
    std::u16string units;
    // An odd byte at the end is dropped. In little-endian order the bytes 41 00 give high 00 and
    // low 41, the letter A.
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
        const auto high = static_cast<unsigned char>(bytes[bigEndian ? i : i + 1]);
        const auto low = static_cast<unsigned char>(bytes[bigEndian ? i + 1 : i]);
        units += static_cast<char16_t>(high << 8 | low);
    }
    return ToUtf8(units);
}

}  // namespace

std::string_view Trim(std::string_view text) {
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
    std::int32_t start = 0;
    auto end = static_cast<std::int32_t>(text.size());
    UChar32 character = 0;
    // `start` moves on only after white space, because the break skips the step. A malformed
    // sequence yields a negative character, which is not white space and ends the trimming.
    for (std::int32_t next = start; start < end; start = next) {
        U8_NEXT(bytes, next, end, character);
        if (!u_isUWhiteSpace(character)) break;
    }
    // Reading backwards stops at `start`, so text that is all white space, where the first loop
    // has brought both together, gives an empty view.
    for (std::int32_t previous = end; start < end; end = previous) {
        U8_PREV(bytes, start, previous, character);
        if (!u_isUWhiteSpace(character)) break;
    }
    // The view points into the caller's text and must not outlive it.
    return text.substr(start, end - start);
}

bool IsBlank(std::string_view text) {
    return Trim(text).empty();
}

std::vector<std::string> Split(std::string_view text, std::string_view separators, EmptyPieces empty) {
    std::vector<std::string> pieces;
    // With `<=`, a separator at the end yields a last empty piece: "a," gives "a" and "". Empty
    // text gives one empty piece under Keep and none under Drop.
    for (std::size_t start = 0; start <= text.size();) {
        const std::size_t end = std::min(text.find_first_of(separators, start), text.size());
        if (end > start || empty == EmptyPieces::Keep) pieces.emplace_back(text.substr(start, end - start));
        start = end + 1;
    }
    return pieces;
}

std::string Join(const std::vector<std::string>& pieces, std::string_view separator) {
    std::string joined;
    for (const std::string& piece : pieces) {
        // Comparing addresses finds the first piece even when it is empty: "" and "a" joined by a
        // comma give ",a".
        if (&piece != pieces.data()) joined += separator;
        joined += piece;
    }
    return joined;
}

std::string ReplaceAll(std::string_view text, std::string_view from, std::string_view to) {
    std::string result;
    // An empty `from` would be found at 0 forever without shortening the text, hence the test
    // before the search.
    for (std::size_t found; !from.empty() && (found = text.find(from)) != text.npos;) {
        result.append(text.substr(0, found)).append(to);
        text.remove_prefix(found + from.size());
    }
    return result.append(text);
}

std::string ReplaceAll(std::string_view text,
                       std::initializer_list<std::pair<std::string_view, std::string_view>> replacements) {
    std::string result(text);
    // Later pairs see what earlier ones wrote: a to b, then b to c, turns "a" into "c".
    for (const auto& [from, to] : replacements) result = ReplaceAll(result, from, to);
    return result;
}

std::string ToLower(std::string_view text) {
    // The root locale keeps the machine's settings out: under Turkish rules "I" would become a
    // dotless "ı".
    return FromIcu(ToIcu(text).toLower(icu::Locale::getRoot()));
}

std::string ToUpper(std::string_view text) {
    return FromIcu(ToIcu(text).toUpper(icu::Locale::getRoot()));
}

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
    return Folded(a) == Folded(b);
}

bool StartsWithIgnoringCase(std::string_view text, std::string_view start) {
    // Folding can change the length, so a true result does not mean that the first start.size()
    // bytes of the text are the match. The Kelvin sign, three bytes, folds to a one-byte "k".
    return Folded(text).starts_with(Folded(start));
}

bool EndsWithIgnoringCase(std::string_view text, std::string_view end) {
    return Folded(text).ends_with(Folded(end));
}

std::u16string ToUtf16(std::string_view text) {
    const icu::UnicodeString units = ToIcu(text);
    return {units.getBuffer(), static_cast<std::size_t>(units.length())};
}

std::u32string ToUtf32(std::string_view text) {
    const icu::UnicodeString units = ToIcu(text);
    std::u32string characters;
    // Steps by code point, so a surrogate pair adds one character and moves the index by two.
    for (std::int32_t i = 0; i < units.length(); i = units.moveIndex32(i, 1)) characters += units.char32At(i);
    return characters;
}

std::string ToUtf8(std::u16string_view text) {
    return FromIcu(icu::UnicodeString(text.data(), static_cast<std::int32_t>(text.size())));
}

std::string ToUtf8(std::u32string_view text) {
    const auto* characters = reinterpret_cast<const UChar32*>(text.data());
    return FromIcu(icu::UnicodeString::fromUTF32(characters, static_cast<std::int32_t>(text.size())));
}

std::string DecodeText(std::string_view bytes) {
    if (bytes.starts_with("\xFF\xFE")) return DecodeUtf16(bytes.substr(2), false);
    if (bytes.starts_with("\xFE\xFF")) return DecodeUtf16(bytes.substr(2), true);
    // Without a UTF-16 mark the bytes are copied unchecked, so malformed UTF-8 passes through.
    return std::string(bytes.substr(bytes.starts_with("\xEF\xBB\xBF") ? 3 : 0));
}

}  // namespace Engine
