#pragma once

#include "engine/core/behaviour.h"
#include "engine/render/components/camera.h"
#include "engine/render/components/material.h"
#include "engine/ui/controls.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect.h"
#include "foundation/data/variables.h"
#include "foundation/ranges/range.h"

// Pressing buttons by looking at them, for a phone in a headset.

namespace Morvane {

/// Moves a cursor up and down the middle of a canvas as the head tilts, and clicks the button under it once the
/// gaze has rested there for `validationTime`, showing the wait on a filling image. A button is clicked once per
/// dwell: looking away and back clicks it again.
class VrUiController : public Engine::Behaviour {
public:
    static void Describe(Engine::TypeBuilder<VrUiController>& type);

    Engine::Handle<Engine::UiRect> targetCursor;       ///< Placed in its parent's rectangle.
    Engine::Handle<Engine::Image> timeImageIndicator;  ///< Optional.
    float validationTime = 2;                          ///< Seconds.
    Engine::Handle<Engine::Camera> uiCamera;
    VornTools::RangeFloat verticalAxisAngle{-45, 45};  ///< Head pitch, degrees, mapped onto the screen height.

    Engine::Quat GyroAttitude() const;
    /// The cursor in screen fractions.
    Engine::Vec2 RawAxis() const { return rawAxis; }
    Engine::Button* CurrentButton() const { return currentButton.Get(); }
    float CurrentTime() const { return currentTime; }
    void UpdateRawAxis();
    void UpdateCursor();

private:
    void OnEnable() override;
    void OnDisable() override;
    void OnUpdate() override;
    void Drop();
    void ShowFill(float fill);

    Engine::Handle<Engine::UiRect> cursorParent;
    Engine::Handle<Engine::Button> currentButton;
    float currentTime = 0;
    Engine::Vec2 rawAxis{0.5f, 0.5f};
    bool clicked = false;
    bool isInit = false;
};

/// A scrollbar that scrolls by gaze in VR mode: two hover zones set the direction, and the bar moves on by itself
/// while one is looked at. Outside VR mode it is a plain scrollbar.
class VRScrollbar : public Engine::Behaviour {
public:
    static void Describe(Engine::TypeBuilder<VRScrollbar>& type);

    Engine::Handle<Engine::ScrollBar> scrollbar;
    Engine::Handle<Engine::SceneObject> hoverUp;
    Engine::Handle<Engine::SceneObject> hoverDown;
    Engine::Asset<DataType::BooleanVariable> applicationVrState;  ///< Optional: true in VR mode.
    float speedFactor = 1;

    /// The hover zones call it from their pointer events: the direction and speed of scrolling.
    void UpdateFactor(float _value) { factor = _value; }
    float Factor() const { return factor; }

private:
    void OnCreate() override;
    void OnUpdate() override;
    bool InVr() const { return applicationVrState && applicationVrState->Value(); }

    float factor = 0;
};

/// Paints a material with a colour variable, blending over `transitionTime` when asked, so that gaze buttons which
/// set the variable recolour an object. Enabling and disabling put back the variable's default colour.
class VrColorPicker : public Engine::Behaviour {
public:
    static void Describe(Engine::TypeBuilder<VrColorPicker>& type);

    Engine::Asset<Engine::Material> m_Material;
    Engine::Asset<DataType::ColorVariable> color;
    bool useRoutine = true;
    float transitionTime = 1;  ///< Seconds.

    Engine::Color MaterialColor() const;
    void SetMaterialColor(Engine::Color value);

private:
    void OnEnable() override;
    void OnDisable() override;
    void Changed();
    Engine::Routine Blend(Engine::Color to);

    Engine::RoutineHandle blend;
};

}  // namespace Morvane
