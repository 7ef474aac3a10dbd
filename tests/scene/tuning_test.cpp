// What tunes the cost and look of drawing: the reduced view, shadow distances, fog, reflection probes and gloss.

#include "drawn_scene.h"
#include "engine/render/components/camera.h"
#include "engine/render/components/image_effects.h"
#include "engine/render/components/reflection_probe.h"
#include "foundation/helpers/platform_filter.h"
#include "scene/tuning/downscale_rendering.h"
#include "engine/render/components/scene_lighting.h"
#include "scene/tuning/render_tuning.h"

namespace Testing {
namespace {

using namespace Engine;
using namespace Morvane;

class Tuning : public DrawnScene {
protected:
    Tuning() {
        // The box is unlit and the ambient light black, so box pixels are pure red before a black
        // background, and the checks can read the red channel alone.
        system->environment.ambient = Colors::Black;
        WriteContent("materials/Red.json", R"({"type": "Material", "shader": "Unlit", "properties": {"_Color": "#FF0000"}})");
    }
    // Tests here resize the window, while the pixel rectangles they read assume 96 by 64, so the
    // size is put back even after a failed assertion.
    ~Tuning() override { window->SetSize({96, 64}); }

    /// A red box before a camera with the reduction, at a reference of `reference` pixels.
    DownscaleRenderingImageEffect& Reduced(std::string_view fields) {
        // The fields go straight after the component's type inside its JSON object, so a caller
        // passes either nothing or text that begins with a comma.
        LoadScene(fmt::format(R"([
            {{"name": "Camera", "tag": "MainCamera", "position": [0, 0, -3], "components": [
                {{"type": "Camera", "clear": "SolidColor", "background": "#000000"}},
                {{"type": "DownscaleRenderingImageEffect"{}}}]}},
            {{"name": "Box", "components": [{{"type": "MeshFilter", "mesh": "shapes/Cube"}},
                {{"type": "MeshRenderer", "materials": ["materials/Red"]}}]}}])",
                              fields));
        return At<DownscaleRenderingImageEffect>("/Camera");
    }

    /// Pixels that are neither the box nor the background: the soft edge that stretching a small picture leaves.
    static int Blurred(const Picture& picture) {
        int count = 0;
        for (int y = 0; y < picture.Height(); ++y) {
            // Box pixels have red near 255 and background pixels near 0, so values from 41 to 214
            // belong to blended edges. Each pixel adds 0 or 1.
            for (int x = 0; x < picture.Width(); ++x) count += picture.At(x, y).r > 40 && picture.At(x, y).r < 215;
        }
        return count;
    }
};

TEST_F(Tuning, TheScaleKeepsTheReferencePixelCount) {
    // A reference scale is the square root of reference pixels over screen pixels. Here the
    // reference is 1280 by 800, or 1024000 pixels: 2560 by 1600 has four times as many and gives
    // 0.5, while 800 by 480 has 384000 and gives 1.6330. The calculation itself does not stop at
    // 1.
    const struct {
        IVec2 screen;
        std::string_view fields;
        float scale;
    } cases[] = {
        {{2560, 1600}, "", 0.5f},
        {{1280, 800}, "", 1},
        {{800, 480}, "", 1.6330f},
        {{1024, 600}, R"(, "mode": "ConstantScale")", 0.7071f},
        {{1024, 600}, R"(, "mode": "ConstantScale", "checkMinResolution": false)", 0.5f},
        {{4000, 3000}, R"(, "mode": "ConstantScale", "scale": 0.9)", 0.3834f},
    };
    for (const auto& c : cases) {
        // The scale is read from the screen's size, without drawing at it.
        auto& effect = Reduced(c.fields);
        window->SetSize(c.screen);
        // In constant mode pixel limits can override the configured scale. At 1024 by 600 a plain
        // 0.5 would leave 153600 pixels, and the minimum check raises it to 0.7071, which leaves
        // 307200. At 4000 by 3000 the scale of 0.9 is lowered to 0.3834, which leaves about 1.76
        // million.
        const float scale = effect.mode == DownscaleRenderingImageEffect::DownscaleMode::ConstantScale
                                ? effect.CalculateConstanteScale()
                                : effect.CalculateReferenceResolution();
        EXPECT_NEAR(scale, c.scale, 1e-3f) << c.screen.x << "x" << c.screen.y << c.fields;
        window->SetSize({96, 64});
    }
}

TEST_F(Tuning, TheCameraDrawsIntoTheSmallerTargetAndTheCopyFillsTheScreen) {
    LoadScene(R"([
        {"name": "Camera", "position": [0, 0, -3], "components": [{"type": "Camera", "clear": "SolidColor", "background": "#000000"}]},
        {"name": "Box", "components": [{"type": "MeshFilter", "mesh": "shapes/Cube"}, {"type": "MeshRenderer", "materials": ["materials/Red"]}]}])");
    RunFrames(2);
    const Picture direct = system->CaptureNow();

    auto& effect = Reduced(R"(, "referenceResolution": [24, 16], "filtermode": "Bilinear")");
    RunFrames(2);
    EXPECT_TRUE(effect.State());
    // 24 by 16 is 384 pixels against the window's 6144, a ratio of 1 to 16, and its square root is
    // 0.25.
    EXPECT_FLOAT_EQ(effect.CurrentScale(), 0.25f);
    ASSERT_TRUE(effect.Target());
    EXPECT_EQ(effect.Target()->size, IVec2(24, 16));
    EXPECT_EQ(At<Camera>("/Camera").target, effect.Target());
    const Picture small = effect.Target()->Read();
    EXPECT_GT(Mean(small, 11, 7, 2, 2).x, 200) << "the camera drew the box into the reduced target";
    const Picture shown = system->CaptureNow();
    EXPECT_GT(Mean(shown, 44, 28, 8, 8).x, 200) << "and the copy stretched it over the screen";
    EXPECT_GT(Blurred(shown), Blurred(direct) + 20) << "with the soft edges of a smaller picture";
    EXPECT_EQ(Camera::Main(), effect.ScreenCopy()) << "the copy stands in as the main camera";

    // Switching off has to undo three things: the target, the camera's use of it and the copy's
    // place as main camera. A camera that kept its target would not draw to the screen.
    effect.SetState(false);
    RunFrames();
    EXPECT_FALSE(effect.Target());
    EXPECT_FALSE(At<Camera>("/Camera").target);
    EXPECT_EQ(Camera::Main(), &At<Camera>("/Camera"));
    EXPECT_LT(Differing(system->CaptureNow(), direct), 5);
}

TEST_F(Tuning, TheReductionFollowsTheScreenAndItsCameraProjection) {
    auto& effect = Reduced(R"(, "referenceResolution": [48, 32])");
    RunFrames();
    EXPECT_EQ(effect.Target()->size, IVec2(48, 32));

    // 1536 reference pixels against 24576 on the screen is 1 to 16, so the scale falls from 0.5 to
    // 0.25 while the target keeps its size.
    window->SetSize({192, 128});
    RunFrames();
    EXPECT_EQ(effect.Target()->size, IVec2(48, 32)) << "the same pixels on a larger screen";
    EXPECT_FLOAT_EQ(effect.CurrentScale(), 0.25f);

    At<Camera>("/Camera").fieldOfView = 30;
    RunFrames();
    EXPECT_EQ(effect.ScreenCopy()->ProjectionMatrix(), At<Camera>("/Camera").ProjectionMatrix())
        << "a zoom reaches the camera that others take for the main one";

    // Smaller than the reference: the view is drawn directly, and enabling again does not bring the reduction back.
    window->SetSize({40, 24});
    // 40 by 24 is 960 pixels, fewer than the 1536 of the reference, so the scale would be about
    // 1.26 and enlarge the picture. The effect switches its state off instead.
    RunFrames();
    EXPECT_FALSE(effect.State());
    EXPECT_THAT(log.Take(Log::Level::Info), testing::Contains(testing::HasSubstr("onlyDoScaleDown detected")));
    RunFrames(3);
    EXPECT_THAT(log.Take(Log::Level::Info), testing::Not(testing::Contains(testing::HasSubstr("onlyDoScaleDown"))))
        << "a change is handled once";
    effect.SetEnabled(false);
    RunFrames();
    effect.SetEnabled(true);
    RunFrames(2);
    EXPECT_FALSE(effect.State());
    EXPECT_FALSE(At<Camera>("/Camera").target);

    // No pixels would make the pixel ratio a division by zero. The state stays as it was, and the
    // next real size decides it afresh: 96 by 64 is larger than the reference, so the reduction
    // returns.
    window->SetSize({0, 0});
    RunFrames();
    EXPECT_FALSE(effect.State()) << "a screen of no size is skipped";
    window->SetSize({96, 64});
    RunFrames();
    EXPECT_TRUE(effect.State());
    EXPECT_EQ(effect.Target()->size, IVec2(48, 32));
}

TEST_F(Tuning, TheEffectStackReducesBeforeItsOtherEffects) {
    WriteContent("effects/Reduced.json", R"({"type": "EffectProfile", "bloom": false,
        "downscaler": {"enabled": true, "settings": {"mode": "ConstantScale", "scale": 0.25,
                       "checkMinResolution": false, "checkMaxResolution": false}}})");
    WriteContent("effects/Up.json", R"({"type": "EffectProfile", "bloom": false,
        "downscaler": {"enabled": true, "settings": {"referenceResolutionWidth": 1280, "referenceResolutionHeight": 800}}})");
    LoadScene(R"([
        {"name": "Camera", "position": [0, 0, -3], "components": [{"type": "Camera", "clear": "SolidColor", "background": "#000000"},
            {"type": "ImageEffects", "profile": "effects/Up"}]},
        {"name": "Box", "components": [{"type": "MeshFilter", "mesh": "shapes/Cube"}, {"type": "MeshRenderer", "materials": ["materials/Red"]}]}])");
    system->SetQualityLevel(3);
    RunFrames(2);
    const ImageEffects& effects = At<ImageEffects>("/Camera");
    // On a 96 by 64 window a reference of 1280 by 800 would ask for a scale of about 12.9. The
    // effect stack caps it at 1, where the downscaler counts as inactive.
    EXPECT_FLOAT_EQ(effects.Downscale().GetScaleFactor(), 1) << "never above the screen's own size";
    EXPECT_FALSE(effects.Downscale().active());
    const Picture full = system->CaptureNow();

    // The profile is exchanged on the living component, so the stack must read its settings anew.
    // Both resolution checks are off in it, which lets 0.25 stand on so small a window.
    At<ImageEffects>("/Camera").profile = LoadAsset<EffectProfile>("effects/Reduced");
    RunFrames(2);
    EXPECT_FLOAT_EQ(effects.Downscale().GetScaleFactor(), 0.25f);
    EXPECT_TRUE(effects.Downscale().active());
    const Picture reduced = system->CaptureNow();
    EXPECT_GT(Mean(reduced, 44, 28, 8, 8).x, 200);
    EXPECT_GT(Blurred(reduced), Blurred(full) + 20);

    system->SetQualityLevel(0);
    RunFrames();
    EXPECT_FALSE(effects.Downscale().active()) << "not at a level without effects";
}

TEST_F(Tuning, ShadowDistancesFollowTheCameraTheHeightAndTheQuality) {
    LoadScene(R"([
        {"name": "Camera", "position": [0, 0, 0], "components": [{"type": "Camera"}]},
        {"name": "Plot", "position": [0, 0, 0], "components": [{"type": "TargetShadowDistance", "targetTransform": ".",
            "planeSize": [10, 10]}]}])");
    // The shadow distance grows with the camera's distance from the plot, from 20 close by to 150
    // far off. A camera 52.5 above the plot gives 85, halfway between the two.
    const struct {
        Vec3 camera;
        float shadows;
    } near[] = {{{3, 5, 2}, 20}, {{0, 0, 110}, 150}, {{0, 52.5f, 0}, 85}, {{0, 30, 200}, 150}};
    for (const auto& c : near) {
        ObjectAt("/Camera").SetPosition(c.camera);
        RunFrames();
        EXPECT_NEAR(GlobalShadowDistance(), c.shadows, 0.01f);
    }
    DestroyNow(ObjectAt("/Plot"));

    system->shadowDistance.SetDefault(42);  // the scene's own, as its SceneLighting gives it
    // The list is not in order of height, so the first match is not enough. At height 15 the
    // highest step reached is 10, which gives 60; at -1 no step is reached and the default of 10
    // applies.
    Make(R"({"name": "Lift", "position": [0, 15, 0], "components": [{"type": "SetShadowDistance", "processType": "StepHeight",
        "defaultDistance": 10, "stepList": [{"stepDistance": 20, "shadowDistance": 90}, {"stepDistance": 0, "shadowDistance": 30},
                                            {"stepDistance": 10, "shadowDistance": 60}]}]})");
    EXPECT_EQ(GlobalShadowDistance(), 60);
    ObjectAt("/Lift").SetPosition({0, -1, 0});
    RunFor(0.3);
    EXPECT_EQ(GlobalShadowDistance(), 10);
    ObjectAt("/Lift").SetActive(false);
    EXPECT_EQ(GlobalShadowDistance(), 42) << "what it found is given back";

    // Sets the level, then returns the distance of the entry whose quality lies nearest, or -1 for
    // none. At level 4 the entry for 5 is one away and the entry for 2 is two away, so 80 wins; at
    // level 1 the entries for 0 and 2 are equally near.
    const auto chosen = [](int level) {
        Engine::RenderSystem::Find()->SetQualityLevel(level);
        const std::vector<ShadowCamDistance::ShadowCamDistanceItemQuality> list{{0, 30}, {2, 50}, {5, 80}};
        const auto* item = ShadowCamDistance::GetClosestDistanceItemQuality(list);
        return item ? item->distance : -1;
    };
    EXPECT_EQ(chosen(4), 80);
    EXPECT_EQ(chosen(1), 30) << "the earlier on a tie";
    EXPECT_EQ(ShadowCamDistance::GetClosestDistanceItemQuality({}), nullptr);

    // The camera has an entry of its own, so 25 is used and the default of 99 is not. The level is
    // still 1 here, and the sole entry, for quality 0, is the nearest.
    Make(R"({"name": "PerCamera", "components": [{"type": "ShadowCamDistance",
        "cameraSettings": [{"m_Camera": "/Camera", "quality": [{"quality": 0, "distance": 25}]}],
        "defaultSettings": [{"quality": 0, "distance": 99}]}]})");
    RunFor(0.2);
    EXPECT_EQ(GlobalShadowDistance(), 25);
}

TEST_F(Tuning, LightShadowsAndFogSwitchAndComeBack) {
    LoadScene(R"([{"name": "Sun", "components": [{"type": "Light", "kind": "Directional", "shadows": "Soft"},
        {"type": "ChangeLightShadowType", "mState": true}]}])");
    auto& change = At<ChangeLightShadowType>("/Sun");
    EXPECT_EQ(At<Light>("/Sun").shadows, ShadowKind::Soft);
    change.SetState(false);
    EXPECT_EQ(At<Light>("/Sun").shadows, ShadowKind::None);
    change.SetState(true);
    EXPECT_EQ(At<Light>("/Sun").shadows, ShadowKind::Soft) << "as it was found";

    // The scene's lighting gives the defaults at every frame; the components win over it while enabled.
    Make(R"({"name": "Lighting", "components": [{"type": "SceneLighting", "fog": false, "shadowDistance": 60}]})");
    Make(R"({"name": "Mist", "components": [{"type": "ChangeFogSettings", "fogState": true},
        {"type": "SetShadowDistance", "defaultDistance": 18}]})");
    RunFrames(2);
    EXPECT_TRUE(system->environment.fog.enabled);
    EXPECT_EQ(system->environment.shadowDistance, 18);
    // No frame runs before the checks, so disabling itself must put the values back, without
    // waiting for SceneLighting's next turn.
    ObjectAt("/Mist").SetActive(false);
    EXPECT_FALSE(system->environment.fog.enabled);
    EXPECT_EQ(system->environment.shadowDistance, 60);
    // The default changes while Mist is inactive. A value remembered from its first enable would
    // bring back 60 at the end instead of 45.
    At<SceneLighting>("/Lighting").shadowDistance = 45;
    ObjectAt("/Mist").SetActive(true);
    RunFrames(2);
    EXPECT_EQ(system->environment.shadowDistance, 18);
    ObjectAt("/Mist").SetActive(false);
    EXPECT_EQ(system->environment.shadowDistance, 45) << "what stood below now";
}

TEST_F(Tuning, StaggeredProbePassesTakeOneProbeAtATime) {
    LoadScene(R"([
        {"name": "A", "components": [{"type": "ReflectionProbe", "renderOnEnable": false}]},
        {"name": "B", "components": [{"type": "ReflectionProbe", "renderOnEnable": false}]},
        {"name": "C", "components": [{"type": "ReflectionProbe", "renderOnEnable": false}]},
        {"name": "Probes", "components": [{"type": "UpdateReflectionProbes", "probes": ["/A", "/B", "/C"], "useRoutine": true,
            "repeatUpdate": false, "updateOnDisable": false}]}])");
    auto& update = At<UpdateReflectionProbes>("/Probes");
    const auto rendered = [&] {
        return std::vector<int>{At<ReflectionProbe>("/A").TimesRendered(), At<ReflectionProbe>("/B").TimesRendered(),
                                At<ReflectionProbe>("/C").TimesRendered()};
    };
    // The first probe renders with the enable itself, before a frame has run. The second follows
    // within 0.11 seconds and the third within another 0.15.
    EXPECT_EQ(rendered(), (std::vector<int>{1, 0, 0}));
    EXPECT_TRUE(update.IsPassRunning());
    // Had this request restarted the pass, A would count 2 below.
    update.UpdateProbes();
    RunFor(0.11);
    EXPECT_EQ(rendered(), (std::vector<int>{1, 1, 0})) << "a request during a pass is ignored";
    RunFor(0.15);
    EXPECT_EQ(rendered(), (std::vector<int>{1, 1, 1}));
    RunFrames(2);
    EXPECT_FALSE(update.IsPassRunning());
    update.UpdateProbes();
    EXPECT_EQ(rendered(), (std::vector<int>{2, 1, 1}));

    ObjectAt("/Probes").SetActive(false);
    EXPECT_FALSE(update.IsPassRunning()) << "a pass cut short does not stay marked";
}

TEST_F(Tuning, GlossIsAdjustedOnAndroidOnlyAndGivenBack) {
    WriteContent("materials/Steel.json", R"({"type": "Material", "shader": "Standard", "properties": {"_Metallic": 1, "_Glossiness": 0.8}})");
    WriteContent("materials/Flat.json", R"({"type": "Material", "shader": "Unlit", "properties": {"_Glossiness": 0.8}})");
    const std::string scene = R"([{"name": "Rail", "components": [{"type": "MeshFilter", "mesh": "shapes/Cube"},
        {"type": "MeshRenderer", "materials": ["materials/Steel", "materials/Flat"]}]},
        {"name": "Adjust", "active": false, "components": [{"type": "AndroidAdjustShader", "target": "/Rail",
            "adjustCurve": [[0, 1], [1, 0.5]]}]}])";
    // These are the shared materials, and the component changes them directly. That is why
    // disabling has to restore them: other users of Steel would keep the lower gloss.
    const auto steel = LoadAsset<Material>("materials/Steel");
    const auto flat = LoadAsset<Material>("materials/Flat");
    {
        LoadScene(scene);
        ObjectAt("/Adjust").SetActive(true);
        EXPECT_FLOAT_EQ(steel->GetFloat("_Glossiness"), 0.8f) << "only on Android";
    }
    // The override lasts until the end of the test. The scene is loaded again under it, so the new
    // Adjust is first enabled as on Android.
    VornTools::PlatformOverride android(VornTools::RuntimePlatform::Android);
    LoadScene(scene);
    ObjectAt("/Adjust").SetActive(true);
    // 0.4 is 0.8 times 0.5, the curve's value at 1. Flat has the same gloss but an Unlit shader
    // and no _Metallic, and stays as it is.
    EXPECT_FLOAT_EQ(steel->GetFloat("_Glossiness"), 0.4f);
    EXPECT_FLOAT_EQ(flat->GetFloat("_Glossiness"), 0.8f);
    ObjectAt("/Adjust").SetActive(false);
    EXPECT_FLOAT_EQ(steel->GetFloat("_Glossiness"), 0.8f);
}

}  // namespace
}  // namespace Testing
