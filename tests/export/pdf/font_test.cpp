/*
 * Checks how standard and TrueType fonts are loaded, measured, encoded and written to PDF, and how
 * damaged font files are refused. Small made fonts give glyph numbers and widths that can be
 * worked out by hand, while a real font is compared with what FreeType reads from the same file.
 * The subset tests follow the order the writer depends on: addCharacters records what a text uses,
 * createFontSubset builds the reduced font, and FreeType opens the resulting bytes to compare
 * outlines. The last test feeds cut and altered copies through a whole document and accepts two
 * exception types as refusals.
 */
#include <gtest/gtest.h>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H

#include <random>

#include "export/pdf/document.h"
#include "export/pdf/exceptions.h"
#include "export/pdf/standard_font.h"
#include "export/pdf/text_format.h"
#include "export/pdf/true_type_font.h"
#include "pdf_test_support.h"

using namespace Vellumix;
using namespace Vellumix::Exceptions;
using Testing::MadeFont;
using Testing::TempFolder;

namespace {

// The factory returns a general font pointer, so the cast yields null if it made another kind of
// font. Callers use the result unchecked; a file that cannot be read is expected to throw before
// that.
std::shared_ptr<pdfTrueTypeFont> TrueType(const std::filesystem::path& file) {
    return std::dynamic_pointer_cast<pdfTrueTypeFont>(
        pdfFontFactory::getFontObject(file.string(), 1, fontType::csTrueTypeFont));
}

// Glyphs 1 to 5 are squares of advance 100 × their number. 'A' to 'E' map through a glyph array and a delta of 1:
// 2, 3, none, 3, 5.
MadeFont SmallFont() {
    MadeFont font;
    // Glyph 0 is the missing-glyph shape and is empty with advance 0, so a width of 0 in the tests
    // below points to it.
    font.glyphs.push_back({{}, 0});
    for (int i = 1; i <= 5; ++i) font.glyphs.push_back({MadeFont::Square(100 * i), 100 * i});
    // A composite of glyphs 1 and 2, reached only through 'F'.
    font.glyphs.push_back({MadeFont::Composite({{1, 0}, {2, 300}}), 700});
    // In the first segment the delta is added to non-zero array entries: 'B' has entry 2 and gives
    // 3, while the 0 of 'C' stays 0. 'F' has no array, so its delta of 6 - 70 = -64 is added to
    // the code itself, 70 - 64 = 6.
    font.segments = {{'A', 'E', 1, {1, 2, 0, 2, 4}}, {'F', 'F', static_cast<std::int16_t>(6 - 'F'), {}}};
    return font;
}

class FreeType {
public:
    FreeType() { FT_Init_FreeType(&library); }
    // Also discards faces that are still open, such as those left when an ASSERT ends a test
    // early. No face may be used or closed after this.
    ~FreeType() { FT_Done_FreeType(library); }

    // FreeType reads from the given bytes without copying them, so they must stay in place and
    // unchanged until the face is closed.
    FT_Face Open(const std::vector<std::uint8_t>& bytes) {
        FT_Face face = nullptr;
        EXPECT_EQ(FT_New_Memory_Face(library, bytes.data(), static_cast<FT_Long>(bytes.size()), 0, &face), 0);
        return face;
    }
    FT_Face Open(const std::filesystem::path& file) {
        FT_Face face = nullptr;
        EXPECT_EQ(FT_New_Face(library, file.c_str(), 0, &face), 0);
        return face;
    }

private:
    FT_Library library = nullptr;
};

// Holds copies, since the next FT_Load_Glyph on a face overwrites its glyph slot. The defaulted
// comparison takes in point order, contour ends and advance, so equal outlines mean the same
// drawing and the same spacing.
struct Outline {
    std::vector<std::pair<long, long>> points;
    std::vector<char> tags;
    std::vector<short> contours;
    long advance = 0;
    bool operator==(const Outline&) const = default;
};

Outline OutlineOf(FT_Face face, unsigned glyph) {
    // Without scaling, coordinates and advance come in font units, so two faces compare exactly
    // with no rounding. Composite glyphs are resolved here into the points of their components.
    EXPECT_EQ(FT_Load_Glyph(face, glyph, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING), 0);
    const FT_Outline& outline = face->glyph->outline;
    Outline result;
    for (int i = 0; i < outline.n_points; ++i) {
        result.points.emplace_back(outline.points[i].x, outline.points[i].y);
        // The low two bits tell on-curve points from control points; the higher bits carry
        // rasteriser hints that do not belong to the shape.
        result.tags.push_back(static_cast<char>(outline.tags[i] & 3));
    }
    result.contours.assign(outline.contours, outline.contours + outline.n_contours);
    result.advance = face->glyph->metrics.horiAdvance;
    return result;
}

bool IsComposite(FT_Face face, unsigned glyph) {
    // NO_RECURSE stops FreeType from resolving the components, which is what lets the composite
    // format show. OutlineOf loads without it and gets plain points.
    FT_Load_Glyph(face, glyph, FT_LOAD_NO_SCALE | FT_LOAD_NO_RECURSE);
    return face->glyph->format == FT_GLYPH_FORMAT_COMPOSITE;
}

}  // namespace

TEST(PdfStandardFonts, AllTwelveLoadFromTheirPackagedMetrics) {
    // Entry 0 is left out, as it is not a font to load.
    for (std::size_t i = 1; i < pdfFontFactory::predefinedFontName.size(); ++i) {
        const std::string name(pdfFontFactory::predefinedFontName[i]);
        EXPECT_TRUE(pdfFontFactory::isPredefinedFont(name));
        const auto font = pdfFontFactory::getFontObject(name, 3, fontType::csPredefinedfont);
        EXPECT_EQ(ToUtf8(font->fontDefinition().fontName), name) << "the standard name, not the file's own";
        EXPECT_GT(font->fontDefinition().fontMetrics['a'].characterWidth, 0) << name;
    }
    EXPECT_FALSE(pdfFontFactory::isPredefinedFont("None"));
    // Names are matched with regard to case.
    EXPECT_FALSE(pdfFontFactory::isPredefinedFont("helvetica"));

    const auto italic = pdfFontFactory::getFontObject("Times-Italic", 1, fontType::csPredefinedfont);
    EXPECT_EQ(italic->fontDefinition().italicAngle, -15);
    const auto courier = pdfFontFactory::getFontObject("Courier", 1, fontType::csPredefinedfont);
    EXPECT_TRUE(courier->fontDefinition().isFixedPitch);
    EXPECT_EQ(courier->getWordWidth(u"iiii", 10), courier->getWordWidth(u"MMMM", 10));
}

TEST(PdfStandardFonts, MeasureAndEncodeInTheCodePage) {
    pdfDocument document("t", "a");
    const auto font = document.getFontReference("Helvetica");
    EXPECT_EQ(font->fontNumber(), 1);
    font->SetObjectID(4);
    EXPECT_EQ(font->getText(),
              "4 0 obj\r\n<<\r\n/Type /Font\r\n/Subtype /Type1\r\n/Name /F1\r\n/BaseFont /Helvetica\r\n"
              "/Encoding /WinAnsiEncoding\r\n>>\r\nendobj\r\n");
    EXPECT_EQ(font->getWordWidth(u"AB", 10), 13) << "667 + 667 at size 10 is 13.34";
    EXPECT_EQ(font->cleanText(u"A\u0141B\u20AC"), u"AB\u20AC") << "Lslash has no code; the euro sign has one";
    // The character without a code is dropped before measuring, so the width equals that of "AB".
    EXPECT_EQ(font->getWordWidth(u"A\u0141B", 10), 13);
    // The euro sign has code 0x80 in this code page and is written as an octal escape, 2 × 64 =
    // 128; é stays as it is.
    EXPECT_EQ(font->encodeText(u"é€"), u"é\\200");
    // Numbers follow the order of first request. Asking again for Helvetica returns the same
    // object, not a third font.
    EXPECT_EQ(document.getFontReference(predefinedFont::csTimesBold)->fontNumber(), 2);
    EXPECT_EQ(document.getFontReference("Helvetica"), font);
    EXPECT_THROW(document.getFontReference("Palatino"), pdfFontNotLoadedException);
    EXPECT_THROW(afmFontReader("Palatino"), pdfGenericIOException);
}

TEST(PdfStandardFonts, MetricTextWithDecimalsOrFaults) {
    // Decimals are cut towards zero, not rounded: 722.9 gives 722 and -218.4 gives -218, where
    // rounding down would give -219.
    const auto definition = afmFontReader::Parse(
        "FontName Test\nItalicAngle -15.5\nCapHeight 662.7\nFontBBox -168 -218.4 1000 898\nIsFixedPitch false\n"
        "StartCharMetrics 2\nC 65 ; WX 722.9 ; N A ; B 15 0 706 674 ;\nC -1 ; WX 500 ; N unknownglyph ;\n"
        "EndCharMetrics\nC 66 ; WX 999 ; N B ;\n");
    EXPECT_EQ(definition.italicAngle, -15);
    EXPECT_EQ(definition.capHeight, 662);
    EXPECT_EQ(definition.fontBBox, (std::array<int, 4>{-168, -218, 1000, 898}));
    EXPECT_EQ(definition.fontHeight, 1);
    EXPECT_EQ(definition.fontMetrics['A'].characterWidth, 722);
    EXPECT_EQ(definition.fontMetrics[0].characterWidth, 500) << "an unknown name lands on entry 0";
    EXPECT_EQ(definition.fontMetrics['B'].characterWidth, 0) << "outside the metrics section";
    // In turn: a word for a number, three of four box values, a word that is not a boolean, a
    // missing value, a missing width, and a number beyond the range of a double. A fault has to
    // throw, not leave a default behind.
    for (const char* bad : {"CapHeight abc\n", "FontBBox 1 2 3\n", "IsFixedPitch maybe\n", "ItalicAngle\n",
                            "StartCharMetrics 1\nC 65 ; WX ; N A ;\n", "Ascender 1e400\n"})
        EXPECT_THROW(afmFontReader::Parse(bad), pdfBadFontFileException) << bad;
}

TEST(PdfTrueTypeFonts, ReadTheSourceFontsMapAndWidths) {
    const auto font = TrueType(Testing::TestFont());
    EXPECT_EQ(ToUtf8(font->fontDefinition().fontName), "BBCDEE+Roboto-Regular");
    EXPECT_EQ(font->encodingType(), documentFontEncoding::csIdentityH);
    FreeType freeType;
    FT_Face face = freeType.Open(Testing::TestFont());
    for (const char16_t unit : u"Aaz09é€—ŁΩ\u0416") {
        // The loop runs over a string literal, an array that includes its closing zero.
        if (unit == 0) continue;
        const unsigned glyph = FT_Get_Char_Index(face, unit);
        ASSERT_NE(glyph, 0u);
        EXPECT_EQ(font->getMetric(unit).characterMapping, static_cast<int>(glyph));
        FT_Load_Glyph(face, glyph, FT_LOAD_NO_SCALE);
        // Widths are kept in thousandths of the em with integer division, so the expected value
        // has to be computed in the same order, multiplying first.
        EXPECT_EQ(font->getMetric(unit).characterWidth, face->glyph->metrics.horiAdvance * 1000 / face->units_per_EM);
    }
    // The table belongs to the face, so it must be read before FT_Done_Face.
    const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
    EXPECT_EQ(font->fontDefinition().ascender, os2->sTypoAscender * 1000 / face->units_per_EM);
    EXPECT_EQ(font->fontDefinition().descender, os2->sTypoDescender * 1000 / face->units_per_EM);
    FT_Done_Face(face);
    EXPECT_EQ(font->getMetric(0xFFFF).characterMapping, 0);
    EXPECT_EQ(font->cleanText(u"a\uFFFFb\uE000\r"), u"a\uFFFFb\uE000") << "only control characters are left out";
    // Encoded text holds two units per character, the high byte of the glyph number and then the
    // low one. The expected string takes the high byte for 'A' as 0, so its glyph number must be
    // below 256.
    EXPECT_EQ(font->encodeText(u"A\uFFFF"),
              std::u16string({0, static_cast<char16_t>(font->getMetric('A').characterMapping), 0, 0}))
        << "a character that the font lacks is its missing-glyph shape";
}

TEST(PdfTrueTypeFonts, ReadTheMapAndMeasuresOfAMadeFont) {
    TempFolder folder;
    MadeFont made = SmallFont();
    made.horizontalMetrics = 4;  // glyphs 4 to 6 take the last advance, 300
    const auto font = TrueType(made.WriteTo(folder, "made.ttf"));
    const auto metric = [&](char16_t unit) {
        return std::pair(font->getMetric(unit).characterMapping, font->getMetric(unit).characterWidth);
    };
    // Glyph 2 still has its own advance. 'E' is glyph 5, beyond the four stored metrics, and so
    // gets 300 in place of its own 500.
    EXPECT_EQ(metric('A'), std::pair(2, 200));
    EXPECT_EQ(metric('C'), std::pair(0, 0)) << "a glyph-array entry of 0 is no glyph";
    EXPECT_EQ(metric('E'), std::pair(5, 300));
    EXPECT_EQ(metric('F'), std::pair(6, 300));
    EXPECT_EQ(metric('G'), std::pair(0, 0));
    const auto& definition = font->fontDefinition();
    EXPECT_EQ(ToUtf8(definition.fontName), "BBCDEE+MadeRegular");
    EXPECT_EQ(definition.italicAngle, -11);
    EXPECT_EQ(definition.capHeight, 700) << "a version-0 OS/2 table has no cap height";
    EXPECT_EQ(definition.fontBBox, (std::array<int, 4>{0, -200, 1000, 800}));

    // With 2000 units to the em, 'B' on glyph 3 measures 300 × 1000 / 2000 = 150. The upper-case
    // extension shows that the file type is recognised regardless of case.
    made.unitsPerEm = 2000;
    made.horizontalMetrics = -1;
    const auto scaled = TrueType(made.WriteTo(folder, "scaled.TTF"));
    EXPECT_EQ(scaled->getMetric('B').characterWidth, 150);
    EXPECT_EQ(scaled->fontDefinition().ascender, 400);
}

TEST(PdfTrueTypeFonts, RefuseWhatTheyCannotRead) {
    TempFolder folder;
    // A file that cannot be opened and one that opens but is no font give different exceptions, so
    // a caller can tell them apart.
    EXPECT_THROW(TrueType(folder / "missing.ttf"), pdfGenericIOException);
    EXPECT_THROW(TrueType(Testing::SourceDir() / "CMakeLists.txt"), pdfBadFontFileException);
    // These are the bytes of a font that loads under its own name; the extension alone gets it
    // refused.
    std::filesystem::copy_file(Testing::TestFont(), folder / "font.otf");
    EXPECT_THROW(TrueType(folder / "font.otf"), pdfBadFontFileException);

    MadeFont made = SmallFont();
    made.platform = 3, made.encoding = 0;
    EXPECT_THROW(TrueType(made.WriteTo(folder, "symbol.ttf")), pdfCMAPNotSupportedException);
    // The map is also accepted as platform 1, encoding 0, and still takes 'B' to glyph 3.
    made.platform = 1, made.encoding = 0;
    EXPECT_EQ(TrueType(made.WriteTo(folder, "roman.ttf"))->getMetric('B').characterMapping, 3);
    // Starting again from a fresh font leaves the em size as the one fault. Widths are divided by
    // it, so zero has to be refused before any scaling.
    made = SmallFont();
    made.unitsPerEm = 0;
    EXPECT_THROW(TrueType(made.WriteTo(folder, "flat.ttf")), pdfBadFontFileException);
}

TEST(PdfTrueTypeFonts, DescribeTheCharactersUsed) {
    TempFolder folder;
    MadeFont made = SmallFont();
    // With delta 0 the array holds the glyph numbers themselves. 'B' and 'C' share glyph 2 on
    // purpose, to test two characters on one glyph.
    made.segments = {{'A', 'E', 0, {1, 2, 2, 4, 5}}};
    auto font = TrueType(made.WriteTo(folder, "made.ttf"));
    font->SetObjectID(4);
    // Calls add up, and the result is sorted without repeats whatever the order of the text. 'Z'
    // goes into the separate list of missing characters.
    font->addCharacters(u"EAAB");
    font->addCharacters(u"DCZ");
    EXPECT_EQ(font->usedCharacters(), (std::vector<char32_t>{'A', 'B', 'C', 'D', 'E'}));
    EXPECT_EQ(font->missingCharacters(), std::vector<char32_t>{'Z'});
    // Z has no glyph: the missing-glyph shape, glyph 0 of advance 0, is drawn in its place.
    const std::string descendant = font->getFontDescendantText();
    // A new run starts whenever a glyph number is not one above the last. 'A' and 'B' continue
    // from glyph 0 as 0, 1, 2; 'C' repeats 2 and opens a run, and 4 opens another that 5
    // continues.
    EXPECT_NE(descendant.find("/W [0[0 100 200]2[200]4[400 500]]\r\n"), std::string::npos) << descendant;
    // The related objects are numbered from the font's own: with 4 set above, the descendant is 6,
    // the ToUnicode map 7 and the font file 8. These numbers must be kept free for them.
    EXPECT_NE(font->getText().find("/DescendantFonts [6 0 R]\r\n/Encoding /Identity-H\r\n/ToUnicode 7 0 R"),
              std::string::npos);
    EXPECT_NE(font->getFontDescriptorText().find("/FontFile2 8 0 R\r\n"), std::string::npos);

    const std::string toUnicode = font->getToUnicodeText();
    const std::string map = Testing::DecodeHex(toUnicode.substr(toUnicode.find("stream\r\n") + 8));
    // Used characters get one range each, so glyph 2 appears twice, for U+0042 and U+0043. The
    // code space ends at the highest glyph used, 5.
    EXPECT_NE(map.find("<0000><0005>\r\nendcodespacerange\r\n5 beginbfrange\r\n<0001><0001><0041>\r\n"
                       "<0002><0002><0042>\r\n<0002><0002><0043>\r\n"),
              std::string::npos)
        << map;
    EXPECT_TRUE(map.ends_with("CMapName currentdict /CMap defineresource pop\r\nend end"));
    // The map is written in hex, two digits a byte, plus one character for the closing mark.
    EXPECT_NE(toUnicode.find("/Length " + std::to_string(2 * map.size() + 1) + "\r\n"), std::string::npos);

    const std::string stream = font->getStreamText();
    EXPECT_EQ(stream, "8 0 obj\r\n<</Length " + std::to_string(font->subsetStream().size()) + ">>\r\n");

    // A font that no text has used must still give well-formed objects: no /W entry, and a map
    // with zero ranges.
    auto unused = TrueType(made.WriteTo(folder, "unused.ttf"));
    EXPECT_EQ(unused->getFontDescendantText().find("/W"), std::string::npos);
    EXPECT_NE(Testing::DecodeHex(unused->getToUnicodeText().substr(unused->getToUnicodeText().find("stream\r\n") + 8))
                  .find("begincodespacerange\r\n<>\n\rendcodespacerange\r\n0 beginbfrange"),
              std::string::npos);
}

TEST(PdfTrueTypeFonts, DrawWhatTheyLackAsTheMissingGlyphAndReachBeyondTheBasicPlane) {
    TempFolder folder;
    MadeFont made = SmallFont();
    made.glyphs[0].advance = 250;
    made.groups = {{0x1F3E0, 0x1F3E1, 3}};  // two houses, on glyphs 3 and 4
    const auto font = TrueType(made.WriteTo(folder, "made.ttf"));
    EXPECT_EQ(font->MetricOf(0x1F3E1), (CharacterMetric{4, 400}));
    EXPECT_EQ(font->getMetric('A').characterMapping, 2) << "the 16-bit map still serves";
    // The house is two UTF-16 units in the text but one character, hence one glyph number. Three
    // characters give six units, the last pair being the missing glyph 0.
    EXPECT_EQ(font->encodeText(u"A\U0001F3E0中"), std::u16string({0, 2, 0, 3, 0, 0}));
    // 200 for 'A' and 250 for the missing glyph make 450 thousandths, which at size 100 is 45.
    EXPECT_EQ(font->getWordWidth(u"A中", 100), 45) << "a missing character takes the missing glyph's advance";

    font->SetObjectID(4);
    font->addCharacters(u"\U0001F3E1 中 中");
    EXPECT_EQ(font->usedCharacters(), std::vector<char32_t>{0x1F3E1});
    EXPECT_EQ(font->missingCharacters(), (std::vector<char32_t>{U' ', U'中'})) << "this font has no space either";
    const std::string toUnicode = font->getToUnicodeText();
    const std::string map = Testing::DecodeHex(toUnicode.substr(toUnicode.find("stream\r\n") + 8));
    // Beyond U+FFFF the target is a surrogate pair: 0x1F3E1 - 0x10000 = 0xF3E1, whose upper bits
    // 0x3C give D83C and lower ten bits 0x3E1 give DFE1.
    EXPECT_NE(map.find("<0004><0004><d83cdfe1>\r\n"), std::string::npos) << map;
    EXPECT_NE(font->getFontDescendantText().find("/W [0[250]4[400]]"), std::string::npos)
        << font->getFontDescendantText();

    // A document tells once of each font that lacked characters, however often they came.
    pdfDocument document("Tiếng", "Studio");
    document.addTrueTypeFont(made.WriteTo(folder, "body.ttf"), "Body");
    for (int page = 0; page < 2; ++page)
        document.addPage()->addParagraph("AB 中 中", 72, 700, document.getFontReference("Body"), 12, 14, 300, 100);
    // The standard font lacks none of these characters and must add no warning of its own.
    document.addPage()->addParagraph("AB", 72, 700, document.getFontReference("Helvetica"), 12, 14, 300, 100);
    EXPECT_EQ(document.warnings(),
              std::vector<std::string>({"The font Body has no glyph for \" \" (U+0020), \"中\" (U+4E2D); they are "
                                        "drawn as its missing-glyph shape."}));
}

TEST(PdfTrueTypeFonts, SubsetKeepsTheOutlinesAndWidthsOfTheSource) {
    const auto font = TrueType(Testing::TestFont());
    const std::u16string text = u"Façade élévation — Noël à 12 €";
    font->addCharacters(text);
    // The subset is built from the characters recorded so far, so addCharacters has to come first.
    font->createFontSubset();

    FreeType freeType;
    FT_Face source = freeType.Open(Testing::TestFont());
    FT_Face subset = freeType.Open(font->subsetStream());
    ASSERT_NE(subset, nullptr);
    // Encoded text holds the source's glyph numbers, so renumbering in the subset would make pages
    // draw the wrong shapes.
    EXPECT_EQ(subset->num_glyphs, source->num_glyphs) << "glyph numbers stay";
    int composites = 0;
    for (const char16_t unit : text) {
        const unsigned glyph = FT_Get_Char_Index(source, unit);
        composites += IsComposite(source, glyph);
        EXPECT_EQ(OutlineOf(subset, glyph), OutlineOf(source, glyph)) << "U+" << std::hex << int(unit);
        // Two empty outlines would also compare equal, so a shape must be present for everything
        // but the space.
        EXPECT_FALSE(OutlineOf(subset, glyph).points.empty() && unit != u' ');
    }
    EXPECT_GE(composites, 5) << "the accented letters and the dash are built from other glyphs";
    const unsigned unused = FT_Get_Char_Index(source, 'Z');
    EXPECT_FALSE(OutlineOf(source, unused).points.empty());
    // Unused glyphs keep their number but lose their outline, which is where the saving in size
    // comes from.
    EXPECT_TRUE(OutlineOf(subset, unused).points.empty());
    EXPECT_LT(font->subsetStream().size(), std::filesystem::file_size(Testing::TestFont()) / 4);
    FT_Done_Face(subset);
    FT_Done_Face(source);

    // The same holds for a composite of a made font, whose components are reached only through it.
    TempFolder folder;
    const auto made = TrueType(SmallFont().WriteTo(folder, "made.ttf"));
    made->addCharacters(u"F");
    made->createFontSubset();
    FT_Face small = freeType.Open(made->subsetStream());
    // Two squares of four points each show that both components were kept, though no character
    // asked for glyphs 1 and 2. Glyph 5 is neither used nor a component and is empty.
    EXPECT_EQ(OutlineOf(small, 6).points.size(), 8u);
    EXPECT_EQ(OutlineOf(small, 5).points.size(), 0u);
    FT_Done_Face(small);
}

TEST(PdfTrueTypeFonts, DamagedFilesGiveTheWritersExceptions) {
    TempFolder folder;
    const auto source = Testing::ReadBytes(Testing::TestFont());
    // The table directory and the start of every table, where a wrong byte changes what is read.
    AdvancedFileStream reader(source);
    const auto tables = ReadTableDirectory(reader);
    std::vector<std::size_t> places;
    // The directory takes 12 bytes of header and 16 for each table.
    for (std::size_t i = 0; i < 12 + 16 * tables.size(); ++i) places.push_back(i);
    for (const auto& [tag, table] : tables)
        for (std::size_t i = 0; i < std::min<std::size_t>(table.Length, 64); ++i) places.push_back(table.Offset + i);

    std::vector<std::vector<std::uint8_t>> damaged;
    for (const auto& [tag, table] : tables) {
        // Each table is cut once in its middle and once two bytes after its start, so the file
        // ends while that table is being read. The two cases after the loop are a file shorter
        // than the header and an empty one.
        damaged.emplace_back(source.begin(), source.begin() + table.Offset + table.Length / 2);
        damaged.emplace_back(source.begin(), source.begin() + table.Offset + 2);
    }
    damaged.emplace_back(source.begin(), source.begin() + 10);
    damaged.emplace_back();
    // The fixed seed makes the same damage in each run, so a failure can be repeated. Adding or
    // removing a random() call changes the files that follow.
    std::mt19937 random(20261228);
    // One to four bytes are changed, to 0xFF, to zero or to a random value. The cycles of 4 and 3
    // meet every 12 files, so each combination gets 20 of the 240.
    for (int i = 0; i < 240; ++i) {
        auto bytes = source;
        for (int change = 0; change < 1 + i % 4; ++change) {
            const std::size_t at = places[random() % places.size()];
            bytes[at] = i % 3 == 0 ? 0xFF : i % 3 == 1 ? 0x00 : static_cast<std::uint8_t>(random());
        }
        damaged.push_back(std::move(bytes));
    }

    int refused = 0;
    for (std::size_t i = 0; i < damaged.size(); ++i) {
        const auto file = folder.Write("damaged.ttf", std::string(damaged[i].begin(), damaged[i].end()));
        try {
            // The whole path is run, since damage may show only when text is measured or the
            // subset is written. Any other exception, or a crash, fails the test.
            pdfDocument document("t", "a");
            document.addTrueTypeFont(file, "F");
            auto page = document.addPage();
            page->addParagraph("Façade élévation — Noël 0123 AZaz", 10, 700, document.getFontReference("F"), 12, 14,
                               500, 100);
            Testing::Written(document);
        } catch (const pdfException&) {
            ++refused;
        } catch (const pdfGenericIOException&) {
            ++refused;
        }
    }
    // Some altered bytes do no harm, so not every file is refused. The lower bound shows that the
    // damage does reach the code that reads the font.
    EXPECT_GT(refused, static_cast<int>(damaged.size()) / 4);

    // Composite glyphs that point outside the font, or at themselves.
    for (const auto& components : {std::initializer_list<std::pair<int, int>>{{99, 0}}, {{6, 0}, {1, 0}}}) {
        MadeFont made = SmallFont();
        made.glyphs[6].outline = MadeFont::Composite(components);
        const auto font = TrueType(made.WriteTo(folder, "loop.ttf"));
        font->addCharacters(u"F");
        // Glyph 99 does not exist among the seven and must be refused. A glyph that names itself
        // is tolerated, but following its components has to come to an end.
        if (components.begin()->first == 99)
            EXPECT_THROW(font->createFontSubset(), pdfBadFontFileException);
        else
            EXPECT_NO_THROW(font->createFontSubset());
    }
}
