/*
 * Checks the small value types and converters below the PDF writer: number formats, rounding,
 * colours, text encodings, glyph names, collections and pixel buffers. No document is written, and
 * the tests do not depend on each other. Most list inputs beside the exact text or bytes expected,
 * since these go into the file as they are. The number test changes the global locale for a while
 * and has to put it back.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <locale>

#include "export/pdf/collections.h"
#include "export/pdf/color.h"
#include "export/pdf/glyph_converter.h"
#include "export/pdf/text_format.h"
#include "export/pdf/texture_helper.h"

using namespace Vellumix;

namespace {

// A locale that writes decimal commas and groups thousands, as many devices do.
struct CommaPunctuation : std::numpunct<char> {
    char do_decimal_point() const override { return ','; }
    char do_thousands_sep() const override { return '.'; }
    // The character with the value 3, not the digit: groups of three.
    std::string do_grouping() const override { return "\3"; }
};

}  // namespace

TEST(PdfNumbers, KeepOneFormatWhateverTheLocale) {
    // The locale object takes over the new facet and deletes it, so nothing here has to free it.
    const std::locale previous = std::locale::global(std::locale(std::locale::classic(), new CommaPunctuation));
    struct Case {
        std::string written, expected;
    };
    // Every text is made while the comma locale is in force, as the array is filled here; the
    // comparison can wait. 12.125 is exact in binary and shows that halves go away from zero. 64 /
    // 255 is 0.25098, and colours keep three significant digits of it.
    const Case cases[] = {
        {FormatCoordinate(12.5f), "12.50"},
        {FormatCoordinate(0), "0.00"},
        {FormatCoordinate(1234.567f), "1234.57"},
        {FormatCoordinate(-3.25f), "-3.25"},
        {FormatCoordinate(12.125f), "12.13"},
        {FormatCoordinate(-12.125f), "-12.13"},
        {FormatCoordinate(123456789.0), "123456789.00"},
        {FormatColorComponent(0), "0"},
        {FormatColorComponent(1), "1"},
        {FormatColorComponent(0.5f), "0.5"},
        {FormatColorComponent(64 / 255.0f), "0.251"},
        {FormatColorComponent(0.00001234), "0.0000123"},
        {FormatLineWidth(0.5f), "0.5"},
        {FormatLineWidth(1), "1"},
        {FormatLineWidth(2.25f), "2.25"},
        {FormatLineWidth(1.0 / 3), "0.3333333"},
    };
    // Put back before anything is compared, so the messages and the tests that follow see the
    // usual locale.
    std::locale::global(previous);
    for (const auto& [written, expected] : cases) EXPECT_EQ(written, expected);
}

TEST(PdfNumbers, RoundHalvesToEven) {
    EXPECT_EQ(RoundHalfEven(13.34), 13);
    // Both neighbours are equally near, and the even one wins: 12.5 goes down to 12, 13.5 up to
    // 14.
    EXPECT_EQ(RoundHalfEven(12.5), 12);
    EXPECT_EQ(RoundHalfEven(13.5), 14);
    EXPECT_EQ(RoundHalfEven(-2.5), -2);
}

TEST(PdfColor, ComponentTextsFromEveryForm) {
    struct Case {
        pdfColor color;
        std::string r, g, b;
    };
    // Whole numbers and hexadecimal digits are divided by 255 and cut to two decimals without a
    // leading zero: 128 gives .5, 13 gives .05 and 191 gives .75. The RgbaColor form keeps three
    // digits and the zero, and its alpha does not show in the three texts.
    const Case cases[] = {
        {pdfColor(128, 0, 255), ".5", "0", "1"},
        {pdfColor(13, 191, 0), ".05", ".75", "0"},
        {pdfColor(std::string_view("FF8000")), "1", ".5", "0"},
        {pdfColor(RgbaColor{64 / 255.0f, 1, 0, 0.3f}), "0.251", "1", "0"},
        {pdfColor::White, "1", "1", "1"},
    };
    for (const auto& [color, r, g, b] : cases) {
        EXPECT_EQ(color.rColor(), r);
        EXPECT_EQ(color.gColor(), g);
        EXPECT_EQ(color.bColor(), b);
        EXPECT_TRUE(color.isColor());
    }
    EXPECT_FALSE(pdfColor::NoColor.isColor());
    // One empty component is enough to make it no colour.
    EXPECT_FALSE(pdfColor("1", "", "0").isColor());
    EXPECT_THROW(pdfColor(std::string_view("12345G")), std::invalid_argument);
    EXPECT_THROW(pdfColor(std::string_view("FFF")), std::invalid_argument);
}

TEST(PdfText, ConvertsAtTheEdge) {
    EXPECT_EQ(FromUtf8("Façade €"), u"Façade €");
    EXPECT_EQ(FromUtf8("a\xF0\x9F\x8F\xA0z"), u"a\U0001F3E0z") << "characters beyond U+FFFF are surrogate pairs";
    EXPECT_EQ(ToUtf8(u"a\U0001F3E0z"), "a\xF0\x9F\x8F\xA0z");
    // C3 opens a sequence of two bytes, but "z" cannot continue it: the lone byte is replaced and
    // "z" is kept.
    EXPECT_EQ(FromUtf8("a\xC3z"), u"a\uFFFDz");
    EXPECT_EQ(FromUtf8("\xC0\xAF"), u"\uFFFD\uFFFD") << "an overlong form is malformed";
    EXPECT_EQ(ToUtf8(u"Noël — à"), "Noël — à");
    // Each character outside ASCII becomes one question mark.
    EXPECT_EQ(ToAscii(u"Café (1)"), "Caf? (1)");
}

TEST(PdfGlyphNames, LookUpBothWays) {
    // The codes are octal escapes for a PDF string: the euro sign is byte 0x80, written \200, and
    // "A" is 65, written \101. What is not found gives an empty text, or 0 when a character is
    // asked for.
    EXPECT_EQ(GlyphConverter::pdfCodeFromUnicode(0x20AC), "\\200");
    EXPECT_EQ(GlyphConverter::pdfCodeFromGlyph("bullet"), "\\225");
    EXPECT_EQ(GlyphConverter::pdfCodeFromGlyph("A"), "\\101");
    EXPECT_EQ(GlyphConverter::pdfCodeFromUnicode(0x0141), "") << "Lslash is not in the code page";
    EXPECT_EQ(GlyphConverter::UnicodeFromGlyph("eacute"), 0xE9);
    EXPECT_EQ(GlyphConverter::UnicodeFromGlyph("no-such-glyph"), 0);
    EXPECT_EQ(GlyphConverter::GlyphFromUnicode('A'), "A");
    EXPECT_EQ(GlyphConverter::GlyphFromUnicode(0xE000), "");
}

TEST(PdfCollections, EnumerateInInsertionOrderAndCopyShallowly) {
    NamedTable<int> table;
    // The names are out of alphabetical order, so a table that sorted its keys would fail below.
    for (const char* name : {"zeta", "alpha", "mid"}) table.Add(name, std::make_shared<int>(name[0]));
    const auto order = [](const NamedTable<int>& t) {
        std::string names;
        for (const auto& [key, value] : t) names += key + " ";
        return names;
    };
    EXPECT_EQ(order(table), "zeta alpha mid ");
    EXPECT_EQ(order(table), order(table));
    // A name that is already there is refused, and the order checked after the removal shows that
    // the table did not change.
    EXPECT_THROW(table.Add("alpha", nullptr), std::invalid_argument);

    const auto copy = table.Clone();
    table.Remove("zeta");
    EXPECT_EQ(order(table), "alpha mid ");
    EXPECT_EQ(copy.Count(), 3);
    // Equal pointers mean that the copy shares its values with the table; only the list of entries
    // is its own. Hence removing "zeta" leaves the copy at three.
    EXPECT_EQ(copy["alpha"], table["alpha"]);
    EXPECT_TRUE(table.ContainsValue(copy["mid"]));
    // A missing name gives null and does not throw.
    EXPECT_EQ(table["zeta"], nullptr);

    ItemList<int> list;
    list.Add(std::make_shared<int>(1));
    list.Add(std::make_shared<int>(2));
    ItemList<int> copied;
    copied.AddRange(list);
    EXPECT_EQ(copied[0], list[0]);
    EXPECT_EQ(copied[1], list[1]);
    EXPECT_EQ(copied.IndexOf(list[1]), 1);
}

TEST(PdfTextureHelper, RemapsRowsAndTints) {
    // 2 x 2, row 0 at the bottom: pixel i has red 10 × i.
    const std::vector<std::uint8_t> rgba = {0, 1, 2, 255, 10, 11, 12, 128, 20, 21, 22, 64, 30, 31, 32, 0};
    const PixelView view{2, 2, PixelFormat::Rgba8, rgba};
    // Takes every third byte, which works only if the result is packed RGB with the alpha left
    // out.
    const auto reds = [](const std::vector<std::uint8_t>& rgb) {
        std::vector<int> r;
        for (std::size_t i = 0; i < rgb.size(); i += 3) r.push_back(rgb[i]);
        return r;
    };
    // The first flag mirrors each row, the second swaps the rows: 0 10 / 20 30 turns into 10 0 /
    // 30 20 or 20 30 / 0 10.
    EXPECT_EQ(reds(PdfTextureHelper::RawRgbBuffer(view, {}, false, false)), (std::vector{0, 10, 20, 30}));
    EXPECT_EQ(reds(PdfTextureHelper::RawRgbBuffer(view, {}, false, true)), (std::vector{20, 30, 0, 10}));
    EXPECT_EQ(reds(PdfTextureHelper::RawRgbBuffer(view, {}, true, false)), (std::vector{10, 0, 30, 20}));
    EXPECT_EQ(reds(PdfTextureHelper::RawRgbBuffer(view, {}, true, true)), (std::vector{30, 20, 10, 0}));

    const std::vector<std::uint8_t> white = {255, 255, 255};
    // 255 × 0.5 is 127.5, and the fraction is dropped.
    EXPECT_EQ(PdfTextureHelper::RawRgbBuffer({1, 1, PixelFormat::Rgb8, white}, {0.5f, 1, 1, 1}, false, false),
              (std::vector<std::uint8_t>{127, 255, 255}));
    // Tints beyond 0..1 stay within the bytes.
    EXPECT_EQ(PdfTextureHelper::RawRgbBuffer({1, 1, PixelFormat::Rgb8, white}, {2, -1, NAN, 1}, false, false),
              (std::vector<std::uint8_t>{255, 0, 0}));

    std::vector<std::uint8_t> rgb, alpha;
    PdfTextureHelper::RawRgbAndAlphaBuffer(view, {1, 1, 1, 0.5f}, rgb, alpha, false, true);
    // Swapping the rows turns the alphas 255, 128, 64, 0 into 64, 0, 255, 128, and half of each,
    // rounded down, gives these bytes.
    EXPECT_EQ(alpha, (std::vector<std::uint8_t>{32, 0, 127, 64}));
    EXPECT_EQ(rgb.size(), 12u);
    EXPECT_EQ(PdfTextureHelper::RawAlphaBuffer(view, 1, false, false), (std::vector<std::uint8_t>{255, 128, 64, 0}));

    EXPECT_TRUE(PdfTextureHelper::HasAlphaFormat(view));
    // Rgbx8 also has four bytes a pixel, but the fourth is not an alpha.
    EXPECT_FALSE(PdfTextureHelper::HasAlphaFormat({2, 2, PixelFormat::Rgbx8, rgba}));
    EXPECT_FALSE(PdfTextureHelper::HasAlphaFormat({1, 1, PixelFormat::Rgb8, white}));
    // 3 × 2 pixels need 24 bytes and the buffer has 16; a negative size is refused as well.
    EXPECT_THROW(PdfTextureHelper::RawRgbBuffer({3, 2, PixelFormat::Rgba8, rgba}, {}, false, false),
                 std::invalid_argument);
    EXPECT_THROW(PdfTextureHelper::RawRgbBuffer({-1, 2, PixelFormat::Rgba8, rgba}, {}, false, false),
                 std::invalid_argument);
}
