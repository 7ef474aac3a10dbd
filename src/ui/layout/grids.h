#pragma once

#include "engine/ui/layout.h"

namespace Morvane {

/// A grid whose alternate rows (or columns) are shifted by half a cell, so that round or hexagonal tiles
/// interlock.
class HexagonalGrid : public Engine::LayoutGroup {
public:
    enum class Corner { UpperLeft = 0, UpperRight = 1, LowerLeft = 2, LowerRight = 3 };
    enum class Axis { Horizontal = 0, Vertical = 1 };
    enum class Constraint { Flexible = 0, FixedColumnCount = 1, FixedRowCount = 2 };
    enum class HexLayout { HorizontalEven = 0, HorizontalOdd = 1, VerticalEven = 2, VerticalOdd = 3 };

    static void Describe(Engine::TypeBuilder<HexagonalGrid>& type);

    Corner m_StartCorner = Corner::UpperLeft;
    Axis m_StartAxis = Axis::Horizontal;
    Engine::Vec2 m_CellSize{100};
    Engine::Vec2 m_Spacing{0};
    Constraint m_Constraint = Constraint::Flexible;
    int m_ConstraintCount = 2;  ///< Below 1 counts as 1.
    HexLayout m_HexagonalLayout = HexLayout::HorizontalEven;

    void CalculateLayoutInput(int axis) override;
    void SetLayout(int axis) override;
    void SetCellsAlongAxis(int axis);

private:
    int Count() const { return std::max(1, m_ConstraintCount); }
    /// Columns that fit a width; all of them where a cell and its gap take no room.
    int FittingAlong(float room, float cell, float gap) const;
};

/// Places its children evenly on a circle, or on an arc, around its centre.
class CircleLayout : public Engine::LayoutGroup {
public:
    static void Describe(Engine::TypeBuilder<CircleLayout>& type);

    Engine::Vec2 m_CellSize{100};
    float m_CircleRadius = 200;
    bool m_InverseCircle = false;
    float m_CircleOffset = 0;  ///< Degrees; 0 is to the right, growing clockwise on screen.
    float m_CircleRange = 360;

    float CircleRadius() const { return m_CircleRadius; }
    void SetCircleRadius(float value);
    static Engine::Vec2 ParametricToOrtho(float degreAngle, float distance);

    void CalculateLayoutInput(int axis) override;
    void SetLayout(int axis) override;
    void SetCellsAlongAxis(int axis);
};

/// Keeps a grid's cell size equal to the size of a reference rectangle.
class GridItemSize : public Engine::Behaviour {
public:
    static void Describe(Engine::TypeBuilder<GridItemSize>& type);
    Engine::Handle<Engine::UiRect> rectTarget;

private:
    void OnUpdate() override;
};

/// Sets a grid from one of two records, one for a screen held upright and one for a screen held sideways: its
/// padding, start corner and axis, a cell size relative to a model rectangle plus a constant, spacing and
/// constraint. It applies them when enabled and whenever its own rectangle changes size.
class RelativeGridLayoutCellSetting : public Engine::Behaviour {
public:
    struct Settings {
        static void Describe(Engine::TypeBuilder<Settings>& type);

        Engine::Padding padding;
        Engine::GridLayout::Corner startCorner = Engine::GridLayout::Corner::UpperLeft;
        Engine::GridLayout::Axis startAxis = Engine::GridLayout::Axis::Horizontal;
        Engine::Vec2 spacing{0};
        Engine::Vec2 relativeCellSize{0.5f};  ///< Fractions of the model's width and height.
        Engine::Vec2 constantCellSize{0};      ///< Added to them, in units.
        Engine::GridLayout::Constraint constraint = Engine::GridLayout::Constraint::Flexible;
        int constraintCount = 2;
        Engine::DesignerEvent<> onSettingsApplied;

        Engine::Vec2 GetCellSize(const Engine::UiRect& rectModel) const;
        void ApplySettings(Engine::GridLayout& grid, const Engine::UiRect& rectModel) const;
    };

    static void Describe(Engine::TypeBuilder<RelativeGridLayoutCellSetting>& type);

    Settings portraitScreenSettings;
    Settings landscapeScreenSettings;
    bool ApplySettingOnEnable = true;
    Engine::Handle<Engine::GridLayout> gridTarget;  ///< The grid on the same object when empty.
    Engine::Handle<Engine::UiRect> rectModel;       ///< Its own rectangle when empty.

    void ApplySettings();

private:
    void OnEnable() override;
    void OnAfterUpdate() override;
    Engine::Vec2 lastSize{-1};
};

/// Overrides chosen values of a grid once, and lays it out again from scratch.
class CustomGridLayoutSetting : public Engine::Behaviour {
public:
    static void Describe(Engine::TypeBuilder<CustomGridLayoutSetting>& type);

    bool overrideCorner = false;
    Engine::GridLayout::Corner startCorner = Engine::GridLayout::Corner::UpperLeft;
    bool overrideAxis = false;
    Engine::GridLayout::Axis startAxis = Engine::GridLayout::Axis::Horizontal;
    bool overrideCellSize = false;
    Engine::Vec2 cellSize{100};
    bool overrideSpacing = false;
    Engine::Vec2 spacing{0};
    bool overrideConstraint = false;
    Engine::GridLayout::Constraint constraint = Engine::GridLayout::Constraint::Flexible;
    bool overrideConstraintCount = false;
    int constraintCount = 2;
    bool ApplySettingOnEnable = true;
    Engine::Handle<Engine::GridLayout> gridTarget;

    void ApplySettings();

private:
    void OnEnable() override {
        if (ApplySettingOnEnable) ApplySettings();
    }
    Engine::Routine ResetGrid();
};

}  // namespace Morvane

namespace Morvane {

/// Flows its children into columns: each filled from the top down, a new one started to the right (to the left
/// for right alignments) when the next child would pass the bottom.
class VFlowLayoutGroup : public Engine::LayoutGroup {
public:
    static void Describe(Engine::TypeBuilder<VFlowLayoutGroup>& type);

    float SpacingX = 0;
    float SpacingY = 0;
    bool ExpandVerticalSpacing = false;
    bool ChildForceExpandWidth = false;
    bool ChildForceExpandHeight = false;

    void CalculateLayoutInput(int axis) override;
    void SetLayout(int axis) override { SetLayout(OwnRect().Size().y, axis, false); }
    float SetLayout(float height, int axis, bool layoutInput);
    float GetGreatestMinimumChildHeight() const;

private:
    bool IsCenterAlign() const;
    bool IsRightAlign() const;
    bool IsMiddleAlign() const;
    bool IsLowerAlign() const;
    float CalculateColumnHorizontalOffset(float groupWidth, float xOffset, float currentColumnWidth) const;
    void LayoutColumn(float columnWidth, float columnHeight, float maxHeigth, float xOffset, float yOffset, int axis);

    float _layoutWidth = 0;
    std::vector<Engine::UiRect*> _columnList;
};

}  // namespace Morvane
