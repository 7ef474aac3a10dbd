/*
 * Keeps the tables of translated terms, picks the language they are read in and fills parameter
 * marks in their texts. Loading or removing a table ends in GatherLanguages(), which rebuilds the
 * language list and settles the current language again. Find() and the translating methods go
 * through Lookup(), which prefers the right language over the earliest table, and then through
 * ApplyParameters(). The wish (`wanted`) and the language in use (`current`) are kept apart, so
 * that a language can take effect when its table arrives later.
 */
#include "engine/text/localisation.h"

#include <cstdlib>

#include "engine/core/assets/content.h"
#include "engine/core/error.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/core/types/value_io.h"
#include "engine/text/strings.h"

namespace Engine {
namespace {

// Gives "fr" for "fr-CA" and "fr_CA"; a code without a region comes back whole.
std::string_view LanguagePart(std::string_view code) {
    return Trim(code.substr(0, code.find_first_of("-_")));
}

}  // namespace

// `wanted` copies `current`, which works because `current` is declared before it in the class. The
// loader logs a faulty table and carries on, so one bad file stops neither the construction nor a
// later mount. It holds `this`, so the object has to stay where it was made.
Localisation::Localisation() : current(LanguageOfEnvironment()), wanted(current) {
    if (!Runtime::Exists()) return;
    Content& content = Service<Content>();
    const auto load = [this](const ContentSource& source) {
        try {
            LoadTables(source, "terms", Existing::Keep);
        } catch (const Error& faulty) {
            Log::Error("{}", faulty.what());
        }
    };
    for (const Content::Mounted& mounted : content.All()) load(*mounted.source);
    contentMounted = content.onMounted.Subscribe(load);
}

void Localisation::LoadTable(std::string_view name, std::string_view json, std::string_view source) {
    const ValueReader in = ValueReader::Parse(DecodeText(json), std::string(source));
    in.AllowOnly({"languages", "terms"});
    // The table is built on the side and joins `tables` only once it has been read in full, so an
    // error on the way leaves the loaded ones untouched.
    Table table{.name = std::string(name)};
    for (const ValueReader& entry : in["languages"].Items()) {
        entry.AllowOnly({"code", "name"});
        Language language{std::string(Trim(entry["code"].Text())), entry["name"].Text()};
        if (language.code.empty()) entry["code"].Fail("A language needs a code, such as \"en\" or \"fr-CA\".");
        table.languages.push_back(std::move(language));
    }
    if (table.languages.empty()) in["languages"].Fail("A table needs at least one language.");
    // These are views into the strings of table.languages, so they are collected after the last
    // push_back: a reallocation of that vector would leave them dangling.
    std::vector<std::string_view> codes;
    for (const Language& language : table.languages) codes.push_back(language.code);

    if (const auto terms = in.Find("terms")) {
        for (const auto& [term, texts] : terms->Members()) {
            auto& translations = table.terms[std::string(term)];
            for (const auto& [code, text] : texts.Members()) {
                if (std::ranges::find(codes, code) == codes.end()) {
                    text.Fail(fmt::format("\"{}\" is not one of the table's languages.{}", code, Suggest(code, codes)));
                }
                translations[std::string(code)] = text.Text();
            }
        }
    }

    // A replaced table keeps its place in the order, and with it its rank in Lookup(). A new one
    // goes last.
    const auto existing = std::ranges::find(tables, name, &Table::name);
    if (existing != tables.end()) {
        *existing = std::move(table);
    } else {
        tables.push_back(std::move(table));
    }
    GatherLanguages();
}

void Localisation::LoadTables(const ContentSource& content, std::string_view folder, Existing existing) {
    std::string failures;
    for (const std::string& path : content.List(folder)) {
        if (!EndsWithIgnoringCase(path, ".json")) continue;
        // For "terms/Main.json" the file is "Main.json" and the name, less the five characters of
        // the ending, "Main". A path without a slash works too, since npos + 1 is 0.
        const std::string file = path.substr(path.rfind('/') + 1);
        const std::string name = file.substr(0, file.size() - 5);
        // Asked again for each file, so under Keep a second file of the same name within this call
        // is skipped as well.
        const bool loaded = std::ranges::find(tables, name, &Table::name) != tables.end();
        if (existing == Existing::Keep && loaded) continue;
        try {
            LoadTable(name, content.Read(path), path);
        } catch (const Error& faulty) {
            // Errors are collected rather than passed on at once, so the files after a faulty one
            // still load before the joint Error is thrown.
            failures += (failures.empty() ? "" : "\n") + std::string(faulty.what());
        }
    }
    if (!failures.empty()) throw Error(failures);
}

void Localisation::RemoveTable(std::string_view name) {
    std::erase_if(tables, [&](const Table& table) { return table.name == name; });
    GatherLanguages();
}

std::vector<std::string> Localisation::Tables() const {
    std::vector<std::string> names;
    for (const Table& table : tables) names.push_back(table.name);
    return names;
}

// Has to run after every change to `tables`. When two tables name the same code, the first one's
// name for it stays.
void Localisation::GatherLanguages() {
    languages.clear();
    for (const Table& table : tables) {
        for (const Language& language : table.languages) {
            if (std::ranges::find(languages, language.code, &Language::code) == languages.end()) {
                languages.push_back(language);
            }
        }
    }
    // The language asked for may have come with this table, or gone with another.
    const std::string before = current;
    // `wanted` itself is left alone here. With "fr-FR" wanted and only "fr" loaded, `current`
    // becomes "fr", and a later table with "fr-FR" still takes over. If nothing fits the wish, the
    // current language stays while a table offers it, and otherwise the first listed one steps in.
    // With no languages at all, `current` keeps its old code.
    if (const auto found = FindLanguage(wanted)) {
        current = found->code;
    } else if (!FindLanguage(current) && !languages.empty()) {
        current = languages.front().code;
    }
    if (current != before) onLanguageChanged.Raise();
}

std::string Localisation::CurrentLanguageName() const {
    const auto found = std::ranges::find(languages, current, &Language::code);
    return found == languages.end() ? current : found->name;
}

std::optional<Language> Localisation::FindLanguage(std::string_view codeOrName) const {
    const std::string_view wantedCode = Trim(codeOrName);
    if (wantedCode.empty()) return std::nullopt;
    // Each rule goes through the whole list before a looser one is tried. With "fr" and "fr-CA"
    // listed, "fr-ca" therefore finds "fr-CA" by the second rule, and not "fr" by the third. The
    // unary plus turns the lambdas into plain function pointers, which gives the list a single
    // element type.
    for (const auto matches : {+[](std::string_view a, std::string_view b) { return a == b; },
                               +[](std::string_view a, std::string_view b) { return EqualsIgnoringCase(a, b); },
                               +[](std::string_view a, std::string_view b) {
                                   return EqualsIgnoringCase(LanguagePart(a), LanguagePart(b));
                               }}) {
        for (const Language& language : languages) {
            if (matches(language.code, wantedCode)) return language;
        }
    }
    for (const Language& language : languages) {
        if (EqualsIgnoringCase(language.name, wantedCode)) return language;
    }
    return std::nullopt;
}

bool Localisation::SetLanguage(std::string_view codeOrName) {
    const auto found = FindLanguage(codeOrName);
    if (!found) return false;
    // The wish becomes the table's own spelling of the code, not the caller's text. Both fields
    // are set before the events, so listeners already see the new language.
    wanted = found->code;
    if (found->code != current) {
        current = found->code;
        onLanguageChanged.Raise();
    }
    onLanguageChosen.Raise();
    return true;
}

Culture Localisation::NumberCulture() const {
    Culture user = Culture::Current();
    if (EqualsIgnoringCase(LanguagePart(user.Name()), LanguagePart(current))) return user;
    // The code is stored beside the culture, so a change of `current` makes the cached one stale
    // by itself and no other method has to reset it.
    if (!languageCulture || languageCultureCode != current) {
        languageCulture = Culture::Named(current);
        languageCultureCode = current;
    }
    return *languageCulture;
}

// Returns a pointer into `tables`, which holds only until a table is replaced, added or removed.
// It is null when nothing matches, and also when the matching term has no texts at all.
const std::string* Localisation::Lookup(std::string_view term, std::string_view language, bool inexact) const {
    std::string_view tableName;
    if (const std::size_t slash = term.find('/'); slash != term.npos) {
        const std::string_view prefix = term.substr(0, slash);
        // A slash separates a table's name only if such a table is loaded. Without a table "km",
        // the term "km/h" is looked up whole.
        if (std::ranges::find(tables, prefix, &Table::name) != tables.end()) {
            tableName = prefix;
            term = term.substr(slash + 1);
        }
    }
    const auto inLanguage = [&](const std::map<std::string, std::string>& texts) -> const std::string* {
        if (const auto text = texts.find(std::string(language)); text != texts.end()) return &text->second;
        // The language may be named with a region that the table leaves out, or the other way round.
        for (const auto& [code, text] : texts) {
            if (EqualsIgnoringCase(LanguagePart(code), LanguagePart(language))) return &text;
        }
        return nullptr;
    };
    // The last resort for a term without the language asked for. front() relies on LoadTable()
    // refusing a table without languages. If even the first language has no text, the one with the
    // lowest code is taken.
    const auto inFirstLanguage = [](const Table& table,
                                    const std::map<std::string, std::string>& texts) -> const std::string* {
        if (const auto text = texts.find(table.languages.front().code); text != texts.end()) return &text->second;
        return texts.empty() ? nullptr : &texts.begin()->second;
    };
    // All tables are searched for the exact key before any is searched loosely. Within a pass, a
    // later table that has the language beats an earlier one that lacks it. An exact key ends the
    // search even if its text is only in another language.
    for (const bool exact : {true, false}) {
        if (!exact && !inexact) break;
        std::vector<std::pair<const Table*, const std::map<std::string, std::string>*>> found;
        for (const Table& table : tables) {
            if (!tableName.empty() && table.name != tableName) continue;
            if (exact) {
                if (const auto entry = table.terms.find(term); entry != table.terms.end()) {
                    found.emplace_back(&table, &entry->second);
                }
                continue;
            }
            for (const auto& [key, texts] : table.terms) {
                if (EqualsIgnoringCase(Trim(key), Trim(term))) found.emplace_back(&table, &texts);
            }
        }
        for (const auto& [table, texts] : found) {
            if (const std::string* text = inLanguage(*texts)) return text;
        }
        if (!found.empty()) return inFirstLanguage(*found.front().first, *found.front().second);
    }
    return nullptr;
}

bool Localisation::Has(std::string_view term) const {
    return Lookup(term, current) != nullptr;
}

std::optional<std::string> Localisation::Find(std::string_view term, const TermOptions& options) const {
    const std::string* text = Lookup(term, options.language.empty() ? std::string_view(current) : options.language);
    if (!text) return std::nullopt;
    return options.applyParameters ? ApplyParameters(*text, options) : *text;
}

std::string Localisation::Translate(std::string_view term, const TermOptions& options) const {
    return Find(term, options).value_or(std::string());
}

std::string Localisation::TranslateOr(std::string_view term, std::string_view fallback,
                                      const TermOptions& options) const {
    return Find(term, options).value_or(std::string(fallback));
}

void Localisation::SetParameter(std::string_view name, std::string_view value) {
    parameters.insert_or_assign(std::string(name), std::string(value));
}

void Localisation::RemoveParameter(std::string_view name) {
    // Found first and erased by iterator, because std::map accepts a string_view for find through
    // std::less<>, but not for erasing by key before C++23.
    if (const auto found = parameters.find(name); found != parameters.end()) parameters.erase(found);
}

std::optional<std::string> Localisation::Parameter(std::string_view name) const {
    const auto found = parameters.find(name);
    return found == parameters.end() ? std::nullopt : std::optional(found->second);
}

// Goes through the text once from left to right. In "Welcome, {[USER]}!" the mark opens at 9 and
// closes at 15, so the name is the four characters from 11, and the search resumes at 17. Inserted
// values are not searched again, so a mark inside a value stays as it is and cannot cause a loop.
// A mark that is never closed ends the search, and the rest is copied.
std::string Localisation::ApplyParameters(std::string_view text, const TermOptions& options) const {
    std::string result;
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t open = text.find("{[", at);
        const std::size_t close = open == text.npos ? text.npos : text.find("]}", open + 2);
        if (close == text.npos) break;
        const std::string_view name = text.substr(open + 2, close - open - 2);
        // A value counts as a term only on an exact key, so a user's "open" is not replaced by the
        // text of a term "OPEN".
        std::optional<std::string> value = options.local ? options.local->Parameter(name) : std::nullopt;
        if (!value) value = Parameter(name);
        result.append(text.substr(at, open - at));
        if (!value) {
            result.append(text.substr(open, close + 2 - open));
        } else if (const std::string* term = options.translateParameters ? Lookup(*value, current, false) : nullptr;
                   term && !value->empty()) {
            result.append(*term);
        } else {
            result.append(*value);
        }
        at = close + 2;
    }
    result.append(text.substr(std::min(at, text.size())));
    return result;
}

Culture ReadersCulture() {
    return Runtime::Exists() ? Service<Localisation>().NumberCulture() : Culture::Current();
}

std::string LanguageOfLocale(std::string_view locale) {
    // The encoding is cut off before the comparison, so "C.UTF-8" counts as "C" and gives "en".
    locale = locale.substr(0, locale.find_first_of(".@"));
    if (locale.empty() || locale == "C" || locale == "POSIX") return "en";
    const std::vector<std::string> parts = Split(locale, "_-");
    std::string language = ToLower(parts[0]);
    if (parts.size() > 1 && !parts[1].empty()) language += "-" + ToUpper(parts[1]);
    return language;
}

std::string LanguageOfEnvironment() {
    // The order is the usual POSIX precedence, with LC_ALL above the others. A variable that is
    // set but empty counts as not set.
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        if (const char* value = std::getenv(variable); value && *value) return LanguageOfLocale(value);
    }
    return "en";
}

}  // namespace Engine
