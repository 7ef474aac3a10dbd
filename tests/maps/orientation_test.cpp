// Points of interest, compasses and the minimap in the 3D views.

#include "engine/platform/window.h"
#include "engine/render/components/render_system.h"
#include "engine/text/localisation.h"
#include "engine/ui/label.h"
#include "foundation/data/variables.h"
#include "maps/compass/compasses.h"
#include "maps/minimap/radar_map.h"
#include "maps/poi/poi_companions.h"
#include "maps/poi/poi_overlay.h"
#include "support/engine_test.h"

using namespace Engine;

// The screen's y grows upwards here, so a point at y 20 is at the bottom and one at y 700 at the
// top. The first two numbers after the screen, 170 and 120, are the margins that decide whether a
// point counts as off screen; the last two, 250 and 200, are the wider ones that the pointer
// itself is held within.
TEST(PoiHub, PointersShowAtTheEdgeTowardsThePointAndBehindTheCameraOnItsOwnSide) {
    const Vec2 screen(1280, 720);
    struct Case {
        Vec3 point;
        // Matters for points with a negative z, whose projected x can't be trusted to tell the
        // side: the row at x 700 must point left and the one at x 500 right.
        bool behindOnLeft;
        bool offScreen;
        const char* side;  // the first of left, right, up, bottom that holds
    };
    // Several flags can hold at once, as in a corner, so the order of these tests decides the
    // name: left and right win over up and bottom.
    auto side = [](const PoiHubPlacement& p) {
        return p.left ? "left" : p.right ? "right" : p.up ? "up" : p.bottom ? "bottom" : "none";
    };
    const Case cases[] = {
        {{640, 360, 5}, false, false, "none"},
        {{170, 360, 5}, false, true, "up"},   // on the border: off screen, but not to the left
        {{50, 700, 5}, false, true, "left"},  // the top left corner points left
        {{1200, 360, 5}, false, true, "right"},
        {{640, 20, 5}, false, true, "bottom"},
        // Behind the camera the projection lands mirrored in the middle; the pointer goes to the point's side.
        {{700, 300, -5}, true, true, "left"},
        {{500, 300, -5}, false, true, "right"},
    };
    for (const Case& c : cases) {
        const PoiHubPlacement p = PlacePoiHub(c.point, c.behindOnLeft, screen, 170, 120, 250, 200);
        EXPECT_EQ(p.offScreen, c.offScreen) << c.point.x << "," << c.point.y;
        // The side is compared for off-screen points only, so the "none" of the first row is never
        // checked. EXPECT_STREQ compares the text, not the pointers.
        if (c.offScreen) EXPECT_STREQ(side(p), c.side) << c.point.x << "," << c.point.y;
    }
    const PoiHubPlacement behind = PlacePoiHub({700, 300, -5}, true, screen, 170, 120, 250, 200);
    // The height 300 is mirrored to 720 - 300 = 420, which lies within the 200 margin and stays.
    // The x goes to the left margin, 250, because the point is behind on the left.
    EXPECT_EQ(Vec2(behind.capped), Vec2(250, 420)) << "clamped inside the pointer margins, mirrored vertically";
    EXPECT_EQ(PlacePoiHub({640, 20, 5}, false, screen, 170, 120, 250, 200).bottom, true);
}

// Pointers are 200 by 50 and must end up 10 apart, the last argument of SpreadEdgePointers. The
// result holds one shift per pointer, in the order given: along y for the left and right edges,
// along x for the top row.
TEST(PoiHub, PointersAtTheEdgeSlideApartAlongItAndStayWholeOnTheScreen) {
    const Rect area{0, 0, 1000, 600};
    using S = PoiHubSide;
    const auto at = [](Vec2 centre, S side) { return EdgePointer{Rect::FromCenterSize(centre, {200, 50}), side}; };
    struct Case {
        std::vector<EdgePointer> pointers;
        std::vector<Vec2> shifts;
        const char* why;
        // Defaulted, so that rows without a panel in the way can leave it out.
        std::vector<Rect> keepClear = {};
    };
    // Two centres must lie 50 + 10 = 60 apart. Those at 300 and 310 spread about their mean, 305,
    // to 275 and 335. The pile of three at 580 can't be centred, as the highest centre that fits
    // is 600 - 25 = 575, so it takes 455, 515 and 575. The top row's pointer moves until its left
    // side is at 210, 10 beyond the column's right side at 200. The panel from y 200 to 450 sends
    // its neighbours to centres 165 and 485, again 10 clear of it.
    const Case cases[] = {
        {{at({100, 300}, S::Left), at({100, 500}, S::Left), at({900, 300}, S::Right)},
         {{0, 0}, {0, 0}, {0, 0}},
         "apart already, and the two edges keep to themselves"},
        {{at({100, 300}, S::Left), at({100, 310}, S::Left)}, {{0, -25}, {0, 25}}, "centred where the two would be"},
        {{at({100, 590}, S::Left)}, {{0, -15}}, "brought whole within the area"},
        {{at({100, 580}, S::Left), at({100, 580}, S::Left), at({100, 580}, S::Left)},
         {{0, -125}, {0, -65}, {0, -5}},
         "a pile at the top edge steps down from it, in the order given"},
        {{at({100, 550}, S::Left), at({150, 575}, S::Up)}, {{0, 0}, {160, 0}}, "the top row keeps clear of the column"},
        {{at({100, 300}, S::Left), at({150, 575}, S::Up)}, {{0, 0}, {0, 0}}, "a column below the row is no hindrance"},
        {{{Rect::FromCenterSize({300, 300}, {1200, 50}), S::None}}, {{200, 0}}, "wider than the area: centred in it"},
        {{at({100, 300}, S::Left), at({100, 360}, S::Left)},
         {{0, -135}, {0, 125}},
         "a panel in the way: each to the nearest room beside it",
         {{0, 200, 260, 250}}},
        {{at({900, 300}, S::Right)}, {{0, 0}}, "a panel on the other edge is not in the way", {{0, 0, 260, 600}}},
        {{at({100, 300}, S::Left)}, {{0, 0}}, "no room anywhere: left where it is", {{0, 0, 260, 600}}},
    };
    for (const Case& c : cases) {
        const std::vector<Vec2> shifts = SpreadEdgePointers(c.pointers, area, c.keepClear, 10);
        // Stops the test on a wrong count, as the loop below indexes both lists with the same i.
        ASSERT_EQ(shifts.size(), c.shifts.size()) << c.why;
        for (std::size_t i = 0; i < shifts.size(); ++i) {
            EXPECT_NEAR(shifts[i].x, c.shifts[i].x, 1e-3f) << c.why << ", pointer " << i;
            EXPECT_NEAR(shifts[i].y, c.shifts[i].y, 1e-3f) << c.why << ", pointer " << i;
        }
    }
}

// A rectangle is scaled about its centre before the comparison: {9, 0, 10, 10} at half size has
// its centre at 14 and reaches 2.5 to each side, so it starts at 11.5, beyond the other's end at
// 10.
TEST(PoiOverlays, OverlapForcesAndCrossingLeaderLines) {
    using M = PointOfInterestOverlay2Manager;
    EXPECT_TRUE(M::ScaleOverlapRect({0, 0, 10, 10}, 1, {0, 0, 10, 10}, 0.5f));
    EXPECT_FALSE(M::ScaleOverlapRect({0, 0, 10, 10}, 1, {9, 0, 10, 10}, 0.5f)) << "the half-size one starts at 11.5";
    EXPECT_FALSE(M::ScaleOverlapRect({0, 0, 10, 10}, 1, {10, 0, 10, 10}, 1)) << "touching is no overlap";

    using P = PointOfInterestOverlay2;
    // In turn: two diagonals crossing at (5, 5), parallels 1 apart, then two pairs on one line,
    // sharing 5 to 10 in the first and leaving a gap from 4 to 5 in the second.
    EXPECT_TRUE(P::SegmentsIntersect({0, 0}, {10, 10}, {0, 10}, {10, 0}));
    EXPECT_FALSE(P::SegmentsIntersect({0, 0}, {10, 0}, {0, 1}, {10, 1}));
    EXPECT_TRUE(P::SegmentsIntersect({0, 0}, {10, 0}, {5, 0}, {20, 0})) << "collinear and overlapping";
    EXPECT_FALSE(P::SegmentsIntersect({0, 0}, {4, 0}, {5, 0}, {20, 0}));
}

// A heading is signed: looking 45 degrees to the left gives -45, not 315. Looking straight down
// leaves no horizontal direction to measure, which is why the case with a pitch of 90 needs
// another axis to yield its 30.
TEST(Headings, FromNorthForEveryWayTheCameraLooks) {
    Runtime runtime(std::make_shared<ManualClock>());
    SceneObject& north = SceneObject::Create("North");
    SceneObject& eye = SceneObject::Create("Eye");
    struct Case {
        Vec3 euler;
        float heading;
    };
    // Yaw to the right is east; looking straight down follows the camera's up.
    for (const Case& c : {Case{{0, 0, 0}, 0}, Case{{0, 90, 0}, 90}, Case{{0, -45, 0}, -45}, Case{{90, 30, 0}, 30},
                          Case{{0, 179, 0}, 179}}) {
        eye.SetLocalEuler(c.euler);
        EXPECT_NEAR(HeadingFromNorth(north, eye), c.heading, 0.01f) << c.euler.x << " " << c.euler.y;
    }
    // Turning the north object shifts the zero: an eye at yaw 0 against a north at yaw 90 reads 0
    // - 90 = -90.
    north.SetLocalEuler({0, 90, 0});
    eye.SetLocalEuler({0, 0, 0});
    EXPECT_NEAR(HeadingFromNorth(north, eye), -90, 0.01f) << "north to the east: looking along z is west of it";
    // The percentage is of a full circle: 60 / 360 is 16.67 percent and gives 17, while 45 / 360
    // is exactly 12.5 and lands on the even 12.
    EXPECT_EQ(FieldOfViewPercent(60), 17);
    EXPECT_EQ(FieldOfViewPercent(45), 12) << "12.5 rounds to even";
}

// Two pairs of points fix the scale, turn and shift between the map and the world's x and z. Here
// (10, -10) in the world matches (200, -200) on the map, so one world unit is 20 map units with no
// turn.
TEST(RadarMap, TheSimilarityMapsReferencePointsOntoEachOtherAndBack) {
    RadarMapTransform t;
    const Vec2 m1(-100, 100), m2(100, -100);
    const Vec3 w1(2, 1, 3), w2(12, 1, -7);
    t.Calibrate(m1, m2, w1, w2);
    EXPECT_LT(glm::distance(t.World2LocalMap(w1), m1), 1e-3f);
    EXPECT_LT(glm::distance(t.World2LocalMap(w2), m2), 1e-3f);
    // The point lies (3, -4) from the first world point, so it maps to (-100 + 60, 100 - 80) =
    // (-40, 20). Its height of 7 is lost on the map, and the way back fills in 1.
    const Vec3 back = t.LocalMap2World(t.World2LocalMap({5, 7, -1}));
    EXPECT_NEAR(back.x, 5, 1e-3f);
    EXPECT_NEAR(back.z, -1, 1e-3f);
    EXPECT_FLOAT_EQ(back.y, 1) << "at the first world point's height";

    // A map turned a quarter against the world.
    RadarMapTransform turned;
    // World x runs along the map's y, so world z must run along the map's negative x: a turn, not
    // a mirroring. That is why 10 along z lands at (-10, 0).
    turned.Calibrate({0, 0}, {0, 10}, {0, 0, 0}, {10, 0, 0});
    EXPECT_NEAR(std::abs(turned.angleOffset), 90, 1e-3f);
    EXPECT_LT(glm::distance(turned.World2LocalMap({0, 0, 10}), Vec2(-10, 0)), 1e-3f);

    RadarMapTransform unset;
    // The two world points differ in height alone. Seen from above they are the same spot, and no
    // scale or angle can be derived from them.
    unset.Calibrate({0, 0}, {0, 10}, {1, 0, 1}, {1, 5, 1});
    EXPECT_EQ(unset.scale, 1) << "coinciding world points leave it as it was";
}

// A scene with one camera at the origin looking along z, a canvas the size of the window and three
// labelled points: Near and Far almost in line ahead, and Behind at the camera's back. The window
// is shared by the tests; the scene is rebuilt for each.
class Orientation : public Testing::EngineTest {
protected:
    Orientation() {
        if (!window) window = OpenWindow({.title = "tests", .size = {1280, 720}, .headless = true});
        RenderSystem::Start(*window);
        // The templates are written before the scene is loaded, because the overlays in it refer
        // to this one by path.
        WriteContent("templates/label.json", R"({"name": "Label", "rect": {"size": [120, 40]},
            "components": [{"type": "CanvasGroup"}, {"type": "PointOfInterestOverlay2item", "mCanvas": ".:CanvasGroup",
                            "mPoiText": "./Text:Label", "localizeText": false}],
            "children": [{"name": "Text", "components": [{"type": "Label"}]}]})");
        // Far lies 0.05 to the side at depth 8, which puts it only a few pixels from Near on the
        // screen, so their 120 wide labels overlap. Of the three, Far alone turns on
        // raycastTargetVisibility.
        LoadScene(R"([
            {"name": "Eye", "components": [{"type": "Camera", "fieldOfView": 60}]},
            {"name": "Hud", "rect": {"anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0], "size": [1280, 720]},
             "components": [{"type": "Canvas"}], "children": [{"name": "Labels", "rect": {"anchorMin": [0, 0], "anchorMax": [1, 1], "size": [0, 0]}}]},
            {"name": "Near", "position": [0, 0, 5], "components": [{"type": "PointOfInterestOverlay2",
              "poiTemplates": "templates/label", "mPoiCanvasParent": "/Hud/Labels:UiRect", "poiText": "Cafe", "checkIfInParentCanvas": false, "useLocalisation": false}]},
            {"name": "Far", "position": [0.05, 0, 8], "components": [{"type": "PointOfInterestOverlay2",
              "poiTemplates": "templates/label", "mPoiCanvasParent": "/Hud/Labels:UiRect", "poiText": "Park", "checkIfInParentCanvas": false, "useLocalisation": false,
              "raycastTargetVisibility": true}]},
            {"name": "Behind", "position": [0, 0, -5], "components": [{"type": "PointOfInterestOverlay2",
              "poiTemplates": "templates/label", "mPoiCanvasParent": "/Hud/Labels:UiRect", "poiText": "Back", "checkIfInParentCanvas": false}]}])");
        // Gives the labels time to be made and their fades time to finish, so each test starts
        // from a settled picture.
        RunFor(0.5);
    }
    static inline std::unique_ptr<Window> window;
    PointOfInterestOverlay2& Poi(std::string_view name) { return At<PointOfInterestOverlay2>(name); }
    // The label must exist already, as the result of Label() is used without a check.
    float AlphaOf(std::string_view name) { return Poi(name).Label()->Alpha(); }
};

// Two states are kept apart here. An overlapped label is Hidden: it stays active, dimmed to an
// alpha of 0.2. A point out of view or behind a wall loses its Visibility, and its label's object
// is switched off after the fade.
TEST_F(Orientation, TheNearerOfTwoOverlappingLabelsStaysWholeAndAWallHidesTheOther) {
    ASSERT_TRUE(Poi("/Near").Label());
    EXPECT_TRUE(Poi("/Near").Visibility());
    EXPECT_TRUE(Poi("/Far").Visibility());
    EXPECT_FALSE(Poi("/Behind").Visibility()) << "behind the camera";
    // The farther label must not come after the nearer one among their parent's children.
    EXPECT_FALSE(Poi("/Far").Label()->Owner().SiblingIndex() > Poi("/Near").Label()->Owner().SiblingIndex());
    EXPECT_FALSE(Poi("/Near").Hidden());
    EXPECT_TRUE(Poi("/Far").Hidden());
    EXPECT_NEAR(AlphaOf("/Near"), 1, 1e-3f);
    EXPECT_NEAR(AlphaOf("/Far"), 0.2f, 1e-3f);
    EXPECT_EQ(Poi("/Near").Label()->mPoiText->Text(), "Cafe");

    // The nearer label moves off; the other comes back whole.
    ObjectAt("/Near").SetPosition({3, 0, 5});
    RunFor(0.5);
    EXPECT_FALSE(Poi("/Far").Hidden());
    EXPECT_NEAR(AlphaOf("/Far"), 1, 1e-3f);

    // A wall between the camera and the far point fades its label out and switches it off.
    Make(
        R"({"name": "Wall", "position": [0, 0, 6.5], "components": [{"type": "BoxCollider", "size": [10, 10, 0.2]}]})");
    RunFor(0.5);
    EXPECT_FALSE(Poi("/Far").Visibility());
    EXPECT_FALSE(Poi("/Far").Label()->Owner().IsActive());
    EXPECT_TRUE(Poi("/Near").Visibility()) << "the near point stands in front of the wall";
}

// Near starts out of view, so that bringing it back raises onChange while the overlays are being
// updated. The handler then disables another overlay of the same pass, whose label must still fade
// out and not stay on the screen.
TEST_F(Orientation, AnOverlaySwitchedOffDuringThePassLeavesNoLabelBehind) {
    ObjectAt("/Near").SetPosition({0, 0, -5});
    RunFor(0.5);
    // Both starting states are asserted, since without them the later move would not produce the
    // change that this test is about.
    ASSERT_FALSE(Poi("/Near").Visibility());
    ASSERT_TRUE(Poi("/Far").Visibility());
    // The near label's coming into view switches the far overlay off, in the middle of the pass; its point stays.
    auto switchOff = Poi("/Near").onChange.Subscribe([&](bool on) {
        // Reacts to coming into view only. It disables the component and leaves the object active,
        // so the point itself remains in the scene.
        if (on) Poi("/Far").SetEnabled(false);
    });
    ObjectAt("/Near").SetPosition({0, 0, 5});
    RunFor(0.5);
    EXPECT_TRUE(Poi("/Near").Visibility());
    EXPECT_FALSE(Poi("/Far").Visibility());
    EXPECT_FALSE(Poi("/Far").Label()->Owner().IsActive()) << "its label faded out and went";
}

// The title goes through the table named by sourceLoc: the key PARK in Places becomes "The park"
// in the language set.
TEST_F(Orientation, AHubPointerWaitsForAMainCameraAndTakesItsTitleFromItsTable) {
    Service<Localisation>().LoadTable("Places", R"({"languages": [{"code": "en", "name": "English"}],
        "terms": {"PARK": {"en": "The park"}}})", "the test");
    Service<Localisation>().SetLanguage("en");
    WriteContent("templates/pointer.json", R"({"name": "Pointer", "rect": {"size": [100, 40]},
        "components": [{"type": "PoiHubItemUi", "titleLabel": "./Title:RichLabel"}],
        "children": [{"name": "Title", "components": [{"type": "RichLabel"}]}]})");
    Make(R"({"name": "Park", "position": [0, 0, 6], "components": [{"type": "PoiHubItem", "pointerTemplate": "templates/pointer",
        "pointerParent": "/Hud/Labels", "sourceLoc": "Places", "title": "PARK"}]})");
    RunFrames(3);
    // The pointer is made from its template in the frames just run, and the next line dereferences
    // it.
    ASSERT_TRUE(At<PoiHubItem>("/Park").Pointer());
    SceneObject& pointer = At<PoiHubItem>("/Park").Pointer()->Owner();
    EXPECT_EQ(pointer.Find("Title")->Require<RichLabel>().Text(), "The park");
    EXPECT_TRUE(pointer.IsActive()) << "no camera is tagged main: the pointer keeps its state";
    // The scene's camera carries no tag until here. Once it is the main camera, the point at (0,
    // 0, 6) falls in the middle of its view, and a pointer to something visible is switched off.
    ObjectAt("/Eye").SetTag("MainCamera");
    RunFrames(2);
    EXPECT_FALSE(pointer.IsActive()) << "the point is in the main camera's view";
}

// Checks both directions of the binding: from the variable to the label's toggle, and from the
// toggle's event to the variable.
TEST_F(Orientation, ABoundLabelAndItsVariableKeepTheSameState) {
    WriteContent("templates/switch_label.json", R"({"name": "Label", "rect": {"size": [120, 40]},
        "components": [{"type": "CanvasGroup"}, {"type": "PointOfInterestOverlay2item", "mCanvas": ".:CanvasGroup", "localizeText": false}],
        "children": [{"name": "Switch", "rect": {"size": [20, 20]}, "components": [{"type": "Toggle"}]}]})");
    WriteContent("data/Shown.json", R"({"type": "BooleanVariable", "defaultValue": true})");
    Make(R"({"name": "Lift", "position": [1, 0, 6], "components": [{"type": "PointOfInterestOverlay2", "poiTemplates": "templates/switch_label",
        "mPoiCanvasParent": "/Hud/Labels:UiRect", "checkIfInParentCanvas": false, "useLocalisation": false},
        {"type": "PoiBooleanBinding", "bindedValue": "data/Shown"}]})");
    auto& overlay = Poi("/Lift");
    EXPECT_FALSE(overlay.PoiObjectState()) << "enabled before its label exists, the binding leaves the label alone";
    // Time for the label to be made from the template; before that there is no toggle to carry a
    // state.
    RunFor(0.2);
    const auto shown = LoadAsset<Morvane::DataType::BooleanVariable>("data/Shown");
    // The variable is true by default, so it goes through false first to make the second call a
    // real change. LoadAsset must give the same instance that the binding holds, or these calls
    // would not reach it.
    shown->Set(false);
    shown->Set(true);
    EXPECT_TRUE(overlay.PoiObjectState()) << "the variable's change reaches the label";
    // Raises the event directly in place of a tap on the toggle.
    overlay.onPoiToggleClick.Raise(false);
    EXPECT_FALSE(shown->Value()) << "and the label's tap reaches the variable";
}

// The strip shows 300 units of a content 1920 wide. Turning the camera must scroll the content so
// that its heading stands in the middle, while the arrow turns by the same angle as the camera.
TEST_F(Orientation, TheCompassStripCentresTheHeadingAndTheArrowPointsNorth) {
    Make(R"({"name": "North"})");
    Make(R"({"name": "Strip", "rect": {"anchorMin": [0, 0], "anchorMax": [0, 0], "size": [300, 40]},
        "components": [{"type": "ScrollView", "content": "./Content:UiRect", "vertical": false},
                       {"type": "Compass", "northTarget": "/North", "scrollRect": ".:ScrollView"}],
        "children": [{"name": "Content", "rect": {"anchorMin": [0, 0], "anchorMax": [0, 1], "pivot": [0, 0.5], "size": [1920, 0]}}]})",
         &ObjectAt("/Hud"));
    Make(R"({"name": "Arrow", "components": [{"type": "NorthCameraArrowRotation", "northTarget": "/North"}]})",
         &ObjectAt("/Hud"));
    auto& compass = At<Compass>("/Hud/Strip");
    auto& view = At<ScrollView>("/Hud/Strip");
    for (float yaw : {0.0f, 90.0f, -120.0f}) {
        ObjectAt("/Eye").SetLocalEuler({0, yaw, 0});
        RunFrames(2);
        const float t = compass._h;
        // Headings from -180 to 180 run linearly over the part of the content between these two
        // fractions, 670 to 1310 of its 1920 units. Yaw 0 gives 0.515625, or 990 units in; yaw 90
        // gives about 0.599, or 1150.
        EXPECT_NEAR(t, 0.34895834f + (0.6822917f - 0.34895834f) * (yaw + 180) / 360, 1e-4f) << yaw;
        // The strip's fraction t stands in the middle of the view.
        const auto& content = At<UiRect>("/Hud/Strip/Content");
        // The content's left edge is brought into the strip's own coordinates, so that adding
        // width * t gives the place of the heading there, comparable with the strip's centre.
        const float contentX = ObjectAt("/Hud/Strip").PointToLocal(content.WorldCorners()[0]).x;
        const float width = content.Size().x;
        const float middle = At<UiRect>("/Hud/Strip").LocalRect().Center().x;
        EXPECT_NEAR(contentX + width * t, middle, 1.0f) << yaw;
        EXPECT_GT(view.NormalizedPosition().x, 0);
        const float arrow = ObjectAt("/Hud/Arrow").LocalEuler().z;
        // The remainder folds the difference into -180 to 180, so an arrow angle of 240 matches a
        // yaw of -120.
        EXPECT_NEAR(std::remainder(arrow - yaw, 360.0f), 0, 0.05f) << yaw;
    }
    EXPECT_NEAR(compass._h, compass.clampScroll.Map(-120, compass.clampScroll), 1) << "sanity";
}

// The order of mapItems decides, not the order in which the detectors are reported: C comes first
// in the reported list, but B stands before C among the items and wins. The chosen item supplies
// the picture, the height and the floor's value.
TEST_F(Orientation, TheFirstListedFloorThatHoldsThePlayerGivesTheMinimapItsPicture) {
    WriteContent("data/Floor.json", R"({"type": "StringVariable"})");
    WriteContent("data/A.json", R"({"type": "Sprite"})");
    WriteContent("data/B.json", R"({"type": "Sprite"})");
    WriteContent("data/C.json", R"({"type": "Sprite"})");
    Make(
        R"({"name": "Radar", "rect": {"size": [100, 100]}, "components": [{"type": "Image"}, {"type": "UiRadarMapBehaviour"}]})",
        &ObjectAt("/Hud"));
    Make(R"({"name": "Floors", "components": [{"type": "FloorMapManager", "tagFilter": "Player",
        "uiRadarMapBehaviours": ["/Hud/Radar:UiRadarMapBehaviour"], "currentEnumFloorValue": "data/Floor",
        "mapItems": [{"triggerDetection": "./A:TriggerDetection", "sprite": "data/A", "height": 1, "floorValue": "a"},
                     {"triggerDetection": "./B:TriggerDetection", "sprite": "data/B", "height": 2, "floorValue": "b"},
                     {"triggerDetection": "./C:TriggerDetection", "sprite": "data/C", "height": 3, "floorValue": "c"}]}],
        "children": [{"name": "A", "components": [{"type": "TriggerDetection"}]},
                     {"name": "B", "components": [{"type": "TriggerDetection"}]},
                     {"name": "C", "components": [{"type": "TriggerDetection"}]}]})");
    auto& player = Make(R"({"name": "Player", "tag": "Player"})");
    auto& other = Make(R"({"name": "Chair"})");
    using Morvane::Bindings::DetectorList;
    using Morvane::Bindings::TriggerDetection;
    auto detector = [&](std::string_view path) { return Handle<TriggerDetection>(At<TriggerDetection>(path)); };
    auto& radar = At<UiRadarMapBehaviour>("/Hud/Radar");
    const DetectorList cThenB{detector("/Floors/C"), detector("/Floors/B")};
    // The shared event is raised by hand, so no colliders or physics steps are needed. The list is
    // passed by address and lives until the end of the test.
    TriggerDetection::onObjectDetectionChange().Raise(Handle<SceneObject>(player), &cThenB);
    EXPECT_EQ(radar.Get<Image>()->sprite.Get(), LoadAsset<Sprite>("data/B").Get());
    EXPECT_FLOAT_EQ(radar.heightCheckDistance, 2);
    EXPECT_EQ(LoadAsset<Morvane::DataType::StringVariable>("data/Floor")->Value(), "b");

    // Another object, or leaving every floor, changes nothing.
    const DetectorList onlyA{detector("/Floors/A")};
    // Chair lacks the Player tag that tagFilter asks for. The null list on the next line stands
    // for a player inside no detector, and the last floor is kept.
    TriggerDetection::onObjectDetectionChange().Raise(Handle<SceneObject>(other), &onlyA);
    TriggerDetection::onObjectDetectionChange().Raise(Handle<SceneObject>(player), nullptr);
    EXPECT_EQ(LoadAsset<Morvane::DataType::StringVariable>("data/Floor")->Value(), "b");
    // A later detection of the player still takes effect, so the two ignored events have not
    // stopped the manager from listening.
    TriggerDetection::onObjectDetectionChange().Raise(Handle<SceneObject>(player), &onlyA);
    EXPECT_EQ(LoadAsset<Morvane::DataType::StringVariable>("data/Floor")->Value(), "a");
}
