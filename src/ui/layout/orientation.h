#pragma once

#include "engine/platform/screen.h"
#include "engine/ui/graphic.h"
#include "foundation/services/singleton.h"

namespace Morvane {

/// Which way up the picture stands, numbered as scenes store it. AutoRotation is a request only: rotate with the
/// device among the permitted orientations.
enum class ScreenOrientation { Unknown = 0, Portrait = 1, PortraitUpsideDown = 2, LandscapeLeft = 3, LandscapeRight = 4, AutoRotation = 5 };

/// The screen's orientation now, or Unknown without a screen.
ScreenOrientation CurrentScreenOrientation();
/// How the device is held, or Unknown without a screen.
Engine::DeviceOrientation CurrentDeviceOrientation();
/// Asks the screen for an orientation; nothing without a screen.
void RequestScreenOrientation(ScreenOrientation orientation);
bool IsLandscape(ScreenOrientation orientation);

/// Watches the screen's orientation and raises onOrientationChange once for each change, with the new and the
/// previous orientation; handlers read the new one through CurrentOrientation. Made on first use; lives for the run.
class MorvaneOrientationManager : public VornTools::SingletonTemplate<MorvaneOrientationManager> {
public:
    static void Describe(Engine::TypeBuilder<MorvaneOrientationManager>& type);

    Engine::Event<ScreenOrientation, ScreenOrientation> onOrientationChange;  ///< (new, previous)

    ScreenOrientation CurrentOrientation() const { return _currentOrientation; }
    /// Raises the event when the value differs from the last one seen.
    void SetCurrentOrientation(ScreenOrientation value);
    void Init();

protected:
    void OnCreate() override;

private:
    void OnUpdate() override { SetCurrentOrientation(CurrentScreenOrientation()); }

    ScreenOrientation _currentOrientation = ScreenOrientation::Unknown;
    bool isInit = false;
};

/// Limits the orientations that a screen may turn to. Showing a forbidden one, it forces an allowed one behind a
/// full-screen image, and then hands rotation back to the device. It acts once each time it is enabled.
class MorvaneLockOrientation : public Engine::Behaviour {
public:
    static void Describe(Engine::TypeBuilder<MorvaneLockOrientation>& type);

    ScreenOrientation mode = ScreenOrientation::AutoRotation;  ///< A fixed orientation, or AutoRotation.
    bool landscapeRight = true;
    bool landscapeLeft = true;
    bool portrait = true;
    bool portraitUpsideDown = true;
    int frameDelay = 10;                     ///< Frames waited at each step of a forced change.
    Engine::Handle<Engine::Graphic> fadeScreen;  ///< Hides a forced change; may be none.
    float fadeTime = 0.2f;                   ///< Seconds of the fade that ends a forced change.

    void ProcessOrientation();
    bool IsOrientationAllowed(ScreenOrientation orientation) const;
    bool IsLandscapeAllowed() const { return landscapeLeft || landscapeRight; }
    bool IsPortraitAllowed() const { return portrait || portraitUpsideDown; }
    static bool IsDeviceInLandscape();
    static bool IsDeviceInPortrait();
    static ScreenOrientation GetOppositeOrientatation(ScreenOrientation orientation);
    static ScreenOrientation GetScreenOrientationFromDevice();
    ScreenOrientation GetBestAllowedOrientation() const;
    Engine::Routine SetOrientationRoutine(ScreenOrientation orientation, int delay = 10, bool setAutorotate = true);
    static Engine::Routine SetToAutoRotateDelayed(int delay);

private:
    void OnEnable() override;
    void OnDisable() override { enabling.Stop(); }
    Engine::Routine OnEnableRoutine();

    Engine::RoutineHandle enabling;
};

/// Raises one designer event when the screen turns upright and another when it turns sideways.
class CheckOrientationBehaviour : public Engine::Behaviour {
public:
    enum class OrientationState { Unknown = 0, Vertical = 1, Horizontal = 2 };

    static void Describe(Engine::TypeBuilder<CheckOrientationBehaviour>& type);

    bool forceApplyOnEnable = true;
    Engine::DesignerEvent<> onVerticalState;
    Engine::DesignerEvent<> onHorizontalState;

    OrientationState State() const { return m_State; }
    void SetState(OrientationState value);
    static bool IsHorizontal();
    /// Raises the event of the present state, whatever the state was.
    void ForceApply();

private:
    void OnEnable() override;
    void OnUpdate() override;
    OrientationState Target() const;

    OrientationState m_State = OrientationState::Unknown;
};

}  // namespace Morvane
