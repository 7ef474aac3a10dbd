#pragma once

#include <string>
#include <vector>

#include "engine/core/types/type_builder.h"

namespace VornTools::OSM::OverPassApi {

/// Writes the query text that selects the objects of one map layer inside a box, for the authoring step that
/// fetches layer data; nothing in the application sends it.
class OsmRequestBuilder {
public:
    struct OsmRequestBuilderKeyValue {
        std::string key;
        std::string value;  ///< Empty or "*": any value of the key.
        static void Describe(Engine::TypeBuilder<OsmRequestBuilderKeyValue>& type);
    };

    static constexpr const char* BASE_REQUEST = "[out:xml][timeout:120];({{OSM_REQUEST}});out body;>;out skel qt;";
    static constexpr const char* NODE_REQUEST = "node{{kv}}({{bbox}});";
    static constexpr const char* WAY_REQUEST = "way{{kv}}({{bbox}});";
    static constexpr const char* RELATION_REQUEST = "relation{{kv}}({{bbox}});";
    static constexpr const char* KEY_VALUE_REQUEST = "[\"{{key}}\"=\"{{value}}\"]";
    static constexpr const char* KEY_REQUEST = "[\"{{key}}\"]";
    static constexpr const char* INTERPRETER_PATH = "/api/interpreter?data=";
    static constexpr const char* KILL_QUERIES_PATH = "/api/kill_my_queries";

    std::vector<OsmRequestBuilderKeyValue> kvList;
    float minLat = 0;  ///< Degrees.
    float minLon = 0;
    float maxLat = 0;
    float maxLon = 0;
    bool combineKv = false;  ///< All filters on one statement (and) instead of one statement each (or).
    bool queryNode = true;
    bool queryWay = true;
    bool queryRelation = true;

    std::string GetRequest() const;
    /// "minLat,minLon,maxLat,maxLon", each with up to nine significant digits.
    std::string GetBox() const;

    static void Describe(Engine::TypeBuilder<OsmRequestBuilder>& type);
};

}  // namespace VornTools::OSM::OverPassApi
