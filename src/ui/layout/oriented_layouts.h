#pragma once

#include "engine/ui/layout.h"
#include "ui/layout/orientation.h"

namespace Morvane {

/// One full setting of a layout element; -1 leaves a size to the other sources.
struct ForceLayoutSizeItem {
    static void Describe(Engine::TypeBuilder<ForceLayoutSizeItem>& type);
    bool m_IgnoreLayout = false;
    float m_MinWidth = -1;
    float m_MinHeight = -1;
    float m_PreferredWidth = -1;
    float m_PreferredHeight = -1;
    float m_FlexibleWidth = -1;
    float m_FlexibleHeight = -1;
};

/// A layout element with one setting for a landscape screen and one for a portrait (or square) one; the layout
/// reads whichever matches the screen's shape at each rebuild, so a rotation needs no subscription.
class OrientedLayoutElement : public Engine::Behaviour, public Engine::LayoutSource {
public:
    static void Describe(Engine::TypeBuilder<OrientedLayoutElement>& type);

    ForceLayoutSizeItem landscapeSetting;
    ForceLayoutSizeItem portraitSetting;

    /// The landscape setting while the screen is wider than high.
    ForceLayoutSizeItem& CurrentLayout();
    const ForceLayoutSizeItem& CurrentLayout() const;

    bool ignoreLayout() const { return CurrentLayout().m_IgnoreLayout; }
    void SetIgnoreLayout(bool value) { Write(CurrentLayout().m_IgnoreLayout, value); }
    float minWidth() const { return CurrentLayout().m_MinWidth; }
    void SetMinWidth(float value) { Write(CurrentLayout().m_MinWidth, value); }
    float minHeight() const { return CurrentLayout().m_MinHeight; }
    void SetMinHeight(float value) { Write(CurrentLayout().m_MinHeight, value); }
    float preferredWidth() const { return CurrentLayout().m_PreferredWidth; }
    void SetPreferredWidth(float value) { Write(CurrentLayout().m_PreferredWidth, value); }
    float preferredHeight() const { return CurrentLayout().m_PreferredHeight; }
    void SetPreferredHeight(float value) { Write(CurrentLayout().m_PreferredHeight, value); }
    float flexibleWidth() const { return CurrentLayout().m_FlexibleWidth; }
    void SetFlexibleWidth(float value) { Write(CurrentLayout().m_FlexibleWidth, value); }
    float flexibleHeight() const { return CurrentLayout().m_FlexibleHeight; }
    void SetFlexibleHeight(float value) { Write(CurrentLayout().m_FlexibleHeight, value); }

    void CalculateLayoutInput(int) override {}
    float MinSize(int axis) const override { return axis == 0 ? minWidth() : minHeight(); }
    float PreferredSize(int axis) const override { return axis == 0 ? preferredWidth() : preferredHeight(); }
    float FlexibleSize(int axis) const override { return axis == 0 ? flexibleWidth() : flexibleHeight(); }
    int LayoutPriority() const override { return 1; }
    /// Whether the layout groups skip its rectangle.
    bool IgnoresLayout() const override { return ignoreLayout(); }

    /// Marks its rectangle for a rebuild while it is active and enabled.
    void SetDirty();
    /// Assigns and answers true when the value differs.
    template <class T>
    static bool SetStruct(T& current, const T& value) {
        if (current == value) return false;
        current = value;
        return true;
    }
    /// The same for references: assigns unless both are missing or both lead to the same thing.
    template <class T>
    static bool SetClass(T& current, const T& value) {
        if ((!current && !value) || current == value) return false;
        current = value;
        return true;
    }

private:
    template <class T>
    void Write(T& field, const T& value) {
        if (SetStruct(field, value)) SetDirty();
    }
    void OnEnable() override { SetDirty(); }
    void OnDisable() override;
    void OnParentChanged() override { SetDirty(); }
    void OnFieldsChanged() override { SetDirty(); }
};

/// A layout element with no sizes of its own: it answers every question of the layout with the answers of
/// another rectangle, so that one rectangle takes the size of another. Without a target that takes part in layout,
/// it answers -1 (no say) to everything.
class CopyLayoutProperty : public Engine::Behaviour, public Engine::LayoutSource {
public:
    static void Describe(Engine::TypeBuilder<CopyLayoutProperty>& type);

    Engine::Handle<Engine::UiRect> m_TargetLayout;

    Engine::UiRect* TargetLayout() const { return m_TargetLayout.Get(); }
    void SetTargetLayout(Engine::UiRect* rect);
    Engine::LayoutSource* Target() const;

    void CalculateLayoutInput(int axis) override;
    float MinSize(int axis) const override;
    float PreferredSize(int axis) const override;
    float FlexibleSize(int axis) const override;
    int LayoutPriority() const override;
    void SetLayoutDirty();

private:
    void OnCreate() override { FindTarget(); }
    void OnEnable() override;
    void OnDisable() override;
    void OnFieldsChanged() override;
    void FindTarget();

    Engine::Handle<Engine::Component> itargetLayout;  ///< The target's first component that takes part in layout.
    Engine::Subscription targetResized;
};

/// Replaces the layout group of a target by a copy of a landscape or a portrait model at each change of the
/// screen's orientation. The models are groups of any kind on inactive objects; only their settings are used.
class LayoutGroupSwitcher : public Engine::Behaviour {
public:
    static void Describe(Engine::TypeBuilder<LayoutGroupSwitcher>& type);

    Engine::Handle<Engine::SceneObject> target;
    Engine::Handle<Engine::LayoutGroup> landscapeModel;
    Engine::Handle<Engine::LayoutGroup> portraitModel;

    void Process();
    void LoadLandscape();
    void LoadPortrait();
    /// Gives `target` a group of exactly the model's kind, with the model's settings.
    static void AddOrReplace(Engine::SceneObject& target, const Engine::LayoutGroup& model);
    void OnOrientationChange(ScreenOrientation newOrientation, ScreenOrientation previousOrientation);

private:
    void OnEnable() override;
    void Load(const Engine::LayoutGroup* model);
};

}  // namespace Morvane
