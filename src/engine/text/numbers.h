#pragma once

#include <concepts>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/text/culture.h"

namespace Engine {

/// Writes a number. A format is a letter with an optional precision, or a digit pattern:
///
/// | format | 1234.5 in English | |
/// |---|---|---|
/// | "", "G", "G3" | 1234.5, 1.23E+03 | significant digits: 7 for a float and 15 for a double unless given |
/// | "F", "F0" | 1234.50, 1235 | fixed decimals |
/// | "N1" | 1,234.5 | with groups |
/// | "P0" | 123,450% | as a percentage |
/// | "E2" | 1.23E+003 | always with an exponent |
/// | "D6" | 001235 | a whole number, padded |
/// | "R" | 1234.5 | the fewest digits that read back to the same value |
/// | "#,##0.## m" | 1,234.5 m | 0 is a digit, # one that may be left out, % multiplies by 100; the rest is copied |
///
/// Ties round away from zero. Throws std::invalid_argument for a single letter that is none of these.
std::string FormatNumber(double value, std::string_view format = "", const Culture& culture = Culture::Current());
std::string FormatNumber(float value, std::string_view format = "", const Culture& culture = Culture::Current());
std::string FormatNumber(std::int64_t value, std::string_view format = "", const Culture& culture = Culture::Current());

template <std::integral Integer>
std::string FormatNumber(Integer value, std::string_view format = "", const Culture& culture = Culture::Current()) {
    return FormatNumber(static_cast<std::int64_t>(value), format, culture);
}

/// A whole number of any size, given as decimal digits after an optional minus, as people read it: grouped as the
/// culture groups them while it has at most `mostDigits` digits, and past that rounded to three significant digits
/// times a power of ten, such as "1.23 × 10³⁶". Throws std::invalid_argument for any other text.
std::string FormatWholeNumber(std::string_view decimal, const Culture& culture = Culture::Current(),
                              int mostDigits = 12);

/// For files: invariant text that reads back to the same value, such as "0.001", "10" or "1E-05".
std::string FormatExactly(float value);
std::string FormatExactly(double value);

/// A sign and digits, with white space around them. Nothing for any other text, or a value out of range.
std::optional<int> ParseInt(std::string_view text, const Culture& culture = Culture::Current());
std::optional<std::int64_t> ParseInt64(std::string_view text, const Culture& culture = Culture::Current());

enum class NumberStyle {
    Plain,    ///< A leading sign, a decimal separator and an exponent.
    Grouped,  ///< Also group separators.
    Any,      ///< Also a trailing sign, parentheses for a negative number, and the generic currency sign.
};

/// White space may surround the number. Nothing for any other text, or a value too large for the type.
std::optional<float> ParseFloat(std::string_view text, const Culture& culture = Culture::Current(),
                                NumberStyle style = NumberStyle::Grouped);
std::optional<double> ParseDouble(std::string_view text, const Culture& culture = Culture::Current(),
                                  NumberStyle style = NumberStyle::Grouped);

}  // namespace Engine
