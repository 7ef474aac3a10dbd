#pragma once

#include <unicode/unistr.h>

#include <string>
#include <string_view>

/// Conversions between our strings and ICU's, for this folder's own sources.
namespace Engine {

inline icu::UnicodeString ToIcu(std::string_view text) {
    return icu::UnicodeString::fromUTF8(text);
}

inline std::string FromIcu(const icu::UnicodeString& text) {
    std::string result;
    text.toUTF8String(result);
    return result;
}

}  // namespace Engine
