// Signs that face the camera, tell front from back, and keep their size on screen.

#include "scene/rendering/billboards.h"
#include "drawn_scene.h"
#include "engine/core/maths/rotation.h"
#include "engine/platform/screen.h"
#include "engine/render/components/camera.h"

namespace Testing {
namespace {

using namespace Engine;
using namespace Morvane;

/// A device screen of a chosen height and density.
class FixedScreen : public Screen {
public:
    // Size and density are fixed at construction and the setters do nothing, so expected pixel
    // counts do not depend on the machine running the test.
    FixedScreen(IVec2 size, float dpi) : size(size), dpi(dpi) {}
    IVec2 Size() const override { return size; }
    float Dpi() const override { return dpi; }
    // The whole screen is usable: there is no notch or bar to subtract.
    Rect SafeArea() const override { return {0, 0, static_cast<float>(size.x), static_cast<float>(size.y)}; }
    ScreenOrientation Orientation() const override { return ScreenOrientation::Portrait; }
    void RequestOrientation(ScreenOrientation) override {}
    DeviceOrientation Device() const override { return DeviceOrientation::Unknown; }
    std::vector<DisplayInfo> Displays() const override { return {}; }
    int CurrentDisplay() const override { return 0; }
    void MoveToDisplay(int) override {}
    bool IsFullScreen() const override { return true; }
    void SetFullScreen(bool) override {}
    void SetResolution(DisplayMode, bool) override {}

private:
    IVec2 size;
    float dpi;
};

class Billboards : public DrawnScene {
protected:
    Billboards() {
        // With black ambient light and an unlit red material, the red channel alone tells whether
        // a quad covers a pixel.
        system->environment.ambient = Colors::Black;
        WriteContent("materials/Red.json",
                     R"({"type": "Material", "shader": "Unlit", "properties": {"_Color": "#FF0000"}})");
    }

    // Measures a shape's height in pixels along one column; each comparison adds 0 or 1. The
    // threshold of 200 leaves out faintly red edge pixels.
    int RedRows(const Picture& picture, int column) const {
        int rows = 0;
        for (int y = 0; y < picture.Height(); ++y) rows += picture.At(column, y).r > 200;
        return rows;
    }
};

TEST_F(Billboards, ASignTurnsToFaceTheCameraAndShows) {
    LoadScene(R"([
        {"name": "Camera", "position": [0, 0, -3], "components": [{"type": "Camera", "clear": "SolidColor", "background": "#000000"}]},
        {"name": "Sign", "rotation": [0, 180, 0], "components": [{"type": "MeshFilter", "mesh": "shapes/Quad"},
            {"type": "MeshRenderer", "materials": ["materials/Red"]}]}])");
    RunFrames(1);
    // The patch spans 44 to 51 across and 28 to 35 down, the middle of a 96 x 64 picture.
    EXPECT_LT(Mean(system->CaptureNow(), 44, 28, 8, 8).x, 20) << "seen from behind, the quad is not drawn";

    // The quad is visible from its -z side, so the half turn is needed to bring that side round to
    // the camera.
    ObjectAt("/Sign").Add<BillboardRendererBehaviour>().rotationOffset = {0, 180, 0};
    // The camera moves 45 degrees round the sign, so the sign must really follow it to show.
    ObjectAt("/Camera").SetPosition({2, 0, -2});
    ObjectAt("/Camera").LookAt({0, 0, 0});
    RunFrames(1);
    EXPECT_GT(Mean(system->CaptureNow(), 44, 28, 8, 8).x, 200);

    // Upright only: looking straight down leaves no horizontal direction, so only the offset turns it.
    auto& sign = ObjectAt("/Sign").Require<BillboardRendererBehaviour>();
    sign.yawRotationOnly = true;
    sign.rotationOffset = {0, 30, 0};
    ObjectAt("/Camera").SetRotation(FromEuler({90, 0, 0}));
    // Called directly, so the result is checked without waiting for a frame. Yaw 30 turns +z into
    // (0.5, 0, 0.866).
    sign.Face();
    EXPECT_TRUE(NearlyEqual(ObjectAt("/Sign").Forward(), FromEuler({0, 30, 0}) * Vec3(0, 0, 1), 1e-4f));
}

TEST_F(Billboards, TheFrontAndBackAreToldOnceEachWay) {
    LoadScene(R"([
        {"name": "Camera", "position": [0, 0, -5], "components": [{"type": "Camera"}]},
        {"name": "Sign", "children": [{"name": "Front"}, {"name": "Back"}], "components": [{"type": "CameraHidingBillboard",
            "frontAxis": {"axis": "InvertAxisZ"},
            "onEventChange": [{"target": "./Front", "call": "SetActive"}],
            "onEventChangeInverted": [{"target": "./Back", "call": "SetActive"}]}]}])");
    // The state is already settled after loading, before a frame has run. The two events pass
    // opposite values, so one child is shown while the other is hidden.
    auto& sign = At<CameraHidingBillboard>("/Sign");
    EXPECT_TRUE(sign.State()) << "the front, -z, faces the camera";
    EXPECT_TRUE(ObjectAt("/Sign/Front").IsActive());
    EXPECT_FALSE(ObjectAt("/Sign/Back").IsActive());
    int changes = 0;
    // Subscribed after the first state was told, so the count starts with the camera's movement.
    const Subscription counted = sign.onEventChange.Subscribe([&] { ++changes; });
    // Nineteen positions, ten degrees apart, carry the camera from front to back at a constant
    // distance of 5. The stop at 90 degrees looks at the sign exactly from the side, where the
    // state must not flicker.
    for (int degrees = 0; degrees <= 180; degrees += 10) {
        ObjectAt("/Camera").SetPosition(AngleAxis(static_cast<float>(degrees), Axes::Up) * Vec3(0, 0, -5));
        ObjectAt("/Camera").LookAt({0, 0, 0});
        RunFrames(1);
    }
    EXPECT_EQ(changes, 1) << "once, passing the side";
    EXPECT_FALSE(ObjectAt("/Sign/Front").IsActive());
    EXPECT_TRUE(ObjectAt("/Sign/Back").IsActive());
}

TEST_F(Billboards, LabelsKeepTheirSizeOnScreenWhateverTheZoom) {
    ProvideService<Screen>(std::make_shared<FixedScreen>(IVec2(96, 64), 320.0f));
    ConstantObjectSizeScale centimetres;
    // Two centimetres at 320 dpi are about 252 pixels. On a screen 1600 pixels high showing 20
    // units, twice the orthographic size of 10, that is a scale of about 3.15.
    EXPECT_NEAR(centimetres.Factor(10, 1600, 320), 2 * 0.39370078f * 320 / 1600 * 20, 1e-4f);
    EXPECT_NEAR(centimetres.Factor(20, 1600, 320), 2 * centimetres.Factor(10, 1600, 320), 1e-4f);
    centimetres.mLimit = {0.5f, 2};
    // Unlimited, the factor would be about 31.5 here and 0.003 on the next line. Clamping returns
    // the limit itself, so exact comparison is fine.
    EXPECT_EQ(centimetres.Factor(100, 1600, 320), 2);
    EXPECT_EQ(centimetres.Factor(0.01f, 1600, 320), 0.5f);

    LoadScene(R"([
        {"name": "Plan", "position": [0, 10, 0], "rotation": [90, 0, 0], "components": [{"type": "Camera",
            "orthographic": true, "orthographicSize": 4, "clear": "SolidColor", "background": "#000000"}]},
        {"name": "Label", "rotation": [90, 0, 0], "components": [{"type": "MeshFilter", "mesh": "shapes/Quad"},
            {"type": "MeshRenderer", "materials": ["materials/Red"]}, {"type": "ConstantObjectPixelSizeScale", "pixelSize": 20}]}])");
    // At zoom 4 the 64 rows show 8 units, so 20 pixels need a scale of 2.5; at zoom 9 they show 18
    // units and need 5.625. The red height must come out the same.
    for (const float zoom : {4.0f, 9.0f}) {
        At<Camera>("/Plan").orthographicSize = zoom;
        RunFrames(2);
        EXPECT_NEAR(RedRows(system->CaptureNow(), 48), 20, 1) << zoom;
    }
    // Disabling restores the original scale in the call itself, before another frame runs.
    At<ConstantObjectPixelSizeScale>("/Label").SetEnabled(false);
    EXPECT_EQ(ObjectAt("/Label").LocalScale(), Vec3(1)) << "back at once";
    RunFrames(1);
    // Unscaled, one unit covers 64 / 18, or about 3.6 rows.
    EXPECT_LE(RedRows(system->CaptureNow(), 48), 5) << "one unit of the eighteen in view";
}

TEST_F(Billboards, UnderPerspectiveALabelKeepsItsSizeHoweverNearAndWideTheView) {
    ProvideService<Screen>(std::make_shared<FixedScreen>(IVec2(96, 64), 96.0f));
    LoadScene(R"([
        {"name": "Eye", "position": [0, 10, 0], "rotation": [90, 0, 0], "components": [{"type": "Camera",
            "fieldOfView": 40, "clear": "SolidColor", "background": "#000000"}]},
        {"name": "Label", "rotation": [90, 0, 0], "components": [{"type": "MeshFilter", "mesh": "shapes/Quad"},
            {"type": "MeshRenderer", "materials": ["materials/Red"]},
            {"type": "ConstantObjectPixelSizeScale", "pixelSize": 20, "underPerspective": true}]}])");
    struct View {
        float height, fieldOfView;
    };
    // Each view changes one thing from the first. Coming from 10 to 4 units away needs 0.4 times
    // the scale; widening from 40 to 100 degrees needs tan 50 / tan 20, about 3.3 times as much.
    for (const View view : {View{10, 40}, View{4, 40}, View{10, 100}}) {
        ObjectAt("/Eye").SetLocalPosition({0, view.height, 0});
        At<Camera>("/Eye").fieldOfView = view.fieldOfView;
        RunFrames(2);
        EXPECT_NEAR(RedRows(system->CaptureNow(), 48), 20, 1) << view.height << " " << view.fieldOfView;
    }
    At<ConstantObjectPixelSizeScale>("/Label").underPerspective = false;
    // Read after the flag is cleared and before the camera moves. With the flag still set, going
    // from height 10 to 2 would shrink the scale to a fifth. Unlike disabling the component,
    // clearing the flag does not bring back the original scale.
    const Vec3 kept = ObjectAt("/Label").LocalScale();
    ObjectAt("/Eye").SetLocalPosition({0, 2, 0});
    RunFrames(2);
    EXPECT_EQ(ObjectAt("/Label").LocalScale(), kept) << "without it, a perspective view leaves the scale alone";
}

TEST_F(Billboards, LabelsGivenAnInterfaceGrowWithItsScaleAndNotWithTheDensity) {
    // 320 dpi, as a phone: alone, a centimetre would be 126 pixels; with the interface at twice its size, a centimetre
    // counts as at 96 dpi and doubles. Both kinds of label, at two zooms, show one unit 20 pixels tall.
    ProvideService<Screen>(std::make_shared<FixedScreen>(IVec2(96, 64), 320.0f));
    // Both sizes are chosen to agree: 0.26458334 cm at 96 dpi is 10 pixels, the size the other
    // label gives directly, and the interface's factor of 2 makes either one 20.
    LoadScene(R"([
        {"name": "Hud", "components": [{"type": "Canvas", "scaleFactor": 2}]},
        {"name": "Plan", "position": [0, 10, 0], "rotation": [90, 0, 0], "components": [{"type": "Camera",
            "orthographic": true, "orthographicSize": 4, "clear": "SolidColor", "background": "#000000"}]},
        {"name": "Centimetres", "rotation": [90, 0, 0], "components": [{"type": "MeshFilter", "mesh": "shapes/Quad"},
            {"type": "MeshRenderer", "materials": ["materials/Red"]},
            {"type": "ConstantObjectSizeScale", "sizeInCentimeter": 0.26458334, "interface": "/Hud"}]},
        {"name": "Pixels", "active": false, "rotation": [90, 0, 0],
            "components": [{"type": "MeshFilter", "mesh": "shapes/Quad"},
            {"type": "MeshRenderer", "materials": ["materials/Red"]},
            {"type": "ConstantObjectPixelSizeScale", "pixelSize": 10, "interface": "/Hud"}]}])");
    for (const char* shown : {"/Centimetres", "/Pixels"}) {
        // The labels lie at the same place, so one is hidden while the other is measured;
        // otherwise the red rows could come from either.
        ObjectAt("/Centimetres").SetActive(std::string_view(shown) == "/Centimetres");
        ObjectAt("/Pixels").SetActive(std::string_view(shown) == "/Pixels");
        for (const float zoom : {4.0f, 9.0f}) {
            At<Camera>("/Plan").orthographicSize = zoom;
            RunFrames(2);
            // The same 20 rows are expected at both zooms, so neither the 320 dpi of the screen
            // nor the camera's zoom may leak into the result.
            EXPECT_NEAR(RedRows(system->CaptureNow(), 48), 20, 1) << shown << " " << zoom;
        }
    }
}

}  // namespace
}  // namespace Testing
