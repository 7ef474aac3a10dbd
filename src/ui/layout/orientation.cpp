/*
 * Translates between the engine's screen orientation and the one scenes store, and builds a watch,
 * a lock and a check on top. The watch and the check poll the screen at each update and raise
 * events when the value differs from the one they remember. The lock works in routines that span
 * frames: enabling it waits for a device reading, then ProcessOrientation either asks for
 * auto-rotation or starts a forced change. Without a screen, reads give Unknown, which the check
 * counts as upright.
 */
#include "ui/layout/orientation.h"

#include "engine/core/runtime.h"
#include "ui/motion/tweens.h"

namespace Morvane {

using namespace Engine;

ScreenOrientation CurrentScreenOrientation() {
    const Screen* screen = FindService<Screen>();
    if (!screen) return ScreenOrientation::Unknown;
    // The two enums are matched by name, not cast, so their numbering may differ. AutoRotation
    // leaves the switch and ends as Unknown, so callers never get AutoRotation from here.
    switch (screen->Orientation()) {
        case Engine::ScreenOrientation::Portrait:
            return ScreenOrientation::Portrait;
        case Engine::ScreenOrientation::PortraitUpsideDown:
            return ScreenOrientation::PortraitUpsideDown;
        case Engine::ScreenOrientation::LandscapeLeft:
            return ScreenOrientation::LandscapeLeft;
        case Engine::ScreenOrientation::LandscapeRight:
            return ScreenOrientation::LandscapeRight;
        case Engine::ScreenOrientation::AutoRotation:
            break;
    }
    return ScreenOrientation::Unknown;
}

DeviceOrientation CurrentDeviceOrientation() {
    const Screen* screen = FindService<Screen>();
    return screen ? screen->Device() : DeviceOrientation::Unknown;
}

void RequestScreenOrientation(ScreenOrientation orientation) {
    Screen* screen = FindService<Screen>();
    if (!screen) return;
    switch (orientation) {
        case ScreenOrientation::Portrait:
            return screen->RequestOrientation(Engine::ScreenOrientation::Portrait);
        case ScreenOrientation::PortraitUpsideDown:
            return screen->RequestOrientation(Engine::ScreenOrientation::PortraitUpsideDown);
        case ScreenOrientation::LandscapeLeft:
            return screen->RequestOrientation(Engine::ScreenOrientation::LandscapeLeft);
        case ScreenOrientation::LandscapeRight:
            return screen->RequestOrientation(Engine::ScreenOrientation::LandscapeRight);
        case ScreenOrientation::AutoRotation:
            return screen->RequestOrientation(Engine::ScreenOrientation::AutoRotation);
        case ScreenOrientation::Unknown:
            return;
    }
}

bool IsLandscape(ScreenOrientation orientation) {
    return orientation == ScreenOrientation::LandscapeLeft || orientation == ScreenOrientation::LandscapeRight;
}

// The watch

void MorvaneOrientationManager::Describe(TypeBuilder<MorvaneOrientationManager>& type) {
    // Writing the property goes through SetCurrentOrientation, so it raises the event just as a
    // change seen on the screen does.
    type.Base<SingletonTemplate<MorvaneOrientationManager>>().Property(
        "CurrentOrientation", &MorvaneOrientationManager::CurrentOrientation,
        &MorvaneOrientationManager::SetCurrentOrientation);
}

void MorvaneOrientationManager::OnCreate() {
    SingletonTemplate::OnCreate();
    Init();
}

// Takes the starting orientation without raising the event. It counts as done even if the screen
// gave Unknown; the first real reading is then raised as a change from Unknown.
void MorvaneOrientationManager::Init() {
    if (isInit) return;
    _currentOrientation = CurrentScreenOrientation();
    isInit = true;
}

void MorvaneOrientationManager::SetCurrentOrientation(ScreenOrientation value) {
    // Ensures a real starting value: a first call with the orientation already shown finds no
    // difference and raises nothing.
    Init();
    const ScreenOrientation previous = _currentOrientation;
    if (value == previous) return;
    // Stored before the event is raised, so that handlers reading CurrentOrientation get the new
    // value; the old one reaches them as the second argument.
    _currentOrientation = value;
    onOrientationChange.Raise(value, previous);
}

// The lock

void MorvaneLockOrientation::Describe(TypeBuilder<MorvaneLockOrientation>& type) {
    type.Field("mode", &MorvaneLockOrientation::mode)
        .Field("landscapeRight", &MorvaneLockOrientation::landscapeRight)
        .Field("landscapeLeft", &MorvaneLockOrientation::landscapeLeft)
        .Field("portrait", &MorvaneLockOrientation::portrait)
        .Field("portraitUpsideDown", &MorvaneLockOrientation::portraitUpsideDown)
        .Field("frameDelay", &MorvaneLockOrientation::frameDelay)
        .Field("fadeScreen", &MorvaneLockOrientation::fadeScreen)
        .Field("fadeTime", &MorvaneLockOrientation::fadeTime)
        .Operation("ProcessOrientation", &MorvaneLockOrientation::ProcessOrientation);
}

void MorvaneLockOrientation::OnEnable() {
    enabling = StartRoutine(OnEnableRoutine());
}

Routine MorvaneLockOrientation::OnEnableRoutine() {
    if (Screen* screen = FindService<Screen>()) {
        // The permissions are set before the wait below, so they hold even while the device gives
        // no reading.
        screen->SetPermissions({.portrait = portrait,
                                .portraitUpsideDown = portraitUpsideDown,
                                .landscapeLeft = landscapeLeft,
                                .landscapeRight = landscapeRight});
    }
    while (CurrentDeviceOrientation() == DeviceOrientation::Unknown) co_await NextFrame();
    ProcessOrientation();
}

// Chooses between a fixed mode, plain auto-rotation and a forced turn. With AutoRotation as mode,
// LandscapeLeft shown and both landscape flags off, a device held in LandscapeLeft leads to a
// forced Portrait if that is allowed, and then back to auto-rotation.
void MorvaneLockOrientation::ProcessOrientation() {
    if (CurrentDeviceOrientation() == DeviceOrientation::Unknown) return;
    if (mode != ScreenOrientation::AutoRotation) {
        // A fixed mode passes false, so the screen stays in that orientation and rotation is not
        // handed back.
        StartRoutine(SetOrientationRoutine(mode, frameDelay, false));
        return;
    }
    const ScreenOrientation shown = CurrentScreenOrientation();
    // Relies on the enum's numbers: the four real orientations run from 1 to 4 without a gap,
    // which leaves out Unknown (0) and AutoRotation (5).
    const bool oneOfFour = shown >= ScreenOrientation::Portrait && shown <= ScreenOrientation::LandscapeRight;
    if (!oneOfFour || IsOrientationAllowed(shown)) {
        RequestScreenOrientation(ScreenOrientation::AutoRotation);
        return;
    }
    StartRoutine(SetOrientationRoutine(GetBestAllowedOrientation(), frameDelay, true));
}

bool MorvaneLockOrientation::IsOrientationAllowed(ScreenOrientation orientation) const {
    switch (orientation) {
        case ScreenOrientation::Portrait:
            return portrait;
        case ScreenOrientation::PortraitUpsideDown:
            return portraitUpsideDown;
        case ScreenOrientation::LandscapeLeft:
            return landscapeLeft;
        case ScreenOrientation::LandscapeRight:
            return landscapeRight;
        default:
            // Unknown and AutoRotation have no flag of their own and count as allowed.
            return true;
    }
}

bool MorvaneLockOrientation::IsDeviceInLandscape() {
    const DeviceOrientation device = CurrentDeviceOrientation();
    return device == DeviceOrientation::LandscapeLeft || device == DeviceOrientation::LandscapeRight;
}

bool MorvaneLockOrientation::IsDeviceInPortrait() {
    const DeviceOrientation device = CurrentDeviceOrientation();
    return device == DeviceOrientation::Portrait || device == DeviceOrientation::PortraitUpsideDown;
}

ScreenOrientation MorvaneLockOrientation::GetOppositeOrientatation(ScreenOrientation orientation) {
    switch (orientation) {
        case ScreenOrientation::Portrait:
            return ScreenOrientation::PortraitUpsideDown;
        case ScreenOrientation::PortraitUpsideDown:
            return ScreenOrientation::Portrait;
        case ScreenOrientation::LandscapeLeft:
            return ScreenOrientation::LandscapeRight;
        case ScreenOrientation::LandscapeRight:
            return ScreenOrientation::LandscapeLeft;
        default:
            // Values without an opposite come back unchanged.
            return orientation;
    }
}

ScreenOrientation MorvaneLockOrientation::GetScreenOrientationFromDevice() {
    switch (CurrentDeviceOrientation()) {
        case DeviceOrientation::Portrait:
            return ScreenOrientation::Portrait;
        case DeviceOrientation::PortraitUpsideDown:
            return ScreenOrientation::PortraitUpsideDown;
        default:
            // Both landscape readings, and any that is not a portrait one, become LandscapeLeft.
            // GetBestAllowedOrientation reaches LandscapeRight through the opposite when the left
            // side is forbidden.
            return ScreenOrientation::LandscapeLeft;
    }
}

// Tries three rules in order: portrait when no landscape is allowed and the device is not upright,
// landscape when no portrait is allowed and the device is not sideways, and otherwise the side
// that matches the device, or its opposite if that side is forbidden.
ScreenOrientation MorvaneLockOrientation::GetBestAllowedOrientation() const {
    // The first two rules name one side; when only its opposite is allowed, that is the answer.
    auto allowedSide = [this](ScreenOrientation wanted) {
        const ScreenOrientation opposite = GetOppositeOrientatation(wanted);
        // With only portraitUpsideDown allowed, a wanted Portrait gives PortraitUpsideDown. If
        // neither side is allowed, the wanted one is returned all the same.
        return !IsOrientationAllowed(wanted) && IsOrientationAllowed(opposite) ? opposite : wanted;
    };
    if (!IsLandscapeAllowed() && !IsDeviceInPortrait()) return allowedSide(ScreenOrientation::Portrait);
    if (IsLandscapeAllowed() && !IsPortraitAllowed() && !IsDeviceInLandscape()) {
        return allowedSide(ScreenOrientation::LandscapeLeft);
    }
    const ScreenOrientation fromDevice = GetScreenOrientationFromDevice();
    return IsOrientationAllowed(fromDevice) ? fromDevice : GetOppositeOrientatation(fromDevice);
}

namespace {
// A count of zero or less finishes without waiting for a frame.
Routine WaitFrames(int count) {
    for (int frame = 0; frame < count; ++frame) co_await NextFrame();
}
}  // namespace

// Covers the screen, forces the orientation, may hand rotation back, then uncovers. With a delay
// of 10 the fixed waits come to 40 frames with setAutorotate and 30 without, besides the frames
// until the screen reports the orientation.
Routine MorvaneLockOrientation::SetOrientationRoutine(ScreenOrientation orientation, int delay, bool setAutorotate) {
    if (fadeScreen) {
        // Activated and made opaque before the first request, so the turn happens behind the
        // image; an earlier run has left it inactive and faded to 0.
        fadeScreen->Owner().SetActive(true);
        Color color = fadeScreen->GetColor();
        color.a = 1;
        fadeScreen->SetColor(color);
    }
    co_await WaitFrames(delay);
    RequestScreenOrientation(orientation);
    co_await WaitFrames(delay);
    RequestScreenOrientation(orientation);
    while (CurrentScreenOrientation() != orientation) co_await NextFrame();
    co_await WaitFrames(delay);
    if (setAutorotate) {
        // Comes after the screen has reported the forced orientation; asking sooner would let the
        // device's rotation compete with the turn.
        RequestScreenOrientation(ScreenOrientation::AutoRotation);
        co_await WaitFrames(delay);
    }
    if (fadeScreen) {
        UiAlphaFade::FadeAlpha(fadeScreen->Owner(), fadeScreen->GetColor().a, 0, fadeTime);
        co_await Seconds(fadeTime);
        // Tested again because the image may have gone during the wait. Deactivating it keeps a
        // fully transparent image from staying active over the screen.
        if (fadeScreen) fadeScreen->Owner().SetActive(false);
    }
}

Routine MorvaneLockOrientation::SetToAutoRotateDelayed(int delay) {
    co_await WaitFrames(delay);
    RequestScreenOrientation(ScreenOrientation::AutoRotation);
}

// The check

void CheckOrientationBehaviour::Describe(TypeBuilder<CheckOrientationBehaviour>& type) {
    type.Field("forceApplyOnEnable", &CheckOrientationBehaviour::forceApplyOnEnable)
        .Field("onVerticalState", &CheckOrientationBehaviour::onVerticalState)
        .Field("onHorizontalState", &CheckOrientationBehaviour::onHorizontalState)
        .Property("State", &CheckOrientationBehaviour::State, &CheckOrientationBehaviour::SetState)
        .Property("IsHorizontal", [](const CheckOrientationBehaviour&) { return IsHorizontal(); })
        .Operation("ForceApply", &CheckOrientationBehaviour::ForceApply);
}

bool CheckOrientationBehaviour::IsHorizontal() {
    return IsLandscape(CurrentScreenOrientation());
}

CheckOrientationBehaviour::OrientationState CheckOrientationBehaviour::Target() const {
    // There is no third answer: an Unknown screen orientation is not landscape and so gives
    // Vertical.
    return IsHorizontal() ? OrientationState::Horizontal : OrientationState::Vertical;
}

void CheckOrientationBehaviour::SetState(OrientationState value) {
    if (value == m_State) return;
    // Set before the events, so handlers that read State see the new one. Setting Unknown raises
    // neither event, and the next update then raises the one for the present state.
    m_State = value;
    if (value == OrientationState::Vertical) onVerticalState.Raise();
    if (value == OrientationState::Horizontal) onHorizontalState.Raise();
}

void CheckOrientationBehaviour::ForceApply() {
    // Target never gives Unknown, so after this reset SetState always finds a difference and
    // raises an event.
    m_State = OrientationState::Unknown;
    SetState(Target());
}

void CheckOrientationBehaviour::OnEnable() {
    // Without the flag, the first update still raises an event, since the state starts as Unknown;
    // later enables raise one only if the orientation has changed meanwhile.
    if (forceApplyOnEnable) ForceApply();
}

void CheckOrientationBehaviour::OnUpdate() {
    SetState(Target());
}

ENGINE_REGISTER(MorvaneOrientationManager, MorvaneLockOrientation, CheckOrientationBehaviour);

}  // namespace Morvane
