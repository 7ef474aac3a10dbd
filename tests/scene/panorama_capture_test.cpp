/*
 * Draws coloured blocks around a camera and checks what the panorama code makes of them: the
 * equirectangular picture, the sizes of resampled shots and the turntable that photographs each
 * layer from a grid of positions. The fixture writes materials and shader, Load builds the scene,
 * and the tests then add an EquirectangularEffect or use a MorvaneCapture360 and look at its
 * textures, files or camera. The unwrapping is compared with that of the ffmpeg command, which has
 * to be installed; it gets the six cube faces as raw bytes from RawRgb.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

#include "drawn_scene.h"
#include "engine/core/files.h"
#include "engine/core/maths/rotation.h"
#include "engine/io/picture_codecs.h"
#include "engine/render/components/camera.h"
#include "scene/capture/panorama_capture.h"

namespace {

using testing::HasSubstr;

/// Coloured blocks all round the origin, none two alike, some on the diagonals so that a turn or a mirror of the
/// surroundings shows.
constexpr std::string_view kSurroundings = R"(
  {"name": "Camera", "components": [{"type": "Camera", "clear": "SolidColor", "background": "#202020",
                                     "fieldOfView": 90, "nearPlane": 0.1, "farPlane": 50}]},
  {"name": "Blocks", "children": [
    {"name": "Front", "position": [0, 0, 6], "scale": 3, "components": [{"type": "MeshFilter", "mesh": "shapes/Cube"}, {"type": "MeshRenderer", "materials": ["materials/Red"]}]},
    {"name": "Right", "position": [6, 0, 0], "scale": 3, "components": [{"type": "MeshFilter", "mesh": "shapes/Cube"}, {"type": "MeshRenderer", "materials": ["materials/Green"]}]},
    {"name": "Back", "position": [0, 0, -6], "scale": 3, "components": [{"type": "MeshFilter", "mesh": "shapes/Cube"}, {"type": "MeshRenderer", "materials": ["materials/Blue"]}]},
    {"name": "Left", "position": [-6, 0, 0], "scale": 3, "components": [{"type": "MeshFilter", "mesh": "shapes/Cube"}, {"type": "MeshRenderer", "materials": ["materials/Yellow"]}]},
    {"name": "Up", "position": [0, 6, 0], "scale": 3, "components": [{"type": "MeshFilter", "mesh": "shapes/Cube"}, {"type": "MeshRenderer", "materials": ["materials/Cyan"]}]},
    {"name": "Down", "position": [0, -6, 0], "scale": 3, "components": [{"type": "MeshFilter", "mesh": "shapes/Cube"}, {"type": "MeshRenderer", "materials": ["materials/Magenta"]}]},
    {"name": "FrontRightUp", "position": [4, 3, 4], "scale": 1.5, "components": [{"type": "MeshFilter", "mesh": "shapes/Cube"}, {"type": "MeshRenderer", "materials": ["materials/White"]}]},
    {"name": "BackLeftDown", "position": [-4, -2, -3], "scale": 1.5, "components": [{"type": "MeshFilter", "mesh": "shapes/Cube"}, {"type": "MeshRenderer", "materials": ["materials/Orange"]}]}]})";

// Load has to come first in a test, since Camera() and the block paths look up what it creates.
class PanoramaCaptureTest : public Testing::DrawnScene {
protected:
    PanoramaCaptureTest() {
        // Unlit materials without ambient light give a block one flat colour on whichever side is
        // seen, so colours can be compared directly between pictures.
        system->environment.ambient = Engine::Colors::Black;
        for (const auto& [name, colour] : {std::pair{"Red", "#FF0000"},
                                           {"Green", "#00FF00"},
                                           {"Blue", "#0000FF"},
                                           {"Yellow", "#FFFF00"},
                                           {"Cyan", "#00FFFF"},
                                           {"Magenta", "#FF00FF"},
                                           {"White", "#FFFFFF"},
                                           {"Orange", "#FF8000"}}) {
            WriteContent(
                fmt::format("materials/{}.json", name),
                fmt::format(R"({{"type": "Material", "shader": "Unlit", "properties": {{"_Color": "{}"}}}})", colour));
        }
        // The shader is copied from the sample pack into the test's content, so the tests run the
        // very shader that the pack holds.
        WriteContent(
            "shaders/cube_to_equirect.glsl",
            Engine::ReadFile(Testing::SourceDir() / "content/sample-packs/residence/shaders/cube_to_equirect.glsl"));
    }

    // The text in more follows the last object of the list, so it has to begin with a comma.
    void Load(std::string_view more = "") { LoadScene(fmt::format("[{}{}]", kSurroundings, more)); }
    Engine::Camera& Camera() const { return At<Engine::Camera>("/Camera"); }

    /// Runs a command, failing the test when it fails.
    static void Run(const std::string& command) { ASSERT_EQ(std::system(command.c_str()), 0) << command; }
};

/// Writes a picture as rows of RGB, the top row first, as other programs take raw pictures.
std::string RawRgb(const Engine::Picture& picture) {
    std::string bytes;
    bytes.reserve(static_cast<std::size_t>(picture.Width()) * picture.Height() * 3);
    // Row 0 of a Picture is the bottom one, so the rows are walked from the highest down to put
    // the top first. Alpha is dropped, leaving three bytes per pixel.
    for (int y = picture.Height() - 1; y >= 0; --y) {
        for (int x = 0; x < picture.Width(); ++x) {
            const Engine::Pixel p = picture.At(x, y);
            bytes += {static_cast<char>(p.r), static_cast<char>(p.g), static_cast<char>(p.b)};
        }
    }
    return bytes;
}

TEST_F(PanoramaCaptureTest, TheEquirectangularPictureAgreesWithTheCubeFacesUnwrappedByFfmpeg) {
    Load();
    RunFrames();
    // The six faces as a viewer at the camera sees them, upright, in the order right, left, up, down, front, back.
    constexpr int kFace = 128;
    // Positive yaw turns right and negative pitch looks up, so the order is that of the letters
    // rludfb in the ffmpeg command. The two have to be changed together.
    const Engine::Vec3 turns[] = {{0, 90, 0}, {0, -90, 0}, {-90, 0, 0}, {90, 0, 0}, {0, 0, 0}, {0, 180, 0}};
    std::string strip;
    std::vector<std::string> rows(kFace);
    for (const Engine::Vec3& turn : turns) {
        ObjectAt("/Camera").SetRotation(Engine::FromEuler(turn));
        const std::string face = RawRgb(PanoramaCapture::CaptureCamera(Camera(), {kFace, kFace}, false, 0));
        // The faces are to stand side by side, so pixel row y of each is appended to row y of the
        // strip: 128 * 3 = 384 bytes from each of six faces, for a row 768 pixels wide. Appending
        // whole faces would stack them one above the other.
        for (int y = 0; y < kFace; ++y) rows[y] += face.substr(static_cast<std::size_t>(y) * kFace * 3, kFace * 3);
    }
    for (const std::string& row : rows) strip += row;
    folder.Write("faces.rgb", strip);
    // In this filter c6x1 means six faces in one row and e an equirectangular output. The input
    // size has to be spelled out because raw video carries no header.
    Run(
        fmt::format("ffmpeg -v error -nostdin -y -f rawvideo -pix_fmt rgb24 -s {}x{} -i '{}' "
                    "-vf v360=input=c6x1:output=e:in_forder=rludfb:w=512:h=256 -f rawvideo -pix_fmt rgb24 '{}'",
                    6 * kFace, kFace, (folder / "faces.rgb").string(), (folder / "ffmpeg.rgb").string()));
    const std::string expected = Engine::ReadFile(folder / "ffmpeg.rgb");
    // A failed assertion inside Run leaves Run and not this test, so the size is checked here
    // before the comparison indexes into the bytes.
    ASSERT_EQ(expected.size(), 512U * 256 * 3);

    // The effect on the camera, turned straight ahead, draws the same surroundings into a target of that size.
    ObjectAt("/Camera").SetRotation(Engine::FromEuler({0, 0, 0}));
    auto& effect = ObjectAt("/Camera").Add<EquirectangularEffect>();
    effect.cubemapSize = 256;
    const Engine::Asset<Engine::RenderTexture> target = Engine::RenderTexture::Make({512, 256});
    Camera().target = target;
    Camera().Render();
    ASSERT_TRUE(effect.Cubemap());
    const std::string drawn = RawRgb(target->Read());
    Camera().target = {};

    // The two samplings blend the edges of blocks in their own ways: a pixel agrees when each of its channels lies
    // within those of the other picture's pixels there and next to it.
    const auto agrees = [&](int x, int y) {
        // For each channel, the lowest and highest expected values of the 3 x 3 pixels around the
        // place are found, and the drawn value may lie 16 outside them. Where the neighbours are a
        // uniform 200, it passes from 184 to 216; on an edge between 0 and 255 anything passes.
        for (std::size_t c = 0; c < 3; ++c) {
            int low = 255, high = 0;
            for (int dy = -1; dy <= 1; ++dy) {
                for (int dx = -1; dx <= 1; ++dx) {
                    // The left and right borders of a panorama meet, so x wraps: at x = 0 the
                    // neighbour on the left is column 511. The top and bottom do not meet, so y is
                    // clamped.
                    const std::size_t at =
                        (static_cast<std::size_t>(std::clamp(y + dy, 0, 255)) * 512 + (x + dx + 512) % 512) * 3;
                    low = std::min<int>(low, static_cast<unsigned char>(expected[at + c]));
                    high = std::max<int>(high, static_cast<unsigned char>(expected[at + c]));
                }
            }
            const int value = static_cast<unsigned char>(drawn[(static_cast<std::size_t>(y) * 512 + x) * 3 + c]);
            if (value < low - 16 || value > high + 16) return false;
        }
        return true;
    };
    // The limit is 131072 / 500 = 262 in whole numbers, so about 0.2 % of the pixels may disagree.
    int far = 0;
    for (int y = 0; y < 256; ++y) {
        for (int x = 0; x < 512; ++x) far += !agrees(x, y);
    }
    EXPECT_LT(far, 512 * 256 / 500) << "of " << 512 * 256 << " pixels, " << far << " differ";
    if (far >= 512 * 256 / 500) {
        // Left to look at: both pictures, in the build tree.
        const auto pictures = Testing::BuildDir() / "tests/pictures";
        std::filesystem::create_directories(pictures);
        // The reference is already in the folder as ffmpeg.rgb, so the drawn picture is the one
        // still to be written before both are turned into PNG files.
        folder.Write("drawn.rgb", drawn);
        for (const char* name : {"drawn", "ffmpeg"}) {
            Run(fmt::format("ffmpeg -v error -nostdin -y -f rawvideo -pix_fmt rgb24 -s 512x256 -i '{}' '{}'",
                            (folder / (std::string(name) + ".rgb")).string(),
                            (pictures / fmt::format("equirectangular_{}.png", name)).string()));
        }
    }
}

TEST_F(PanoramaCaptureTest, TheEffectMakesItsTexturesOnceAndLetsGoOfThemWhenDisabled) {
    Load();
    auto& effect = ObjectAt("/Camera").Add<EquirectangularEffect>();
    // The size is the height of the panorama, whose width is twice that: 512 gives 1024 x 512. The
    // cubemap has a size of its own, left here at its default.
    effect.equirectangularSize = 512;
    ASSERT_TRUE(effect.CheckResources());
    ASSERT_TRUE(effect.Equirectangular());
    EXPECT_EQ(effect.Equirectangular()->size, Engine::IVec2(1024, 512));
    EXPECT_EQ(effect.Cubemap()->size, Engine::IVec2(512, 512));
    EXPECT_TRUE(effect.Cubemap()->cube);
    ASSERT_TRUE(effect.CopyCamera());
    EXPECT_FALSE(effect.CopyCamera()->IsEnabled()) << "It draws only when asked.";
    EXPECT_EQ(effect.CopyCamera()->Owner().Parent(), &ObjectAt("/Camera"));
    // The pointer is kept to show that a second CheckResources finds the texture already there and
    // makes no other.
    const auto* cube = effect.Cubemap().Get();
    EXPECT_TRUE(effect.CheckResources());
    EXPECT_EQ(effect.Cubemap().Get(), cube);

    // Disabling releases both textures and removes the object of the copy camera, so the camera
    // has no children once frames have run.
    effect.SetEnabled(false);
    RunFrames();
    EXPECT_FALSE(effect.Cubemap());
    EXPECT_FALSE(effect.Equirectangular());
    EXPECT_FALSE(effect.CopyCamera());
    EXPECT_EQ(ObjectAt("/Camera").Children().size(), 0U);

    // Without its shader the effect stands aside and the picture passes through.
    effect.cubemapToEquirectangularSharder = "Panorama/Missing";
    effect.SetEnabled(true);
    EXPECT_FALSE(effect.CheckResources());
    // Taking the warnings also empties the list, so the check at the end covers what came
    // afterwards: frames were drawn with the effect off, and none of them warned again.
    EXPECT_THAT(TakeWarnings(), testing::ElementsAre(HasSubstr("the equirectangular effect is off")));
    RunFrames();
    EXPECT_GT(Mean(system->CaptureNow(), 40, 24, 16, 16).x, 200) << "The red block straight ahead.";
    EXPECT_TRUE(TakeWarnings().empty()) << "Said once.";
}

TEST_F(PanoramaCaptureTest, ANarrowViewShowsThePanoramaAtItsOwnShapeInABandAcrossItsMiddle) {
    Load();
    auto& effect = ObjectAt("/Camera").Add<EquirectangularEffect>();
    effect.cubemapSize = 128;
    // The panorama alone, at its own shape and the band's size, for the band to be compared with.
    const Engine::Asset<Engine::RenderTexture> whole = Engine::RenderTexture::Make({64, 32});
    Camera().target = whole;
    Camera().Render();
    const Engine::Picture panorama = whole->Read();

    struct Case {
        Engine::IVec2 target;
        Engine::Rect viewport;
        float letterboxBelow;
        Engine::IVec2 bandOrigin, bandSize;  ///< Pixels; the whole picture is the panorama stretched otherwise.
    };
    // The limit is compared with width over height of the viewport. 64 / 128 = 0.5 is below 1.5,
    // so the panorama keeps its 2:1 shape: 64 wide, 32 high and (128 - 32) / 2 = 48 from the
    // bottom. The right half of a 128 x 128 target has the same shape, starting at x = 64. 96 / 64
    // is exactly 1.5, which is not below the limit, and no shape is below 0.
    const Case cases[] = {
        {{64, 128}, {0, 0, 1, 1}, 1.5f, {0, 48}, {64, 32}},          // upright: a band across the middle
        {{128, 128}, {0.5f, 0, 0.5f, 1}, 1.5f, {64, 48}, {64, 32}},  // in the camera's own viewport
        {{96, 64}, {0, 0, 1, 1}, 1.5f, {0, 0}, {96, 64}},            // as wide as the limit: stretched over it all
        {{64, 128}, {0, 0, 1, 1}, 0, {0, 0}, {64, 128}},             // no limit: stretched on every shape
    };
    const Engine::Pixel before{10, 200, 120, 255};
    for (const Case& c : cases) {
        SCOPED_TRACE(fmt::format("{}x{}, limit {}", c.target.x, c.target.y, c.letterboxBelow));
        effect.letterboxBelow = c.letterboxBelow;
        Camera().viewport = c.viewport;
        const Engine::Asset<Engine::RenderTexture> target = Engine::RenderTexture::Make(c.target);
        // The target is filled beforehand with a colour that neither the blocks nor the background
        // have, so a pixel that was drawn on can be told from one left alone.
        system->GetRenderer().Blit(Engine::GpuTexture::Solid({before.r, before.g, before.b, before.a}),
                                   &target->Target());
        Camera().target = target;
        Camera().Render();
        const Engine::Picture drawn = target->Read();
        const Engine::Rect band = Engine::Rect::FromMinSize(Engine::Vec2(c.bandOrigin), Engine::Vec2(c.bandSize));
        int kept = 0, covered = 0;
        for (int y = 0; y < c.target.y; ++y) {
            for (int x = 0; x < c.target.x; ++x) {
                // The pixel's centre is tested, so a pixel at the border of the band falls clearly
                // on one side. Inside, the changed pixels are counted, outside, the unchanged
                // ones; both totals together show that the drawing filled the band exactly.
                const bool inside = band.Contains({x + 0.5f, y + 0.5f});
                (inside ? covered : kept) += inside ? drawn.At(x, y) != before : drawn.At(x, y) == before;
            }
        }
        EXPECT_EQ(covered, c.bandSize.x * c.bandSize.y) << "the panorama covers its band";
        EXPECT_EQ(kept, c.target.x * c.target.y - c.bandSize.x * c.bandSize.y) << "and nothing else";
        // Applies to the first two cases, whose band is 64 x 32 like the reference. The stretched
        // cases have no picture to be compared with.
        if (c.bandSize == Engine::IVec2(panorama.Width(), panorama.Height()))
            EXPECT_LT(Differing(drawn.Block(c.bandOrigin.x, c.bandOrigin.y, 64, 32), panorama), 8) << "unsqueezed";
    }
    Camera().target = {};
    Camera().viewport = {0, 0, 1, 1};
}

TEST(PanoramaCaptureSize, AResampledShotIsRenderedWithItsLongerSideAtTheSize) {
    EXPECT_EQ(PanoramaCapture::ResampledSize({1024, 512}, 2048), Engine::IVec2(2048, 1024));
    // The shorter side keeps the proportion: 200 * 500 / 300 = 333.3, rounded to 333. As the last
    // line shows, a very flat shot can come out with a side of 0.
    EXPECT_EQ(PanoramaCapture::ResampledSize({300, 200}, 500), Engine::IVec2(500, 333));
    EXPECT_EQ(PanoramaCapture::ResampledSize({5, 3}, 1), Engine::IVec2(1, 1)) << "0.6 rounds to 1.";
    EXPECT_EQ(PanoramaCapture::ResampledSize({4, 1}, 2), Engine::IVec2(2, 0)) << "0.5 rounds to even.";
}

TEST_F(PanoramaCaptureTest, ATurntableCaptureWritesEveryShotOfEveryLayerAndTheLastOnceMore) {
    Load(R"(, {"name": "Layers", "components": [{"type": "LayerModel", "layerNames": ["A", "B", "C", "D"],
               "layers": [{"target": "/Blocks/Front", "visibilityMask": 1}, {"target": "/Blocks/Right", "visibilityMask": 2}]}]},
              {"name": "Turntable", "components": [{"type": "MorvaneCapture360", "m_Camera": "/Camera",
               "resolution": [16, 8], "config": {"layerModel": "/Layers", "basename": "Hall"}}]})");
    RunFrames();
    const auto shots = folder / "shots";
    // CaptureNow has finished when it returns, so the files can be counted straight away.
    At<MorvaneCapture360>("/Turntable").CaptureNow(shots.string());
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(shots)) files += entry.path().extension() == ".jpg";
    // Four layers and the last once more give states 0 to 4, each with 24 yaws at 3 elevations,
    // 360 files in all. A name holds state, elevation and yaw in that order, so Hall_4_2_23 is the
    // final shot and there is no state 5.
    EXPECT_EQ(files, 5 * 24 * 3);
    for (const char* name : {"Hall_0_0_0.jpg", "Hall_4_2_23.jpg", "Hall_3_1_12.jpg"}) {
        EXPECT_TRUE(std::filesystem::exists(shots / name)) << name;
    }
    EXPECT_FALSE(std::filesystem::exists(shots / "Hall_5_0_0.jpg"));
    EXPECT_EQ(Engine::DecodePicture(Engine::ReadFile(shots / "Hall_0_0_0.jpg")).picture.Width(), 16);
    EXPECT_TRUE(log.Contains("Save screenshot to path : " + (shots / "Hall_4_2_23.jpg").string()));
    EXPECT_FALSE(Camera().target) << "The camera draws to the screen again.";
}

TEST_F(PanoramaCaptureTest, TheCameraCirclesTheTargetOverItsGridOfYawsAndElevations) {
    Load(R"(, {"name": "Centre", "position": [1, 2, 3]})");
    MorvaneCapture360::MorvaneCapture360Item item;
    item.centerTarget = ObjectAt("/Centre");
    item.offset = {0, 1, 0};
    item.scale = {1, 0.5f, 1};
    // With the list mode and an empty list there is no state to apply, so MoveCamera can be tried
    // without a layer model.
    item.stateMode = MorvaneCapture360::MorvaneCapture360Item::StateMode::SceneObjectList;
    struct Case {
        int x, y;
        Engine::Vec3 position;
    };
    // The centre (1, 2, 3) with the offset (0, 1, 0) gives the point that is circled, at a
    // distance of 10. There are 24 yaws of 15° each, so x = 6 is a quarter turn and x = 12 a half.
    // Elevation 1 is 80 / 3 = 26.7°; with the vertical scale of 0.5 the camera stands 0.5 * 10 *
    // sin 26.7° = 2.24 higher and 10 * cos 26.7° = 8.94 away.
    const Engine::Vec3 target(1, 3, 3);
    for (const Case& c : {Case{0, 0, target + Engine::Vec3(0, 0, 10)}, Case{6, 0, target + Engine::Vec3(10, 0, 0)},
                          Case{12, 0, target + Engine::Vec3(0, 0, -10)},
                          Case{0, 1,
                               target + Engine::Vec3(0, 0.5f * 10 * std::sin(glm::radians(80.0f / 3)),
                                                     10 * std::cos(glm::radians(80.0f / 3)))}}) {
        item.MoveCamera(Camera(), c.x, c.y, 0);
        const Engine::Vec3 at = ObjectAt("/Camera").Position();
        EXPECT_NEAR(glm::distance(at, c.position), 0, 1e-3f)
            << c.x << " " << c.y << ": " << at.x << " " << at.y << " " << at.z;
        // A dot product of 1 between two unit vectors means the same direction: the camera looks
        // at the offset target, not at the object's own position.
        EXPECT_NEAR(glm::dot(ObjectAt("/Camera").Forward(), glm::normalize(target - at)), 1, 1e-4f);
    }
}

TEST_F(PanoramaCaptureTest, StatesShowTheObjectsOfTheListOrOfEachCombination) {
    Load();
    using Mode = MorvaneCapture360::MorvaneCapture360Item::StateMode;
    MorvaneCapture360::MorvaneCapture360Item item;
    item.activeTarget = {ObjectAt("/Blocks/Front"), ObjectAt("/Blocks/Right"), ObjectAt("/Blocks/Back")};
    // Writes the first letter of each active block and a dash for a hidden one, so F-B means that
    // the middle block is off.
    const auto shown = [&] {
        std::string letters;
        for (const auto& block : item.activeTarget) letters += block->IsActive() ? block->Name()[0] : '-';
        return letters;
    };
    struct Case {
        Mode mode;
        int state;
        std::string shown;
    };
    // In list mode the state is how many objects are shown from the front: 2 gives FR-. In
    // combination mode its bits choose them: 5 is binary 101, the first and third, while 8 has no
    // bit among the lowest three and shows none.
    for (const Case& c : {Case{Mode::SceneObjectList, 0, "---"}, Case{Mode::SceneObjectList, 2, "FR-"},
                          Case{Mode::SceneObjectList, 3, "FRB"}, Case{Mode::SceneObjectCombinaison, 5, "F-B"},
                          Case{Mode::SceneObjectCombinaison, 8, "---"}, Case{Mode::SceneObjectCombinaison, 2, "-R-"}}) {
        item.stateMode = c.mode;
        item.SetState(c.state);
        EXPECT_EQ(shown(), c.shown) << static_cast<int>(c.mode) << " " << c.state;
    }
    item.stateMode = Mode::SceneObjectList;
    // Three objects count as 3 in list mode but as 2 * 2 * 2 = 8 combinations.
    EXPECT_EQ(item.GetStateCount(), 3);
    item.stateMode = Mode::SceneObjectCombinaison;
    EXPECT_EQ(item.GetStateCount(), 8);
    item.stateMode = Mode::LayerModel;
    EXPECT_EQ(item.GetStateCount(), 0) << "Without a layer model, one state is captured as it stands.";
}

TEST_F(PanoramaCaptureTest, AShotThatCannotBeWrittenEndsTheCaptureAndTheCameraGetsItsTargetBack) {
    Load(R"(, {"name": "Turntable", "components": [{"type": "MorvaneCapture360", "m_Camera": "/Camera",
               "resolution": [64, 32], "useResampling": true, "baseResamplingSize": 128,
               "config": {"stateMode": "SceneObjectList", "countX": 2, "countY": 1}}]})");
    RunFrames();
    const Engine::Asset<Engine::RenderTexture> own = Engine::RenderTexture::Make({32, 32});
    // The camera starts with a target of its own, so that giving it back can be told from merely
    // clearing it, both after a failure and after a success.
    Camera().target = own;
    // A plain file already has the folder's name, so the shots cannot be written there. Two shots
    // were due but one error is expected: the first failure ends the capture.
    folder.Write("taken", "a file where the folder should be");
    At<MorvaneCapture360>("/Turntable").CaptureNow((folder / "taken").string());
    EXPECT_THAT(TakeErrors(), testing::ElementsAre(HasSubstr("The 360° capture into")));
    EXPECT_EQ(Camera().target, own);

    // The same component is used again, so the failed capture must not have left it unable to
    // start. The file read below is the second of the two yaws, under the default base name.
    At<MorvaneCapture360>("/Turntable").CaptureNow((folder / "fine").string());
    const Engine::Picture shot = Engine::DecodePicture(Engine::ReadFile(folder / "fine/Capture360_0_0_1.jpg")).picture;
    EXPECT_EQ(shot.Width(), 64) << "Rendered at 128 x 64 and brought down.";
    EXPECT_EQ(shot.Height(), 32);
    EXPECT_EQ(Camera().target, own);
}

}  // namespace
