/*
 * Takes a loading panel through a full cycle: shown with a progress bar, given texts, switched to
 * the wait animation and faded out. The fixture builds a small canvas on which the manager finds
 * its parts by path, and the test checks the effect on those objects.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "app/shell/loading_panel.h"
#include "support/engine_test.h"

namespace Morvane {
namespace {

using testing::ElementsAre;

class LoadingPanelTest : public Testing::EngineTest {
protected:
    LoadingPanelTest() {
        // The manager sits beside the panel, not inside it, because the panel starts inactive and
        // gets switched on and off.
        Make(R"({"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
            {"name": "Panel", "active": false, "components": [{"type": "UiRect"}, {"type": "CanvasGroup"}], "children": [
                {"name": "Info", "components": [{"type": "UiRect"}, {"type": "Label"}]},
                {"name": "Bar", "components": [{"type": "UiRect"}, {"type": "Slider"}]},
                {"name": "Spinner", "components": [{"type": "UiRect"}]}]},
            {"name": "Loading", "components": [{"type": "LoadingPanelManager", "panel": "/Canvas/Panel",
                "infoLabel": "/Canvas/Panel/Info", "progressUi": "/Canvas/Panel/Bar",
                "animatedWaitUi": "/Canvas/Panel/Spinner"}]}]})");
        RunFrames();
    }
};

TEST_F(LoadingPanelTest, ShowsAndHidesThePanelWithItsProgressOrWaitAnimation) {
    LoadingPanel& panel = Panel();
    ASSERT_NE(dynamic_cast<LoadingPanelManager*>(LoadingPanelManager::Instance()), nullptr);
    panel.ShowPanel(LoadingPanel::LoadingType::determined, false);
    EXPECT_TRUE(panel.IsShown());
    EXPECT_TRUE(ObjectAt("/Canvas/Panel/Bar").IsActive());
    EXPECT_FALSE(ObjectAt("/Canvas/Panel/Spinner").IsActive());
    panel.SetProgress(0.4f);
    EXPECT_FLOAT_EQ(At<Engine::Slider>("/Canvas/Panel/Bar").Value(), 0.4f);
    panel.SetInfo("Loading");
    EXPECT_EQ(LoadingPanelManager::Instance()->Info(), "Loading");
    // An empty text switches the whole Info object off, and the next text that is not empty
    // switches it on again.
    panel.SetInfo("");
    EXPECT_FALSE(ObjectAt("/Canvas/Panel/Info").IsActive());
    panel.SetInfo("Again");
    EXPECT_TRUE(ObjectAt("/Canvas/Panel/Info").IsActive());

    panel.ShowPanel(LoadingPanel::LoadingType::undetermined, true);
    EXPECT_TRUE(ObjectAt("/Canvas/Panel/Spinner").IsActive());
    // Hiding with false is gradual: IsShown is still true right after the call and turns false
    // within the half second that follows.
    panel.HidePanel(false);
    EXPECT_TRUE(panel.IsShown());  // fading out
    RunFor(0.5);
    EXPECT_FALSE(panel.IsShown());
}

}  // namespace
}  // namespace Morvane
