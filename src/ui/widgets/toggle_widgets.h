#pragma once

#include <vector>

#include "engine/animation/animator.h"
#include "engine/core/maths/curve.h"
#include "engine/ui/controls.h"
#include "engine/ui/label.h"
#include "foundation/data/references.h"

namespace Morvane {

/// Fades canvas groups in while the toggle on its object is on, and out while it is off, along a curve. A group
/// takes no clicks during a fade.
class UiToggleCanvasAlpha : public Engine::Behaviour {
public:
    struct CanvasGroupItem {
        static void Describe(Engine::TypeBuilder<CanvasGroupItem>& type);
        Engine::Handle<Engine::CanvasGroup> canvasGroup;
        Engine::Curve curve = Engine::Curve::Linear(0, 0, 1, 1);
    };

    static void Describe(Engine::TypeBuilder<UiToggleCanvasAlpha>& type);
    std::vector<CanvasGroupItem> canvasGroupList;
    float globalFactorSpeed = 1;

    void OnChanged(bool s);

private:
    void OnStart() override;
    Engine::Routine CanvasAlphaRoutine(int row, float start, bool forward);
    std::vector<Engine::RoutineHandle> fades;
};

/// Colours graphics with an On or an Off colour after the toggle on its object.
class UiToggleColor : public Engine::Behaviour {
public:
    struct GraphicColorItem {
        static void Describe(Engine::TypeBuilder<GraphicColorItem>& type);
        Engine::Handle<Engine::Graphic> graphic;
        Engine::Color On = Engine::Colors::White;
        Engine::Color Off = Engine::Colors::White;
    };

    static void Describe(Engine::TypeBuilder<UiToggleColor>& type);
    std::vector<GraphicColorItem> graphicList;
    void OnChanged(bool s);

private:
    void OnStart() override;
};

/// Sets the font style of rich labels by the toggle on its object: bold (1) and italic (2), added together, one
/// style for on and one for off. Unlike the other followers it applies the state again each time it is enabled.
class ToggleRichTextStyle : public Engine::Behaviour {
public:
    struct ToggleRichTextStyleItem {
        static void Describe(Engine::TypeBuilder<ToggleRichTextStyleItem>& type);
        Engine::Handle<Engine::RichLabel> text;
        int On = 0;
        int Off = 0;
    };

    static void Describe(Engine::TypeBuilder<ToggleRichTextStyle>& type);
    std::vector<ToggleRichTextStyleItem> textList;
    Engine::Handle<Engine::Toggle> myToggle;
    void OnChanged(bool s);

private:
    void OnStart() override;
    void OnEnable() override;
    bool subscribed = false;
};

/// Swaps the sprite of the toggle's own image: the Off sprite is the one it showed at start.
class UiToggleSprite : public Engine::Behaviour {
public:
    static void Describe(Engine::TypeBuilder<UiToggleSprite>& type);
    Engine::Asset<Engine::Sprite> spriteOn;
    Engine::Asset<Engine::Sprite> spriteOff;
    void OnChanged(bool s);

private:
    void OnStart() override;
    Engine::Image* ToggleImage() const;
};

/// Operations that set, flip, save and restore a toggle, for events.
class UiToogleHelper : public Engine::Behaviour {
public:
    static void Describe(Engine::TypeBuilder<UiToogleHelper>& type);
    Engine::Handle<Engine::Toggle> toggle;
    bool savedValue = false;

    void ToggleValue();
    void SetToggleOn();
    void SetToggleOff();
    void SaveCurrentValue();
    void RestoreCurrentValue();
    void SaveAndSetOffCurrentValue();
    void SaveAndSetOnCurrentValue();

private:
    void OnCreate() override;
    void Set(bool on) {
        if (toggle) toggle->SetIsOn(on);
    }
};

/// Sets the boolean "State" of an animator.
class ToggleAnimator : public Engine::Behaviour {
public:
    static void Describe(Engine::TypeBuilder<ToggleAnimator>& type);
    Engine::Handle<Engine::Animator> animator;
    void Change(bool value);
};

/// Colours its graphic with an inverse, grey or black-or-white version of another graphic's colour, so that text
/// stays readable over a colour chosen elsewhere.
class InverseGraphicColor : public Engine::Behaviour {
public:
    enum class InverseMode { Inverse = 0, Gray = 1, BackAndWhite = 2, FixCustomColors = 3, LerpCustomColors = 4 };

    static void Describe(Engine::TypeBuilder<InverseGraphicColor>& type);

    InverseMode mode = InverseMode::BackAndWhite;
    Engine::Handle<Engine::Graphic> source;
    DataType::ColorReference customColor1{Engine::Colors::Black};
    DataType::ColorReference customColor2{Engine::Colors::White};

    bool State() const { return mState; }
    void SetState(bool value);
    void Process();
    void OnEnableLate() { Process(); }
    Engine::Color ProcessColor(Engine::Color c) const;

private:
    void OnEnable() override;
    Engine::Routine ProcessRoutine();

    Engine::Handle<Engine::Graphic> mTarget;
    bool mState = false;
    Engine::RoutineHandle currentRoutine;
};

}  // namespace Morvane
