// The sun against an independent ephemeris, and the controller that turns it through a day.

#include <fstream>
#include <sstream>

#include "engine/core/maths/rotation.h"
#include "engine/ui/label.h"
#include "foundation/data/variables.h"
#include "scene/lighting/sun_time_controller.h"
#include "support/engine_test.h"

namespace Testing {
namespace {

using namespace Engine;
using Morvane::SunTimeController;
using VornTools::LocalDateTime;
using VornTools::SunTimeCalculator;

// A UTC time and a place in degrees. The table below fills it by position, so the order of the
// fields matters.
struct Moment {
    int year, month, day, hour, minute;
    float latitude, longitude;
};

// Turns an altitude and an azimuth in degrees into a unit vector with y up, azimuth 0 along +z and
// 90 along +x. Altitude 0 with azimuth 90 gives (1, 0, 0), and altitude 90 gives (0, 1, 0) for any
// azimuth.
Vec3 Direction(double altitude, double azimuth) {
    const double a = altitude * std::numbers::pi / 180, z = azimuth * std::numbers::pi / 180;
    return Vec3(static_cast<float>(std::cos(a) * std::sin(z)), static_cast<float>(std::sin(a)),
                static_cast<float>(std::cos(a) * std::cos(z)));
}

double DegreesBetween(Vec3 a, Vec3 b) {
    // Rounding can carry the dot product of two nearly equal unit vectors just past 1, where acos
    // returns NaN and a perfect match would fail the comparison.
    const double cosine = std::clamp(static_cast<double>(glm::dot(glm::normalize(a), glm::normalize(b))), -1.0, 1.0);
    return std::acos(cosine) * 180 / std::numbers::pi;
}

class Sun : public EngineTest {};

TEST_F(Sun, AgreesWithAnIndependentEphemerisWithinATenthOfADegree) {
    const std::vector<Moment> moments = {
        {2016, 3, 20, 12, 0, 0, 0},          {2016, 6, 21, 10, 0, 48.85f, 2.35f},
        {2016, 12, 21, 15, 30, 48.85f, 2.35f}, {2001, 1, 1, 0, 0, -33.87f, 151.21f},
        {2024, 9, 23, 6, 45, 69.65f, 18.96f},  {2030, 2, 28, 23, 59, -0.18f, -78.47f},
        {2012, 7, 14, 18, 20, 40.71f, -74.0f}, {2035, 11, 5, 4, 10, 35.68f, 139.69f},
        {2020, 2, 29, 12, 0, -77.85f, 166.67f}, {2019, 8, 1, 9, 5, 64.15f, -21.94f},
    };
    // The script gets one line for each moment, such as "2016/03/20 12:00:00 0 0", and its answers
    // are read back by position, so both loops have to walk the table in the same order.
    std::string input;
    for (const Moment& m : moments) {
        input += fmt::format("{:04}/{:02}/{:02} {:02}:{:02}:00 {} {}\n", m.year, m.month, m.day, m.hour, m.minute,
                             m.latitude, m.longitude);
    }
    folder.Write("moments.txt", input);
    const CommandResult ephemeris = RunCommand(fmt::format("/usr/bin/python3 {} < {}",
        (SourceDir() / "tests/scene/sun_reference.py").string(), (folder / "moments.txt").string()));
    ASSERT_EQ(ephemeris.status, 0) << ephemeris.output;
    std::istringstream answers(ephemeris.output);

    for (const Moment& m : moments) {
        double altitude = 0, azimuth = 0;
        ASSERT_TRUE(answers >> altitude >> azimuth) << ephemeris.output;
        const Vec3 expected = Direction(altitude, azimuth);
        const std::string when = fmt::format("{}-{}-{} {}:{} at {}, {}", m.year, m.month, m.day, m.hour, m.minute,
                                             m.latitude, m.longitude);

        const auto sun = SunTimeCalculator::CalculateSunPosition(
            LocalDateTime::FromCivil(m.year, m.month, m.day, m.hour, m.minute, 0, 0), m.latitude, m.longitude);
        // Directions are compared instead of the two angles, because azimuth means little near the
        // zenith. In the first moment the sun stands about 88 degrees high, where a small shift in
        // direction swings the azimuth by many degrees.
        EXPECT_LT(DegreesBetween(Direction(sun.altitude, sun.azimuth), expected), 0.1) << when;

        // The controller turns its sun so that the light runs from the sun towards the ground.
        SceneObject& object = Make(fmt::format(R"({{"name": "Sun", "components": [{{"type": "SunTimeController",
            "timeZoneString": "+00:00", "startDateString": "{0:04}/{1:02}/{2:02} {3:02}:{4:02}:00",
            "endDateString": "{0:04}/{1:02}/{2:02} {3:02}:{4:02}:00", "latitude": {5}, "longitude": {6},
            "sunTarget": "."}}]}})", m.year, m.month, m.day, m.hour, m.minute, m.latitude, m.longitude));
        // Start and end are the same instant, so the controller shows this moment whatever its
        // start fraction is.
        EXPECT_LT(DegreesBetween(-object.Forward(), expected), 0.1) << when;
        DestroyNow(object);
    }
}

TEST_F(Sun, FollowsTheFormulaAtItsEdges) {
    const auto equinox = SunTimeCalculator::CalculateSunPosition(LocalDateTime::FromCivil(2016, 3, 20, 12, 0, 0, 0), 0, 0);
    // Clock noon is not solar noon: at longitude 0 on this day the sun is still 1.8 degrees of
    // hour angle short of the meridian. At the equator, with a declination near 0, that leaves an
    // altitude of about 90 - 1.8 = 88.2.
    EXPECT_NEAR(equinox.altitude, 88.2f, 0.05f);
    EXPECT_NEAR(equinox.declination, 0.13f, 0.05f);
    EXPECT_NEAR(equinox.hourAngle, -1.8f, 0.05f);

    constexpr float kTwoPi = 6.2831855f;
    // Angles in radians are brought into one turn: -1 becomes about 5.28, and 3 stays. The second
    // expectation uses fmod instead of a plain 1 because kTwoPi + 1 is already rounded as a float.
    EXPECT_FLOAT_EQ(SunTimeCalculator::CorrectAngle(-1), kTwoPi - 1);
    EXPECT_FLOAT_EQ(SunTimeCalculator::CorrectAngle(kTwoPi + 1), std::fmod(kTwoPi + 1, kTwoPi));
    EXPECT_FLOAT_EQ(SunTimeCalculator::CorrectAngle(3), 3);

    // Just after the meridian the hour angle is small and positive; before it, it wraps to a negative angle.
    const auto before = SunTimeCalculator::CalculateSunPosition(LocalDateTime::FromCivil(2016, 6, 21, 11, 0, 0, 0), 45, 0);
    const auto after = SunTimeCalculator::CalculateSunPosition(LocalDateTime::FromCivil(2016, 6, 21, 13, 0, 0, 0), 45, 0);
    EXPECT_LT(before.hourAngle, 0);
    EXPECT_GT(after.hourAngle, 0);
    EXPECT_LT(before.azimuth, 180);
    EXPECT_GT(after.azimuth, 180);
}

TEST_F(Sun, DatesReadTheirOffsetAndReachBackToTheYearOne) {
    const auto read = LocalDateTime::Parse("2016/06/21 07:00:00 +02:00");
    ASSERT_TRUE(read);
    // 07:00 at +02:00 is 05:00 UTC. Wrapping the UTC seconds with an offset of zero makes Format
    // show that reading.
    EXPECT_EQ((LocalDateTime{read->UtcSeconds(), 0}).Format("yyyy-MM-dd HH:mm:ss zzz"), "2016-06-21 05:00:00 +00:00");
    EXPECT_EQ(read->Format("d/M/yy h:mm tt zzz"), "21/6/16 7:00 AM +02:00");
    EXPECT_EQ(LocalDateTime{}.Format("yyyy/MM/dd HH:mm"), "0001/01/01 00:00");
    for (const char* bad : {"2016/02/30 07:00:00 +02:00", "2016/06/21 7:00:00 +02:00", "2016/06/21 07:00:00 02:00",
                            "2016-06-21 07:00:00 +02:00", ""}) {
        EXPECT_FALSE(LocalDateTime::Parse(bad)) << bad;
    }
    // Whole hours from -12 to +12 make 25 entries, so index 12 is zero.
    EXPECT_EQ(SunTimeController::TimeZoneValues().size(), 25u);
    EXPECT_EQ(SunTimeController::TimeZoneValues().front(), "-12:00");
    EXPECT_EQ(SunTimeController::TimeZoneValues()[12], "+00:00");
    EXPECT_EQ(SunTimeController::TimeZoneValues().back(), "+12:00");
}

// The component is given no dates, zone or fraction, so the expected times also pin its defaults:
// 07:00 to 21:00 on the 21st at +02:00, starting at 0.5.
TEST_F(Sun, TheControllerWritesTheLocalTimeOfItsFraction) {
    SceneObject& object = Make(R"({"name": "Day", "components": [
        {"type": "SunTimeController", "displayDateTimeText": "./Time:Label", "sunTarget": "./Light"}],
        "children": [{"name": "Time", "components": [{"type": "Label"}]}, {"name": "Light"}]})");
    auto& controller = object.Require<SunTimeController>();
    const Label& label = At<Label>("/Day/Time");
    EXPECT_EQ(label.Text(), "14:00") << "the middle of 07:00 to 21:00";
    EXPECT_EQ((LocalDateTime{controller.CurrentDateTime().UtcSeconds(), 0}).Format("HH:mm"), "12:00");

    // The span is 14 hours, so 0.25 adds 3.5 hours to 07:00 and gives 10:30, while 1.5 adds 21 and
    // runs on to 04:00 the next day without clamping. The 0.25 case has to stay last, as the date
    // check after the loop reads the state it leaves.
    const std::vector<std::pair<float, std::string>> cases{{0.0f, "07:00"}, {1.0f, "21:00"}, {1.5f, "04:00"},
                                                           {0.25f, "10:30"}};
    for (const auto& [fraction, shown] : cases) {
        controller.SetPercentProperty(fraction);
        EXPECT_EQ(label.Text(), shown) << fraction;
    }
    EXPECT_EQ(controller.CurrentDateTime().Format("dd HH:mm"), "21 10:30");
    controller.SetPercentProperty(1.5f);
    EXPECT_EQ(controller.CurrentDateTime().Format("dd HH:mm"), "22 04:00") << "past the end of the span";

    // A second enable neither parses again nor goes back to the start fraction.
    controller.startDateString = "2020/01/01 00:00:00";
    // Parsing again would move the date to the new start string, and going back to the start
    // fraction would show 14:00 on the 21st. The unchanged time rules out both.
    object.SetActive(false);
    object.SetActive(true);
    EXPECT_EQ(controller.CurrentDateTime().Format("dd HH:mm"), "22 04:00");
}

TEST_F(Sun, AFractionSetBeforeTheFirstEnableIsAppliedWithTheParsedDates) {
    WriteContent("data/Sun.json", R"({"type": "FloatVariable"})");
    SceneObject& object = Make(R"({"name": "Day", "active": false, "components": [
        {"type": "SunTimeController", "displayDateTimeText": "./Time:Label", "sunVariable": "data/Sun"}],
        "children": [{"name": "Time", "components": [{"type": "Label"}]}]})");
    auto& controller = object.Require<SunTimeController>();
    // The object is still inactive, so its dates are not parsed yet. The fraction is kept in
    // startPercent, from which the first enable computes the time.
    controller.SetPercentProperty(0.25f);
    EXPECT_EQ(controller.startPercent, 0.25f);
    object.SetActive(true);
    EXPECT_EQ(At<Label>("/Day/Time").Text(), "10:30") << "not the zero date";

    auto sun = LoadAsset<Morvane::DataType::FloatVariable>("data/Sun");
    EXPECT_EQ(sun->Value(), 0.25f) << "the variable receives the fraction";
    sun->Set(0.5f);
    EXPECT_EQ(At<Label>("/Day/Time").Text(), "14:00") << "and drives it";
    object.SetActive(false);
    sun->Set(0);
    EXPECT_EQ(controller.Percent(), 0.5f) << "not while disabled";
}

TEST_F(Sun, AnUnreadableBoundIsReportedAndTheOtherStillHolds) {
    Make(R"({"name": "Day", "components": [{"type": "SunTimeController", "startDateString": "21 June",
        "displayDateTimeText": "./Time:Label", "startPercent": 1}],
        "children": [{"name": "Time", "components": [{"type": "Label"}]}]})");
    const auto startFailed = testing::HasSubstr("Failed to parse start => 21 June +02:00 -> ");
    EXPECT_THAT(TakeErrors(), testing::ElementsAre(startFailed));
    // At fraction 1 the end alone decides: 21:00 at +02:00 is 19:00 UTC, and the failed start
    // leaves its zero offset to display it in.
    EXPECT_EQ(At<Label>("/Day/Time").Text(), "19:00") << "the end, in the zero date's offset of +00:00";
}

TEST_F(Sun, TheMenuSliderShowsTheSunAtOnceAndThenDrivesIt) {
    Make(R"({"name": "Menu", "children": [
        {"name": "Slider", "components": [{"type": "Slider"}]}, {"name": "Time", "components": [{"type": "Label"}]}]})");
    SceneObject& day = Make(R"({"name": "Day", "components": [{"type": "SunTimeController", "startPercent": 0.25}]})");
    auto& controller = day.Require<SunTimeController>();
    auto& slider = At<Slider>("/Menu/Slider");
    auto& label = At<Label>("/Menu/Time");
    label.SetText("before");
    int changes = 0;
    const auto counted = slider.onValueChanged.Subscribe([&](float) { ++changes; });
    // Attaching copies the controller's state to the slider and the label. It must not raise
    // onValueChanged, or other listeners would take it for a move by the user.
    controller.SetController(&slider, &label);
    EXPECT_EQ(label.Text(), "10:30") << "the hour from the start";
    EXPECT_EQ(slider.Value(), 0.25f);
    EXPECT_EQ(changes, 0) << "put there silently";
    slider.SetValue(0.5f);
    EXPECT_EQ(label.Text(), "14:00");
    DestroyNow(day);
    RunFrames(1);
    // A listener that outlived the controller would write 21:00 into the label here.
    slider.SetValue(1);
    EXPECT_EQ(label.Text(), "14:00") << "the listener ended with the controller";
}

}  // namespace
}  // namespace Testing
