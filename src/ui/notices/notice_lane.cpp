#include "ui/notices/notice_lane.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/layout.h"

namespace Morvane {

using namespace Engine;

namespace {

std::vector<NoticeKeepClear*> marks;

bool Overlap(const Rect& a, const Rect& b) {
    return a.x < b.XMax() && b.x < a.XMax() && a.y < b.YMax() && b.y < a.YMax();
}

Rect Grown(Rect box, float by) {
    return {box.x - by, box.y - by, box.width + 2 * by, box.height + 2 * by};
}

}  // namespace

void NoticeKeepClear::Describe(TypeBuilder<NoticeKeepClear>& type) {
    type.Requires<UiRect>().Field("margin", &NoticeKeepClear::margin).Field("onCover", &NoticeKeepClear::onCover);
}

const std::vector<NoticeKeepClear*>& NoticeKeepClear::Marks() {
    return marks;
}

void NoticeKeepClear::OnEnable() {
    if (std::ranges::find(marks, this) == marks.end()) marks.push_back(this);
}

void NoticeKeepClear::OnDisable() {
    std::erase(marks, this);
}

void NoticeLane::Describe(TypeBuilder<NoticeLane>& type) {
    type.Requires<UiRect>().Field("stack", &NoticeLane::stack).Field("edgeMargin", &NoticeLane::edgeMargin);
}

float NoticeLane::Shift() const {
    return Require<UiRect>().AnchoredPosition().y;
}

void NoticeLane::OnAfterUpdate() {
    // After the frame's own changes, so that the stack's newest notification counts.
    UiRect& lane = Require<UiRect>();
    const Rect band = lane.ScreenRect();
    const float unit = band.height / std::max(lane.Size().y, 1.0f);  // pixels per unit of the canvas
    float shift = 0;
    if (stack && stack->Owner().ChildCount() > 0 && unit > 0) shift = ClearShift(unit) / unit;
    // Whole units, so that a stack that stands still is not moved by rounding.
    shift = std::round(shift);
    if (shift != lane.AnchoredPosition().y) lane.SetAnchoredPosition({lane.AnchoredPosition().x, shift});
}

float NoticeLane::ClearShift(float unit) const {
    const UiRect* band = Require<UiRect>().ParentRect();
    if (!band) return 0;
    const float shifted = Shift() * unit;
    const Rect screen = band->ScreenRect();
    const float edge = edgeMargin * unit;
    const auto atHome = [shifted](const UiRect& rect) {
        Rect box = rect.ScreenRect();
        box.y -= shifted;
        return box;
    };
    const Rect home = atHome(*stack);

    // What a cover hides below itself does not count while it is shown.
    const bool covered = std::ranges::any_of(
        marks, [](const NoticeKeepClear* mark) { return mark->onCover && mark->Owner().IsActiveInHierarchy(); });
    std::vector<Rect> obstacles;
    for (const NoticeKeepClear* mark : marks) {
        if (!mark->Owner().IsActiveInHierarchy() || (covered && !mark->onCover)) continue;
        const Rect box = mark->Require<UiRect>().ScreenRect();
        if (!box.IsEmpty()) obstacles.push_back(Grown(box, mark->margin * unit));
    }
    std::vector<float> shifts{0};
    for (const Rect& obstacle : obstacles) {
        shifts.push_back(obstacle.y - home.YMax());  // just under it
        shifts.push_back(obstacle.YMax() - home.y);  // just over it
    }
    std::ranges::stable_sort(shifts, {}, [](float shift) { return std::abs(shift); });
    // Whether a part of the stack, shifted so, stays on the screen (within its margins, or at all) and clear of
    // every mark.
    const auto clear = [&](const Rect& part, float shift, float margin) {
        Rect at = part;
        at.y += shift;
        if (shift != 0 && (at.y < screen.y + margin || at.YMax() > screen.YMax() - margin)) return false;
        return std::ranges::none_of(obstacles, [&](const Rect& obstacle) { return Overlap(at, obstacle); });
    };
    for (const float margin : {edge, 0.0f}) {
        for (const float shift : shifts) {
            if (clear(home, shift, margin)) return shift;
        }
    }
    // No room for the whole stack: the newest notification, at its foot, is the one kept clear.
    const SceneObject* newest = nullptr;
    for (const SceneObject* child : stack->Owner().Children()) {
        if (child->IsActive() && child->Get<UiRect>() && !IgnoredByLayout(*child)) newest = child;
    }
    if (!newest) return 0;
    const Rect part = atHome(newest->Require<UiRect>());
    for (const Rect& obstacle : obstacles) shifts.push_back(obstacle.y - part.YMax());
    std::ranges::stable_sort(shifts, {}, [](float shift) { return std::abs(shift); });
    for (const float shift : shifts) {
        if (clear(part, shift, edge)) return shift;
    }
    return 0;
}

ENGINE_REGISTER(NoticeKeepClear, NoticeLane);

}  // namespace Morvane
