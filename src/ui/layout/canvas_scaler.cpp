/*
 * Works out how many pixels one UI unit covers. VornCanvasScaler::Handle picks a policy from the
 * canvas mode and the scale mode, and the policies pass their results to SetScaleFactor and
 * SetReferencePixelsPerUnit, which compare them with the last values written. ScaleFactor works a
 * step earlier: DP derives a factor from the screen's density and shape and stores it in the
 * m_ScaleFactor of the listed scalers. Among the policies here only the constant pixel size reads
 * that field, so a scaler in another mode is not affected by DP.
 */
#include "ui/layout/canvas_scaler.h"

#include <algorithm>
#include <cmath>

#include "engine/core/runtime.h"
#include "engine/platform/screen.h"
#include "engine/text/numbers.h"
#include "engine/ui/graphic.h"
#include "engine/ui/layout.h"

namespace Morvane {

using namespace Engine;

namespace {

Vec2 ScreenSize() {
    const Screen* screen = FindService<Screen>();
    return screen ? Vec2(screen->Size()) : Vec2(0);
}

// A reported density of zero or less counts as unknown, like a missing screen service, and gives
// the fallback.
float Dpi(float fallback) {
    const Screen* screen = FindService<Screen>();
    const float dpi = screen ? screen->Dpi() : 0;
    return dpi > 0 ? dpi : fallback;
}

float MatchedFactor(float across, float up, float match) {
    const float t = std::clamp(match, 0.0f, 1.0f);
    const float a = std::log2(across);
    const float b = std::log2(up);
    return std::pow(2.0f, a + (b - a) * t);
}

}  // namespace

void VornCanvasScaler::Describe(TypeBuilder<VornCanvasScaler>& type) {
    type.Field("m_UiScaleMode", &VornCanvasScaler::m_UiScaleMode)
        .Field("m_ReferencePixelsPerUnit", &VornCanvasScaler::m_ReferencePixelsPerUnit)
        .Field("m_ScaleFactor", &VornCanvasScaler::m_ScaleFactor)
        .Field("m_ReferenceResolution", &VornCanvasScaler::m_ReferenceResolution)
        .Field("m_ScreenMatchMode", &VornCanvasScaler::m_ScreenMatchMode)
        .Field("m_MatchWidthOrHeight", &VornCanvasScaler::m_MatchWidthOrHeight)
        .Field("m_ReferenceResolutionMin", &VornCanvasScaler::m_ReferenceResolutionMin)
        .Field("m_ReferenceResolutionMax", &VornCanvasScaler::m_ReferenceResolutionMax)
        .Field("m_PhysicalUnit", &VornCanvasScaler::m_PhysicalUnit)
        .Field("m_FallbackScreenDPI", &VornCanvasScaler::m_FallbackScreenDPI)
        .Field("m_DefaultSpriteDPI", &VornCanvasScaler::m_DefaultSpriteDPI)
        .Field("m_DynamicPixelsPerUnit", &VornCanvasScaler::m_DynamicPixelsPerUnit)
        .Property("scaleFactor", [](const VornCanvasScaler& self) { return self.m_ScaleFactor; },
                  [](VornCanvasScaler& self, float value) { self.m_ScaleFactor = value; });
}

void VornCanvasScaler::OnEnable() {
    m_Canvas = Get<Canvas>();
    Handle();
}

// Returns to the values the m_Prev fields start with. Going through the setters keeps those fields
// in step with the canvas, so the next enable writes its factor again.
void VornCanvasScaler::OnDisable() {
    SetScaleFactor(1);
    SetReferencePixelsPerUnit(100);
}

void VornCanvasScaler::SetScaleFactor(float factor) {
    if (factor == m_PrevScaleFactor || !m_Canvas) return;
    m_Canvas->scaleFactor = factor;
    m_Canvas->SetDirty();
    m_PrevScaleFactor = factor;
}

// Inactive graphics are marked too, so that they have the right size when they are shown later.
void VornCanvasScaler::SetReferencePixelsPerUnit(float pixelsPerUnit) {
    if (pixelsPerUnit == m_PrevReferencePixelsPerUnit || !m_Canvas) return;
    m_Canvas->referencePixelsPerUnit = pixelsPerUnit;
    // Sprites change size with the density: their meshes and the layouts that measure them are out of date.
    for (Graphic* graphic : FindAllInChildren<Graphic>(Inactive::Include)) {
        graphic->SetVerticesDirty();
        if (const auto* rect = graphic->Owner().Get<UiRect>()) MarkLayoutForRebuild(*rect);
    }
    m_Canvas->SetDirty();
    m_PrevReferencePixelsPerUnit = pixelsPerUnit;
}

// Nested canvases are left alone. A world canvas is handled before the scale mode is looked at, so
// m_UiScaleMode has no effect on it.
void VornCanvasScaler::Handle() {
    if (!m_Canvas || !m_Canvas->IsRoot()) return;
    if (m_Canvas->mode == CanvasMode::World) return HandleWorldCanvas();
    switch (m_UiScaleMode) {
        case ScaleMode::ConstantPixelSize: return HandleConstantPixelSize();
        case ScaleMode::ScaleWithScreenSize: return HandleScaleWithScreenSize();
        case ScaleMode::ScaleOutsideScreenSize: return HandleScaleOutsideScreenSize();
        case ScaleMode::ConstantPhysicalSize: return HandleConstantPhysicalSize();
    }
}

void VornCanvasScaler::HandleWorldCanvas() {
    SetScaleFactor(m_DynamicPixelsPerUnit);
    SetReferencePixelsPerUnit(m_ReferencePixelsPerUnit);
}

void VornCanvasScaler::HandleConstantPixelSize() {
    SetScaleFactor(m_ScaleFactor);
    SetReferencePixelsPerUnit(m_ReferencePixelsPerUnit);
}

void VornCanvasScaler::HandleScaleWithScreenSize() {
    const Vec2 screen = ScreenSize();
    // Before the screen is known, or without a reference, the ratios are not numbers: keep the last factor.
    if (screen.x <= 0 || screen.y <= 0 || m_ReferenceResolution.x <= 0 || m_ReferenceResolution.y <= 0) return;
    float factor = 0;
    switch (m_ScreenMatchMode) {
        case ScreenMatchMode::MatchWidthOrHeight:
            factor = MatchedFactor(screen.x / m_ReferenceResolution.x, screen.y / m_ReferenceResolution.y,
                                   m_MatchWidthOrHeight);
            break;
        case ScreenMatchMode::Expand:
            // The smaller ratio keeps the whole reference area in view: 1600 by 600 against a
            // reference of 800 by 600 gives min(2, 1) = 1, and the spare width becomes extra
            // canvas.
            factor = std::min(screen.x / m_ReferenceResolution.x, screen.y / m_ReferenceResolution.y);
            break;
        case ScreenMatchMode::Shrink:
            // The larger ratio fills the screen instead: the same example gives 2, which leaves
            // 600 / 2 = 300 units of height.
            factor = std::max(screen.x / m_ReferenceResolution.x, screen.y / m_ReferenceResolution.y);
            break;
    }
    SetScaleFactor(factor);
    SetReferencePixelsPerUnit(m_ReferencePixelsPerUnit);
}

// Inside the band the clamped size equals the screen, so both ratios and the factor are 1. With
// the default band, 2560 by 1440 is clamped to 1920 by 1080 and both ratios give 1.33. Each
// minimum must not exceed its maximum, as std::clamp requires.
void VornCanvasScaler::HandleScaleOutsideScreenSize() {
    const Vec2 screen = ScreenSize();
    if (screen.x <= 0 || screen.y <= 0) return;
    const float clampedX = std::clamp(screen.x, m_ReferenceResolutionMin.x, m_ReferenceResolutionMax.x);
    const float clampedY = std::clamp(screen.y, m_ReferenceResolutionMin.y, m_ReferenceResolutionMax.y);
    SetScaleFactor(MatchedFactor(screen.x / clampedX, screen.y / clampedY, m_MatchWidthOrHeight));
    SetReferencePixelsPerUnit(m_ReferencePixelsPerUnit);
}

// The divisor is how many of the chosen unit make an inch, so dpi / divisor is the pixels in one
// unit: 96 dpi in points gives 96 / 72 = 1.33.
void VornCanvasScaler::HandleConstantPhysicalSize() {
    const float dpi = Dpi(m_FallbackScreenDPI);
    float divisor = 1;
    switch (m_PhysicalUnit) {
        case Unit::Centimeters: divisor = 2.54f; break;
        case Unit::Millimeters: divisor = 25.4f; break;
        case Unit::Inches: divisor = 1; break;
        case Unit::Points: divisor = 72; break;
        case Unit::Picas: divisor = 6; break;
    }
    SetScaleFactor(dpi / divisor);
    // The sprite density is converted to the same unit: with the default values, 100 * 72 / 96 =
    // 75.
    SetReferencePixelsPerUnit(m_ReferencePixelsPerUnit * divisor / m_DefaultSpriteDPI);
}

void ScaleFactor::Describe(TypeBuilder<ScaleFactor>& type) {
    type.Field("scale", &ScaleFactor::scale)
        .Field("canvasScalers", &ScaleFactor::canvasScalers)
        .Field("ratioThreshold", &ScaleFactor::ratioThreshold)
        .Field("scaleMobile", &ScaleFactor::scaleMobile)
        .Field("scaleTablet", &ScaleFactor::scaleTablet)
        .Field("deviceScreen", &ScaleFactor::deviceScreen)
        .Field("overrideDPI", &ScaleFactor::overrideDPI)
        .Field("debug", &ScaleFactor::debug)
        .Operation("DP", &ScaleFactor::DP)
        .Operation("SetUiFactor", &ScaleFactor::SetUiFactor)
        .Operation("Test", &ScaleFactor::Test);
}

// A starting factor for the listed scalers, which DP replaces with the measured one.
void ScaleFactor::OnCreate() {
    for (const auto& scaler : canvasScalers) {
        if (scaler) scaler->m_ScaleFactor = 1.65f;
    }
}

void ScaleFactor::DP() {
    const Screen* screen = FindService<Screen>();
    const float reported = screen ? screen->Dpi() : 0;
    const float dpi = reported > 0 ? reported : 160;
    const Vec2 size = ScreenSize();
    const float ratio = size.y > 0 ? size.x / size.y : 0;
    baseFactor = ratio < ratioThreshold ? scaleTablet : scaleMobile;
    if (scale) scale->Set(baseFactor);
    // A density of 160 counts as 1. A 2048 by 1536 screen at 320 dpi has a ratio of 1.33, below
    // the default threshold of 1.6, so the base is 1.1 and the factor 320 / 160 * 1.1 = 2.2.
    const float factor = dpi / 160 * baseFactor;
    for (const auto& scaler : canvasScalers) {
        if (scaler) scaler->m_ScaleFactor = factor;
    }
    if (debug) {
        debug->SetText(fmt::format("DPI {} - ScaleFactor {}\nRatio {} - BaseFactor {}", FormatNumber(dpi),
                                   FormatNumber(factor), FormatNumber(ratio), FormatNumber(baseFactor)));
    }
}

// Changes only the published variable; the scalers keep the factor DP gave them. DP must have run
// first, since baseFactor is 0 until then and each branch would publish 0.
void ScaleFactor::SetUiFactor(int value) {
    if (!scale) return;
    if (value == 0) {
        scale->Set(scaleMobile * baseFactor);
    } else if (value == 2) {
        scale->Set(scaleTablet * baseFactor);
    } else {
        scale->Set(baseFactor);
    }
}

ENGINE_REGISTER(VornCanvasScaler, ScaleFactor);

}  // namespace Morvane
