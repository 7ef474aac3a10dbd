/*
 * Turns locale names into SystemLanguage values, those values into fixed codes, and picks a text
 * by language. The enumeration's number is the row in kCodes, so the two must keep the same order.
 * MorvaneText does not go through the enumeration: it compares language codes directly, with their
 * regions cut off.
 */
#include "foundation/localisation/languages.h"

#include <array>

#include "engine/text/culture.h"
#include "engine/text/strings.h"
#include "foundation/markers/field_markers.h"

namespace VornTools {
namespace {

// One language's row: two codes to hand out, in capitals, and the lower-case key that
// SystemLanguageOf searches by. The two last rows have no key, because the forms of Chinese are
// told apart before the search.
struct Codes {
    std::string_view twoLetter;
    std::string_view languageRegion;
    std::string_view locale;  ///< The locale's language that stands for it.
};

// By SystemLanguage, up to and including traditional Chinese.
constexpr std::array<Codes, 42> kCodes{{
    {"AF", "AF-ZA", "af"}, {"AR", "AR-DZ", "ar"}, {"EU", "EU-ES", "eu"}, {"BE", "BE-BY", "be"}, {"BG", "BG-BG", "bg"},
    {"CA", "CA-ES", "ca"}, {"ZH", "ZH-HK", "zh"}, {"CS", "CS-CZ", "cs"}, {"DA", "DA-DK", "da"}, {"NL", "NL-NL", "nl"},
    {"EN", "EN-US", "en"}, {"ET", "ET-EE", "et"}, {"FO", "FO-FO", "fo"}, {"FI", "FI-FI", "fi"}, {"FR", "FR-FR", "fr"},
    {"DE", "DE-DE", "de"}, {"EL", "EL-GR", "el"}, {"IW", "IW-IL", "he"}, {"HU", "HU-HU", "hu"}, {"IS", "IS-IS", "is"},
    {"ID", "ID-ID", "id"}, {"IT", "IT-IT", "it"}, {"JA", "JA-JP", "ja"}, {"KO", "KO-KR", "ko"}, {"LV", "LV-LV", "lv"},
    {"LT", "LT-LT", "lt"}, {"NO", "NO-NB", "nb"}, {"PL", "PL-PL", "pl"}, {"PT", "PT-PT", "pt"}, {"RO", "RO-RO", "ro"},
    {"RU", "RU-RU", "ru"}, {"SH", "SH", "sh"},    {"SK", "SK-SK", "sk"}, {"SL", "SL-SI", "sl"}, {"ES", "ES-ES", "es"},
    {"SV", "SV-FI", "sv"}, {"TH", "TH-TH", "th"}, {"TR", "TR-TR", "tr"}, {"UK", "UK-UA", "uk"}, {"VI", "VI-VN", "vi"},
    {"EN", "ZH-HANS", ""}, {"EN", "ZH-HANT", ""},
}};

/// Older or neighbouring codes of the same languages.
constexpr std::array<std::pair<std::string_view, SystemLanguage>, 7> kAliases{{
    {"iw", SystemLanguage::Hebrew},
    {"nn", SystemLanguage::Norwegian},
    {"no", SystemLanguage::Norwegian},
    {"sr", SystemLanguage::SerboCroatian},
    {"hr", SystemLanguage::SerboCroatian},
    {"bs", SystemLanguage::SerboCroatian},
    {"in", SystemLanguage::Indonesian},
}};

}  // namespace

SystemLanguage SystemLanguageOf(std::string_view localeName) {
    // Encoding and modifier go first, then case: "fr_FR.UTF-8" becomes "fr_fr", which splits into
    // "fr" and "fr". The tables are in lower case, so the comparisons below depend on this.
    const std::string name = Engine::ToLower(Engine::Trim(localeName.substr(0, localeName.find_first_of(".@"))));
    const std::vector<std::string> parts = Engine::Split(name, "-_");
    if (parts.empty() || parts[0].empty()) return SystemLanguage::Unknown;
    const std::string& language = parts[0];
    if (language == "zh") {
        // A script may stand before the region, so each later part is tried and the first known
        // one decides: "zh-Hans-HK" is simplified although HK alone means traditional. A bare "zh"
        // stays Chinese.
        for (std::size_t i = 1; i < parts.size(); ++i) {
            if (parts[i] == "cn" || parts[i] == "sg" || parts[i] == "hans") return SystemLanguage::ChineseSimplified;
            if (parts[i] == "tw" || parts[i] == "hk" || parts[i] == "mo" || parts[i] == "hant") {
                return SystemLanguage::ChineseTraditional;
            }
        }
        return SystemLanguage::Chinese;
    }
    for (std::size_t i = 0; i < kCodes.size(); ++i) {
        // The row number is the result: "de" is found in row 15, and German is 15. Rows without a
        // key are passed over.
        if (!kCodes[i].locale.empty() && kCodes[i].locale == language) return static_cast<SystemLanguage>(i);
    }
    // Tried only after the table. Norwegian's key there is "nb", so "no" and "nn" are found here.
    for (const auto& [alias, found] : kAliases) {
        if (alias == language) return found;
    }
    return SystemLanguage::Unknown;
}

SystemLanguage CurrentSystemLanguage() {
    return SystemLanguageOf(Engine::SystemLanguageCode());
}

std::string LanguageHelper::Get2LetterISOCodeFromSystemLanguage() {
    return Get2LetterISOCodeFromSystemLanguage(CurrentSystemLanguage());
}

std::string LanguageHelper::GetNLS_ISOCodeFromSystemLanguage() {
    return GetNLS_ISOCodeFromSystemLanguage(CurrentSystemLanguage());
}

std::string LanguageHelper::Get2LetterISOCodeFromSystemLanguage(SystemLanguage language) {
    const auto index = static_cast<std::size_t>(language);
    // Rows 40 and 41 are the two forms of Chinese. They get "EN" from the fallback, as do Unknown
    // (42) and any number out of range.
    return index < 40 ? std::string(kCodes[index].twoLetter) : "EN";
}

std::string LanguageHelper::GetNLS_ISOCodeFromSystemLanguage(SystemLanguage language) {
    const auto index = static_cast<std::size_t>(language);
    // The whole table counts here, so simplified Chinese gives "ZH-HANS" and traditional
    // "ZH-HANT"; only values past the table, such as Unknown, fall back to "EN-US".
    return index < kCodes.size() ? std::string(kCodes[index].languageRegion) : "EN-US";
}

}  // namespace VornTools

namespace Morvane::Loc {

std::string LocalizationHelper::GetLanguageCodeWithoutRegion(std::string_view code) {
    const std::size_t cut = code.find_first_of("-_(/\\[,{");
    if (cut == std::string_view::npos) return std::string(code);
    // Trimming removes the space left before a bracket: "English (US)" is cut to "English " and
    // returned as "English".
    return std::string(Engine::Trim(code.substr(0, cut)));
}

bool LocalizationHelper::AreTheSameLanguageCode(std::string_view code1, std::string_view code2) {
    // No code names no language, so it matches none, not even another empty one.
    if (code1.empty() || code2.empty()) return false;
    // Regions play no part, so "zh-TW" and "zh-CN" count as the same language.
    return Engine::EqualsIgnoringCase(GetLanguageCodeWithoutRegion(code1), GetLanguageCodeWithoutRegion(code2));
}

}  // namespace Morvane::Loc

void MorvaneTextEntry::Describe(Engine::TypeBuilder<MorvaneTextEntry>& type) {
    type.Field("language", &MorvaneTextEntry::language);
    VornTools::Mark(type.Field("text", &MorvaneTextEntry::text), VornTools::VornTextBlockAttribute{32, 64});
}

void MorvaneText::Describe(Engine::TypeBuilder<MorvaneText>& type) {
    type.Field("entries", &MorvaneText::entries);
}

std::string MorvaneText::GetText(std::string_view lang) const {
    if (entries.empty()) return {};
    // Order matters, since the first match wins: with "en-US" listed before "en-GB", a request for
    // "en-GB" gets the "en-US" text. An empty `lang` matches nothing and gets the first entry.
    for (const MorvaneTextEntry& entry : entries) {
        if (Morvane::Loc::LocalizationHelper::AreTheSameLanguageCode(entry.language, lang)) return entry.text;
    }
    return entries.front().text;
}
