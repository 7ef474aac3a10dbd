#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {

/// A pattern that does not compile, or a search that was given up because it backtracked without end.
class PatternError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct PatternMatch {
    std::size_t position = 0;         ///< In bytes.
    std::vector<std::string> groups;  ///< The whole match, then each group; empty for a group that took no part.

    const std::string& Text() const { return groups.front(); }
};

enum class LetterCase { Matters, Ignored };

/// A regular expression in Perl's dialect over UTF-8 text; `\w`, `\d` and `\s` cover every script. Compiled forms are
/// cached, so making one where it is used is cheap. Any thread may use it. Every operation may throw PatternError.
class Pattern {
public:
    explicit Pattern(std::string_view expression, LetterCase letterCase = LetterCase::Matters);

    /// Whether the pattern occurs anywhere in the text.
    bool IsFoundIn(std::string_view text) const { return Find(text).has_value(); }
    std::optional<PatternMatch> Find(std::string_view text) const;
    /// From left to right, without overlaps.
    std::vector<PatternMatch> FindAll(std::string_view text) const;

    /// Replaces every match. In `replacement`, "$1" and "${1}" stand for a group, "${name}" for a named one, "$0" and
    /// "$&" for the match, and "$$" for a dollar sign.
    std::string Replace(std::string_view text, std::string_view replacement) const;
    std::string Replace(std::string_view text, const std::function<std::string(const PatternMatch&)>& replace) const;

private:
    class Program;

    std::shared_ptr<const Program> program;
};

}  // namespace Engine
