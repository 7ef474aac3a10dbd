/*
 * Shows the device's local time in two ways, by turning the hands of a clock face and by raising
 * formatted texts. Both clocks update as soon as they are enabled, then through a repeating call
 * that is stopped when they are disabled. An update reads the time once and passes it on to the
 * hands or the text items, then plays the tick sound.
 */
#include "scene/props/clocks.h"

#include "engine/core/loop/time.h"
#include "engine/core/maths/rotation.h"
#include "engine/text/date_time.h"
#include "foundation/localisation/languages.h"

namespace Morvane {

namespace {

Engine::DateTime LocalTime() {
    return Engine::DateTime::Local(Engine::Time::Date());
}

// A missing source or clip simply makes the clock silent.
void Tick(const Engine::Handle<Engine::AudioSource>& source, const Engine::Asset<Engine::AudioClip>& tickSound) {
    if (source && tickSound) source->PlayOneShot(tickSound);
}

}  // namespace

ClockHandAngles ClockHandAngles::At(int hours, int minutes, int seconds) {
    // The casts keep the divisions from being cut to whole numbers. Seconds feed the minutes and
    // minutes feed the hours, so those hands creep: 3:30:00 gives -105, -180 and 0. Hours are not
    // reduced to twelve; 15:30 gives -465, the same place on the face one turn further.
    const float e = static_cast<float>(seconds) / 60;
    const float f = static_cast<float>(minutes) / 60 + e / 60;
    return {(static_cast<float>(hours) / 12 + f / 12) * -360, f * -360, e * -360};
}

void AnalogClock::Describe(Engine::TypeBuilder<AnalogClock>& type) {
    type.Field("hourHand", &AnalogClock::hourHand)
        .Field("minuteHand", &AnalogClock::minuteHand)
        .Field("secondHand", &AnalogClock::secondHand)
        .Field("useLocalRotation", &AnalogClock::useLocalRotation)
        .Field("axis", &AnalogClock::axis)
        .Field("offset", &AnalogClock::offset)
        .Field("tickSound", &AnalogClock::tickSound)
        .Field("source", &AnalogClock::source)
        .Operation("UpdateClock", &AnalogClock::UpdateClock);
}

void AnalogClock::OnEnable() {
    if (!source) source = Get<Engine::AudioSource>();
    UpdateClock();
    // Stops an earlier repeating call before starting the next, so that two can't tick side by
    // side.
    ticking.Stop();
    // Props held still show the time they were enabled at.
    ticking = CallRepeatedly(1, 1, [this] {
        if (!Engine::Time::PropsStill()) UpdateClock();
    });
}

void AnalogClock::Turn(const Engine::Handle<Engine::SceneObject>& hand, float degrees) const {
    if (!hand) return;
    // Rotations do not commute, so swapping the factors would change what `axis` and `offset` mean
    // for existing clocks.
    const Engine::Quat rotation = Engine::AngleAxis(degrees, axis) * Engine::FromEuler(offset);
    if (useLocalRotation) hand->SetLocalRotation(rotation);
    else hand->SetRotation(rotation);
}

void AnalogClock::UpdateClock() {
    // One reading serves the three hands; separate readings could fall on either side of a new
    // minute.
    const Engine::DateTime now = LocalTime();
    const ClockHandAngles angles = ClockHandAngles::At(now.Hour(), now.Minute(), now.Second());
    Turn(hourHand, angles.hour);
    Turn(minuteHand, angles.minute);
    Turn(secondHand, angles.second);
    Tick(source, tickSound);
}

void TextClockItem::Describe(Engine::TypeBuilder<TextClockItem>& type) {
    type.Field("textFormat", &TextClockItem::textFormat).Field("onChange", &TextClockItem::onChange);
}

void TextClockItem::ChangeDate(const Engine::DateTime& moment, const Engine::Culture& culture) const {
    // Raised at each update even when the text is the same, so with "HH:mm" listeners get the same
    // text many times a minute.
    onChange.Raise(moment.Format(textFormat, culture));
}

void TextClock::Describe(Engine::TypeBuilder<TextClock>& type) {
    type.Field("textClockItems", &TextClock::textClockItems)
        .Field("tickSound", &TextClock::tickSound)
        .Field("source", &TextClock::source)
        .Operation("UpdateClock", &TextClock::UpdateClock);
}

void TextClock::OnEnable() {
    if (!source) source = Get<Engine::AudioSource>();
    UpdateClock();
    ticking.Stop();
    // Props held still show the time they were enabled at.
    ticking = CallRepeatedly(1, 1, [this] {
        if (!Engine::Time::PropsStill()) UpdateClock();
    });
}

void TextClock::UpdateClock() {
    // Moment and culture are fetched once per update and shared by the items, so the texts agree
    // with one another. The culture is not stored between updates.
    const Engine::DateTime now = LocalTime();
    // "IW-IL" and other old codes that no culture knows fall back to their language, then to the invariant one.
    const Engine::Culture culture = Engine::Culture::Named(VornTools::LanguageHelper::GetNLS_ISOCodeFromSystemLanguage());
    for (const TextClockItem& item : textClockItems) item.ChangeDate(now, culture);
    Tick(source, tickSound);
}

}  // namespace Morvane

ENGINE_REGISTER(Morvane::AnalogClock, Morvane::TextClock);
