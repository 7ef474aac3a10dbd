#pragma once

#include <string>
#include <string_view>

/// The conversions at the writer's edge and the number formats of its output. Inside, texts are UTF-16 code units;
/// callers speak UTF-8. Output is 7-bit ASCII, and numbers never depend on the process's locale.
namespace Vellumix {

/// UTF-16 code units of a UTF-8 text, characters beyond U+FFFF as surrogate pairs. A malformed sequence becomes
/// U+FFFD.
std::u16string FromUtf8(std::string_view text);
/// UTF-8 of UTF-16 code units. A lone surrogate becomes U+FFFD.
std::string ToUtf8(std::u16string_view text);
/// The character at `at`, which moves past it: two units for a surrogate pair, one for any other unit, a lone
/// surrogate included. `at` must be inside the text.
char32_t NextCharacter(std::u16string_view text, std::size_t& at);
/// One character as UTF-16: one unit, or a surrogate pair beyond U+FFFF.
std::u16string Utf16Of(char32_t character);
/// A text string of the document's information: printable ASCII as a literal string, anything else as UTF-16 with
/// its byte-order mark, written in hexadecimal.
std::string TextString(std::u16string_view text);
/// One byte a code unit: the unit itself below 128, "?" otherwise.
std::string ToAscii(std::u16string_view text);

/// Fixed point with two decimals, half away from zero: 12.50, 0.00, -3.25.
std::string FormatCoordinate(double value);
/// At most three significant digits, no trailing zeros: 0, 1, 0.5, 0.251.
std::string FormatColorComponent(double value);
/// At most seven significant digits, no trailing zeros: 1, 0.5, 2.25.
std::string FormatLineWidth(double value);

/// Round to the nearest integer, a half to the even neighbour. Beyond the range of int, the nearest end of it.
int RoundHalfEven(double value);

}  // namespace Vellumix
