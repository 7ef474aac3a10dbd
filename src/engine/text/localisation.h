#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/event.h"
#include "engine/text/culture.h"

namespace Engine {

class ContentSource;

/// A language that terms are written in: {"fr", "Français"}.
struct Language {
    std::string code;
    std::string name;

    bool operator==(const Language&) const = default;
};

/// Values for the "{[NAME]}" marks in texts, by name.
using TermParameters = std::map<std::string, std::string, std::less<>>;

/// An object's own parameter values, which come before the global ones.
class ParameterSource {
public:
    virtual ~ParameterSource() = default;
    virtual std::optional<std::string> Parameter(std::string_view name) const = 0;
};

/// How a term is looked up.
struct TermOptions {
    const ParameterSource* local = nullptr;  ///< Asked first for parameter values.
    /// Parameter values that are themselves terms are shown translated; off, they are inserted as they are.
    bool translateParameters = true;
    bool applyParameters = true;
    std::string_view language;  ///< Another language than the current one, for this lookup only.
};

/// The global parameter that names the presentation open at the moment, for texts such as printed headings.
inline constexpr std::string_view kPresentationParameter = "PRESENTATION";

/// The settings-store key of the language that the visitor chose; the next start speaks it.
inline constexpr std::string_view kChosenLanguageKey = "EngineLanguage";

/// The texts that people read, in their language: `Service<Localisation>()`. Terms come from named tables,
/// each a JSON file such as
///
///     { "languages": [{"code": "en", "name": "English"}, {"code": "fr", "name": "Français"}],
///       "terms": { "WELCOME_MSG": {"en": "Welcome, {[USER]}!", "fr": "Bienvenue, {[USER]} !"} } }
///
/// A term is found in the tables in the order they were loaded, or in one table with "Table/TERM". A term that a
/// table has but not in the current language shows the table's first language. Main thread only.
///
/// The run's service reads the "terms" folder of every content source, those mounted later included; a table of a
/// name that is already loaded stays as it is, as the content mounted first holds.
class Localisation {
public:
    /// The current language starts as the locale's, once a table offers it. Made while an engine runs, it follows
    /// that run's content.
    Localisation();

    /// Adds the table, or replaces the one of that name. Throws Error, naming `source` and the place, for a faulty
    /// one, and keeps the tables as they were.
    void LoadTable(std::string_view name, std::string_view json, std::string_view source);
    /// Every .json file of a content folder, each named after its file: "terms/Main.json" is the table "Main".
    /// Faulty tables are left out, and then named together in one Error.
    enum class Existing { Replace, Keep };
    void LoadTables(const ContentSource& content, std::string_view folder = "terms",
                    Existing existing = Existing::Replace);
    void RemoveTable(std::string_view name);
    std::vector<std::string> Tables() const;

    /// Of all tables, in the order they first name them.
    const std::vector<Language>& Languages() const { return languages; }
    const std::string& CurrentLanguage() const { return current; }
    /// The current language's own name, or its code when no table names it.
    std::string CurrentLanguageName() const;
    /// By code, with or without region and in any case ("fr-CA", "FR" and "fr" find "fr"), or by name.
    std::optional<Language> FindLanguage(std::string_view codeOrName) const;
    /// Switches to a language that FindLanguage finds, and raises onLanguageChanged when that changes it, then
    /// onLanguageChosen. False, and nothing changes, when no table has it.
    bool SetLanguage(std::string_view codeOrName);
    /// The culture that numbers shown to the user are written in, which follows the current language. Where the
    /// current culture speaks that language it is that one, region and overrides included ("fr" under fr_CA.UTF-8
    /// writes 1 224,5 as fr-CA does); otherwise it is the language's own ("fr" under en_US.UTF-8 still writes
    /// 1 224,5). Files keep to the invariant or the current culture, whatever the language.
    Culture NumberCulture() const;

    bool Has(std::string_view term) const;
    /// The term's text with its parameters; nothing for a term that no table has. The key is matched exactly, or
    /// failing that without regard to case and surrounding blanks.
    std::optional<std::string> Find(std::string_view term, const TermOptions& options = {}) const;
    /// The same, with no text for an unknown term.
    std::string Translate(std::string_view term, const TermOptions& options = {}) const;
    /// The same, with `fallback` for a term that no table has: for the few texts that must still read sensibly in a
    /// run without its terms.
    std::string TranslateOr(std::string_view term, std::string_view fallback, const TermOptions& options = {}) const;

    /// A global parameter, for every text.
    void SetParameter(std::string_view name, std::string_view value);
    void RemoveParameter(std::string_view name);
    std::optional<std::string> Parameter(std::string_view name) const;
    /// Replaces each "{[NAME]}" whose value is known, from `options.local` first; the others stay as they are.
    std::string ApplyParameters(std::string_view text, const TermOptions& options = {}) const;

    Event<> onLanguageChanged;
    /// Raised by every SetLanguage that finds its language: a choice, never the arrival or loss of a table.
    Event<> onLanguageChosen;

private:
    struct Table {
        std::string name;
        std::vector<Language> languages;
        std::map<std::string, std::map<std::string, std::string>, std::less<>> terms;  ///< Term, code, text.
    };

    const std::string* Lookup(std::string_view term, std::string_view language, bool inexact = true) const;
    void GatherLanguages();

    std::vector<Table> tables;
    std::vector<Language> languages;
    std::string current;
    std::string wanted;  ///< The language asked for, kept until a table offers it.
    TermParameters parameters;
    Subscription contentMounted;
    mutable std::optional<Culture> languageCulture;  ///< Of `current`, made when first asked for.
    mutable std::string languageCultureCode;
};

/// The culture of the numbers that people read: the run's Localisation::NumberCulture, or the current culture when
/// no engine runs.
Culture ReadersCulture();

/// The language of a locale name: "fr_FR.UTF-8@euro" gives "fr-FR"; "C", "POSIX" and nothing give "en".
std::string LanguageOfLocale(std::string_view locale);
/// The user's language, from LC_ALL, LC_MESSAGES or LANG.
std::string LanguageOfEnvironment();

}  // namespace Engine
