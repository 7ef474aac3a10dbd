/*
 * Exercises the map data model, the request text built for a map query, and the exports and point
 * readers of map layers. Most data tests start from one small JSON town: SetJson fills the lists
 * with nodes, ways that hold identifiers only, and relations, and InitRefs then turns identifiers
 * into pointers and thins the lists to tagged items. Shapes, bounds and exports rest on those
 * pointers, so InitRefs comes first unless a test links its objects by hand. Untagged items that
 * something still needs move to the held lists, which AllNodes, AllWays and GetJson take in as
 * well.
 */
#include <nlohmann/json.hpp>

#include <random>

#include "engine/core/log.h"
#include "engine/core/types/type_info.h"
#include "engine/core/types/value_io.h"
#include "engine/text/culture.h"
#include "maps/osm/layer_formats.h"
#include "maps/osm/osm_data.h"
#include "maps/osm/osm_request.h"

using namespace VornTools::OSM;
using namespace VornTools::OSM::OverPassApi;
using Engine::Json;
using VornTools::GPS;

namespace {

// Two named places, a park outlined by four untagged corners (closed), a street through one untagged node and the
// named cafe, and a relation of the cafe and the street.
const char* kTown = R"({
  "version": "0.6", "generator": "hand", "note": "sample",
  "nodes": [
    {"id": "1", "tags": [{"k": "name", "v": "Cafe \"Le Pont\""}], "lat": "10.05", "lon": "20.05"},
    {"id": "2", "tags": [], "lat": "10.01", "lon": "20.01"},
    {"id": "3", "tags": [], "lat": "10.01", "lon": "20.03"},
    {"id": "4", "tags": [], "lat": "10.03", "lon": "20.03"},
    {"id": "5", "tags": [], "lat": "10.03", "lon": "20.01"},
    {"id": "6", "tags": [], "lat": "10.08", "lon": "20.02"}
  ],
  "ways": [
    {"id": "10", "tags": [{"k": "name", "v": "Park"}], "nd": [{"ref": "2"}, {"ref": "3"}, {"ref": "4"}, {"ref": "5"}, {"ref": "2"}]},
    {"id": "11", "tags": [], "nd": [{"ref": "6"}, {"ref": "1"}]}
  ],
  "relations": [
    {"id": "20", "tags": [{"k": "name", "v": "Line"}], "members": [
      {"type": "node", "ref": "1", "role": "stop"}, {"type": "way", "ref": "11", "role": ""}, {"type": "bus", "ref": "99", "role": ""}]}
  ]
})";

// Returns the town unresolved: all six nodes and both ways are still listed, and the ways know
// their nodes by identifier alone. A test that needs shapes calls InitRefs itself. The check is an
// EXPECT because the ASSERT macros of GoogleTest return without a value, which a function
// returning Osm cannot do.
Osm Town() {
    Osm osm;
    EXPECT_TRUE(osm.SetJson(Json::parse(kTown)));
    return osm;
}

// Latitudes 9 to 11 and longitudes 19 to 21, given as the north-west corner followed by the
// south-east one. Every node of the town, from 10.01 to 10.08 and from 20.01 to 20.05, lies
// inside.
const GPS::GpsBox kWholeTown(11, 19, 9, 21);

}  // namespace

TEST(OsmData, ResolvingKeepsShapesInTheWaysAndOnlyNamedPlacesInTheLists) {
    Osm osm = Town();
    osm.InitRefs();
    // Of the six nodes only the cafe has a tag, so it alone stays listed. The four corners and the
    // street's first node leave the list but live on through the ways that point to them.
    ASSERT_EQ(osm.nodes.size(), 1u);
    EXPECT_EQ(osm.nodes[0]->id, 1u);
    ASSERT_EQ(osm.ways.size(), 1u);
    const OsmWay& park = *osm.ways[0];
    // Five, not four: the outline names node 2 first and last, and the repeated reference must
    // survive for the way to count as looping.
    EXPECT_EQ(park.nodes.size(), 5u);
    EXPECT_TRUE(park.IsLooping());
    // The relation still reaches the untagged street, and through it the cafe, which is the listed node itself.
    const auto& street = dynamic_cast<const OsmWay&>(*osm.relations[0]->members[1].refObj);
    EXPECT_EQ(street.nodes[1], osm.nodes[0]);
    EXPECT_EQ(osm.relations[0]->members[0].refObj, osm.nodes[0]);

    // Resolving again, as a repopulation or an export does, leaves every shape as it was.
    osm.InitRefs();
    // The corners are no longer in osm.nodes by now, so a second pass that looked only there would
    // empty the park's outline.
    EXPECT_EQ(park.nodes.size(), 5u);
    EXPECT_EQ(street.nodes.size(), 2u);
}

// Large sets are resolved by sorting; this checks them against a plain search of each reference, on sets whose
// identifiers come in any order, repeat, go missing and span more than one digit of the sort.
TEST(OsmData, ResolvingAgreesWithASearchOfEachReference) {
    // One set of identifiers to resolve. In the shuffled dense case 400 nodes draw from 301
    // possible values, so at least 99 of them repeat an identifier, while the wide case spreads
    // its draws over 2^40 values and so reaches the higher digits of the sort.
    struct Case {
        const char* what;
        std::uint64_t firstId;
        std::uint64_t spread;  ///< Identifiers are drawn from firstId .. firstId + spread.
        bool inOrder;
    };
    for (const Case& c : {Case{"dense, in order", 1, 300, true}, Case{"dense, shuffled", 1, 300, false},
                          Case{"wide, shuffled", 7'000'000'000ull, 1ull << 40, false}}) {
        SCOPED_TRACE(c.what);
        // A fixed seed makes each run on one standard library repeat the same identifiers, so a
        // failure can be reproduced.
        std::mt19937_64 random(5);
        std::uniform_int_distribution<std::uint64_t> draw(c.firstId, c.firstId + c.spread);
        Osm osm;
        for (int i = 0; i < 400; ++i) {
            auto node = std::make_shared<OsmNode>();
            node->id = c.inOrder ? c.firstId + static_cast<std::uint64_t>(i) : draw(random);
            node->latitude = static_cast<float>(i);
            // Tags decide what stays listed: indices 0, 7, 14 and so on, 58 of the 400 nodes.
            // Indices 3, 10 and 20, which the test uses by number, are untagged.
            if (i % 7 == 0) node->tags.push_back({"name", "Place"});
            osm.nodes.push_back(node);
        }
        if (!c.inOrder) osm.nodes[10]->id = osm.nodes[20]->id;  // the first of a repeated identifier wins
        std::vector<std::uint64_t> known;
        // Taken after nodes 10 and 20 were given one identifier, so that known holds the
        // identifiers the nodes really end up with, repeats included.
        for (const auto& node : osm.nodes) known.push_back(node->id);
        for (int w = 0; w < 60; ++w) {
            auto way = std::make_shared<OsmWay>();
            way->id = static_cast<std::uint64_t>(w + 1);
            for (int k = 0; k < 8; ++k) {
                // Mostly known identifiers, some unknown ones.
                const std::uint64_t ref = random() % 5 ? known[random() % known.size()] : draw(random) + 1;
                way->refIds.push_back({ref});
            }
            if (w % 3 == 0) way->tags.push_back({"highway", "residential"});
            osm.ways.push_back(way);
        }
        auto relation = std::make_shared<OsmRelation>();
        // Way 2 is the one made at w = 1, which has no tag, so only this relation keeps it. Node
        // known[3] is untagged too and would be held through the relation even if no way used it.
        relation->members = {{OsmMember::OsmMemberType::way, 2, "", nullptr},
                             {OsmMember::OsmMemberType::node, known[3], "", nullptr}};
        osm.relations.push_back(relation);

        // What a search finds: each way's nodes, and which nodes and ways stay listed, are held, or go.
        const NodeList allNodes = osm.AllNodes();
        const WayList allWays = osm.AllWays();
        std::vector<NodeList> shapes;
        NodeList listedNodes, heldNodes;
        WayList listedWays, heldWays;
        for (const auto& way : allWays) {
            // The search runs on a separate way that has only the identifiers, so the real way
            // stays unresolved for InitRefs. The results are stored in the order of allWays, which
            // lets shapes[w] be compared with allWays[w] below.
            OsmWay copy;
            copy.refIds = way->refIds;
            copy.InitNodesRef(allNodes);
            shapes.push_back(copy.nodes);
        }
        // Finds the first node of that identifier, matching the rule for repeats. The iterator can
        // be dereferenced unchecked because known[3] was read from one of these nodes.
        const auto member = *std::ranges::find(allNodes, known[3], &OsmNode::id);
        for (const auto& node : allNodes) {
            // A node is held if any way's shape has it, even an untagged way that is itself let
            // go. Pointers are compared, not identifiers, so the second node of a repeated
            // identifier does not count as held through the first.
            const bool held = node == member || std::ranges::any_of(shapes, [&](const NodeList& shape) {
                                  return std::ranges::find(shape, node) != shape.end();
                              });
            if (!node->tags.empty()) listedNodes.push_back(node);
            else if (held) heldNodes.push_back(node);
        }
        for (const auto& way : allWays) {
            if (!way->tags.empty()) listedWays.push_back(way);
            else if (way->id == 2) heldWays.push_back(way);
        }

        // Compared as places in the whole lists, which tell apart nodes of one identifier and read well.
        auto places = [](const auto& list, const auto& all) {
            std::vector<long> found;
            for (const auto& item : list) found.push_back(std::ranges::find(all, item) - all.begin());
            return found;
        };
        osm.InitRefs();
        EXPECT_EQ(places(osm.nodes, allNodes), places(listedNodes, allNodes));
        EXPECT_EQ(places(osm.heldNodes, allNodes), places(heldNodes, allNodes));
        EXPECT_EQ(places(osm.ways, allWays), places(listedWays, allWays));
        EXPECT_EQ(places(osm.heldWays, allWays), places(heldWays, allWays));
        for (std::size_t w = 0; w < allWays.size(); ++w) {
            // Only listed ways and the held way 2 are compared; what a way that was let go has in
            // its node list is left open.
            const bool kept = !allWays[w]->tags.empty() || allWays[w]->id == 2;
            if (kept) EXPECT_EQ(places(allWays[w]->nodes, allNodes), places(shapes[w], allNodes)) << "way " << w;
        }
        EXPECT_EQ(relation->members[0].refObj, allWays[1]);
        EXPECT_EQ(relation->members[1].refObj, member);

        // Resolving again changes nothing.
        osm.InitRefs();
        EXPECT_EQ(places(osm.heldNodes, allNodes), places(heldNodes, allNodes));
        EXPECT_EQ(places(allWays[0]->nodes, allNodes), places(shapes[0], allNodes));
    }
}

// A data set makes its nodes in blocks: they keep their place while more are made, a copy makes new ones of its own,
// and a node that something holds outlives the data set.
TEST(OsmData, NodesMadeInBlocksKeepTheirPlaceAndOutliveTheirDataSet) {
    std::shared_ptr<OsmNode> first, last;
    {
        Osm osm;
        // Plain pointers, so that the later check reads the very addresses first handed out. A
        // node moved or overwritten when a further block is made would show there as a wrong
        // identifier.
        std::vector<const OsmNode*> made;
        for (std::uint64_t id = 1; id <= 1000; ++id) {
            osm.nodes.push_back(osm.NewNode());
            osm.nodes.back()->id = id;
            made.push_back(osm.nodes.back().get());
        }
        Osm copy = osm;
        // These nodes are never listed. They are made only to fill storage after the copy, in both
        // data sets by turns, so that either one writing over the first thousand would be noticed.
        for (std::uint64_t id = 1001; id <= 1100; ++id) copy.NewNode()->id = id;
        osm.NewNode()->id = 2000;
        for (std::size_t i = 0; i < made.size(); ++i) ASSERT_EQ(made[i]->id, i + 1) << "node " << i;
        // Copying the data set copies the pointers: both lists name the same node objects. Only
        // nodes made afterwards belong to one set or the other.
        EXPECT_EQ(copy.nodes, osm.nodes);
        first = osm.nodes.front();
        last = copy.nodes.back();
    }
    EXPECT_EQ(first->id, 1u);
    EXPECT_EQ(last->id, 1000u);
}

// A data set that a scene describes is read, and copied, field by field; its nodes and ways then move into its
// blocks whole.
TEST(OsmData, ADataSetReadOrCopiedAsFieldsHasItsNodesInItsBlocks) {
    Osm read;
    // This form uses the names of the fields, with numbers for identifiers and coordinates, unlike
    // the text values under "lat", "lon" and "nd" that SetJson reads.
    Engine::ReadFields({&Engine::TypeOf<Osm>(), &read}, Engine::ValueReader::Parse(R"({
        "nodes": [{"id": 1, "latitude": 10.5, "longitude": 20.25, "tags": [{"key": "name", "value": "Cafe"}]},
                  {"id": 2, "latitude": 10.75, "longitude": 20.5}],
        "ways": [{"id": 10, "tags": [{"key": "name", "value": "Lane"}], "refIds": [{"refId": 2}, {"refId": 1}]}]
    })", "layer"));
    Osm copy;
    Engine::CopyFields({&Engine::TypeOf<Osm>(), &read}, {&Engine::TypeOf<Osm>(), &copy});
    for (Osm* osm : {&read, &copy}) {
        ASSERT_EQ(osm->nodes.size(), 2u);
        EXPECT_TRUE(std::ranges::all_of(osm->nodes, [&](const auto& node) { return osm->Holds(node); }));
        EXPECT_TRUE(osm->Holds(osm->ways[0]));
        EXPECT_EQ(osm->nodes[0]->GetTagValue("name"), "Cafe");
        // Read before InitRefs, because node 2 has no tag and leaves the list there; afterwards
        // nodes[1] would no longer exist.
        EXPECT_FLOAT_EQ(osm->nodes[1]->longitude, 20.5f);
        osm->InitRefs();
        ASSERT_EQ(osm->ways[0]->nodes.size(), 2u);
        EXPECT_EQ(osm->ways[0]->nodes[1], osm->nodes[0]);
    }
    // Copying field by field makes new nodes, unlike plain copying of an Osm, which shares them.
    // Each data set therefore holds its own and not the other's.
    EXPECT_NE(copy.nodes[0], read.nodes[0]);
    EXPECT_FALSE(read.Holds(copy.nodes[0]));
}

TEST(OsmData, TheJsonOfAResolvedSetReadsBackWithItsGeometry) {
    Osm osm = Town();
    osm.InitRefs();
    Osm copy;
    ASSERT_TRUE(copy.SetJson(osm.GetJson()));
    // All six nodes and both ways come back although the resolved set listed only one of each:
    // GetJson writes the held ones too, without which the park would return with no corners.
    EXPECT_EQ(copy.AllNodes().size(), 6u);
    EXPECT_EQ(copy.AllWays().size(), 2u);
    copy.InitRefs();
    EXPECT_EQ(copy.ways[0]->nodes.size(), 5u);
    float minLat = 0, maxLat = 0, minLon = 0, maxLon = 0;
    ASSERT_TRUE(copy.ways[0]->GetCoordBounds(minLat, maxLat, minLon, maxLon));
    EXPECT_FLOAT_EQ(minLat, 10.01f);
    EXPECT_FLOAT_EQ(maxLon, 20.03f);
    // Written once each: the untagged nodes follow the listed one.
    const Json json = copy.GetJson();
    EXPECT_EQ(json["nodes"].size(), 6u);
    EXPECT_EQ(json["nodes"][0]["id"], "1");
}

TEST(OsmData, CoordinatesAreWrittenWithAFullStopAndReadWithEitherMark) {
    // French writes a decimal comma. The override lasts to the end of the test, so both writing
    // and reading are shown not to depend on the current culture.
    Engine::CultureOverride french("fr-FR");
    OsmNode node;
    node.latitude = 48.856613f;
    node.longitude = -2.3522219f;
    const Json json = node.GetJson();
    EXPECT_EQ(json["lat"], "48.856613");
    OsmNode back;
    ASSERT_TRUE(back.SetJson(json));
    // Exact equality on purpose: the text must carry enough digits to give back the same float.
    EXPECT_EQ(back.latitude, node.latitude);
    EXPECT_EQ(back.longitude, node.longitude);

    struct Case {
        const char* text;
        float value;
    };
    // A comma is taken as the decimal mark, so "48,5" reads as 48.5. Text that is no number gives
    // 0 and does not make SetJson fail, unlike a faulty identifier.
    for (const Case& c : {Case{"48,5", 48.5f}, Case{"-0.25", -0.25f}, Case{"north", 0}, Case{"", 0}}) {
        OsmNode read;
        ASSERT_TRUE(read.SetJson(Json{{"id", "7"}, {"lat", c.text}, {"lon", "1"}}));
        EXPECT_EQ(read.latitude, c.value) << c.text;
    }
}

TEST(OsmData, AFaultyIdentifierFailsWithAnErrorAndKeepsWhatCameBefore) {
    Engine::Log::Capture log(Engine::Log::Capture::Printing::Stops);
    Osm osm;
    const Json json = Json::parse(R"({"nodes": [{"id": "1"}, {"id": "-2"}, {"id": "3"}]})");
    EXPECT_FALSE(osm.SetJson(json));
    // Reading stops at "-2": node 1 stays, and node 3, though valid, is not reached. A caller that
    // gets false therefore has a partly filled set.
    EXPECT_EQ(osm.nodes.size(), 1u);
    EXPECT_TRUE(log.Contains("unsigned decimal"));

    OsmWay way;
    EXPECT_FALSE(way.SetJson(Json::parse(R"({"id": "5", "nd": [{"ref": "1"}, {"ref": "x"}]})")));
    EXPECT_EQ(way.refIds.size(), 1u);
}

TEST(OsmData, MembersOfUnknownKindWriteNoTypeAndRelationBoundsSpanNodesAndWayCentres) {
    Osm osm = Town();
    // The town's third member has the type "bus", which is none of the known kinds; it is kept and
    // reads as a node.
    EXPECT_EQ(osm.relations[0]->members[2].memberType, OsmMember::OsmMemberType::node);
    OsmMember odd;
    odd.memberType = static_cast<OsmMember::OsmMemberType>(7);
    EXPECT_FALSE(odd.GetJson().contains("type"));

    auto node = std::make_shared<OsmNode>();
    node->latitude = node->longitude = 1;
    // The way's nodes are set directly, so no identifiers and no InitRefs are needed to give it a
    // shape.
    auto way = std::make_shared<OsmWay>();
    for (auto [lat, lon] : {std::pair{2.0f, 4.0f}, std::pair{4.0f, 6.0f}}) {
        auto corner = std::make_shared<OsmNode>();
        corner->latitude = lat;
        corner->longitude = lon;
        way->nodes.push_back(corner);
    }
    OsmRelation relation;
    relation.members = {{OsmMember::OsmMemberType::node, 1, "", node},
                        {OsmMember::OsmMemberType::way, 2, "", way},
                        {OsmMember::OsmMemberType::way, 3, "", nullptr}};
    float minLat = 0, maxLat = 0, minLon = 0, maxLon = 0, lat = 0, lon = 0;
    ASSERT_TRUE(relation.GetCoordBounds(minLat, maxLat, minLon, maxLon));
    // The way counts as its centre, (3, 5) for corners (2, 4) and (4, 6). With the node at (1, 1)
    // this gives latitudes 1 to 3 and longitudes 1 to 5; the way's full extent would have reached
    // 4 and 6. The member without an object is passed over.
    EXPECT_EQ(std::tuple(minLat, maxLat, minLon, maxLon), std::tuple(1.0f, 3.0f, 1.0f, 5.0f));
    ASSERT_TRUE(relation.GetCoordBoundsCenter(lat, lon));
    EXPECT_EQ(std::pair(lat, lon), std::pair(2.0f, 3.0f));
    EXPECT_FALSE(OsmRelation().GetCoordBoundsCenter(lat, lon));
}

TEST(OsmData, NormalisedPointsRunEastAndNorthAndAFlatExtentSitsInTheMiddle) {
    Osm osm = Town();
    osm.InitRefs();
    const auto points = osm.ways[0]->GetNormalisedPointList(true);
    ASSERT_EQ(points.size(), 5u);
    // Node 2, the south-west corner, is the origin. Node 3 differs only in longitude and lands at
    // x = 1; node 4 is also further north and lands at y = 1.
    EXPECT_EQ(points[0], Engine::Vec2(0, 0));
    EXPECT_NEAR(points[1].x, 1, 1e-5);  // east
    EXPECT_NEAR(points[2].y, 1, 1e-5);  // north
    OsmWay flat;
    flat.nodes = {osm.nodes[0], osm.nodes[0]};
    // Both points are one place, so the extent is zero both ways and there is nothing to scale by;
    // the middle is used instead.
    EXPECT_EQ(flat.GetNormalisedPointList(false)[0], Engine::Vec2(0.5f, 0.5f));
}

TEST(OsmRequest, StatementsFollowTheFiltersKindsAndBox) {
    struct Case {
        std::vector<OsmRequestBuilder::OsmRequestBuilderKeyValue> filters;
        bool combine;
        bool relation;
        const char* inside;
    };
    // Without filters, the combined form asks for everything in the box and the separate form for
    // nothing, since it writes one group per filter. Combined filters share one statement, and a
    // value of "*" asks only that the key be there. The box runs south, west, north, east.
    const Case cases[] = {
        {{}, false, true, ""},
        {{}, true, true, "node(10.5,20.25,10.75,20.5);way(10.5,20.25,10.75,20.5);relation(10.5,20.25,10.75,20.5);"},
        {{{"amenity", "school"}},
         false,
         true,
         "node[\"amenity\"=\"school\"](10.5,20.25,10.75,20.5);way[\"amenity\"=\"school\"](10.5,20.25,10.75,20.5);"
         "relation[\"amenity\"=\"school\"](10.5,20.25,10.75,20.5);"},
        {{{"shop", "*"}, {"name", ""}},
         true,
         false,
         "node[\"shop\"][\"name\"](10.5,20.25,10.75,20.5);way[\"shop\"][\"name\"](10.5,20.25,10.75,20.5);"},
        {{{"a", "1"}, {"b", "2"}},
         false,
         false,
         "node[\"a\"=\"1\"](10.5,20.25,10.75,20.5);way[\"a\"=\"1\"](10.5,20.25,10.75,20.5);"
         "node[\"b\"=\"2\"](10.5,20.25,10.75,20.5);way[\"b\"=\"2\"](10.5,20.25,10.75,20.5);"},
    };
    for (const Case& c : cases) {
        OsmRequestBuilder builder;
        builder.kvList = c.filters;
        builder.combineKv = c.combine;
        builder.queryRelation = c.relation;
        builder.minLat = 10.5f, builder.minLon = 20.25f, builder.maxLat = 10.75f, builder.maxLon = 20.5f;
        EXPECT_EQ(builder.GetRequest(),
                  std::string("[out:xml][timeout:120];(") + c.inside + ");out body;>;out skel qt;");
    }
    Engine::CultureOverride french("fr-FR");
    OsmRequestBuilder builder;
    builder.minLat = 48.8566132f;
    // A decimal comma would be mistaken for the commas between the four numbers, so the full stop
    // matters here even under a French culture. Sides that were not set are written as 0.
    EXPECT_EQ(builder.GetBox(), "48.8566132,0,0,0");
}

TEST(LayerFormats, ExportsListNamedNodesThenWaysInTheBoxWithQuotesDoubled) {
    Osm osm = Town();
    osm.InitRefs();
    const std::string csv = ExportOsmData2Csv(osm, kWholeTown, "Cafés", ";", "\n");
    // The cafe is written at its own position and the park at the centre of its outline, 10.02 and
    // 20.02. The further digits are those of the nearest float. The unnamed street and the
    // relation give no row.
    EXPECT_EQ(csv,
              "\"name\";\"subtitle\";\"latitude\";\"longitude\"\n"
              "\"Cafe \"\"Le Pont\"\"\";\"Cafés\";\"10.05000019\";\"20.04999924\"\n"
              "\"Park\";\"Cafés\";\"10.02000046\";\"20.02000046\"\n");
    const Json json = Json::parse(ExportOsmData2Json(osm, kWholeTown, "Cafés"));
    ASSERT_EQ(json.size(), 2u);
    EXPECT_EQ(json[1]["name"], "Park");
    EXPECT_NEAR(json[1]["coordGPS"][0].get<double>(), 10.02, 1e-5);

    // A layer made only of areas still exports them; a box that misses everything exports the header alone.
    osm.nodes.clear();
    EXPECT_NE(ExportOsmData2Csv(osm, kWholeTown, "Parks", ",", "\r\n").find("\"Park\",\"Parks\""), std::string::npos);
    EXPECT_EQ(ExportOsmData2Csv(osm, GPS::GpsBox(1, 1, 0, 2), "Parks", ",", "\n"),
              "\"name\",\"subtitle\",\"latitude\",\"longitude\"\n");
}

TEST(LayerFormats, ExtraPointListsReadJsonFormsAndCsvRows) {
    const auto json = ReadJsonPoints(R"([{"coordGPS": [1.5, 2.5], "title": "A"}, {"coordGPS": {"x": 3, "y": "4"}},
                                        {"coordGPS": "here", "title": "C"}])");
    // All three entries give a point: coordinates may be an array or an object, with numbers or
    // numeric text, and a form that cannot be read leaves the point at (0, 0). The title is stored
    // under the tag "name".
    ASSERT_EQ(json.size(), 3u);
    EXPECT_EQ(json[0].coord, Engine::Vec2(1.5f, 2.5f));
    EXPECT_EQ(json[1].coord, Engine::Vec2(3, 4));
    EXPECT_EQ(json[2].coord, Engine::Vec2(0, 0));
    EXPECT_EQ(json[2].tags[0], (std::pair<std::string, std::string>("name", "C")));

    const char* csv =
        "\xEF\xBB\xBFname,kind,lat,lon,phone\r\n\"Bakery, \"\"Blé\"\"\",shop,10.5,20.25,01\r\nshort,row\r\nX,,x,1\r\n";
    const auto plain = ReadCsvPoints(csv, false);
    // Three rows follow the header. The one with two fields is dropped; the one with four of the
    // five is kept, its latitude "x" read as 0. The byte order mark must not stick to the first
    // heading, and the comma inside quotes must not split the name.
    ASSERT_EQ(plain.size(), 2u);
    EXPECT_EQ(plain[0].tags.size(), 1u);
    EXPECT_EQ(plain[0].tags[0].second, "Bakery, \"Blé\"");
    EXPECT_EQ(plain[0].coord, Engine::Vec2(10.5f, 20.25f));
    EXPECT_EQ(plain[1].coord, Engine::Vec2(0, 1));
    const auto tagged = ReadCsvPoints(csv, true);
    // With the flag set, the row gets a tag for each of its five columns, the coordinates
    // included; without it, only the name.
    ASSERT_EQ(tagged[0].tags.size(), 5u);
    EXPECT_EQ(tagged[0].tags[4], (std::pair<std::string, std::string>("phone", "01")));
}
