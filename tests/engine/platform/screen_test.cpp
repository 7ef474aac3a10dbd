/*
 * Starts headless platforms and checks what their screen reports about size, orientation, safe
 * area and density. With a simulated size the screen acts as a handheld device: requests,
 * permissions and the way it is held decide the orientation, and the window's size follows.
 * Without one it is a desktop window, whose shape alone decides. Each test starts its own
 * platform, and the last one checks only how a size is parsed from text.
 */
#include <gmock/gmock.h>

#include "engine/platform/platform.h"

namespace Engine {
namespace {

TEST(Screen, ASimulatedDeviceTurnsBySwappingItsSidesAndKeepsItsNotchOutOfTheSafeArea) {
    Platform platform = StartPlatform(
        {.headless = true, .simulatedSize = IVec2(1125, 2436), .simulatedDpi = 458, .simulatedNotch = 132});
    Screen& screen = *platform.screen;
    EXPECT_EQ(screen.Size(), IVec2(1125, 2436));
    EXPECT_EQ(screen.Dpi(), 458);
    EXPECT_EQ(screen.Orientation(), ScreenOrientation::Portrait);
    // Upright, 44 is kept free at the low end of y and the notch's 132 at the high end, which
    // leaves a height of 2260.
    EXPECT_EQ(screen.SafeArea(), (Rect{0, 44, 1125, 2436 - 132 - 44}));
    EXPECT_EQ(platform.window->Size(), IVec2(1125, 2436));

    screen.RequestOrientation(ScreenOrientation::LandscapeLeft);
    EXPECT_EQ(screen.Size(), IVec2(2436, 1125));
    EXPECT_EQ(platform.window->Size(), IVec2(2436, 1125)) << "the drawing follows";
    EXPECT_EQ(screen.Device(), DeviceOrientation::LandscapeLeft);
    // Turned this way, the notch takes its 132 from the low end of x.
    EXPECT_EQ(screen.SafeArea().x, 132);

    // Auto-rotation keeps the orientation while it is allowed, and leaves it when it is not.
    screen.SetPermissions({.portrait = true, .landscapeLeft = false, .landscapeRight = false});
    screen.RequestOrientation(ScreenOrientation::AutoRotation);
    // The screen was in LandscapeLeft, which is no longer permitted, so it goes to the portrait
    // that is. The request itself still reads AutoRotation, as the orientation shown is kept apart
    // from the one asked for.
    EXPECT_EQ(screen.Orientation(), ScreenOrientation::Portrait);
    EXPECT_EQ(screen.RequestedOrientation(), ScreenOrientation::AutoRotation);
    EXPECT_EQ(screen.Size(), IVec2(1125, 2436));
}

TEST(Screen, ASimulatedDeviceTurnsWithTheHandsThatHoldItOnlyWhereItMay) {
    struct Case {
        ScreenOrientation requested;
        RotationPermissions allowed;
        DeviceOrientation held;
        ScreenOrientation shown;
    };
    // Only the two portrait ways are named. The landscape ones rest on their defaults, which must
    // allow them for the LandscapeRight case to turn.
    const RotationPermissions all{.portrait = true, .portraitUpsideDown = true};
    for (const Case& c : std::vector<Case>{
             {ScreenOrientation::AutoRotation, all, DeviceOrientation::LandscapeRight,
              ScreenOrientation::LandscapeRight},
             {ScreenOrientation::AutoRotation, all, DeviceOrientation::PortraitUpsideDown,
              ScreenOrientation::PortraitUpsideDown},
             // Lying flat, the picture stays as it was.
             {ScreenOrientation::AutoRotation, all, DeviceOrientation::FaceUp, ScreenOrientation::Portrait},
             {ScreenOrientation::AutoRotation,
              {.portrait = true, .landscapeLeft = false, .landscapeRight = false},
              DeviceOrientation::LandscapeLeft,
              ScreenOrientation::Portrait},
             // A fixed orientation is kept whichever way the device is held.
             {ScreenOrientation::Portrait, all, DeviceOrientation::LandscapeLeft, ScreenOrientation::Portrait},
         }) {
        // A new device for each case, standing in portrait because it is taller than wide. The
        // cases that expect no turn rely on that start.
        Platform platform = StartPlatform({.headless = true, .simulatedSize = IVec2(1125, 2436)});
        Screen& screen = *platform.screen;
        screen.SetPermissions(c.allowed);
        screen.RequestOrientation(c.requested);
        // The device is held last, so that the permissions and the request are already in force
        // when the turn is decided.
        screen.HoldDevice(c.held);
        EXPECT_EQ(screen.Orientation(), c.shown) << static_cast<int>(c.held);
        EXPECT_EQ(screen.Device(), c.held) << "the device reports how it is held";
        const bool landscape =
            c.shown == ScreenOrientation::LandscapeLeft || c.shown == ScreenOrientation::LandscapeRight;
        // Only the landscape orientations swap the sides; upside down keeps the portrait size.
        EXPECT_EQ(platform.window->Size(), landscape ? IVec2(2436, 1125) : IVec2(1125, 2436));
    }
}

TEST(Screen, ADesktopWindowFollowsItsShapeAndFallsBackOnATypicalDensity) {
    Platform platform = StartPlatform({.windowSize = {640, 400}, .headless = true});
    Screen& screen = *platform.screen;
    EXPECT_EQ(screen.Size(), IVec2(640, 400));
    EXPECT_GT(screen.Dpi(), 0);
    // Whether a density is reported depends on the machine, so the fallback is checked only where
    // there is none.
    if (platform.window->ReportedDpi() == 0) EXPECT_EQ(screen.Dpi(), Screen::kFallbackDpi);
    EXPECT_EQ(screen.Orientation(), ScreenOrientation::LandscapeLeft);
    screen.RequestOrientation(ScreenOrientation::Portrait);
    EXPECT_EQ(screen.Orientation(), ScreenOrientation::LandscapeLeft) << "a desktop keeps its window's shape";
    screen.SetResolution({.size = {400, 640}}, false);
    // The new size is taller than wide, and that is what turns it to portrait; the request above
    // did not.
    EXPECT_EQ(screen.Orientation(), ScreenOrientation::Portrait);
    EXPECT_EQ(screen.SafeArea(), (Rect{0, 0, 400, 640}));
    EXPECT_FALSE(screen.Displays().empty());
}

TEST(Screen, SizesAreReadFromTheCommandLineForm) {
    EXPECT_EQ(ParseScreenSize("1125x2436"), IVec2(1125, 2436));
    // Refused are a missing side, a side of zero, a sign, a third part, letters and a side as
    // large as 99999. Each gives an empty result and not a partly read size.
    for (const char* bad : {"", "1125", "x2436", "1125x", "0x10", "-5x10", "10x10x10", "axb", "99999x10"})
        EXPECT_FALSE(ParseScreenSize(bad).has_value()) << bad;
}

}  // namespace
}  // namespace Engine
