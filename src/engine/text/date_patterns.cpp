/*
 * Writes and reads dates and durations by pattern. Tokenise cuts a pattern into letter runs and
 * literal text; the Write functions turn each token into output, while DateReader uses the same
 * tokens to consume input from the front. Reading collects plain numbers first, and only Result
 * checks that they form a date. Clock tokens are shared between dates and durations.
 */
#include <fmt/core.h>

#include <algorithm>
#include <span>
#include <vector>

#include "engine/text/date_time.h"
#include "engine/text/strings.h"

namespace Engine {
namespace {

using namespace std::chrono;

// GMT is quoted because its M would otherwise be read as a month.
constexpr std::string_view httpPattern = "ddd, dd MMM yyyy HH:mm:ss 'GMT'";
constexpr int fractionDigits = 7;

/// A run of one pattern letter, or text to copy.
struct Token {
    char letter = 0;
    int count = 0;
    std::string_view text;
};

// "d 'de' MMM" gives one d, a space, the text "de", a space and three M. The text of a token
// points into the pattern, which must therefore outlive the tokens.
std::vector<Token> Tokenise(std::string_view pattern) {
    std::vector<Token> tokens;
    while (!pattern.empty()) {
        const char first = pattern[0];
        std::size_t length = 1;
        if (std::string_view("yMdHhmsfFtz").find(first) != pattern.npos) {
            // The search finds nothing when the run reaches the end of the pattern; the minimum
            // then takes all that is left.
            length = std::min(pattern.find_first_not_of(first), pattern.size());
            tokens.push_back({first, static_cast<int>(length)});
        } else if (first == '\'' || first == '"') {
            // Length covers both quotes. If the closing one is absent, the rest of the pattern is
            // the text, and the minimum below keeps the removal within bounds.
            length = std::min(pattern.find(first, 1), pattern.size()) + 1;
            tokens.push_back({.text = pattern.substr(1, length - 2)});
        } else if (first == '\\') {
            length = 2;
            tokens.push_back({.text = pattern.substr(1, 1)});
        } else if (first != '%') {
            // A percent sign yields no token. It lets a lone letter escape Expand: "d" is the
            // short date, "%d" the day of the month.
            tokens.push_back({.text = pattern.substr(0, 1)});
        }
        pattern.remove_prefix(std::min(length, pattern.size()));
    }
    return tokens;
}

std::string Expand(std::string_view pattern, const DateSymbols& symbols) {
    if (pattern == "d") return symbols.shortDate;
    if (pattern == "D") return symbols.longDate;
    if (pattern == "t") return symbols.shortTime;
    if (pattern == "T") return symbols.longTime;
    if (pattern == "f") return symbols.longDate + " " + symbols.shortTime;
    if (pattern == "F") return symbols.longDate + " " + symbols.longTime;
    if (pattern == "g") return symbols.shortDate + " " + symbols.shortTime;
    if (pattern == "G" || pattern.empty()) return symbols.shortDate + " " + symbols.longTime;
    return std::string(pattern);
}

std::string Padded(std::int64_t value, int width) {
    // The width is a minimum and cuts nothing: 7 in width 2 is 07, 123 stays 123.
    return fmt::format("{:0{}}", value, width);
}

/// The tokens that mean the same in a time of day and in a duration.
void WriteClockToken(const Token& token, Ticks time, std::string& text) {
    const int width = std::min(token.count, 2);
    // Whole days are left out, so a duration of 30 hours writes 06 here. For dates, WriteDateToken
    // handles h itself and only H arrives.
    if (token.letter == 'H' || token.letter == 'h') text += Padded(time / 1h % 24, width);
    if (token.letter == 'm') text += Padded(time / 1min % 60, width);
    if (token.letter == 's') text += Padded(time / 1s % 60, width);
    if (token.letter == 'f' || token.letter == 'F') {
        // A quarter of a second is 2500000 in seven digits; "fff" keeps 250 and "FFF" trims that
        // to 25.
        std::string fraction = Padded((time % 1s).count(), fractionDigits).substr(0, token.count);
        if (token.letter == 'F') fraction.erase(fraction.find_last_not_of('0') + 1);
        // When F leaves no digits, the point written before it goes as well: "12:00:00." becomes
        // "12:00:00".
        if (fraction.empty() && text.ends_with('.')) text.pop_back();
        text += fraction;
    }
    text += token.text;
}

std::string OffsetText(minutes offset, int count) {
    // The sign is taken apart from the digits, so that -90 minutes gives -01:30 with three letters
    // and -01 with two.
    const std::string wholeHours = (offset < 0min ? "-" : "+") + Padded(abs(offset) / 1h, std::min(count, 2));
    return count < 3 ? wholeHours : wholeHours + ":" + Padded(abs(offset).count() % 60, 2);
}

void WriteDateToken(const Token& token, const DateTime& date, const DateSymbols& symbols, std::string& text) {
    const bool named = token.count >= 3;
    const bool inFull = token.count >= 4;
    switch (token.letter) {
        case 'y':
            // Up to two letters write the year within its century: 2024 is 24 with "yy" and 2024
            // with "yyyy".
            text += Padded(named ? date.Year() : date.Year() % 100, token.count);
            break;
        case 'M':
            text += named ? (inFull ? symbols.months : symbols.shortMonths)[date.Month() - 1]
                          : Padded(date.Month(), token.count);
            break;
        case 'd':
            text += named ? (inFull ? symbols.weekdays : symbols.shortWeekdays)[date.Weekday()]
                          : Padded(date.Day(), token.count);
            break;
        case 'h':
            // Maps 0 to 12, 12 to 12 and 13 to 1.
            text += Padded((date.Hour() + 11) % 12 + 1, std::min(token.count, 2));
            break;
        case 't':
            text += symbols.dayHalves[date.Hour() / 12];
            break;
        case 'z':
            text += OffsetText(date.UtcOffset(), token.count);
            break;
        default:
            WriteClockToken(token, date.TimeOfDay(), text);
    }
}

/// Takes a date apart token by token. Every step tells whether the text still fits.
class DateReader {
public:
    explicit DateReader(std::string_view source) : text(source) {}

    bool Read(std::string_view pattern) {
        // Stops at the first token that does not fit. Fields read before it keep their values, so
        // Result is meaningful only after success.
        return std::ranges::all_of(Tokenise(pattern), [&](const Token& token) { return Read(token); });
    }

    bool Take(std::string_view expected) {
        if (!text.starts_with(expected)) return false;
        text.remove_prefix(expected.size());
        return true;
    }

    bool AtEnd() const { return text.empty(); }

    std::optional<DateTime> Result() const {
        // Rejects days such as 30 February, which the digit counts alone let through.
        const bool dayExists = year >= 1 && year <= 9999 && (std::chrono::year(year) / month / day).ok();
        if (!AtEnd() || !dayExists || hour > 23 || minute > 59 || second > 59 || abs(offset) > 14h) return std::nullopt;
        // Without a day half the hour stands as read. Otherwise 12 AM becomes 0, 12 PM stays 12
        // and 3 PM becomes 15.
        const int fullHour = dayHalf < 0 ? hour : hour % 12 + 12 * dayHalf;
        return DateTime(year, month, day, hours(fullHour) + minutes(minute) + seconds(second) + fraction, offset);
    }

private:
    bool Read(const Token& token) {
        // One letter accepts one or two digits, two letters insist on both.
        const int least = std::min(token.count, 2);
        const bool inFull = token.count >= 4;
        int ignored = 0;
        switch (token.letter) {
            case 'y':
                return ReadYear(token.count);
            case 'M':
                return token.count < 3 ? Number(least, 2, month)
                                       : Name(inFull ? names.months : names.shortMonths, 1, month);
            case 'd':
                // A weekday only has to be a known name; the date itself comes from the other
                // tokens.
                return token.count < 3 ? Number(least, 2, day)
                                       : Name(inFull ? names.weekdays : names.shortWeekdays, 0, ignored);
            case 'H':
            case 'h':
                return Number(least, 2, hour);
            case 'm':
                return Number(least, 2, minute);
            case 's':
                return Number(least, 2, second);
            case 'f':
            case 'F':
                return ReadFraction(token.letter == 'f' ? token.count : 0, token.count);
            case 't':
                return Name(names.dayHalves, 0, dayHalf);
            case 'z':
                return ReadOffset(token.count >= 3);
            default:
                return Take(token.text);
        }
    }

    bool Number(int leastDigits, int mostDigits, int& value) {
        int count = 0;
        // Nine digits at most, since any such number still fits in an int.
        for (value = 0; count < std::min(mostDigits, 9) && !AtEnd() && text[0] >= '0' && text[0] <= '9'; ++count) {
            value = value * 10 + (text[0] - '0');
            text.remove_prefix(1);
        }
        return count >= leastDigits;
    }

    bool Name(std::span<const std::string> choices, int firstNumber, int& value) {
        const auto found =
            std::ranges::find_if(choices, [&](auto& name) { return StartsWithIgnoringCase(text, name); });
        if (found == choices.end()) return false;
        text.remove_prefix(found->size());
        // For months, "Oct" is found at index 9 and gives 10, as firstNumber is 1. The first
        // matching choice wins.
        value = firstNumber + static_cast<int>(found - choices.begin());
        return true;
    }

    bool ReadYear(int digits) {
        if (!Number(digits, std::max(digits, 2), year)) return false;
        // Two-digit years run from 1950 to 2049: 49 is 2049, 50 is 1950.
        if (digits <= 2) year += year < 50 ? 2000 : 1900;
        return true;
    }

    bool ReadFraction(int leastDigits, int mostDigits) {
        const std::size_t before = text.size();
        int value = 0;
        if (!Number(leastDigits, mostDigits, value)) return false;
        fraction = value * Ticks(1s);
        // Divides once per digit consumed, so leading zeros count: "05" is 5 seconds divided by
        // 100. Multiplying first keeps the digits that a division of the bare value would lose.
        for (std::size_t digit = text.size(); digit < before; ++digit) fraction /= 10;
        return true;
    }

    bool ReadOffset(bool withMinutes) {
        const bool behind = Take("-");
        int wholeHours = 0;
        int extraMinutes = 0;
        if (!(behind || Take("+")) || !Number(1, 2, wholeHours)) return false;
        // The colon is optional, so "+05:30" and "+0530" read alike. The sign applies to hours and
        // minutes together.
        if (withMinutes) Take(":");
        if (withMinutes && (!Number(2, 2, extraMinutes) || extraMinutes > 59)) return false;
        offset = (behind ? -1 : 1) * (hours(wholeHours) + minutes(extraMinutes));
        return true;
    }

    // The temporary Culture goes at once, but the static one inside Invariant shares its data, so
    // the reference stays valid. Names are therefore read in English whatever culture is current.
    const DateSymbols& names = Culture::Invariant().Dates();
    std::string_view text;
    int year = 1;
    int month = 1;
    int day = 1;
    int hour = 0;
    int minute = 0;
    int second = 0;
    // Stays -1 when the pattern has no t, which marks a 24-hour time.
    int dayHalf = -1;
    Ticks fraction{};
    minutes offset{};
};

}  // namespace

std::optional<DateTime> DateTime::Parse(std::string_view text, std::string_view pattern) {
    DateReader reader(text);
    // The pattern skips Expand, so a lone "d" means a day here. Text left over after the pattern
    // makes Result return nothing.
    return reader.Read(pattern) ? reader.Result() : std::nullopt;
}

std::optional<DateTime> DateTime::ParseIso(std::string_view text) {
    DateReader reader(Trim(text));
    // The time, the fraction and the zone are each optional: "2024-05-01" alone is midnight with
    // offset zero. Up to nine fraction digits are accepted, and those finer than a tick are
    // dropped.
    const bool fits = reader.Read("yyyy-MM-dd") && (!reader.Take("T") || reader.Read("HH:mm:ss")) &&
                      (!reader.Take(".") || reader.Read("FFFFFFFFF")) &&
                      (reader.AtEnd() || reader.Take("Z") || reader.Read("zzz"));
    return fits ? reader.Result() : std::nullopt;
}

std::optional<DateTime> DateTime::ParseHttp(std::string_view text) {
    return Parse(Trim(text), httpPattern);
}

std::string DateTime::Format(std::string_view pattern, const Culture& culture) const {
    // Held in a variable because the tokens point into it.
    const std::string expanded = Expand(pattern, culture.Dates());
    std::string text;
    for (const Token& token : Tokenise(expanded)) WriteDateToken(token, *this, culture.Dates(), text);
    return text;
}

std::string DateTime::FormatIso() const {
    // These tokens may be kept for good, as they point into a string literal. T is no pattern
    // letter and is copied as text.
    static const std::vector<Token> tokens = Tokenise("yyyy-MM-ddTHH:mm:ss.FFFFFFF");
    std::string text;
    for (const Token& token : tokens) WriteDateToken(token, *this, Culture::Invariant().Dates(), text);
    if (offset != 0min) return text + OffsetText(offset, 3);
    return IsZero() ? text : text + "Z";
}

std::string DateTime::FormatHttp() const {
    // Converted first, because the pattern writes GMT as fixed text.
    return ToUtc().Format(httpPattern, Culture::Invariant());
}

std::string FormatDuration(Ticks length, std::string_view pattern) {
    // Tokens see only the size. The sign appears only with the empty pattern, where minus 90
    // seconds gives "-00:01:30"; a caller's own pattern shows none.
    const Ticks size = abs(length);
    if (pattern.empty()) {
        // Days and fraction appear only when needed: 25.5 hours give "1.01:30:00". The built
        // pattern is not empty, so the call below goes just one level deep.
        const std::string fullPattern =
            fmt::format("{}hh:mm:ss{}", size >= days(1) ? "d." : "", size % 1s == Ticks::zero() ? "" : ".fffffff");
        return (length < Ticks::zero() ? "-" : "") + FormatDuration(size, fullPattern);
    }
    std::string text;
    for (const Token& token : Tokenise(pattern)) {
        // Days have no upper limit. WriteClockToken then adds nothing for this letter, since its
        // text is empty.
        if (token.letter == 'd') text += Padded(size / days(1), token.count);
        WriteClockToken(token, size, text);
    }
    return text;
}

}  // namespace Engine
