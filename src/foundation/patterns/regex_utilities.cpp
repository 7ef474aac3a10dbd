/*
 * Runs text patterns for two purposes. Extraction searches free text and lets a pattern error
 * reach the caller. The two checks refuse empty text and line breaks first, then test the whole
 * text and turn a pattern error into false. A mail address has its domain rewritten by
 * DomainMapper before it is tested.
 */
#include "foundation/patterns/regex_utilities.h"

#include "engine/text/url.h"

namespace Morvane {
namespace {

// The conditions look ahead for the quote and the bracket, which is how PCRE2 writes them.
constexpr std::string_view kEmailValidation =
    R"re(^(?(?=")(".+?(?<!\\)"@)|(([0-9a-z]((\.(?!\.))|[-!#\$%&'\*\+/=\?\^`\{\}\|~\w])*)(?<=[0-9a-z])@))(?(?=\[)(\[(\d{1,3}\.){3}\d{1,3}\])|(([0-9a-z][-0-9a-z]*\.)+[a-z0-9][\-a-z0-9]{0,22}[a-z0-9]))$)re";

constexpr std::string_view kDomainSplit = "(@)(.+)$";

// "0123 456 789" passes as 0, 1, 23 and then two groups of three.
constexpr std::string_view kTelephone =
    R"(^(?:(?:\+|00)33[\s.-]{0,3}(?:\(0\)[\s.-]{0,3})?|0)[1-9](?:(?:[\s.-]?\d{2}){4}|\d{2}(?:[\s.-]?\d{3}){2})$)";

// In PCRE2 a "$" also matches before a final newline, so the checks refuse line breaks up front.
bool HasLineBreak(std::string_view text) {
    return text.find_first_of("\r\n") != std::string_view::npos;
}

// IsFoundIn only searches; the test covers the whole text because the patterns passed in carry "^"
// and "$".
bool MatchesWhole(std::string_view pattern, std::string_view text) {
    try {
        return Engine::Pattern(pattern, Engine::LetterCase::Ignored).IsFoundIn(text);
    } catch (const Engine::PatternError&) {
        return false;  // Given up on: the text is not one that the pattern could settle.
    }
}

}  // namespace

std::vector<std::string> RegexUtilities::Extract(std::string_view text, std::string_view pattern) {
    std::vector<std::string> found;
    for (const Engine::PatternMatch& match : Engine::Pattern(pattern, Engine::LetterCase::Ignored).FindAll(text)) {
        found.push_back(match.Text());
    }
    return found;
}

std::vector<std::string> RegexUtilities::ExtractMails(std::string_view text) {
    return Extract(text, MatchEmailPattern);
}

std::vector<std::string> RegexUtilities::ExtractSites(std::string_view text) {
    return Extract(text, MatchSitePattern);
}

std::string RegexUtilities::DomainMapper(const Engine::PatternMatch& match) {
    // The group numbers follow kDomainSplit: 1 is the at sign, 2 is everything after it.
    const std::string& domain = match.groups.at(2);
    return match.groups.at(1) + Engine::DomainToAscii(domain).value_or(domain);
}

bool RegexUtilities::IsValidEmail(std::string_view strIn) {
    if (strIn.empty() || HasLineBreak(strIn)) return false;
    std::string mapped;
    try {
        mapped = Engine::Pattern(kDomainSplit).Replace(strIn, &DomainMapper);
    } catch (const Engine::PatternError&) {
        return false;
    }
    return MatchesWhole(kEmailValidation, mapped);
}

bool RegexUtilities::IsValidPhoneNumber(std::string_view strIn) {
    if (strIn.empty() || HasLineBreak(strIn)) return false;
    return MatchesWhole(kTelephone, strIn);
}

}  // namespace Morvane
