#pragma once

#include <vector>

#include "engine/core/maths/curve.h"
#include "engine/ui/controls.h"
#include "ui/layout/layout_systems.h"

namespace Morvane {

/// Moves one rectangle onto whichever toggle of a set is on, as a highlight that glides between choices, and hides
/// it while none is on. The toggles are found below its object each time it is enabled, unless the list is given.
/// Between choices it keeps to the chosen toggle: when a resize, a turn or a new layout moves that toggle, the
/// rectangle follows in the same frame.
class RadioToggleRectTransform : public Engine::Behaviour {
public:
    static void Describe(Engine::TypeBuilder<RadioToggleRectTransform>& type);

    Engine::Handle<Engine::UiRect> target;
    float tweenTime = 0.2f;  ///< Seconds of real time.
    Engine::Curve tweenCurve = Engine::Curve::Eased();
    bool autoSearchToggle = true;
    std::vector<Engine::Handle<Engine::Toggle>> toggleList;
    bool useDelay = true;  ///< Waits `frameDelayed` ends of frame before it follows a change.
    int frameDelayed = 1;

    void ProcessChange() { ProcessChange(tweenTime); }
    void ProcessChange(float time);
    void OnToggleChanged(bool) { ProcessChange(tweenTime); }
    bool IsActive() const { return Owner().IsActiveInHierarchy() && IsEnabled(); }
    void TweeRectTransform(const LayoutSytemRectData& toRect, float duration, bool ignoreTimeScale);

private:
    void OnEnable() override;
    void OnDisable() override;
    void Process(float time);
    /// Places the target again where the toggle it was last sent to now stands, unless it is still gliding there.
    void FollowLayout();

    std::vector<Engine::Subscription> toggleSubscriptions;
    Engine::RoutineHandle m_TweenRoutine;
    Engine::RoutineHandle delayed;
    Engine::Handle<Engine::Toggle> placedOn;  ///< The toggle of the last processed choice; none while hidden.
    LayoutSytemRectData placedAt;             ///< Where that toggle stood then.
};

/// Moves each of its targets onto an "on" or an "off" placeholder rectangle as its toggle turns; the placeholders
/// are usually laid out by a group, so the targets follow the layout in both states.
class ToggleRectTransform : public Engine::Behaviour {
public:
    struct ToggleRectTransformItem {
        static void Describe(Engine::TypeBuilder<ToggleRectTransformItem>& type);
        Engine::Handle<Engine::UiRect> target;
        Engine::Handle<Engine::UiRect> On;
        Engine::Handle<Engine::UiRect> Off;
        Engine::RoutineHandle m_TweenRoutine;
    };

    static void Describe(Engine::TypeBuilder<ToggleRectTransform>& type);

    float tweenTime = 0.2f;  ///< Seconds of real time.
    Engine::Curve tweenCurve = Engine::Curve::Eased();
    std::vector<ToggleRectTransformItem> targetList;
    Engine::Handle<Engine::Toggle> myToggle;  ///< The toggle on its own object when none.

    void OnChanged(bool s) { OnChanged(s, tweenTime); }
    void OnChanged(bool s, float time);
    bool IsActive() const { return Owner().IsActiveInHierarchy() && IsEnabled(); }
    void TweeRectTransform(ToggleRectTransformItem& item, const LayoutSytemRectData& toRect, float duration,
                           bool ignoreTimeScale);

private:
    void OnEnable() override;
};

/// Blends a rectangle from its present placement to `to` along `curve` over `duration`, then puts it there
/// exactly. The toggle placements run it.
Engine::Routine TweeRectTransformRoutine(Engine::Handle<Engine::UiRect> target, LayoutSytemRectData to,
                                         float duration, bool ignoreTimeScale, Engine::Curve curve);

}  // namespace Morvane
