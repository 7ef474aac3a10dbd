#pragma once

#include <string>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/media/audio_source.h"
#include "engine/text/date_time.h"

namespace Morvane {

/// The hands' angles in degrees for a time of day, turning clockwise as negative angles.
struct ClockHandAngles {
    float hour = 0;
    float minute = 0;
    float second = 0;

    static ClockHandAngles At(int hours, int minutes, int seconds);
};

/// A clock face on the device's time: it turns its hands once a second from when it is enabled, and ticks.
///
///   {"type": "AnalogClock", "hourHand": "./Hour", "minuteHand": "./Minute", "secondHand": "./Second",
///    "tickSound": "sounds/tick.wav"}
class AnalogClock : public Engine::Behaviour {
public:
    static void Describe(Engine::TypeBuilder<AnalogClock>& type);

    Engine::Handle<Engine::SceneObject> hourHand;    ///< Optional, as the other two.
    Engine::Handle<Engine::SceneObject> minuteHand;
    Engine::Handle<Engine::SceneObject> secondHand;
    bool useLocalRotation = true;
    Engine::Vec3 axis{0, 0, 1};    ///< About which the hands turn.
    Engine::Vec3 offset{0, 0, 1};  ///< Euler degrees, turned after the hand's angle.
    Engine::Asset<Engine::AudioClip> tickSound;
    Engine::Handle<Engine::AudioSource> source;  ///< The one on the same object when not set.

    void UpdateClock();

private:
    void OnEnable() override;
    void OnDisable() override { ticking.Stop(); }
    void Turn(const Engine::Handle<Engine::SceneObject>& hand, float degrees) const;

    Engine::RoutineHandle ticking;
};

/// One text of a TextClock: the time in its format, raised as text.
struct TextClockItem {
    static void Describe(Engine::TypeBuilder<TextClockItem>& type);

    std::string textFormat = "HH:mm";  ///< A date and time pattern, as DateTime::Format reads it.
    Engine::DesignerEvent<std::string> onChange;

    /// Formats `moment` in `culture` and raises onChange with it.
    void ChangeDate(const Engine::DateTime& moment, const Engine::Culture& culture) const;
};

/// Texts on the device's time, each in a format of its own and the device language's culture, once a second from
/// when it is enabled.
///
///   {"type": "TextClock", "textClockItems": [{"textFormat": "HH:mm", "onChange": [{"target": "./Label:Text", "set": "text"}]}]}
class TextClock : public Engine::Behaviour {
public:
    static void Describe(Engine::TypeBuilder<TextClock>& type);

    std::vector<TextClockItem> textClockItems;
    Engine::Asset<Engine::AudioClip> tickSound;
    Engine::Handle<Engine::AudioSource> source;

    void UpdateClock();

private:
    void OnEnable() override;
    void OnDisable() override { ticking.Stop(); }

    Engine::RoutineHandle ticking;
};

}  // namespace Morvane
