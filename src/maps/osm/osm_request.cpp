/*
 * Builds an Overpass query from tag filters, a latitude/longitude box and the chosen object kinds
 * by filling the {{...}} placeholders of the template strings. The box goes into each statement,
 * and the joined statements go into the base template. Nothing is cached, so each read of the
 * Request property builds the text anew from the fields.
 */
#include "maps/osm/osm_request.h"

#include "engine/text/numbers.h"
#include "engine/text/strings.h"

namespace VornTools::OSM::OverPassApi {

using Engine::ReplaceAll;

void OsmRequestBuilder::OsmRequestBuilderKeyValue::Describe(Engine::TypeBuilder<OsmRequestBuilderKeyValue>& type) {
    type.Field("key", &OsmRequestBuilderKeyValue::key).Field("value", &OsmRequestBuilderKeyValue::value);
}

std::string OsmRequestBuilder::GetBox() const {
    auto number = [](float value) {
        // Nine significant digits are enough to bring any float back exactly. The decimal sign
        // must be a point because commas part the four numbers: 48.5, 2.25, 48.75 and 2.5 give
        // "48.5,2.25,48.75,2.5".
        return ReplaceAll(Engine::FormatNumber(static_cast<double>(value), "G9", Engine::Culture::Invariant()), ",",
                          ".");
    };
    return number(minLat) + "," + number(minLon) + "," + number(maxLat) + "," + number(maxLon);
}

std::string OsmRequestBuilder::GetRequest() const {
    const std::string box = GetBox();
    std::vector<const char*> kinds;
    if (queryNode) kinds.push_back(NODE_REQUEST);
    if (queryWay) kinds.push_back(WAY_REQUEST);
    if (queryRelation) kinds.push_back(RELATION_REQUEST);

    auto filter = [](const OsmRequestBuilderKeyValue& kv) {
        if (kv.value.empty() || kv.value == "*") return ReplaceAll(KEY_REQUEST, "{{key}}", kv.key);
        return ReplaceAll(ReplaceAll(KEY_VALUE_REQUEST, "{{key}}", kv.key), "{{value}}", kv.value);
    };
    auto statement = [&](const char* kind, const std::string& kv) {
        return ReplaceAll(ReplaceAll(kind, "{{kv}}", kv), "{{bbox}}", box);
    };

    std::string statements;
    // With two filters, and nodes and ways queried, combining gives two statements and separate
    // filters give four. With an empty kvList, combining still writes one statement per kind,
    // which selects by the box alone, while the other branch writes none.
    if (combineKv) {
        std::string all;
        for (const auto& kv : kvList) all += filter(kv);
        for (const char* kind : kinds) statements += statement(kind, all);
    } else {
        for (const auto& kv : kvList) {
            for (const char* kind : kinds) statements += statement(kind, filter(kv));
        }
    }
    return ReplaceAll(BASE_REQUEST, "{{OSM_REQUEST}}", statements);
}

void OsmRequestBuilder::Describe(Engine::TypeBuilder<OsmRequestBuilder>& type) {
    type.Field("kvList", &OsmRequestBuilder::kvList)
        .Field("minLat", &OsmRequestBuilder::minLat)
        .Field("minLon", &OsmRequestBuilder::minLon)
        .Field("maxLat", &OsmRequestBuilder::maxLat)
        .Field("maxLon", &OsmRequestBuilder::maxLon)
        .Field("combineKv", &OsmRequestBuilder::combineKv)
        .Field("queryNode", &OsmRequestBuilder::queryNode)
        .Field("queryWay", &OsmRequestBuilder::queryWay)
        .Field("queryRelation", &OsmRequestBuilder::queryRelation)
        .Property("Request", &OsmRequestBuilder::GetRequest);
}

}  // namespace VornTools::OSM::OverPassApi
