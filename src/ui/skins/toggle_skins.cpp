/*
 * Restyles rows of graphics, layout elements and images to match the toggle on the same object.
 * The three components share one pattern: OnEnable and OnStart apply the toggle's present state
 * without a fade, and a subscription made in OnStart passes later flips to OnChanged, which walks
 * the rows. Colour and layout rows either snap or start a routine whose handle is kept in the row,
 * so that the next change can stop it. Sprite rows are simply swapped.
 */
#include "ui/skins/toggle_skins.h"

#include <cmath>

#include "engine/core/loop/time.h"

namespace Morvane::Skin {

using namespace Engine;
using namespace Morvane::DataType;

namespace {
// Fades shorter than a millionth of a second count as none, so the zero passed by OnEnable and
// OnStart takes the snapping branch.
bool NearZero(float value) {
    return std::abs(value) < 1e-6f;
}
}  // namespace

// Colours

void ToggleSkinUiGraphics::GraphicColorItem::Describe(TypeBuilder<GraphicColorItem>& type) {
    type.Field("graphic", &GraphicColorItem::graphic).Field("On", &GraphicColorItem::On).Field("Off", &GraphicColorItem::Off);
}

void ToggleSkinUiGraphics::Describe(TypeBuilder<ToggleSkinUiGraphics>& type) {
    type.Field("fadeTime", &ToggleSkinUiGraphics::fadeTime)
        .Field("graphicList", &ToggleSkinUiGraphics::graphicList)
        .Operation("OnChanged", Overload<bool>(&ToggleSkinUiGraphics::OnChanged))
        .Operation("Variable_onChanged", &ToggleSkinUiGraphics::Variable_onChanged);
}

// The lookup is repeated for as long as the handle is empty, so a toggle that was missing at
// enable can still be found at start.
void ToggleSkinUiGraphics::FindToggle() {
    if (!myToggle) myToggle = Get<Toggle>();
}

bool ToggleSkinUiGraphics::IsActive() const {
    return Owner().IsActiveInHierarchy() && IsEnabled();
}

void ToggleSkinUiGraphics::OnEnable() {
    FindToggle();
    if (myToggle) OnChanged(myToggle->IsOn(), 0);
}

void ToggleSkinUiGraphics::OnStart() {
    FindToggle();
    if (!myToggle) return;
    OnChanged(myToggle->IsOn(), 0);
    // This subscription lasts as long as the component, not just while it is enabled, so a flip
    // can arrive while it is inactive; OnChanged then snaps instead of fading.
    WhileAlive(myToggle->onShown.Subscribe([this](bool on) { OnChanged(on); }));
    for (const GraphicColorItem& row : graphicList) {
        // Both colours of a row are listened to, whichever is showing, because the toggle may flip
        // later. References without a variable have nothing to subscribe to.
        for (const ColorReference* reference : {&row.On, &row.Off}) {
            if (!reference->HasValidVariable()) continue;
            variableSubscriptions.push_back(
                reference->Variable->onChanged.Subscribe([this](AMorvaneData&) { Variable_onChanged(); }));
        }
    }
}

// Applies the current state with no fade, which also cuts short a crossfade under way, since its
// target may be the old colour.
void ToggleSkinUiGraphics::Variable_onChanged() {
    FindToggle();
    if (myToggle) OnChanged(myToggle->IsOn(), 0);
}

void ToggleSkinUiGraphics::OnChanged(bool s, float fade) {
    for (GraphicColorItem& row : graphicList) {
        if (!row.graphic) continue;
        const Color target = s ? row.On.Value() : row.Off.Value();
        if (NearZero(fade) || !IsActive()) {
            // Stopped before the colour is set, or a running fade would paint over it in the next
            // frame.
            row.m_ColorTweenRoutine.Stop();
            row.graphic->SetColor(target);
        } else {
            CrossFadeColor(row, target, fade, true);
        }
    }
}

// Stops the old fade first and starts from the colour the graphic has at that moment, so a flip
// halfway from black to white turns back from mid grey without a jump. The new fade takes the full
// duration again.
void ToggleSkinUiGraphics::CrossFadeColor(GraphicColorItem& row, Color targetColor, float duration,
                                          bool ignoreTimeScale) {
    row.m_ColorTweenRoutine.Stop();
    const Color start = row.graphic->GetColor();
    if (start == targetColor) return;
    row.m_ColorTweenRoutine = StartRoutine(CrossFadeGraphicColor(row.graphic, start, targetColor, duration, ignoreTimeScale));
}

// The parameters are taken by value because the routine outlives the call that starts it. With a
// duration of 1 and frames of 0.25 it paints at 0, 0.25, 0.5 and 0.75, then leaves the loop and
// sets the exact target. The handle is tested again after each wait, as the graphic may go away
// between frames.
Routine CrossFadeGraphicColor(Handle<Graphic> graphic, Color start, Color target, float duration,
                              bool ignoreTimeScale) {
    float t = 0;
    while (t < duration) {
        if (!graphic) co_return;
        graphic->SetColor(LerpUnclamped(start, target, t / duration));
        co_await NextFrame();
        t += ignoreTimeScale ? Time::UnscaledDelta() : Time::Delta();
    }
    if (graphic) graphic->SetColor(target);
}

// Layout sizes

void ToggleSkinUiLayout::LayoutElementItem::Describe(TypeBuilder<LayoutElementItem>& type) {
    type.Field("layout", &LayoutElementItem::layout).Field("On", &LayoutElementItem::On).Field("Off", &LayoutElementItem::Off);
}

void ToggleSkinUiLayout::Describe(TypeBuilder<ToggleSkinUiLayout>& type) {
    type.Field("fadeTime", &ToggleSkinUiLayout::fadeTime)
        .Field("layoutList", &ToggleSkinUiLayout::layoutList)
        .Operation("OnChanged", Overload<bool>(&ToggleSkinUiLayout::OnChanged));
}

void ToggleSkinUiLayout::FindToggle() {
    if (!myToggle) myToggle = Get<Toggle>();
}

bool ToggleSkinUiLayout::IsActive() const {
    return Owner().IsActiveInHierarchy() && IsEnabled();
}

void ToggleSkinUiLayout::OnEnable() {
    FindToggle();
    if (myToggle) OnChanged(myToggle->IsOn(), 0);
}

void ToggleSkinUiLayout::OnStart() {
    FindToggle();
    if (!myToggle) return;
    OnChanged(myToggle->IsOn(), 0);
    WhileAlive(myToggle->onShown.Subscribe([this](bool on) { OnChanged(on); }));
}

void ToggleSkinUiLayout::OnChanged(bool s, float fade) {
    for (LayoutElementItem& row : layoutList) {
        if (!row.layout || (!row.On && !row.Off)) continue;
        // With just one asset set there is nothing to choose between, so its sizes are applied at
        // once in both states.
        if (!row.On || !row.Off) {
            (row.On ? row.On : row.Off)->ApplyLayout(row.layout.Get());
            continue;
        }
        if (NearZero(fade) || !IsActive()) {
            row.m_LayoutTweenRoutine.Stop();
            // The blend runs from Off to On, so a weight of 1 gives exactly the On sizes and 0 the
            // Off sizes.
            uiLayoutElementData::LerpLayout(*row.layout, *row.Off, *row.On, s ? 1.0f : 0.0f);
        } else {
            TweenLayout(row, s ? *row.On : *row.Off, fade, true);
        }
    }
}

void ToggleSkinUiLayout::TweenLayout(LayoutElementItem& row, const uiLayoutElementData& targetLayout, float duration,
                                     bool ignoreTimeScale) {
    row.m_LayoutTweenRoutine.Stop();
    const UiLayoutElementDataItem current(*row.layout);
    // A target asset without a value, or one the element already matches, starts no routine; the
    // previous tween has been stopped by then in either case.
    if (!targetLayout.Value() || current == *targetLayout.Value()) return;
    // The routine gets the row's index, not a reference, because a reference would dangle if
    // layoutList reallocated during the tween. TweenLayoutRoutine checks the index and the element
    // again in each frame.
    const int index = static_cast<int>(&row - layoutList.data());
    row.m_LayoutTweenRoutine =
        StartRoutine(TweenLayoutRoutine(index, current, *targetLayout.Value(), duration, ignoreTimeScale));
}

// Both ends are copies, so a change of the asset during the tween does not move its target.
Routine ToggleSkinUiLayout::TweenLayoutRoutine(int row, UiLayoutElementDataItem from, UiLayoutElementDataItem to,
                                               float duration, bool ignoreTimeScale) {
    float t = 0;
    while (t < duration) {
        if (row >= static_cast<int>(layoutList.size()) || !layoutList[row].layout) co_return;
        UiLayoutElementDataItem::LerpLayout(*layoutList[row].layout, from, to, t / duration);
        co_await NextFrame();
        t += ignoreTimeScale ? Time::UnscaledDelta() : Time::Delta();
    }
    if (row < static_cast<int>(layoutList.size()) && layoutList[row].layout) to.CopyToLayout(*layoutList[row].layout);
}

// Sprites

void ToggleSkinUiSprite::GraphicColorItem::Describe(TypeBuilder<GraphicColorItem>& type) {
    type.Field("img", &GraphicColorItem::img).Field("On", &GraphicColorItem::On).Field("Off", &GraphicColorItem::Off);
}

void ToggleSkinUiSprite::Describe(TypeBuilder<ToggleSkinUiSprite>& type) {
    type.Field("fadeTime", &ToggleSkinUiSprite::fadeTime)
        .Field("graphicList", &ToggleSkinUiSprite::graphicList)
        .Operation("OnChanged", Overload<bool>(&ToggleSkinUiSprite::OnChanged))
        .Operation("Variable_onChanged", &ToggleSkinUiSprite::Variable_onChanged);
}

void ToggleSkinUiSprite::FindToggle() {
    if (!myToggle) myToggle = Get<Toggle>();
}

bool ToggleSkinUiSprite::IsActive() const {
    return Owner().IsActiveInHierarchy() && IsEnabled();
}

void ToggleSkinUiSprite::OnEnable() {
    FindToggle();
    if (myToggle) OnChanged(myToggle->IsOn(), 0);
}

void ToggleSkinUiSprite::OnStart() {
    FindToggle();
    if (!myToggle) return;
    OnChanged(myToggle->IsOn(), 0);
    WhileAlive(myToggle->onShown.Subscribe([this](bool on) { OnChanged(on); }));
}

void ToggleSkinUiSprite::Variable_onChanged() {
    FindToggle();
    if (myToggle) OnChanged(myToggle->IsOn(), 0);
}

// The fade is ignored. A side without a sprite assigns the empty one, so the image loses its
// previous sprite.
void ToggleSkinUiSprite::OnChanged(bool s, float) {
    for (GraphicColorItem& row : graphicList) {
        if (!row.img) continue;
        row.img->sprite = s ? row.On : row.Off;
        // The sprite is assigned as a plain field, so the image is told separately that it must be
        // refreshed.
        row.img->SetMaterialDirty();
    }
}

ENGINE_REGISTER(ToggleSkinUiGraphics, ToggleSkinUiLayout, ToggleSkinUiSprite);

}  // namespace Morvane::Skin
