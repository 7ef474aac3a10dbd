/*
 * Writes whole documents and has qpdf, poppler and MuPDF check, render and read them, so the
 * output is judged by programs outside this code. DrawSampler puts shapes, images and text at
 * fixed places, and the main test samples pixels and searches the extracted text for them. Its
 * coordinates and the samples therefore belong together and must change together. Readers runs the
 * commands and keeps the rendered pages in its own folder. The last test feeds in a made font
 * whose glyph numbers equal line-end bytes.
 */
#include <gtest/gtest.h>

#include "export/pdf/document.h"
#include "pdf_test_support.h"

using namespace Vellumix;
using Testing::RunCommand;
using Testing::TempFolder;

namespace {

constexpr const char* kAccented = "Façade élévation — Noël à Zürich, 12 €";
constexpr const char* kStandard = "Plan côté cour: 5 €";

// Every kind of drawing, text in both kinds of font, and images with and without masks, at known places.
void DrawSampler(pdfDocument& document) {
    // The font has to be added under its name before a reference to it is asked for; Helvetica
    // needs no such step.
    document.addTrueTypeFont(Testing::TestFont(), "Body");
    const auto body = document.getFontReference("Body");
    const auto helvetica = document.getFontReference("Helvetica");

    const std::vector<std::uint8_t> blue = {0, 0, 255, 0, 0, 255, 0, 0, 255, 0, 0, 255};
    // The clear pixel is red on purpose: if a reader got no mask, red would show where the test
    // expects white.
    const std::vector<std::uint8_t> halfGreen = {255, 0, 0, 0, 0, 200, 0, 255};  // left clear, right green
    document.addImageReference({2, 2, PixelFormat::Rgb8, blue}, {}, "blue");
    document.addImageReference({2, 1, PixelFormat::Rgba8, halfGreen}, {}, "green");

    auto page = document.addPage();
    page->drawRectangle(50, 50, 150, 100, pdfColor(255, 0, 0), pdfColor(255, 0, 0));
    // The height comes before the width: the image covers x from 200 to 300, which is why the
    // sample at x = 250 lies well inside it.
    page->addImage(document.getImageReference("blue"), 200, 50, 50, 100);
    page->addImage(document.getImageReference("green"), 350, 50, 50, 100);
    // A positive fourth number draws a ring or an outline and leaves the middle open; -1, as
    // further down, fills the shape.
    page->drawCircle(100, 300, 40, 10, pdfColor(0, 128, 0), pdfColor(0, 128, 0));
    page->drawRoundRectangle(200, 250, 300, 350, 5, 20, 20, 20, 20, pdfColor(0, 0, 255), pdfColor(0, 0, 255));
    // The sample at (351, 349) is about 12.7 away from (360, 340), the centre of a corner of
    // radius 10, so it must stay white.
    page->drawRoundRectangle(350, 250, 450, 350, -1, 10, 30, 10, 30, pdfColor(255, 0, 255), pdfColor(255, 0, 255));
    page->drawLine(50, 400, 550, 400, predefinedLineStyle::csOutlined, pdfColor::Black, 2);
    page->drawCircle(500, 300, 20, -1, pdfColor::Black, pdfColor(255, 255, 0), predefinedLineStyle::csNormal, 3);
    page->addParagraph(kAccented, 50, 750, body, 14, 18, 500, 40, pdfColor(RgbaColor{0.1f, 0.1f, 0.4f, 1}));
    page->addParagraph(kStandard, 50, 700, helvetica, 12, 14, 500, 40, pdfColor::Black, predefinedAlignment::csRight);
    page->addText("Texte seul", 50, 600, body, 10);

    // A second page of another size, with an empty line in its text and an image placed without a
    // size.
    auto second = document.addPage(predefinedPageSize::csA4Page);
    second->addParagraph("Deuxième page\n\nchâteau d'eau", 72, 770, body, 12, 16, 300, 200);
    second->addImage(document.getImageReference("blue"), 72, 72);
}

struct Readers {
    TempFolder folder;

    void CheckAll(const std::filesystem::path& file) {
        // The quotes let a path hold blanks. Both the status and the sentence in the output are
        // tested.
        const auto check = RunCommand("qpdf --check '" + file.string() + "'");
        EXPECT_EQ(check.status, 0) << check.output;
        EXPECT_NE(check.output.find("No syntax or stream encoding errors found"), std::string::npos) << check.output;
        const auto poppler = RunCommand("pdftoppm -r 36 '" + file.string() + "' '" + (folder / "p").string() + "'");
        EXPECT_EQ(poppler.status, 0) << poppler.output;
        // A reader can repair a faulty file, complain and still return 0, so silence is required
        // as well.
        EXPECT_EQ(poppler.output, "") << "poppler complains";
        const auto mupdf =
            RunCommand("mutool draw -q -r 36 -o '" + (folder / "m%d.ppm").string() + "' '" + file.string() + "'");
        EXPECT_EQ(mupdf.status, 0) << mupdf.output;
        // This build of MuPDF always says that it has no colour management; that says nothing of the file.
        const std::string_view noColourManagement = "warning: ICC support is not available\n";
        std::string complaints = mupdf.output;
        // Takes away one occurrence only; anything else that MuPDF prints still fails the test.
        if (const auto at = complaints.find(noColourManagement); at != std::string::npos)
            complaints.erase(at, noColourManagement.size());
        EXPECT_EQ(complaints, "") << "MuPDF complains";
    }

    /// The text that poppler and MuPDF extract, one after the other.
    std::string Text(const std::filesystem::path& file) {
        const auto poppler = RunCommand("pdftotext -enc UTF-8 -layout '" + file.string() + "' -");
        EXPECT_EQ(poppler.status, 0) << poppler.output;
        // Messages are thrown away here, as they would mix with the extracted text; CheckAll looks
        // at them.
        const auto mupdf = RunCommand("mutool draw -q -F txt -o - '" + file.string() + "' 2>/dev/null");
        EXPECT_EQ(mupdf.status, 0) << mupdf.output;
        return poppler.output + "\n" + mupdf.output;
    }

    /// Page 1 at one pixel a point, by poppler and by MuPDF.
    std::pair<Testing::Rendering, Testing::Rendering> Render(const std::filesystem::path& file) {
        // At 72 pixels an inch, one pixel is one point. The status is not looked at: without an
        // image, ReadPpm throws. Poppler pads page numbers to the length of the page count, so the
        // name "page-1.ppm" holds for documents of fewer than ten pages.
        RunCommand("pdftoppm -r 72 -f 1 -l 1 '" + file.string() + "' '" + (folder / "page").string() + "'");
        RunCommand("mutool draw -q -r 72 -o '" + (folder / "mupdf.ppm").string() + "' '" + file.string() + "' 1");
        return {Testing::ReadPpm(folder / "page-1.ppm"), Testing::ReadPpm(folder / "mupdf.ppm")};
    }
};

// Allows 40 steps in each channel for smoothed edges and small differences in colour between the
// readers. An expected green of 128 accepts 88 to 168, while black and white stay far apart.
bool Near(std::array<int, 3> color, std::array<int, 3> expected) {
    for (int i = 0; i < 3; ++i)
        if (std::abs(color[i] - expected[i]) > 40) return false;
    return true;
}

}  // namespace

TEST(PdfReaders, ReadAndDrawEveryKindOfOutput) {
    TempFolder folder;
    Readers readers;
    pdfDocument sampler("Carnet de visite — été", "Atelier Morvane");
    DrawSampler(sampler);
    sampler.createPDF(folder / "sampler.pdf");
    readers.CheckAll(folder / "sampler.pdf");
    // Written again, the same document gives the same file, readable whole.
    sampler.createPDF(folder / "again.pdf");
    readers.CheckAll(folder / "again.pdf");
    // Compared byte for byte: a write that left numbers or lists changed in the document would
    // show here.
    EXPECT_EQ(folder.Read("again.pdf"), folder.Read("sampler.pdf"));

    const std::string text = readers.Text(folder / "sampler.pdf");
    // Two, as Text joins what both readers extract and each must find the phrase once.
    EXPECT_EQ(Testing::Occurrences(text, kAccented), 2) << text;
    EXPECT_EQ(Testing::Occurrences(text, kStandard), 2) << text;
    EXPECT_NE(text.find("Texte seul"), std::string::npos) << text;
    EXPECT_NE(text.find("château d'eau"), std::string::npos) << text;

    const auto [poppler, mupdf] = readers.Render(folder / "sampler.pdf");
    for (const auto* page : {&poppler, &mupdf}) {
        // Asserted before any sampling, because the width decides where a pixel lies in the buffer
        // and the height turns y over.
        ASSERT_EQ(page->width, 612);
        ASSERT_EQ(page->height, 792);
        // Rendered rows count from the top, so the page point (100, 75) is read at row 792 - 75 =
        // 717.
        const auto at = [&](int x, int y) { return page->At(x, 792 - y); };  // page points, y up
        EXPECT_TRUE(Near(at(100, 75), {255, 0, 0})) << "the rectangle";
        EXPECT_TRUE(Near(at(250, 75), {0, 0, 255})) << "the opaque image";
        EXPECT_TRUE(Near(at(375, 75), {255, 255, 255})) << "the clear half of the masked image";
        EXPECT_TRUE(Near(at(425, 75), {0, 200, 0})) << "the opaque half of the masked image";
        EXPECT_TRUE(Near(at(100, 300), {255, 255, 255})) << "the ring's hole";
        EXPECT_TRUE(Near(at(135, 300), {0, 128, 0})) << "the ring";
        EXPECT_TRUE(Near(at(250, 300), {255, 255, 255})) << "inside the outline";
        EXPECT_TRUE(Near(at(202, 300), {0, 0, 255})) << "the outline";
        EXPECT_TRUE(Near(at(400, 300), {255, 0, 255})) << "the filled rounded rectangle";
        EXPECT_TRUE(Near(at(351, 349), {255, 255, 255})) << "its rounded corner";
        EXPECT_TRUE(Near(at(500, 300), {255, 255, 0})) << "the disc";
    }

    // Documents with less in them: a single empty page, and a registered font that nothing uses.
    pdfDocument empty("", "");
    empty.addPage();
    empty.createPDF(folder / "empty.pdf");
    readers.CheckAll(folder / "empty.pdf");
    pdfDocument unused("unused", "");
    // "Body" is registered but no text uses it, and the file must still pass every reader.
    unused.addTrueTypeFont(Testing::TestFont(), "Body");
    unused.getFontReference("Times-Italic");
    unused.addPage()->addParagraph("Times", 72, 700, unused.getFontReference("Times-Italic"), 12, 14, 300, 100);
    unused.createPDF(folder / "unused.pdf");
    readers.CheckAll(folder / "unused.pdf");
    EXPECT_NE(readers.Text(folder / "unused.pdf").find("Times"), std::string::npos);
}

TEST(PdfReaders, GlyphBytesThatLookLikeLineEndsReadBack) {
    // Glyph 13 is written as the bytes 0 and 13; a raw 13 inside a string would be read as 10.
    TempFolder folder;
    Testing::MadeFont made;
    // Glyph 0 is empty and has no width; the loop adds squares as glyphs 1 to 14, enough to reach
    // 13.
    made.glyphs.push_back({{}, 0});
    for (int i = 1; i <= 14; ++i) made.glyphs.push_back({Testing::MadeFont::Square(500), 600});
    // A delta is added to the character code: 'A' is 65, and 65 - 52 gives glyph 13; 'B' is 66,
    // and 66 - 56 gives glyph 10.
    made.segments = {{'A', 'A', static_cast<std::int16_t>(13 - 'A'), {}},
                     {'B', 'B', static_cast<std::int16_t>(10 - 'B'), {}}};
    pdfDocument document("t", "a");
    document.addTrueTypeFont(made.WriteTo(folder, "made.ttf"), "Made");
    document.addPage()->addParagraph("ABA", 72, 700, document.getFontReference("Made"), 24, 30, 400, 100);
    const std::string file = Testing::Written(document);
    // Byte 13 must come out as a backslash and "r", while byte 10 may stand as it is. The explicit
    // length is needed because the text holds zero bytes. Object 11 rests on the order in which
    // the document hands out numbers.
    EXPECT_NE(Testing::DecodeHex(Testing::StreamOf(file, 11)).find(std::string("(\0\\r\0\n\0\\r) Tj", 12)),
              std::string::npos);
    folder.Write("made.pdf", file);
    Readers readers;
    readers.CheckAll(folder / "made.pdf");
    // Readers get letters back only through the font's map from glyphs to characters, so this
    // tests that map too.
    EXPECT_EQ(Testing::Occurrences(readers.Text(folder / "made.pdf"), "ABA"), 2);
}
