#pragma once

#include <span>
#include <string>
#include <string_view>

namespace Vellumix {

/// The table of glyph names: each name's Unicode value and its position in the Windows ANSI code page, which is how
/// a standard font's text reaches the characters above 255.
class GlyphConverter {
public:
    struct Row {
        int unicode;
        const char* name;
        int code;  ///< The position's octal digits read as a decimal number ("Euro" has 200); 0 for none.
    };
    /// Sorted by name. Made from the glyph list when the library is built.
    static const std::span<const Row> rows;

    /// 0 when the name is unknown.
    static int UnicodeFromGlyph(std::string_view name);
    /// Empty when no name has that value.
    static std::string GlyphFromUnicode(int code);
    /// A backslash and the octal digits of the glyph's position, or empty when it has none.
    static std::string pdfCodeFromGlyph(std::string_view name);
    static std::string pdfCodeFromUnicode(int code);
};

}  // namespace Vellumix
