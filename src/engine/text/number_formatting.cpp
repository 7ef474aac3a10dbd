/*
 * Writes numbers as text from their decimal digits, so that rounding and layout work on digits and
 * not on binary fractions. Each value first becomes a Decimal. The format is then read as a letter
 * with a precision or, failing that, as a digit pattern. Both end in Write(), directly or by way
 * of the exponent forms, and it applies a Layout and the culture's symbols. Decimals are passed by
 * value, so every step may round or shift its own copy.
 */
#include <fmt/core.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <limits>
#include <stdexcept>

#include "engine/text/numbers.h"

namespace Engine {
namespace {

/// A number as decimal digits, so that rounding sees what a reader would see.
struct Decimal {
    // The value is 0.digits times ten to the power of `point`: 1250 is "125" with point 4, and
    // 0.05 is "5" with point -1.
    bool negative = false;
    std::string digits;  ///< No zero at either end; empty for zero.
    int point = 0;       ///< How many digits stand before the point. May be negative, or more than there are.

    /// From text such as "-1.250e+03".
    static Decimal FromScientific(std::string_view text) {
        // "-1.250e+03" gives the digits "1250" and the point 3 + 1 = 4, after which the last zero
        // goes. The filter drops the sign and the point, as both sort before '0'.
        Decimal number{.negative = text.starts_with('-')};
        const std::size_t mark = text.find('e');
        std::ranges::copy_if(text.substr(0, mark), std::back_inserter(number.digits), [](char c) { return c >= '0'; });
        // Starts behind the exponent's sign, since from_chars does not accept a plus. The text
        // therefore needs a sign after the 'e', which to_chars writes.
        std::from_chars(text.data() + mark + 2, text.data() + text.size(), number.point);
        number.point = (text[mark + 1] == '-' ? -number.point : number.point) + 1;
        number.Normalise();
        return number;
    }

    static Decimal FromInteger(std::int64_t value) {
        // The sign is cut from the text rather than the value negated, because the lowest int64
        // has no positive counterpart.
        Decimal number{.negative = value < 0, .digits = std::to_string(value).substr(value < 0)};
        number.point = static_cast<int>(number.digits.size());
        number.Normalise();
        return number;
    }

    void Normalise() {
        // Takes zeros off the end only; a caller with leading zeros has to remove them itself.
        // Zero loses its sign and point as well, so -0.001 with two decimals is written "0.00".
        digits.erase(digits.find_last_not_of('0') + 1);
        if (digits.empty()) *this = {};
    }

    /// Keeps `count` digits, a tie going away from zero.
    void Round(int count) {
        // The count runs from the first digit, not from the point, and may be zero or less. 0.7
        // without decimals has count 0: its 7 rounds up and leaves "1" with point 1. 0.04 has
        // count -1 and becomes zero.
        if (count >= static_cast<int>(digits.size())) return;
        const bool up = count >= 0 && digits[count] >= '5';
        digits.resize(std::max(count, 0));
        if (up) AddOneToLastDigit();
        Normalise();
    }

    // Trailing nines would turn into zeros, which are not stored, so they are just dropped: "199"
    // becomes "2" with the same point, meaning 200. If all were nines, as in "99", a new leading 1
    // moves the point by one.
    void AddOneToLastDigit() {
        digits.erase(digits.find_last_not_of('9') + 1);
        if (!digits.empty()) {
            ++digits.back();
            return;
        }
        digits = "1";
        ++point;
    }

    void MultiplyByHundred() { point += digits.empty() ? 0 : 2; }

    /// The digits at the positions [from, to), with zeros where there are none.
    std::string Span(int from, int to) const {
        std::string span;
        for (int i = from; i < to; ++i) span += i >= 0 && i < static_cast<int>(digits.size()) ? digits[i] : '0';
        return span;
    }
};

/// What every form without an exponent comes down to.
struct Layout {
    int leastWholeDigits = 1;
    int leastDecimals = 0;
    int mostDecimals = 0;
    bool grouped = false;
    std::string before;
    std::string after;
};

std::string WithGroups(std::string whole, const std::string& separator) {
    // Works from the right, so the positions still to come are not shifted by the separators
    // already inserted.
    for (int i = static_cast<int>(whole.size()) - 3; i > 0; i -= 3) whole.insert(i, separator);
    return whole;
}

std::string Write(Decimal number, const Layout& layout, const NumberSymbols& symbols) {
    // Rounding comes first because it can move the point: 9.99 with one decimal becomes "1" with
    // point 2, which is written "10.0".
    number.Round(number.point + layout.mostDecimals);
    // Positions before the first digit read as zeros. For 0.05, with point -1, the whole part is
    // the span [-2, -1), "0", and the decimals are [-1, 1), "05".
    const std::string whole = number.Span(std::min(0, number.point - layout.leastWholeDigits), number.point);
    const std::string decimals = number.Span(
        number.point, std::max(static_cast<int>(number.digits.size()), number.point + layout.leastDecimals));
    return (number.negative ? symbols.minus : "") + layout.before +
           (layout.grouped ? WithGroups(whole, symbols.group) : whole) +
           (decimals.empty() ? "" : symbols.decimal + decimals) + layout.after;
}

std::string WriteWithExponent(Decimal number, Layout layout, char mark, int exponentDigits,
                              const NumberSymbols& symbols) {
    number.Round(layout.mostDecimals + 1);
    // Taken after rounding, which may have raised it: 9.996 with two decimals gives 1.00E+001. The
    // width below is one more than the digits because it includes the sign.
    const int exponent = number.digits.empty() ? 0 : number.point - 1;
    number.point = 1;
    layout.after = fmt::format("{}{:+0{}}", mark, exponent, exponentDigits + 1);
    return Write(number, layout, symbols);
}

std::string WriteGeneral(Decimal number, int precision, char mark, const NumberSymbols& symbols) {
    number.Round(precision);
    // Also read after rounding. With precision 7, 1234567 has exponent 6 and is written plainly,
    // while 12345678 becomes 1.234568E+07. On the small side 0.0001 is still plain and 0.00001 is
    // 1E-05.
    const int exponent = number.point - 1;
    if (exponent < -4 || exponent >= precision) {
        return WriteWithExponent(number, {.mostDecimals = precision - 1}, mark, 2, symbols);
    }
    return Write(number, {.mostDecimals = precision - number.point}, symbols);
}

/// Reads a digit pattern such as "#,##0.0# m".
class DigitPattern {
public:
    explicit DigitPattern(std::string_view pattern) {
        for (std::size_t i = 0; i < pattern.size(); ++i) {
            const char c = pattern[i];
            if (c == '\\') {
                Literal().append(pattern.substr(++i, 1));
            } else if (c == '\'' || c == '"') {
                // A quote that is never closed takes the rest of the pattern as text. Quoted and
                // escaped characters bypass Take(), so a '%' among them does not scale the number.
                const std::size_t end = std::min(pattern.find(c, i + 1), pattern.size());
                Literal().append(pattern.substr(i + 1, end - i - 1));
                i = end;
            } else {
                Take(c);
            }
        }
    }

    std::string Apply(Decimal number, const NumberSymbols& symbols) const {
        // A pattern without digit places writes its text alone, without even a minus sign.
        if (!hasDigits) return layout.before + layout.after;
        if (isPercentage) number.MultiplyByHundred();
        return Write(number, layout, symbols);
    }

private:
    std::string& Literal() { return hasDigits || afterPoint ? layout.after : layout.before; }

    void Take(char c) {
        if (c == '0' || c == '#') {
            TakeDigit(c == '0');
        } else if (c == '.') {
            // A comma groups only after a digit place, before the point and before any closing
            // text. Elsewhere it is copied like other characters. A '%' both scales the number and
            // is written.
            afterPoint = true;
        } else if (c == ',' && hasDigits && !afterPoint && layout.after.empty()) {
            layout.grouped = true;
        } else {
            isPercentage |= c == '%';
            Literal() += c;
        }
    }

    void TakeDigit(bool required) {
        hasDigits = true;
        if (afterPoint) ++layout.mostDecimals;
        if (afterPoint && required) layout.leastDecimals = layout.mostDecimals;
        // From the first '0' on, a '#' counts as required too, so "0##" asks for three whole
        // digits and "##0" for one.
        if (!afterPoint && (required || layout.leastWholeDigits > 0)) ++layout.leastWholeDigits;
    }

    // Starts from no whole digits, unlike the default Layout, so "#.##" writes 0.5 as ".5" and
    // zero as nothing.
    Layout layout{.leastWholeDigits = 0};
    bool hasDigits = false;
    bool afterPoint = false;
    bool isPercentage = false;
};

/// A letter and an optional precision.
struct StandardFormat {
    char letter = 'G';  ///< In upper case.
    char exponentMark = 'E';
    std::optional<int> precision;

    static std::optional<StandardFormat> Read(std::string_view text) {
        if (text.empty()) return StandardFormat();
        const bool lowerCase = text[0] >= 'a' && text[0] <= 'z';
        StandardFormat format{static_cast<char>(lowerCase ? text[0] - 'a' + 'A' : text[0]), lowerCase ? 'e' : 'E'};
        // A letter with at most two digits is a standard format; anything else, such as "0.00" or
        // "km", is left to DigitPattern. A lone letter that names no format is not taken for a
        // pattern but makes Apply() throw.
        const bool digitsFollow = text.size() <= 3 && text.find_first_not_of("0123456789", 1) == text.npos;
        if (format.letter < 'A' || format.letter > 'Z' || !digitsFollow) return std::nullopt;
        if (text.size() > 1) format.precision = std::stoi(std::string(text.substr(1)));
        return format;
    }

    std::string Apply(Decimal number, int ownDigits, const NumberSymbols& symbols) const {
        const int decimals = precision.value_or(letter == 'E' ? 6 : 2);
        Layout layout{.leastDecimals = decimals, .mostDecimals = decimals, .grouped = letter == 'N' || letter == 'P'};
        switch (letter) {
            case 'G':
                // An absent precision compares as less than 0, so both "G" and "G0" use the type's
                // own digits.
                return WriteGeneral(number, precision > 0 ? *precision : ownDigits, exponentMark, symbols);
            case 'R':
                // The precision is raised to the digits at hand, so that WriteGeneral() cuts none
                // of those needed to read the same value back.
                return WriteGeneral(number, std::max<int>(ownDigits, number.digits.size()), exponentMark, symbols);
            case 'E':
                return WriteWithExponent(number, layout, exponentMark, 3, symbols);
            case 'D':
                return Write(number, {.leastWholeDigits = std::max(1, precision.value_or(1))}, symbols);
            case 'P':
                number.MultiplyByHundred();
                layout.before = symbols.beforePercentage;
                layout.after = symbols.afterPercentage;
                [[fallthrough]];
            case 'F':
            case 'N':
                return Write(number, layout, symbols);
            default:
                throw std::invalid_argument(
                    fmt::format("\"{}\" is no number format: use G, F, N, P, E, D, R or a digit pattern", letter));
        }
    }
};

/// The digits that a value of this type is good for, unless the format asks for more.
template <std::floating_point Real>
Decimal ToDecimal(Real value, int ownDigits, const std::optional<StandardFormat>& format) {
    std::array<char, 40> text{};
    const auto print = [&](auto... precision) {
        const auto end =
            std::to_chars(text.begin(), text.end(), value, std::chars_format::scientific, precision...).ptr;
        return Decimal::FromScientific({text.begin(), end});
    };
    // Without a precision, to_chars gives the shortest digits that read back as the same value.
    if (format && format->letter == 'R') return print();

    constexpr int allDigits = std::numeric_limits<Real>::max_digits10;
    const bool wantsAll = format && (format->letter == 'G' || format->letter == 'E') && format->precision > ownDigits;
    // Prints more digits than needed and rounds them to the type's own count, which removes the
    // binary noise before the format rounds again. The double nearest to 2.675 lies slightly below
    // it, yet 15 digits restore 2.675, and "F2" then gives 2.68. Only G or E with a higher
    // precision sees more: 0.1 + 0.2 is 0.3 in "G" and 0.30000000000000004 in "G17".
    Decimal number = print(allDigits + 8);
    number.Round(wantsAll ? allDigits : ownDigits);
    return number;
}

template <std::floating_point Real>
std::string FormatReal(Real value, int ownDigits, std::string_view format, const NumberSymbols& symbols) {
    // NaN and infinity are handled before ToDecimal(), because their text has no exponent for
    // FromScientific() to find.
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return (value < 0 ? symbols.minus : "") + "Infinity";
    const std::optional<StandardFormat> standard = StandardFormat::Read(format);
    const Decimal number = ToDecimal(value, ownDigits, standard);
    return standard ? standard->Apply(number, ownDigits, symbols) : DigitPattern(format).Apply(number, symbols);
}

constexpr int floatDigits = 7;
constexpr int doubleDigits = 15;
// The highest int64 has 19 digits, so the plain general form neither rounds an integer nor gives
// it an exponent.
constexpr int integerDigits = 19;

}  // namespace

std::string FormatNumber(double value, std::string_view format, const Culture& culture) {
    return FormatReal(value, doubleDigits, format, culture.Numbers());
}

// The value stays a float: widened to double and shown with 15 digits, 0.1f would read
// 0.100000001490116.
std::string FormatNumber(float value, std::string_view format, const Culture& culture) {
    return FormatReal(value, floatDigits, format, culture.Numbers());
}

std::string FormatNumber(std::int64_t value, std::string_view format, const Culture& culture) {
    const Decimal number = Decimal::FromInteger(value);
    const std::optional<StandardFormat> standard = StandardFormat::Read(format);
    return standard ? standard->Apply(number, integerDigits, culture.Numbers())
                    : DigitPattern(format).Apply(number, culture.Numbers());
}

std::string FormatWholeNumber(std::string_view decimal, const Culture& culture, int mostDigits) {
    const bool negative = decimal.starts_with('-');
    const std::string_view digits = decimal.substr(negative ? 1 : 0);
    if (digits.empty() || !std::ranges::all_of(digits, [](char c) { return c >= '0' && c <= '9'; })) {
        throw std::invalid_argument(fmt::format("\"{}\" is not a whole number in decimal digits.", decimal));
    }
    Decimal number{.negative = negative, .digits = std::string(digits)};
    // Normalise() leaves leading zeros, and they would count towards the point. For a text of
    // zeros alone the search gives npos, and min then erases them all.
    number.digits.erase(0, std::min(number.digits.find_first_not_of('0'), number.digits.size()));
    number.point = static_cast<int>(number.digits.size());
    number.Normalise();
    const NumberSymbols& symbols = culture.Numbers();
    if (number.point <= mostDigits) return Write(number, {.grouped = true}, symbols);

    number.Round(3);
    // Too long to write out, so three digits and a power of ten remain. With mostDigits 6,
    // 123456789 becomes 1.23 × 10⁸. The exponent is read after rounding, so 999999999 gives 1 ×
    // 10⁹.
    const int exponent = number.point - 1;
    number.point = 1;
    // A table, because the raised 1, 2 and 3 have code points apart from the other digits. The
    // spaces around the sign are no-break ones, which hold the number together on a line.
    static constexpr std::array<std::string_view, 10> kRaised{"\u2070", "\u00B9", "\u00B2", "\u00B3", "\u2074",
                                                              "\u2075", "\u2076", "\u2077", "\u2078", "\u2079"};
    std::string power;
    for (const char digit : std::to_string(exponent)) power += kRaised[digit - '0'];
    return Write(number, {.mostDecimals = 2}, symbols) + "\u00A0\u00D7\u00A010" + power;
}

std::string FormatExactly(float value) {
    // Takes default symbols instead of a culture's, so the text does not vary with the user's
    // locale.
    return FormatReal(value, floatDigits, "R", {});
}

std::string FormatExactly(double value) {
    return FormatReal(value, doubleDigits, "R", {});
}

}  // namespace Engine
