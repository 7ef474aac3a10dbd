#include "export/pdf/standard_font.h"

#include <charconv>
#include <cmath>
#include <vector>

#include "export/pdf/exceptions.h"
#include "export/pdf/glyph_converter.h"
#include "export/pdf/text_format.h"

namespace Vellumix {
namespace {

struct BadMetrics {};

std::vector<std::string_view> Tokens(std::string_view line, std::string_view separators = " \t") {
    std::vector<std::string_view> tokens;
    std::size_t at = 0;
    while ((at = line.find_first_not_of(separators, at)) != std::string_view::npos) {
        const std::size_t end = std::min(line.find_first_of(separators, at), line.size());
        tokens.push_back(line.substr(at, end - at));
        at = end;
    }
    return tokens;
}

std::string_view Trim(std::string_view text) {
    const std::size_t first = text.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

const std::string_view& At(const std::vector<std::string_view>& tokens, std::size_t index) {
    if (index >= tokens.size()) throw BadMetrics();
    return tokens[index];
}

int Number(std::string_view text) {
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(value) || std::abs(value) > 1e9)
        throw BadMetrics();
    return static_cast<int>(value);
}

bool Boolean(std::string_view text) {
    if (text == "true" || text == "True") return true;
    if (text == "false" || text == "False") return false;
    throw BadMetrics();
}

std::u16string Text(std::string_view text) {
    return FromUtf8(Trim(text));
}

void ReadCharacter(std::string_view line, pdfFontDefinition& definition) {
    pdfCharacterMetric metric;
    for (const std::string_view part : Tokens(line, ";")) {
        const auto tokens = Tokens(Trim(part));
        if (tokens.empty()) continue;
        if (tokens[0] == "WX") metric.charWidth = Number(At(tokens, 1));
        if (tokens[0] == "N") metric.charName = At(tokens, 1);
    }
    metric.charIndex = GlyphConverter::UnicodeFromGlyph(metric.charName);
    if (metric.charIndex < 0 || metric.charIndex >= static_cast<int>(pdfFontDefinition::kCodeUnits)) return;
    definition.fontMetrics[metric.charIndex].characterWidth = metric.charWidth;
}

}  // namespace

afmFontReader::afmFontReader(std::string_view fontReference) {
    const auto metrics = PackagedMetrics(fontReference);
    if (!metrics)
        throw Exceptions::pdfGenericIOException("No metric file is packaged for the font " +
                                                std::string(fontReference));
    definition = Parse(*metrics);
}

pdfFontDefinition afmFontReader::Parse(std::string_view metrics) {
    pdfFontDefinition definition;
    try {
        bool inMetrics = false;
        std::size_t at = 0;
        while (at < metrics.size()) {
            const std::size_t end = std::min(metrics.find('\n', at), metrics.size());
            const std::string_view line = metrics.substr(at, end - at);
            at = end + 1;
            const auto tokens = Tokens(Trim(line));
            if (tokens.empty()) continue;
            const std::string_view key = tokens[0];
            if (key == "FontName")
                definition.fontName = Text(At(tokens, 1));
            else if (key == "FullName")
                definition.fullFontName = Text(At(tokens, 1));
            else if (key == "FamilyName")
                definition.familyName = Text(At(tokens, 1));
            else if (key == "Weight")
                definition.fontWeight = Text(At(tokens, 1));
            else if (key == "CharacterSet")
                definition.characterSet = Text(At(tokens, 1));
            else if (key == "EncodingScheme")
                definition.encodingScheme = Text(At(tokens, 1));
            else if (key == "ItalicAngle")
                definition.italicAngle = Number(At(tokens, 1));
            else if (key == "UnderlinePosition")
                definition.underlinePosition = Number(At(tokens, 1));
            else if (key == "UnderlineThickness")
                definition.underlineThickness = Number(At(tokens, 1));
            else if (key == "CapHeight")
                definition.capHeight = Number(At(tokens, 1));
            else if (key == "Ascender")
                definition.ascender = Number(At(tokens, 1));
            else if (key == "Descender")
                definition.descender = Number(At(tokens, 1));
            else if (key == "StdHW")
                definition.StdHW = Number(At(tokens, 1));
            else if (key == "StdVW")
                definition.StdVW = Number(At(tokens, 1));
            else if (key == "IsFixedPitch")
                definition.isFixedPitch = Boolean(At(tokens, 1));
            else if (key == "FontBBox")
                definition.SetFontBBox(
                    {Number(At(tokens, 1)), Number(At(tokens, 2)), Number(At(tokens, 3)), Number(At(tokens, 4))});
            else if (key == "StartCharMetrics")
                inMetrics = true;
            else if (key == "EndCharMetrics")
                inMetrics = false;
            else if (key == "C" && inMetrics)
                ReadCharacter(line, definition);
        }
    } catch (const BadMetrics&) {
        throw Exceptions::pdfBadFontFileException();
    }
    return definition;
}

std::string pdfPredefinedFont::getText() {
    return std::to_string(_objectID) + " 0 obj\r\n<<\r\n/Type /Font\r\n/Subtype /Type1\r\n/Name /F" +
           std::to_string(_fontNumber) + "\r\n/BaseFont /" + ToAscii(_fontDefinition.fontName) +
           "\r\n/Encoding /WinAnsiEncoding\r\n>>\r\nendobj\r\n";
}

std::u16string pdfPredefinedFont::encodeText(std::u16string_view strText) {
    std::u16string encoded;
    for (const char16_t unit : strText) {
        if (unit < 256) {
            encoded += unit;
        } else {
            for (const char c : GlyphConverter::pdfCodeFromUnicode(unit)) encoded += static_cast<char16_t>(c);
        }
    }
    return encoded;
}

std::u16string pdfPredefinedFont::cleanText(std::u16string_view strText) {
    std::u16string kept;
    for (const char16_t unit : strText)
        if (unit < 256 || !GlyphConverter::pdfCodeFromUnicode(unit).empty()) kept += unit;
    return kept;
}

}  // namespace Vellumix
