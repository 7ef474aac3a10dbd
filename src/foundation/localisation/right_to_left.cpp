/*
 * Prepares Hebrew and Arabic text in whole code points, not UTF-8 bytes, so that lengths and
 * neighbours are those of characters. A text with neither script returns early. Otherwise digits
 * are converted, lines are broken, joining is prevented, each only if asked for, and the result is
 * encoded again.
 */
#include "foundation/localisation/right_to_left.h"

#include <algorithm>
#include <vector>

#include "engine/text/strings.h"

namespace Morvane::Loc {
namespace {

bool IsHebrew(char32_t c) {
    return (c >= 0x0590 && c <= 0x05FF) || (c >= 0xFB1D && c <= 0xFB4F);
}

bool IsArabic(char32_t c) {
    // Covers the script's digits and punctuation too, so a text with nothing but Arabic-Indic
    // digits counts as Arabic.
    return (c >= 0x0600 && c <= 0x06FF) || (c >= 0x0750 && c <= 0x077F) || (c >= 0x08A0 && c <= 0x08FF) ||
           (c >= 0xFB50 && c <= 0xFDFF) || (c >= 0xFE70 && c <= 0xFEFF);
}

/// The Arabic letters that join their neighbours; digits, marks and punctuation of the block do not.
bool IsArabicLetter(char32_t c) {
    return (c >= 0x0620 && c <= 0x064A) || (c >= 0x066E && c <= 0x06D3) || (c >= 0x06FA && c <= 0x06FC) ||
           (c >= 0x0750 && c <= 0x077F);
}

// Has no width; between two letters it tells the shaper not to join them.
constexpr char32_t kZeroWidthNonJoiner = 0x200C;

/// Greedy breaking between words: each line as long as it may be.
std::u32string BreakLines(const std::u32string& text, std::size_t limit) {
    std::u32string out;
    std::size_t start = 0;
    // Runs once more when the text ends in a line break, with start equal to the size, and leaves
    // by the break below. Breaks already in the text are kept, and counting starts afresh after
    // each.
    while (start <= text.size()) {
        const std::size_t end = std::min(text.find(U'\n', start), text.size());
        std::size_t lineLength = 0;
        std::size_t word = start;
        while (word < end) {
            const std::size_t next = std::min(text.find(U' ', word), end);
            const std::size_t length = next - word;
            // Neighbouring spaces give empty words, which are skipped: runs shrink to one space,
            // and spaces at either end of a line disappear.
            if (length > 0) {
                // The 1 is the space before the word. With a limit of 7, "abc def gh" keeps "abc
                // def" (3 + 1 + 3) and moves "gh" down. The first test keeps an overlong word from
                // leaving an empty line before it.
                if (lineLength > 0 && lineLength + 1 + length > limit) {
                    out += U'\n';
                    lineLength = 0;
                }
                if (lineLength > 0) {
                    out += U' ';
                    ++lineLength;
                }
                out.append(text, word, length);
                lineLength += length;
            }
            word = next + 1;
        }
        if (end == text.size()) break;
        out += U'\n';
        start = end + 1;
    }
    return out;
}

}  // namespace

bool HasRightToLeftLetters(std::string_view text) {
    const std::u32string letters = Engine::ToUtf32(text);
    return std::ranges::any_of(letters, [](char32_t c) { return IsHebrew(c) || IsArabic(c); });
}

std::string PrepareRightToLeft(std::string_view text, const RightToLeftOptions& options) {
    std::u32string letters = Engine::ToUtf32(text);
    const bool arabic = std::ranges::any_of(letters, IsArabic);
    if (!arabic && !std::ranges::any_of(letters, IsHebrew)) return std::string(text);

    // One Arabic character is enough to convert all the digits, even in a text that also holds
    // Hebrew: "12" becomes U+0661 U+0662.
    if (options.convertDigits && arabic) {
        for (char32_t& c : letters) {
            if (c >= U'0' && c <= U'9') c = 0x0660 + (c - U'0');
        }
    }
    // Lines are counted in letters, before anything that has no width goes in.
    if (options.maxLineLength > 0) letters = BreakLines(letters, static_cast<std::size_t>(options.maxLineLength));
    if (!options.shape) {
        std::u32string apart;
        for (std::size_t i = 0; i < letters.size(); ++i) {
            apart += letters[i];
            // Only pairs of joining letters are parted, so a word of three such letters gets two
            // of these characters and a space gets none.
            if (i + 1 < letters.size() && IsArabicLetter(letters[i]) && IsArabicLetter(letters[i + 1])) {
                apart += kZeroWidthNonJoiner;
            }
        }
        letters = std::move(apart);
    }
    return Engine::ToUtf8(letters);
}

}  // namespace Morvane::Loc
