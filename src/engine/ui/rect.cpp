/*
 * Places a UI element from its anchors, pivot, anchored position and size delta, and converts
 * between its own space, the world and the screen. Setters change the stored values and call
 * Apply, which takes the parent's size and runs Follow; that writes the object's position, goes
 * down the child rectangles and then reports a new size or pivot. In the other direction,
 * OwnerMoved turns a move of the object itself into a new anchored position. The size is kept from
 * the last placement, so LocalRect and what builds on it are current only after Apply has run.
 */
#include "engine/ui/rect.h"

#include <limits>

#include "engine/render/components/camera.h"
#include "engine/ui/canvas.h"
#include "engine/ui/layout.h"

namespace Engine {

void UiRect::Describe(TypeBuilder<UiRect>& type) {
    type.ObjectKey("rect")
        .Field("anchorMin", &UiRect::anchorMin, &UiRect::SetAnchorMin)
        .Field("anchorMax", &UiRect::anchorMax, &UiRect::SetAnchorMax)
        .Field("pivot", &UiRect::pivot, &UiRect::SetPivot)
        .Field("position", &UiRect::anchoredPosition, &UiRect::SetAnchoredPosition)
        .Field("size", &UiRect::sizeDelta, &UiRect::SetSizeDelta)
        .Property("offsetMin", &UiRect::OffsetMin, &UiRect::SetOffsetMin)
        .Property("offsetMax", &UiRect::OffsetMax, &UiRect::SetOffsetMax)
        .Property("localPosition", &UiRect::LocalPosition, &UiRect::SetLocalPosition)
        .Property("width", [](UiRect& rect) { return rect.Size().x; })
        .Property("height", [](UiRect& rect) { return rect.Size().y; });
}

void UiRect::SetAnchorMin(Vec2 value) {
    anchorMin = value;
    Apply();
}

void UiRect::SetAnchorMax(Vec2 value) {
    anchorMax = value;
    Apply();
}

void UiRect::SetAnchors(Vec2 min, Vec2 max) {
    anchorMin = min;
    anchorMax = max;
    Apply();
}

void UiRect::SetPivot(Vec2 value) {
    pivot = value;
    Apply();
}

void UiRect::SetAnchoredPosition(Vec2 value) {
    anchoredPosition = value;
    Apply();
}

void UiRect::SetSizeDelta(Vec2 value) {
    sizeDelta = value;
    Apply();
}

void UiRect::SetOffsetMin(Vec2 value) {
    // Size and position change together so that the upper right corner stays. With size delta 100,
    // pivot 0.5 and position 0, the offset is -50; writing -70 gives a change of -20, size delta
    // 120 and position -10, and OffsetMax is still 50.
    const Vec2 change = value - OffsetMin();
    sizeDelta -= change;
    anchoredPosition += change * (Vec2(1) - pivot);
    Apply();
}

void UiRect::SetOffsetMax(Vec2 value) {
    const Vec2 change = value - OffsetMax();
    sizeDelta += change;
    anchoredPosition += change * pivot;
    Apply();
}

UiRect* UiRect::ParentRect() const {
    SceneObject* parent = Owner().Parent();
    return parent ? parent->Get<UiRect>() : nullptr;
}

namespace {
/// The parent's size and pivot, or a point for an element that stands alone.
std::pair<Vec2, Vec2> ParentFrame(const UiRect* parent) {
    // The size of zero cancels both anchors and pivot out of LocalPosition, which is then just the
    // anchored position.
    if (!parent) return {Vec2(0), Vec2(0.5f)};
    return {parent->Size(), parent->Pivot()};
}
}  // namespace

Vec2 UiRect::LocalPosition() const {
    const auto [parentSize, parentPivot] = ParentFrame(ParentRect());
    // The anchors' reference point, as a fraction of the parent. Anchors (0, 1) and (1, 1) with
    // pivot (0.5, 1) give (0.5, 1); in an 800 by 600 parent with a centred pivot and position (0,
    // -20), the result is (0, 280).
    const Vec2 reference = anchorMin + (anchorMax - anchorMin) * pivot;
    return (reference - parentPivot) * parentSize + anchoredPosition;
}

void UiRect::SetLocalPosition(Vec2 value) {
    anchoredPosition += value - LocalPosition();
    Apply();
}

Rect UiRect::LocalRect() const {
    return Rect::FromMinSize(-pivot * size, size);
}

void UiRect::SetSizeAlong(int axis, float wanted) {
    const auto [parentSize, parentPivot] = ParentFrame(ParentRect());
    // The part that the anchors already span is taken off: between anchors 0 and 1 of a parent 800
    // wide, a wanted 760 is stored as -40.
    sizeDelta[axis] = wanted - parentSize[axis] * (anchorMax[axis] - anchorMin[axis]);
    Apply();
}

std::array<Vec3, 4> UiRect::LocalCorners() const {
    const Rect r = LocalRect();
    return {Vec3(r.x, r.y, 0), Vec3(r.x, r.YMax(), 0), Vec3(r.XMax(), r.YMax(), 0), Vec3(r.XMax(), r.y, 0)};
}

std::array<Vec3, 4> UiRect::WorldCorners() const {
    auto corners = LocalCorners();
    for (Vec3& corner : corners) corner = Owner().PointToWorld(corner);
    return corners;
}

std::optional<Vec2> UiRect::ScreenToLocal(Vec2 screen, const Camera* camera) const {
    const Mat4 toLocal = glm::inverse(Owner().WorldMatrix());
    if (!camera) return Vec2(toLocal * Vec4(screen, 0, 1));
    const Ray ray = camera->ScreenPointToRay(screen);
    const Vec3 origin = toLocal * Vec4(ray.origin, 1);
    // A w of 0 keeps the translation out of the direction. The element lies at z 0 of its own
    // space, so the distance solves origin.z + distance * direction.z = 0, and a negative one
    // means that the plane is behind the ray.
    const Vec3 direction = toLocal * Vec4(ray.direction, 0);
    if (std::abs(direction.z) < 1e-9f) return std::nullopt;
    const float distance = -origin.z / direction.z;
    if (distance < 0) return std::nullopt;
    return Vec2(origin + direction * distance);
}

Rect UiRect::ScreenRect() const {
    Canvas* canvas = Owner().FindInParents<Canvas>();
    const Camera* camera = canvas ? canvas->DrawingRoot().EventCamera() : nullptr;
    // lowest() is the most negative float; min() would be a small positive one and spoil the
    // maximum for negative coordinates.
    Vec2 low(std::numeric_limits<float>::max()), high(std::numeric_limits<float>::lowest());
    for (const Vec3& corner : WorldCorners()) {
        const Vec2 seen = camera ? Vec2(camera->WorldToScreenPoint(corner)) : Vec2(corner);
        low = glm::min(low, seen);
        high = glm::max(high, seen);
    }
    return Rect::FromMinMax(low, high);
}

bool UiRect::ContainsScreenPoint(Vec2 screen, const Camera* camera) const {
    const auto local = ScreenToLocal(screen, camera);
    if (!local) return false;
    const Rect r = LocalRect();
    return local->x >= r.x && local->x <= r.XMax() && local->y >= r.y && local->y <= r.YMax();
}

void UiRect::SetInsetAndSizeFromParentEdge(RectEdge edge, float inset, float wanted) {
    const int axis = edge == RectEdge::Left || edge == RectEdge::Right ? 0 : 1;
    const bool farEdge = edge == RectEdge::Right || edge == RectEdge::Top;
    const float anchor = farEdge ? 1.0f : 0.0f;
    anchorMin[axis] = anchor;
    anchorMax[axis] = anchor;
    sizeDelta[axis] = wanted;
    // The pivot's distance from the edge is the inset plus the part of the size between them. For
    // Right with inset 10, size 100 and pivot 0.25 that is -10 - 75 = -85, which puts the right
    // edge at -10.
    anchoredPosition[axis] = farEdge ? -inset - wanted * (1 - pivot[axis]) : inset + wanted * pivot[axis];
    Apply();
}

void UiRect::Apply() {
    if (!attached) return;
    const auto [parentSize, parentPivot] = ParentFrame(ParentRect());
    Follow(parentSize, parentPivot, true);
}

void UiRect::Follow(Vec2 parentSize, Vec2 parentPivot, bool notify) {
    if (!attached) return;
    const Vec2 newSize = parentSize * (anchorMax - anchorMin) + sizeDelta;
    // A graphic's mesh is laid out around the pivot, so a new pivot redraws it as a new size does.
    const bool resized = newSize != size || pivot != placedPivot;
    size = newSize;
    placedPivot = pivot;
    const Vec2 reference = anchorMin + (anchorMax - anchorMin) * pivot;
    const Vec2 position = (reference - parentPivot) * parentSize + anchoredPosition;
    SceneObject& owner = Owner();
    const Vec3 current = owner.LocalPosition();
    if (current.x != position.x || current.y != position.y) {
        // Writing the position raises onLocalPoseChanged, which calls OwnerMoved; the flag keeps
        // this move from being taken for one made from outside.
        placing = true;
        owner.SetLocalPosition(Vec3(position, current.z));
        placing = false;
    }
    // Children come after the new size is stored, since they measure against it, and before
    // onResized, so that listeners find them placed. A child without a UiRect ends the walk on its
    // branch, as ParentRect looks no further than the direct parent.
    for (SceneObject* child : Owner().Children()) {
        if (auto* rect = child->Get<UiRect>()) rect->Follow(size, pivot, notify);
    }
    if (resized && notify) {
        MarkLayoutForRebuild(*this);
        onResized.Raise();
    }
}

void UiRect::OwnerMoved() {
    if (placing) return;
    const Vec2 now(Owner().LocalPosition());
    const Vec2 wanted = LocalPosition();
    // The difference goes into the stored value, or the next Apply would put the object back where
    // it was.
    if (now != wanted) anchoredPosition += now - wanted;
}

void UiRect::OnAttached() {
    // Set before Apply, which does nothing until then. The stored values then replace the x and y
    // that the object had.
    attached = true;
    WhileAlive(Owner().onLocalPoseChanged.Subscribe([this] { OwnerMoved(); }));
    Apply();
}

void UiRect::OnParentChanged() {
    Apply();
    // Marked here as well because Follow marks the layout only when the size or pivot changed, and
    // a new parent may leave both alone.
    MarkLayoutForRebuild(*this);
    onParentChanged.Raise();
}

void UiRect::OnChildrenChanged() {
    MarkLayoutForRebuild(*this);
    // A new order of the children is a new order of drawing.
    if (auto* canvas = FindInParents<Canvas>()) canvas->SetDirty();
    onChildrenChanged.Raise();
}

ENGINE_REGISTER(UiRect);

}  // namespace Engine
