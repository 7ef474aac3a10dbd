#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/assets/assets.h"
#include "engine/core/behaviour.h"
#include "engine/core/json.h"

/// One place or feature of an open-data set: a name, an optional position as text, and named text values such as
/// the JSON text of its outline. Made at authoring time and stored with its set.
struct OpenData {
    struct OpenDataPayload {
        std::string key;  ///< The payload's name, such as "PathCoords".
        std::string value;

        bool operator==(const OpenDataPayload&) const = default;
        static void Describe(Engine::TypeBuilder<OpenDataPayload>& type);
    };

    virtual ~OpenData() = default;

    std::shared_ptr<const Engine::Json> inputNode;  ///< The source node; nothing sets it.
    std::string name;
    std::string coordLat;  ///< Empty when the set has no positions.
    std::string coordLon;
    std::vector<OpenDataPayload> payloads;

    /// Does nothing: a place for records that keep their source.
    virtual void SetNode(const Engine::Json& node);

    /// The value of the first payload of that name, or none.
    const std::string* Payload(std::string_view key) const;
    /// Same name and same payloads.
    bool SameAs(const OpenData& other) const { return name == other.name && payloads == other.payloads; }

    static void Describe(Engine::TypeBuilder<OpenData>& type);
};

/// Makes one record of a JSON node. The kinds of source differ in how they find the name and the values.
class AOpenDataConverterSO : public Engine::DataAsset {
public:
    static void Describe(Engine::TypeBuilder<AOpenDataConverterSO>& type);

    using DataAsset::Convert;
    /// None, with an error logged, when the node cannot give a record.
    virtual std::optional<OpenData> Convert(const Engine::Json& node) const = 0;
};

/// Reads a record's fields from key paths: "geometry.coordinates" takes a member of a member, "features.0" the
/// first item of a list. A path that ends on a list gives the list's JSON text, so that an outline can be stored as
/// a payload and parsed again where it is drawn.
class JsonOpenDataConverter : public AOpenDataConverterSO {
public:
    static void Describe(Engine::TypeBuilder<JsonOpenDataConverter>& type);

    struct JsonOpenDataPayload {
        std::string name;  ///< The payload's name in the record.
        std::string key;   ///< The key path read from the node.
        static void Describe(Engine::TypeBuilder<JsonOpenDataPayload>& type);
    };

    std::string keySeparator = ".";
    std::string nameKey;  ///< Required.
    std::string latKey;   ///< Empty: the records have no latitude.
    std::string lonKey;
    std::vector<JsonOpenDataPayload> payloads;

    using AOpenDataConverterSO::Convert;
    std::optional<OpenData> Convert(const Engine::Json& node) const override;

    /// The text at a key path, or `defaultValue` when a member is missing or an index lies outside its list.
    std::string GetJsonValue(const Engine::Json& node, std::string_view key, std::string_view defaultValue) const;
};

/// One open-data set: the source JSON, the converter that reads it, and the records made of it. `Convert` runs at
/// authoring time (`morvane-author apply`), and the records are stored with the asset; the application only reads
/// them.
class OpenDataSO : public Engine::DataAsset {
public:
    static void Describe(Engine::TypeBuilder<OpenDataSO>& type);

    /// A pair of names, for sets that rename their keys; nothing uses it yet.
    struct Interpreter {
        std::string keyIN;
        std::string keyOUT;
        static void Describe(Engine::TypeBuilder<Interpreter>& type);
    };

    Engine::Asset<Engine::TextAsset> IN;  ///< JSON whose root holds one node a record, as members or as items.
    Engine::Asset<AOpenDataConverterSO> converter;
    std::vector<OpenData> datas;

    using DataAsset::Convert;
    /// Rebuilds `datas` from `IN`. Source that cannot be read leaves the records as they were.
    void Convert();
};

/// The base of scene components that read open data in a way of their own; none does yet.
class AOpenDataInterpreter : public Engine::Behaviour {
protected:
    AOpenDataInterpreter() = default;
};
