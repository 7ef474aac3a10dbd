/*
 * Shows points of interest of a 3D scene on the 2D screen. For points at or beyond the screen's
 * border, PoiHubItem projects its point after each update, PlacePoiHub holds it to the edge,
 * PoiHubItemUi takes the position and side, and PoiHubLayout then moves the pointers apart,
 * grouped by the side just set. PointOfInterestOverlay works apart from these: it tests whether
 * its own point is in sight and fades a label in or out. PoiBooleanBinding couples the toggle of
 * another overlay type to a stored boolean.
 */
#include "maps/poi/poi_companions.h"

#include <limits>
#include <numeric>

#include "engine/core/runtime.h"
#include "engine/platform/screen.h"
#include "engine/text/localisation.h"
#include "engine/text/numbers.h"
#include "maps/poi/poi_overlay.h"
#include "ui/motion/tweens.h"
#include "ui/widgets/round_image.h"

using namespace Engine;

void PoiHubItemUi::Describe(TypeBuilder<PoiHubItemUi>& type) {
    type.Field("timeLabels", &PoiHubItemUi::timeLabels)
        .Field("titleLabel", &PoiHubItemUi::titleLabel)
        .Field("subtitleLabel", &PoiHubItemUi::subtitleLabel)
        .Field("arrowUp", &PoiHubItemUi::arrowUp)
        .Field("arrowDown", &PoiHubItemUi::arrowDown)
        .Field("arrowLeft", &PoiHubItemUi::arrowLeft)
        .Field("arrowRight", &PoiHubItemUi::arrowRight)
        .Field("timeUp", &PoiHubItemUi::timeUp)
        .Field("timeDown", &PoiHubItemUi::timeDown)
        .Field("background", &PoiHubItemUi::background);
}

// Unset labels are skipped, so a template may leave some out. An empty subtitle switches the
// label's whole object off instead of leaving a blank text, and a time of 5 reads "5min" in each
// time label.
void PoiHubItemUi::Init(const std::string& title, const std::string& subtitle, int time) {
    if (titleLabel) titleLabel->SetText(title);
    if (subtitleLabel) {
        subtitleLabel->Owner().SetActive(!subtitle.empty());
        subtitleLabel->SetText(subtitle);
    }
    for (const auto& label : timeLabels) {
        if (label) label->SetText(std::to_string(time) + "min");
    }
}

void PoiHubItemUi::UpdatePosition(Vec3 position) {
    Owner().SetPosition(position);
    // The identity rotation is set in the world, so the pointer stays upright whatever the
    // rotation of its parent.
    Owner().SetRotation(Quat(1, 0, 0, 0));
}

// PlacePoiHub often passes several flags at once: a point at the left edge and at mid height has
// left, up and bottom set. The chain of tests reduces them to one case, so at most one arrow is
// on.
void PoiHubItemUi::UpdateDirection(bool up, bool bottom, bool left, bool right) {
    enum class Case { Left, Right, Up, Bottom, None };
    const Case which = left ? Case::Left : right ? Case::Right : up ? Case::Up : bottom ? Case::Bottom : Case::None;
    auto set = [](const Handle<SceneObject>& object, bool on) {
        if (object) object->SetActive(on);
    };
    // Stored before the early return for a missing background, because PoiHubLayout groups the
    // pointers by it.
    side = which == Case::Left     ? PoiHubSide::Left
           : which == Case::Right  ? PoiHubSide::Right
           : which == Case::Up     ? PoiHubSide::Up
           : which == Case::Bottom ? PoiHubSide::Bottom
                                   : PoiHubSide::None;
    set(arrowUp, which == Case::Up);
    set(arrowDown, which == Case::Bottom);
    set(arrowLeft, which == Case::Left);
    set(arrowRight, which == Case::Right);
    set(timeUp, which != Case::Up && which != Case::None);
    set(timeDown, which == Case::Up);
    if (!background) return;
    // Upper left, upper right, lower right, lower left: the corner nearest the arrow stays square.
    const Vec4 radii = which == Case::Up ? Vec4(0, 5, 5, 5) : Vec4(5, 5, 5, 0);
    background->SetMode(Morvane::UIRoundImage::UpdateModeEnum::free);
    background->SetRadiusUL(radii.x);
    background->SetRadiusUR(radii.y);
    background->SetRadiusLR(radii.z);
    background->SetRadiusLL(radii.w);
}

// Two pairs of borders are at work: borderH and borderV decide whether the point counts as off
// screen, borderUiH and borderUiV how far inside the screen its pointer stands. On a 1920 by 1080
// screen with borders 170 and 120 and UI borders 250 and 200, a point at (100, 540) is off screen
// although it is still in view, and its pointer stands at (250, 540).
PoiHubPlacement PlacePoiHub(Vec3 p, bool behindOnLeft, Vec2 screen, float borderH, float borderV, float borderUiH,
                            float borderUiV) {
    if (p.z < 0) {
        // Behind the camera the projection turns the point about the centre: put it back on its own side.
        p.x = behindOnLeft ? 0 : screen.x;
        p.y = screen.y - p.y;
    }
    PoiHubPlacement placement;
    placement.offScreen = p.x <= borderH || p.x >= screen.x - borderH || p.y <= borderV || p.y >= screen.y - borderV;
    // For a point in view, the capped position stays zero and all four flags stay false; callers
    // must test offScreen first.
    if (!placement.offScreen) return placement;
    // std::clamp needs a lower bound that is not above the upper one. On a screen narrower than
    // twice the UI border, the inner std::max makes both bounds equal to that border.
    placement.capped = Vec3(std::clamp(p.x, borderUiH, std::max(borderUiH, screen.x - borderUiH)),
                            std::clamp(p.y, borderUiV, std::max(borderUiV, screen.y - borderUiV)), p.z);
    // y grows upward here. Up means "not in the bottom border" and bottom "not in the top border",
    // so both hold at mid height; they tell the sides apart only when neither left nor right is
    // set. At y = 50 with a border of 120, up is false and bottom is true.
    placement.up = p.y > borderV;
    placement.bottom = p.y < screen.y - borderV;
    placement.left = p.x < borderH;
    placement.right = p.x > screen.x - borderH;
    return placement;
}

namespace {

/// Centres along one axis for lengths of half `half` that would stand at `wanted`, within [low, high], in the order
/// of `wanted` and `gap` apart. Runs that would touch are merged, and a run stands where the mean of its members
/// would put it, held within the range; a run longer than the range starts at `low`.
std::vector<float> SpreadAlong(std::span<const float> wanted, std::span<const float> half, float low, float high,
                               float gap) {
    // Sorting indices rather than values lets the centres be returned in the caller's order. The
    // stable sort keeps pointers that want the same place in their input order, so they don't swap
    // from one call to the next while that order holds.
    std::vector<std::size_t> order(wanted.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::ranges::stable_sort(order, {}, [&](std::size_t i) { return wanted[i]; });
    struct Run {
        std::size_t first = 0, count = 0;
        float length = 0;
        float wantedStarts = 0;  // The sum of where each member would have the run start.
        float start = 0;
    };
    // The minimum is applied first and the maximum last, so that `low` wins when the run is longer
    // than the range and high - length falls below it.
    const auto settle = [&](Run& run) {
        run.start = std::max(low, std::min(run.wantedStarts / static_cast<float>(run.count), high - run.length));
    };
    std::vector<Run> runs;
    for (std::size_t k = 0; k < order.size(); ++k) {
        const std::size_t i = order[k];
        Run run{k, 1, 2 * half[i], wanted[i] - half[i]};
        settle(run);
        // A merged run may start earlier than its parts and so touch the run before it. The loop
        // goes on until the last run kept lies at least `gap` before this one.
        while (!runs.empty() && runs.back().start + runs.back().length + gap > run.start) {
            Run merged = runs.back();
            runs.pop_back();
            const float offset = merged.length + gap;
            // Members of the later run sit `offset` further in, so each would have the merged run
            // start that much earlier. Example with half 5, gap 2 and a wide range from 0: wanted
            // 10 and 12 give starts 5 and 7, which touch. The offset is 12, the sum 5 + 7 - 12 =
            // 0, the mean start 0 and the centres 5 and 17, whose mean is 11, as wanted.
            merged.wantedStarts += run.wantedStarts - static_cast<float>(run.count) * offset;
            merged.count += run.count;
            merged.length = offset + run.length;
            settle(merged);
            run = merged;
        }
        runs.push_back(run);
    }
    std::vector<float> centres(wanted.size());
    for (const Run& run : runs) {
        float at = run.start;
        for (std::size_t k = run.first; k < run.first + run.count; ++k) {
            centres[order[k]] = at + half[order[k]];
            at += 2 * half[order[k]] + gap;
        }
    }
    return centres;
}

/// The stretches of [low, high] that no interval of `blocked` covers, in order.
std::vector<std::pair<float, float>> FreeStretches(float low, float high,
                                                   std::vector<std::pair<float, float>> blocked) {
    // The walk below needs the intervals ordered by their start. They may overlap or reach outside
    // the range: within [0, 100], (20, 30) and (25, 40) leave (0, 20) and (40, 100).
    std::ranges::sort(blocked);
    std::vector<std::pair<float, float>> free;
    float at = low;
    for (const auto& [from, to] : blocked) {
        if (from > at) free.emplace_back(at, std::min(from, high));
        // The maximum keeps an interval that lies inside an earlier one from moving the position
        // back and freeing covered space.
        at = std::max(at, to);
        if (at >= high) return free;
    }
    free.emplace_back(at, high);
    return free;
}

}  // namespace

// First brings every centre inside the area, then spreads the left and right columns, then the top
// and bottom rows around them. The result has one shift for each pointer, in input order, measured
// from the centre of its original box.
std::vector<Vec2> SpreadEdgePointers(std::span<const EdgePointer> pointers, const Rect& area,
                                     std::span<const Rect> keepClear, float gap) {
    std::vector<Vec2> centres;
    centres.reserve(pointers.size());
    for (const EdgePointer& pointer : pointers) {
        Vec2 centre = pointer.box.Center();
        for (int axis = 0; axis < 2; ++axis) {
            const float half = pointer.box.Size()[axis] / 2;
            const float low = area.Min()[axis] + half, high = area.Max()[axis] - half;
            // A pointer larger than the area has no valid range on that axis and is centred
            // instead, which also avoids calling std::clamp with crossed bounds.
            centre[axis] = low <= high ? std::clamp(centre[axis], low, high) : area.Center()[axis];
        }
        centres.push_back(centre);
    }
    std::vector<Rect> inTheWay(keepClear.begin(), keepClear.end());
    // The pointers of one edge slide along it (`axis`) within the stretches that the rectangles in the way leave.
    const auto spread = [&](PoiHubSide side, int axis) {
        const int across = 1 - axis;
        std::vector<std::size_t> members;
        // The band is the strip, measured across the edge, that the pointers of this side take up
        // together. With no members it stays inverted, no rectangle overlaps it, and the rest of
        // the lambda changes nothing.
        float bandLow = std::numeric_limits<float>::max(), bandHigh = std::numeric_limits<float>::lowest();
        for (std::size_t i = 0; i < pointers.size(); ++i) {
            if (pointers[i].side != side) continue;
            members.push_back(i);
            const float half = pointers[i].box.Size()[across] / 2;
            bandLow = std::min(bandLow, centres[i][across] - half);
            bandHigh = std::max(bandHigh, centres[i][across] + half);
        }
        std::vector<std::pair<float, float>> blocked;
        for (const Rect& other : inTheWay) {
            // Only rectangles that reach into the band block the edge, and each blocks it for all
            // pointers of the side. The comparisons are strict, so one that merely touches the
            // band is ignored.
            if (other.Max()[across] > bandLow && other.Min()[across] < bandHigh) {
                // Widening by `gap` on both ends keeps the same distance to a rectangle as between
                // two pointers.
                blocked.emplace_back(other.Min()[axis] - gap, other.Max()[axis] + gap);
            }
        }
        std::vector<std::pair<float, float>> stretches = FreeStretches(area.Min()[axis], area.Max()[axis], blocked);
        stretches.emplace_back(area.Min()[axis], area.Max()[axis]);  // For a pointer that no stretch holds.
        // Each pointer goes to the nearest stretch that holds it.
        std::vector<std::vector<std::size_t>> inStretch(stretches.size());
        for (const std::size_t i : members) {
            const float wanted = centres[i][axis], half = pointers[i].box.Size()[axis] / 2;
            // The last entry is the whole edge added above. The search leaves it out, so it is
            // used only when every free stretch is too short; the pointer may then cover a
            // rectangle.
            std::size_t best = stretches.size() - 1;
            float bestDistance = std::numeric_limits<float>::max();
            for (std::size_t k = 0; k + 1 < stretches.size(); ++k) {
                const auto [low, high] = stretches[k];
                if (high - low < 2 * half) continue;
                // The distance is how far the pointer must slide to fit whole. With stretches (0,
                // 20) and (40, 100), a centre wanted at 28 and half 5, it would move to 15 or to
                // 45, that is by 13 or 17, and takes the first. On a tie the earlier stretch stays
                // chosen.
                const float distance = std::abs(std::clamp(wanted, low + half, high - half) - wanted);
                if (distance < bestDistance) best = k, bestDistance = distance;
            }
            inStretch[best].push_back(i);
        }
        for (std::size_t k = 0; k < stretches.size(); ++k) {
            std::vector<float> wanted, half;
            for (const std::size_t i : inStretch[k]) {
                wanted.push_back(centres[i][axis]);
                half.push_back(pointers[i].box.Size()[axis] / 2);
            }
            const std::vector<float> placed = SpreadAlong(wanted, half, stretches[k].first, stretches[k].second, gap);
            // SpreadAlong returns its centres in the order of its input, so entry m belongs to
            // member m of this stretch.
            for (std::size_t m = 0; m < placed.size(); ++m) centres[inStretch[k][m]][axis] = placed[m];
        }
    };
    // The columns must be settled before the rows, since the rows treat them as obstacles at their
    // final places.
    spread(PoiHubSide::Left, 1);
    spread(PoiHubSide::Right, 1);
    // The top and bottom rows keep clear of the side columns too.
    for (std::size_t i = 0; i < pointers.size(); ++i) {
        if (pointers[i].side == PoiHubSide::Left || pointers[i].side == PoiHubSide::Right) {
            // The lambda holds inTheWay by reference, so the two calls below see these additions.
            // Here the moved centres count, not the original boxes.
            inTheWay.push_back(Rect::FromCenterSize(centres[i], pointers[i].box.Size()));
        }
    }
    spread(PoiHubSide::Up, 0);
    spread(PoiHubSide::Bottom, 0);
    std::vector<Vec2> shifts;
    shifts.reserve(pointers.size());
    for (std::size_t i = 0; i < pointers.size(); ++i) shifts.push_back(centres[i] - pointers[i].box.Center());
    return shifts;
}

void PoiHubLayout::Describe(TypeBuilder<PoiHubLayout>& type) {
    type.Field("area", &PoiHubLayout::area)
        .Field("keepClearOf", &PoiHubLayout::keepClearOf)
        .Field("margin", &PoiHubLayout::margin)
        .Field("gap", &PoiHubLayout::gap)
        .Operation("LayOut", &PoiHubLayout::LayOut);
}

void PoiHubLayout::OnEnable() {
    // After the points' own steps of the frame, which place their pointers anew.
    WhileEnabled(Runtime::Current().AddStep(Phase::AfterUpdate, [this] { LayOut(); }));
}

// Works on the positions that the pointers have at the time of the call. `shown` and `pointers`
// are filled together and must stay parallel, because the shifts are applied by index.
void PoiHubLayout::LayOut() {
    std::vector<PoiHubItemUi*> shown;
    std::vector<EdgePointer> pointers;
    float scale = 1;  // Screen units for a UI unit, taken from the pointers themselves.
    for (SceneObject* child : Owner().Children()) {
        auto* pointer = child->IsActive() ? child->Get<PoiHubItemUi>() : nullptr;
        const auto* rect = pointer ? child->Get<UiRect>() : nullptr;
        // Inactive pointers belong to points in view and take no room. A rectangle without width
        // is left out because the scale below divides by it.
        if (!rect || rect->Size().x <= 0) continue;
        const Rect box = rect->ScreenRect();
        // Margin and gap are given in UI units, but the boxes are in screen units. A pointer 200
        // units wide that covers 300 on the screen gives 1.5, so a gap of 8 becomes 12. The last
        // pointer found sets the scale for all.
        scale = box.width / rect->Size().x;
        shown.push_back(pointer);
        pointers.push_back({box, pointer->Side()});
    }
    if (pointers.empty()) return;
    const UiRect* bounds = area ? area.Get() : nullptr;
    if (!bounds) {
        auto* canvas = FindInParents<Canvas>();
        bounds = canvas ? canvas->DrawingRoot().Owner().Get<UiRect>() : nullptr;
    }
    if (!bounds) return;
    Rect inside = bounds->ScreenRect();
    const float m = margin * scale;
    // If the margins take more than the whole area, the upper corner is held at the lower one, so
    // the rectangle never gets a negative size.
    inside = Rect::FromMinMax(inside.Min() + m, glm::max(inside.Min() + m, inside.Max() - m));
    std::vector<Rect> inTheWay;
    for (const auto& other : keepClearOf) {
        if (other && other->Owner().IsActive()) inTheWay.push_back(other->ScreenRect());
    }
    const std::vector<Vec2> shifts = SpreadEdgePointers(pointers, inside, inTheWay, gap * scale);
    for (std::size_t i = 0; i < shown.size(); ++i) {
        // Pointers that already stand well are left alone, which spares a needless position
        // change.
        if (shifts[i] == Vec2(0)) continue;
        SceneObject& object = shown[i]->Owner();
        object.SetPosition(object.Position() + Vec3(shifts[i], 0));
    }
}

void PoiHubItem::Describe(TypeBuilder<PoiHubItem>& type) {
    type.Field("pointerTemplate", &PoiHubItem::pointerTemplate)
        .Field("pointerParent", &PoiHubItem::pointerParent)
        .Field("borderV", &PoiHubItem::borderV)
        .Field("borderH", &PoiHubItem::borderH)
        .Field("borderUi_V", &PoiHubItem::borderUi_V)
        .Field("borderUi_H", &PoiHubItem::borderUi_H)
        .Field("sourceLoc", &PoiHubItem::sourceLoc)
        .Field("title", &PoiHubItem::title)
        .Field("showSubtitle", &PoiHubItem::showSubtitle)
        .Field("subtitle", &PoiHubItem::subtitle)
        .Field("time", &PoiHubItem::time)
        .Property("offScreen", [](const PoiHubItem& item) { return item.offScreen; });
}

// The pointer is made on the first enabling that has both template and parent, and kept for later
// ones. Its texts are set only then, so later changes to title, subtitle or time don't reach it.
void PoiHubItem::OnEnable() {
    if (!poiHubItemUi && pointerTemplate && pointerParent) {
        SceneObject& made = Instantiate(*pointerTemplate, pointerParent.Get());
        poiHubItemUi = made.Get<PoiHubItemUi>();
        const Localisation& terms = Service<Localisation>();
        const auto translated = [&](const std::string& term) {
            // With sourceLoc "Neighbourhood", the title "Park" is looked up as
            // "Neighbourhood/Park"; with an empty sourceLoc the term is used as it stands.
            return terms.Translate(sourceLoc.empty() ? term : sourceLoc + "/" + term);
        };
        if (poiHubItemUi) poiHubItemUi->Init(translated(title), showSubtitle ? translated(subtitle) : "", time);
    }
    // This may show the pointer for a point in view; the next OnAfterUpdate that finds a camera
    // sets the right state.
    if (poiHubItemUi) poiHubItemUi->Show();
}

void PoiHubItem::OnDisable() {
    if (poiHubItemUi) poiHubItemUi->Hide();
}

void PoiHubItem::OnAfterUpdate() {
    // Without a main camera the frame is skipped and the pointer keeps its state.
    Camera* camera = Camera::Main();
    if (!camera) return;
    const Vec3 point = Owner().Position();
    const Vec3 screenPoint = camera->WorldToScreenPoint(point);
    // The side is taken from the world positions, because the projected x can't be relied on for a
    // point behind the camera. A negative dot product with the camera's right vector means left.
    const bool onLeft = glm::dot(point - camera->Owner().Position(), camera->Owner().Right()) < 0;
    const PoiHubPlacement placement =
        PlacePoiHub(screenPoint, onLeft, ScreenSizeSeenBy(*camera), borderH, borderV, borderUi_H, borderUi_V);
    // Kept up to date even without a pointer, since the offScreen property reads it.
    offScreen = placement.offScreen;
    if (!poiHubItemUi) return;
    // A point in view switches its pointer off here and returns below, so the pointer's last
    // position and side stay as they were.
    poiHubItemUi->ChangeState(offScreen);
    if (!offScreen) return;
    cappedTargetScreenPosition = placement.capped;
    // The pointer's canvas is a screen overlay, whose world units are pixels.
    poiHubItemUi->UpdatePosition(Vec3(Vec2(placement.capped), 0));
    poiHubItemUi->UpdateDirection(placement.up, placement.bottom, placement.left, placement.right);
}

// ------------------------------------------------------------------------------------------------------------------

void PointOfInterestOverlay::Describe(TypeBuilder<PointOfInterestOverlay>& type) {
    using P = PointOfInterestOverlay;
    type.Field("targetTransform", &P::targetTransform)
        .Field("useWorldOffset", &P::useWorldOffset)
        .Field("offset", &P::offset)
        .Field("screenPixelVisibilityOffset", &P::screenPixelVisibilityOffset)
        .Field("fadeTime", &P::fadeTime)
        .Field("raycastTargetVisibility", &P::raycastTargetVisibility)
        .Field("raycastMask", &P::raycastMask)
        .Field("checkDistance", &P::checkDistance)
        .Field("checkRange", &P::checkRange)
        .Field("targetCanvasOverlay", &P::targetCanvasOverlay)
        .Field("checkIfInParentCanvas", &P::checkIfInParentCanvas)
        .Field("moveTargetCanvasRectTransform", &P::moveTargetCanvasRectTransform)
        .Field("disableTargetSceneObject", &P::disableTargetSceneObject)
        .Field("onChange", &P::onChange)
        .Property("Visibility", &P::Visibility);
}

// The camera found last is reused while it is active and still draws the target's layer. If either
// fails, or the target moves to another layer, a new search is made; the result may be null.
Camera* PointOfInterestOverlay::TargetCamera() {
    const SceneObject& target = targetTransform ? *targetTransform : Owner();
    if (cachedCamera && cachedCamera->Owner().IsActiveInHierarchy() &&
        cachedCamera->cullingMask.Contains(target.Layer())) {
        return cachedCamera.Get();
    }
    cachedCamera = FirstCameraSeeing(target.Layer(), false);
    return cachedCamera.Get();
}

void PointOfInterestOverlay::OnEnable() {
    if (!targetTransform) targetTransform = &Owner();
    // The label is set up only once. Without a label isInit stays false, so a label assigned later
    // is picked up at the next enabling.
    if (isInit || !targetCanvasOverlay) return;
    isInit = true;
    SceneObject& label = targetCanvasOverlay->Owner();
    mRectCanvas = label.Get<UiRect>();
    if (label.Parent()) mRectCanvasParent = label.Parent()->Get<UiRect>();
    // The label starts transparent and inactive, matching mVisibility, so that the first showing
    // fades in from zero.
    targetCanvasOverlay->SetAlpha(0);
    label.SetActive(false);
}

// Updates stop while the component is disabled, so a label still showing has to be faded out here.
void PointOfInterestOverlay::OnDisable() {
    if (mVisibility) SetVisibility(false);
}

// The change event is not symmetrical: true is raised before the fade-in starts, false only when
// the fade-out has ended. Without a label there is no fade, and both are raised at once.
void PointOfInterestOverlay::SetVisibility(bool visible) {
    if (visible == mVisibility && isInit) return;
    mVisibility = visible;
    if (visible) onChange.Raise(true);
    if (!targetCanvasOverlay) {
        if (!visible) onChange.Raise(false);
        return;
    }
    SceneObject& label = targetCanvasOverlay->Owner();
    if (visible) {
        label.SetActive(true);
        // Fading from the current alpha rather than from 0 lets a label that was still fading out
        // turn round without a jump.
        Morvane::UiAlphaFade::FadeAlpha(label, targetCanvasOverlay->Alpha(), 1, fadeTime);
        return;
    }
    // The callback runs after the fade, when this component may be gone. It therefore captures a
    // handle and tests it, not a bare `this`.
    const Handle<PointOfInterestOverlay> self(this);
    Morvane::UiAlphaFade::FadeAlpha(label, targetCanvasOverlay->Alpha(), 0, fadeTime, [self] {
        if (!self) return;
        // The label is switched off only now, as doing so at the start would cut the fade short.
        if (self->disableTargetSceneObject && self->targetCanvasOverlay) {
            self->targetCanvasOverlay->Owner().SetActive(false);
        }
        self->onChange.Raise(false);
    });
}

void PointOfInterestOverlay::OnAfterUpdate() {
    bool visible = false;
    // The lambda gives the checks a common way out: each early return leaves `visible` false, and
    // the label is then faded out below.
    [&] {
        const SceneObject& target = targetTransform ? *targetTransform : Owner();
        if (!target.IsActiveInHierarchy()) return;
        Camera* camera = TargetCamera();
        if (!camera) return;
        // The offset is added along the world's axes or taken in the target's own space, where it
        // follows the target's rotation.
        const Vec3 point = useWorldOffset ? target.Position() + offset : target.PointToWorld(offset);
        const SightTest test{checkDistance, checkRange, raycastTargetVisibility, raycastMask,
                             screenPixelVisibilityOffset};
        Vec3 towards(0);
        Vec2 pixel(0);
        if (!PointInSight(*camera, point, test, towards, pixel)) return;
        const Vec2 screen = pixel;
        if (checkIfInParentCanvas && mRectCanvasParent && !mRectCanvasParent->ContainsScreenPoint(screen)) return;
        // The label is moved before it is made visible, so it appears in the right place. Once the
        // point is out of sight this line is no longer reached, and the label fades out where it
        // last stood.
        if (moveTargetCanvasRectTransform && mRectCanvas && mRectCanvasParent) {
            if (const auto local = mRectCanvasParent->ScreenToLocal(screen)) {
                mRectCanvas->Owner().SetLocalPosition(Vec3(*local, 0));
            }
        }
        visible = true;
    }();
    // Calling only on a change keeps a fade from being restarted in every frame.
    if (visible != mVisibility) SetVisibility(visible);
}

// ------------------------------------------------------------------------------------------------------------------

void PoiBooleanBinding::Describe(TypeBuilder<PoiBooleanBinding>& type) {
    type.Field("bindedValue", &PoiBooleanBinding::bindedValue)
        .Operation("Refresh", &PoiBooleanBinding::Refresh)
        .Operation("OnPoiToggleChanged", &PoiBooleanBinding::OnPoiToggleChanged);
}

// Without a variable nothing is bound and isInit stays false, so a later enabling tries again.
void PoiBooleanBinding::OnEnable() {
    if (!bindedValue) {
        Log::Error("[PoiBooleanBinding] {} needs its boolean variable", Owner().Path());
        return;
    }
    // The toggle is subscribed to once and the subscription is kept in a member, not tied to the
    // enabled state. Subscribing at each enabling would repeat the work for nothing.
    if (!isInit) {
        isInit = true;
        mPoi = Get<PointOfInterestOverlay2>();
        if (mPoi) toggleListener = mPoi->onPoiToggleClick.Subscribe([this](bool state) { OnPoiToggleChanged(state); });
    }
    // The variable is listened to only while enabled, so a value that changed in the meantime has
    // to be fetched here.
    Refresh();
    WhileEnabled(bindedValue->onChanged.Subscribe([this](auto&) { Refresh(); }));
}

// Runs only once the overlay has its object; until then the variable's value is not passed on.
void PoiBooleanBinding::Refresh() {
    if (mPoi && bindedValue && mPoi->PoiObject()) mPoi->SetPoiObjectState(bindedValue->Value());
}

// Writes only the variable. The overlay is set from it in Refresh, which keeps the variable the
// one source of the state.
void PoiBooleanBinding::OnPoiToggleChanged(bool state) {
    if (bindedValue) bindedValue->Set(state);
}

ENGINE_REGISTER(PoiHubItemUi, PoiHubLayout, PoiHubItem, PointOfInterestOverlay, PoiBooleanBinding);
