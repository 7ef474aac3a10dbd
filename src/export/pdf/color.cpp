/*
 * Turns colours from several forms into three short decimal texts from 0 to 1, one per channel.
 * Integer channels and hexadecimal digits share one rounding path, while the named constants are
 * given directly as text.
 */
#include "export/pdf/color.h"

#include <charconv>
#include <stdexcept>

#include "export/pdf/text_format.h"

namespace Vellumix {
namespace {

// Rounds a channel of 0 to 255 to hundredths, without a leading or trailing zero: 128 gives 50 and
// ".5", 13 gives 5 and ".05". The early returns leave 1 to 99, so two digits suffice.
std::string Hundredths(int channel) {
    const int n = RoundHalfEven(channel * 100.0 / 255.0);
    if (n <= 0) return "0";
    if (n >= 100) return "1";
    std::string text = {'.', static_cast<char>('0' + n / 10), static_cast<char>('0' + n % 10)};
    if (text.back() == '0') text.pop_back();
    return text;
}

}  // namespace

pdfColor::pdfColor(RgbaColor colour)
    : _rColor(FormatColorComponent(colour.r)),
      _gColor(FormatColorComponent(colour.g)),
      _bColor(FormatColorComponent(colour.b)) {}

// The texts are stored as given, so the caller must supply them in their final form.
pdfColor::pdfColor(std::string rText, std::string gText, std::string bText)
    : _rColor(std::move(rText)), _gColor(std::move(gText)), _bColor(std::move(bText)) {}

// Channels beyond the range end at its limits: 300 gives "1" and -5 gives "0".
pdfColor::pdfColor(int r, int g, int b) : _rColor(Hundredths(r)), _gColor(Hundredths(g)), _bColor(Hundredths(b)) {}

// "FF8000" becomes 255, 128, 0 and so "1", ".5", "0". A leading # makes seven characters and
// throws.
pdfColor::pdfColor(std::string_view HEXColor) {
    int channels[3];
    for (int i = 0; i < 3; ++i) {
        const char* first = HEXColor.data() + 2 * i;
        // The length is tested before any character is read. Parsing must use both characters:
        // "4G" stops after the 4 and throws.
        if (HEXColor.size() != 6 || std::from_chars(first, first + 2, channels[i], 16).ptr != first + 2)
            throw std::invalid_argument("A colour is six hexadecimal digits, RRGGBB: " + std::string(HEXColor));
    }
    *this = pdfColor(channels[0], channels[1], channels[2]);
}

// Made by the default constructor, unlike Black, whose channels are explicit zeros.
const pdfColor pdfColor::NoColor{};
const pdfColor pdfColor::Black{"0", "0", "0"};
const pdfColor pdfColor::White{"1", "1", "1"};
const pdfColor pdfColor::Red{"1", "0", "0"};
const pdfColor pdfColor::LightRed{"1", ".5", ".5"};
const pdfColor pdfColor::DarkRed{".5", "0", "0"};
const pdfColor pdfColor::Orange{"1", ".5", "0"};
const pdfColor pdfColor::LightOrange{"1", ".75", ".25"};
const pdfColor pdfColor::DarkOrange{".75", ".25", "0"};
const pdfColor pdfColor::Yellow{"1", "1", "0"};
const pdfColor pdfColor::LightYellow{"1", "1", ".5"};
const pdfColor pdfColor::DarkYellow{".5", ".5", "0"};
const pdfColor pdfColor::Blue{"0", "0", "1"};
const pdfColor pdfColor::LightBlue{".5", ".5", "1"};
const pdfColor pdfColor::DarkBlue{"0", "0", ".5"};
const pdfColor pdfColor::Green{"0", "1", "0"};
const pdfColor pdfColor::LightGreen{".5", "1", ".5"};
const pdfColor pdfColor::DarkGreen{"0", ".5", "0"};
const pdfColor pdfColor::Cyan{"0", "1", "1"};
const pdfColor pdfColor::LightCyan{".5", "1", "1"};
const pdfColor pdfColor::DarkCyan{"0", ".5", ".5"};
const pdfColor pdfColor::Purple{".5", "0", ".5"};
const pdfColor pdfColor::LightPurple{".75", ".3", ".75"};
const pdfColor pdfColor::DarkPurple{".3", "0", ".3"};
const pdfColor pdfColor::Gray{".5", ".5", ".5"};
const pdfColor pdfColor::LightGray{".75", ".75", ".75"};
const pdfColor pdfColor::DarkGray{".25", ".25", ".25"};

}  // namespace Vellumix
