// The order of the touch layers, and the camera masks that go with the modes.

#include "navigation/cameras/touch_layers.h"
#include "engine/input/gestures.h"
#include "engine/render/components/camera.h"
#include "support/engine_test.h"

namespace Testing {
namespace {

using namespace Engine;
using namespace Morvane;

// Nothing is touched in these tests: they read the list of layers and the camera's mask, which the
// components change by themselves.
class TouchLayersTest : public EngineTest {};

// The four fullscreen and camera layers have addOnEnable off, so their first order comes from the
// calls below and from the camera's own registration, not from the order in which the objects are
// made.
TEST_F(TouchLayersTest, ACameraTakesPartInTouchOnlyWhileActiveAndReorderingPutsItsLayersInPlace) {
    auto& ui = Make(R"({"name": "Ui", "components": [{"type": "uiCameraLayer"}]})");
    auto& a = Make(R"({"name": "A", "components": [{"type": "FullscreenLayer", "addOnEnable": false}]})");
    auto& b = Make(R"({"name": "B", "components": [{"type": "FullscreenLayer", "addOnEnable": false}]})");
    auto& camera = Make(R"({"name": "Fly", "components": [{"type": "Camera"},
        {"type": "CameraLayer", "addOnEnable": false}, {"type": "FullscreenLayer", "addOnEnable": false},
        {"type": "RegisterCameraTouchLayer"}, {"type": "MorvaneChangeLayerOrder"}]})");
    auto& gestures = Service<Gestures>();
    gestures.AddLayer(a.Require<FullscreenLayer>());
    gestures.AddLayer(b.Require<FullscreenLayer>());
    // Time for the camera to register its layers and for the reordering to follow.
    RunFrames(2);
    // The order counts as well as the content: the interface comes first, and the camera's two
    // layers end up apart, with b between them.
    EXPECT_THAT(gestures.Layers(), testing::ElementsAre(&ui.Require<uiCameraLayer>(), &a.Require<FullscreenLayer>(),
                                                        &camera.Require<CameraLayer>(), &b.Require<FullscreenLayer>(),
                                                        &camera.Require<FullscreenLayer>()));
    EXPECT_EQ(ui.Require<uiCameraLayer>().layerName, "UiCanvasLayer : Ui");

    camera.SetActive(false);
    // The camera takes its two layers out of the five, leaving those of Ui, A and B.
    EXPECT_EQ(gestures.Layers().size(), 3u);
}

// Hiding drops layer 1 and keeps layer 0, the one offCameraLayer names. Showing must bring back
// the mask the camera had at first, so that mask has to be remembered. No frame runs between the
// calls and the checks, so the change is immediate.
TEST_F(TouchLayersTest, TheCullingMaskFollowsTheVisibility) {
    auto& object = Make(R"({"name": "Eye", "components": [{"type": "Camera", "cullingMask": [0, 1]},
        {"type": "ChangeCameraCullingMask", "offCameraLayer": [0], "mVisibility": true}]})");
    auto& change = object.Require<ChangeCameraCullingMask>();
    auto& camera = object.Require<Camera>();
    EXPECT_EQ(camera.cullingMask, LayerMask::Of(0) | LayerMask::Of(1));
    change.SetVisibility(false);
    EXPECT_EQ(camera.cullingMask, LayerMask::Of(0));
    change.SetVisibility(true);
    EXPECT_EQ(camera.cullingMask, LayerMask::Of(0) | LayerMask::Of(1));
}

}  // namespace
}  // namespace Testing
