#pragma once

#include <vector>

#include "engine/ui/canvas.h"
#include "engine/ui/controls.h"
#include "foundation/data/variables.h"

namespace Morvane {

/// A pop-up panel bound to a boolean: switched on, it shows a copy of its template above everything, faded in,
/// with a full-screen blocker behind it; a click on the blocker switches it off. The state can be shared with a
/// boolean variable, and is announced on every change.
class BlockerLayout : public Engine::Behaviour {
public:
    static void Describe(Engine::TypeBuilder<BlockerLayout>& type);

    Engine::Handle<Engine::UiRect> Template;  ///< The panel, kept inactive.
    Engine::Handle<Engine::SceneObject> overrideParent;
    bool instanciateInRootCanvas = true;
    float m_AlphaFadeSpeed = 0.15f;  ///< Seconds of real time, in and out.
    Engine::Color m_BlockerColor{0, 0, 0, 0};
    Engine::Asset<DataType::BooleanVariable> bindedValue;
    Engine::DesignerEvent<bool> onEventChange;

    bool State() const { return _internalState; }
    void SetState(bool value);
    bool InternalState() const { return _internalState; }
    void SetInternalState(bool value);

    /// Does nothing while shown.
    void Show();
    void Hide();
    void SetupTemplate();
    void AlphaFadeList(float duration, float alpha);
    void AlphaFadeList(float duration, float start, float end);
    void SetAlpha(float alpha);
    void ImmediateDestroyDropdownList();

    Engine::SceneObject* ShownCopy() const { return m_InstanciatedTemplate.Get(); }
    Engine::SceneObject* Blocker() const { return m_Blocker.Get(); }

protected:
    virtual Engine::SceneObject& CreateBlocker(Engine::Canvas& rootCanvas);
    virtual void DestroyBlocker(Engine::SceneObject& blocker);
    virtual Engine::SceneObject& CreateDropdownList(Engine::SceneObject& templateObject);
    virtual void DestroyDropdownList(Engine::SceneObject& list);

private:
    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;

    Engine::Handle<Engine::SceneObject> m_InstanciatedTemplate;
    Engine::Handle<Engine::SceneObject> m_Blocker;
    Engine::RoutineHandle m_AlphaTweenRunner;
    Engine::RoutineHandle delayedDestruction;
    bool validTemplate = false;
    bool _internalState = false;
};

/// Shows each separator line of a tile only while a sibling tile lies next to it on that side.
class UiBorderSeparator : public Engine::Behaviour {
public:
    struct UiBorderSeparatorCheckDirectionItem {
        bool hasDirection = false;
        Engine::Rect position{0, 0, 0, 0};  ///< The neighbouring cell, in the tile's space.
        Engine::Handle<Engine::SceneObject> targetBorder;
        bool CheckDirection(Engine::Vec2 centre);
        void ApplyBorder() const;
    };

    static void Describe(Engine::TypeBuilder<UiBorderSeparator>& type);

    Engine::Handle<Engine::SceneObject> leftBorder, topBorder, rightBorder, bottomBorder;

    void UpdateRect();

private:
    void OnEnable() override;
    void OnUpdate() override { UpdateRect(); }
    void Rebuild();

    std::vector<UiBorderSeparatorCheckDirectionItem> borderList;
};

/// Keeps its rectangle exactly over a target rectangle anywhere in the UI, every frame.
class FitToTargetUi : public Engine::Behaviour {
public:
    static void Describe(Engine::TypeBuilder<FitToTargetUi>& type);
    Engine::Handle<Engine::UiRect> target;
    void FitTo();

private:
    void OnEnable() override { FitTo(); }
    void OnAfterUpdate() override { FitTo(); }
};

}  // namespace Morvane
