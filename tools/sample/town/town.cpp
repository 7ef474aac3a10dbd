/*
 * Invents a small town from constant seeds and formulas and writes it out in the forms a map
 * needs. MakeTown builds the streets, areas, tram and places in metres round the residence;
 * LayersJson, WriteOpenData, WriteStreets and WriteTiles each turn that one Town into JSON or
 * pictures, and Town::LatLon is their shared step from metres to degrees. FillMapScene puts the
 * layers and street names into a scene file, replacing the layer data whole, so MergeTravelResults
 * has to come after it to add travel results to the same nodes. The analysis icons and floor
 * pictures are drawn from constants and need no Town.
 */
#include "sample/town/town.h"

#include <array>
#include <cmath>
#include <fstream>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>

#include "engine/core/error.h"
#include "engine/core/files.h"
#include "engine/core/json.h"
#include "engine/io/picture.h"
#include "engine/io/picture_codecs.h"
#include "engine/text/url.h"
#include "maps/tiles/tile_system.h"
#include "maps/view/ui_gps_map.h"

namespace Sample {

using Engine::Vec2;
using Json = nlohmann::ordered_json;

namespace {

constexpr double kMetresPerDegreeLatitude = 111132.954;
constexpr double kPi = 3.14159265358979323846;

// Streets: east-west ones every 130 m from the residence's own, north-south ones every 140 m between the plots.
constexpr float kExtent = 650;
// Row k = 0 lies at y = -10, just south of the origin, and k = 1 at 120. Code that wants the
// middle of a block adds 65, half the spacing.
float StreetY(int k) {
    return -10 + 130.0f * k;
}
// Column j = 4 lies at x = -70 and j = 5 at 70, so the origin falls in the middle of a block. Half
// the spacing is again the way to a block's middle: StreetX(5) + 70 is 140.
float StreetX(int j) {
    return -630 + 140.0f * j;
}
// The river's centre line, which swings between -460 and -380. The outline, the crescent park, the
// tests that keep things off the water and the riverside path all start from this function, so
// they move together when it changes.
float RiverY(float x) {
    return -420 + 40 * std::sin(x / 120);
}

/// A point in metres as a pixel of the whole world's map at a level, y growing southwards, unrounded.
glm::dvec2 WorldPixel(const Town& town, Vec2 metres, int level) {
    const Vec2 ll = town.LatLon(metres);
    const double size = static_cast<double>(MorvaneMap::TileSystem::MapSize(level));
    const double s = std::sin(ll.x * kPi / 180);
    return {(ll.y + 180.0) / 360.0 * size, (0.5 - std::log((1 + s) / (1 - s)) / (4 * kPi)) * size};
}

/// The same numbers on every machine.
class Dice {
public:
    explicit Dice(std::uint32_t seed) : state(seed) {}
    // A linear congruential step; the unsigned arithmetic wraps at 32 bits by definition, so it
    // gives the same results everywhere. The low bits of such a state repeat after short cycles,
    // the lowest merely alternating, so eight of them are dropped before the value is used.
    std::uint32_t Next() {
        state = state * 1664525u + 1013904223u;
        return state >> 8;
    }
    // `n` must be above zero, as it is the divisor. Results run from 0 to n - 1.
    int Below(int n) { return static_cast<int>(Next() % static_cast<std::uint32_t>(n)); }

private:
    std::uint32_t state;
};

// One sort of place: the tag that describes it, the word its name starts with, and the map layer
// it goes to. The layer's name has to match a layer of the map scene, because FillMapScene pairs
// them by name.
struct Kind {
    const char* key;
    const char* value;
    const char* prefix;
    const char* layer;
};

// Drawn from with equal chances per row, so the two cafe rows make that tag twice as likely as
// another. Adding, removing or moving a row changes which kinds the dice pick.
const Kind kKinds[] = {
    {"shop", "bakery", "Boulangerie", "Shops"},
    {"shop", "butcher", "Boucherie", "Shops"},
    {"shop", "florist", "Fleurs", "Shops"},
    {"shop", "books", "Librairie", "Shops"},
    {"shop", "clothes", "Atelier", "Shops"},
    {"shop", "greengrocer", "Primeur", "Shops"},
    {"shop", "hardware", "Quincaillerie", "Shops"},
    {"shop", "optician", "Optique", "Shops"},
    {"shop", "cheese", "Fromagerie", "Shops"},
    {"shop", "supermarket", "Marché", "Shops"},
    {"amenity", "cafe", "Café", "Food"},
    {"amenity", "restaurant", "Restaurant", "Food"},
    {"amenity", "bar", "Bar", "Food"},
    {"amenity", "cafe", "Salon de thé", "Food"},
    {"amenity", "school", "École", "Services"},
    {"amenity", "pharmacy", "Pharmacie", "Services"},
    {"amenity", "doctors", "Cabinet", "Services"},
    {"amenity", "post_office", "Poste", "Services"},
    {"amenity", "bank", "Banque", "Services"},
    {"amenity", "library", "Bibliothèque", "Services"},
};

// MakeTown draws an index below a literal 32, the length of this list. A shorter list would be
// read past its end, and names added beyond 32 would not be drawn.
const char* kSurnames[] = {"Martin", "Bernard", "Dubois",   "Moreau",   "Laurent", "Simon",    "Michel",    "Lefèvre",
                           "Leroy",  "Roux",    "David",    "Bertrand", "Morel",   "Fournier", "Girard",    "Bonnet",
                           "Dupont", "Lambert", "Fontaine", "Rousseau", "Vincent", "Muller",   "Lemoine",   "Faure",
                           "André",  "Mercier", "Blanc",    "Guérin",   "Boyer",   "Garnier",  "Chevalier", "Colette"};

const char* kStreetNames[] = {"Rue des Tilleuls", "Rue du Marché", "Rue Lamarck",    "Rue des Écoles", "Rue de la Gare",
                              "Rue Voltaire",     "Rue du Moulin", "Rue des Vignes", "Rue Pasteur",    "Rue Colbert",
                              "Rue du Four",      "Rue des Arts",  "Rue Daguerre",   "Rue Corot",      "Rue du Pont",
                              "Rue Sainte-Anne",  "Rue des Lilas", "Rue Monge"};

}  // namespace

// Treats the ground as flat round the town's origin. A degree of longitude is shortened by the
// cosine of the town's own latitude, not the point's, so that the street grid stays rectangular in
// degrees. The result holds latitude in x and longitude in y, the reverse of the metres passed in,
// where x is east.
Vec2 Town::LatLon(Vec2 metres) const {
    const double lat = latitude + metres.y / kMetresPerDegreeLatitude;
    const double lon = longitude + metres.x / (kMetresPerDegreeLatitude * std::cos(latitude * kPi / 180));
    return {static_cast<float>(lat), static_cast<float>(lon)};
}

// Builds the whole town in a set order that later code leans on: east-west streets come first in
// the street list, the river first in the area list, and the dice are thrown in one sequence. An
// extra throw anywhere changes every place made after it.
Town MakeTown() {
    Town town;
    Dice dice(20261229);
    int name = 0;
    std::vector<int> eastWest;
    for (int k = -4; k <= 4; ++k) {
        // Of the rows only k = -3 is dropped: it lies at -400, 20 m from the river's -420, while
        // its neighbours at -530 and -270 are 110 m and 150 m away. Eight rows remain, and
        // `eastWest` remembers their k.
        if (std::abs(StreetY(k) - RiverY(0)) < 60) continue;  // the river runs there
        eastWest.push_back(k);
        town.streets.push_back({kStreetNames[name++ % std::size(kStreetNames)],
                                {{-kExtent, StreetY(k)}, {kExtent, StreetY(k)}},
                                k == 0 ? 12.0f : 9.0f,
                                false});
    }
    // Ten columns after the eight rows use up the eighteen street names exactly. One more street
    // would start the names again from the first.
    for (int j = 0; j <= 9; ++j) {
        town.streets.push_back({kStreetNames[name++ % std::size(kStreetNames)],
                                {{StreetX(j), -kExtent}, {StreetX(j), kExtent}},
                                9,
                                false});
    }
    // The line from (-650, -560) to (650, 460) climbs 1020 m over 1300 m. That slope is written
    // out again in the building test below, in WriteOpenData and in StreetNames, so moving the
    // avenue means changing all of them.
    town.streets.push_back({"Avenue de la République", {{-kExtent, -560}, {kExtent, 460}}, 16, true});

    // The river, as one band along its sinuous bed.
    std::vector<Vec2> north, south;
    // Both banks run 50 m past the town's extent, so that the river's square ends stay outside the
    // streets.
    for (float x = -kExtent - 50; x <= kExtent + 50; x += 25) {
        north.push_back({x, RiverY(x) + 18});
        south.push_back({x, RiverY(x) - 18});
    }
    Area river{"La Bièvre", "water", south};
    // The north bank is appended backwards: the outline runs east along the south bank and returns
    // west along the north one. In the same direction, the closing edges would cross the band.
    river.outline.insert(river.outline.end(), north.rbegin(), north.rend());
    town.areas.push_back(river);

    // Parks, none of them convex: an L, a U, a crescent along the river and a square with a bite out of it.
    town.areas.push_back(
        {"Parc des Tilleuls", "park", {{80, 130}, {200, 130}, {200, 170}, {120, 170}, {120, 240}, {80, 240}}});
    town.areas.push_back(
        {"Jardin Colette",
         "park",
         {{-200, -130}, {-80, -130}, {-80, -20}, {-115, -20}, {-115, -95}, {-165, -95}, {-165, -20}, {-200, -20}}});
    std::vector<Vec2> crescent;
    for (float x = -300; x <= 100; x += 25) crescent.push_back({x, RiverY(x) + 26});
    // The return edge makes the crescent's width vary as 45 - 25 cos: 20 m at x = -100 and about
    // 31.5 m at its two ends. The inner edge keeps 26 m from the river's centre line, 8 m beyond
    // the bank.
    for (float x = 100; x >= -300; x -= 25)
        crescent.push_back({x, RiverY(x) + 26 + 45 - 25 * std::cos((x + 100) / 200)});
    town.areas.push_back({"Promenade de la Bièvre", "park", crescent});
    town.areas.push_back(
        {"Square du Moulin",
         "park",
         {{220, -260}, {340, -260}, {340, -150}, {300, -150}, {300, -200}, {260, -200}, {260, -150}, {220, -150}}});

    // Buildings fill the blocks, four to a block, leaving the parks, the river and the avenue alone.
    auto clearOf = [&](Vec2 a, Vec2 b) {
        // Starts after the river, which must therefore stay the first area: its bounds span the
        // whole width of the town and would rule out every building between its highest and lowest
        // bend. The river has its own test below, which follows its course. Parks are tested by
        // their bounds, so the notch of an L or U stays free of buildings too.
        for (std::size_t i = 1; i < town.areas.size(); ++i) {
            Vec2 lo(1e9f), hi(-1e9f);
            for (Vec2 p : town.areas[i].outline) lo = glm::min(lo, p), hi = glm::max(hi, p);
            if (a.x < hi.x && b.x > lo.x && a.y < hi.y && b.y > lo.y) return false;
        }
        if (a.y < RiverY(a.x) + 30 && b.y > RiverY(a.x) - 30) return false;
        // The avenue: y = -560 + (x + 650) * 1020 / 1300.
        for (Vec2 corner : {a, b, Vec2(a.x, b.y), Vec2(b.x, a.y)}) {
            const float onAvenue = -560 + (corner.x + kExtent) * 1020 / 1300;
            if (std::abs(corner.y - onAvenue) < 14) return false;
        }
        return true;
    };
    // Pairs neighbouring entries of `eastWest`, not neighbouring k: where the row by the river was
    // dropped, one block reaches from k = -4 to k = -2, and clearOf decides what may stand in it.
    for (std::size_t e = 0; e + 1 < eastWest.size(); ++e) {
        const float y0 = StreetY(eastWest[e]) + 9, y1 = StreetY(eastWest[e + 1]) - 9;
        for (int j = 0; j < 9; ++j) {
            // Nine metres are kept free from each street's centre line, and the four buildings
            // stand 8 m apart. Column 5 gives 79 to 201 with its middle at 140, hence buildings
            // from 79 to 136 and from 144 to 201.
            const float x0 = StreetX(j) + 9, x1 = StreetX(j + 1) - 9;
            const float xm = (x0 + x1) / 2, ym = (y0 + y1) / 2;
            for (auto [a, b] :
                 {std::pair(Vec2(x0, y0), Vec2(xm - 4, ym - 4)), std::pair(Vec2(xm + 4, y0), Vec2(x1, ym - 4)),
                  std::pair(Vec2(x0, ym + 4), Vec2(xm - 4, y1)), std::pair(Vec2(xm + 4, ym + 4), Vec2(x1, y1))}) {
                const bool home = a.x < 0 && b.x > 0 && a.y < 5 && b.y > 5;
                if (home) continue;
                if (!clearOf(a, b)) continue;
                town.areas.push_back({"", "building", {a, {b.x, a.y}, b, {a.x, b.y}}});
            }
        }
    }
    // Areas are painted in list order by WriteTiles, so standing last puts this one on top of
    // whatever shares its ground.
    town.areas.push_back({"Résidence", "project", {{-12, 0}, {12, 0}, {12, 12}, {-12, 12}}});

    // The tram: along the street north of the residence, then up the fifth street.
    const float tramY = StreetY(1);
    // East along y = 120 to x = 350, then north to the edge. StreetNames reads the first point for
    // the tram's row and the last for its column, so the line has to keep beginning on the one and
    // ending on the other.
    town.tram = {{-kExtent, tramY}, {StreetX(7), tramY}, {StreetX(7), kExtent}};

    // One counter numbers stops and places alike, so a node's id is unique among them. It stays
    // far below 500000, where LayersJson starts numbering the park and tram nodes.
    std::uint64_t id = 1000;
    const char* stopNames[] = {"Tilleuls", "Lamarck", "Marché", "Voltaire", "Pasteur",
                               "Gare",     "Colbert", "Moulin", "Lilas",    "Arts"};
    int stop = 0;
    // Stops fall at -600, -410, -220, -30, 160 and 350, the last one exactly on the corner. The
    // next loop starts one step further north, so the corner gets a single stop; it adds 310 and
    // 500, eight in all.
    for (float x = -600; x <= StreetX(7); x += 190) {
        town.places.push_back({id++,
                               {x, tramY},
                               {{"name", std::string("Arrêt ") + stopNames[stop++ % 10]},
                                {"public_transport", "stop_position"},
                                {"railway", "tram_stop"}},
                               "Transport"});
    }
    for (float y = tramY + 190; y <= kExtent; y += 190) {
        town.places.push_back({id++,
                               {StreetX(7), y},
                               {{"name", std::string("Arrêt ") + stopNames[stop++ % 10]},
                                {"public_transport", "stop_position"},
                                {"railway", "tram_stop"}},
                               "Transport"});
    }

    // Named places along the street fronts, about three hundred of them.
    int made = 0;
    for (std::size_t e = 0; e < eastWest.size() && made < 300; ++e) {
        const float y = StreetY(eastWest[e]);
        // The step is thrown even after a place is skipped, because `continue` still runs it. It
        // comes to between 22 and 39 m, and the inner limit ends the making at 290 places.
        for (float x = -600; x <= 600 && made < 290; x += 22 + static_cast<float>(dice.Below(18))) {
            const bool northSide = dice.Below(2) == 0;
            const Vec2 at(x, y + (northSide ? 12.0f : -12.0f));
            if (std::abs(at.y - RiverY(at.x)) < 30) continue;
            // On the residence's own street this concerns the north side only: y is -10 + 12 = 2
            // there, 3 m from 5, while the south side at -22 is 27 m away and keeps its places.
            if (std::abs(x) < 20 && std::abs(at.y - 5) < 15) continue;  // the residence itself
            const Kind& kind = kKinds[dice.Below(static_cast<int>(std::size(kKinds)))];
            const std::string title = std::string(kind.prefix) + " " + kSurnames[dice.Below(32)];
            // `e` serves as an index into both lists, which works because the east-west streets
            // were pushed first and in the order of `eastWest`.
            Place place{
                id++, at, {{"name", title}, {kind.key, kind.value}, {"addr:street", town.streets[e].name}}, kind.layer};
            if (dice.Below(3) == 0) place.tags.emplace_back("opening_hours", "Mo-Sa 08:00-19:30");
            town.places.push_back(place);
            ++made;
        }
    }
    // Nearest first: a layer's first markers are the ones kept when the map declutters.
    std::ranges::stable_sort(town.places, {}, [](const Place& place) { return glm::length(place.at); });
    return town;
}

namespace {

Json Tags(const std::vector<std::pair<std::string, std::string>>& tags) {
    Json list = Json::array();
    for (const auto& [key, value] : tags) list.push_back({{"key", key}, {"value", value}});
    return list;
}

// A node in the shape of OpenStreetMap data. Nodes without tags are bare corners of a way, and the
// key is then left out altogether.
Json Node(const Town& town, std::uint64_t id, Vec2 metres,
          const std::vector<std::pair<std::string, std::string>>& tags) {
    const Vec2 ll = town.LatLon(metres);
    Json node = {{"id", id}, {"latitude", ll.x}, {"longitude", ll.y}};
    if (!tags.empty()) node["tags"] = Tags(tags);
    return node;
}

}  // namespace

// Sorts the town into one OpenStreetMap-like document per layer and returns them as a single JSON
// object keyed by layer name. Places go to the layer they carry, parks to "Parks", and the tram's
// way and relation to "Transport" beside its stops. The ids depend only on the order of the areas
// and the tram's points, so the same town gives the same text.
std::string LayersJson(const Town& town) {
    std::map<std::string, Json> layers;
    // Creates a layer with its empty lists the first time it is named. The references it returns
    // stay valid while further layers are added, as a std::map does not move its elements.
    auto layer = [&](const std::string& name) -> Json& {
        Json& data = layers[name];
        if (data.is_null())
            data = {{"version", "0.6"},
                    {"generator", "sample town"},
                    {"nodes", Json::array()},
                    {"ways", Json::array()},
                    {"relations", Json::array()}};
        return data;
    };
    for (const Place& place : town.places) {
        Json node = Node(town, place.id, place.at, place.tags);
        layer(place.layer)["nodes"].push_back(node);
    }
    std::uint64_t id = 500000;
    for (const Area& area : town.areas) {
        if (area.kind != "park") continue;
        Json& parks = layer("Parks");
        // The way takes one id and its corners the following ones. The first park is way 500000
        // with corners 500001 to 500006; its pin takes 500007, and the next park starts at 500008.
        Json way = {{"id", id++},
                    {"tags", Tags({{"name", area.name}, {"leisure", "park"}, {"colour", "#7FB069"}})},
                    {"refIds", Json::array()}};
        const std::uint64_t first = id;
        for (Vec2 corner : area.outline) {
            parks["nodes"].push_back(Node(town, id, corner, {}));
            way["refIds"].push_back({{"refId", id++}});
        }
        // Naming the first corner again closes the way into an area; no second node is made for
        // it.
        way["refIds"].push_back({{"refId", first}});
        parks["ways"].push_back(way);
        // Its pin: a named place in the middle of its bounds, so that the walk to it is found as to any place.
        Vec2 lo(1e9f), hi(-1e9f);
        for (Vec2 corner : area.outline) lo = glm::min(lo, corner), hi = glm::max(hi, corner);
        parks["nodes"].push_back(Node(town, id++, (lo + hi) / 2.0f, {{"name", area.name}, {"leisure", "park"}}));
    }
    Json& transport = layer("Transport");
    Json line = {{"id", id++}, {"refIds", Json::array()}};
    const std::uint64_t lineId = line["id"];
    for (Vec2 p : town.tram) {
        transport["nodes"].push_back(Node(town, id, p, {}));
        line["refIds"].push_back({{"refId", id++}});
    }
    transport["ways"].push_back(line);
    Json members = Json::array({{{"memberType", "way"}, {"refId", lineId}, {"role", ""}}});
    // Membership goes by layer alone: whatever place is put on "Transport" becomes a stop of the
    // line.
    for (const Place& place : town.places) {
        if (place.layer == "Transport")
            members.push_back({{"memberType", "node"}, {"refId", place.id}, {"role", "stop"}});
    }
    transport["relations"].push_back({{"id", id++},
                                      {"tags", Tags({{"name", "Tram 3"}, {"route", "tram"}, {"colour", "#C2185B"}})},
                                      {"members", members}});
    Json all = Json::object();
    for (auto& [name, data] : layers) all[name] = data;
    return all.dump();
}

// Writes districts and cycle paths as GeoJSON features, each file a bare array of them. The shapes
// are worked out in the town's metres and turned into degrees only when they are listed.
void WriteOpenData(const Town& town, const std::filesystem::path& pack) {
    // GeoJSON wants longitude before latitude, so the two parts of LatLon are swapped here.
    // `closed` repeats the first point at the end, as a polygon's ring requires; a line is left
    // open.
    auto pairs = [&town](const std::vector<Vec2>& metres, bool closed) {
        Json list = Json::array();
        for (const Vec2& m : metres) {
            const Vec2 ll = town.LatLon(m);
            list.push_back({ll.y, ll.x});
        }
        if (closed && !list.empty()) list.push_back(list.front());
        return list;
    };
    auto box = [](float x0, float y0, float x1, float y1) {
        return std::vector<Vec2>{{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
    };
    // Quarters between the river, the residence's cross street and the town's edge, a little apart.
    const float river = -395;
    struct District {
        const char* name;
        std::vector<std::vector<Vec2>> rings;
    };
    const std::vector<District> districts = {
        {"Les Tilleuls", {box(-640, river + 40, -78, 640)}},
        {"Le Marché", {box(-62, river + 40, 640, 640)}},
        {"Rive de la Bièvre", {box(-640, -640, 640, river - 40), box(-940, -1000, -660, -660)}},
        {"Les Hauts de Seine", {box(9000, 9000, 10500, 10500)}},
    };
    Json areas = Json::array();
    for (const District& district : districts) {
        Json rings = Json::array();
        for (const auto& ring : district.rings) rings.push_back(pairs(ring, true));
        areas.push_back({{"type", "Feature"},
                         {"properties", {{"name", district.name}}},
                         {"geometry", {{"type", "Polygon"}, {"coordinates", rings}}}});
    }

    std::vector<Vec2> riverside, avenue, north;
    // Each path keeps beside what it follows: 12 m beyond the river's bank, 14 m below the
    // avenue's centre line, which is about 11 m measured across it, and 6 m east of a street that
    // is 9 m wide. The colours carry no leading #, unlike the tags in LayersJson.
    for (float x = -640; x <= 640; x += 40) riverside.push_back({x, RiverY(x) + 30});
    for (float x = -640; x <= 640; x += 160) avenue.push_back({x, -560 + (x + kExtent) * 1020 / 1300 - 14});
    for (float y = -640; y <= 640; y += 160) north.push_back({StreetX(2) + 6, y});
    struct Path {
        const char* name;
        const char* colour;
        std::vector<Vec2> points;
    };
    const std::vector<Path> paths = {{"Voie verte de la Bièvre", "00897B", riverside},
                                     {"Piste de la République", "5D4037", avenue},
                                     {"Bande cyclable Lamarck", "F4511E", north}};
    Json lines = Json::array();
    for (const Path& path : paths) {
        lines.push_back({{"type", "Feature"},
                         {"properties", {{"name", path.name}, {"colour", path.colour}}},
                         {"geometry", {{"type", "LineString"}, {"coordinates", pairs(path.points, false)}}}});
    }
    std::filesystem::create_directories(pack / "opendata");
    Engine::WriteFileAtomically(pack / "opendata" / "districts.geojson", Engine::FormatJson(areas) + "\n");
    Engine::WriteFileAtomically(pack / "opendata" / "cycle_paths.geojson", Engine::FormatJson(lines) + "\n");
}

// Draws three white icons on a transparent ground, sharing one frame and differing in the mark
// inside it. Shapes are functions giving the distance to their edge, negative inside, so that two
// can be joined by taking the smaller distance.
void WriteAnalysisIcons(const std::filesystem::path& pack) {
    constexpr int kSize = 96;
    // Coverage of a pixel by a shape given as a signed distance, for smooth edges.
    auto cover = [](float distance) { return std::clamp(0.5f - distance, 0.0f, 1.0f); };
    auto frame = [](Vec2 p) {  // a rounded square's outline
        // The distance to a square reaching 30 from the centre, grown by 8 to round its corners,
        // so the edge lies 38 from the middle. Taking the absolute value less 4 turns the solid
        // shape into a band 8 pixels wide round that edge: at (10, 48) `outside` is 0 and the
        // result -4, well within the band.
        const Vec2 q = glm::abs(p - Vec2(48)) - Vec2(30);
        const float outside = glm::length(glm::max(q, Vec2(0))) + std::min(std::max(q.x, q.y), 0.0f) - 8;
        return std::abs(outside) - 4;
    };
    auto segment = [](Vec2 p, Vec2 a, Vec2 b, float half) {
        // The nearest point of the segment, with the clamp holding it between the ends, which come
        // out round. The two ends must differ, or the division is by zero.
        const float t = std::clamp(glm::dot(p - a, b - a) / glm::dot(b - a, b - a), 0.0f, 1.0f);
        return glm::distance(p, glm::mix(a, b, t)) - half;
    };
    auto draw = [&](const char* file, auto&& shape) {
        // Transparent pixels are white as well, so that scaling or blending the icon draws no dark
        // fringe in along its smooth edges.
        Engine::Picture picture(kSize, kSize, Engine::Channels::Rgba, {255, 255, 255, 0});
        for (int y = 0; y < kSize; ++y) {
            for (int x = 0; x < kSize; ++x) {
                const Vec2 p(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f);  // y up, as rows go
                const float a = std::max(cover(frame(p)), cover(shape(p)));
                picture.At(x, y) = {255, 255, 255, static_cast<std::uint8_t>(std::lround(a * 255))};
            }
        }
        Engine::WriteFileAtomically(pack / "pictures" / file, Engine::EncodePng(picture));
    };
    draw("analyses_all.png",
         [&](Vec2 p) { return std::min(segment(p, {32, 50}, {44, 36}, 5), segment(p, {44, 36}, {66, 62}, 5)); });
    draw("analyses_some.png", [&](Vec2 p) { return segment(p, {34, 48}, {62, 48}, 5); });
    // A distance so large covers no pixel, which leaves the frame empty.
    draw("analyses_none.png", [](Vec2) { return 1e9f; });
}

// Writes the street lines in metres, not degrees. The origin and the metres per degree go with
// them, which is what a reader needs to repeat the conversion of Town::LatLon.
void WriteStreets(const Town& town, const std::filesystem::path& file) {
    Json streets = Json::array();
    for (const Street& street : town.streets) {
        Json points = Json::array();
        for (const Vec2& p : street.points) points.push_back({p.x, p.y});
        streets.push_back(points);
    }
    const Json document = {{"latitude", town.latitude},
                           {"longitude", town.longitude},
                           {"metresPerDegree", kMetresPerDegreeLatitude},
                           {"streets", streets}};
    std::filesystem::create_directories(file.parent_path());
    Engine::WriteFileAtomically(file, document.dump() + "\n");
}

namespace {

/// Where each street's name goes: a point in metres and the angle of the text in degrees, counter-clockwise from
/// east. North-south streets read upwards, and every name stands in the middle of a block, clear of the avenue, the
/// river, the tram and the residence; along a street of shops, where the fewest places would cover it.
struct StreetName {
    std::string text;
    Vec2 at{0};
    float angle = 0;
};

std::vector<StreetName> StreetNames(const Town& town) {
    const auto avenueY = [](float x) { return -560 + (x + kExtent) * 1020 / 1300; };
    // Keeps a name 70 m above or below the avenue, 45 m from the river's centre line and 110 m
    // from the residence at the origin.
    const auto clear = [&](Vec2 p) {
        return std::abs(p.y - avenueY(p.x)) > 70 && std::abs(p.y - RiverY(p.x)) > 45 && glm::length(p) > 110;
    };
    std::vector<StreetName> names;
    for (const Street& street : town.streets) {
        const Vec2 a = street.points.front(), b = street.points.back();
        if (a.y == b.y && std::abs(a.y - town.tram.front().y) < 1) continue;  // the tram's line names it
        std::vector<Vec2> candidates;
        if (street.main) {
            // The avenue has one position, 78% of the way along, and skips the `clear` test below,
            // which a point on the avenue itself could not pass.
            candidates = {glm::mix(a, b, 0.78f)};
        } else if (a.x == b.x) {
            const bool tram = std::abs(a.x - town.tram.back().x) < 1;
            // Candidates stand in the order of preference, each in the middle of a block: k = 1
            // gives y = 185. On the tram's own column the blocks from k = 1 upwards are left out,
            // since the tram runs there from y = 120 on.
            for (int k : {1, -2, 2, -1, 3, -3, 4, -4})
                if (!tram || k < 1) candidates.push_back({a.x, StreetY(k) + 65});
        } else {
            for (int j : {3, 5, 2, 6}) candidates.push_back({StreetX(j) + 70, a.y});
        }
        // Counts the places a name would cover, within 60 m to either side and 20 m above or
        // below.
        const auto crowd = [&](Vec2 p) {
            return std::ranges::count_if(town.places, [&](const Place& place) {
                return std::abs(place.at.x - p.x) < 60 && std::abs(place.at.y - p.y) < 20;
            });
        };
        std::optional<Vec2> best;
        for (Vec2 p : candidates) {
            if (!street.main && !clear(p)) continue;
            // Only a strictly smaller crowd replaces the choice, so on a tie the earlier candidate
            // stays. A street with no clear candidate goes without a name.
            if (!best || crowd(p) < crowd(*best)) best = p;
        }
        if (!best) continue;
        const Vec2 along = b - a;
        // The angle follows from the order of the street's points. Columns run from south to north
        // and give 90, rows give 0 and the avenue about 38; reversed points would turn the text
        // upside down.
        names.push_back({street.name, *best, glm::degrees(std::atan2(along.y, along.x))});
    }
    return names;
}

/// The street names as labels of the map picture, placed in the space of its rectangle (`size` units square, the
/// picture covering `rect` at `level`) and kept the same size on the screen at every zoom.
Json StreetLabels(const Town& town, const MorvaneMap::PixelRect& rect, int level, double size) {
    Json labels = Json::array();
    const glm::dvec2 centre(rect.x + rect.width / 2, rect.y + rect.height / 2);
    for (const StreetName& name : StreetNames(town)) {
        // Measures from the picture's centre, to suit the anchors at 0.5. A point 300 pixels east
        // of the centre of a picture 2000 pixels wide lands at 150 in a rectangle of 1000 units; y
        // changes sign because map pixels grow southwards. Positions are rounded to a tenth.
        const glm::dvec2 p = WorldPixel(town, name.at, level) - centre;
        const double x = std::round(p.x / rect.width * size * 10) / 10,
                     y = std::round(-p.y / rect.height * size * 10) / 10;
        labels.push_back(
            {{"name", name.text},
             {"template", "templates/text"},
             {"rect",
              {{"anchorMin", {0.5, 0.5}}, {"anchorMax", {0.5, 0.5}}, {"position", {x, y}}, {"size", {200, 18}}}},
             {"rotation", {0, 0, std::round(name.angle * 10) / 10}},
             {"with",
              {{"text", name.text},
               {"style", "theme/text#Caption"},
               {"color", "theme/colors#InkMuted"},
               {"alignment", "MiddleCenter"}}},
             {"components", Json::array({{{"type", "Label"}, {"wrap", false}, {"raycastTarget", false}},
                                         {{"type", "UiInverseZoomRectItem"}}})}});
    }
    return labels;
}

}  // namespace

// Rewrites the scene file in place with the town's position, layers and street names. The JSON
// type keeps the order of keys, so what is not touched stays where it was. Each matching layer's
// data is replaced whole, which also drops travel results stored on its nodes.
void FillMapScene(const Town& town, const std::filesystem::path& sceneFile) {
    Json scene = Json::parse(Engine::ReadFile(sceneFile));
    const Json layers = Json::parse(LayersJson(town));
    bool filled = false;
    std::optional<Json> streetLabels;
    // Handles an object's components before its children, and that order matters: the map
    // component fills `streetLabels`, and a "StreetNames" object met later receives them. One that
    // is met before any map keeps the children it has.
    std::function<void(Json&)> visit = [&](Json& object) {
        // The map's own child of that name takes the street names, once the map above it has given its bounds.
        if (object.value("name", "") == "StreetNames" && streetLabels) object["children"] = *streetLabels;
        if (object.contains("components")) {
            for (Json& component : object["components"]) {
                if (component.value("type", "") != "UiGpsMap" || !component.contains("layers")) continue;
                // The picture's corners are the map view's own bounds from its centre, size and level.
                UiGpsMap view;
                view.mapLatitude = town.latitude;
                view.mapLongitude = town.longitude;
                view.levelOfDetail = component.value("levelOfDetail", view.levelOfDetail);
                view.sizeInMeter = component.value("sizeInMeter", view.sizeInMeter);
                view.UpdateGpsBounds();
                const auto coordinates = [](const UiGpsMap::UiGpsMapSetupPoint& point) {
                    return Json{{"latitude", point.originCoord.latitude}, {"longitude", point.originCoord.longitude}};
                };
                component["origin1"]["originCoord"] = coordinates(view.origin1);
                component["origin2"]["originCoord"] = coordinates(view.origin2);
                const int level = view.levelOfDetail;
                // Uses the same centre, size and level as the bounds above, so that the names sit
                // on the streets of the picture. A change to one has to be made to both.
                const MorvaneMap::PixelRect rect =
                    MorvaneMap::TileSystem::GetPixelRect(town.latitude, town.longitude, view.sizeInMeter, level);
                component["mapLatitude"] = town.latitude;
                component["mapLongitude"] = town.longitude;
                const Json* mapRect = object.contains("rect") ? &object["rect"] : nullptr;
                // Takes the first number of the size for both directions, as the map's rectangle
                // is square, and 1000 units when the object gives no size.
                const double units = mapRect && mapRect->contains("size") ? (*mapRect)["size"][0].get<double>() : 1000;
                streetLabels = StreetLabels(town, rect, level, units);
                for (Json& layer : component["layers"]) {
                    const std::string name = layer.value("name", "");
                    if (layers.contains(name)) {
                        layer["osmData"] = layers[name];
                        filled = true;
                    }
                }
            }
        }
        if (object.contains("children")) {
            for (Json& child : object["children"]) visit(child);
        }
    };
    for (Json& object : scene["objects"]) visit(object);
    // Thrown before the write, so a scene whose layer names match nothing is left as it was on
    // disk.
    if (!filled) throw Engine::Error("{} has no map layer named after the town's layers", sceneFile.string());
    Engine::WriteFileAtomically(sceneFile, Engine::FormatJson(scene) + "\n");
}

namespace {

/// Calls `visit` with every component of a scene file's objects, children included.
void EachComponent(Json& scene, const std::function<void(Json&)>& visit) {
    std::function<void(Json&)> object = [&](Json& o) {
        if (o.contains("components")) {
            for (Json& component : o["components"]) visit(component);
        }
        if (o.contains("children")) {
            for (Json& child : o["children"]) object(child);
        }
    };
    for (Json& o : scene["objects"]) object(o);
}

}  // namespace

// Copies the travel results stored in one scene into the map scene, matching nodes by layer name
// and id. This relies on both scenes having been filled from the same town, whose ids come out
// alike each time. The file is written only once every result has found its place.
void MergeTravelResults(const std::filesystem::path& resultsScene, const std::filesystem::path& mapScene) {
    Json results = Json::parse(Engine::ReadFile(resultsScene));
    std::map<std::pair<std::string, std::uint64_t>, Json> travel;
    // Stays null when the scene has no isochrone component. Null counts as empty, so the check
    // below catches a missing component and an empty list alike.
    Json rings;
    EachComponent(results, [&](Json& component) {
        const std::string type = component.value("type", "");
        if (type == "UiGpsMap") {
            for (const Json& layer : component.value("layers", Json::array())) {
                for (const Json& node :
                     layer.contains("osmData") ? layer["osmData"].value("nodes", Json::array()) : Json::array()) {
                    if (node.contains("matrixInfo")) {
                        travel[{layer.value("name", ""), node.value("id", std::uint64_t{0})}] = node["matrixInfo"];
                    }
                }
            }
        } else if (type == "LocalizeIsochrones") {
            rings = component.value("isochrones", Json::array());
        }
    });
    if (travel.empty() || rings.empty()) {
        throw Engine::Error("{} holds no travel results: the preparation stored none", resultsScene.string());
    }

    Json scene = Json::parse(Engine::ReadFile(mapScene));
    std::size_t given = 0;
    EachComponent(scene, [&](Json& component) {
        const std::string type = component.value("type", "");
        if (type == "UiGpsMap") {
            for (Json& layer : component["layers"]) {
                if (!layer.contains("osmData")) continue;
                for (Json& node : layer["osmData"]["nodes"]) {
                    // A node without an id looks up id 0 and usually finds nothing; nodes without
                    // results are left as they are.
                    const auto found = travel.find({layer.value("name", ""), node.value("id", std::uint64_t{0})});
                    if (found == travel.end()) continue;
                    node["matrixInfo"] = found->second;
                    ++given;
                }
            }
        } else if (type == "LocalizeIsochrones") {
            component["isochrones"] = rings;
        }
    });
    // Compares the results handed out with those collected: with 298 collected and 297 placed, the
    // message says that one is lacking.
    if (given != travel.size()) {
        throw Engine::Error("{} lacks {} of the places that have travel results", mapScene.string(),
                            travel.size() - given);
    }
    Engine::WriteFileAtomically(mapScene, Engine::FormatJson(scene) + "\n");
}

void WriteFloorPictures(const std::filesystem::path& pack) {
    constexpr int kSize = 512;
    constexpr float kPerMetre = kSize / 80.0f;
    auto draw = [&](bool upstairs) {
        Engine::Picture picture(kSize, kSize, Engine::Channels::Rgb, {207, 227, 184, 255});
        // Fills a rectangle given in metres, cut to the picture, which lets the neighbours reach
        // past its edge. The residence's 24 m by 12 m become columns 179 to 331 and rows 192 to
        // 267; the upper limits are not included.
        auto box = [&](float x0, float z0, float x1, float z1, Engine::Pixel colour) {
            const int c0 = std::max(0, static_cast<int>((x0 + 40) * kPerMetre));
            const int c1 = std::min(kSize, static_cast<int>((x1 + 40) * kPerMetre));
            const int r0 = std::max(0, static_cast<int>((z0 + 30) * kPerMetre));
            const int r1 = std::min(kSize, static_cast<int>((z1 + 30) * kPerMetre));
            for (int r = r0; r < r1; ++r) {
                for (int c = c0; c < c1; ++c) picture.At(c, r) = colour;
            }
        };
        const Engine::Pixel paving{218, 213, 204, 255}, asphalt{141, 146, 152, 255}, neighbour{201, 191, 177, 255},
            wall{74, 79, 85, 255},
            floor = upstairs ? Engine::Pixel{188, 214, 206, 255} : Engine::Pixel{244, 239, 230, 255};
        box(-40, -13.5f, 40, -6.5f, asphalt);
        box(-40, -6.5f, 40, 0, paving);
        box(-40, -19, 40, -13.7f, paving);
        box(-13, 0, 13, 13.5f, paving);
        for (auto [x0, z0, x1, z1] :
             {std::array{-44.0f, 0.5f, -15.5f, 13.0f}, std::array{15.5f, 0.5f, 42.0f, 13.0f},
              std::array{-46.0f, -42.0f, -8.0f, -23.0f}, std::array{-5.0f, -40.0f, 30.0f, -23.0f},
              std::array{-60.0f, 30.0f, -20.0f, 45.0f}, std::array{20.0f, 30.0f, 60.0f, 45.0f}}) {
            box(x0, z0, x1, z1, neighbour);
        }
        // The outer walls are what remains visible of this box once the floor is laid over it, 0.3
        // m smaller on every side: a line about two pixels thick.
        box(-12, 0, 12, 12, wall);
        box(-11.7f, 0.3f, 11.7f, 11.7f, floor);
        // The inner walls: the stair hall in the middle, and upstairs the flat's rooms.
        box(-2, 0.3f, -1.8f, 11.7f, wall);
        box(1.8f, 0.3f, 2, 11.7f, wall);
        if (upstairs) {
            box(-11.7f, 6, -2, 6.5f, wall);
            box(2, 7, 11.7f, 7.5f, wall);
            box(6.5f, 0.3f, 7, 7, wall);
            box(-12, 12, 12, 13.4f, {176, 160, 140, 255});  // the balconies
        }
        return picture;
    };
    Engine::WriteFileAtomically(pack / "pictures" / "floor_0.png", Engine::EncodePng(draw(false)));
    Engine::WriteFileAtomically(pack / "pictures" / "floor_1.png", Engine::EncodePng(draw(true)));
}

// Sets up a throwaway copy of the pack in `folder`, whose map service reads the tiles from disk
// and whose town picture is blank. The pack itself gains a blank picture only if it has none; one
// already there is kept.
void PrepareMapPicture(const std::filesystem::path& pack, const std::filesystem::path& tiles,
                       const std::filesystem::path& folder) {
    namespace fs = std::filesystem;
    const std::string blank =
        Engine::EncodePng(Engine::Picture(1024, 1024, Engine::Channels::Rgb, {243, 241, 236, 255}));
    if (!fs::exists(pack / "pictures" / "town_map.png"))
        Engine::WriteFileAtomically(pack / "pictures" / "town_map.png", blank);
    // Removes the parent of `folder` with everything in it, not just `folder`. That parent must
    // hold nothing worth keeping, and neither `pack` nor `tiles` may lie inside it.
    fs::remove_all(folder.parent_path());
    fs::create_directories(folder);
    fs::copy(pack, folder, fs::copy_options::recursive);
    // Written after the copy, because fs::copy with these options fails on a file that already
    // exists. The same goes for the settings below.
    Engine::WriteFileAtomically(folder / "pictures" / "town_map.png", blank);
    // The path is made absolute first, since a file URL has no working directory to start from.
    // Only the copy is pointed at the tiles; the pack's own settings stay as they are.
    const Json services = {{"type", "MapProviderSettings"},
                           {"osmBaseUrl", Engine::FileUrl(fs::absolute(tiles).string())}};
    Engine::WriteFileAtomically(folder / "data" / "MapServices.json", services.dump());
}

// ------------------------------------------------------------------------------------------------------------------

namespace {

// One map tile while it is painted, at twice its final size so that shrinking it smooths the
// edges. It holds its place in the world's map, and ToCanvas turns the town's metres into its
// pixels. Line and Disc both build polygons and leave the painting to Fill, which does all the
// clipping.
struct Canvas {
    Engine::Picture picture;
    double originX = 0, originY = 0;  ///< World pixel of the tile's north-west corner.
    double scale = 2;                 ///< Canvas pixels per world pixel.
    int level = 0;
    const Town* town = nullptr;

    /// A point in metres to canvas pixels, row 0 at the bottom.
    Vec2 ToCanvas(Vec2 metres) const {
        const glm::dvec2 world = WorldPixel(*town, metres, level);
        const double px = (world.x - originX) * scale;
        const double py = (world.y - originY) * scale;
        // World pixels grow southwards but rows grow upwards, hence the subtraction: a point 10
        // world pixels south of the tile's top edge is 20 canvas pixels down, at 512 - 20 = 492.
        return {static_cast<float>(px), static_cast<float>(picture.Height() - py)};
    }

    // Fills any simple polygon, convex or not, row by row: the crossings of a row's middle with
    // the edges are sorted, and the pixels between each pair are painted. The last point joins the
    // first by itself, so outlines need no closing point.
    void Fill(const std::vector<Vec2>& points, Engine::Pixel colour) {
        if (points.size() < 3) return;
        float lowY = 1e9f, highY = -1e9f, lowX = 1e9f, highX = -1e9f;
        for (Vec2 p : points)
            lowY = std::min(lowY, p.y), highY = std::max(highY, p.y), lowX = std::min(lowX, p.x),
            highX = std::max(highX, p.x);
        // Most shapes miss a given tile, and each tile is offered the whole town, so those wholly
        // outside are dropped early.
        if (highY < 0 || lowY >= picture.Height() || highX < 0 || lowX >= picture.Width()) return;
        const int y0 = std::max(0, static_cast<int>(std::floor(lowY)));
        const int y1 = std::min(picture.Height() - 1, static_cast<int>(std::ceil(highY)));
        std::vector<float> crossings;
        for (int row = y0; row <= y1; ++row) {
            const float y = row + 0.5f;
            crossings.clear();
            for (std::size_t i = 0; i < points.size(); ++i) {
                const Vec2 a = points[i], b = points[(i + 1) % points.size()];
                // Counting an end exactly on the row as below makes a corner shared by two edges
                // count once where the outline passes through, which keeps the crossings in pairs.
                // Level edges are skipped too, which spares the next line a division by zero.
                if ((a.y <= y) == (b.y <= y)) continue;
                crossings.push_back(a.x + (y - a.y) / (b.y - a.y) * (b.x - a.x));
            }
            std::sort(crossings.begin(), crossings.end());
            for (std::size_t i = 0; i + 1 < crossings.size(); i += 2) {
                // Paints the pixels whose centres lie between the crossings: 2.3 and 5.8 give
                // columns 2 to 5, with centres from 2.5 to 5.5.
                const int from = std::max(0, static_cast<int>(std::ceil(crossings[i] - 0.5f)));
                const int to = std::min(picture.Width() - 1, static_cast<int>(std::floor(crossings[i + 1] - 0.5f)));
                for (int col = from; col <= to; ++col) picture.At(col, row) = colour;
            }
        }
    }

    void Line(const std::vector<Vec2>& points, float width, Engine::Pixel colour) {
        const float half = width / 2;
        for (std::size_t i = 0; i + 1 < points.size(); ++i) {
            const Vec2 a = points[i], b = points[i + 1];
            // Two equal points in a row have no direction to normalise, so neighbouring points
            // must differ.
            const Vec2 along = glm::normalize(b - a);
            const Vec2 side(-along.y * half, along.x * half);
            Fill({a + side, b + side, b - side, a - side}, colour);
        }
        // Discs fill the wedge left open on the outer side of a bend and round off the line's
        // ends.
        for (Vec2 p : points) Disc(p, half, colour);
    }

    void Disc(Vec2 centre, float radius, Engine::Pixel colour) {
        std::vector<Vec2> ring;
        for (int i = 0; i < 16; ++i) {
            const float t = static_cast<float>(i) * 2 * static_cast<float>(kPi) / 16;
            ring.push_back(centre + Vec2(std::cos(t), std::sin(t)) * radius);
        }
        Fill(ring, colour);
    }

    std::vector<Vec2> Points(const std::vector<Vec2>& metres) const {
        std::vector<Vec2> out;
        out.reserve(metres.size());
        for (Vec2 m : metres) out.push_back(ToCanvas(m));
        return out;
    }
};

}  // namespace

// Paints the tiles that cover the given square round the town, for each level from `fromLevel` to
// `toLevel` inclusive, and returns how many it wrote. They are stored as level/x/y.png below
// `folder`. Levels given in the wrong order write nothing and return 0.
int WriteTiles(const Town& town, const std::filesystem::path& folder, int fromLevel, int toLevel, double sizeInMetres) {
    using MorvaneMap::TileSystem;
    // A static setting that stays changed after this call. The tile origins and the final
    // shrinking below both count on 256.
    TileSystem::TileResolution = 256;
    int written = 0;
    const Engine::Pixel land{239, 235, 227, 255}, park{200, 223, 176, 255}, water{169, 204, 232, 255},
        building{221, 214, 203, 255}, project{230, 126, 80, 255}, kerb{206, 198, 186, 255}, road{255, 255, 255, 255},
        avenue{251, 231, 181, 255}, tram{194, 24, 91, 255};
    for (int level = fromLevel; level <= toLevel; ++level) {
        std::int64_t xMin = 0, yMin = 0, xMax = 0, yMax = 0;
        TileSystem::GetBounds(town.latitude, town.longitude, sizeInMetres, level, xMin, yMin, xMax, yMax);
        const double metresPerPixel = TileSystem::GroundResolution(town.latitude, level);
        for (std::int64_t tx = xMin; tx <= xMax; ++tx) {
            for (std::int64_t ty = yMin; ty <= yMax; ++ty) {
                Canvas canvas{
                    Engine::Picture(512, 512, Engine::Channels::Rgb, land), tx * 256.0, ty * 256.0, 2, level, &town};
                // The 2 is the canvas scale. At 0.6 m to a world pixel this is 3.33, so a street 9
                // m wide is drawn 30 pixels wide before shrinking.
                const float px = static_cast<float>(2 / metresPerPixel);  // canvas pixels per metre
                for (const Area& area : town.areas) {
                    // Any kind not named here is painted as a building, so a new kind of area
                    // needs its own colour added.
                    const Engine::Pixel colour = area.kind == "park"      ? park
                                                 : area.kind == "water"   ? water
                                                 : area.kind == "project" ? project
                                                                          : building;
                    canvas.Fill(canvas.Points(area.outline), colour);
                }
                // All kerbs are painted before any road surface. Done street by street, the kerb
                // of a later street would cut across an earlier one at every crossing.
                for (const Street& street : town.streets) {
                    canvas.Line(canvas.Points(street.points), (street.width + 2) * px, kerb);
                }
                for (const Street& street : town.streets) {
                    canvas.Line(canvas.Points(street.points), street.width * px, street.main ? avenue : road);
                }
                // At least two canvas pixels wide, which is one pixel of the finished tile, so
                // that the line does not fade away at the far levels.
                canvas.Line(canvas.Points(town.tram), std::max(2.0f, 2.5f * px), tram);
                const Engine::Picture tile = canvas.picture.RescaledByAveraging(256, 256);
                Engine::WriteFileAtomically(
                    folder / std::to_string(level) / std::to_string(tx) / (std::to_string(ty) + ".png"),
                    Engine::EncodePng(tile));
                ++written;
            }
        }
    }
    return written;
}

}  // namespace Sample
