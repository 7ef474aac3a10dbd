/*
 * Embeds a TrueType font in a PDF as a composite font and builds the reduced font file that goes
 * with it. addCharacters gathers the used characters, SetObjectID numbers five consecutive
 * objects, and WriteObjects renders them from that list. The last object triggers the subset: the
 * table directory and glyph locations are read, composite glyphs are followed to their parts, and
 * the glyph, location and directory tables are written anew. Characters must be registered before
 * WriteObjects runs, because widths, Unicode map and outlines are all taken from the list at that
 * moment.
 */
#include "export/pdf/true_type_font.h"

#include <algorithm>

#include <fmt/format.h>

#include "export/pdf/exceptions.h"
#include "export/pdf/object_writer.h"
#include "export/pdf/paragraph.h"
#include "export/pdf/text_format.h"

namespace Vellumix {
namespace {

template <class Range, class Value>
bool Contains(const Range& range, const Value& value) {
    return std::ranges::find(range, value) != std::ranges::end(range);
}

}  // namespace

ttfFontSubset::ttfFontSubset(std::filesystem::path baseFileName, const std::vector<int>& glyphs)
    : _baseFileName(std::move(baseFileName)) {
    for (const int glyph : glyphs) AddGlyph(glyph);
}

void ttfFontSubset::AddGlyph(int glyph) {
    // The set rejects repeats, so the list holds each glyph once and a cycle of composite glyphs
    // cannot make CollectComponents run forever.
    if (known.insert(glyph).second) _glyphKeys.push_back(glyph);
}

std::vector<std::uint8_t> ttfFontSubset::getFontFileStream() {
    // The spans in _usedGlyphs point into this stream's bytes, so it is kept as a member until the
    // font is written.
    file.emplace(_baseFileName);
    try {
        tables = ReadTableDirectory(*file);
        ReadLocations();
        CollectComponents();
        WriteGlyphs();
        return WriteFont();
    } catch (const TruncatedFontError&) {
        throw Exceptions::pdfBadFontFileException(std::current_exception());
    }
}

void ttfFontSubset::ReadLocations() {
    const auto& head = Table("head");
    const auto& loca = Table("loca");
    file->SetPosition(head.Offset + FORMAT_OFFSET);
    _isShortLocaTable = file->readUShort_BE() == 0;
    file->SetPosition(loca.Offset);
    const std::size_t count = _isShortLocaTable ? loca.Length / 2 : loca.Length / 4;
    file->Bytes(loca.Offset, count * (_isShortLocaTable ? 2 : 4));  // the whole table must be there
    _locaTable.resize(count);
    // The short form stores half of each offset in 16 bits, so an entry of 100 means byte 200; the
    // long form stores the offset itself in 32 bits.
    for (auto& location : _locaTable) location = _isShortLocaTable ? file->readUShort_BE() * 2u : file->readULong_BE();
}

std::span<const std::uint8_t> ttfFontSubset::GlyphData(int glyph) const {
    // A glyph's data runs from its own entry to the next one, so the table has one entry more than
    // there are glyphs and its last index names no glyph. Equal entries give an empty span: a
    // glyph without an outline, such as a space.
    if (glyph < 0 || static_cast<std::size_t>(glyph) + 1 >= _locaTable.size())
        throw Exceptions::pdfBadFontFileException();
    const std::uint32_t start = _locaTable[glyph], end = _locaTable[glyph + 1];
    const auto& glyf = Table("glyf");
    if (end < start || end > glyf.Length) throw Exceptions::pdfBadFontFileException();
    return file->Bytes(static_cast<std::size_t>(glyf.Offset) + start, end - start);
}

void ttfFontSubset::CollectComponents() {
    Table("glyf");
    // Glyph 0 is kept whatever was asked for, since it is the shape drawn for characters that the
    // font lacks.
    AddGlyph(0);
    // The list grows while it is walked: components of components are examined in turn.
    for (std::size_t i = 0; i < _glyphKeys.size(); ++i) {
        const auto data = GlyphData(_glyphKeys[i]);
        _usedGlyphs[_glyphKeys[i]] = data;
        if (data.empty()) continue;
        AdvancedFileStream glyph(std::vector<std::uint8_t>(data.begin(), data.end()));
        // A negative contour count marks a composite glyph; others have no parts to follow.
        if (glyph.readShort_BE() >= 0) continue;
        glyph.SkipBytes(8);  // the bounding box
        std::uint16_t flags;
        do {
            flags = glyph.readUShort_BE();
            const int component = glyph.readUShort_BE();
            AddGlyph(component);
            // The two placement arguments take 4 bytes as words or 2 as bytes, then comes an
            // optional scale: one value, two values or a 2×2 matrix. Flags 0x29 thus skip 4 + 2 =
            // 6 bytes and, having bit 0x20, announce another component.
            std::size_t skip = (flags & 0x1) ? 4 : 2;
            if (flags & 0x8)
                skip += 2;
            else if (flags & 0x40)
                skip += 4;
            else if (flags & 0x80)
                skip += 8;
            glyph.SkipBytes(skip);
        } while (flags & 0x20);
    }
}

void ttfFontSubset::WriteGlyphs() {
    std::size_t size = 0;
    for (const auto& [glyph, data] : _usedGlyphs) size += data.size();
    _realGlyfSize = size;
    // Rounded up with zeros to whole 32-bit words, for the checksum and the alignment of the next
    // table: 10 bytes of outlines give a buffer of 12. The directory still records the 10.
    _newGlyfTable.assign((size + 3) / 4 * 4, 0);
    AdvancedMemoryStream loca;
    std::size_t offset = 0;
    // Glyphs keep their numbers, so each old entry gets a new one. An unused glyph does not
    // advance the offset and ends up with two equal entries, which means empty. In a font of three
    // glyphs, with glyph 0 of 20 bytes and glyph 2 of 12 kept, the offsets run 0, 20, 20, 32.
    for (std::size_t position = 0; position < _locaTable.size(); ++position) {
        // Halving loses nothing: in the short form the lengths come from doubled entries, so they
        // are even.
        if (_isShortLocaTable)
            loca.writeUShort_BE(static_cast<std::uint16_t>(offset / 2));
        else
            loca.writeULong_BE(static_cast<std::uint32_t>(offset));
        const auto used = _usedGlyphs.find(static_cast<int>(position));
        if (used != _usedGlyphs.end()) {
            std::ranges::copy(used->second, _newGlyfTable.begin() + static_cast<std::ptrdiff_t>(offset));
            offset += used->second.size();
        }
    }
    _realLocaSize = loca.Length();
    loca.PadToFour();
    _newLocaTableOut = std::move(loca.Bytes());
}

std::vector<std::uint8_t> ttfFontSubset::WriteFont() {
    // In ascending order of tags, as the directory of a font file requires. Tables outside the
    // list are left out, and an optional one that the source lacks is skipped.
    static constexpr const char* kTables[] = {"cmap", "cvt ", "fpgm", "glyf", "head",
                                              "hhea", "hmtx", "loca", "maxp", "prep"};
    struct Output {
        std::string tag;
        std::uint32_t checksum;
        std::span<const std::uint8_t> data;
        std::size_t length;
    };
    std::vector<Output> outputs;
    for (const char* tag : kTables) {
        const std::string name = tag;
        if (name == "glyf") {
            outputs.push_back({"glyf", TableChecksum(_newGlyfTable), _newGlyfTable, _realGlyfSize});
        } else if (name == "loca") {
            outputs.push_back({"loca", TableChecksum(_newLocaTableOut), _newLocaTableOut, _realLocaSize});
        } else if (const auto found = tables.find(name); found != tables.end()) {
            const auto& table = found->second;
            outputs.push_back({table.Tag, table.Checksum, file->Bytes(table.Offset, table.Length), table.Length});
        }
    }
    const int count = static_cast<int>(outputs.size());
    // The binary-search fields rest on the largest power of two not above the table count. Ten
    // tables give selector 3, a search range of 8 × 16 = 128 and a shift of (10 - 8) × 16 = 32.
    const int selector = entrySelectors[count];
    AdvancedMemoryStream out;
    out.writeULong_BE(0x00010000);
    out.writeUShort_BE(static_cast<std::uint16_t>(count));
    out.writeUShort_BE(static_cast<std::uint16_t>((1 << selector) * 16));
    out.writeUShort_BE(static_cast<std::uint16_t>(selector));
    out.writeUShort_BE(static_cast<std::uint16_t>((count - (1 << selector)) * 16));
    // Table data starts after the 12-byte header and 16 bytes a record, at 172 for ten tables.
    // Each step below is rounded up to four, matching the PadToFour call after each table's data.
    std::size_t offset = static_cast<std::size_t>(count) * 16 + 12;
    for (const auto& table : outputs) {
        out.writeString(table.tag);
        out.writeULong_BE(table.checksum);
        out.writeULong_BE(static_cast<std::uint32_t>(offset));
        out.writeULong_BE(static_cast<std::uint32_t>(table.length));
        offset += (table.length + 3) / 4 * 4;
    }
    for (const auto& table : outputs) {
        out.writeByteArray(table.data.first(std::min(table.length, table.data.size())));
        out.PadToFour();
    }
    return std::move(out.Bytes());
}

pdfTrueTypeFont::pdfTrueTypeFont(pdfFontDefinition fontDefinition, int fontNumber, documentFontEncoding encodingType,
                                 std::filesystem::path fontReference)
    : pdfAbstractFont(std::move(fontDefinition), fontNumber, encodingType), _fontReference(std::move(fontReference)) {}

void pdfTrueTypeFont::SetObjectID(int id) {
    // Consecutive numbers in the order in which WriteObjects begins the objects; changing one
    // order without the other would break the references between them.
    _objectID = id;
    _descriptorObjectID = id + 1;
    _descendantObjectID = id + 2;
    _toUnicodeObjectID = id + 3;
    _streamObjectID = id + 4;
}

CharacterMetric pdfTrueTypeFont::MetricOf(char32_t character) const {
    if (character < 0x10000) return _fontDefinition.fontMetrics[character];
    const auto found = _fontDefinition.supplementaryMetrics.find(character);
    return found == _fontDefinition.supplementaryMetrics.end() ? CharacterMetric{} : found->second;
}

std::u16string pdfTrueTypeFont::encodeText(std::u16string_view text) {
    std::u16string encoded;
    for (std::size_t at = 0; at < text.size();) {
        // Glyph 0x0123 becomes the units 0x01 and 0x23. A surrogate pair is one character here and
        // so gives one glyph.
        const int glyph = MetricOf(NextCharacter(text, at)).characterMapping;
        encoded += static_cast<char16_t>(glyph >> 8 & 0xFF);
        encoded += static_cast<char16_t>(glyph & 0xFF);
    }
    return encoded;
}

std::u16string pdfTrueTypeFont::cleanText(std::u16string_view text) {
    std::u16string kept;
    for (const char16_t unit : text)
        if (unit >= 0x20 && unit != 0x7F) kept += unit;
    return kept;
}

int pdfTrueTypeFont::getWordWidth(std::u16string_view strWord, int fontSize) {
    long long total = 0;
    const std::u16string word = cleanText(strWord);
    for (std::size_t at = 0; at < word.size();) {
        const CharacterMetric metric = MetricOf(NextCharacter(word, at));
        total += metric.characterMapping ? metric.characterWidth : _fontDefinition.missingWidth;
    }
    // Advances are in thousandths of the font size: 250 at size 10 is 2.5, which rounds to the
    // even 2.
    return RoundHalfEven(static_cast<double>(total) * fontSize / 1000.0);
}

void pdfTrueTypeFont::addCharacters(std::u16string_view text) {
    const std::u16string drawn = cleanText(text);
    for (std::size_t at = 0; at < drawn.size();) {
        const char32_t character = NextCharacter(drawn, at);
        const int glyph = MetricOf(character).characterMapping;
        if (glyph == 0) {
            NoteMissing(character);
            _usesMissingGlyph = true;
            continue;
        }
        if (Contains(_usedCharacters, character)) continue;
        // Inserting before the first greater glyph keeps the list sorted, with ties in order of
        // arrival. getFontDescendantText needs this for its runs, and getToUnicodeText for its
        // lowest and highest code.
        const auto after = std::ranges::find_if(_usedCharacters,
                                                [&](char32_t used) { return MetricOf(used).characterMapping > glyph; });
        _usedCharacters.insert(after, character);
    }
}

std::string pdfTrueTypeFont::getText() {
    const std::string name = ToAscii(_fontDefinition.fontName);
    return fmt::format(
        "{} 0 obj\r\n<<\r\n/Type /Font\r\n/Subtype /Type0\r\n/Name /F{}\r\n/BaseFont /{}\r\n/DescendantFonts [{} 0 "
        "R]\r\n/Encoding /Identity-H\r\n/ToUnicode {} 0 R\r\n>>\r\nendobj\r\n",
        _objectID, _fontNumber, name, _descendantObjectID, _toUnicodeObjectID);
}

std::string pdfTrueTypeFont::getFontDescriptorText() const {
    const auto& d = _fontDefinition;
    return fmt::format(
        "{} 0 obj\r\n<<\r\n/Type /FontDescriptor\r\n/FontName /{}\r\n/StemV 80\r\n/Descent {}\r\n/Ascent "
        "{}\r\n/ItalicAngle {}\r\n/CapHeight {}\r\n/Flags 32\r\n/FontFile2 {} 0 R\r\n/FontBBox [{} {} {} "
        "{}]\r\n>>\r\nendobj\r\n",
        _descriptorObjectID, ToAscii(d.fontName), d.descender, d.ascender, d.italicAngle, d.capHeight, _streamObjectID,
        d.fontBBox[0], d.fontBBox[1], d.fontBBox[2], d.fontBBox[3]);
}

std::string pdfTrueTypeFont::getFontDescendantText() const {
    std::string text = fmt::format(
        "{} 0 obj\r\n<<\r\n/Type /Font\r\n/BaseFont /{}\r\n/CIDSystemInfo <</Ordering (Identity)\r\n/Registry "
        "(Adobe)\r\n/Supplement 0\r\n>>\r\n/CIDToGIDMap /Identity\r\n/FontDescriptor {} 0 R\r\n/Subtype "
        "/CIDFontType2\r\n/DW 1000\r\n",
        _descendantObjectID, ToAscii(_fontDefinition.fontName), _descriptorObjectID);
    // The missing-glyph shape comes first, as glyph 0, when some character needed it.
    std::vector<CharacterMetric> widths;
    if (_usesMissingGlyph) widths.push_back({0, _fontDefinition.missingWidth});
    for (const char32_t character : _usedCharacters) widths.push_back(MetricOf(character));
    if (!widths.empty()) {
        text += "/W [";
        int previous = -2;
        for (std::size_t i = 0; i < widths.size(); ++i) {
            const CharacterMetric& metric = widths[i];
            // Consecutive glyphs share one bracket. Glyphs 3, 4 and 7 with widths 500, 600 and 250
            // give /W [3[500 600]7[250]].
            if (i == 0)
                text += fmt::format("{}[{}", metric.characterMapping, metric.characterWidth);
            else if (metric.characterMapping == previous + 1)
                text += fmt::format(" {}", metric.characterWidth);
            else
                text += fmt::format("]{}[{}", metric.characterMapping, metric.characterWidth);
            previous = metric.characterMapping;
        }
        text += "]]\r\n";
    }
    text += ">>\r\nendobj\r\n";
    return text;
}

std::string pdfTrueTypeFont::getToUnicodeText() const {
    std::string map =
        "/CIDInit /ProcSet findresource begin\r\n12 dict begin\r\nbegincmap\r\n/CIDSystemInfo\r\n<< /Registry "
        "(Adobe)\r\n/Ordering (UCS)\r\n/Supplement 0\r\n>> def\r\n/CMapName /Adobe-Identity-UCS def\r\n/CMapType 2 "
        "def\r\n1 begincodespacerange\r\n";
    if (_usedCharacters.empty() && !_usesMissingGlyph) {
        map += "<>\n\r";
    } else {
        // Glyph 0 stands for no character, yet its code must lie in the range.
        const int first = _usesMissingGlyph ? 0 : MetricOf(_usedCharacters.front()).characterMapping;
        const int last = _usedCharacters.empty() ? 0 : MetricOf(_usedCharacters.back()).characterMapping;
        map += fmt::format("<{:04x}><{:04x}>\r\n", first, last);
    }
    map += fmt::format("endcodespacerange\r\n{} beginbfrange\r\n", _usedCharacters.size());
    for (const char32_t character : _usedCharacters) {
        const int glyph = MetricOf(character).characterMapping;
        std::string units;  // a surrogate pair beyond U+FFFF
        // U+0041 at glyph 36 gives the line <0024><0024><0041>, and U+1F600 has d83dde00 as its
        // target.
        for (const char16_t unit : Utf16Of(character)) units += fmt::format("{:04x}", static_cast<unsigned>(unit));
        map += fmt::format("<{:04x}><{:04x}><{}>\r\n", glyph, glyph, units);
    }
    map += "endbfrange\r\nendcmap\r\nCMapName currentdict /CMap defineresource pop\r\nend end";
    // Each byte of the map counts as two hexadecimal digits, and the closing > adds one more to
    // the length.
    return fmt::format(
        "{} 0 obj\r\n<<\r\n/Filter [/ASCIIHexDecode]\r\n/Length {}\r\n>>\r\nstream\r\n{}>\r\nendstream\r\nendobj\r\n",
        _toUnicodeObjectID, 2 * map.size() + 1, textAdapter::HEXFormatter(map));
}

void pdfTrueTypeFont::createFontSubset() {
    std::vector<int> glyphs;
    for (const char32_t character : _usedCharacters) glyphs.push_back(MetricOf(character).characterMapping);
    try {
        _subsetStream = ttfFontSubset(_fontReference, glyphs).getFontFileStream();
    } catch (...) {
        throw Exceptions::pdfBadFontFileException(std::current_exception());
    }
}

std::string pdfTrueTypeFont::getStreamText() {
    // The subset must exist before its size can be printed; WriteObjects then writes the very
    // bytes measured here.
    createFontSubset();
    return fmt::format("{} 0 obj\r\n<</Length {}>>\r\n", _streamObjectID, _subsetStream.size());
}

void pdfTrueTypeFont::WriteObjects(ObjectWriter& out) {
    out.BeginObject();
    out.Write(getText());
    out.BeginObject();
    out.Write(getFontDescriptorText());
    out.BeginObject();
    out.Write(getFontDescendantText());
    out.BeginObject();
    out.Write(getToUnicodeText());
    // Built before the object begins, so a font that cannot be subset throws while the fifth
    // object has not been started.
    const std::string stream = getStreamText();
    out.BeginObject();
    out.Write(stream);
    out.WriteStream(_subsetStream);
}

}  // namespace Vellumix
