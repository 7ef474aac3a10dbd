/*
 * Gathers the conventions of a locale from ICU into immutable Culture values and keeps the one
 * that is current for the process. Find reads symbols, names and patterns once and converts them
 * to UTF-8; copies of a Culture then share that data. The current culture starts from the
 * environment, sits behind a mutex and is swapped by CultureOverride.
 */
#include "engine/text/culture.h"

#include <unicode/coll.h>
#include <unicode/decimfmt.h>
#include <unicode/dtfmtsym.h>
#include <unicode/smpdtfmt.h>

#include <algorithm>
#include <cstdlib>
#include <mutex>
#include <span>
#include <utility>

#include "engine/text/icu_text.h"
#include "engine/text/strings.h"

namespace Engine {
namespace {

/// Few fonts have the narrow no-break space that ICU puts into French numbers.
std::string Symbol(const icu::UnicodeString& text) {
    return ReplaceAll(FromIcu(text), "\u202F", "\u00A0");
}

NumberSymbols ReadNumberSymbols(const icu::Locale& locale) {
    using Symbols = icu::DecimalFormatSymbols;
    UErrorCode status = U_ZERO_ERROR;
    // A percent format supplies the separators and the text around a percentage in one go. In
    // German these are a comma, a point, and a no-break space with the percent sign.
    const std::unique_ptr<icu::NumberFormat> format(icu::NumberFormat::createPercentInstance(locale, status));
    const auto* percent = dynamic_cast<const icu::DecimalFormat*>(format.get());
    // Without such a format the defaults of NumberSymbols apply.
    if (!percent) return {};

    const Symbols& symbols = *percent->getDecimalFormatSymbols();
    icu::UnicodeString affix;
    return {.decimal = Symbol(symbols.getSymbol(Symbols::kDecimalSeparatorSymbol)),
            .group = Symbol(symbols.getSymbol(Symbols::kGroupingSeparatorSymbol)),
            .minus = Symbol(symbols.getSymbol(Symbols::kMinusSignSymbol)),
            .beforePercentage = Symbol(percent->getPositivePrefix(affix)),
            .afterPercentage = Symbol(percent->getPositiveSuffix(affix))};
}

void CopyNames(const icu::UnicodeString* names, std::span<std::string> into) {
    // The size of the destination decides how many names are read, so the source must hold at
    // least that many.
    std::transform(names, names + into.size(), into.begin(), Symbol);
}

DateSymbols ReadDateNames(const icu::Locale& locale) {
    UErrorCode status = U_ZERO_ERROR;
    // The calendar is named because a locale may prefer another one, whose months need not fit the
    // twelve places.
    const icu::DateFormatSymbols symbols(locale, "gregorian", status);
    DateSymbols dates;
    std::int32_t count = 0;
    CopyNames(symbols.getMonths(count), dates.months);
    CopyNames(symbols.getShortMonths(count), dates.shortMonths);
    // ICU numbers weekdays from 1 and leaves entry 0 unused; the shift puts Sunday at index 0.
    CopyNames(symbols.getWeekdays(count) + UCAL_SUNDAY, dates.weekdays);
    CopyNames(symbols.getShortWeekdays(count) + UCAL_SUNDAY, dates.shortWeekdays);
    CopyNames(symbols.getAmPmStrings(count), dates.dayHalves);
    return dates;
}

/// Takes over an ICU format and rewrites its pattern in our own pattern letters.
std::string OwnPattern(icu::DateFormat* created) {
    const std::unique_ptr<icu::DateFormat> format(created);
    icu::UnicodeString icuPattern;
    const std::string pattern = Symbol(dynamic_cast<icu::SimpleDateFormat&>(*format).toPattern(icuPattern));

    std::string result;
    bool quoted = false;
    // "EEEE d MMMM y" becomes "dddd d MMMM yyyy", and "h:mm a" becomes "h:mm tt". Quotes are
    // copied along with their text, so that Tokenise later leaves the same letters alone.
    for (const char letter : pattern) {
        if (letter == '\'') quoted = !quoted;
        if (!quoted && letter == 'y') {
            // Any run of y gives one yyyy: the first letter writes it and the rest find it already
            // there.
            if (!result.ends_with('y')) result += "yyyy";
        } else if (!quoted && letter == 'a') {
            result += "tt";
        } else {
            result += !quoted && letter == 'E' ? 'd' : letter;
        }
    }
    return result;
}

DateSymbols ReadDateSymbols(const icu::Locale& locale) {
    using Format = icu::DateFormat;
    DateSymbols dates = ReadDateNames(locale);
    dates.shortDate = OwnPattern(Format::createDateInstance(Format::kShort, locale));
    dates.longDate = OwnPattern(Format::createDateInstance(Format::kFull, locale));
    dates.shortTime = OwnPattern(Format::createTimeInstance(Format::kShort, locale));
    // Medium has seconds but no time zone; ICU's longer styles would add a zone name.
    dates.longTime = OwnPattern(Format::createTimeInstance(Format::kMedium, locale));
    return dates;
}

std::unique_ptr<icu::Collator> MakeCollator(const icu::Locale& locale) {
    UErrorCode status = U_ZERO_ERROR;
    return std::unique_ptr<icu::Collator>(icu::Collator::createInstance(locale, status));
}

// ICU builds a Locale from nearly any name, so only its list of available locales shows whether
// there is data behind one.
bool IsKnown(const icu::Locale& locale) {
    std::int32_t count = 0;
    const icu::Locale* known = icu::Locale::getAvailableLocales(count);
    return std::find(known, known + count, locale) != known + count;
}

/// "fr_FR.UTF-8@euro" becomes "fr-FR".
std::string PlainName(std::string_view name) {
    return ReplaceAll(Trim(name.substr(0, name.find_first_of(".@"))), "_", "-");
}

std::string LocaleFromEnvironment(const char* category) {
    // The first variable that is set and not empty decides, even when it names no language:
    // LC_ALL=C.UTF-8 gives an empty name whatever LANG says.
    for (const char* variable : {"LC_ALL", category, "LANG"}) {
        const char* value = std::getenv(variable);
        if (!value || !*value) continue;
        const std::string name = PlainName(value);
        return name == "C" || name == "POSIX" ? "" : name;
    }
    return "";
}

/// Like the locale that it starts from, the current culture belongs to the whole process.
class ProcessCulture {
public:
    static ProcessCulture& Get() {
        static ProcessCulture instance;
        return instance;
    }

    Culture Read() {
        const std::scoped_lock lock(mutex);
        return culture;
    }

    Culture Exchange(const Culture& next) {
        const std::scoped_lock lock(mutex);
        return std::exchange(culture, next);
    }

private:
    std::mutex mutex;
    // Read from the environment once, on the first call of Get. This must not go through
    // Culture::Current, which would enter Get again during its own initialisation.
    Culture culture = Culture::Named(LocaleFromEnvironment("LC_NUMERIC"));
};

}  // namespace

// Filled before it is shared and constant afterwards, so copies of a Culture need no lock. Its
// definition stays here to keep ICU out of the header.
struct Culture::Data {
    std::string name;
    icu::Locale locale;
    NumberSymbols numbers;
    DateSymbols dates;
    std::unique_ptr<icu::Collator> collator;
};

Culture Culture::Invariant() {
    // The name stays empty, and numbers and date patterns keep the defaults of their structs; only
    // the English names come from ICU.
    static const Culture invariant(std::make_shared<Data>(Data{.locale = icu::Locale::getRoot(),
                                                               .dates = ReadDateNames(icu::Locale::getEnglish()),
                                                               .collator = MakeCollator(icu::Locale::getRoot())}));
    return invariant;
}

Culture Culture::Current() {
    return ProcessCulture::Get().Read();
}

std::optional<Culture> Culture::Find(std::string_view name) {
    if (name.empty()) return Invariant();
    icu::Locale locale(PlainName(name).c_str());
    // An unknown region falls back to its language: "fr-XX" is tried again as "fr", and the
    // culture is then called "fr" too.
    if (!IsKnown(locale)) locale = icu::Locale(locale.getLanguage());
    if (!IsKnown(locale)) return std::nullopt;
    return Culture(std::make_shared<Data>(Data{.name = PlainName(locale.getName()),
                                               .locale = locale,
                                               .numbers = ReadNumberSymbols(locale),
                                               .dates = ReadDateSymbols(locale),
                                               .collator = MakeCollator(locale)}));
}

Culture Culture::Named(std::string_view name) {
    return Find(name).value_or(Invariant());
}

const std::string& Culture::Name() const {
    return data->name;
}

const NumberSymbols& Culture::Numbers() const {
    return data->numbers;
}

const DateSymbols& Culture::Dates() const {
    return data->dates;
}

int Culture::Compare(std::string_view a, std::string_view b) const {
    UErrorCode status = U_ZERO_ERROR;
    return data->collator->compareUTF8(a, b, status);
}

std::string Culture::ToLower(std::string_view text) const {
    // Letter case depends on the locale, as with the dotless i of Turkish, and the length may
    // change: "ß" in capitals is "SS".
    return FromIcu(ToIcu(text).toLower(data->locale));
}

std::string Culture::ToUpper(std::string_view text) const {
    return FromIcu(ToIcu(text).toUpper(data->locale));
}

CultureOverride::CultureOverride(const Culture& culture) : previous(ProcessCulture::Get().Exchange(culture)) {}

CultureOverride::~CultureOverride() {
    // Puts back what was current at construction, so nested overrides must end in the reverse
    // order of their creation.
    ProcessCulture::Get().Exchange(previous);
}

std::string SystemLanguageCode() {
    // A separate category from the LC_NUMERIC of the current culture, so the two may name
    // different languages unless LC_ALL is set.
    return LocaleFromEnvironment("LC_MESSAGES");
}

}  // namespace Engine
