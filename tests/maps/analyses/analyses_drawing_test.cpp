// Where the analyses stand on the map, how open data is read, and how rings, areas, paths and routes are drawn.

#include <nlohmann/json.hpp>

#include "engine/core/maths/color.h"
#include "engine/ui/controls.h"
#include "engine/ui/label.h"
#include "maps/analyses/localize_areas.h"
#include "maps/analyses/localize_isochrones.h"
#include "maps/analyses/localize_routes.h"
#include "maps/analyses/open_data.h"
#include "maps/view/ui_gps_map.h"
#include "support/engine_test.h"

using namespace Engine;
using testing::ElementsAre;

namespace {

// Follows the analyses from their input to what stands on screen. The projection and the key path
// reader are tested on plain values; the open-data test writes content files and loads a set from
// them; the rest share a fixture that builds a whole map with rings, areas, paths and directions.
// Each of those tests gets a fixture of its own, so it may switch rings, resize the map or unset
// references without disturbing the next. Expected positions follow from the map's box and its
// size in units.
TEST(MapProjection, PlacesACoordinateLinearlyBetweenTheReferencePoints) {
    const MorvaneMap::MapProjection projection{{10.2f, 20.0f}, {10.0f, 20.4f}, {1000, 500}};
    struct Case {
        Vec2 coord, expected;
    };
    // A coordinate holds latitude in x and longitude in y, while a position has x to the east and
    // y to the north, counted from the map's centre. The first reference point is the upper left
    // corner, so on a map of 1000 by 500 it lands at -500, 250, and the midpoint 10.1, 20.2 lands
    // at 0, 0.
    for (const Case& c :
         {Case{{10.1f, 20.2f}, {0, 0}}, Case{{10.2f, 20.0f}, {-500, 250}}, Case{{10.0f, 20.4f}, {500, -250}}}) {
        const Vec2 at = projection.Position(c.coord);
        EXPECT_NEAR(at.x, c.expected.x, 0.01f) << c.coord.x << ", " << c.coord.y;
        EXPECT_NEAR(at.y, c.expected.y, 0.01f) << c.coord.x << ", " << c.coord.y;
    }
}

TEST(JsonOpenDataConverter, ReadsKeyPathsAndGivesTheDefaultForWhatIsNotThere) {
    const Json node = Json::parse(R"({"name": "Halles", "geometry": {"coordinates": [[2.3, 48.8], [2.4, 48.9]]},
        "features": [{"name": "first", "rank": 12}, {"name": "second"}], "a": {"b": true}})");
    JsonOpenDataConverter converter;
    struct Case {
        const char* key;
        const char* expected;
    };
    // A segment that is a number picks an element of a list, counted from 0, and an empty segment
    // is passed over, so "a..b" reads as "a.b". A value that is not text comes back as compact
    // JSON: the rank 12 as "12", the coordinates without their spaces. "7" and "-1" find nothing
    // because the root is an object, not a list.
    for (const Case& c : {Case{"name", "Halles"}, Case{"geometry.coordinates", "[[2.3,48.8],[2.4,48.9]]"},
                          Case{"features.1.name", "second"}, Case{"features.0.rank", "12"}, Case{"a..b", "true"},
                          Case{"missing", "d"}, Case{"7", "d"}, Case{"-1", "d"},
                          // Below the first segment the default is empty text.
                          Case{"features.2", ""}, Case{"features.-1", ""}, Case{"features.2.name", ""},
                          Case{"name.deeper", ""}, Case{"a.c", ""}}) {
        EXPECT_EQ(converter.GetJsonValue(node, c.key, "d"), c.expected) << c.key;
    }
    // The separator is read at each call, so the same converter can change it between two reads.
    converter.keySeparator = "/";
    EXPECT_EQ(converter.GetJsonValue(node, "features/0/name", ""), "first");
}

class OpenDataSets : public Testing::EngineTest {};

TEST_F(OpenDataSets, AreConvertedRecordByRecordAndAConverterWithoutANameKeyMakesNone) {
    WriteContent("opendata/places.geojson",
                 R"([{"properties": {"name": "Halles", "lat": 48.86}, "geometry": [[2.3, 48.8]]},
                                                 {"properties": {"name": "Gare"}}])");
    // Two converters in one file: an asset's path names one of them after the "#". The second is
    // left without keys on purpose, for the last part of the test.
    WriteContent("data/Readers.json", R"({"type": "JsonOpenDataConverter", "assets": {
        "Named": {"nameKey": "properties.name", "latKey": "properties.lat",
                  "payloads": [{"name": "PathCoords", "key": "geometry"}]},
        "Nameless": {}}})");
    WriteContent("data/Places.json",
                 R"({"type": "OpenDataSO", "IN": "opendata/places.geojson", "converter": "data/Readers#Named"})");
    const auto set = LoadAsset<OpenDataSO>("data/Places");
    set->Convert();
    ASSERT_EQ(set->datas.size(), 2u);
    EXPECT_EQ(set->datas[0].name, "Halles");
    EXPECT_EQ(set->datas[0].coordLat, "48.86");
    EXPECT_EQ(set->datas[0].coordLon, "") << "no longitude key, no longitude";
    EXPECT_EQ(*set->datas[0].Payload("PathCoords"), "[[2.3,48.8]]");
    // The second record has no geometry, yet its payload exists and holds empty text; a null
    // pointer here would crash the test rather than fail it.
    EXPECT_EQ(*set->datas[1].Payload("PathCoords"), "");

    // The set still holds two records from the first conversion, so the empty list below shows
    // that converting replaces the old records even when it makes no new ones.
    set->converter = LoadAsset<AOpenDataConverterSO>("data/Readers#Nameless");
    set->Convert();
    EXPECT_TRUE(set->datas.empty());
    // The set has two nodes, and two errors are logged.
    EXPECT_EQ(TakeErrors().size(), 2u);
}

// A map over the box 48.854..48.846 north, 2.344..2.356 east, whose setup points lie about 1.2 km apart, with two
// stored rings, districts, paths and the directions.
const char* kMap =
    R"({"name": "Hud", "rect": {"anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0], "size": [1000, 1000]},
  "components": [{"type": "Canvas"}],
  "children": [
    {"name": "Map", "rect": {"size": [1000, 1000], "position": [500, 500]},
     "components": [
       {"type": "UiGpsMap", "origin1": {"originRect": "./NW:UiRect", "originCoord": {"latitude": 48.854, "longitude": 2.344}},
        "origin2": {"originRect": "./SE:UiRect", "originCoord": {"latitude": 48.846, "longitude": 2.356}},
        "mapLatitude": 48.85, "mapLongitude": 2.35},
       {"type": "LocalizeDirections", "map": ".:UiGpsMap", "parentGo": "./Route", "loopTime": 1,
        "lineBackground": "./Route/Whole:Polyline", "lineForeground": "./Route/Walked:Polyline",
        "progressPathRectTr": "./Route/Walker:UiRect", "startPathRectTr": "./Route/Start:UiRect"}],
     "children": [
       {"name": "NW", "rect": {"anchorMin": [0, 1], "anchorMax": [0, 1], "size": [2, 2]}},
       {"name": "SE", "rect": {"anchorMin": [1, 0], "anchorMax": [1, 0], "size": [2, 2]}},
       {"name": "Route", "active": false, "children": [
         {"name": "Whole", "components": [{"type": "Polyline"}]}, {"name": "Walked", "components": [{"type": "Polyline"}]},
         {"name": "Walker", "rect": {"size": [8, 8]}}, {"name": "Start", "rect": {"size": [8, 8]}}]},
       {"name": "Rings", "components": [{"type": "LocalizeIsochrones", "map": "..:UiGpsMap",
         "lineTemplate": "templates/ring", "lineUiTemplate": "templates/row", "lineUiParent": "/Hud/Legend",
         "UiParent": "/Hud/Legend",
         "isochrones": [
           {"time": 5, "distance": 250, "color": "#2E7D32",
            "coords": [[48.851, 2.35], [48.85, 2.349], [48.849, 2.35], [48.85, 2.351], [48.851, 2.35]]},
           {"time": 10, "distance": 500, "color": {"UseConstant": false}, "coords": [[48.85, 2.35]]}]}]},
       {"name": "Districts", "components": [{"type": "LocalizeAreas", "map": "..:UiGpsMap", "openDataSO": "data/Sets#Areas",
         "color": "#7E57C2", "parentTr": ".", "areaTemplate": "templates/area"}]},
       {"name": "Paths", "components": [{"type": "LocalizePaths", "map": "..:UiGpsMap", "openDataSO": "data/Sets#Paths",
         "parentTr": ".", "lineRendererTemplate": "templates/path"}]}]},
    {"name": "Legend"}]})";

// Areas: one all in range, one with two rings of which one lies far away, one partly in range and one far away.
// Paths: green, of no colour, of a colour that is not one, and far away.
const char* kSets = R"({"type": "OpenDataSO", "assets": {
  "Areas": {"datas": [
    {"name": "Inside", "payloads": [{"key": "PathCoords", "value": "[[[2.349,48.851],[2.351,48.851],[2.351,48.849],[2.349,48.849]]]"}]},
    {"name": "Twice", "payloads": [{"key": "PathCoords", "value": "[[[2.35,48.85],[2.352,48.85],[2.352,48.852]],[[3.5,49.5],[3.6,49.5],[3.6,49.6]]]"}]},
    {"name": "Partly", "payloads": [{"key": "PathCoords", "value": "[[[2.35,48.85],[2.35,48.86],[2.34,48.87],[2.36,48.85]]]"}]},
    {"name": "None", "payloads": [{"key": "Other", "value": "[]"}]},
    {"name": "Inside", "payloads": [{"key": "PathCoords", "value": "[[[2.349,48.851],[2.351,48.851],[2.351,48.849],[2.349,48.849]]]"}]}]},
  "Paths": {"datas": [
    {"name": "Green", "payloads": [{"key": "PathCoords", "value": "[[2.345,48.85],[2.355,48.85]]"}, {"key": "Color", "value": "00ff00"}]},
    {"name": "Plain", "payloads": [{"key": "PathCoords", "value": "[[2.35,48.846],[2.35,48.854]]"}]},
    {"name": "Odd", "payloads": [{"key": "PathCoords", "value": "[[2.35,48.846],[2.35,48.854]]"}, {"key": "Color", "value": "zz"}]},
    {"name": "Far", "payloads": [{"key": "PathCoords", "value": "[[3.5,49.5],[3.6,49.6]]"}, {"key": "Color", "value": "0000ff"}]},
    {"name": "Broken", "payloads": [{"key": "PathCoords", "value": "{\"not\": \"a list\"}"}]}]}}})";

class MapAnalyses : public Testing::EngineTest {
protected:
    // The sets and templates are written before the map that names them is made, and two frames
    // then run so that the tests find the drawings built. The box is 0.008 degrees high and 0.012
    // wide on 1000 by 1000 units, so 0.001 degrees is 125 units of latitude or 83.3 of longitude.
    MapAnalyses() {
        WriteContent("data/Sets.json", kSets);
        WriteContent("templates/ring.json", R"({"name": "Ring", "children": [
            {"name": "Fill", "components": [{"type": "UIIsochroneImage"}]},
            {"name": "Line", "components": [{"type": "Polyline"}]}]})");
        WriteContent("templates/row.json", R"({"name": "Row", "components": [{"type": "Toggle"},
            {"type": "ToggleSkinUiGraphics", "graphicList": [{"graphic": "./Label:Label", "On": "#000000", "Off": "#FFFFFF"}]}],
            "children": [{"name": "Plain", "components": [{"type": "Label"}]}, {"name": "Label", "components": [{"type": "RichLabel"}]}]})");
        WriteContent("templates/area.json", R"({"name": "Area", "children": [
            {"name": "Fill", "components": [{"type": "UIIsochroneImage"}]}, {"name": "Line", "components": [{"type": "Polyline"}]},
            {"name": "Name", "components": [{"type": "RichLabel"}]}]})");
        WriteContent("templates/path.json", R"({"name": "Path", "components": [{"type": "Polyline"}]})");
        Make(kMap);
        RunFrames(2);
    }
    LocalizeIsochrones& Rings() { return At<LocalizeIsochrones>("/Hud/Map/Rings"); }
    LocalizeDirections& Directions() { return At<LocalizeDirections>("/Hud/Map"); }
};

TEST_F(MapAnalyses, RingsGetALegendRowEachAndStartHiddenUntilTheirRowShowsThem) {
    const auto& rings = Rings().isochrones;
    ASSERT_EQ(rings.size(), 2u);
    EXPECT_EQ(rings[0].instanceUi->FindInChildren<RichLabel>()->Text(), "5min - 250m") << "on the first rich label";
    // The row's plain label comes first among its children and stays empty, which shows that the
    // text goes by the kind of label and not by its place.
    EXPECT_EQ(rings[0].instanceUi->Find("Plain")->Require<Label>().Text(), "");
    EXPECT_FALSE(rings[0].instanceGo->IsActive());
    EXPECT_EQ(rings[0].lineRenderer->Owner().Name(), "LineRenderer_250m_5min");
    EXPECT_EQ(rings[0].lineRenderer->GetColor(), *ParseHtmlColor("#2E7D32"));
    // The fill is the line's colour at a quarter of its opacity, so the map shows through.
    EXPECT_FLOAT_EQ(rings[0].image->GetColor().a, 0.25f);
    EXPECT_EQ(rings[1].lineRenderer->GetColor(), Colors::Magenta) << "a variable reference without a variable";

    // Only the row is touched here; the ring must follow it, and the other ring must stay hidden.
    rings[0].instanceUi->Require<Toggle>().SetIsOn(true);
    EXPECT_TRUE(rings[0].instanceGo->IsActive());
    EXPECT_FALSE(rings[1].instanceGo->IsActive());
    Rings().Toggle(true);
    EXPECT_TRUE(rings[1].instanceGo->IsActive());
    // A second Init must find the rings already built; otherwise the legend would hold four rows
    // instead of two.
    Rings().Init();
    EXPECT_EQ(ObjectAt("/Hud/Legend").Children().size(), 2u) << "the rings are built once";
}

TEST_F(MapAnalyses, ARingFillsOnePointFewerThanItsLineAndASinglePointDrawsNothing) {
    Rings().Toggle(true);
    RunFrames(1);
    const auto& ring = Rings().isochrones[0];
    // The stored ring is closed, its fifth point repeating the first. The line keeps all five to
    // meet its own start, while the fill drops the last one.
    EXPECT_EQ(ring.lineRenderer->points.size(), 5u);
    EXPECT_EQ(ring.image->Vertices().size(), 4u);
    // The line passes through the ring's points: its first is the north point, 125 units above the centre.
    EXPECT_NEAR(ring.lineRenderer->points[0].y, 125, 0.5f);
    // Four corners are cut into two triangles of three indices each. The ring of one point has no
    // corner left once its last is dropped, so it gets no triangle.
    EXPECT_EQ(ring.image->Mesh().indices.size(), 6u);
    EXPECT_TRUE(Rings().isochrones[1].lineRenderer->points.empty());
    EXPECT_TRUE(Rings().isochrones[1].image->Mesh().indices.empty());

    const int builds = ring.image->BuildCount();
    RunFrames(3);
    // The mesh is asked for before the count is compared, so that a rebuild put off until the mesh
    // is needed would be counted too.
    ring.image->Mesh();
    EXPECT_EQ(ring.image->BuildCount(), builds) << "an unchanged ring on an unchanged map is not cut up again";
    // The reference points are anchored to the map's corners and move with its size. At 800 units,
    // 0.001 degrees of latitude is 100 units instead of 125, so the north point drops to 100 and
    // the fill is cut once more.
    ObjectAt("/Hud/Map").Require<UiRect>().SetSizeDelta({800, 800});
    RunFrames(1);
    ring.image->Mesh();
    EXPECT_EQ(ring.image->BuildCount(), builds + 1);
    EXPECT_NEAR(ring.lineRenderer->points[0].y, 100, 0.5f);
}

TEST_F(MapAnalyses, AFillsTextureSpansItsVerticesAndTheOriginAndFewerThanThreeShowNothing) {
    auto& fill = Make(R"({"name": "Fill", "components": [{"type": "UIIsochroneImage"}]})", &ObjectAt("/Hud"))
                     .Require<UIIsochroneImage>();
    fill.SetVertices({{10, 10}, {20, 10}, {20, 20}});
    const UiMesh& mesh = fill.Mesh();
    ASSERT_EQ(mesh.vertices.size(), 3u);
    // The texture's box takes in the origin as well as the vertices, here 0 to 20 both ways: the
    // corner at 10, 10 gets 10 / 20 = 0.5. Over the vertices alone it would get 0, 0.
    EXPECT_EQ(mesh.vertices[0].uv, Vec2(0.5f, 0.5f));
    EXPECT_EQ(mesh.vertices[2].uv, Vec2(1, 1));
    EXPECT_EQ(mesh.indices.size(), 3u);
    // The triangle from before must go too: with two vertices the indices become empty instead of
    // keeping the last valid shape.
    fill.SetVertices({{10, 10}, {20, 10}});
    EXPECT_TRUE(fill.Mesh().indices.empty());
}

TEST_F(MapAnalyses, EveryDrawingPlacesACoordinateAlikeAndWithoutAMapNowhere) {
    // Taken once while the map is whole and used for all three drawings, which must match it
    // exactly, not just nearly.
    const MorvaneMap::MapProjection projection = MorvaneMap::ProjectionOf(&At<UiGpsMap>("/Hud/Map"));
    const Vec2 coord(48.851f, 2.352f);
    for (const char* path : {"/Hud/Map/Rings", "/Hud/Map/Districts", "/Hud/Map/Paths"}) {
        auto& drawing = *ObjectAt(path).Get<LocalizeOnMap>();
        EXPECT_EQ(drawing.CoordPositionOnMap(coord), projection.Position(coord)) << path;
        EXPECT_EQ(drawing.PercentScreenPosition(coord), projection.Percent(coord)) << path;
        // The ratio keeps its sign: from the north point to the south one, latitude changes by
        // about -0.008.
        EXPECT_FLOAT_EQ(drawing.RatioLat(), projection.second.x - projection.first.x) << path;
        // Unset only after the comparisons above, as from here on each answer is zero, with no
        // error.
        drawing.map = nullptr;
        EXPECT_EQ(drawing.CoordPositionOnMap(coord), Vec2(0)) << path;
        EXPECT_EQ(drawing.PercentScreenPosition(coord), Vec2(0)) << path;
        EXPECT_EQ(drawing.RatioLon(), 0) << path;
        EXPECT_EQ(drawing.MapSize(), Vec2(0)) << path;
    }
}

TEST_F(MapAnalyses, AreasAreDrawnThroughTheirPointsInRangeAndLabelledOnce) {
    const auto& areas = At<LocalizeAreas>("/Hud/Map/Districts").areas;
    std::vector<std::string> names;
    for (const auto& area : areas) names.push_back(area.name);
    // Of five records, the repeated "Inside" and "None", which has no outline, give no area.
    // "Twice" stays because one of its two rings is near.
    EXPECT_THAT(names, ElementsAre("Inside", "Twice", "Partly")) << "a record listed twice is drawn once";
    // Being in range is wider than being inside the box: 48.86 lies north of the box's edge at
    // 48.854, about 1.1 km from the centre, and is kept.
    EXPECT_EQ(areas[2].coords.size(), 3u) << "the point 2.2 km north is left out";
    EXPECT_EQ(areas[0].label->Text(), "Inside");
    EXPECT_EQ(areas[0].lineRenderer->GetColor(), *ParseHtmlColor("#7E57C2"));
    EXPECT_FLOAT_EQ(areas[0].image->GetColor().a, 0.25f);
    // The corners of "Inside" lie evenly around 48.85, 2.35, the centre of the map, so its label
    // belongs at 0, 0.
    const Vec2 label = areas[0].label->Owner().Require<UiRect>().AnchoredPosition();
    EXPECT_NEAR(label.x, 0, 0.5f);
    EXPECT_NEAR(label.y, 0, 0.5f);
}

TEST_F(MapAnalyses, PathsTakeTheirOwnColourAtFortyPercentAndMagentaWithoutOne) {
    const auto& paths = At<LocalizePaths>("/Hud/Map/Paths").debugDatas;
    // Five records give three paths: "Far" lies out of range and "Broken" holds an object where a
    // list of points is expected.
    ASSERT_EQ(paths.size(), 3u);
    EXPECT_EQ(paths[0].color, Color(0, 1, 0, 0.4f));
    EXPECT_EQ(paths[1].color, Colors::Magenta.WithAlpha(0.4f));
    // The text "zz" cannot be read as a colour and is treated like a missing one; the green above
    // is read without a leading "#".
    EXPECT_EQ(paths[2].color, Colors::Magenta.WithAlpha(0.4f));
    // The record has only two points; the drawn line is divided into 50. Its west end lies 0.005
    // degrees from the centre, and 0.005 / 0.012 of 1000 units is 416.7.
    EXPECT_EQ(paths[0].lineRenderer->points.size(), 50u);
    EXPECT_NEAR(paths[0].lineRenderer->points.front().x, -416.7f, 0.5f);
}

TEST_F(MapAnalyses, ARouteIsShownForAPlaceAndHiddenByAskingAgainAndItsPointLoops) {
    auto place = [](std::uint64_t id, std::vector<Vec2> route) {
        auto node = std::make_shared<VornTools::OSM::OverPassApi::OsmNode>();
        node->id = id;
        node->matrixInfo = std::make_unique<MatrixInfo>(MatrixInfo{route.back(), 500, 600, route});
        return node;
    };
    // From the map's centre, the first route goes 250 units north and then about 167 east; the
    // second goes 250 units south. Both start at the centre, so the start mark is expected at
    // height 0.
    const auto a = place(1, {{48.85f, 2.35f}, {48.852f, 2.35f}, {48.852f, 2.352f}});
    const auto b = place(2, {{48.85f, 2.35f}, {48.848f, 2.35f}});

    Directions().SetTravel(a);
    EXPECT_TRUE(ObjectAt("/Hud/Map/Route").IsActive());
    EXPECT_EQ(At<Polyline>("/Hud/Map/Route/Whole").points.size(), 50u);
    const Vec2 start = At<UiRect>("/Hud/Map/Route/Start").AnchoredPosition();
    EXPECT_NEAR(start.y, 0, 0.5f);
    RunFor(0.5);
    EXPECT_NEAR(Directions().percent, 0.5f, 0.05f) << "half the loop time, half the route's length";
    // With a loop time of 1 s, 0.5 and 0.55 s make 1.05, so the point is about 0.05 into its
    // second round.
    RunFor(0.55);
    EXPECT_LT(Directions().percent, 0.1f) << "past the loop time the point starts again";

    // Another place while a route is shown replaces that route and sets the time back to 0; it
    // does not hide it.
    Directions().SetTravel(b);
    EXPECT_TRUE(Directions().IsCurrentNode(b));
    EXPECT_EQ(Directions().time, 0);
    EXPECT_NEAR(At<Polyline>("/Hud/Map/Route/Whole").points.back().y, -250, 0.5f);
    // The same place a second time works as a switch: the route is hidden and the place is
    // forgotten as the current one.
    Directions().SetTravel(b);
    EXPECT_FALSE(ObjectAt("/Hud/Map/Route").IsActive());
    EXPECT_FALSE(Directions().IsCurrentNode(b));
    // No place at all is accepted even when nothing is shown, and the route stays hidden.
    Directions().SetTravel(nullptr);
    EXPECT_FALSE(ObjectAt("/Hud/Map/Route").IsActive());
}

}  // namespace
