#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <typeinfo>
#include <vector>

#include "engine/core/json.h"
#include "engine/core/maths/vectors.h"
#include "engine/core/types/type_builder.h"
#include "maps/geo/gps.h"

/// Travel results from the project to one place, stored with a map layer when the scene is authored. The location
/// analyses know it as LocalizeMatrix::MatrixInfo.
struct MatrixInfo {
    Engine::Vec2 coord{0};                     ///< The place, (latitude, longitude).
    float distance = 0;                        ///< Metres.
    float duration = 0;                        ///< Seconds.
    std::vector<Engine::Vec2> coordPathArray;  ///< The route, (latitude, longitude) points.

    static void Describe(Engine::TypeBuilder<MatrixInfo>& type);
};

/// The geographic objects of one map layer: points, lines and areas, and groups of them, each with key and value
/// tags. A data set is authored with its scene, resolved once it is read, and then drawn.
namespace VornTools::OSM::OverPassApi {

struct OsmTag {
    std::string key;
    std::string value;

    Engine::Json GetJson() const;
    void SetJson(const Engine::Json& json);
    static void Describe(Engine::TypeBuilder<OsmTag>& type);
};

struct OsmNodeRef {
    std::uint64_t refId = 0;

    Engine::Json GetJson() const;
    /// False, with an error logged, when "ref" is not an unsigned decimal.
    bool SetJson(const Engine::Json& json);
    static void Describe(Engine::TypeBuilder<OsmNodeRef>& type);
};

class OsmNode;
class OsmWay;

/// What every object of a data set has: an identifier and its tags in source order.
class OsmResponseObject {
public:
    OsmResponseObject() = default;
    OsmResponseObject(const OsmResponseObject&) = default;
    OsmResponseObject(OsmResponseObject&&) = default;
    OsmResponseObject& operator=(const OsmResponseObject&) = default;
    OsmResponseObject& operator=(OsmResponseObject&&) = default;
    virtual ~OsmResponseObject() = default;

    std::uint64_t id = 0;
    std::vector<OsmTag> tags;
    bool heldByOthers = false;  ///< Set by resolution when a way or a member holds it.

    /// The first tag of exactly that key, or none.
    const OsmTag* GetTag(std::string_view key) const;
    /// Empty when the object lacks the tag.
    std::string GetTagValue(std::string_view key) const;
    bool HasTag(std::string_view key) const { return GetTag(key) != nullptr; }
    int TagCount() const { return static_cast<int>(tags.size()); }

    virtual Engine::Json GetJson() const;
    /// Appends what the JSON holds. False, with an error logged, when an identifier is not an unsigned decimal;
    /// what was read before stays.
    virtual bool SetJson(const Engine::Json& json);

    static void Describe(Engine::TypeBuilder<OsmResponseObject>& type);
};

class OsmNode : public OsmResponseObject {
public:
    float latitude = 0;
    float longitude = 0;
    /// Not part of the JSON form. Few places have travel results, so they stand apart and keep a node small.
    std::unique_ptr<MatrixInfo> matrixInfo;

    bool MatrixIsValid() const { return matrixInfo != nullptr; }
    GPS::GpsCoord Coord() const { return {latitude, longitude}; }

    Engine::Json GetJson() const override;
    bool SetJson(const Engine::Json& json) override;

    static void Describe(Engine::TypeBuilder<OsmNode>& type);
};

using NodeList = std::vector<std::shared_ptr<OsmNode>>;

class OsmWay : public OsmResponseObject {
public:
    std::vector<OsmNodeRef> refIds;  ///< In drawing order.
    NodeList nodes;                  ///< Filled by resolution; shared with the data set.

    /// Appends, for each reference in order, the first node of `list` with its identifier; unknown ones are skipped.
    void InitNodesRef(const NodeList& list);
    bool HasNode(const OsmNode& node) const;
    /// False when no node is resolved, and the outputs are left as they are.
    bool GetCoordBounds(float& minLat, float& maxLat, float& minLon, float& maxLon) const;
    GPS::GpsBox GetBox() const;
    void GetCoordBoundsCenter(float& lat, float& lon) const;
    /// Each node as fractions of the bounds, (latitude, longitude); with `invertXY` (eastward, northward). An extent
    /// of zero places its nodes in the middle of that direction.
    std::vector<Engine::Vec2> GetNormalisedPointList(bool invertXY) const;
    /// The first and last references name the same node.
    bool IsLooping() const;

    Engine::Json GetJson() const override;
    bool SetJson(const Engine::Json& json) override;

    static void Describe(Engine::TypeBuilder<OsmWay>& type);
};

using WayList = std::vector<std::shared_ptr<OsmWay>>;

struct OsmMember {
    enum class OsmMemberType { node = 0, way = 1, relation = 2 };

    OsmMemberType memberType = OsmMemberType::node;
    std::uint64_t refId = 0;
    std::string role;
    std::shared_ptr<OsmResponseObject> refObj;  ///< Resolved, or none.

    Engine::Json GetJson() const;
    bool SetJson(const Engine::Json& json);
    static void Describe(Engine::TypeBuilder<OsmMember>& type);
};

class OsmRelation : public OsmResponseObject {
public:
    std::vector<OsmMember> members;

    /// Nodes are looked up among the nodes, ways and relations among the ways; a member not found keeps its object.
    void InitRef(const NodeList& nodeList, const WayList& wayList);
    /// Over the positions of node members and the bounds centres of way members. False when none has one.
    bool GetCoordBounds(float& minLat, float& maxLat, float& minLon, float& maxLon) const;
    bool GetCoordBoundsCenter(float& lat, float& lon) const;

    Engine::Json GetJson() const override;
    bool SetJson(const Engine::Json& json) override;

    static void Describe(Engine::TypeBuilder<OsmRelation>& type);
};

using RelationList = std::vector<std::shared_ptr<OsmRelation>>;

/// Where a data set makes its nodes and ways: blocks of many each, so that a large set lies together in memory and
/// costs no allocation per object. The objects it hands out are ordinary shared pointers that keep all its blocks
/// alive; so an object outlives the data set as any other does, and one let go costs nothing until the last of them
/// goes. A copy starts blocks of its own, and the objects made before stay shared.
template <class T>
class Blocks {
public:
    Blocks() = default;
    Blocks(const Blocks&) {}
    Blocks& operator=(const Blocks&) { return *this; }
    Blocks(Blocks&&) = default;
    Blocks& operator=(Blocks&&) = default;

    std::shared_ptr<T> Make() {
        // Blocks grow from a few objects, for the small sets of a hand-written layer, to a size past which a larger
        // block no longer brings them any closer.
        constexpr std::size_t kFirst = 64, kLargest = 8192;
        if (!blocks) blocks = std::make_shared<std::vector<Block>>();
        if (blocks->empty() || blocks->back().size() == blocks->back().capacity()) {
            const std::size_t size = blocks->empty() ? kFirst : std::min(kLargest, blocks->back().capacity() * 2);
            blocks->emplace_back().reserve(size);
        }
        return {blocks, &blocks->back().emplace_back()};
    }

    /// Whether these blocks made `object`.
    bool Holds(const std::shared_ptr<T>& object) const {
        return blocks && object && !object.owner_before(blocks) && !blocks.owner_before(object);
    }

    /// Replaces each object of `list` that lies elsewhere and that nothing else holds by one made here.
    void Gather(std::vector<std::shared_ptr<T>>& list) {
        for (std::shared_ptr<T>& object : list) {
            if (!object || object.use_count() > 1 || Holds(object) || typeid(*object) != typeid(T)) continue;
            std::shared_ptr<T> gathered = Make();
            *gathered = std::move(*object);
            object = std::move(gathered);
        }
    }

private:
    using Block = std::vector<T>;  ///< Filled up to its capacity and never beyond, so objects keep their place.
    std::shared_ptr<std::vector<Block>> blocks;
};

/// One data set. Resolution takes the untagged nodes and ways out of the lists while the ways and members that use
/// them still hold them; both written forms keep those, after the listed ones, so that a data set reads back whole.
class Osm {
public:
    std::string version;
    std::string generator;
    std::string note;
    NodeList nodes;
    WayList ways;
    RelationList relations;
    /// The untagged nodes and ways that resolution took out of the lists while a way or a member still holds them.
    NodeList heldNodes;
    WayList heldWays;

    /// A new node or way made in the data set's own blocks, not yet in a list. Objects made this way lie together in
    /// memory, which a large data set needs to be resolved quickly; one made anywhere else is held the same way.
    std::shared_ptr<OsmNode> NewNode() { return nodeBlocks.Make(); }
    std::shared_ptr<OsmWay> NewWay() { return wayBlocks.Make(); }
    /// Whether the object lies in the data set's own blocks.
    bool Holds(const std::shared_ptr<OsmNode>& node) const { return nodeBlocks.Holds(node); }
    bool Holds(const std::shared_ptr<OsmWay>& way) const { return wayBlocks.Holds(way); }

    /// Resolves references, then drops the untagged nodes and ways from the lists. A way resolved before keeps its
    /// nodes, so that a data set can be resolved again without doubling its shapes.
    void InitRefs();

    /// The listed nodes, then the held ones.
    NodeList AllNodes() const;
    /// The listed ways, then the held ones.
    WayList AllWays() const;

    Engine::Json GetJson() const;
    /// Replaces the lists. False, with an error logged, when an identifier is faulty.
    bool SetJson(const Engine::Json& json);

    static void Describe(Engine::TypeBuilder<Osm>& type);

private:
    Blocks<OsmNode> nodeBlocks;
    Blocks<OsmWay> wayBlocks;
};

}  // namespace VornTools::OSM::OverPassApi
