#include "export/pdf/font.h"

#include "export/pdf/object_writer.h"
#include "export/pdf/text_format.h"

namespace Vellumix {

void pdfFontDefinition::SetFontBBox(std::array<int, 4> box) {
    fontBBox = box;
    fontHeight = RoundHalfEven((static_cast<double>(box[3]) - box[1]) / 1000.0);
    if (fontHeight == 0) fontHeight = 1;
}

int pdfAbstractFont::getWordWidth(std::u16string_view strWord, int fontSize) {
    long long total = 0;
    for (const char16_t unit : cleanText(strWord)) total += _fontDefinition.fontMetrics[unit].characterWidth;
    return RoundHalfEven(static_cast<double>(total) * fontSize / 1000.0);
}

std::u16string pdfAbstractFont::cropWord(std::u16string_view strWord, float maxLength, int fontSize) {
    const std::u16string word = cleanText(strWord);
    if (word.empty() || getWordWidth(word, fontSize) <= maxLength) return word;
    std::u16string prefix;
    for (const char16_t unit : word) {
        if (getWordWidth(prefix + unit + u"...", fontSize) > maxLength) break;
        prefix += unit;
    }
    return prefix.empty() ? std::u16string() : prefix + u"...";
}

void pdfAbstractFont::WriteObjects(ObjectWriter& out) {
    out.BeginObject();
    out.Write(getText());
}

}  // namespace Vellumix
