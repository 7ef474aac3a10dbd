#include "engine/text/date_time.h"

#include <gtest/gtest.h>

namespace Engine {
namespace {

using namespace std::chrono_literals;

TEST(Dates, FormatByPatternAndCulture) {
    const DateTime date(2024, 2, 29, 15h + 4min + 5s + 60ms, 90min);
    const struct {
        const char* pattern;
        const char* culture;
        const char* text;
    } cases[] = {
        {"yyyyMMdd_HHmmss", "", "20240229_150405"}, {"h:mm tt zzz", "", "3:04 PM +01:30"},
        {"HH'h'mm\\m ss.fff", "", "15h04m 05.060"}, {"", "", "02/29/2024 15:04:05"},
        {"D", "fr-FR", "jeudi 29 février 2024"},    {"d", "en-US", "2/29/2024"},
    };
    for (const auto& c : cases) EXPECT_EQ(date.Format(c.pattern, Culture::Named(c.culture)), c.text);
    EXPECT_EQ(date.FormatHttp(), "Thu, 29 Feb 2024 13:34:05 GMT");
}

TEST(Dates, ParsingIsExact) {
    const char* pattern = "yyyy/MM/dd HH:mm:ss zzz";
    const std::optional<DateTime> date = DateTime::Parse("2021/01/01 00:30:00 +02:00", pattern);
    ASSERT_TRUE(date);
    EXPECT_EQ(date->ToUtc().FormatIso(), "2020-12-31T22:30:00Z");
    for (const char* bad : {"2021/02/29 00:30:00 +02:00", "2021/1/01 00:30:00 +02:00", "2021/01/01 24:00:00 +02:00",
                            "2021/01/01 00:30:00", "2021/01/01 00:30:00 +02:00 ", "0000/01/01 00:30:00 +02:00"}) {
        EXPECT_FALSE(DateTime::Parse(bad, pattern)) << bad;
    }
    EXPECT_EQ(DateTime::ParseHttp("Sun, 06 Nov 1994 08:49:37 GMT"), DateTime(1994, 11, 6, 8h + 49min + 37s));
}

TEST(Dates, StoredFormIsExactToTheTick) {
    for (const char* text : {"0001-01-01T00:00:00", "2024-05-17T09:30:00.1234567Z", "9999-12-31T23:59:59.5-05:00"}) {
        EXPECT_EQ(DateTime::ParseIso(text).value().FormatIso(), text);
    }
    const DateTime now = DateTime::NowUtc();
    EXPECT_EQ(DateTime::ParseIso(now.FormatIso()), now);
    EXPECT_TRUE(now.PlusSeconds(-1e30).IsZero());
}

TEST(Durations, ShowDaysAndFractionsOnlyWhenThereAreAny) {
    EXPECT_EQ(FormatDuration(65s), "00:01:05");
    EXPECT_EQ(FormatDuration(-(26h + 500ms)), "-1.02:00:00.5000000");
    EXPECT_EQ(FormatDuration(1h + 65s, "mm\\:ss"), "01:05");
}

}  // namespace
}  // namespace Engine
