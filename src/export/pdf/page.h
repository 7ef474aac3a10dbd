#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "export/pdf/collections.h"
#include "export/pdf/elements.h"
#include "export/pdf/paragraph.h"

namespace Vellumix {

class pdfDocument;

/// A list of drawings painted in order, later ones over earlier ones. Coordinates are points from the bottom left
/// corner of the page. Shapes are not checked: a negative size or a radius beyond half a side gives the path it says.
/// A missing font or image is refused with pdfFontNotLoadedException or pdfImageNotLoadedException.
class pdfBasePage {
public:
    virtual ~pdfBasePage() = default;

    /// The image at its own size in pixels, taken as points.
    virtual void addImage(const std::shared_ptr<pdfImageReference>& imageReference, float X, float Y);
    /// The image scaled into the box whose bottom left corner is (X, Y).
    virtual void addImage(const std::shared_ptr<pdfImageReference>& imageReference, float X, float Y, float height,
                          float width);
    /// One line of text whose baseline starts at (X, Y). `newText` is UTF-8.
    virtual void addText(std::string_view newText, float X, float Y,
                         const std::shared_ptr<pdfAbstractFont>& fontReference, int fontSize,
                         const pdfColor& fontColor = pdfColor::Black);
    /// Lays `newText` (UTF-8) out in the box whose top left corner is (x, y): lines break between words to fit
    /// `parWidth`, lines are `lineHeight` apart, and no more lines are placed than fit `parHeight` (any number when
    /// `lineHeight` is 0 or less). Returns the text from the first word that found no room.
    virtual std::string addParagraph(std::string_view newText, float x, float y,
                                     const std::shared_ptr<pdfAbstractFont>& fontReference, int fontSize,
                                     float lineHeight, float parWidth, float parHeight,
                                     const pdfColor& textColor = pdfColor::Black,
                                     predefinedAlignment parAlign = predefinedAlignment::csLeft,
                                     predefinedAlignmentVertical parAlignVertical = predefinedAlignmentVertical::csUp);
    /// As above without a height: every line is placed, 1.2 times the font size apart.
    virtual std::string addParagraph(std::string_view newText, float x, float y,
                                     const std::shared_ptr<pdfAbstractFont>& fontReference, int fontSize,
                                     float parWidth, const pdfColor& textColor = pdfColor::Black,
                                     predefinedAlignment parAlign = predefinedAlignment::csLeft);
    virtual void drawLine(float X, float Y, float X1, float Y1,
                          predefinedLineStyle lineStyle = predefinedLineStyle::csNormal,
                          const pdfColor& lineColor = pdfColor::Black, float lineWidth = 1);
    /// Filled and stroked; a `NoColor` side leaves that part in the current colour, black.
    virtual void drawRectangle(float X, float Y, float X1, float Y1, const pdfColor& strokeColor,
                               const pdfColor& fillColor, float borderWidth = 1,
                               predefinedLineStyle borderStyle = predefinedLineStyle::csNormal);
    /// A disc or, with a `thickness` above 0, a ring of that width.
    virtual void drawCircle(float X, float Y, float ray, float thickness, const pdfColor& strokeColor,
                            const pdfColor& fillColor, predefinedLineStyle borderStyle = predefinedLineStyle::csNormal,
                            float borderWidth = 1);
    virtual void addElement(std::shared_ptr<pdfElement> MyElement);

    /// (X, Y) and (X1, Y1) are the bottom left and top right corners. A filled shape for a `thickness` of 0 or
    /// less, else an outline of that width.
    void drawRoundRectangle(float X, float Y, float X1, float Y1, float thickness, float radiusUL, float radiusUR,
                            float radiusLR, float radiusLL, const pdfColor& strokeColor, const pdfColor& fillColor);

    const elementList& elements() const { return _elements; }

protected:
    elementList _elements;
};

/// A page of a document, made by `pdfDocument::addPage`.
class pdfPage : public pdfBasePage {
public:
    pdfPage(pdfDocument& containerDoc, int height, int width)
        : _containerDoc(&containerDoc), _height(height), _width(width) {}

    int height() const { return _height; }
    int width() const { return _width; }
    int objectID() const { return _objectID; }

    /// Numbers the page and then its elements from `id` on, and returns the next free number.
    int Number(int id, int pageTreeID);
    /// The page object; its resources name every font and image of the document.
    std::string getText();
    void Detach() { _containerDoc = nullptr; }

private:
    pdfDocument* _containerDoc;
    int _height;
    int _width;
    int _objectID = 0;
    int _pageTreeID = 0;
};

}  // namespace Vellumix
