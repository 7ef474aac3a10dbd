#pragma once

#include <chrono>
#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/text/culture.h"

namespace Engine {

/// A length of time in steps of 100 ns.
using Ticks = std::chrono::duration<std::int64_t, std::ratio<1, 10'000'000>>;

/// A moment between the years 1 and 9999 of the Gregorian calendar, with the offset from UTC of the clock that shows
/// it. Comparisons look at the moment alone. A new one is the *zero date*, midnight UTC on 1 January of the year 1,
/// which stands for "never" in stored records.
class DateTime {
public:
    DateTime() = default;
    /// What a clock at `utcOffset` shows. Throws std::out_of_range for a day that does not exist.
    DateTime(int year, int month, int day, Ticks timeOfDay = {}, std::chrono::minutes utcOffset = {});
    explicit DateTime(std::chrono::system_clock::time_point moment);

    static DateTime NowUtc();
    /// In the machine's time zone.
    static DateTime Now();
    /// That moment in the machine's time zone, as a clock on the wall shows it.
    static DateTime Local(std::chrono::system_clock::time_point moment);

    /// Reads text that follows a pattern of Format exactly, with invariant names. Without an offset it is UTC.
    static std::optional<DateTime> Parse(std::string_view text, std::string_view pattern);
    /// Reads "2024-05-17T09:30:00.5Z". The time, the fraction and the zone may be missing.
    static std::optional<DateTime> ParseIso(std::string_view text);
    /// Reads "Fri, 17 May 2024 09:30:00 GMT".
    static std::optional<DateTime> ParseHttp(std::string_view text);

    int Year() const;
    int Month() const;    ///< From 1.
    int Day() const;      ///< From 1.
    int Weekday() const;  ///< 0 is Sunday.
    int Hour() const;
    int Minute() const;
    int Second() const;
    Ticks TimeOfDay() const;
    std::chrono::minutes UtcOffset() const { return offset; }
    bool IsZero() const { return sinceZero == Ticks::zero(); }

    /// The same moment on another clock.
    DateTime AtOffset(std::chrono::minutes utcOffset) const;
    DateTime ToUtc() const { return AtOffset({}); }

    /// A pattern holds `yyyy yy`, `MMMM MMM MM M`, `dddd ddd dd d`, `HH H hh h`, `mm m`, `ss s`, `f` to `fffffff` for
    /// fractions (`F` without trailing zeros), `tt` for AM or PM and `zzz` for the offset. Quoted text, a character
    /// after a backslash and anything else is copied. A single letter picks one of the culture's own forms: `d` and
    /// `D` the date, `t` and `T` the time, `g`, `G`, `f` and `F` both. The empty pattern is `G`.
    std::string Format(std::string_view pattern = "", const Culture& culture = Culture::Current()) const;
    /// The form that ParseIso reads, exact to the tick. The zero date has no zone.
    std::string FormatIso() const;
    std::string FormatHttp() const;

    /// The result stays between the years 1 and 9999.
    DateTime operator+(Ticks length) const;
    DateTime operator-(Ticks length) const { return *this + -length; }
    DateTime PlusSeconds(double seconds) const;
    Ticks operator-(const DateTime& earlier) const { return sinceZero - earlier.sinceZero; }

    bool operator==(const DateTime& other) const { return sinceZero == other.sinceZero; }
    std::strong_ordering operator<=>(const DateTime& other) const { return sinceZero <=> other.sinceZero; }

private:
    std::chrono::sys_days Date() const;

    Ticks sinceZero{};  ///< In UTC.
    std::chrono::minutes offset{};
};

/// Rounds to the nearest tick. What is not a number gives zero.
Ticks SecondsToTicks(double seconds);
double TicksToSeconds(Ticks length);

/// Without a pattern: "[-][d.]hh:mm:ss[.fffffff]". A pattern holds `d`, `h`, `m`, `s` and `f` as for dates, and shows
/// no sign: "mm\\:ss".
std::string FormatDuration(Ticks length, std::string_view pattern = "");

}  // namespace Engine
