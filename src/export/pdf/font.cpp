/*
 * Measures, crops and checks text against a font's metrics, and supplies the default output of a
 * font as one object. Measuring and cropping first pass the text through the virtual cleanText, so
 * each kind of font decides what it can show. The same test finds the characters to be noted as
 * missing.
 */
#include "export/pdf/font.h"

#include <algorithm>

#include "export/pdf/object_writer.h"
#include "export/pdf/text_format.h"

namespace Vellumix {

void pdfFontDefinition::SetFontBBox(std::array<int, 4> box) {
    fontBBox = box;
    // A box from -200 to 1400 gives 1.6 and so a height of 2; one from 0 to 400 gives 0, which is
    // raised to 1.
    fontHeight = RoundHalfEven((static_cast<double>(box[3]) - box[1]) / 1000.0);
    if (fontHeight == 0) fontHeight = 1;
}

int pdfAbstractFont::getWordWidth(std::u16string_view strWord, int fontSize) {
    long long total = 0;
    // Thousandths are summed before the one rounding, or errors would add up: two characters of
    // 556 at size 10 give 11, not 6 + 6.
    for (const char16_t unit : cleanText(strWord)) total += _fontDefinition.fontMetrics[unit].characterWidth;
    return RoundHalfEven(static_cast<double>(total) * fontSize / 1000.0);
}

std::u16string pdfAbstractFont::cropWord(std::u16string_view strWord, float maxLength, int fontSize) {
    const std::u16string word = cleanText(strWord);
    if (word.empty() || getWordWidth(word, fontSize) <= maxLength) return word;
    // Character by character, so that a surrogate pair is never split.
    std::size_t kept = 0;
    for (std::size_t at = 0; at < word.size();) {
        NextCharacter(word, at);
        if (getWordWidth(word.substr(0, at) + u"...", fontSize) > maxLength) break;
        // The last length that fitted with its dots; the loop stops at the first one that does
        // not.
        kept = at;
    }
    return kept == 0 ? std::u16string() : word.substr(0, kept) + u"...";
}

void pdfAbstractFont::addCharacters(std::u16string_view text) {
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t start = at;
        const char32_t character = NextCharacter(text, at);
        // Control characters such as line breaks are not reported as missing.
        if (character >= 0x20 && cleanText(text.substr(start, at - start)).empty()) NoteMissing(character);
    }
}

void pdfAbstractFont::NoteMissing(char32_t character) {
    if (std::ranges::find(_missingCharacters, character) == _missingCharacters.end())
        _missingCharacters.push_back(character);
}

void pdfAbstractFont::WriteObjects(ObjectWriter& out) {
    out.BeginObject();
    out.Write(getText());
}

}  // namespace Vellumix
