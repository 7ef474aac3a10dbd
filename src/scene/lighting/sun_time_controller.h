#pragma once

#include <string>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/ui/controls.h"
#include "engine/ui/label.h"
#include "foundation/data/variables.h"
#include "foundation/ranges/range.h"
#include "scene/lighting/sun_calculator.h"

namespace Morvane {

/// Shows the building in the sunlight of one day: a fraction from 0 to 1 of a local-time span (07:00 to 21:00 on
/// 21 June by default) turns the sun towards where it stands at the site and writes the time into labels. A slider,
/// a float variable or Percent drives it.
class SunTimeController : public Engine::Behaviour {
public:
    static void Describe(Engine::TypeBuilder<SunTimeController>& type);

    /// "-12:00" to "+12:00", whole hours.
    static const std::vector<std::string>& TimeZoneValues();

    std::string timeZoneString = "+02:00";
    std::string startDateString = "2016/06/21 07:00:00";  ///< Local time, "yyyy/MM/dd HH:mm:ss".
    std::string endDateString = "2016/06/21 21:00:00";
    VornTools::LocalDateTime startDateOffset;  ///< The parsed bounds; the zero date until parsed.
    VornTools::LocalDateTime endDateOffset;
    float latitude = 0;   ///< Degrees, north positive.
    float longitude = 0;  ///< Degrees, east positive.
    float startPercent = 0.5f;  ///< Applied when first enabled.
    Engine::Handle<Engine::SceneObject> sunTarget;  ///< Its forward axis is turned to run with the sunlight.
    Engine::Handle<Engine::Label> displayDateTimeText;
    std::vector<Engine::Handle<Engine::RichLabel>> displayDateTimeLabel;
    std::string displayDateTimeFormat = "HH:mm";
    Engine::Handle<Engine::Slider> controlSlider;
    bool useNorthForward = true;  ///< Adds 180 degrees to the azimuth.
    Engine::Asset<Morvane::DataType::FloatVariable> sunVariable;  ///< Optional; its changes set the fraction.
    bool forceUpdateSunAfterInit = false;

    /// -1 until the first fraction is applied. Not clamped: outside 0..1 the time runs past the span.
    float Percent() const { return mPercent; }
    void SetPercentProperty(float value);
    void SetPercent(float p);
    /// Binds the menu's slider and label. Once initialised, the slider is put at the current fraction, silently,
    /// and the label shows the current time; both then follow the slider.
    void SetController(Engine::Slider* slider, Engine::Label* label);
    VornTools::LocalDateTime CurrentDateTime() const;
    bool IsInitialised() const { return isInit; }

private:
    void OnEnable() override;
    void Init();

    float mPercent = -1;
    bool isInit = false;
    Engine::Subscription sliderChanged;  ///< Ends with the controller: the menu may outlive the product scene.
};

/// Swings the sun between two angles about the vertical, keeping its pitch: the simple form for a slider.
class SunTimeBehaviour : public Engine::Behaviour {
public:
    static void Describe(Engine::TypeBuilder<SunTimeBehaviour>& type);

    Engine::Handle<Engine::SceneObject> sunTarget;
    VornTools::RangeFloat sunRange{-50, 50};  ///< Degrees.

    void SetSunPercentRange(float r);
};

}  // namespace Morvane
