#pragma once

#include <vector>

#include "engine/ui/controls.h"
#include "foundation/data/references.h"
#include "foundation/data/styles.h"

namespace Morvane::Skin {

/// Crossfades a graphic from `start` to `target` over `duration` seconds of real time (or of scaled time) and ends
/// on the target; it stops once the graphic is gone. The colour rows of toggles and of side panel items run it.
Engine::Routine CrossFadeGraphicColor(Engine::Handle<Engine::Graphic> graphic, Engine::Color start,
                                      Engine::Color target, float duration, bool ignoreTimeScale);

/// The toggle on the same object picks an On or an Off colour for each row of graphics, with a short crossfade
/// in real time. Colour variables of the rows are heard from the start; a change of them applies at once.
class ToggleSkinUiGraphics : public Engine::Behaviour {
public:
    struct GraphicColorItem {
        static void Describe(Engine::TypeBuilder<GraphicColorItem>& type);
        Engine::Handle<Engine::Graphic> graphic;  ///< Rows without one are skipped.
        DataType::ColorReference On{Engine::Colors::White};
        DataType::ColorReference Off{Engine::Colors::Black};
        Engine::RoutineHandle m_ColorTweenRoutine;
    };

    static void Describe(Engine::TypeBuilder<ToggleSkinUiGraphics>& type);

    float fadeTime = 0.2f;  ///< Seconds of real time.
    std::vector<GraphicColorItem> graphicList;

    void OnChanged(bool s) { OnChanged(s, fadeTime); }
    void OnChanged(bool s, float fade);
    bool IsActive() const;
    void Variable_onChanged();
    void CrossFadeColor(GraphicColorItem& row, Engine::Color targetColor, float duration, bool ignoreTimeScale);

private:
    void OnEnable() override;
    void OnStart() override;
    void OnDisable() override { variableSubscriptions.clear(); }
    void FindToggle();

    Engine::Handle<Engine::Toggle> myToggle;
    std::vector<Engine::Subscription> variableSubscriptions;
};

/// The toggle picks On or Off layout sizes for each row, with a short tween.
class ToggleSkinUiLayout : public Engine::Behaviour {
public:
    struct LayoutElementItem {
        static void Describe(Engine::TypeBuilder<LayoutElementItem>& type);
        Engine::Handle<Engine::LayoutElement> layout;
        Engine::Asset<DataType::uiLayoutElementData> On;  ///< Either may be unset.
        Engine::Asset<DataType::uiLayoutElementData> Off;
        Engine::RoutineHandle m_LayoutTweenRoutine;
    };

    static void Describe(Engine::TypeBuilder<ToggleSkinUiLayout>& type);

    float fadeTime = 0.2f;
    std::vector<LayoutElementItem> layoutList;

    void OnChanged(bool s) { OnChanged(s, fadeTime); }
    void OnChanged(bool s, float fade);
    bool IsActive() const;
    void TweenLayout(LayoutElementItem& row, const DataType::uiLayoutElementData& targetLayout, float duration,
                     bool ignoreTimeScale);

private:
    void OnEnable() override;
    void OnStart() override;
    Engine::Routine TweenLayoutRoutine(int row, DataType::UiLayoutElementDataItem from,
                                       DataType::UiLayoutElementDataItem to, float duration, bool ignoreTimeScale);
    void FindToggle();

    Engine::Handle<Engine::Toggle> myToggle;
};

/// The toggle picks an On or an Off sprite for each image, at once.
class ToggleSkinUiSprite : public Engine::Behaviour {
public:
    struct GraphicColorItem {
        static void Describe(Engine::TypeBuilder<GraphicColorItem>& type);
        Engine::Handle<Engine::Image> img;
        Engine::Asset<Engine::Sprite> On;
        Engine::Asset<Engine::Sprite> Off;
    };

    static void Describe(Engine::TypeBuilder<ToggleSkinUiSprite>& type);

    float fadeTime = 0.2f;  ///< Kept for the designer; a sprite swap does not fade.
    std::vector<GraphicColorItem> graphicList;

    void OnChanged(bool s) { OnChanged(s, fadeTime); }
    void OnChanged(bool s, float fade);
    bool IsActive() const;
    void Variable_onChanged();

private:
    void OnEnable() override;
    void OnStart() override;
    void FindToggle();

    Engine::Handle<Engine::Toggle> myToggle;
};

}  // namespace Morvane::Skin
