/*
 * Compares the PDF text that shapes, lines and images write with expected strings, down to number
 * formats and CRLF line ends. The shape tests build an element and pass it through ContentOf,
 * which cuts the stream content out of the whole object by its stated length; for curved shapes
 * they then count path operators and look for one known stretch of coordinates. Image references
 * are compared as object text, with ObjectID set beforehand because names such as /I17 come from
 * it.
 */
#include <gtest/gtest.h>

#include "export/pdf/elements.h"
#include "export/pdf/image_reference.h"
#include "pdf_test_support.h"

using namespace Vellumix;
using Testing::Occurrences;

namespace {

// The content of an element's stream, checked against the length its dictionary states.
std::string ContentOf(pdfElement& element) {
    // Cutting by the stated length and then checking the tail exposes a wrong /Length: one too
    // small leaves content in front of endstream, one too large swallows part of it. The line end
    // before endstream is optional, as both tails are accepted.
    const std::string text = element.getText();
    const std::size_t length = std::stoul(text.substr(text.find("/Length ") + 8));
    const std::size_t start = text.find("stream\r\n") + 8;
    const std::string content = text.substr(start, length);
    const std::string tail = text.substr(start + length);
    EXPECT_TRUE(tail == "endstream\r\nendobj\r\n" || tail == "\r\nendstream\r\nendobj\r\n") << text;
    return content;
}

}  // namespace

TEST(PdfShapes, RectangleWritesItsSevenLines) {
    rectangleElement rectangle(10, 20, 110, 70, pdfColor::NoColor, pdfColor(RgbaColor{1, 0, 0, 1}), pdfLineStyle());
    rectangle.setObjectID(11);
    EXPECT_EQ(ContentOf(rectangle), "q\r\n1 0 0 rg\r\n1 w\r\n\r\n10.00 20.00 100.00 50.00 re\r\nB\r\nQ\r\n");
    EXPECT_EQ(rectangle.getText().substr(0, 10), "11 0 obj\r\n");
    EXPECT_FLOAT_EQ(rectangle.width(), 100.5f);

    // Corners given in reverse are not sorted: 10 - 110 and 20 - 70 give the signed size -100 by
    // -50. A colour of NoColor writes no operator, so this rectangle has RG alone and the one
    // above rg alone.
    rectangleElement dashed(110, 70, 10, 20, pdfColor::Black, pdfColor::NoColor,
                            pdfLineStyle(0.5f, predefinedLineStyle::csOutlined));
    EXPECT_EQ(ContentOf(dashed),
              "q\r\n0 0 0 RG\r\n0.5 w\r\n[4 4] 0 d\r\n\r\n110.00 70.00 -100.00 -50.00 re\r\nB\r\nQ\r\n");
}

TEST(PdfShapes, CirclesAreDiscsOrRings) {
    // A thickness of zero or below gives a filled disc, one path of four curves. The first control
    // point lies at 50 + 0.5523 × 10 = 55.52.
    for (const float thickness : {-1.0f, 0.0f}) {
        circleElement disc(50, 50, 10, thickness, pdfColor::Black, pdfColor::Black, pdfLineStyle());
        const std::string content = ContentOf(disc);
        EXPECT_EQ(Occurrences(content, " m\r\n"), 1);
        EXPECT_EQ(Occurrences(content, " c\r\n"), 4);
        EXPECT_NE(content.find("50.00 60.00 m\r\n55.52 60.00 60.00 55.52 60.00 50.00 c\r\n"), std::string::npos)
            << content;
    }
    // A positive thickness adds a second path of radius 10 - 2 = 8. Its opposite direction cancels
    // the winding inside, which the nonzero fill rule needs to leave the hole open.
    circleElement ring(50, 50, 10, 2, pdfColor::Black, pdfColor::Black, pdfLineStyle());
    const std::string content = ContentOf(ring);
    EXPECT_EQ(Occurrences(content, " c\r\n"), 8);
    // The inner path, radius 8, runs the other way from the same top point.
    EXPECT_NE(content.find("50.00 58.00 m\r\n45.58 58.00 42.00 54.42 42.00 50.00 c\r\n"), std::string::npos) << content;
}

TEST(PdfShapes, RoundRectanglesAreFilledOrOutlined) {
    roundRectangleElement filled(0, 0, 100, 50, -1, 10, 10, 10, 10, pdfColor::Black, pdfColor::Black, pdfLineStyle());
    std::string content = ContentOf(filled);
    EXPECT_EQ(Occurrences(content, " m\r\n"), 1);
    EXPECT_EQ(Occurrences(content, " l\r\n"), 4);
    EXPECT_EQ(Occurrences(content, " c\r\n"), 4);
    EXPECT_NE(content.find("10.00 50.00 m\r\n90.00 50.00 l\r\n95.52 50.00 100.00 45.52 100.00 40.00 c\r\n"),
              std::string::npos)
        << content;

    // The inner path is inset by the thickness 1, yet its control point is 10 - 5.52 = 4.48; a
    // radius reduced to 9 would give 5.03.
    roundRectangleElement outline(0, 0, 100, 50, 1, 10, 10, 10, 10, pdfColor::Black, pdfColor::Black, pdfLineStyle());
    content = ContentOf(outline);
    EXPECT_EQ(Occurrences(content, " m\r\n"), 2);
    EXPECT_EQ(Occurrences(content, " c\r\n"), 8);
    // Down the left edge first; control points k times the outer radius from the ends.
    EXPECT_NE(content.find("1.00 40.00 m\r\n1.00 10.00 l\r\n1.00 4.48 4.48 1.00 10.00 1.00 c\r\n"), std::string::npos)
        << content;
}

TEST(PdfShapes, ImagesAndLinesPlaceThemselves) {
    auto image = std::make_shared<pdfImageReference>(std::vector<std::uint8_t>{}, 4, 2, 8, Filter::FlateDecode,
                                                     ColorSpace::DeviceRGB);
    image->ObjectID = 17;
    // Height comes before width here: 30.5 becomes the vertical scale of the cm matrix and 40 the
    // horizontal one.
    imageElement placed(image, 10, 20, 30.5f, 40);
    EXPECT_EQ(ContentOf(placed), "q\r\n40.00 0 0 30.50 10.00 20.00 cm\r\n/I17 Do\r\nQ\r\n");

    lineElement line(0, 0, 10, 5, pdfLineStyle(2, predefinedLineStyle::csOutlinedSmall), pdfColor::Red);
    EXPECT_EQ(ContentOf(line), "q\r\n1 0 0 RG\r\n2 w\r\n[2 2] 0 d\r\n\r\n0.00 0.00 m\r\n10.00 5.00 l\r\nS\r\nQ\r\n");
}

TEST(PdfImageObjects, DictionaryNamesEverythingAReaderNeeds) {
    pdfImageReference image({1, 2, 3}, 640, 480, 8, Filter::FlateDecode, ColorSpace::DeviceRGB);
    image.ObjectID = 12;
    // The three data bytes count in /Length but are not part of this text, which ends with the
    // dictionary.
    EXPECT_EQ(image.getText(),
              "12 0 obj\r\n<<\r\n/Type /XObject\r\n/Subtype /Image\r\n/Length 3\r\n/Name /I12\r\n/Width 640\r\n"
              "/Height 480\r\n/BitsPerComponent 8\r\n/Filter /FlateDecode\r\n/ColorSpace /DeviceRGB\r\n>>\r\n");
    // Zero bits and Filter::None leave their entries out altogether, since a reader could not use
    // an empty value.
    pdfImageReference mask({}, 1, 1, 0, Filter::None, ColorSpace::DeviceGray);
    mask.ObjectID = 3;
    mask.isMask = true;
    mask.alphaID = 9;
    const std::string text = mask.getText();
    EXPECT_EQ(text.find("/BitsPerComponent"), std::string::npos);
    EXPECT_EQ(text.find("/Filter"), std::string::npos);
    EXPECT_NE(text.find("/ColorSpace /DeviceGray\r\n/Type /Mask\r\n/SMask 9 0 R\r\n>>"), std::string::npos);
}
