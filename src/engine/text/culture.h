#pragma once

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace Engine {

/// How a culture writes numbers. The defaults are those of the invariant culture.
struct NumberSymbols {
    std::string decimal = ".";
    std::string group = ",";
    std::string minus = "-";
    std::string beforePercentage;
    std::string afterPercentage = " %";
};

/// How a culture names dates.
struct DateSymbols {
    std::array<std::string, 12> months;
    std::array<std::string, 12> shortMonths;
    std::array<std::string, 7> weekdays;  ///< From Sunday.
    std::array<std::string, 7> shortWeekdays;
    std::array<std::string, 2> dayHalves;  ///< "AM" and "PM".
    /// In the pattern language of DateTime::Format.
    std::string shortDate = "MM/dd/yyyy";
    std::string longDate = "dddd, dd MMMM yyyy";
    std::string shortTime = "HH:mm";
    std::string longTime = "HH:mm:ss";
};

/// The conventions of a language and region for numbers, dates, sorting and letter case. A small immutable value that
/// any thread may use. It has nothing to do with the language of the interface, which is Localisation's.
class Culture {
public:
    /// The same on every machine: the culture of file formats.
    static Culture Invariant();
    /// The user's, from the locale of the process, unless a CultureOverride says otherwise.
    static Culture Current();

    /// The culture called "fr-FR", "fr_FR.UTF-8" or "fr". An unknown region gives the language alone, and an unknown
    /// language nothing. The empty name is the invariant culture.
    static std::optional<Culture> Find(std::string_view name);
    /// As Find, with the invariant culture for an unknown language.
    static Culture Named(std::string_view name);

    /// "fr-FR"; empty for the invariant culture.
    const std::string& Name() const;
    const NumberSymbols& Numbers() const;
    const DateSymbols& Dates() const;

    /// Dictionary order: negative when `a` comes first, 0 when neither does. Digits compare one by one.
    int Compare(std::string_view a, std::string_view b) const;
    /// With this, a culture serves as the comparison of a sort: `std::ranges::sort(names, Culture::Current())`.
    bool operator()(std::string_view a, std::string_view b) const { return Compare(a, b) < 0; }

    std::string ToLower(std::string_view text) const;
    std::string ToUpper(std::string_view text) const;

private:
    struct Data;
    explicit Culture(std::shared_ptr<const Data> shared) : data(std::move(shared)) {}

    std::shared_ptr<const Data> data;
};

/// Makes a culture the current one, on every thread, for as long as this object lives. Overrides nest.
class CultureOverride {
public:
    explicit CultureOverride(const Culture& culture);
    explicit CultureOverride(std::string_view name) : CultureOverride(Culture::Named(name)) {}
    ~CultureOverride();
    CultureOverride(const CultureOverride&) = delete;
    CultureOverride& operator=(const CultureOverride&) = delete;

private:
    Culture previous;
};

/// The language and region that the user reads, as "fr-FR", from the locale of the process. Empty when it names none.
std::string SystemLanguageCode();

}  // namespace Engine
