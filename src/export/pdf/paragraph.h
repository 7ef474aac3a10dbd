#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "export/pdf/collections.h"
#include "export/pdf/elements.h"

namespace Vellumix {

class pdfAbstractFont;

/// One laid-out line of a paragraph: its encoded-to-be text and where it goes inside the box.
class paragraphLine : public IWritable {
public:
    paragraphLine(std::u16string strLine, float lineLeftMargin, float lineTopMargin,
                  std::shared_ptr<pdfAbstractFont> fontType)
        : _strLine(std::move(strLine)),
          _lineLeftMargin(lineLeftMargin),
          _lineTopMargin(lineTopMargin),
          _fontType(std::move(fontType)) {}

    /// The three content lines that move to the line, show it and move back to the box's left edge, as UTF-16 units
    /// that each hold one byte.
    std::u16string Content() const;
    std::string getText() override;
    std::shared_ptr<paragraphLine> Clone() const { return std::make_shared<paragraphLine>(*this); }

    const std::u16string& strLine() const { return _strLine; }
    float lineLeftMargin() const { return _lineLeftMargin; }
    float lineTopMargin() const { return _lineTopMargin; }

private:
    std::u16string _strLine;
    float _lineLeftMargin;  ///< Points from the box's left edge.
    float _lineTopMargin;   ///< Points down from the previous line's baseline, or from the box's top edge.
    std::shared_ptr<pdfAbstractFont> _fontType;
};

/// Lines of text in one font and colour, as one content stream written in hexadecimal.
class paragraphElement : public pdfElement {
public:
    /// (x, y) is the box's top left corner; the colour is the text's.
    paragraphElement(paragraphLineList content, float x, float y, std::shared_ptr<pdfAbstractFont> fontType,
                     int fontSize, float lineHeight, float parWidth, pdfColor textColor);
    std::string getText() override;
    std::shared_ptr<pdfElement> Clone() const override { return std::make_shared<paragraphElement>(*this); }

    const paragraphLineList& content() const { return _content; }
    float lineHeight() const { return _lineHeight; }
    int fontSize() const { return _fontSize; }

private:
    paragraphLineList _content;
    int _fontSize;
    float _lineHeight;
    std::shared_ptr<pdfAbstractFont> _fontType;
};

/// One line of text at a point, in one font and colour.
class textElement : public pdfElement {
public:
    textElement(std::u16string content, float X, float Y, std::shared_ptr<pdfAbstractFont> fontType, int fontSize,
                pdfColor fontColor);
    std::string getText() override;
    std::shared_ptr<pdfElement> Clone() const override { return std::make_shared<textElement>(*this); }

private:
    std::u16string _content;
    int _fontSize;
    std::shared_ptr<pdfAbstractFont> _fontType;
};

/// The routines of paragraph layout.
class textAdapter {
public:
    /// Backslashes doubled, then "(" and ")" escaped, as a literal string needs.
    static std::u16string checkText(std::u16string_view text);
    /// Two upper-case hexadecimal digits for each unit. Throws std::out_of_range for a unit above 255.
    static std::string HEXFormatter(std::u16string_view text);
    static std::string HEXFormatter(std::string_view text);

    /// The bytes of a text string for one line in `font`, escaped.
    static std::u16string EncodeLine(std::u16string_view text, pdfAbstractFont& font);

    struct Layout {
        paragraphLineList lines;
        std::u16string rest;  ///< The source text from the first word that was not placed.
    };
    /// Breaks `text` into lines of at most `parWidth` points and at most `maxLines` lines (0 for no limit), and
    /// places each by the alignments.
    static Layout formatParagraph(std::u16string_view text, const std::shared_ptr<pdfAbstractFont>& font, int fontSize,
                                  float parWidth, int maxLines, float lineHeight, float parHeight,
                                  predefinedAlignment parAlign, predefinedAlignmentVertical parAlignVertical);
    /// A line whose recorded length is `lineLength` points, placed by the alignments.
    static std::shared_ptr<paragraphLine> createNewLine(std::u16string text, predefinedAlignment parAlign,
                                                        float parWidth, float lineLength,
                                                        predefinedAlignmentVertical parAlignVertical, float lineHeight,
                                                        float parHeight, const std::shared_ptr<pdfAbstractFont>& font);
};

}  // namespace Vellumix
