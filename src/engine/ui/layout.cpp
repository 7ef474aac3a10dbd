/*
 * Sizes and places UI rectangles: sources report minimum, preferred and flexible sizes, and
 * controllers turn them into positions. A change calls MarkLayoutForRebuild, which queues the
 * outermost controlled rectangle in the LayoutSystem service, and the Layout phase empties that
 * queue through RebuildMarkedLayouts. Rebuild reads inputs from the children up and then places
 * from the parents down, horizontal before vertical, because heights can depend on widths. Groups
 * gather their children during the horizontal input, and the later steps rely on that list.
 * AspectFitter stands apart and follows resize events directly.
 */
#include "engine/ui/layout.h"

#include <algorithm>
#include <cmath>

namespace Engine {

namespace {

/// Placements can change what an input depends on (a wrapped label, a flow): a rebuild repeats until the
/// inputs hold still, at most this often.
constexpr int kMostRepeats = 4;

/// The layouts waiting for a rebuild, and the one being rebuilt.
struct LayoutSystem {
    // Handles, because a marked rectangle can be destroyed before the step reaches it.
    std::vector<Handle<UiRect>> marked;
    // Null outside a rebuild. MarkLayoutForRebuild reads it to ignore marks that the rebuild
    // itself causes.
    UiRect* rebuilding = nullptr;
    int rebuilds = 0;
    Subscription step = Runtime::Current().AddStep(Phase::Layout, [] { RebuildMarkedLayouts(); });
};

// Creates the service when a run starts, so that its step does not depend on something asking for
// the service first.
const bool started = AtStartOfRun([] { Service<LayoutSystem>(); });

// A component that is not a Behaviour has no enabled state, so it counts as enabled.
bool Enabled(const Component& component) {
    const auto* behaviour = dynamic_cast<const Behaviour*>(&component);
    return !behaviour || behaviour->IsActiveAndEnabled();
}

bool HasController(const SceneObject& object) {
    for (Component* component : object.Components()) {
        if (dynamic_cast<LayoutController*>(component) && Enabled(*component)) return true;
    }
    return false;
}

/// The outermost rectangle of the chain of controlled parents above `rect`.
UiRect& LayoutRoot(const UiRect& rect) {
    // The climb stops at the first parent without an enabled controller, even if one sits higher
    // up: with A controlled, B not and C marked, where A holds B and B holds C, the root is C.
    auto* root = const_cast<UiRect*>(&rect);
    for (UiRect* parent = root->ParentRect(); parent && HasController(parent->Owner()); parent = parent->ParentRect()) {
        root = parent;
    }
    return *root;
}

// T may be an interface that does not derive from Component, hence the dynamic_cast. An object can
// hold several matches, and each enabled one is visited.
template <class T, class F>
void ForEachActive(SceneObject& object, const F& visit) {
    for (Component* component : object.Components()) {
        if (auto* found = dynamic_cast<T*>(component); found && Enabled(*component)) visit(*found);
    }
}

// Children go first, so a group can add up sizes that its children have already worked out. The
// sizes are appended in tree order, which lets Rebuild compare two passes entry by entry.
void InputPass(SceneObject& object, int axis, std::vector<LayoutSizes>& seen) {
    if (!object.IsActiveInHierarchy()) return;
    for (SceneObject* child : object.Children()) InputPass(*child, axis, seen);
    ForEachActive<LayoutSource>(object, [&](LayoutSource& source) { source.CalculateLayoutInput(axis); });
    if (auto* rect = object.Get<UiRect>()) seen.push_back(LayoutSizesOf(*rect, axis));
}

// Parents go first, so a child's controller divides the size that its parent has just given it.
// Controllers that set their own object's size run before those that place children, since the
// latter read that size.
void PlacementPass(SceneObject& object, int axis) {
    if (!object.IsActiveInHierarchy()) return;
    ForEachActive<LayoutController>(object, [&](LayoutController& c) {
        if (c.ControlsOwnSize()) c.SetLayout(axis);
    });
    ForEachActive<LayoutController>(object, [&](LayoutController& c) {
        if (!c.ControlsOwnSize()) c.SetLayout(axis);
    });
    // Each handle is tested just before use, so a child that is gone by then is skipped.
    for (const auto& child : object.ChildHandles()) {
        if (child) PlacementPass(*child, axis);
    }
}

void Rebuild(UiRect& root) {
    auto& system = Service<LayoutSystem>();
    // The previous value is kept and put back at the end, so a rebuild started within another one
    // leaves the outer one's mark filter intact.
    UiRect* outer = std::exchange(system.rebuilding, &root);
    ++system.rebuilds;
    SceneObject& top = root.Owner();
    std::vector<LayoutSizes> before;
    for (int pass = 0; pass < kMostRepeats; ++pass) {
        std::vector<LayoutSizes> inputs;
        InputPass(top, 0, inputs);
        InputPass(top, 1, inputs);
        // The first pass always places. Later passes stop once the inputs equal those of the pass
        // before: a wrapped label that grows from 20 to 40 high after its width is set causes a
        // second placement, and the third reading then finds nothing new.
        if (pass > 0 && inputs == before) break;
        PlacementPass(top, 0);
        PlacementPass(top, 1);
        before = std::move(inputs);
    }
    system.rebuilding = outer;
}

}  // namespace

// One enabled source that asks for it is enough; a disabled one has no say.
bool IgnoredByLayout(const SceneObject& object) {
    for (Component* component : object.Components()) {
        if (auto* source = dynamic_cast<LayoutSource*>(component); source && Enabled(*component) && source->IgnoresLayout()) {
            return true;
        }
    }
    return false;
}

// Minimum, preferred and flexible size are settled separately, so each can come from a different
// component on the object.
LayoutSizes LayoutSizesOf(const UiRect& rect, int axis) {
    LayoutSizes sizes;
    int minPriority = std::numeric_limits<int>::min();
    int preferredPriority = minPriority;
    int flexiblePriority = minPriority;
    ForEachActive<LayoutSource>(rect.Owner(), [&](const LayoutSource& source) {
        if (source.IgnoresLayout()) return;
        const int priority = source.LayoutPriority();
        // A negative value means no opinion. A higher priority replaces what is held, and equal
        // priorities keep the larger value: 100 at priority 0 and 40 at priority 1 give 40, while
        // both at priority 0 give 100. The order of the components does not matter.
        auto take = [priority](float value, float& into, int& held) {
            if (value < 0) return;
            if (priority > held) {
                into = value;
                held = priority;
            } else if (priority == held) {
                into = std::max(into, value);
            }
        };
        take(source.MinSize(axis), sizes.min, minPriority);
        take(source.PreferredSize(axis), sizes.preferred, preferredPriority);
        take(source.FlexibleSize(axis), sizes.flexible, flexiblePriority);
    });
    // Groups interpolate from minimum to preferred, so preferred must not be the smaller one.
    sizes.preferred = std::max(sizes.preferred, sizes.min);
    return sizes;
}

void MarkLayoutForRebuild(const UiRect& rect) {
    if (!Runtime::Exists()) return;
    auto& system = Service<LayoutSystem>();
    // Placing children raises resize events that mark their groups again. The repeats in Rebuild
    // already cover changes inside the tree being rebuilt, so only marks from outside it are
    // queued.
    if (system.rebuilding && rect.Owner().IsWithin(system.rebuilding->Owner())) return;
    UiRect& root = LayoutRoot(rect);
    // Many changes in a frame often share one root; it is queued once.
    if (std::ranges::find(system.marked, Handle<UiRect>(root)) == system.marked.end()) system.marked.emplace_back(root);
}

// Starts at the given rectangle without climbing to its layout root, and leaves the queue as it
// is, so a layout that was also marked is rebuilt again in the step.
void RebuildLayoutNow(UiRect& rect) {
    Rebuild(rect);
}

void RebuildMarkedLayouts() {
    auto& system = Service<LayoutSystem>();
    // A rebuild can mark layouts outside itself; those are settled in the same call, a bounded number of rounds.
    for (int round = 0; round < kMostRepeats && !system.marked.empty(); ++round) {
        // Taking the whole list leaves an empty one for marks made during this round. Whatever is
        // still marked after the last round waits for the next call.
        auto marked = std::exchange(system.marked, {});
        // Outer layouts first: an inner one inside a rebuilt outer one is settled already.
        std::erase_if(marked, [](const Handle<UiRect>& rect) { return !rect; });
        for (const auto& rect : marked) {
            const bool inside = std::ranges::any_of(marked, [&](const Handle<UiRect>& other) {
                return other != rect && rect->Owner().IsWithin(other->Owner());
            });
            if (!inside && rect) Rebuild(*rect);
        }
    }
}

int LayoutRebuildCount() {
    return Service<LayoutSystem>().rebuilds;
}

// Order 1 lets `follow` read settled sizes, and what it changes is still drawn in the same frame.
Subscription AfterLayout(std::function<void()> follow) {
    // The rebuild is a step of order 0 and the interface is drawn at 1000.
    return Runtime::Current().AddStep(Phase::Layout, std::move(follow), 1);
}

// Layout elements

void Padding::Describe(TypeBuilder<Padding>& type) {
    type.Field("left", &Padding::left)
        .Field("right", &Padding::right)
        .Field("top", &Padding::top)
        .Field("bottom", &Padding::bottom);
}

void LayoutElement::Describe(TypeBuilder<LayoutElement>& type) {
    type.Field("ignoreLayout", &LayoutElement::ignoreLayout)
        .Field("minWidth", &LayoutElement::minWidth)
        .Field("minHeight", &LayoutElement::minHeight)
        .Field("preferredWidth", &LayoutElement::preferredWidth)
        .Field("preferredHeight", &LayoutElement::preferredHeight)
        .Field("flexibleWidth", &LayoutElement::flexibleWidth)
        .Field("flexibleHeight", &LayoutElement::flexibleHeight)
        .Field("layoutPriority", &LayoutElement::layoutPriority);
}

void LayoutElement::OnEnable() {
    if (auto* rect = Get<UiRect>()) MarkLayoutForRebuild(*rect);
}

// Once disabled, the element no longer counts in LayoutSizesOf, so the layout has to be worked out
// again just as when it is enabled.
void LayoutElement::OnDisable() {
    OnEnable();
}

void LayoutElement::OnFieldsChanged() {
    OnEnable();
}

void LayoutElement::SetPreferredHeight(float height) {
    // Setting the same height again costs no rebuild.
    if (height == preferredHeight) return;
    preferredHeight = height;
    OnEnable();
}

// Groups

void LayoutGroup::Describe(TypeBuilder<LayoutGroup>& type) {
    type.Requires<UiRect>()
        .Field("padding", &LayoutGroup::padding)
        .Field("childAlignment", &LayoutGroup::childAlignment);
}

// The list is built once per input pass, on the horizontal axis, and reused for the vertical input
// and both placements. Derived groups must call this before they read Children().
void LayoutGroup::CalculateLayoutInput(int axis) {
    if (axis != 0) return;
    children.clear();
    for (SceneObject* child : Owner().Children()) {
        if (!child->IsActive()) continue;
        auto* rect = child->Get<UiRect>();
        if (!rect) continue;
        if (IgnoredByLayout(*child)) continue;
        children.push_back(rect);
    }
}

void LayoutGroup::SetDirty() {
    if (auto* rect = Get<UiRect>(); rect && Owner().GetScene()) MarkLayoutForRebuild(*rect);
}

// Reads the alignment as a 3 by 3 table in row order and returns 0, 0.5 or 1. Index 5 gives 5 % 3
// = 2, so 1 across, and 5 / 3 = 1, so 0.5 down.
float LayoutGroup::AlignmentOnAxis(int axis) const {
    const int index = static_cast<int>(childAlignment);
    return (axis == 0 ? index % 3 : index / 3) * 0.5f;
}

// Shares out the room that is left: with 300 available, 200 required and centre alignment, the
// content starts 50 after the padding. Content that is too large gives a negative share, so
// centred content runs over equally on both sides.
float LayoutGroup::StartOffset(int axis, float required) const {
    const float available = OwnRect().Size()[axis] - padding.Along(axis);
    return padding.Start(axis) + (available - required) * AlignmentOnAxis(axis);
}

// Positions count from the left and top edges, so a larger vertical position is further down.
void LayoutGroup::SetChildAlongAxis(UiRect& child, int axis, float position, float size) {
    child.SetInsetAndSizeFromParentEdge(axis == 0 ? RectEdge::Left : RectEdge::Top, position, size);
}

// These also fire while a rebuild resizes the group; MarkLayoutForRebuild drops those marks.
void LayoutGroup::OnAttached() {
    WhileAlive(OwnRect().onResized.Subscribe([this] { SetDirty(); }));
    WhileAlive(OwnRect().onChildrenChanged.Subscribe([this] { SetDirty(); }));
}

void LayoutGroup::OnEnable() {
    SetDirty();
}

void LayoutGroup::OnDisable() {
    SetDirty();
}

void LinearLayout::Describe(TypeBuilder<LinearLayout>& type) {
    type.Base<LayoutGroup>()
        .Field("spacing", &LinearLayout::spacing)
        .Field("childControlWidth", &LinearLayout::childControlWidth)
        .Field("childControlHeight", &LinearLayout::childControlHeight)
        .Field("childForceExpandWidth", &LinearLayout::childForceExpandWidth)
        .Field("childForceExpandHeight", &LinearLayout::childForceExpandHeight);
}

LayoutSizes LinearLayout::ChildSizes(const UiRect& child, int axis) const {
    const bool controls = axis == 0 ? childControlWidth : childControlHeight;
    const bool expands = axis == 0 ? childForceExpandWidth : childForceExpandHeight;
    LayoutSizes sizes;
    if (controls) {
        sizes = LayoutSizesOf(child, axis);
    } else {
        // A child whose size is not controlled reports its present size as both minimum and
        // preferred, so the group neither shrinks nor grows it.
        sizes.min = sizes.preferred = child.Size()[axis];
    }
    if (expands) sizes.flexible = std::max(sizes.flexible, 1.0f);
    return sizes;
}

// Along the group's direction sizes add up; across it the largest child decides. With paddings of
// 10 in total, spacing 5 and children preferring 40 and 60, the preferred size is 115 along and 70
// across.
void LinearLayout::CalcAlongAxis(int axis, bool vertical) {
    const float along = padding.Along(axis);
    LayoutSizes total{along, along, 0};
    // True when `axis` is the direction in which the children follow one another.
    const bool main = (axis == 1) == vertical;
    for (const UiRect* child : Children()) {
        const LayoutSizes sizes = ChildSizes(*child, axis);
        if (main) {
            total.min += sizes.min + spacing;
            total.preferred += sizes.preferred + spacing;
            total.flexible += sizes.flexible;
        } else {
            total.min = std::max(total.min, sizes.min + along);
            total.preferred = std::max(total.preferred, sizes.preferred + along);
            total.flexible = std::max(total.flexible, sizes.flexible);
        }
    }
    // The loop added a spacing after each child, and the last child has none after it.
    if (main && !Children().empty()) {
        total.min -= spacing;
        total.preferred -= spacing;
    }
    total.preferred = std::max(total.preferred, total.min);
    SetTotals(axis, total);
}

void LinearLayout::SetChildrenAlongAxis(int axis, bool vertical) {
    const float size = OwnRect().Size()[axis];
    const bool controls = axis == 0 ? childControlWidth : childControlHeight;
    const bool main = (axis == 1) == vertical;
    const float inner = size - padding.Along(axis);
    if (!main) {
        for (UiRect* child : Children()) {
            const LayoutSizes sizes = ChildSizes(*child, axis);
            // Across the group, a child with a flexible size takes the whole inner size and others
            // stop at their preferred one: with 200 inside and a preferred 120, that is 200 or
            // 120. Neither goes below the minimum.
            const float wanted = controls ? std::clamp(inner, sizes.min, sizes.flexible > 0 ? size : sizes.preferred)
                                          : child->Size()[axis];
            SetChildAlongAxis(*child, axis, StartOffset(axis, wanted), wanted);
        }
        return;
    }
    const LayoutSizes total{MinSize(axis), PreferredSize(axis), FlexibleSize(axis)};
    float position = padding.Start(axis);
    // Alignment matters only when there is room to spare and no flexible child to take it.
    // StartOffset removes the padding itself, so it is taken out of the total here.
    if (total.flexible == 0 && total.preferred < size)
        position = StartOffset(axis, total.preferred - padding.Along(axis));
    // How far the children get from minimum to preferred. Two children of 50 to 100 with spacing
    // 10 in a group of 160 give (160 - 110) / (210 - 110) = 0.5, so each is 75. Equal totals would
    // divide by zero, and below the minimum the children keep their minimum and run over.
    const float k =
        total.min == total.preferred ? 0 : std::clamp((size - total.min) / (total.preferred - total.min), 0.0f, 1.0f);
    // Room beyond the preferred total is split by flexible weight: 100 spare with weights 1 and 3
    // adds 25 and 75.
    const float perFlexible =
        size > total.preferred && total.flexible > 0 ? (size - total.preferred) / total.flexible : 0;
    for (UiRect* child : Children()) {
        const LayoutSizes sizes = ChildSizes(*child, axis);
        const float childSize = sizes.min + (sizes.preferred - sizes.min) * k + sizes.flexible * perFlexible;
        SetChildAlongAxis(*child, axis, position, controls ? childSize : child->Size()[axis]);
        position += (controls ? childSize : child->Size()[axis]) + spacing;
    }
}

void HorizontalLayout::CalculateLayoutInput(int axis) {
    LayoutGroup::CalculateLayoutInput(axis);
    CalcAlongAxis(axis, false);
}

void VerticalLayout::CalculateLayoutInput(int axis) {
    LayoutGroup::CalculateLayoutInput(axis);
    CalcAlongAxis(axis, true);
}

void GridLayout::Describe(TypeBuilder<GridLayout>& type) {
    type.Base<LayoutGroup>()
        .Field("cellSize", &GridLayout::cellSize)
        .Field("spacing", &GridLayout::spacing)
        .Field("startCorner", &GridLayout::startCorner)
        .Field("startAxis", &GridLayout::startAxis)
        .Field("constraint", &GridLayout::constraint)
        .Field("constraintCount", &GridLayout::constraintCount)
        .Field("fillWidth", &GridLayout::fillWidth)
        .Field("scaleCells", &GridLayout::scaleCells);
}

// Widening needs a free column count and rows that fill across. A positive cell width is required
// because CellSizeNow and SetLayout divide by it.
bool GridLayout::FillsWidth() const {
    return fillWidth && constraint == Constraint::Flexible && startAxis == Axis::Horizontal && cellSize.x > 0;
}

// n cells have n - 1 gaps, so one spacing is added to the room before dividing: 320 wide with
// cells of 100 and spacing 10 gives 330 / 110 = 3. The small addition keeps an exact fit from
// being rounded down to one column fewer.
int GridLayout::ColumnsThatFit() const {
    const float room = OwnRect().Size().x - padding.Along(0) + spacing.x;
    return std::max(static_cast<int>(std::floor(room / (cellSize.x + spacing.x) + 0.001f)), 1);
}

// Widens the cells until the columns fill the row, and keeps their proportions. Cells of 100 x 50
// with spacing 10 in a width of 350 make 3 columns of (350 - 20) / 3 = 110, so the height becomes
// 55.
Vec2 GridLayout::CellSizeNow() const {
    if (!FillsWidth()) return cellSize;
    const int columns = ColumnsThatFit();
    const float room = OwnRect().Size().x - padding.Along(0) - spacing.x * static_cast<float>(columns - 1);
    const float width = std::max(room / static_cast<float>(columns), cellSize.x);
    return {width, cellSize.y * width / cellSize.x};
}

// Divisions round up so that a partly filled line counts: 7 children in 3 columns need (7 + 2) / 3
// = 3 rows.
IVec2 GridLayout::CellCounts() const {
    const int count = static_cast<int>(Children().size());
    const int fixed = std::max(constraintCount, 1);
    if (constraint == Constraint::FixedColumnCount) return {fixed, (count + fixed - 1) / fixed};
    if (constraint == Constraint::FixedRowCount) return {(count + fixed - 1) / fixed, fixed};
    const Vec2 room = OwnRect().Size() - Vec2(padding.Along(0), padding.Along(1)) + spacing;
    const Vec2 step = cellSize + spacing;
    IVec2 cells(1);
    if (startAxis == Axis::Horizontal) {
        // Never more columns than children, so two cells in a wide grid are aligned as a block of
        // two.
        cells.x = std::clamp(ColumnsThatFit(), 1, std::max(count, 1));
        cells.y = (count + cells.x - 1) / cells.x;
    } else {
        cells.y = std::clamp(static_cast<int>(std::floor(room.y / step.y + 0.001f)), 1, std::max(count, 1));
        cells.x = (count + cells.y - 1) / cells.y;
    }
    return cells;
}

void GridLayout::CalculateLayoutInput(int axis) {
    LayoutGroup::CalculateLayoutInput(axis);
    const int count = static_cast<int>(Children().size());
    int minCells = 1;
    int preferredCells = 1;
    const int fixed = std::max(constraintCount, 1);
    if (axis == 0) {
        if (constraint == Constraint::FixedColumnCount) {
            minCells = preferredCells = fixed;
        } else if (constraint == Constraint::FixedRowCount) {
            minCells = preferredCells = (count + fixed - 1) / fixed;
        } else {
            // Without a constraint the grid prefers to be about square, so 7 children ask for 3
            // columns, while its minimum stays at one.
            preferredCells = static_cast<int>(std::ceil(std::sqrt(static_cast<float>(count))));
        }
    } else {
        // The row count comes from the present width, so it can change after the horizontal
        // placement; the next pass of Rebuild picks that up.
        minCells = preferredCells = std::max(CellCounts().y, constraint == Constraint::FixedRowCount ? fixed : 1);
    }
    // Across, what the group asks for stays at the smallest cell: the widened cells follow from the width it gets.
    const float cell = axis == 0 ? cellSize.x : CellSizeNow().y;
    auto extent = [&](int cells) { return padding.Along(axis) + (cell + spacing[axis]) * cells - spacing[axis]; };
    SetTotals(axis, {extent(minCells), std::max(extent(minCells), extent(preferredCells)), 0});
}

void GridLayout::SetLayout(int axis) {
    const IVec2 cells = CellCounts();
    const Vec2 cell = CellSizeNow();
    const bool right = startCorner == Corner::UpperRight || startCorner == Corner::LowerRight;
    const bool lower = startCorner == Corner::LowerLeft || startCorner == Corner::LowerRight;
    const Vec2 required(cells.x * cell.x + (cells.x - 1) * spacing.x,
                        cells.y * cell.y + (cells.y - 1) * spacing.y);
    const float start = StartOffset(axis, required[axis]);
    const float scale = FillsWidth() && scaleCells ? cell.x / cellSize.x : 1;
    for (std::size_t index = 0; index < Children().size(); ++index) {
        const int i = static_cast<int>(index);
        int column = startAxis == Axis::Horizontal ? i % cells.x : i / cells.y;
        int row = startAxis == Axis::Horizontal ? i / cells.x : i % cells.y;
        // Children are counted from the upper left, then mirrored for the other corners: with 3
        // columns, column 0 becomes 2.
        if (right) column = cells.x - 1 - column;
        if (lower) row = cells.y - 1 - row;
        const int place = axis == 0 ? column : row;
        const float near = start + (cell[axis] + spacing[axis]) * place;
        UiRect& child = *Children()[index];
        if (!scaleCells) {
            SetChildAlongAxis(child, axis, near, cell[axis]);
            continue;
        }
        // The child is scaled about its pivot: its rectangle moves so that the scaled one fills the cell.
        const float pivotFromNear = axis == 0 ? child.Pivot().x : 1 - child.Pivot().y;
        // With a width of 100, scale 1.1 and a centred pivot, the rectangle moves by 0.5 x 100 x
        // 0.1 = 5 and, once scaled, covers exactly 0 to 110 of its cell. The vertical pivot counts
        // from the bottom but the position from the top, hence 1 - y.
        SetChildAlongAxis(child, axis, near + pivotFromNear * cellSize[axis] * (scale - 1), cellSize[axis]);
        // One scale serves both axes, so it is set in the horizontal pass only. When the grid does
        // not fill its width the scale is 1, which undoes an earlier one.
        if (axis == 0 && child.Owner().LocalScale() != Vec3(scale, scale, 1))
            child.Owner().SetLocalScale(Vec3(scale, scale, 1));
    }
}

void FlowLayout::Describe(TypeBuilder<FlowLayout>& type) {
    type.Base<LayoutGroup>().Field("spacing", &FlowLayout::spacing).Field("fillColumns", &FlowLayout::fillColumns);
}

// As many columns as the widest child allows, and at least one: 320 of room with a widest child of
// 100 and spacing 10 gives 3.
int FlowLayout::ColumnCount(float room) const {
    float widest = 0;
    for (UiRect* child : Children()) widest = std::max(widest, LayoutSizesOf(*child, 0).preferred);
    if (widest + spacing.x <= 0) return 1;
    return std::max(1, static_cast<int>(std::floor((room + spacing.x) / (widest + spacing.x))));
}

float FlowLayout::ColumnWidth(float room) const {
    const auto columns = static_cast<float>(ColumnCount(room));
    return std::max(0.0f, (room - spacing.x * (columns - 1)) / columns);
}

// Limited to the room, so a child that is too wide gets a row to itself at the full width.
float FlowLayout::ChildWidth(UiRect& child, float room) const {
    return fillColumns ? ColumnWidth(room) : std::min(LayoutSizesOf(child, 0).preferred, room);
}

std::vector<std::vector<UiRect*>> FlowLayout::Rows(float width) const {
    std::vector<std::vector<UiRect*>> rows;
    const float room = width - padding.Along(0);
    if (fillColumns) {
        const auto columns = static_cast<std::size_t>(ColumnCount(room));
        for (UiRect* child : Children()) {
            if (rows.empty() || rows.back().size() == columns) rows.emplace_back();
            rows.back().push_back(child);
        }
        return rows;
    }
    float used = 0;
    for (UiRect* child : Children()) {
        const float childWidth = ChildWidth(*child, room);
        if (rows.empty() || (!rows.back().empty() && used + spacing.x + childWidth > room)) {
            rows.emplace_back();
            // Starts one spacing below zero, so that the first child of a row adds only its own
            // width.
            used = -spacing.x;
        }
        rows.back().push_back(child);
        used += spacing.x + childWidth;
    }
    return rows;
}

void FlowLayout::CalculateLayoutInput(int axis) {
    LayoutGroup::CalculateLayoutInput(axis);
    if (axis == 0) {
        float widest = 0;
        float all = -spacing.x;
        for (UiRect* child : Children()) {
            const LayoutSizes sizes = LayoutSizesOf(*child, 0);
            widest = std::max(widest, sizes.min);
            all += spacing.x + sizes.preferred;
        }
        // At least as wide as the widest child's minimum, ideally wide enough for all the children
        // in one row. The larger of the two is taken because the sum is just minus one spacing
        // when there are no children.
        SetTotals(0, {widest + padding.Along(0), std::max(all, widest) + padding.Along(0), 0});
        return;
    }
    // The height follows from the width that the last horizontal placement gave.
    float height = padding.Along(1);
    const auto rows = Rows(OwnRect().Size().x);
    for (const auto& row : rows) {
        float tallest = 0;
        for (UiRect* child : row) tallest = std::max(tallest, LayoutSizesOf(*child, 1).preferred);
        height += tallest;
    }
    if (!rows.empty()) height += spacing.y * static_cast<float>(rows.size() - 1);
    SetTotals(1, {height, height, 0});
}

// Works out both coordinates on each call but applies only those of `axis`. Heights read in the
// horizontal pass may still belong to the old widths; the vertical pass reads them again once the
// widths are set.
void FlowLayout::SetLayout(int axis) {
    const float room = OwnRect().Size().x - padding.Along(0);
    float y = padding.top;
    for (const auto& row : Rows(OwnRect().Size().x)) {
        float rowWidth = -spacing.x;
        float tallest = 0;
        for (UiRect* child : row) {
            rowWidth += spacing.x + ChildWidth(*child, room);
            tallest = std::max(tallest, LayoutSizesOf(*child, 1).preferred);
        }
        // Each row is aligned across on its own, so a short last row can be centred beneath full
        // ones.
        float x = padding.left + (room - rowWidth) * AlignmentOnAxis(0);
        for (UiRect* child : row) {
            const float width = ChildWidth(*child, room);
            const float height = LayoutSizesOf(*child, 1).preferred;
            if (axis == 0) {
                SetChildAlongAxis(*child, 0, x, width);
            } else {
                // Vertical alignment acts within the row: a child 20 high in a row 50 high moves
                // down by 15 when centred. The rows themselves always start at the top padding.
                SetChildAlongAxis(*child, 1, y + (tallest - height) * AlignmentOnAxis(1), height);
            }
            x += width + spacing.x;
        }
        y += tallest + spacing.y;
    }
}

// Fitters

void SizeFitter::Describe(TypeBuilder<SizeFitter>& type) {
    type.Requires<UiRect>()
        .Field("horizontalFit", &SizeFitter::horizontalFit)
        .Field("verticalFit", &SizeFitter::verticalFit);
}

// The sizes come from the sources on the same object, such as a group or a label beside the
// fitter.
void SizeFitter::SetLayout(int axis) {
    const Fit fit = axis == 0 ? horizontalFit : verticalFit;
    if (fit == Fit::Unconstrained) return;
    auto& rect = Require<UiRect>();
    const LayoutSizes sizes = LayoutSizesOf(rect, axis);
    rect.SetSizeAlong(axis, fit == Fit::MinSize ? sizes.min : sizes.preferred);
}

void SizeFitter::OnEnable() {
    MarkLayoutForRebuild(Require<UiRect>());
}

void SizeFitter::OnDisable() {
    OnEnable();
}

void SizeFitter::OnFieldsChanged() {
    OnEnable();
}

void ViewportFitter::Describe(TypeBuilder<ViewportFitter>& type) {
    type.Requires<UiRect>()
        .Field("content", &ViewportFitter::content)
        .Field("fitWidth", &ViewportFitter::fitWidth)
        .Field("fitHeight", &ViewportFitter::fitHeight)
        .Field("maxWidth", &ViewportFitter::maxWidth)
        .Field("maxHeight", &ViewportFitter::maxHeight)
        .Field("layoutPriority", &ViewportFitter::layoutPriority);
}

void ViewportFitter::CalculateLayoutInput(int axis) {
    // The content is a child, so its own input is already there.
    const bool fits = axis == 0 ? fitWidth : fitHeight;
    if (!fits || !content || !content->Owner().IsActiveInHierarchy()) {
        // A negative size is no opinion, so other sources on the object decide instead.
        preferred[axis] = -1;
        return;
    }
    const float wanted = LayoutSizesOf(*content, axis).preferred;
    const float limit = axis == 0 ? maxWidth : maxHeight;
    // A negative limit means none; otherwise content that prefers 500 with a limit of 300 gives
    // 300.
    preferred[axis] = limit < 0 ? wanted : std::min(wanted, limit);
}

void ViewportFitter::OnEnable() {
    MarkLayoutForRebuild(Require<UiRect>());
}

void ViewportFitter::OnDisable() {
    OnEnable();
}

void AspectFitter::Describe(TypeBuilder<AspectFitter>& type) {
    type.Requires<UiRect>()
        .Field("aspectMode", &AspectFitter::aspectMode)
        .Field("aspectRatio", &AspectFitter::aspectRatio)
        .Operation("Fit", &AspectFitter::Fit);
}

void AspectFitter::OnEnable() {
    auto& rect = Require<UiRect>();
    WhileEnabled(rect.onResized.Subscribe([this] { Fit(); }));
    if (UiRect* parent = rect.ParentRect()) WhileEnabled(parent->onResized.Subscribe([this] { Fit(); }));
    Fit();
}

void AspectFitter::Fit() {
    // Setting the size raises onResized, which calls Fit again; the flag stops that recursion. The
    // ratio is width over height, and since some modes divide by it, zero or less does nothing.
    if (fitting || !IsActiveAndEnabled() || aspectRatio <= 0) return;
    fitting = true;
    auto& rect = Require<UiRect>();
    const UiRect* parent = rect.ParentRect();
    const Vec2 parentSize = parent ? parent->Size() : Vec2(0);
    switch (aspectMode) {
        case Mode::None:
            break;
        case Mode::WidthControlsHeight:
            rect.SetSizeAlong(1, rect.Size().x / aspectRatio);
            break;
        case Mode::HeightControlsWidth:
            rect.SetSizeAlong(0, rect.Size().y * aspectRatio);
            break;
        case Mode::FitInParent:
        case Mode::EnvelopeParent: {
            const bool fitIn = aspectMode == Mode::FitInParent;
            Vec2 size(parentSize.y * aspectRatio, parentSize.y);
            // Starts from the parent's full height and switches to its full width when that suits
            // the mode. In a parent of 400 x 200 with ratio 1, fitting keeps 200 x 200 and
            // enveloping takes 400 x 400.
            if ((parentSize.x < size.x) == fitIn) size = Vec2(parentSize.x, parentSize.x / aspectRatio);
            rect.SetAnchors(Vec2(0), Vec2(1));
            rect.SetAnchoredPosition(Vec2(0));
            // The anchors span the parent, so the delta is the difference from its size: 200 x 200
            // in 400 x 200 gives -200 and 0.
            rect.SetSizeDelta(size - parentSize);
            break;
        }
    }
    fitting = false;
}

ENGINE_REGISTER(LayoutElement, HorizontalLayout, VerticalLayout, GridLayout, FlowLayout, SizeFitter, ViewportFitter,
                AspectFitter);

}  // namespace Engine
