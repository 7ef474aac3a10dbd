/*
 * Lays text out at given widths in the built-in Helvetica and checks the lines, their margins and
 * the text left over. Lay turns a layout into plain UTF-8 structs, so whole lists of lines are
 * compared at once. Later tests go through a document's page, where addParagraph returns the
 * leftover text and the laid lines are read back from the page's elements. The last test follows
 * one paragraph down to the bytes of its content stream.
 */
#include <gtest/gtest.h>

#include "export/pdf/document.h"
#include "export/pdf/exceptions.h"
#include "export/pdf/paragraph.h"
#include "export/pdf/standard_font.h"
#include "export/pdf/text_format.h"
#include "pdf_test_support.h"

using namespace Vellumix;

namespace {

std::shared_ptr<pdfAbstractFont> Helvetica() {
    return pdfFontFactory::getFontObject("Helvetica", 1, fontType::csPredefinedfont);
}

struct Line {
    std::string text;
    float left, top;
    bool operator==(const Line&) const = default;
};

// Stands in the same namespace as Line, so that GoogleTest finds it and prints a mismatch as text
// and margins.
std::ostream& operator<<(std::ostream& out, const Line& line) {
    return out << "{\"" << line.text << "\", " << line.left << ", " << line.top << "}";
}

struct Laid {
    std::vector<Line> lines;
    std::string rest;
};

// Font size 10 and line height 12 are fixed here, which is why a line at the top of the box has a
// top margin of 12.
Laid Lay(std::string_view text, float width, int maxLines = 0, float height = 100,
         predefinedAlignment align = predefinedAlignment::csLeft,
         predefinedAlignmentVertical vertical = predefinedAlignmentVertical::csUp) {
    const auto layout =
        textAdapter::formatParagraph(FromUtf8(text), Helvetica(), 10, width, maxLines, 12, height, align, vertical);
    Laid laid{{}, ToUtf8(layout.rest)};
    for (const auto& line : layout.lines)
        laid.lines.push_back({ToUtf8(line->strLine()), line->lineLeftMargin(), line->lineTopMargin()});
    return laid;
}

}  // namespace

TEST(PdfParagraphs, BreakBetweenWordsToFitTheWidth) {
    // Widths at size 10, trailing blank included: "Hello " 26, "world " 27, "abc " 19.
    struct Case {
        std::string_view text;
        float width;
        std::vector<Line> lines;
    };
    // At width 53, 26 + 27 just fits, and a run of blanks counts as one; at 52 the second word
    // moves down. A "\r\n" is one break, and an empty text still gives one empty line.
    const Case cases[] = {
        {"Hello world", 200, {{"Hello world", 0, 12}}},
        {"Hello   world", 53, {{"Hello world", 0, 12}}},
        {"Hello world", 52, {{"Hello", 0, 12}, {"world", 0, 12}}},
        {"a\n\nb", 200, {{"a", 0, 12}, {"", 0, 12}, {"b", 0, 12}}},
        {"a\r\nb", 200, {{"a", 0, 12}, {"b", 0, 12}}},
        {"", 200, {{"", 0, 12}}},
        // Alone and too long: cropped with an ellipsis, then the next word on a line of its own. A final cropped
        // word is followed by an empty line.
        {"Wonderful abc", 30, {{"Won...", 0, 12}, {"abc", 0, 12}}},
        {"abc Wonderful", 30, {{"abc", 0, 12}, {"Won...", 0, 12}, {"", 0, 12}}},
        {"Www", 5, {{"", 0, 12}, {"", 0, 12}}},
    };
    for (const auto& [text, width, lines] : cases) EXPECT_EQ(Lay(text, width).lines, lines) << text;
}

TEST(PdfParagraphs, PlaceLinesByTheAlignments) {
    const auto font = Helvetica();
    EXPECT_FLOAT_EQ(textAdapter::createNewLine(u"abc", predefinedAlignment::csRight, 100, 30,
                                               predefinedAlignmentVertical::csUp, 12, 50, font)
                        ->lineLeftMargin(),
                    70);
    // "abc " is 19 wide, so 81 of the 100 stay free: centred text starts at half of that, 40.5,
    // and right-aligned text at 81.
    EXPECT_EQ(Lay("abc", 100, 0, 40, predefinedAlignment::csCenter).lines, (std::vector<Line>{{"abc", 40.5f, 12}}));
    // Every line moves by the same amount, which suits one-line labels.
    EXPECT_EQ(Lay("abc\nabc", 100, 0, 40, predefinedAlignment::csLeft, predefinedAlignmentVertical::csMiddle).lines,
              (std::vector<Line>{{"abc", 0, 23}, {"abc", 0, 23}}));
    EXPECT_EQ(Lay("abc", 100, 0, 40, predefinedAlignment::csRight, predefinedAlignmentVertical::csBottom).lines,
              (std::vector<Line>{{"abc", 81, 40}}));
}

TEST(PdfParagraphs, GiveBackWhatFindsNoRoom) {
    pdfDocument document("t", "a");
    auto page = document.addPage();
    const auto font = document.getFontReference("Helvetica");
    // A height of 25 holds two lines of 12, and "one two" is wider than 30, so each line takes one
    // word and the other two come back.
    EXPECT_EQ(page->addParagraph("one two three four", 0, 100, font, 10, 12, 30, 25), "three four");
    // The break that ends "one" is used up with its line; the one that makes the empty line is
    // handed back.
    EXPECT_EQ(page->addParagraph("one\n\ntwo", 0, 100, font, 10, 12, 100, 12), "\ntwo");
    EXPECT_EQ(page->addParagraph("one two", 0, 100, font, 10, 12, 100, 25), "");
    EXPECT_THROW(page->addParagraph("one", 0, 100, nullptr, 10, 12, 100, 25), Exceptions::pdfFontNotLoadedException);
    // A box lower than one line, or a line height of 0, sets no limit.
    EXPECT_EQ(page->addParagraph("one two three", 0, 100, font, 10, 12, 20, 5), "");
    EXPECT_EQ(page->addParagraph("one two three", 0, 100, font, 10, 0, 20, 0), "");

    const auto& elements = page->elements();
    const auto lines = [&](int index) {
        return std::dynamic_pointer_cast<paragraphElement>(elements[index])->content().Count();
    };
    EXPECT_EQ(lines(0), 2);
    // The call that threw must add no element, or index 3 would be another paragraph.
    EXPECT_EQ(lines(3), 4) << "one, two, a cropped word and the empty line after it";
    EXPECT_EQ(lines(4), 4);
}

TEST(PdfParagraphs, ContentStreamIsHexadecimal) {
    EXPECT_EQ(textAdapter::HEXFormatter(u"q\r\n"), "710D0A");
    EXPECT_THROW(textAdapter::HEXFormatter(u"\u0100"), std::out_of_range);
    EXPECT_EQ(textAdapter::checkText(u"a(b)\\"), u"a\\(b\\)\\\\");

    pdfDocument document("t", "a");
    auto page = document.addPage();
    page->addParagraph("Hello (x) \\ €", 72, 700.5f, document.getFontReference("Helvetica"), 12, 14, 300, 100,
                       pdfColor(255, 0, 0));
    auto& paragraph = *page->elements()[0];
    paragraph.setObjectID(9);
    const std::string text = paragraph.getText();
    const std::string hex = text.substr(text.find("stream\r\n") + 8);
    // The length counts the hexadecimal digits and the closing '>', hence the + 1.
    EXPECT_EQ(std::stoul(text.substr(text.find("/Length ") + 8)), hex.find(">\r\nendstream") + 1);
    EXPECT_NE(text.find("/Filter [/ASCIIHexDecode]"), std::string::npos);
    // The first Td goes to the given place, the second one line of 14 down, so the text stands
    // below y = 700.5. The euro sign is written as the octal escape for byte 0x80.
    EXPECT_EQ(Testing::DecodeHex(hex),
              "q\r\nBT\r\n/F1 12 Tf\r\n1 0 0 rg\r\n72.00 700.50 Td\r\n14 TL\r\n0.00 -14.00 Td\r\n"
              "(Hello \\(x\\) \\\\ \\200) Tj\r\n-0.00 0 Td\r\nET\r\nQ\r\n");
}
