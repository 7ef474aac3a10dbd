// A radial menu that opens in two phases and never stays stuck between states.

#include "support/engine_test.h"
#include "ui/menus/circle_menu.h"

namespace Testing {
namespace {

using namespace Engine;
using namespace Morvane;

// The main button is created directly under Hud, but the menu moves it: the tests find it under
// Rest while the menu is closed and under Centre once it is open. The circle's alpha and radius
// show the second phase.
class CircleMenus : public EngineTest {
protected:
    CircleMenus() {
        Make(R"({"name": "Hud", "rect": {"size": [800, 600]}, "children": [
            {"name": "Rest", "rect": {"position": [300, -200], "size": [60, 60]}},
            {"name": "Centre", "rect": {"size": [60, 60]}},
            {"name": "Circle", "rect": {"size": [400, 400]}, "components": [{"type": "CanvasGroup"},
                {"type": "CircleLayout", "circleRadius": 150}],
             "children": [{"name": "A", "rect": {}, "components": [{"type": "CircleMenuItem"}]},
                          {"name": "B", "rect": {}, "components": [{"type": "CircleMenuItem", "autoCloseMenu": false}]}]},
            {"name": "Main", "rect": {"size": [60, 60]}, "components": [{"type": "Image"}, {"type": "Button"}]},
            {"name": "Menu", "components": [{"type": "CircleMenu", "reducedTarget": "../Rest:UiRect",
                "deployedTarget": "../Centre:UiRect", "circleGroup": "../Circle:CircleLayout",
                "canvasGroup": "../Circle:CanvasGroup", "mainBtn": "../Main:Button"}]}]})");
        // Gives the menu two frames to start, after which the button already sits under Rest.
        RunFrames(2);
    }
    CircleMenu& Menu() { return At<CircleMenu>("/Hud/Menu"); }
};

TEST_F(CircleMenus, OpeningTakesTheButtonPhaseThenTheCirclePhase) {
    EXPECT_EQ(Menu().menuState(), CircleMenu::menuStateEnum::closed);
    EXPECT_FLOAT_EQ(At<CanvasGroup>("/Hud/Circle").Alpha(), 0);
    At<Button>("/Hud/Rest/Main").Press();
    // The checks bracket the length of the opening: still under way after 1.5 s, finished by 2.1
    // s.
    RunFor(1.5);
    EXPECT_EQ(Menu().menuState(), CircleMenu::menuStateEnum::opening);
    // If this call counted, the menu would turn round and not reach the opened state 0.6 s later.
    Menu().ToggleMenu();  // ignored in a transition
    RunFor(0.6);
    EXPECT_EQ(Menu().menuState(), CircleMenu::menuStateEnum::opened);
    // The radius ends at the 150 given in the scene.
    EXPECT_FLOAT_EQ(At<CircleLayout>("/Hud/Circle").CircleRadius(), 150);
    EXPECT_TRUE(ObjectAt("/Hud/Centre/Main").IsAlive());
}

TEST_F(CircleMenus, SwitchedOffHalfWayItFinishesTheMoveAndHearsTheNextClick) {
    Menu().OpenMenu();
    RunFor(0.5);
    // No frame runs between this line and the check, so switching off has to complete the opening
    // inside the call.
    ObjectAt("/Hud/Menu").SetActive(false);
    EXPECT_EQ(Menu().menuState(), CircleMenu::menuStateEnum::opened);
    ObjectAt("/Hud/Menu").SetActive(true);
    // A toggle is ignored during a transition, so reaching the closing state also proves that the
    // menu was not left at opening.
    Menu().ToggleMenu();
    EXPECT_EQ(Menu().menuState(), CircleMenu::menuStateEnum::closing);
}

}  // namespace
}  // namespace Testing
