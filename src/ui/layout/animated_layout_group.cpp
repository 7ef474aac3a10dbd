/*
 * Moves children to their layout slots over time, with one coroutine per child and axis. The
 * layout pass hands each slot to `SetChildAlongAxis`, which records the target in `crList` and
 * starts `RectLayoutRoutine`; that routine eases the child there and removes its own record. The
 * list lets a repeated layout pass recognise a glide already under way. Disabling the group stops
 * the glides and puts their children at the targets.
 */
#include "ui/layout/animated_layout_group.h"

#include <algorithm>
#include <cmath>

#include "engine/core/loop/time.h"
#include "engine/core/maths/scalars.h"

namespace Morvane {

using namespace Engine;

namespace {

RectEdge EdgeOf(int axis) {
    return axis == 0 ? RectEdge::Left : RectEdge::Top;
}

/// How far the child's near edge stands inward from its parent's left or top edge.
float InsetOf(const UiRect& child, const UiRect& parent, int axis) {
    // Local y grows upwards while the inset grows downwards, hence the subtraction from the top
    // edge: with the top at 50 and the child's corner at 20, the inset is 30.
    const Rect area = parent.LocalRect();
    const auto corners = child.WorldCorners();
    if (axis == 0) return parent.Owner().PointToLocal(corners[0]).x - area.x;
    return area.YMax() - parent.Owner().PointToLocal(corners[1]).y;
}

}  // namespace

void AnimatedLayoutGroup::Describe(TypeBuilder<AnimatedLayoutGroup>& type) {
    type.Base<LinearLayout>()
        .Field("animationTime", &AnimatedLayoutGroup::animationTime)
        .Field("disableAnimation", &AnimatedLayoutGroup::disableAnimation)
        .Property("glides", [](const AnimatedLayoutGroup& group) { return static_cast<int>(group.crList.size()); });
}

void AnimatedHorizontalOrVerticalLayoutGroup::Describe(TypeBuilder<AnimatedHorizontalOrVerticalLayoutGroup>& type) {
    using Self = AnimatedHorizontalOrVerticalLayoutGroup;
    type.Base<AnimatedLayoutGroup>()
        .Property("AnimationTime", &Self::AnimationTime, &Self::SetAnimationTime)
        .Property("DisableAnimation", &Self::DisableAnimation, &Self::SetDisableAnimation);
}

void AnimatedVerticalLayoutGroup::Describe(TypeBuilder<AnimatedVerticalLayoutGroup>& type) {
    type.Base<AnimatedHorizontalOrVerticalLayoutGroup>();
}

void AnimatedVerticalLayoutGroup::CalculateLayoutInput(int axis) {
    LayoutGroup::CalculateLayoutInput(axis);
    CalcAlongAxis(axis, true);
}

// The pointer goes into `crList`, so any insertion or removal there makes it stale; look the
// record up again afterwards.
AnimatedLayoutGroup::RoutineItem* AnimatedLayoutGroup::Find(const UiRect& child, int axis) {
    auto found = std::ranges::find_if(crList, [&](const RoutineItem& item) { return item.IsSameTarget(child, axis); });
    return found == crList.end() ? nullptr : &*found;
}

void AnimatedLayoutGroup::Remove(const UiRect* child, int axis) {
    std::erase_if(crList, [&](const RoutineItem& item) { return item.rTarget.Get() == child && item.axis == axis; });
}

void AnimatedLayoutGroup::SetChildAlongAxis(UiRect& child, int axis, float position, float size) {
    if (disableAnimation || !Owner().IsActiveInHierarchy()) {
        child.SetInsetAndSizeFromParentEdge(EdgeOf(axis), position, size);
        return;
    }
    if (RoutineItem* item = Find(child, axis)) {
        // Layout passes can ask for the same slot repeatedly; returning here keeps the running
        // glide from starting over each time.
        if (item->IsSameValue(position, size)) return;
        item->cr.Stop();
        Remove(&child, axis);
    }
    // The record goes in before the routine starts, because a routine with nothing to glide
    // reaches its end without waiting and looks for its record to remove. That is also why the
    // record is looked up again before the handle is stored.
    crList.push_back({.rTarget = &child, .axis = axis, .pos = position, .size = size});
    RoutineHandle started = StartRoutine(RectLayoutRoutine(&child, axis, position, size));
    if (RoutineItem* item = Find(child, axis)) item->cr = started;
    // Must follow the storing of the handle, since records whose routine is not running are
    // dropped.
    CleanDict();
}

Routine AnimatedLayoutGroup::RectLayoutRoutine(Handle<UiRect> child, int axis, float pos, float size) {
    Handle<UiRect> parent = child->ParentRect();
    const float startInset = parent ? InsetOf(*child, *parent, axis) : pos;
    const float startSize = child->SizeDelta()[axis];
    // A glide needs a change of more than half a unit in inset or size. From inset 10 to 10.4 at
    // the same size, the child is placed at once.
    if (std::abs(startInset - pos) > 0.5f || std::abs(startSize - size) > 0.5f) {
        float elapsed = 0;
        co_await NextFrame();
        while (true) {
            elapsed += Time::Delta();
            // Child and parent are checked again after every wait, as either may have gone
            // meanwhile. The time check comes before the division, so an `animationTime` of 0
            // never divides. With 1 second and frames of 0.25, t runs 0.25, 0.5, 0.75, and the
            // fourth step leaves the loop.
            if (!child || !parent || child->ParentRect() != parent.Get() || elapsed >= animationTime) break;
            const float t = elapsed / animationTime;
            child->SetInsetAndSizeFromParentEdge(EdgeOf(axis), SmoothStep(startInset, pos, t), SmoothStep(startSize, size, t));
            co_await NextFrame();
        }
    }
    // Sets the exact target, which the loop itself stops short of.
    if (child) child->SetInsetAndSizeFromParentEdge(EdgeOf(axis), pos, size);
    // The values are compared so that only the record of this very target is removed.
    if (RoutineItem* item = child ? Find(*child, axis) : nullptr; item && item->IsSameValue(pos, size)) {
        item->cr = {};
        Remove(child.Get(), axis);
    }
}

void AnimatedLayoutGroup::CleanDict() {
    std::erase_if(crList, [this](const RoutineItem& item) {
        return !item.rTarget || !item.rTarget->Owner().IsWithin(Owner()) || !item.cr.IsRunning();
    });
}

void AnimatedLayoutGroup::OnDisable() {
    // Cut off, the children land where they were going, and nothing is left waiting.
    for (RoutineItem& item : crList) {
        // Stopped before the child is placed, so no later step can move it off its target.
        item.cr.Stop();
        if (item.rTarget) item.rTarget->SetInsetAndSizeFromParentEdge(EdgeOf(item.axis), item.pos, item.size);
    }
    crList.clear();
    LinearLayout::OnDisable();
}

ENGINE_REGISTER(AnimatedVerticalLayoutGroup);

}  // namespace Morvane
