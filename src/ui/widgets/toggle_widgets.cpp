/*
 * Components that make other UI parts follow a toggle, plus helpers that drive a toggle or an
 * animator and one that derives a colour from another graphic. The followers share a pattern:
 * OnStart applies the toggle's present state once, then subscribes OnChanged for later changes.
 * Most of the work is immediate, but the canvas fade and the colour follower run routines across
 * frames, whose handles are kept so that a new state can stop the old routine.
 */
#include "ui/widgets/toggle_widgets.h"

#include "engine/core/loop/time.h"
#include "foundation/helpers/helpers.h"

namespace Morvane {

using namespace Engine;

// Canvas groups

void UiToggleCanvasAlpha::CanvasGroupItem::Describe(TypeBuilder<CanvasGroupItem>& type) {
    type.Field("canvasGroup", &CanvasGroupItem::canvasGroup).Field("curve", &CanvasGroupItem::curve);
}

void UiToggleCanvasAlpha::Describe(TypeBuilder<UiToggleCanvasAlpha>& type) {
    type.Field("canvasGroupList", &UiToggleCanvasAlpha::canvasGroupList)
        .Field("globalFactorSpeed", &UiToggleCanvasAlpha::globalFactorSpeed)
        .Operation("OnChanged", &UiToggleCanvasAlpha::OnChanged);
}

void UiToggleCanvasAlpha::OnStart() {
    auto* toggle = Get<Toggle>();
    if (!toggle) return;
    // Applied by hand first, so the groups match the toggle before its first change.
    OnChanged(toggle->IsOn());
    WhileAlive(toggle->onValueChanged.Subscribe([this](bool on) { OnChanged(on); }));
}

void UiToggleCanvasAlpha::OnChanged(bool s) {
    // Old fades are stopped first; otherwise two routines could pull the same alpha in opposite
    // directions. The new ones start from the alpha reached so far.
    for (RoutineHandle& fade : fades) fade.Stop();
    fades.clear();
    for (int row = 0; row < static_cast<int>(canvasGroupList.size()); ++row) {
        if (!canvasGroupList[row].canvasGroup) continue;
        fades.push_back(StartRoutine(CanvasAlphaRoutine(row, canvasGroupList[row].canvasGroup->Alpha(), s)));
    }
}

// Moves t towards 1 or 0 and shows the curve's value at t. The starting alpha is taken as the
// starting t, which matches exactly on the default linear curve. From 0.5 at speed 1 with frames
// of 0.25 s, t goes 0.75, then 1, and the loop ends. A full fade lasts 1 / globalFactorSpeed
// seconds, so the speed must be above zero.
Routine UiToggleCanvasAlpha::CanvasAlphaRoutine(int row, float start, bool forward) {
    Handle<CanvasGroup> group = canvasGroupList[row].canvasGroup;
    // Group and curve are copied, so edits to the list do not disturb a fade under way.
    const Curve curve = canvasGroupList[row].curve;
    float t = start;
    group->interactable = false;
    group->blocksRaycasts = false;
    while (forward ? t < 1 : t > 0) {
        t += (forward ? 1 : -1) * Time::Delta() * globalFactorSpeed;
        // The group may be destroyed while the routine waits between frames, so the handle is
        // tested again after each wait.
        if (group) group->SetAlpha(curve.Evaluate(t));
        co_await NextFrame();
    }
    if (!group) co_return;
    // Sets the exact end value, since t can overshoot and a custom curve may not end on 0 or 1. A
    // group already at its end skips the loop and comes straight here.
    group->SetAlpha(forward ? 1 : 0);
    group->interactable = forward;
    group->blocksRaycasts = forward;
}

// Colours and sprites

void UiToggleColor::GraphicColorItem::Describe(TypeBuilder<GraphicColorItem>& type) {
    type.Field("graphic", &GraphicColorItem::graphic).Field("On", &GraphicColorItem::On).Field("Off", &GraphicColorItem::Off);
}

void UiToggleColor::Describe(TypeBuilder<UiToggleColor>& type) {
    type.Field("graphicList", &UiToggleColor::graphicList).Operation("OnChanged", &UiToggleColor::OnChanged);
}

void UiToggleColor::OnStart() {
    auto* toggle = Get<Toggle>();
    if (!toggle) return;
    OnChanged(toggle->IsOn());
    WhileAlive(toggle->onValueChanged.Subscribe([this](bool on) { OnChanged(on); }));
}

void UiToggleColor::OnChanged(bool s) {
    for (const GraphicColorItem& row : graphicList) {
        if (row.graphic) row.graphic->SetColor(s ? row.On : row.Off);
    }
}

void ToggleRichTextStyle::ToggleRichTextStyleItem::Describe(TypeBuilder<ToggleRichTextStyleItem>& type) {
    type.Field("text", &ToggleRichTextStyleItem::text)
        .Field("On", &ToggleRichTextStyleItem::On)
        .Field("Off", &ToggleRichTextStyleItem::Off);
}

void ToggleRichTextStyle::Describe(TypeBuilder<ToggleRichTextStyle>& type) {
    type.Field("textList", &ToggleRichTextStyle::textList)
        .Field("myToggle", &ToggleRichTextStyle::myToggle)
        .Operation("OnChanged", &ToggleRichTextStyle::OnChanged);
}

void ToggleRichTextStyle::OnStart() {
    if (!myToggle) myToggle = Get<Toggle>();
    if (!myToggle) return;
    OnChanged(myToggle->IsOn());
    // Keeps a second run of OnStart from subscribing twice.
    if (subscribed) return;
    subscribed = true;
    WhileAlive(myToggle->onValueChanged.Subscribe([this](bool on) { OnChanged(on); }));
}

void ToggleRichTextStyle::OnEnable() {
    // The lookup is repeated here because enabling can come before OnStart, when myToggle may
    // still be unset.
    if (!myToggle) myToggle = Get<Toggle>();
    if (myToggle) OnChanged(myToggle->IsOn());
}

void ToggleRichTextStyle::OnChanged(bool s) {
    for (const ToggleRichTextStyleItem& row : textList) {
        if (row.text) row.text->SetFontStyle(s ? row.On : row.Off);
    }
}

void UiToggleSprite::Describe(TypeBuilder<UiToggleSprite>& type) {
    type.Field("spriteOn", &UiToggleSprite::spriteOn)
        .Field("spriteOff", &UiToggleSprite::spriteOff)
        .Operation("OnChanged", &UiToggleSprite::OnChanged);
}

Image* UiToggleSprite::ToggleImage() const {
    const auto* toggle = Get<Toggle>();
    if (!toggle) return nullptr;
    // The image on this object is used only when the toggle names no target graphic.
    return toggle->targetGraphic ? toggle->targetGraphic.As<Image>() : Get<Image>();
}

void UiToggleSprite::OnStart() {
    auto* toggle = Get<Toggle>();
    if (!toggle) return;
    // Must come before OnChanged: if the toggle starts on, that call replaces the sprite and the
    // original would be lost. Any spriteOff set beforehand is overwritten when an image is found.
    if (Image* image = ToggleImage()) spriteOff = image->sprite;
    OnChanged(toggle->IsOn());
    WhileAlive(toggle->onValueChanged.Subscribe([this](bool on) { OnChanged(on); }));
}

void UiToggleSprite::OnChanged(bool s) {
    if (Image* image = ToggleImage()) {
        image->sprite = s ? spriteOn : spriteOff;
        image->SetMaterialDirty();
    }
}

// Helper operations

void UiToogleHelper::Describe(TypeBuilder<UiToogleHelper>& type) {
    type.Field("toggle", &UiToogleHelper::toggle)
        .Operation("ToggleValue", &UiToogleHelper::ToggleValue)
        .Operation("SetToggleOn", &UiToogleHelper::SetToggleOn)
        .Operation("SetToggleOff", &UiToogleHelper::SetToggleOff)
        .Operation("SaveCurrentValue", &UiToogleHelper::SaveCurrentValue)
        .Operation("RestoreCurrentValue", &UiToogleHelper::RestoreCurrentValue)
        .Operation("SaveAndSetOffCurrentValue", &UiToogleHelper::SaveAndSetOffCurrentValue)
        .Operation("SaveAndSetOnCurrentValue", &UiToogleHelper::SaveAndSetOnCurrentValue);
}

// A toggle set in the field wins over the one on this object. With neither, the component disables
// itself, and the operations still do nothing if an event calls them.
void UiToogleHelper::OnCreate() {
    if (!toggle) toggle = Get<Toggle>();
    if (toggle) return;
    Log::Error("UI Toogle target not set and not find on GO : {}", Owner().Name());
    SetEnabled(false);
}

void UiToogleHelper::ToggleValue() {
    // Tested here as well as in Set, because the present value is read first.
    if (toggle) Set(!toggle->IsOn());
}
void UiToogleHelper::SetToggleOn() {
    Set(true);
}
void UiToogleHelper::SetToggleOff() {
    Set(false);
}
void UiToogleHelper::SaveCurrentValue() {
    if (toggle) savedValue = toggle->IsOn();
}
void UiToogleHelper::RestoreCurrentValue() {
    // There is one saved value and it is not cleared, so restoring can be repeated. Without an
    // earlier save it is the initial false.
    Set(savedValue);
}
void UiToogleHelper::SaveAndSetOffCurrentValue() {
    // Saving has to come before the change. Calling this twice on a toggle that was on saves true
    // and then false, so a restore leaves it off.
    SaveCurrentValue();
    Set(false);
}
void UiToogleHelper::SaveAndSetOnCurrentValue() {
    SaveCurrentValue();
    Set(true);
}

void ToggleAnimator::Describe(TypeBuilder<ToggleAnimator>& type) {
    type.Field("animator", &ToggleAnimator::animator).Operation("Change", &ToggleAnimator::Change);
}

void ToggleAnimator::Change(bool value) {
    // The animator needs a boolean parameter with exactly this name.
    if (animator) animator->SetBool("State", value);
}

// Inverse colour

void InverseGraphicColor::Describe(TypeBuilder<InverseGraphicColor>& type) {
    type.Field("mode", &InverseGraphicColor::mode)
        .Field("source", &InverseGraphicColor::source)
        .Field("customColor1", &InverseGraphicColor::customColor1)
        .Field("customColor2", &InverseGraphicColor::customColor2)
        .Property("State", &InverseGraphicColor::State, &InverseGraphicColor::SetState)
        .Operation("Process", &InverseGraphicColor::Process)
        .Operation("OnEnableLate", &InverseGraphicColor::OnEnableLate);
}

void InverseGraphicColor::OnEnable() {
    mTarget = Get<Graphic>();
    // Coloured at once and again after a wait through OnEnableLate, which picks up a source colour
    // set in the meantime. The handle covers the component being destroyed before then.
    Process();
    StartRoutine(VornTools::Helpers::InvokeWaitEndFrame([self = Handle<InverseGraphicColor>(this)] {
        if (self) self->OnEnableLate();
    }, 1));
}

void InverseGraphicColor::SetState(bool value) {
    if (value == mState) return;
    // The flag is set before the routine starts, because its loop runs only while the flag is
    // true. Switching off colours once more, so the last source colour is kept.
    mState = value;
    currentRoutine.Stop();
    if (value) {
        currentRoutine = StartRoutine(ProcessRoutine());
    } else {
        Process();
    }
}

Routine InverseGraphicColor::ProcessRoutine() {
    while (mState) {
        Process();
        co_await NextFrame();
    }
}

void InverseGraphicColor::Process() {
    if (mTarget && source) mTarget->SetColor(ProcessColor(source->GetColor()));
}

Color InverseGraphicColor::ProcessColor(Color c) const {
    // Brightness with green weighted most; the weights add up to 1, so channels from 0 to 1 give a
    // grey from 0 to 1. Pure red gives 0.299: Inverse yields (0, 1, 1), Gray yields 0.701 in each
    // channel, and BackAndWhite yields white.
    const float grey = 0.299f * c.r + 0.587f * c.g + 0.114f * c.b;
    switch (mode) {
        case InverseMode::Inverse: return {1 - c.r, 1 - c.g, 1 - c.b, c.a};
        case InverseMode::Gray: return {1 - grey, 1 - grey, 1 - grey, c.a};
        // A grey of exactly 0.5 counts as dark. In this mode and the two custom ones the source's
        // alpha is not carried over.
        case InverseMode::BackAndWhite: return grey > 0.5f ? Colors::Black : Colors::White;
        case InverseMode::FixCustomColors: return grey > 0.5f ? customColor1.Value() : customColor2.Value();
        case InverseMode::LerpCustomColors: {
            // A bright source leans to customColor1, as in the fixed mode. With the default black
            // and white, a grey of 0.25 gives 0.75 in each colour channel.
            const Color a = customColor2.Value();
            const Color b = customColor1.Value();
            return {a.r + (b.r - a.r) * grey, a.g + (b.g - a.g) * grey, a.b + (b.b - a.b) * grey,
                    a.a + (b.a - a.a) * grey};
        }
    }
    // Reached only by a mode value outside the enum; the source colour is then used as it is.
    return c;
}

ENGINE_REGISTER(UiToggleCanvasAlpha, UiToggleColor, ToggleRichTextStyle, UiToggleSprite, UiToogleHelper, ToggleAnimator,
                InverseGraphicColor);

}  // namespace Morvane
