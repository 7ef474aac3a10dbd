#pragma once

#include <algorithm>
#include <memory>

#include "spaceplanner/model/plan_elements.h"

namespace Morvane::SpacePlanner {

/// How two loops of corners lie to each other. Rooms and the loops that room detection finds follow the same rules;
/// a loop here has a `verticeList` of corners, `Contains(corner)`, `IsInside(point)`, `IsInside(corner, borders)`
/// and `Centroid()`.
namespace LoopRelations {

inline const SpacePlannerVertice* CornerOf(const std::shared_ptr<SpacePlannerVertice>& corner) {
    return corner.get();
}

inline const SpacePlannerVertice* CornerOf(const StrongRef<SpacePlannerVertice>& corner) {
    return corner.objectRef.get();
}

/// Every corner of `loop` that `other` does not share lies inside `other`; when it shares them all, the centre of
/// `loop` does. A loop does not lie inside itself.
template <class Loop>
bool LiesInside(const Loop& loop, const Loop& other) {
    if (&other == &loop) return false;
    bool anyOwn = false;
    for (const auto& held : loop.verticeList) {
        const SpacePlannerVertice* corner = CornerOf(held);
        if (!corner || other.Contains(corner)) continue;
        anyOwn = true;
        if (!other.IsInside(*corner, false)) return false;
    }
    return anyOwn || other.IsInside(loop.Centroid());
}

/// All corners of `loop` are corners of `other`, and its centre lies inside `other`.
template <class Loop>
bool IsSubLoopOf(const Loop& loop, const Loop& other) {
    if (&other == &loop || !other.IsInside(loop.Centroid())) return false;
    return std::ranges::all_of(loop.verticeList, [&](const auto& held) { return other.Contains(CornerOf(held)); });
}

/// The loops share a corner; a loop touches itself.
template <class Loop>
bool Touches(const Loop& loop, const Loop& other) {
    if (&other == &loop) return true;
    return std::ranges::any_of(loop.verticeList, [&](const auto& held) { return other.Contains(CornerOf(held)); });
}

}  // namespace LoopRelations

}  // namespace Morvane::SpacePlanner
