// The residence as the build made it, drawn from a few places where a visitor stands. The pictures are kept for
// people to look at; the checks catch a model that fails to draw or a lightmap that does not reach it.

#include <fstream>

#include "engine/io/picture_codecs.h"
#include "engine/platform/window.h"
#include "engine/render/components/material.h"
#include "engine/render/components/render_system.h"
#include "support/engine_test.h"

namespace Testing {
namespace {

using namespace Engine;

// Each test builds its scenes through View(), which loads a scene, draws it, stores the PNG and
// hands the picture back. Brightness() then reduces a region of it to one number, so the checks
// compare light levels and not exact pixels.
class ResidenceViews : public EngineTest {
protected:
    ResidenceViews() {
        // The window is static: the first test opens it and later tests find it set. The render
        // system is started again on it for each test, because the fixture is constructed once per
        // test.
        if (!window) window = OpenWindow({.title = "tests", .size = {1280, 720}, .headless = true});
        system = &RenderSystem::Start(*window);
        Service<Content>().MountFolder(Pack());
    }

    static std::filesystem::path Pack() { return BuildDir() / "share" / "morvane" / "sample-packs" / "residence"; }

    // The scenario is glued onto a template name, so "Day" loads templates/ResidenceDay beside the
    // same model. Doubled braces in the format string come out as single JSON braces. The name
    // becomes the file name, and a second call with the same name overwrites the first picture.
    Picture View(const std::string& scenario, Vec3 position, Vec3 rotation, float fieldOfView, const std::string& name) {
        LoadScene(fmt::format(R"([
            {{"name": "Residence", "template": "templates/ResidenceModel"}},
            {{"name": "Lighting", "template": "templates/Residence{}"}},
            {{"name": "Camera", "position": [{}, {}, {}], "rotation": [{}, {}, {}],
              "components": [{{"type": "Camera", "fieldOfView": {}, "nearPlane": 0.1, "farPlane": 500}}]}}
        ])",
                              scenario, position.x, position.y, position.z, rotation.x, rotation.y, rotation.z,
                              fieldOfView));
        RunFrames(2);
        Picture picture = system->CaptureNow();
        const auto folder = BuildDir() / "tests" / "pictures" / "residence";
        std::filesystem::create_directories(folder);
        std::ofstream(folder / (name + ".png"), std::ios::binary) << EncodePng(picture);
        return picture;
    }

    // Mean of the three channels over the rectangle: a pixel of 90, 120 and 150 adds 120 to the
    // sum. The rectangle has to lie inside the picture and must not be empty, since the sum is
    // divided by its area.
    static float Brightness(const Picture& picture, int x, int y, int width, int height) {
        float sum = 0;
        for (int row = y; row < y + height; ++row)
            for (int column = x; column < x + width; ++column) {
                const Pixel p = picture.At(column, row);
                sum += (p.r + p.g + p.b) / 3.0f;
            }
        return sum / static_cast<float>(width * height);
    }

    static inline std::unique_ptr<Window> window;
    RenderSystem* system = nullptr;
};

TEST_F(ResidenceViews, TheStreetFrontByDayAndByNight) {
    ASSERT_TRUE(std::filesystem::exists(Pack() / "models" / "residence.glb")) << "build the content first";
    const Picture day = View("Day", {-22, 1.7f, -16}, {-7, 45, 0}, 55, "street_day");
    const Picture night = View("Night", {-22, 1.7f, -16}, {-7, 45, 0}, 55, "street_night");
    const float dayLight = Brightness(day, 0, 0, day.Width(), day.Height());
    const float nightLight = Brightness(night, 0, 0, night.Width(), night.Height());
    // An absolute floor catches a black or unlit picture. The night is then measured against the
    // day, so a day of 100 asks for a night below 50.
    EXPECT_GT(dayLight, 70);
    EXPECT_LT(nightLight, dayLight * 0.5f);
    // From here on the pictures are just stored for viewing; their brightness is not checked.
    View("Day", {6, 1.7f, -9.5f}, {-14, -28, 0}, 60, "balconies_day");
    View("Day", {-4.4f, 4.8f, 5.7f}, {14, -118, 0}, 66, "living_day");
    View("Night", {-4.4f, 4.8f, 5.7f}, {14, -118, 0}, 66, "living_night");
    View("Day", {-11.2f, 4.7f, 0.8f}, {12, 60, 0}, 66, "dining_day");
    View("Day", {20, 24, 30}, {30, -140, 0}, 45, "garden_day");
}

TEST_F(ResidenceViews, AFinishCopiedOntoTheModelsMaterialChangesTheFloor) {
    ASSERT_TRUE(std::filesystem::exists(Pack() / "models" / "residence.glb")) << "build the content first";
    const Picture oak = View("Day", {-4.4f, 4.8f, 5.7f}, {14, -118, 0}, 66, "living_oak");
    const Asset<Material> floor = LoadAsset<Material>("models/residence.glb#Floor_Oak");
    const Asset<Material> walnut = LoadAsset<Material>("materials/finishes/Floor_Walnut");
    ASSERT_TRUE(floor && walnut);
    // The copy goes into the loaded material itself. The scene is not loaded again, so the floor
    // changes on screen only if the model draws with this same object.
    floor->CopyPropertiesFrom(*walnut);
    RunFrames(2);
    const Picture changed = system->CaptureNow();
    // Written here by hand because View() would load the scene afresh. The folder already exists,
    // as the call to View() above created it.
    std::ofstream(BuildDir() / "tests" / "pictures" / "residence" / "living_walnut.png", std::ios::binary)
        << EncodePng(changed);
    // The floor in the foreground; the walls above stay as they were.
    EXPECT_LT(Brightness(changed, 500, 20, 300, 120), Brightness(oak, 500, 20, 300, 120) * 0.8f);
    // Rows 300 to 399 lie on the wall, above the floor's rows 20 to 139. Holding the wall within
    // 12 keeps a picture that merely darkened as a whole from passing the floor check.
    EXPECT_NEAR(Brightness(changed, 1100, 300, 60, 100), Brightness(oak, 1100, 300, 60, 100), 12);
}

}  // namespace
}  // namespace Testing
