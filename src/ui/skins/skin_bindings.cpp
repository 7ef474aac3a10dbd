/*
 * Applies shared data assets to interface components. The four bindings leave the target lookup
 * and the subscription to SkinUiBindingBase, which calls ProcessBinding on enable and, while
 * enabled, at each change of the asset; it checks first that an asset is set, so the overrides
 * read mBindingData unchecked. SkinSmallestText works without that base: it subscribes by itself
 * and writes one number to the UiPass service.
 */
#include "ui/skins/skin_bindings.h"

#include <cmath>

#include "engine/core/maths/scalars.h"
#include "engine/ui/canvas.h"

namespace Morvane::Skin {

using namespace Engine;

void SkinUiGraphics::Describe(TypeBuilder<SkinUiGraphics>& type) {
    type.Base<SkinUiBindingBase<ColorVariable, Graphic>>()
        .Field("overrideAlpha", &SkinUiGraphics::overrideAlpha)
        .Field("alpha", &SkinUiGraphics::alpha);
}

void SkinUiGraphics::ProcessBinding() {
    c = mBindingData->Value();
    if (overrideAlpha) c.a = alpha;
    if (mBindingTarget) mBindingTarget->SetColor(c);
}

void SkinUiLayout::Describe(TypeBuilder<SkinUiLayout>& type) {
    type.Base<SkinUiBindingBase<uiLayoutElementData, LayoutElement>>();
}

void SkinUiLayout::ProcessBinding() {
    mBindingData->ApplyLayout(mBindingTarget.Get());
}

void SkinUiText::Describe(TypeBuilder<SkinUiText>& type) {
    type.Base<SkinUiBindingBase<TextSettingsData, Label>>();
}

void SkinUiText::ProcessBinding() {
    mBindingData->ApplyLayout(mBindingTarget.Get());
}

void SkinUiLineThickness::Describe(TypeBuilder<SkinUiLineThickness>& type) {
    type.Base<SkinUiBindingBase<FloatVariable, UiRect>>();
}

void SkinUiLineThickness::SetLayout(int) {
    RefreshSkin();
}

void SkinUiLineThickness::ProcessBinding() {
    if (!mBindingTarget) return;
    UiRect& rect = *mBindingTarget;
    // Exactly one axis must have meeting anchors, as only there is the size independent of the
    // parent. Anchors of 0.5 to 0.5 in x and 0 to 1 in y give across true and up false, so the
    // thickness becomes the width.
    const bool across = NearlyEqual(rect.AnchorMin().x, rect.AnchorMax().x);
    const bool up = NearlyEqual(rect.AnchorMin().y, rect.AnchorMax().y);
    if (across == up) {
        Log::Warning("Thickness cannot be set for SceneObject : (bad anchor){}", Owner().Name());
        return;
    }
    const float thickness = mBindingData->Value();
    // Written only on a difference, since SetLayout brings this here during layout rebuilds too.
    if (std::abs(rect.Size()[across ? 0 : 1] - thickness) > 0) rect.SetSizeAlong(across ? 0 : 1, thickness);
}

void SkinSmallestText::Describe(TypeBuilder<SkinSmallestText>& type) {
    type.Field("style", &SkinSmallestText::style).Operation("Refresh", &SkinSmallestText::Refresh);
}

void SkinSmallestText::OnEnable() {
    Refresh();
    if (style) WhileEnabled(style->onChanged.Subscribe([this](AMorvaneData&) { Refresh(); }));
}

void SkinSmallestText::OnDisable() {
    // Set directly, because Refresh returns early once the component is inactive.
    Service<UiPass>().SetSmallestTextPixels(0);
}

void SkinSmallestText::Refresh() {
    if (!IsActiveAndEnabled()) return;
    const auto& item = style ? style->Value() : nullptr;
    Service<UiPass>().SetSmallestTextPixels(item && item->size > 0 ? static_cast<float>(item->size) : 0);
}

ENGINE_REGISTER(SkinUiGraphics, SkinUiLayout, SkinUiText, SkinUiLineThickness, SkinSmallestText);

}  // namespace Morvane::Skin
