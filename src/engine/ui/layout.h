#pragma once

#include <functional>
#include <vector>

#include "engine/ui/rect.h"

namespace Engine {

/// What an element asks of the layout along one axis (0 across, 1 up), in the units of its canvas.
struct LayoutSizes {
    float min = 0;
    float preferred = 0;
    float flexible = 0;  ///< The share of the room left over that it takes, relative to its siblings.
    bool operator==(const LayoutSizes&) const = default;
};

/// A component with a size of its own that layout groups and fitters read: labels, images, groups and layout
/// elements. Of several on one object, the highest priority that gives a value (0 or more) for a size holds.
class LayoutSource {
public:
    virtual ~LayoutSource() = default;
    /// Called across first, then up, children before their parents, in each rebuild.
    virtual void CalculateLayoutInput(int axis) = 0;
    /// Below 0 means that this source has no say.
    virtual float MinSize(int axis) const = 0;
    virtual float PreferredSize(int axis) const = 0;
    virtual float FlexibleSize(int axis) const = 0;
    virtual int LayoutPriority() const { return 0; }
    /// True keeps the element out of its group's layout, and its sizes out of the answer.
    virtual bool IgnoresLayout() const { return false; }
};

/// A component that places its children or sizes its own rectangle: groups and fitters. Called across first, then
/// up, parents before their children; one that sizes its own object before one that places its children.
class LayoutController {
public:
    virtual ~LayoutController() = default;
    virtual void SetLayout(int axis) = 0;
    virtual bool ControlsOwnSize() const { return false; }
};

/// Whether an enabled source on the object keeps it out of its group's layout.
bool IgnoredByLayout(const SceneObject& object);

/// The sizes of an element along an axis, from every enabled source on its object.
LayoutSizes LayoutSizesOf(const UiRect& rect, int axis);

/// Asks for the layout that contains `rect` to be rebuilt before the frame is drawn. Safe at any time, a rebuild
/// included: a mark raised by the rebuild itself for an element inside it is settled within that rebuild.
void MarkLayoutForRebuild(const UiRect& rect);
/// Rebuilds the layout of `rect` and all below it now.
void RebuildLayoutNow(UiRect& rect);
/// Rebuilds every layout that is marked. The frame does this in its Layout phase.
void RebuildMarkedLayouts();
/// How many rebuilds have run in this run: for tests and benchmarks.
int LayoutRebuildCount();
/// Calls `follow` in every frame once the marked layouts are rebuilt, before the interface is drawn: for what keeps
/// to the placement of elements that it does not lay out itself, so that it moves in the same frame as they do.
Subscription AfterLayout(std::function<void()> follow);

/// Where children stand in a group whose content does not fill it: the column gives the horizontal factor 0, 0.5
/// or 1, the row the vertical one.
enum class Alignment {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};

/// Space kept free inside a group's edges.
struct Padding {
    float left = 0;
    float right = 0;
    float top = 0;
    float bottom = 0;
    static void Describe(TypeBuilder<Padding>& type);
    float Along(int axis) const { return axis == 0 ? left + right : top + bottom; }
    float Start(int axis) const { return axis == 0 ? left : top; }
};

/// Overrides what the object's other sources report, or keeps it out of its group's layout.
class LayoutElement : public Behaviour, public LayoutSource {
public:
    static void Describe(TypeBuilder<LayoutElement>& type);

    bool ignoreLayout = false;
    float minWidth = -1;  ///< -1 leaves it to the other sources, as do the five below.
    float minHeight = -1;
    float preferredWidth = -1;
    float preferredHeight = -1;
    float flexibleWidth = -1;
    float flexibleHeight = -1;
    int layoutPriority = 1;

    void CalculateLayoutInput(int) override {}
    float MinSize(int axis) const override { return axis == 0 ? minWidth : minHeight; }
    float PreferredSize(int axis) const override { return axis == 0 ? preferredWidth : preferredHeight; }
    float FlexibleSize(int axis) const override { return axis == 0 ? flexibleWidth : flexibleHeight; }
    int LayoutPriority() const override { return layoutPriority; }
    bool IgnoresLayout() const override { return ignoreLayout; }

    /// Sets the preferred height and has the layout around it made again, as an animation that grows a panel does.
    void SetPreferredHeight(float height);

private:
    void OnEnable() override;
    void OnDisable() override;
    void OnFieldsChanged() override;
};

/// The base of groups that place their children: padding, alignment, the list of children that take part (active,
/// with a rectangle, not ignoring layout, in sibling order), the totals the group reports and the placement of one
/// child. Subclasses compute the totals in CalculateLayoutInput and place in SetLayout.
class LayoutGroup : public Behaviour, public LayoutSource, public LayoutController {
public:
    static void Describe(TypeBuilder<LayoutGroup>& type);

    Padding padding;
    Alignment childAlignment = Alignment::UpperLeft;

    void CalculateLayoutInput(int axis) override;
    float MinSize(int axis) const override { return totals[axis].min; }
    float PreferredSize(int axis) const override { return totals[axis].preferred; }
    float FlexibleSize(int axis) const override { return totals[axis].flexible; }

    /// Marks the group's layout for rebuild.
    void SetDirty();

protected:
    /// The list of children is gathered in the first (horizontal) input step.
    const std::vector<UiRect*>& Children() const { return children; }
    UiRect& OwnRect() const { return Require<UiRect>(); }
    void SetTotals(int axis, LayoutSizes sizes) { totals[axis] = sizes; }
    /// 0, 0.5 or 1 from the child alignment.
    float AlignmentOnAxis(int axis) const;
    /// Where a block of `required` units starts along the axis, from the left or the top edge.
    float StartOffset(int axis, float required) const;
    /// Places one child: both anchors on the axis's edge (left or top), the size, and the near edge `position`
    /// inward from it.
    virtual void SetChildAlongAxis(UiRect& child, int axis, float position, float size);

    void OnEnable() override;
    void OnDisable() override;
    void OnAttached() override;
    void OnFieldsChanged() override { SetDirty(); }

private:
    std::vector<UiRect*> children;
    LayoutSizes totals[2];
};

/// The stacking of a horizontal or vertical group.
class LinearLayout : public LayoutGroup {
public:
    static void Describe(TypeBuilder<LinearLayout>& type);

    float spacing = 0;
    bool childControlWidth = true;  ///< The group sets its children's widths; otherwise they keep theirs.
    bool childControlHeight = true;
    bool childForceExpandWidth = true;  ///< Every child counts as flexible along that axis.
    bool childForceExpandHeight = true;

protected:
    void CalcAlongAxis(int axis, bool vertical);
    void SetChildrenAlongAxis(int axis, bool vertical);
    /// A child's sizes along the axis as this group sees them.
    LayoutSizes ChildSizes(const UiRect& child, int axis) const;
};

/// Places its children in a row from left to right.
class HorizontalLayout : public LinearLayout {
public:
    void CalculateLayoutInput(int axis) override;
    void SetLayout(int axis) override { SetChildrenAlongAxis(axis, false); }
};

/// Stacks its children from top to bottom.
class VerticalLayout : public LinearLayout {
public:
    void CalculateLayoutInput(int axis) override;
    void SetLayout(int axis) override { SetChildrenAlongAxis(axis, true); }
};

/// Places its children in cells of one size, row by row or column by column.
class GridLayout : public LayoutGroup {
public:
    static void Describe(TypeBuilder<GridLayout>& type);

    enum class Corner { UpperLeft, UpperRight, LowerLeft, LowerRight };
    enum class Axis { Horizontal, Vertical };
    enum class Constraint { Flexible, FixedColumnCount, FixedRowCount };

    Vec2 cellSize{100};
    Vec2 spacing{0};
    Corner startCorner = Corner::UpperLeft;
    Axis startAxis = Axis::Horizontal;
    Constraint constraint = Constraint::Flexible;
    int constraintCount = 2;
    /// With a flexible constraint and a horizontal start axis: as many columns as fit across at `cellSize`, each
    /// widened to share what is left over, and the cells' height grown in the same proportion. `cellSize` is then
    /// the smallest cell, so a narrow screen gets fewer, larger cells and a row of few children keeps the width
    /// of a full one.
    bool fillWidth = false;
    /// With `fillWidth`: the children keep the smallest cell's size and are scaled up to the widened cell instead,
    /// so that all they hold, text, icons and corners included, grows with them as drawn at the smallest size.
    bool scaleCells = false;

    void CalculateLayoutInput(int axis) override;
    void SetLayout(int axis) override;

    /// The size the cells have at the group's present width.
    Vec2 CellSizeNow() const;

private:
    /// How many columns and rows the children take at the group's present width and height.
    IVec2 CellCounts() const;
    bool FillsWidth() const;
    /// How many columns of the smallest cell fit across, however few the children; at least one.
    int ColumnsThatFit() const;
};

/// Places its children in rows from left to right at their preferred widths, starting a new row where one is
/// full, like words in a paragraph. Its height depends on its width.
class FlowLayout : public LayoutGroup {
public:
    static void Describe(TypeBuilder<FlowLayout>& type);

    Vec2 spacing{0};
    /// Columns of one width instead: as many as fit at the widest child's preferred width, widened to fill the
    /// row, so that cards stand in a grid on a wide screen and take the whole width of a narrow one.
    bool fillColumns = false;

    void CalculateLayoutInput(int axis) override;
    void SetLayout(int axis) override;

private:
    /// The children of each row, in order, at a width of `width`.
    std::vector<std::vector<UiRect*>> Rows(float width) const;
    /// The columns with fillColumns, and the width of each, at a room of `room` inside the padding.
    int ColumnCount(float room) const;
    float ColumnWidth(float room) const;
    /// The width that `child` takes in a row.
    float ChildWidth(UiRect& child, float room) const;
};

/// Sizes its own rectangle to what its content asks for.
class SizeFitter : public Behaviour, public LayoutController {
public:
    static void Describe(TypeBuilder<SizeFitter>& type);

    enum class Fit { Unconstrained, MinSize, PreferredSize };
    Fit horizontalFit = Fit::Unconstrained;
    Fit verticalFit = Fit::Unconstrained;

    void SetLayout(int axis) override;
    bool ControlsOwnSize() const override { return true; }

private:
    void OnEnable() override;
    void OnDisable() override;
    void OnFieldsChanged() override;
};

/// Tells the group around a scroll view how large its content would like to be, up to a limit along each axis: a
/// panel then fits a short text and scrolls a long one. It takes part in the rebuilds of the group, so a content
/// that changes size resizes the panel. It sizes nothing itself; the content is usually sized by its own fitter.
class ViewportFitter : public Behaviour, public LayoutSource, public LayoutController {
public:
    static void Describe(TypeBuilder<ViewportFitter>& type);

    Handle<UiRect> content;  ///< Whose preferred size is reported; a child of this object, usually the scroll view's.
    bool fitWidth = false;   ///< Along that axis the content's preferred size is reported; along another, nothing.
    bool fitHeight = true;
    float maxWidth = -1;  ///< Units; below 0, no limit.
    float maxHeight = -1;
    int layoutPriority = 1;

    void CalculateLayoutInput(int axis) override;
    float MinSize(int) const override { return -1; }
    float PreferredSize(int axis) const override { return preferred[axis]; }
    float FlexibleSize(int) const override { return -1; }
    int LayoutPriority() const override { return layoutPriority; }
    void SetLayout(int) override {}

private:
    void OnEnable() override;
    void OnDisable() override;
    void OnFieldsChanged() override { OnEnable(); }

    float preferred[2] = {-1, -1};
};

/// Keeps its rectangle at an aspect ratio, at once whenever it or its parent changes size.
class AspectFitter : public Behaviour {
public:
    static void Describe(TypeBuilder<AspectFitter>& type);

    enum class Mode { None, WidthControlsHeight, HeightControlsWidth, FitInParent, EnvelopeParent };
    Mode aspectMode = Mode::None;
    float aspectRatio = 1;  ///< Width divided by height.

    void Fit();

private:
    void OnEnable() override;
    void OnFieldsChanged() override { Fit(); }
    bool fitting = false;
};

}  // namespace Engine
