#pragma once

#include <string>
#include <vector>

#include "engine/ui/controls.h"
#include "engine/ui/graphic.h"
#include "engine/ui/label.h"
#include "engine/ui/layout.h"
#include "engine/ui/pointer_events.h"
#include "foundation/localisation/languages.h"

namespace Morvane {

/// A UI rectangle drawn as a straight segment between two points of the screen, such as a leader line from a
/// marker to its label. Its content shows only while the line is long enough.
class UIRectLine : public Engine::Behaviour, public Engine::LayoutController {
public:
    static void Describe(Engine::TypeBuilder<UIRectLine>& type);

    Engine::Handle<Engine::SceneObject> content;
    float minDisplaySize = 50;
    Engine::Vec2 localStartPos{0};  ///< In the parent rectangle's space.
    float localRotation = 0;        ///< Degrees, counter-clockwise from the x axis.
    float localDeltaX = 100;        ///< Length.

    void SetLine(Engine::Vec2 screenStartPosition, Engine::Vec2 screenEndPostion);
    void SetDirty() { UpdateRectTransform(); }
    void UpdateRectTransform();
    void SetLayout(int) override {}

private:
    void OnEnable() override;
    void OnDisable() override;
    void OnUpdate() override;

    bool m_DelayedSetDirty = false;
};

/// Colours the graphic of its object after the object's own vertical scale.
class UIScaleColor : public Engine::Behaviour {
public:
    static void Describe(Engine::TypeBuilder<UIScaleColor>& type);
    Engine::Gradient colorGradient;

private:
    void OnStart() override { g = Get<Engine::Graphic>(); }
    void OnUpdate() override;
    Engine::Handle<Engine::Graphic> g;
};

/// Writes a number into the label of its object.
class UiTextHelper : public Engine::Behaviour {
public:
    static void Describe(Engine::TypeBuilder<UiTextHelper>& type);
    std::string specifier = "G4";  ///< A number format of the current culture.

    /// Logs an error and answers null when the object has no label.
    Engine::Label* CachedText();
    void SetTextValue(float v);

private:
    Engine::Handle<Engine::Label> m_CachedText;
};

/// Shows one of several multilingual texts, chosen by index: its first entry, whatever the language.
class UiTextList : public Engine::Behaviour {
public:
    static void Describe(Engine::TypeBuilder<UiTextList>& type);
    Engine::Handle<Engine::Label> target;
    std::vector<MorvaneText> texts;

    void SetText(int i);
};

/// Lets pointers through where the sprite of the image on its object is transparent.
class ImageRaycastMask : public Engine::Behaviour, public Engine::RaycastFilter {
public:
    static void Describe(Engine::TypeBuilder<ImageRaycastMask>& type);

    bool IsRaycastLocationValid(Engine::Vec2 screen, const Engine::Camera* camera) const override;

private:
    void OnStart() override;
    Engine::Handle<Engine::Image> _image;
};

/// Shows a panel while its zone is touched, and hides it once no touch has been on the zone for a while.
class UserInterfaceVisibilityController : public Engine::Behaviour,
                                          public Engine::PointerDownHandler,
                                          public Engine::PointerEnterHandler,
                                          public Engine::PointerExitHandler {
public:
    static void Describe(Engine::TypeBuilder<UserInterfaceVisibilityController>& type);

    Engine::Handle<Engine::CanvasGroup> target;
    bool disableTargetWhenNotVisible = true;
    float fadeDuration = 0.5f;
    float autoHideDelay = 3;  ///< Seconds of game time without a touch on the zone.
    Engine::DesignerEvent<> onActive;
    Engine::DesignerEvent<> onInactive;

    bool State() const { return mState; }
    void SetState(bool value);
    bool HoverState() const { return mHoverState; }
    void SetHoverState(bool value);
    void ProcessState();
    void OnFadeDone();
    void OnZonePointerDelayed();
    bool IsHovered() const;

    void OnPointerDown(Engine::PointerEventData&) override { SetState(true); }
    void OnPointerEnter(Engine::PointerEventData&) override { SetState(true); }
    void OnPointerExit(Engine::PointerEventData&) override {}

private:
    void OnEnable() override { SetState(true); }
    void OnDisable() override { SetState(false); }
    void OnUpdate() override;

    bool mState = false;
    bool mHoverState = false;
    Engine::RoutineHandle pendingHide;
};

/// Forces the letters typed into the input field of its object to lower or upper case.
class ValidateInputField_LowerUpper : public Engine::Behaviour {
public:
    enum class ValidateType { ToLower = 0, ToUpper = 1 };
    static void Describe(Engine::TypeBuilder<ValidateInputField_LowerUpper>& type);
    ValidateType validateType = ValidateType::ToLower;

    static char32_t MyValidateToLower(char32_t c);
    static char32_t MyValidateToUpper(char32_t c);

private:
    void OnCreate() override;
};

/// Drops the typed characters that a pattern rejects.
class ValidateInputField_Regex : public Engine::Behaviour {
public:
    static void Describe(Engine::TypeBuilder<ValidateInputField_Regex>& type);
    std::string MyRegEx = "^[\\w.]+$";

    /// The character, or 0 when the pattern does not match the text made of it alone.
    char32_t HandleOnValidateInput(const std::string& text, int charIndex, char32_t addedChar) const;

private:
    void OnCreate() override;
};

}  // namespace Morvane
