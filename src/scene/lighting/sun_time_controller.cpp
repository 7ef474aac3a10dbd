/*
 * Turns a fraction of a day's span into a moment, aims the sun object for it and writes the local
 * time into labels. Init parses the two bounds once, on the first enable, and applies the starting
 * fraction. Later changes from the slider, the variable or the Percent property end in SetPercent,
 * which redoes the whole calculation from the stored bounds. SunTimeBehaviour is independent of
 * this and just swings an object between two angles.
 */
#include "scene/lighting/sun_time_controller.h"

#include <chrono>

#include "engine/core/log.h"
#include "engine/core/maths/rotation.h"

namespace Morvane {

namespace {

std::string Now() {
    const auto now = std::chrono::system_clock::now();
    const double seconds = std::chrono::duration<double>(now.time_since_epoch()).count();
    // The offset is 0, so the stamp in the error messages is in UTC and not in the site's time
    // zone.
    return VornTools::LocalDateTime{seconds, 0}.Format("yyyy/MM/dd HH:mm:ss");
}

}  // namespace

// The Percent property goes through SetPercentProperty, which skips an unchanged value, while the
// SetPercent operation applies its value even if it is the same.
void SunTimeController::Describe(Engine::TypeBuilder<SunTimeController>& type) {
    type.Field("timeZoneString", &SunTimeController::timeZoneString)
        .Field("startDateString", &SunTimeController::startDateString)
        .Field("endDateString", &SunTimeController::endDateString)
        .Field("latitude", &SunTimeController::latitude)
        .Field("longitude", &SunTimeController::longitude)
        .Field("startPercent", &SunTimeController::startPercent)
        .Field("sunTarget", &SunTimeController::sunTarget)
        .Field("displayDateTimeText", &SunTimeController::displayDateTimeText)
        .Field("displayDateTimeLabel", &SunTimeController::displayDateTimeLabel)
        .Field("displayDateTimeFormat", &SunTimeController::displayDateTimeFormat)
        .Field("controlSlider", &SunTimeController::controlSlider)
        .Field("useNorthForward", &SunTimeController::useNorthForward)
        .Field("sunVariable", &SunTimeController::sunVariable)
        .Field("forceUpdateSunAfterInit", &SunTimeController::forceUpdateSunAfterInit)
        .Property("Percent", &SunTimeController::Percent, &SunTimeController::SetPercentProperty)
        .Operation("SetPercent", &SunTimeController::SetPercent);
}

const std::vector<std::string>& SunTimeController::TimeZoneValues() {
    // Built on the first call and shared afterwards: 25 entries, with zero written as "+00:00".
    // Parse also accepts offsets with minutes, such as "+05:30", which this list does not offer.
    static const std::vector<std::string> values = [] {
        std::vector<std::string> all;
        for (int hour = -12; hour <= 12; ++hour) all.push_back(fmt::format("{}{:02}:00", hour < 0 ? '-' : '+', std::abs(hour)));
        return all;
    }();
    return values;
}

void SunTimeController::SetPercentProperty(float value) {
    if (value == mPercent) return;
    // A fraction set before Init has to replace the starting one, or Init would overwrite it: 0.2
    // set early is what the first enable then applies.
    if (!isInit) startPercent = value;
    SetPercent(value);
}

void SunTimeController::OnEnable() {
    // Init comes before the subscription, so on the first enable its own write to the variable is
    // not answered by this handler. It returns at once on later enables, while the subscription is
    // made anew.
    Init();
    if (sunVariable) {
        WhileEnabled(sunVariable->onChanged.Subscribe([this] { SetPercentProperty(sunVariable->Value()); }));
    }
}

void SunTimeController::Init() {
    if (isInit) return;
    // The joined text has the layout Parse expects, and both bounds share one zone. On failure the
    // bound keeps the value it had and initialisation goes on. Date strings changed after this are
    // not read again.
    if (auto start = VornTools::LocalDateTime::Parse(startDateString + " " + timeZoneString)) {
        startDateOffset = *start;
    } else {
        Engine::Log::Error("Failed to parse start => {} {} -> {}", startDateString, timeZoneString, Now());
    }
    if (auto end = VornTools::LocalDateTime::Parse(endDateString + " " + timeZoneString)) {
        endDateOffset = *end;
    } else {
        Engine::Log::Error("Failed to parse end => {} {}-> {}", endDateString, timeZoneString, Now());
    }
    // Always, even when a fraction set before the first enable already equals it: that one was applied with the
    // zero dates.
    SetPercent(startPercent);
    // The variable and the slider take over the starting fraction, replacing whatever they held.
    if (sunVariable) sunVariable->Set(mPercent);
    if (controlSlider) controlSlider->SetValue(mPercent);
    isInit = true;
    if (forceUpdateSunAfterInit) SetPercent(startPercent);
}

VornTools::LocalDateTime SunTimeController::CurrentDateTime() const {
    // Measured in UTC seconds, so bounds with different offsets would still give the true elapsed
    // time. From 07:00 to 21:00 is 50400 seconds; a fraction of 0.5 adds 25200 and gives 14:00, in
    // the start's offset.
    const double span = endDateOffset.UtcSeconds() - startDateOffset.UtcSeconds();
    return startDateOffset.Plus(span * static_cast<double>(mPercent));
}

void SunTimeController::SetPercent(float p) {
    // Stored first, because CurrentDateTime reads it.
    mPercent = p;
    const VornTools::LocalDateTime local = CurrentDateTime();
    // Already shifted to UTC, so it carries offset 0; with the local offset the shift would be
    // made a second time.
    const VornTools::LocalDateTime utc{local.UtcSeconds(), 0};
    const VornTools::SunPos sun = VornTools::SunTimeCalculator::CalculateSunPosition(utc, latitude, longitude);
    if (sunTarget) {
        // Altitude becomes the pitch and azimuth the heading. The azimuth points towards the sun,
        // and the half turn reverses it to follow the light: 135 becomes 315.
        sunTarget->SetLocalRotation(
            Engine::FromEuler({sun.altitude, useNorthForward ? sun.azimuth + 180 : sun.azimuth, 0}));
    }
    const std::string text = local.Format(displayDateTimeFormat);
    for (const auto& label : displayDateTimeLabel) {
        if (label) label->SetText(text);
    }
    if (displayDateTimeText) displayDateTimeText->SetText(text);
}

void SunTimeController::SetController(Engine::Slider* slider, Engine::Label* label) {
    displayDateTimeText = label;
    controlSlider = slider;
    // The former slider must stop driving the sun even when the new one is null.
    sliderChanged.Reset();
    if (slider) sliderChanged = slider->onValueChanged.Subscribe([this](float value) { SetPercent(value); });
    // A menu bound to a sun that already stands shows its hour at once, and its slider where the sun is, rather
    // than an empty label until the slider moves.
    if (!isInit) return;
    // Silent, so that the handler bound above is not called with the fraction it already has.
    if (slider) slider->SetValueSilently(mPercent);
    if (label) label->SetText(CurrentDateTime().Format(displayDateTimeFormat));
}

// SunTimeBehaviour

void SunTimeBehaviour::Describe(Engine::TypeBuilder<SunTimeBehaviour>& type) {
    type.Field("sunTarget", &SunTimeBehaviour::sunTarget)
        .Field("sunRange", &SunTimeBehaviour::sunRange)
        .Operation("SetSunPercentRange", &SunTimeBehaviour::SetSunPercentRange);
}

void SunTimeBehaviour::SetSunPercentRange(float r) {
    if (!sunTarget) return;
    // Pitch and roll are read back and kept; only the heading changes. With the default range,
    // 0.25 gives -25 degrees and 0.5 gives 0.
    const Engine::Vec3 euler = sunTarget->Euler();
    sunTarget->SetEuler({euler.x, sunRange.Lerp(r), euler.z});
}

}  // namespace Morvane

ENGINE_REGISTER(Morvane::SunTimeController, Morvane::SunTimeBehaviour);
