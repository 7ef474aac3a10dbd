// The capture of a top-down view into pictures, and the set-up of a minimap from it, drawn by the real renderer in a
// window nobody sees.

#include "engine/core/files.h"
#include "engine/io/picture_codecs.h"
#include "engine/platform/window.h"
#include "engine/render/components/render_system.h"
#include "maps/minimap/capture_camera.h"
#include "maps/minimap/radar_map.h"
#include "support/engine_test.h"

using namespace Engine;

namespace {

// Both tests share one scene: a camera whose cleared background is plain red, and on the same
// object a helper that turns the captured view into the minimap's two world corners. The
// constructor builds the scene anew for each test, while the window is opened once and reused.
class MinimapCapture : public Testing::EngineTest {
protected:
    MinimapCapture() {
        if (!window) window = OpenWindow({.title = "tests", .size = {64, 64}, .headless = true});
        RenderSystem::Start(*window);
        // The sprite record is written before the objects are made, since the helper on Capture
        // names it as its map picture.
        WriteContent("data/Site.json", R"({"type": "Sprite"})");
        Make(R"({"name": "TopLeft"})");
        Make(R"({"name": "BottomRight"})");
        // A camera 20 m up over (10, 5), looking straight down, that sees a red ground.
        Make(R"({"name": "Capture", "position": [10, 20, 5], "rotation": [90, 0, 0],
          "components": [{"type": "Camera", "orthographic": true, "orthographicSize": 5, "clear": "SolidColor",
                          "background": "#FF0000"},
                         {"type": "CaptureCameraBehaviour", "format": "png", "baseResamplingSize": 128, "filename": "Site",
                          "resolutions": [{"suffixName": "_wide", "size": [64, 32]}, {"suffixName": "_small", "size": [16, 16]}]},
                         {"type": "UiRadarMapHelper", "mapSprite": "data/Site", "worldPoint_TopLeft": "/TopLeft",
                          "worldPoint_BottomRight": "/BottomRight"}]})");
    }
    static inline std::unique_ptr<Window> window;
};

TEST_F(MinimapCapture, WritesEachResolutionFromARenderAveragedDownToItsSize) {
    // Called by name, with the argument as JSON text: dump() quotes and escapes the path, so a
    // backslash in it survives the parse. The file name joins filename, suffixName and format,
    // here Site, _wide and png.
    CallByName(At<CaptureCameraBehaviour>("/Capture"), "CaptureNow",
               ValueReader::Parse(Json((folder / "out").string()).dump(), "path"));
    const DecodedPicture wide = DecodePicture(ReadFile(folder / "out" / "Site_wide.png"));
    ASSERT_TRUE(wide);
    EXPECT_EQ(wide.picture.Width(), 64);
    EXPECT_EQ(wide.picture.Height(), 32);
    // Bounds instead of exactly 255 and 0 leave room for rounding between the render and the
    // decoded file.
    const Pixel middle = wide.picture.At(32, 16);
    EXPECT_GT(middle.r, 240);
    EXPECT_LT(middle.g, 15);
    EXPECT_TRUE(DecodePicture(ReadFile(folder / "out" / "Site_small.png")));

    At<CaptureCameraBehaviour>("/Capture").format = CaptureCameraBehaviour::CaptureFormat::jpg;
    At<CaptureCameraBehaviour>("/Capture").CaptureNow((folder / "jpeg").string());
    EXPECT_TRUE(DecodePicture(ReadFile(folder / "jpeg" / "Site_small.jpg")));

    // Bare has no Camera beside its behaviour: the call must report one error and not even create
    // the target folder.
    SceneObject& bare = Make(R"({"name": "Bare", "components": [{"type": "CaptureCameraBehaviour",
        "resolutions": [{"suffixName": "_x"}]}]})");
    bare.Require<CaptureCameraBehaviour>().CaptureNow((folder / "none").string());
    EXPECT_EQ(TakeErrors().size(), 1u);
    EXPECT_FALSE(std::filesystem::exists(folder / "none"));
}

TEST_F(MinimapCapture, PutsTheWorldPointsUnderThePicturesCornersAndGivesEveryMinimapThePicture) {
    Make(
        R"({"name": "Minimap", "components": [{"type": "Image"}, {"type": "UiRadarMapBehaviour", "map": ".:UiRect"}]})");
    RunFrames(1);
    auto& helper = At<UiRadarMapHelper>("/Capture");
    helper.UpdateMinimap();

    EXPECT_EQ(At<Image>("/Minimap").sprite, LoadAsset<Sprite>("data/Site"));
    // The first resolution is twice as wide as it is high: the corners lie 10 m and 5 m from the camera's point.
    const Vec3 topLeft = ObjectAt("/TopLeft").Position(), bottomRight = ObjectAt("/BottomRight").Position();
    EXPECT_EQ(topLeft, helper.TR_anchor_TopLeft);
    EXPECT_EQ(bottomRight, helper.TR_anchor_BottomRight);
    // The points lie on the ground, although the camera they are worked out from hangs at a height
    // of 20.
    EXPECT_FLOAT_EQ(topLeft.y, 0);
    // Each corner is sqrt(10 * 10 + 5 * 5) from the middle, so the diagonal is twice that, about
    // 22.36.
    EXPECT_NEAR(glm::distance(topLeft, bottomRight), 2 * std::sqrt(125.0f), 1e-3f);
    const Vec3 middle = (topLeft + bottomRight) * 0.5f;
    EXPECT_NEAR(middle.x, 10, 1e-3f);
    EXPECT_NEAR(middle.z, 5, 1e-3f);
    // Swapping width and height would change neither the diagonal nor the middle, so this check is
    // needed to tell 20 by 10 from 10 by 20. The 20 is twice the orthographicSize of 5, times 64 /
    // 32.
    EXPECT_NEAR(std::abs(topLeft.x - bottomRight.x), 20, 1e-3f) << "the picture's width runs along the world's x";
}

}  // namespace
