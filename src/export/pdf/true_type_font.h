#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <unordered_set>
#include <vector>

#include "export/pdf/font.h"
#include "export/pdf/true_type_reader.h"

namespace Vellumix {

/// Makes a copy of a TrueType font file that keeps only the outlines of some glyphs, and of the glyphs that those
/// are built from. Glyph numbers stay as they are, so text written with the source font's glyph numbers shows the
/// same in the copy.
class ttfFontSubset {
public:
    /// The index of `entrySelectors` is the number of tables.
    static constexpr int entrySelectors[] = {0, 0, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3, 3, 3, 3, 3, 4, 4, 4, 4, 4};
    /// Where the test for the short form of the glyph locations reads its 16 bits in "head".
    static constexpr int FORMAT_OFFSET = 51;

    ttfFontSubset(std::filesystem::path baseFileName, const std::vector<int>& glyphs);

    /// The new font file. Throws pdfGenericIOException when the file cannot be read and pdfBadFontFileException
    /// when its tables are not what they say.
    std::vector<std::uint8_t> getFontFileStream();

private:
    void ReadLocations();
    void CollectComponents();
    void WriteGlyphs();
    std::vector<std::uint8_t> WriteFont();
    std::span<const std::uint8_t> GlyphData(int glyph) const;
    void AddGlyph(int glyph);
    const DirectoryTable& Table(const std::string& tag) const { return RequireTable(tables, tag); }

    std::filesystem::path _baseFileName;
    std::optional<AdvancedFileStream> file;
    std::map<std::string, DirectoryTable> tables;
    bool _isShortLocaTable = false;
    std::vector<std::uint32_t> _locaTable;
    std::map<int, std::span<const std::uint8_t>> _usedGlyphs;
    std::vector<int> _glyphKeys;    ///< In the order they were found.
    std::unordered_set<int> known;  ///< The same glyphs, to look them up.
    std::vector<std::uint8_t> _newLocaTableOut;
    std::vector<std::uint8_t> _newGlyfTable;
    std::size_t _realGlyfSize = 0;
    std::size_t _realLocaSize = 0;
};

/// A TrueType font embedded as a subset of the glyphs that the document uses, described as a composite font whose
/// text is two-byte glyph numbers. It writes five objects: the font, its descriptor, its descendant font, the map
/// back to Unicode for text extraction, and the font file.
class pdfTrueTypeFont : public pdfAbstractFont {
public:
    pdfTrueTypeFont(pdfFontDefinition fontDefinition, int fontNumber, documentFontEncoding encodingType,
                    std::filesystem::path fontReference);

    std::string getText() override;
    /// Two units a glyph, the high byte first. A character that the font lacks is drawn as its missing-glyph
    /// shape, glyph 0, and never dropped.
    std::u16string encodeText(std::u16string_view text) override;
    /// Leaves out control characters only: every other character is drawn, with glyph 0 where the font lacks it.
    std::u16string cleanText(std::u16string_view text) override;
    int getWordWidth(std::u16string_view strWord, int fontSize) override;
    void addCharacters(std::u16string_view text) override;

    int ObjectCount() const override { return 5; }
    void SetObjectID(int id) override;
    void WriteObjects(ObjectWriter& out) override;

    std::string getFontDescriptorText() const;
    std::string getFontDescendantText() const;
    std::string getToUnicodeText() const;
    /// Makes the subset, then gives the stream object's dictionary.
    std::string getStreamText();
    /// Throws pdfBadFontFileException whatever went wrong.
    void createFontSubset();

    const CharacterMetric& getMetric(char16_t character) const { return _fontDefinition.fontMetrics[character]; }
    /// The glyph and advance of any character, beyond U+FFFF too; glyph 0 and no advance when the font lacks it.
    CharacterMetric MetricOf(char32_t character) const;
    /// Sorted by glyph; characters of one glyph in the order they were first used. Characters that the font lacks
    /// are not among them.
    const std::vector<char32_t>& usedCharacters() const { return _usedCharacters; }
    const std::vector<std::uint8_t>& subsetStream() const { return _subsetStream; }

private:
    std::vector<char32_t> _usedCharacters;
    bool _usesMissingGlyph = false;  ///< Some character that the font lacks was laid out: glyph 0 is drawn.
    std::filesystem::path _fontReference;
    int _descriptorObjectID = 0, _descendantObjectID = 0, _toUnicodeObjectID = 0, _streamObjectID = 0;
    std::vector<std::uint8_t> _subsetStream;
};

}  // namespace Vellumix
