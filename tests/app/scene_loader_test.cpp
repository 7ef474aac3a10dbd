/*
 * Drives the scene loader over a small generated folder of scenes and checks what a load leaves
 * behind: the active scene, the history, the log and the loading panel. The fixture writes and
 * mounts the scenes and loads Start, so a test begins with a loader at /Loader. A load replaces
 * that object along with its scene, which is why tests fetch the loader anew and wait for a load
 * to end before the next request. The history belongs to the SceneLoader class, not to one loader,
 * and so outlives the scenes.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "app/shell/scene_loader.h"
#include "engine/core/loop/workers.h"
#include "support/engine_test.h"

namespace Morvane {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;

/// Three scenes, each with a loader; the build order starts at Start.
class SceneLoaderTest : public Testing::EngineTest {
protected:
    SceneLoaderTest() {
        folder.Write("ordered/manifest.json", R"({"scenes": ["Start", "Catalogue", "Product"]})");
        // A scene's own marker, such as CatalogueMarker, lets a test see that the content has
        // arrived and not merely that the name is active.
        for (const char* name : {"Start", "Catalogue", "Product"}) {
            folder.Write(
                std::string("ordered/scenes/") + name + ".json",
                std::string(R"({"objects": [{"name": "Loader", "components": [{"type": "SceneLoader"}]}, {"name": ")") +
                    name + R"(Marker"}]})");
        }
        Engine::Service<Engine::Content>().MountFolder(folder / "ordered");
        EXPECT_TRUE(Engine::Service<Engine::Scenes>().Load("Start"));
        RunFrames();
    }

    // Looked up at each call, because a loader fetched before a load belongs to the scene that was
    // left.
    SceneLoader& Loader() { return At<SceneLoader>("/Loader"); }
    std::string Active() const { return Engine::Service<Engine::Scenes>().Active().Name(); }

    /// Then lets the loader finish with it, so that the next request is not one made during a load, which it drops.
    void LoadAndWait(const std::function<void()>& start, const std::string& expected) {
        start();
        // When the expected scene is active already, as on a reload, the condition below would
        // hold at once for the old scene. Half a second gives the load time to begin.
        RunFor(0.5);
        ASSERT_TRUE(RunUntil([&] {
            return !Engine::PendingWork::Any() && Active() == expected && Engine::FindObject(expected + "Marker");
        }));
        RunFor(0.5);
    }

    std::vector<std::string> History() {
        std::vector<std::string> names;
        // Popping empties a stack, so this works on a copy and leaves the loader's history as it
        // was. The newest entry comes out first: after Start and then Catalogue were left, the
        // list reads Catalogue, Start.
        auto copy = SceneLoader::History();
        while (copy.Count() > 0) names.push_back(copy.Pop());
        return names;
    }
};

TEST_F(SceneLoaderTest, KeepsAWayBackAndRefusesToReloadWhatIsLoaded) {
    Loader().LoadSceneFromName("");
    EXPECT_TRUE(History().empty());

    LoadAndWait([&] { Loader().LoadSceneFromName("Catalogue"); }, "Catalogue");
    EXPECT_TRUE(Panel().IsShown());  // the loaded scene hides it, not the loader
    LoadAndWait([&] { Loader().LoadSceneFromName("Product"); }, "Product");
    EXPECT_THAT(History(), ElementsAre("Catalogue", "Start"));

    Loader().LoadSceneFromName("Product");  // loaded already: recorded, not loaded
    RunFrames(10);
    EXPECT_THAT(History(), ElementsAre("Product", "Catalogue", "Start"));
    EXPECT_EQ(SceneLoader::CurrentLoadingScene(), "Product");
    EXPECT_TRUE(log.Contains("PushSceneHistory : Product : scenes/Product.json"));

    // A step back takes one entry off: the Product recorded above comes first, so the name stays
    // the same, then Catalogue, then Start. The reload in between must record nothing, or the next
    // step would lead to Product again.
    LoadAndWait([&] { Loader().LoadPreviousScene(); }, "Product");
    LoadAndWait([&] { Loader().ReloadCurrentScene(); }, "Product");
    LoadAndWait([&] { Loader().LoadPreviousScene(); }, "Catalogue");
    LoadAndWait([&] { Loader().LoadPreviousScene(); }, "Start");
    EXPECT_TRUE(History().empty());
    // Ids count from zero in the manifest's order, so 1 is Catalogue. Nothing is recorded here, so
    // the step back below starts from an empty history.
    LoadAndWait([&] { Loader().LoadSceneFromIdWithoutHistory(1); }, "Catalogue");
    EXPECT_TRUE(log.Contains("[SceneLoader] LoadSceneRoutine from {Start}-> {} {1}"));
    LoadAndWait([&] { Loader().LoadPreviousScene(); }, "Start");  // an empty history goes to the first scene
}

TEST_F(SceneLoaderTest, TheWayBackLeadsToTheLoadedSceneNotToTheOneItMadeActiveBesideIt) {
    WriteContent("scenes/Lighting.json", R"({"objects": [{"name": "LightingMarker"}]})");
    LoadAndWait([&] { Loader().LoadSceneFromName("Catalogue"); }, "Catalogue");
    auto& scenes = Engine::Service<Engine::Scenes>();
    ASSERT_TRUE(scenes.Load("Lighting", Engine::LoadMode::Additive));
    // Lighting is now the active scene while Catalogue stays the main one, so the two differ when
    // the loader records where it came from.
    scenes.SetActive(*scenes.FindLoaded("Lighting"));
    EXPECT_EQ(scenes.Main().Name(), "Catalogue");

    Loader().LoadSceneFromName("Product");
    ASSERT_TRUE(RunUntil([&] { return !Engine::PendingWork::Any() && Engine::FindObject("ProductMarker"); }));
    RunFor(0.5);
    EXPECT_THAT(History(), ElementsAre("Catalogue", "Start"));
    LoadAndWait([&] { Loader().LoadPreviousScene(); }, "Catalogue");
    // The scene loaded beside Catalogue went when Product was loaded, and the way back does not
    // restore it.
    EXPECT_EQ(Engine::FindObject("LightingMarker"), nullptr);
}

TEST_F(SceneLoaderTest, AnUnknownSceneHidesThePanelThatItsLoadShowed) {
    Loader().LoadSceneFromName("Nowhere");
    // No frame has run yet: the panel comes up within the request itself.
    EXPECT_TRUE(Panel().IsShown());
    RunFor(0.5);
    EXPECT_FALSE(Panel().IsShown());
    EXPECT_EQ(Active(), "Start");
    EXPECT_THAT(TakeErrors(), ElementsAre(HasSubstr("Nowhere")));
    EXPECT_EQ(SceneLoader::CurrentLoadingScene(), "Nowhere");
    // No scene placed a panel: the stand-in that took its place said so, once.
    EXPECT_THAT(TakeWarnings(), ElementsAre(HasSubstr("No loading panel is placed")));
}

TEST_F(SceneLoaderTest, TheHistoryKeepsTheNewestHundred) {
    auto& history = SceneLoader::History();
    // One push more than the history holds, Scene0 to Scene100: the count stops at 100 and the
    // newest is on top, so an older entry made room.
    for (int i = 0; i < 101; ++i) history.Push("Scene" + std::to_string(i));
    EXPECT_EQ(history.Count(), 100);
    EXPECT_EQ(history.Peek(), "Scene100");
}

TEST_F(SceneLoaderTest, ExtraScenesFollowAVariableOrStandBesideTheMainOne) {
    WriteContent("data/Extra.json", R"({"type": "StringVariable"})");
    // One object holds both ways to add a scene: a fixed name, and a variable whose value names
    // the scene. With setAsMainScene false, Start stays active.
    Make(R"({"name": "Extras", "components": [
        {"type": "LoadAdditiveScene", "templateSceneName": "Catalogue"},
        {"type": "SceneLoaderStringVariable", "sceneName": "data/Extra", "setAsMainScene": false}]})");
    auto& beside = At<LoadAdditiveScene>("/Extras");
    ASSERT_TRUE(RunUntil([&] { return beside.currentAdditiveScene == "Catalogue"; }));
    EXPECT_NE(Engine::FindObject("CatalogueMarker"), nullptr);
    beside.ChangeScene("Product");
    ASSERT_TRUE(RunUntil([&] { return beside.currentAdditiveScene == "Product"; }));
    // A change replaces the extra scene, so Catalogue is gone by the time Product is reported.
    EXPECT_EQ(Engine::Service<Engine::Scenes>().FindLoaded("Catalogue"), nullptr);
    beside.UnloadScene();
    ASSERT_TRUE(RunUntil([&] { return beside.currentAdditiveScene.empty(); }));

    // Catalogue was unloaded by the change above, so a marker found now comes from the component
    // that follows the variable.
    Engine::LoadAsset<DataType::StringVariable>("data/Extra")->Set("Catalogue");
    ASSERT_TRUE(RunUntil([] { return Engine::FindObject("CatalogueMarker") != nullptr; }));
    EXPECT_EQ(Active(), "Start");
}

}  // namespace
}  // namespace Morvane
