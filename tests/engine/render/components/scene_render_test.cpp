// The renderer as scenes use it: components wired from JSON, drawn by the frame.

#include <fstream>
#include <sstream>

#include "engine/io/picture_codecs.h"
#include "engine/render/components/camera.h"
#include "engine/render/components/image_effects.h"
#include "engine/render/components/line_renderers.h"
#include "engine/render/components/node_animation.h"
#include "engine/render/components/reflection_probe.h"
#include "engine/render/components/render_system.h"
#include "engine/render/components/renderers.h"
#include "engine/render/components/scene_lighting.h"
#include "support/engine_test.h"

namespace Testing {
namespace {

using namespace Engine;

// Starts the renderer on a small headless window with the surroundings switched off, so that the
// colours read back come from what a test places itself. Tests load a scene, run frames, capture
// the picture and compare averages over small blocks of it.
class SceneRendering : public EngineTest {
protected:
    SceneRendering() {
        // The window is made by the first test that runs and kept in a static for the later ones,
        // whereas the render system is started for every test.
        if (!window) window = OpenWindow({.title = "tests", .size = {96, 64}, .headless = true});
        system = &RenderSystem::Start(*window);
        // Sky, ambient light and reflections would add colour of their own, and tone mapping would
        // shift what is drawn. With all of them off, an unlit red comes back close to 255, 0, 0.
        // Tests that need one of them turn it on again.
        system->environment.sky.enabled = false;
        system->environment.ambient = Colors::Black;
        system->environment.toneMapping = false;
        system->environment.reflectionIntensity = 0;
        WriteContent("materials/Red.json",
                     R"({"type": "Material", "shader": "Unlit", "properties": {"_Color": "#FF0000"}})");
    }

    // Averages a block of pixels, with channels from 0 to 255, so that a single stray pixel does
    // not decide a test. Rows count from the bottom of the picture. The block must lie inside the
    // picture and hold at least one pixel, since the sum is divided by its area.
    static Vec4 Mean(const Picture& picture, int x, int y, int width, int height) {
        Vec4 sum(0);
        for (int row = y; row < y + height; ++row) {
            for (int column = x; column < x + width; ++column) {
                const Pixel p = picture.At(column, row);
                sum += Vec4(p.r, p.g, p.b, p.a);
            }
        }
        return sum / static_cast<float>(width * height);
    }

    // Saves the picture under the build folder for a person to look at. Nothing compares it
    // afterwards, so a test's result never depends on these files.
    static void Keep(const Picture& picture, std::string_view name) {
        const auto folder = BuildDir() / "tests" / "pictures" / "render";
        std::filesystem::create_directories(folder);
        std::ofstream(folder / (std::string(name) + ".png"), std::ios::binary) << EncodePng(picture);
    }

    static inline std::unique_ptr<Window> window;
    RenderSystem* system = nullptr;
};

TEST_F(SceneRendering, ACameraDrawsTheMeshRenderersOfItsLayersFromJson) {
    LoadScene(R"([
        {"name": "Camera", "position": [0, 0, -3], "components": [
            {"type": "Camera", "clear": "SolidColor", "background": [0, 0, 1, 1], "cullingMask": ["Default"]}]},
        {"name": "Box", "components": [
            {"type": "MeshFilter", "mesh": "shapes/Cube"},
            {"type": "MeshRenderer", "materials": ["materials/Red"]}]},
        {"name": "Hidden", "layer": 9, "position": [1.2, 0, 0], "components": [
            {"type": "MeshFilter", "mesh": "shapes/Cube"},
            {"type": "MeshRenderer", "materials": ["materials/Red"]}]}
    ])");
    RunFrames(1);
    const Picture picture = system->CaptureNow();
    Keep(picture, "scene_camera");
    ASSERT_EQ(picture.Width(), 96);
    // The window is 96 x 64, so the block from (44, 28) to (51, 35) surrounds its centre, where
    // the camera looks straight at the box.
    EXPECT_GT(Mean(picture, 44, 28, 8, 8).x, 250) << "the box in the middle";
    // This block lies where the second box would appear. The camera draws only the Default layer
    // and that box is on layer 9, so the blue background has to show here.
    const Vec4 right = Mean(picture, 76, 28, 8, 8);
    EXPECT_GT(right.z, 250) << "the box on a hidden layer is not drawn";
    EXPECT_LT(right.x, 5);
}

TEST_F(SceneRendering, TheViewIsDrawnAgainOnlyForAChangeAndWithFewerPixelsWhileSlowFramesMove) {
    LoadScene(R"([
        {"name": "Camera", "position": [0, 0, -3], "components": [
            {"type": "Camera", "clear": "SolidColor", "background": [0, 0, 1, 1]}]},
        {"name": "Box", "components": [
            {"type": "MeshFilter", "mesh": "shapes/Cube"},
            {"type": "MeshRenderer", "materials": ["materials/Red"]}]}
    ])");
    RunFrames(3);
    const Picture atRest = system->CaptureNow();
    // The count is read after the capture, so a view drawn for the capture itself cannot be taken
    // for one drawn by the frames that follow.
    const std::int64_t drawn = system->ViewsDrawn();
    RunFrames(3);
    EXPECT_EQ(system->ViewsDrawn(), drawn) << "Nothing changed, so the last picture serves.";
    SceneObject& box = ObjectAt("/Box");
    box.SetPosition({0.2f, 0, 0});
    RunFrames(1);
    EXPECT_EQ(system->ViewsDrawn(), drawn + 1);
    // The material is changed in place and neither the object nor its list of materials is
    // touched, so the renderer has to notice the change in the material itself.
    box.Require<MeshRenderer>().Materials()[0]->SetMainColor(Colors::Green);
    RunFrames(1);
    EXPECT_EQ(system->ViewsDrawn(), drawn + 2) << "A material's change is a change of the view.";
    // The colour goes back to red because the last lines compare the picture with the one taken at
    // rest.
    box.Require<MeshRenderer>().Materials()[0]->SetMainColor(Colors::Red);

    // Frames of 0.6 s while the box moves: the view comes down to its smallest scale, and the window is busy.
    for (int frame = 0; frame < 4; ++frame) {
        // A new position in every frame keeps the view changing. The first step counts too, as it
        // brings the box back from 0.2 to 0.
        box.SetPosition({0.01f * static_cast<float>(frame), 0, 0});
        // The clock is moved by hand so that the frames look slow whatever the speed of the
        // machine. RunFrames would advance time by its own step.
        clock->Advance(0.6);
        runtime->RunFrame();
    }
    EXPECT_FLOAT_EQ(system->RenderScale(), system->scaling.minimumScale);
    // The view target shrinks while the window stays 96 wide, so the picture has to be stretched
    // on its way to the screen.
    EXPECT_LT(system->ViewTarget().size.x, 96);
    EXPECT_TRUE(system->IsBusy());
    EXPECT_GT(Mean(system->CaptureNow(), 40, 26, 16, 12).x, 200) << "The stretched view still shows the box.";

    // At rest the view is drawn once more at full size, as it was. The last full picture was followed by 0.6 s,
    // so the busy sign goes up first, and the picture waits for a frame that shows it.
    box.SetPosition({0, 0, 0});
    // The box now rests, but two frames later the scale is still reduced and the sign is up. These
    // checks and the ones below pin the order frame by frame: first the sign, then a frame that
    // shows it, and only then the costly full picture.
    RunFrames(2);
    EXPECT_TRUE(system->IsBusy());
    EXPECT_LT(system->RenderScale(), 1);
    RunFrames(1);
    EXPECT_LT(system->RenderScale(), 1) << "The frame that shows the sign still shows the last picture.";
    RunFrames(1);
    EXPECT_EQ(system->RenderScale(), 1);
    // The full picture has been drawn, and the sign needs further frames to go down again.
    RunFrames(2);
    EXPECT_FALSE(system->IsBusy());
    const Picture again = system->CaptureNow();
    // The result must match pixel for pixel. Anything left over from the reduced scale, such as a
    // stretched edge, would show up here. The sizes are compared first so that a wrong resolution
    // is reported as such.
    EXPECT_EQ(again.Pixels().size(), atRest.Pixels().size());
    EXPECT_TRUE(std::ranges::equal(again.Pixels(), atRest.Pixels()));
}

TEST_F(SceneRendering, InstanceMaterialsAreCopiesUntilSharedOnesAreAssignedAgain) {
    SceneObject& box = Make(R"({"name": "Box", "components": [
        {"type": "MeshFilter", "mesh": "shapes/Cube"}, {"type": "MeshRenderer", "materials": ["materials/Red"]}]})");
    auto& renderer = box.Require<MeshRenderer>();
    // The shared material is taken before any copy exists, so it can serve below as the untouched
    // original.
    const Asset<Material> shared = renderer.SharedMaterial();
    ASSERT_TRUE(shared);
    EXPECT_EQ(shared->MainColor(), Colors::Red);

    // The first call makes a copy that belongs to this renderer, and later calls return the same
    // one. Turning it green must therefore leave the shared red alone, along with whatever else
    // uses it.
    const Asset<Material> instance = renderer.InstanceMaterial();
    EXPECT_NE(instance, shared);
    EXPECT_EQ(renderer.InstanceMaterial(), instance) << "made once";
    instance->SetMainColor(Colors::Green);
    EXPECT_EQ(shared->MainColor(), Colors::Red);

    // Assigning a shared material drops the green copy. The next call makes a fresh one from the
    // assigned material, which is why it is red again.
    renderer.SetSharedMaterial(shared);
    EXPECT_FALSE(renderer.HasInstanceMaterials());
    EXPECT_EQ(renderer.InstanceMaterial()->MainColor(), Colors::Red);
}

TEST_F(SceneRendering, MaterialLayersComposeInAnyOrderAndEachTakesBackOnlyItsOwn) {
    WriteContent("materials/Blue.json", R"({"type": "Material", "shader": "Unlit", "properties": {"_Color": "#0000FF"}})");
    SceneObject& box = Make(R"({"name": "Box", "components": [
        {"type": "MeshFilter", "mesh": "shapes/Cube"}, {"type": "MeshRenderer", "materials": ["materials/Red"]}]})");
    auto& renderer = box.Require<MeshRenderer>();
    const Asset<Material> red = LoadAsset<Material>("materials/Red"), blue = LoadAsset<Material>("materials/Blue");
    EXPECT_EQ(renderer.DrawnMaterials()[0], red) << "no layer, no copy";

    // A fade that came first, a colour put in place after it, then a cut: each over whatever lies below.
    MaterialLayerHandle fade = renderer.AddMaterialLayer();
    // Scaling multiplies the colour found below, channel by channel. Once the blue (0, 0, 1, 1) is
    // in place, the result is (0, 0, 1, 0.5).
    fade->Slot(0).ScaleColor("_Color", Color(1, 1, 1, 0.5f));
    MaterialLayerHandle palette = renderer.AddMaterialLayer();
    palette->Slot(0).Replace(blue);
    MaterialLayerHandle cut = renderer.AddMaterialLayer();
    cut->Slot(0).SetVector("_CrossSection", Vec4(0, 1, 0, 2));
    // Only replaced materials count for this question. The fade lies below the palette as well,
    // yet the answer there is the red asset itself and not a faded copy.
    EXPECT_EQ(renderer.MaterialBelow(*cut, 0), blue);
    EXPECT_EQ(renderer.MaterialBelow(*palette, 0), red);
    Asset<Material> drawn = renderer.DrawnMaterials()[0];
    EXPECT_EQ(drawn->MainColor(), Color(0, 0, 1, 0.5f)) << "the fade reaches the colour put in place after it";
    EXPECT_EQ(drawn->GetVector("_CrossSection"), Vec4(0, 1, 0, 2));
    // The same asset comes back as long as nothing changes, so asking for the drawn materials in
    // every frame does not make a new copy each time.
    EXPECT_EQ(renderer.DrawnMaterials()[0], drawn) << "resolved once while nothing changes";
    EXPECT_EQ(red->MainColor(), Colors::Red) << "the assets stay as they are";
    EXPECT_EQ(blue->MainColor(), Colors::Blue);

    // No layer is touched here, only the asset that one of them put in place. The resolved copy
    // has to be made again from it, and the fade still halves the alpha.
    blue->SetMainColor(Colors::Green);
    EXPECT_EQ(renderer.DrawnMaterials()[0]->MainColor(), Color(0, 1, 0, 0.5f)) << "a change in place shows through";

    // Assigning shared materials leaves the layers standing. With the palette taken away, the fade
    // lies directly over red, and (1, 0, 0, 1) becomes (1, 0, 0, 0.5).
    renderer.SetSharedMaterial(red);
    palette.Reset();
    drawn = renderer.DrawnMaterials()[0];
    EXPECT_EQ(drawn->MainColor(), Color(1, 0, 0, 0.5f)) << "the others keep what they did, over the red again";
    EXPECT_EQ(drawn->GetVector("_CrossSection"), Vec4(0, 1, 0, 2));

    { MaterialLayerHandle moved = std::move(fade); }
    // The fade was moved into a handle whose block has ended, so the layer went with that handle.
    // The cut remains but does not touch the colour, which is plain red with full alpha.
    EXPECT_EQ(renderer.DrawnMaterials()[0]->MainColor(), Colors::Red) << "a hold that ends takes its layer with it";
    cut.Reset();
    // With the last layer gone the renderer draws the asset itself again, and no longer a copy of
    // it.
    EXPECT_EQ(renderer.DrawnMaterials()[0], red);

    MaterialLayerHandle orphan = renderer.AddMaterialLayer();
    // The renderer dies before the handle does. The handle must then read as empty, and resetting
    // it afterwards must do no harm.
    DestroyNow(box);
    EXPECT_FALSE(orphan) << "empty once its renderer is gone";
    orphan.Reset();
}

TEST_F(SceneRendering, MaterialFilesReadTheirShaderKeywordsAndQueue) {
    WriteContent("materials/Glass.json", R"({"type": "Material", "shader": "Standard", "renderQueue": 3000,
        "keywords": ["_ALPHAPREMULTIPLY_ON"],
        "properties": {"_Color": [0.6, 0.8, 0.9, 0.3], "_SrcBlend": 1, "_DstBlend": 10, "_ZWrite": 0,
                       "_MainTex_ST": [2, 3, 0.5, 0]}})");
    const Asset<Material> glass = LoadAsset<Material>("materials/Glass");
    EXPECT_EQ(glass->ShaderName(), "Standard");
    EXPECT_EQ(glass->RenderQueue(), 3000);
    EXPECT_TRUE(glass->IsKeywordEnabled("_ALPHAPREMULTIPLY_ON"));
    // The file gives the blend factors as numbers, and 10 has to arrive as OneMinusSrcAlpha. A
    // _ZWrite of 0 turns depth writing off.
    EXPECT_EQ(glass->Data().Blend().destination, BlendFactor::OneMinusSrcAlpha);
    EXPECT_FALSE(glass->Data().Blend().depthWrite);
    // The four numbers of _MainTex_ST are the scale followed by the offset, so [2, 3, 0.5, 0]
    // splits into (2, 3) and (0.5, 0).
    EXPECT_EQ(glass->GetTextureScale("_MainTex"), Vec2(2, 3));
    EXPECT_EQ(glass->GetTextureOffset("_MainTex"), Vec2(0.5f, 0));
    EXPECT_NEAR(glass->MainColor().a, 0.3f, 1e-6f);

    WriteContent("materials/Odd.json", R"({"type": "Material", "shader": "NoSuchShader"})");
    const Asset<Material> odd = LoadAsset<Material>("materials/Odd");
    // A material that names an unknown shader still loads and falls back on Standard, so the
    // object stays drawable.
    EXPECT_EQ(odd->GetShader()->Name(), "Standard");
    // Exactly one error is expected, and it has to name the missing shader so that the faulty file
    // can be found.
    EXPECT_THAT(TakeErrors(), testing::ElementsAre(testing::HasSubstr("NoSuchShader")));

    // Shaders of another pipeline know the same property under other names, and the name can
    // differ from one shader to the next. For Standard the name passes through unchanged.
    EXPECT_EQ(RemapPropertyForShader("_Color", "HdPipeline/Unlit"), "_UnlitColor");
    EXPECT_EQ(RemapPropertyForShader("_MainTex", "HdPipeline/Lit"), "_BaseColorMap");
    EXPECT_EQ(RemapPropertyForShader("_Color", "Standard"), "_Color");
}

TEST_F(SceneRendering, ScreenAndViewportPointsHaveTheirOriginBottomLeftAndZAlongTheView) {
    SceneObject& object = Make(R"({"name": "Eye", "position": [1, 2, -5], "components": [{"type": "Camera"}]})");
    const Camera& camera = object.Require<Camera>();
    // The eye stands at z = -5 and looks along +z, so a point at z = 5 on its axis lands in the
    // middle with a z of 10. That z is a distance in world units, not a depth between 0 and 1.
    const Vec3 ahead = camera.WorldToViewportPoint({1, 2, 5});
    EXPECT_TRUE(NearlyEqual(ahead, Vec3(0.5f, 0.5f, 10), 1e-4f));
    const Vec3 upperRight = camera.WorldToViewportPoint({2, 3, 0});
    EXPECT_GT(upperRight.x, 0.5f);
    EXPECT_GT(upperRight.y, 0.5f);
    EXPECT_LT(camera.WorldToViewportPoint({1, 2, -8}).z, 0) << "behind the camera";
    // The way back works only because the screen point keeps its distance in z. Without it, a
    // pixel would stand for a whole ray and not for one point.
    for (const Vec3& point : {Vec3(0, 0, 3), Vec3(4, -1, 20), Vec3(1.5f, 2.5f, 1)}) {
        const Vec3 screen = camera.WorldToScreenPoint(point);
        EXPECT_TRUE(NearlyEqual(camera.ScreenToWorldPoint(screen), point, 1e-3f));
    }
    const Ray ray = camera.ViewportPointToRay({0.5f, 0.5f});
    EXPECT_TRUE(NearlyEqual(ray.direction, Vec3(0, 0, 1), 1e-4f));
}

TEST_F(SceneRendering, ACameraFittedToAnAspectSeesAsFarSidewaysOnNarrowerViews) {
    Camera& camera =
        Make(R"({"name": "Eye", "components": [{"type": "Camera", "fieldOfView": 60, "fitAspect": 1.7778}]})")
            .Require<Camera>();
    // These are half the height and half the width of the fitted view at a distance of 1, about
    // 0.577 and 1.026. Ten units away its side edge lies at 10.26.
    const float halfHeight = std::tan(glm::radians(30.0f)), halfWidth = halfHeight * 1.7778f;
    struct View {
        Rect viewport;  // of a 96 x 64 screen
        bool opensUp;
    };
    // The aspects are 96 / 64 = 1.5, then 0.6, then 3. The first two are narrower than 1.7778, so
    // the vertical angle opens until the fitted width is in sight, to about 69 degrees at 1.5. The
    // last is wider and keeps its 60 degrees.
    for (const View& view : {View{{0, 0, 1, 1}, true}, View{{0, 0, 0.4f, 1}, true}, View{{0, 0, 1, 0.5f}, false}}) {
        camera.viewport = view.viewport;
        SCOPED_TRACE(camera.Aspect());
        if (view.opensUp) {
            EXPECT_NEAR(camera.WorldToViewportPoint({halfWidth * 10, 0, 10}).x, 1, 1e-3f) << "the sides stay in sight";
            EXPECT_GT(camera.VerticalFieldOfView(), 60);
        } else {
            EXPECT_NEAR(camera.WorldToViewportPoint({0, halfHeight * 10, 10}).y, 1, 1e-3f)
                << "a wider view keeps its angle";
            EXPECT_EQ(camera.VerticalFieldOfView(), 60);
        }
    }
}

TEST_F(SceneRendering, ADisabledCameraRendersNowIntoItsTargetAndInsideAnotherRender) {
    LoadScene(R"([
        {"name": "Box", "components": [
            {"type": "MeshFilter", "mesh": "shapes/Quad"},
            {"type": "MeshRenderer", "materials": ["materials/Red"]}]},
        {"name": "Print", "position": [0, 0, -2], "components": [
            {"type": "Camera", "enabled": false, "clear": "SolidColor", "background": [0, 0, 0, 0],
             "target": {"type": "RenderTexture", "size": [32, 32]}}]},
        {"name": "Main", "position": [0, 0, -2], "components": [{"type": "Camera", "clear": "SolidColor"}]}
    ])");
    Camera& print = At<Camera>("/Print");
    Camera& main = At<Camera>("/Main");
    int nested = 0;
    // A camera may be drawn while another one is about to be.
    const Subscription inside = main.onAboutToRender.Subscribe([&] {
        // This runs at the moment the main camera is about to draw, so one render begins within
        // another.
        print.Render();
        ++nested;
    });
    // The camera is disabled, so the frame loop does not draw it. A direct call still does, at
    // once and without a frame.
    print.Render();
    const Picture picture = print.target->Read();
    EXPECT_GT(Mean(picture, 12, 12, 8, 8).x, 250);
    // The corner lies outside the quad and shows only what the target was cleared to. Its alpha
    // must remain 0 for the print to be laid over something else.
    EXPECT_EQ(Mean(picture, 0, 0, 3, 3).w, 0) << "a clear alpha of 0 stays";
    RunFrames(1);
    // One frame draws the main camera once. The direct render of the other camera before it must
    // not have set off this handler.
    EXPECT_EQ(nested, 1);
}

TEST_F(SceneRendering, ModelsBecomeTemplatesWhoseNodesShowTheirMeshes) {
    const std::filesystem::path box = "/usr/share/assimp/models/glTF2/BoxTextured-glTF/BoxTextured.gltf";
    if (!std::filesystem::exists(box)) GTEST_SKIP() << "assimp-testmodels is not installed";
    // A glTF file refers to its buffers and pictures by relative path, so the whole folder is
    // copied and not just the file that is loaded.
    for (const auto& entry : std::filesystem::directory_iterator(box.parent_path())) {
        std::ifstream in(entry.path(), std::ios::binary);
        std::ostringstream bytes;
        bytes << in.rdbuf();
        WriteContent("models/" + entry.path().filename().string(), bytes.str());
    }
    const Asset<Template> model = LoadAsset<Template>("models/BoxTextured.gltf");
    SceneObject& instance = Instantiate(*model);
    const auto renderers = instance.FindAllInChildren<MeshRenderer>();
    ASSERT_EQ(renderers.size(), 1u);
    const Asset<Material> material = renderers[0]->SharedMaterial();
    ASSERT_TRUE(material);
    EXPECT_TRUE(material->GetTexture("_MainTex"));
    EXPECT_TRUE(renderers[0]->Get<MeshFilter>()->mesh);

    // Drawn, the box shows its picture: neither the background nor one flat colour.
    Make(R"({"name": "Camera", "position": [1.2, 1.2, -2], "components": [{"type": "Camera", "clear": "SolidColor",
             "background": [0, 0, 0, 1], "fieldOfView": 50}]})")
        .LookAt(Vec3(0));
    // The model's material is lit and the fixture has removed the ambient light, so without this
    // lamp the box would come out black.
    Make(R"({"name": "Sun", "rotation": [50, -30, 0], "components": [{"type": "Light", "intensity": 2}]})");
    RunFrames(1);
    const Picture picture = system->CaptureNow();
    Keep(picture, "model_box");
    // Both limits start at the opposite end of the range, so the first pixel replaces them both.
    float darkest = 255, brightest = 0;
    for (int y = 26; y < 38; ++y) {
        for (int x = 40; x < 56; ++x) {
            const Pixel p = picture.At(x, y);
            const float value = (p.r + p.g + p.b) / 3.0f;
            darkest = std::min(darkest, value);
            brightest = std::max(brightest, value);
        }
    }
    // The background is black, so even the darkest pixel being above 5 means the whole block lies
    // on the box. The spread of more than 20 then has to come from its texture.
    EXPECT_GT(darkest, 5);
    EXPECT_GT(brightest - darkest, 20);
}

TEST_F(SceneRendering, FogAndHighlightsFromTheSceneReachThePixels) {
    LoadScene(R"([
        {"name": "Lighting", "components": [{"type": "SceneLighting", "sky": false, "ambient": "#000000",
            "fog": true, "fogMode": "Linear", "fogColor": "#00FF00", "fogStart": 0, "fogEnd": 10}]},
        {"name": "Camera", "position": [0, 0, -3], "components": [{"type": "Camera", "clear": "SolidColor"}]},
        {"name": "Near", "position": [-0.8, 0, 0], "components": [
            {"type": "MeshFilter", "mesh": "shapes/Cube"}, {"type": "MeshRenderer", "materials": ["materials/Red"]}]},
        {"name": "Far", "position": [3, 0, 5], "scale": 2, "components": [
            {"type": "MeshFilter", "mesh": "shapes/Cube"}, {"type": "MeshRenderer", "materials": ["materials/Red"]},
            {"type": "Highlighter"}]}
    ])");
    RunFrames(1);
    const Picture fogged = system->CaptureNow();
    Keep(fogged, "scene_fog");
    // The front of the near box is 2.5 units deep and that of the far one 7, with fog running from
    // 0 to 10. Roughly a quarter of the fog lies over the first and seven tenths over the second,
    // which moves the colour from red towards green.
    const Vec4 near = Mean(fogged, 20, 28, 6, 6), far = Mean(fogged, 68, 30, 6, 6);
    EXPECT_GT(near.x, far.x + 60) << "the far box is further into the fog";
    EXPECT_GT(far.y, near.y + 30);

    auto& highlighter = At<Highlighter>("/Far");
    // Both ends of the flash have the same colour, so the result does not hang on which moment of
    // the flash is captured.
    highlighter.StartFlashing(Colors::Blue, Colors::Blue, 1);
    RunFor(0.5);
    EXPECT_GT(At<MeshRenderer>("/Far").highlight.a, 0);
    EXPECT_GT(Mean(system->CaptureNow(), 68, 30, 6, 6).z, far.z + 60);
    highlighter.StopFlashing();
    // Stopping clears the highlight at once, and no frame has to run before the renderer is plain
    // again.
    EXPECT_EQ(At<MeshRenderer>("/Far").highlight.a, 0);
}

TEST_F(SceneRendering, TheEffectStackGradesWhatTheCameraDrawsAtQualitiesThatHaveIt) {
    // A saturation of 0 turns any colour grey, which is easy to recognise. Bloom is off so that
    // light from neighbouring pixels does not blur the result.
    WriteContent("effects/Grey.json", R"({"type": "EffectProfile", "saturation": 0, "bloom": false})");
    LoadScene(R"([
        {"name": "Camera", "position": [0, 0, -3], "components": [
            {"type": "Camera", "clear": "SolidColor", "background": [0, 0, 1, 1]},
            {"type": "ImageEffects", "profile": "effects/Grey"}]},
        {"name": "Box", "components": [
            {"type": "MeshFilter", "mesh": "shapes/Cube"}, {"type": "MeshRenderer", "materials": ["materials/Red"]}]}
    ])");
    struct Case {
        int quality;
        bool grey;
    };
    // The same scene is drawn at a level that has the effects and at one that leaves them out,
    // where the profile must have no influence at all.
    for (const Case test : {Case{3, true}, Case{0, false}}) {
        SCOPED_TRACE(test.quality);
        system->SetQualityLevel(test.quality);
        RunFrames(1);
        const Picture picture = system->CaptureNow();
        Keep(picture, fmt::format("effects_quality_{}", test.quality));
        const Vec4 box = Mean(picture, 44, 28, 8, 8);
        if (test.grey) {
            // Grey means that the three channels agree within 3. The check for more than 20 keeps
            // a black picture from passing as grey.
            EXPECT_NEAR(box.x, box.y, 3);
            EXPECT_NEAR(box.y, box.z, 3);
            EXPECT_GT(box.x, 20);
        } else {
            EXPECT_GT(box.x, 250);
            EXPECT_LT(box.y, 5);
        }
    }
}

TEST_F(SceneRendering, AReflectionProbeShowsTheSceneOnTheSideItIsOn) {
    WriteContent("materials/Green.json",
                 R"({"type": "Material", "shader": "Unlit", "properties": {"_Color": "#00FF00"}})");
    WriteContent("materials/Mirror.json", R"({"type": "Material", "shader": "Standard",
        "properties": {"_Color": "#FFFFFF", "_Metallic": 1, "_Glossiness": 1}})");
    LoadScene(R"([
        {"name": "Camera", "position": [0, 0, -4], "components": [{"type": "Camera", "clear": "SolidColor"}]},
        {"name": "Right", "position": [3, 0, 0], "scale": 2, "components": [
            {"type": "MeshFilter", "mesh": "shapes/Cube"}, {"type": "MeshRenderer", "materials": ["materials/Red"]}]},
        {"name": "Left", "position": [-3, 0, 0], "scale": 2, "components": [
            {"type": "MeshFilter", "mesh": "shapes/Cube"}, {"type": "MeshRenderer", "materials": ["materials/Green"]}]},
        {"name": "Ball", "components": [
            {"type": "MeshFilter", "mesh": "shapes/Sphere"}, {"type": "MeshRenderer", "materials": ["materials/Mirror"]},
            {"type": "ReflectionProbe", "size": 4, "resolution": 64}]}
    ])");
    // The fixture switched reflections off, and the mirror would stay dark without them.
    system->environment.reflectionIntensity = 1;
    RunFrames(1);
    auto& probe = At<ReflectionProbe>("/Ball");
    // The first frame fills the probe without being asked. RenderProbe below does it again on the
    // spot, with no frame between.
    EXPECT_EQ(probe.TimesRendered(), 1);
    const Picture picture = system->CaptureNow();
    Keep(picture, "reflection_probe");
    // The blocks lie about five pixels on either side of the middle column, 48. The ball is fully
    // metallic and smooth, so it shows its surroundings, and a probe with its sides swapped would
    // exchange red and green here.
    const Vec4 right = Mean(picture, 52, 31, 2, 2), left = Mean(picture, 42, 31, 2, 2);
    EXPECT_GT(right.x, right.y + 40) << "the red box is on the right";
    EXPECT_GT(left.y, left.x + 40) << "the green box is on the left";
    probe.RenderProbe();
    EXPECT_EQ(probe.TimesRendered(), 2);
}

TEST_F(SceneRendering, LinesAndSpritesDrawWhereTheyAre) {
    // Four pixels at 8 pixels per unit make a sprite half a unit wide.
    Picture yellow(4, 4, Channels::Rgba, {255, 255, 0, 255});
    WriteContent("pictures/yellow.png", EncodePng(yellow));
    LoadScene(R"([
        {"name": "Camera", "position": [0, 0, -3], "components": [{"type": "Camera", "clear": "SolidColor"}]},
        {"name": "Path", "components": [{"type": "LineRenderer", "positions": [[-3, 0.6, 0], [3, 0.6, 0]],
                                         "width": 0.3, "color": "#FF0000"}]},
        {"name": "Sign", "position": [0, -0.5, 0], "components": [
            {"type": "SpriteRenderer", "sprite": "pictures/yellow.png", "pixelsPerUnit": 8}]}
    ])");
    RunFrames(2);
    const Picture picture = system->CaptureNow();
    Keep(picture, "line_and_sprite");
    // The line is at a height of 0.6 and shows in row 41, above the middle row, while the sprite
    // at -0.5 shows in row 22. The ends of the line lie beyond the edges of the view, so a block
    // near the left edge still falls on it.
    EXPECT_THAT(Mean(picture, 10, 41, 4, 2), testing::Truly([](Vec4 c) { return c.x > 240 && c.y < 10; }))
        << "the line crosses the view";
    EXPECT_THAT(Mean(picture, 46, 22, 4, 4), testing::Truly([](Vec4 c) { return c.x > 240 && c.y > 240 && c.z < 10; }))
        << "the sprite is half a metre across below the middle";
}

TEST_F(SceneRendering, AScenesOverridesGiveAModelsNodesComponentsByName) {
    const std::filesystem::path box = "/usr/share/assimp/models/glTF2/BoxTextured-glTF/BoxTextured.gltf";
    if (!std::filesystem::exists(box)) GTEST_SKIP() << "assimp-testmodels is not installed";
    for (const auto& entry : std::filesystem::directory_iterator(box.parent_path())) {
        std::ifstream in(entry.path(), std::ios::binary);
        std::ostringstream bytes;
        bytes << in.rdbuf();
        WriteContent("models/" + entry.path().filename().string(), bytes.str());
    }
    // The model is loaded here only to learn the name of the node that carries its mesh. The scene
    // below needs that name as a key, and reading it from the model avoids relying on how the
    // importer names nodes.
    const Asset<Template> model = LoadAsset<Template>("models/BoxTextured.gltf");
    const auto renderers = model->Root().FindAllInChildren<MeshRenderer>(Inactive::Include);
    ASSERT_EQ(renderers.size(), 1u);
    const std::string node = renderers[0]->Owner().Name();
    // The doubled braces come out of the format as single ones, and the one plain pair takes the
    // node's name.
    LoadScene(fmt::format(R"([{{"name": "House", "template": "models/BoxTextured.gltf",
        "overrides": {{"{}": {{"components": [{{"type": "Highlighter", "frequency": 3}}]}}}}}}])",
                          node));
    // The node belongs to the template, so finding the component with its value of 3 shows that
    // the override reached the instance by name.
    EXPECT_EQ(ObjectAt("/House").FindInChildren<Highlighter>()->frequency, 3);
}

TEST_F(SceneRendering, ContentShadersReadCubesPublishedToAllShaders) {
    // A shader that the content brings: it shows what the published cube holds in one direction.
    WriteContent("shaders/look_ahead.glsl", R"(//! shader Scene/LookAhead
//! property _Direction vector 0 0 1 0
//! property _WorldCube cube
#include "common.glsl"
#include "surface_vertex.glsl"
#ifdef FRAGMENT
uniform highp samplerCube _WorldCube;
uniform vec4 _Direction;
void main() {
    outColor = vec4(texture(_WorldCube, _Direction.xyz).rgb, 1.0);
}
#endif
)");
    // The material asks for the shader by the name declared in its first line, which differs from
    // the name of the file.
    WriteContent("materials/Ahead.json", R"({"type": "Material", "shader": "Scene/LookAhead"})");
    WriteContent("materials/Green.json",
                 R"({"type": "Material", "shader": "Unlit", "properties": {"_Color": "#00FF00"}})");
    LoadScene(R"([
        {"name": "Probe", "components": [{"type": "Camera", "enabled": false, "clear": "SolidColor",
                                           "cullingMask": ["Default"]}]},
        {"name": "Ahead", "position": [0, 0, 5], "scale": 4, "components": [
            {"type": "MeshFilter", "mesh": "shapes/Cube"}, {"type": "MeshRenderer", "materials": ["materials/Red"]}]},
        {"name": "Right", "position": [5, 0, 0], "scale": 4, "components": [
            {"type": "MeshFilter", "mesh": "shapes/Cube"}, {"type": "MeshRenderer", "materials": ["materials/Green"]}]},
        {"name": "Screen", "layer": 9, "position": [0, 0, 20], "scale": 40, "components": [
            {"type": "MeshFilter", "mesh": "shapes/Quad"}, {"type": "MeshRenderer", "materials": ["materials/Ahead"]}]},
        {"name": "Viewer", "position": [0, 0, 10], "components": [
            {"type": "Camera", "clear": "SolidColor", "cullingMask": [9]}]}
    ])");
    // The disabled camera at the origin fills this cube. It draws only the Default layer, which
    // keeps the screen on layer 9 out of the cube that the screen itself reads. The viewer draws
    // only layer 9, so all it shows of the boxes has come through the cube.
    const Asset<RenderTexture> cube = RenderTexture::Make(IVec2(32), 1, true);
    // Only the +z and +x faces.
    At<Camera>("/Probe").RenderToCube(*cube, (1 << 4) | (1 << 0));
    // The material sets no cube of its own, so the shader receives the one published under this
    // name.
    system->SetGlobalTexture("_WorldCube", cube);
    RunFrames(1);
    EXPECT_THAT(Mean(system->CaptureNow(), 44, 28, 8, 8), testing::Truly([](Vec4 c) { return c.x > 240 && c.y < 10; }))
        << "ahead is the red box";
    // Neither the cube nor the scene is drawn by a frame in between. Only the direction changes,
    // and the capture has to pick up the new value.
    LoadAsset<Material>("materials/Ahead")->SetVector("_Direction", {1, 0, 0, 0});
    EXPECT_THAT(Mean(system->CaptureNow(), 44, 28, 8, 8), testing::Truly([](Vec4 c) { return c.y > 240 && c.x < 10; }))
        << "to the right is the green box";
    // Looking up a name that no shader has gives an empty result.
    EXPECT_FALSE(Shaders().Find("Scene/Nothing"));
}

TEST_F(SceneRendering, AScreenCaptureHoldsWhatDrewOverTheScreenAtTheEndOfTheFrame) {
    LoadScene(R"([{"name": "Camera", "components": [{"type": "Camera", "clear": "SolidColor",
                                                     "background": [0, 0, 1, 1]}]}])");
    // What the UI would draw over the scene: here, red over all of it.
    const auto red = GpuTexture::Solid({255, 0, 0, 255});
    // The subscription must stay alive until the frame has run, since the red is drawn from inside
    // it.
    const Subscription overlay = system->onDrawOverScreen.Subscribe([&] {
        RenderTarget& screen = system->ScreenTarget().Target();
        system->GetRenderer().Blit(red, &screen);
    });
    // The optional tells a callback that has not come yet from a picture that has arrived. It must
    // outlive the frame, as the callback writes to it by reference.
    std::optional<Picture> captured;
    system->CaptureScreen([&](const Picture& picture) { captured = picture; });
    EXPECT_FALSE(captured) << "only at the end of the frame";
    RunFrames(1);
    ASSERT_TRUE(captured);
    // The camera clears to blue and the scene holds nothing else, so red here can only come from
    // what was drawn over the screen.
    EXPECT_GT(Mean(*captured, 40, 10, 8, 8).x, 250);
}

TEST_F(SceneRendering, ACopyCoversTheViewportItIsGivenAndLeavesTheRestOfItsDestination) {
    const Asset<RenderTexture> source = RenderTexture::Make({8, 8});
    const Asset<RenderTexture> destination = RenderTexture::Make({64, 32});
    system->GetRenderer().Blit(GpuTexture::Solid({255, 0, 0, 255}), &source->Target());
    const auto blue = GpuTexture::Solid({0, 0, 255, 255});
    // The viewports are fractions of the destination. On 64 x 32 pixels the last one covers
    // columns 16 to 47 and rows 16 to 23, which leaves a border on all four sides.
    for (const Rect viewport : {Rect{0, 0, 1, 1}, Rect{0.5f, 0, 0.5f, 1}, Rect{0.25f, 0.5f, 0.5f, 0.25f}}) {
        // The destination is filled with blue again for every viewport, so what an earlier copy
        // left cannot hide a missing one.
        system->GetRenderer().Blit(blue, &destination->Target());
        Blit(*source, destination.Get(), nullptr, viewport);
        const Picture picture = destination->Read();
        const Rect pixels{viewport.x * 64, viewport.y * 32, viewport.width * 64, viewport.height * 32};
        int wrong = 0;
        for (int y = 0; y < 32; ++y) {
            for (int x = 0; x < 64; ++x) {
                // Pixels are tested at their centres, which keeps them off the edges of the
                // rectangle. With an edge at 16, column 15 is tested at 15.5 and lies outside, and
                // column 16 at 16.5 lies inside.
                const Pixel expected =
                    pixels.Contains({x + 0.5f, y + 0.5f}) ? Pixel{255, 0, 0, 255} : Pixel{0, 0, 255, 255};
                wrong += picture.At(x, y) != expected;
            }
        }
        // Both pictures have a single colour, so the comparison can be exact. One pixel too many
        // or too few along an edge is enough to fail.
        EXPECT_EQ(wrong, 0) << "into " << viewport.x << " " << viewport.y << " " << viewport.width << " "
                            << viewport.height;
    }
}

TEST_F(SceneRendering, CamerasDrawByRisingDepthAndOrthographicOnesKeepSizes) {
    // The upper camera comes first in the list, so the right picture appears only if the order
    // follows the depth values. It clears depth but not colour, which leaves the lower camera's
    // blue standing behind its box.
    LoadScene(R"([
        {"name": "Over", "position": [0, 0, -3], "components": [
            {"type": "Camera", "depth": 1, "clear": "Depth", "orthographic": true, "orthographicSize": 2}]},
        {"name": "Under", "components": [{"type": "Camera", "depth": 0, "clear": "SolidColor",
                                          "background": [0, 0, 1, 1]}]},
        {"name": "Box", "components": [
            {"type": "MeshFilter", "mesh": "shapes/Cube"}, {"type": "MeshRenderer", "materials": ["materials/Red"]}]}
    ])");
    RunFrames(1);
    // Captures afresh at every call, then counts the red pixels along the middle row.
    const auto redWidth = [&] {
        const Picture picture = system->CaptureNow();
        int width = 0;
        for (int x = 0; x < picture.Width(); ++x) width += picture.At(x, 32).r > 200;
        EXPECT_GT(picture.At(2, 32).b, 200) << "the lower camera's background stays behind the upper one's box";
        return width;
    };
    // A box a metre across in a view 4 metres high of 64 pixels: 16 pixels, near or far.
    EXPECT_NEAR(redWidth(), 16, 1);
    // From 3 units away to 20, a perspective camera would shrink the box to a fraction of its
    // size. An orthographic one must show the same 16 pixels.
    ObjectAt("/Over").SetLocalPosition({0, 0, -20});
    EXPECT_NEAR(redWidth(), 16, 1);
}

TEST_F(SceneRendering, EachQualityLevelLooksDifferentFromTheNext) {
    WriteContent("materials/Matte.json",
                 R"({"type": "Material", "properties": {"_Color": "#D0C8C0", "_Glossiness": 0.2}})");
    WriteContent("effects/Warm.json", R"({"type": "EffectProfile", "temperature": 3, "bloom": false})");
    // The scene brings together soft shadows, a coloured point light, glossy surfaces and an
    // effect profile, so there is plenty in it for a quality level to change.
    LoadScene(R"([
        {"name": "Camera", "position": [0, 2.5, -3], "rotation": [35, 0, 0], "components": [
            {"type": "Camera", "clear": "SolidColor"}, {"type": "ImageEffects", "profile": "effects/Warm"}]},
        {"name": "Sun", "rotation": [40, -90, 0], "components": [{"type": "Light", "shadows": "Soft"}]},
        {"name": "Lamp", "position": [1, 0.5, -1], "components": [{"type": "Light", "kind": "Point", "range": 3,
                                                                     "color": "#FF8040", "intensity": 2}]},
        {"name": "Floor", "components": [
            {"type": "MeshFilter", "mesh": "shapes/Plane"}, {"type": "MeshRenderer", "materials": ["materials/Matte"]}]},
        {"name": "Ball", "position": [0, 0.5, 0], "components": [
            {"type": "MeshFilter", "mesh": "shapes/Sphere"}, {"type": "MeshRenderer", "materials": ["materials/Matte"]}]}
    ])");
    // The ambient light is set after the scene has loaded and replaces the black of the fixture,
    // so surfaces in shadow are not simply black.
    system->environment.ambient = Color{0.3f, 0.3f, 0.35f};
    std::vector<Picture> pictures;
    for (int level = 0; level < 6; ++level) {
        system->SetQualityLevel(level);
        RunFrames(1);
        pictures.push_back(system->CaptureNow());
        Keep(pictures.back(), fmt::format("quality_{}", level));
    }
    // Every level is compared with the one just below it, which makes five comparisons for six
    // pictures.
    for (std::size_t level = 1; level < pictures.size(); ++level) {
        int differing = 0;
        for (int y = 0; y < pictures[level].Height(); ++y) {
            for (int x = 0; x < pictures[level].Width(); ++x) {
                const Pixel a = pictures[level].At(x, y), b = pictures[level - 1].At(x, y);
                // A pixel counts as different when its three channel differences add up to more
                // than 6. Differences of 3, 2 and 1 are still taken as equal, so slight rounding
                // does not pass for a change.
                differing += std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) > 6;
            }
        }
        // More than 10 of the 6144 pixels must differ, so a few stray ones are not enough to tell
        // two levels apart.
        EXPECT_GT(differing, 10) << "level " << level << " against " << level - 1;
    }
}

}  // namespace
}  // namespace Testing
