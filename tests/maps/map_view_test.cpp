// The map page: placing places by distance and bearing, areas and lines, decluttering and the scale bar.

#include "engine/ui/label.h"
#include "maps/view/osm_layer.h"
#include "maps/view/scale_bar.h"
#include "maps/view/ui_gps_map.h"
#include "support/engine_test.h"
#include "ui/widgets/zoom_rect.h"

using namespace Engine;
using VornTools::GPS;

namespace {

// A square picture 1000 units wide standing for the box 48.85..48.86 north, 2.34..2.36 east, its corners marked.
const char* kMapScene =
    R"({"name": "Hud", "rect": {"anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0], "size": [1000, 1000]},
  "components": [{"type": "Canvas"}],
  "children": [
    {"name": "Map", "rect": {"size": [1000, 1000], "position": [500, 500]},
     "components": [{"type": "UiZoomRect", "minSize": 1, "maxSize": 4, "startSize": 1},
       {"type": "UiGpsMap", "origin1": {"originRect": "./NW:UiRect", "originCoord": {"latitude": 48.86, "longitude": 2.34}},
        "origin2": {"originRect": "./SE:UiRect", "originCoord": {"latitude": 48.85, "longitude": 2.36}},
        "mapLatitude": 48.855, "mapLongitude": 2.35,
        "layers": [{"name": "Shops", "layerParent": "./Shops", "layerItemTemplates": "templates/marker",
                    "commandBtn": "/Hud/ShopsButton", "tGroup": "/Hud/Cards:ToggleGroup", "displayWayAsPoint": false, "lineColor": "#336699",
                    "osmData": {"nodes": [
                       {"id": 1, "tags": [{"key": "name", "value": "Bakery"}, {"key": "shop", "value": "bakery"}], "latitude": 48.855, "longitude": 2.35,
                        "matrixInfo": {"distance": 1086.2, "duration": 61}},
                       {"id": 2, "tags": [{"key": "name", "value": "North edge"}], "latitude": 48.86, "longitude": 2.35},
                       {"id": 3, "tags": [{"key": "name", "value": "West edge"}], "latitude": 48.855, "longitude": 2.34},
                       {"id": 4, "tags": [{"key": "shop", "value": "kiosk"}], "latitude": 48.852, "longitude": 2.352},
                       {"id": 10, "latitude": 48.851, "longitude": 2.341}, {"id": 11, "latitude": 48.851, "longitude": 2.343},
                       {"id": 12, "latitude": 48.853, "longitude": 2.343}, {"id": 13, "latitude": 48.853, "longitude": 2.341}],
                     "ways": [
                       {"id": 20, "tags": [{"key": "name", "value": "Park"}, {"key": "colour", "value": "#00FF00"}],
                        "refIds": [{"refId": 10}, {"refId": 11}, {"refId": 12}, {"refId": 13}, {"refId": 10}]},
                       {"id": 21, "tags": [{"key": "name", "value": "Lane"}], "refIds": [{"refId": 10}, {"refId": 12}]}]}},
                   {"name": "Empty", "layerParent": "./Other", "commandBtn": "/Hud/EmptyButton", "osmData": {}}]}],
     "children": [
       {"name": "NW", "rect": {"anchorMin": [0, 1], "anchorMax": [0, 1], "size": [2, 2]}},
       {"name": "SE", "rect": {"anchorMin": [1, 0], "anchorMax": [1, 0], "size": [2, 2]}},
       {"name": "Shops", "rect": {"anchorMin": [0, 0], "anchorMax": [1, 1], "size": [0, 0]},
        "components": [{"type": "UiGpsMapOsmLayer"}]},
       {"name": "Other", "components": [{"type": "UiGpsMapOsmLayer"}]}]},
    {"name": "ShopsButton"}, {"name": "EmptyButton"},
    {"name": "Cards", "components": [{"type": "ToggleGroup", "allowSwitchOff": true}]},
    {"name": "Bar", "rect": {"anchorMin": [0, 0], "anchorMax": [0, 0], "size": [200, 10]},
     "components": [{"type": "MapScaleDisplay", "map": "/Hud/Map:UiGpsMap", "zoomBehaviour": "/Hud/Map:UiZoomRect",
                     "mText": "./Text:Label"}],
     "children": [{"name": "Text", "components": [{"type": "Label"}]}]}]})";

// In a binding textSuffix is put before the value and textPrefix after it, so "Bakery" reads
// "(Bakery)". A missing phone number has a substitute text and keeps its object shown; a missing
// website has none, so its object is hidden.
const char* kMarker = R"json({"name": "Marker", "rect": {"size": [20, 20]},
  "components": [{"type": "Toggle", "onValueChanged": [{"target": "./Panel", "call": "SetActive"}]},
                 {"type": "UiGpsMapOsmLayerItem", "toggle": ".:Toggle", "targetInfoPanel": "./Panel",
                  "textBindings": [{"tag": "name", "text": "./Panel:Label", "textSuffix": "(", "textPrefix": ")"},
                                   {"tag": "phone", "trBinding": "./Phone", "tagSubstitue": [{"tag": "phone", "value": "",
                                     "substituteText": {"entries": [{"language": "en", "text": "No phone"}]}}],
                                    "text": "./Phone:Label"},
                                   {"tag": "website", "trBinding": "./Web"}],
                  "imageBindings": [{"tag": "shop", "colorLocalizeSO": "data/ShopColours", "imagesColor": ["./Dot:Image"]}],
                  "matrixGo": "./Matrix", "distanceLabel": "./Matrix/Distance:RichLabel", "durationLabel": "./Matrix/Duration:RichLabel"}],
  "children": [{"name": "Panel", "components": [{"type": "Label"}]}, {"name": "Phone", "components": [{"type": "Label"}]}, {"name": "Web"},
               {"name": "Dot", "components": [{"type": "Image"}]},
               {"name": "Matrix", "children": [{"name": "Distance", "components": [{"type": "RichLabel"}]},
                                               {"name": "Duration", "components": [{"type": "RichLabel"}]}]}]})json";

// Builds the map page afresh for each test, with the marker template and the colour table written
// before the scene that refers to them.
class MapView : public Testing::EngineTest {
protected:
    MapView() {
        WriteContent("templates/marker.json", kMarker);
        // The bakery is listed twice on purpose: a lookup has to settle on one entry, and the
        // first is expected.
        WriteContent("data/ShopColours.json", R"({"type": "ColorLocalizeSO", "colorRefs": [{"id": "kiosk", "color": "#000000"},
            {"id": "bakery", "color": "#336699"}, {"id": "bakery", "color": "#FF0000"}]})");
        Make(kMapScene);
        RunFrames(3);
    }
    UiGpsMap& Map() { return At<UiGpsMap>("/Hud/Map"); }
    // Collects direct children of the layer by name, in child order. The pointers refer to
    // generated objects, so ask again after the map has been rebuilt.
    std::vector<SceneObject*> Made(std::string_view name) {
        std::vector<SceneObject*> found;
        for (SceneObject* child : ObjectAt("/Hud/Map/Shops").Children()) {
            if (child->Name() == name) found.push_back(child);
        }
        return found;
    }
};

}  // namespace

TEST_F(MapView, PlacesStandAtTheirDistanceAndBearingAndTheNorthAndEastEdgesAreOutside) {
    ASSERT_TRUE(Map().isInit);
    // 1000 units over the diagonal's great-circle length.
    EXPECT_NEAR(Map().mapScale, 1000 * std::sqrt(2.0f) / GPS::HaversineDistance({48.86f, 2.34f}, {48.85f, 2.36f}),
                0.5f);
    const auto markers = Made("Marker");
    // The bakery, the west edge, the park's centre and the lane's centre; not the north edge nor the unnamed kiosk.
    ASSERT_EQ(markers.size(), 4u);
    // The first marker is the bakery's, the first named node in the data. It has neither phone nor
    // website, so it shows both ways of handling a missing tag.
    EXPECT_EQ(markers[0]->Find("Panel")->Require<Label>().Text(), "(Bakery)");
    EXPECT_EQ(markers[0]->Find("Phone")->Require<Label>().Text(), "No phone");
    EXPECT_TRUE(markers[0]->Find("Phone")->IsActive());
    EXPECT_FALSE(markers[0]->Find("Web")->IsActive());
    // Measured from the north-west corner: east is +x, north is +y.
    const Vec3 bakery = markers[0]->LocalPosition();
    // The marker is placed from the north-west corner, not from the picture's centre. The bakery
    // is about 0.92 km away at 127 degrees; at some 769 units per km that is about 563 right and
    // 428 down. The square picture does not share the real box's proportions, so this is not the
    // centre although the coordinates are.
    const Vec2 expected = Vec2(ObjectAt("/Hud/Map/Shops").PointToLocal(ObjectAt("/Hud/Map/NW").Position())) +
                          UiGpsMap::UiGpsMapLayer::GetPointFromDistanceAndBearing(
                              GPS::HaversineDistance({48.86f, 2.34f}, {48.855f, 2.35f}),
                              GPS::bearingTo({48.86f, 2.34f}, {48.855f, 2.35f})) *
                              Map().mapScale;
    EXPECT_NEAR(bakery.x, expected.x, 0.01f);
    EXPECT_NEAR(bakery.y, expected.y, 0.01f);
}

TEST_F(MapView, AClosedWayIsAFilledAreaWithOnePointFewerAndAnOpenOneALine) {
    const auto loops = Made("WayLoop");
    const auto lines = Made("WayLine");
    ASSERT_EQ(loops.size(), 1u);
    ASSERT_EQ(lines.size(), 1u);
    const auto& fill = loops[0]->Require<UiTriangulator>();
    // The park refers to five nodes, the last repeating the first to close the way. The repeated
    // point is dropped, leaving four corners to fill.
    EXPECT_EQ(fill.Points().size(), 4u);
    // The park's own colour tag wins over the layer's lineColor; the lane below has no such tag
    // and takes the layer's colour.
    EXPECT_EQ(fill.GetColor(), (Color{0, 1, 0, 1}));
    EXPECT_EQ(lines[0]->Require<Polyline>().points.size(), 2u);
    EXPECT_EQ(lines[0]->Require<Polyline>().GetColor(), *ParseHtmlColor("#336699"));
    // The park's marker stands where its area's centre is.
    EXPECT_EQ(Vec2(Made("Marker")[2]->LocalPosition()), Vec2(loops[0]->LocalPosition()));
}

TEST_F(MapView, ButtonsShowOnlyForLayersWithDataAndRepopulatingRebuildsTheSameMarkers) {
    EXPECT_TRUE(ObjectAt("/Hud/ShopsButton").IsActive());
    EXPECT_FALSE(ObjectAt("/Hud/EmptyButton").IsActive());
    // The reset comes before Init() so that the map is populated again. The count of four markers
    // shows that the earlier ones were replaced, not added to.
    Map().ResetInitialization();
    Map().Init();
    RunFrames(1);
    EXPECT_EQ(Made("Marker").size(), 4u);
    EXPECT_EQ(Made("WayLoop")[0]->Require<UiTriangulator>().Points().size(), 4u) << "a second resolution adds nothing";

    // The layers' JSON reads back into the same places.
    const std::string json = Map().PrintPoiJson();
    Map().ParsePoiJson(json);
    Map().ResetInitialization();
    Map().Init();
    RunFrames(1);
    EXPECT_EQ(Made("WayLoop").size(), 1u);
    // Unreadable JSON must be reported as one error and not escape as an exception.
    Map().ParsePoiJson("{not json");
    EXPECT_EQ(TakeErrors().size(), 1u);
}

TEST_F(MapView, MarkersTooCloseForTheZoomAreHiddenAndATapPutsOneFirst) {
    auto& layer = At<UiGpsMapOsmLayer>("/Hud/Map/Shops");
    // The layer's real positions are overridden to make the distances exact: items 0 and 1 are 30
    // units apart, the other two far from both.
    for (auto& item : layer.m_Items) item->Owner().SetLocalPosition(Vec3(0));
    layer.m_Items[1]->Owner().SetLocalPosition(Vec3(30, 0, 0));
    layer.m_Items[2]->Owner().SetLocalPosition(Vec3(500, 0, 0));
    layer.m_Items[3]->Owner().SetLocalPosition(Vec3(-500, 0, 0));
    auto& zoom = At<Morvane::UiZoomRect>("/Hud/Map");
    zoom.SetZoomProperty(2.5f);  // half of the range
    // The required distance is 60 / zoom, reduced further by a fourth root as the zoom nears its
    // maximum. Here it is 24 x 0.841 = 20.2, stored squared as about 407. Item 1 is at 30 squared
    // = 900 and stays.
    EXPECT_NEAR(layer.cachedSqrDistance, std::pow(60 / 2.5f * std::pow(0.5f, 0.25f), 2), 1e-3);
    EXPECT_TRUE(layer.m_Items[0]->Owner().IsActive());
    EXPECT_TRUE(layer.m_Items[1]->Owner().IsActive()) << "30 units apart, past the 20 needed at this zoom";
    zoom.SetZoomProperty(1);
    // At the smallest zoom the full 60 units apply. 900 is less than 3600, so of the two close
    // markers the one later in the list is hidden.
    EXPECT_FLOAT_EQ(layer.cachedSqrDistance, 3600);
    EXPECT_FALSE(layer.m_Items[1]->Owner().IsActive());
    // The tap moves the marker to the front of the list, so the indices below have changed places:
    // 0 is now the tapped marker and 1 the former leader. Setting the zoom again applies the new
    // ranking.
    layer.m_Items[1]->Tap();
    zoom.SetZoomProperty(1);
    EXPECT_TRUE(layer.m_Items[0]->Owner().IsActive());
    EXPECT_FALSE(layer.m_Items[1]->Owner().IsActive()) << "the tapped one leads now";
    // At the maximum the reduction reaches 0, so no distance is required and each marker shows.
    zoom.SetZoomProperty(4);
    EXPECT_TRUE(std::ranges::all_of(layer.m_Items, [](const auto& item) { return item->Owner().IsActive(); }));
    // Frames have to pass before the scale is read; it is then 1 / zoom = 0.25.
    RunFrames(2);
    EXPECT_FLOAT_EQ(layer.m_Items[0]->Owner().LocalScale().x, 0.25f) << "markers keep their size on screen";
}

TEST_F(MapView, AMarkersPicturesTakeTheColourThatItsTagValueHasInTheTable) {
    std::map<std::int64_t, std::string> colours;
    // Keyed by the id of the place behind each marker, because list order changes with taps. Areas
    // and lines have markers too, with their way's id.
    for (const auto& item : At<UiGpsMapOsmLayer>("/Hud/Map/Shops").m_Items)
        colours[item->mResponse->id] = ToHexRgb(item->Owner().Find("Dot")->Require<Image>().GetColor());
    EXPECT_EQ(colours[1], "336699") << "the first entry for the bakery";
    // Guards the loop: with the bakery alone it would check nothing and still pass.
    ASSERT_GT(colours.size(), 1u);
    for (const auto& [id, colour] : colours) {
        if (id != 1) EXPECT_EQ(colour, "FFFFFF") << "a place without the tag keeps its picture as it was";
    }
}

TEST_F(MapView, OnePlacesCardIsOpenAtATime) {
    auto& zoom = At<Morvane::UiZoomRect>("/Hud/Map");
    zoom.SetZoomProperty(4);  // every marker shows
    RunFrames(2);
    const auto markers = Made("Marker");
    ASSERT_GE(markers.size(), 2u);
    // One click goes to both components, as each handles it itself: the toggle switches the card,
    // and the item reacts to the tap.
    const auto tap = [](SceneObject& marker) {
        PointerEventData click;
        marker.Require<Toggle>().OnPointerClick(click);
        marker.Require<UiGpsMapOsmLayerItem>().OnPointerClick(click);
    };
    // A card counts as open only when its toggle is on and its panel is active, so the two falling
    // out of step would show up here.
    const auto open = [&](SceneObject* marker) {
        return marker->Require<Toggle>().IsOn() && marker->Require<UiGpsMapOsmLayerItem>().targetInfoPanel->IsActive();
    };
    tap(*markers[0]);
    RunFrames(2);
    EXPECT_TRUE(open(markers[0]));
    tap(*markers[1]);
    RunFrames(2);
    EXPECT_TRUE(open(markers[1]));
    EXPECT_FALSE(markers[0]->Require<Toggle>().IsOn()) << "the second card takes the first one's place";
    EXPECT_FALSE(markers[0]->Require<UiGpsMapOsmLayerItem>().targetInfoPanel->IsActive());
    // Closing the last open card is possible only because the group is set to allowSwitchOff;
    // without it one toggle would have to stay on.
    tap(*markers[1]);
    EXPECT_FALSE(open(markers[1])) << "a second tap on the same place closes its card";
}

TEST(PlaceCard, TheCardTakesTheFirstSideOfItsPinThatIsOnTheScreenAndClearOfThePanels) {
    const Rect screen{0, 0, 1000, 600};
    // The card starts 10 units right of and above its pin. Mirrored to the left its right edge is
    // at 490, so it begins at 290: a shift of -220. Mirrored downwards its top is at 290 and its
    // bottom at 190: -120. The 600 wide card would begin at -110 when mirrored, so it is pushed
    // back by its overhang, 1110 - 1000.
    const Rect card{510, 310, 200, 100};  // above and to the right of a pin at (500, 300)
    struct Case {
        Rect card;
        Vec2 pin;
        std::vector<Rect> keepClear;
        Vec2 shift;
        const char* why;
    };
    const Case cases[] = {
        {card, {500, 300}, {}, {0, 0}, "room as designed"},
        {card, {500, 300}, {{650, 350, 350, 250}}, {-220, 0}, "a panel at the top right: across to the left"},
        {card, {500, 300}, {{300, 350, 700, 250}}, {0, -120}, "a panel along the top: down below the pin"},
        {card, {500, 300}, {{300, 350, 700, 250}, {650, 0, 350, 600}}, {-220, -120}, "and one down the right: both"},
        {{890, 310, 200, 100}, {880, 300}, {}, {-220, 0}, "off the right edge: turned over"},
        {{510, 310, 600, 100}, {500, 300}, {}, {-110, 0}, "wider than the room on either side: pushed inside"},
        {card, {500, 300}, {{0, 0, 1000, 600}}, {0, 0}, "a panel over everything: placed as if there were none"},
    };
    for (const Case& c : cases) EXPECT_EQ(CardShift(c.card, c.pin, screen, c.keepClear), c.shift) << c.why;
}

TEST_F(MapView, EachLayerRanksOnlyItsOwnMarkersSoATappedPlaceKeepsItsCard) {
    auto& shops = At<UiGpsMapOsmLayer>("/Hud/Map/Shops");
    auto& other = At<UiGpsMapOsmLayer>("/Hud/Map/Other");
    // The second layer has no data of its own, so its marker is made from the template and
    // registered by hand.
    SceneObject& cafe = Instantiate(*LoadAsset<Template>("templates/marker"), &ObjectAt("/Hud/Map/Other"));
    other.AddItem(cafe.Require<UiGpsMapOsmLayerItem>());
    for (auto& item : shops.m_Items) item->Owner().SetLocalPosition(Vec3(-400, 0, 0));
    shops.m_Items[0]->Owner().SetLocalPosition(Vec3(0, 0, 0));
    shops.m_Items[1]->Owner().SetLocalPosition(Vec3(300, 0, 0));
    // The cafe is 20 units from the first shop, well inside the 60 required at zoom 1. If both
    // layers shared one ranking, one of the two would be hidden.
    cafe.SetLocalPosition(Vec3(20, 0, 0));
    auto& zoom = At<Morvane::UiZoomRect>("/Hud/Map");
    zoom.SetZoomProperty(1);  // 60 units apart at least
    EXPECT_TRUE(shops.m_Items[0]->Owner().IsActive());
    EXPECT_TRUE(cafe.IsActive()) << "20 units from a shop, but of another layer";

    // A tap on the cafe opens its card; the next zoom step must not hide it for the shop beside it.
    const auto tap = [](SceneObject& marker) {
        PointerEventData click;
        marker.Require<Toggle>().OnPointerClick(click);
        marker.Require<UiGpsMapOsmLayerItem>().OnPointerClick(click);
    };
    tap(cafe);
    // About 49 units are still required at this zoom, more than the 20 between cafe and shop, so
    // the pair would still collide in a shared ranking.
    zoom.SetZoomProperty(1.2f);
    RunFrames(2);
    EXPECT_TRUE(cafe.IsActive());
    EXPECT_TRUE(cafe.Require<UiGpsMapOsmLayerItem>().targetInfoPanel->IsActive()) << "the card just opened stays open";
    EXPECT_TRUE(shops.m_Items[0]->Owner().IsActive());

    // Travel figures are written as whole numbers with no grouping, in any language.
    const auto bakery = std::ranges::find_if(shops.m_Items, [](const auto& item) { return item->mResponse->id == 1; });
    ASSERT_NE(bakery, shops.m_Items.end());
    tap((*bakery)->Owner());
    const auto& marker = **bakery;
    EXPECT_TRUE(marker.matrixGo->IsActive());
    // Both figures are rounded up: 1086.2 becomes 1087, and 61 seconds become 2 minutes.
    EXPECT_EQ(marker.distanceLabel->Text(), "1087m");
    EXPECT_EQ(marker.durationLabel->Text(), "2min");
}

TEST_F(MapView, TheScaleBarPicksATidyDistance) {
    // Exactly 1000 m for 200 units, 1400 m, and the two ends of the range.
    const std::vector<float> multipliers{1, 1.5f, 2.5f, 3, 5, 7.5f, 8, 9};
    const MapScaleDisplay bar;
    struct Case {
        float target;
        float metres;
        const char* label;
    };
    // Candidates are the multipliers times powers of ten, and the nearest one wins: 1400 is closer
    // to 1500 than to 1000, and 260 closer to 250 than to 300. Targets beyond the range get its
    // end, 1 m or 900 km. From 1000 m on, the label changes to kilometres.
    for (const Case& c : {Case{1000, 1000, "1 Km"}, Case{1400, 1500, "1.5 Km"}, Case{0.5f, 1, "1 m"},
                          Case{2e6f, 9e5f, "900 Km"}, Case{7.4f, 7.5f, "7.5 m"}, Case{260, 250, "250 m"}}) {
        const auto choice = MapScaleDisplay::Choose(c.target, multipliers, bar.units);
        EXPECT_FLOAT_EQ(choice.metres, c.metres) << c.target;
        EXPECT_EQ(choice.label, c.label) << c.target;
    }
    // On the page: metres per unit from the reference points, and the bar sized to its distance.
    auto& display = At<MapScaleDisplay>("/Hud/Bar");
    const float m = display.MapSizeInCanvasInMeterPerPixel();
    // The bar was designed 200 units wide, so the target is what 200 units cover. The chosen
    // distance then sets the real width, metres / m, which is usually not 200.
    const auto choice = MapScaleDisplay::Choose(m * 200, multipliers, bar.units);
    EXPECT_NEAR(At<UiRect>("/Hud/Bar").Size().x, choice.metres / m, 0.01f);
    EXPECT_EQ(At<Label>("/Hud/Bar/Text").Text(), choice.label);
    // At twice the zoom a canvas unit covers half the ground.
    At<Morvane::UiZoomRect>("/Hud/Map").SetZoomProperty(2);
    EXPECT_NEAR(display.MapSizeInCanvasInMeterPerPixel(), m / 2, m * 1e-3);
}

TEST_F(MapView, AFilledAreaCoversItsRectangleFromThePivot) {
    auto& shape = Make(R"({"name": "Area", "rect": {"size": [100, 50]}, "components": [
        {"type": "UiTriangulator", "relativeSize": true, "m_points": [[0, 0], [1, 0], [1, 1], [0, 1]]}]})",
                       &ObjectAt("/Hud"));
    const UiMesh& mesh = shape.Require<UiTriangulator>().Mesh();
    ASSERT_EQ(mesh.vertices.size(), 4u);
    EXPECT_EQ(mesh.indices.size(), 6u);
    // With relativeSize the points are fractions of the rectangle, measured from its pivot. For a
    // pivot in the middle, (0, 0) becomes (-0.5 x 100, -0.5 x 50) = (-50, -25). Four corners make
    // two triangles, hence six indices.
    EXPECT_EQ(Vec2(mesh.vertices[0].position), Vec2(-50, -25));
    EXPECT_EQ(Vec2(mesh.vertices[2].position), Vec2(50, 25));
    // Two points enclose no area, so the mesh must have no triangles left over from the earlier
    // shape.
    shape.Require<UiTriangulator>().SetPoints({{0, 0}, {1, 1}});
    EXPECT_TRUE(shape.Require<UiTriangulator>().Mesh().indices.empty());
}

TEST_F(MapView, ZoomingAboutAPointKeepsTheLayersOnThePicture) {
    auto& zoom = At<Morvane::UiZoomRect>("/Hud/Map");
    // A function rather than a stored value, because the corner moves with the zoom and has to be
    // read afterwards.
    const auto corner = [&] { return At<UiRect>("/Hud/Map").WorldCorners()[1]; };  // the picture's north-west corner
    zoom.SetZoom(Vec2(700, 300), 2.5f, nullptr);
    RunFrames(1);
    const Vec3 nw = ObjectAt("/Hud/Map/NW").Position();
    EXPECT_NEAR(nw.x, corner().x, 0.5f);
    EXPECT_NEAR(nw.y, corner().y, 0.5f);
    // The layer is stretched over the whole picture by its anchors, so its corner must coincide
    // with the picture's after zooming about an off-centre point.
    const Vec3 shopsCorner = At<UiRect>("/Hud/Map/Shops").WorldCorners()[1];
    EXPECT_NEAR(shopsCorner.x, corner().x, 0.5f);
    EXPECT_NEAR(shopsCorner.y, corner().y, 0.5f);
    // The picture itself is drawn where its rectangle now stands: its mesh follows the moved pivot.
    Make(R"({"name": "Picture", "rect": {"size": [100, 100]}, "components": [{"type": "Image"}]})", &ObjectAt("/Hud"));
    auto& picture = At<Image>("/Hud/Picture");
    const float before = picture.Mesh().vertices[0].position.x;
    // Moving the pivot from the middle to the lower left corner shifts the left edge in local
    // coordinates from -50 to 0, which is the expected difference of 50. A mesh kept from before
    // would still start at -50.
    At<UiRect>("/Hud/Picture").SetPivot({0, 0});
    EXPECT_NEAR(picture.Mesh().vertices[0].position.x, before + 50, 1e-3f);
}
