/*
 * Arranges children in a hexagonal grid, on a circle or in flowing columns, and feeds settings to
 * the plain GridLayout. The layout groups first report the size they ask for in
 * CalculateLayoutInput and then place their children, one axis at a time. The hexagonal and
 * circular groups only size the children on axis 0 and write both coordinates on axis 1. The flow
 * group uses one column-breaking pass for measuring and for placing, so that the two agree. The
 * settings components write GridLayout's fields directly and follow with SetDirty so that the grid
 * is laid out again.
 */
#include "ui/layout/grids.h"

#include <cmath>
#include <numbers>

#include "engine/platform/screen.h"
#include "engine/ui/controls.h"

namespace Morvane {

using namespace Engine;

namespace {
// The 0.001 absorbs rounding errors: 6 / 3 stays 2, while 7 / 3 becomes 3. No children give 0
// lines; the divisor must not be 0.
int CeilDiv(int n, int by) {
    return static_cast<int>(std::ceil(static_cast<float>(n) / static_cast<float>(by) - 0.001f));
}
}  // namespace

// Hexagonal grid

void HexagonalGrid::Describe(TypeBuilder<HexagonalGrid>& type) {
    type.Base<LayoutGroup>()
        .Field("startCorner", &HexagonalGrid::m_StartCorner)
        .Field("startAxis", &HexagonalGrid::m_StartAxis)
        .Field("cellSize", &HexagonalGrid::m_CellSize)
        .Field("spacing", &HexagonalGrid::m_Spacing)
        .Field("constraint", &HexagonalGrid::m_Constraint)
        .Field("constraintCount", &HexagonalGrid::m_ConstraintCount)
        .Field("hexagonalLayout", &HexagonalGrid::m_HexagonalLayout);
}

// There is one gap fewer than cells, so a gap is added to the room before dividing: 320 with cells
// of 100 and gaps of 10 holds (320 + 10) / 110 = 3. The 0.001 keeps an exact fit from being
// rounded down, and the result is at least 1 even when no cell fits.
int HexagonalGrid::FittingAlong(float room, float cell, float gap) const {
    const int n = static_cast<int>(Children().size());
    // Cells that take up no room all fit on one line; this also avoids a division by zero.
    if (cell + gap == 0) return std::max(1, n);
    return std::max(1, static_cast<int>(std::floor((room + gap + 0.001f) / (cell + gap))));
}

void HexagonalGrid::CalculateLayoutInput(int axis) {
    LayoutGroup::CalculateLayoutInput(axis);
    const int n = static_cast<int>(Children().size());
    if (axis == 0) {
        int minColumns = 1;
        int preferredColumns = 1;
        switch (m_Constraint) {
            case Constraint::FixedColumnCount: minColumns = preferredColumns = Count(); break;
            case Constraint::FixedRowCount: minColumns = preferredColumns = CeilDiv(n, Count()); break;
            // Aims at a square block: 7 children prefer ceil(2.65) = 3 columns, while the minimum
            // stays at one.
            case Constraint::Flexible: preferredColumns = static_cast<int>(std::ceil(std::sqrt(static_cast<float>(n)))); break;
        }
        const float pad = padding.Along(0);
        // The last column has no spacing after it, hence the subtraction: 3 columns of 100 with a
        // spacing of 10 take 110 * 3 - 10 = 320, plus the padding.
        SetTotals(0, {pad + (m_CellSize.x + m_Spacing.x) * minColumns - m_Spacing.x,
                      pad + (m_CellSize.x + m_Spacing.x) * preferredColumns - m_Spacing.x, -1});
        return;
    }
    int rows = 0;
    switch (m_Constraint) {
        case Constraint::FixedColumnCount: rows = CeilDiv(n, Count()); break;
        case Constraint::FixedRowCount: rows = Count(); break;
        case Constraint::Flexible: {
            // The row count follows from the actual width, so the width must be settled before
            // axis 1 is measured.
            const int columns = FittingAlong(OwnRect().Size().x - padding.Along(0), m_CellSize.x, m_Spacing.x);
            rows = CeilDiv(n, columns);
            break;
        }
    }
    const float height = padding.Along(1) + (m_CellSize.y + m_Spacing.y) * rows - m_Spacing.y;
    SetTotals(1, {height, height, -1});
}

void HexagonalGrid::SetLayout(int axis) {
    SetCellsAlongAxis(axis);
}

void HexagonalGrid::SetCellsAlongAxis(int axis) {
    const auto& children = Children();
    const int n = static_cast<int>(children.size());
    if (n == 0) return;  // nothing to place, and nothing to divide by
    // Positions wait for axis 1, because the flexible grid needs both the width and the height to
    // count its columns and rows.
    if (axis == 0) {
        for (UiRect* child : children) {
            child->SetAnchors({0, 1}, {0, 1});
            child->SetSizeDelta(m_CellSize);
        }
        return;
    }
    const Vec2 size = OwnRect().Size();
    int columns = 1;
    int rows = 1;
    switch (m_Constraint) {
        case Constraint::FixedColumnCount: columns = Count(), rows = CeilDiv(n, columns); break;
        case Constraint::FixedRowCount: rows = Count(), columns = CeilDiv(n, rows); break;
        case Constraint::Flexible:
            columns = FittingAlong(size.x - padding.Along(0), m_CellSize.x, m_Spacing.x);
            rows = FittingAlong(size.y - padding.Along(1), m_CellSize.y, m_Spacing.y);
            break;
    }
    const bool mirrorColumns = m_StartCorner == Corner::UpperRight || m_StartCorner == Corner::LowerRight;
    const bool mirrorRows = m_StartCorner == Corner::LowerLeft || m_StartCorner == Corner::LowerRight;
    int perLine = 0;
    int usedColumns = 0;
    int usedRows = 0;
    if (m_StartAxis == Axis::Horizontal) {
        perLine = columns;
        // The block to be aligned covers only columns in use: 4 children in a grid with room for 6
        // columns are aligned as a block of 4.
        usedColumns = std::clamp(columns, 1, n);
        usedRows = std::clamp(rows, 1, CeilDiv(n, columns) + 0);
    } else {
        perLine = rows;
        usedRows = std::clamp(rows, 1, n);
        usedColumns = std::clamp(columns, 1, CeilDiv(n, rows));
    }
    const Vec2 block(usedColumns * m_CellSize.x + (usedColumns - 1) * m_Spacing.x,
                     usedRows * m_CellSize.y + (usedRows - 1) * m_Spacing.y);
    const Vec2 start(StartOffset(0, block.x), StartOffset(1, block.y));
    const float alignX = AlignmentOnAxis(0);
    const float alignY = AlignmentOnAxis(1);
    for (int i = 0; i < n; ++i) {
        int column = m_StartAxis == Axis::Horizontal ? i % perLine : i / perLine;
        int row = m_StartAxis == Axis::Horizontal ? i / perLine : i % perLine;
        // Mirrored within the used columns, not the available ones: with 4 in use, column 0
        // becomes column 3.
        if (mirrorColumns) column = usedColumns - 1 - column;
        if (mirrorRows) row = usedRows - 1 - row;
        float dx = 0;
        float dy = 0;
        const bool byRows = m_HexagonalLayout == HexLayout::HorizontalEven || m_HexagonalLayout == HexLayout::HorizontalOdd;
        const bool oddShifted = m_HexagonalLayout == HexLayout::HorizontalEven || m_HexagonalLayout == HexLayout::VerticalEven;
        // Horizontal layouts move alternate rows along x, vertical ones alternate columns along y.
        // The line number is the one after mirroring.
        const int line = byRows ? row : column;
        const bool shifted = (line % 2 == 1) == oddShifted;
        const float cell = byRows ? m_CellSize.x : m_CellSize.y;
        const float align = byRows ? alignX : alignY;
        // The two kinds of line are half a cell apart at any alignment; the alignment only moves
        // both back together. For a cell of 100, alignment 0 gives 50 and 0, and alignment 0.5
        // gives 25 and -25, which balances them around the block.
        const float shift = shifted ? cell / 2 - align * cell / 2 : -align * cell / 2;
        (byRows ? dx : dy) = shift;
        SetChildAlongAxis(*children[i], 0, start.x + (m_CellSize.x + m_Spacing.x) * column + dx, m_CellSize.x);
        SetChildAlongAxis(*children[i], 1, start.y + (m_CellSize.y + m_Spacing.y) * row + dy, m_CellSize.y);
    }
}

// Circle

void CircleLayout::Describe(TypeBuilder<CircleLayout>& type) {
    type.Base<LayoutGroup>()
        .Field("cellSize", &CircleLayout::m_CellSize)
        .Field("circleRadius", &CircleLayout::m_CircleRadius, &CircleLayout::SetCircleRadius)
        .Field("inverseCircle", &CircleLayout::m_InverseCircle)
        .Field("circleOffset", &CircleLayout::m_CircleOffset)
        .Field("circleRange", &CircleLayout::m_CircleRange);
}

// Writing the same radius again asks for no new layout.
void CircleLayout::SetCircleRadius(float value) {
    if (value == m_CircleRadius) return;
    m_CircleRadius = value;
    SetDirty();
}

// The angle is in degrees from the positive x axis: 90 at a distance of 50 gives about (0, 50).
Vec2 CircleLayout::ParametricToOrtho(float degreAngle, float distance) {
    const float a = degreAngle * std::numbers::pi_v<float> / 180;
    return Vec2(std::cos(a), std::sin(a)) * distance;
}

void CircleLayout::CalculateLayoutInput(int axis) {
    LayoutGroup::CalculateLayoutInput(axis);
    // The cell centres lie on the circle, so half a cell sticks out at each end: a radius of 100
    // with cells of 40 asks for 240.
    const float size = 2 * m_CircleRadius + m_CellSize[axis];
    SetTotals(axis, {size, size, -1});
}

void CircleLayout::SetLayout(int axis) {
    SetCellsAlongAxis(axis);
}

void CircleLayout::SetCellsAlongAxis(int axis) {
    const auto& children = Children();
    const int n = static_cast<int>(children.size());
    if (n == 0) return;
    if (axis == 0) {
        for (UiRect* child : children) {
            child->SetAnchors({0, 0}, {0, 0});
            child->SetSizeDelta(m_CellSize);
        }
        return;
    }
    const Vec2 size = OwnRect().Size();
    // Divided by n and not n - 1, so that on a full 360 the last child does not land on the first:
    // 4 children stand 90 apart. A range of 180 puts them at 0, 45, 90 and 135 from the offset,
    // short of its end.
    float step = m_CircleRange / static_cast<float>(n);
    if (m_InverseCircle) step = -step;
    for (int i = 0; i < n; ++i) {
        const Vec2 offset = ParametricToOrtho(m_CircleOffset + static_cast<float>(i) * step, m_CircleRadius);
        // The circle is centred in the whole rectangle; padding and child alignment play no part
        // in this placing.
        SetChildAlongAxis(*children[i], 0, (size.x - m_CellSize.x) / 2 + offset.x, m_CellSize.x);
        SetChildAlongAxis(*children[i], 1, (size.y - m_CellSize.y) / 2 + offset.y, m_CellSize.y);
    }
}

// Grid settings

void GridItemSize::Describe(TypeBuilder<GridItemSize>& type) {
    type.Field("rectTarget", &GridItemSize::rectTarget);
}

void GridItemSize::OnUpdate() {
    auto* grid = Get<GridLayout>();
    if (!grid || !rectTarget) return;
    const Vec2 size = rectTarget->Size();
    // Runs every frame, so without this test the grid would be marked for layout every frame.
    if (grid->cellSize == size) return;
    grid->cellSize = size;
    grid->SetDirty();
}

void RelativeGridLayoutCellSetting::Settings::Describe(TypeBuilder<Settings>& type) {
    type.Field("padding", &Settings::padding)
        .Field("startCorner", &Settings::startCorner)
        .Field("startAxis", &Settings::startAxis)
        .Field("spacing", &Settings::spacing)
        .Field("relativeCellSize", &Settings::relativeCellSize)
        .Field("constantCellSize", &Settings::constantCellSize)
        .Field("constraint", &Settings::constraint)
        .Field("constraintCount", &Settings::constraintCount)
        .Field("onSettingsApplied", &Settings::onSettingsApplied);
}

// A share of the model plus a fixed amount: a model 400 wide with a share of 0.25 and a constant
// of 10 gives cells 110 wide.
Vec2 RelativeGridLayoutCellSetting::Settings::GetCellSize(const UiRect& model) const {
    return model.Size() * relativeCellSize + constantCellSize;
}

void RelativeGridLayoutCellSetting::Settings::ApplySettings(GridLayout& grid, const UiRect& model) const {
    grid.padding = padding;
    grid.startCorner = startCorner;
    grid.startAxis = startAxis;
    grid.cellSize = GetCellSize(model);
    grid.spacing = spacing;
    grid.constraint = constraint;
    grid.constraintCount = constraintCount;
    grid.SetDirty();
    // Raised last, so that listeners find the grid already holding the new values.
    onSettingsApplied.Raise();
}

void RelativeGridLayoutCellSetting::Describe(TypeBuilder<RelativeGridLayoutCellSetting>& type) {
    type.Field("portraitScreenSettings", &RelativeGridLayoutCellSetting::portraitScreenSettings)
        .Field("landscapeScreenSettings", &RelativeGridLayoutCellSetting::landscapeScreenSettings)
        .Field("ApplySettingOnEnable", &RelativeGridLayoutCellSetting::ApplySettingOnEnable)
        .Field("gridTarget", &RelativeGridLayoutCellSetting::gridTarget)
        .Field("rectModel", &RelativeGridLayoutCellSetting::rectModel)
        .Operation("ApplySettings", &RelativeGridLayoutCellSetting::ApplySettings);
}

void RelativeGridLayoutCellSetting::OnEnable() {
    // Noted before anything else, so that OnAfterUpdate does not take the initial size for a
    // change.
    if (auto* own = Get<UiRect>()) lastSize = own->Size();
    if (ApplySettingOnEnable) ApplySettings();
}

// The size watched is this object's own; rectModel, from which the cells are measured, may be
// another rectangle.
void RelativeGridLayoutCellSetting::OnAfterUpdate() {
    auto* own = Get<UiRect>();
    if (!own || own->Size() == lastSize) return;
    lastSize = own->Size();
    ApplySettings();
}

// A missing grid or model is looked up on this object and kept for later calls. If either is still
// missing, the grid is left unchanged.
void RelativeGridLayoutCellSetting::ApplySettings() {
    if (!gridTarget) gridTarget = Get<GridLayout>();
    if (!gridTarget) {
        Log::Error("No target Grid RelativeGridLayoutCellSetting");
        return;
    }
    if (!rectModel) rectModel = Get<UiRect>();
    if (!rectModel) {
        Log::Error("No target Rect RelativeGridLayoutCellSetting");
        return;
    }
    const Screen* screen = FindService<Screen>();
    // A square screen counts as landscape, and so does a missing screen service.
    const bool upright = screen && screen->Width() < screen->Height();
    // A portrait cell more than twice as tall as it is wide reads badly: the sideways record serves then.
    const Vec2 portraitCell = portraitScreenSettings.GetCellSize(*rectModel);
    // The limit itself still passes: a cell of 100 by 200 stays portrait, one of 100 by 210 takes
    // the landscape settings.
    const bool portrait = upright && !(portraitCell.y > 2 * portraitCell.x);
    (portrait ? portraitScreenSettings : landscapeScreenSettings).ApplySettings(*gridTarget, *rectModel);
}

void CustomGridLayoutSetting::Describe(TypeBuilder<CustomGridLayoutSetting>& type) {
    type.Field("overrideCorner", &CustomGridLayoutSetting::overrideCorner)
        .Field("startCorner", &CustomGridLayoutSetting::startCorner)
        .Field("overrideAxis", &CustomGridLayoutSetting::overrideAxis)
        .Field("startAxis", &CustomGridLayoutSetting::startAxis)
        .Field("overrideCellSize", &CustomGridLayoutSetting::overrideCellSize)
        .Field("cellSize", &CustomGridLayoutSetting::cellSize)
        .Field("overrideSpacing", &CustomGridLayoutSetting::overrideSpacing)
        .Field("spacing", &CustomGridLayoutSetting::spacing)
        .Field("overrideConstraint", &CustomGridLayoutSetting::overrideConstraint)
        .Field("constraint", &CustomGridLayoutSetting::constraint)
        .Field("overrideConstraintCount", &CustomGridLayoutSetting::overrideConstraintCount)
        .Field("constraintCount", &CustomGridLayoutSetting::constraintCount)
        .Field("ApplySettingOnEnable", &CustomGridLayoutSetting::ApplySettingOnEnable)
        .Field("gridTarget", &CustomGridLayoutSetting::gridTarget)
        .Operation("ApplySettings", &CustomGridLayoutSetting::ApplySettings);
}

// Fields whose override flag is off keep the grid's own values, so several such components can
// each set a part of one grid.
void CustomGridLayoutSetting::ApplySettings() {
    if (!gridTarget) gridTarget = Get<GridLayout>();
    if (!gridTarget) {
        Log::Error("No target CustomGridLayoutSetting");
        return;
    }
    GridLayout& grid = *gridTarget;
    if (overrideCorner) grid.startCorner = startCorner;
    if (overrideAxis) grid.startAxis = startAxis;
    if (overrideCellSize) grid.cellSize = cellSize;
    if (overrideSpacing) grid.spacing = spacing;
    if (overrideConstraint) grid.constraint = constraint;
    if (overrideConstraintCount) grid.constraintCount = constraintCount;
    grid.SetDirty();
    StartRoutine(ResetGrid());
}

// Switches the grid and the scroll view around it off for one frame. The handles are local copies,
// tested again after the wait, because either object may be destroyed or gridTarget reassigned in
// between.
Routine CustomGridLayoutSetting::ResetGrid() {
    Handle<GridLayout> grid = gridTarget;
    Handle<ScrollView> scroll = grid ? grid->FindInParents<ScrollView>() : nullptr;
    if (scroll) scroll->SetEnabled(false);
    if (grid) grid->SetEnabled(false);
    co_await NextFrame();
    if (grid) grid->SetEnabled(true);
    if (scroll) scroll->SetEnabled(true);
}

ENGINE_REGISTER(HexagonalGrid, CircleLayout, GridItemSize, RelativeGridLayoutCellSetting, CustomGridLayoutSetting);

}  // namespace Morvane

namespace Morvane {

using namespace Engine;

void VFlowLayoutGroup::Describe(TypeBuilder<VFlowLayoutGroup>& type) {
    type.Base<LayoutGroup>()
        .Field("SpacingX", &VFlowLayoutGroup::SpacingX)
        .Field("SpacingY", &VFlowLayoutGroup::SpacingY)
        .Field("ExpandVerticalSpacing", &VFlowLayoutGroup::ExpandVerticalSpacing)
        .Field("ChildForceExpandWidth", &VFlowLayoutGroup::ChildForceExpandWidth)
        .Field("ChildForceExpandHeight", &VFlowLayoutGroup::ChildForceExpandHeight);
}

// The alignment counts row by row from the upper left: 0 to 2 upper, 3 to 5 middle, 6 to 8 lower.
// The values 1, 4 and 7 are thus the centre column, and 2, 5 and 8 the right one.
bool VFlowLayoutGroup::IsCenterAlign() const {
    const int a = static_cast<int>(childAlignment);
    return a == 1 || a == 4 || a == 7;
}
bool VFlowLayoutGroup::IsRightAlign() const {
    const int a = static_cast<int>(childAlignment);
    return a == 2 || a == 5 || a == 8;
}
bool VFlowLayoutGroup::IsMiddleAlign() const {
    const int a = static_cast<int>(childAlignment);
    return a >= 3 && a <= 5;
}
bool VFlowLayoutGroup::IsLowerAlign() const {
    return static_cast<int>(childAlignment) >= 6;
}

void VFlowLayoutGroup::CalculateLayoutInput(int axis) {
    LayoutGroup::CalculateLayoutInput(axis);
    if (axis == 0) {
        // A dry run that places nothing. The width depends on how many columns the present height
        // forces, and it is kept because centring needs the width of all columns together.
        _layoutWidth = SetLayout(OwnRect().Size().y, 0, true);
        SetTotals(0, {_layoutWidth, -1, -1});
    } else {
        SetTotals(1, {GetGreatestMinimumChildHeight() + padding.top + padding.bottom, -1, -1});
    }
}

// The group can shrink until its most demanding child reaches its minimum; without children this
// is 0.
float VFlowLayoutGroup::GetGreatestMinimumChildHeight() const {
    float greatest = 0;
    for (const UiRect* child : Children()) greatest = std::max(greatest, LayoutSizesOf(*child, 1).min);
    return greatest;
}

// The offset is measured from the left edge, or from the right edge when right-aligned: in a group
// 500 wide, offset 10 and a column of 80 give 500 - 10 - 80 = 410. Centring adds half the spare
// width, so columns 300 wide in total move by 250 - 150 = 100.
float VFlowLayoutGroup::CalculateColumnHorizontalOffset(float groupWidth, float xOffset, float currentColumnWidth) const {
    if (IsCenterAlign()) return groupWidth / 2 - _layoutWidth / 2 + xOffset;
    if (IsRightAlign()) return groupWidth - xOffset - currentColumnWidth;
    return xOffset;
}

// Fills a column downwards and starts the next when a child no longer fits. With layoutInput set
// it only adds up the width. _columnList is working storage shared with LayoutColumn, emptied
// between columns and at the end. The height comes from the rectangle, not from the unnamed first
// argument.
float VFlowLayoutGroup::SetLayout(float, int axis, bool layoutInput) {
    const auto& children = Children();
    const int n = static_cast<int>(children.size());
    const Vec2 size = OwnRect().Size();
    const float workingHeight = size.y - padding.top - padding.bottom;
    float x = IsRightAlign() ? padding.right : padding.left;
    float columnWidth = 0;
    float columnHeight = 0;
    int inColumn = 0;
    _columnList.clear();
    for (int j = 0; j < n; ++j) {
        // Right-aligned columns are built from the right edge inwards, so children are taken last
        // first; LayoutColumn reverses each column again to keep their order from top to bottom.
        UiRect* child = children[IsRightAlign() ? n - 1 - j : j];
        const float w = LayoutSizesOf(*child, 0).preferred;
        // Capped so that a child taller than the group still fits an empty column. A column is
        // therefore closed only when it holds at least one child.
        const float h = std::min(LayoutSizesOf(*child, 1).preferred, workingHeight);
        if (columnHeight + h > workingHeight) {
            if (!layoutInput) {
                // Each child of a closed column has added a spacing after itself, and the last one
                // is taken off: two children of 40 with a spacing of 10 have counted 100 and
                // really take 90.
                LayoutColumn(columnWidth, columnHeight - SpacingY, workingHeight,
                             CalculateColumnHorizontalOffset(size.x, x, columnWidth), padding.top, axis);
            }
            _columnList.clear();
            inColumn = 0;
            columnHeight = 0;
            x += columnWidth + SpacingX;
            columnWidth = 0;
        }
        _columnList.push_back(child);
        columnWidth = std::max(columnWidth, w);
        columnHeight += h;
        // The last child of the group adds no spacing, unless it is alone in its column.
        if (j < n - 1 || inColumn == 0) columnHeight += SpacingY;
        ++inColumn;
    }
    if (!layoutInput && !_columnList.empty()) {
        // With two or more children the last spacing was never added, so taking it off both
        // heights leaves the free space right: children of 40 and 40, spacing 10 and height 100
        // give (100 - 10) - (90 - 10) = 10.
        LayoutColumn(columnWidth, columnHeight - SpacingY,
                     workingHeight - (_columnList.size() >= 2 ? SpacingY : 0),
                     CalculateColumnHorizontalOffset(size.x, x, columnWidth), padding.top, axis);
    }
    _columnList.clear();
    return x + columnWidth + (IsRightAlign() ? padding.left : padding.right);
}

void VFlowLayoutGroup::LayoutColumn(float columnWidth, float columnHeight, float maxHeigth, float xOffset, float yOffset,
                                    int axis) {
    const int m = static_cast<int>(_columnList.size());
    const float free = maxHeigth - columnHeight;
    float extra = 0;
    float gap = 0;
    if (ChildForceExpandHeight) {
        // Sharing out the free height replaces both the vertical alignment and the wider gaps: 30
        // free among 3 children adds 10 to each. The column is never empty here, so m is at least
        // 1.
        extra = free / static_cast<float>(m);
    } else {
        if (IsMiddleAlign()) yOffset += free / 2;
        if (IsLowerAlign()) yOffset += free;
        if (ExpandVerticalSpacing && m >= 2) {
            gap = free / static_cast<float>(m - 1);
            // The wider gaps use up all the free height, so the shift made for the alignment is
            // taken back: 60 free among 3 children gives gaps of 30, and for lower alignment 60 -
            // 30 * 2 = 0.
            if (IsMiddleAlign()) yOffset -= gap * static_cast<float>(m - 1) / 2;
            if (IsLowerAlign()) yOffset -= gap * static_cast<float>(m - 1);
        }
    }
    for (int i = 0; i < m; ++i) {
        UiRect& child = *_columnList[IsRightAlign() ? m - 1 - i : i];
        const float height = std::min(LayoutSizesOf(child, 1).preferred + extra, maxHeigth);
        const float width = ChildForceExpandWidth ? columnWidth : LayoutSizesOf(child, 0).preferred;
        float x = xOffset;
        if (IsCenterAlign()) x += (columnWidth - width) / 2;
        if (IsRightAlign()) x += columnWidth - width;
        if (ExpandVerticalSpacing && i > 0) yOffset += gap;
        // One call writes one axis only, so a full layout needs a pass for each.
        if (axis == 0) {
            SetChildAlongAxis(child, 0, x, width);
        } else {
            SetChildAlongAxis(child, 1, yOffset, height);
        }
        if (i < m - 1) yOffset += height + SpacingY;
    }
}

ENGINE_REGISTER(VFlowLayoutGroup);

}  // namespace Morvane
