/*
 * Compiles regular expressions with PCRE2 and runs searches and replacements over UTF-8 bytes.
 * Constructing a Pattern looks for a compiled Program in a per-thread cache, compiles one on a
 * miss, and shares ownership of it. FindAll repeats Program::Find from where the last match ended,
 * and both forms of Replace build on FindAll. A pattern that fails to compile and a search that
 * PCRE2 aborts both surface as PatternError.
 */
#include "engine/text/pattern.h"

// Must come before pcre2.h, which uses it to map its generic names to the 8-bit library. Code
// units are therefore bytes, and so are the offsets.
#define PCRE2_CODE_UNIT_WIDTH 8
#include <fmt/core.h>
#include <pcre2.h>

#include <array>
#include <charconv>
#include <map>

namespace Engine {
namespace {

// A search that exceeds this makes pcre2_match return a negative code, which Find turns into a
// PatternError.
constexpr std::uint32_t matchStepLimit = 5'000'000;
constexpr std::size_t cachedPatternLimit = 64;

std::string ErrorText(int code) {
    std::array<PCRE2_UCHAR, 200> text{};
    pcre2_get_error_message(code, text.data(), text.size());
    return reinterpret_cast<const char*>(text.data());
}

// A default-constructed view has a null data pointer, so empty text is swapped for a literal. The
// result is not zero-terminated in general: pass the length along, or start from a std::string as
// GroupNumber does.
PCRE2_SPTR Units(std::string_view text) {
    return reinterpret_cast<PCRE2_SPTR>(text.empty() ? "" : text.data());
}

template <typename T>
using Owned = std::unique_ptr<T, void (*)(T*)>;

}  // namespace

// Does not change once built. Find makes its own match data per call, so searches that share a
// Program do not share results.
class Pattern::Program {
public:
    Program(std::string_view source, LetterCase letterCase) : expression(source) {
        // PCRE2_MATCH_INVALID_UTF lets a search go on past malformed bytes in the text instead of
        // failing on them.
        const std::uint32_t options =
            PCRE2_UTF | PCRE2_UCP | PCRE2_MATCH_INVALID_UTF | (letterCase == LetterCase::Ignored ? PCRE2_CASELESS : 0);
        const std::string translated = WithAssertedConditions(expression);
        int error = 0;
        PCRE2_SIZE place = 0;
        code.reset(pcre2_compile(Units(translated), translated.size(), options, &error, &place, nullptr));
        if (!code) {
            throw PatternError(
                fmt::format("Bad pattern \"{}\" near character {}: {}", source, place, ErrorText(error)));
        }
        pcre2_set_match_limit(limits.get(), matchStepLimit);
    }

    std::optional<PatternMatch> Find(std::string_view text, std::size_t from, std::uint32_t options) const {
        const Owned<pcre2_match_data> data(pcre2_match_data_create_from_pattern(code.get(), nullptr),
                                           pcre2_match_data_free);
        // Passing the whole text with an offset, not a substring, lets lookbehind and `\b` see
        // what precedes `from`, and keeps positions relative to the start.
        const int count = pcre2_match(code.get(), Units(text), text.size(), from, options, data.get(), limits.get());
        if (count == PCRE2_ERROR_NOMATCH) return std::nullopt;
        if (count < 0) throw PatternError(fmt::format("Pattern \"{}\" was given up: {}", expression, ErrorText(count)));

        const PCRE2_SIZE* bounds = pcre2_get_ovector_pointer(data.get());
        PatternMatch match{bounds[0], std::vector<std::string>(pcre2_get_ovector_count(data.get()))};
        // The count is one more than the highest group that took part. `(a)|(b)` on "a" gives 2,
        // so group 2 keeps its empty string; on "b" it gives 3, and group 1 is skipped as
        // PCRE2_UNSET.
        for (int i = 0; i < count; ++i, bounds += 2) {
            if (bounds[0] != PCRE2_UNSET) match.groups[i] = text.substr(bounds[0], bounds[1] - bounds[0]);
        }
        return match;
    }

    /// The group that "1", "name" or "&" stands for; negative for none.
    int GroupNumber(const std::string& name) const {
        int number = 0;
        // "&" returns the initial 0, the whole match. Digits too large for an int fall through to
        // the name lookup, which finds nothing and returns a negative code.
        if (name == "&" || std::from_chars(name.data(), name.data() + name.size(), number).ec == std::errc()) {
            return number;
        }
        return pcre2_substring_number_from_name(code.get(), Units(name));
    }

private:
    /// Patterns may write a condition as plain text to look ahead for, `(?(")yes|no)`; the library wants `(?(?=")`.
    static std::string WithAssertedConditions(std::string source) {
        for (std::size_t at = 0; (at = source.find("(?(", at)) != source.npos;) {
            at += 3;
            const auto first = static_cast<unsigned char>(source[at]);
            // Digits, letters and the listed characters can begin a group reference or a real
            // assertion, so they stay: `(?(1)a|b)` is kept, `(?(\d)a|b)` becomes `(?(?=\d)a|b)`.
            // The unsigned char matters because std::ispunct is undefined for negative values.
            if (std::ispunct(first) && std::string_view("?*<'+-_").find(first) == source.npos) source.insert(at, "?=");
        }
        return source;
    }

    std::string expression;
    Owned<pcre2_code> code{nullptr, pcre2_code_free};
    Owned<pcre2_match_context> limits{pcre2_match_context_create(nullptr), pcre2_match_context_free};
};

Pattern::Pattern(std::string_view expression, LetterCase letterCase) {
    thread_local std::map<std::pair<std::string, LetterCase>, std::shared_ptr<const Program>> cache;
    // Clearing must precede taking the reference below, which it would leave dangling. Patterns
    // still in use keep their Program through their own shared_ptr.
    if (cache.size() > cachedPatternLimit) cache.clear();
    std::shared_ptr<const Program>& cached = cache[{std::string(expression), letterCase}];
    // If compiling throws, the null entry stays in the map, and the next attempt compiles again.
    if (!cached) cached = std::make_shared<Program>(expression, letterCase);
    program = cached;
}

std::optional<PatternMatch> Pattern::Find(std::string_view text) const {
    return program->Find(text, 0, 0);
}

std::vector<PatternMatch> Pattern::FindAll(std::string_view text) const {
    std::vector<PatternMatch> matches;
    for (std::optional<PatternMatch> match = Find(text); match;) {
        const std::size_t end = match->position + match->Text().size();
        // After an empty match the next search starts at the same place, and this option forbids
        // another empty match there, so the loop advances. `x*` on "ab" matches at 0, 1 and 2,
        // then ends. Both values are read before the match is moved from.
        const std::uint32_t options = match->Text().empty() ? PCRE2_NOTEMPTY_ATSTART : 0;
        matches.push_back(std::move(*match));
        match = program->Find(text, end, options);
    }
    return matches;
}

std::string Pattern::Replace(std::string_view text, std::string_view replacement) const {
    // `(?|` numbers the groups of both alternatives alike, so "$1" and "${1}" each arrive in group
    // 1. All digits are taken: "$10" means group 10, "${1}0" group 1 and a zero.
    const Pattern reference(R"(\$(?|(\d+|&|\$)|\{(\w+)\}))");
    return Replace(text, [&](const PatternMatch& match) {
        return reference.Replace(replacement, [&](const PatternMatch& found) -> std::string {
            if (found.groups[1] == "$") return "$";
            const int group = program->GroupNumber(found.groups[1]);
            // A reference to a group that does not exist is copied as written.
            return group >= 0 && group < static_cast<int>(match.groups.size()) ? match.groups[group] : found.Text();
        });
    });
}

std::string Pattern::Replace(std::string_view text,
                             const std::function<std::string(const PatternMatch&)>& replace) const {
    std::string result;
    // The end of the last match copied. Replacing "b" by "X" in "abc" appends "a" and "X", sets
    // this to 2, and leaves "c" for the final append.
    std::size_t copied = 0;
    for (const PatternMatch& match : FindAll(text)) {
        result.append(text.substr(copied, match.position - copied)).append(replace(match));
        copied = match.position + match.Text().size();
    }
    return result.append(text.substr(copied));
}

}  // namespace Engine
