// The headset view: two eye cameras that meet at the focal distance, and buttons pressed by looking at them.

#include "engine/core/loop/time.h"
#include "engine/core/maths/rotation.h"
#include "engine/platform/gyroscope.h"
#include "navigation/vr/vr_gaze.h"
#include "navigation/vr/vr_rig.h"
#include "support/engine_test.h"

namespace Testing {
namespace {

using namespace Engine;
using namespace Morvane;

MATCHER_P2(Near, expected, tolerance, "") {
    return glm::length(arg - expected) <= tolerance;
}

class VrTest : public EngineTest {
protected:
    /// The device held so that the scene sees it turned by `euler` degrees.
    static void Hold(Vec3 euler) {
        const Quat scene = FromEuler(euler);
        Service<Gyroscope>().SetSimulatedAttitude(Inverse(FromEuler({90, 0, 0})) * scene *
                                                  Inverse(FromEuler({0, 0, 180})));
    }

    VrCamsController& Rig(std::string_view fields = "") {
        SceneObject& rig = Make(fmt::format(R"({{"name": "Rig", "components": [
            {{"type": "VrCamsController", "leftCam": "./Left", "rightCam": "./Right" {}}}],
          "children": [{{"name": "Left", "components": [{{"type": "Camera", "viewport": [0, 0, 0.5, 1]}}]}},
                       {{"name": "Right", "components": [{{"type": "Camera", "viewport": [0.5, 0, 0.5, 1]}}]}}]}})",
                                            fields));
        return rig.Require<VrCamsController>();
    }
    Camera& Eye(std::string_view name) { return At<Camera>(fmt::format("/Rig/{}", name)); }
    /// Where an eye shows a world point across its half: -1 at its left edge, 1 at its right.
    float Across(std::string_view eye, Vec3 world) { return Eye(eye).WorldToViewportPoint(world).x * 2 - 1; }
};

TEST_F(VrTest, TheEyesMeetAtTheFocalDistanceAndSeeNearerThingsCrossed) {
    Hold({0, 0, 0});
    VrCamsController& rig = Rig(R"(, "focalDistance": 2)");
    RunFrames(1);
    EXPECT_THAT(Eye("Left").Owner().LocalPosition(), Near(Vec3(-0.0325f, 0.12f, 0.08f), 1e-6f));

    // Straight ahead at the focal distance both halves show the point in their middle; nearer, the left half shows it
    // to the right and the right half to the left, by the same amount; farther, the other way round.
    const Vec3 eyes = rig.Owner().Position() + rig.NeckToEyeDistanceVector();
    EXPECT_NEAR(Across("Left", eyes + Vec3(0, 0, 2)), 0, 1e-5f);
    EXPECT_NEAR(Across("Right", eyes + Vec3(0, 0, 2)), 0, 1e-5f);
    const float near = Across("Left", eyes + Vec3(0, 0, 0.8f));
    EXPECT_GT(near, 0.02f);
    EXPECT_NEAR(Across("Right", eyes + Vec3(0, 0, 0.8f)), -near, 1e-5f);
    EXPECT_LT(Across("Left", eyes + Vec3(0, 0, 6)), 0);

    // The figures of a 2000 x 1000 screen, and a scene ten times smaller than the viewer.
    rig.focalDistance = 1;
    const Vec4 left = rig.EyeBounds(true, {2000, 1000});
    const Vec4 right = rig.EyeBounds(false, {2000, 1000});
    EXPECT_THAT(left, Near(Vec4(-0.16346f, 0.18296f, -0.17321f, 0.17321f), 1e-5f));
    EXPECT_THAT(right, Near(Vec4(-0.18296f, 0.16346f, -0.17321f, 0.17321f), 1e-5f));
    rig.scale3d = 10;
    RunFrames(1);
    EXPECT_THAT(Eye("Right").Owner().LocalPosition(), Near(Vec3(0.325f, 1.2f, 0.8f), 1e-5f));
    EXPECT_NEAR(rig.EyeBounds(true, {2000, 1000}).x - left.x, 9 * 0.00975f, 1e-5f);
}

TEST_F(VrTest, TheRigTurnsTheEyesByItsModeAndStartsAlongItsOwnHeading) {
    Hold({0, 90, 0});  // the device points east
    VrCamsController& rig = Rig();
    rig.Owner().SetRotation(FromEuler({30, 90, 0}));
    RunFrames(3);
    EXPECT_NEAR(rig.GyroYawRotationOffset(), 90, 1e-3f);
    // Only the rig's heading reaches the eyes, and the device's heading at enable is taken away.
    EXPECT_THAT(Eye("Left").Owner().Forward(), Near(Vec3(1, 0, 0), 1e-4f));
    EXPECT_THAT(Eye("Right").Owner().Forward(), Near(Vec3(1, 0, 0), 1e-4f));

    Hold({-20, 120, 0});  // then the head looks up and to the right
    RunFrames(1);
    EXPECT_LT(Angle(Eye("Left").Owner().Rotation(), FromEuler({-20, 120, 0})), 0.05f);

    struct Case {
        VrCamsController::OrientationMode mode;
        bool useGyro;
        Quat expected;
    };
    rig.offsetYawAtEnable = false;
    const Quat device = FromEuler({-20, 120, 0});
    for (const Case& c : {Case{VrCamsController::OrientationMode::Global, true, device},
                          Case{VrCamsController::OrientationMode::Local, true, rig.Owner().Rotation() * device},
                          Case{VrCamsController::OrientationMode::Local, false, rig.Owner().Rotation()},
                          Case{VrCamsController::OrientationMode::Global, false, rig.Owner().Rotation()}}) {
        rig.orientationMode = c.mode;
        rig.useGyro = c.useGyro;
        RunFrames(1);
        EXPECT_LT(Angle(Eye("Right").Owner().Rotation(), c.expected), 0.05f)
            << static_cast<int>(c.mode) << " " << c.useGyro;
    }
}

/// A screen of 1280 x 720 with buttons on its middle line: Up at 5/6 of the height, and Low and Lower touching at
/// a quarter of it.
class GazeTest : public VrTest {
protected:
    GazeTest() {
        Make(R"({"name": "UiCamera", "components": [{"type": "Camera"}]})");
        Make(
            R"({"name": "Hud", "rect": {"position": [640, 360], "size": [1280, 720]}, "components": [{"type": "Canvas"}],
          "children": [
            {"name": "Cursor", "rect": {"size": [20, 20]}},
            {"name": "Fill", "rect": {"size": [20, 20]}, "components": [{"type": "Image", "raycastTarget": false}]},
            {"name": "Up", "rect": {"position": [0, 240], "size": [100, 40]}, "components": [{"type": "Image"}, {"type": "Button"}]},
            {"name": "Low", "rect": {"position": [0, -160], "size": [100, 40]}, "components": [{"type": "Image"}, {"type": "Button"}]},
            {"name": "Lower", "rect": {"position": [0, -200], "size": [100, 40]}, "components": [{"type": "Image"}, {"type": "Button"}]},
            {"name": "Back", "rect": {"position": [0, 180], "size": [100, 40]}, "components": [{"type": "Image"}]}]})");
        Make(R"({"name": "Gaze", "components": [{"type": "VrUiController", "targetCursor": "/Hud/Cursor",
            "timeImageIndicator": "/Hud/Fill", "validationTime": 0.5, "uiCamera": "/UiCamera"}]})");
        for (const char* name : {"Up", "Low", "Lower"}) {
            clicks.push_back(
                At<Button>(fmt::format("/Hud/{}", name)).onClick.Subscribe([this, name] { clicked.push_back(name); }));
        }
    }
    VrUiController& Gaze() { return At<VrUiController>("/Gaze"); }
    float Fill() { return At<Image>("/Hud/Fill").FillAmount(); }
    std::string Current() {
        Button* button = Gaze().CurrentButton();
        return button ? button->Owner().Name() : "";
    }

    std::vector<std::string> clicked;
    std::vector<Subscription> clicks;
};

TEST_F(GazeTest, TheHeadsPitchMovesTheCursorAlongTheMiddleLine) {
    struct Case {
        float pitch, height;
    };
    for (const Case c :
         {Case{0, 0.5f}, {-30, 5.f / 6}, {330, 5.f / 6}, {-45, 1}, {-80, 1}, {20, 0.5f - 20.f / 90}, {60, 0}}) {
        Hold({c.pitch, 40, 0});
        RunFrames(1);
        EXPECT_THAT(Gaze().RawAxis(), Near(Vec2(0.5f, c.height), 1e-4f)) << c.pitch;
    }
    Hold({-30, 0, 0});
    RunFrames(1);
    EXPECT_THAT(Vec2(ObjectAt("/Hud/Cursor").LocalPosition()), Near(Vec2(0, 240), 0.5f));
}

TEST_F(GazeTest, DwellingOnAButtonClicksItOnceAndLookingAcrossStartsAgain) {
    Hold({-30, 0, 0});
    RunFrames(1);
    EXPECT_EQ(Current(), "Up");
    RunFor(0.25);
    EXPECT_NEAR(Fill(), 0.5f, 0.05f);
    EXPECT_TRUE(clicked.empty());
    RunFor(0.5);
    EXPECT_EQ(clicked, std::vector<std::string>{"Up"});
    RunFor(1);
    EXPECT_EQ(clicked.size(), 1u);

    // Down onto Low: a quarter of the height is 22.5 degrees below the middle.
    Hold({22.4f, 0, 0});
    RunFrames(1);
    EXPECT_EQ(Current(), "");
    EXPECT_EQ(Fill(), 0);
    RunFrames(1);
    EXPECT_EQ(Current(), "Low");
    RunFor(0.25);
    // Straight across onto the adjacent Lower: the first frame drops Low, the next takes Lower from nothing.
    Hold({22.6f, 0, 0});
    RunFrames(1);
    EXPECT_EQ(Current(), "");
    RunFrames(1);
    EXPECT_EQ(Current(), "Lower");
    EXPECT_LT(Fill(), 0.1f);
    RunFor(0.6);
    EXPECT_EQ(clicked, (std::vector<std::string>{"Up", "Lower"}));

    // Over a picture that is no button, nothing is taken.
    Hold({-22.5f, 0, 0});
    RunFrames(2);
    EXPECT_EQ(Current(), "");
}

TEST_F(GazeTest, EveryGyroscopeUserKeepsItOnUntilTheLastLetsGo) {
    Rig();
    RunFrames(1);
    Gyroscope& gyroscope = Service<Gyroscope>();
    EXPECT_EQ(gyroscope.Users(), 2);
    Gaze().SetEnabled(false);
    EXPECT_TRUE(gyroscope.IsEnabled());
    At<VrCamsController>("/Rig").SetEnabled(false);
    EXPECT_FALSE(gyroscope.IsEnabled());
}

TEST_F(VrTest, AGazeScrollbarMovesOnlyInVrAndAColourPickerBlendsAndGivesBackItsDefault) {
    WriteContent("data/Vr.json", R"({"type": "BooleanVariable", "defaultValue": true})");
    WriteContent("data/Paint.json", R"({"type": "ColorVariable", "defaultValue": "#FFFFFF"})");
    WriteContent("materials/Paint.json", R"({"type": "Material", "shader": "Standard"})");
    Make(R"({"name": "Hud", "rect": {"position": [640, 360], "size": [1280, 720]}, "components": [{"type": "Canvas"}],
      "children": [{"name": "Bar", "rect": {"size": [20, 300]}, "components": [{"type": "Image"}, {"type": "ScrollBar", "size": 0.5}]},
                   {"name": "Up", "rect": {"size": [40, 40]}}, {"name": "Down", "rect": {"size": [40, 40]}},
                   {"name": "Scroll", "components": [{"type": "VRScrollbar", "scrollbar": "../Bar", "hoverUp": "../Up",
                     "hoverDown": "../Down", "applicationVrState": "data/Vr", "speedFactor": 2}]}]})");
    auto& bar = At<ScrollBar>("/Hud/Bar");
    EXPECT_EQ(bar.Value(), 1);
    EXPECT_FALSE(bar.IsInteractable());
    EXPECT_FALSE(At<Image>("/Hud/Bar").raycastTarget);
    RunFrames(1);
    EXPECT_TRUE(ObjectAt("/Hud/Up").IsActive());
    At<VRScrollbar>("/Hud/Scroll").UpdateFactor(-1);
    RunFor(0.25);
    EXPECT_NEAR(bar.Value(), 0.75f, 0.02f);
    // Content that fits needs no zones, even in VR.
    bar.SetSize(0.99f);
    RunFrames(1);
    EXPECT_FALSE(ObjectAt("/Hud/Up").IsActive());

    Make(R"({"name": "Picker", "components": [{"type": "VrColorPicker", "m_Material": "materials/Paint",
        "color": "data/Paint", "transitionTime": 0.5}]})");
    auto& picker = At<VrColorPicker>("/Picker");
    auto paint = LoadAsset<DataType::ColorVariable>("data/Paint");
    paint->SetValue(Color(0, 0, 0, 1));
    RunFor(0.25);
    EXPECT_NEAR(picker.MaterialColor().r, 0.5f, 0.05f);
    // A new colour blends on from the colour reached.
    paint->SetValue(Color(1, 0, 0, 1));
    RunFrames(1);
    EXPECT_NEAR(picker.MaterialColor().g, 0.5f, 0.05f);
    RunFor(0.6);
    EXPECT_EQ(picker.MaterialColor(), Color(1, 0, 0, 1));
    picker.SetEnabled(false);
    EXPECT_EQ(picker.MaterialColor(), Color(1, 1, 1, 1));
}

}  // namespace
}  // namespace Testing
