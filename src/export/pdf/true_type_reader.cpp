/*
 * Reads a TrueType file and turns its names, metrics and character maps into a font definition.
 * The constructor accepts the file by its extension, then Read loads the table directory and
 * parses one table after another into the reader's fields; getFontDefinition later picks a
 * character map and fills the definition. The order of parsing matters, because the character maps
 * store advances from the width table, which in turn needs values from two headers.
 * ReadTableDirectory and RequireTable also serve the subset writer, so both sides find tables by
 * the same lower-case tags.
 */
#include "export/pdf/true_type_reader.h"

#include <algorithm>
#include <cctype>

#include "export/pdf/exceptions.h"

namespace Vellumix {

std::map<std::string, DirectoryTable> ReadTableDirectory(AdvancedFileStream& file) {
    // The table count is at byte 4; the three search fields after it are passed over, and the
    // 16-byte records begin at 12.
    file.SetPosition(4);
    const std::uint16_t count = file.readUShort_BE();
    file.SetPosition(12);
    std::map<std::string, DirectoryTable> tables;
    for (int i = 0; i < count; ++i) {
        DirectoryTable table;
        table.Tag = file.readString(4);
        table.Checksum = file.readULong_BE();
        table.Offset = file.readULong_BE();
        table.Length = file.readULong_BE();
        // The key is lower case so that OS/2 is found as os/2, while Tag keeps the file's own
        // spelling, which the subset writes back. Should a tag occur twice, the later record
        // replaces the earlier.
        std::string key = table.Tag;
        std::ranges::transform(key, key.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        tables[key] = table;
    }
    return tables;
}

ttfFontReader::ttfFontReader(const std::filesystem::path& fontReference) {
    std::string extension = fontReference.extension().string();
    std::ranges::transform(extension, extension.begin(), [](unsigned char c) { return std::tolower(c); });
    if (extension != ".ttf") throw Exceptions::pdfBadFontFileException();
    // Opened outside the try, so a failure to open reaches the caller as it was thrown. Inside, a
    // pdfException passes unchanged, and other exceptions derived from std::exception become a
    // bad-font error.
    AdvancedFileStream file(fontReference);
    try {
        Read(file);
    } catch (const Exceptions::pdfException&) {
        throw;
    } catch (const std::exception&) {
        throw Exceptions::pdfBadFontFileException(std::current_exception());
    }
}

// The reference points into the map passed in and is valid only while that entry exists. The tag
// must be given in lower case, as the keys are.
const DirectoryTable& RequireTable(const std::map<std::string, DirectoryTable>& tables, const std::string& tag) {
    const auto found = tables.find(tag);
    if (found == tables.end()) throw Exceptions::pdfBadFontFileException();
    return found->second;
}

void ttfFontReader::Read(AdvancedFileStream& file) {
    Version = file.readULong_BE();
    NumberOfTables = file.readUShort_BE();
    SearchRange = file.readUShort_BE();
    EntrySelector = file.readUShort_BE();
    RangeShift = file.readUShort_BE();
    tables = ReadTableDirectory(file);
    for (const char* tag : {"name", "head", "hhea", "os/2", "post", "hmtx", "cmap"}) Table(tag);
    ReadNames(file);
    // ReadHeader supplies unitsPerEm to ReadMetricsOfOs2 and ReadWidths, ReadHorizontalHeader
    // supplies the entry count for ReadWidths, and ReadCharacterMaps needs the finished widths for
    // WidthOf, so these calls cannot be reordered freely.
    ReadHeader(file);
    ReadHorizontalHeader(file);
    ReadMetricsOfOs2(file);
    ReadPostScript(file);
    ReadWidths(file);
    ReadCharacterMaps(file);
}

void ttfFontReader::ReadNames(AdvancedFileStream& file) {
    const auto& table = Table("name");
    file.SetPosition(table.Offset);
    file.readUShort_BE();  // format
    const std::uint16_t count = file.readUShort_BE();
    const std::uint16_t storage = file.readUShort_BE();
    bool haveFont = false, haveFull = false, haveFamily = false;
    for (int i = 0; i < count && !(haveFont && haveFull && haveFamily); ++i) {
        const std::uint16_t platform = file.readUShort_BE();
        const std::uint16_t encoding = file.readUShort_BE();
        file.readUShort_BE();  // language
        const std::uint16_t id = file.readUShort_BE();
        const std::uint16_t length = file.readUShort_BE();
        const std::uint16_t offset = file.readUShort_BE();
        // Family, full and PostScript name are wanted. A skipped record has been read to its end,
        // so the next one follows directly.
        if (id != 1 && id != 4 && id != 6) continue;
        // The characters lie in a storage area apart from the records, so the place of the next
        // record is kept and restored after the jump.
        const std::size_t next = file.Position();
        file.SetPosition(static_cast<std::size_t>(table.Offset) + storage + offset);
        std::u16string name;
        if (platform == 0 || platform == 3 || (platform == 2 && encoding == 1)) {
            name = file.readUnicodeString(length);
        } else {
            for (const std::uint8_t byte : file.readByteArray(length)) name += static_cast<char16_t>(byte);
        }
        file.SetPosition(next);
        if (id == 6) {
            // This name ends up as a name object in the PDF, where a blank would end it.
            std::erase(name, u' ');
            FontName = name, haveFont = true;
        } else if (id == 4) {
            FullName = name, haveFull = true;
        } else {
            FamilyName = name, haveFamily = true;
        }
    }
    if (!(haveFont && haveFull && haveFamily)) throw Exceptions::pdfBadFontFileException();
}

void ttfFontReader::ReadHeader(AdvancedFileStream& file) {
    // Passes over version, revision, checksum adjustment and magic number, four bytes each; the 16
    // bytes skipped further down are the two dates.
    file.SetPosition(Table("head").Offset + 16);
    flags = file.readUShort_BE();
    unitsPerEm = file.readUShort_BE();
    file.SkipBytes(16);
    xMin = file.readShort_BE();
    yMin = file.readShort_BE();
    xMax = file.readShort_BE();
    yMax = file.readShort_BE();
    macStyle = file.readUShort_BE();
}

void ttfFontReader::ReadHorizontalHeader(AdvancedFileStream& file) {
    file.SetPosition(Table("hhea").Offset + 4);
    Ascender = file.readShort_BE();
    Descender = file.readShort_BE();
    LineGap = file.readShort_BE();
    advanceWidthMax = file.readUShort_BE();
    minLeftSideBearing = file.readShort_BE();
    minRightSideBearing = file.readShort_BE();
    xMaxExtent = file.readShort_BE();
    caretSlopeRise = file.readShort_BE();
    caretSlopeRun = file.readShort_BE();
    // The caret offset, four reserved values and the metric format, two bytes each.
    file.SkipBytes(12);
    numberOfHMetrics = file.readUShort_BE();
}

void ttfFontReader::ReadMetricsOfOs2(AdvancedFileStream& file) {
    file.SetPosition(Table("os/2").Offset);
    os2Version = file.readUShort_BE();
    xAvgCharWidth = file.readShort_BE();
    usWeightClass = file.readUShort_BE();
    usWidthClass = file.readUShort_BE();
    fsType = file.readUShort_BE();
    ySubscriptXSize = file.readShort_BE();
    ySubscriptYSize = file.readShort_BE();
    ySubscriptXOffset = file.readShort_BE();
    ySubscriptYOffset = file.readShort_BE();
    ySuperscriptXSize = file.readShort_BE();
    ySuperscriptYSize = file.readShort_BE();
    ySuperscriptXOffset = file.readShort_BE();
    ySuperscriptYOffset = file.readShort_BE();
    yStrikeoutSize = file.readShort_BE();
    yStrikeoutPosition = file.readShort_BE();
    sFamilyClass = file.readShort_BE();
    const auto classification = file.readByteArray(10);
    std::ranges::copy(classification, panose.begin());
    file.SkipBytes(16);  // the Unicode ranges
    achVendID = file.readString(4);
    fsSelection = file.readUShort_BE();
    usFirstCharIndex = file.readUShort_BE();
    usLastCharIndex = file.readUShort_BE();
    sTypoAscender = file.readShort_BE();
    sTypoDescender = file.readShort_BE();
    sTypoLineGap = file.readShort_BE();
    usWinAscent = file.readUShort_BE();
    usWinDescent = file.readUShort_BE();
    if (os2Version >= 1) {
        ulCodePageRange1 = file.readULong_BE();
        ulCodePageRange2 = file.readULong_BE();
    }
    if (os2Version >= 2) {
        file.SkipBytes(2);  // the x-height
        sCapHeight = file.readShort_BE();
    } else {
        // Without a cap height of its own the font gets 70% of the em: 1433 for 2048 units.
        sCapHeight = static_cast<int>(0.7 * unitsPerEm);
    }
}

void ttfFontReader::ReadPostScript(AdvancedFileStream& file) {
    file.SetPosition(Table("post").Offset + 4);
    const std::int16_t whole = file.readShort_BE();
    const std::uint16_t fraction = file.readUShort_BE();
    // A 16.16 fixed-point number whose fraction is added even when the whole part is negative:
    // -12.5 is stored as -13 and 32768.
    ItalicAngle = whole + fraction / 65536.0;
    UnderlinePosition = file.readShort_BE();
    UnderlineThickness = file.readShort_BE();
    IsFixedPitch = file.readULong_BE() != 0;
}

void ttfFontReader::ReadWidths(AdvancedFileStream& file) {
    file.SetPosition(Table("hmtx").Offset);
    _GlyphWidths.resize(numberOfHMetrics);
    for (int& width : _GlyphWidths) {
        const std::uint16_t advance = file.readUShort_BE();
        file.SkipBytes(2);
        // In thousandths of the em, cut down: 1229 of 2048 units become 600. An em of zero gives 0
        // instead of a division by zero, and getFontDefinition refuses such a font afterwards.
        width = unitsPerEm == 0 ? 0 : advance * 1000 / unitsPerEm;
    }
}

int ttfFontReader::WidthOf(int glyph) const {
    if (_GlyphWidths.empty()) return 0;
    // Glyphs past the end of the list share its last advance, which lets a fixed-pitch font store
    // just one. With 3 entries, glyph 10 has the width of glyph 2.
    return glyph < static_cast<int>(_GlyphWidths.size()) ? _GlyphWidths[glyph] : _GlyphWidths.back();
}

void ttfFontReader::ReadCharacterMaps(AdvancedFileStream& file) {
    const std::uint32_t start = Table("cmap").Offset;
    file.SetPosition(start + 2);
    const std::uint16_t count = file.readUShort_BE();
    for (int i = 0; i < count; ++i) {
        CMAPTable map;
        map.PlatformID = file.readUShort_BE();
        map.EncodingID = file.readUShort_BE();
        map.Offset = file.readULong_BE();
        maps.push_back(std::move(map));
    }
    // A second loop, since reading a mapping moves the position away from the records that the
    // first loop reads in sequence.
    for (CMAPTable& map : maps) {
        file.SetPosition(static_cast<std::size_t>(start) + map.Offset);
        ReadMapping(file, map);
    }
}

void ttfFontReader::ReadMapping(AdvancedFileStream& file, CMAPTable& map) {
    const std::uint16_t format = file.readUShort_BE();
    // emplace keeps the first entry for a code, so a later duplicate within the same subtable
    // changes nothing. A subtable in a format not handled below leaves its Mapping empty.
    const auto add = [&](std::uint32_t code, std::uint16_t glyph) {
        map.Mapping.emplace(static_cast<std::uint16_t>(code), CharacterMetric{glyph, WidthOf(glyph)});
    };
    if (format == 12) {
        // Groups of consecutive characters and glyphs, over the whole of Unicode.
        file.SkipBytes(10);  // reserved, length and language
        const std::uint32_t groups = file.readULong_BE();
        map.IsFullUnicode = true;
        // However the groups are drawn, a font cannot map more characters than Unicode has.
        std::size_t mapped = 0;
        for (std::uint32_t group = 0; group < groups && mapped <= 0x110000; ++group) {
            const std::uint32_t first = file.readULong_BE();
            // Cut to the last Unicode character, which also keeps ++code from wrapping past the
            // 32-bit limit in an endless loop. A group from 0x41 to 0x43 that starts at glyph 36
            // gives 0x43 glyph 38.
            const std::uint32_t last = std::min<std::uint32_t>(file.readULong_BE(), 0x10FFFF);
            const std::uint32_t glyph = file.readULong_BE();
            for (std::uint32_t code = first; code <= last && mapped <= 0x110000; ++code, ++mapped) {
                const std::uint32_t index = glyph + (code - first);
                if (index > 0xFFFF) break;  // beyond what a glyph number of two bytes can name
                const CharacterMetric metric{static_cast<int>(index), WidthOf(static_cast<int>(index))};
                if (code < 0x10000)
                    map.Mapping.emplace(static_cast<std::uint16_t>(code), metric);
                else
                    map.Supplementary.emplace(code, metric);
            }
        }
    } else if (map.PlatformID == 1 && format == 0) {
        file.SkipBytes(4);  // length and language
        const auto glyphs = file.readByteArray(256);
        for (std::uint32_t code = 0; code < 256; ++code) add(code, glyphs[code]);
    } else if (map.PlatformID == 1 && format == 6) {
        file.SkipBytes(4);
        const std::uint16_t first = file.readUShort_BE();
        const std::uint16_t entries = file.readUShort_BE();
        for (std::uint32_t i = 0; i < entries && first + i < 0xFFFF; ++i) add(first + i, file.readUShort_BE());
    } else if ((map.PlatformID == 1 || map.PlatformID == 3) && format == 4) {
        file.SkipBytes(4);
        const std::size_t segments = file.readUShort_BE() / 2;
        file.SkipBytes(6);
        // Four parallel arrays follow, with two bytes a segment: ends, starts, deltas and range
        // offsets, and two bytes of padding after the ends. The glyph array comes last.
        const std::size_t ends = file.Position();
        const std::size_t starts = ends + segments * 2 + 2;
        const std::size_t deltas = starts + segments * 2;
        const std::size_t rangeOffsets = deltas + segments * 2;
        const std::size_t glyphArray = rangeOffsets + segments * 2;
        const auto u16 = [&](std::size_t at) {
            file.SetPosition(at);
            return file.readUShort_BE();
        };
        // Each code is looked up in the first segment that ends at or after it, as a reader does. Codes that
        // an earlier segment already passed are not mapped again, which keeps the work to one pass over the codes
        // even when the segments are out of order.
        std::uint32_t lowest = 0;
        for (std::size_t segment = 0; segment < segments; ++segment) {
            const std::uint32_t end = u16(ends + segment * 2);
            // Starts no lower than the first code not yet passed: after a segment ending at 0x7E,
            // one that starts at 0x60 contributes from 0x7F.
            const std::uint32_t first = std::max<std::uint32_t>(u16(starts + segment * 2), lowest);
            const std::uint16_t delta = u16(deltas + segment * 2);
            const std::uint16_t rangeOffset = u16(rangeOffsets + segment * 2);
            const std::uint32_t segmentStart = u16(starts + segment * 2);
            // 0xFFFF is left out, as it only closes the segment list.
            for (std::uint32_t code = first; code <= end && code < 0xFFFF; ++code) {
                std::uint16_t glyph;
                if (rangeOffset == 0) {
                    // The sum is taken modulo 65536, which is how a negative shift works: delta
                    // 65507 and code 65 give glyph 36.
                    glyph = static_cast<std::uint16_t>(delta + code);
                } else {
                    // The offset counts bytes from the segment's own place in the range-offset
                    // array, so the slots from there to the array's end are taken off. With 4
                    // segments, segment 1, offset 6 and the segment's third code, the index is 3 +
                    // 2 - 3 = 2. Codes are counted from segmentStart, because first may have been
                    // raised.
                    const std::size_t index = rangeOffset / 2 + (code - segmentStart) - (segments - segment);
                    const std::uint16_t entry = u16(glyphArray + index * 2);
                    // An entry of 0 is "no glyph" whatever the delta.
                    glyph = entry == 0 ? 0 : static_cast<std::uint16_t>(delta + entry);
                }
                add(code, glyph);
            }
            lowest = std::max(lowest, end + 1);
        }
    }
}

pdfFontDefinition ttfFontReader::getFontDefinition() {
    if (unitsPerEm == 0) throw Exceptions::pdfBadFontFileException();
    // Converts font units to thousandths of the em: 1536 of 2048 units become 750. The division is
    // why an em of zero is refused first.
    const auto scaled = [&](int value) { return value * 1000 / unitsPerEm; };
    pdfFontDefinition definition;
    definition.fontName = std::u16string(kSubsetTag) + FontName;
    definition.fullFontName = FullName;
    definition.familyName = FamilyName;
    definition.ascender = scaled(sTypoAscender);
    definition.descender = scaled(sTypoDescender);
    definition.capHeight = scaled(sCapHeight);
    definition.SetFontBBox({scaled(xMin), scaled(yMin), scaled(xMax), scaled(yMax)});
    definition.italicAngle = static_cast<int>(ItalicAngle);
    definition.underlinePosition = UnderlinePosition;
    definition.underlineThickness = UnderlineThickness;
    definition.isFixedPitch = IsFixedPitch;
    const auto unicode =
        std::ranges::find_if(maps, [](const CMAPTable& m) { return m.PlatformID == 3 && m.EncodingID == 1; });
    const auto roman =
        std::ranges::find_if(maps, [](const CMAPTable& m) { return m.PlatformID == 1 && m.EncodingID == 0; });
    const auto full = std::ranges::find_if(maps, [](const CMAPTable& m) { return m.IsFullUnicode; });
    // The Windows Unicode map is preferred, then the Macintosh Roman one, then a map in the
    // full-Unicode format.
    const CMAPTable* chosen = unicode != maps.end() ? &*unicode
                              : roman != maps.end() ? &*roman
                              : full != maps.end()  ? &*full
                                                    : nullptr;
    if (!chosen) throw Exceptions::pdfCMAPNotSupportedException();
    for (const auto& [code, metric] : chosen->Mapping) definition.fontMetrics[code] = metric;
    if (full != maps.end()) {
        // Characters beyond U+FFFF come from this map alone, whichever map was chosen above.
        definition.supplementaryMetrics = full->Supplementary;
        // Where the 16-bit Unicode map is silent, the full one may still know the character.
        for (const auto& [code, metric] : full->Mapping) {
            if (chosen != &*roman && definition.fontMetrics[code].characterMapping == 0)
                definition.fontMetrics[code] = metric;
        }
    }
    // The advance of glyph 0, which pdfTrueTypeFont uses for characters without a glyph.
    definition.missingWidth = WidthOf(0);
    return definition;
}

}  // namespace Vellumix
