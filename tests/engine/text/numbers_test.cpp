#include "engine/text/numbers.h"

#include <gtest/gtest.h>

#include <bit>
#include <random>

namespace Engine {
namespace {

const Culture invariant = Culture::Invariant();

TEST(Numbers, FollowTheirFormatAndCulture) {
    const struct {
        float value;
        const char* format;
        const char* culture;
        const char* text;
    } cases[] = {
        {0.1f, "", "", "0.1"},
        {12.5f, "", "fr-FR", "12,5"},
        {12345678.f, "", "", "1.234568E+07"},
        {1234567.f, "", "", "1234567"},
        {0.0001f, "", "", "0.0001"},
        {0.00001f, "", "", "1E-05"},
        {0.f, "", "", "0"},
        {1000.f, "G3", "", "1E+03"},
        {999.6f, "G3", "", "1E+03"},
        {4.768f, "G3", "", "4.77"},
        {0.1f, "G9", "", "0.100000001"},
        {2.5f, "F0", "", "3"},
        {-2.5f, "F0", "", "-3"},
        {0.5f, "F0", "", "1"},
        {-0.004f, "F2", "", "0.00"},
        {0.05f, "F3", "", "0.050"},
        {1.005f, "F2", "", "1.01"},
        {12345.f, "N0", "en-US", "12,345"},
        {-1234567.f, "N1", "fr-FR", "-1\u00A0234\u00A0567,0"},
        {0.5f, "P0", "", "50 %"},
        {0.5f, "P0", "en-US", "50%"},
        {0.123456f, "P04", "fr", "12,3456\u00A0%"},
        {1234.5f, "e2", "", "1.23e+003"},
        {0.456f, "#.##", "", ".46"},
        {3.f, "#.##", "", "3"},
        {7.f, "00", "", "07"},
        {1234.5f, "#,##0.00 'm.'", "de-DE", "1.234,50 m."},
        {0.256f, "0.#%", "", "25.6%"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FormatNumber(c.value, c.format, Culture::Named(c.culture)), c.text) << c.format;
    }
    EXPECT_EQ(FormatNumber(-7, "D4", invariant), "-0007");
    EXPECT_EQ(FormatNumber(INT64_MIN, "", invariant), "-9223372036854775808");
    EXPECT_EQ(FormatNumber(1.0 / 3, "", invariant), "0.333333333333333");
    EXPECT_THROW(FormatNumber(1, "Q"), std::invalid_argument);
}

TEST(Numbers, WholeNumbersOfAnySizeAreGroupedAndPastTheirLimitRounded) {
    const struct {
        const char* digits;
        const char* culture;
        const char* text;
    } cases[] = {
        {"0", "", "0"},
        {"007", "", "7"},
        {"-1234", "en-US", "-1,234"},
        {"999999999999", "fr-FR", "999\u00A0999\u00A0999\u00A0999"},
        {"1000000000000", "en-US", "1\u00A0\u00D7\u00A010\u00B9\u00B2"},
        {"1234567890123456789012345678901234567", "en-US", "1.23\u00A0\u00D7\u00A010\u00B3\u2076"},
        {"1234567890123456789012345678901234567", "fr-FR", "1,23\u00A0\u00D7\u00A010\u00B3\u2076"},
        {"9995000000000", "", "1\u00A0\u00D7\u00A010\u00B9\u00B3"},
        {"-40000000000000000000", "", "-4\u00A0\u00D7\u00A010\u00B9\u2079"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FormatWholeNumber(c.digits, Culture::Named(c.culture)), c.text) << c.digits;
    }
    EXPECT_EQ(FormatWholeNumber("1234567890123456789", invariant, 40), "1,234,567,890,123,456,789");
    for (const char* bad : {"", "-", "1.5", "12a", " 1"}) {
        EXPECT_THROW(FormatWholeNumber(bad, invariant), std::invalid_argument) << bad;
    }
}

TEST(Numbers, ExactTextReadsBackToTheSameFloat) {
    EXPECT_EQ(FormatExactly(0.001f), "0.001");
    EXPECT_EQ(FormatExactly(10.f), "10");
    EXPECT_EQ(FormatExactly(1e-5f), "1E-05");
    std::mt19937 random(1);
    for (int i = 0; i < 5000; ++i) {
        const auto value = std::bit_cast<float>(static_cast<std::uint32_t>(random()));
        if (!std::isnan(value)) ASSERT_EQ(ParseFloat(FormatExactly(value), invariant), value);
    }
}

TEST(Numbers, ParsingTakesWhatTheStyleAllows) {
    const Culture french = Culture::Named("fr-FR");
    EXPECT_EQ(ParseFloat(" -1 234,5e1 ", french), -12345.f);
    EXPECT_EQ(ParseFloat("1,5", invariant), 15.f);
    EXPECT_EQ(ParseFloat("1e-60", invariant), 0.f);
    EXPECT_EQ(ParseFloat("(¤1,000.5)", invariant, NumberStyle::Any), -1000.5f);
    EXPECT_EQ(ParseFloat("2-", invariant, NumberStyle::Any), -2.f);
    EXPECT_FALSE(ParseFloat("1,5", invariant, NumberStyle::Plain));
    EXPECT_FALSE(ParseFloat("0.1", french));
    for (const char* bad : {"", "-", ".", "1e", "1e40", "0x10", "inf", "--1", "1 2"}) {
        EXPECT_FALSE(ParseFloat(bad, invariant)) << bad;
    }
    EXPECT_EQ(ParseInt(" +12 ", invariant), 12);
    EXPECT_EQ(ParseInt("-2147483648", invariant), INT32_MIN);
    for (const char* bad : {"2147483648", "1.0", "1,000", "+-1", ""}) EXPECT_FALSE(ParseInt(bad, invariant)) << bad;
}

TEST(Cultures, FallBackToTheLanguageAndThenToTheInvariantOne) {
    EXPECT_EQ(Culture::Named("FR_fr.UTF-8").Name(), "fr-FR");
    EXPECT_EQ(Culture::Named("NO-NB").Name(), "no");
    EXPECT_FALSE(Culture::Find("zz-ZZ"));
    EXPECT_EQ(Culture::Named("zz-ZZ").Name(), "");
}

TEST(Cultures, AnOverrideChangesTheCurrentOneButNoFileFormat) {
    const CultureOverride english("en-US");
    {
        const CultureOverride french("fr-FR");
        EXPECT_EQ(FormatNumber(1.5f), "1,5");
        EXPECT_EQ(FormatExactly(1.5f), "1.5");
    }
    EXPECT_EQ(FormatNumber(1.5f), "1.5");
}

TEST(Cultures, SortAndMapCaseAsReadersExpect) {
    std::vector<std::string> names{"Zoo", "été", "2.jpg", "Eau", "10.jpg", "apple"};
    std::ranges::sort(names, invariant);
    EXPECT_EQ(names, (std::vector<std::string>{"10.jpg", "2.jpg", "apple", "Eau", "été", "Zoo"}));
    EXPECT_EQ(Culture::Named("tr").ToUpper("ié"), "İÉ");
}

}  // namespace
}  // namespace Engine
