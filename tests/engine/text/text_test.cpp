#include <gmock/gmock.h>

#include <array>

#include "engine/text/bidi.h"
#include "engine/text/csv.h"
#include "engine/text/pattern.h"
#include "engine/text/strings.h"
#include "engine/text/url.h"

namespace Engine {
namespace {

using namespace std::string_view_literals;
using testing::ElementsAre;

TEST(Strings, KnowUnicode) {
    EXPECT_EQ(Trim("\u00A0\t é \u2003\n"), "é");
    EXPECT_TRUE(EndsWithIgnoringCase("ÉTÉ.JPG", "té.jpg"));
    EXPECT_EQ(ToUtf16("a😀"), u"a😀");
    EXPECT_EQ(ToUtf8(ToUtf32("a😀\xFF")), "a😀\uFFFD");
    EXPECT_EQ(DecodeText("\xFF\xFE\xE9\0"sv), "é");
    EXPECT_THAT(Split("a,,b;", ",;"), ElementsAre("a", "", "b", ""));
    EXPECT_EQ(ReplaceAll("aaa", "a", "aa"), "aaaaaa");
}

TEST(Bidi, ParagraphsSplitIntoStretchesThatReadOneWayAndLinesTurnThemRound) {
    struct Case {
        std::string_view text;
        std::vector<std::array<int, 3>> runs;  // Start, end and level.
    };
    for (const Case& c : std::vector<Case>{
             {"Plan 2", {{0, 6, 0}}},
             {"שלום", {{0, 8, 1}}},
             // Spaces between two ways take the paragraph's.
             {"abc אבג def", {{0, 4, 0}, {4, 10, 1}, {10, 14, 0}}},
             // A paragraph that starts in Hebrew reads from the right, and the Latin inside it sits one deeper.
             {"אב abc גד", {{0, 5, 1}, {5, 8, 2}, {8, 13, 1}}},
             {"", {}},
             {"ab\xFF"
              "c",
              {{0, 4, 0}}},
         }) {
        std::vector<std::array<int, 3>> found;
        for (const BidiRun& run : BidiRuns(c.text)) {
            found.push_back({static_cast<int>(run.start), static_cast<int>(run.end), run.level});
        }
        EXPECT_EQ(found, c.runs) << c.text;
    }
    EXPECT_THAT(VisualOrder({0, 0, 1, 1, 1, 0}), ElementsAre(0, 1, 4, 3, 2, 5));
    EXPECT_THAT(VisualOrder({1, 1, 2, 2, 1}), ElementsAre(4, 2, 3, 1, 0));
    EXPECT_THAT(VisualOrder({0, 2, 2, 0}), ElementsAre(0, 1, 2, 3)) << "an even level alone turns nothing";
}

TEST(Patterns, MatchAndReplace) {
    EXPECT_EQ(Pattern(R"((?<=@)\w+)").Find("léa@société.fr").value().Text(), "société");
    EXPECT_TRUE(Pattern("^é$", LetterCase::Ignored).IsFoundIn("É"));
    EXPECT_FALSE(Pattern("^é$").IsFoundIn("É"));
    EXPECT_EQ(Pattern(R"((\d+)-(?<unit>\w+))").Replace("3-m 4-km", "${unit}$$$1$9"), "m$3$9 km$4$9");
    EXPECT_EQ(Pattern("x*").Replace("éx", "-"), "-é--");

    const Pattern quotedOrPlain(R"re(^(?(")".+"|\w+)$)re");
    EXPECT_TRUE(quotedOrPlain.IsFoundIn("\"a b\""));
    EXPECT_FALSE(quotedOrPlain.IsFoundIn("a b"));
}

TEST(Patterns, BadAndRunawayOnesFail) {
    EXPECT_THROW(Pattern("(a"), PatternError);
    EXPECT_THROW(Pattern("^(a+)+$").IsFoundIn(std::string(60, 'a') + "!"), PatternError);
}

TEST(Csv, ReadsQuotedFieldsAndRefusesDamage) {
    EXPECT_THAT(ReadCsv("\xEF\xBB\xBFname, b\r\n\r\n\"x,\n\"\"y\"\"\",\n,z"),
                ElementsAre(CsvRow{"name", " b"}, CsvRow{"x,\n\"y\"", ""}, CsvRow{"", "z"}));
    EXPECT_THAT([] { ReadCsv("a,b\nc,\"open"); },
                testing::ThrowsMessage<std::runtime_error>(testing::HasSubstr("row 2, field 2")));
}

TEST(Urls, AreEscapedOnceAndLoggedWithoutSecrets) {
    EXPECT_EQ(EncodeForm({{"a", "1 2"}, {"b", "x&y"}}), "a=1%202&b=x%26y");
    EXPECT_EQ(EscapeUrl("http://h/é 100%/a%20b?x=1&y"), "http://h/%C3%A9%20100%25/a%20b?x=1&y");
    EXPECT_EQ(FileUrl("/a b/#1%20.pdf"), "file:///a%20b/%231%2520.pdf");
    EXPECT_EQ(UrlWithoutSecrets("https://me:secret@host/a@b?password=1"), "https://host/a@b");
    EXPECT_EQ(DomainToAscii("Société.fr"), "xn--socit-esab.fr");
    EXPECT_FALSE(DomainToAscii("a..b"));
}

}  // namespace
}  // namespace Engine
