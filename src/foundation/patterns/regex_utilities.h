#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/text/pattern.h"

namespace Morvane {

/// The application's text patterns: finding addresses and links in free text, and checking what a visitor typed
/// into the mail form. Every pattern here ignores letter case, and \w, \d and \s cover every script.
class RegexUtilities {
public:
    /// E-mail addresses in free text.
    static constexpr std::string_view MatchEmailPattern =
        R"((([\w-]+\.)+[\w-]+|([a-zA-Z]{1}|[\w-]{2,}))@((([0-1]?[0-9]{1,2}|25[0-5]|2[0-4][0-9])\.([0-1]?[0-9]{1,2}|25[0-5]|2[0-4][0-9])\.([0-1]?[0-9]{1,2}|25[0-5]|2[0-4][0-9])\.([0-1]?[0-9]{1,2}|25[0-5]|2[0-4][0-9])){1}|([a-zA-Z]+[\w-]+\.)+[a-zA-Z]{2,24}))";

    /// Web and file-transfer links in free text.
    static constexpr std::string_view MatchSitePattern =
        R"((http|ftp|https):\/\/([\w\-_]+(?:(?:\.[\w\-_]+)+))([\w\-\.,@?^=%&amp;:/~\+#]*[\w\-\@?^=%&amp;/~\+#])?)";

    /// Every match of `pattern` in `text`, from left to right and without overlaps. A pattern that does not compile
    /// throws Engine::PatternError.
    static std::vector<std::string> Extract(std::string_view text, std::string_view pattern);
    static std::vector<std::string> ExtractMails(std::string_view text);
    static std::vector<std::string> ExtractSites(std::string_view text);

    /// An address as a mail server takes it: a plain or quoted local part, and dotted labels or an IPv4 address in
    /// brackets. An international domain is tested in its ASCII form. A line break anywhere, or text that would take
    /// the matcher too long, is not valid.
    static bool IsValidEmail(std::string_view strIn);

    /// A French telephone number: 0, +33 or 0033, then nine digits, in pairs or in threes, with blanks, dots or
    /// hyphens between them or none.
    static bool IsValidPhoneNumber(std::string_view strIn);

    /// The at sign, then the ASCII form of the domain, or the domain as written when it is not valid.
    static std::string DomainMapper(const Engine::PatternMatch& match);
};

}  // namespace Morvane
