#pragma once

#include <string>
#include <string_view>

namespace Vellumix {

/// A colour with floating-point channels from 0 to 1, alpha straight. Also the tint that multiplies a picture.
struct RgbaColor {
    float r = 1;
    float g = 1;
    float b = 1;
    float a = 1;
};

/// A colour of the content streams: three component texts, written as they are. A colour with an empty text is no
/// colour at all, and an element that has one leaves the previous colour (black) in force.
class pdfColor {
public:
    /// `NoColor`.
    pdfColor() = default;
    /// Alpha is dropped: the output has no transparency for drawn shapes.
    explicit pdfColor(RgbaColor colour);
    pdfColor(std::string rText, std::string gText, std::string bText);
    /// Channels from 0 to 255, in hundredths: 128 gives ".5", 13 gives ".05".
    pdfColor(int r, int g, int b);
    /// "RRGGBB". Throws std::invalid_argument for anything else.
    explicit pdfColor(std::string_view HEXColor);

    const std::string& rColor() const { return _rColor; }
    const std::string& gColor() const { return _gColor; }
    const std::string& bColor() const { return _bColor; }
    bool isColor() const { return !_rColor.empty() && !_gColor.empty() && !_bColor.empty(); }

    bool operator==(const pdfColor&) const = default;

    static const pdfColor NoColor, Black, White, Red, LightRed, DarkRed, Orange, LightOrange, DarkOrange, Yellow,
        LightYellow, DarkYellow, Blue, LightBlue, DarkBlue, Green, LightGreen, DarkGreen, Cyan, LightCyan, DarkCyan,
        Purple, LightPurple, DarkPurple, Gray, LightGray, DarkGray;

private:
    std::string _rColor;
    std::string _gColor;
    std::string _bColor;
};

}  // namespace Vellumix
