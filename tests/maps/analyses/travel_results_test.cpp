// Travel results asked of the routing service at authoring time, and the analyses that show them on the map page.

#include <fmt/ranges.h>
#include <nlohmann/json.hpp>

#include <thread>

#include "engine/core/files.h"
#include "engine/core/maths/color.h"
#include "engine/core/types/value_io.h"
#include "engine/io/http_client.h"
#include "engine/ui/label.h"
#include "maps/analyses/localize_isochrones.h"
#include "maps/analyses/localize_routes.h"
#include "maps/analyses/travel_results_maker.h"
#include "maps/view/ui_gps_map.h"
#include "sample_server/sample_server.h"
#include "support/engine_test.h"
#include "support/servers.h"

using namespace Engine;
using testing::HasSubstr;
using testing::Not;

namespace {

// A map 1000 units square over the box 48.846..48.854 north, 2.344..2.356 east, the project at its centre, with two
// named places and one without a name, and the analyses and their maker.
const char* kScene =
    R"({"name": "Hud", "rect": {"anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0], "size": [1000, 1000]},
  "components": [{"type": "Canvas"}],
  "children": [
    {"name": "Map", "rect": {"size": [1000, 1000], "position": [500, 500]},
     "components": [
       {"type": "UiGpsMap", "origin1": {"originRect": "./NW:UiRect", "originCoord": {"latitude": 48.854, "longitude": 2.344}},
        "origin2": {"originRect": "./SE:UiRect", "originCoord": {"latitude": 48.846, "longitude": 2.356}},
        "mapLatitude": 48.85, "mapLongitude": 2.35, "projectIsCenteredOnTheMap": true,
        "layers": [{"name": "Services", "layerParent": "./Services", "osmData": {"nodes": [
           {"id": 7, "tags": [{"key": "name", "value": "School"}], "latitude": 48.8527, "longitude": 2.3505},
           {"id": 8, "tags": [{"key": "name", "value": "Station"}], "latitude": 48.8491, "longitude": 2.3533},
           {"id": 9, "latitude": 48.851, "longitude": 2.351}]}}]},
       {"type": "LocalizeMatrix", "map": ".:UiGpsMap", "authOpenRouteService": "data/Routing#Key",
        "urlOpenRouteService": "data/Routing#Matrix", "data": "data/Walk"},
       {"type": "LocalizeDirections", "map": ".:UiGpsMap", "authOpenRouteService": "data/Routing#Key",
        "urlOpenRouteService": "data/Routing#Directions", "parentGo": "./Route",
        "lineBackground": "./Route/Whole:Polyline", "lineForeground": "./Route/Walked:Polyline",
        "progressPathRectTr": "./Route/Walker:UiRect", "endPathRectTr": "./Route/End:UiRect"}],
     "children": [
       {"name": "NW", "rect": {"anchorMin": [0, 1], "anchorMax": [0, 1], "size": [2, 2]}},
       {"name": "SE", "rect": {"anchorMin": [1, 0], "anchorMax": [1, 0], "size": [2, 2]}},
       {"name": "Services", "components": [{"type": "UiGpsMapOsmLayer"}]},
       {"name": "Route", "active": false, "children": [
         {"name": "Whole", "components": [{"type": "Polyline"}]}, {"name": "Walked", "components": [{"type": "Polyline"}]},
         {"name": "Walker", "rect": {"size": [8, 8]}}, {"name": "End", "rect": {"size": [8, 8]}}]},
       {"name": "Rings", "components": [{"type": "LocalizeIsochrones", "map": "..:UiGpsMap",
         "authOpenRouteService": "data/Routing#Key", "urlOpenRouteService": "data/Routing#Isochrones",
         "lineTemplate": "templates/ring", "lineUiTemplate": "templates/row", "lineUiParent": "/Hud/Legend",
         "UiParent": "/Hud/Legend", "rangeType": "TIME", "timeOrDistanceValues": [300, 600], "interval": 0}]}]},
    {"name": "Legend"},
    {"name": "Maker", "components": [{"type": "TravelResultsMaker", "map": "/Hud/Map:UiGpsMap",
      "matrix": "/Hud/Map:LocalizeMatrix", "directions": "/Hud/Map:LocalizeDirections",
      "isochrones": "/Hud/Map/Rings:LocalizeIsochrones", "ringColors": ["#2E7D32", "#C2185B"],
      "featuredPlace": "Station", "featuredRoute": "data/Walk"}]}]})";

constexpr const char* kKey = "walks k3y/+";

// Streets every 100 m both ways around the centre, 48.85 north and 2.35 east.
std::string Streets() {
    Json streets = Json::array();
    for (int i = -4; i <= 4; ++i) {
        streets.push_back(Json::array({Json::array({-400, i * 100}), Json::array({400, i * 100})}));
        streets.push_back(Json::array({Json::array({i * 100, -400}), Json::array({i * 100, 400})}));
    }
    return Json{{"latitude", 48.85}, {"longitude", 2.35}, {"streets", streets}}.dump();
}

class TravelResults : public Testing::EngineTest {
protected:
    TravelResults() {
        ProvideService<HttpClient>(std::make_shared<HttpClient>());
        WriteContent("data/Routing.json", fmt::format(R"({{"type": "StringVariable", "assets": {{
            "Key": {{"defaultValue": "{}"}}, "Matrix": {{"defaultValue": "routing/matrix"}},
            "Directions": {{"defaultValue": "routing/directions"}},
            "Isochrones": {{"defaultValue": "routing/isochrones"}}}}}})",
                                                      kKey));
        WriteContent("data/Walk.json", R"({"type": "TextAsset", "text": ""})");
        WriteContent("templates/ring.json", R"({"name": "Ring", "children": [
            {"name": "Fill", "components": [{"type": "UIIsochroneImage"}]},
            {"name": "Line", "components": [{"type": "Polyline"}]}]})");
        WriteContent("templates/row.json", R"({"name": "Row", "components": [{"type": "Toggle"},
            {"type": "ToggleSkinUiGraphics", "graphicList": [{"graphic": "./Label:Label", "On": "#000000", "Off": "#FFFFFF"}]}],
            "children": [{"name": "Label", "components": [{"type": "Label"}]}]})");
        Make(kScene);
        RunFrames(2);
    }

    /// The sample service, in this process, over the test's streets, until the test ends.
    void StartService() {
        WriteFileAtomically(folder / "streets.json", Streets());
        WriteFileAtomically(folder / "routing.json", Json{{"key", kKey}, {"streets", "streets.json"}}.dump());
        server = std::make_unique<SampleServer::Server>(
            SampleServer::Options{folder.Path(), folder / "none.json", folder / "routing.json", 0});
        port = server->Listen();
        serving = std::thread([raw = server.get()] { raw->Run(); });
    }

    void MakeResults(const std::string& address) {
        const int before = runtime->Counts().routines;
        CallByName(At<TravelResultsMaker>("/Hud/Maker"), "Make", ValueReader::Parse(Json(address).dump(), "address"));
        const bool done = RunUntil([&] { return runtime->Counts().routines == before; });
        ASSERT_TRUE(done) << fmt::format("{}", fmt::join(log.Take(Log::Level::Info), "\n"));
    }

    std::shared_ptr<VornTools::OSM::OverPassApi::OsmNode> Node(std::uint64_t id) {
        for (const auto& node : At<UiGpsMap>("/Hud/Map").layers[0].osmData->nodes) {
            if (node->id == id) return node;
        }
        return nullptr;
    }

    ~TravelResults() override {
        if (server) server->Stop();
        if (serving.joinable()) serving.join();
    }

    std::unique_ptr<SampleServer::Server> server;
    int port = 0;
    std::thread serving;
};

TEST_F(TravelResults, AreAskedOfTheServiceAndStoredWithThePlacesTheRingsAndTheFeaturedRoute) {
    StartService();
    MakeResults(fmt::format("http://127.0.0.1:{}/", port));

    const auto school = Node(7);
    ASSERT_TRUE(school && school->matrixInfo);
    // From the centre: 300 m along the streets to the cross street at 300 m north, then 35 m across to the school.
    EXPECT_NEAR(school->matrixInfo->distance, 335, 15);
    EXPECT_NEAR(school->matrixInfo->duration, school->matrixInfo->distance * 1.2f, 1);
    const auto& route = school->matrixInfo->coordPathArray;
    ASSERT_GE(route.size(), 3u);
    EXPECT_NEAR(route.front().x, 48.85f, 1e-4f);
    EXPECT_NEAR(route.back().x, 48.8527f, 1e-4f);
    EXPECT_NEAR(route.back().y, 2.3505f, 1e-4f);
    const auto unnamed = Node(9);
    EXPECT_TRUE(!unnamed || !unnamed->matrixInfo) << "a place without a name has no travel results";

    const auto& rings = At<LocalizeIsochrones>("/Hud/Map/Rings").isochrones;
    ASSERT_EQ(rings.size(), 2u);
    EXPECT_EQ(rings[0].time, 5);
    EXPECT_EQ(rings[0].distance, 250);
    EXPECT_EQ(rings[1].time, 10);
    EXPECT_GT(rings[1].coords.size(), 8u);
    EXPECT_EQ(rings[1].color.Value(), *ParseHtmlColor("#C2185B"));

    const std::string walk = LoadAsset<TextAsset>("data/Walk")->text;
    EXPECT_THAT(walk, HasSubstr("\"coordinates\""));
    for (const std::string& line : log.Take(Log::Level::Info)) EXPECT_THAT(line, Not(HasSubstr("k3y")));
}

}  // namespace
