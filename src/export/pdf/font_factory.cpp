/*
 * Turns a font reference and a type into a shared font object, reading the font's definition
 * first. For a TrueType font the reference is a file path and the encoding is csIdentityH;
 * otherwise it is a standard name handed to the metric reader. The name lookups share one table,
 * whose order has to match the values of predefinedFont.
 */
#include "export/pdf/font_factory.h"

#include <algorithm>

#include "export/pdf/standard_font.h"
#include "export/pdf/text_format.h"
#include "export/pdf/true_type_font.h"

namespace Vellumix {

const std::array<std::string_view, 13> pdfFontFactory::predefinedFontName = {
    "None",       "Helvetica",    "Helvetica-Bold",  "Helvetica-Oblique",   "Helvetica-BoldOblique",
    "Courier",    "Courier-Bold", "Courier-Oblique", "Courier-BoldOblique", "Times-Roman",
    "Times-Bold", "Times-Italic", "Times-BoldItalic"};

std::shared_ptr<pdfAbstractFont> pdfFontFactory::getFontObject(const std::string& fontReference, int fontNumber,
                                                               fontType type) {
    if (type == fontType::csTrueTypeFont) {
        const std::filesystem::path file = std::filesystem::path(fontReference);
        return std::make_shared<pdfTrueTypeFont>(ttfFontReader(file).getFontDefinition(), fontNumber,
                                                 documentFontEncoding::csIdentityH, file);
    }
    pdfFontDefinition definition = afmFontReader(fontReference).getFontDefinition();
    // The metric files name their own fonts; the document names the standard one.
    definition.fontName = FromUtf8(fontReference);
    return std::make_shared<pdfPredefinedFont>(std::move(definition), fontNumber);
}

bool pdfFontFactory::isPredefinedFont(std::string_view name) {
    // Entry 0 is in the table too, so a plain search would accept "None" as a font.
    return name != predefinedFontName[0] && std::ranges::find(predefinedFontName, name) != predefinedFontName.end();
}

std::string_view pdfFontFactory::getPredefinedFontName(predefinedFont font) {
    const auto index = static_cast<std::size_t>(font);
    // A negative value turns into a huge index in the cast, so this one comparison catches it as
    // well; both cases fall back to "None".
    return index < predefinedFontName.size() ? predefinedFontName[index] : predefinedFontName[0];
}

}  // namespace Vellumix
