/*
 * Splits a paragraph into runs of one direction with ICU and works out the order in which runs
 * appear on a line. ICU counts in UTF-16 units while callers use UTF-8 bytes, so BidiRuns first
 * builds a table from one to the other. VisualOrder needs only the levels.
 */
#include "engine/text/bidi.h"

#include <unicode/ubidi.h>
#include <unicode/unistr.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <memory>

namespace Engine {

std::vector<BidiRun> BidiRuns(std::string_view paragraph) {
    if (paragraph.empty()) return {};
    const icu::UnicodeString text =
        icu::UnicodeString::fromUTF8(icu::StringPiece(paragraph.data(), static_cast<int32_t>(paragraph.size())));
    // Where each UTF-16 unit starts in the UTF-8 bytes, and one past the end.
    std::vector<std::size_t> bytes;
    bytes.reserve(static_cast<std::size_t>(text.length()) + 1);
    for (int32_t at = 0; at < static_cast<int32_t>(paragraph.size());) {
        const int32_t begin = at;
        UChar32 c = 0;
        U8_NEXT(paragraph.data(), at, static_cast<int32_t>(paragraph.size()), c);
        if (c < 0) return {{0, paragraph.size(), 0}};
        bytes.push_back(static_cast<std::size_t>(begin));
        // Characters beyond U+FFFF take two UTF-16 units, and both map to the same byte. "aé😀"
        // gives 0, 1, 3, 3 and the end, 7.
        if (c > 0xFFFF) bytes.push_back(static_cast<std::size_t>(begin));
    }
    bytes.push_back(paragraph.size());
    // The lookups below rely on one entry per unit plus the end.
    if (static_cast<int32_t>(bytes.size()) != text.length() + 1) return {{0, paragraph.size(), 0}};

    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<UBiDi, decltype(&ubidi_close)> bidi(ubidi_openSized(text.length(), 0, &status), &ubidi_close);
    if (U_FAILURE(status)) return {{0, paragraph.size(), 0}};
    // ICU keeps a pointer to this text instead of copying it, so the text must outlive bidi.
    ubidi_setPara(bidi.get(), text.getBuffer(), text.length(), UBIDI_DEFAULT_LTR, nullptr, &status);
    if (U_FAILURE(status)) return {{0, paragraph.size(), 0}};
    std::vector<BidiRun> runs;
    for (int32_t at = 0; at < text.length();) {
        int32_t limit = 0;
        UBiDiLevel level = 0;
        ubidi_getLogicalRun(bidi.get(), at, &limit, &level);
        runs.push_back({bytes[static_cast<std::size_t>(at)], bytes[static_cast<std::size_t>(limit)], level});
        at = limit;
    }
    return runs;
}

std::vector<int> VisualOrder(const std::vector<int>& levels) {
    std::vector<int> order(levels.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = static_cast<int>(i);
    if (levels.empty()) return order;
    const int deepest = *std::ranges::max_element(levels);
    // One past the deepest means no odd level: the loop below does not run and the order stays as
    // it is.
    int shallowestOdd = deepest + 1;
    for (int level : levels) {
        if (level & 1) shallowestOdd = std::min(shallowestOdd, level);
    }
    // Levels 0, 1, 2, 2, 0 first swap the two deepest, giving 0, 1, 3, 2, 4; level 1 then reverses
    // the middle three into 0, 2, 3, 1, 4. The level 2 pair ends up in reading order again.
    for (int level = deepest; level >= shallowestOdd; --level) {
        for (std::size_t i = 0; i < order.size();) {
            if (levels[static_cast<std::size_t>(order[i])] < level) {
                ++i;
                continue;
            }
            std::size_t j = i;
            while (j < order.size() && levels[static_cast<std::size_t>(order[j])] >= level) ++j;
            std::reverse(order.begin() + static_cast<std::ptrdiff_t>(i),
                         order.begin() + static_cast<std::ptrdiff_t>(j));
            i = j;
        }
    }
    return order;
}

}  // namespace Engine
