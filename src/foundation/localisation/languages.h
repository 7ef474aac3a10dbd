#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/types/designer_event.h"
#include "engine/core/types/type_builder.h"

namespace VornTools {

/// The languages a device can be set to, in the order that stored values use.
enum class SystemLanguage {
    Afrikaans,
    Arabic,
    Basque,
    Belarusian,
    Bulgarian,
    Catalan,
    Chinese,
    Czech,
    Danish,
    Dutch,
    English,
    Estonian,
    Faroese,
    Finnish,
    French,
    German,
    Greek,
    Hebrew,
    Hungarian,
    Icelandic,
    Indonesian,
    Italian,
    Japanese,
    Korean,
    Latvian,
    Lithuanian,
    Norwegian,
    Polish,
    Portuguese,
    Romanian,
    Russian,
    SerboCroatian,
    Slovak,
    Slovenian,
    Spanish,
    Swedish,
    Thai,
    Turkish,
    Ukrainian,
    Vietnamese,
    ChineseSimplified,
    ChineseTraditional,
    Unknown,
};

/// The device's language from a locale name such as "fr_FR.UTF-8" or "zh-TW"; Unknown for any other.
SystemLanguage SystemLanguageOf(std::string_view localeName);
/// From the locale of the process.
SystemLanguage CurrentSystemLanguage();

/// The device language as the codes that older services expect. The tables are fixed: Hebrew is "IW", Swedish is
/// "SV-FI", and both forms of Chinese have the two-letter code "EN".
class LanguageHelper {
public:
    static std::string Get2LetterISOCodeFromSystemLanguage();
    static std::string GetNLS_ISOCodeFromSystemLanguage();
    static std::string Get2LetterISOCodeFromSystemLanguage(SystemLanguage language);
    static std::string GetNLS_ISOCodeFromSystemLanguage(SystemLanguage language);
};

}  // namespace VornTools

namespace Morvane::Loc {

/// Language codes compared by their language alone.
class LocalizationHelper {
public:
    /// The code up to the first of - _ ( / \ [ , {, trimmed; a code without any is returned as it stands.
    static std::string GetLanguageCodeWithoutRegion(std::string_view code);
    /// Ignoring the region and letter case: "en-GB" and "EN" are the same language.
    static bool AreTheSameLanguageCode(std::string_view code1, std::string_view code2);
    /// The language part of the localisation's current language.
    static std::string CurrentLanguageCodeWithoutRegion();
};

}  // namespace Morvane::Loc

/// One language of a MorvaneText.
struct MorvaneTextEntry {
    static void Describe(Engine::TypeBuilder<MorvaneTextEntry>& type);

    std::string language;  ///< Such as "fr", "en" or "en-US".
    std::string text;
};

/// A text in several languages, as catalogues and panorama descriptions carry it. In JSON
/// {"entries": [{"language": "fr", "text": "..."}]}.
class MorvaneText {
public:
    static void Describe(Engine::TypeBuilder<MorvaneText>& type);

    std::vector<MorvaneTextEntry> entries;

    /// The text of the first entry in the language of `lang`, else of the first entry; "" without entries.
    std::string GetText(std::string_view lang) const;
    std::string operator[](std::string_view lang) const { return GetText(lang); }
};
