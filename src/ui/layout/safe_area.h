#pragma once

#include <vector>

#include "engine/ui/canvas.h"
#include "ui/layout/orientation.h"

namespace Morvane {

/// The orientations in which an edge follows the safe area. 2 has no meaning.
enum class ConformOrientationFlags { None = 0, Portrait = 1, PortraitUpsideDown = 4, LandscapeLeft = 8, LandscapeRight = 16, All = 29 };

/// Fits one panel of a screen canvas to the safe area, the part of the screen that no notch, rounded corner or
/// system bar covers, by setting its anchors. Each edge follows the safe area only in the orientations that its
/// flags name, and stays at the canvas border in the others. All helpers share one watch: the first one alive
/// polls the safe area and the resolution, and any change fits the panels of all of them again.
class CanvasSafeAreaHelper : public Engine::Behaviour {
public:
    /// Safe areas of well-known phones, used in place of the screen's own while the simulated screen is on.
    enum class SimDevice { None = 0, NotchPhone = 1, NotchPhoneLarge = 2, CutoutPhoneLeft = 3, CutoutPhoneRight = 4 };

    static void Describe(Engine::TypeBuilder<CanvasSafeAreaHelper>& type);

    Engine::Handle<Engine::UiRect> safeAreaTransform;  ///< Without it the helper fits nothing.
    int conformTopOrientation = 29;
    int conformLeftOrientation = 29;
    int conformBottomOrientation = 29;
    int conformRightOrientation = 29;

    void ApplySafeArea();
    /// Whether the flags hold the manager's present orientation.
    static bool isValidOrientation(int flags);

    /// In pixels, from the bottom left.
    static Engine::Rect GetSafeArea();
    static void OrientationChanged();
    static void ResolutionChanged();
    static void SafeAreaChanged(bool forceUpdate = false);
    static bool isLandscape();
    /// The first helper's canvas size, or (0, 0) without a helper.
    static Engine::Vec2 GetCanvasSize();
    static Engine::Vec2 GetSafeAreaSize();

    /// The phone whose safe area stands in for the screen's own while `simulatedScreen` is on. Both hold for the
    /// run, for every helper; scenes set them on any helper, as "Sim" and "simulatedScreen".
    static SimDevice Sim();
    static void SetSim(SimDevice device);
    static bool simulatedScreen();
    static void SetSimulatedScreen(bool on);

    static inline Engine::Event<> onOrientationChange;
    static inline Engine::Event<> onResolutionChange;

private:
    void OnCreate() override;
    void OnEnable() override;
    void OnStart() override { ApplySafeArea(); }
    void OnUpdate() override;
    void OnDestroy() override;

    Engine::Handle<Engine::Canvas> canvas;
    Engine::Handle<Engine::UiRect> rectTransform;
};

}  // namespace Morvane
