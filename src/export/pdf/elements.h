#pragma once

#include <memory>
#include <string>

#include "export/pdf/color.h"

namespace Vellumix {

class pdfImageReference;

/// Everything that becomes one object of the file returns that object's complete text.
class IWritable {
public:
    virtual ~IWritable() = default;
    virtual std::string getText() = 0;
};

enum class predefinedLineStyle { csNormal = 0, csOutlinedSmall = 1, csOutlined = 2, csOutlinedBig = 3 };
enum class predefinedAlignment { csLeft = 0, csRight = 1, csCenter = 2 };
enum class predefinedAlignmentVertical { csUp = 0, csMiddle = 1, csBottom = 2 };

/// The width (points) and dash pattern of stroked lines.
class pdfLineStyle : public IWritable {
public:
    pdfLineStyle() = default;
    pdfLineStyle(float width, predefinedLineStyle style) : _lineStyle(style), _width(width) {}
    explicit pdfLineStyle(float width) : _width(width) {}
    explicit pdfLineStyle(predefinedLineStyle style) : _lineStyle(style) {}

    predefinedLineStyle lineStyle() const { return _lineStyle; }
    float width() const { return _width; }

    /// The width line and, for a dashed style, the dash line.
    std::string getText() override;

private:
    predefinedLineStyle _lineStyle = predefinedLineStyle::csNormal;
    float _width = 1;
};

class pdfPositionableObject {
public:
    float coordX() const { return _coordX; }
    float coordY() const { return _coordY; }

protected:
    float _coordX = 0;  ///< Points from the left edge of the page.
    float _coordY = 0;  ///< Points from the bottom edge of the page.
};

/// One drawing of a page: written as a content stream object of its own, painted in the order the page holds them.
/// Its object number is given when the document is written.
class pdfElement : public pdfPositionableObject, public IWritable {
public:
    virtual std::shared_ptr<pdfElement> Clone() const = 0;

    const pdfColor& strokeColor() const { return _strokeColor; }
    const pdfColor& fillColor() const { return _fillColor; }
    int objectID() const { return _objectID; }
    void setObjectID(int id) { _objectID = id; }
    float height() const { return _height; }
    float width() const { return _width; }

protected:
    /// "N 0 obj" with the stream of `content`; `extraLine` adds the line end that the shapes write after it.
    std::string StreamObject(const std::string& content, bool extraLine) const;
    /// The "RG" and "rg" lines of the colours that are set.
    std::string ColorLines() const;

    pdfColor _strokeColor;
    pdfColor _fillColor;
    int _objectID = 0;
    float _height = 0;
    float _width = 0;
};

/// A rectangle between two corners, filled and stroked.
class rectangleElement : public pdfElement {
public:
    rectangleElement(float X, float Y, float X1, float Y1, pdfColor strokeColor, pdfColor fillColor,
                     pdfLineStyle lineStyle);
    std::string getText() override;
    std::shared_ptr<pdfElement> Clone() const override { return std::make_shared<rectangleElement>(*this); }

private:
    float _coordX1;
    float _coordY1;
    pdfLineStyle _lineStyle;
};

/// A disc around (X, Y) or, with a thickness above 0, a ring of that width inside the radius.
class circleElement : public pdfElement {
public:
    static constexpr float kappa = 0.5522848f;

    circleElement(float X, float Y, float ray, float thickness, pdfColor strokeColor, pdfColor fillColor,
                  pdfLineStyle lineStyle);
    std::string getText() override;
    std::shared_ptr<pdfElement> Clone() const override { return std::make_shared<circleElement>(*this); }

private:
    float _ray;
    float _thickness;  ///< Ring width; -1 or 0 for a full disc.
    pdfLineStyle _lineStyle;
};

/// A rectangle with its own radius at each corner, filled or, with a thickness above 0, an outline of that width.
class roundRectangleElement : public pdfElement {
public:
    static constexpr float kappa = circleElement::kappa;

    roundRectangleElement(float X, float Y, float X1, float Y1, float thickness, float radiusUL, float radiusUR,
                          float radiusLR, float radiusLL, pdfColor strokeColor, pdfColor fillColor,
                          pdfLineStyle lineStyle);
    std::string getText() override;
    std::shared_ptr<pdfElement> Clone() const override { return std::make_shared<roundRectangleElement>(*this); }

private:
    float _coordX1;
    float _coordY1;  ///< The top edge; `_coordY` is the bottom one.
    float _radiusUL, _radiusUR, _radiusLR, _radiusLL;
    float _thickness;
    pdfLineStyle _lineStyle;
};

/// A registered image drawn into the box whose bottom left corner is the element's position.
class imageElement : public pdfElement {
public:
    imageElement(std::shared_ptr<pdfImageReference> reference, float X, float Y, float height, float width);
    std::string getText() override;
    std::shared_ptr<pdfElement> Clone() const override { return std::make_shared<imageElement>(*this); }

    const std::shared_ptr<pdfImageReference>& ObjectXReference() const { return _ObjectXReference; }

private:
    std::shared_ptr<pdfImageReference> _ObjectXReference;
};

/// A straight stroked line.
class lineElement : public pdfElement {
public:
    lineElement(float X, float Y, float X1, float Y1, pdfLineStyle lineStyle, pdfColor lineColor);
    std::string getText() override;
    std::shared_ptr<pdfElement> Clone() const override { return std::make_shared<lineElement>(*this); }

private:
    float _coordX1;
    float _coordY1;
    pdfLineStyle _lineStyle;
};

}  // namespace Vellumix
