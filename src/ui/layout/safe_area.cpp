/*
 * Turns the screen's safe area into anchors for panels and keeps them fitted as the screen
 * changes. Helpers enter a shared list when they are created; the one at the front compares the
 * safe area and the screen size with the last known values in its update, while rotations arrive
 * through the orientation manager's event. Both paths lead to SafeAreaChanged, which stores the
 * new rectangle and calls ApplySafeArea on the listed helpers. GetSafeArea supplies the rectangle
 * throughout, so a simulated phone takes the same path as the real screen.
 */
#include "ui/layout/safe_area.h"

#include <algorithm>

#include "engine/core/loop/time.h"
#include "engine/core/runtime.h"
#include "engine/core/types/enums.h"

namespace Morvane {

using namespace Engine;

namespace {

/// What all helpers share for the run.
struct Watch {
    // In order of creation; the entry at the front does the polling. The list does not own the
    // helpers, so OnDestroy has to take each one out.
    std::vector<CanvasSafeAreaHelper*> helpers;
    bool screenChangeVarsInitialized = false;
    // Kept for the log text of the next rotation; no decision depends on it.
    ScreenOrientation lastOrientation = ScreenOrientation::Portrait;
    Vec2 lastResolution{0};
    Rect lastSafeArea{0, 0, 0, 0};
    bool landscape = false;
    CanvasSafeAreaHelper::SimDevice sim = CanvasSafeAreaHelper::SimDevice::None;
    bool simulatedScreen = false;
};

Watch& Shared() {
    return Service<Watch>();
}

// (0, 0) without a screen, which makes ApplySafeArea leave a panel on a screen canvas as it is.
Vec2 ScreenSize() {
    const Screen* screen = FindService<Screen>();
    return screen ? Vec2(screen->Size()) : Vec2(0);
}

// The values must stay equal to those of ConformOrientationFlags, because the conform fields are
// tested against them bit by bit. Any other orientation gives 0, which matches no flags.
int FlagOf(ScreenOrientation orientation) {
    switch (orientation) {
        case ScreenOrientation::Portrait: return 1;
        case ScreenOrientation::PortraitUpsideDown: return 4;
        case ScreenOrientation::LandscapeLeft: return 8;
        case ScreenOrientation::LandscapeRight: return 16;
        default: return 0;
    }
}

std::string Text(Vec2 v) {
    return fmt::format("({:.2f}, {:.2f})", v.x, v.y);
}

std::string Text(Rect r) {
    return fmt::format("(x:{:.2f}, y:{:.2f}, width:{:.2f}, height:{:.2f})", r.x, r.y, r.width, r.height);
}

/// Fractions of the screen: a portrait and a landscape safe area for each simulated phone.
const Rect kSimulated[4][2] = {
    {{0, 102.0f / 2436, 1, 2202.0f / 2436}, {132.0f / 2436, 63.0f / 1125, 2172.0f / 2436, 1062.0f / 1125}},
    {{0, 102.0f / 2688, 1, 2454.0f / 2688}, {132.0f / 2688, 63.0f / 1242, 2424.0f / 2688, 1179.0f / 1242}},
    {{0, 0, 1, 2789.0f / 2960}, {0, 0, 2789.0f / 2960, 1}},
    {{0, 0, 1, 2789.0f / 2960}, {171.0f / 2960, 0, 2789.0f / 2960, 1}},
};

}  // namespace

void CanvasSafeAreaHelper::Describe(TypeBuilder<CanvasSafeAreaHelper>& type) {
    type.Field("safeAreaTransform", &CanvasSafeAreaHelper::safeAreaTransform)
        .Field("conformTopOrientation", &CanvasSafeAreaHelper::conformTopOrientation)
        .Field("conformLeftOrientation", &CanvasSafeAreaHelper::conformLeftOrientation)
        .Field("conformBottomOrientation", &CanvasSafeAreaHelper::conformBottomOrientation)
        .Field("conformRightOrientation", &CanvasSafeAreaHelper::conformRightOrientation)
        .Property("Sim", [](const CanvasSafeAreaHelper&) { return Sim(); },
                  [](CanvasSafeAreaHelper&, SimDevice device) { SetSim(device); })
        .Property("simulatedScreen", [](const CanvasSafeAreaHelper&) { return simulatedScreen(); },
                  [](CanvasSafeAreaHelper&, bool on) { SetSimulatedScreen(on); })
        .Operation("ApplySafeArea", &CanvasSafeAreaHelper::ApplySafeArea);
}

CanvasSafeAreaHelper::SimDevice CanvasSafeAreaHelper::Sim() {
    return Shared().sim;
}

// Nothing is fitted here. While the simulated screen is on, the polling helper finds in its next
// update that GetSafeArea answers differently, and starts the fit.
void CanvasSafeAreaHelper::SetSim(SimDevice device) {
    Shared().sim = device;
}

bool CanvasSafeAreaHelper::simulatedScreen() {
    return Shared().simulatedScreen;
}

void CanvasSafeAreaHelper::SetSimulatedScreen(bool on) {
    Shared().simulatedScreen = on;
}

Rect CanvasSafeAreaHelper::GetSafeArea() {
    const Screen* screen = FindService<Screen>();
    if (!screen) return {0, 0, 0, 0};
    const Watch& watch = Shared();
    // Both the switch and a chosen phone are needed; if either is missing, the screen's own area
    // counts.
    if (watch.simulatedScreen && watch.sim != SimDevice::None) {
        const Vec2 size(screen->Size());
        // None is 0 and has no row, so the row is the phone's number less one. A square screen
        // takes the landscape column. NotchPhone on a screen of 1125 by 2436 pixels gives (0, 102,
        // 1125, 2202).
        const Rect& fraction = kSimulated[static_cast<int>(watch.sim) - 1][size.y > size.x ? 0 : 1];
        return {fraction.x * size.x, fraction.y * size.y, fraction.width * size.x, fraction.height * size.y};
    }
    return screen->SafeArea();
}

void CanvasSafeAreaHelper::OnCreate() {
    Watch& watch = Shared();
    // A helper listed twice would be fitted twice at each change.
    if (std::ranges::find(watch.helpers, this) == watch.helpers.end()) watch.helpers.push_back(this);
    canvas = Get<Canvas>();
    rectTransform = Get<UiRect>();
    // The first helper of the run records the starting values, so that the first poll does not
    // take the defaults for a change. Later helpers leave them alone, or a change not yet polled
    // would go unnoticed.
    if (!watch.screenChangeVarsInitialized) {
        watch.lastOrientation = CurrentScreenOrientation();
        watch.lastResolution = ScreenSize();
        watch.lastSafeArea = GetSafeArea();
        watch.screenChangeVarsInitialized = true;
    }
}

void CanvasSafeAreaHelper::OnEnable() {
    if (auto* manager = MorvaneOrientationManager::Instance()) {
        // The listeners of onOrientationChange run before the panels are fitted. The fit is forced
        // because a rotation can leave the rectangle the same and still change which edges
        // conform.
        WhileEnabled(manager->onOrientationChange.Subscribe([](ScreenOrientation, ScreenOrientation) {
            OrientationChanged();
            SafeAreaChanged(true);
        }));
    }
}

// When the front helper goes, the next one in the list takes over the polling.
void CanvasSafeAreaHelper::OnDestroy() {
    std::erase(Shared().helpers, this);
}

void CanvasSafeAreaHelper::OnUpdate() {
    Watch& watch = Shared();
    if (watch.helpers.empty() || watch.helpers.front() != this) return;
    if (GetSafeArea() != watch.lastSafeArea) SafeAreaChanged(false);
    // The fit is forced because anchors are fractions of the screen: a top edge at 2000 pixels is
    // 1.0 on a screen 2000 high but 0.8 on one 2500 high, although the rectangle is the same.
    if (ScreenSize() != watch.lastResolution) {
        ResolutionChanged();
        SafeAreaChanged(true);
    }
}

// Flags of 24 (8 + 16) hold in both landscape orientations and fail in portrait. Without a manager
// the answer is false, and ApplySafeArea then puts the edge on the canvas border.
bool CanvasSafeAreaHelper::isValidOrientation(int flags) {
    auto* manager = MorvaneOrientationManager::Instance();
    if (!manager) return false;
    const int flag = FlagOf(manager->CurrentOrientation());
    return flag != 0 && (flags & flag) != 0;
}

void CanvasSafeAreaHelper::ApplySafeArea() {
    if (!safeAreaTransform || !canvas || !rectTransform) return;
    const Rect r = GetSafeArea();
    // A screen canvas covers the screen, whether or not it has been drawn yet.
    const Vec2 pixels = canvas->mode == CanvasMode::World ? rectTransform->Size() * canvas->PixelsPerUnit() : ScreenSize();
    // An empty canvas would mean a division by zero below; the anchors keep their last values
    // instead.
    if (pixels.x <= 0 || pixels.y <= 0) return;
    // Pixels become fractions of the canvas. The rectangle (0, 102, 1125, 2202) on 1125 by 2436
    // gives a minimum of (0, 0.042) and a maximum of (1, 0.946), since 102 + 2202 = 2304.
    Vec2 anchorMin(r.x / pixels.x, r.y / pixels.y);
    Vec2 anchorMax((r.x + r.width) / pixels.x, (r.y + r.height) / pixels.y);
    // Each edge is decided on its own, so a panel can avoid a notch at the top and still reach the
    // bottom border.
    if (!isValidOrientation(conformLeftOrientation)) anchorMin.x = 0;
    if (!isValidOrientation(conformBottomOrientation)) anchorMin.y = 0;
    if (!isValidOrientation(conformRightOrientation)) anchorMax.x = 1;
    if (!isValidOrientation(conformTopOrientation)) anchorMax.y = 1;
    safeAreaTransform->SetAnchors(anchorMin, anchorMax);
    const Vec2 screen = ScreenSize();
    Log::Info("Applied SafeArea:\n Screen.orientation: {}\n Screen.safeArea.position: {}\n Screen.safeArea.size: {}\n"
              " Screen.width / height: ({}, {})\n canvas.pixelRect.size: {}\n anchorMin: {}\n anchorMax: {}",
              EnumName(CurrentScreenOrientation()), Text(Vec2(r.x, r.y)), Text(Vec2(r.width, r.height)),
              static_cast<int>(screen.x), static_cast<int>(screen.y), Text(pixels), Text(anchorMin), Text(anchorMax));
}

void CanvasSafeAreaHelper::OrientationChanged() {
    Watch& watch = Shared();
    const ScreenOrientation now = CurrentScreenOrientation();
    Log::Info("Orientation changed from {} to {} at {}", EnumName(watch.lastOrientation), EnumName(now), Time::Now());
    watch.lastOrientation = now;
    // Recorded here too, so that the next poll does not report the same rotation again as a change
    // of resolution.
    watch.lastResolution = ScreenSize();
    watch.landscape = IsLandscape(now);
    onOrientationChange.Raise();
}

void CanvasSafeAreaHelper::ResolutionChanged() {
    Watch& watch = Shared();
    const Vec2 size = ScreenSize();
    // Calls that come without a real change raise no event.
    if (size == watch.lastResolution) return;
    Log::Info("Resolution changed from {} to ({}, {}) at {}", Text(watch.lastResolution), static_cast<int>(size.x),
              static_cast<int>(size.y), Time::Now());
    watch.lastResolution = size;
    watch.landscape = size.x > size.y;
    onResolutionChange.Raise();
}

void CanvasSafeAreaHelper::SafeAreaChanged(bool forceUpdate) {
    Watch& watch = Shared();
    const Rect now = GetSafeArea();
    // A forced call goes on with an equal rectangle, for callers that know the screen or the
    // orientation has changed.
    if (!forceUpdate && watch.lastSafeArea == now) return;
    Log::Info("Safe Area changed from {} to {} at {}", Text(watch.lastSafeArea), Text(now), Time::Now());
    watch.lastSafeArea = now;
    // A copy: fitting a panel may make or end helpers.
    const std::vector<CanvasSafeAreaHelper*> all = watch.helpers;
    for (CanvasSafeAreaHelper* helper : all) helper->ApplySafeArea();
}

bool CanvasSafeAreaHelper::isLandscape() {
    return Shared().landscape;
}

Vec2 CanvasSafeAreaHelper::GetCanvasSize() {
    const Watch& watch = Shared();
    if (watch.helpers.empty() || !watch.helpers.front()->rectTransform) return Vec2(0);
    return watch.helpers.front()->rectTransform->SizeDelta();
}

Vec2 CanvasSafeAreaHelper::GetSafeAreaSize() {
    // The first helper with a panel answers for all; if none has one, the canvas size stands in.
    for (const CanvasSafeAreaHelper* helper : Shared().helpers) {
        if (helper->safeAreaTransform) return helper->safeAreaTransform->SizeDelta();
    }
    return GetCanvasSize();
}

ENGINE_REGISTER(CanvasSafeAreaHelper);

}  // namespace Morvane
