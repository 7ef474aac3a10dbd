/*
 * Drives the plan editor as a visitor would, with pointer events made from plan coordinates, and
 * checks the corners, walls, rooms, undo steps and camera view that result. The fixture puts a
 * fixed screen in place and loads a scene whose parts refer to each other by path. At turns a plan
 * point into an event through the camera, and Tap and Drag feed such events to the editor's
 * handlers. Taps act after a wait and rooms are detected by a separate loop, so a test lets time
 * run, or calls FinishDetection, before it counts.
 */
#include <gtest/gtest.h>

#include "engine/platform/screen.h"
#include "engine/render/components/camera.h"
#include "engine/ui/rect.h"
#include "spaceplanner/editor/plan_editor.h"
#include "spaceplanner/editor/plan_views.h"
#include "support/engine_test.h"

namespace Morvane::SpacePlanner {
namespace {

using Engine::Vec2;
using Engine::Vec3;
using EditorState = SpacePlannerScene2dEditorBehaviour::SpacePlannerScene2dEditorState;

/// A screen of the size that cameras assume without a window, at 96 dpi.
class StillScreen : public Engine::Screen {
public:
    Engine::IVec2 Size() const override { return {1280, 720}; }
    float Dpi() const override { return 96; }
    Engine::Rect SafeArea() const override { return {0, 0, 1280, 720}; }
    Engine::ScreenOrientation Orientation() const override { return Engine::ScreenOrientation::LandscapeLeft; }
    void RequestOrientation(Engine::ScreenOrientation) override {}
    Engine::DeviceOrientation Device() const override { return {}; }
    std::vector<Engine::DisplayInfo> Displays() const override { return {}; }
    int CurrentDisplay() const override { return 0; }
    void MoveToDisplay(int) override {}
    bool IsFullScreen() const override { return false; }
    void SetFullScreen(bool) override {}
    void SetResolution(Engine::DisplayMode, bool) override {}
};

/// An editor over an empty plan, seen from straight ahead: 10 m of the plan fill the screen's height, and the
/// pointer's reach is half a metre. The backdrop that the pointer ray meets ends 20 m from the origin.
class PlanEditor : public Testing::EngineTest {
protected:
    PlanEditor() {
        // Has to precede the scene, so that whatever asks for the screen while loading gets the
        // 1280 by 720 one, on which the pixel figures in the framing tests rest.
        Engine::ProvideService<Engine::Screen>(std::make_shared<StillScreen>());
        LoadScene(R"([
            {"name": "Plan", "components": [{"type": "SpacePlannerSceneBehaviour", "defaultTemplateFile": ""}]},
            {"name": "Camera", "position": [0, 0, -10],
             "components": [{"type": "Camera", "orthographic": true, "orthographicSize": 5, "farPlane": 50}]},
            {"name": "Backdrop", "position": [0, 0, 1], "components": [{"type": "BoxCollider", "size": [40, 40, 0.2]}]},
            {"name": "Drawing", "components": [{"type": "SpacePlannerScene2dEditorBehaviour", "mySceneBehaviour": "/Plan",
                "itemParent": ".", "camera2d": "/Camera"}]}])");
        RunFrames(1);
    }

    SpacePlannerSceneBehaviour& Host() { return ObjectAt("/Plan").Require<SpacePlannerSceneBehaviour>(); }
    SpacePlannerScene2dEditorBehaviour& Editor() {
        return ObjectAt("/Drawing").Require<SpacePlannerScene2dEditorBehaviour>();
    }
    SpacePlannerScene& Plan() { return *Host().Scene(); }

    // Goes through the camera as it stands at the call, so the event still hits its plan point
    // after the view has moved. In the starting view 10 m span 720 pixels, 72 to the metre, so (3,
    // 0) lands at (856, 360), which is 640 + 3 * 72 across.
    Engine::PointerEventData At(Vec2 plan) {
        Engine::PointerEventData event;
        const Vec3 screen = ObjectAt("/Camera").Require<Engine::Camera>().WorldToScreenPoint(Vec3(plan, 0));
        event.position = event.pressPosition = Vec2(screen);
        return event;
    }
    /// Taps in quick succession, then lets the multiple tap act.
    void Tap(Vec2 plan, int times = 1) {
        for (int i = 0; i < times; ++i) {
            auto event = At(plan);
            Editor().OnPointerClick(event);
            RunFor(0.05);
        }
        // Outlasts the editor's wait for a further tap. It also keeps two calls apart, so corners
        // drawn by successive calls are not taken for one multiple tap.
        RunFor(0.4);
    }
    void Drag(Vec2 from, Vec2 to) {
        auto event = At(from);
        Editor().OnBeginDrag(event);
        for (int step = 1; step <= 4; ++step) {
            event = At(from + (to - from) * (step / 4.0f));
            // At sets both positions to the present point, so the start is put back as the place
            // of the press.
            event.pressPosition = At(from).position;
            Editor().OnDrag(event);
        }
        Editor().OnEndDrag(event);
    }
    void FinishDetection() {
        // A failed assertion here leaves this helper only; the calling test goes on.
        ASSERT_TRUE(RunUntil([&] { return !Host().CurrentLoopThread(); }));
    }
    // A word other than the two named here counts rooms.
    std::size_t Count(const char* kind) {
        if (std::string_view(kind) == "vertices") return Plan().GetElementList<SpacePlannerVertice>().size();
        if (std::string_view(kind) == "walls") return Plan().GetElementList<SpacePlannerEdge>().size();
        return Plan().GetElementList<SpacePlannerBlock>().size();
    }
};

TEST_F(PlanEditor, DoubleTapsDrawAChainOfWallsThatClosesIntoARoom) {
    Tap({0, 0}, 2);
    EXPECT_EQ(Count("vertices"), 1u);
    EXPECT_EQ(Host().PopCout(), 1);
    EXPECT_FALSE(Host().CurrentLoopThread()) << "A lone corner asks for no detection.";
    for (Vec2 corner : {Vec2(3, 0), Vec2(3, 2), Vec2(0, 2), Vec2(0, 0)}) Tap(corner, 2);
    FinishDetection();
    EXPECT_EQ(Count("vertices"), 4u);
    EXPECT_EQ(Count("walls"), 4u);
    ASSERT_EQ(Count("rooms"), 1u);
    EXPECT_FLOAT_EQ(Plan().GetElementList<SpacePlannerBlock>()[0]->Area(), 6);
    // One snapshot for each double tap that changed the plan: the first corner and four walls.
    EXPECT_EQ(Host().PopCout(), 5);
}

TEST_F(PlanEditor, ADoubleTapOnTheCurrentCornerOrItsNeighbourOnlySelects) {
    Tap({0, 0}, 2);
    Tap({3, 0}, 2);
    const int snapshots = Host().PopCout();
    const auto b = Editor().CurrentElement();
    Tap({3, 0}, 2);
    EXPECT_EQ(Editor().CurrentElement(), b);
    // (0, 0) already has a wall to the current corner, so the tap moves the selection there and
    // draws no second wall between the two.
    Tap({0, 0}, 2);
    EXPECT_EQ(Count("walls"), 1u);
    EXPECT_EQ(Host().PopCout(), snapshots);
    EXPECT_TRUE(std::dynamic_pointer_cast<SpacePlannerVertice>(Editor().CurrentElement()));
    EXPECT_NE(Editor().CurrentElement(), b);
}

TEST_F(PlanEditor, ADoubleTapOnAWallSplitsItAndJoinsTheCurrentCorner) {
    for (Vec2 corner : {Vec2(0, 0), Vec2(4, 0)}) Tap(corner, 2);
    Tap({2, 3}, 2);
    // 0.1 m off the wall is within the pointer's reach. The first wall is cut there, and the new
    // corner, set on the wall at y = 0, is joined to (2, 3), the current one.
    Tap({2, 0.1f}, 2);
    EXPECT_EQ(Count("walls"), 4u) << "The two halves, the wall to (2, 3) and the new one from there.";
    const auto split = std::dynamic_pointer_cast<SpacePlannerVertice>(Editor().CurrentElement());
    ASSERT_TRUE(split);
    EXPECT_NEAR(split->Position().y, 0, 1e-5);
    EXPECT_EQ(split->EdgeCount(), 3);
}

TEST_F(PlanEditor, TapsFarApartOrTooManyDoNotCombine) {
    for (Vec2 corner : {Vec2(0, 0), Vec2(3, 0)}) Tap(corner, 2);
    // Two quick taps a metre apart are one tap at the second place: it selects, it draws nothing.
    auto first = At({-2, 2});
    Editor().OnPointerClick(first);
    RunFor(0.05);
    auto second = At({0, 0});
    Editor().OnPointerClick(second);
    RunFor(0.4);
    EXPECT_EQ(Count("vertices"), 2u);
    EXPECT_EQ(Editor().CurrentElement(), Plan().GetElementList<SpacePlannerVertice>()[0]);
    // Two taps draw and three erase; a fourth makes the series mean nothing.
    Tap({5, 5}, 4);
    EXPECT_EQ(Count("vertices"), 2u);
}

TEST_F(PlanEditor, ErasingTakesFreeElementsOnly) {
    for (Vec2 corner : {Vec2(0, 0), Vec2(3, 0), Vec2(3, 3)}) Tap(corner, 2);
    Plan().GetElementList<SpacePlannerEdge>()[0]->constraintState =
        AbstractSpacePlannerBaseSceneElement::ElementConstraintState::Fix;
    // The middle of the wall is 1.5 m from either corner, beyond the pointer's reach, so the taps
    // meet the wall. Being fixed, it survives the triple tap that would erase a free one.
    Tap({1.5f, 0}, 3);
    EXPECT_EQ(Count("walls"), 2u);
    EXPECT_FALSE(Editor().CurrentElement());
    Editor().SetState(EditorState::Delete);
    // In the delete state a double tap erases the free wall instead of splitting it.
    Tap({3, 1.5f}, 2);
    EXPECT_EQ(Count("walls"), 1u);
}

TEST_F(PlanEditor, ADraggedCornerMergesIntoTheOneItIsDroppedOn) {
    // The last corner is 0.8 m from the first, more than the half metre of reach. Closer, the tap
    // would land on the first corner and close the room at once.
    for (Vec2 corner : {Vec2(0, 0), Vec2(3, 0), Vec2(3, 3), Vec2(0, 3), Vec2(0, 0.8f)}) Tap(corner, 2);
    Editor().UnSelect();
    FinishDetection();
    ASSERT_EQ(Count("vertices"), 5u);
    // The open end at (0, 0.8) is not a neighbour of (0, 0)'s neighbours: it merges into it and closes the room.
    auto event = At({0, 0.8f});
    Editor().OnBeginDrag(event);
    event = At({0, 0.05f});
    Editor().OnDrag(event);
    const auto candidate = Editor().CurrentPossibleMerge();
    ASSERT_TRUE(candidate);
    EXPECT_TRUE(candidate->MergeIndicator());
    Editor().OnEndDrag(event);
    EXPECT_FALSE(candidate->MergeIndicator());
    FinishDetection();
    EXPECT_EQ(Count("vertices"), 4u);
    EXPECT_EQ(Count("rooms"), 1u);

    Editor().Pop();
    EXPECT_EQ(Count("vertices"), 5u) << "One undo step goes back to before the drag.";
    Editor().Unpop();
    EXPECT_EQ(Count("vertices"), 4u);
}

TEST_F(PlanEditor, APointerOffThePlanLeavesTheDraggedCornerWhereItIs) {
    for (Vec2 corner : {Vec2(0, 0), Vec2(3, 0)}) Tap(corner, 2);
    const auto end = std::dynamic_pointer_cast<SpacePlannerVertice>(Editor().CurrentElement());
    ASSERT_TRUE(end);
    const Vec2 before = end->Position();
    auto event = At({3, 0});
    Editor().OnBeginDrag(event);
    // Without the collider the pointer ray meets nothing, so the drag has no plan point to move
    // the corner to.
    ObjectAt("/Backdrop").SetActive(false);
    event = At({3, 1});
    Editor().OnDrag(event);
    Editor().OnEndDrag(event);
    EXPECT_EQ(end->Position(), before);
    auto tap = At({6, 6});
    Editor().OnPointerClick(tap);
    RunFor(0.4);
    EXPECT_EQ(Count("vertices"), 2u);
}

TEST_F(PlanEditor, DragsSnapWallsOntoFortyFiveDegrees) {
    for (Vec2 corner : {Vec2(0, 0), Vec2(3, 0)}) Tap(corner, 2);
    // The wall would run at atan(2.03 / 2), about 45.4 degrees, and is pulled to 45. Its length
    // stays near the pointer's distance from the origin, about 2.85 m.
    Drag({3, 0}, {2, 2.03f});
    const auto end = std::dynamic_pointer_cast<SpacePlannerVertice>(Plan().GetElementList<SpacePlannerVertice>()[1]);
    EXPECT_NEAR(end->Position().x, end->Position().y, 1e-4) << "The wall lies on the diagonal.";
    EXPECT_NEAR(glm::length(end->Position()), glm::length(Vec2(2, 2.03f)), 0.05f);
}

TEST_F(PlanEditor, ATapLeftPendingByADisableDoesNotBlockLaterTaps) {
    auto event = At({0, 0});
    Editor().OnPointerClick(event);
    EXPECT_TRUE(Editor().IsTapPending());
    // The tap still waits for a possible second one when the object goes inactive. If it stayed
    // pending, the next taps would be counted on top of it.
    ObjectAt("/Drawing").SetActive(false);
    ObjectAt("/Drawing").SetActive(true);
    RunFrames(1);
    EXPECT_FALSE(Editor().IsTapPending());
    Tap({0, 0}, 2);
    EXPECT_EQ(Count("vertices"), 1u);
}

TEST_F(PlanEditor, ChangingTheModeDropsALoneNewCorner) {
    Tap({0, 0}, 2);
    ASSERT_EQ(Count("vertices"), 1u);
    // A corner without walls is an unfinished start of a chain, so the change of state removes it
    // and clears the selection.
    Editor().SetState(EditorState::PathCustomize);
    EXPECT_EQ(Count("vertices"), 0u);
    EXPECT_FALSE(Editor().CurrentElement());
}

TEST_F(PlanEditor, FramingFitsThePlanInsideTheMargins) {
    Plan().CreateVertice({0, 0});
    Plan().CreateVertice({10, 4});
    auto& camera = ObjectAt("/Camera").Require<Engine::Camera>();
    Editor().viewMargins = {0, 0, 0, 0};
    Editor().FitPlanInView();
    // The 10 m width decides on a 16:9 screen: half the height seen is 10 / (16 / 9) / 2.
    EXPECT_FLOAT_EQ(camera.orthographicSize, 2.8125f);
    EXPECT_EQ(Vec2(ObjectAt("/Camera").Position()), Vec2(5, 2));
    EXPECT_FLOAT_EQ(ObjectAt("/Camera").Position().z, -10);
    // Keeping the right half empty: the plan moves into the left half, as wide as that half.
    Editor().viewMargins = {0, 0, 0.5f, 0};
    Editor().FitPlanInView();
    // 10 m now share 640 pixels, 64 to the metre. The 720 pixels of height then show 11.25 m, half
    // of which is 5.625.
    EXPECT_FLOAT_EQ(camera.orthographicSize, 5.625f);
    const Vec3 onScreen = camera.WorldToScreenPoint(Vec3(5, 2, 0));
    EXPECT_NEAR(onScreen.x, 320, 0.5f);
    EXPECT_NEAR(onScreen.y, 360, 0.5f);
}

TEST_F(PlanEditor, UndoAndRedoLeaveTheViewWhereTheVisitorPutIt) {
    Editor().fitPlanInView = true;
    for (Vec2 corner : {Vec2(0, 0), Vec2(3, 0), Vec2(3, 2)}) Tap(corner, 2);
    // Moved after the drawing is done. With fitPlanInView on, a new framing would show as a change
    // of this position.
    ObjectAt("/Camera").SetPosition({1, 1, -10});
    Editor().Pop();
    EXPECT_EQ(Count("walls"), 1u);
    Editor().Unpop();
    EXPECT_EQ(Count("walls"), 2u);
    RunFrames(2);
    EXPECT_EQ(ObjectAt("/Camera").Position(), Vec3(1, 1, -10));
}

TEST(PlanFraming, EachPanelIsABarAlongItsNearerEdge) {
    // y counts upwards here, so the area spans 40 to 2040 and a panel's top edge is its y plus its
    // height.
    const Engine::Rect phone{0, 40, 1000, 2000};
    // Shape matters as well as distance. The button is 20 from the left edge and 60 from the top,
    // yet it takes rows, being wider than high. With the two bars at the bottom, 60 + 150 = 210 is
    // the new lower edge and 2040 - 210 = 1830 the height.
    const struct {
        const char* what;
        std::vector<Engine::Rect> panels;
        Engine::Rect free;
    } cases[] = {
        {"no panel", {}, phone},
        {"a button in the top left corner takes the rows it spans", {{20, 1900, 300, 80}}, {0, 40, 1000, 1860}},
        {"a row along the bottom", {{100, 60, 800, 90}}, {0, 150, 1000, 1890}},
        {"a column on the right takes the columns it spans", {{880, 600, 100, 800}}, {0, 40, 880, 2000}},
        {"a column on the left", {{20, 600, 100, 800}}, {120, 40, 880, 2000}},
        {"two bars of different heights at the bottom: the taller decides",
         {{20, 60, 500, 150}, {600, 60, 380, 90}},
         {0, 210, 1000, 1830}},
        {"a bar wholly outside the area counts for nothing", {{0, 0, 1000, 40}}, phone},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SpacePlannerScene2dEditorBehaviour::FreeArea(phone, c.panels), c.free) << c.what;
    }
    const Engine::Rect everything[] = {{-10, 0, 1020, 2100}};
    EXPECT_TRUE(SpacePlannerScene2dEditorBehaviour::FreeArea(phone, everything).IsEmpty());
}

TEST_F(PlanEditor, FramingFollowsAPanelThatMovesAndIgnoresAHiddenOne) {
    // The bar is anchored along the canvas's whole right edge, so a height of 0 adds nothing to
    // the full 720. Its pivot lies on that edge, so a new width moves the left side alone.
    Make(R"({"name": "Hud", "rect": {"pivot": [0, 0], "size": [1280, 720]}, "components": [{"type": "Canvas"}],
             "children": [{"name": "Bar", "rect": {"anchorMin": [1, 0], "anchorMax": [1, 1], "pivot": [1, 0.5],
                                                  "size": [640, 0]}}]})");
    Plan().CreateVertice({0, 0});
    Plan().CreateVertice({10, 4});
    auto& camera = ObjectAt("/Camera").Require<Engine::Camera>();
    Editor().panels = {&ObjectAt("/Hud/Bar").Require<Engine::UiRect>()};
    Editor().viewMargins = {0, 0, 0, 0};
    Editor().fitPlanInView = true;
    RunFrames(1);
    Editor().FitPlanInView();
    // The bar covers the right half: the plan fills the left one.
    EXPECT_NEAR(camera.WorldToScreenPoint(Vec3(5, 2, 0)).x, 320, 0.5f);
    EXPECT_FLOAT_EQ(camera.orthographicSize, 5.625f);
    // As when the screen turns and the bar becomes narrower, the plan is framed anew.
    ObjectAt("/Hud/Bar").Require<Engine::UiRect>().SetSizeDelta({320, 0});
    // No call to FitPlanInView here: the editor itself has to notice the new panel size within two
    // frames.
    RunFrames(2);
    EXPECT_NEAR(camera.WorldToScreenPoint(Vec3(5, 2, 0)).x, 480, 0.5f);
    // 960 pixels stay free for 10 m, and half the height is 360 pixels: 10 / 960 * 360 = 3.75.
    EXPECT_FLOAT_EQ(camera.orthographicSize, 10.0f / 960 * 360);
    // A hidden bar leaves the whole screen to the plan.
    ObjectAt("/Hud/Bar").SetActive(false);
    RunFrames(2);
    EXPECT_NEAR(camera.WorldToScreenPoint(Vec3(5, 2, 0)).x, 640, 0.5f);
    EXPECT_FLOAT_EQ(camera.orthographicSize, 2.8125f);
}

TEST_F(PlanEditor, RoomsTakeTheColourOfTheirFirstListedTag) {
    WriteContent("data/Colors.json", R"({"type": "SpacePlannerBlockTagColorSet", "Items": [
        {"tag": "A", "color": "#FF0000"}, {"tag": "B", "color": "#0000FF"}]})");
    auto a = Plan().CreateVertice({0, 0}), b = Plan().CreateVertice({1, 0}), c = Plan().CreateVertice({0, 1});
    auto both = Plan().CreateBlock({a, b, c});
    auto onlyB = Plan().CreateBlock({c, b, a});
    auto none = Plan().CreateBlock({a, c, b});
    // The room names B first, but the set lists A first, and the set's order decides: red.
    both->tags = {"B", "A"};
    onlyB->tags = {"B"};
    const Engine::Color before = none->pathColor;
    Editor().tagColorSet = Engine::LoadAsset<SpacePlannerBlockTagColorSet>("data/Colors");
    Editor().ApplyTagColorSet();
    EXPECT_EQ(both->pathColor, Engine::Color(1, 0, 0, 1));
    EXPECT_EQ(onlyB->pathColor, Engine::Color(0, 0, 1, 1));
    EXPECT_EQ(none->pathColor, before);
}

}  // namespace
}  // namespace Morvane::SpacePlanner
