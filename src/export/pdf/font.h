#pragma once

#include <array>
#include <compare>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "export/pdf/elements.h"

namespace Vellumix {

class ObjectWriter;

enum class documentFontEncoding { csWinAnsiEncoding = 0, csIdentityH = 1, csIdentityV = 2 };

/// What a font does with one UTF-16 code unit: its glyph (0 for none) and its advance in thousandths of the size.
/// Metrics order by glyph.
struct CharacterMetric {
    int characterMapping = 0;
    int characterWidth = 0;

    std::strong_ordering operator<=>(const CharacterMetric& other) const {
        return characterMapping <=> other.characterMapping;
    }
    bool operator==(const CharacterMetric& other) const { return characterMapping == other.characterMapping; }
};

/// One character line of a metric file.
struct pdfCharacterMetric {
    std::string charName;  ///< Glyph name.
    int charIndex = 0;     ///< Unicode value of the name, 0 when the name is unknown.
    int charWidth = 0;     ///< Thousandths of the size.
};

/// Names and measures of a font, in thousandths of the font size where they are lengths.
struct pdfFontDefinition {
    static constexpr std::size_t kCodeUnits = 65536;

    /// Also sets the font height: the box's height in whole units of the size, at least 1.
    void SetFontBBox(std::array<int, 4> box);

    std::u16string fontName;  ///< Written after "/BaseFont".
    std::u16string fullFontName;
    std::u16string familyName;
    std::u16string fontWeight;
    int italicAngle = 0;  ///< Degrees, cut toward zero.
    bool isFixedPitch = false;
    std::u16string characterSet;
    int underlinePosition = 0;
    int underlineThickness = 0;
    std::u16string encodingScheme;
    int capHeight = 0;
    int ascender = 0;
    int descender = 0;
    int StdHW = 0;
    int StdVW = 0;
    std::array<int, 4> fontBBox{};  ///< llx, lly, urx, ury.
    int fontHeight = 0;
    /// One for each UTF-16 code unit. A standard font uses only the widths.
    std::vector<CharacterMetric> fontMetrics = std::vector<CharacterMetric>(kCodeUnits);
    /// The characters beyond U+FFFF that a TrueType font has, from its full Unicode character map.
    std::unordered_map<char32_t, CharacterMetric> supplementaryMetrics;
    /// The advance of a TrueType font's missing-glyph shape, glyph 0, in thousandths: what a character that the font
    /// lacks takes up.
    int missingWidth = 0;
};

/// A font of a document. It writes its own objects and serves the text operations of paragraph layout. Texts are
/// UTF-16 code units; an encoded text holds one byte in each unit.
class pdfAbstractFont : public IWritable {
public:
    pdfAbstractFont(pdfFontDefinition definition, int fontNumber, documentFontEncoding encoding)
        : _fontNumber(fontNumber), _fontDefinition(std::move(definition)), _encodingType(encoding) {}

    /// The bytes that a text string of the content stream holds for `strText`.
    virtual std::u16string encodeText(std::u16string_view strText) = 0;
    /// `strText` without the characters that the font cannot show.
    virtual std::u16string cleanText(std::u16string_view strText) = 0;
    /// Width in points of the characters that the font can show, rounded to the nearest integer (half to even).
    virtual int getWordWidth(std::u16string_view strWord, int fontSize);
    /// The cleaned word when it fits `maxLength` points, else its longest start that fits with "..." after it,
    /// followed by "..."; empty when not even one character fits.
    virtual std::u16string cropWord(std::u16string_view strWord, float maxLength, int fontSize);

    /// Told of every line laid out in the font. An embedded font keeps a record of the characters for its subset;
    /// every font notes the characters that it lacks.
    virtual void addCharacters(std::u16string_view text);

    /// The characters that text set in this font asked for and that it lacks, in the order first met.
    const std::vector<char32_t>& missingCharacters() const { return _missingCharacters; }

    /// How many consecutive object numbers the font takes, starting with its own.
    virtual int ObjectCount() const { return 1; }
    virtual void SetObjectID(int id) { _objectID = id; }
    /// Writes every object of the font, each after recording its offset.
    virtual void WriteObjects(ObjectWriter& out);

    int objectID() const { return _objectID; }
    int fontNumber() const { return _fontNumber; }
    const pdfFontDefinition& fontDefinition() const { return _fontDefinition; }
    documentFontEncoding encodingType() const { return _encodingType; }

protected:
    void NoteMissing(char32_t character);

    int _objectID = 0;
    int _fontNumber;
    pdfFontDefinition _fontDefinition;
    documentFontEncoding _encodingType;

private:
    std::vector<char32_t> _missingCharacters;
};

/// The base of what reads a font's definition from its file.
class FontReader {
public:
    virtual ~FontReader() = default;
    virtual pdfFontDefinition getFontDefinition() = 0;
    virtual void Dispose() {}
};

}  // namespace Vellumix
