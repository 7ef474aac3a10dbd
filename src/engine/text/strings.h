#pragma once

#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

/// Operations on UTF-8 text that do not depend on a culture.
namespace Engine {

/// Without the white space, of any script, at either end.
std::string_view Trim(std::string_view text);
/// Empty, or white space only.
bool IsBlank(std::string_view text);

enum class EmptyPieces { Keep, Drop };

/// Cuts at every one of the ASCII characters in `separators`.
std::vector<std::string> Split(std::string_view text, std::string_view separators,
                               EmptyPieces empty = EmptyPieces::Keep);
std::string Join(const std::vector<std::string>& pieces, std::string_view separator);

/// Replaces from left to right, never inside a replacement. An empty `from` changes nothing.
std::string ReplaceAll(std::string_view text, std::string_view from, std::string_view to);
/// The same for each pair in turn: `ReplaceAll(text, {{"{LOW}", "3"}, {"{HIGH}", "8"}})`.
std::string ReplaceAll(std::string_view text,
                       std::initializer_list<std::pair<std::string_view, std::string_view>> replacements);

/// Unicode case mapping by the rules that most languages share. See Culture for a language's own.
std::string ToLower(std::string_view text);
std::string ToUpper(std::string_view text);

bool EqualsIgnoringCase(std::string_view a, std::string_view b);
bool StartsWithIgnoringCase(std::string_view text, std::string_view start);
bool EndsWithIgnoringCase(std::string_view text, std::string_view end);

/// In all four conversions, malformed sequences become U+FFFD.
std::u16string ToUtf16(std::string_view text);
std::u32string ToUtf32(std::string_view text);
std::string ToUtf8(std::u16string_view text);
std::string ToUtf8(std::u32string_view text);

/// The text of a file: UTF-8 unless a byte-order mark says UTF-16. The mark is dropped.
std::string DecodeText(std::string_view bytes);

}  // namespace Engine
