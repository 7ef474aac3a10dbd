/*
 * Switches a canvas group's object on and off around alpha fades, which run on the one UiAlphaFade
 * of that object. A new fade therefore replaces a running one together with its completion action,
 * so SetOn during a fade-out also cancels the deactivation that was to follow.
 */
#include "ui/motion/tween_canvas.h"

#include "ui/motion/tweens.h"

namespace Morvane {

using namespace Engine;

void UiTweenCanvas::Describe(TypeBuilder<UiTweenCanvas>& type) {
    type.Field("targetCanvas", &UiTweenCanvas::targetCanvas)
        .Field("fadeOnTime", &UiTweenCanvas::fadeOnTime)
        .Field("fadeOffTime", &UiTweenCanvas::fadeOffTime)
        .Property("State", &UiTweenCanvas::State, &UiTweenCanvas::SetStateProperty)
        .Operation("SetState", &UiTweenCanvas::SetState)
        .Operation("Toggle", &UiTweenCanvas::Toggle)
        .Operation("SetOn", &UiTweenCanvas::SetOn)
        .Operation("SetOff", &UiTweenCanvas::SetOff);
}

bool UiTweenCanvas::State() const {
    // Stays true during a fade-out, because the object is deactivated only at its end.
    return targetCanvas && targetCanvas->Owner().IsActiveInHierarchy();
}

void UiTweenCanvas::SetStateProperty(bool state) {
    if (state != State()) SetState(state);
}

void UiTweenCanvas::SetState(bool state) {
    if (state) {
        SetOn();
    } else {
        SetOff();
    }
}

void UiTweenCanvas::SetOn() {
    if (!targetCanvas) return;
    SceneObject& shown = targetCanvas->Owner();
    // Has to precede the fade, whose component sits on this object and advances by its frame
    // updates.
    if (!shown.IsActive()) shown.SetActive(true);
    // The fade starts from the alpha the group has now, so a fade-out cut short turns back from where it was.
    UiAlphaFade::FadeAlpha(shown, 0, 1, fadeOnTime);
}

void UiTweenCanvas::SetOff() {
    if (!targetCanvas) return;
    // The callback holds the group's handle and not this component, and tests it because the group
    // may be gone when the fade ends.
    Handle<CanvasGroup> hidden = targetCanvas;
    UiAlphaFade::FadeAlpha(targetCanvas->Owner(), 1, 0, fadeOffTime, [hidden] {
        if (hidden) hidden->Owner().SetActive(false);
    });
}

ENGINE_REGISTER(UiTweenCanvas);

}  // namespace Morvane
