/*
 * Builds documents through pdfDocument and checks the bytes that come out: object numbering, the
 * cross-reference table, strings, images with their masks, and what a failed or interrupted save
 * leaves on disk. Fonts and images are registered on the document under a name, and pages then
 * draw with the references that it returns. Object numbers follow the order of writing, so the
 * image test writes the document first and compares the numbers afterwards. The save tests work in
 * a temporary folder and compare the target with the file that an earlier save left there.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <regex>

#include "export/pdf/document.h"
#include "export/pdf/exceptions.h"
#include "export/pdf/image_reference.h"
#include "engine/core/files.h"
#include "pdf_test_support.h"

using namespace Vellumix;
using namespace Vellumix::Exceptions;
using Testing::Occurrences;
using Testing::TempFolder;

namespace {

// The object number that each "N 0 obj" line of the file starts, with the offset of that line.
std::vector<std::pair<int, std::size_t>> Objects(const std::string& file) {
    std::vector<std::pair<int, std::size_t>> objects;
    const std::regex header("\r\n([0-9]+) 0 obj\r\n");
    // A match begins at the CR LF before the number, so adding 2 gives the offset of the first
    // digit, the same position that the cross-reference table records.
    for (auto it = std::sregex_iterator(file.begin(), file.end(), header); it != std::sregex_iterator(); ++it)
        objects.emplace_back(std::stoi((*it)[1]), it->position() + 2);
    return objects;
}

}  // namespace

TEST(PdfDocument, NumbersObjectsInWritingOrder) {
    pdfDocument document("Plans", "Studio");
    document.addTrueTypeFont(Testing::TestFont(), "Body");
    document.addTrueTypeFont(Testing::SourceDir() / "no-such.ttf", "Body");  // the name is taken: nothing is read
    auto page = document.addPage();
    page->addParagraph("Hello", 10, 700, document.getFontReference("Body"), 12, 14, 200, 100);
    page->drawRectangle(10, 10, 20, 20, pdfColor::Black, pdfColor::White);
    const std::string file = Testing::Written(document);

    // Catalog, information, outlines, the font's five objects, the page tree, the page and its two elements.
    const auto objects = Objects(file);
    // 1 + 1 + 1 + 5 + 1 + 1 + 2 = 12. The font therefore takes 4 to 8, the page tree 9, the page
    // 10 and its elements 11 and 12, which the references checked below repeat. /Size is 13
    // because it also counts the free object 0.
    ASSERT_EQ(objects.size(), 12u);
    for (std::size_t i = 0; i < objects.size(); ++i) EXPECT_EQ(objects[i].first, static_cast<int>(i + 1));
    EXPECT_NE(file.find("/Pages 9 0 R"), std::string::npos);
    EXPECT_NE(file.find("/Kids [10 0 R ]"), std::string::npos);
    EXPECT_NE(file.find("/Font <</F1 4 0 R >>\r\n"), std::string::npos);
    EXPECT_NE(file.find("/Contents [11 0 R 12 0 R ]\r\n"), std::string::npos);
    EXPECT_EQ(file.find("/XObject"), std::string::npos);
    EXPECT_NE(file.find("/Size 13\r\n"), std::string::npos);

    // The header is "%PDF-1.5" and the first object starts right after it; every offset of the table points at the
    // first digit of its object's line.
    EXPECT_TRUE(file.starts_with("%PDF-1.5\r\n1 0 obj\r\n"));
    // "startxref" and its CR LF are 11 characters long, and stoul stops at the line end after the
    // number.
    const std::size_t table = std::stoul(file.substr(file.rfind("startxref\r\n") + 11));
    EXPECT_EQ(file.substr(table, 6), "xref\r\n");
    // The 12 covers "xref" and "0 13", each with its CR LF; the further 20 skip the entry of
    // object 0. An entry is 10 + 1 + 5 + 1 + 1 + 2 = 20 bytes. The 12 holds only while the object
    // count has two digits.
    const std::string entries = file.substr(table + 12 + 20, objects.size() * 20);
    for (std::size_t i = 0; i < objects.size(); ++i) {
        EXPECT_EQ(entries.substr(i * 20, 20), fmt::format("{:010} 00000 n\r\n", objects[i].second));
    }
    EXPECT_EQ(objects[0].second, 10u);
    EXPECT_TRUE(file.ends_with("%%EOF"));
    EXPECT_NE(file.find("/Version /1.4\r\n"), std::string::npos);
}

TEST(PdfDocument, WritesTheFrameAsItsReadersExpect) {
    // A single character beyond ASCII, such as the ç here, turns the whole string into hexadecimal
    // UTF-16, where the brackets and the backslash need no escape.
    pdfDocument document("Plan (A) \\ Façade", "Ünal");
    document.setCreationDate(std::chrono::year(2026) / 3 / 7);
    document.addPage();
    document.addPage(predefinedPageSize::csA4Page)->drawCircle(1, 1, 1, -1, pdfColor::Black, pdfColor::Black);
    const std::string file = Testing::Written(document);
    // A title beyond ASCII is UTF-16 with its byte-order mark; one within it is a literal string, escaped.
    EXPECT_NE(file.find("/Title <FEFF0050006C0061006E00200028004100290020005C002000460061"
                        "00E7006100640065>\r\n/Author <FEFF00DC006E0061006C>\r\n/Creator (Vellumix_2.0)\r\n"
                        "/CreationDate (20260307)\r\n"),
              std::string::npos)
        << file;
    pdfDocument plain("Plan (A) \\ 1", "Studio");
    plain.addPage();
    EXPECT_NE(Testing::Written(plain).find("/Title (Plan \\(A\\) \\\\ 1)\r\n/Author (Studio)\r\n"), std::string::npos);
    EXPECT_NE(file.find("/Type /Outlines\r\n/Count 0\r\n"), std::string::npos);
    EXPECT_EQ(file.find("/PageMode"), std::string::npos);
    // Without fonts the page tree is object 4, right after the three frame objects, so the two
    // pages are 5 and 6.
    EXPECT_NE(file.find("/Count 2\r\n/Kids [5 0 R 6 0 R ]\r\n"), std::string::npos);
    EXPECT_NE(file.find("/MediaBox [0 0 612 792]\r\n/CropBox [0 0 612 792]\r\n/Rotate 0\r\n"
                        "/ProcSet [/PDF /Text /ImageC]\r\n>>"),
              std::string::npos)
        << "a page without elements has no contents";
    EXPECT_NE(file.find("/MediaBox [0 0 595 842]"), std::string::npos);
    EXPECT_EQ(Occurrences(file, "/Contents"), 1);
    EXPECT_EQ(file.find("/Font"), std::string::npos);
    // Every line of the frame ends with CR LF.
    EXPECT_EQ(std::regex_search(file, std::regex("[^\r]\n")), false);

    pdfDocument outlined("t", "a", true);
    outlined.addPage();
    EXPECT_NE(Testing::Written(outlined).find("/Outlines 3 0 R\r\n/PageMode /UseOutlines\r\n"), std::string::npos);
    // A size outside the enumeration does not throw; it gives a page of width 0.
    EXPECT_EQ(document.addPage(static_cast<predefinedPageSize>(7))->width(), 0);
    EXPECT_EQ(document.addPage(predefinedPageSize::csA1Page)->height(), 2384);
}

TEST(PdfDocument, RegistersImagesWithTheirMasks) {
    // 2 x 1, the left pixel red and half transparent.
    const std::vector<std::uint8_t> rgba = {255, 0, 0, 128, 0, 0, 255, 255};
    const std::vector<std::uint8_t> rgb = {255, 255, 255, 10, 20, 30};
    pdfDocument document("t", "a");
    // Four calls leave five images: "opaque", "faded" and "sign", plus a mask each for the last
    // two. The final call must add neither an image nor a mask, as its name is taken.
    document.addImageReference({2, 1, PixelFormat::Rgb8, rgb}, {}, "opaque");
    document.addImageReference({2, 1, PixelFormat::Rgb8, rgb}, {0.5f, 1, 1, 0.5f}, "faded");
    document.addImageReference({2, 1, PixelFormat::Rgba8, rgba}, {}, "sign");
    document.addImageReference({2, 1, PixelFormat::Rgba8, rgba}, {}, "opaque");  // taken: the first pixels stay
    EXPECT_EQ(document.images().Count(), 5);
    EXPECT_TRUE(document.isImageReferenceLoaded("faded_###ALPHA"));
    EXPECT_THROW(document.getImageReference("nothing"), pdfImageNotLoadedException);

    auto page = document.addPage();
    for (const char* name : {"opaque", "faded", "sign"}) page->addImage(document.getImageReference(name), 0, 0, 10, 20);
    page->addImage(document.getImageReference("sign"), 5, 5);
    // A null reference is refused before an element is added; an extra element would shift the
    // object numbers used below.
    EXPECT_THROW(page->addImage(nullptr, 0, 0), pdfImageNotLoadedException);
    const std::string file = Testing::Written(document);

    const auto opaque = document.getImageReference("opaque");
    EXPECT_EQ(opaque->alphaID, -1);
    EXPECT_EQ(Testing::Inflate(opaque->content), rgb);
    const auto faded = document.getImageReference("faded");
    const auto fadedMask = document.getImageReference("faded_###ALPHA");
    // The link between an image and its mask is an object number, so it is compared after the
    // document has been written.
    EXPECT_EQ(faded->alphaID, fadedMask->ObjectID);
    // The factors scale the channels and the fraction is cut off: 255 * 0.5 = 127.5 becomes 127,
    // and 10 * 0.5 = 5. The alpha factor goes to the mask alone, 127 for both pixels, since this
    // source has no alpha of its own.
    EXPECT_EQ(Testing::Inflate(faded->content), (std::vector<std::uint8_t>{127, 255, 255, 5, 20, 30}));
    EXPECT_EQ(Testing::Inflate(fadedMask->content), (std::vector<std::uint8_t>{127, 127}));
    EXPECT_EQ(fadedMask->colorSpace, ColorSpace::DeviceGray);
    const auto sign = document.getImageReference("sign");
    // The alpha bytes move to the mask, and the colours stay as they were: the half-transparent
    // red is still 255, 0, 0.
    EXPECT_EQ(Testing::Inflate(document.getImageReference("sign_###ALPHA")->content),
              (std::vector<std::uint8_t>{128, 255}));
    EXPECT_EQ(Testing::Inflate(sign->content), (std::vector<std::uint8_t>{255, 0, 0, 0, 0, 255}));

    // Each image is stored once and named on the page with its object number.
    EXPECT_EQ(Occurrences(file, "/Subtype /Image"), 5);
    EXPECT_NE(file.find("/SMask " + std::to_string(fadedMask->ObjectID) + " 0 R"), std::string::npos);
    EXPECT_NE(file.find(fmt::format("/I{0} {0} 0 R ", sign->ObjectID)), std::string::npos);
    EXPECT_EQ(Testing::StreamOf(file, opaque->ObjectID), std::string(opaque->content.begin(), opaque->content.end()));
    // The frame takes objects 1 to 3, the page tree 4 and the page 5, so object 9 is the fourth
    // element, the image placed at 5, 5. Its matrix scales to 2 x 1, the size in pixels.
    EXPECT_NE(Testing::StreamOf(file, 9).find("q\r\n2.00 0 0 1.00 5.00 5.00 cm\r\n"), std::string::npos)
        << "without a size the image's pixels are its points";
}

TEST(PdfDocument, AnExportKilledHalfwayLeavesTheEarlierFileWholeAndItsLeftoverGoesAtTheNextStart) {
    TempFolder folder;
    const auto target = folder / "notes.pdf";
    const auto write = [&](int pages) {
        pdfDocument document("Visit notes", "Morvane");
        const auto font = document.getFontReference(predefinedFont::csHelvetica);
        for (int page = 0; page < pages; ++page) {
            auto drawn = document.addPage();
            for (int line = 0; line < 60; ++line)
                drawn->addText("Balcony railing to check, second floor, street side", 20, 20 + line * 12, font, 10);
        }
        document.createPDF(target);
    };
    write(1);
    const std::string earlier = folder.Read("notes.pdf");

    // The 400 pages keep the write busy long enough to be interrupted. The helper returns the path
    // of the unfinished file.
    const auto leftover = Testing::KillWhileWriting([&] { write(400); }, folder.Path());
    const std::string kept = folder.Read("notes.pdf");
    // The kill may land before or after the new file takes the target's name, so either complete
    // version is accepted; a mixture or a cut-off file is not.
    EXPECT_TRUE(kept == earlier || kept.ends_with("%%EOF")) << "the notes are torn";
    // One unfinished file is removed, and the finished target beside it must not be touched.
    EXPECT_EQ(Engine::RemoveUnfinishedWrites(folder.Path()), 1);
    EXPECT_FALSE(std::filesystem::exists(leftover));
    EXPECT_EQ(folder.Read("notes.pdf"), kept);
}

TEST(PdfDocument, FailedWritesLeaveTheEarlierFileWhole) {
    TempFolder folder;
    const auto target = folder / "notes.pdf";
    const auto fontFile = folder / "body.ttf";
    // The test works on a copy because it moves the font file away later on.
    std::filesystem::copy_file(Testing::TestFont(), fontFile);
    {
        pdfDocument first("first", "a");
        first.addPage()->drawRectangle(0, 0, 10, 10, pdfColor::Black, pdfColor::Black);
        first.createPDF(target);
    }
    const std::string earlier = folder.Read("notes.pdf");
    ASSERT_TRUE(earlier.ends_with("%%EOF"));
    // The two files are the target and the font copy, so a temporary file left behind raises the
    // count and fails the check.
    const auto onlyTheTarget = [&] {
        int files = 0;
        for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder.Path())) ++files;
        return files == 2 && folder.Read("notes.pdf") == earlier;
    };

    pdfDocument empty("empty", "a");
    EXPECT_THROW(empty.createPDF(target), pdfException);
    EXPECT_TRUE(onlyTheTarget());

    // The font file goes away before the subset is made.
    pdfDocument lost("lost", "a");
    // Registering the font reads it once, but writing needs the file again for the subset. A font
    // file must therefore stay in place until the document has been saved.
    lost.addTrueTypeFont(fontFile, "Body");
    lost.addPage()->addParagraph("Bonjour", 0, 700, lost.getFontReference("Body"), 12, 14, 300, 100);
    std::filesystem::rename(fontFile, folder / "moved");
    EXPECT_THROW(lost.createPDF(target), pdfBadFontFileException);
    // Moved back because the same document is saved again at the end.
    std::filesystem::rename(folder / "moved", fontFile);
    EXPECT_TRUE(onlyTheTarget());

    pdfDocument nowhere("nowhere", "a");
    nowhere.addPage();
    try {
        nowhere.createPDF(folder / "no-folder" / "notes.pdf");
        FAIL() << "a folder that does not exist cannot take the file";
    } catch (const pdfWritingErrorException& error) {
        EXPECT_STREQ(error.what(), "Errore nella scrittura del file");
        // The message is a fixed text; the actual cause travels in the inner exception.
        EXPECT_TRUE(error.InnerException());
    }
    // A target that is a folder refuses the rename; the temporary file goes.
    std::filesystem::create_directory(folder / "taken.pdf");
    EXPECT_THROW(nowhere.createPDF(folder / "taken.pdf"), pdfWritingErrorException);
    std::filesystem::remove(folder / "taken.pdf");
    EXPECT_TRUE(onlyTheTarget());

    // A stream that refuses bytes.
    std::ofstream closed;
    // The stream was not opened, so it refuses the output. This form reports a buffer error,
    // whereas the path form reports a writing error.
    try {
        nowhere.createPDF(closed);
        FAIL();
    } catch (const pdfBufferErrorException& error) {
        EXPECT_STREQ(error.what(), "Errore nella scrittura del Buffer");
    }

    // The document whose save failed earlier now succeeds, so a failure does not use it up.
    lost.createPDF(target);
    EXPECT_NE(folder.Read("notes.pdf"), earlier);
    EXPECT_TRUE(folder.Read("notes.pdf").ends_with("%%EOF"));

    // The stream form closes a file that it is given, whole.
    pdfDocument streamed("Visit notes", "Morvane");
    streamed.addPage()->addText("Stairs", 20, 20, streamed.getFontReference(predefinedFont::csHelvetica), 10);
    std::ofstream given(folder / "given.pdf", std::ios::binary);
    streamed.createPDF(given);
    // createPDF closes the caller's stream. The read on the next line depends on that, since
    // otherwise the last bytes could still sit in the stream's buffer.
    EXPECT_FALSE(given.is_open());
    EXPECT_TRUE(folder.Read("given.pdf").ends_with("%%EOF"));
}
