#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace VornTools {

/// A date and time of day with its offset from UTC, reaching back to the year 1. Seconds are counted from
/// 1970-01-01 00:00 of the local clock and may be negative or fractional.
struct LocalDateTime {
    double localSeconds = -62135596800.0;  ///< 0001-01-01 00:00:00, the zero date.
    int offsetMinutes = 0;

    double UtcSeconds() const { return localSeconds - offsetMinutes * 60.0; }
    LocalDateTime Plus(double seconds) const { return {localSeconds + seconds, offsetMinutes}; }

    /// Reads "yyyy/MM/dd HH:mm:ss zzz", as "2016/06/21 07:00:00 +02:00", the same whatever the culture.
    static std::optional<LocalDateTime> Parse(std::string_view text);
    static LocalDateTime FromCivil(int year, int month, int day, int hour, int minute, double second,
                                   int offsetMinutes);

    /// With the tokens yyyy, yy, MM, M, dd, d, HH, H, hh, h, mm, m, ss, s, tt and zzz; text in single quotes and
    /// every other character stand as they are.
    std::string Format(std::string_view pattern) const;
};

/// Where the sun stands for an observer, every angle in degrees.
struct SunPos {
    float altitude = 0;        ///< Above the horizon, without refraction.
    float azimuth = 0;         ///< From north, turning east.
    float rightAscension = 0;  ///< From -180 to 180.
    float hourAngle = 0;       ///< Negative before the sun crosses the meridian.
    float declination = 0;
};

/// A low-precision solar formula in single precision, good to a few hundredths of a degree over this century.
class SunTimeCalculator {
public:
    /// `latitude` north and `longitude` east positive, in degrees.
    static SunPos CalculateSunPosition(const LocalDateTime& dateTimeUtc, float latitude, float longitude);
    /// An angle in radians brought into 0 .. 2 pi.
    static float CorrectAngle(float angle);
};

}  // namespace VornTools
