/*
 * Turns calendar text into seconds since 1970 and back, and works out where the sun stands at such
 * a moment. Parse checks the text and hands its fields to FromCivil, which yields local seconds
 * with the offset stored beside them. Format and CalculateSunPosition go the other way through
 * ToCivil, the first on local seconds, the second on UTC seconds. The sun's place is carried from
 * the ecliptic to the equator and then to the observer's horizon, with no state kept between
 * calls.
 */
#include "scene/lighting/sun_calculator.h"

#include <chrono>
#include <cmath>

#include <fmt/format.h>

namespace VornTools {

namespace {

constexpr double kSecondsPerDay = 86400.0;
constexpr float kTwoPi = 6.2831855f;
constexpr float kPi = 3.1415927f;
constexpr float kDegrees = 0.017453292f;  // pi / 180 in single precision
constexpr float kToDegrees = 57.29578f;

struct Civil {
    int year, month, day, hour, minute;
    double second;
};

Civil ToCivil(double seconds) {
    // Floor, not truncation, so that moments before 1970 fall in the day they belong to: -1 second
    // gives day -1 and 86399 seconds into it, which is 1969-12-31 23:59:59.
    const double days = std::floor(seconds / kSecondsPerDay);
    const double inDay = seconds - days * kSecondsPerDay;
    const std::chrono::year_month_day date{std::chrono::sys_days{std::chrono::days{static_cast<long long>(days)}}};
    const int wholeSeconds = static_cast<int>(inDay);
    // The integer divisions cut to whole units and the fraction stays with the seconds: 3725.5
    // becomes 1 h, 2 min and 5.5 s.
    return {static_cast<int>(date.year()), static_cast<int>(static_cast<unsigned>(date.month())),
            static_cast<int>(static_cast<unsigned>(date.day())), wholeSeconds / 3600, wholeSeconds / 60 % 60,
            inDay - wholeSeconds / 60 * 60};
}

// Takes exactly `digits` decimal digits, so a sign or a space fails. After a failure `into` may
// hold part of the number and must not be used.
bool ReadNumber(std::string_view text, std::size_t at, std::size_t digits, int& into) {
    if (at + digits > text.size()) return false;
    into = 0;
    for (std::size_t i = at; i < at + digits; ++i) {
        if (text[i] < '0' || text[i] > '9') return false;
        into = into * 10 + (text[i] - '0');
    }
    return true;
}

}  // namespace

LocalDateTime LocalDateTime::FromCivil(int year, int month, int day, int hour, int minute, double second,
                                       int offsetMinutes) {
    using namespace std::chrono;
    const sys_days date{std::chrono::year{year} / std::chrono::month{static_cast<unsigned>(month)} /
                        std::chrono::day{static_cast<unsigned>(day)}};
    // The fields are not checked here; Parse does that before calling. They are read as local time
    // and the offset is stored without being applied: 2016/06/21 07:00 is day 16973 plus 25200
    // seconds, and UtcSeconds takes the offset off later.
    const double days = static_cast<double>(date.time_since_epoch().count());
    return {days * kSecondsPerDay + hour * 3600.0 + minute * 60.0 + second, offsetMinutes};
}

std::optional<LocalDateTime> LocalDateTime::Parse(std::string_view text) {
    // yyyy/MM/dd HH:mm:ss +hh:mm
    if (text.size() != 26) return std::nullopt;
    // Indexing without a bounds check relies on the exact length tested above.
    auto at = [&](std::size_t i, char c) { return text[i] == c; };
    if (!at(4, '/') || !at(7, '/') || !at(10, ' ') || !at(13, ':') || !at(16, ':') || !at(19, ' ') || !at(23, ':'))
        return std::nullopt;
    if (!at(20, '+') && !at(20, '-')) return std::nullopt;
    int year, month, day, hour, minute, second, offsetHours, offsetMinutes;
    if (!ReadNumber(text, 0, 4, year) || !ReadNumber(text, 5, 2, month) || !ReadNumber(text, 8, 2, day) ||
        !ReadNumber(text, 11, 2, hour) || !ReadNumber(text, 14, 2, minute) || !ReadNumber(text, 17, 2, second) ||
        !ReadNumber(text, 21, 2, offsetHours) || !ReadNumber(text, 24, 2, offsetMinutes))
        return std::nullopt;
    const std::chrono::year_month_day date{std::chrono::year{year}, std::chrono::month{static_cast<unsigned>(month)},
                                           std::chrono::day{static_cast<unsigned>(day)}};
    // `ok()` knows the length of the months and leap years, so 2015/02/29 is refused. A leap
    // second, written as 60, is refused too.
    if (year < 1 || !date.ok() || hour > 23 || minute > 59 || second > 59 || offsetHours > 14 || offsetMinutes > 59)
        return std::nullopt;
    // The sign covers hours and minutes together: "-03:30" is -210 minutes, not -150.
    const int offset = (offsetHours * 60 + offsetMinutes) * (at(20, '-') ? -1 : 1);
    return FromCivil(year, month, day, hour, minute, second, offset);
}

std::string LocalDateTime::Format(std::string_view pattern) const {
    const Civil c = ToCivil(localSeconds);
    std::string out;
    std::size_t i = 0;
    // Length of the run of one letter from `i` on; a token is such a run, and its length sets the
    // width of the number.
    auto run = [&](char letter) {
        std::size_t n = 0;
        while (i + n < pattern.size() && pattern[i + n] == letter) ++n;
        return n;
    };
    while (i < pattern.size()) {
        const char letter = pattern[i];
        // Quoted text is copied without its quotes. If the closing quote is missing, the rest of
        // the pattern counts as quoted.
        if (letter == '\'') {
            const auto end = pattern.find('\'', i + 1);
            out += pattern.substr(i + 1, end == std::string_view::npos ? std::string_view::npos : end - i - 1);
            i = end == std::string_view::npos ? pattern.size() : end + 1;
            continue;
        }
        const std::size_t n = run(letter);
        // Hours 0 and 12 both read 12 on a twelve-hour clock, and 13 reads 1.
        const int hour12 = c.hour % 12 == 0 ? 12 : c.hour % 12;
        switch (letter) {
            // One or two letters give the last two digits of the year; a longer run pads the full
            // year with zeros, so year 7 under yyyy is 0007.
            case 'y': out += n <= 2 ? fmt::format("{:02}", c.year % 100) : fmt::format("{:0{}}", c.year, n); break;
            // The width stops at 2 here and in the cases below, so MMM gives a two-digit number
            // and not a month's name.
            case 'M': out += fmt::format("{:0{}}", c.month, std::min<std::size_t>(n, 2)); break;
            case 'd': out += fmt::format("{:0{}}", c.day, std::min<std::size_t>(n, 2)); break;
            case 'H': out += fmt::format("{:0{}}", c.hour, std::min<std::size_t>(n, 2)); break;
            case 'h': out += fmt::format("{:0{}}", hour12, std::min<std::size_t>(n, 2)); break;
            case 'm': out += fmt::format("{:0{}}", c.minute, std::min<std::size_t>(n, 2)); break;
            // The fraction is cut rather than rounded, so 59.9 shows as 59 and can't become 60.
            case 's': out += fmt::format("{:0{}}", static_cast<int>(c.second), std::min<std::size_t>(n, 2)); break;
            case 't': out += c.hour < 12 ? "AM" : "PM"; break;
            case 'z': {
                // Splitting the absolute value keeps a minus sign out of the minutes: -210 is
                // written -03:30. The length of the run plays no part.
                const int minutes = std::abs(offsetMinutes);
                out += fmt::format("{}{:02}:{:02}", offsetMinutes < 0 ? '-' : '+', minutes / 60, minutes % 60);
                break;
            }
            default: out.append(n, letter);
        }
        i += n;
    }
    return out;
}

float SunTimeCalculator::CorrectAngle(float angle) {
    // fmod keeps the sign of its first argument, hence the absolute value and the subtraction: -7
    // leaves 0.717, which gives 5.566. Both ends of the range can be returned.
    if (angle < 0) return kTwoPi - std::fmod(std::abs(angle), kTwoPi);
    if (angle > kTwoPi) return std::fmod(angle, kTwoPi);
    return angle;
}

SunPos SunTimeCalculator::CalculateSunPosition(const LocalDateTime& dateTimeUtc, float latitude, float longitude) {
    const Civil utc = ToCivil(dateTimeUtc.UtcSeconds());
    const auto Y = static_cast<float>(utc.year);
    const auto M = static_cast<float>(utc.month);
    const auto D = static_cast<float>(utc.day);
    const double hours = utc.hour + utc.minute / 60.0 + utc.second / 3600.0;
    const auto h = static_cast<float>(hours);

    // Days from noon on 1 January 2000 to midnight UTC at the start of the date; 2016/06/21 gives
    // 6015.5. M is a float, so the truncations do the work of integer division. Every fourth year
    // counts as a leap year, which matches the calendar from March 1900 to February 2100.
    const float d0 = 367 * Y - std::trunc(1.75f * (Y + std::trunc((M + 9) / 12))) + std::trunc(275 * M / 9) + D -
                     730531.5f;
    const float t0 = d0 / 36525;
    // Local sidereal time in degrees. The bracket is in hours, built from centuries up to midnight
    // (t0) plus the hours since, and 15 degrees go to an hour. The time of day must not enter t0
    // as well, or it would count twice; `t` below does include it.
    const float sidereal = (h * 1.0027379f + (t0 * 2400.0513f + 6.6974f)) * 15 + longitude;
    const float t = (static_cast<float>(hours / 24) + d0) / 36525;

    const float meanLongitude = CorrectAngle((t * 36000.77f + 280.466f) * kDegrees);
    const float meanAnomaly = CorrectAngle((t * 35999.05f + 357.529f) * kDegrees);
    // The sine terms are in degrees and correct the mean longitude for the uneven speed along an
    // elliptical orbit, so they are converted before being added.
    const float eclipticLongitude = CorrectAngle(
        meanLongitude +
        ((1.915f - 0.005f * t) * std::sin(meanAnomaly) + 0.02f * std::sin(2 * meanAnomaly)) * kDegrees);
    const float obliquity = (23.439f - 0.013f * t) * kDegrees;

    // atan2 keeps the quadrant, which a plain arctangent of the quotient would lose.
    const float rightAscension =
        std::atan2(std::cos(obliquity) * std::sin(eclipticLongitude), std::cos(eclipticLongitude));
    const float declination = std::asin(std::sin(eclipticLongitude) * std::sin(obliquity));

    float hourAngle = CorrectAngle(sidereal * kDegrees) - rightAscension;
    // The difference lies between -pi and 3 pi, so one subtraction is enough to bring it to -pi ..
    // pi.
    if (hourAngle > kPi) hourAngle -= kTwoPi;

    const float phi = latitude * kDegrees;
    const float altitude = std::asin(std::sin(phi) * std::sin(declination) +
                                     std::cos(phi) * std::cos(declination) * std::cos(hourAngle));
    const float n = -std::sin(hourAngle);
    const float m = std::tan(declination) * std::cos(phi) - std::sin(phi) * std::cos(hourAngle);
    // atan covers only half the circle, so the signs choose the rest. A negative `m` means the sun
    // is on the southern side: n = 1 and m = -1 give -45 + 180 = 135 degrees. On the northern side
    // a sun past the meridian gets a full turn, so -45 becomes 315.
    float azimuth = std::atan(n / m);
    if (m < 0) {
        azimuth += kPi;
    } else if (std::sin(hourAngle) > 0) {
        azimuth += kTwoPi;
    }
    return {altitude * kToDegrees, azimuth * kToDegrees, rightAscension * kToDegrees, hourAngle * kToDegrees,
            declination * kToDegrees};
}

}  // namespace VornTools
