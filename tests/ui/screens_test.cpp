// Orientation, safe areas and UI scales on screens of phones and tablets.

#include "engine/core/runtime.h"
#include "engine/platform/window.h"
#include "engine/render/components/render_system.h"
#include "foundation/data/variables.h"
#include "hand_screen.h"
#include "support/engine_test.h"
#include "ui/layout/canvas_scaler.h"
#include "ui/layout/layout_scales.h"
#include "ui/layout/orientation.h"
#include "ui/layout/safe_area.h"
#include "ui/layout/screen_fitters.h"

namespace Testing {
namespace {

using namespace Engine;
using Morvane::ScreenOrientation;

// Runs orientation, safe area, canvas scale and layout scale components against a screen whose
// shape, density, safe area and device pose the tests set by hand. A test changes the shared
// screen, runs a frame or more where a component reads it per frame, then compares anchors,
// factors or sizes with worked numbers. Sizes that hang on a UI scale variable change within the
// call that sets it, so those tests run no frame in between. A second fixture adds a headless
// window for the tests that need cameras.
class Screens : public EngineTest {
protected:
    Screens() { ProvideService<Screen>(screen); }
    std::shared_ptr<HandScreen> screen = std::make_shared<HandScreen>();
};

TEST_F(Screens, TheWatchRaisesOncePerChangeWithTheNewValueAlreadyInPlace) {
    auto& manager = *Morvane::MorvaneOrientationManager::Instance();
    std::vector<std::pair<ScreenOrientation, ScreenOrientation>> changes;
    const Subscription heard = manager.onOrientationChange.Subscribe([&](ScreenOrientation now, ScreenOrientation was) {
        // Checked inside the handler, since a subscriber may ask the manager instead of using its
        // arguments and must get the same answer.
        EXPECT_EQ(manager.CurrentOrientation(), now);
        changes.emplace_back(now, was);
    });
    // Frames without a turn must stay silent, so the first look at the screen does not count as a
    // change.
    RunFrames(2);
    EXPECT_TRUE(changes.empty());
    screen->Turn(Engine::ScreenOrientation::LandscapeLeft);
    RunFrames(2);
    // The watch compares once per frame, so this pair of turns leaves nothing to report. Were each
    // Turn raised on its own, the list would hold three changes instead of one.
    screen->Turn(Engine::ScreenOrientation::Portrait);
    screen->Turn(Engine::ScreenOrientation::LandscapeLeft);  // there and back between two frames
    RunFrames(1);
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_EQ(changes[0], std::pair(ScreenOrientation::LandscapeLeft, ScreenOrientation::Portrait));
    TakeWarnings();
}

TEST_F(Screens, TheLockChoosesAnAllowedOrientationAndNeverAForbiddenOne) {
    // The four flags say which orientations the lock allows, device is how the phone is held, and
    // expected is the screen orientation the lock should pick.
    struct Case {
        bool portrait, upsideDown, left, right;
        DeviceOrientation device;
        ScreenOrientation expected;
    };
    // The first four rows allow a single orientation, which wins even when the device is held
    // another way. With a choice, the device decides: held LandscapeRight with all four allowed it
    // gives the screen's LandscapeLeft, while the row that allows only LandscapeRight gives that
    // for the same pose. The last row shows that upside down is followed once it is allowed.
    const Case cases[] = {
        {true, false, false, false, DeviceOrientation::LandscapeLeft, ScreenOrientation::Portrait},
        {false, true, false, false, DeviceOrientation::LandscapeLeft, ScreenOrientation::PortraitUpsideDown},
        {false, false, true, false, DeviceOrientation::Portrait, ScreenOrientation::LandscapeLeft},
        {false, false, false, true, DeviceOrientation::Portrait, ScreenOrientation::LandscapeRight},
        {false, false, false, true, DeviceOrientation::LandscapeRight, ScreenOrientation::LandscapeRight},
        {true, true, true, true, DeviceOrientation::LandscapeRight, ScreenOrientation::LandscapeLeft},
        {true, true, true, false, DeviceOrientation::PortraitUpsideDown, ScreenOrientation::PortraitUpsideDown},
    };
    // Made disabled because the test only asks for the lock's choice and rewrites its flags for
    // each case; no frame is run here.
    auto& lock = Make(R"({"name": "Lock", "components": [{"type": "MorvaneLockOrientation", "enabled": false}]})")
                     .Require<Morvane::MorvaneLockOrientation>();
    for (const Case& c : cases) {
        lock.portrait = c.portrait;
        lock.portraitUpsideDown = c.upsideDown;
        lock.landscapeLeft = c.left;
        lock.landscapeRight = c.right;
        screen->device = c.device;
        EXPECT_EQ(lock.GetBestAllowedOrientation(), c.expected)
            << c.portrait << c.upsideDown << c.left << c.right << " held " << static_cast<int>(c.device);
    }
}

TEST_F(Screens, AForcedTurnHappensBehindTheFadeImageAndHandsRotationBack) {
    // The screen starts in an orientation that the lock below forbids, which is what forces the
    // turn.
    screen->Turn(Engine::ScreenOrientation::LandscapeLeft);
    screen->device = DeviceOrientation::LandscapeLeft;
    Make(R"({"name": "Fade", "active": false, "components": [{"type": "Image", "color": "#00000000"}]})");
    Make(R"({"name": "Lock", "components": [{"type": "MorvaneLockOrientation", "landscapeLeft": false,
             "landscapeRight": false, "portraitUpsideDown": false, "frameDelay": 2, "fadeScreen": "/Fade:Image"}]})");
    // Checked before a frame has run: the image must be active and opaque from the moment the lock
    // is made, although it was authored inactive and transparent, or the turn would be seen.
    EXPECT_TRUE(ObjectAt("/Fade").IsActive());
    EXPECT_FLOAT_EQ(At<Image>("/Fade").GetColor().a, 1);
    RunFrames(6);
    // Portrait is asked for twice and nothing else is. AutoRotation must not appear yet, because
    // the screen still reports landscape and rotation is handed back only after it has turned.
    EXPECT_EQ(screen->requests,
              (std::vector{Engine::ScreenOrientation::Portrait, Engine::ScreenOrientation::Portrait}));
    // The test plays the device here and carries out the requested turn, which lets the lock go on
    // to its last step.
    screen->Turn(Engine::ScreenOrientation::Portrait);
    RunFrames(6);
    EXPECT_EQ(screen->requests.back(), Engine::ScreenOrientation::AutoRotation);
    RunFor(0.3);
    EXPECT_FALSE(ObjectAt("/Fade").IsActive());
    // With rotation automatic again, only the permissions keep the screen out of a forbidden
    // orientation, so landscape has to stay switched off after the fade has gone.
    EXPECT_FALSE(screen->Permissions().landscapeLeft);
}

TEST_F(Screens, TheSafeAreaPanelAvoidsTheNotchOnlyInTheOrientationsItsEdgesFollow) {
    // The rectangle is x, y, width and height in pixels: it starts 102 above the bottom and ends
    // at 102 + 2202 = 2304 of 2436. The panel's anchors are shares of the screen, so they become
    // about 0.042 and 0.946.
    screen->safe = {0, 102, 1125, 2202};
    Make(R"({"name": "Hud", "components": [{"type": "Canvas"},
             {"type": "CanvasSafeAreaHelper", "safeAreaTransform": "./Safe:UiRect", "conformBottomOrientation": 1}],
             "children": [{"name": "Safe", "rect": {"anchorMin": [0, 0], "anchorMax": [1, 1], "size": [0, 0]}}]})");
    RunFrames(2);
    auto& safe = At<UiRect>("/Hud/Safe");
    EXPECT_NEAR(safe.AnchorMin().y, 102.0f / 2436, 1e-5f);
    EXPECT_NEAR(safe.AnchorMax().y, 2304.0f / 2436, 1e-5f);

    screen->Turn(Engine::ScreenOrientation::LandscapeLeft);
    // Sideways the long side is the width: the area runs from 132 to 132 + 2172 = 2304 of 2436. It
    // also starts 63 above the bottom, and that inset must be left out, so the anchor returns to 0
    // rather than keeping its portrait value.
    screen->safe = {132, 63, 2172, 1062};
    RunFrames(2);
    EXPECT_NEAR(safe.AnchorMin().x, 132.0f / 2436, 1e-5f);
    EXPECT_FLOAT_EQ(safe.AnchorMin().y, 0) << "the bottom follows the safe area in portrait only";
    EXPECT_NEAR(safe.AnchorMax().x, 2304.0f / 2436, 1e-5f);
    EXPECT_TRUE(log.Contains("Safe Area changed from"));
    TakeWarnings();
}

TEST_F(Screens, ASimulatedPhoneLendsItsSafeAreaOnlyWhileTheSimulatedScreenIsOn) {
    Make(R"({"name": "Hud", "components": [{"type": "Canvas"},
             {"type": "CanvasSafeAreaHelper", "safeAreaTransform": "./Safe:UiRect", "Sim": "CutoutPhoneRight"}],
             "children": [{"name": "Safe", "rect": {"anchorMin": [0, 0], "anchorMax": [1, 1], "size": [0, 0]}}]})");
    RunFrames(2);
    auto& safe = At<UiRect>("/Hud/Safe");
    EXPECT_FLOAT_EQ(safe.AnchorMax().y, 1) << "the screen's own safe area, the whole of it";

    // The simulated phone is named in the scene from the start, but takes effect only from here
    // on.
    At<Morvane::CanvasSafeAreaHelper>("/Hud").SetSimulatedScreen(true);
    RunFrames(2);
    // The cutout takes 171 of the 2960 pixels at the top, which leaves 2960 - 171 = 2789. After
    // the turn the same 171 pixels are lost at the left.
    EXPECT_NEAR(safe.AnchorMax().y, 2789.0f / 2960, 1e-5f);
    screen->Turn(Engine::ScreenOrientation::LandscapeLeft);
    RunFrames(2);
    EXPECT_NEAR(safe.AnchorMin().x, 171.0f / 2960, 1e-5f) << "the cutout's landscape side";
    TakeWarnings();
}

TEST_F(Screens, CanvasScalersFollowTheirPolicyAndWriteOnlyChanges) {
    struct Case {
        // Pasted as it stands into the scaler's object after its type, so it must be a list of
        // keys and values without braces of its own.
        std::string settings;
        IVec2 size;
        float dpi;
        float expected;
    };
    // ScaleOutsideScreenSize leaves 1600 x 1000 at 1, grows at 2560 x 1440 and shrinks at 1024 x
    // 768, so there is a range of sizes in which it does nothing. The physical size row has a
    // density of 0 and still expects 96 / 72, about 1.333, so 96 stands in for an unknown density.
    const std::vector<Case> cases{
        {R"("m_UiScaleMode": "ScaleOutsideScreenSize")", {1600, 1000}, 96, 1},
        {R"("m_UiScaleMode": "ScaleOutsideScreenSize")", {2560, 1440}, 96, 2560.0f / 1920},
        {R"("m_UiScaleMode": "ScaleOutsideScreenSize", "m_MatchWidthOrHeight": 0.5)", {1024, 768}, 96, 0.87636f},
        {R"("m_UiScaleMode": "ScaleWithScreenSize")", {1600, 1200}, 96, 2},
        {R"("m_UiScaleMode": "ScaleWithScreenSize")", {0, 0}, 96, 1},  // no screen yet: the factor stays a number
        {R"("m_UiScaleMode": "ConstantPhysicalSize")", {1280, 720}, 0, 96.0f / 72},
        {R"("m_UiScaleMode": "ConstantPixelSize", "m_ScaleFactor": 1.5)", {1280, 720}, 96, 1.5f},
    };
    for (const Case& c : cases) {
        // Size and density are set before the canvas is made, so that the single frame below
        // already works with this case's screen.
        screen->size = c.size;
        screen->dpi = c.dpi;
        SceneObject& made = Make(R"({"name": "Hud", "components": [{"type": "Canvas"},
                                    {"type": "VornCanvasScaler", )" +
                                 c.settings + "}]}");
        RunFrames(1);
        EXPECT_NEAR(made.Require<Canvas>().scaleFactor, c.expected, 1e-4f) << c.settings;
        // Each case builds its own Hud, so the old one has to go before the next is made.
        DestroyNow(made);
    }
}

TEST_F(Screens, TheScalersSpriteDensityReachesTheCanvasAndTheSizesOfItsImages) {
    auto sprite = MakeAsset<Sprite>("pictures/badge", [](Sprite& made) { made.area = {0, 0, 64, 32}; });
    screen->dpi = 0;
    struct Case {
        // This text closes the canvas object and opens the scaler's, whose closing brace comes
        // from the text around it. That lets one string set both the canvas mode and the scaler.
        std::string settings;
        float density;
    };
    // In points, on a screen that gives no density: 100 x 72 / 96. A world canvas takes the setting as it is.
    for (const Case& c : {Case{R"("mode": "Overlay"}, {"type": "VornCanvasScaler", "m_UiScaleMode": "ConstantPhysicalSize")", 75},
                          Case{R"("mode": "World"}, {"type": "VornCanvasScaler", "m_ReferencePixelsPerUnit": 50)", 50}}) {
        SceneObject& made = Make(R"({"name": "Hud", "components": [{"type": "Canvas", )" + c.settings +
                                 R"(}], "children": [{"name": "Badge", "components": [{"type": "Image"}]}]})");
        // The sprite is set before the frame runs. Its area is 64 wide, the width from which the
        // preferred size is worked out.
        made.Find("Badge")->Require<Image>().sprite = sprite;
        RunFrames(1);
        EXPECT_FLOAT_EQ(made.Require<Canvas>().referencePixelsPerUnit, c.density) << c.settings;
        // Axis 0 is the width: 64 x 75 / 100 = 48 on the overlay canvas and 64 x 50 / 100 = 32 on
        // the world canvas.
        EXPECT_FLOAT_EQ(made.Find("Badge")->Require<Image>().PreferredSize(0), 64 * c.density / 100) << c.settings;
        DestroyNow(made);
    }
}

TEST_F(Screens, TheDeviceMeasureSetsTheUiScaleAndLayoutScalesFollowIt) {
    // The diagonal is 2560 pixels, which at 264 pixels per inch is about 9.7 inches: a tablet, for
    // which a UI scale of 1.1 is expected instead of the authored 1.
    screen->size = {2048, 1536};
    screen->dpi = 264;
    WriteContent("data/UiScale.json", R"({"type": "FloatVariable", "defaultValue": 1})");
    Make(R"({"name": "Hud", "components": [{"type": "Canvas"}, {"type": "VornCanvasScaler"},
             {"type": "ScaleFactor", "scale": "data/UiScale", "canvasScalers": ["./:VornCanvasScaler"]}],
             "children": [{"name": "Column", "components": [
                 {"type": "VerticalLayout", "padding": {"left": 15, "right": 15, "top": 15, "bottom": 15}, "spacing": 10},
                 {"type": "MorvaneVerticalLayoutScale", "scale": "data/UiScale"}]}]})");
    RunFrames(2);
    auto& variable = *LoadAsset<Morvane::DataType::FloatVariable>("data/UiScale");
    EXPECT_FLOAT_EQ(variable.Value(), 1.1f);
    EXPECT_NEAR(At<Canvas>("/Hud").scaleFactor, 1.815f, 1e-4f);
    auto& column = At<VerticalLayout>("/Hud/Column");
    // Padding is cut to whole units, not rounded: 15 x 1.1 = 16.5 gives 16. The spacing of 10
    // comes out as 11 exactly.
    EXPECT_FLOAT_EQ(column.padding.left, 16);
    EXPECT_FLOAT_EQ(column.spacing, 11);

    // No frame runs after this call, so the variable and the layouts that listen to it must both
    // have changed by the time it returns. The padding becomes 15 x 0.99 = 14.85, cut to 14.
    At<Morvane::ScaleFactor>("/Hud").SetUiFactor(0);
    EXPECT_NEAR(variable.Value(), 0.99f, 1e-5f);
    EXPECT_FLOAT_EQ(column.padding.left, 14);
}

TEST_F(Screens, EachLayoutScaleRewritesItsAuthoredSizesAndOnlyWithAUiScale) {
    WriteContent("data/UiScale.json", R"({"type": "FloatVariable", "defaultValue": 1})");
    Make(R"({"name": "Row", "components": [{"type": "HorizontalLayout", "padding": {"left": 15}, "spacing": 10},
             {"type": "MorvaneHorizontalLayoutScale", "scale": "data/UiScale"}]})");
    Make(R"({"name": "Tiles", "components": [{"type": "GridLayout", "cellSize": [100, 80], "spacing": [4, 6]},
             {"type": "MorvaneGridLayoutScale", "scale": "data/UiScale"}]})");
    Make(R"({"name": "Chips", "components": [{"type": "FlowLayout", "padding": {"top": 9}, "spacing": [8, 12]},
             {"type": "MorvaneFlowLayoutScale", "scale": "data/UiScale"}]})");
    Make(
        R"({"name": "Card", "components": [{"type": "LayoutElement", "minHeight": 40, "preferredWidth": 200, "flexibleWidth": 1},
             {"type": "MorvaneLayoutElementScale", "scale": "data/UiScale"}]})");
    Make(R"({"name": "Title", "components": [{"type": "Label", "fontSize": 20},
             {"type": "MorvaneLabelScale", "scale": "data/UiScale"}]})");
    Make(R"({"name": "Fixed", "components": [{"type": "Label", "fontSize": 20}, {"type": "MorvaneLabelScale"}]})");
    // One change of the shared variable has to reach all the layouts above at once, since the
    // checks follow without a frame. Fixed names no variable and is there to show that it is left
    // alone.
    LoadAsset<Morvane::DataType::FloatVariable>("data/UiScale")->Set(1.5f);

    EXPECT_FLOAT_EQ(At<HorizontalLayout>("/Row").padding.left, 22) << "15 x 1.5, whole units";
    EXPECT_FLOAT_EQ(At<HorizontalLayout>("/Row").spacing, 15);
    EXPECT_EQ(At<GridLayout>("/Tiles").cellSize, Vec2(150, 120));
    EXPECT_EQ(At<GridLayout>("/Tiles").spacing, Vec2(6, 9));
    // 9 x 1.5 = 13.5 is cut to 13; rounding would give 14.
    EXPECT_FLOAT_EQ(At<FlowLayout>("/Chips").padding.top, 13);
    EXPECT_EQ(At<FlowLayout>("/Chips").spacing, Vec2(12, 18));
    EXPECT_FLOAT_EQ(At<LayoutElement>("/Card").minHeight, 60);
    EXPECT_FLOAT_EQ(At<LayoutElement>("/Card").preferredWidth, 300);
    EXPECT_FLOAT_EQ(At<LayoutElement>("/Card").flexibleWidth, 1) << "flexible sizes are shares, not sizes";
    EXPECT_EQ(At<Label>("/Title").fontSize, 30);
    // The second change starts again from the authored size: 20 x 1.1 = 22. Scaling the current 30
    // would give 33, and errors would pile up with each change.
    LoadAsset<Morvane::DataType::FloatVariable>("data/UiScale")->Set(1.1f);
    EXPECT_EQ(At<Label>("/Title").fontSize, 22);
    LoadAsset<Morvane::DataType::FloatVariable>("data/UiScale")->Set(1.13f);
    // Font sizes are rounded to the nearest whole number, unlike the padding above, which drops
    // its fraction.
    EXPECT_EQ(At<Label>("/Title").fontSize, 23) << "22.6 is nearer 23 than 22";
    EXPECT_EQ(At<Label>("/Fixed").fontSize, 20) << "without a UI scale it follows nothing";
}

TEST_F(Screens, TheAspectFitterTakesTheScreensShapeWhenEnabledAndKeepsItUntilEnabledAgain) {
    screen->size = {1920, 1080};
    Make(R"({"name": "Preview", "rect": {"size": [100, 100]}, "components": [{"type": "AspectFitter",
             "aspectMode": "WidthControlsHeight"}, {"type": "AspectRatioFitterBasedOnScreenSize"}]})");
    // Reads the component anew at each call, so the checks see the ratio of that moment.
    auto ratio = [&] { return At<AspectFitter>("/Preview").aspectRatio; };
    EXPECT_NEAR(ratio(), 1920.0f / 1080, 1e-5f);
    // The turn swaps the sides to 1080 x 1920, but the ratio must stay at about 1.778, because the
    // shape is read on enabling and not per frame.
    screen->Turn(Engine::ScreenOrientation::Portrait);
    RunFrames(1);
    EXPECT_NEAR(ratio(), 1920.0f / 1080, 1e-5f);
    // Switching the object off and on enables the component again, and only then does it take the
    // portrait ratio of 0.5625.
    ObjectAt("/Preview").SetActive(false);
    ObjectAt("/Preview").SetActive(true);
    EXPECT_NEAR(ratio(), 1080.0f / 1920, 1e-5f);
}

/// Cameras exist only where something draws: a headless screen of 800 x 600.
class DrawnScreens : public EngineTest {
protected:
    DrawnScreens() {
        // The test framework makes a new fixture object for each test, so the window is opened by
        // the first one only and the later ones use it again.
        if (!window) window = OpenWindow({.title = "tests", .size = {800, 600}, .headless = true});
        RenderSystem::Start(*window);
    }
    // Static, so that it outlives the single fixture object; the render system is started on it in
    // each constructor.
    static inline std::unique_ptr<Window> window;
};

TEST_F(DrawnScreens, ACanvasInTheSceneFollowsTheFirstCameraThatDrawsItsLayer) {
    Make(R"({"name": "First", "components": [{"type": "Camera", "depth": 0}]})");
    Make(R"({"name": "Second", "components": [{"type": "Camera", "depth": 1}]})");
    // Its depth puts it before the other two, but its empty culling mask leaves out the board's
    // layer, so the board must pass it over.
    Make(R"({"name": "Elsewhere", "components": [{"type": "Camera", "depth": -1, "cullingMask": []}]})");
    Make(R"({"name": "Board", "components": [{"type": "Canvas", "mode": "World"}, {"type": "SetCanvasWorldCam"}]})");
    RunFrames(1);
    EXPECT_EQ(At<Canvas>("/Board").camera.Get(), &At<Camera>("/First"));
    ObjectAt("/First").SetActive(false);
    RunFrames(1);
    EXPECT_EQ(At<Canvas>("/Board").camera.Get(), &At<Camera>("/Second"));
    ObjectAt("/Second").SetActive(false);
    RunFrames(1);
    EXPECT_EQ(At<Canvas>("/Board").camera.Get(), &At<Camera>("/Second")) << "with none left, the last one stays";
}

TEST_F(DrawnScreens, ACameraDrawsInsideItsPanelUnderAnOverlayAndFollowsItsSize) {
    Make(R"({"name": "Inset", "components": [{"type": "Camera", "depth": 1}]})");
    // Anchors and pivot at the lower left corner make the panel's position its corner in pixels,
    // so the camera should get exactly (100, 200) and 400 x 200 of the 800 x 600 screen.
    Make(R"({"name": "Hud", "components": [{"type": "Canvas"}], "children": [
        {"name": "View", "rect": {"anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0], "position": [100, 200],
         "size": [400, 200]}, "components": [{"type": "UiRectCamSize", "targetCamera": "/Inset"}]}]})");
    RunFrames(1);
    auto pixels = [&] { return At<Camera>("/Inset").PixelRect(); };
    EXPECT_NEAR(pixels().x, 100, 0.01f);
    EXPECT_NEAR(pixels().y, 200, 0.01f);
    EXPECT_NEAR(pixels().width, 400, 0.01f);
    EXPECT_NEAR(pixels().height, 200, 0.01f);
    // The larger panel reaches to 600 across and 500 up, still inside the screen, so no clipping
    // can hide a wrong size.
    At<UiRect>("/Hud/View").SetSizeDelta({500, 300});
    RunFrames(1);
    EXPECT_NEAR(pixels().width, 500, 0.01f) << "follows at the end of the frame";
    EXPECT_NEAR(pixels().height, 300, 0.01f);

    // Under a canvas that a camera draws, the camera takes the whole screen again.
    Make(R"({"name": "Stage", "components": [{"type": "Canvas", "mode": "Camera", "camera": "/Inset"}], "children": [
        {"name": "View", "rect": {"size": [100, 100]}, "components": [{"type": "UiRectCamSize",
         "targetCamera": "/Inset"}]}]})");
    // This panel's canvas is drawn by the very camera the panel aims at, so fitting the camera to
    // the panel would make each depend on the other. The full 800 x 600 is expected instead.
    RunFrames(1);
    EXPECT_NEAR(pixels().width, 800, 0.01f);
    EXPECT_NEAR(pixels().height, 600, 0.01f);
}

}  // namespace
}  // namespace Testing
