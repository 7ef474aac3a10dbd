/*
 * Holds a moment as a count of 100 ns ticks since midnight UTC on 1 January of the year 1, and
 * converts between that count, calendar fields and the system clock. The calendar constructor
 * takes the clock's offset out of the count, and Date() and TimeOfDay() add it back for the other
 * getters. AtOffset() therefore changes what is shown without moving the moment.
 */
#include "engine/text/date_time.h"

#include <fmt/core.h>

#include <algorithm>
#include <cmath>
#include <ctime>
#include <stdexcept>

namespace Engine {
namespace {

using namespace std::chrono;

constexpr sys_days zeroDay = year(1) / January / 1;
constexpr Ticks lastTick = sys_days(year(10000) / January / 1) - zeroDay - Ticks(1);

}  // namespace

DateTime::DateTime(int year, int month, int day, Ticks timeOfDay, minutes utcOffset) : offset(utcOffset) {
    const year_month_day date = std::chrono::year(year) / month / day;
    // The plain ints are checked as well as the date, since chrono keeps a month and a day in a
    // byte, where 257 could wrap to 1 and pass ok().
    if (year < 1 || year > 9999 || month > 12 || day > 31 || !date.ok()) {
        throw std::out_of_range(fmt::format("There is no date {}-{}-{}", year, month, day));
    }
    sinceZero = sys_days(date) - zeroDay + timeOfDay - utcOffset;
}

DateTime::DateTime(system_clock::time_point moment) : sinceZero(floor<Ticks>(moment) - zeroDay) {}

DateTime DateTime::NowUtc() {
    return DateTime(system_clock::now());
}

DateTime DateTime::Now() {
    return Local(system_clock::now());
}

DateTime DateTime::Local(system_clock::time_point moment) {
    const std::time_t time = system_clock::to_time_t(moment);
    std::tm local{};
    localtime_r(&time, &local);
    return DateTime(moment).AtOffset(minutes(local.tm_gmtoff / 60));
}

sys_days DateTime::Date() const {
    // This is floor and not a cast because the sum can be negative: the zero date at -60 minutes
    // is 23:00 on the day before, not -1 hour on the same day.
    return zeroDay + floor<days>(sinceZero + offset);
}

int DateTime::Year() const {
    return static_cast<int>(year_month_day(Date()).year());
}

int DateTime::Month() const {
    return static_cast<int>(static_cast<unsigned>(year_month_day(Date()).month()));
}

int DateTime::Day() const {
    return static_cast<int>(static_cast<unsigned>(year_month_day(Date()).day()));
}

int DateTime::Weekday() const {
    return static_cast<int>(weekday(Date()).c_encoding());
}

int DateTime::Hour() const {
    return static_cast<int>(TimeOfDay() / 1h);
}

int DateTime::Minute() const {
    return static_cast<int>(TimeOfDay() / 1min % 60);
}

int DateTime::Second() const {
    return static_cast<int>(TimeOfDay() / 1s % 60);
}

Ticks DateTime::TimeOfDay() const {
    return sinceZero + offset - (Date() - zeroDay);
}

DateTime DateTime::AtOffset(minutes utcOffset) const {
    DateTime moved = *this;
    moved.offset = utcOffset;
    return moved;
}

DateTime DateTime::operator+(Ticks length) const {
    DateTime later = *this;
    // The length is clamped before the addition, so a huge one stops at the first or last tick
    // instead of overflowing the count.
    later.sinceZero += std::clamp(length, -sinceZero, lastTick - sinceZero);
    return later;
}

DateTime DateTime::PlusSeconds(double seconds) const {
    return *this + SecondsToTicks(seconds);
}

Ticks SecondsToTicks(double seconds) {
    // NaN has to go first, as clamp would let it through. The clamp then keeps the conversion to
    // 64-bit ticks in range, for infinities too.
    if (std::isnan(seconds)) return {};
    const double longest = TicksToSeconds(lastTick);
    return round<Ticks>(duration<double>(std::clamp(seconds, -longest, longest)));
}

double TicksToSeconds(Ticks length) {
    return duration<double>(length).count();
}

}  // namespace Engine
