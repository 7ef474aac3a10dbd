/*
 * Checks that the pictures of a view, named by face, reach the right material slots of a cube, and
 * what the loading panel shows meanwhile. The fixture writes the materials and pictures, loads the
 * cube and provides a panel that the tests can read. A test then starts a load, runs frames until
 * the count of running loads is zero, and compares slots, panel and warnings. The synchronous call
 * must give the same slots without frames or a panel.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "app/shell/scene_loader.h"
#include "engine/core/assets/assets.h"
#include "engine/render/components/material.h"
#include "engine/render/components/renderers.h"
#include "engine/text/localisation.h"
#include "media/panorama/load_360.h"
#include "media_test.h"

namespace {

using testing::ElementsAre;

// A cube whose six materials stand in another order than the faces: back is the last slot, top the first.
constexpr std::string_view kCube = R"([
  {"name": "Cube", "components": [
    {"type": "MeshRenderer", "materials": ["materials/M0", "materials/M1", "materials/M2", "materials/M3",
                                           "materials/M4", "materials/M5"]},
    {"type": "Load360", "targetRenderer": ".", "materialIdBack": 5, "materialIdBottom": 4, "materialIdFront": 3,
     "materialIdLeft": 2, "materialIdRight": 1, "materialIdTop": 0, "loadingText": "Views/LOADING"}]}])";

class Load360Test : public Testing::MediaTest {
protected:
    Load360Test() {
        for (int i = 0; i < 6; ++i) WriteContent(fmt::format("materials/M{}.json", i), R"({"type": "Material"})");
        // The view has no top face.
        for (const char* face : {"back", "bottom", "front", "left", "right"}) {
            // The loader's paths start below content/, so these files are asked for as views/Hall.
            WritePicture(fmt::format("content/views/Hall/Cube360_{}.png", face));
        }
        Engine::Service<Engine::Localisation>().LoadTable(
            "Views",
            R"({"languages": [{"code": "en", "name": "English"}], "terms": {"LOADING": {"en": "Loading the view"}}})",
            "a test");
        Engine::Service<Engine::Localisation>().SetLanguage("en");
        LoadScene(kCube);
        panel = std::make_shared<Morvane::LoggedLoadingPanel>();
        Engine::ProvideService<Morvane::LoadingPanel>(panel);
    }

    Load360& Loader() const { return At<Load360>("/Cube"); }
    /// The picture on each material slot, in slot order.
    std::vector<std::string> Slots() const {
        std::vector<std::string> names;
        for (const auto& material : At<Engine::MeshRenderer>("/Cube").SharedMaterials()) {
            const auto texture = material->GetTexture("_MainTex");
            names.push_back(texture ? texture->Name() : "none");
        }
        return names;
    }

    std::shared_ptr<Morvane::LoggedLoadingPanel> panel;
};

TEST_F(Load360Test, TheFacesGoOntoTheirSlotsBehindThePanelAndAMissingOneIsLeftOut) {
    Loader().LoadFromRessources("views/Hall");
    // No frame has run yet, so the panel must be up by the time the load call returns.
    EXPECT_TRUE(panel->shown);
    EXPECT_EQ(panel->type, Morvane::LoadingPanel::LoadingType::determined);
    EXPECT_EQ(panel->info, "Loading the view");
    std::vector<float> progress;
    ASSERT_TRUE(RunUntil([&] {
        // Keeps a value only when it differs from the last, so a step backwards would show up in
        // the sorted check.
        if (progress.empty() || progress.back() != panel->progress) progress.push_back(panel->progress);
        return Loader().Loading() == 0;
    }));
    EXPECT_TRUE(std::ranges::is_sorted(progress));
    // The missing top face has to count as done too, or progress would stop short of 1.
    EXPECT_EQ(progress.back(), 1);
    EXPECT_FALSE(panel->shown);
    // Slots follow the ids set on the component: materialIdRight is 1, so right comes second, and
    // materialIdBack is 5, so back comes last.
    EXPECT_THAT(Slots(), ElementsAre("none", "Cube360_right", "Cube360_left", "Cube360_front", "Cube360_bottom",
                                     "Cube360_back"));
    EXPECT_THAT(TakeWarnings(), ElementsAre(testing::HasSubstr("views/Hall/Cube360_top")));

    // Disabled, the cube lets go of its pictures.
    ObjectAt("/Cube").SetActive(false);
    EXPECT_THAT(Slots(), ElementsAre("none", "none", "none", "none", "none", "none"));
}

TEST_F(Load360Test, WithoutTranslationThePanelShowsTheTextAsItIsAndWithoutThePanelNothingShows) {
    Loader().useTranslation = false;
    Loader().LoadFromRessources("views/Hall");
    EXPECT_EQ(panel->info, "Views/LOADING");
    ASSERT_TRUE(RunUntil([&] { return Loader().Loading() == 0; }));
    TakeWarnings();

    // Text left from the first load would hide whether the second one wrote to the panel.
    panel->info.clear();
    Loader().showLoadingUi = false;
    Loader().UnLoad360();
    Loader().LoadFromRessources("views/Hall");
    EXPECT_FALSE(panel->shown);
    ASSERT_TRUE(RunUntil([&] { return Loader().Loading() == 0; }));
    EXPECT_FALSE(panel->shown);
    EXPECT_EQ(panel->info, "");
    EXPECT_EQ(Slots()[5], "Cube360_back");
    TakeWarnings();
}

TEST_F(Load360Test, DeactivatedDuringALoadTheCubeTakesThePanelDown) {
    Loader().LoadFromRessources("views/Hall");
    Loader().LoadFromRessources("views/Hall");
    // Overlapping loads are counted separately, and deactivating the cube must bring the count
    // from 2 to 0 in one go.
    EXPECT_EQ(Loader().Loading(), 2);
    RunFrames();
    ObjectAt("/Cube").SetActive(false);
    EXPECT_EQ(Loader().Loading(), 0);
    EXPECT_FALSE(panel->shown);
}

// No frames run here, so the pictures must be on their slots when the call returns. The single
// warning fits the missing top face.
TEST_F(Load360Test, TheFacesCanBeLoadedAtOnce) {
    Loader().LoadFromRessourcesSynchrone("views/Hall");
    EXPECT_THAT(Slots(), ElementsAre("none", "Cube360_right", "Cube360_left", "Cube360_front", "Cube360_bottom",
                                     "Cube360_back"));
    EXPECT_FALSE(panel->shown);
    EXPECT_EQ(TakeWarnings().size(), 1U);
}

}  // namespace
