#include "ui/notices/notice_lane.h"

#include <algorithm>
#include <cmath>
#include <optional>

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
    type.Requires<UiRect>().Field("margin", &NoticeKeepClear::margin);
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
    const UiRect* area = Require<UiRect>().ParentRect();
    if (!area) return 0;
    Rect home = stack->ScreenRect();
    home.y -= Shift() * unit;
    const Rect screen = area->ScreenRect();
    const float edge = edgeMargin * unit;

    std::vector<Rect> obstacles;
    for (const NoticeKeepClear* mark : marks) {
        if (!mark->Owner().IsActiveInHierarchy()) continue;
        const Rect box = mark->Require<UiRect>().ScreenRect();
        if (!box.IsEmpty()) obstacles.push_back(Grown(box, mark->margin * unit));
    }
    // How much of the marks the stack covers when shifted so; none at all when it would leave the screen, or pass
    // into the margins at its edges.
    const auto covered = [&](float shift, float margin) -> std::optional<float> {
        Rect at = home;
        at.y += shift;
        if (shift != 0 && (at.y < screen.y + margin || at.YMax() > screen.YMax() - margin)) return std::nullopt;
        float area = 0;
        for (const Rect& obstacle : obstacles) {
            if (!Overlap(at, obstacle)) continue;
            area += (std::min(at.XMax(), obstacle.XMax()) - std::max(at.x, obstacle.x)) *
                    (std::min(at.YMax(), obstacle.YMax()) - std::max(at.y, obstacle.y));
        }
        return area;
    };
    std::vector<float> shifts{0};
    for (const Rect& obstacle : obstacles) {
        shifts.push_back(obstacle.y - home.YMax());  // just under it
        shifts.push_back(obstacle.YMax() - home.y);  // just over it
    }
    std::ranges::stable_sort(shifts, {}, [](float shift) { return std::abs(shift); });
    for (const float shift : shifts) {
        if (covered(shift, edge) == 0.0f) return shift;
    }
    // Nowhere clear within the margins: then where it covers least, into the margins if need be.
    float best = 0, least = *covered(0, 0);
    for (const float shift : shifts) {
        if (const auto cover = covered(shift, 0); cover && *cover < least) {
            best = shift;
            least = *cover;
        }
    }
    return best;
}

ENGINE_REGISTER(NoticeKeepClear, NoticeLane);

}  // namespace Morvane
