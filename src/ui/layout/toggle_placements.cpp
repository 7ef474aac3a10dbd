/*
 * Places rectangles according to toggles: one rectangle that follows the chosen toggle of a set,
 * and lists of targets that switch between an "on" and an "off" placeholder. Both behaviours place
 * their targets at once when enabled, then glide on changes. A destination is first copied into a
 * record, then either restored directly or passed to the shared routine, which blends towards it.
 * A new move stops the one before it on the same target, because two routines writing one
 * rectangle would fight frame by frame. The radio variant also remembers where it last sent its
 * target, so that it can tell after a layout whether the toggle has moved.
 */
#include "ui/layout/toggle_placements.h"

#include <cmath>

#include "engine/core/loop/time.h"
#include "engine/ui/layout.h"
#include "foundation/helpers/helpers.h"

namespace Morvane {

using namespace Engine;

namespace {
bool NearlyZero(float value) {
    return std::abs(value) < 1e-6f;
}
}  // namespace

// With a duration of 0.2 and 0.05 elapsed, the curve is read at 0.25. A duration of 0 or less
// skips the loop, so the division is never reached with zero.
Routine TweeRectTransformRoutine(Handle<UiRect> target, LayoutSytemRectData to, float duration, bool ignoreTimeScale,
                                 Curve curve) {
    if (!target) co_return;
    // Read once, at the start: a move that interrupts another sets out from where the rectangle
    // stands at that moment.
    const LayoutSytemRectData from(*target);
    float elapsed = 0;
    // The target is tested again after each wait, since it can be destroyed while the routine is
    // suspended.
    while (target && elapsed < duration) {
        LayoutSytemRectData::Lerp(*target, from, to, curve.Evaluate(elapsed / duration));
        co_await NextFrame();
        elapsed += ignoreTimeScale ? Time::UnscaledDelta() : Time::Delta();
    }
    // The last step rarely falls exactly on the duration, and a curve need not end at 1, so the
    // exact placement is written here.
    if (target) to.RestoreRect(*target);
}

// One rectangle on the chosen toggle

void RadioToggleRectTransform::Describe(TypeBuilder<RadioToggleRectTransform>& type) {
    type.Field("target", &RadioToggleRectTransform::target)
        .Field("tweenTime", &RadioToggleRectTransform::tweenTime)
        .Field("tweenCurve", &RadioToggleRectTransform::tweenCurve)
        .Field("autoSearchToggle", &RadioToggleRectTransform::autoSearchToggle)
        .Field("toggleList", &RadioToggleRectTransform::toggleList)
        .Field("useDelay", &RadioToggleRectTransform::useDelay)
        .Field("frameDelayed", &RadioToggleRectTransform::frameDelayed)
        .Operation("ProcessChange", Overload<>(&RadioToggleRectTransform::ProcessChange));
}

void RadioToggleRectTransform::OnEnable() {
    if (autoSearchToggle) {
        // Emptied first, or each enable would add the same toggles again.
        toggleList.clear();
        for (Toggle* toggle : FindAllInChildren<Toggle>()) toggleList.emplace_back(toggle);
    }
    for (const Handle<Toggle>& toggle : toggleList) {
        if (toggle) toggleSubscriptions.push_back(toggle->onValueChanged.Subscribe([this](bool on) { OnToggleChanged(on); }));
    }
    WhileEnabled(AfterLayout([this] { FollowLayout(); }));
    // Time 0 places the target without a glide, though still after the delay when `useDelay` is
    // set.
    ProcessChange(0);
}

// Without the clear, the next enable would subscribe a second time to the same toggles.
void RadioToggleRectTransform::OnDisable() {
    toggleSubscriptions.clear();
    delayed.Stop();
}

void RadioToggleRectTransform::FollowLayout() {
    // `placedAt` is left alone during a glide, so a toggle that moves meanwhile still differs from
    // it afterwards and is caught by the first call after the glide.
    if (!target || !placedOn || m_TweenRoutine.IsRunning()) return;
    const auto* rect = placedOn->Get<UiRect>();
    if (!rect) return;
    const LayoutSytemRectData now(*rect);
    if (now == placedAt) return;
    placedAt = now;
    now.RestoreRect(*target);
}

void RadioToggleRectTransform::ProcessChange(float time) {
    if (!useDelay || !Owner().IsActiveInHierarchy()) {
        Process(time);
        return;
    }
    // Turning one toggle on often turns another off, which raises two changes. Each restarts the
    // wait, so the choice is read once, after both have settled.
    delayed.Stop();
    delayed = StartRoutine(VornTools::Helpers::InvokeWaitEndFrame([this, time] { Process(time); }, frameDelayed));
}

// The first toggle in list order that is on wins. With none on, `placedOn` becomes empty, which
// also stops `FollowLayout`, and the target is hidden where it stands.
void RadioToggleRectTransform::Process(float time) {
    Toggle* selected = nullptr;
    for (const Handle<Toggle>& toggle : toggleList) {
        if (toggle && toggle->IsOn()) {
            selected = toggle.Get();
            break;
        }
    }
    if (!target) return;
    placedOn = Handle<Toggle>(selected);
    if (selected) {
        if (auto* rect = selected->Get<UiRect>()) {
            const LayoutSytemRectData to(*rect);
            placedAt = to;
            if (NearlyZero(time) || !IsActive()) {
                // A glide still running would overwrite this placement on its next step.
                m_TweenRoutine.Stop();
                to.RestoreRect(*target);
            } else {
                TweeRectTransform(to, time, true);
            }
        }
    }
    target->Owner().SetActive(selected != nullptr);
}

void RadioToggleRectTransform::TweeRectTransform(const LayoutSytemRectData& toRect, float duration,
                                                 bool ignoreTimeScale) {
    m_TweenRoutine.Stop();
    m_TweenRoutine = StartRoutine(TweeRectTransformRoutine(target, toRect, duration, ignoreTimeScale, tweenCurve));
}

// Targets on an on or an off placeholder

void ToggleRectTransform::ToggleRectTransformItem::Describe(TypeBuilder<ToggleRectTransformItem>& type) {
    type.Field("target", &ToggleRectTransformItem::target)
        .Field("On", &ToggleRectTransformItem::On)
        .Field("Off", &ToggleRectTransformItem::Off);
}

void ToggleRectTransform::Describe(TypeBuilder<ToggleRectTransform>& type) {
    type.Field("tweenTime", &ToggleRectTransform::tweenTime)
        .Field("tweenCurve", &ToggleRectTransform::tweenCurve)
        .Field("targetList", &ToggleRectTransform::targetList)
        .Field("myToggle", &ToggleRectTransform::myToggle)
        .Operation("OnChanged", Overload<bool>(&ToggleRectTransform::OnChanged));
}

void ToggleRectTransform::OnEnable() {
    // The toggle found here is kept in the field, so later enables use it without a search.
    if (!myToggle) myToggle = Get<Toggle>();
    if (!myToggle) return;
    WhileEnabled(myToggle->onValueChanged.Subscribe([this](bool on) { OnChanged(on); }));
    OnChanged(myToggle->IsOn(), 0);
}

void ToggleRectTransform::OnChanged(bool s, float time) {
    for (ToggleRectTransformItem& item : targetList) {
        if (!item.target || !item.On || !item.Off) continue;
        // The placeholders are laid out first, so that the target lands where they now stand.
        if (UiRect* parent = item.On->ParentRect()) RebuildLayoutNow(*parent);
        UiRect* offParent = item.Off->ParentRect();
        // A parent shared by both placeholders is rebuilt once, not twice.
        if (offParent && offParent != item.On->ParentRect()) RebuildLayoutNow(*offParent);
        const LayoutSytemRectData source(s ? *item.On : *item.Off);
        if (NearlyZero(time) || !IsActive()) {
            item.m_TweenRoutine.Stop();
            source.RestoreRect(*item.target);
        } else {
            TweeRectTransform(item, source, time, true);
        }
    }
}

void ToggleRectTransform::TweeRectTransform(ToggleRectTransformItem& item, const LayoutSytemRectData& toRect,
                                            float duration, bool ignoreTimeScale) {
    item.m_TweenRoutine.Stop();
    item.m_TweenRoutine =
        StartRoutine(TweeRectTransformRoutine(item.target, toRect, duration, ignoreTimeScale, tweenCurve));
}

ENGINE_REGISTER(RadioToggleRectTransform, ToggleRectTransform);

}  // namespace Morvane
