/*
 * Small UI components that work apart from one another: a line stretched between two screen
 * points, a colour that follows scale, setters for a number or an indexed text, a pointer filter
 * based on sprite alpha, a panel that hides itself, and two input validators. They find their
 * partners on their own object or through fields. The line and the panel carry state between
 * frames: the line applies a pending placement in OnUpdate, while the panel polls touches there
 * and runs from hover to timer to fade. The validators wrap the handler a field has when they are
 * created, so creation order decides whose character is kept.
 */
#include "ui/widgets/small_widgets.h"

#include <algorithm>
#include <cmath>

#include "engine/core/runtime.h"
#include "engine/input/input.h"
#include "engine/text/culture.h"
#include "engine/text/localisation.h"
#include "engine/text/numbers.h"
#include "engine/text/pattern.h"
#include "engine/text/strings.h"
#include "foundation/helpers/helpers.h"
#include "ui/motion/tweens.h"

namespace Morvane {

using namespace Engine;

// Lines

void UIRectLine::Describe(TypeBuilder<UIRectLine>& type) {
    type.Field("content", &UIRectLine::content)
        .Field("minDisplaySize", &UIRectLine::minDisplaySize)
        .Field("localStartPos", &UIRectLine::localStartPos)
        .Field("localRotation", &UIRectLine::localRotation)
        .Field("localDeltaX", &UIRectLine::localDeltaX)
        .Operation("SetDirty", &UIRectLine::SetDirty);
}

void UIRectLine::OnEnable() {
    // Placement waits for the next OnUpdate; after that, a resize of the rectangle places the line
    // again for as long as the component is enabled.
    m_DelayedSetDirty = true;
    if (auto* rect = Get<UiRect>()) WhileEnabled(rect->onResized.Subscribe([this] { UpdateRectTransform(); }));
}

void UIRectLine::OnDisable() {
    if (auto* rect = Get<UiRect>()) MarkLayoutForRebuild(*rect);
}

void UIRectLine::OnUpdate() {
    if (!m_DelayedSetDirty) return;
    m_DelayedSetDirty = false;
    UpdateRectTransform();
}

// Both points are converted to the parent's space, because that is the space the line's local
// position is set in. If either conversion fails, the previous line stays whole. Local points (0,
// 0) and (30, 40) give a length of 50 and an angle of about 53 degrees.
void UIRectLine::SetLine(Vec2 screenStartPosition, Vec2 screenEndPostion) {
    UiRect* parent = Get<UiRect>() ? Get<UiRect>()->ParentRect() : nullptr;
    if (!parent) return;
    const auto start = parent->ScreenToLocal(screenStartPosition);
    const auto end = parent->ScreenToLocal(screenEndPostion);
    if (!start || !end) return;
    localStartPos = *start;
    const Vec2 v = *end - *start;
    localRotation = VornTools::Helpers::SignedAngle(Vec2(1, 0), v);
    localDeltaX = glm::length(v);
    UpdateRectTransform();
}

void UIRectLine::UpdateRectTransform() {
    // While disabled, the fields keep the values from SetLine, and the flag raised in OnEnable
    // applies them later.
    if (!IsActiveAndEnabled()) return;
    auto* rect = Get<UiRect>();
    if (!rect) return;
    rect->SetAnchors(Vec2(0.5f), Vec2(0.5f));
    // The pivot sits in the middle of the left edge, so the rectangle grows and turns around the
    // start point. It is set before the position, since changing a pivot can shift a rectangle
    // already placed.
    rect->SetPivot({0, 0.5f});
    rect->SetLocalPosition(localStartPos);
    Owner().SetLocalEuler({0, 0, localRotation});
    rect->SetSizeDelta({localDeltaX, rect->SizeDelta().y});
    // The comparison is strict: with the default minimum of 50, a line of exactly 50 hides its
    // content.
    if (content) content->SetActive(localDeltaX > minDisplaySize);
}

void UIScaleColor::Describe(TypeBuilder<UIScaleColor>& type) {
    type.Field("colorGradient", &UIScaleColor::colorGradient);
}

void UIScaleColor::OnUpdate() {
    // The vertical scale is used directly as the position on the gradient, so a scale of 0.5 picks
    // the colour at 0.5.
    if (g) g->SetColor(colorGradient.Evaluate(Owner().LocalScale().y));
}

// Text setters

void UiTextHelper::Describe(TypeBuilder<UiTextHelper>& type) {
    type.Field("specifier", &UiTextHelper::specifier).Operation("SetTextValue", &UiTextHelper::SetTextValue);
}

Label* UiTextHelper::CachedText() {
    // The lookup is repeated on each call until a label is found, so one added later is picked up;
    // until then each call logs the error.
    if (!m_CachedText) m_CachedText = Get<Label>();
    if (!m_CachedText) Log::Error("No UI Text has been found on SceneObject {} Please add one", Owner().Name());
    return m_CachedText.Get();
}

void UiTextHelper::SetTextValue(float v) {
    // The culture is read at each call; text already written keeps its old format until the next
    // call.
    if (Label* label = CachedText()) label->SetText(FormatNumber(v, specifier, Culture::Current()));
}

void UiTextList::Describe(TypeBuilder<UiTextList>& type) {
    type.Field("target", &UiTextList::target)
        .Field("texts", &UiTextList::texts)
        .Operation("SetText", &UiTextList::SetText);
}

void UiTextList::SetText(int i) {
    // The range is tested before the index is used. A bad index, a text without entries or a
    // missing target leaves the label as it was.
    if (i < 0 || i >= static_cast<int>(texts.size()) || texts[i].entries.empty() || !target) return;
    target->SetText(texts[i].entries.front().text);
}

// Raycast mask

void ImageRaycastMask::Describe(TypeBuilder<ImageRaycastMask>&) {}

void ImageRaycastMask::OnStart() {
    _image = Get<Image>();
    if (!_image || !_image->sprite) {
        Log::Error("Image sprite not set");
        Destroy(this);
    }
}

// Turns the screen point into a pixel of the sprite and accepts it when that pixel's alpha is
// above zero, so even a faint pixel catches the pointer. Without an image or sprite there is
// nothing to test, and the point is accepted.
bool ImageRaycastMask::IsRaycastLocationValid(Vec2 screen, const Camera* camera) const {
    if (!_image || !_image->sprite) return true;
    const Sprite& sprite = *_image->sprite;
    const UiRect& rect = _image->Rectangle();
    if (!rect.ContainsScreenPoint(screen, camera)) return false;
    const auto local = rect.ScreenToLocal(screen, camera);
    if (!local) return false;
    const Vec2 size = rect.Size();
    // The local point is measured from the pivot; this moves the origin to the rectangle's low
    // corner. With size 200 by 100 and pivot (0.5, 0.5), local (0, 0) becomes (100, 50).
    const Vec2 p = *local + rect.Pivot() * size;
    const Rect area = sprite.PixelArea();
    // Maps one axis of a sliced image back to the sprite: borders keep their size and only the
    // centre stretches. For a length of 200, borders of 10, start 0 and extent 50, position 5
    // gives 5, 195 gives 45, and 100 gives 10 + 90 / 180 * 30 = 25.
    auto along = [](float at, float length, float low, float high, float start, float extent) {
        if (at < low) return start + at;
        if (at > length - high) return start + extent - (length - at);
        const float middle = length - low - high;
        // A centre with no room maps to the border's edge.
        if (middle <= 0) return start + low;
        return start + low + (at - low) / middle * (extent - low - high);
    };
    float x = 0;
    float y = 0;
    if (_image->kind == ImageKind::Sliced) {
        x = along(p.x, size.x, sprite.border.x, sprite.border.z, area.x, area.width);
        y = along(p.y, size.y, sprite.border.y, sprite.border.w, area.y, area.height);
    } else {
        // Other kinds are treated as the whole sprite stretched evenly over the rectangle.
        x = area.x + area.width * p.x / size.x;
        y = area.y + area.height * p.y / size.y;
    }
    if (!sprite.texture) return true;
    const Picture& pixels = sprite.texture->Pixels();
    // Unreadable pixels reject this point and remove the filter, so the error is not logged on
    // every later raycast. The cast is needed because this method is const.
    if (pixels.IsEmpty()) {
        Log::Error("Image texture not readable");
        Destroy(const_cast<ImageRaycastMask*>(this));
        return false;
    }
    // Kept inside the sprite's own rectangle, so that an edge never reads its neighbour in an atlas.
    const int column = std::clamp(static_cast<int>(std::floor(x)), static_cast<int>(area.x),
                                  std::max(static_cast<int>(area.x), static_cast<int>(area.XMax()) - 1));
    // The last valid pixel is one below the maximum: a row area from 64 to 96 ends at 95. The
    // inner max keeps the upper bound from falling below the lower one, which std::clamp requires.
    const int row = std::clamp(static_cast<int>(std::floor(y)), static_cast<int>(area.y),
                               std::max(static_cast<int>(area.y), static_cast<int>(area.YMax()) - 1));
    if (column < 0 || row < 0 || column >= pixels.Width() || row >= pixels.Height()) return false;
    return pixels.At(column, row).a > 0;
}

// Visibility controller

void UserInterfaceVisibilityController::Describe(TypeBuilder<UserInterfaceVisibilityController>& type) {
    type.Field("target", &UserInterfaceVisibilityController::target)
        .Field("disableTargetWhenNotVisible", &UserInterfaceVisibilityController::disableTargetWhenNotVisible)
        .Field("fadeDuration", &UserInterfaceVisibilityController::fadeDuration)
        .Field("autoHideDelay", &UserInterfaceVisibilityController::autoHideDelay)
        .Field("onActive", &UserInterfaceVisibilityController::onActive)
        .Field("onInactive", &UserInterfaceVisibilityController::onInactive)
        .Property("State", &UserInterfaceVisibilityController::State, &UserInterfaceVisibilityController::SetState);
}

void UserInterfaceVisibilityController::SetState(bool value) {
    // Pointer down, pointer enter and OnEnable can all ask for the same state; only a real change
    // raises events and starts a fade.
    if (value == mState) return;
    mState = value;
    ProcessState();
}

// Only a change of hover touches the timer, so polling every frame does not restart it. With a
// delay of 3, leaving at second 1 hides the panel at second 4; coming back at second 3 cancels
// that, and the next leave waits the full 3 again.
void UserInterfaceVisibilityController::SetHoverState(bool value) {
    if (value == mHoverState) return;
    mHoverState = value;
    if (value) {
        pendingHide.Stop();
    } else {
        pendingHide = CallAfter(autoHideDelay, [this] { OnZonePointerDelayed(); });
    }
}

void UserInterfaceVisibilityController::ProcessState() {
    if (mState) {
        onActive.Raise();
        if (target) {
            // An earlier fade-out may have switched the object off, so it is activated before the
            // fade. Both fades start from the present alpha, which avoids a jump when the
            // direction changes halfway.
            target->Owner().SetActive(true);
            UiAlphaFade::FadeAlpha(target->Owner(), target->Alpha(), 1, fadeDuration);
        }
        // Marks the zone as hovered even if no touch is there, as when shown by OnEnable. The next
        // OnUpdate then sees a change to false and starts the hide timer; without this the panel
        // would stay open.
        SetHoverState(true);
        return;
    }
    onInactive.Raise();
    if (target) {
        // The handle lets the callback do nothing if the controller is gone by the end of the
        // fade.
        UiAlphaFade::FadeAlpha(target->Owner(), target->Alpha(), 0, fadeDuration,
                               [self = Handle<UserInterfaceVisibilityController>(this)] {
                                   if (self) self->OnFadeDone();
                               });
    }
    // Clearing the hover can start a new hide timer, so the stop has to come after it.
    SetHoverState(false);
    pendingHide.Stop();
}

void UserInterfaceVisibilityController::OnFadeDone() {
    if (disableTargetWhenNotVisible && target) target->Owner().SetActive(false);
}

void UserInterfaceVisibilityController::OnZonePointerDelayed() {
    SetState(false);
}

void UserInterfaceVisibilityController::OnUpdate() {
    if (mState) SetHoverState(IsHovered());
}

// Only a graphic on this very object counts, not one on a child. All hits under a touch are
// searched, so the zone is found even when another graphic comes first.
bool UserInterfaceVisibilityController::IsHovered() const {
    const Input* input = FindService<Input>();
    const PointerEvents* events = FindService<PointerEvents>();
    if (!input || !events) return false;
    for (const Pointer* touch : input->Touches()) {
        for (const UiHit& hit : events->RaycastAll(touch->position)) {
            if (hit.graphic && &hit.graphic->Owner() == &Owner()) return true;
        }
    }
    return false;
}

// Input validators

namespace {

/// Adds a validator after the field's own; the last one's character is the one kept.
void Chain(InputField& field, std::function<char32_t(const std::string&, int, char32_t)> validator) {
    auto previous = std::move(field.onValidateInput);
    field.onValidateInput = [previous = std::move(previous), validator = std::move(validator)](
                                const std::string& text, int caret, char32_t added) {
        // The earlier validator sees the raw character and its answer is dropped. With a pattern
        // chained after lower-casing, a typed A is tested as A and stays A if accepted.
        if (previous) previous(text, caret, added);
        return validator(text, caret, added);
    };
}

char32_t Cased(char32_t c, bool upper) {
    const std::string one = ToUtf8(std::u32string_view(&c, 1));
    const std::u32string changed = ToUtf32(upper ? Culture::Current().ToUpper(one) : Culture::Current().ToLower(one));
    // The field takes one character for one, so a case mapping that yields none or several keeps
    // the original.
    return changed.size() == 1 ? changed.front() : c;
}

}  // namespace

void ValidateInputField_LowerUpper::Describe(TypeBuilder<ValidateInputField_LowerUpper>& type) {
    type.Field("validateType", &ValidateInputField_LowerUpper::validateType);
}

char32_t ValidateInputField_LowerUpper::MyValidateToLower(char32_t c) {
    return Cased(c, false);
}

char32_t ValidateInputField_LowerUpper::MyValidateToUpper(char32_t c) {
    return Cased(c, true);
}

void ValidateInputField_LowerUpper::OnCreate() {
    auto* field = Get<InputField>();
    if (!field) {
        Log::Error("No input field found");
        return;
    }
    // The choice is fixed at creation, and the lambda holds only this flag, so it does not depend
    // on the component staying alive.
    const bool upper = validateType == ValidateType::ToUpper;
    Chain(*field,
          [upper](const std::string&, int, char32_t c) { return upper ? MyValidateToUpper(c) : MyValidateToLower(c); });
}

void ValidateInputField_Regex::Describe(TypeBuilder<ValidateInputField_Regex>& type) {
    type.Field("MyRegEx", &ValidateInputField_Regex::MyRegEx);
}

char32_t ValidateInputField_Regex::HandleOnValidateInput(const std::string&, int, char32_t addedChar) const {
    // Built anew for each character, so a changed MyRegEx applies to the next one typed. The
    // default accepts a letter or a dot and rejects a hyphen.
    const Pattern pattern(MyRegEx);
    return pattern.IsFoundIn(ToUtf8(std::u32string_view(&addedChar, 1))) ? addedChar : 0;
}

void ValidateInputField_Regex::OnCreate() {
    auto* field = Get<InputField>();
    if (!field) {
        Log::Error("No input field found");
        return;
    }
    // The field can outlive this component; characters then pass unchanged.
    Chain(*field, [self = Handle<ValidateInputField_Regex>(this)](const std::string& text, int caret, char32_t c) {
        return self ? self->HandleOnValidateInput(text, caret, c) : c;
    });
}

ENGINE_REGISTER(UIRectLine, UIScaleColor, UiTextHelper, UiTextList, ImageRaycastMask, UserInterfaceVisibilityController,
                ValidateInputField_LowerUpper, ValidateInputField_Regex);

}  // namespace Morvane
