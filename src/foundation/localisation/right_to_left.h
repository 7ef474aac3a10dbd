#pragma once

#include <string>
#include <string_view>

namespace Morvane::Loc {

/// How a translated text in Hebrew or Arabic is prepared before a label shapes and draws it.
struct RightToLeftOptions {
    /// Off, the letters of Arabic words are kept from joining, so that each shows in its own form.
    bool shape = true;
    /// Lines of at most this many characters, broken between words (a longer word keeps a line of its own); 0
    /// leaves the lines as they are.
    int maxLineLength = 0;
    /// The digits 0 to 9 of an Arabic text become the Arabic-Indic digits; a Hebrew text keeps its digits.
    bool convertDigits = false;
};

/// Whether the text holds a Hebrew or an Arabic letter.
bool HasRightToLeftLetters(std::string_view text);

/// The text prepared as the options say; a text without right-to-left letters comes back as it is.
std::string PrepareRightToLeft(std::string_view text, const RightToLeftOptions& options);

}  // namespace Morvane::Loc
