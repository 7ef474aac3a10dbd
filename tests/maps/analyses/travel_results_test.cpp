// Travel results asked of the routing service at authoring time, and the analyses that show them on the map page.

#include <fmt/ranges.h>
#include <sys/socket.h>
#include <nlohmann/json.hpp>

#include <mutex>
#include <thread>

#include "engine/core/files.h"
#include "engine/core/maths/color.h"
#include "engine/core/types/value_io.h"
#include "engine/io/http_client.h"
#include "engine/ui/label.h"
#include "foundation/data/variables.h"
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

// The space, slash and plus must be percent-encoded in a query but go unchanged into a header, so
// one key exercises both ways of sending it. Its middle part reads the same in either form, which
// is why the log checks search for that part alone.
constexpr const char* kKey = "walks k3y/+";

// Streets every 100 m both ways around the centre, 48.85 north and 2.35 east.
std::string Streets() {
    // Nine lines run each way, from -400 to 400 m. For i = 3 the first push gives the street from
    // (-400, 300) to (400, 300), the cross street that the route to the school uses.
    Json streets = Json::array();
    for (int i = -4; i <= 4; ++i) {
        streets.push_back(Json::array({Json::array({-400, i * 100}), Json::array({400, i * 100})}));
        streets.push_back(Json::array({Json::array({i * 100, -400}), Json::array({i * 100, 400})}));
    }
    return Json{{"latitude", 48.85}, {"longitude", 2.35}, {"streets", streets}}.dump();
}

// Fixture for the whole chain from maker to map. It builds the scene with relative service paths;
// a test then starts a service and supplies the address in front of them.
class TravelResults : public Testing::EngineTest {
protected:
    TravelResults() {
        ProvideService<HttpClient>(std::make_shared<HttpClient>());
        // Doubled braces are fmt's escape for literal ones; the single pair in the key's value
        // takes kKey. The three paths have no host, so a request can go out only after an address
        // has been put before them.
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
        // The variables, the text asset and both templates are on disk by now, since the scene
        // refers to all of them by path.
        Make(kScene);
        RunFrames(2);
    }

    /// The sample service, in this process, over the test's streets, until the test ends.
    void StartService() {
        // The routing configuration names the streets file by its bare name, so both are written
        // to the same folder, and before the server is created from them.
        WriteFileAtomically(folder / "streets.json", Streets());
        WriteFileAtomically(folder / "routing.json", Json{{"key", kKey}, {"streets", "streets.json"}}.dump());
        server = std::make_unique<SampleServer::Server>(
            SampleServer::Options{folder.Path(), folder / "none.json", folder / "routing.json", 0});
        // Listen() comes before the thread starts, so the port is known when StartService()
        // returns and a test can build its address at once. The thread holds a raw pointer; the
        // fixture keeps ownership and must outlive Run().
        port = server->Listen();
        serving = std::thread([raw = server.get()] { raw->Run(); });
    }

    // Completion is read from the runtime's routine count: it is noted before the call, and frames
    // run until it is back at that value. Were the count taken after the call, the new routine
    // would be included and the wait would end too early.
    void MakeResults(const std::string& address) {
        const int before = runtime->Counts().routines;
        // Dumping the address as JSON adds the quotes and escapes that ValueReader needs to read
        // it as a string argument.
        CallByName(At<TravelResultsMaker>("/Hud/Maker"), "Make", ValueReader::Parse(Json(address).dump(), "address"));
        const bool done = RunUntil([&] { return runtime->Counts().routines == before; });
        // A fatal assertion leaves only this helper, not the test that called it. The streamed
        // message is evaluated on failure alone, so after a good run the log lines are still there
        // for the key check.
        ASSERT_TRUE(done) << fmt::format("{}", fmt::join(log.Take(Log::Level::Info), "\n"));
    }

    // Searches the first layer only and gives null for an unknown id, so callers test the result
    // before they use it.
    std::shared_ptr<VornTools::OSM::OverPassApi::OsmNode> Node(std::uint64_t id) {
        for (const auto& node : At<UiGpsMap>("/Hud/Map").layers[0].osmData->nodes) {
            if (node->id == id) return node;
        }
        return nullptr;
    }

    // Stop() lets Run() return, and join() then waits for the thread; destroying a joinable
    // std::thread would end the process. Both steps are conditional because tests that don't call
    // StartService() have neither server nor thread.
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
    // Duration follows from distance at 1.2 s per metre: 335 m takes about 402 s. The rings below
    // use the same pace, as 300 s corresponds to 250 m.
    EXPECT_NEAR(school->matrixInfo->duration, school->matrixInfo->distance * 1.2f, 1);
    const auto& route = school->matrixInfo->coordPathArray;
    // A walk along the grid has to turn at least once, so two points, a straight line to the
    // school, would not do. Points hold latitude in x and longitude in y.
    ASSERT_GE(route.size(), 3u);
    EXPECT_NEAR(route.front().x, 48.85f, 1e-4f);
    EXPECT_NEAR(route.back().x, 48.8527f, 1e-4f);
    EXPECT_NEAR(route.back().y, 2.3505f, 1e-4f);
    // The place may have been dropped from the layer or kept without results; either outcome is
    // accepted.
    const auto unnamed = Node(9);
    EXPECT_TRUE(!unnamed || !unnamed->matrixInfo) << "a place without a name has no travel results";

    const auto& rings = At<LocalizeIsochrones>("/Hud/Map/Rings").isochrones;
    // One ring is expected for each entry of timeOrDistanceValues, in order: 300 s becomes 5
    // minutes and 600 s becomes 10. Colours pair up by position, so the second ring takes the
    // second entry of ringColors.
    ASSERT_EQ(rings.size(), 2u);
    EXPECT_EQ(rings[0].time, 5);
    EXPECT_EQ(rings[0].distance, 250);
    EXPECT_EQ(rings[1].time, 10);
    EXPECT_GT(rings[1].coords.size(), 8u);
    EXPECT_EQ(rings[1].color.Value(), *ParseHtmlColor("#C2185B"));

    // The maker's featuredRoute names this asset, so coordinates in its text show that the route
    // to the featured place was stored there.
    const std::string walk = LoadAsset<TextAsset>("data/Walk")->text;
    EXPECT_THAT(walk, HasSubstr("\"coordinates\""));
    for (const std::string& line : log.Take(Log::Level::Info)) EXPECT_THAT(line, Not(HasSubstr("k3y")));
}

}  // namespace

namespace {

/// A loopback service that keeps every request as it arrives and answers each with `answer(request)`.
class RecordingService {
public:
    struct Reply {
        int status = 200;
        std::string body;
    };

    // The handler reads the headers, then goes on until the announced body is complete, records
    // the request and answers. ReadHeaders() may already have returned part of the body, so the
    // loop counts from what is there. With headers ending at 180 and a length of 90, it stops at
    // 180 + 4 + 90 = 274 bytes.
    explicit RecordingService(std::function<Reply(const std::string& request)> answer)
        : server([this, answer](int socket, const std::atomic<bool>&) {
              std::string request = Testing::ScriptedServer::ReadHeaders(socket);
              const std::size_t end = request.find("\r\n\r\n");
              const std::size_t length = end == std::string::npos ? 0 : ContentLength(request.substr(0, end));
              char buffer[4096];
              while (end != std::string::npos && request.size() < end + 4 + length) {
                  const ssize_t count = recv(socket, buffer, sizeof buffer, 0);
                  // A closed connection or an error ends the reading early, and what has arrived
                  // is recorded as it is.
                  if (count <= 0) break;
                  request.append(buffer, static_cast<std::size_t>(count));
              }
              {
                  // The lock covers the append alone. The answer is computed outside it, so an
                  // answer function may call Received() without deadlocking on the non-recursive
                  // mutex.
                  std::lock_guard lock(guard);
                  received.push_back(request);
              }
              const Reply reply = answer(request);
              Testing::ScriptedServer::Send(socket,
                                            fmt::format("HTTP/1.1 {} Answer\r\nContent-Type: application/json\r\n"
                                                        "Content-Length: {}\r\nConnection: close\r\n\r\n{}",
                                                        reply.status, reply.body.size(), reply.body));
          }) {}

    std::string Address() const { return server.Url("/"); }
    // Returns a copy made under the lock, so a test can examine it while the service still takes
    // requests.
    std::vector<std::string> Received() const {
        std::lock_guard lock(guard);
        return received;
    }

    /// A request's body, parsed.
    static Json Body(const std::string& request) { return Json::parse(request.substr(request.find("\r\n\r\n") + 4)); }

private:
    // Gives 0 when the header is absent, as for a GET without a body. The name is matched in
    // exactly this spelling; 16 is the length of the searched text, and stoul stops at the line
    // end after the digits.
    static std::size_t ContentLength(const std::string& headers) {
        const std::size_t at = headers.find("Content-Length: ");
        return at == std::string::npos ? 0 : std::stoul(headers.substr(at + 16));
    }

    mutable std::mutex guard;
    std::vector<std::string> received;
    // Declared last so that it is constructed after the mutex and the list and destroyed before
    // them: its handler uses both.
    Testing::ScriptedServer server;
};

// Coordinates in these answers are longitude first, while the map's own points are latitude first.
// The expectations therefore show them swapped: [2.3505, 48.8527] comes back as (48.8527, 2.3505).
const char* kRoute = R"({"features": [{"geometry": {"coordinates": [[2.35, 48.85], [2.3505, 48.8527]]}}]})";
// One row for the single source and one column for each destination, in the order asked: the first
// place gets 600.5 and 800, the second 900 and 950.25.
const char* kMatrix = R"({"durations": [[600.5, 900]], "distances": [[800, 950.25]]})";
const char* kRings = R"({"features": [{"properties": {"value": 899}, "geometry": {"coordinates": [[[2.35, 48.851],
    [2.349, 48.85], [2.35, 48.849], [2.351, 48.85], [2.35, 48.851]]]}}]})";

// Drives each analysis directly, without the maker, against a RecordingService whose answers the
// test chooses.
class Requests : public TravelResults {
protected:
    // Puts the service's address, which ends in a slash, before each variable's current value. A
    // second call without ResetDefault() in between would prefix an already complete address.
    void Point(RecordingService& service) {
        for (const char* name : {"Matrix", "Directions", "Isochrones"}) {
            const auto url = LoadAsset<Morvane::DataType::StringVariable>(std::string("data/Routing#") + name);
            url->SetValue(service.Address() + url->Value());
        }
    }
    // Starts the routine on its owner and runs frames until the routine count is back where it
    // was, so on return the callbacks have run and the next request cannot overtake this one.
    void Run(Behaviour& owner, Routine routine) {
        const int before = runtime->Counts().routines;
        owner.StartRoutine(std::move(routine));
        ASSERT_TRUE(RunUntil([&] { return runtime->Counts().routines == before; }));
    }
    LocalizeIsochrones& Rings() { return At<LocalizeIsochrones>("/Hud/Map/Rings"); }
    LocalizeDirections& Directions() { return At<LocalizeDirections>("/Hud/Map"); }
    LocalizeMatrix& Matrix() { return At<LocalizeMatrix>("/Hud/Map"); }
};

TEST_F(Requests, GoOutAsTheServiceExpectsThemAndTheKeyStaysOutOfTheLog) {
    RecordingService service([](const std::string& request) -> RecordingService::Reply {
        if (request.find("/routing/matrix") != std::string::npos) return {200, kMatrix};
        if (request.find("/routing/directions") != std::string::npos) return {200, kRoute};
        return {200, kRings};
    });
    Point(service);

    LocalizeMatrix::Results times;
    // Places go in longitude first here, whereas GetDirectionsRoutine() below takes latitude
    // first. The last argument, the failure callback, is left empty in both calls.
    Run(Matrix(), Matrix().GetMatrixRoutine({{7, {2.3505f, 48.8527f}}, {8, {2.3533f, 48.8491f}}},
                                            [&](LocalizeMatrix::Results results) { times = std::move(results); }, {}));
    std::vector<Vec2> route;
    Run(Directions(),
        Directions().GetDirectionsRoutine(7, {48.8527f, 2.3505f},
                                          [&](std::uint64_t, std::vector<Vec2> points) { route = points; }, {}));
    Run(Rings(), Rings().GetIsochronesRoutine());

    const auto received = service.Received();
    // Each Run() finishes before the next begins, so the requests can be checked by position:
    // matrix, directions, isochrones.
    ASSERT_EQ(received.size(), 3u);
    EXPECT_THAT(received[0], HasSubstr("POST /routing/matrix HTTP/1.1"));
    EXPECT_THAT(received[0], HasSubstr(fmt::format("Authorization: {}\r\n", kKey)));
    EXPECT_THAT(received[0], HasSubstr("Content-Type: application/json\r\n"));
    // Bodies are compared as parsed JSON, so spacing and member order are free. Location 0 is the
    // project's own position and the only source; the two places follow as destinations 1 and 2.
    EXPECT_EQ(RecordingService::Body(received[0]),
              Json::parse(R"({"locations": [[2.35, 48.85], [2.3505, 48.8527], [2.3533, 48.8491]],
                "destinations": [1, 2], "metrics": ["distance", "duration"], "sources": [0]})"));
    // Here the key travels in the query, percent-encoded, and must not appear in a header as well.
    EXPECT_THAT(received[1], HasSubstr("GET /routing/directions?api_key=walks%20k3y%2F%2B&start=2.35,48.85&"
                                       "end=2.3505,48.8527 HTTP/1.1"));
    EXPECT_THAT(received[1], Not(HasSubstr("Authorization")));
    EXPECT_THAT(received[2], HasSubstr("POST /routing/isochrones HTTP/1.1"));
    EXPECT_EQ(RecordingService::Body(received[2]),
              Json::parse(R"({"locations": [[2.35, 48.85]], "range": [300, 600], "range_type": "time",
                "interval": 0, "smoothing": 25})"));

    // Results are keyed by the place's id written as text.
    EXPECT_FLOAT_EQ(times.at("7").duration, 600.5f);
    EXPECT_FLOAT_EQ(times.at("8").distance, 950.25f);
    EXPECT_EQ(times.at("8").coord, Vec2(2.3533f, 48.8491f));
    ASSERT_EQ(route.size(), 2u);
    EXPECT_EQ(route[1], Vec2(48.8527f, 2.3505f));
    ASSERT_EQ(Rings().isochrones.size(), 1u);
    // 899 s is 14.98 minutes and is cut to 14, not rounded to 15. The distance fits the whole
    // minutes: 14 x 50 = 700, where the unrounded time would give 749.
    EXPECT_EQ(Rings().isochrones[0].time, 14);
    EXPECT_EQ(Rings().isochrones[0].distance, 700);
    EXPECT_EQ(Rings().isochrones[0].coords[0], Vec2(48.851f, 2.35f));
    for (const std::string& line : log.Take(Log::Level::Info)) EXPECT_THAT(line, Not(HasSubstr("k3y")));
}

TEST_F(Requests, AFailureOrASenselessAnswerKeepsWhatIsStored) {
    // In order: an error status with valid JSON, text that is not JSON, an array in place of an
    // object, a member of the wrong type, and an object without the expected members.
    const std::vector<RecordingService::Reply> replies = {
        {503, R"({"error": "busy"})"}, {200, "not json"}, {200, "[1, 2]"}, {200, R"({"features": 3})"}, {200, "{}"}};
    for (const auto& reply : replies) {
        SCOPED_TRACE(reply.body);
        RecordingService service([&](const std::string&) { return reply; });
        Point(service);
        // A single ring with time 5 is planted first, so that the checks below can tell a kept
        // list from one that was cleared or replaced.
        Rings().isochrones.assign(1, {});
        Rings().isochrones[0].time = 5;

        int results = 0;
        std::vector<std::string> failures;
        auto failed = [&](std::string text) { failures.push_back(std::move(text)); };
        Run(Matrix(), Matrix().GetMatrixRoutine({{7, {2.3505f, 48.8527f}}}, [&](auto) { ++results; }, failed));
        Run(Directions(),
            Directions().GetDirectionsRoutine(7, {48.8527f, 2.3505f}, [&](auto, auto) { ++results; }, failed));
        Run(Rings(), Rings().GetIsochronesRoutine());

        EXPECT_EQ(results, 0);
        // Only the matrix and directions routines are given a failure callback, hence two texts;
        // all three analyses log an error, hence three entries. Taking the errors each time keeps
        // one pass from counting those of the pass before.
        EXPECT_EQ(failures.size(), 2u);
        EXPECT_EQ(TakeErrors().size(), 3u);
        ASSERT_EQ(Rings().isochrones.size(), 1u);
        EXPECT_EQ(Rings().isochrones[0].time, 5);
        // Each exchange points its variable at the service again.
        for (const char* name : {"Matrix", "Directions", "Isochrones"}) {
            LoadAsset<Morvane::DataType::StringVariable>(std::string("data/Routing#") + name)->ResetDefault();
        }
    }

    // Unlike the object without features above, an explicit empty list is valid and does replace
    // the ring left over from the loop.
    RecordingService empty([](const std::string&) { return RecordingService::Reply{200, R"({"features": []})"}; });
    Point(empty);
    Run(Rings(), Rings().GetIsochronesRoutine());
    EXPECT_TRUE(Rings().isochrones.empty()) << "an empty list of rings is an answer";

    // The comparison adds 1 only for this exact text, so a total of 1 means that the callback ran
    // with it once. An empty list of places counts as a failure, not as an empty success.
    int errors = 0;
    Run(Matrix(), Matrix().GetMatrixRoutine({}, {}, [&](std::string text) { errors += text == "No Coords"; }));
    EXPECT_EQ(errors, 1);
}

}  // namespace
