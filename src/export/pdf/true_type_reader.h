#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "export/pdf/font.h"
#include "export/pdf/font_streams.h"

namespace Vellumix {

/// One entry of a font file's table directory.
struct DirectoryTable {
    std::string Tag;
    std::uint32_t Checksum = 0;
    std::uint32_t Offset = 0;
    std::uint32_t Length = 0;
};

/// The tables of a font file by lower-case tag. Throws TruncatedFontError when the directory is cut short.
std::map<std::string, DirectoryTable> ReadTableDirectory(AdvancedFileStream& file);
/// The table of that lower-case tag. Throws pdfBadFontFileException when the font has none.
const DirectoryTable& RequireTable(const std::map<std::string, DirectoryTable>& tables, const std::string& tag);

/// One character map of a font file: codes to glyphs and their widths (thousandths). Only the kinds that the writer
/// reads are filled; the others stay empty.
struct CMAPTable {
    int PlatformID = 0;
    int EncodingID = 0;
    std::uint32_t Offset = 0;
    std::unordered_map<std::uint16_t, CharacterMetric> Mapping;
    /// The characters beyond U+FFFF of a map of the whole of Unicode (format 12).
    std::unordered_map<char32_t, CharacterMetric> Supplementary;
    bool IsFullUnicode = false;  ///< Read from format 12: Mapping holds Unicode whatever the platform says.
};

/// Reads what the writer needs of a TrueType font file: its names, measures and the character map of every UTF-16
/// code unit. A file that is not a TrueType file with outlines in a glyph table fails with pdfBadFontFileException,
/// one without a Unicode or Roman character map with pdfCMAPNotSupportedException, and one that cannot be opened
/// with pdfGenericIOException.
class ttfFontReader : public FontReader {
public:
    explicit ttfFontReader(const std::filesystem::path& fontReference);

    /// The tag that every subset's name starts with.
    static constexpr std::u16string_view kSubsetTag = u"BBCDEE+";

    pdfFontDefinition getFontDefinition() override;

    // The offset table.
    std::uint32_t Version = 0;
    std::uint16_t NumberOfTables = 0, SearchRange = 0, EntrySelector = 0, RangeShift = 0;
    std::map<std::string, DirectoryTable> tables;

    std::u16string FontName, FullName, FamilyName;

    // From "head".
    std::uint16_t flags = 0, unitsPerEm = 0;
    std::int16_t xMin = 0, yMin = 0, xMax = 0, yMax = 0;
    std::uint16_t macStyle = 0;

    // From "hhea".
    std::int16_t Ascender = 0, Descender = 0, LineGap = 0;
    std::uint16_t advanceWidthMax = 0;
    std::int16_t minLeftSideBearing = 0, minRightSideBearing = 0, xMaxExtent = 0, caretSlopeRise = 0, caretSlopeRun = 0;
    std::uint16_t numberOfHMetrics = 0;

    // From "OS/2".
    std::uint16_t os2Version = 0;
    std::int16_t xAvgCharWidth = 0;
    std::uint16_t usWeightClass = 0, usWidthClass = 0, fsType = 0;
    std::int16_t ySubscriptXSize = 0, ySubscriptYSize = 0, ySubscriptXOffset = 0, ySubscriptYOffset = 0;
    std::int16_t ySuperscriptXSize = 0, ySuperscriptYSize = 0, ySuperscriptXOffset = 0, ySuperscriptYOffset = 0;
    std::int16_t yStrikeoutSize = 0, yStrikeoutPosition = 0, sFamilyClass = 0;
    std::array<std::uint8_t, 10> panose{};
    std::string achVendID;
    std::uint16_t fsSelection = 0, usFirstCharIndex = 0, usLastCharIndex = 0;
    std::int16_t sTypoAscender = 0, sTypoDescender = 0, sTypoLineGap = 0;
    std::uint16_t usWinAscent = 0, usWinDescent = 0;
    std::uint32_t ulCodePageRange1 = 0, ulCodePageRange2 = 0;
    int sCapHeight = 0;

    // From "post".
    double ItalicAngle = 0;  ///< Degrees.
    std::int16_t UnderlinePosition = 0, UnderlineThickness = 0;
    bool IsFixedPitch = false;

    std::vector<int> _GlyphWidths;  ///< One for each horizontal metric, in thousandths.
    std::vector<CMAPTable> maps;

private:
    void Read(AdvancedFileStream& file);
    const DirectoryTable& Table(const std::string& tag) const { return RequireTable(tables, tag); }
    void ReadNames(AdvancedFileStream& file);
    void ReadHeader(AdvancedFileStream& file);
    void ReadHorizontalHeader(AdvancedFileStream& file);
    void ReadMetricsOfOs2(AdvancedFileStream& file);
    void ReadPostScript(AdvancedFileStream& file);
    void ReadWidths(AdvancedFileStream& file);
    void ReadCharacterMaps(AdvancedFileStream& file);
    void ReadMapping(AdvancedFileStream& file, CMAPTable& map);
    int WidthOf(int glyph) const;
};

}  // namespace Vellumix
