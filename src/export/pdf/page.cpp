/*
 * Collects the elements of a page and writes the page's own PDF object. The add and draw methods
 * wrap their arguments in an element and append it to one list; text is converted from UTF-8 and
 * cleaned or laid out at that moment, not when the page is written. Later, Number gives the page
 * and its elements their object numbers, and getText refers to those numbers. Number therefore has
 * to run before getText, and the document's fonts and images must have their numbers by then too.
 */
#include "export/pdf/page.h"

#include <cmath>

#include "export/pdf/document.h"
#include "export/pdf/exceptions.h"
#include "export/pdf/font.h"
#include "export/pdf/image_reference.h"
#include "export/pdf/text_format.h"

namespace Vellumix {

// Takes the pixel size as the size on the page: an image 200 pixels wide is placed 200 units wide.
// The null test is needed here as well as in the other overload, because the size is read before
// that one is called.
void pdfBasePage::addImage(const std::shared_ptr<pdfImageReference>& imageReference, float X, float Y) {
    if (!imageReference) throw Exceptions::pdfImageNotLoadedException();
    addImage(imageReference, X, Y, static_cast<float>(imageReference->height),
             static_cast<float>(imageReference->width));
}

void pdfBasePage::addImage(const std::shared_ptr<pdfImageReference>& imageReference, float X, float Y, float height,
                           float width) {
    // Tested when the image is added, so a missing reference fails at the caller's line and leaves
    // the page unchanged.
    if (!imageReference) throw Exceptions::pdfImageNotLoadedException();
    addElement(std::make_shared<imageElement>(imageReference, X, Y, height, width));
}

void pdfBasePage::addText(std::string_view newText, float X, float Y,
                          const std::shared_ptr<pdfAbstractFont>& fontReference, int fontSize,
                          const pdfColor& fontColor) {
    if (!fontReference) throw Exceptions::pdfFontNotLoadedException();
    // The text is cleaned before the element is made, so the element holds just what the font can
    // show. Nothing is wrapped or cropped here.
    addElement(std::make_shared<textElement>(fontReference->cleanText(FromUtf8(newText)), X, Y, fontReference, fontSize,
                                             fontColor));
}

// Breaks the text into lines for a box of the given width and height, adds them as one element and
// returns the layout's rest as UTF-8. A caller can pass that rest to a further call, for example
// on the next page.
std::string pdfBasePage::addParagraph(std::string_view newText, float x, float y,
                                      const std::shared_ptr<pdfAbstractFont>& fontReference, int fontSize,
                                      float lineHeight, float parWidth, float parHeight, const pdfColor& textColor,
                                      predefinedAlignment parAlign, predefinedAlignmentVertical parAlignVertical) {
    if (!fontReference) throw Exceptions::pdfFontNotLoadedException();
    // A line height of 0 or less would divide by zero: it sets no limit.
    const int maxLines = lineHeight > 0 ? static_cast<int>(std::floor(parHeight / lineHeight)) : 0;
    // A height of 100 with lines of 12 gives 8.33 and so a limit of 8 lines; a negative count is
    // raised to 0.
    auto layout =
        textAdapter::formatParagraph(FromUtf8(newText), fontReference, fontSize, parWidth, std::max(maxLines, 0),
                                     lineHeight, parHeight, parAlign, parAlignVertical);
    // Just the lines are moved out of the layout, so its rest can still be read for the return
    // value.
    addElement(std::make_shared<paragraphElement>(std::move(layout.lines), x, y, fontReference, fontSize, lineHeight,
                                                  parWidth, textColor));
    return ToUtf8(layout.rest);
}

// The variant without a box height: the width alone shapes the paragraph, and the line height
// follows from the font size.
std::string pdfBasePage::addParagraph(std::string_view newText, float x, float y,
                                      const std::shared_ptr<pdfAbstractFont>& fontReference, int fontSize,
                                      float parWidth, const pdfColor& textColor, predefinedAlignment parAlign) {
    if (!fontReference) throw Exceptions::pdfFontNotLoadedException();
    const float lineHeight = 1.2f * static_cast<float>(fontSize);
    // The first 0 sets no limit on the lines. The second is the box height, and with no height to
    // align in, the text is placed with csUp.
    auto layout = textAdapter::formatParagraph(FromUtf8(newText), fontReference, fontSize, parWidth, 0, lineHeight, 0,
                                               parAlign, predefinedAlignmentVertical::csUp);
    addElement(std::make_shared<paragraphElement>(std::move(layout.lines), x, y, fontReference, fontSize, lineHeight,
                                                  parWidth, textColor));
    return ToUtf8(layout.rest);
}

void pdfBasePage::drawLine(float X, float Y, float X1, float Y1, predefinedLineStyle lineStyle,
                           const pdfColor& lineColor, float lineWidth) {
    addElement(std::make_shared<lineElement>(X, Y, X1, Y1, pdfLineStyle(lineWidth, lineStyle), lineColor));
}

void pdfBasePage::drawRectangle(float X, float Y, float X1, float Y1, const pdfColor& strokeColor,
                                const pdfColor& fillColor, float borderWidth, predefinedLineStyle borderStyle) {
    addElement(std::make_shared<rectangleElement>(X, Y, X1, Y1, strokeColor, fillColor,
                                                  pdfLineStyle(borderWidth, borderStyle)));
}

// The thickness and the border width are separate values: the first goes to the element itself,
// the second into its line style.
void pdfBasePage::drawCircle(float X, float Y, float ray, float thickness, const pdfColor& strokeColor,
                             const pdfColor& fillColor, predefinedLineStyle borderStyle, float borderWidth) {
    addElement(std::make_shared<circleElement>(X, Y, ray, thickness, strokeColor, fillColor,
                                               pdfLineStyle(borderWidth, borderStyle)));
}

// The add and draw methods end here, so a change to how elements are stored has one place to be
// made.
void pdfBasePage::addElement(std::shared_ptr<pdfElement> MyElement) {
    _elements.Add(std::move(MyElement));
}

// Takes no border style, so the element gets a default pdfLineStyle and the thickness is passed
// beside it. The radii run clockwise from the upper left corner.
void pdfBasePage::drawRoundRectangle(float X, float Y, float X1, float Y1, float thickness, float radiusUL,
                                     float radiusUR, float radiusLR, float radiusLL, const pdfColor& strokeColor,
                                     const pdfColor& fillColor) {
    addElement(std::make_shared<roundRectangleElement>(X, Y, X1, Y1, thickness, radiusUL, radiusUR, radiusLR, radiusLL,
                                                       strokeColor, fillColor, pdfLineStyle()));
}

// Gives the page the first number and its elements the ones after it, and returns the next free
// number. With id 5 and three elements, the page is 5, the elements are 6, 7 and 8, and the result
// is 9. Objects have to be written in this same order if their recorded offsets are to match their
// numbers.
int pdfPage::Number(int id, int pageTreeID) {
    _objectID = id++;
    _pageTreeID = pageTreeID;
    for (const auto& element : _elements) element->setObjectID(id++);
    return id;
}

std::string pdfPage::getText() {
    std::string text = std::to_string(_objectID) + " 0 obj\r\n<<\r\n/Type /Page\r\n/Parent " +
                       std::to_string(_pageTreeID) + " 0 R\r\n/Resources <<\r\n";
    // A page without a container document, or one whose document has no fonts, gets no /Font
    // entry.
    if (_containerDoc && _containerDoc->fonts().Count() > 0) {
        text += "/Font <<";
        // The fonts are those of the whole document, so a page also lists fonts it does not use.
        // The name is made from fontNumber and the reference from objectID; the two need not be
        // equal.
        for (const auto& [name, font] : _containerDoc->fonts())
            text += "/F" + std::to_string(font->fontNumber()) + " " + std::to_string(font->objectID()) + " 0 R ";
        text += ">>\r\n";
    }
    if (_containerDoc && _containerDoc->images().Count() > 0) {
        text += "/XObject <<";
        for (const auto& [name, image] : _containerDoc->images()) {
            // The object number serves as both name and reference, and it gives the same "/I" name
            // that the image writes in its own dictionary.
            const std::string id = std::to_string(image->ObjectID);
            text += "/I" + id + " " + id + " 0 R ";
        }
        text += ">>\r\n";
    }
    const std::string width = std::to_string(_width), height = std::to_string(_height);
    // The first brackets close /Resources, which is written even when it has no entries.
    text += ">>\r\n/MediaBox [0 0 " + width + " " + height + "]\r\n/CropBox [0 0 " + width + " " + height +
            "]\r\n/Rotate 0\r\n/ProcSet [/PDF /Text /ImageC]\r\n";
    // An empty page leaves /Contents out, which PDF allows. Otherwise a reader joins the listed
    // streams in order, so later elements paint over earlier ones.
    if (!_elements.Empty()) {
        text += "/Contents [";
        for (const auto& element : _elements) text += std::to_string(element->objectID()) + " 0 R ";
        text += "]\r\n";
    }
    text += ">>\r\nendobj\r\n";
    return text;
}

}  // namespace Vellumix
