/*
 * Reads numbers as a culture writes them by respelling them in the plain form that std::from_chars
 * accepts. Small helpers eat pieces from either end of a string_view passed by reference, and
 * anything they leave over makes the number invalid. Integers and reals take separate paths, but
 * both trim first, then take the sign, then collect digits. Failure comes back as an empty
 * optional.
 */
#include <charconv>
#include <limits>

#include "engine/text/numbers.h"
#include "engine/text/strings.h"

namespace Engine {
namespace {

// On a mismatch the text stays as it was, so callers can chain alternatives with ||.
bool TakePrefix(std::string_view& text, std::string_view prefix) {
    if (!text.starts_with(prefix)) return false;
    text.remove_prefix(prefix.size());
    return true;
}

bool TakeSuffix(std::string_view& text, std::string_view suffix) {
    if (!text.ends_with(suffix)) return false;
    text.remove_suffix(suffix.size());
    return true;
}

/// Removes a leading sign, and tells whether it was a minus.
bool TakeSign(std::string_view& text, const NumberSymbols& symbols) {
    // A plus ends the search for a sign, so "+-5" leaves "-5", which is refused later because no
    // digit comes next.
    return !TakePrefix(text, "+") && (TakePrefix(text, symbols.minus) || TakePrefix(text, "-"));
}

/// As TakeSign, with the ways in which accountants write amounts.
bool TakeAnySign(std::string_view& text, const NumberSymbols& symbols) {
    const auto takeCurrency = [&] {
        if (TakePrefix(text, "¤") || TakeSuffix(text, "¤")) text = Trim(text);
    };
    // The currency sign may stand outside the sign or inside it: "¤(5)" loses it here, "(¤5)" in
    // the second call below.
    takeCurrency();
    bool negative = false;
    // The closing parenthesis is tried before the opening one is removed. "(5)" becomes a negative
    // "5", while "(5" keeps its parenthesis and is refused later.
    if (text.starts_with('(') && TakeSuffix(text, ")")) {
        negative = TakePrefix(text, "(");
    } else if (!TakeSuffix(text, "+")) {
        negative = TakeSuffix(text, symbols.minus) || TakeSign(text, symbols);
    }
    takeCurrency();
    return negative;
}

bool StartsWithDigit(std::string_view text) {
    return !text.empty() && text[0] >= '0' && text[0] <= '9';
}

void MoveDigits(std::string_view& text, std::string& into) {
    for (; StartsWithDigit(text); text.remove_prefix(1)) into += text[0];
}

/// People type a plain space where their culture prints a no-break one.
bool TakeGroupSeparator(std::string_view& text, const NumberSymbols& symbols) {
    return TakePrefix(text, symbols.group) ||
           (IsBlank(symbols.group) && (TakePrefix(text, " ") || TakePrefix(text, "\u202F")));
}

/// An unsigned number respelt as std::from_chars reads it; empty when the text holds anything else.
std::string Respell(std::string_view text, const NumberSymbols& symbols, bool allowGroups) {
    std::string plain;
    // Needing a digit first refuses ",5" where the comma groups. The size of the groups is not
    // checked: "1,23" gives "123".
    do {
        MoveDigits(text, plain);
    } while (allowGroups && !plain.empty() && TakeGroupSeparator(text, symbols));
    if (TakePrefix(text, symbols.decimal)) MoveDigits(text, plain += '.');
    // TakeSign runs while the argument is built, so the sign is gone before MoveDigits looks for
    // digits. A culture's own minus becomes "-" here.
    if (TakePrefix(text, "e") || TakePrefix(text, "E")) MoveDigits(text, plain += TakeSign(text, symbols) ? "e-" : "e");
    return text.empty() ? plain : "";
}

template <std::floating_point Real>
std::optional<Real> ParseMagnitude(std::string_view text, const NumberSymbols& symbols, NumberStyle style) {
    if (text == "NaN") return std::numeric_limits<Real>::quiet_NaN();
    if (text == "Infinity") return std::numeric_limits<Real>::infinity();

    const std::string plain = Respell(text, symbols, style != NumberStyle::Plain);
    Real value = 0;
    const auto [end, error] = std::from_chars(plain.data(), plain.data() + plain.size(), value);
    // std::from_chars leaves the value alone when it is out of range, so "1e-400" yields the 0 set
    // above, while "1e400" yields nothing.
    const bool isTiny = error == std::errc::result_out_of_range && plain.find("e-") != plain.npos;
    // Comparing the end catches a number read in part: for "1e" reading stops after the 1.
    if (end != plain.data() + plain.size() || (error != std::errc() && !isTiny)) return std::nullopt;
    return value;
}

template <std::floating_point Real>
std::optional<Real> ParseReal(std::string_view text, const NumberSymbols& symbols, NumberStyle style) {
    text = Trim(text);
    const bool negative = style == NumberStyle::Any ? TakeAnySign(text, symbols) : TakeSign(text, symbols);
    const std::optional<Real> magnitude = ParseMagnitude<Real>(text, symbols, style);
    // Negating the finished value keeps the sign of zero, so "-0" gives -0.0.
    return magnitude && negative ? -*magnitude : magnitude;
}

template <std::integral Integer>
std::optional<Integer> ParseInteger(std::string_view text, const NumberSymbols& symbols) {
    text = Trim(text);
    // The minus is parsed along with the digits because the lowest value has no positive
    // counterpart: -2147483648 fits a 32-bit int, 2147483648 does not.
    std::string plain = TakeSign(text, symbols) ? "-" : "";
    MoveDigits(text, plain);
    Integer value = 0;
    const std::errc error = std::from_chars(plain.data(), plain.data() + plain.size(), value).ec;
    if (error != std::errc() || !text.empty()) return std::nullopt;
    return value;
}

}  // namespace

std::optional<int> ParseInt(std::string_view text, const Culture& culture) {
    return ParseInteger<int>(text, culture.Numbers());
}

std::optional<std::int64_t> ParseInt64(std::string_view text, const Culture& culture) {
    return ParseInteger<std::int64_t>(text, culture.Numbers());
}

// Parsing straight to float rounds once; going through double could round twice.
std::optional<float> ParseFloat(std::string_view text, const Culture& culture, NumberStyle style) {
    return ParseReal<float>(text, culture.Numbers(), style);
}

std::optional<double> ParseDouble(std::string_view text, const Culture& culture, NumberStyle style) {
    return ParseReal<double>(text, culture.Numbers(), style);
}

}  // namespace Engine
