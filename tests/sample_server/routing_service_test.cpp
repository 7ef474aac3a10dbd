// The sample routing service: walks over a small street grid, and clear refusals of what it cannot answer.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/core/files.h"
#include "sample_server/routing_service.h"
#include "support/paths.h"

namespace SampleServer {
namespace {

using Json = nlohmann::ordered_json;
using testing::HasSubstr;

// Streets every 100 m both ways, 400 m each side of 48.85 north, 2.35 east.
class Routing : public testing::Test {
protected:
    // Both files are written before the service is built from the second one, which names the
    // street file sitting beside it in the same folder.
    Routing() {
        Json streets = Json::array();
        // Nine passes add one line along each axis, so a crossing falls on every multiple of 100 m
        // from -400 to 400. The pass with i = 0 lays the two streets that cross at the centre.
        for (int i = -4; i <= 4; ++i) {
            streets.push_back({{-400, i * 100}, {400, i * 100}});
            streets.push_back({{i * 100, -400}, {i * 100, 400}});
        }
        // The JSON library turns nested braces into an object when each pair starts with a string,
        // as here. The street points above start with numbers and so stay arrays.
        Engine::WriteFileAtomically(folder / "streets.json",
                                    Json{{"latitude", 48.85}, {"longitude", 2.35}, {"streets", streets}}.dump());
        Engine::WriteFileAtomically(folder / "routing.json", R"({"key": "secret", "streets": "streets.json"})");
        service.emplace(folder / "routing.json");
    }
    Testing::TempFolder folder;
    // Left empty until the constructor has written the files. It is declared after the folder, so
    // it is destroyed before the folder is.
    std::optional<RoutingService> service;
};

// The destination lies in the middle of a block, 50 m from the nearest streets: 350 m along the
// grid and 50 m off it make the expected 400 m.
TEST_F(Routing, WalksAlongTheStreetsAtFiftyMetresAMinute) {
    // 150 m east and 250 m north of the centre, which stands on a crossing: 400 m along the grid.
    const auto route = service->Directions("secret", "2.35,48.85", "2.352045,48.85225");
    ASSERT_EQ(route.status, 200) << route.body;
    const Json answer = Json::parse(route.body);
    const Json& summary = answer["features"][0]["properties"]["summary"];
    EXPECT_NEAR(summary["distance"].get<double>(), 400, 1);
    // In seconds: 400 m at 50 m a minute is 8 minutes, or 480.
    EXPECT_NEAR(summary["duration"].get<double>(), 480, 1);
    const Json& points = answer["features"][0]["geometry"]["coordinates"];
    EXPECT_EQ(points.front(), Json::parse("[2.35, 48.85]"));

    // Sources and destinations are indices into the locations. Rows follow sources and columns
    // follow destinations, so [0][0] leads to location 1 and [0][1] to the remote location 2.
    const auto matrix = service->Matrix("secret", R"({"locations": [[2.35, 48.85], [2.352045, 48.85225], [9, 9]],
        "destinations": [1, 2], "metrics": ["distance", "duration"], "sources": [0]})");
    ASSERT_EQ(matrix.status, 200) << matrix.body;
    const Json times = Json::parse(matrix.body);
    EXPECT_NEAR(times["distances"][0][0].get<double>(), 400, 1);
    EXPECT_TRUE(times["durations"][0][1].is_null()) << "a place far from every street has no way";

    const auto rings = service->Isochrones("secret", R"({"locations": [[2.35, 48.85]], "range": [360],
        "range_type": "time", "interval": 120})");
    ASSERT_EQ(rings.status, 200) << rings.body;
    const Json features = Json::parse(rings.body)["features"];
    // An interval of 120 up to 360 gives rings at 120, 240 and 360, in rising order, so index 2 is
    // the widest.
    ASSERT_EQ(features.size(), 3u) << "every two minutes up to six";
    EXPECT_EQ(features[2]["properties"]["value"], 360);
    const Json& ring = features[2]["geometry"]["coordinates"][0];
    EXPECT_EQ(ring.front(), ring.back());
    // Six minutes reach 300 m straight north along the centre's street.
    double north = 0;
    for (const Json& p : ring) north = std::max(north, p[1].get<double>());
    // The factor is metres per degree of latitude: 300 m is about 0.0027 degrees.
    EXPECT_NEAR((north - 48.85) * 111132.954, 300, 2);
}

TEST_F(Routing, RefusesWhatItCannotAnswerAndSaysWhy) {
    struct Case {
        RoutingService::Answer answer;
        int status;
        const char* says;
    };
    // The answers are computed while this array is built. An unreachable end is a 404 here,
    // whereas the matrix above answers 200 with a null entry.
    const Case cases[] = {
        {service->Directions("wrong", "2.35,48.85", "2.351,48.851"), 403, "key"},
        {service->Directions("secret", "2.35;48.85", "2.351,48.851"), 400, "longitude,latitude"},
        {service->Directions("secret", "2.35,48.85", "9,9"), 404, "No way"},
        {service->Matrix("", "{}"), 403, "key"},
        {service->Matrix("secret", "not json"), 400, "JSON object"},
        {service->Matrix("secret", R"({"locations": [[2.35, 48.85], [2.35, 48.851]], "destinations": [5]})"), 400,
         "index"},
        {service->Isochrones("secret", R"({"locations": [[2.35, 48.85]], "range": [-5]})"), 400, "range"},
        {service->Isochrones("secret", R"({"locations": [[2.35, 48.85]], "range": [60], "range_type": "speed"})"), 400,
         "range_type"},
        {service->Isochrones("secret", R"({"locations": [[9, 9]], "range": [60]})"), 404, "far"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.answer.status, c.status) << c.answer.body;
        // Parsing the body also checks that a refusal is itself JSON with a message under "error",
        // not bare text.
        EXPECT_THAT(Json::parse(c.answer.body)["error"]["message"].get<std::string>(), HasSubstr(c.says));
    }
}

}  // namespace
}  // namespace SampleServer
