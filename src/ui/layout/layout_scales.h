#pragma once

#include "engine/ui/label.h"
#include "engine/ui/layout.h"
#include "foundation/data/variables.h"

namespace Morvane {

/// Keeps the authored sizes of one layout component on its object and writes them back as authored size times
/// the UI scale, whenever the UI scale variable changes. Without a variable the scale is 1 and nothing is
/// followed. The authored sizes are taken once, when the component is made.
class LayoutScale : public Engine::Behaviour {
public:
    static void Describe(Engine::TypeBuilder<LayoutScale>& type);

    Engine::Asset<DataType::FloatVariable> scale;

    float Scale() const { return scale ? scale->Value() : 1.0f; }
    virtual void Init();
    virtual void RefreshScale();

protected:
    void OnCreate() override { Init(); }
    /// Paddings are whole units, truncated toward zero.
    static float Truncated(float value) { return std::trunc(value); }
};

/// The paddings and spacing of a vertical or horizontal group.
class MorvaneLinearLayoutScale : public LayoutScale {
public:
    static void Describe(Engine::TypeBuilder<MorvaneLinearLayoutScale>& type);
    void Init() override;
    void RefreshScale() override;

private:
    Engine::Handle<Engine::LinearLayout> group;
    Engine::Padding authored;
    float _spacing = 0;
};

class MorvaneVerticalLayoutScale : public MorvaneLinearLayoutScale {};
class MorvaneHorizontalLayoutScale : public MorvaneLinearLayoutScale {};

/// The paddings, spacing and cell size of a grid.
class MorvaneGridLayoutScale : public LayoutScale {
public:
    static void Describe(Engine::TypeBuilder<MorvaneGridLayoutScale>& type);
    void Init() override;
    void RefreshScale() override;

private:
    Engine::Handle<Engine::GridLayout> gridLayout;
    Engine::Padding authored;
    Engine::Vec2 _spacing{0};
    Engine::Vec2 _cellSize{0};
};

/// The paddings and both spacings of a group of wrapping rows.
class MorvaneFlowLayoutScale : public LayoutScale {
public:
    static void Describe(Engine::TypeBuilder<MorvaneFlowLayoutScale>& type);
    void Init() override;
    void RefreshScale() override;

private:
    Engine::Handle<Engine::FlowLayout> flowLayoutGroup;
    Engine::Padding authored;
    float _spacingX = 0;
    float _spacingY = 0;
};

/// The minimum and preferred sizes of a layout element; flexible sizes stay.
class MorvaneLayoutElementScale : public LayoutScale {
public:
    static void Describe(Engine::TypeBuilder<MorvaneLayoutElementScale>& type);
    void Init() override;
    void RefreshScale() override;

private:
    Engine::Handle<Engine::LayoutElement> layoutElement;
    float _minWidth = -1, _minHeight = -1, _preferredWidth = -1, _preferredHeight = -1;
};

/// The font size of a label.
class MorvaneLabelScale : public LayoutScale {
public:
    static void Describe(Engine::TypeBuilder<MorvaneLabelScale>& type);
    void Init() override;
    void RefreshScale() override;

private:
    Engine::Handle<Engine::Label> label;
    float size = 0;
};

}  // namespace Morvane
