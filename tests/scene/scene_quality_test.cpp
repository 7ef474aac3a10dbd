// Render quality: the desired level, its bounds for each scene, the detour through the intermediate scene, on screen.

#include "app/shell/scene_loader.h"
#include "drawn_scene.h"
#include "engine/io/settings_store.h"
#include "engine/render/components/image_effects.h"
#include "engine/ui/controls.h"
#include "scene/lighting/scene_quality.h"

namespace Testing {
namespace {

using namespace Engine;
using namespace Morvane;

// Writes a small project of scenes, bounds and effect profiles, moves between the scenes through
// the loader and compares levels, profiles and captured pixels. Two values must be kept apart: the
// desired level, stored under this key, and the level in force, read from QualityLevels. The
// handler stores the first at once, while the second follows on a scene change, with a detour
// through QualityChangeScene. The last two tests cover components that work without the handler: a
// toggle that applies its level directly and an object that copies settings from a model.
constexpr const char* kKey = SceneQualitySettingsHandler::kStoredKey;

class SceneQuality : public DrawnScene {
protected:
    SceneQuality() {
        system->environment.ambient = Color{0.3f, 0.3f, 0.35f};
        // No level is stored here. The first-run test and the check that the handler's key is
        // absent both count on the store starting empty.
        ProvideService<SettingsStore>(std::make_shared<SettingsStore>(folder / "settings.json"));
        WriteContent("materials/Matte.json", R"({"type": "Material", "properties": {"_Color": "#D0C8C0", "_Glossiness": 0.2}})");
        WriteContent("effects/Plain.json", R"({"type": "EffectProfile", "bloom": false})");
        WriteContent("effects/Warm.json", R"({"type": "EffectProfile", "temperature": 3, "bloom": false})");
        WriteContent("data/Profiles.json", R"({"type": "PostProfileSwitcherSettings",
            "platformProfiles": [{"profiles": ["effects/Plain", "effects/Warm"]}]})");
        // Three kinds of scene follow from this table: House and Garden have bounds and profiles,
        // Shed has bounds but no profiles, and Lobby and Plain have no entry. Garden's narrow
        // range 1 to 2 makes clamping visible at both ends.
        WriteContent("data/Quality.json", R"({"type": "SceneQualitySettingsHandlerData", "scenes": [
            {"sceneName": "House", "minQualityLevel": 0, "maxQualityLevel": 5, "ppSwitcher": "data/Profiles"},
            {"sceneName": "Garden", "minQualityLevel": 1, "maxQualityLevel": 2, "ppSwitcher": "data/Profiles"},
            {"sceneName": "Shed", "minQualityLevel": 1, "maxQualityLevel": 2}]})");
        WriteContent("templates/rig.json", R"({"name": "Rig", "components": [{"type": "SceneLoader"},
            {"type": "SceneQualitySettingsHandler", "handlerData": "data/Quality", "loader": "."}]})");
        // The intermediate scene carries the rig too, so a loader and a handler exist while it is
        // the active one.
        for (const char* name : {"Lobby", "QualityChangeScene"})
            WriteContent(fmt::format("scenes/{}.json", name), R"({"objects": [{"template": "templates/rig"}]})");
        // These two have neither rig nor camera, so when they are added beside another scene the
        // paths /Rig and /Camera still mean that scene's objects.
        for (const char* name : {"Shed", "Plain"})
            WriteContent(fmt::format("scenes/{}.json", name), R"({"objects": [{"name": "Bench"}]})");
        // A ball above a floor under a slanted sun with soft shadows gives the captures something
        // that changes with the level.
        const std::string view = R"(
            {"name": "Camera", "position": [0, 2.5, -3], "rotation": [35, 0, 0], "components": [
                {"type": "Camera", "clear": "SolidColor"}, {"type": "ImageEffects"}, {"type": "PostProfileSwitcher"}]},
            {"name": "Sun", "rotation": [40, -90, 0], "components": [{"type": "Light", "shadows": "Soft"}]},
            {"name": "Floor", "components": [{"type": "MeshFilter", "mesh": "shapes/Plane"},
                {"type": "MeshRenderer", "materials": ["materials/Matte"]}]},
            {"name": "Ball", "position": [0, 0.5, 0], "components": [{"type": "MeshFilter", "mesh": "shapes/Sphere"},
                {"type": "MeshRenderer", "materials": ["materials/Matte"]}]})";
        for (const char* name : {"House", "Garden"})
            WriteContent(fmt::format("scenes/{}.json", name),
                         R"({"objects": [{"template": "templates/rig"}, )" + view + "]}");
    }

    // Looked up anew on each call, because every scene with a rig brings its own; a reference held
    // across a load would belong to the scene that was left.
    SceneLoader& Loader() const { return At<SceneLoader>("/Rig"); }
    std::string Active() const { return Service<Scenes>().Active().Name(); }

    // The wait is on the name of the active scene, so passing through the intermediate scene does
    // not end it. The two frames after it let the new scene's components run before the caller
    // reads them. A failed assertion leaves only this helper, and the calling test goes on.
    void Open(const std::string& scene) {
        Loader().LoadSceneFromName(scene);
        ASSERT_TRUE(RunUntil([&] { return Active() == scene; })) << scene;
        RunFrames(2);
    }
};

TEST_F(SceneQuality, TheNextSceneGetsTheDesiredLevelThroughTheIntermediateSceneAndLooksIt) {
    // Stored before the rig loads, so that the handler finds a level and does not take the
    // first-run path.
    Service<SettingsStore>().SetInt(kKey, 0);
    ASSERT_TRUE(Service<Scenes>().Load("Lobby"));
    RunFrames(1);
    EXPECT_EQ(SceneQualitySettingsHandler::CurrentDesiredQuality(), 0);
    EXPECT_EQ(QualityLevels::Current(), 3) << "the lobby has no bounds and keeps the level it found";

    std::vector<std::string> seen;
    // The list is declared before the subscription and therefore outlives it, as the callback
    // writes into the list.
    const Subscription watch = Service<Scenes>().onActiveChanged.Subscribe([&](Scene*, Scene& now) { seen.push_back(now.Name()); });
    Open("House");
    EXPECT_THAT(seen, testing::ElementsAre("QualityChangeScene", "House"));
    EXPECT_EQ(QualityLevels::Current(), 0);
    EXPECT_EQ(SceneLoader::History().Count(), 1) << "the intermediate scene is never in the history";
    const Picture low = system->CaptureNow();

    // Changing the level changes nothing on screen until the next scene.
    At<SceneQualitySettingsHandler>("/Rig").SetCurrentDesiredQuality(5);
    EXPECT_EQ(Service<SettingsStore>().Int(kKey), 5);
    RunFrames(1);
    EXPECT_EQ(Differing(system->CaptureNow(), low), 0);

    // House has to be left and loaded again for the new level to apply. Opening it from itself
    // would not do here, since the wait in Open could be met by the scene already active.
    Open("Lobby");
    Open("House");
    EXPECT_EQ(QualityLevels::Current(), 5);
    const Picture high = system->CaptureNow();
    EXPECT_GT(Differing(high, low), 300) << "soft shadows, lights and the warm profile";
    EXPECT_EQ(At<ImageEffects>("/Camera").profile, LoadAsset<EffectProfile>("effects/Warm")) << "5 - 0, the last profile";

    // A lighting scenario made active beside the house has no entry of its own: the house's bounds hold.
    ASSERT_TRUE(Service<Scenes>().Load("Plain", LoadMode::Additive));
    Service<Scenes>().SetActive(*Service<Scenes>().FindLoaded("Plain"));
    RunFrames(1);
    EXPECT_EQ(QualityLevels::Current(), 5);
    EXPECT_EQ(At<ImageEffects>("/Camera").profile, LoadAsset<EffectProfile>("effects/Warm"));
    EXPECT_EQ(Differing(system->CaptureNow(), high), 0);
}

TEST_F(SceneQuality, EachSceneBoundsTheLevelAndPicksItsProfile) {
    ASSERT_TRUE(Service<Scenes>().Load("Lobby"));
    RunFrames(1);
    // The fallback -1 is no level, so a missing key cannot be mistaken for a stored 3.
    EXPECT_EQ(Service<SettingsStore>().Int(kKey, -1), 3) << "a first run stores the level it found at once";
    auto& handler = At<SceneQualitySettingsHandler>("/Rig");

    struct Case {
        int desired;
        const char* scene;
        int level;
    };
    // Garden lowers 3 to its maximum 2 and raises 0 to its minimum 1. Lobby has no entry, so the
    // desired 4 is ignored and the level in force, 3, comes back. House caps 9 at 5.
    for (const Case& c : {Case{3, "Garden", 2}, Case{0, "Garden", 1}, Case{4, "Lobby", 3}, Case{9, "House", 5}}) {
        handler.SetCurrentDesiredQuality(c.desired);
        EXPECT_EQ(handler.GetQualityForScene(c.scene), c.level) << c.desired << " in " << c.scene;
    }
    // The desired level is still 9 here, yet the intermediate scene asks for no change, so the
    // detour does not call for another detour.
    EXPECT_FALSE(handler.NeedToChangeQualityForScene("QualityChangeScene"));

    // The last use of this handler: Open replaces the scene it belongs to.
    handler.SetCurrentDesiredQuality(3);
    Open("Garden");
    EXPECT_EQ(QualityLevels::Current(), 2);
    // The profile index is the desired level minus the scene's minimum: 3 - 1 = 2. From the
    // clamped level it would be 2 - 1 = 1. Both end at Warm, the last of two profiles, so only the
    // index tells them apart.
    EXPECT_EQ(PostProfileSwitcher::sCurrentProfile(), 2) << "from the unclamped level";
    auto& effects = At<ImageEffects>("/Camera");
    EXPECT_EQ(effects.profile, LoadAsset<EffectProfile>("effects/Warm")) << "past the end: the last";
    // This also leaves Plain in place, so the return to Warm after the next scene change can be
    // seen.
    PostProfileSwitcher::sChangeProfile(-1);
    EXPECT_EQ(effects.profile, LoadAsset<EffectProfile>("effects/Plain")) << "below the first: the first";

    // A scene without an entry, made active beside the garden, takes the garden's; one without profiles clears it.
    ASSERT_TRUE(Service<Scenes>().Load("Plain", LoadMode::Additive));
    Service<Scenes>().SetActive(*Service<Scenes>().FindLoaded("Plain"));
    // No frame runs between SetActive and this check: the profile changes within the call.
    EXPECT_EQ(effects.profile, LoadAsset<EffectProfile>("effects/Warm"));
    ASSERT_TRUE(Service<Scenes>().Load("Shed", LoadMode::Additive));
    // Shed does have an entry, only without profiles. That counts as an answer of its own and
    // clears the profile, whereas a scene with no entry falls back to the garden's.
    Service<Scenes>().SetActive(*Service<Scenes>().FindLoaded("Shed"));
    EXPECT_FALSE(effects.profile);
}

TEST_F(SceneQuality, BindingsStoreTheLevelAndNeverWriteTheInitialOneOverTheUsers) {
    // 4 differs from the level in force, 3, and from the slider's maximum, 5, so a binding that
    // wrote its own starting value into the store would show.
    Service<SettingsStore>().SetInt(kKey, 4);
    // The slider comes up before the handler has initialised.
    Make(R"({"name": "Menu", "children": [
        {"name": "Slider", "components": [{"type": "Slider", "maxValue": 5},
            {"type": "SceneQualitySliderBinding", "sceneQualityHandler": "/Menu/Rig"}]},
        {"name": "High", "components": [{"type": "Toggle"}, {"type": "SceneQualityToggleBinding",
            "sceneQualityHandler": "/Menu/Rig", "qualityNumber": 4}]},
        {"name": "Number", "components": [{"type": "SceneQualityIntVariable", "mValue": {"type": "IntVariable"},
            "sceneQualityHandler": "/Menu/Rig"}]},
        {"template": "templates/rig"}]})");
    EXPECT_EQ(Service<SettingsStore>().Int(kKey), 4);
    EXPECT_EQ(At<Slider>("/Menu/Slider").Value(), 4);
    EXPECT_TRUE(At<Toggle>("/Menu/High").IsOn());
    auto& number = At<SceneQualityIntVariable>("/Menu/Number");
    EXPECT_EQ(number.mValue->Value(), 4);

    // The fraction is cut off, not rounded: 2.9 becomes 2, where rounding would give 3.
    At<Slider>("/Menu/Slider").SetValue(2.9f);
    EXPECT_EQ(SceneQualitySettingsHandler::CurrentDesiredQuality(), 2);
    EXPECT_EQ(Service<SettingsStore>().Int(kKey), 2);
    number.mValue->Set(1);
    EXPECT_EQ(SceneQualitySettingsHandler::CurrentDesiredQuality(), 1);
    // Each toggle stands for one level, and being switched off names no other level to go to, so
    // the 1 set through the variable must survive.
    At<Toggle>("/Menu/High").SetIsOn(false);
    EXPECT_EQ(SceneQualitySettingsHandler::CurrentDesiredQuality(), 1) << "switching off selects nothing";
    At<Toggle>("/Menu/High").SetIsOn(true);
    EXPECT_EQ(SceneQualitySettingsHandler::CurrentDesiredQuality(), 4);
    EXPECT_EQ(QualityLevels::Current(), 3) << "the level itself waits for the next scene";
}

TEST_F(SceneQuality, AQualityToggleAppliesAtOnceUnderAKeyOfItsOwn) {
    // Each toggle compares the stored number with its own qualityNumber as it comes up: 1 matches
    // Low, which switches on and applies its level, while Ultra stays off and must not overwrite
    // the store.
    Service<SettingsStore>().SetInt(QualitySettingsToggle::kStoredKey, 1);
    Make(R"({"name": "Low", "components": [{"type": "Toggle"}, {"type": "QualitySettingsToggle", "qualityNumber": 1}]})");
    Make(R"({"name": "Ultra", "components": [{"type": "Toggle"}, {"type": "QualitySettingsToggle", "qualityNumber": 5}]})");
    EXPECT_TRUE(At<Toggle>("/Low").IsOn());
    EXPECT_FALSE(At<Toggle>("/Ultra").IsOn());
    EXPECT_EQ(QualityLevels::Current(), 1);
    At<Toggle>("/Ultra").SetIsOn(true);
    EXPECT_EQ(QualityLevels::Current(), 5);
    EXPECT_EQ(Service<SettingsStore>().Int(QualitySettingsToggle::kStoredKey), 5);
    EXPECT_FALSE(Service<SettingsStore>().Has(kKey)) << "the handler's key is another";
}

TEST_F(SceneQuality, AnObjectTakesTheComponentSettingsOfTheModelForItsLevel) {
    // The level has to be set before the target is made, since the target picks its model as it
    // comes up.
    QualityLevels::Set(2);
    WriteContent("data/Models.json", R"({"type": "MorvaneComponentQualitySettingsSO", "ignoreTypes": ["Toggle"],
        "defaultModel": "models/default", "qualities": [{"qualityLevel": 2, "qualityModel": "models/two"}]})");
    WriteContent("models/default.json", R"({"name": "Default", "components": [{"type": "Slider", "maxValue": 7}]})");
    WriteContent("models/two.json", R"({"name": "Two", "components": [{"type": "Slider", "maxValue": 9},
        {"type": "Toggle", "isOn": true}, {"type": "Button", "enabled": false}]})");
    // The slider starts at 1, a maximum neither model uses, so the result tells the cases apart: 1
    // is untouched, 7 is the default model and 9 is the model for level 2.
    const std::string target = R"({"name": "Target", "components": [{"type": "Slider", "maxValue": 1},
        {"type": "MorvaneComponentQualitySettings", "defaultModel": "models/default",
         "settings": [{"qualityModel": "data/Models"}]}]})";
    Make(target);
    EXPECT_EQ(At<Slider>("/Target").MaxValue(), 9) << "the existing slider, overwritten";
    EXPECT_FALSE(ObjectAt("/Target").Get<Toggle>()) << "ignored by type";
    EXPECT_FALSE(ObjectAt("/Target").Get<Button>()) << "disabled on the model";
    // Removed at once, so the path /Target then means the second object alone.
    DestroyNow(ObjectAt("/Target"));
    QualityLevels::Set(4);
    Make(target);
    EXPECT_EQ(At<Slider>("/Target").MaxValue(), 7) << "no model for 4: the default";
}

}  // namespace
}  // namespace Testing
