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
