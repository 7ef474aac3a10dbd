#pragma once

#include <array>
#include <memory>
#include <string>
#include <string_view>

#include "export/pdf/font.h"

namespace Vellumix {

enum class predefinedFont {
    csHelvetica = 1,
    csHelveticaBold = 2,
    csHelveticaOblique = 3,
    csHelvetivaBoldOblique = 4,
    csCourier = 5,
    csCourierBold = 6,
    csCourierOblique = 7,
    csCourierBoldOblique = 8,
    csTimes = 9,
    csTimesBold = 10,
    csTimesOblique = 11,
    csTimesBoldOblique = 12,
};

enum class fontType { csPredefinedfont = 0, csTrueTypeFont = 1 };

/// Makes the font objects of a document.
class pdfFontFactory {
public:
    /// Indexed by `predefinedFont`; entry 0 is "None".
    static const std::array<std::string_view, 13> predefinedFontName;

    /// A TrueType font read from the file `fontReference`, or the standard font of that name. Reading errors are
    /// thrown as they come.
    static std::shared_ptr<pdfAbstractFont> getFontObject(const std::string& fontReference, int fontNumber,
                                                          fontType type);
    /// True for the twelve standard names, not for "None".
    static bool isPredefinedFont(std::string_view name);
    static std::string_view getPredefinedFontName(predefinedFont font);
};

}  // namespace Vellumix
