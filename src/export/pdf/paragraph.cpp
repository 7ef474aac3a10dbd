#include "export/pdf/paragraph.h"

#include <cmath>
#include <stdexcept>

#include "export/pdf/font.h"
#include "export/pdf/text_format.h"

namespace Vellumix {
namespace {

void Append(std::u16string& target, std::string_view ascii) {
    target.append(ascii.begin(), ascii.end());
}

std::u16string Trimmed(std::u16string_view text) {
    const std::size_t first = text.find_first_not_of(u' ');
    if (first == std::u16string_view::npos) return {};
    return std::u16string(text.substr(first, text.find_last_not_of(u' ') - first + 1));
}

// "/Fn size Tf", the colour and the move to (x, y): how every text object of the writer starts.
std::u16string TextStart(const pdfAbstractFont& font, int fontSize, const pdfColor& color, float x, float y) {
    std::u16string content;
    Append(content, "q\r\nBT\r\n/F" + std::to_string(font.fontNumber()) + " " + std::to_string(fontSize) + " Tf\r\n");
    if (color.isColor()) Append(content, color.rColor() + " " + color.gColor() + " " + color.bColor() + " rg\r\n");
    Append(content, FormatCoordinate(x) + " " + FormatCoordinate(y) + " Td\r\n");
    return content;
}

std::string HexStreamObject(int id, std::u16string_view content) {
    return std::to_string(id) + " 0 obj\r\n<<\r\n/Filter [/ASCIIHexDecode]\r\n/Length " +
           std::to_string(2 * content.size() + 1) + "\r\n>>\r\nstream\r\n" + textAdapter::HEXFormatter(content) +
           ">\r\nendstream\r\nendobj\r\n";
}

}  // namespace

std::u16string paragraphLine::Content() const {
    std::u16string content;
    Append(content, FormatCoordinate(_lineLeftMargin) + " -" + FormatCoordinate(_lineTopMargin) + " Td\r\n(");
    content += textAdapter::EncodeLine(_strLine, *_fontType);
    Append(content, ") Tj\r\n-" + FormatCoordinate(_lineLeftMargin) + " 0 Td\r\n");
    return content;
}

std::string paragraphLine::getText() {
    return textAdapter::HEXFormatter(Content());
}

paragraphElement::paragraphElement(paragraphLineList content, float x, float y,
                                   std::shared_ptr<pdfAbstractFont> fontType, int fontSize, float lineHeight,
                                   float parWidth, pdfColor textColor)
    : _content(std::move(content)), _fontSize(fontSize), _lineHeight(lineHeight), _fontType(std::move(fontType)) {
    _coordX = x;
    _coordY = y;
    _strokeColor = std::move(textColor);
    _width = parWidth;
    _height = static_cast<float>(_content.Count()) * lineHeight;
}

std::string paragraphElement::getText() {
    std::u16string content = TextStart(*_fontType, _fontSize, _strokeColor, _coordX, _coordY);
    Append(content, "14 TL\r\n");
    for (const auto& line : _content) content += line->Content();
    Append(content, "ET\r\nQ\r\n");
    return HexStreamObject(_objectID, content);
}

textElement::textElement(std::u16string content, float X, float Y, std::shared_ptr<pdfAbstractFont> fontType,
                         int fontSize, pdfColor fontColor)
    : _content(std::move(content)), _fontSize(fontSize), _fontType(std::move(fontType)) {
    _coordX = X;
    _coordY = Y;
    _strokeColor = std::move(fontColor);
    _fontType->addCharacters(_content);
    _width = static_cast<float>(_fontType->getWordWidth(_content, fontSize));
    _height = static_cast<float>(fontSize);
}

std::string textElement::getText() {
    std::u16string content = TextStart(*_fontType, _fontSize, _strokeColor, _coordX, _coordY);
    content += u"(" + textAdapter::EncodeLine(_content, *_fontType) + u") Tj\r\n";
    Append(content, "ET\r\nQ\r\n");
    return HexStreamObject(_objectID, content);
}

std::u16string textAdapter::checkText(std::u16string_view text) {
    std::u16string escaped;
    escaped.reserve(text.size());
    for (const char16_t unit : text) {
        if (unit == u'\\' || unit == u'(' || unit == u')') escaped += u'\\';
        escaped += unit;
    }
    return escaped;
}

std::string textAdapter::HEXFormatter(std::u16string_view text) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string hex(text.size() * 2, '0');
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] > 0xFF) throw std::out_of_range("A text unit above 255 cannot be written as one byte");
        hex[2 * i] = kDigits[text[i] >> 4];
        hex[2 * i + 1] = kDigits[text[i] & 0xF];
    }
    return hex;
}

std::string textAdapter::HEXFormatter(std::string_view text) {
    return HEXFormatter(std::u16string(text.begin(), text.end()));
}

std::u16string textAdapter::EncodeLine(std::u16string_view text, pdfAbstractFont& font) {
    if (font.encodingType() == documentFontEncoding::csWinAnsiEncoding) return font.encodeText(checkText(text));
    // Glyph bytes: a raw carriage return inside a literal string reads as a line feed, so it is written escaped.
    std::u16string escaped;
    for (const char16_t unit : checkText(font.encodeText(text))) {
        if (unit == u'\r')
            escaped += u"\\r";
        else
            escaped += unit;
    }
    return escaped;
}

std::shared_ptr<paragraphLine> textAdapter::createNewLine(std::u16string text, predefinedAlignment parAlign,
                                                          float parWidth, float lineLength,
                                                          predefinedAlignmentVertical parAlignVertical,
                                                          float lineHeight, float parHeight,
                                                          const std::shared_ptr<pdfAbstractFont>& font) {
    float left = 0;
    if (parAlign == predefinedAlignment::csRight) left = parWidth - lineLength;
    if (parAlign == predefinedAlignment::csCenter) left = (parWidth - lineLength) * 0.5f;
    float top = lineHeight;
    if (parAlignVertical == predefinedAlignmentVertical::csMiddle) top = parHeight * 0.5f + lineHeight * 0.25f;
    if (parAlignVertical == predefinedAlignmentVertical::csBottom) top = parHeight;
    font->addCharacters(text);
    return std::make_shared<paragraphLine>(std::move(text), left, top, font);
}

textAdapter::Layout textAdapter::formatParagraph(std::u16string_view text, const std::shared_ptr<pdfAbstractFont>& font,
                                                 int fontSize, float parWidth, int maxLines, float lineHeight,
                                                 float parHeight, predefinedAlignment parAlign,
                                                 predefinedAlignmentVertical parAlignVertical) {
    // The words of every paragraph, with where each starts in the source, so that the rest can be given back.
    struct Word {
        std::size_t start;
        std::u16string text;
    };
    std::vector<std::vector<Word>> paragraphs(1);
    std::vector<std::size_t> paragraphStarts = {0};
    for (std::size_t at = 0; at < text.size();) {
        const char16_t unit = text[at];
        if (unit == u'\n') {
            paragraphs.emplace_back();
            paragraphStarts.push_back(++at);
        } else if (unit == u' ' || unit == u'\r') {
            ++at;
        } else {
            Word word{at, {}};
            for (; at < text.size() && text[at] != u' ' && text[at] != u'\n'; ++at)
                if (text[at] != u'\r') word.text += text[at];
            paragraphs.back().push_back(std::move(word));
        }
    }

    Layout layout;
    std::u16string buffer;
    float lineLength = 0;
    const auto full = [&] { return maxLines > 0 && layout.lines.Count() >= maxLines; };
    const auto closeLine = [&] {
        layout.lines.Add(createNewLine(Trimmed(buffer), parAlign, parWidth, lineLength, parAlignVertical, lineHeight,
                                       parHeight, font));
        buffer.clear();
        lineLength = 0;
    };
    // Where the text not yet placed starts, once the limit is reached: at the next word of a paragraph begun, else
    // at the start of the next paragraph, so that the empty lines of the rest stay.
    const auto restFrom = [&](std::size_t paragraph, std::size_t word) {
        if (paragraph >= paragraphs.size()) return text.size();
        if (word == 0) return paragraphStarts[paragraph];
        if (word < paragraphs[paragraph].size()) return paragraphs[paragraph][word].start;
        return paragraph + 1 < paragraphs.size() ? paragraphStarts[paragraph + 1] : text.size();
    };

    for (std::size_t p = 0; p < paragraphs.size(); ++p) {
        const auto& words = paragraphs[p];
        for (std::size_t w = 0; w < words.size();) {
            const std::u16string cleaned = font->cleanText(words[w].text);
            if (Trimmed(cleaned).empty()) {
                ++w;
                continue;
            }
            const int width = font->getWordWidth(cleaned + u" ", fontSize);
            if (static_cast<float>(width) + lineLength > parWidth) {
                if (buffer.empty()) {
                    // Alone and still too long: as much of it as fits, with an ellipsis.
                    layout.lines.Add(createNewLine(font->cropWord(cleaned, parWidth, fontSize), parAlign, parWidth,
                                                   parWidth, parAlignVertical, lineHeight, parHeight, font));
                    ++w;
                } else {
                    closeLine();
                }
                if (full()) {
                    layout.rest = std::u16string(text.substr(restFrom(p, w)));
                    return layout;
                }
                continue;
            }
            buffer += cleaned + u" ";
            lineLength += static_cast<float>(width);
            ++w;
        }
        if (lineLength >= 1) {
            closeLine();
        } else {
            buffer.clear();
            lineLength = 0;
            layout.lines.Add(std::make_shared<paragraphLine>(u"", 0.0f, lineHeight, font));
        }
        if (full()) {
            layout.rest = std::u16string(text.substr(restFrom(p + 1, 0)));
            return layout;
        }
    }
    return layout;
}

}  // namespace Vellumix
