/*
 * Covers small helpers with exact values: data sizes as text, signed angles, platform filters,
 * integer and axis vectors, and lookups in JSON. Culture and platform are overridden by local
 * objects, and log output is captured where a bad index is expected to be reported. Much of the
 * checking is about odd input such as zero vectors, overflow, values outside an enumeration and
 * gaps in a path, where the helpers mostly return a defined value instead of failing.
 */
#include <gmock/gmock.h>

#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/text/culture.h"
#include "engine/text/localisation.h"
#include "foundation/helpers/helpers.h"
#include "foundation/helpers/int_vectors.h"
#include "foundation/helpers/json_value.h"
#include "foundation/helpers/platform_filter.h"
#include "support/engine_test.h"

namespace VornTools {
namespace {

using testing::ElementsAre;

TEST(FormattedDataSize, WritesFrenchUnitsInTheCurrentCulture) {
    const Engine::CultureOverride english("en-US");
    struct Case {
        std::int64_t bytes;
        const char* text;
    };
    // Units change at powers of 1024 and numbers keep three significant digits. That is why 1000
    // is still in the smallest unit but appears as 1E+03, and why 5000000 / 1048576 = 4.768
    // becomes 4.77. The smallest 64-bit value is included because its magnitude has no positive
    // counterpart in that type.
    for (const auto [bytes, text] : {
             Case{0, "0 o"},
             Case{5, "5 o"},
             Case{1000, "1E+03 o"},
             Case{1023, "1.02E+03 o"},
             Case{1024, "1 Ko"},
             Case{1536, "1.5 Ko"},
             Case{-2048, "-2 Ko"},
             Case{1048576, "1 Mo"},
             Case{5000000, "4.77 Mo"},
             Case{std::int64_t{3} << 31, "6 Go"},  // Beyond 32 bits: sizes of large downloads.
             Case{std::numeric_limits<std::int64_t>::min(), "-8 Eo"},
         }) {
        EXPECT_EQ(Helpers::FormattedDataSize(bytes), text) << bytes;
    }
    // A format given by the caller replaces the default one, here with two fixed decimals.
    EXPECT_EQ(Helpers::FormattedDataSize(1536, "F2"), "1.50 Ko");

    // The culture changes the decimal separator and leaves the unit alone.
    const Engine::CultureOverride french("fr-FR");
    EXPECT_EQ(Helpers::FormattedDataSize(1536), "1,5 Ko");
}

class SizeUnitsTest : public Testing::EngineTest {};

TEST_F(SizeUnitsTest, KeepTheirUnitsAndTheCurrentCultureWhateverTheInterfaceLanguage) {
    const Engine::CultureOverride english("en-US");
    auto& terms = Engine::Service<Engine::Localisation>();
    // The table offers KB as an English term, so a size text that took its unit from the terms
    // would differ between the two passes of the loop.
    terms.LoadTable("Sizes", R"({"languages": [{"code": "en", "name": "English"}, {"code": "fr", "name": "Français"}],
        "terms": {"KILOBYTES": {"en": "KB", "fr": "Ko"}}})",
                    "the test");
    for (const char* language : {"en", "fr"}) {
        ASSERT_TRUE(terms.SetLanguage(language));
        EXPECT_EQ(Helpers::FormattedDataSize(0), "0 o") << language;
        EXPECT_EQ(Helpers::FormattedDataSize(1536), "1.5 Ko") << language;
    }
}

TEST(SignedAngle, IsCounterClockwisePositive) {
    EXPECT_FLOAT_EQ(Helpers::SignedAngle({1, 0}, {0, 1}), 90);
    EXPECT_FLOAT_EQ(Helpers::SignedAngle({0, 1}, {1, 0}), -90);
    // Lengths do not matter, and opposite directions give +180, not -180.
    EXPECT_FLOAT_EQ(Helpers::SignedAngle({1, 0}, {-2, 0}), 180);
    // A vector without length has no direction; the result is a plain 0 instead of not-a-number.
    EXPECT_EQ(Helpers::SignedAngle({0, 0}, {1, 0}), 0);
}

TEST(PlatformFilter, PassesByItsRule) {
    const PlatformOverride android(RuntimePlatform::Android);
    const auto check = [](PlatformFilter::FilterType type, std::vector<RuntimePlatform> list) {
        PlatformFilter filter;
        filter.filter = type;
        filter.platFormList = std::move(list);
        return filter.CheckPlatform();
    };
    using enum PlatformFilter::FilterType;
    EXPECT_TRUE(check(None, {RuntimePlatform::Android}));
    // An empty list blocks everything under Only and nothing under Exclude, while None does not
    // consult the list.
    EXPECT_FALSE(check(Only, {}));
    EXPECT_TRUE(check(Exclude, {}));
    EXPECT_TRUE(check(Only, {RuntimePlatform::IOS, RuntimePlatform::Android}));
    EXPECT_FALSE(check(Exclude, {RuntimePlatform::Android}));
    // An unknown rule refuses the platform.
    EXPECT_FALSE(check(static_cast<PlatformFilter::FilterType>(7), {}));
}

TEST(IntVectors, CountWrapAndTruncateTowardsZero) {
    // Dropping the fraction moves -1.9 to -1, where rounding down would give -2.
    EXPECT_EQ(IntVector3(Engine::Vec3(1.9f, -1.9f, 0.5f)), IntVector3(1, -1, 0));
    EXPECT_EQ(IntVector2(3, 4) * 2 - IntVector2::one, IntVector2(5, 7));
    EXPECT_EQ(IntVector2::Scale({2, 3}, {4, 5}), IntVector2(8, 15));
    EXPECT_FLOAT_EQ(IntVector2::Distance({0, 0}, {3, 4}), 5);
    EXPECT_EQ(IntVector3::DistanceSquared({1, 1, 1}, {2, 3, 4}), 14);
    // Clamping works on each component by itself: -5 rises to 0, 5 stays and 50 drops to 10.
    EXPECT_EQ(IntVector3::Clamp({-5, 5, 50}, IntVector3::zero, {10, 10, 10}), IntVector3(0, 5, 10));
    // Signed overflow is undefined in plain C++, so the addition has to wrap by explicit means.
    EXPECT_EQ(IntVector2(std::numeric_limits<int>::max(), 0) + IntVector2::right,
              IntVector2(std::numeric_limits<int>::min(), 0));
    // The second component is shifted by 8 bits before the exclusive or: 1 ^ 512 = 513.
    EXPECT_EQ(IntVector2(1, 2).GetHashCode(), std::size_t{1 ^ (2 << 8)});
    EXPECT_EQ(IntVector3(1, 2, 3).GetHashCode(), std::size_t{1 ^ (2 << 8) ^ (3 << 16)});
    EXPECT_EQ(IntVector2(1, 2).ToString(), "Vector3i(1 2)");
    EXPECT_EQ(IntVector3(1, 2, 3).ToString(), "IntVector3(1 2 3)");
}

TEST(IntVectors, LogABadIndexAndCarryOn) {
    Engine::Log::Capture log(Engine::Log::Capture::Printing::Stops);
    IntVector3 v(1, 2, 3);
    EXPECT_EQ(v[2], 3);
    // Reading past the last component logs an error and yields 0. Writing to a bad index, as
    // below, logs too and leaves the vector as it was.
    EXPECT_EQ(v[3], 0);
    v.Set(-1, 9);
    v.Set(1, 7);
    EXPECT_EQ(v, IntVector3(1, 7, 3));
    EXPECT_THAT(log.Take(Engine::Log::Level::Error),
                ElementsAre("Invalid IntVector3 index value of: 3", "Invalid IntVector3 index value of: -1"));
}

TEST(AxisVectors, PointAlongAndAgainstTheirAxis) {
    using Axis = AxisVector3::AxisEnum;
    const AxisVector3 down(Axis::InvertAxisY);
    EXPECT_EQ(down.ToVector3(), Engine::Vec3(0, -1, 0));
    // These two pick a sign whatever the current direction is, whereas Inverted flips it.
    EXPECT_EQ(down.PositiveAxis().axis, Axis::AxisY);
    EXPECT_EQ(down.NegativeAxis().axis, Axis::InvertAxisY);
    EXPECT_EQ(AxisVector3(Axis::AxisZ).Inverted()->axis, Axis::InvertAxisZ);
    EXPECT_EQ(AxisVector3(Axis::AxisZ).NegativeAxis().axis, Axis::InvertAxisZ);
    // Inverted returns an optional, which is empty for a value outside the enumeration. ToVector3
    // has no such way out and falls back to positive x.
    EXPECT_FALSE(AxisVector3(static_cast<Axis>(9)).Inverted());
    EXPECT_EQ(AxisVector3(static_cast<Axis>(9)).ToVector3(), Engine::Vec3(1, 0, 0));
    EXPECT_EQ(AxisVector2(AxisVector2::AxisEnum::InvertAxisX).ToVector2(), Engine::Vec2(-1, 0));
}

TEST(JsonValue, FollowsAPathAndFallsBackOnGaps) {
    const auto json = Engine::Json::parse(R"({"a": {"b": 2.5, "n": null}, "s": "3", "top": 1})");
    EXPECT_EQ(Json::GetJsonValue(json, 0.0, {"a", "b"}), 2.5);
    // A null counts as a gap, just like a missing key or a step below a plain number.
    EXPECT_EQ(Json::GetJsonValue(json, 7.0, {"a", "n"}), 7.0);
    EXPECT_EQ(Json::GetJsonValue(json, 7.0, {"a", "missing"}), 7.0);
    EXPECT_EQ(Json::GetJsonValue(json, 7.0, {"top", "below"}), 7.0);
    EXPECT_EQ(Json::GetJsonValue<int>(json, 0, {"top"}), 1);
    // A value that is present but has the wrong type throws; the fallback stands in for absent
    // values only.
    EXPECT_THROW(Json::GetJsonValue(json, 0.0, {"s"}), nlohmann::json::type_error);
}

}  // namespace
}  // namespace VornTools
