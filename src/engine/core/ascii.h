#pragma once

#include <string>
#include <string_view>

namespace Engine {

/// The text with its ASCII capitals lowered and every other byte as it was: for file endings, schemes, codes and
/// names that are ASCII by rule. Text for people goes through ToLower of the text library, which follows Unicode.
inline std::string AsciiLower(std::string_view text) {
    std::string lower(text);
    for (char& c : lower) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return lower;
}

}  // namespace Engine
