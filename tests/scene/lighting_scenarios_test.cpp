// Lighting scenarios: baked lightmaps, renderer places and probes switched as a whole, on screen.

#include "drawn_scene.h"
#include "engine/io/picture_codecs.h"
#include "engine/render/components/renderers.h"
#include "engine/render/components/scene_lighting.h"
#include "engine/ui/canvas.h"
#include "foundation/data/variables.h"
#include "scene/lighting/lighting_scenarios.h"

namespace Testing {
namespace {

using namespace Engine;
using namespace Morvane;

// A camera looks straight down on a white floor, so the mean colour at the centre of the screen
// tells which lightmap is in use. The tests change the scenario through its variable, wait for the
// switch to settle and then read that colour, the loaded scenes and the probes.
class LightingScenarios : public DrawnScene {
protected:
    LightingScenarios() {
        // With black ambient light and a floor without gloss, the lightmap is what lights the
        // picture.
        system->environment.ambient = Colors::Black;
        WritePicture("pictures/day.png", {250, 200, 120, 255});
        WritePicture("pictures/night.png", {20, 30, 90, 255});
        WritePicture("pictures/mask.png", {255, 255, 255, 255});
        WriteContent("materials/White.json", R"({"type": "Material", "properties": {"_Color": "#FFFFFF", "_Glossiness": 0}})");
        // Scenario scenes bring their own sky and ambient light, but no lightmaps of their own.
        WriteContent("scenes/Day.json", R"({"objects": [{"name": "DayLight", "components": [
            {"type": "SceneLighting", "ambient": "#000000", "sky": false}]}]})");
        WriteContent("scenes/Night.json", R"({"objects": [{"name": "NightLight", "components": [
            {"type": "SceneLighting", "ambient": "#000000", "sky": false}]}]})");
        WriteContent("data/Scenario.json", R"({"type": "StringVariable", "defaultValue": "Day"})");
        // The switch takes its scenario from the variable, which starts at Day, and its fade and
        // wait times are zero. The probes start with 27 zero coefficients for their single
        // position. Day stores 27 of its own, with a 1 at the head of each nine, and Night stores
        // none, so a changed first coefficient can only have come from Day.
        LoadScene(R"([
            {"name": "Camera", "position": [0, 4, 0], "rotation": [90, 0, 0], "components": [
                {"type": "Camera", "clear": "SolidColor", "background": "#000000"}]},
            {"name": "Floor", "scale": 4, "components": [{"type": "MeshFilter", "mesh": "shapes/Plane"},
                {"type": "MeshRenderer", "materials": ["materials/White"]}]},
            {"name": "Probes", "components": [{"type": "LightProbes", "positions": [[0, 1, 0]],
                "coefficients": [0,0,0,0,0,0,0,0,0, 0,0,0,0,0,0,0,0,0, 0,0,0,0,0,0,0,0,0]}]},
            {"name": "Switch", "components": [{"type": "LevelLightmapData", "sceneNameRef": {"UseConstant": false,
                "Variable": "data/Scenario"}, "fadeTime": 0, "waitTime": 0, "myScenes": [
                {"sceneName": "Day", "lightingScenariosData": {"lightmaps": ["pictures/day.png"],
                    "rendererInfos": [{"renderer": "/Floor", "lightmapIndex": 0}],
                    "lightProbes": [{"coefficients": [1,0,0,0,0,0,0,0,0, 1,0,0,0,0,0,0,0,0, 1,0,0,0,0,0,0,0,0]}]}},
                {"sceneName": "Night", "lightingScenariosData": {"lightmaps": ["pictures/night.png"],
                    "rendererInfos": [{"renderer": "/Floor", "lightmapIndex": 0}]}}]}]}
        ])");
    }
    // One test sets a hook that captures its local variables by reference. It is cleared here, so
    // that no later load can call it once they are gone.
    ~LightingScenarios() override { Service<Scenes>().mayFinishLoad = {}; }

    void WritePicture(const std::string& path, Pixel colour) const {
        WriteContent(path, EncodePng(Picture(4, 4, Channels::Rgba, colour)));
    }

    Vec4 Centre() {
        // One frame is run first, so that the capture shows changes made just before the call.
        RunFrames(1);
        return Mean(system->CaptureNow(), 40, 24, 16, 16);
    }

    std::vector<std::string> Loaded() const {
        std::vector<std::string> names;
        for (const Scene* scene : Service<Scenes>().Loaded()) names.push_back(scene->Name());
        return names;
    }

    LevelLightmapData& Switch() const { return At<LevelLightmapData>("/Switch"); }
    Asset<DataType::StringVariable> Scenario() const { return LoadAsset<DataType::StringVariable>("data/Scenario"); }
};

TEST_F(LightingScenarios, DayAndNightLightTheFloorFromTheirOwnLightmaps) {
    // Both flags have to be down: IsChanging can already be false while IsSwitching is still true
    // for a scene that is loading, as the test of a slow switch shows.
    ASSERT_TRUE(RunUntil([&] { return !Switch().IsChanging() && !Switch().IsSwitching(); }));
    const Vec4 day = Centre();
    EXPECT_GT(day.x, 180);
    EXPECT_GT(day.x, day.z + 60) << "warm";
    EXPECT_THAT(Loaded(), testing::Contains("Day"));
    EXPECT_EQ(Service<Scenes>().Active().Name(), "Day");
    EXPECT_EQ(At<LightProbes>("/Probes").coefficients[0], 1) << "the day's probes";

    Scenario()->Set("Night");
    ASSERT_TRUE(RunUntil([&] { return !Switch().IsChanging() && !Switch().IsSwitching(); }));
    const Vec4 night = Centre();
    EXPECT_LT(night.x, 60);
    EXPECT_GT(night.z, night.x + 30) << "blue";
    EXPECT_THAT(Loaded(), testing::AllOf(testing::Contains("Night"), testing::Not(testing::Contains("Day"))));
    EXPECT_THAT(TakeWarnings(), testing::IsEmpty()) << "a scenario may store no probes";
    EXPECT_EQ(At<LightProbes>("/Probes").coefficients[0], 1) << "and then it changes none";

    // The scene has one probe position, so two stored probes do not fit and the call warns, naming
    // the scenario. Calling LoadLightProbes directly tries this without switching scenes.
    LightingSceneItem twoProbes{.sceneName = "Dusk"};
    twoProbes.lightingScenariosData.lightProbes.resize(2);
    Switch().LoadLightProbes(twoProbes);
    EXPECT_THAT(
        TakeWarnings(),
        testing::ElementsAre(testing::HasSubstr("Warning, error when trying to load lightprobes for scenario Dusk")))
        << "two probes for the one place of the scene";
}

TEST_F(LightingScenarios, ASwitchWaitsForASlowEarlierOneSoThatOnlyTheLaterScenarioStays) {
    ASSERT_TRUE(RunUntil([&] { return !Switch().IsChanging() && !Switch().IsSwitching(); }));
    bool release = false;
    // Night's load is held back until release turns true, while other scenes finish as usual. The
    // lambda reads release by reference, so setting it below is enough to let Night through.
    Service<Scenes>().mayFinishLoad = [&](const std::string& name) { return release || name != "Night"; };
    Scenario()->Set("Night");
    ASSERT_TRUE(RunUntil([&] { return !Switch().IsChanging(); }));
    EXPECT_TRUE(Switch().IsSwitching()) << "Night is still loading";
    // Day is asked for while Night is still held. The ten frames give it the chance to overtake
    // wrongly: if it were applied at once, Night would finish after it and be the one that stays.
    Scenario()->Set("Day");
    RunFrames(10);
    release = true;
    ASSERT_TRUE(RunUntil([&] { return !Switch().IsChanging() && !Switch().IsSwitching(); }));
    // A few more frames let anything left over from Night's switch come out before the loaded
    // scenes are read.
    RunFrames(5);
    EXPECT_THAT(Loaded(), testing::AllOf(testing::Contains("Day"), testing::Not(testing::Contains("Night"))));
    EXPECT_EQ(Service<Scenes>().Active().Name(), "Day");
    EXPECT_GT(Centre().x, 180) << "the day's light, which came last";
}

TEST_F(LightingScenarios, AChangeCutShortRefusesNothingLater) {
    ASSERT_TRUE(RunUntil([&] { return !Switch().IsChanging() && !Switch().IsSwitching(); }));
    Make(R"({"name": "Curtain", "components": [{"type": "CanvasGroup"}]})");
    // A curtain with a fade of 1 s makes the change last, so that it is still under way three
    // frames later and can be cut short.
    Switch().fadePanel = &At<CanvasGroup>("/Curtain");
    Switch().fadeTime = 1;
    Scenario()->Set("Night");
    RunFrames(3);
    ASSERT_TRUE(Switch().IsChanging());
    // Deactivating the object ends the change halfway. Its flag has to be cleared as well: left
    // set, it would make the request on enabling, and those after it, look like a second change
    // and be refused.
    Switch().Owner().SetActive(false);
    EXPECT_FALSE(Switch().IsChanging());
    Switch().Owner().SetActive(true);
    EXPECT_TRUE(Switch().IsChanging()) << "the enable's request was accepted";
    ASSERT_TRUE(RunUntil([&] { return !Switch().IsChanging() && !Switch().IsSwitching(); }));
    // The variable still holds Night, so the enable alone brings it in without another Set.
    EXPECT_LT(Centre().x, 60) << "the enable applied the night";
}

TEST_F(LightingScenarios, BakingDataAppliesWhatItStoresForTheActiveScene) {
    ASSERT_TRUE(RunUntil([&] { return !Switch().IsChanging() && !Switch().IsSwitching(); }));
    auto& floor = At<MeshRenderer>("/Floor");
    // The switch has left Day active. The floor's own scene is made active again, as this first
    // half expects the global lightmaps to be replaced too.
    Service<Scenes>().SetActive(*floor.Owner().GetScene());
    Make(R"({"name": "Baked", "components": [{"type": "AutoLoadBakingData", "myScenesLightingData": [
        {"sceneName": "Evening", "lightingScenariosData": {"lightmaps": ["pictures/night.png", "pictures/day.png"],
         "rendererInfos": [{"renderer": "/Floor", "lightmapIndex": 1, "lightmapOffsetScale": [0.5, 0.5, 0.25, 0]}]}}]}]})");
    // A second component without scenarios: the static call has to find Evening on the one that
    // stores it.
    Make(R"({"name": "Other", "components": [{"type": "AutoLoadBakingData"}]})");
    // The index starts at 0 so that the 1 read below must come from the call. The maps are in the
    // order night, day, so index 1 gives a bright floor and a wrong index a dark one.
    floor.lightmapIndex = 0;
    AutoLoadBakingData::sLoadLightingScenario("Evening");
    EXPECT_EQ(floor.lightmapIndex, 1);
    EXPECT_EQ(floor.lightmapScaleOffset, Vec4(0.5f, 0.5f, 0.25f, 0));
    EXPECT_EQ(GlobalLightmaps::Records().size(), 2u);
    EXPECT_GT(Centre().x, 180) << "the second map of the set";

    // Stored back, a mask on the second lightmap keeps its index.
    std::vector<LightmapRecord> records = GlobalLightmaps::Records();
    // The first lightmap has no mask. The stored list must therefore keep an empty place at 0;
    // closed up to one entry, it would give the mask to the wrong lightmap when the set is built
    // again.
    records[1].shadowMask = LoadAsset<Texture>("pictures/mask.png");
    GlobalLightmaps::Set(records);
    auto& baked = At<AutoLoadBakingData>("/Baked");
    // The new scenario is appended, so it is read from the back of the list.
    baked.StoreLightmapInfos("Stored");
    const LightingScenarioData& stored = baked.myScenesLightingData.back().lightingScenariosData;
    ASSERT_EQ(stored.shadowMasks.size(), 2u);
    EXPECT_FALSE(stored.shadowMasks[0]);
    EXPECT_TRUE(stored.shadowMasks[1]);
    EXPECT_TRUE(BuildLightmaps(stored, "Stored")[1].shadowMask);
    EXPECT_FALSE(BuildLightmaps(stored, "Stored")[0].shadowMask);
    ASSERT_EQ(stored.rendererInfos.size(), 1u) << "the floor, the one lightmapped renderer";
    EXPECT_EQ(stored.lightProbes.size(), 1u);

    // Another scene active: only the renderers' places change, never the global set.
    Service<Scenes>().SetActive(*Service<Scenes>().FindLoaded("Day"));
    floor.lightmapIndex = 0;
    // The set is emptied first, so that its being empty afterwards shows that the call did not
    // fill it.
    GlobalLightmaps::Set({});
    AutoLoadBakingData::sLoadLightingScenario("Evening");
    EXPECT_EQ(floor.lightmapIndex, 1);
    EXPECT_TRUE(GlobalLightmaps::Records().empty());
}

TEST_F(LightingScenarios, DirectionMapsAreReadOnlyInDirectionalModeAndWhereThereAreSome) {
    LightingScenarioData data;
    data.lightmaps = {LoadAsset<Texture>("pictures/day.png"), LoadAsset<Texture>("pictures/night.png")};
    // There is one direction map for two lightmaps, so the second record has to go without one
    // instead of reading past the end of the list.
    data.lightmapsDir = {LoadAsset<Texture>("pictures/mask.png")};
    data.lightmapsMode = 1;
    auto records = BuildLightmaps(data, "x");
    EXPECT_TRUE(records[0].direction);
    EXPECT_FALSE(records[1].direction);
    data.lightmapsMode = 0;
    EXPECT_FALSE(BuildLightmaps(data, "x")[0].direction);

    EXPECT_TRUE(BuildLightmaps(LightingScenarioData{}, "Empty -> Key").empty());
    EXPECT_THAT(TakeWarnings(), testing::ElementsAre("No lightmaps stored in scenario Empty -> Key"));

    // On the screen: the day's light, come from below the floor, leaves it dark in directional mode only.
    ASSERT_TRUE(RunUntil([&] { return !Switch().IsChanging() && !Switch().IsSwitching(); }));
    // Read as a direction, 128 is close to zero and 0 is the lowest value, so this map points
    // straight down, away from a floor that faces up.
    WritePicture("pictures/below.png", {128, 0, 128, 255});
    records = GlobalLightmaps::Records();
    ASSERT_EQ(records.size(), 1u);
    records[0].direction = LoadAsset<Texture>("pictures/below.png");
    GlobalLightmaps::Set(records);
    // Setting the direction map does not darken the floor by itself; the mode decides whether it
    // is read. Going back to mode 0 brings the light back with the map still in the record.
    EXPECT_GT(Centre().x, 180);
    GlobalLightmaps::SetMode(1);
    EXPECT_LT(Centre().x, 20);
    GlobalLightmaps::SetMode(0);
    EXPECT_GT(Centre().x, 180);
}

}  // namespace
}  // namespace Testing
