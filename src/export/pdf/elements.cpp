/*
 * Turns each drawing into the text of a PDF content stream object. The constructors store the
 * geometry; getText writes colours, line style and path operators between q and Q, then
 * StreamObject adds the object frame. The q and Q pair keeps one element's colours, dashes and
 * matrix from reaching the next. Object numbers have to be set before getText is called, on the
 * element and, for a picture, on its image reference too.
 */
#include "export/pdf/elements.h"

#include <cmath>

#include "export/pdf/image_reference.h"
#include "export/pdf/text_format.h"

namespace Vellumix {
namespace {

constexpr std::string_view kEnd = "\r\n";

std::string Point(float x, float y) {
    return FormatCoordinate(x) + " " + FormatCoordinate(y);
}

std::string MoveTo(float x, float y) {
    return Point(x, y) + " m\r\n";
}

std::string LineTo(float x, float y) {
    return Point(x, y) + " l\r\n";
}

// Two control points, then the end point; the curve begins wherever the previous operator stopped.
std::string CurveTo(float x1, float y1, float x2, float y2, float x3, float y3) {
    return Point(x1, y1) + " " + Point(x2, y2) + " " + Point(x3, y3) + " c\r\n";
}

// Four quarter arcs starting and ending at the top. For radius 10 around the origin c is about
// 5.52, so the first clockwise arc runs from (0, 10) with controls (5.52, 10) and (10, 5.52) to
// (10, 0). The inverse path visits the left side first, so that inside another circle the two
// windings cancel.
std::string CirclePath(float x, float y, float r, bool inverse) {
    const float c = circleElement::kappa * r;
    std::string path = MoveTo(x, y + r);
    if (!inverse) {
        path += CurveTo(x + c, y + r, x + r, y + c, x + r, y);
        path += CurveTo(x + r, y - c, x + c, y - r, x, y - r);
        path += CurveTo(x - c, y - r, x - r, y - c, x - r, y);
        path += CurveTo(x - r, y + c, x - c, y + r, x, y + r);
    } else {
        path += CurveTo(x - c, y + r, x - r, y + c, x - r, y);
        path += CurveTo(x - r, y - c, x - c, y - r, x, y - r);
        path += CurveTo(x + c, y - r, x + r, y - c, x + r, y);
        path += CurveTo(x + r, y + c, x + c, y + r, x, y + r);
    }
    return path;
}

}  // namespace

std::string pdfLineStyle::getText() {
    std::string text = FormatLineWidth(_width) + " w\r\n";
    switch (_lineStyle) {
        case predefinedLineStyle::csOutlinedSmall:
            text += "[2 2] 0 d\r\n";
            break;
        case predefinedLineStyle::csOutlined:
            text += "[4 4] 0 d\r\n";
            break;
        case predefinedLineStyle::csOutlinedBig:
            text += "[6 6] 0 d\r\n";
            break;
        // Nothing is written, as a solid line is what is in force when the element's q begins.
        case predefinedLineStyle::csNormal:
            break;
    }
    return text;
}

// /Length counts the content alone. The extra line end stands between the data and "endstream",
// where PDF allows one that is not counted.
std::string pdfElement::StreamObject(const std::string& content, bool extraLine) const {
    std::string text = std::to_string(_objectID) + " 0 obj\r\n<<\r\n/Length " + std::to_string(content.size()) +
                       "\r\n>>\r\nstream\r\n" + content;
    if (extraLine) text += kEnd;
    text += "endstream\r\nendobj\r\n";
    return text;
}

std::string pdfElement::ColorLines() const {
    std::string text;
    // RG sets the stroke colour and rg the fill colour. The two are tested separately, so a shape
    // may set just one.
    if (_strokeColor.isColor())
        text += _strokeColor.rColor() + " " + _strokeColor.gColor() + " " + _strokeColor.bColor() + " RG\r\n";
    if (_fillColor.isColor())
        text += _fillColor.rColor() + " " + _fillColor.gColor() + " " + _fillColor.bColor() + " rg\r\n";
    return text;
}

rectangleElement::rectangleElement(float X, float Y, float X1, float Y1, pdfColor strokeColor, pdfColor fillColor,
                                   pdfLineStyle lineStyle)
    : _coordX1(X1), _coordY1(Y1), _lineStyle(lineStyle) {
    _coordX = X;
    _coordY = Y;
    _strokeColor = std::move(strokeColor);
    _fillColor = std::move(fillColor);
    // Absolute distances, so the corners may be given in either order.
    _width = std::abs(X1 - X) + lineStyle.width() / 2;
    _height = std::abs(Y1 - Y) + lineStyle.width() / 2;
}

std::string rectangleElement::getText() {
    std::string content = "q\r\n" + ColorLines() + _lineStyle.getText() + "\r\n";
    // The re operator takes a size, not a second corner: (10, 20) to (30, 50) becomes "10 20 20
    // 30". Swapped corners give negative sizes, which still describe the same rectangle.
    content += Point(_coordX, _coordY) + " " + Point(_coordX1 - _coordX, _coordY1 - _coordY) + " re\r\nB\r\nQ\r\n";
    return StreamObject(content, true);
}

circleElement::circleElement(float X, float Y, float ray, float thickness, pdfColor strokeColor, pdfColor fillColor,
                             pdfLineStyle lineStyle)
    : _ray(ray), _thickness(thickness), _lineStyle(lineStyle) {
    _coordX = X;
    _coordY = Y;
    _strokeColor = std::move(strokeColor);
    _fillColor = std::move(fillColor);
    _width = _height = 2 * ray + lineStyle.width() / 2;
}

std::string circleElement::getText() {
    std::string content = "q\r\n" + ColorLines() + _lineStyle.getText() + "\r\n";
    content += CirclePath(_coordX, _coordY, _ray, false);
    // Radius 10 with thickness 3 adds a circle of radius 7 in the opposite direction. Under the
    // nonzero rule of B the middle stays empty, and both edges are stroked.
    if (_thickness > 0) content += CirclePath(_coordX, _coordY, _ray - _thickness, true);
    content += "B\r\nQ\r\n";
    return StreamObject(content, true);
}

roundRectangleElement::roundRectangleElement(float X, float Y, float X1, float Y1, float thickness, float radiusUL,
                                             float radiusUR, float radiusLR, float radiusLL, pdfColor strokeColor,
                                             pdfColor fillColor, pdfLineStyle lineStyle)
    : _coordX1(X1),
      _coordY1(Y1),
      _radiusUL(radiusUL),
      _radiusUR(radiusUR),
      _radiusLR(radiusLR),
      _radiusLL(radiusLL),
      _thickness(thickness),
      _lineStyle(lineStyle) {
    _coordX = X;
    _coordY = Y;
    _strokeColor = std::move(strokeColor);
    _fillColor = std::move(fillColor);
    _width = std::abs(X1 - X) + lineStyle.width() / 2;
    _height = std::abs(Y1 - Y) + lineStyle.width() / 2;
}

// Relies on (X, Y) being the bottom left corner and (X1, Y1) the top right one, as the radii are
// added to the first and subtracted from the second.
std::string roundRectangleElement::getText() {
    const float x0 = _coordX, y0 = _coordY, x1 = _coordX1, y1 = _coordY1, k = kappa;
    const float rUL = _radiusUL, rUR = _radiusUR, rLR = _radiusLR, rLL = _radiusLL;
    std::string content = "q\r\n" + ColorLines() + _lineStyle.getText() + "\r\n";
    // Clockwise from the top edge.
    content += MoveTo(x0 + rUL, y1);
    content += LineTo(x1 - rUR, y1);
    // With the top right corner at (100, 50) and radius 10, the arc runs from (90, 50) with
    // controls (95.52, 50) and (100, 45.52) to (100, 40). A radius of 0 shrinks the curve to the
    // corner point itself.
    content += CurveTo(x1 - rUR + k * rUR, y1, x1, y1 - rUR + k * rUR, x1, y1 - rUR);
    content += LineTo(x1, y0 + rLR);
    content += CurveTo(x1, y0 + rLR - k * rLR, x1 - rLR + k * rLR, y0, x1 - rLR, y0);
    content += LineTo(x0 + rLL, y0);
    content += CurveTo(x0 + rLL - k * rLL, y0, x0, y0 + rLL - k * rLL, x0, y0 + rLL);
    content += LineTo(x0, y1 - rUL);
    content += CurveTo(x0, y1 - rUL + k * rUL, x0 + rUL - k * rUL, y1, x0 + rUL, y1);
    if (_thickness > 0) {
        // Counter-clockwise, so that the nonzero rule leaves the inside empty. The control points keep the outer
        // radii's distances.
        const float t = _thickness, l = x0 + t, b = y0 + t, r = x1 - t, tp = y1 - t;
        // Radius 10 and thickness 4 leave an inner radius of 6. Both arcs share one centre, 10
        // points in from each outer edge.
        const float dUL = rUL - t, dUR = rUR - t, dLR = rLR - t, dLL = rLL - t;
        content += MoveTo(l, tp - dUL);
        content += LineTo(l, b + dLL);
        content += CurveTo(l, b + dLL - k * rLL, l + dLL - k * rLL, b, l + dLL, b);
        content += LineTo(r - dLR, b);
        content += CurveTo(r - dLR + k * rLR, b, r, b + dLR - k * rLR, r, b + dLR);
        content += LineTo(r, tp - dUR);
        content += CurveTo(r, tp - dUR + k * rUR, r - dUR + k * rUR, tp, r - dUR, tp);
        content += LineTo(l + dUL, tp);
        // Ends on the point of the inner MoveTo, so the inner outline is closed without a separate
        // closing operator.
        content += CurveTo(l + dUL - k * rUL, tp, l, tp - dUL + k * rUL, l, tp - dUL);
    }
    content += "B\r\nQ\r\n";
    return StreamObject(content, true);
}

// Height comes before width here, while the matrix in getText puts the width first.
imageElement::imageElement(std::shared_ptr<pdfImageReference> reference, float X, float Y, float height, float width)
    : _ObjectXReference(std::move(reference)) {
    _coordX = X;
    _coordY = Y;
    _height = height;
    _width = width;
}

std::string imageElement::getText() {
    // An image fills the unit square, so the matrix scales it to width by height and moves its
    // bottom left corner to the position. The /I name contains the image's object number, which is
    // final only after the document has numbered its objects.
    const std::string content = "q\r\n" + FormatCoordinate(_width) + " 0 0 " + FormatCoordinate(_height) + " " +
                                Point(_coordX, _coordY) + " cm\r\n/I" + std::to_string(_ObjectXReference->ObjectID) +
                                " Do\r\nQ\r\n";
    return StreamObject(content, false);
}

lineElement::lineElement(float X, float Y, float X1, float Y1, pdfLineStyle lineStyle, pdfColor lineColor)
    : _coordX1(X1), _coordY1(Y1), _lineStyle(lineStyle) {
    _coordX = X;
    _coordY = Y;
    _strokeColor = std::move(lineColor);
    _width = std::abs(X1 - X);
    _height = std::abs(Y1 - Y);
}

// S strokes without filling, so the line colour is stored as the stroke colour and the fill colour
// stays unset.
std::string lineElement::getText() {
    std::string content = "q\r\n" + ColorLines() + _lineStyle.getText() + "\r\n";
    content += MoveTo(_coordX, _coordY) + LineTo(_coordX1, _coordY1) + "S\r\nQ\r\n";
    return StreamObject(content, true);
}

}  // namespace Vellumix
