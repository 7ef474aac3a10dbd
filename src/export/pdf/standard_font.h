#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "export/pdf/font.h"

namespace Vellumix {

/// Reads a standard font's metric file: names, measures and the width of every glyph, stored at the glyph's Unicode
/// value. Numbers may have decimals; they are cut toward zero.
class afmFontReader : public FontReader {
public:
    /// The packaged metric file of a standard font name. Throws pdfGenericIOException when there is none, and
    /// pdfBadFontFileException when it cannot be read.
    explicit afmFontReader(std::string_view fontReference);

    /// Reads metric text from elsewhere. Throws pdfBadFontFileException when it cannot be read.
    static pdfFontDefinition Parse(std::string_view metrics);
    /// The packaged metric text of a standard font name.
    static std::optional<std::string_view> PackagedMetrics(std::string_view fontName);

    pdfFontDefinition getFontDefinition() override { return definition; }

private:
    pdfFontDefinition definition;
};

/// One of the standard fonts that every reader has: nothing is embedded, and text is written in the Windows ANSI
/// code page, with the characters above 255 that it holds written as escapes.
class pdfPredefinedFont : public pdfAbstractFont {
public:
    pdfPredefinedFont(pdfFontDefinition definition, int fontNumber)
        : pdfAbstractFont(std::move(definition), fontNumber, documentFontEncoding::csWinAnsiEncoding) {}

    std::string getText() override;
    /// Characters above 255 become a backslash and their position's octal digits.
    std::u16string encodeText(std::u16string_view strText) override;
    /// Keeps the characters below 256 and those that the code page holds.
    std::u16string cleanText(std::u16string_view strText) override;
};

}  // namespace Vellumix
